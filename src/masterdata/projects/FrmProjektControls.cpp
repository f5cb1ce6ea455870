/*
 * Describes the project window's controls as data: ProjektControls returns one flat list of
 * descriptions for each area. Entries are tied together by string keys, where parent and after
 * name another entry, sometimes one from another area, as with the tree bar that gets buttons from
 * three lists. Small helpers fill in kind, key, command and field, the last two as plain ints of
 * their enums. ProjektControlWerte and ProjektBilder add properties and icons by the same keys,
 * and ProjektFeldKey searches the lists for the key of a field. A key that is renamed therefore
 * has to change wherever it is used.
 */
#include "FrmProjektControls.h"

#include <QVariant>

#include <utility>

namespace {

using ControlKind = TControlDescription::Kind;  // named apart from other areas' Kind in its unity batch
using PrjBefehl = TProjektBefehl;
using PrjFeld = TProjektFeld;

// A control named for the user: object and accessible name alike.
TControlDescription prjBenannt(ControlKind kind, const QString& name, const QString& in, const QString& text = {})
{
    TControlDescription t;
    t.kind = kind;
    // The text thus serves screen readers and is also the key that other entries use, as the menu
    // below the button "Suchoptionen" does with its parent.
    t.objectName = t.accessibleName = name;
    t.parent = in;
    t.caption = text;
    return t;
}

// A control the window only finds by its key.
TControlDescription prjIntern(ControlKind kind, const QString& key, const QString& in, const QString& text = {})
{
    TControlDescription t;
    t.kind = kind;
    // Only ref is filled; object name and accessible name stay at their defaults.
    t.ref = key;
    t.parent = in;
    t.caption = text;
    return t;
}

// A control found by its object name.
TControlDescription prjObjekt(ControlKind kind, const QString& name, const QString& in, const QString& text = {})
{
    // The key passed on is empty, so the object name is what identifies the control. The
    // accessible name is not set either; callers add one where the caption is missing or says too
    // little.
    TControlDescription t = prjIntern(kind, {}, in, text);
    t.objectName = name;
    return t;
}

// Takes and returns the description by value, so the helpers can be nested in one expression. The
// number goes with the command; only the view menu passes one, the other commands carry 0.
TControlDescription prjMit(TControlDescription t, PrjBefehl befehl, int wert = 0)
{
    t.command = int(befehl);
    t.value = wert;
    return t;
}

// The number set here is what ProjektFeldKey searches for. The first hit wins there, so a field
// belongs on one entry only.
TControlDescription prjFeld(TControlDescription t, PrjFeld f)
{
    t.field = int(f);
    return t;
}

// One text becomes name, caption and, with bild, the tooltip. The five buttons made with bild are
// the five that ProjektBilder has icons for, so a new one needs an entry there too.
TControlDescription prjKnopf(const QString& text, const QString& in, PrjBefehl befehl, bool bild = false)
{
    TControlDescription t = prjMit(prjBenannt(ControlKind::ToolButton, text, in, text), befehl);
    if (bild)
        t.tip = text;
    return t;
}

TControlDescription prjGedehnt(TControlDescription t, int stretch)
{
    t.stretch = stretch;
    return t;
}

// Parents stand before their children in the list. The four rows have an empty parent and so sit
// directly in the area's layout.
std::vector<TControlDescription> prjBaum()
{
    std::vector<TControlDescription> v;
    v.push_back(prjIntern(ControlKind::Row, QStringLiteral("searchRow"), {}));
    v.push_back(prjIntern(ControlKind::Label, QStringLiteral("searchLabel"), QStringLiteral("searchRow"), QStringLiteral("Suchen in:")));
    v.push_back(prjGedehnt(prjBenannt(ControlKind::ComboBox, QStringLiteral("Suchen in:"), QStringLiteral("searchRow")), 1));
    v.push_back(prjIntern(ControlKind::Row, QStringLiteral("searchRow2"), {}));
    v.push_back(prjIntern(ControlKind::Label, QStringLiteral("nachLabel"), QStringLiteral("searchRow2"), QStringLiteral("nach")));
    v.push_back(prjGedehnt(prjBenannt(ControlKind::LineEdit, QStringLiteral("nach"), QStringLiteral("searchRow2")), 1));
    // The caption is a bare "x", so tooltip and accessible name have to say what the button does.
    // It starts hidden.
    TControlDescription ende = prjMit(prjBenannt(ControlKind::ToolButton, QStringLiteral("Suche beenden"), QStringLiteral("searchRow2"),
                                           QStringLiteral("x")),
                                   PrjBefehl::SucheBeenden);
    ende.tip = ende.objectName;
    ende.hidden = true;
    v.push_back(ende);
    // The button has no command of its own; the menu that follows names it as parent, and the
    // entries of that menu carry the commands.
    v.push_back(prjKnopf(QStringLiteral("Suchoptionen"), QStringLiteral("searchRow2"), PrjBefehl::Keiner));
    v.push_back(prjIntern(ControlKind::Menu, QStringLiteral("optMenu"), QStringLiteral("Suchoptionen")));
    const std::pair<QString, PrjFeld> kinds[] = {{QStringLiteral("Suchen im gesamten Text"), PrjFeld::SuchGanz},
                                              {QStringLiteral("Suchen am Textanfang"), PrjFeld::SuchAnfang}};
    // Both entries send the same command and differ only by field. SuchGanz starts checked and
    // SuchAnfang unchecked, so one search kind is chosen from the start.
    for (const auto& [text, f] : kinds) {
        TControlDescription e = prjFeld(prjMit(prjIntern(ControlKind::MenuEntry, text, QStringLiteral("optMenu"), text), PrjBefehl::Suchart), f);
        e.checkable = true;
        e.checked = f == PrjFeld::SuchGanz;
        v.push_back(e);
    }
    v.push_back(prjIntern(ControlKind::Separator, QStringLiteral("optSeparator"), QStringLiteral("optMenu")));
    // Shares the command Suchart with the two search kinds, so the command alone does not tell
    // which entry was used; the field does. Starts unchecked.
    TControlDescription sub = prjFeld(prjMit(prjIntern(ControlKind::MenuEntry, QStringLiteral("Unterprojekte immer anzeigen"),
                                              QStringLiteral("optMenu"), QStringLiteral("Unterprojekte immer anzeigen")),
                                       PrjBefehl::Suchart),
                                   PrjFeld::Unterprojekte);
    sub.checkable = true;
    v.push_back(sub);

    v.push_back(prjIntern(ControlKind::Row, QStringLiteral("treeBar"), {}));
    v.push_back(prjKnopf(QStringLiteral("neues Projekt"), QStringLiteral("treeBar"), PrjBefehl::NeuesProjekt, true));
    v.push_back(prjKnopf(QStringLiteral("Projekt löschen"), QStringLiteral("treeBar"), PrjBefehl::Loeschen, true));
    v.push_back(prjKnopf(QStringLiteral("Projektliste aktualisieren"), QStringLiteral("treeBar"), PrjBefehl::Aktualisieren, true));
    v.push_back(prjKnopf(QStringLiteral("Projekt speichern"), QStringLiteral("treeBar"), PrjBefehl::Speichern, true));
    // Has to remain the last item of the bar: prjKnoten places its folder button at -2, counted
    // from the end, to land just before this stretch.
    v.push_back(prjGedehnt(prjIntern(ControlKind::Stretch, QStringLiteral("treeBarStretch"), QStringLiteral("treeBar")), 1));

    v.push_back(prjIntern(ControlKind::Row, QStringLiteral("stateBar"), {}));
    v.push_back(prjBenannt(ControlKind::CheckBox, QStringLiteral("abgeschl. Projekte zeigen"), QStringLiteral("stateBar"),
                        QStringLiteral("abgeschl. Projekte zeigen")));
    // The empty label takes the spare width and so keeps the view button at the right end of the
    // bar.
    v.push_back(prjGedehnt(prjObjekt(ControlKind::Label, QStringLiteral("LbTreeRecNr"), QStringLiteral("stateBar")), 1));
    v.push_back(prjKnopf(QStringLiteral("Ansicht umschalten"), QStringLiteral("stateBar"), PrjBefehl::Keiner));
    v.push_back(prjIntern(ControlKind::Menu, QStringLiteral("viewMenu"), QStringLiteral("Ansicht umschalten")));
    const QString views[] = {QStringLiteral("Projektstruktur mit Details und Unterprojekten"),
                             QStringLiteral("Projektstruktur mit Details"), QStringLiteral("alle Projekte in Tabelle")};
    // The view number sent with the command is the place in the array plus one: "alle Projekte in
    // Tabelle" is views[2] and travels as 3. Reordering the texts would give them other numbers.
    for (int mode = 1; mode <= 3; ++mode)
        v.push_back(prjMit(prjIntern(ControlKind::MenuEntry, views[mode - 1], QStringLiteral("viewMenu"), views[mode - 1]), PrjBefehl::Ansicht,
                        mode));
    return v;
}

// buildColumnControls fetches the panel, the check box and the header menu by the object names
// given here and casts them to QWidget, QCheckBox and QMenu, so names and kinds must change
// together with it.
std::vector<TControlDescription> prjSpaltenhinweis()
{
    std::vector<TControlDescription> v;
    TControlDescription panel = prjObjekt(ControlKind::Panel, QStringLiteral("PanelColumnsHint"), {});
    panel.margin = 4;
    // Hidden at first; showing the hint is a separate decision of the window.
    panel.hidden = true;
    v.push_back(panel);
    // ProjektControlWerte turns on word wrap under this key; without it the long sentence would
    // force the panel to its full width.
    v.push_back(prjIntern(ControlKind::Label, QStringLiteral("hint"), panel.Ref(),
                       QStringLiteral("Klicken Sie mit der rechten Maustaste auf die Spaltentitel um die Spalten zu bearbeiten.")));
    v.push_back(prjIntern(ControlKind::Row, QStringLiteral("hintRow"), panel.Ref()));
    TControlDescription nie = prjGedehnt(prjObjekt(ControlKind::CheckBox, QStringLiteral("CbHintNichtMehr"), QStringLiteral("hintRow"),
                                             QStringLiteral("Diesen Hinweis nicht mehr zeigen")),
                                      1);
    nie.accessibleName = nie.caption;
    v.push_back(nie);
    TControlDescription zu = prjMit(prjObjekt(ControlKind::PushButton, QStringLiteral("BtnHintSchliessen"), QStringLiteral("hintRow"),
                                        QStringLiteral("Schließen")),
                                 PrjBefehl::HinweisSchliessen);
    // The caption says only "Schließen"; the accessible name adds what is closed, for users who do
    // not see the panel around it.
    zu.accessibleName = QStringLiteral("Hinweis schließen");
    v.push_back(zu);
    // The empty parent keeps the menu out of the hint panel, so it can still pop up over the
    // header after the panel has been closed.
    const TControlDescription menu = prjObjekt(ControlKind::Menu, QStringLiteral("PopupHeader"), {});
    v.push_back(menu);
    // The ampersand marks the shortcut letter and appears only in the caption; the key is a
    // separate word and survives a change of text.
    v.push_back(prjMit(prjIntern(ControlKind::MenuEntry, QStringLiteral("editColumns"), menu.Ref(), QStringLiteral("Spalten &bearbeiten")),
                    PrjBefehl::SpaltenBearbeiten));
    v.push_back(prjMit(prjIntern(ControlKind::MenuEntry, QStringLiteral("resetColumns"), menu.Ref(), QStringLiteral("Spalten &zurücksetzen")),
                    PrjBefehl::SpaltenZuruecksetzen));
    return v;
}

std::vector<TControlDescription> prjKnoten()
{
    std::vector<TControlDescription> v;
    const QString ordner = QStringLiteral("Projektordner im Explorer öffnen");
    TControlDescription doc = prjKnopf(ordner, QStringLiteral("treeBar"), PrjBefehl::Ordner, true);
    // Replaces only the object name that prjKnopf took from the text; caption, tooltip and
    // accessible name keep the long wording. ProjektBilder looks for BtnDocDir, so this has to
    // stay in step with it.
    doc.objectName = QStringLiteral("BtnDocDir");
    doc.at = -2;  // before the stretch
    v.push_back(doc);
    const TControlDescription menu = prjObjekt(ControlKind::Menu, QStringLiteral("PopupProjekt"), {});  // the window's
    v.push_back(menu);
    // The order here is the order in the menu. NeuesProjekt and Loeschen are also sent by the tree
    // bar, so their handling cannot assume that this menu was open.
    const std::pair<const char*, PrjBefehl> entries[] = {
        {"&Neues Projekt", PrjBefehl::NeuesProjekt},       {"neues &Unterprojekt", PrjBefehl::NeuesUnterprojekt},
        {"&Projekt löschen", PrjBefehl::Loeschen},         {"Projekt &duplizieren", PrjBefehl::Duplizieren},
        {"Ebene &höher", PrjBefehl::EbeneHoeher},          {"Ebene &tiefer", PrjBefehl::EbeneTiefer},
        {"verschieben nach ...", PrjBefehl::Verschieben},
    };
    // The text doubles as the key, ampersand included: the entry for a subproject is found as
    // "neues &Unterprojekt". The literals hold umlauts, hence fromUtf8.
    for (const auto& [text, befehl] : entries)
        v.push_back(prjMit(prjIntern(ControlKind::MenuEntry, QString::fromUtf8(text), menu.Ref(), QString::fromUtf8(text)), befehl));
    return v;
}

std::vector<TControlDescription> prjAllgemein()
{
    std::vector<TControlDescription> v;
    const std::pair<const char*, PrjFeld> labels[] = {
        {"LabelProjNr", PrjFeld::KopfNummer}, {"LabelBesch", PrjFeld::KopfBezeichnung}, {"LabelAuftrSum", PrjFeld::KopfSumme}};
    for (const auto& [name, f] : labels) {
        TControlDescription l = prjFeld(prjObjekt(ControlKind::Label, QString::fromLatin1(name), {}), f);
        // Of the three labels only LabelAuftrSum starts visible. The hidden two keep their fields,
        // so ProjektFeldKey still returns their keys.
        l.hidden = f != PrjFeld::KopfSumme;  // the record's form shows number and description
        v.push_back(l);
    }
    // Stays last in this layout, because prjBrutto puts its row at -2 and relies on the stretch
    // being at the end.
    v.push_back(prjGedehnt(prjIntern(ControlKind::Stretch, QStringLiteral("generalStretch"), {}), 1));
    return v;
}

std::vector<TControlDescription> prjBrutto()
{
    std::vector<TControlDescription> v;
    TControlDescription row = prjObjekt(ControlKind::Bar, QStringLiteral("RowAuftrSumBrutto"), {});
    row.margin = 0;
    row.at = -2;  // above the stretch
    v.push_back(row);
    v.push_back(prjObjekt(ControlKind::Label, QStringLiteral("LabelAuftrSumBrutto"), row.Ref(), QStringLiteral("AuftrSum Brutto:")));
    TControlDescription edit = prjGedehnt(prjObjekt(ControlKind::LineEdit, QStringLiteral("EditAuftrSumBrutto"), row.Ref()), 1);
    // The label beside the field is a control of its own, so the field needs a name itself; it is
    // the label's text without the colon.
    edit.accessibleName = QStringLiteral("AuftrSum Brutto");
    v.push_back(edit);
    TControlDescription rechnen = prjMit(prjObjekt(ControlKind::PushButton, QStringLiteral("BtnBerechnen"), row.Ref(), QStringLiteral("Berechnen")),
                                      PrjBefehl::Berechnen);
    rechnen.accessibleName = rechnen.caption;
    v.push_back(rechnen);
    return v;
}

std::vector<TControlDescription> prjDatensatz()
{
    std::vector<TControlDescription> v;
    TControlDescription form = prjIntern(ControlKind::Form, QStringLiteral("recordForm"), {});
    // Position 0 puts the form at the front of its layout, whereas the -2 used in prjBrutto and
    // prjKnoten counts from the end.
    form.at = 0;
    v.push_back(form);
    // The key has no colon and the visible form label has one. ProjektControlWerte sets the length
    // limit under the key, so the two must not be mixed up.
    TControlDescription nr = prjFeld(prjBenannt(ControlKind::LineEdit, QStringLiteral("Projekt-Nr."), form.Ref()), PrjFeld::Nummer);
    nr.formLabel = QStringLiteral("Projekt-Nr.:");
    v.push_back(nr);
    TControlDescription besch = prjFeld(prjBenannt(ControlKind::LineEdit, QStringLiteral("Bezeichnung"), form.Ref()), PrjFeld::Bezeichnung);
    besch.formLabel = QStringLiteral("Bezeichnung:");
    v.push_back(besch);
    // The check boxes carry their text as caption and so get no form label, unlike the two line
    // edits above.
    v.push_back(prjFeld(prjBenannt(ControlKind::CheckBox, QStringLiteral("Abgeschlossen"), form.Ref(), QStringLiteral("Abgeschlossen")),
                     PrjFeld::Abgeschlossen));
    v.push_back(prjFeld(prjBenannt(ControlKind::CheckBox, QStringLiteral("gesperrt"), form.Ref(), QStringLiteral("gesperrt")), PrjFeld::Gesperrt));
    TControlDescription abbrechen = prjKnopf(QStringLiteral("Bearbeitung abbrechen"), QStringLiteral("treeBar"), PrjBefehl::Abbrechen);
    abbrechen.objectName = QStringLiteral("BtnBearbeitungAbbrechen");
    // Placed by the key of the save button from prjBaum instead of by a number, so it stays next
    // to saving even when other buttons join the bar. A new text for that button has to be
    // repeated here.
    abbrechen.after = QStringLiteral("Projekt speichern");
    v.push_back(abbrechen);
    return v;
}

std::vector<TControlDescription> prjSeiten()
{
    std::vector<TControlDescription> v;
    // "Details" and the "PageControl1" used further down are not entries of these lists; they are
    // the names of containers the pages are hung into.
    const QString details = QStringLiteral("Details");
    v.push_back(prjIntern(ControlKind::Page, QStringLiteral("paramPage"), details, QStringLiteral("Parameter")));
    v.push_back(prjGedehnt(prjBenannt(ControlKind::Own, QStringLiteral("Projektparameter"), QStringLiteral("paramPage")), 1));
    TControlDescription optionen = prjBenannt(ControlKind::GroupBox, QStringLiteral("Optionen"), QStringLiteral("paramPage"),
                                           QStringLiteral("Optionen"));
    optionen.checkable = true;  // collapsed
    v.push_back(optionen);
    // One panel holds everything in the group, so a single show or hide is enough to unfold or
    // fold it. It starts hidden to agree with the group box, which starts unchecked.
    TControlDescription body = prjIntern(ControlKind::Panel, QStringLiteral("optBody"), optionen.Ref());
    body.margin = 0;
    body.hidden = true;
    v.push_back(body);
    v.push_back(prjMit(prjBenannt(ControlKind::PushButton, QStringLiteral("Parameter bearbeiten"), body.Ref(), QStringLiteral("Parameter bearbeiten")),
                    PrjBefehl::ParamBearbeiten));
    v.push_back(prjIntern(ControlKind::GroupBox, QStringLiteral("takeover"), body.Ref(), QStringLiteral("Parameter übernehmen")));
    // Neither radio button has a command or field. Their texts are their only keys, so a change of
    // wording also changes how they are found.
    for (const char* text : {"vom übergeordneten Projekt", "von einem anderen Projekt"})
        v.push_back(prjBenannt(ControlKind::RadioButton, QString::fromUtf8(text), QStringLiteral("takeover"), QString::fromUtf8(text)));
    v.push_back(prjBenannt(ControlKind::LineEdit, QStringLiteral("Projekt für die Übernahme"), QStringLiteral("takeover")));
    v.push_back(prjObjekt(ControlKind::Label, QStringLiteral("LabelUebernahmeBez"), QStringLiteral("takeover")));
    v.push_back(prjMit(prjBenannt(ControlKind::PushButton, QStringLiteral("Übernehmen"), QStringLiteral("takeover"), QStringLiteral("Übernehmen")),
                    PrjBefehl::Uebernehmen));

    v.push_back(prjIntern(ControlKind::Page, QStringLiteral("sonderPage"), details, QStringLiteral("Sonderfunktionen")));
    v.push_back(prjBenannt(ControlKind::GroupBox, QStringLiteral("Sonderfunktion"), QStringLiteral("sonderPage"), QStringLiteral("Sonderfunktion")));
    // the special functions as radio buttons (the button ids are the stored values)
    v.push_back(prjFeld(prjMit(prjObjekt(ControlKind::Own, QStringLiteral("RgSonder"), QStringLiteral("Sonderfunktion")), PrjBefehl::Sonder),
                     PrjFeld::Sonder));
    // Takes the remaining height, so the group box keeps its own size at the top of the page.
    v.push_back(prjGedehnt(prjIntern(ControlKind::Stretch, QStringLiteral("sonderStretch"), QStringLiteral("sonderPage")), 1));

    v.push_back(prjIntern(ControlKind::Page, QStringLiteral("tlPage"), details, QStringLiteral("Teilleistungen")));
    v.push_back(prjGedehnt(prjBenannt(ControlKind::Own, QStringLiteral("Teilleistungen"), QStringLiteral("tlPage")), 1));
    v.push_back(prjMit(prjBenannt(ControlKind::PushButton, QStringLiteral("eigenes Fenster ->"), QStringLiteral("tlPage"),
                            QStringLiteral("eigenes Fenster ->")),
                    PrjBefehl::EigenesFenster));  // aligned to the right (the window's)
    // built and bound, but its page is not offered in this system
    TControlDescription budget = prjBenannt(ControlKind::Own, QStringLiteral("Budget-Stunden"), details, QStringLiteral("Budget-Stunden"));
    budget.hidden = true;
    v.push_back(budget);

    // The grid's record has pages of its own: its special function and its partial services.
    const TControlDescription recordSonder = prjObjekt(ControlKind::Page, QStringLiteral("TabSheetSonderRecord"), QStringLiteral("PageControl1"),
                                                    QStringLiteral("Sonderfunktionen"));
    v.push_back(recordSonder);
    v.push_back(prjFeld(prjMit(prjObjekt(ControlKind::Own, QStringLiteral("RgSonderRecord"), recordSonder.Ref()), PrjBefehl::SonderDatensatz),
                     PrjFeld::SonderDatensatz));
    v.push_back(prjGedehnt(prjIntern(ControlKind::Stretch, QStringLiteral("recordSonderStretch"), recordSonder.Ref()), 1));
    v.push_back(prjIntern(ControlKind::Page, QStringLiteral("tlRecordPage"), QStringLiteral("PageControl1"), QStringLiteral("Teilleistungen")));
    TControlDescription tlRecord = prjObjekt(ControlKind::Own, QStringLiteral("FrameTeillstRecord"), QStringLiteral("tlRecordPage"));
    // Tells this control apart from the one on the "Teilleistungen" page, which has that word
    // alone as its accessible name.
    tlRecord.accessibleName = QStringLiteral("Teilleistungen des Datensatzes");
    v.push_back(tlRecord);
    return v;
}

}  // namespace

// The list is built afresh on each call, so callers may change their copy freely. The switch has
// no default, which lets a compiler warn when a new area has no case; a value outside the enum
// gives an empty list.
std::vector<TControlDescription> ProjektControls(TProjektBereich bereich)
{
    switch (bereich) {
    case TProjektBereich::Baum: return prjBaum();
    case TProjektBereich::Spaltenhinweis: return prjSpaltenhinweis();
    case TProjektBereich::Knoten: return prjKnoten();
    case TProjektBereich::Allgemein: return prjAllgemein();
    case TProjektBereich::Brutto: return prjBrutto();
    case TProjektBereich::Datensatz: return prjDatensatz();
    case TProjektBereich::Seiten: return prjSeiten();
    }
    return {};
}

// Property values by control key, with Qt's own property names. The keys come from three areas:
// "hint" from the column hint, LabelBesch from the general part, the two length limits from the
// record's form.
QList<TControlValue> ProjektControlWerte()
{
    return {
        {QStringLiteral("hint"), "wordWrap", true},
        {QStringLiteral("LabelBesch"), "wordWrap", true},
        {QStringLiteral("Projekt-Nr."), "maxLength", 30},
        {QStringLiteral("Bezeichnung"), "maxLength", 80},
    };
}

// Four icons are keyed by the button's text, the folder button by the object name that prjKnoten
// gives it in place of its text.
QList<QPair<QString, QStyle::StandardPixmap>> ProjektBilder()
{
    return {{QStringLiteral("neues Projekt"), QStyle::SP_FileIcon},
            {QStringLiteral("Projekt löschen"), QStyle::SP_TrashIcon},
            {QStringLiteral("Projektliste aktualisieren"), QStyle::SP_BrowserReload},
            {QStringLiteral("Projekt speichern"), QStyle::SP_DialogSaveButton},
            {QStringLiteral("BtnDocDir"), QStyle::SP_DirOpenIcon}};
}

// Goes through the areas in enum order and returns the key of the first entry with this field:
// SuchAnfang gives "Suchen am Textanfang", KopfSumme gives "LabelAuftrSum". A field that no entry
// carries gives an empty string. Each call builds the lists again until it finds a hit, so it is
// better not used in a tight loop.
QString ProjektFeldKey(TProjektFeld f)
{
    // Relies on Baum being the first and Seiten the last area, with no gaps in between; an area
    // added after Seiten would not be searched.
    for (int b = int(TProjektBereich::Baum); b <= int(TProjektBereich::Seiten); ++b)
        for (const TControlDescription& c : ProjektControls(TProjektBereich(b)))
            if (c.field == int(f))
                return c.Ref();
    return {};
}

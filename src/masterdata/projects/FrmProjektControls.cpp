#include "FrmProjektControls.h"

#include <QVariant>

#include <utility>

namespace {

using ControlKind = TControlDescription::Kind;  // named apart from other areas' Kind in its unity batch
using Befehl = TProjektBefehl;
using Feld = TProjektFeld;

// A control named for the user: object and accessible name alike.
TControlDescription benannt(ControlKind kind, const QString& name, const QString& in, const QString& text = {})
{
    TControlDescription t;
    t.kind = kind;
    t.objectName = t.accessibleName = name;
    t.parent = in;
    t.caption = text;
    return t;
}

// A control the window only finds by its key.
TControlDescription intern(ControlKind kind, const QString& key, const QString& in, const QString& text = {})
{
    TControlDescription t;
    t.kind = kind;
    t.key = key;
    t.parent = in;
    t.caption = text;
    return t;
}

// A control found by its object name.
TControlDescription objekt(ControlKind kind, const QString& name, const QString& in, const QString& text = {})
{
    TControlDescription t = intern(kind, {}, in, text);
    t.objectName = name;
    return t;
}

TControlDescription mit(TControlDescription t, Befehl befehl, int wert = 0)
{
    t.command = int(befehl);
    t.value = wert;
    return t;
}

TControlDescription feld(TControlDescription t, Feld f)
{
    t.field = int(f);
    return t;
}

TControlDescription knopf(const QString& text, const QString& in, Befehl befehl, bool bild = false)
{
    TControlDescription t = mit(benannt(ControlKind::ToolButton, text, in, text), befehl);
    if (bild)
        t.tip = text;
    return t;
}

TControlDescription gedehnt(TControlDescription t, int stretch)
{
    t.stretch = stretch;
    return t;
}

std::vector<TControlDescription> baum()
{
    std::vector<TControlDescription> v;
    v.push_back(intern(ControlKind::Row, QStringLiteral("searchRow"), {}));
    v.push_back(intern(ControlKind::Label, QStringLiteral("searchLabel"), QStringLiteral("searchRow"), QStringLiteral("Suchen in:")));
    v.push_back(gedehnt(benannt(ControlKind::ComboBox, QStringLiteral("Suchen in:"), QStringLiteral("searchRow")), 1));
    v.push_back(intern(ControlKind::Row, QStringLiteral("searchRow2"), {}));
    v.push_back(intern(ControlKind::Label, QStringLiteral("nachLabel"), QStringLiteral("searchRow2"), QStringLiteral("nach")));
    v.push_back(gedehnt(benannt(ControlKind::LineEdit, QStringLiteral("nach"), QStringLiteral("searchRow2")), 1));
    TControlDescription ende = mit(benannt(ControlKind::ToolButton, QStringLiteral("Suche beenden"), QStringLiteral("searchRow2"),
                                           QStringLiteral("x")),
                                   Befehl::SucheBeenden);
    ende.tip = ende.objectName;
    ende.hidden = true;
    v.push_back(ende);
    v.push_back(knopf(QStringLiteral("Suchoptionen"), QStringLiteral("searchRow2"), Befehl::Keiner));
    v.push_back(intern(ControlKind::Menu, QStringLiteral("optMenu"), QStringLiteral("Suchoptionen")));
    const std::pair<QString, Feld> kinds[] = {{QStringLiteral("Suchen im gesamten Text"), Feld::SuchGanz},
                                              {QStringLiteral("Suchen am Textanfang"), Feld::SuchAnfang}};
    for (const auto& [text, f] : kinds) {
        TControlDescription e = feld(mit(intern(ControlKind::MenuEntry, text, QStringLiteral("optMenu"), text), Befehl::Suchart), f);
        e.checkable = true;
        e.checked = f == Feld::SuchGanz;
        v.push_back(e);
    }
    v.push_back(intern(ControlKind::Separator, QStringLiteral("optSeparator"), QStringLiteral("optMenu")));
    TControlDescription sub = feld(mit(intern(ControlKind::MenuEntry, QStringLiteral("Unterprojekte immer anzeigen"),
                                              QStringLiteral("optMenu"), QStringLiteral("Unterprojekte immer anzeigen")),
                                       Befehl::Suchart),
                                   Feld::Unterprojekte);
    sub.checkable = true;
    v.push_back(sub);

    v.push_back(intern(ControlKind::Row, QStringLiteral("treeBar"), {}));
    v.push_back(knopf(QStringLiteral("neues Projekt"), QStringLiteral("treeBar"), Befehl::NeuesProjekt, true));
    v.push_back(knopf(QStringLiteral("Projekt löschen"), QStringLiteral("treeBar"), Befehl::Loeschen, true));
    v.push_back(knopf(QStringLiteral("Projektliste aktualisieren"), QStringLiteral("treeBar"), Befehl::Aktualisieren, true));
    v.push_back(knopf(QStringLiteral("Projekt speichern"), QStringLiteral("treeBar"), Befehl::Speichern, true));
    v.push_back(gedehnt(intern(ControlKind::Stretch, QStringLiteral("treeBarStretch"), QStringLiteral("treeBar")), 1));

    v.push_back(intern(ControlKind::Row, QStringLiteral("stateBar"), {}));
    v.push_back(benannt(ControlKind::CheckBox, QStringLiteral("abgeschl. Projekte zeigen"), QStringLiteral("stateBar"),
                        QStringLiteral("abgeschl. Projekte zeigen")));
    v.push_back(gedehnt(objekt(ControlKind::Label, QStringLiteral("LbTreeRecNr"), QStringLiteral("stateBar")), 1));
    v.push_back(knopf(QStringLiteral("Ansicht umschalten"), QStringLiteral("stateBar"), Befehl::Keiner));
    v.push_back(intern(ControlKind::Menu, QStringLiteral("viewMenu"), QStringLiteral("Ansicht umschalten")));
    const QString views[] = {QStringLiteral("Projektstruktur mit Details und Unterprojekten"),
                             QStringLiteral("Projektstruktur mit Details"), QStringLiteral("alle Projekte in Tabelle")};
    for (int mode = 1; mode <= 3; ++mode)
        v.push_back(mit(intern(ControlKind::MenuEntry, views[mode - 1], QStringLiteral("viewMenu"), views[mode - 1]), Befehl::Ansicht,
                        mode));
    return v;
}

std::vector<TControlDescription> spaltenhinweis()
{
    std::vector<TControlDescription> v;
    TControlDescription panel = objekt(ControlKind::Panel, QStringLiteral("PanelColumnsHint"), {});
    panel.margin = 4;
    panel.hidden = true;
    v.push_back(panel);
    v.push_back(intern(ControlKind::Label, QStringLiteral("hint"), panel.Key(),
                       QStringLiteral("Klicken Sie mit der rechten Maustaste auf die Spaltentitel um die Spalten zu bearbeiten.")));
    v.push_back(intern(ControlKind::Row, QStringLiteral("hintRow"), panel.Key()));
    TControlDescription nie = gedehnt(objekt(ControlKind::CheckBox, QStringLiteral("CbHintNichtMehr"), QStringLiteral("hintRow"),
                                             QStringLiteral("Diesen Hinweis nicht mehr zeigen")),
                                      1);
    nie.accessibleName = nie.caption;
    v.push_back(nie);
    TControlDescription zu = mit(objekt(ControlKind::PushButton, QStringLiteral("BtnHintSchliessen"), QStringLiteral("hintRow"),
                                        QStringLiteral("Schließen")),
                                 Befehl::HinweisSchliessen);
    zu.accessibleName = QStringLiteral("Hinweis schließen");
    v.push_back(zu);
    const TControlDescription menu = objekt(ControlKind::Menu, QStringLiteral("PopupHeader"), {});
    v.push_back(menu);
    v.push_back(mit(intern(ControlKind::MenuEntry, QStringLiteral("editColumns"), menu.Key(), QStringLiteral("Spalten &bearbeiten")),
                    Befehl::SpaltenBearbeiten));
    v.push_back(mit(intern(ControlKind::MenuEntry, QStringLiteral("resetColumns"), menu.Key(), QStringLiteral("Spalten &zurücksetzen")),
                    Befehl::SpaltenZuruecksetzen));
    return v;
}

std::vector<TControlDescription> knoten()
{
    std::vector<TControlDescription> v;
    const QString ordner = QStringLiteral("Projektordner im Explorer öffnen");
    TControlDescription doc = knopf(ordner, QStringLiteral("treeBar"), Befehl::Ordner, true);
    doc.objectName = QStringLiteral("BtnDocDir");
    doc.at = -2;  // before the stretch
    v.push_back(doc);
    const TControlDescription menu = objekt(ControlKind::Menu, QStringLiteral("PopupProjekt"), {});  // the window's
    v.push_back(menu);
    const std::pair<const char*, Befehl> entries[] = {
        {"&Neues Projekt", Befehl::NeuesProjekt},       {"neues &Unterprojekt", Befehl::NeuesUnterprojekt},
        {"&Projekt löschen", Befehl::Loeschen},         {"Projekt &duplizieren", Befehl::Duplizieren},
        {"Ebene &höher", Befehl::EbeneHoeher},          {"Ebene &tiefer", Befehl::EbeneTiefer},
        {"verschieben nach ...", Befehl::Verschieben},
    };
    for (const auto& [text, befehl] : entries)
        v.push_back(mit(intern(ControlKind::MenuEntry, QString::fromUtf8(text), menu.Key(), QString::fromUtf8(text)), befehl));
    return v;
}

std::vector<TControlDescription> allgemeinSeite()
{
    std::vector<TControlDescription> v;
    const std::pair<const char*, Feld> labels[] = {
        {"LabelProjNr", Feld::KopfNummer}, {"LabelBesch", Feld::KopfBezeichnung}, {"LabelAuftrSum", Feld::KopfSumme}};
    for (const auto& [name, f] : labels) {
        TControlDescription l = feld(objekt(ControlKind::Label, QString::fromLatin1(name), {}), f);
        l.hidden = f != Feld::KopfSumme;  // the record's form shows number and description
        v.push_back(l);
    }
    v.push_back(gedehnt(intern(ControlKind::Stretch, QStringLiteral("generalStretch"), {}), 1));
    return v;
}

std::vector<TControlDescription> brutto()
{
    std::vector<TControlDescription> v;
    TControlDescription row = objekt(ControlKind::Bar, QStringLiteral("RowAuftrSumBrutto"), {});
    row.margin = 0;
    row.at = -2;  // above the stretch
    v.push_back(row);
    v.push_back(objekt(ControlKind::Label, QStringLiteral("LabelAuftrSumBrutto"), row.Key(), QStringLiteral("AuftrSum Brutto:")));
    TControlDescription edit = gedehnt(objekt(ControlKind::LineEdit, QStringLiteral("EditAuftrSumBrutto"), row.Key()), 1);
    edit.accessibleName = QStringLiteral("AuftrSum Brutto");
    v.push_back(edit);
    TControlDescription rechnen = mit(objekt(ControlKind::PushButton, QStringLiteral("BtnBerechnen"), row.Key(), QStringLiteral("Berechnen")),
                                      Befehl::Berechnen);
    rechnen.accessibleName = rechnen.caption;
    v.push_back(rechnen);
    return v;
}

std::vector<TControlDescription> datensatz()
{
    std::vector<TControlDescription> v;
    TControlDescription form = intern(ControlKind::Form, QStringLiteral("recordForm"), {});
    form.at = 0;
    v.push_back(form);
    TControlDescription nr = feld(benannt(ControlKind::LineEdit, QStringLiteral("Projekt-Nr."), form.Key()), Feld::Nummer);
    nr.formLabel = QStringLiteral("Projekt-Nr.:");
    v.push_back(nr);
    TControlDescription besch = feld(benannt(ControlKind::LineEdit, QStringLiteral("Bezeichnung"), form.Key()), Feld::Bezeichnung);
    besch.formLabel = QStringLiteral("Bezeichnung:");
    v.push_back(besch);
    v.push_back(feld(benannt(ControlKind::CheckBox, QStringLiteral("Abgeschlossen"), form.Key(), QStringLiteral("Abgeschlossen")),
                     Feld::Abgeschlossen));
    v.push_back(feld(benannt(ControlKind::CheckBox, QStringLiteral("gesperrt"), form.Key(), QStringLiteral("gesperrt")), Feld::Gesperrt));
    TControlDescription abbrechen = knopf(QStringLiteral("Bearbeitung abbrechen"), QStringLiteral("treeBar"), Befehl::Abbrechen);
    abbrechen.objectName = QStringLiteral("BtnBearbeitungAbbrechen");
    abbrechen.after = QStringLiteral("Projekt speichern");
    v.push_back(abbrechen);
    return v;
}

std::vector<TControlDescription> seiten()
{
    std::vector<TControlDescription> v;
    const QString details = QStringLiteral("Details");
    v.push_back(intern(ControlKind::Page, QStringLiteral("paramPage"), details, QStringLiteral("Parameter")));
    v.push_back(gedehnt(benannt(ControlKind::Custom, QStringLiteral("Projektparameter"), QStringLiteral("paramPage")), 1));
    TControlDescription optionen = benannt(ControlKind::Group, QStringLiteral("Optionen"), QStringLiteral("paramPage"),
                                           QStringLiteral("Optionen"));
    optionen.checkable = true;  // collapsed
    v.push_back(optionen);
    TControlDescription body = intern(ControlKind::Panel, QStringLiteral("optBody"), optionen.Key());
    body.margin = 0;
    body.hidden = true;
    v.push_back(body);
    v.push_back(mit(benannt(ControlKind::PushButton, QStringLiteral("Parameter bearbeiten"), body.Key(), QStringLiteral("Parameter bearbeiten")),
                    Befehl::ParamBearbeiten));
    v.push_back(intern(ControlKind::Group, QStringLiteral("takeover"), body.Key(), QStringLiteral("Parameter übernehmen")));
    for (const char* text : {"vom übergeordneten Projekt", "von einem anderen Projekt"})
        v.push_back(benannt(ControlKind::RadioButton, QString::fromUtf8(text), QStringLiteral("takeover"), QString::fromUtf8(text)));
    v.push_back(benannt(ControlKind::LineEdit, QStringLiteral("Projekt für die Übernahme"), QStringLiteral("takeover")));
    v.push_back(objekt(ControlKind::Label, QStringLiteral("LabelUebernahmeBez"), QStringLiteral("takeover")));
    v.push_back(mit(benannt(ControlKind::PushButton, QStringLiteral("Übernehmen"), QStringLiteral("takeover"), QStringLiteral("Übernehmen")),
                    Befehl::Uebernehmen));

    v.push_back(intern(ControlKind::Page, QStringLiteral("sonderPage"), details, QStringLiteral("Sonderfunktionen")));
    v.push_back(benannt(ControlKind::Group, QStringLiteral("Sonderfunktion"), QStringLiteral("sonderPage"), QStringLiteral("Sonderfunktion")));
    // the special functions as radio buttons (the button ids are the stored values)
    v.push_back(feld(mit(objekt(ControlKind::Custom, QStringLiteral("RgSonder"), QStringLiteral("Sonderfunktion")), Befehl::Sonder),
                     Feld::Sonder));
    v.push_back(gedehnt(intern(ControlKind::Stretch, QStringLiteral("sonderStretch"), QStringLiteral("sonderPage")), 1));

    v.push_back(intern(ControlKind::Page, QStringLiteral("tlPage"), details, QStringLiteral("Teilleistungen")));
    v.push_back(gedehnt(benannt(ControlKind::Custom, QStringLiteral("Teilleistungen"), QStringLiteral("tlPage")), 1));
    v.push_back(mit(benannt(ControlKind::PushButton, QStringLiteral("eigenes Fenster ->"), QStringLiteral("tlPage"),
                            QStringLiteral("eigenes Fenster ->")),
                    Befehl::EigenesFenster));  // aligned to the right (the window's)
    // built and bound, but its page is not offered in this system
    TControlDescription budget = benannt(ControlKind::Custom, QStringLiteral("Budget-Stunden"), details, QStringLiteral("Budget-Stunden"));
    budget.hidden = true;
    v.push_back(budget);

    // The grid's record has pages of its own: its special function and its partial services.
    const TControlDescription recordSonder = objekt(ControlKind::Page, QStringLiteral("TabSheetSonderRecord"), QStringLiteral("PageControl1"),
                                                    QStringLiteral("Sonderfunktionen"));
    v.push_back(recordSonder);
    v.push_back(feld(mit(objekt(ControlKind::Custom, QStringLiteral("RgSonderRecord"), recordSonder.Key()), Befehl::SonderDatensatz),
                     Feld::SonderDatensatz));
    v.push_back(gedehnt(intern(ControlKind::Stretch, QStringLiteral("recordSonderStretch"), recordSonder.Key()), 1));
    v.push_back(intern(ControlKind::Page, QStringLiteral("tlRecordPage"), QStringLiteral("PageControl1"), QStringLiteral("Teilleistungen")));
    TControlDescription tlRecord = objekt(ControlKind::Custom, QStringLiteral("FrameTeillstRecord"), QStringLiteral("tlRecordPage"));
    tlRecord.accessibleName = QStringLiteral("Teilleistungen des Datensatzes");
    v.push_back(tlRecord);
    return v;
}

}  // namespace

std::vector<TControlDescription> ProjektControls(TProjektBereich bereich)
{
    switch (bereich) {
    case TProjektBereich::Baum: return baum();
    case TProjektBereich::Spaltenhinweis: return spaltenhinweis();
    case TProjektBereich::Knoten: return knoten();
    case TProjektBereich::Allgemein: return allgemeinSeite();
    case TProjektBereich::Brutto: return brutto();
    case TProjektBereich::Datensatz: return datensatz();
    case TProjektBereich::Seiten: return seiten();
    }
    return {};
}

QList<TControlValue> ProjektControlWerte()
{
    return {
        {QStringLiteral("hint"), "wordWrap", true},
        {QStringLiteral("LabelBesch"), "wordWrap", true},
        {QStringLiteral("Projekt-Nr."), "maxLength", 30},
        {QStringLiteral("Bezeichnung"), "maxLength", 80},
    };
}

QList<QPair<QString, QStyle::StandardPixmap>> ProjektBilder()
{
    return {{QStringLiteral("neues Projekt"), QStyle::SP_FileIcon},
            {QStringLiteral("Projekt löschen"), QStyle::SP_TrashIcon},
            {QStringLiteral("Projektliste aktualisieren"), QStyle::SP_BrowserReload},
            {QStringLiteral("Projekt speichern"), QStyle::SP_DialogSaveButton},
            {QStringLiteral("BtnDocDir"), QStyle::SP_DirOpenIcon}};
}

QString ProjektFeldKey(TProjektFeld f)
{
    for (int b = int(TProjektBereich::Baum); b <= int(TProjektBereich::Seiten); ++b)
        for (const TControlDescription& c : ProjektControls(TProjektBereich(b)))
            if (c.field == int(f))
                return c.Key();
    return {};
}

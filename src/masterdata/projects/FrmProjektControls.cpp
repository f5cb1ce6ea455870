#include "ProjektSeiten.h"

namespace {

using TeilArt = TProjektTeil::Art;  // named apart from the employee pages' Art in its unity batch
using Befehl = TProjektBefehl;
using Bild = TProjektTeil::Bild;

// A part named for the user: object and accessible name alike.
TProjektTeil benannt(TeilArt art, const QString& name, const QString& in, const QString& text = {})
{
    TProjektTeil t;
    t.art = art;
    t.key = t.name = t.accessible = name;
    t.in = in;
    t.text = text;
    return t;
}

// A part the window only finds by its key.
TProjektTeil intern(TeilArt art, const QString& key, const QString& in, const QString& text = {})
{
    TProjektTeil t;
    t.art = art;
    t.key = key;
    t.in = in;
    t.text = text;
    return t;
}

TProjektTeil mit(TProjektTeil t, Befehl befehl, int wert = 0)
{
    t.befehl = befehl;
    t.wert = wert;
    return t;
}

TProjektTeil knopf(const QString& text, const QString& in, Befehl befehl, Bild bild = Bild::Keins)
{
    TProjektTeil t = mit(benannt(TeilArt::Werkzeug, text, in, text), befehl);
    t.bild = bild;
    return t;
}

TProjektTeil gedehnt(TProjektTeil t, int stretch)
{
    t.stretch = stretch;
    return t;
}

std::vector<TProjektTeil> baum()
{
    std::vector<TProjektTeil> v;
    v.push_back(intern(TeilArt::Zeile, QStringLiteral("searchRow"), {}));
    v.push_back(intern(TeilArt::Label, QStringLiteral("searchLabel"), QStringLiteral("searchRow"), QStringLiteral("Suchen in:")));
    v.push_back(gedehnt(benannt(TeilArt::Auswahl, QStringLiteral("Suchen in:"), QStringLiteral("searchRow")), 1));
    v.push_back(intern(TeilArt::Zeile, QStringLiteral("searchRow2"), {}));
    v.push_back(intern(TeilArt::Label, QStringLiteral("nachLabel"), QStringLiteral("searchRow2"), QStringLiteral("nach")));
    v.push_back(gedehnt(benannt(TeilArt::Eingabe, QStringLiteral("nach"), QStringLiteral("searchRow2")), 1));
    TProjektTeil ende = mit(benannt(TeilArt::Werkzeug, QStringLiteral("Suche beenden"), QStringLiteral("searchRow2"), QStringLiteral("x")),
                            Befehl::SucheBeenden);
    ende.hinweis = ende.name;
    ende.verborgen = true;
    v.push_back(ende);
    v.push_back(knopf(QStringLiteral("Suchoptionen"), QStringLiteral("searchRow2"), Befehl::Keiner));
    v.push_back(intern(TeilArt::Menue, QStringLiteral("optMenu"), QStringLiteral("Suchoptionen")));
    const QString kinds[] = {QStringLiteral("Suchen im gesamten Text"), QStringLiteral("Suchen am Textanfang")};
    for (const QString& text : kinds) {
        TProjektTeil e = mit(intern(TeilArt::Eintrag, text, QStringLiteral("optMenu"), text), Befehl::Suchart);
        e.pruefbar = e.suchart = true;
        e.geprueft = text == kinds[0];
        v.push_back(e);
    }
    v.push_back(intern(TeilArt::Trenner, QStringLiteral("optSeparator"), QStringLiteral("optMenu")));
    TProjektTeil sub = mit(intern(TeilArt::Eintrag, QStringLiteral("Unterprojekte immer anzeigen"), QStringLiteral("optMenu"),
                                  QStringLiteral("Unterprojekte immer anzeigen")),
                           Befehl::Suchart);
    sub.pruefbar = true;
    v.push_back(sub);

    v.push_back(intern(TeilArt::Zeile, QStringLiteral("treeBar"), {}));
    v.push_back(knopf(QStringLiteral("neues Projekt"), QStringLiteral("treeBar"), Befehl::NeuesProjekt, Bild::Datei));
    v.push_back(knopf(QStringLiteral("Projekt löschen"), QStringLiteral("treeBar"), Befehl::Loeschen, Bild::Papierkorb));
    v.push_back(knopf(QStringLiteral("Projektliste aktualisieren"), QStringLiteral("treeBar"), Befehl::Aktualisieren,
                      Bild::Neuladen));
    v.push_back(knopf(QStringLiteral("Projekt speichern"), QStringLiteral("treeBar"), Befehl::Speichern, Bild::Speichern));
    v.push_back(gedehnt(intern(TeilArt::Dehnung, QStringLiteral("treeBarStretch"), QStringLiteral("treeBar")), 1));

    v.push_back(intern(TeilArt::Zeile, QStringLiteral("stateBar"), {}));
    v.push_back(benannt(TeilArt::Haken, QStringLiteral("abgeschl. Projekte zeigen"), QStringLiteral("stateBar"),
                        QStringLiteral("abgeschl. Projekte zeigen")));
    TProjektTeil count = gedehnt(intern(TeilArt::Label, QStringLiteral("LbTreeRecNr"), QStringLiteral("stateBar")), 1);
    count.name = count.key;
    v.push_back(count);
    v.push_back(knopf(QStringLiteral("Ansicht umschalten"), QStringLiteral("stateBar"), Befehl::Keiner));
    v.push_back(intern(TeilArt::Menue, QStringLiteral("viewMenu"), QStringLiteral("Ansicht umschalten")));
    const QString views[] = {QStringLiteral("Projektstruktur mit Details und Unterprojekten"),
                             QStringLiteral("Projektstruktur mit Details"), QStringLiteral("alle Projekte in Tabelle")};
    for (int mode = 1; mode <= 3; ++mode)
        v.push_back(mit(intern(TeilArt::Eintrag, views[mode - 1], QStringLiteral("viewMenu"), views[mode - 1]), Befehl::Ansicht, mode));
    return v;
}

std::vector<TProjektTeil> spaltenhinweis()
{
    std::vector<TProjektTeil> v;
    TProjektTeil panel = intern(TeilArt::Tafel, QStringLiteral("PanelColumnsHint"), {});
    panel.name = panel.key;
    panel.rand = 4;
    panel.verborgen = true;
    v.push_back(panel);
    TProjektTeil hint = intern(TeilArt::Label, QStringLiteral("hint"), panel.key,
                               QStringLiteral("Klicken Sie mit der rechten Maustaste auf die Spaltentitel um die Spalten zu bearbeiten."));
    hint.umbruch = true;
    v.push_back(hint);
    v.push_back(intern(TeilArt::Zeile, QStringLiteral("hintRow"), panel.key));
    TProjektTeil nie = gedehnt(intern(TeilArt::Haken, QStringLiteral("CbHintNichtMehr"), QStringLiteral("hintRow"),
                                      QStringLiteral("Diesen Hinweis nicht mehr zeigen")),
                               1);
    nie.name = nie.key;
    nie.accessible = nie.text;
    v.push_back(nie);
    TProjektTeil zu = mit(intern(TeilArt::Knopf, QStringLiteral("BtnHintSchliessen"), QStringLiteral("hintRow"), QStringLiteral("Schließen")),
                          Befehl::HinweisSchliessen);
    zu.name = zu.key;
    zu.accessible = QStringLiteral("Hinweis schließen");
    v.push_back(zu);
    TProjektTeil menu = intern(TeilArt::Menue, QStringLiteral("PopupHeader"), {});
    menu.name = menu.key;
    v.push_back(menu);
    v.push_back(mit(intern(TeilArt::Eintrag, QStringLiteral("editColumns"), menu.key, QStringLiteral("Spalten &bearbeiten")),
                    Befehl::SpaltenBearbeiten));
    v.push_back(mit(intern(TeilArt::Eintrag, QStringLiteral("resetColumns"), menu.key, QStringLiteral("Spalten &zurücksetzen")),
                    Befehl::SpaltenZuruecksetzen));
    return v;
}

std::vector<TProjektTeil> knoten()
{
    std::vector<TProjektTeil> v;
    const QString ordner = QStringLiteral("Projektordner im Explorer öffnen");
    TProjektTeil doc = knopf(ordner, QStringLiteral("treeBar"), Befehl::Ordner, Bild::Ordner);
    doc.key = doc.name = QStringLiteral("BtnDocDir");
    doc.pos = -2;  // before the stretch
    v.push_back(doc);
    TProjektTeil menu = intern(TeilArt::Menue, QStringLiteral("PopupProjekt"), QStringLiteral("window"));
    menu.name = menu.key;
    menu.in.clear();
    v.push_back(menu);
    const std::pair<const char*, Befehl> entries[] = {
        {"&Neues Projekt", Befehl::NeuesProjekt},       {"neues &Unterprojekt", Befehl::NeuesUnterprojekt},
        {"&Projekt löschen", Befehl::Loeschen},         {"Projekt &duplizieren", Befehl::Duplizieren},
        {"Ebene &höher", Befehl::EbeneHoeher},          {"Ebene &tiefer", Befehl::EbeneTiefer},
        {"verschieben nach ...", Befehl::Verschieben},
    };
    for (const auto& [text, befehl] : entries)
        v.push_back(mit(intern(TeilArt::Eintrag, QString::fromUtf8(text), menu.key, QString::fromUtf8(text)), befehl));
    return v;
}

std::vector<TProjektTeil> allgemeinSeite()
{
    std::vector<TProjektTeil> v;
    for (const char* name : {"LabelProjNr", "LabelBesch", "LabelAuftrSum"}) {
        TProjektTeil l = intern(TeilArt::Label, QString::fromLatin1(name), {});
        l.name = l.key;
        l.umbruch = l.key == QLatin1String("LabelBesch");
        l.verborgen = l.key != QLatin1String("LabelAuftrSum");  // the record's form shows number and description
        v.push_back(l);
    }
    v.push_back(gedehnt(intern(TeilArt::Dehnung, QStringLiteral("generalStretch"), {}), 1));
    return v;
}

std::vector<TProjektTeil> brutto()
{
    std::vector<TProjektTeil> v;
    TProjektTeil row = intern(TeilArt::Leiste, QStringLiteral("RowAuftrSumBrutto"), {});
    row.name = row.key;
    row.rand = 0;
    row.pos = -2;  // above the stretch
    v.push_back(row);
    v.push_back(intern(TeilArt::Label, QStringLiteral("LabelAuftrSumBrutto"), row.key, QStringLiteral("AuftrSum Brutto:")));
    TProjektTeil edit = gedehnt(intern(TeilArt::Eingabe, QStringLiteral("EditAuftrSumBrutto"), row.key), 1);
    edit.name = edit.key;
    edit.accessible = QStringLiteral("AuftrSum Brutto");
    v.push_back(edit);
    TProjektTeil rechnen = mit(intern(TeilArt::Knopf, QStringLiteral("BtnBerechnen"), row.key, QStringLiteral("Berechnen")),
                               Befehl::Berechnen);
    rechnen.name = rechnen.key;
    rechnen.accessible = rechnen.text;
    v.push_back(rechnen);
    return v;
}

std::vector<TProjektTeil> datensatz()
{
    std::vector<TProjektTeil> v;
    TProjektTeil form = intern(TeilArt::Form, QStringLiteral("recordForm"), {});
    form.pos = 0;
    v.push_back(form);
    TProjektTeil nr = benannt(TeilArt::Eingabe, QStringLiteral("Projekt-Nr."), form.key);
    nr.zeile = QStringLiteral("Projekt-Nr.:");
    nr.maxLaenge = 30;
    TProjektTeil besch = benannt(TeilArt::Eingabe, QStringLiteral("Bezeichnung"), form.key);
    besch.zeile = QStringLiteral("Bezeichnung:");
    besch.maxLaenge = 80;
    for (TProjektTeil t : {nr, besch, benannt(TeilArt::Haken, QStringLiteral("Abgeschlossen"), form.key, QStringLiteral("Abgeschlossen")),
                           benannt(TeilArt::Haken, QStringLiteral("gesperrt"), form.key, QStringLiteral("gesperrt"))}) {
        t.schreibt = true;
        v.push_back(t);
    }
    TProjektTeil abbrechen = knopf(QStringLiteral("Bearbeitung abbrechen"), QStringLiteral("treeBar"), Befehl::Abbrechen);
    abbrechen.key = abbrechen.name = QStringLiteral("BtnBearbeitungAbbrechen");
    abbrechen.nach = QStringLiteral("Projekt speichern");
    v.push_back(abbrechen);
    return v;
}

std::vector<TProjektTeil> seiten()
{
    std::vector<TProjektTeil> v;
    const QString details = QStringLiteral("Details");
    v.push_back(intern(TeilArt::Reiter, QStringLiteral("paramPage"), details, QStringLiteral("Parameter")));
    v.push_back(gedehnt(benannt(TeilArt::Eigen, QStringLiteral("Projektparameter"), QStringLiteral("paramPage")), 1));
    TProjektTeil optionen = benannt(TeilArt::Gruppe, QStringLiteral("Optionen"), QStringLiteral("paramPage"), QStringLiteral("Optionen"));
    optionen.pruefbar = true;  // collapsed
    v.push_back(optionen);
    TProjektTeil body = intern(TeilArt::Tafel, QStringLiteral("optBody"), optionen.key);
    body.rand = 0;
    body.verborgen = true;
    v.push_back(body);
    v.push_back(mit(benannt(TeilArt::Knopf, QStringLiteral("Parameter bearbeiten"), body.key, QStringLiteral("Parameter bearbeiten")),
                    Befehl::ParamBearbeiten));
    v.push_back(intern(TeilArt::Gruppe, QStringLiteral("takeover"), body.key, QStringLiteral("Parameter übernehmen")));
    for (const char* text : {"vom übergeordneten Projekt", "von einem anderen Projekt"})
        v.push_back(benannt(TeilArt::Radio, QString::fromUtf8(text), QStringLiteral("takeover"), QString::fromUtf8(text)));
    v.push_back(benannt(TeilArt::Eingabe, QStringLiteral("Projekt für die Übernahme"), QStringLiteral("takeover")));
    TProjektTeil bez = intern(TeilArt::Label, QStringLiteral("LabelUebernahmeBez"), QStringLiteral("takeover"));
    bez.name = bez.key;
    v.push_back(bez);
    v.push_back(mit(benannt(TeilArt::Knopf, QStringLiteral("Übernehmen"), QStringLiteral("takeover"), QStringLiteral("Übernehmen")),
                    Befehl::Uebernehmen));

    v.push_back(intern(TeilArt::Reiter, QStringLiteral("sonderPage"), details, QStringLiteral("Sonderfunktionen")));
    v.push_back(benannt(TeilArt::Gruppe, QStringLiteral("Sonderfunktion"), QStringLiteral("sonderPage"), QStringLiteral("Sonderfunktion")));
    TProjektTeil sonder = mit(intern(TeilArt::Sonder, QStringLiteral("RgSonder"), QStringLiteral("Sonderfunktion")), Befehl::Sonder);
    sonder.name = sonder.key;
    sonder.schreibt = true;
    v.push_back(sonder);
    v.push_back(gedehnt(intern(TeilArt::Dehnung, QStringLiteral("sonderStretch"), QStringLiteral("sonderPage")), 1));

    v.push_back(intern(TeilArt::Reiter, QStringLiteral("tlPage"), details, QStringLiteral("Teilleistungen")));
    v.push_back(gedehnt(benannt(TeilArt::Eigen, QStringLiteral("Teilleistungen"), QStringLiteral("tlPage")), 1));
    TProjektTeil eigenes = mit(benannt(TeilArt::Knopf, QStringLiteral("eigenes Fenster ->"), QStringLiteral("tlPage"),
                                       QStringLiteral("eigenes Fenster ->")),
                               Befehl::EigenesFenster);
    eigenes.rechts = true;
    v.push_back(eigenes);
    // built and bound, but its page is not offered in this system
    TProjektTeil budget = benannt(TeilArt::Eigen, QStringLiteral("Budget-Stunden"), details, QStringLiteral("Budget-Stunden"));
    budget.verborgen = true;
    v.push_back(budget);

    // The grid's record has pages of its own: its special function and its partial services.
    TProjektTeil recordSonder = intern(TeilArt::Reiter, QStringLiteral("TabSheetSonderRecord"), QStringLiteral("PageControl1"),
                                       QStringLiteral("Sonderfunktionen"));
    recordSonder.name = recordSonder.key;
    v.push_back(recordSonder);
    TProjektTeil rgRecord = mit(intern(TeilArt::Sonder, QStringLiteral("RgSonderRecord"), recordSonder.key), Befehl::SonderDatensatz);
    rgRecord.name = rgRecord.key;
    rgRecord.schreibt = true;
    v.push_back(rgRecord);
    v.push_back(gedehnt(intern(TeilArt::Dehnung, QStringLiteral("recordSonderStretch"), recordSonder.key), 1));
    v.push_back(intern(TeilArt::Reiter, QStringLiteral("tlRecordPage"), QStringLiteral("PageControl1"), QStringLiteral("Teilleistungen")));
    TProjektTeil tlRecord = intern(TeilArt::Eigen, QStringLiteral("FrameTeillstRecord"), QStringLiteral("tlRecordPage"));
    tlRecord.name = tlRecord.key;
    tlRecord.accessible = QStringLiteral("Teilleistungen des Datensatzes");
    v.push_back(tlRecord);
    return v;
}

}  // namespace

int TProjektTeil::Stelle(int nachIndex, int anzahl) const
{
    if (!nach.isEmpty())
        return nachIndex + 1;
    return pos == -2 ? anzahl - 1 : pos;
}

std::vector<TProjektTeil> ProjektTeile(TProjektBereich bereich)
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

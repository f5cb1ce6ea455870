#include "KalenderTeile.h"

#include "ItemData.h"
#include "KalenderKernCommands.h"
#include "KalenderKernView.h"

#include <Qt>

#include <algorithm>
#include <numeric>

namespace {

using Art = TKalenderTeil::Art;
using B = TKalenderBefehl;

TKalenderTeil knopf(const char* name, const QString& text, int folge, B befehl, int wert = 0)
{
    return {.art = Art::Werkzeug, .name = QString::fromLatin1(name), .text = text, .folge = folge, .befehl = befehl, .wert = wert};
}

TKalenderTeil schalter(const char* name, const QString& text, int folge, B befehl, int wert = 0, bool an = false)
{
    TKalenderTeil t = knopf(name, text, folge, befehl, wert);
    t.pruefbar = true;
    t.geprueft = an;
    return t;
}

TKalenderTeil label(const char* name, const QString& text, const QString& accessible = {})
{
    return {.art = Art::Label, .name = QString::fromLatin1(name), .text = text, .accessible = accessible};
}

TKalenderTeil eintrag(const char* name, const QString& text, B befehl, int wert = 0)
{
    return {.art = Art::Eintrag, .name = QString::fromLatin1(name), .text = text, .befehl = befehl, .wert = wert};
}

TKalenderTeil trenner() { return {.art = Art::Trenner}; }

TKalenderTeil dehnung(int zeile) { return {.art = Art::Dehnung, .zeile = zeile}; }

std::vector<TKalenderTeil> leisten()
{
    // toggled, not clicked: a screen reader's toggle action changes the state without a click
    TKalenderTeil checkPausen = schalter("tbbCheckPausen", QStringLiteral("Pausenregeln prüfen"), 8, B::CheckPausen);
    checkPausen.nurKlick = true;   // the window presses it when it shows a check
    checkPausen.verborgen = true;  // until a check is shown
    // two rows, so that no caption is cut off on narrower screens
    TKalenderTeil zeitraum = label("", QStringLiteral("Zeitraum:"));
    zeitraum.buddy = QStringLiteral("EditDate");
    TKalenderTeil einheit = label("", QStringLiteral("Zeiteinheit:"));
    einheit.buddy = QStringLiteral("CBUnit");
    zeitraum.zeile = einheit.zeile = 1;
    zeitraum.folge = 11;
    einheit.folge = 10;
    return {schalter("tbbKaTag", QStringLiteral("Tagesansicht"), 0, B::Ansicht, 0),
            schalter("tbbKaArbWoche", QStringLiteral("Arbeitswochenansicht"), 1, B::Ansicht, 1),
            schalter("tbbKaWoche", QStringLiteral("Wochenansicht"), 2, B::Ansicht, 2),
            schalter("tbbToolPanel", QStringLiteral("Navigationskalender"), 7, B::Navigator, 0, true),
            schalter("tbbZoom", QStringLiteral("Zoom alles"), 3, B::Zoom, 0, true),
            knopf("tbbMa1", QStringLiteral("Auswahl Mitarbeiter"), 4, B::Mitarbeiter),
            knopf("tbbColor", QStringLiteral("Farben Projekte"), 5, B::Farben),
            knopf("btnAnsicht", QStringLiteral("Optionen"), 6, B::Optionen),
            checkPausen,
            dehnung(0),
            zeitraum,
            {.art = Art::Eingabe, .name = QStringLiteral("EditDate"), .accessible = QStringLiteral("Zeitraum"), .zeile = 1, .folge = 9,
             .nurLesen = true},
            einheit,
            {.art = Art::Auswahl, .name = QStringLiteral("CBUnit"), .accessible = QStringLiteral("Zeiteinheit"), .zeile = 1, .folge = 10},
            dehnung(1)};
}

}  // namespace

std::vector<TKalenderTeil> KalenderTeile(TKalenderBereich bereich)
{
    switch (bereich) {
    case TKalenderBereich::Leisten:
        return leisten();
    case TKalenderBereich::Summen: {
        TKalenderTeil gefiltert = label("lbGefiltert", QStringLiteral("Schnellfilter aktiv"));
        gefiltert.verborgen = true;  // shown while the quick filter limits the calendar
        return {label("lbGesamtStd", {}), label("lbWochenStdTxt", QStringLiteral("diese Woche:")),
                label("lbWochenStd", {}, QStringLiteral("diese Woche")), label("lbMonatStdTxt", QStringLiteral("dieser Monat:")),
                label("lbMonatStd", {}, QStringLiteral("dieser Monat")), dehnung(0), gefiltert};
    }
    case TKalenderBereich::ZellenMenue:
        return {eintrag("miNeu", QStringLiteral("&Eintrag erzeugen"), B::NeuerEintrag, ztArbeit),
                eintrag("miPause", QStringLiteral("&Pause erzeugen"), B::Abwesenheit, ztPause),
                eintrag("miUeberst", QStringLiteral("&Überstundenabbau erzeugen"), B::Abwesenheit, ztUeberst),
                eintrag("miUnbez", QStringLiteral("unbezahlte Abwesenheit erzeugen"), B::Abwesenheit, ztUnbez),
                eintrag("miSonst", QStringLiteral("&sonstige Fehlzeit erzeugen"), B::Abwesenheit, ztSonst),
                trenner(),
                eintrag("miUrlaub", QStringLiteral("&Urlaub ganztägig erzeugen"), B::Ganztaegig, 1),
                eintrag("miKrank", QStringLiteral("&Krankheit ganztägig erzeugen"), B::Ganztaegig, 2),
                trenner(),
                eintrag("miZeitraum", QStringLiteral("&Arbeitszeit über längeren Zeitraum"), B::Zeitraum),
                trenner(),
                eintrag("miEinfuegen", QStringLiteral("Ein&fügen"), B::Einfuegen)};
    case TKalenderBereich::EintragMenue: {
        TKalenderTeil titel = eintrag("miTitelzeile", QStringLiteral("&Titelzeile anzeigen"), B::Titelzeile);
        titel.pruefbar = true;  // checked while the selected entry shows its caption bar
        return {titel,
                eintrag("miEigenschaften", QStringLiteral("&Eigenschaften"), B::Eigenschaften),
                eintrag("miLoeschen", QStringLiteral("&Löschen"), B::Loeschen),
                trenner(),
                eintrag("miKopieren", QStringLiteral("&Kopieren"), B::Kopieren),
                eintrag("miTabelle", QStringLiteral("in &Tabelle anzeigen"), B::Tabelle)};
    }
    }
    return {};
}

std::vector<std::size_t> KalenderTeilFolge(const std::vector<TKalenderTeil>& teile)
{
    std::vector<std::size_t> order(teile.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return teile[a].folge < teile[b].folge; });
    return order;
}

bool KalenderBefehlBrauchtEintrag(TKalenderBefehl befehl)
{
    return befehl == B::Titelzeile || befehl == B::Eigenschaften || befehl == B::Loeschen || befehl == B::Kopieren;
}

TKalenderAnsichtKnopf KalenderAnsichtKnopf(int ansicht, int current, bool on)
{
    if (on && ansicht != current)
        return TKalenderAnsichtKnopf::Wechseln;
    if (!on && ansicht == current)
        return TKalenderAnsichtKnopf::Halten;
    return TKalenderAnsichtKnopf::Nichts;
}

QList<TKalenderTeilWert> KalenderAnsichtWerte(int ansicht, const QString& periodText)
{
    QList<TKalenderTeilWert> werte;
    for (const TKalenderTeil& t : leisten())
        if (t.befehl == B::Ansicht)
            werte.append({t.name, "checked", t.wert == ansicht});
    werte.append({QStringLiteral("EditDate"), "text", periodText});
    return werte;
}

QList<TKalenderTeilWert> CheckPausenKnopfWerte(bool show)
{
    QList<TKalenderTeilWert> werte;
    if (show)
        werte.append({QStringLiteral("tbbCheckPausen"), "visible", true});
    werte.append({QStringLiteral("tbbCheckPausen"), "checked", show});
    return werte;
}

QList<TKalenderTeilWert> KalenderSummenWerte(const TKalenderStatus& s, int month)
{
    // a screen reader reads each figure with its label
    const std::vector<TKalenderTeil> summen = KalenderTeile(TKalenderBereich::Summen);
    const auto label = [&](const char* name) {
        const auto it = std::find_if(summen.begin(), summen.end(), [&](const TKalenderTeil& t) { return t.name == QLatin1String(name); });
        return it == summen.end() ? QString() : it->text;
    };
    return {{QStringLiteral("lbGesamtStd"), "text", s.line.gesamtStd},
            {QStringLiteral("lbWochenStd"), "text", s.line.wochenStd},
            {QStringLiteral("lbWochenStd"), "accessibleName", QString(label("lbWochenStdTxt") + QLatin1Char(' ') + s.line.wochenStd)},
            {QStringLiteral("lbMonatStdTxt"), "text", s.monthLabel},
            {QStringLiteral("lbMonatStdTxt"), "month", month},
            {QStringLiteral("lbMonatStd"), "text", s.monthSum},
            {QStringLiteral("lbMonatStd"), "accessibleName", QString(s.monthLabel + QLatin1Char(' ') + s.monthSum)}};
}

TKalenderBefehl KalenderTaste(int key, bool down)
{
    if (down)
        return key == Qt::Key_Delete ? B::Loeschen : B::Keiner;
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ? B::Bearbeiten : B::Keiner;
}

QList<TKalenderTeilWert> KalenderZustandWerte(const TKalenderWindowState& s)
{
    return {{QStringLiteral("tbbToolPanel"), "checked", !s.toolPanelHidden}, {QStringLiteral("tbbZoom"), "checked", s.zoom}};
}

/*
 * Describes the calendar window's bars, totals and menus as plain data and computes the values
 * that later update them. The descriptions carry object names, and the value lists address the
 * controls by those same names, so a renamed control has to be renamed in both. Commands travel as
 * integers and are turned back by KalenderBefehlVon. Nothing is kept between calls: each list is
 * built anew, and the value functions for the view and the totals read the descriptions again to
 * stay in step with them.
 */
#include "KalenderFensterTeile.h"

#include "ItemData.h"
#include "KalenderKern.h"

#include <algorithm>

namespace {

using Art = TControlDescription::Kind;
using B = TKalenderBefehl;

// a tool button's caption is its hint and accessible name too
TControlDescription knopf(const char* name, const QString& text, int folge, B befehl, int wert = 0)
{
    // The value tells apart controls that share a command: the three view buttons all send
    // Ansicht, with 0, 1 or 2.
    return {.kind = Art::ToolButton, .objectName = QString::fromLatin1(name), .accessibleName = text, .caption = text, .tip = text,
            .order = folge, .command = int(befehl), .value = wert};
}

TControlDescription schalter(const char* name, const QString& text, int folge, B befehl, int wert = 0, bool an = false)
{
    // Built on knopf, so a toggle has the same caption, hint and accessible name rule as a plain
    // button.
    TControlDescription t = knopf(name, text, folge, befehl, wert);
    t.checkable = true;
    t.checked = an;
    return t;
}

TControlDescription label(const char* name, const QString& text, const QString& accessible = {})
{
    // The accessible name stays empty unless given, which matters for labels whose caption is a
    // figure filled in later.
    return {.kind = Art::Label, .objectName = QString::fromLatin1(name), .accessibleName = accessible, .caption = text};
}

TControlDescription eintrag(const char* name, const QString& text, B befehl, int wert = 0)
{
    return {.kind = Art::MenuEntry, .objectName = QString::fromLatin1(name), .caption = text, .command = int(befehl), .value = wert};
}

TControlDescription trenner() { return {.kind = Art::Separator}; }

// The place is the row the stretch belongs to, 0 or 1 in the bars.
TControlDescription dehnung(int zeile) { return {.kind = Art::Stretch, .place = zeile}; }

std::vector<TControlDescription> leisten()
{
    TControlDescription checkPausen = schalter("tbbCheckPausen", QStringLiteral("Pausenregeln prüfen"), 8, B::CheckPausen);
    checkPausen.clickOnly = true;  // the window presses it when it shows a check
    checkPausen.hidden = true;     // until a check is shown
    // two rows, so that no caption is cut off on narrower screens
    TControlDescription zeitraum = label("", QStringLiteral("Zeitraum:"));
    zeitraum.buddy = QStringLiteral("EditDate");
    TControlDescription einheit = label("", QStringLiteral("Zeiteinheit:"));
    einheit.buddy = QStringLiteral("CBUnit");
    // Both labels go to row 1, the same row as EditDate and CBUnit.
    zeitraum.place = einheit.place = 1;
    zeitraum.order = 11;
    einheit.order = 10;
    // The position in the list and the order number are independent: tbbToolPanel stands fourth
    // but has order 7, while tbbZoom after it has 3. A new control needs both chosen.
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
            {.kind = Art::LineEdit, .objectName = QStringLiteral("EditDate"), .accessibleName = QStringLiteral("Zeitraum"), .place = 1,
             .order = 9, .readOnly = true},
            einheit,
            {.kind = Art::ComboBox, .objectName = QStringLiteral("CBUnit"), .accessibleName = QStringLiteral("Zeiteinheit"), .place = 1,
             .order = 10},
            dehnung(1)};
}

}  // namespace

std::vector<TControlDescription> KalenderTeile(TKalenderBereich bereich)
{
    switch (bereich) {
    case TKalenderBereich::Leisten:
        return leisten();
    case TKalenderBereich::Summen: {
        TControlDescription gefiltert = label("lbGefiltert", QStringLiteral("Schnellfilter aktiv"));
        gefiltert.hidden = true;  // shown while the quick filter limits the calendar
        // KalenderSummenWerte looks up this caption by the label's name to build the spoken text
        // of the week's figure, so a new wording here carries over to it.
        return {label("lbGesamtStd", {}), label("lbWochenStdTxt", QStringLiteral("diese Woche:")),
                label("lbWochenStd", {}, QStringLiteral("diese Woche")), label("lbMonatStdTxt", QStringLiteral("dieser Monat:")),
                label("lbMonatStd", {}, QStringLiteral("dieser Monat")), dehnung(0), gefiltert};
    }
    case TKalenderBereich::ZellenMenue:
        // The value's meaning depends on the command: an entry kind for NeuerEintrag and
        // Abwesenheit, but 1 for holiday and 2 for illness with Ganztaegig. The letters after the
        // ampersands differ from one another, so a new entry should take one that is still free.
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
        TControlDescription titel = eintrag("miTitelzeile", QStringLiteral("&Titelzeile anzeigen"), B::Titelzeile);
        titel.checkable = true;  // checked while the selected entry shows its caption bar
        return {titel,
                eintrag("miEigenschaften", QStringLiteral("&Eigenschaften"), B::Eigenschaften),
                eintrag("miLoeschen", QStringLiteral("&Löschen"), B::Loeschen),
                trenner(),
                eintrag("miKopieren", QStringLiteral("&Kopieren"), B::Kopieren),
                eintrag("miTabelle", QStringLiteral("in &Tabelle anzeigen"), B::Tabelle)};
    }
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new area is added without a case.
    return {};
}

QList<TControlValue> KalenderAnsichtWerte(int ansicht, const QString& periodText)
{
    QList<TControlValue> werte;
    // Every view button gets a value, not just the pressed one, so the previous view is released.
    // With ansicht 1, tbbKaArbWoche is checked while tbbKaTag and tbbKaWoche are unchecked.
    for (const TControlDescription& t : leisten())
        if (KalenderBefehlVon(t) == B::Ansicht)
            werte.append({t.objectName, "checked", t.value == ansicht});
    werte.append({QStringLiteral("EditDate"), "text", periodText});
    return werte;
}

QList<TControlValue> CheckPausenKnopfWerte(bool show)
{
    QList<TControlValue> werte;
    // There is no counterpart that hides the button: calling with false returns only the unchecked
    // state, and a button shown once stays visible.
    if (show)
        werte.append({QStringLiteral("tbbCheckPausen"), "visible", true});
    werte.append({QStringLiteral("tbbCheckPausen"), "checked", show});
    return werte;
}

QList<TControlValue> KalenderSummenWerte(const TKalenderStatus& s, int month)
{
    // a screen reader reads each figure with its label
    const std::vector<TControlDescription> summen = KalenderTeile(TKalenderBereich::Summen);
    // Gives an empty text for a name not in the list, so a mismatch shows up only as a spoken
    // figure without its label.
    const auto label = [&](const char* name) {
        const auto it = std::find_if(summen.begin(), summen.end(), [&](const TControlDescription& t) { return t.objectName == QLatin1String(name); });
        return it == summen.end() ? QString() : it->caption;
    };
    // With a week's figure of "38,50" the accessible name becomes "diese Woche: 38,50". The
    // month's label comes from the status instead of the description, because its text changes
    // with the month shown.
    return {{QStringLiteral("lbGesamtStd"), "text", s.line.gesamtStd},
            {QStringLiteral("lbWochenStd"), "text", s.line.wochenStd},
            {QStringLiteral("lbWochenStd"), "accessibleName", QString(label("lbWochenStdTxt") + QLatin1Char(' ') + s.line.wochenStd)},
            {QStringLiteral("lbMonatStdTxt"), "text", s.monthLabel},
            {QStringLiteral("lbMonatStdTxt"), "month", month},
            {QStringLiteral("lbMonatStd"), "text", s.monthSum},
            {QStringLiteral("lbMonatStd"), "accessibleName", QString(s.monthLabel + QLatin1Char(' ') + s.monthSum)}};
}

QList<TControlValue> KalenderZustandWerte(const TKalenderWindowState& s)
{
    // The state stores that the navigator is hidden while the button is pressed when it is shown,
    // hence the negation.
    return {{QStringLiteral("tbbToolPanel"), "checked", !s.toolPanelHidden}, {QStringLiteral("tbbZoom"), "checked", s.zoom}};
}

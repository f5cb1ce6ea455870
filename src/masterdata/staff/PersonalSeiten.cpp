/*
 * Answers the employee window's questions about its controls and pickers, and adjusts its table at
 * set-up and after a failed post. A control is known by the command it starts and the field it
 * shows, and the rules return plain values for the window to apply. A picker takes two steps:
 * PersonalPickerOutcome names the form to open and the target of the choice, and once the form
 * closes, that target goes into PersonalWahlOutcome, which decides whether the choice goes on. The
 * functions keep no state of their own between calls.
 */
#include "PersonalSeiten.h"

#include "MemTable.h"

#include <utility>

// The command decides first: only a control without one (Keiner) gets as far as the field. So a
// button starting Standardwerte is off whatever field it carries.
TPersonalSperre PersonalSperre(TPersonalBefehl befehl, TPersonalFeld feld)
{
    using B = TPersonalBefehl;
    using F = TPersonalFeld;
    switch (befehl) {
    case B::Waehlen:
        // the person group's button opens nothing and stays
        if (feld == F::PersGrpZeit)
            return TPersonalSperre::Nein;
        return feld == F::UeberstIncl ? TPersonalSperre::Verborgen : TPersonalSperre::Aus;
    case B::Standardwerte:
    case B::SollGenerieren: return TPersonalSperre::Aus;
    case B::Hilfe:
    case B::AlsStandard:
    case B::Ueberstunden:
    case B::Passwort: return TPersonalSperre::Nein;
    case B::Keiner: break;
    }
    switch (feld) {
    case F::Tag:
    case F::Monat:
    case F::UrlaubStd:
    case F::Satz:
    case F::WochenHistorie:
    case F::SatzHistorie: return TPersonalSperre::NurLesen;
    // The year box stays usable, so other years can still be looked at with the read-only right.
    case F::Keins:
    case F::UeberstIncl:
    case F::Jahr:
    case F::Summe:
    case F::UrlaubErmitteln: return TPersonalSperre::Nein;
    case F::Nr:
    case F::Name:
    case F::Kuerzel:
    case F::Region:
    case F::EintrDat:
    case F::AustrDat:
    case F::WindowsUser:
    case F::Gruppe:
    case F::Typ:
    case F::PersGrpZeit: break;
    }
    // the choices of other editions are read only already
    for (const TPersonalEingabe& in : PersonalEingaben())
        if (in.id == feld)
            return in.art == TPersonalEingabe::Art::Auswahl ? TPersonalSperre::Nein : TPersonalSperre::NurLesen;
    // Reached by a field of the last group that PersonalEingaben does not list; it stays unlocked.
    return TPersonalSperre::Nein;
}

// Monday (index 0) stays visible because its box then holds the value for every day: index 0 gives
// false, index 3 true.
bool PersonalNurWoche(TPersonalBefehl befehl, TPersonalFeld feld, int index)
{
    return befehl == TPersonalBefehl::Standardwerte || befehl == TPersonalBefehl::AlsStandard
           || (befehl == TPersonalBefehl::Keiner && feld == TPersonalFeld::Tag && index > 0);
}

bool PersonalRuhend(TPersonalBefehl befehl)
{
    return befehl == TPersonalBefehl::SollGenerieren || befehl == TPersonalBefehl::Passwort;
}

// The index matters for the rate values only: Satz with index 0 is capped at 9999.99, with index 1
// at 99999999.99. The months share the lower cap.
double PersonalHoechstwert(TPersonalFeld feld, int index)
{
    if (feld == TPersonalFeld::Tag)
        return 24.0;
    // salary and social charges
    if (feld == TPersonalFeld::Satz && (index == 1 || index == 2))
        return 99999999.99;
    return 9999.99;
}

QString PersonalHistorienFeld(TPersonalFeld feld, int index)
{
    // The index counts from 0 and the history fields from 1: Monday (0) marks Std1, Sunday (6)
    // Std7.
    if (feld == TPersonalFeld::Tag)
        return QStringLiteral("Std%1").arg(index + 1);
    if (feld == TPersonalFeld::Satz && index == 0)
        return QStringLiteral("StdSatz");
    if (feld == TPersonalFeld::Satz && index == 3)
        return QStringLiteral("Urlaub");
    return {};
}

std::vector<std::pair<TPersonalFeld, QString>> PersonalAnzeigeTexte(const TPersonalAnzeige& a)
{
    using F = TPersonalFeld;
    return {{F::Nr, a.nr},
            {F::Name, a.name},
            {F::Kuerzel, a.kuerzel},
            {F::Region, a.region},
            {F::EintrDat, a.eintrDat},
            {F::AustrDat, a.austrDat},
            {F::WindowsUser, a.windowsUser},
            {F::PersGrpZeit, a.persGrpZeit},
            {F::Gruppe, a.gruppe},
            {F::Typ, a.typ}};
}

// To be run once per table: the fields are appended, so a second run would add both again.
void PersonalRechenfelder(TMemTable& table)
{
    for (const QString& name : {kPersMaTypDisplay, kPersUeberstInclDisplay}) {
        TMemField calc;
        calc.FieldName = name;
        calc.Size = 30;
        table.CalcFields.push_back(calc);
    }
    // The function holds a reference to this very table object, so a copy of the table would still
    // calculate from the original's rows.
    table.CalcValue = [&table](int row, int field) { return PersonalBerechneterWert(table, row, field); };
}

QStringList PersonalPickerSpalten(bool optZandrik)
{
    // The type's column is the calculated text, while its picker writes the number into the stored
    // field MaTyp (PersonalWahl).
    QStringList columns{QStringLiteral("GRUPPE"), QStringLiteral("Region"), QStringLiteral("EintrDat"), QStringLiteral("AustrDat"),
                        kPersMaTypDisplay};
    if (optZandrik)
        columns << kPersUeberstInclDisplay;
    return columns;
}

void PersonalPostZuruecknehmen(TMemTable& table, int row, const TPersonalPostOutcome& o)
{
    // Left in place, the ID would name a record that the database no longer has.
    if (const int idField = table.FieldIndex(QStringLiteral("ID")); o.idLeeren && idField >= 0)
        table.SetValueDirect(row, idField, QVariant());  // the row was rolled back
    for (const auto& [field, value] : o.zurueck)
        table.SetValueDirect(row, table.FieldIndex(field), value);
}

void PersonalPostZuruecknehmen(TMemTable& table, const TPersonalPostOutcome& o) { PersonalPostZuruecknehmen(table, o.zeile, o); }

TPersonalWahl PersonalWahl(TPersonalPicker picker)
{
    using A = TPersonalWahl::Art;
    using F = TPersonalFeld;
    switch (picker) {
    case TPersonalPicker::Region: return {F::Region, QStringLiteral("Region"), A::Text};
    case TPersonalPicker::Gruppe: return {F::Gruppe, QStringLiteral("GRUPPE"), A::Text};
    case TPersonalPicker::EintrDat: return {F::EintrDat, QStringLiteral("EintrDat"), A::Datum};
    case TPersonalPicker::AustrDat: return {F::AustrDat, QStringLiteral("AustrDat"), A::Datum};
    case TPersonalPicker::Typ: return {F::Typ, QStringLiteral("MaTyp"), A::Index};
    // No record field here: the choice belongs to the rate entry in the history, not to the
    // table's row.
    case TPersonalPicker::Ueberst: return {F::UeberstIncl, QString(), A::Ueberstunden};
    case TPersonalPicker::Keiner:
    case TPersonalPicker::Leer: break;
    }
    // The default target has Art::Keine, which PersonalWahlOutcome turns into no change.
    return {};
}

TPersonalWahlOutcome PersonalWahlOutcome(const TPersonalWahl& wahl, bool chosen, const QString& result, int index)
{
    using A = TPersonalWahl::Art;
    TPersonalWahlOutcome f;
    if (!chosen || wahl.art == A::Keine)
        return f;
    // A type is judged by its index alone, whatever the text. With index -1 wert is still set, so
    // weiter has to be checked before wert is used.
    if (wahl.art == A::Index) {
        f.weiter = index >= 0;
        f.wert = index;
        return f;
    }
    // An empty date passes because it clears the field: an empty result for EintrDat gives weiter
    // with an empty editText, for Region nothing.
    if (wahl.art != A::Datum && result.isEmpty())
        return f;
    f.weiter = true;
    f.editText = result;
    f.wert = result;
    return f;
}

TPersonalPickerOutcome PersonalPickerOutcome(TPersonalPicker picker, const QSqlDatabase& db)
{
    using F = TPersonalPickerOutcome::Form;
    TPersonalPickerOutcome o;
    // The target is filled in even when no form follows, so the form tells whether there is
    // anything to open.
    o.wahl = PersonalWahl(picker);
    switch (picker) {
    case TPersonalPicker::Region: o.form = F::Region; break;
    case TPersonalPicker::Gruppe:
        if (PersonalHatKostengruppen(db))
            o.form = F::Gruppe;
        break;
    // Both dates share the calendar; only the target in wahl tells them apart.
    case TPersonalPicker::EintrDat:
    case TPersonalPicker::AustrDat:
        o.form = F::Kalender;
        o.region = PersonalKalenderRegion();
        break;
    case TPersonalPicker::Typ:
        o.form = F::Liste;
        o.eintraege = PersonalTypen();
        break;
    case TPersonalPicker::Ueberst: o.form = F::Ueberstunden; break;
    case TPersonalPicker::Keiner:
    case TPersonalPicker::Leer: break;
    }
    return o;
}

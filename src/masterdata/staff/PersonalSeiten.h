#pragma once

#include "PersonalKern.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

class QSqlDatabase;

// The rules of the employee window's pages "Allgemein", "Arbeitszeit" and "Gehalt/Stundensatz"
// by what their controls show (TPersonalFeld) and start (TPersonalBefehl); the window keeps
// the controls themselves.

// What the read-only right (1) does to a control: nothing, read only, off, hidden.
enum class TPersonalSperre { Nein, NurLesen, Aus, Verborgen };
// A control showing feld that starts befehl (a picker button: the field of its edit).
TPersonalSperre PersonalSperre(TPersonalBefehl befehl, TPersonalFeld feld);
// Hidden while the weekly entry is one value for every day: Tuesday to Sunday (index 1 to 6
// of the weekdays) and the standard week's buttons.
bool PersonalNurWoche(TPersonalBefehl befehl, TPersonalFeld feld, int index);
// Usable only while no record is edited (and the right writes): generating, the password.
bool PersonalRuhend(TPersonalBefehl befehl);
// An hours box: its upper bound and the history field a change marks ("Std1", "StdSatz";
// empty: the entry). index: the weekday, month or rate value (0 hours, 1 salary, 2 social
// charges, 3 holiday).
double PersonalHoechstwert(TPersonalFeld feld, int index);
QString PersonalHistorienFeld(TPersonalFeld feld, int index);

// The edits of the page "Allgemein" by field, with the text each shows of the record.
std::vector<std::pair<TPersonalFeld, QString>> PersonalAnzeigeTexte(const TPersonalAnzeige& a);

// The window's table: the calculated fields (the type's and the overtime choice's texts).
void PersonalRechenfelder(TMemTable& table);
// The grid's columns whose button opens a picker; the overtime choice with OptZandrik only.
QStringList PersonalPickerSpalten(bool optZandrik);
// A failed post: the row's ID cleared where it went with the rollback, the fields back to
// their values before the edit (the table's events are off meanwhile: the caller's part).
void PersonalPostZuruecknehmen(TMemTable& table, int row, const TPersonalPostOutcome& o);
// The same for the row the post wrote.
void PersonalPostZuruecknehmen(TMemTable& table, const TPersonalPostOutcome& o);

// Where a picker's choice goes: the edit it starts on and that shows the choice, and the
// record's field. Text: an empty choice changes nothing, else the text goes into the field;
// Datum: the edit takes the date (empty clears it) as typed; Index: the type's number goes into
// the field, its text into the edit; Ueberstunden: the rate entry's overtime choice.
struct TPersonalWahl {
    enum class Art { Keine, Text, Datum, Index, Ueberstunden };
    TPersonalFeld edit = TPersonalFeld::Keins;
    QString field;
    Art art = Art::Keine;
};
TPersonalWahl PersonalWahl(TPersonalPicker picker);

// What closing a picker (chosen: closed with OK) does with its choice: nothing for a cancel,
// a type picker without an entry or an empty choice of a text; else the edit shows the text
// first (not a type's number), then the choice goes on as wahl.art says, wert the field's
// new value for a text or a type.
struct TPersonalWahlOutcome {
    bool weiter = false;
    std::optional<QString> editText;
    QVariant wert;
};
TPersonalWahlOutcome PersonalWahlOutcome(const TPersonalWahl& wahl, bool chosen, const QString& result, int index);

// What a picker button opens: its form (none: nothing, as the cost groups' picker where the
// database has no cost groups), a list's entries, the region whose holidays a calendar shows,
// and where the choice goes.
struct TPersonalPickerOutcome {
    enum class Form { Keine, Region, Gruppe, Kalender, Liste, Ueberstunden };
    Form form = Form::Keine;
    QStringList eintraege;
    QString region;
    TPersonalWahl wahl;
};
TPersonalPickerOutcome PersonalPickerOutcome(TPersonalPicker picker, const QSqlDatabase& db);

#pragma once

#include "ItemData.h"
#include "VroTypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <functional>

// Field rules of the entry dialogs, free of widgets: the start, end and duration fields kept
// consistent, which remembered inputs a new entry clears, the standard pause, the checks of
// OK and the day count of a date range.

// A time of day as typed into a masked time edit ("8:30", "08:30", " 8:30", "02:30 PM"); false for any
// other text, an unfilled mask included.
bool ReadEntryTime(const QString& text, QTime& time);
// Minutes as "hh:mm", wrapped into one day as a time of day shows them.
QString FormatHhMm(int minutes);

// Pause hours from the "hh:mm" text of the pause edit; a text that is no time gives 0.
double PauseStdFromText(const QString& text);
QString PauseTextFromStd(double hours);

// One quarter of an hour up or down on an "hh:mm" text. False (text unchanged) for a text that
// is no time and for a result below 00:00 or at 24:00 and above, which no duration of one day
// can show.
bool StepQuarterHour(const QString& text, bool up, QString& out);
// One day up or down on a day count, shown with one decimal; no lower limit.
QString StepDayCount(const QString& text, bool up);

// The day count of a date range (first and last day included) with one decimal.
QString DayCountText(const QDate& first, const QDate& last);
// The last day of a range of count days from first (count read as typed, "," as decimal
// point); a count of 0 ends the day before first.
QDate LastDayOfCount(const QDate& first, const QString& count);
// "(" + hours with one decimal + " " + the text of the unit + ")".
QString SollStdLabelText(double hours);

// Whether a rights filter on the activities names no other table than the activity table
// itself, so that a typed activity may be added to the list from the entry dialog.
bool TaetigFilterOnlyOwnTable(const QString& filter);

enum class TEntryField { Start, End, Dauer };

// Start, end and the duration between them. A change of start or end recomputes the
// duration, a change of the duration the end; each update lowers the other's guard while it
// writes, so that the edit's change notice does not run the other update back. The fields hold
// times of day, or for the date-range dialog dates and a day count.
class TEntryTimeLink final {
public:
    enum class Kind { Times, Days };
    using GetText = std::function<QString(TEntryField)>;
    using SetText = std::function<void(TEntryField, const QString&)>;

    TEntryTimeLink(GetText get, SetText set) : m_get(std::move(get)), m_set(std::move(set)) {}

    Kind FieldKind() const { return m_kind; }
    void SetKind(Kind kind) { m_kind = kind; }
    // Off: both updates do nothing (the date-range dialog before it is shown).
    bool Active() const { return m_active; }
    void SetActive(bool on) { m_active = on; }
    bool DauerSetzen() const { return m_dauerSetzen; }
    bool EndTimeSetzen() const { return m_endTimeSetzen; }
    // Days: called after each update with the range shown (target hours).
    std::function<void(const QDate& first, const QDate& last)> OnRangeChanged;

    // The change notices of the edits.
    void StartOrEndChanged();
    void DauerChanged();

    // A text that cannot be read leaves the computed field as it was.
    void UpdateDauer();
    void UpdateEndTime();

private:
    QString text(TEntryField f) const { return m_get(f); }

    GetText m_get;
    SetText m_set;
    Kind m_kind = Kind::Times;
    bool m_active = true;
    bool m_dauerSetzen = true;
    bool m_endTimeSetzen = true;
};

// Indexes of the fields a new entry may keep from the last one.
enum TMerkenFeld : int {
    mfPrj = 0, mfTeillst = 1, mfTaetig = 2, mfBesLeist = 3, mfMa = 4, mfBemerk = 5, mfPause = 6, mfVorgang = 7
};
// Whether the dialog empties that field when it is shown: never for an existing entry
// (itemID >= 0); the pause always for a new one; any other field of a new entry unless its
// remember option and the "remember" box are both on.
bool MustClearField(int index, int itemID, bool saveControlsValues, const std::array<bool, 8>& merken);

// The user's standard pause: applied to a new work entry that it touches.
struct TStandardPause {
    bool use = false;
    QTime start;
    double hours = 0;
};
struct TStandardPauseResult {
    bool applied = false;
    double pauseStd = 0;
    QTime pauseStart;
    QDateTime start;  // the entry, widened to hold the whole pause
    QDateTime end;
};
TStandardPauseResult ApplyStandardPause(bool newEntry, const TStandardPause& pause, const QDateTime& start,
                                        const QDateTime& end);

// What OK checks.
struct TEntryCheck {
    TZeitTyp typ = ztArbeit;
    TZeitTyp oldTyp = ztArbeit;
    int itemID = -1;
    QString prjNr, teillst, taetig, vorgang, bemerk, ma;
    bool pflichtTeilleist = false;
    bool pflichtTaetig = false;
    bool pflichtVorgang = false;
    bool pflichtBemerk = false;
    // The dropped-appointment dialog: the end must follow the start on the same day.
    bool endMustFollowStart = false;
    QDateTime start, end;
    // The mandatory time parameters (shows its own message 552); asked for work only.
    std::function<bool()> paramsOK;
    // Whether the partial service belongs to the project and is offered in pickers.
    std::function<bool(const QString& prjNr, const QString& teillst)> teillstAllowed;
};
// text: the language text of the first failed check (552 when the parameters failed, shown
// already), 0 when the entry is accepted; info: shown as information rather than error.
struct TEntryCheckResult {
    int text = 0;
    QString arg1, arg2;
    bool info = false;
    bool ok() const { return text == 0; }
};
TEntryCheckResult CheckEntryOK(const TEntryCheck& check);

// The field a refusal of the entry dialog names and puts the focus on.
enum class TEntryInputField { None, Start, End, PauseDauer, PauseStart, Prj };

// The texts of the time fields as typed, checked before anything else on OK.
struct TEntryTimesInput {
    QString start, end;
    bool work = true;          // only work has a pause
    QString pauseDauer;        // empty or an unfilled mask: no pause
    bool pauseMitte = true;    // the pause start is not used
    QString pauseStart;
    QDate day;                 // the entry's day; valid: times the clock skips that day are refused
};
// text: the language text of the first fault (0: none), with its arguments and the field.
struct TEntryInputResult {
    int text = 0;
    QString arg1, arg2, arg3;
    TEntryInputField field = TEntryInputField::None;
    bool ok() const { return text == 0; }
};
// The message of a refusal in the user's language.
QString EntryInputText(const TEntryInputResult& result);
// Start and end must be times of day and differ; a work entry's pause, when typed, must be a
// duration shorter than the entry, and its start a time of day unless the pause lies in the
// middle. An end before the start is the next day's (see CrossesMidnight).
TEntryInputResult CheckEntryTimes(const TEntryTimesInput& input);
// A time the clock skips on the entry's day (the hour the clock is put forward) cannot be
// stored as typed: the first of start, end (on the next day when below the start) and pause
// start (0: none) that the clock skips, as a refusal naming its field (text 14020).
TEntryInputResult CheckClockTimes(const QDate& day, int startMin, int endMin, int pauseStartMin = -1);
// Whether the entry of two valid time texts ends on the next day.
bool CrossesMidnight(const QString& start, const QString& end);

// An entry that ends after midnight (EndTime above 1) as the entries of its days: the first
// up to 24:00 of its day, the second from 00:00 of the next day. The pause goes with the part
// that holds its start, a pause in the middle with the part that holds the entry's middle.
// An entry within its day is returned alone.
QList<TItemData> SplitAtMidnight(const TItemData& item);

// The first and last day of a series from the texts of the date fields, checked against the
// days the program keeps (TZyrDate's years) and the employee's employment (null: open).
struct TSerieRangeInput {
    QString first, last;
    QString kuerzel;
    QDate eintrDat, austrDat;
};
struct TSerieRangeResult : TEntryInputResult {
    QDate first, last;
};
TSerieRangeResult CheckSerieRange(const TSerieRangeInput& input);
// The same checks on dates already read.
TSerieRangeResult CheckSerieDates(const QDate& first, const QDate& last, const QString& kuerzel, const QDate& eintrDat,
                                  const QDate& austrDat);

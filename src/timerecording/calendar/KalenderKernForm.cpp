// The calendar core's entry dialog, series delete, full days and view: what the window shows and
// what the user's input comes to, without widgets.
#include "KalenderKern.h"

#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "KalenderKernCommands.h"
#include "KalenderKernForm.h"
#include "KalenderKernView.h"
#include "KalenderKernWork.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "VarodanError.h"
#include "WallClock.h"

#include <algorithm>
#include <cmath>

namespace {

// Without a loaded language table every text comes back empty, so titles and tips go blank instead
// of failing.
QString formText(int number)
{
    const TSprachStringsTxt* s = SprachStrings();
    // the language file writes a line break as "/n"
    return s ? s->LoadStr(number).replace(QStringLiteral("/n"), QStringLiteral("\n")) : QString();
}

// Seconds are dropped, and an invalid time gives 0.0, the same value as midnight; 06:30 becomes
// 390 / 1440 = 0.2708.
double fractionOf(const QTime& time) { return time.isValid() ? (time.hour() * 60 + time.minute()) / 1440.0 : 0.0; }

// The start of the planner's row of unit minutes as a fraction of its day.
double fractionOfRow(int row, int unit) { return row * unit / 1440.0; }

}  // namespace

QDateTime TKalenderEntryForm::Start() const { return WallClockTime(day, DayFractionToMinutes(data.StartTime)).at; }

// EndTime counts from the start's day and may exceed 1 once ReadForm has carried it over midnight,
// so day is passed unchanged here too.
QDateTime TKalenderEntryForm::End() const { return WallClockTime(day, DayFractionToMinutes(data.EndTime)).at; }

// QTime wraps at 24 hours, so only the part within one day survives: a fraction of 0.5 gives
// 12:00, and 1.0 would give 00:00 again.
QTime TKalenderEntryForm::PauseStart() const { return QTime(0, 0).addSecs(DayFractionToMinutes(data.PauseStartTime) * 60); }

void TKalenderEntryForm::SetPauseStart(const QTime& time) { data.PauseStartTime = fractionOf(time); }

void TKalenderKern::SetAktProjekt(const QString& prjNr, const QString& prjBez)
{
    m_aktProjekt = prjNr;
    m_aktPrjBez = prjBez;
}

// An empty number keeps the current project. A number equal to the current one changes nothing
// either, so a differing prjBez for it is not taken over.
void TKalenderKern::TakeProjectLink(const QString& prjNr, const QString& prjBez)
{
    if (!prjNr.isEmpty() && prjNr != m_aktProjekt)
        SetAktProjekt(prjNr, prjBez);
}

TKalenderSettings TKalenderKern::StartSettings(int unit, const QString& user)
{
    const TKalenderSettings s = ReadKalenderSettings(unit);
    SetEmployees(s.kalSelectedMa, s.onlyOwnTimeKal, user);
    return s;
}

void TKalenderKern::SaveSettings(int unit, int ansicht) const { SaveKalenderSettings({unit, ansicht, m_nurEigene, m_kalSelectedMa}); }

// m_einUser is derived here from the read filter as it stands at this moment, so m_rechte has to
// be filled before this or StartSettings is called.
void TKalenderKern::SetEmployees(const QString& selection, bool nurEigene, const QString& user)
{
    m_kalSelectedMa = selection;
    m_nurEigene = nurEigene;
    m_einUser = EinUserRule(nurEigene, user, m_rechte.filterR, selection);
}

// The filters are stored even while the calendar does not use them, so that SetFilterAuchKalender
// can bring them in later. The result tells the caller whether they affect the calendar's rows
// now.
bool TKalenderKern::SetQuickFilters(const TKalenderFilter& zeiten, const TKalenderFilter& pausen)
{
    m_quickZeiten = zeiten;
    m_quickPausen = pausen;
    return m_filterAuchKalender;
}

// True means the switch really changed; setting it to its present value reports false.
bool TKalenderKern::SetFilterAuchKalender(bool on)
{
    if (on == m_filterAuchKalender)
        return false;
    m_filterAuchKalender = on;
    return true;
}

// Reports whether a filter was in force before the call, so a second call in a row returns false.
bool TKalenderKern::ReleaseFilter()
{
    const bool was = m_filterActive;
    m_filterActive = false;
    return was;
}

// A filter whose switch is off stays at its empty default in the result: the caller may pass
// extended at any time, but it counts only while m_filterActive is set, and the quick filters only
// while m_filterAuchKalender is.
TKalenderLoadInput TKalenderKern::LoadInput(const QDate& firstDay, const QDate& lastDay, const QString& user,
                                            const TKalenderFilter& extended) const
{
    TKalenderLoadInput in{firstDay, lastDay, m_nurEigene, user, m_kalSelectedMa, {}};
    if (m_filterActive)
        in.filters.extended = extended;
    if (m_filterAuchKalender) {
        in.filters.quickZeiten = m_quickZeiten;
        in.filters.quickPausen = m_quickPausen;
    }
    return in;
}

TKalenderStatusInput TKalenderKern::StatusInput(const QString& user, TCalShowStatusLine mode, const QDate& firstDay, int positions,
                                                const QDate& month) const
{
    return {m_einUser, user, mode, firstDay, positions, month};
}

TKalenderEntryForm TKalenderKern::FormOf(const TKalenderRow& row)
{
    return {.full = true, .id = row.id, .day = row.day, .data = row.data};
}

// The row decides the case: with one, its stored data fill the form and the rights may make it
// read-only; without one, the form is built from the planner's selection and the current project.
TKalenderEntryOpen TKalenderKern::OpenEntry(const TKalenderRow* row, const TKalenderNewEntry& fresh) const
{
    TKalenderEntryOpen open;
    if (row) {
        open.day = row->day;
        open.title = formText(5306);
        open.form = FormOf(*row);
        open.readOnly = EntryReadOnly(*row);
        return open;
    }
    open.day = fresh.day;
    // The selection is checked before the form is filled, so a refused opening carries only the
    // day and the outcome, with no title and no form data.
    if (const int text = SelectionMidnightText(fresh.selBegin, fresh.selEnd, fresh.unit); text != 0) {
        open.outcome = TOutcome::Refuse(text, formText(text), {}, TOutcome::Severity::Info);
        return open;
    }
    open.title = formText(5307);
    TKalenderEntryForm& f = open.form;
    f.full = false;
    f.day = fresh.day;
    f.data.Typ = fresh.kind;
    f.data.Kuerzel = fresh.ma;
    f.data.PrjNr = m_aktProjekt;
    f.data.ProjBez = m_aktPrjBez;
    // Rows are counted from midnight in steps of the unit: with 15 minutes, rows 32 to 36 give 480
    // / 1440 = 0.3333 and 540 / 1440 = 0.375, that is 08:00 to 09:00.
    f.data.StartTime = fractionOfRow(fresh.selBegin, fresh.unit);
    f.data.EndTime = fractionOfRow(fresh.selEnd, fresh.unit);
    open.focusPrj = fresh.kind == ztArbeit;
    return open;
}

// The changes are made on a copy in s.saved, so the caller's form keeps what the user typed when
// the save does not go through. Apart from the outcome, the result tells the dialog which id to go
// on with and whether to ask or to show a message.
TKalenderFormSave TKalenderKern::SaveForm(const TKalenderEntryForm& f, const TKalenderRow* row, const TProjParamValues* params)
{
    TKalenderFormSave s;
    s.saved = f.data;
    TItemData& d = s.saved;
    const bool work = d.Typ == ztArbeit;
    // The type alone decides the source; a Source already in the form's data is overwritten.
    d.Source = work ? sZeiten : sPausen;
    if (!work) {
        // an absence has no project and no pause of its own
        d.PrjNr.clear();
        d.PauseStd = 0;
        d.PauseStartTime = 0;
    }
    s.outcome = SaveEntry(d, f.day, row, params, &s.ids);
    // Everything but Done ends here, before the current project is touched. A question is offered
    // to the user and not told as a message as well; any other outcome is told. A new entry has no
    // row and reports -1 as its id.
    if (s.outcome.kind != TOutcome::Kind::Done) {
        // the write filter refuses before anything is written: the dialog keeps its entry
        s.resetId = s.outcome.textNumber != 2278;
        s.dialogId = row ? row->id : -1;
        s.offerStored = s.outcome.kind == TOutcome::Kind::Question;
        s.tell = !s.offerStored;
        return s;
    }
    // One save can yield several ids; the parameters go with the last of them.
    if (!s.ids.isEmpty())
        s.paramsId = s.ids.last();
    // A save that succeeded can still carry a message, which has to be shown.
    s.tell = !s.outcome.message.isEmpty();
    // The project of a saved work entry becomes the current one, which OpenEntry then puts into
    // the next new entry. Absences and entries without a project leave it alone.
    if (work && !d.PrjNr.isEmpty())
        SetAktProjekt(d.PrjNr, d.ProjBez);
    return s;
}

// The first three answers stand in the order of the codes 100, 101 and 102 that DeleteSerieChoice
// takes, so reordering them changes what gets deleted. The single arg call fills both places
// marked %1.
TKalenderSerieQuestion TKalenderKern::SerieDeleteQuestion(const TKalenderRow& row)
{
    const QString date = row.day.toString(QStringLiteral("dd.MM.yyyy"));
    return {QStringLiteral("Arbeitszeit über längeren Zeitraum löschen"),
            QStringLiteral("Dieser Zeiteintrag gehört zu einer Arbeitszeitserie über mehrere Tage."),
            QStringLiteral("Sie können die ganze Serie oder nur einen einzelnen Eintrag daraus löschen."),
            QStringLiteral("Was soll geschehen?"),
            QStringLiteral("komplette Arbeitszeitserie löschen\nEinträge ab %1 löschen\nnur den Eintrag vom %1 löschen\nnichts\\nAbbruch")
                .arg(date)};
}

// Only 100 and 101 delete here. For 102 the step Single is returned with nothing deleted, leaving
// that entry to the caller; any other code returns the default result.
TKalenderSerieDelete TKalenderKern::DeleteSerieChoice(const TKalenderRow& row, int choice)
{
    TKalenderSerieDelete r;
    if (choice == 102)
        r.step = TKalenderSerieDelete::Step::Single;
    if (choice != 100 && choice != 101)
        return r;
    r.step = TKalenderSerieDelete::Step::Serie;
    // With 101 the deletion begins at the clicked entry's own start, so for an entry at 08:00 the
    // time of day counts and not just the date. With 100 the null date sets no starting point.
    const QDateTime from =
        choice == 101 ? WallClockTime(row.day, DayFractionToMinutes(row.data.StartTime)).at : QDateTime();
    r.outcome = DeleteSerie(row.data.IdSerie, from);
    return r;
}

// The project stored for the code wins. Otherwise it is looked up, and if there are choices the
// method returns with prjNr empty: the caller must let the user pick and then call
// KeepFullDayProject itself. Without choices the project found is stored right here.
TKalenderFullDayProject TKalenderKern::FullDayProject(int code) const
{
    TKalenderFullDayProject r;
    r.prjNr = StoredSonderProjekt(code);
    if (!r.prjNr.isEmpty())
        return r;
    const TKalenderSonder s = GetSonderProjekt(code);
    if (s.outcome.refused())
        r.told << s.outcome;
    if (!s.outcome.refused() && !s.choices.isEmpty()) {
        r.choices = s.choices;  // the user picks; KeepFullDayProject keeps the pick
        return r;
    }
    r.prjNr = s.prjNr;
    // Looking up and storing can each add a refusal, so told may hold two messages.
    if (const TOutcome kept = KeepFullDayProject(code, r.prjNr); kept.refused())
        r.told << kept;
    return r;
}

// StoreSonderProjekt reports success by an empty string; an error text becomes a refusal with text
// number 0.
TOutcome TKalenderKern::KeepFullDayProject(int code, const QString& prjNr) const
{
    if (const QString error = StoreSonderProjekt(code, prjNr); !error.isEmpty())
        return TOutcome::Refuse(0, error);
    return {};
}

TKalenderView KalenderView(const QDate& day, int ansicht)
{
    TKalenderView v;
    v.firstDay = FirstDayOfView(day, ansicht);
    v.positions = PositionsOfView(ansicht);
    // lastDay is inclusive, hence the minus one: seven positions from a Monday end on the Sunday.
    v.lastDay = v.firstDay.addDays(v.positions - 1);
    for (int p = 0; p < v.positions; ++p)
        v.captions << HeaderCaption(v.firstDay.addDays(p));
    v.prevTip = formText(ansicht == 0 ? 5301 : 5303);
    v.nextTip = formText(ansicht == 0 ? 5302 : 5304);
    // The day may lie beyond the shown positions: with 5 positions and a day 6 days after
    // firstDay, 6 is cut to 4. std::clamp needs at least one position, or its upper bound would
    // fall below the lower.
    v.selPos = std::clamp(ansicht == 0 ? 0 : int(v.firstDay.daysTo(day)), 0, v.positions - 1);
    v.periodText = PeriodText(v.firstDay, v.lastDay, ansicht);
    return v;
}

// Every view other than 0 moves by 7 days, however many positions it shows, so the weekday is
// kept.
QDate KalenderStepDay(const QDate& day, int ansicht, bool forward)
{
    const int step = ansicht == 0 ? 1 : 7;
    return day.addDays(forward ? step : -step);
}

TKalenderShownItem KalenderShownItem(const TKalenderRow& row, const QDate& firstDay, const TCalendarOptions& options)
{
    const TItemData& d = row.data;
    TKalenderShownItem s;
    // The position is not limited to the view: a row before firstDay gets a negative one.
    s.pos = int(firstDay.daysTo(row.day));
    s.startMin = DayFractionToMinutes(d.StartTime);
    s.endMin = DayFractionToMinutes(d.EndTime);
    s.captionVisible = options.ShowCalItemTitle;
    // without a caption bar the entry is told by its times and project
    if (s.captionVisible)
        s.caption = ItemCaption(options.CalItemTitle, d.StartTime, d.EndTime, d.PauseStd);
    // The title is always the first line; empty parts are skipped so that no blank lines appear.
    QStringList lines{ItemTitle(d.Typ, d.PrjNr)};
    for (const QString& part : {d.ProjBez, d.Teilleist, d.Taetig, d.Kuerzel, d.Memo})
        if (!part.isEmpty())
            lines << part;
    s.text = lines.join(QLatin1Char('\n'));
    return s;
}

QStringList KalenderUnits()
{
    return {QStringLiteral("5 min"), QStringLiteral("10 min"), QStringLiteral("15 min"), QStringLiteral("30 min"),
            QStringLiteral("60 min")};
}

// Reads the number before the first blank, so "15 min" gives 15; a text without a leading number
// gives 0. The texts of KalenderUnits must keep this form.
int KalenderUnitOf(const QString& text) { return text.section(QLatin1Char(' '), 0, 0).toInt(); }

int KalenderUnitIndex(int unit)
{
    const QStringList units = KalenderUnits();
    for (int i = 0; i < units.size(); ++i)
        if (KalenderUnitOf(units.at(i)) == unit)
            return i;
    // A unit not in the list falls back to the first entry, 5 min.
    return 0;
}

TKalenderWindowState ReadKalenderWindowState(TExtIniFile& ini, const QString& section, const TKalenderWindowState& defaults)
{
    TKalenderWindowState s;
    s.zoom = ini.ReadBool(section, QStringLiteral("Zoom"), defaults.zoom);
    s.aktProjekt = ini.ReadString(section, QStringLiteral("AktProjekt"), defaults.aktProjekt);
    s.aktPrjBez = ini.ReadString(section, QStringLiteral("AktPrjBez"), defaults.aktPrjBez);
    s.filterAuchKalender = ini.ReadBool(section, QStringLiteral("FilterAuchKalender"), defaults.filterAuchKalender);
    s.checkPausenInSideBar = ini.ReadBool(section, QStringLiteral("ShowCheckPausenInSideBar"), defaults.checkPausenInSideBar);
    // Unlike the other keys, this one ignores defaults: without a stored value the panel is shown.
    s.toolPanelHidden = ini.ReadBool(section, QStringLiteral("ToolPanelHidden"), false);
    return s;
}

// The key names must match those in ReadKalenderWindowState, or a saved value is not found again.
void WriteKalenderWindowState(TExtIniFile& ini, const QString& section, const TKalenderWindowState& s)
{
    ini.WriteBool(section, QStringLiteral("Zoom"), s.zoom);
    ini.WriteString(section, QStringLiteral("AktProjekt"), s.aktProjekt);
    ini.WriteString(section, QStringLiteral("AktPrjBez"), s.aktPrjBez);
    ini.WriteBool(section, QStringLiteral("FilterAuchKalender"), s.filterAuchKalender);
    ini.WriteBool(section, QStringLiteral("ShowCheckPausenInSideBar"), s.checkPausenInSideBar);
    ini.WriteBool(section, QStringLiteral("ToolPanelHidden"), s.toolPanelHidden);
}

// The distance must exceed 31 days: 1 January to 1 February is exactly 31 and shows none, 2
// February makes 32 and does.
bool SerieShowsProgress(const TSerieInput& in) { return in.first.isValid() && in.first.daysTo(in.last) > 31; }

// The modes are 0 for off, 1 for the side bar and 2 for the separate dialog; CheckPausenPlan
// relies on these numbers.
int CheckPausenMode(bool on, bool inSideBar) { return on ? (inSideBar ? 1 : 2) : 0; }

// Whatever the new mode does not use is taken down: going from 2 to 1 closes the dialog and keeps
// the frame, while 0 removes both and shows nothing.
TCheckPausenPlan CheckPausenPlan(int mode)
{
    return {.closeDialog = mode != 2, .dropFrame = mode != 1, .show = mode != 0, .inSideBar = mode == 1};
}

int CheckPausenAutoShow(bool shownOrUnable, bool hiddenByUser, bool inSideBar)
{
    if (shownOrUnable || hiddenByUser || !Global() || !Global()->CheckPausen.DoCheck)
        return 0;
    return CheckPausenMode(true, inSideBar);
}

QString CheckPausenEmployees(const TEinUser& einUser, const QString& kalSelectedMa)
{
    return einUser.nurEinUser ? einUser.einUser : kalSelectedMa;
}

bool MonthSumStale(const TEinUser& einUser, const QDate& selectedDay, int shownMonth)
{
    return einUser.nurEinUser && selectedDay.month() != shownMonth;
}

QString KalenderBalloon(const TKalenderRow* row) { return row ? ItemBalloon(row->data.Typ, row->data.PauseStd) : QString(); }

QString KalenderRefreshLine(const QString& fensterName, const QString& computer)
{
    return QStringLiteral("REFRESH ") + fensterName + QLatin1Char(',') + computer;
}

// Ids are passed on only for rows from sZeiten; a pause's id is replaced by -1 so that it cannot
// be taken for one of that source.
int KalenderTabellenId(const TKalenderRow* row) { return row && row->data.Source == sZeiten ? row->id : -1; }

QList<TActiveRows> ActiveRowsOfDays(const TCalendarOptions& options, const QDate& firstDay, int positions,
                                    const std::array<double, 7>& tagesStd, int unit)
{
    QList<TActiveRows> rows;
    for (int p = 0; p < positions; ++p) {
        const QDate date = firstDay.addDays(p);
        // tagesStd is indexed by weekday, not by position: a view starting on a Wednesday reads
        // index 2 first.
        rows << ActiveRows(options, date, tagesStd.at(size_t(WeekdayIndex(date))), unit);
    }
    return rows;
}

// Returns -1 when the day has no colour of its own; any background that is neither normal nor
// weekend takes the holiday colour.
int DayBackgroundColor(const TGlobal& global, const QDate& date, const QString& holiday)
{
    const TDayBackground bg = DayBackground(global.CalendarOptions, date, holiday, global.ShowKalHoliday);
    if (bg == TDayBackground::Normal)
        return -1;
    return bg == TDayBackground::Weekend ? global.Colors.clKalWeekend : global.Colors.clKalHoliday;
}

// With only the user's own entries the current choice stays as it is; otherwise an empty selection
// is shown as "*".
QString EmployeeChoice(const QString& current, const QString& selection, bool nurEigene)
{
    if (nurEigene)
        return current;
    return selection.isEmpty() ? QStringLiteral("*") : selection;
}

QString KalenderParamErrorText(const std::exception& e)
{
    return QStringLiteral("Die Zeit konnte nicht gespeichert werden: ") + KalenderErrorText(e);
}

bool TKalenderKern::FullDayChangesNothing(const TOutcome& o)
{
    return o.kind == TOutcome::Kind::Nothing || (o.refused() && (o.textNumber == 2601 || o.severity == TOutcome::Severity::Info));
}

// The row is updated only if it is the entry that was saved; a null row or another id is ignored,
// so one entry's result cannot overwrite another.
void TKalenderKern::TakeSaved(TKalenderRow* row, const TKalenderMoveSaved& saved)
{
    if (!row || row->id != saved.id)
        return;
    row->data = saved.data;
    row->day = saved.day;
    row->stored = saved.stored;
}

// A refused time leaves the form untouched, while refused parameters are reported only after the
// form has taken the new day and times.
TOutcome TKalenderKern::ReadForm(TKalenderEntryForm* f, const TKalenderFormValues& read)
{
    if (!read.timeRefusal.isEmpty())
        return TOutcome::Refuse(0, read.timeRefusal);
    // the day is the start's; an end not after the start runs over midnight
    f->day = read.start.date();
    f->data.StartTime = fractionOf(read.start.time());
    f->data.EndTime = fractionOf(read.end.time());
    // Only the end's time of day is used, not its date: 22:00 to 02:00 gives 0.9167 and 0.0833,
    // which becomes 1.0833. Equal times count as a full day, 08:00 to 08:00 ending at 1.3333.
    if (f->data.EndTime <= f->data.StartTime)
        f->data.EndTime += 1;
    // Asked after the times are set, since the answer comes from the updated form; a refusal for
    // parameters the form does not have is passed over.
    if (FormHasParameters(*f) && !read.paramsRefusal.isEmpty())
        return TOutcome::Refuse(0, read.paramsRefusal);
    return {};
}

// The first refusal wins, in the order dates, series rules, parameters. A date refusal leaves *in
// unchanged; after the later ones it is already filled, so its content alone does not mean the
// series was accepted.
TOutcome TKalenderKern::ReadSerie(const TKalenderEntryForm& form, const TKalenderSerieValues& read, TSerieInput* in) const
{
    if (!read.dateRefusal.isEmpty())
        return TOutcome::Refuse(0, read.dateRefusal);
    *in = SerieInputOf(form, read.first, read.last);
    if (const TOutcome check = CheckSerie(*in); check.refused())
        return check;
    if (!read.paramsRefusal.isEmpty())
        return TOutcome::Refuse(0, read.paramsRefusal);
    return {};
}

TSerieInput TKalenderKern::SerieInputOf(const TKalenderEntryForm& f, const QDate& first, const QDate& last)
{
    const TItemData& d = f.data;
    return {.kuerzel = d.Kuerzel, .first = first, .last = last, .prjNr = d.PrjNr, .teilleist = d.Teilleist, .vorgang = d.Vorgang,
            .withVorgang = !(ProgramVariantFlags() & 4), .bezeich = d.Taetig, .bemerk = d.Memo, .besLeist = d.BesLeist,
            .pauseStd = d.PauseStd, .pauseStart = f.PauseStart()};
}

// Either the employee or the header of the question is filled. If the language text is missing,
// its number stands in, so an empty header means nobody has to be asked.
TKalenderFullDayEmployee TKalenderKern::FullDayEmployee(int code) const
{
    if (m_einUser.nurEinUser)
        return {m_einUser.einUser, {}};
    const int number = code == 1 ? 10420 : 10421;
    const QString header = SprachStrings() ? SprachStrings()->LoadStr(number) : QString();
    return {{}, header.isEmpty() ? QString::number(number) : header};
}

TKalenderWindowState TKalenderKern::ReadWindowState(TExtIniFile& ini, const QString& section, bool zoom, bool checkPausenInSideBar)
{
    // The core's present values serve as defaults, so keys missing from the section leave them as
    // they are.
    const TKalenderWindowState s = ReadKalenderWindowState(
        ini, section, {zoom, m_aktProjekt, m_aktPrjBez, m_filterAuchKalender, checkPausenInSideBar, false});
    // Set directly and not through TakeProjectLink, so a project stored as empty clears the
    // current one.
    SetAktProjekt(s.aktProjekt, s.aktPrjBez);
    SetFilterAuchKalender(s.filterAuchKalender);
    return s;
}

void TKalenderKern::WriteWindowState(TExtIniFile& ini, const QString& section, bool zoom, bool checkPausenInSideBar,
                                     bool toolPanelHidden) const
{
    WriteKalenderWindowState(ini, section, {zoom, m_aktProjekt, m_aktPrjBez, m_filterAuchKalender, checkPausenInSideBar, toolPanelHidden});
}

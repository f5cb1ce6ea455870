#pragma once

#include "ItemData.h"
#include "KalenderKernCommands.h"
#include "KalenderKernForm.h"
#include "KalenderKernMoves.h"
#include "KalenderKernView.h"
#include "KalenderKernWork.h"
#include "KalenderQueries.h"
#include "KalenderRules.h"
#include "KalenderTabelleRules.h"
#include "Outcome.h"
#include "VroTypes.h"
#include "ZeitSerie.h"
#include "ZeitenSave.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>

class QSqlDatabase;
class TExtIniFile;
class TFavWorkPrj;
class TFavWorkTaetig;
class TLogfile;
class TProjParamValues;
class TZeitAufw;
class TZyrDate;

// The working-time calendar without widgets: its rights and write-filter rules, the shown
// employees and filters, the queries of the shown days, the status line and holidays, the entry
// dialog's form and every command that writes. Commands return outcomes and never show a box;
// the window (TKalenderFenster) gathers the input, maps outcomes to boxes and repaints.
class TKalenderKern final {
public:
    TKalenderKern();
    ~TKalenderKern();
    TKalenderKern(const TKalenderKern&) = delete;
    TKalenderKern& operator=(const TKalenderKern&) = delete;

    // Set when the window's rights are set or change; every check reads them from here.
    void SetRechte(const TKalenderRechte& rechte) { m_rechte = rechte; }
    const TKalenderRechte& Rechte() const { return m_rechte; }

    // ---- rules
    // Text 2601 when the project is locked in the project tree (withDescription adds its name).
    TOutcome IsPrjLocked(const QString& prjNr, bool withDescription) const;
    // Whether the entry may be written under the write filters (exceptions pass through).
    bool WriteAllowed(const TItemData& d, const QDate& day) const;
    // A stored entry opens read-only: locked project (2601, info), outside the write filter, or
    // the come/go project. Allowed: editable; Refused: read-only, message shown when set.
    TOutcome EntryReadOnly(const TKalenderRow& row) const;
    // Before the delete question: locked project (2601, info), a row outside the write filter
    // (5328), a failed check (its text).
    TOutcome CheckDelete(const TKalenderRow& row) const;
    // Whether a stored entry may be dragged or sized; refused shows message when set.
    TMovePermit MovePermit(const TKalenderRow& row, TOutcome* why = nullptr) const;
    // A series as the write filter sees its rows: locked project (2601), refused (2278), failed.
    TOutcome CheckSerie(const TSerieInput& in) const;

    // ---- queries
    // The status line and the day's target hours; each failed read adds one error text.
    TKalenderStatus StatusLine(const TKalenderStatusInput& in) const;
    // The region whose holidays the headers show: the database-wide one (show 2), the shown
    // employee's (show 1), none else or when it cannot be read.
    QString HolidayRegion(int show, const QString& kuerzel) const;
    // The region of an employee; empty when there is none or it cannot be read.
    QString RegionOf(const QString& kuerzel) const;
    // Whether the project passes the window's project read filter (true without one).
    bool ProjectInReadFilter(const QString& prjNr) const;
    // The time parameters of a work entry (ZeitParam without its keys), for a copy; none when
    // the table is missing.
    QList<QPair<QString, QVariant>> ZeitParamsOf(int id) const;
    // Writes the copied parameters for the new entry id, inside the caller's transaction.
    static void WriteZeitParams(const QSqlDatabase& db, int id, const QList<QPair<QString, QVariant>>& params);
    // Writes the time parameters the entry dialog read for entry id (the row added when
    // missing), inside the caller's transaction; nothing without values or time parameters.
    static void WriteZeitParamValues(const QSqlDatabase& db, int id, const TProjParamValues* values);
    // The employee's entries of day as stored, for the overlap of pending moves.
    QList<TOverlapEntry> StoredEntriesOfDay(const QString& kuerzel, const QDate& day) const;
    // The row of a stored entry as the lost-update guard needs it.
    TStoredEntry ReadStored(TZeitenSQLSource source, int id) const;
    // The employee's cost centre, cost group and hourly rate on day.
    TZeitenEmployee FindEmployee(const QString& kuerzel, const QDate& day) const;

    // The stored entries of the shown days under the rights and filters; error gets the text of a
    // failed query (no rows then).
    QList<TKalenderRow> LoadEntries(const TKalenderLoadInput& in, QString* error) const;
    // The holiday name of each shown day (empty: none) of the region HolidayRegion gives;
    // the region's holidays are read once until it changes.
    QStringList HolidayNames(int show, const QString& kuerzel, const QDate& firstDay, int positions);
    // The region of the holidays last shown.
    const QString& ShownHolidayRegion() const { return m_holidayRegion; }
    // The holiday on the shown position pos, as HolidayNames read it last (empty: none).
    QString ShownHoliday(int pos) const { return m_shownHolidays.value(std::clamp(pos, 0, 6)); }
    // The background of the shown position pos: a colour of the colour table, -1 the normal one.
    int DayBackground(int pos) const;
    // The full day's project of code (1 vacation, 2 sickness) as its option names it; empty when
    // the option is empty or names a project the tree does not hold.
    QString StoredSonderProjekt(int code) const;
    // The full day's projects of code the tree offers.
    TKalenderSonder GetSonderProjekt(int code) const;
    // Keeps the chosen project (empty: none) as the option of code; the text of a failed save.
    QString StoreSonderProjekt(int code, const QString& prjNr) const;

    // The version of a row that another workstation changed meanwhile, to offer into the entry
    // dialog: a question (14011) with current set; refused with 14012 when it is gone, or with
    // the error's text.
    TOutcome StoredVersion(const TKalenderRow& row, TKalenderRow* current) const;
    // The version offered into the entry dialog after a save found the row changed: as
    // StoredVersion for the row it edits; a new entry has none to offer (14012), and a dialog no
    // longer shown is only told that the entry changed.
    TOutcome OfferStoredVersion(const TKalenderRow* row, bool dialogShown, TKalenderRow* current) const;
    // After a committed save (saved: the entry written) or delete: remembers a work entry's
    // project as the last one and says what to tell the other windows; aktProjekt: the window's
    // current project is set.
    TKalenderAfterCommit AfterCommit(bool deleted, const TItemData* saved, bool aktProjekt) const;

    // ---- favourites and the project tree
    // The project and activity favourites of user for the entry dialog's pickers, read on first
    // need; none when they cannot be read (the pickers then offer every project and activity).
    void LoadFavourites(const QString& user);
    // Marks them stale: the next LoadFavourites reads them anew.
    void DropFavourites() { m_favouritesLoaded = false; }
    TFavWorkPrj* FavouritePrj() const { return m_fwPrj.get(); }
    TFavWorkTaetig* FavouriteTaetig() const { return m_fwTaetig.get(); }
    // The project tree with its columns, read once for all calendars: the entry dialog picks
    // projects and the entries take their colours from it. The error's text when it fails.
    static QString LoadPrjTreeOnce();

    // ---- commands
    // Saves the entry of day (row: the stored entry edited, none for a new one), an entry over
    // midnight as the entries of its two days in one transaction with the time parameters the
    // entry dialog read (none: no parameters written), and posts its expenses.
    // Refused: 2278 (write filter), the rule's text (474, 476) or the error named. Question
    // (14011): another workstation changed the row meanwhile. Done, with message set when only
    // the expenses failed; savedIds gets the ids written.
    TOutcome SaveEntry(const TItemData& d, const QDate& day, const TKalenderRow* row, const TProjParamValues* params,
                       QList<int>* savedIds = nullptr);
    // The timed save of a move or resize, and the copy of a Ctrl drag, in one transaction; the
    // moved entry leaves its place before the copy takes it. Refused as SaveEntry, a row changed
    // meanwhile with its own text. storedAfter gets the moved row as now stored.
    TOutcome MoveEntry(const TKalenderMoveInput& move, TStoredEntry* storedAfter = nullptr);
    // A new entry from the calendar's clipboard on day, with the copied time parameters.
    TOutcome PasteEntry(const TItemData& d, const QDate& day, const QList<QPair<QString, QVariant>>& params);
    // An absence of the selected cells, written without a dialog.
    TOutcome CreateAbsence(const TItemData& d, const QDate& day);
    // An absence of kind for kuerzel on the rows selBegin up to selEnd of unit minutes of day;
    // saved gets the entry written.
    TOutcome CreateAbsence(TZeitTyp kind, const QString& kuerzel, int selBegin, int selEnd, int unit, const QDate& day,
                                   TItemData* saved);
    // A full day of vacation or sickness on prjNr: the employee's target hours of day from the
    // weekday's calendar start. Refused: 2601 (locked project), 482 (no target hours, info),
    // 2278, 476; Nothing when the employee is unknown. saved gets the entry written.
    TOutcome CreateFullDayItem(const QString& prjNr, const QString& kuerzel, const QDate& day,
                                       TItemData* saved = nullptr);
    // A row of the grid page: inserted (id 0) or updated while its row holds stored, its
    // parameters' texts written in the same transaction; then its expenses as every work
    // entry's. Refused: the error's text, the error itself in error. savedId gets the id.
    TOutcome SaveTabelleRow(int id, const TStoredEntry& stored, const TTabelleValues& values,
                            const TTabelleParamTexts& params, int* savedId = nullptr);
    // Writes the series of in with the calendar's start hours, each entry with the parameters
    // the dialog read (none: none written). progress, told the percentage of the days done, may
    // cancel: the honest shape of a long run the window shows and the user stops. A lock held
    // elsewhere is a question (TSaveStunden::LockedQuestion) with nothing written: Yes tries
    // again. Refused: the rule's own text, else the error named. lastId gets the last entry
    // written (-1: none).
    TOutcome CreateSerie(const TSerieInput& in, const TProjParamValues* params,
                         const std::function<bool(int percent)>& progress, int* lastId);
    // Deletes the series idSerie, its members from from on when from is valid. A lock held
    // elsewhere is a question with nothing deleted: Yes tries again, No leaves it.
    TOutcome DeleteSerie(int idSerie, const QDateTime& from = {});
    // The entry's delete; Done, or Refused with 14013 when another workstation changed it
    // meanwhile, or with the error's text.
    TOutcome DeleteEntry(const TKalenderRow& row);

    // ---- the entry dialog, the series' delete and the full days (KalenderKernForm.cpp)
    // The project of the last work entry saved here, or the one the linked windows chose; a new
    // entry opens on it.
    const QString& AktProjekt() const { return m_aktProjekt; }
    const QString& AktPrjBez() const { return m_aktPrjBez; }
    void SetAktProjekt(const QString& prjNr, const QString& prjBez);
    // Another window's project: taken unless empty or the current one already.
    void TakeProjectLink(const QString& prjNr, const QString& prjBez);
    // What the entry dialog shows for a stored entry: its row's record, day and id.
    static TKalenderEntryForm FormOf(const TKalenderRow& row);
    // The entry dialog for the stored row, or for a new entry where fresh says.
    TKalenderEntryOpen OpenEntry(const TKalenderRow* row, const TKalenderNewEntry& fresh) const;
    // Saves the record the entry dialog holds on its day as SaveEntry does (row: the stored entry
    // edited), in the kind's table, an absence without project and pause; a work entry's project
    // becomes the current one.
    TKalenderFormSave SaveForm(const TKalenderEntryForm& form, const TKalenderRow* row, const TProjParamValues* params);
    // After a committed change, with the window's current project.
    TKalenderAfterCommit AfterCommit(bool deleted, const TItemData* saved) const
    {
        return AfterCommit(deleted, saved, !m_aktProjekt.isEmpty());
    }
    // The question before the member row of a series is deleted.
    static TKalenderSerieQuestion SerieDeleteQuestion(const TKalenderRow& row);
    // The answer of the task dialog: 100 the whole series, 101 its members from the row's start
    // on, 102 the row alone, else nothing. A lock is a question as DeleteSerie's.
    TKalenderSerieDelete DeleteSerieChoice(const TKalenderRow& row, int choice);
    // The full day's project of code (1 vacation, 2 sickness): the option's, else the one the
    // tree holds, kept as the option; of several the choices the user picks from
    // (KeepFullDayProject then).
    TKalenderFullDayProject FullDayProject(int code) const;
    // Keeps the project picked (empty: none) as the option of code; refused with the text of a
    // failed save.
    TOutcome KeepFullDayProject(int code, const QString& prjNr) const;

    // The series of the series dialog's form from first to last: its employee, project, activity,
    // memo and pause; the process number only where the program variant keeps processes.
    static TSerieInput SerieInputOf(const TKalenderEntryForm& form, const QDate& first, const QDate& last);
    // Whether the entry dialog's form carries a parameter grid to read and write: a work entry's.
    static bool FormHasParameters(const TKalenderEntryForm& f) { return f.data.Typ == ztArbeit; }
    // The entry dialog's times as read taken into f: the start's date becomes the entry's day,
    // the clock times the record's fractions of it, an end not after the start one past
    // midnight. A time that is no time refuses with the dialog's refusal (the times then stay
    // as they were), then a work entry's parameters that cannot be read with theirs (an absence
    // has none to read); nothing is written.
    static TOutcome ReadForm(TKalenderEntryForm* f, const TKalenderFormValues& read);
    // The series the dialog describes: a date that is no date refuses with the dialog's refusal,
    // then the series is checked as its rows will be, and only a series that passed refuses with
    // the parameters' refusal. in gets the series of dates read.
    TOutcome ReadSerie(const TKalenderEntryForm& form, const TKalenderSerieValues& read, TSerieInput* in) const;
    // Whether the outcome of a full day leaves the shown entries as they are: nothing to do, a
    // locked project or a day without target hours (told only, no reload).
    static bool FullDayChangesNothing(const TOutcome& o);
    // A timed save's row taken into the live entry's row (none, or another entry: untouched), so
    // that its next change passes the guard.
    static void TakeSaved(TKalenderRow* row, const TKalenderMoveSaved& saved);
    // The employee of a full day of vacation (code 1) or sickness (2): the one shown alone, else
    // the header under which the user picks one.
    TKalenderFullDayEmployee FullDayEmployee(int code) const;
    // The window's state of its section: the current project and "gilt auch für Kalender" are
    // taken here; the zoom, the pause check's place (defaults: the window's) and the navigator
    // go back to the window.
    TKalenderWindowState ReadWindowState(TExtIniFile& ini, const QString& section, bool zoom, bool checkPausenInSideBar);
    void WriteWindowState(TExtIniFile& ini, const QString& section, bool zoom, bool checkPausenInSideBar, bool toolPanelHidden) const;
    // ---- the shown employees, the settings and the filters (KalenderKernForm.cpp)
    // Reads the calendar's settings (unit: the window's default) and the employees they show.
    TKalenderSettings StartSettings(int unit, const QString& user);
    // Keeps the settings with the window's unit and view.
    void SaveSettings(int unit, int ansicht) const;
    // The employees shown: selection ("*": all), own entries only; one employee the read filter
    // or the selection leaves alone is EinUser.
    void SetEmployees(const QString& selection, bool nurEigene, const QString& user);
    const QString& KalSelectedMa() const { return m_kalSelectedMa; }
    bool NurEigene() const { return m_nurEigene; }
    const TEinUser& EinUser() const { return m_einUser; }
    // The employee of new entries and the holidays: the one shown alone, else user.
    QString EntryEmployee(const QString& user) const { return m_einUser.nurEinUser ? m_einUser.einUser : user; }
    // The filter bar's quick filter of each table; true when it limits the calendar now.
    bool SetQuickFilters(const TKalenderFilter& zeiten, const TKalenderFilter& pausen);
    const TKalenderFilter& QuickZeiten() const { return m_quickZeiten; }
    // "gilt auch für Kalender"; true when it changed.
    bool SetFilterAuchKalender(bool on);
    bool FilterAuchKalender() const { return m_filterAuchKalender; }
    // The window's filter (of the filter dialog) limits the entries while active.
    void SetFilterActive(bool on) { m_filterActive = on; }
    bool FilterActive() const { return m_filterActive; }
    // A failed query releases an active filter; true when one was active.
    bool ReleaseFilter();
    // Whether the quick filter limits the calendar ("Schnellfilter aktiv").
    bool QuickFilterShown() const { return m_filterAuchKalender && !m_quickZeiten.sql.isEmpty(); }
    // The entry query of the shown days; extended: the window's filter, used while active.
    TKalenderLoadInput LoadInput(const QDate& firstDay, const QDate& lastDay, const QString& user,
                                 const TKalenderFilter& extended) const;
    // The status line's input of the shown days; month: the selected day's.
    TKalenderStatusInput StatusInput(const QString& user, TCalShowStatusLine mode, const QDate& firstDay, int positions,
                                     const QDate& month) const;

    // ---- moves, resizes and the calendar's own clipboard (KalenderKernMoves.cpp)
    // A drag of the stored entry row (planner entry key) to position pos of the days from
    // firstDay, starting at row beginRow of unit minutes; withCopy: a Ctrl drag leaves a copy at
    // the old place. Refused by an overlap (476) or a failed check; else pending.
    TKalenderDragResult DragTo(const void* key, const TKalenderRow& row, const QDate& firstDay, int pos, int beginRow,
                               int unit, bool withCopy);
    // A resize to the rows beginRow to endRow; refused without hours left (474) or by an overlap.
    TKalenderDragResult SizeTo(const void* key, const TKalenderRow& row, const QDate& firstDay, int beginRow, int endRow,
                               int unit);
    bool MovesPending() const { return !m_pending.isEmpty(); }
    // Whether a move waits besides the one of key (any: any move at all).
    bool MovePendingBesides(const void* key, bool any) const;
    // The entry's data as shown: a pending move's, else the stored row's.
    const TItemData& ShownData(const void* key, const TKalenderRow& row) const;
    // Writes the pending moves, each with its copy, and forgets them.
    QList<TKalenderMoveSaved> SavePendingMoves();
    // Copies the stored entry (none: the selected rows' times) to the clipboard; the text of an
    // error reading its time parameters, the times copied all the same.
    QString CopyEntry(const void* key, const TKalenderRow* row, int selBegin, int selEnd, int unit);
    // Before a paste: Nothing without a copy, refused for a locked project (2601).
    TOutcome CheckPaste() const;
    // The clipboard's entry in the selected rows of day; saved gets the entry written.
    TOutcome PasteClipboard(int selBegin, int selEnd, int unit, const QDate& day, TItemData* saved = nullptr);

    // ---- log and expenses
    void EnableLog(bool enable);
    TLogfile* Log() const { return m_log.get(); }
    void LogLine(const QString& text) const;
    TZeitAufw* Zaw() const { return m_zaw.get(); }

private:
    // One entry a command writes: id 0 for a new one, else updated while its row holds stored.
    struct Write {
        TItemData data;
        QDate day;
        int id = 0;
        TStoredEntry stored;
        bool immer = true;  // new, moved to another day, or project or partial service changed
        const TProjParamValues* params = nullptr;                  // the dialog's, written with the entry
        const QList<QPair<QString, QVariant>>* copied = nullptr;  // a copied entry's, written with it
    };
    // Every road's save: the write filter for each part, then one transaction for all (an entry
    // over midnight as the entries of its two days), then the expenses of each work entry.
    // A row changed meanwhile is a question (14011) when askChanged, else refused with its text.
    // A time the clock skips is refused in the road's words before anything is written.
    TOutcome write(const QList<Write>& writes, TKalenderRoad road, bool askChanged, QList<int>* savedIds);

    // Whether the entry overlaps another of its employee's day, the pending moves at their new
    // place and an extra entry of that day (the copy a Ctrl drag leaves) included.
    bool moveOverlaps(int id, const TItemData& data, const QDate& day, const TItemData* extra) const;
    // The overlap's refusal (476) or a failed check's text; empty when the change may go on.
    QString overlapRefusal(int id, const TItemData& data, const QDate& day, const TItemData* extra) const;
    TKalenderPendingMove* pendingOf(const void* key, int id);

    TKalenderRechte m_rechte;
    QString m_holidayRegion;
    std::unique_ptr<TZyrDate> m_holidays;
    QDate m_shownFirstDay;  // of the holidays read last
    QStringList m_shownHolidays;
    QList<TKalenderPendingMove> m_pending;
    bool m_favouritesLoaded = false;
    std::unique_ptr<TFavWorkPrj> m_fwPrj;
    std::unique_ptr<TFavWorkTaetig> m_fwTaetig;
    struct Clipboard {
        bool filled = false;
        double start = 0;
        double end = 0;
        QString memo;
        TItemData data;
        QList<QPair<QString, QVariant>> params;  // ZeitParam columns of the copied work entry
    } m_clipboard;
    std::unique_ptr<TLogfile> m_log;
    std::unique_ptr<TZeitAufw> m_zaw;
    QString m_aktProjekt;
    QString m_aktPrjBez;
    QString m_kalSelectedMa = QStringLiteral("*");
    bool m_nurEigene = true;
    TEinUser m_einUser;
    bool m_filterActive = false;
    bool m_filterAuchKalender = false;
    TKalenderFilter m_quickZeiten;
    TKalenderFilter m_quickPausen;
};

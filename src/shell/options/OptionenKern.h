#pragma once

#include "OptionFields.h"
#include "OptionPages.h"
#include "Outcome.h"
#include "OptionRows.h"
#include "ShellMsg.h"
#include "TableMaintenance.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// What a sheet's button or box starts when clicked or toggled.
enum class TOptionAktion {
    Keine,
    NeueDatenbank,   // the main window creates a database
    Freigaben,       // the enabled controls follow the values
    SchriftGewaehlt, // a font button was clicked
    PauseHoch,       // the pause duration a quarter hour longer
    PauseRunter,     // ... shorter
    ProjektFarben,   // the project colours dialog
    StandardFarben,  // a group's colours back to the program's (the value: its TOptionFarben)
    WartungStart,
    WartungStop,
    Datenordner,     // the folder of the active database
    Protokoll,       // the calendar log file
};

// The colour groups of the colours page, each with its "Standard" button.
enum class TOptionFarben { Keine, Programmfenster, Kalender, Tabellen };

// The maintenance page's Start and Abbrechen buttons and its progress bar: at rest (Start on,
// the others off), while a worker runs (Start off, the others on), while the parameter tables
// run before the dialog answers again (the bar on, nothing to stop).
enum class TMaintenanceState { AsIs, Rest, Running, RunningHere };

// What an options command came to: done unless it says otherwise; a refusal also names the
// page to show and the field it is about.
struct TOptionenPageOutcome : TOutcome {
    TOptionenPageOutcome() { kind = Kind::Done; }
    QString page;  // "2.03"
    TOptionField optionField = TOptionField::None;
};

// A message to the main window that a command leaves the dialog to send.
struct TOptionenSend {
    ShellMsg message;
    QVariant wParam;
    QVariant lParam;
};

// What a command leaves the dialog to do with its controls, in this order: the maintenance log
// emptied, the value of its progress bar, fields whose choices are cut to a number of entries,
// sheets (by tag) and fields enabled or disabled (a picker with the edit it fills), the
// maintenance page's state, the project colours button shown or hidden, lines the log takes,
// fields that take their core value again, messages to the main window, a file or folder the
// desktop opens, a dialog to run (its end answered by DialogEnded), and last the box of the
// outcome.
struct TOptionenCommandOutcome {
    bool clearLog = false;
    int progress = -1;  // -1: as it is
    QList<QPair<TOptionField, int>> cut;
    QList<QPair<int, bool>> sheets;
    QList<QPair<TOptionField, bool>> enable;
    TMaintenanceState maintenance = TMaintenanceState::AsIs;
    std::optional<bool> projectColorsShown;
    QStringList log;
    QList<const TOptionRow*> refresh;
    QList<TOptionenSend> sends;
    QString open;
    QString dialog;  // "DlgProjektColor"; empty: none
    TOptionenPageOutcome outcome;
};

// What "Start" on the maintenance page runs: nothing while a run goes or while no table is
// chosen for a single table, else the action over its scope (the chosen table for one).
struct TMaintenanceStart {
    bool run = false;
    TMaintenanceAction action = TMaintenanceAction::Check;
    TMaintenanceScope scope = TMaintenanceScope::OneTable;
    QString table;
    TOptionenCommandOutcome begin;  // the page as a run starts: the log emptied, the state running
};

// How the dialog opens: with the tree, its first page selected, then the default page; or the
// default page alone without the tree; or (no page of the id, only that page asked for) the
// first sheet under the designed header, every page loaded.
struct TOptionenStart {
    bool tree = true;   // the tree is built
    QString first;      // selected first ("" none)
    QString page;       // then selected, or shown alone
    bool alone = false; // page shows without the tree
    bool firstSheet = false;
};

// The writes of OK the dialog runs once the option objects hold the values, in this order: the
// changed pages kept outside the option rows (the holidays), the stores (user file, database),
// the font file. None: all written.
enum class TOptionenWrite { None, OutsidePages, Stores, Fonts };

// The options dialog without widgets: the page tree and the shown page, the user's right and
// what it leaves writable, the fields' values as loaded and as edited, which fields are
// enabled, and the commands load, show page and save. The dialog copies values between its
// controls and the core's fields and maps outcomes to boxes.
class TOptionenKern final {
public:
    TOptionenKern();
    ~TOptionenKern();
    TOptionenKern(const TOptionenKern&) = delete;
    TOptionenKern& operator=(const TOptionenKern&) = delete;

    // ---- the opener's settings
    // Reduces the value as the opener's right arrives (above 9: minus 100, no overtime line).
    void SetRecht(int value);
    int Recht() const { return m_recht.Recht; }
    const TOptionenRecht& Rechte() const { return m_recht; }
    // Whether the right leaves the page's values unwritable.
    bool PageDisabled(const QString& number) const { return OptionPageDisabled(m_recht, number); }
    void SetDefaultPageID(int id) { m_defaultPageId = id; }
    int DefaultPageID() const { return m_defaultPageId; }
    void SetOnlyDefaultPage(bool on) { m_onlyDefaultPage = on; }
    bool OnlyDefaultPage() const { return m_onlyDefaultPage; }

    // ---- the pages
    const TOptionPage& Pages() const { return *m_pages; }
    // The page of DefaultPageID, or none.
    TOptionPage* DefaultPage() const { return FindOptionPage(*m_pages, m_defaultPageId); }
    // The pages loaded and saved: the default page alone when only it shows, else every page.
    QList<TOptionPage*> PagesInScope() const;
    TOptionPage* Shown() const { return m_shown; }
    QString ShownPageNumber() const { return m_shown ? m_shown->Name : QString(); }
    int ShownSheetTag() const { return m_shown ? OptionSheetTagOf(*m_shown) : kEmptySheetTag; }
    // The header over the shown page.
    TOptionHeader ShownHeader() const;
    // The tables of the active database, read when the maintenance page was last shown.
    const QStringList& TableNames() const { return m_tables; }

    TOptionenStart Start() const;
    // The sheets the right leaves unwritable, by tag.
    QList<int> DisabledSheets() const;
    // What the right does to the controls: the status line loses "mit Überstunden" without the
    // overtime right, the sheets it leaves unwritable are disabled (the others enabled), the
    // project colours button shows only with the full right.
    TOptionenCommandOutcome RechtOutcome() const;

    // ---- the values by field, as the controls show them
    // Reads the option objects into the values of every page in scope and keeps them as loaded;
    // every field of those pages takes its value.
    TOptionenCommandOutcome Load();
    // The values as the controls took them count as loaded (a box drops a text it does not list).
    void MarkLoaded() { m_loaded = m_values; }
    QVariant Value(TOptionField field) const { return m_values.value(field); }
    void SetValue(TOptionField field, const QVariant& value) { m_values.insert(field, value); }
    // A "Standard" button of the colours page puts the values of its group's colours back to
    // the program's; false for no group.
    bool ResetColors(TOptionFarben group);
    // A pause duration stepped by delta hours; empty when the text is no duration or the
    // result would be negative.
    static QString SteppedDuration(const QString& text, double delta);
    // table: the chosen table, empty for none.
    static TMaintenanceStart MaintenanceStart(bool optimize, TMaintenanceScope scope, const QString& table, bool running);
    // The lines the log takes at a run's end: "Abgebrochen." once for a cancelled run, then
    // the error.
    static QStringList MaintenanceEndLines(bool cancelled, const QString& logText, const QString& error);
    // A worker's run ended: the progress bar back at rest, Start on again, the closing lines
    // and a box with the error that ended it.
    static TOptionenCommandOutcome MaintenanceEnded(bool cancelled, const QString& logText, const QString& error);
    // The fields whose value differs from the one loaded.
    QList<TOptionField> ChangedFields() const;
    // Which fields the values enable (a workday's start and pause, the other region, ...).
    QList<QPair<TOptionField, bool>> Enabling() const;

    // ---- commands
    // A command of a sheet's button or box (the values as the controls hold them), value its
    // argument. A command that needs a dialog names it; the dialog's end goes to DialogEnded.
    // The maintenance run's start and stop are the dialog's.
    TOptionenCommandOutcome Aktion(TOptionAktion aktion, int value = 0);
    // The dialog a command named ended, with OK or not.
    TOptionenCommandOutcome DialogEnded(const QString& dialog, bool ok);
    // Shows a page: reads the table list of the maintenance page. readError: what reading a page
    // kept outside the option rows (the holidays) threw as its sheet showed; none when it read.
    TOptionenPageOutcome ShowPage(TOptionPage* page, std::exception_ptr readError = {});
    // OK: every page in scope converts first, so an invalid value writes nothing; pages the right
    // leaves unwritable keep their values. Done: the option objects hold the values and the dialog runs the writes (TOptionenWrite),
    // then hands what they came to to Written.
    TOptionenPageOutcome Save();
    // The write that failed with its error, None when all were written. A failed write before
    // the font file puts the option objects back; the values stay for another OK either way.
    TOptionenPageOutcome Written(TOptionenWrite failed, std::exception_ptr error = {});
    // The catalogue's databases, offered by the picker of page 1.01.
    TOptionenPageOutcome ReadDatabaseNames(QStringList& names) const;
    // The folder of the active database ("" where the engine keeps none).
    TOptionenPageOutcome DatabaseFolder(QString& path) const;
    // The parameter registry checks its tables; each finding, and a failure's words, is a line.
    TOptionenPageOutcome RunParamTables(const std::function<void(const QString&)>& line) const;

    // ---- what OK reports to the opener
    void NoteFontPicked() { m_fontChanged = true; }  // a font button was clicked
    bool FontChanged() const { return m_fontChanged; }
    bool CalRefresherf() const { return m_calRefresherf; }

private:
    TOptionenPageOutcome convertPage(const TOptionPage& page, QList<QPair<const TOptionRow*, QVariant>>& values) const;

    std::unique_ptr<TOptionPage> m_pages;
    TOptionPage* m_shown = nullptr;
    TOptionenRecht m_recht;
    int m_defaultPageId = -1;
    bool m_onlyDefaultPage = false;
    QMap<TOptionField, QVariant> m_values;
    QMap<TOptionField, QVariant> m_loaded;
    QStringList m_tables;
    bool m_fontChanged = false;
    bool m_calRefresherf = false;
    // OK between Save and Written: the option objects' values before, the fonts before, and
    // whether a changed value redraws the calendar.
    QList<QPair<const TOptionRow*, QVariant>> m_before;
    TOptionFonts m_fontsBefore;
    bool m_calRefreshPending = false;
};

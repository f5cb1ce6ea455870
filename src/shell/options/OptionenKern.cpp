/*
 * Keeps the values of the options dialog apart from the option objects and tells the dialog what
 * to do, without touching a widget itself. Load fills m_values from the option rows and keeps a
 * copy in m_loaded, against which changes are measured. Commands work on m_values and answer with
 * an outcome that lists rows to refresh, fields to enable, messages to send or something to open.
 * Save converts the values and puts them into the option objects. Written must follow with the
 * result of storing them, because it either puts the old objects back or completes the change.
 */
#include "OptionenKern.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "EDBUtils.h"
#include "EngineErrorNotice.h"
#include "ExceptionText.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "TableMaintenance.h"
#include "VarodanError.h"

#include <QDir>

namespace {

// For an operation that threw. It sets no page or field, unlike optRefused, because no input is to
// blame. The exception travels along in the outcome.
TOptionenPageOutcome optFailed(int number, const char* fallback, std::exception_ptr error)
{
    TOptionenPageOutcome o;
    o.kind = TOptionenPageOutcome::Kind::Failed;
    o.textNumber = number;
    o.message = ActionFailedText(number, fallback);
    o.error = std::move(error);
    return o;
}

// For input that cannot be accepted. Page and field say where it was entered. The error stays
// empty when a check, not an exception, led to the refusal.
TOptionenPageOutcome optRefused(int number, const QString& message, const QString& page, TOptionField field,
                                std::exception_ptr error = {})
{
    TOptionenPageOutcome o;
    o.kind = TOptionenPageOutcome::Kind::Refused;
    o.textNumber = number;
    o.message = message;
    o.page = page;
    o.optionField = field;
    o.error = std::move(error);
    return o;
}

// The rows of a page that have a control, in page order.
QList<const TOptionRow*> optControlRows(const QString& page)
{
    QList<const TOptionRow*> rows;
    for (const TOptionRow* row : OptionRowsOfPage(page))
        if (row->HasControl())
            rows.append(row);
    return rows;
}

}  // namespace

TOptionenKern::TOptionenKern() : m_pages(BuildOptionPageTree()) {}

TOptionenKern::~TOptionenKern() = default;

// RechtOutcome and ShownHeader read the result, so the value must be set before they are asked.
void TOptionenKern::SetRecht(int value) { m_recht = ApplyOptionenRecht(value); }

// Load and Save both go through this list, so what is saved matches what was loaded. If only the
// default page is wanted but there is none, the list falls back to all pages that are not headers.
QList<TOptionPage*> TOptionenKern::PagesInScope() const
{
    if (m_onlyDefaultPage)
        if (TOptionPage* page = DefaultPage())
            return {page};
    QList<TOptionPage*> pages;
    for (TOptionPage* p : OptionPagesPreOrder(*m_pages))
        if (!p->isHeader)
            pages.append(p);
    return pages;
}

// There are three ways to open. With the tree, first names the page StartOptionPage picks, and
// page is set as well if a default page exists. Without the tree, the default page stands alone.
// Without the tree and without a default page, firstSheet is set instead.
TOptionenStart TOptionenKern::Start() const
{
    TOptionenStart start;
    start.tree = !m_onlyDefaultPage;
    if (start.tree)
        if (TOptionPage* first = StartOptionPage(*m_pages, -1))
            start.first = first->Name;
    if (TOptionPage* page = DefaultPage()) {
        start.page = page->Name;
        start.alone = m_onlyDefaultPage;
    } else {
        start.firstSheet = m_onlyDefaultPage;
    }
    return start;
}

// The page name is the part of the sheet caption before the first hyphen: a caption starting
// "2.04-" is checked as page 2.04. Captions must keep that form.
QList<int> TOptionenKern::DisabledSheets() const
{
    QList<int> tags;
    for (const TOptionSheetDef& d : OptionSheetDefs())
        if (PageDisabled(QString::fromUtf8(d.caption).section(QLatin1Char('-'), 0, 0)))
            tags << d.tag;
    return tags;
}

// Every sheet gets an entry, with true or false, so that applying the outcome again can also
// enable a sheet that was disabled before.
TOptionenCommandOutcome TOptionenKern::RechtOutcome() const
{
    TOptionenCommandOutcome f;
    if (m_recht.ohneUeberstunden)
        f.cut.append({TOptionField::CalShowStatusLine, 2});
    const QList<int> disabled = DisabledSheets();
    for (const TOptionSheetDef& d : OptionSheetDefs())
        f.sheets.append({d.tag, !disabled.contains(d.tag)});
    f.projectColorsShown = !m_recht.prjColorsHidden;
    return f;
}

TOptionHeader TOptionenKern::ShownHeader() const
{
    return m_shown ? OptionPageHeader(*m_shown, m_recht.Recht) : TOptionHeader{};
}

// Values are held in the form the controls use, not the form of the options, and OptionToControl
// makes the step. Save goes the opposite way with ControlToOption.
TOptionenCommandOutcome TOptionenKern::Load()
{
    TOptionenCommandOutcome loaded;
    for (const TOptionPage* page : PagesInScope())
        for (const TOptionRow* row : optControlRows(page->Name)) {
            m_values.insert(row->field, OptionToControl(*row, row->get()));
            loaded.refresh.append(row);
        }
    // The copy is the baseline for ChangedFields and must be taken after all rows are read.
    m_loaded = m_values;
    return loaded;
}

// Goes through the loaded fields only. A field put into m_values without having been loaded is not
// reported, and one changed and then set back to its loaded value does not count either.
QList<TOptionField> TOptionenKern::ChangedFields() const
{
    QList<TOptionField> changed;
    for (auto it = m_loaded.cbegin(); it != m_loaded.cend(); ++it)
        if (m_values.value(it.key()) != it.value())
            changed.append(it.key());
    return changed;
}

// Gives a pair for each dependent field, including those to be disabled, so the result is complete
// whatever the controls showed before. If workday 5 is not ticked, start and break of day 5 both
// come out false.
QList<QPair<TOptionField, bool>> TOptionenKern::Enabling() const
{
    using F = TOptionField;
    using Day = TOptionFieldDay;
    QList<QPair<F, bool>> out;
    for (int d = 0; d < 7; ++d) {
        const bool work = Value(WorkdayField(Day::Workday, d)).toBool();
        out.append({WorkdayField(Day::Start, d), work});
        out.append({WorkdayField(Day::Break, d), work});
    }
    // The choices' values are the index of the chosen one.
    const bool otherRegion = Value(F::ShowKalHoliday).toInt() == 2;
    out.append({F::ShowKalHolidayRegion, otherRegion});
    out.append({F::GlobalKalenderUnit, Value(F::UseGlobalKalenderUnit).toBool()});
    // Only sort type 1 uses the blocks. It switches six fields together, two for each of the three
    // blocks.
    const bool blocks = Value(F::PrjSortType).toInt() == 1;
    for (int b = 1; b <= 3; ++b) {
        out.append({SortBlockField(false, b), blocks});
        out.append({SortBlockField(true, b), blocks});
    }
    out.append({F::DefaultViewName, Value(F::DefaultView).toInt() == 2});
    return out;
}

// The page is remembered before anything can fail, so ShownHeader answers for it even after an
// error. A null page just clears it. A read error passed in is reported first, and the table list
// is then not read.
TOptionenPageOutcome TOptionenKern::ShowPage(TOptionPage* page, std::exception_ptr readError)
{
    m_shown = page;
    if (!page)
        return {};
    if (readError)
        return optFailed(14191, "Die Einstellungen dieser Seite konnten nicht gelesen werden.", std::move(readError));
    if (page->Name == QLatin1String("3.03")) {
        // Emptied before reading, so a failed read does not leave the names of an earlier one.
        m_tables.clear();
        try {
            // Reading the names needs no protocol, so the lines go to an empty function.
            TTableMaintenance m(DatabaseConnection(), [](const QString&) {});
            m_tables = m.TableNames();
        } catch (const std::exception&) {
            return optFailed(14192, "Die Liste der Tabellen konnte nicht gelesen werden.", std::current_exception());
        }
    }
    return {};
}

// Expects m_values to match the controls already. Stepping the pause and resetting colours change
// m_values only; the option objects follow in Save, so leaving without saving keeps the old
// settings.
TOptionenCommandOutcome TOptionenKern::Aktion(TOptionAktion aktion, int value)
{
    TOptionenCommandOutcome f;
    switch (aktion) {
    case TOptionAktion::Keine:
    case TOptionAktion::WartungStart:
    case TOptionAktion::WartungStop: break;
    case TOptionAktion::NeueDatenbank: f.sends.append({ShellMsg::NewDatabase, 0, 1}); break;
    case TOptionAktion::Freigaben: f.enable = Enabling(); break;
    case TOptionAktion::SchriftGewaehlt: NoteFontPicked(); break;
    case TOptionAktion::PauseHoch:
    case TOptionAktion::PauseRunter: {
        const TOptionField dauer = TOptionField::StandardPauseDuration;
        const double delta = aktion == TOptionAktion::PauseHoch ? 0.25 : -0.25;
        // An empty result means the text was no duration or the step would go below zero. The
        // value then stays, and nothing is refreshed.
        if (const QString stepped = SteppedDuration(Value(dauer).toString(), delta); !stepped.isEmpty()) {
            m_values.insert(dauer, stepped);
            f.refresh.append(FindOptionRow(dauer));
        }
        break;
    }
    case TOptionAktion::ProjektFarben: f.dialog = QStringLiteral("DlgProjektColor"); break;
    case TOptionAktion::StandardFarben:
        // Refreshes all rows of page 2.04, not just those of the group. An unknown group changes
        // nothing and so refreshes nothing.
        if (ResetColors(TOptionFarben(value)))
            f.refresh = optControlRows(QStringLiteral("2.04"));
        break;
    case TOptionAktion::Datenordner:
        // Fills f.open through the reference. On failure it stays empty and the outcome carries
        // the error.
        f.outcome = DatabaseFolder(f.open);
        break;
    case TOptionAktion::Protokoll: f.open = QDir(SettingsDir()).filePath(QStringLiteral("LogZeiten.txt")); break;
    }
    return f;
}

// Takes the switch over into m_values because the dialog has already stored it. Otherwise the next
// Save could write the older value held here over the new one. Another dialog, or a cancelled one,
// gives an empty outcome.
TOptionenCommandOutcome TOptionenKern::DialogEnded(const QString& dialog, bool ok)
{
    TOptionenCommandOutcome f;
    if (dialog != QLatin1String("DlgProjektColor") || !ok)
        return f;
    // The dialog stores the colours and the switch itself; the calendar repaints with them.
    m_values.insert(TOptionField::UsePrjColors, Global()->Colors.UsePrjColors);
    f.refresh.append(FindOptionRow(TOptionField::UsePrjColors));
    f.sends.append({ShellMsg::ReloadDataWindow, QStringLiteral("FrmKlnd"), 0});
    return f;
}

// Only collects row and value pairs and changes no option object. It stops at the first field that
// is refused. Exceptions other than VarodanError from a conversion are not caught here and reach
// the caller of Save.
TOptionenPageOutcome TOptionenKern::convertPage(const TOptionPage& page,
                                                QList<QPair<const TOptionRow*, QVariant>>& values) const
{
    for (const TOptionRow* row : OptionRowsOfPage(page.Name)) {
        try {
            // A LangCode row takes its value from the option itself and not from m_values, so it
            // is converted even without a control.
            if (row->conv == TOptionConv::LangCode)
                values.append({row, ControlToOption(*row, row->get())});
            else if (row->HasControl() && m_values.contains(row->field))
                values.append({row, ControlToOption(*row, m_values.value(row->field))});
        } catch (const VarodanError& e) {
            // the conversion's own text says what is wrong with the input
            return optRefused(14193, ExceptionText(e), page.Name, row->field, std::current_exception());
        }
    }
    if (page.Name == QLatin1String("1.01")) {
        // Only a database of the catalogue can be reopened.
        const QString name = Value(TOptionField::RemoteUserDB).toString();
        // A name left as it was loaded is accepted without asking for the catalogue, so the other
        // options can be saved even if the list cannot be read.
        bool known = name == m_loaded.value(TOptionField::RemoteUserDB).toString();
        if (!known) {
            QStringList names;
            try {
                GetDatabaseNames(&names);
            } catch (const std::exception&) {
                return optFailed(14198, "Die Liste der Datenbanken konnte nicht gelesen werden.", std::current_exception());
            }
            // Case does not matter: "DATEN" is accepted when the catalogue has "Daten".
            for (const QString& n : names)
                known = known || n.compare(name, Qt::CaseInsensitive) == 0;
        }
        if (!known)
            return optRefused(14220, ActionFailedText(14220, "Die Datenbank \"%s\" ist nicht bekannt.").replace(QLatin1String("%s"), name),
                              page.Name, TOptionField::RemoteUserDB);
    }
    return {};
}

// Works in two passes. All pages are converted before the first option is set, so a refusal on the
// last page leaves every option object as it was. Disabled pages are skipped and their options not
// touched. After a successful return the caller stores the options and reports the result to
// Written.
TOptionenPageOutcome TOptionenKern::Save()
{
    QList<QPair<const TOptionRow*, QVariant>> values;
    for (const TOptionPage* page : PagesInScope()) {
        if (PageDisabled(page->Name))
            continue;
        if (TOptionenPageOutcome o = convertPage(*page, values); !o.done())
            return o;
    }
    const QList<TOptionField> changed = ChangedFields();
    m_calRefreshPending = false;
    // Looks only at rows that are really being saved, so a changed field on a disabled page does
    // not ask for a calendar refresh.
    for (const auto& [row, value] : values)
        if (RowRefreshesCalendar(*row) && row->HasControl() && changed.contains(row->field))
            m_calRefreshPending = true;
    m_fontsBefore = OptionFonts();
    m_before.clear();
    // The old value has to be read before the new one is set, since Written restores from
    // m_before.
    for (const auto& [row, value] : values) {
        m_before.append({row, row->get()});
        row->set(value);
    }
    return {};
}

// OutsidePages and Stores mean that storing failed, and the change is rolled back. With other
// results, a failed font file included, the options count as stored and stay in force.
TOptionenPageOutcome TOptionenKern::Written(TOptionenWrite failed, std::exception_ptr error)
{
    if (failed == TOptionenWrite::OutsidePages || failed == TOptionenWrite::Stores) {
        // Nothing was stored: the option objects as before, the values stay for another OK.
        for (const auto& [row, value] : m_before)
            row->set(value);
        OptionFonts() = m_fontsBefore;
        m_before.clear();
        return failed == TOptionenWrite::OutsidePages
                   ? optFailed(14194, "Die Einstellungen dieser Seite konnten nicht gespeichert werden. Ihre Eingaben bleiben im Dialog.",
                               std::move(error))
                   : optFailed(14195, "Die Optionen konnten nicht gespeichert werden. Ihre Eingaben bleiben im Dialog.", std::move(error));
    }
    m_before.clear();
    // The refresh noted in Save takes effect only here, once the options are stored. After a
    // rollback m_calRefresherf keeps its earlier state.
    m_calRefresherf = m_calRefreshPending;
    // Compares the complete font lines, so a change of size or style counts as well. The flag is
    // only ever set here, not cleared, and a later save without font changes keeps it.
    if (OptionFonts().TabFont != m_fontsBefore.TabFont || OptionFonts().KalFont != m_fontsBefore.KalFont)
        m_fontChanged = true;
    if (failed == TOptionenWrite::Fonts)
        return optFailed(14196, "Die Schriftarten konnten nicht gespeichert werden.", std::move(error));
    return {};
}

// The list is empty after a failure, even if the caller passed a filled one. The exception is
// turned into an outcome, so callers test done() instead of catching.
TOptionenPageOutcome TOptionenKern::ReadDatabaseNames(QStringList& names) const
{
    names.clear();
    try {
        GetDatabaseNames(&names);
    } catch (const std::exception&) {
        return optFailed(14198, "Die Liste der Datenbanken konnte nicht gelesen werden.", std::current_exception());
    }
    return {};
}

TOptionenPageOutcome TOptionenKern::DatabaseFolder(QString& path) const
{
    path.clear();
    try {
        path = GetDatabasePath(DatabaseName());
    } catch (const std::exception&) {
        return optFailed(14199, "Der Ordner der Datenbank konnte nicht ermittelt werden.", std::current_exception());
    }
    return {};
}

// Runs to its end before returning and hands its protocol to line as it goes. If AllParams() is
// null nothing is run and the outcome is an empty one, not a failure.
TOptionenPageOutcome TOptionenKern::RunParamTables(const std::function<void(const QString&)>& line) const
{
    try {
        TTableMaintenance m(DatabaseConnection(), line);
        if (AllParams())
            m.RunParamTables(*AllParams());
    } catch (const std::exception& e) {
        line(ExceptionText(e));  // the protocol keeps the engine's words
        return optFailed(14197, "Die Wartung der Parametertabellen konnte nicht ausgeführt werden.", std::current_exception());
    }
    return {};
}

// The defaults come from a newly constructed TGlobalColors, so they need no second list here. The
// one exception is ColorDatWinC2Text, which is set to 0. Returns false for a group without
// colours.
bool TOptionenKern::ResetColors(TOptionFarben group)
{
    const TGlobalColors d;
    using F = TOptionField;
    QList<QPair<F, int>> colors;
    if (group == TOptionFarben::Programmfenster)
        colors = {{F::ColorMainForm, d.clMainForm}};
    else if (group == TOptionFarben::Kalender)
        colors = {{F::ColorKalAusserhalb, d.clKalAusserhalb}, {F::ColorKalWeekend, d.clKalWeekend},
                  {F::ColorKalHoliday, d.clKalHoliday},       {F::ColorKalPausen, d.clKalPausen},
                  {F::ColorKalUeberst, d.clKalUeberst},       {F::ColorKalSonst, d.clKalSonst},
                  {F::ColorKalUnbez, d.clKalUnbez}};
    else if (group == TOptionFarben::Tabellen)
        colors = {{F::ColorDatWinC2, d.clDatWinC2}, {F::ColorDatWinC2Text, 0}};
    for (const auto& [field, color] : colors)
        m_values.insert(field, color);
    return !colors.isEmpty();
}

// Works in hours and returns an empty string when there is no valid result. With a delta of -0.25,
// half an hour becomes a quarter, then zero; the next step would give -0.25 and returns empty.
// Zero itself is allowed.
QString TOptionenKern::SteppedDuration(const QString& text, double delta)
{
    bool ok = false;
    const double hours = TimeTextToHours(text, &ok);
    return ok && hours + delta >= 0 ? HoursToTimeText(hours + delta) : QString();
}

// Returns before run is set when maintenance is already running or when a single table is wanted
// but none is named. The caller must therefore look at run before using the rest. The table name
// is passed on only for the OneTable scope.
TMaintenanceStart TOptionenKern::MaintenanceStart(bool optimize, TMaintenanceScope scope, const QString& table, bool running)
{
    TMaintenanceStart start;
    if (running || (scope == TMaintenanceScope::OneTable && table.isEmpty()))
        return start;
    start.run = true;
    start.action = optimize ? TMaintenanceAction::Optimize : TMaintenanceAction::Check;
    start.scope = scope;
    if (scope == TMaintenanceScope::OneTable)
        start.table = table;
    start.begin.clearLog = true;
    // The parameter tables run before the dialog answers again: nothing to stop.
    start.begin.maintenance = scope == TMaintenanceScope::ParamTables ? TMaintenanceState::RunningHere : TMaintenanceState::Running;
    return start;
}

// The log may already end with the cancel line, and it is then not added a second time. An error
// text comes after it, so a cancelled run that also failed gives both lines.
QStringList TOptionenKern::MaintenanceEndLines(bool cancelled, const QString& logText, const QString& error)
{
    QStringList lines;
    if (cancelled && !logText.endsWith(QLatin1String("Abgebrochen.")))
        lines << QStringLiteral("Abgebrochen.");
    if (!error.isEmpty())
        lines << error;
    return lines;
}

// Progress and state go back to rest however the run ended. An error appears twice on purpose, as
// a line in the log and as a failed outcome; a plain cancel leaves the outcome without a failure.
TOptionenCommandOutcome TOptionenKern::MaintenanceEnded(bool cancelled, const QString& logText, const QString& error)
{
    TOptionenCommandOutcome f;
    f.progress = 0;
    f.maintenance = TMaintenanceState::Rest;
    f.log = MaintenanceEndLines(cancelled, logText, error);
    if (!error.isEmpty()) {
        f.outcome.kind = TOptionenPageOutcome::Kind::Failed;
        f.outcome.message = error;
    }
    return f;
}

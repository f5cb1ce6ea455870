#include "MainKern.h"

#include "AllParams.h"
#include "ConnectionGlobals.h"
#include "DBOptions.h"
#include "Diverse.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "ExtrasWork.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "OptionPages.h"
#include "ProjektParam.h"
#include "Sprache.h"
#include "UserOptions.h"
#include "VarodanError.h"
#include "WaitDialog.h"
#include "ViewsWork.h"

#include <QFileInfo>

#include <utility>

TMainKern::TMainKern(TRight right) : m_right(std::move(right)) {}

void TMainKern::SetBusy(bool busy)
{
    m_busy = busy;
    m_groups = TCommandGroups{!busy, !busy, !busy, !busy};
}

void TMainKern::LoginSucceeded()
{
    m_loggedIn = true;
    SetBusy(false);
}

void TMainKern::AfterLogin()
{
    m_groups.record = false;
    m_groups.filter = false;
}

TAfterLoginPlan TMainKern::LoginCompleted(const TLoginFacts& facts)
{
    TAfterLoginPlan plan;
    plan.connectServer = facts.networkMode && facts.serverSet;
    // The attendance program is a Windows program; it cannot be started here.
    if (facts.attendance)
        plan.note = QStringLiteral("Das Anwesenheitsprogramm ist nicht verfügbar.");
    AfterLogin();
    plan.buildReportMenu = !m_reportMenuBuilt;
    m_reportMenuBuilt = true;
    LayoutApplied();
    plan.view = StartView(facts.defaultView, facts.defaultViewName);
    return plan;
}

TAfterLoginPlan TMainKern::LoginCompleted(bool networkMode)
{
    return LoginCompleted({networkMode, !ServerHost().isEmpty(), GlobalVars().OptFennick, Global() ? Global()->DefaultView : 0,
                           Global() ? Global()->DefaultViewName : QString()});
}

QString TMainKern::ComputerName()
{
    try {
        return GetComputerNameStr();
    } catch (const VarodanError&) {
        return {};
    }
}

TToolPanelPlace ToolPanelPlaceOf(const TToolPanelDock& dock, QPoint areaTopLeft, int currentWidth, int areaHeight)
{
    TToolPanelPlace place;
    place.floating = dock.floating;
    if (dock.floating)
        place.geometry = QRect(areaTopLeft, QSize(dock.width >= 0 ? dock.width : currentWidth, qMax(200, areaHeight)));
    else
        place.width = dock.width;
    return place;
}

TUnsyncDisplay UnsyncDisplay(int count)
{
    const TSprachStringsTxt* texts = SprachStrings();
    TUnsyncDisplay d;
    if (count <= 0) {
        d.text = texts ? texts->LoadStr(12316) : QString();
        return d;
    }
    if (count == 1)
        d.text = texts ? texts->LoadStr(12315) : QString();
    else
        d.text = texts ? texts->GetMsgString(12314, QString::number(count)) : QString::number(count);
    // dark red on amber
    d.warning = true;
    d.textColor = 0xA02925;
    d.background = 0xF8C300;
    return d;
}

bool TMainKern::ParamDefsInUse()
{
    const TProjektParamList* tl = AllParams() ? AllParams()->TlParams() : nullptr;
    return tl && tl->IsParamDefActive();
}

QStringList TMainKern::OptionViews(const QStringList& boxEntries, bool command)
{
    QStringList views = boxEntries;
    if (!command)
        views.removeAll(QString());
    return views;
}

void TMainKern::SaveOptions(const QString& databaseBefore)
{
    if (DatabaseName().compare(databaseBefore, Qt::CaseInsensitive) == 0)
        SaveDBOptions();
    SaveUserOptions();
}

int TMainKern::Right(const QString& area, int defaultRight) const
{
    return m_right ? m_right(area, defaultRight) : defaultRight;
}

int TMainKern::OptionenRecht() const
{
    return OptionenRechtOf(Right(QStringLiteral("FrmFirm"), 0), Right(QStringLiteral("RepUebers"), 0));
}

TCommandContext TMainKern::CommandContext(TCommandContext env) const
{
    env.pellixLayout = m_pellixLayout;
    env.rightsLoaded = m_rightsLoaded;
    env.busy = m_busy;
    env.right = [this](const QString& area) { return Right(area, -1); };
    if (!env.addressSet)
        env.addressSet = [](const QString& what) {
            return what == QLatin1String("Homepage") && HelpRoad(TMainVerb::Homepage).url.isValid();
        };
    return env;
}

TMainStates TMainKern::States(const TCommandContext& ctx, const QStringList& tableNames) const
{
    TMainStates st;
    for (const QString& name : tableNames)
        st.table.push_back(CommandState(name, ctx));
    st.stammdaten = AnyVisible(StammdatenCommands(), ctx);
    st.controls = !m_busy;
    for (int id : {102, 202, 301, 302})
        st.tasks.emplace_back(id, CommandState(TaskCommandName(id), ctx));
    st.firstView = CommandState(QStringLiteral("TB_ComboAnsicht0"), ctx);
    return st;
}

TViewBox TMainKern::FillViewBox(const QString& preDefCaption, const QStringList& names, const QString& shown)
{
    m_viewBox = ViewBoxOf(preDefCaption, names, shown);
    return m_viewBox;
}

bool TMainKern::AddTableCommand(const QString& name, const QString& hint)
{
    if (m_tableNames.contains(name))
        return false;
    m_tableNames << name;
    m_tableHints << hint;
    return true;
}

TMainStates TMainKern::States(const TCommandContext& ctx) const
{
    TMainStates st = States(ctx, m_tableNames);
    for (std::size_t i = 0; i < st.table.size(); ++i) {
        TCommandState& entry = st.table[i];
        entry.statusTip = entry.enabled ? QString() : entry.toolTip;
        if (entry.toolTip.isEmpty())
            entry.toolTip = m_tableHints.at(qsizetype(i));
    }
    return st;
}

TBarChanges TMainKern::BarRights(const TCommandContext& ctx, const QStringList& hidden)
{
    TBarChanges changes;
    if (!ctx.rechteAusblenden)
        return changes;
    const std::pair<QString, QStringList> bars[] = {
        {QStringLiteral("atbStandard"), StandardBarCommands()},
        {QStringLiteral("atbBasicData"), BasicDataBarCommands()},
    };
    for (const auto& [bar, names] : bars) {
        if (!AnyVisible(names, ctx)) {
            if (!hidden.contains(bar)) {
                changes.hide << bar;
                m_hiddenByRights << bar;
            }
        } else if (m_hiddenByRights.removeAll(bar) > 0) {
            changes.show << bar;
        }
    }
    return changes;
}

namespace {

// Runs a call on the window; what it raises comes back as the outcome.
template <typename Call>
TOutcome guarded(Call&& call)
{
    TOutcome o = TOutcome::Of(TOutcome::Kind::Failed);
    try {
        return call();
    } catch (const std::exception& e) {
        o.message = ExceptionText(e);
        o.error = std::current_exception();
    } catch (...) {
        o.message = QStringLiteral("Unbekannter Fehler");
        o.error = std::current_exception();
    }
    return o;
}

// A refusal's language text; its number while no language file is loaded.
QString refusalText(int nr) { return SprachStrings() ? SprachStrings()->LoadStr(nr) : QString::number(nr); }

}  // namespace

TOutcome TMainKern::RunChildCommand(TChildTarget* active, TChildCommand command, const QString& data) const
{
    if (!active)
        return TOutcome::Of(TOutcome::Kind::Nothing);
    return guarded([&] {
        if (active->RunCommand(command, data))
            return TOutcome::Of(TOutcome::Kind::Done);
        TOutcome o = TOutcome::Of(TOutcome::Kind::NotSupported);
        o.message = CommandNotSupportedText(active->Caption(), command);
        return o;
    });
}

TOutcome TMainKern::ReloadWindow(TChildTarget* window, const QString& data) const
{
    TOutcome o = RunChildCommand(window, TChildCommand::Reload, data);
    if (o.kind != TOutcome::Kind::Failed)
        o = TOutcome::Of(o.kind == TOutcome::Kind::Done ? TOutcome::Kind::Done : TOutcome::Kind::Nothing);
    return o;
}

TOutcome TMainKern::DefineFilter(TChildTarget* active) const
{
    if (!active)
        return TOutcome::Of(TOutcome::Kind::Nothing);
    return guarded([&] { return TOutcome::Of(active->DefineFilter() ? TOutcome::Kind::Done : TOutcome::Kind::Nothing); });
}

TOutcome TMainKern::ApplyFilter(TChildTarget* active, bool buttonDown) const
{
    if (!active)
        return TOutcome::Of(TOutcome::Kind::Nothing);
    return guarded([&] {
        if (buttonDown)
            active->ApplyFilter();
        else
            active->DeleteFilter();
        return TOutcome::Of(TOutcome::Kind::Done);
    });
}

bool TMainKern::ExtrasAsksParamDefs(const QString& command, bool anyChildOpen)
{
    return command.compare(QLatin1String("DlgProjektparameter"), Qt::CaseInsensitive) == 0 && !anyChildOpen;
}

TOutcome TMainKern::ExtrasCommand(const QString& command, bool anyChildOpen, bool paramDefsInUse) const
{
    return guarded([&] {
        const bool params = command.compare(QLatin1String("DlgProjektparameter"), Qt::CaseInsensitive) == 0;
        const bool childOpen = params && anyChildOpen;
        const bool inUse = ExtrasAsksParamDefs(command, anyChildOpen) && paramDefsInUse;
        const int refusal = ExtrasCommandRefusal(
            command, [this](const QString& area, int def) { return Right(area, def); }, childOpen, inUse);
        if (!refusal)
            return TOutcome::Of(TOutcome::Kind::Done);
        return TOutcome::Refuse(refusal, refusalText(refusal), {}, TOutcome::Severity::Warning);
    });
}

TMainKern::TOpenPlan TMainKern::OpenCommand(const QString& windowName, int adrSource,
                                            const std::function<bool(const QString& section)>& filterProjectsOf)
{
    TOpenPlan plan;
    if (windowName.compare(QLatin1String("FrmAdr"), Qt::CaseInsensitive) == 0)
        plan.refusal = AdressenRefusal(adrSource);
    if (plan.refusal)
        return plan;
    const QString section = FilterProjectsSection(windowName);
    // Filtered by projects when nothing is stored.
    const bool filterProjects = section.isEmpty() || !filterProjectsOf || filterProjectsOf(section);
    plan.windows = WindowsToOpen(windowName, filterProjects);
    return plan;
}

TMainKern::TOpenPlan TMainKern::OpenCommand(const QString& windowName, const TMainLayoutStore& store)
{
    return OpenCommand(windowName, GlobalVars().AdrSource.AdrSource,
                       [&store](const QString& section) { return store.FilterProjects(section); });
}

TTaskPlan TMainKern::TaskPlan(int taskId)
{
    TTaskPlan plan;
    switch (taskId) {
    case 102:  // Arbeitszeiten: the calendar alone, filling the area
        plan.keepOnly = plan.open = QStringLiteral("FrmKlnd");
        plan.fit = true;
        break;
    case 202:  // Stundenübersicht
        plan.keepOnly = plan.open = QStringLiteral("FrmStd1");
        break;
    case 301:  // Berichte
        plan.dialog = QStringLiteral("DlgBericht");
        break;
    case 302:  // Synchronisieren
        plan.keepOnly = plan.open = QStringLiteral("FrmSync");
        break;
    default:
        break;
    }
    return plan;
}

TViewsManagerPlan TMainKern::ViewsManagerPlan(TViewsChoice choice)
{
    TViewsManagerPlan plan;
    plan.load = choice == TViewsChoice::Open;
    plan.save = choice == TViewsChoice::Save;
    // a saved view joins the box; a renamed or deleted one changes it
    plan.refill = plan.save || choice == TViewsChoice::ListChanged;
    return plan;
}

THelpRoad TMainKern::HelpRoad(TMainVerb verb)
{
    const THelpCommand command = verb == TMainVerb::Manual       ? THelpCommand::Manual
                                 : verb == TMainVerb::FirstSteps ? THelpCommand::FirstSteps
                                 : verb == TMainVerb::RemoteSupport ? THelpCommand::RemoteSupport
                                                                    : THelpCommand::Homepage;
    return ::HelpRoad(command, ProgramDir(), ProductName(), Global() ? Global()->LangCode : QString(), ProjectContact());
}

TTableExportStart TMainKern::ExportTableStart(TTableExportTarget* target, const QString& chosenFile)
{
    TTableExportStart start;
    if (!target)
        return start;
    if (QString why; !target->Available(why)) {
        start.refusal = why;
        return start;
    }
    start.ok = true;
    if (chosenFile.isEmpty()) {
        const QString csv = QStringLiteral("csv");
        start.dialog = TExportFileDialog{ExportDir(), ExportTableFilter({csv, QStringLiteral("txt"), QStringLiteral("xlsx")}),
                                         ExportTableFilter({csv}), csv, ExportTableFileName(target->Caption(), csv)};
    }
    return start;
}

bool TMainKern::ExportTableTo(TTableExportTarget& target, const QString& file, bool picked)
{
    target.Export(file);
    SetExportDir(QFileInfo(file).absolutePath() + QLatin1Char('/'));
    return picked;
}

QString TMainKern::CreateDatabaseRefusal(const TNewDatabase& input)
{
    return input.folder.isEmpty() ? QString() : NewDbFolderRefusal(input.folder);
}

void TMainKern::CreateDatabase(const TNewDatabase& input, const QString& waitText)
{
    if (const QString refusal = CreateDatabaseRefusal(input); !refusal.isEmpty())
        throw VarodanError(refusal);
    TWaitDialog wait;
    wait.BeginWait(waitText);
    try {
        CreateNewDatabaseAt(input.name, input.description, input.folder, input.defaultData);
    } catch (...) {
        wait.EndWait();
        throw;
    }
    wait.EndWait();
}

TStartView TMainKern::StartView(int defaultView, const QString& defaultViewName)
{
    TStartView view;
    if (defaultView == 1) {
        view.kind = TStartView::Kind::Last;
        view.name = LastViewName();
    } else if (defaultView == 2 && TViewStore::IsValidName(defaultViewName)) {
        view.kind = TStartView::Kind::Named;
        view.name = defaultViewName;
    }
    return view;
}

TClosePlan TMainKern::ClosePlan(int defaultView, bool startAborted) const
{
    TClosePlan plan;
    plan.lastView = m_keepLayout && defaultView == 1;
    plan.layout = m_keepLayout;
    plan.geometry = !startAborted;
    return plan;
}

// ---- kept layout

namespace {

bool readBool(TExtIniFile& reg, const QString& section, const QString& ident, bool def)
{
    try {
        return reg.ReadBool(section, ident, def);
    } catch (const VarodanError&) {
        return def;  // a value that is no number
    }
}

}  // namespace

TMainLayoutStore::TMainLayoutStore(QString file, QString product, QString section)
    : m_file(std::move(file)), m_product(std::move(product)), m_section(std::move(section))
{
}

QByteArray TMainLayoutStore::ReadToolBarState() const
{
    if (!Active())
        return {};
    TExtIniFile reg(m_file, QStringLiteral("Software\\") + m_product, TExtIniTyp::teRegistry);
    return DecodeToolBarState(reg.ReadString(QStringLiteral("ToolBarsTop"), QStringLiteral("State"), QString()));
}

void TMainLayoutStore::WriteToolBarState(const QByteArray& state) const
{
    if (!Active())
        return;
    TExtIniFile reg(m_file, QStringLiteral("Software\\") + m_product, TExtIniTyp::teRegistry);
    reg.WriteString(QStringLiteral("ToolBarsTop"), QStringLiteral("State"), QString::fromLatin1(state.toBase64()));
    reg.UpdateFile();
}

TMainLayout TMainLayoutStore::ReadLayout() const
{
    TMainLayout layout;
    if (!Active())
        return layout;
    TExtIniFile reg(m_file, QStringLiteral("Software\\") + m_product + QStringLiteral("\\Windows"), TExtIniTyp::teRegistry);
    TToolPanelKeys keys;
    keys.locked = readBool(reg, m_section, QStringLiteral("ToolPanelLocked"), true);
    keys.hidden = readBool(reg, m_section, QStringLiteral("ToolPanelHidden"), false);
    keys.width = reg.ReadInteger(m_section, QStringLiteral("ToolPanelWidth"), 220);
    layout.lastReport = reg.ReadInteger(m_section, QStringLiteral("LastReport"), 701);
    layout.largeSymbols = readBool(reg, m_section, QStringLiteral("LargeSymbols"), false);
    layout.dock = ToolPanelDockOf(keys);
    return layout;
}

void TMainLayoutStore::WriteLayout(const TMainLayout& layout) const
{
    if (!Active())
        return;
    const TToolPanelKeys keys = ToolPanelKeysOf(layout.dock);
    TExtIniFile reg(m_file, QStringLiteral("Software\\") + m_product + QStringLiteral("\\Windows"), TExtIniTyp::teRegistry);
    reg.WriteBool(m_section, QStringLiteral("ToolPanelLocked"), keys.locked);
    reg.WriteBool(m_section, QStringLiteral("ToolPanelHidden"), keys.hidden);
    reg.WriteInteger(m_section, QStringLiteral("ToolPanelWidth"), keys.width);
    reg.WriteBool(m_section, QStringLiteral("LargeSymbols"), layout.largeSymbols);
    reg.WriteInteger(m_section, QStringLiteral("LastReport"), layout.lastReport);
    reg.UpdateFile();
}

bool TMainLayoutStore::FilterProjects(const QString& section) const
{
    if (!Active())
        return true;
    TExtIniFile reg(m_file, QStringLiteral("Software\\") + m_product + QStringLiteral("\\Windows"), TExtIniTyp::teRegistry);
    return readBool(reg, section, QStringLiteral("FilterProjects"), true);
}

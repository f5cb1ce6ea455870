/*
 * Keeps the main window's state that needs no widgets and answers the window's questions about it.
 * The login calls and SetBusy set the flags, CommandContext adds them and the rights to what the
 * window supplies, and States and BarRights turn that context into command states and tool bar
 * changes. Commands for a child window or the extras menu run behind a guard that turns exceptions
 * into a TOutcome. The table entries must be added before States is asked for them, and the view
 * box is kept from its last filling.
 */
#include "MainKern.h"

#include "ExceptionText.h"
#include "ExtrasWork.h"
#include "MainExtras.h"
#include "OptionPages.h"
#include "Sprache.h"

#include <algorithm>
#include <cstddef>
#include <utility>

TMainKern::TMainKern(TRight right) : m_right(std::move(right)) {}

void TMainKern::SetBusy(bool busy)
{
    m_busy = busy;
    // The four command groups are switched together, so leaving the busy state also turns on the
    // record and filter groups that AfterLogin had turned off.
    m_groups = TCommandGroups{!busy, !busy, !busy, !busy};
}

void TMainKern::LoginSucceeded()
{
    m_loggedIn = true;
    SetBusy(false);
}

void TMainKern::AfterLogin()
{
    // Has to follow LoginSucceeded, whose SetBusy(false) turns these two groups on again.
    m_groups.record = false;
    m_groups.filter = false;
}

TAfterLoginOutcome TMainKern::LoginCompleted(const TLoginFacts& facts)
{
    TAfterLoginOutcome outcome;
    outcome.connectServer = facts.networkMode && facts.serverSet;
    // The attendance program is a Windows program; it cannot be started here.
    if (facts.attendance)
        outcome.note = QStringLiteral("Das Anwesenheitsprogramm ist nicht verfügbar.");
    AfterLogin();
    // True on the first completed login only; the flag set next keeps a later login from building
    // the report menu again.
    outcome.buildReportMenu = !m_reportMenuBuilt;
    m_reportMenuBuilt = true;
    LayoutApplied();
    outcome.view = StartView(facts.defaultView, facts.defaultViewName);
    return outcome;
}

int TMainKern::Right(const QString& area, int defaultRight) const
{
    // Without a rights callback each area gets the caller's default.
    return m_right ? m_right(area, defaultRight) : defaultRight;
}

int TMainKern::OptionenRecht() const
{
    return OptionenRechtOf(Right(QStringLiteral("FrmFirm"), 0), Right(QStringLiteral("RepUebers"), 0));
}

TCommandContext TMainKern::CommandContext(TCommandContext env) const
{
    // env is the caller's own copy, filled up here and returned. Rights are looked up only if they
    // are loaded and hiding by rights is on; an area without an entry gets -1, which keeps it
    // apart from a right of 0.
    env.pellixLayout = m_pellixLayout;
    env.rightsLoaded = m_rightsLoaded;
    env.busy = m_busy;
    // asked only where the states read them
    if (m_rightsLoaded && env.rechteAusblenden)
        for (const QString& area : CommandRightAreas())
            env.rights.insert(area, Right(area, -1));
    // The home page is a fallback, added only if the caller brought no addresses and its URL is
    // valid.
    if (env.addresses.isEmpty() && MainHelpRoad(THelpCommand::Homepage).url.isValid())
        env.addresses.insert(QStringLiteral("Homepage"));
    return env;
}

TMainStates TMainKern::States(const TCommandContext& ctx, const TCommandIds& ids) const
{
    TMainStates st;
    for (const TCommandId id : ids)
        st.table.emplace_back(id, CommandState(id, ctx));
    st.stammdaten = AnyVisible(StammdatenCommands(), ctx);
    st.controls = !m_busy;
    for (const TTaskCommand& task : TaskCommands())
        st.tasks.emplace_back(task.id, CommandState(task.id, ctx));
    st.firstView = CommandState(TCommandId::AnsichtKalender, ctx);
    return st;
}

TViewBox TMainKern::FillViewBox(const QString& preDefCaption, const QStringList& names, const QString& shown)
{
    // Kept as well as returned, because OptionViews later reads the same entries.
    m_viewBox = ViewBoxOf(preDefCaption, names, shown);
    return m_viewBox;
}

QStringList TMainKern::OptionViews(bool command) const { return ::OptionViews(m_viewBox.entries, command); }

bool TMainKern::AddTableCommand(TCommandId id, const QString& hint)
{
    // A command already in the table keeps its first hint, and false tells the caller so. Ids and
    // hints grow only together here, which lets States pair them by index.
    if (std::find(m_tableIds.cbegin(), m_tableIds.cend(), id) != m_tableIds.cend())
        return false;
    m_tableIds.push_back(id);
    m_tableHints << hint;
    return true;
}

TMainStates TMainKern::States(const TCommandContext& ctx) const
{
    // The table comes back in the order of m_tableIds, so entry i belongs to hint i.
    TMainStates st = States(ctx, m_tableIds);
    for (std::size_t i = 0; i < st.table.size(); ++i) {
        TCommandState& entry = st.table[i].second;
        // The status tip is taken before the hint fills an empty tool tip. A disabled entry with
        // tool tip "A" shows "A" in both places; one without gets an empty status tip and its hint
        // as tool tip.
        entry.statusTip = entry.enabled ? QString() : entry.toolTip;
        if (entry.toolTip.isEmpty())
            entry.toolTip = m_tableHints.at(qsizetype(i));
    }
    return st;
}

// Reports only changes, and remembers which bars the rights have hidden. A visible bar whose
// commands all vanish is put in hide; on the next call it is already in hidden and nothing is
// reported; once a command is visible again it goes into show. A bar the user hid is never
// remembered, so the rights do not bring it back.
TBarChanges TMainKern::BarRights(const TCommandContext& ctx, const TRightsBars& hidden)
{
    TBarChanges changes;
    if (!ctx.rechteAusblenden)
        return changes;
    const std::pair<TRightsBar, TCommandIds> bars[] = {
        {TRightsBar::Standard, StandardBarCommands()},
        {TRightsBar::BasicData, BasicDataBarCommands()},
    };
    for (const auto& [bar, ids] : bars) {
        if (!AnyVisible(ids, ctx)) {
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
    // The Failed outcome is returned only after a catch; a call that succeeds returns its own. The
    // exception is kept beside the text so that a caller can still tell its type.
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

// No active window gives Nothing, a window that does not know the command gives NotSupported with
// a text, and an exception gives Failed.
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
    // A window that cannot reload is no error here: NotSupported becomes Nothing and loses its
    // text. A failure is passed on whole, with message and exception.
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

TOutcome TMainKern::ExtrasCommand(const QString& command, bool anyChildOpen, bool paramDefsInUse) const
{
    return guarded([&] {
        const bool params = command.compare(QLatin1String("DlgProjektparameter"), Qt::CaseInsensitive) == 0;
        // An open child matters to the parameter dialog alone; for other commands it is masked
        // out. paramDefsInUse likewise counts only where ExtrasAsksParamDefs says so, the same
        // test extrasRefused makes before asking the database.
        const bool childOpen = params && anyChildOpen;
        const bool inUse = ExtrasAsksParamDefs(command, anyChildOpen) && paramDefsInUse;
        const int refusal = ExtrasCommandRefusal(
            command, [this](const QString& area, int def) { return Right(area, def); }, childOpen, inUse);
        // Refusals are text numbers, and 0 means the command may run.
        if (!refusal)
            return TOutcome::Of(TOutcome::Kind::Done);
        return TOutcome::Refuse(refusal, refusalText(refusal), {}, TOutcome::Severity::Warning);
    });
}

TCloseOutcome TMainKern::CloseOutcome(int defaultView, bool startAborted) const
{
    TCloseOutcome outcome;
    // With the layout kept, defaultView 1 gives lastView and layout both true, while 2 gives
    // layout only. Geometry depends on the start alone, so an aborted start does not ask for it.
    outcome.lastView = m_keepLayout && defaultView == 1;
    outcome.layout = m_keepLayout;
    outcome.geometry = !startAborted;
    return outcome;
}

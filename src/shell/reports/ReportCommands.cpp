/*
 * Fills the main window's report menus and tool buttons and acts as the host through which the
 * report road reaches dialogs, reports and messages. Items of "&Auswertungen" and stored user
 * settings queue a call into the road, while report menu entries and the last-report button click
 * a main-menu item by its tag. The report subsystem's objects come from one shared set of
 * factories, and a factory that is not set gives an empty result. BuildReportMenu decides whether
 * user reports are offered, so it runs before BuildUserReportMenu; ApplyStates follows both,
 * because new items start out enabled.
 */
#include "ReportCommands.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DialogRunner.h"
#include "MainGuard.h"
#include "FormList.h"
#include "Sprache.h"
#include "UserReportMenu.h"
#include "WindowDispatcher.h"
#include "WaitDialog.h"

#include <QAction>
#include <QMenu>
#include <QSqlDatabase>
#include <QToolBar>
#include <QToolButton>

namespace {

// Names of the dynamic properties in which the actions carry their data; ApplyStates and the
// last-report button read them back by these keys.
const char* const kReportTag = "tag";
const char* const kReportName = "report";
const char* const kReportHelp = "helpContext";
const char* const kReportHint = "hint";

TReportFactories& reportFactories()
{
    // Built on first use, so a registration made during static initialisation finds it ready.
    static TReportFactories factories;
    return factories;
}

QString reportWaitingTip() { return QStringLiteral("Noch nicht verfügbar: Berichte"); }

// The hidden report items of "&Auswertungen", reached through their tags.
struct ReportItemDef {
    // Selects the case in reportCommand and forms the object name, so 705 gives "Report705".
    int tag;
    const char* caption;
    const char* report;  // "" has no effect
};
// The report name here only decides whether an item is ready. What runs is chosen by the switch in
// reportCommand, so an entry such as 705 with "RepPrjlis" has to be kept the same in both places.
const ReportItemDef kReportItemDefs[] = {
    {701, "&Projektübersicht grob ...", ""}, {704, "&Rechnungsliste ...", ""},
    {705, "Projekt&liste ...", "RepPrjlis"}, {707, "Zeiten ...", "RepZeiten"},
    {708, "Pers&onalliste ...", "RepPerson"}, {711, "Stunden&zettel ...", "RepStdZ"},
    {714, "&Allgemein ...", "RepUser"},
};

}  // namespace

void SetReportFactories(TReportFactories factories) { reportFactories() = std::move(factories); }

TReportDialogs ReportDialogsForStart()
{
    return reportFactories().Dialogs ? reportFactories().Dialogs() : TReportDialogs{};
}

// The road keeps references to this host, the rights and the two flags, so rights and flags must
// outlive this object.
TReportCommands::TReportCommands(QWidget* mainWindow, TWindowRights& rights, bool& reportDlgAnzeigen,
                                 QString& reportDlgEinst, std::function<void(int)> clickTag)
    : QObject(mainWindow), m_main(mainWindow), m_rights(rights), m_clickTag(std::move(clickTag))
{
    m_road = std::make_unique<TReportRoad>(*this, rights, reportDlgAnzeigen, reportDlgEinst);
    m_pmBerichte = new QMenu(mainWindow);
    m_pmBerichte->setObjectName(QStringLiteral("pmBerichte"));
    m_pmBerichte->setToolTipsVisible(true);
    m_pmBenutzerEinst = new QMenu(mainWindow);
    m_pmBenutzerEinst->setObjectName(QStringLiteral("pmBenutzerEinst"));
    m_pmBenutzerEinst->setToolTipsVisible(true);
}

TReportCommands::~TReportCommands() = default;

void TReportCommands::AddMenuItems(QMenu* auswertungen)
{
    for (const ReportItemDef& d : kReportItemDefs) {
        auto* a = new QAction(QString::fromUtf8(d.caption), m_main);
        a->setObjectName(QStringLiteral("Report") + QString::number(d.tag));
        a->setProperty(kReportTag, d.tag);
        a->setProperty(kReportName, QLatin1String(d.report));
        a->setVisible(false);
        // The handler captures the number by value, independent of the loop variable.
        const int tag = d.tag;
        connect(a, &QAction::triggered, this, [this, tag] { queueReportCommand(tag); });
        auswertungen->addAction(a);
        m_reportItems << a;
    }
}

// Finds the buttons by object name, so the bar must already hold its actions. Other actions stay
// as they are.
void TReportCommands::AttachToolBar(QToolBar* bar)
{
    for (QAction* a : bar->actions()) {
        const QString name = a->objectName();
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        if (name == QLatin1String("TB_Report") || name == QLatin1String("Tb_RepBenutzer")) {
            // A click runs the button's command, the arrow shows the menu.
            a->setMenu(name == QLatin1String("TB_Report") ? m_pmBerichte : m_pmBenutzerEinst);
            if (button)
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        if (name == QLatin1String("TB_LastReport")) {
            m_tbLastReport = a;
            // Takes the road's id as it is now, so RestoreLastReport may run before or after this
            // call.
            a->setProperty(kReportTag, m_road->LastReportID());
            connect(a, &QAction::triggered, this, [this] {
                // The tag is read at the click, not at connect time, because each new last report
                // changes it.
                if (m_tbLastReport && !CommandsHeld())
                    m_clickTag(m_tbLastReport->property(kReportTag).toInt());
            });
        } else if (name == QLatin1String("Tb_RepBenutzer")) {
            m_tbRepBenutzer = a;
            connect(a, &QAction::triggered, this, [this] { queueReportCommand(714); });
        }
    }
}

// As the main window's commands: one from outside does nothing while a modal dialog runs.
void TReportCommands::queueReportCommand(int tag)
{
    if (!CommandsHeld())
        QMetaObject::invokeMethod(this, [this, tag] { reportCommand(tag); }, Qt::QueuedConnection);
}

void TReportCommands::reportCommand(int tag)
{
    TReportRoad& road = *m_road;
    mainform::guardedCall([&road, tag] {
        switch (tag) {
        case 705:
            road.RunReport(QStringLiteral("RepPrjlis"), true);
            break;
        case 707:
            road.RunReport(QStringLiteral("RepZeiten"), false);
            break;
        case 708:
            road.RunReport(QStringLiteral("RepPerson"), true);
            break;
        case 711:
            // The timesheet has its own report class and therefore its own way through the road.
            road.RunStundenzettel();
            break;
        case 714:
            road.RunReport(QStringLiteral("RepUser"), true);
            break;
        default:
            break;  // the other report items have no effect
        }
    });
}

// Clears first, so a repeated call replaces the old entries. Without a report registry the menu
// stays empty and m_repBenutzerVisible keeps its former value.
void TReportCommands::BuildReportMenu(bool rechteAusblenden)
{
    m_pmBerichte->clear();
    if (!ReportList())
        return;
    // The callback returns the right as a number and the list of permitted settings through write;
    // the read filter is not needed for building the menu.
    const TReportMenu menu =
        ReportMenuEntries(*ReportList(), rechteAusblenden, [this](const QString& area, QString& write) {
            QString read;
            return m_rights.GetRechte(UserName(), area, read, write, -1);
        });
    for (const TReportMenuEntry& e : menu.Entries) {
        QAction* a = m_pmBerichte->addAction(e.DisplayName);
        a->setObjectName(QStringLiteral("pmBerichte") + QString::number(e.ID));
        a->setProperty(kReportTag, e.ID);
        a->setProperty(kReportName, e.Name);
        const int tag = e.ID;
        connect(a, &QAction::triggered, this, [this, tag] {
            // The entry runs no report itself. An ID of 705, for instance, is the tag of an item
            // made by AddMenuItems, whose click then queues the command.
            if (!CommandsHeld())
                m_clickTag(tag);
        });
    }
    m_repBenutzerVisible = menu.RepBenutzerVisible;
}

void TReportCommands::BuildUserReportMenu()
{
    m_pmBenutzerEinst->clear();
    if (!m_repBenutzerVisible)
        return;
    QString read;
    QString write;
    // GetRechte fills write, and ReportAccessOf takes it by reference, so it sees the filled list
    // whichever argument is evaluated first. With listed access the ids stay in write for reading
    // the menu below.
    if (ReportAccessOf(m_rights.GetRechte(UserName(), QStringLiteral("RepUser"), read, write, -1), write)
        == TReportAccess::None)
        return;
    addUserReportItems(m_pmBenutzerEinst, ReadUserReportMenu(DatabaseConnection(), UserName(), write));
}

void TReportCommands::RestoreLastReport(int id)
{
    m_road->SetLastReportID(id);
    if (m_tbLastReport)
        m_tbLastReport->setProperty(kReportTag, id);
    // SetLastReport builds the hint and reports the change back through LastReportChanged. For an
    // id the registry does not know, only the number is kept, without a new hint or signal.
    if (const TReportItem* item = ReportList() ? ReportList()->ReportItemByID(id) : nullptr)
        m_road->SetLastReport(item->Name);
}

bool TReportCommands::ReportReady(const QString& report) const
{
    const QString name = report.isEmpty() ? lastReportName() : report;
    // ReportDialog is not const in the host interface, but here it only looks up. Ready means that
    // the dialog exists; it says nothing about the user's rights.
    return const_cast<TReportCommands*>(this)->ReportDialog(name) != nullptr;
}

QString TReportCommands::lastReportName() const
{
    const TReportItem* item = ReportList() ? ReportList()->ReportItemByID(m_road->LastReportID()) : nullptr;
    return item ? item->Name : QString();
}

// Runs after the main window has set its own command states, since the last-report button's
// enabled state is read here and not set.
void TReportCommands::ApplyStates(bool busy)
{
    const auto apply = [](QAction* a, bool ready, bool busyNow) {
        a->setEnabled(ready && !busyNow);
        a->setToolTip(ready ? QString() : reportWaitingTip());
        a->setStatusTip(ready ? QString() : reportWaitingTip());
    };
    for (QAction* a : std::as_const(m_reportItems)) {
        const QString report = a->property(kReportName).toString();
        // The empty name must be ruled out first, because ReportReady takes "" as a question about
        // the last report. Items 701 and 704 therefore stay disabled.
        apply(a, !report.isEmpty() && ReportReady(report), busy);
    }
    for (QAction* a : m_pmBerichte->actions())
        apply(a, ReportReady(a->property(kReportName).toString()), busy);
    const bool userReady = ReportReady(QStringLiteral("RepUser"));
    const std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            // An action with a submenu is left untouched, since disabling it would cut off the
            // items below it.
            if (a->menu())
                walk(a->menu());
            else
                apply(a, userReady, busy);
        }
    };
    walk(m_pmBenutzerEinst);
    if (m_tbRepBenutzer && !m_repBenutzerVisible)
        m_tbRepBenutzer->setVisible(false);
    if (m_tbLastReport && m_tbLastReport->isEnabled() && !m_tbLastReport->property(kReportHint).toString().isEmpty())
        m_tbLastReport->setToolTip(m_tbLastReport->property(kReportHint).toString());
}

QString TReportCommands::UserName() const { return CurrentUserName(); }

// Null covers several cases alike: no registry, an unknown name, no dialog yet, or a dialog of
// another type.
TReportSettingsDialog* TReportCommands::ReportDialog(const QString& reportName)
{
    const TReportItem* item = ReportList() ? ReportList()->ReportItemByName(reportName) : nullptr;
    return item ? dynamic_cast<TReportSettingsDialog*>(item->ReportDlg.data()) : nullptr;
}

std::unique_ptr<TBenutzerReport> TReportCommands::CreateReportBenutzer()
{
    return reportFactories().Benutzer ? reportFactories().Benutzer() : nullptr;
}

std::unique_ptr<TStundenzettelReport> TReportCommands::CreateReportStundenzettel(const TStundenzettelSetup& setup)
{
    return reportFactories().Stundenzettel ? reportFactories().Stundenzettel(setup) : nullptr;
}

int TReportCommands::SelectReportEinst(const QString& dlgName, const QString& caption, const QString& ids)
{
    // Without a picker the answer is -1, which PrepareReportDialog treats like no choice, so
    // nothing runs.
    return reportFactories().SelectReportEinst ? reportFactories().SelectReportEinst(dlgName, caption, ids, m_main) : -1;
}

void TReportCommands::ShowLangText(int nr)
{
    if (SprachStrings())
        SprachStrings()->MsgBox(nr, QString());
}

void TReportCommands::RunWaiting(const QString& text, const std::function<void()>& work)
{
    TWaitDialog wait;
    wait.SetCancelButton(false);
    wait.BeginWait(text);
    // Declared after the wait dialog and so destroyed before it; EndWait is also called when the
    // work throws.
    struct EndWaitGuard {
        TWaitDialog& w;
        ~EndWaitGuard() { w.EndWait(); }
    } guard{wait};
    work();
}

void TReportCommands::LastReportChanged(int id, const QString& hint)
{
    // Before the tool bar is attached nothing is stored and no signal goes out; AttachToolBar
    // later fetches the id from the road.
    if (!m_tbLastReport)
        return;
    m_tbLastReport->setProperty(kReportTag, id);
    m_tbLastReport->setProperty(kReportHint, hint);
    // Sent after both properties are set, so that an ApplyStates run in answer already finds the
    // new hint.
    Q_EMIT StatesChanged();
}

// Calls itself for each level of the tree, so nesting depth follows the stored data.
void TReportCommands::addUserReportItems(QMenu* menu, const std::vector<TUserReportNode>& nodes)
{
    for (const TUserReportNode& n : nodes) {
        if (n.IsFolder) {
            // Folders stay even when empty.
            QMenu* sub = menu->addMenu(n.Name);
            sub->setToolTipsVisible(true);
            sub->menuAction()->setProperty(kReportTag, n.ID);
            sub->menuAction()->setProperty(kReportHelp, n.IdDlg);
            addUserReportItems(sub, n.Children);
            continue;
        }
        QAction* a = menu->addAction(n.Name);
        a->setProperty(kReportTag, n.ID);
        a->setProperty(kReportHelp, n.IdDlg);
        // The nodes come from a temporary list that is gone once the menu is built, so the handler
        // must hold a copy of the id and no reference to the node.
        const int id = n.ID;
        connect(a, &QAction::triggered, this, [this, id] {
            if (CommandsHeld())
                return;
            QMetaObject::invokeMethod(this, [this, id] {
                mainform::guardedCall([this, id] { m_road->RunUserReportSetting(QStringLiteral("RepUser"), id); });
            }, Qt::QueuedConnection);
        });
        // A stored setting below a row that is no folder still gets its own item.
        if (!n.Children.empty()) {
            // setMenu does not take ownership, so the enclosing menu is made the parent.
            QMenu* sub = new QMenu(n.Name, menu);
            addUserReportItems(sub, n.Children);
            a->setMenu(sub);
        }
    }
}

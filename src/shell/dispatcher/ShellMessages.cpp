/*
 * Turns the main window's messages into calls on TShellActions and keeps the state those messages
 * share. Handle unpacks the two QVariant parameters as the message requires and passes the longer
 * cases to private methods. Refresh lines are parsed, then filtered by computer and window before
 * a reload is asked for. Reports go to the report road when the conditions for it hold, and
 * otherwise to ClickMenuTag, which looks up the menu item by its tag. The report fields are set
 * before that click.
 */
#include "ShellMessages.h"

#include "ReportRoad.h"

#include <QLocale>

// Only the first two commas separate fields, so the data may contain commas itself: "REFRESH FrmA,
// PC7,12,13" gives window "FrmA", computer "PC7" and data "12,13". Window and computer are
// trimmed, the data is kept exactly as sent. Missing parts stay empty.
TRefreshLine ParseRefreshLine(const QString& text)
{
    // The blank belongs to the prefix: "REFRESH" alone or "REFRESHFrmA" gives an empty line, which
    // RefreshWindowsByMessage ignores.
    static const QString prefix = QStringLiteral("REFRESH ");
    if (!text.startsWith(prefix))
        return {};
    const QString rest = text.mid(prefix.size());
    TRefreshLine line;
    const qsizetype c1 = rest.indexOf(QLatin1Char(','));
    if (c1 < 0) {
        line.window = rest.trimmed();
        return line;
    }
    line.window = rest.left(c1).trimmed();
    const qsizetype c2 = rest.indexOf(QLatin1Char(','), c1 + 1);
    if (c2 < 0) {
        line.computer = rest.mid(c1 + 1).trimmed();
    } else {
        line.computer = rest.mid(c1 + 1, c2 - c1 - 1).trimmed();
        line.data = rest.mid(c2 + 1);
    }
    return line;
}

QString RefreshComputerName(const QString& computerName)
{
    // QString::toUpper maps the German umlauts as well; "ß" stays as it is.
    return computerName.toUpper();
}

// The root's own tag is not compared, only those of its descendants. The result points into the
// given tree and is valid only as long as that tree exists and is unchanged.
const TMenuNode* FindMenuTag(const TMenuNode& root, int tag)
{
    for (const TMenuNode& child : root.children) {
        if (child.tag == tag)
            return &child;
        if (const TMenuNode* found = FindMenuTag(child, tag))
            return found;
    }
    return nullptr;
}

// The order is fixed: ProjectLinkChanged in Handle reads nr at index 0 and bez at index 1.
QVariant ProjectLinkParam(const QString& nr, const QString& bez) { return QStringList{nr, bez}; }

qint64 TShellMessages::Handle(ShellMsg msg, const QVariant& wParam, const QVariant& lParam)
{
    switch (msg) {
    case ShellMsg::CommandState:
        CommandState(wParam.toInt(), lParam.toInt());
        return 0;
    case ShellMsg::ClearViewSelection:
        m_actions.ClearViewSelection();
        return 0;
    case ShellMsg::RefreshWindow:
        RefreshWindowsByMessage(wParam.toString(), lParam.toInt() == 1);
        return 0;
    case ShellMsg::CloseAllWindows:
        m_actions.CloseAllWindows();
        return 0;
    case ShellMsg::WindowActivated:
        if (QObject* form = ParamObject(lParam))
            m_actions.WindowActivated(form);
        return 0;
    case ShellMsg::WindowClosed:
        if (QObject* form = ParamObject(lParam))
            m_actions.WindowClosed(form);
        return 0;
    case ShellMsg::WindowShown:
        if (QObject* form = ParamObject(lParam))
            m_actions.WindowShown(wParam.toString(), form);
        return 0;
    case ShellMsg::UnsentTimesChanged:
        m_actions.ShowUnsyncCount();
        // The count is updated for every value of lParam; the reload needs lParam 1 and an open
        // window.
        if (lParam.toInt() == 1 && m_actions.IsWindowOpen(QStringLiteral("FrmKlnd")))
            m_actions.ReloadWindow(QStringLiteral("FrmKlnd"), QString());
        return 0;
    case ShellMsg::ProjectLinkChanged: {
        const QStringList link = wParam.toStringList();
        // A list that is too short leaves the current project link as it was and keeps the at()
        // calls below within range.
        if (link.size() < 2)
            return 0;
        ProjektLinkAktProject = link.at(0);
        ProjektLinkAktPrjBez = link.at(1);
        m_actions.CalendarProjectLinkChanged(ParamObject(lParam), ProjektLinkAktProject, ProjektLinkAktPrjBez);
        return 0;
    }
    case ShellMsg::NewDatabase:
        m_actions.NewDatabase();
        return 0;
    case ShellMsg::RunReport:
        RunReport(wParam.toInt(), lParam.toInt());
        return 0;
    case ShellMsg::RunReportSetting:
        RunReportSetting(wParam.toInt() == 1, lParam);
        return 0;
    case ShellMsg::UserReportsChanged:
        // The test for an empty dialog name prevents a message without text from matching when
        // there is no such dialog.
        if (!m_actions.UserReportDialogName().isEmpty() && wParam.toString() == m_actions.UserReportDialogName())
            m_actions.RebuildUserReportMenu();
        return 0;
    case ShellMsg::ProjectWindowClosed:
        --AnzDatWinPrj;
        // The project link lasts as long as a project window is counted as open. With two open,
        // the first close leaves 1 and keeps the link; the second leaves 0 and clears it.
        if (AnzDatWinPrj <= 0) {
            ProjektLinkAktProject.clear();
            ProjektLinkAktPrjBez.clear();
        }
        return 0;
    case ShellMsg::ProjectWindowOpened:
        ++AnzDatWinPrj;
        return 0;
    case ShellMsg::ReopenWindow: {
        const int id = wParam.toInt();
        if (id < 1)
            return 0;
        // The name is resolved before anything is closed, so an id without a registered window
        // leaves the open windows alone.
        const QString name = m_actions.WindowNameOfId(id);
        if (name.isEmpty())
            return 0;
        if (m_actions.IsWindowOpen(name))
            m_actions.CloseWindow(name);
        m_actions.OpenWindowByName(name);
        return 0;
    }
    case ShellMsg::OpenWindowById: {
        const QString name = m_actions.WindowNameOfId(wParam.toInt());
        if (!name.isEmpty())
            m_actions.OpenWindowByName(name);
        return 0;
    }
    case ShellMsg::ProgressPosition:
        m_actions.SetProgress(wParam.toInt());
        return 0;
    case ShellMsg::ShowOptions:
        // The one message whose result is passed back to the sender instead of 0.
        return m_actions.ShowOptions(wParam.toInt(), lParam.toInt() != 0);
    case ShellMsg::ReloadDataWindow: {
        const QString name = wParam.toString();
        if (m_actions.IsWindowOpen(name))
            m_actions.ReloadWindow(name, QString());
        return 0;
    }
    case ShellMsg::PauseCheckDisplay:
        if (m_actions.IsWindowOpen(QStringLiteral("FrmKlnd")))
            m_actions.CalendarShowPauseCheck(wParam.toInt());
        return 0;
    default:
        // 1064, 1066, 1069, 2025 to 2027, 2038 to 2040, 2045 to 2058 except those above: no
        // effect in this edition.
        return 0;
    }
}

void TShellMessages::CommandState(int kind, int value)
{
    switch (kind) {
    case cskFilterButton:
        // 10 only shows the button as pressed. Any other value also runs FilterSetzen, with the
        // button pressed for 1 and released for the rest; the button state is set first.
        if (value == 10) {
            m_actions.SetFilterButtonPressed(true);
        } else {
            m_actions.SetFilterButtonPressed(value == 1);
            m_actions.FilterSetzen();
        }
        break;
    case cskRecordCommands:
        // Any positive value enables here, while the filter commands below accept exactly 1: a
        // value of 2 enables the former and disables the latter.
        m_actions.SetRecordCommandsEnabled(value >= 1);
        break;
    case cskFilterCommands:
        m_actions.SetFilterCommandsEnabled(value == 1);
        break;
    default:
        break;  // 1 and 2 are sent too and have no effect here
    }
}

void TShellMessages::RefreshWindowsByMessage(const QString& text, bool force)
{
    const TRefreshLine line = ParseRefreshLine(text);
    if (line.window.isEmpty())
        return;
    // Only the name from the line is converted here, and the comparison is case-sensitive, so
    // ThisComputer must already be upper case. With force, lines from other computers are accepted
    // too.
    const bool ownComputer = RefreshComputerName(line.computer) == ThisComputer;
    if (!force && !ownComputer)
        return;
    if (line.window == QLatin1String("FrmPrj1"))
        return;
    if (!m_actions.IsWindowOpen(line.window))
        return;
    // This window is reloaded without the line's data, and before the test for the active window,
    // so it reloads even when it is active.
    if (line.window == QLatin1String("FrmStd1")) {
        m_actions.ReloadWindow(line.window, QString());
        return;
    }
    if (ownComputer && m_actions.IsActiveWindow(line.window))
        return;  // the active window made the change itself
    m_actions.ReloadWindow(line.window, line.data);
}

void TShellMessages::ClickMenuTag(int tag)
{
    // The tree is kept in a local variable because the found node points into it; searching a
    // temporary would leave the pointer dangling before the click.
    const TMenuNode tree = m_actions.MenuTree();
    if (const TMenuNode* node = FindMenuTag(tree, tag))
        m_actions.ClickMenuItem(node->item);
}

void TShellMessages::RunReport(int idOrTag, int lParam)
{
    // The stored setting "Standard" is preselected in the report's dialog; the general kind of
    // dialog runs it at once, every other report goes through its menu command.
    if (lParam == 0 && idOrTag >= 700 && idOrTag <= 720 && m_actions.ReportRegistered(idOrTag)) {
        ReportDlgAnzeigen = true;
        if (m_road && m_road->OpenReportStandard(idOrTag))
            return;
    }
    ClickMenuTag(idOrTag);
}

// The setting is a list of name, report id and an optional setting id. An empty name, a report id
// that is not a number or an unregistered report ends the call before any field changes.
void TShellMessages::RunReportSetting(bool showDialog, const QVariant& setting)
{
    const QStringList s = setting.toStringList();
    if (s.size() < 2)
        return;
    const QString name = s.at(0);
    bool ok = false;
    const int reportId = s.at(1).toInt(&ok);
    if (name.isEmpty() || !ok || !m_actions.ReportRegistered(reportId))
        return;
    bool idOk = false;
    // value(2) gives an empty string when the third entry is absent. The conversion then fails,
    // idOk stays false and the report takes the way through its menu command.
    const int settingId = s.value(2).toInt(&idOk);
    if (!showDialog && idOk && m_road && m_road->RunSettingWithoutDialog(reportId, settingId))
        return;
    // Both fields are set before the click so that they are in place when the menu command starts.
    ReportDlgEinst = name;
    ReportDlgAnzeigen = showDialog;
    ClickMenuTag(reportId);
}

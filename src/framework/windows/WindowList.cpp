/*
 * Tracks the open child windows and the active one, and passes changes on through the host.
 * AddWindow lists a window and hands it to ActivateWindow; DeleteWindow and CloseAll take entries
 * out and switch the main window's commands off once nothing is left. These methods also sweep out
 * entries whose guarded pointer has become null, while the lookups just skip them. One instance
 * lives in g_windowList, so WindowList() gives null until CreateWindowList has run.
 */
#include "WindowList.h"

#include "ShellMsg.h"

#include <algorithm>

namespace {

std::unique_ptr<TWindowList> g_windowList;

}  // namespace

TWindowList::TWindowList(TShellHost* host) : m_host(host) {}

TWindowList::~TWindowList() = default;

void TWindowList::AddWindow(QWidget* f, const QString& Fenstername)
{
    dropFreedWindows();
    auto item = std::make_unique<TWindowListItem>();
    item->Form = f;
    item->Fenstername = Fenstername;
    m_list.push_back(std::move(item));
    ActivateWindow(f);
}

// Does nothing for null or for the window that is already active, so repeated activations send no
// messages. m_activeWnd changes after the sends, so a window handling its message still finds the
// previous one active.
void TWindowList::ActivateWindow(QWidget* f)
{
    if (!f || f == m_activeWnd)
        return;
    dropFreedWindows();
    // A snapshot: a window may change the list while it repaints.
    std::vector<QPointer<QWidget>> others;
    for (const auto& item : m_list)
        if (item->Form && item->Form != f)
            others.push_back(item->Form);
    for (const QPointer<QWidget>& w : others)
        if (w && m_host)
            m_host->send(ShellMsg::WindowActivated, 0, 0, w);
    m_activeWnd = f;
}

void TWindowList::DeleteWindow(QWidget* f)
{
    // f is tested first because the entry of a freed window holds null too, and a null f would
    // match it.
    const auto it = std::find_if(m_list.begin(), m_list.end(),
                                 [f](const auto& item) { return f && item->Form == f; });
    if (it != m_list.end())
        m_list.erase(it);
    // The removed window is never referred to again, also while others stay listed.
    if (f && m_activeWnd == f)
        m_activeWnd = nullptr;
    dropFreedWindows();
    commandsOffWhenEmpty();
}

void TWindowList::CloseAll()
{
    // Windows that do not remove themselves, or reopen others, cannot keep this going.
    std::vector<QPointer<QWidget>> snapshot;
    for (const auto& item : m_list)
        snapshot.push_back(item->Form);
    for (const QPointer<QWidget>& w : snapshot)
        if (w)
            w->close();
    // Windows freed while closing without removing their entry.
    const bool hadEntries = !m_list.empty();
    // If each window removed itself, DeleteWindow already sent the switch-off with the last one;
    // hadEntries is then false and keeps it from being sent twice.
    dropFreedWindows();
    if (hadEntries)
        commandsOffWhenEmpty();
}

QWidget* TWindowList::FindFormByName(const QString& Name) const
{
    for (const auto& item : m_list)
        if (item->Form && item->Form->objectName() == Name)
            return item->Form;
    return nullptr;
}

QWidget* TWindowList::FindFormByFensterName(const QString& Fenstername) const
{
    for (const auto& item : m_list)
        if (item->Form && item->Fenstername == Fenstername)
            return item->Form;
    return nullptr;
}

TWindowListItem* TWindowList::ActiveWindowListItem() const
{
    if (!m_activeWnd)
        return nullptr;
    for (const auto& item : m_list)
        if (item->Form && item->Form->objectName() == m_activeWnd->objectName())
            return item.get();
    return nullptr;
}

TWindowListItem* TWindowList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_list[size_t(index)].get() : nullptr;
}

void TWindowList::dropFreedWindows()
{
    std::erase_if(m_list, [](const auto& item) { return item->Form.isNull(); });
}

void TWindowList::commandsOffWhenEmpty()
{
    if (!m_list.empty())
        return;
    m_activeWnd = nullptr;
    if (!m_host)
        return;
    m_host->send(ShellMsg::CommandState, cskRecordCommands, 0);
    m_host->send(ShellMsg::CommandState, cskFilterCommands, 0);
    m_host->send(ShellMsg::CommandState, cskClipboard, 0);
}

TWindowList* WindowList() { return g_windowList.get(); }

TWindowList* CreateWindowList(TShellHost* host)
{
    // A list created earlier is destroyed here, so pointers kept from it become invalid.
    g_windowList = std::make_unique<TWindowList>(host);
    return g_windowList.get();
}

void FreeWindowList() { g_windowList.reset(); }

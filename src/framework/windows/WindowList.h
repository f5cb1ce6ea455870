#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class TShellHost;

// One open child window under its window name ("FrmKlnd").
class TWindowListItem final {
public:
    QPointer<QWidget> Form;  // not owned; null once the window is gone
    QString Fenstername;
};

// The child windows that are open now, in the order they were shown, and the active one.
// The main window keeps it up to date from the messages its child windows send (shown,
// activated, closed). Windows are held by guarded pointers, so a window freed without saying
// so is never touched; its entry is dropped at the next change of the list.
class TWindowList final {
public:
    // Messages to the main window and to the listed windows go to host (none: not sent).
    explicit TWindowList(TShellHost* host);
    ~TWindowList();
    TWindowList(const TWindowList&) = delete;
    TWindowList& operator=(const TWindowList&) = delete;

    void AddWindow(QWidget* f, const QString& Fenstername);
    // Every other listed window is told it is inactive; f becomes the active window.
    void ActivateWindow(QWidget* f);
    // When the list becomes empty the main window switches off its record, filter and
    // clipboard commands.
    void DeleteWindow(QWidget* f);
    // Asks every window listed now to close; each removes itself while it closes. A window
    // that refuses stays listed.
    void CloseAll();

    QWidget* FindFormByName(const QString& Name) const;             // component name, exact
    QWidget* FindFormByFensterName(const QString& Fenstername) const;  // window name, exact

    QWidget* ActiveWindow() const { return m_activeWnd; }
    TWindowListItem* ActiveWindowListItem() const;
    int Count() const { return int(m_list.size()); }
    TWindowListItem* GetItem(int index) const;  // none outside 0 .. Count - 1

private:
    void dropFreedWindows();
    void commandsOffWhenEmpty();

    TShellHost* m_host = nullptr;
    std::vector<std::unique_ptr<TWindowListItem>> m_list;
    QPointer<QWidget> m_activeWnd;
};

// The process-wide window list; none before CreateWindowList and after FreeWindowList.
TWindowList* WindowList();
TWindowList* CreateWindowList(TShellHost* host);
void FreeWindowList();

#pragma once

#include "CommandStates.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

// The main window's views and layout: the views manager's answer, the task panel's tasks and
// place, the status bar's count of unsent times and the layout kept between sessions.

// How the views manager was closed (its action's numbers) and what follows, in this order: the
// chosen view is loaded and selected in the views box, or the view is saved, then the box is
// filled again.
enum class TViewsChoice { Nothing = 0, Open = 1, Save = 2, ListChanged = 3 };
struct TViewsManagerOutcome {
    bool load = false;
    bool save = false;
    bool refill = false;
};
TViewsManagerOutcome ViewsManagerOutcome(TViewsChoice choice);

// The windows a task of the task panel closes, opens and fits, or the dialog it runs.
struct TTaskOutcome {
    QString keepOnly;  // every other window is closed first; empty: none is
    QString open;      // opened through its window command
    bool fit = false;  // the opened window fills the windows area
    QString dialog;    // a dialog command instead
};
TTaskOutcome TaskOutcome(TCommandId task);  // another command: nothing

// What the main window keeps when it closes (TMainKern::CloseOutcome).
struct TCloseOutcome {
    bool lastView = false;  // the open windows as the view of the next start
    bool layout = false;    // tool bars and task panel
    bool geometry = false;  // the main window's own place and size
};

// Where the task panel goes: docked at its kept width (-1 keeps the current one), or floating
// over the top left of the windows area, as high as the area but at least 200.
struct TToolPanelPlace {
    bool floating = false;
    QRect geometry;  // floating only
    int width = -1;  // docked only
};
// areaTopLeft: the windows area's top left on the screen.
TToolPanelPlace ToolPanelPlaceOf(const TToolPanelDock& dock, QPoint areaTopLeft, int currentWidth, int areaHeight);

// The status bar's count of time entries not yet sent, and its colours (RGB).
struct TUnsyncDisplay {
    QString text;
    bool warning = false;  // the warning button shows
    int textColor = -1;    // -1: the window's own
    int background = 0x00FF00;
};
TUnsyncDisplay UnsyncDisplay(int count);

// What the main window keeps of its layout between sessions.
struct TMainLayout {
    TToolPanelDock dock;  // the task panel
    int lastReport = 701;
    bool largeSymbols = false;
};

// The main window's layout in the registry file: the tool bars' state under the product's key,
// the task panel, the last report and the symbol size in the window's section of its
// "Windows" key. Without a registry file nothing is read or kept. A damaged value reads as its
// default.
class TMainLayoutStore {
public:
    // file: the registry file; product: the product's name in its keys; section: the window's
    TMainLayoutStore(QString file, QString product, QString section);
    bool Active() const { return !m_file.isEmpty(); }
    QByteArray ReadToolBarState() const;  // empty: none stored or no base64
    void WriteToolBarState(const QByteArray& state) const;
    TMainLayout ReadLayout() const;
    void WriteLayout(const TMainLayout& layout) const;
    // Whether the window of the section starts filtered by projects (FilterProjects, on when
    // nothing readable is stored).
    bool FilterProjects(const QString& section) const;

private:
    QString m_file, m_product, m_section;
};

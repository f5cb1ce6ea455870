#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class QBoxLayout;
class QGridLayout;
class QMainWindow;
class QMenu;
class QObject;
class QWidget;

// A control of a window as data: what it is, its names, caption and tip, where it goes, the
// order it is made in and what it starts. The window's area keeps the list; the builder makes
// the widgets. Command and field are the area's own typed ids as numbers (0: none), so that its
// core names commands and fields, never widgets.
// Every member has an initializer: GCC warns of a designated list that leaves out one without.
struct TControlDescription {
    enum class Kind {
        ToolButton,  // a tool button
        Label,       // buddy: the object name of the control it names
        LineEdit,
        ComboBox,
        Stretch,     // the stretch of its box
        MenuEntry,   // an entry of the menu built
        Separator,   // a separator of the menu built
        CheckBox,
        SpinBox,
        PushButton,
        GroupBox,       // a titled box: the controls of the next grid place go into it
        RadioButton,    // checked: checked at first
        ListBox,
        PlainTextEdit,  // several lines; readOnly as the edit
        ProgressBar,
        ColorButton,    // a button that picks a colour
        FontButton,     // a button that picks a font
        PopupButton,    // a button that opens a picker (the window gives it the picker)
        Own,            // a control of the window's own kind (own says which): made by the
                        // builder's make, or by the window itself where no make is set
        // A main window's menus and tool bars (parent: the object name of the menu or bar it
        // goes into). A menu's own object name is objectName + "Menu", its menu action's is
        // objectName.
        Menu,        // a main window's: a menu of the menu bar (parent empty), else a submenu of
                     // the parent menu; nested (BuildNested): in a tool button the button's
                     // instant popup, else the parent widget's
        ToolBar,     // a tool bar (parent empty); caption: its title
        Action,      // an action of the window itself (parent empty: its key works while no
                     // bar shows it), else the one made before, shown again in the parent
        // Containers of a nested build (BuildNested); a GroupBox there holds a box column and
        // rolls out when checked where it is checkable.
        Row,         // a box row in its container
        Column,      // a box column in its container
        Form,        // a form; its controls are rows with formLabel as the label
        Bar,         // a plain widget holding a box row
        Panel,       // a plain widget holding a box column
        Page,        // a page (a box column) of its tab widget, caption the tab's title
    };
    Kind kind = Kind::Label;
    QString objectName{};      // empty: none
    QString accessibleName{};  // empty: none set
    QString caption{};
    QString tip{};             // empty: none set
    QString buddy{};
    int place = 0;    // the box it goes into, from the top
    int order = 0;    // the order controls are made in, which the focus follows
    int command = 0;  // what it starts
    int value = 0;    // the command's argument
    int field = 0;    // the field it shows or edits
    bool checkable = false, checked = false;
    bool clickOnly = false;  // a checkable button the program sets too: the user's click alone starts it
    bool hidden = false;
    bool readOnly = false;
    QString text{};  // the starting text of a line edit or a plain text edit
    // In a grid: the cell and its spans (column -1: in no cell, it lies over its parent);
    // alignLeft keeps the control at its cell's left.
    int row = -1, column = -1, rowSpan = 1, columnSpan = 1;
    bool alignLeft = false;
    QStringList items{};  // a combo box's entries
    bool disabled = false;
    int own = 0;  // Kind::Own: the window's own kind of control
    // Nested building (BuildNested), and menus and tool bars:
    QString ref{};     // nested: how the others and the window find it; empty: its object name
    QString parent{};  // the container it goes into: nested, its ref (empty: the root box); a
                       // main window's, the object name of the menu or tool bar (empty: none)
    QString after{};      // nested: it goes right after this control of its box; empty: see at
    int at = -1;          // -1: at the end; -2: before the box's last item (its stretch); else the index
    int stretch = 0;      // its stretch in its box (of a Stretch: the stretch's)
    int margin = -1;      // Bar, Panel: the box's margins; -1: the style's
    QString formLabel{};  // in a form: the row's label
    // Menus and tool bars: its symbol, its key, what it shows, its texts' numbers.
    QString icon{};    // the symbol's resource name without folder and suffix; empty: none
    QString key{};     // a standard key's name ("Cut") or a key in portable text ("Ctrl+Ins")
    QString target{};  // what it shows: a menu button's submenu, a toggle entry's tool bar
    int textNumber = 0;  // a language text replacing the caption when the file has it
    int tag = 0;         // the number the program's messages and language file know it by

    // The ref it is found by in a nested build.
    const QString& Ref() const { return ref.isEmpty() ? objectName : ref; }
    // The index it takes in its box of count items: right after its after control (at
    // afterIndex; -1 when the box lacks it: at the start), before the box's last item (at -2),
    // else at.
    int Place(int afterIndex, int count) const;
};

// A control of a grid: its kind, object name and caption at its cell of the grid of its place.
TControlDescription GridControl(TControlDescription::Kind kind, const QString& objectName, const QString& caption, int row,
                                int column, int place = 0, int rowSpan = 1, int columnSpan = 1);

// A property set on a described control: its object name, the property, the value.
struct TControlValue {
    QString objectName;
    const char* property = "";
    QVariant value;
};

// The indexes of the descriptions in the order they are made: by order, equal orders as listed.
std::vector<std::size_t> ControlOrder(const std::vector<TControlDescription>& controls);

// Makes described controls and finds them again by object name.
class TControlBuilder {
public:
    // run: what a control's click, toggle or trigger starts, with the new checked state (the
    // connections keep a copy: the builder may go once it has built).
    // parent: the controls' parent widget; context: the object the connections live with.
    using Run = std::function<void(const TControlDescription& control, bool on)>;
    TControlBuilder(QWidget* parent, QObject* context, Run run);
    // make: the window's own kinds of control, made under parent.
    using Make = std::function<QWidget*(const TControlDescription& control, QWidget* parent)>;
    void SetMake(Make make) { m_make = std::move(make); }

    // The widgets in their order, put into boxes[place] in the order listed (stretches too);
    // answered as listed (nullptr for a stretch).
    std::vector<QWidget*> Build(const std::vector<TControlDescription>& controls, const std::vector<QBoxLayout*>& boxes);
    // The widgets in their order into grids at their cells: place 0 is grid (nullptr: none),
    // each group box made opens the next place with its own grid; a group comes before its
    // controls. A control in no cell (column -1) lies over its parent. Answered as listed.
    std::vector<QWidget*> Build(const std::vector<TControlDescription>& controls, QGridLayout* grid);
    // The entries and separators, added to the menu in their order.
    void Build(const std::vector<TControlDescription>& controls, QMenu* menu);
    // The controls nested by parent (the ref of a container built before, or one given with
    // Add), in their order; those without a parent go into root. make makes the Own ones with
    // the box they go into (nullptr in a tab widget): a widget it answers is placed like the
    // others, another object it placed itself. Entries and separators go into their menu, pages
    // into their tab widget. A control with a command starts run when clicked or triggered;
    // readOnly makes a line edit read-only and disables the others.
    using NestedMake = std::function<QObject*(const TControlDescription& control, QBoxLayout* box)>;
    void BuildNested(const std::vector<TControlDescription>& controls, QBoxLayout* root, const NestedMake& make = {});
    // A main window's menus, tool bars and actions in their order (Menu, ToolBar, Action,
    // MenuEntry, Separator; Own ones by the make set, given their menu or bar as parent). A menu
    // goes into the menu bar or its parent menu, a tool bar to the window's top area (hidden
    // where hidden), an entry into its menu or bar with its symbol (":/icons/<icon>.svg"); an
    // Action without parent belongs to the window, one with a parent is the action made before,
    // shown again there (given only its symbol). What is made first takes its key, check state
    // and, as a menu button, its target submenu, and starts run when triggered. Found again by
    // object name: a menu as objectName + "Menu", its action as objectName.
    void BuildMainWindow(const std::vector<TControlDescription>& controls, QMainWindow* window);
    // A container made elsewhere that nested controls go into (a box's widget, a tab widget).
    void Add(const QString& ref, QObject* container) { m_controls.insert(ref, container); }
    // The control made under an object name (nested: under its ref); nullptr for none.
    QObject* Control(const QString& objectName) const { return m_controls.value(objectName); }
    template <class T>
    T* Get(const QString& objectName) const
    {
        return static_cast<T*>(Control(objectName));
    }
    // Sets each value's property on its control.
    void Apply(const QList<TControlValue>& values) const;

private:
    // The widget of a description under parent, named and connected; nullptr for a stretch.
    QWidget* make(const TControlDescription& c, QWidget* parent);

    QWidget* m_parent;
    QObject* m_context;
    Run m_run;
    Make m_make;
    QHash<QString, QObject*> m_controls;
};

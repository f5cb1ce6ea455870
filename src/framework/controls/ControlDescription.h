#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <vector>

class QBoxLayout;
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
        // A main window's menus and tool bars (parent: the object name of the menu or bar it
        // goes into). A menu's own object name is objectName + "Menu", its menu action's is
        // objectName.
        Menu,        // a menu of the menu bar (parent empty), else a submenu of the parent menu
        ToolBar,     // a tool bar (parent empty); caption: its title
        Action,      // an action of the window itself (parent empty: its key works while no
                     // bar shows it), else the one made before, shown again in the parent
        OwnControl,  // a control the window makes itself at this place; objectName says which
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
    // Menus and tool bars: where it goes, its symbol, its key, what it shows, its texts' numbers.
    QString parent{};  // the object name of the menu or tool bar it goes into; empty: none
    QString icon{};    // the symbol's resource name without folder and suffix; empty: none
    QString key{};     // a standard key's name ("Cut") or a key in portable text ("Ctrl+Ins")
    QString target{};  // what it shows: a menu button's submenu, a toggle entry's tool bar
    int textNumber = 0;  // a language text replacing the caption when the file has it
    int tag = 0;         // the number the program's messages and language file know it by
};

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
    // run: what a control's click, toggle or trigger starts, with the new checked state.
    // parent: the controls' parent widget; context: the object the connections live with.
    using Run = std::function<void(const TControlDescription& control, bool on)>;
    TControlBuilder(QWidget* parent, QObject* context, Run run);

    // The widgets in their order, put into boxes[place] in the order listed (stretches too).
    void Build(const std::vector<TControlDescription>& controls, const std::vector<QBoxLayout*>& boxes);
    // The entries and separators, added to the menu in their order.
    void Build(const std::vector<TControlDescription>& controls, QMenu* menu);
    // The control made under an object name; nullptr for none.
    QObject* Control(const QString& objectName) const { return m_controls.value(objectName); }
    template <class T>
    T* Get(const QString& objectName) const
    {
        return static_cast<T*>(Control(objectName));
    }
    // Sets each value's property on its control.
    void Apply(const QList<TControlValue>& values) const;

private:
    QWidget* m_parent;
    QObject* m_context;
    Run m_run;
    QHash<QString, QObject*> m_controls;
};

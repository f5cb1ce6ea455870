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
        // Built into nested containers (BuildNested) only:
        CheckBox,
        PushButton,
        RadioButton,
        Row,         // a box row in its container
        Column,      // a box column in its container
        Form,        // a form; its controls are rows with formLabel as the label
        Bar,         // a plain widget holding a box row
        Panel,       // a plain widget holding a box column
        Page,        // a page (a box column) of its tab widget, caption the tab's title
        Group,       // a titled box holding a box column; checkable: it rolls out when checked
        Menu,        // a menu; in a tool button the button's instant popup, else the parent widget's
        Custom,      // a control the window makes itself (BuildNested's make)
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
    // Nested building (BuildNested):
    QString key{};        // how the others and the window find it; empty: its object name
    QString parent{};     // the key of its container; empty: the root box
    QString after{};      // it goes right after this control of its box; empty: see at
    int at = -1;          // -1: at the end; -2: before the box's last item (its stretch); else the index
    int stretch = 0;      // its stretch in its box (of a Stretch: the stretch's)
    int margin = -1;      // Bar, Panel: the box's margins; -1: the style's
    QString formLabel{};  // in a form: the row's label

    // The key it is found by.
    const QString& Key() const { return key.isEmpty() ? objectName : key; }
    // The index it takes in its box of count items: right after its after control (at
    // afterIndex; -1 when the box lacks it: at the start), before the box's last item (at -2),
    // else at.
    int Place(int afterIndex, int count) const;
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
    // The controls nested by parent (the key of a container built before, or one given with
    // Add), in their order; those without a parent go into root. make makes the Custom ones
    // with the box they go into (nullptr in a tab widget): a widget it answers is placed like
    // the others, another object it placed itself. Entries and separators go into their menu,
    // pages into their tab widget. A control with a command starts run when clicked or
    // triggered; readOnly makes a line edit read-only and disables the others.
    using Make = std::function<QObject*(const TControlDescription& control, QBoxLayout* box)>;
    void BuildNested(const std::vector<TControlDescription>& controls, QBoxLayout* root, const Make& make = {});
    // A container made elsewhere that nested controls go into (a box's widget, a tab widget).
    void Add(const QString& key, QObject* container) { m_controls.insert(key, container); }
    // The control made under an object name (nested: under its key); nullptr for none.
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

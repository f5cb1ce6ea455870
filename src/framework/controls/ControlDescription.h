#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <vector>

class QBoxLayout;
class QGridLayout;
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
        GroupBox,    // a titled box with a grid: the next place of a grid build
        PushButton,
        CheckBox,
        Own,         // made by the window itself (TControlBuilder::Own); the builder names and places it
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
    // its cell in the grid of its place (a grid build)
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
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
    // A control of Kind::Own made by the window under its parent.
    using Own = std::function<QWidget*(const TControlDescription& control, QWidget* parent)>;
    // The widgets in their order into grids at their cells: place 0 is grid, each group box made
    // opens the next place (a box is listed before its controls). The widgets by index of controls.
    std::vector<QWidget*> Build(const std::vector<TControlDescription>& controls, QGridLayout* grid, const Own& own);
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

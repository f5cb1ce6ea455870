/*
 * Builds Qt widgets, layouts, menus and tool bars from lists of TControlDescription and wires
 * their signals to one run callback. Each build walks its list in ControlOrder and registers the
 * results by name in m_controls. Parents, menu targets, buddies and Apply look names up there, so
 * an entry that serves as a parent or target needs a lower order than those that refer to it. The
 * box and grid builds share make; the others create their objects themselves. Connections end with
 * m_context and hold copies of the callback and the description, so the list may go after the
 * build.
 */
#include "ControlDescription.h"

#include "FontButton.h"
#include "MyJvColorButton.h"
#include "PopFormButton.h"
#include "PopUpForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QKeySequence>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <numeric>
#include <utility>

using Kind = TControlDescription::Kind;

// Returns indexes and leaves the list as it is, so results can still be matched to their
// descriptions. The sort is stable: orders 2, 1, 2 give the indexes 1, 0, 2, with equal orders
// staying in list order.
std::vector<std::size_t> ControlOrder(const std::vector<TControlDescription>& controls)
{
    std::vector<std::size_t> order(controls.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return controls[a].order < controls[b].order; });
    return order;
}

// In the grid build, place picks the grid: 0 is the grid passed in, 1 the first group box made,
// and so on. Fields not set here keep their defaults.
TControlDescription GridControl(Kind kind, const QString& objectName, const QString& caption, int row, int column, int place,
                                int rowSpan, int columnSpan)
{
    TControlDescription c;
    c.kind = kind;
    c.objectName = objectName;
    c.caption = caption;
    c.place = place;
    c.row = row;
    c.column = column;
    c.rowSpan = rowSpan;
    c.columnSpan = columnSpan;
    return c;
}

TControlBuilder::TControlBuilder(QWidget* parent, QObject* context, Run run) : m_parent(parent), m_context(context), m_run(std::move(run)) {}

// Creates one control and registers it under its object name. Null means that the kind has no
// widget here or that m_make supplied none; nothing is registered then.
QWidget* TControlBuilder::make(const TControlDescription& c, QWidget* parent)
{
    // a copy of run: the connections outlive a builder that goes after Build
    const auto run = [r = m_run, c](bool on) { r(c, on); };
    QWidget* w = nullptr;
    QAbstractButton* clicks = nullptr;  // a button whose click starts its command
    switch (c.kind) {
    case Kind::ToolButton: {
        auto* b = new QToolButton(parent);
        b->setText(c.caption);
        b->setCheckable(c.checkable);
        // Checkable has to be set first, since a button that is not checkable ignores setChecked.
        // Both come before the connect, so the starting state does not run the command.
        b->setChecked(c.checked);
        // toggled, not clicked: a screen reader's toggle action changes the state without a click
        QObject::connect(b, c.checkable && !c.clickOnly ? &QToolButton::toggled : &QToolButton::clicked, m_context, run);
        w = b;
        break;
    }
    case Kind::LineEdit: {
        auto* e = new QLineEdit(c.text, parent);
        e->setReadOnly(c.readOnly);
        w = e;
        break;
    }
    case Kind::Label:
        w = new QLabel(c.caption, parent);
        break;
    case Kind::ComboBox: {
        auto* box = new QComboBox(parent);
        box->addItems(c.items);
        w = box;
        break;
    }
    case Kind::Own:
        w = m_make ? m_make(c, parent) : nullptr;
        break;
    // These kinds yield null, which the box build turns into a stretch and the grid build passes
    // over.
    case Kind::Stretch:
    case Kind::MenuEntry:
    case Kind::Separator:
    case Kind::Menu:
    case Kind::ToolBar:
    case Kind::Action:
    case Kind::Row:
    case Kind::Column:
    case Kind::Form:
    case Kind::Bar:
    case Kind::Panel:
    case Kind::Page:
        break;
    case Kind::CheckBox:
    case Kind::RadioButton: {
        QAbstractButton* b = c.kind == Kind::CheckBox ? static_cast<QAbstractButton*>(new QCheckBox(c.caption, parent))
                                                      : new QRadioButton(c.caption, parent);
        // Set before connecting, as toggled would otherwise run the command during the build.
        b->setChecked(c.checked);
        if (c.command)
            QObject::connect(b, &QAbstractButton::toggled, m_context, run);
        w = b;
        break;
    }
    case Kind::SpinBox: w = new QSpinBox(parent); break;
    case Kind::PushButton: w = clicks = new QPushButton(c.caption, parent); break;
    case Kind::GroupBox: w = new QGroupBox(c.caption, parent); break;
    case Kind::ListBox: w = new QListWidget(parent); break;
    case Kind::PlainTextEdit: {
        auto* e = new QPlainTextEdit(parent);
        e->setReadOnly(c.readOnly);
        if (!c.text.isEmpty())
            e->setPlainText(c.text);
        w = e;
        break;
    }
    case Kind::ProgressBar: w = new QProgressBar(parent); break;
    case Kind::ColorButton: w = clicks = new TMyJvColorButton(parent); break;
    case Kind::FontButton: w = clicks = new TFontButton(parent); break;
    case Kind::PopupButton: {
        auto* b = new TPopFormButton(parent);
        b->setText(c.caption);
        w = clicks = b;
        break;
    }
    }
    // Covers the push, colour, font and popup buttons, which set clicks above; the tool button,
    // check box and radio button made their own connections.
    if (clicks && c.command)
        QObject::connect(clicks, &QAbstractButton::clicked, m_context, run);
    if (!w)
        return nullptr;
    w->setObjectName(c.objectName);
    if (!c.tip.isEmpty())
        w->setToolTip(c.tip);
    if (!c.accessibleName.isEmpty())
        w->setAccessibleName(c.accessibleName);
    // Hiding explicitly before the first show keeps the control hidden when its parent is shown.
    if (c.hidden)
        w->setVisible(false);
    if (c.disabled)
        w->setEnabled(false);
    // A repeated name replaces the earlier entry, so lookups find the control made last.
    m_controls.insert(c.objectName, w);
    return w;
}

// Two passes: controls are created in ControlOrder, which sets the tab order, but are put into
// their boxes in list order. The result is indexed like the list, with null for a stretch.
std::vector<QWidget*> TControlBuilder::Build(const std::vector<TControlDescription>& controls, const std::vector<QBoxLayout*>& boxes)
{
    std::vector<QWidget*> made(controls.size(), nullptr);
    for (const std::size_t i : ControlOrder(controls))
        made[i] = make(controls[i], m_parent);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // at() throws when place names no box.
        QBoxLayout* box = boxes.at(std::size_t(controls[i].place));
        if (made[i])
            box->addWidget(made[i]);
        else
            box->addStretch();
        // The buddy may stand anywhere in the list, as all controls exist by now. The cast is
        // unchecked, so only a label may carry a buddy.
        if (!controls[i].buddy.isEmpty())
            static_cast<QLabel*>(made[i])->setBuddy(Get<QWidget>(controls[i].buddy));
    }
    return made;
}

std::vector<QWidget*> TControlBuilder::Build(const std::vector<TControlDescription>& controls, QGridLayout* grid)
{
    std::vector<QWidget*> made(controls.size(), nullptr);
    // Grows while building: each group box appends its own grid. With two group boxes, their
    // contents use places 1 and 2, counted in the order the boxes are made. A control ordered
    // before its group box would make at() throw.
    std::vector<QGridLayout*> grids{grid};
    for (const std::size_t i : ControlOrder(controls)) {
        const TControlDescription& c = controls[i];
        QGridLayout* into = grids.at(std::size_t(c.place));
        // made where its grid lies, so that the focus follows the order made
        QWidget* w = make(c, into && into->parentWidget() ? into->parentWidget() : m_parent);
        made[i] = w;
        if (!w)
            continue;
        // A negative column, or a null grid, leaves the control made and registered but not laid
        // out, for the caller to place.
        if (into && c.column >= 0)
            into->addWidget(w, c.row, c.column, c.rowSpan, c.columnSpan, c.alignLeft ? Qt::AlignLeft : Qt::Alignment());
        if (c.kind == Kind::GroupBox)
            grids.push_back(new QGridLayout(w));
    }
    // a label may come before the control it names
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (!controls[i].buddy.isEmpty())
            if (auto* label = qobject_cast<QLabel*>(made[i]))
                label->setBuddy(Get<QWidget>(controls[i].buddy));
    return made;
}

void TControlBuilder::Build(const std::vector<TControlDescription>& controls, QMenu* menu)
{
    // Each entry other than a separator becomes an action with its caption, whatever its kind.
    for (const std::size_t i : ControlOrder(controls)) {
        const TControlDescription& c = controls[i];
        QAction* a = c.kind == Kind::Separator ? menu->addSeparator() : menu->addAction(c.caption);
        a->setObjectName(c.objectName);
        a->setCheckable(c.checkable);
        QObject::connect(a, &QAction::triggered, m_context, [r = m_run, c](bool on) { r(c, on); });
        m_controls.insert(c.objectName, a);
    }
}

namespace {

// A standard key by its name ("Cut"), else a key in portable text ("Ctrl+Ins").
QKeySequence keyOf(const QString& key)
{
    bool standard = false;
    // keyToValue reports through the flag whether the name exists. "Cut" yields the platform's own
    // cut keys; "Ctrl+Ins" is no such name and is parsed as key text.
    const int value = QMetaEnum::fromType<QKeySequence::StandardKey>().keyToValue(key.toLatin1().constData(), &standard);
    return standard ? QKeySequence(QKeySequence::StandardKey(value)) : QKeySequence(key, QKeySequence::PortableText);
}

}  // namespace

// Fills the menu bar and tool bars in one pass. An Action without a parent creates the action;
// later Action entries with the same object name and a parent place that one action into menus and
// bars.
void TControlBuilder::BuildMainWindow(const std::vector<TControlDescription>& controls, QMainWindow* window)
{
    for (const std::size_t i : ControlOrder(controls)) {
        const TControlDescription& c = controls[i];
        // Menus are registered with "Menu" appended, so a menu and a bar or action may share a
        // name. The parent "Edit" is looked up as menu "EditMenu" first and as tool bar "Edit"
        // only if there is no such menu.
        auto* menu = c.parent.isEmpty() ? nullptr : qobject_cast<QMenu*>(m_controls.value(c.parent + QStringLiteral("Menu")));
        auto* bar = menu || c.parent.isEmpty() ? nullptr : qobject_cast<QToolBar*>(m_controls.value(c.parent));
        QAction* a = nullptr;
        switch (c.kind) {
        case Kind::Menu: {
            QMenu* m = !menu ? window->menuBar()->addMenu(c.caption) : new QMenu(c.caption, menu);
            m->setObjectName(c.objectName + QStringLiteral("Menu"));
            m->setToolTipsVisible(true);
            if (menu)
                menu->addMenu(m);
            m_controls.insert(m->objectName(), m);
            // The menu's own action goes on to receive the name and icon below, then leaves the
            // loop before the parts meant for commands.
            a = m->menuAction();
            break;
        }
        case Kind::ToolBar: {
            auto* t = new QToolBar(c.caption, window);
            t->setObjectName(c.objectName);
            t->setAccessibleName(c.caption);
            t->setIconSize(QSize(16, 16));
            window->addToolBar(Qt::TopToolBarArea, t);
            if (c.hidden)
                t->hide();
            m_controls.insert(c.objectName, t);
            continue;
        }
        case Kind::Separator:
            if (menu)
                menu->addSeparator();
            else if (bar)
                bar->addSeparator();
            continue;
        case Kind::Own:
            // The result is not used, so m_make has to put what it makes into the menu or bar
            // itself.
            if (m_make)
                m_make(c, menu ? static_cast<QWidget*>(menu) : bar);
            continue;
        case Kind::Action:
        case Kind::MenuEntry:
            if (c.kind == Kind::Action && !c.parent.isEmpty()) {
                // Only a reference: the action must already have been made by an entry without a
                // parent, as the pointer is used below without a check.
                a = qobject_cast<QAction*>(m_controls.value(c.objectName));
                break;
            }
            a = new QAction(c.caption, window);
            // Added to the window itself, the action's shortcut works even while no menu or bar
            // contains it.
            if (c.kind == Kind::Action)
                window->addAction(a);
            break;
        default:  // the controls of a page: none in a menu or a bar
            continue;
        }
        const bool shared = c.kind == Kind::Action && !c.parent.isEmpty();
        a->setObjectName(c.objectName);
        if (!c.icon.isEmpty())
            a->setIcon(QIcon(QStringLiteral(":/icons/") + c.icon + QStringLiteral(".svg")));
        if (c.kind == Kind::Menu)
            continue;
        // An entry with a target opens that menu instead of a command; the menu has to come
        // earlier in the order to be found.
        QMenu* shows = c.kind == Kind::MenuEntry && !c.target.isEmpty()
                           ? qobject_cast<QMenu*>(m_controls.value(c.target + QStringLiteral("Menu")))
                           : nullptr;
        if (shows)
            a->setMenu(shows);
        if (menu)
            menu->addAction(a);
        else if (bar)
            bar->addAction(a);
        // The bar creates the button when the action is added, so it can be fetched only now.
        // InstantPopup makes a plain click open the menu.
        if (auto* button = shows && bar ? qobject_cast<QToolButton*>(bar->widgetForAction(a)) : nullptr) {
            button->setPopupMode(QToolButton::InstantPopup);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        // The first entry already registered and connected the action; connecting again here would
        // run the command once more per place for a single trigger.
        if (shared)
            continue;
        m_controls.insert(c.objectName, a);
        if (!c.key.isEmpty())
            a->setShortcut(keyOf(c.key));
        if (c.checkable) {
            a->setCheckable(true);
            a->setChecked(c.checked);
        }
        // triggered does not fire on setChecked, so neither the starting state nor a later change
        // from code runs the command.
        QObject::connect(a, &QAction::triggered, m_context, [r = m_run, c](bool on) { r(c, on); });
    }
}

// Gives the insert position in a box. After an item at index 0 it is 1. Without after, at = -2
// means before the last item, so 3 items give 2; at = -1 passes through, which Qt's insert calls
// take as the end.
int TControlDescription::Place(int afterIndex, int count) const
{
    if (!after.isEmpty())
        return afterIndex + 1;
    return at == -2 ? count - 1 : at;
}

// Builds a tree of layouts and widgets below root. Each entry names its parent by the key that
// parent was registered under, so a parent must come earlier in the order.
void TControlBuilder::BuildNested(const std::vector<TControlDescription>& controls, QBoxLayout* root, const NestedMake& make)
{
    for (const std::size_t i : ControlOrder(controls)) {
        const TControlDescription& c = controls[i];
        QObject* into = c.parent.isEmpty() ? root : m_controls.value(c.parent);
        // A widget without a layout stays itself, which lets the casts below recognise a tab
        // widget and the menu branch a tool button.
        if (auto* holder = qobject_cast<QWidget*>(into); holder && holder->layout())
            into = holder->layout();  // a box's controls go into its layout
        auto* box = qobject_cast<QBoxLayout*>(into);
        auto* tabs = qobject_cast<QTabWidget*>(into);
        const auto run = [r = m_run, c](bool on) { r(c, on); };
        if (c.kind == Kind::MenuEntry || c.kind == Kind::Separator) {
            auto* menu = qobject_cast<QMenu*>(into);
            QAction* a = c.kind == Kind::Separator ? menu->addSeparator() : menu->addAction(c.caption);
            a->setCheckable(c.checkable);
            a->setChecked(c.checked);
            if (c.command != 0)
                QObject::connect(a, &QAction::triggered, m_context, run);
            m_controls.insert(c.Ref(), a);
            continue;
        }
        if (c.kind == Kind::Stretch) {
            box->addStretch(c.stretch);
            continue;
        }
        if (c.kind == Kind::Menu) {
            auto* button = qobject_cast<QToolButton*>(into);
            // setMenu does not take ownership, so the menu needs the button, or else m_parent, as
            // its parent to be freed.
            auto* menu = new QMenu(button ? static_cast<QWidget*>(button) : m_parent);
            menu->setObjectName(c.objectName);
            if (button)
                button->setPopupMode(QToolButton::InstantPopup), button->setMenu(menu);
            m_controls.insert(c.Ref(), menu);
            continue;
        }
        QObject* made = nullptr;
        QWidget* w = nullptr;
        QLayout* lay = nullptr;
        // Widgets start without a parent; adding them to a tab widget or layout below gives them
        // one. Bars, panels, pages and group boxes get their layout at once, because their
        // children look for it.
        switch (c.kind) {
        case Kind::Row: made = lay = new QHBoxLayout; break;
        case Kind::Column: made = lay = new QVBoxLayout; break;
        case Kind::Form: made = lay = new QFormLayout; break;
        case Kind::Bar: w = new QWidget, lay = new QHBoxLayout(w); break;
        case Kind::Panel:
        case Kind::Page: w = new QWidget, lay = new QVBoxLayout(w); break;
        case Kind::Label: w = new QLabel(c.caption); break;
        case Kind::LineEdit: w = new QLineEdit; break;
        case Kind::ComboBox: w = new QComboBox; break;
        case Kind::CheckBox: w = new QCheckBox(c.caption); break;
        case Kind::PushButton: w = new QPushButton(c.caption); break;
        case Kind::ToolButton: w = new QToolButton, static_cast<QToolButton*>(w)->setText(c.caption); break;
        case Kind::RadioButton: w = new QRadioButton(c.caption); break;
        case Kind::GroupBox: {
            auto* g = new QGroupBox(c.caption);
            g->setCheckable(c.checkable);
            // Has to follow setCheckable, which checks the box when it turns the feature on.
            g->setChecked(c.checked);
            w = g, lay = new QVBoxLayout(g);
            break;
        }
        case Kind::Own: {
            // make may return a widget, which is named and placed below like the others, or
            // something it has placed itself, which is only registered. box is null when the
            // parent is not a box layout.
            QObject* own = make(c, box);
            w = qobject_cast<QWidget*>(own);
            if (!w) {  // placed by make
                m_controls.insert(c.Ref(), own);
                continue;
            }
            break;
        }
        case Kind::Stretch:
        case Kind::MenuEntry:
        case Kind::Separator:
        case Kind::Menu:
        case Kind::SpinBox:  // kinds of the other builds
        case Kind::ListBox:
        case Kind::PlainTextEdit:
        case Kind::ProgressBar:
        case Kind::ColorButton:
        case Kind::FontButton:
        case Kind::PopupButton:
        case Kind::ToolBar:
        case Kind::Action: continue;
        }
        // A negative margin keeps the style's own.
        if (lay && c.margin >= 0)
            lay->setContentsMargins(c.margin, c.margin, c.margin, c.margin);
        // A line edit stays focusable and its text can be copied; other widgets are disabled
        // instead.
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && c.readOnly)
            edit->setReadOnly(true);
        else if (c.readOnly)
            w->setEnabled(false);
        // clicked, not toggled, so setting a check mark from code does not run the command.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && c.command != 0)
            QObject::connect(b, &QAbstractButton::clicked, m_context, run);
        if (w) {
            made = w;
            if (!c.objectName.isEmpty())
                w->setObjectName(c.objectName);
            if (!c.accessibleName.isEmpty())
                w->setAccessibleName(c.accessibleName);
            if (!c.tip.isEmpty())
                w->setToolTip(c.tip);
            // The tab widget shows and hides its pages itself, so a hidden page is handled through
            // its tab below.
            if (c.hidden && !tabs)
                w->hide();
        }
        if (tabs) {
            const int tab = tabs->addTab(w, c.caption);
            if (c.hidden)
                tabs->setTabVisible(tab, false);
        } else if (auto* form = qobject_cast<QFormLayout*>(into))
            form->addRow(c.formLabel, w);
        else {
            // Positions count stretches and nested layouts too, and refer to what the box holds at
            // this moment, so later inserts can still shift the item.
            const int place = c.Place(box->indexOf(qobject_cast<QWidget*>(m_controls.value(c.after))), box->count());
            if (w)
                box->insertWidget(place, w, c.stretch);
            else
                box->insertLayout(place, lay, c.stretch);
        }
        m_controls.insert(c.Ref(), made);
    }
}

// Sets Qt properties by name on what was built; each object name must be registered, as the lookup
// is not checked. The list's order matters where one property limits another: a spin box with the
// default maximum of 99 turns a value of 150 into 99 unless its maximum is raised first.
void TControlBuilder::Apply(const QList<TControlValue>& values) const
{
    for (const TControlValue& v : values)
        m_controls.value(v.objectName)->setProperty(v.property, v.value);
}

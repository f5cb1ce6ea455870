/*
 * Replaces Qt's accessibility object for combo boxes with one that reports the given accessible
 * name separately from the current value. InstallComboBoxNames registers a factory, and Qt calls
 * it when an assistive client first asks about an object. The interface keeps no state of its own:
 * children, texts and states are read from the live combo box at each query, so they follow a
 * change of editability or text.
 */
#include "ComboAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPoint>

namespace {

// The combo box as Qt shows it (its list and, when editable, its edit field as children), with
// the accessible name it was given.
class TComboBoxAccessible final : public QAccessibleWidget {
public:
    explicit TComboBoxAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    // childCount, child and indexOfChild must agree: the list is index 0 and the edit field is
    // index 1, present only while the box is editable.
    int childCount() const override { return combo()->isEditable() && combo()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0 && combo()->view())
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable() && combo()->lineEdit())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }
    // Only the edit field can be hit, since the list opens in a popup window of its own. The point
    // comes in screen coordinates and is mapped before the test against the local rectangle.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QLineEdit* edit = combo()->isEditable() ? combo()->lineEdit() : nullptr;
        if (edit && edit->rect().contains(edit->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }
    // the edit field has the focus of an editable combo box
    QAccessibleInterface* focusChild() const override { return combo()->isEditable() ? child(1) : nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // While editable, the typed text is the value, even if it matches no entry of the list.
        const QString value = combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text() : combo()->currentText();
        switch (t) {
        case QAccessible::Name:
            // With the name "Region" and the value "D-BY", Name gives "Region" and Value gives
            // "D-BY"; without a name both give "D-BY".
            return combo()->accessibleName().isEmpty() ? value : combo()->accessibleName();
        case QAccessible::Value:
            return value;
        case QAccessible::Accelerator:
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.editable = combo()->isEditable();
        st.expandable = true;
        st.expanded = combo()->view() && combo()->view()->isVisible();
        // Expanded and collapsed are kept opposite, so a reader can tell a closed list from a
        // control that cannot open.
        st.collapsed = !st.expanded;
        return st;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    QString localizedActionDescription(const QString& name) const override
    {
        if (name == showMenuAction() || name == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return QString();
    }
    void doAction(const QString& name) override
    {
        if (name != showMenuAction() && name != pressAction())
            return;
        // Both actions toggle: a second call closes the list that the first one opened.
        if (combo()->view() && combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* comboBoxFactory(const QString&, QObject* object)
{
    // The cast also accepts subclasses of QComboBox. Null for other objects lets Qt go on to its
    // other factories.
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return new TComboBoxAccessible(combo);
    return nullptr;
}

}  // namespace

void InstallComboBoxNames()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(comboBoxFactory);
}

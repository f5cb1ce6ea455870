/*
 * Lets the user type or pick a value and holds back reports while text is being typed. The key
 * rule and the popup share one flag, m_changeAllowed: a key that carries text clears it, Enter or
 * opening the list sets it, and a pick reaches the callbacks only while it is set. Numbers are
 * read from and written to the edit text, and a delegate belonging to the combo box draws the
 * separator item.
 */
#include "MyComboBox.h"

#include "Drawing.h"
#include "TextFunctions.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws the separator item: its text in the normal height, a line 4 px below it.
class TComboSeparatorDelegate final : public QStyledItemDelegate {
public:
    TComboSeparatorDelegate(TMyComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The index is asked of the combo box at each call, so a moved separator needs no new
        // delegate.
        if (index.row() == m_combo->SeperatorItem())
            s.setHeight(ScaleFromDesign(25, m_combo->logicalDpiY()));
        return s;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->fillRect(option.rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        // The qualified call skips this class's own sizeHint, whose taller separator height would
        // push the text down. With a normal height of 17 the line lies 21 px below the top of the
        // item.
        const int normal = QStyledItemDelegate::sizeHint(option, index).height();
        QRect textRect = option.rect.adjusted(2, 0, 0, 0);
        textRect.setHeight(normal);
        painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
        if (index.row() == m_combo->SeperatorItem()) {
            const int y = option.rect.top() + normal + 4;
            painter->setPen(QColor(138, 134, 122));
            painter->drawLine(option.rect.left(), y, option.rect.right(), y);
        }
    }

private:
    TMyComboBox* m_combo;
};

}  // namespace

TMyComboBox::TMyComboBox(QWidget* parent) : QComboBox(parent)
{
    // The line edit exists only once the box is editable, so this must come before the event
    // filter is installed.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
    // activated is a pick by the user (list or arrow keys), never a change made in code.
    connect(this, &QComboBox::activated, this, [this] { changed(); });
}

void TMyComboBox::changed()
{
    // After typing "ab", a move through the items with the arrow keys stays unreported because the
    // flag is still clear.
    if (!m_changeAllowed)
        return;
    if (OnChange)
        OnChange(this);
    if (OnValueChange)
        OnValueChange(this);
}

void TMyComboBox::showPopup()
{
    m_changeAllowed = true;
    QComboBox::showPopup();
}

bool TMyComboBox::ruleForKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_changeAllowed = true;
        if (OnValueChange)
            OnValueChange(this);
        // Using up the key also keeps QComboBox from handling Enter itself, which could emit
        // activated and report the value a second time.
        return true;
    }
    // Cursor keys carry no text and leave the flag alone; Backspace carries a control character
    // and so counts as typing.
    if (!event->text().isEmpty())
        m_changeAllowed = false;
    return false;
}

// Keys reach the combo box (the line edit's focus proxy) and, when it has the focus itself,
// the line edit.
void TMyComboBox::keyPressEvent(QKeyEvent* event)
{
    if (ruleForKey(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool TMyComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && ruleForKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

int TMyComboBox::ZahlInt() const { return StrToIntSafe(currentText()); }

void TMyComboBox::SetZahlInt(int value)
{
    // setEditText does not emit activated, so a number set in code fires neither callback.
    setEditText(value != 0 || m_nullAnzeigen ? QString::number(value) : QString());
}

double TMyComboBox::ZahlReal() const { return StrToFloatSafe(currentText()); }

void TMyComboBox::SetZahlReal(double value)
{
    setEditText(value == 0 && !m_nullAnzeigen ? QString() : FloatToStrExt(value, m_zLaenge, m_zNachkomma));
}

void TMyComboBox::SetSeperatorItem(int index)
{
    m_seperatorItem = index;
    // A view does not own its delegate, so the combo box is made the parent, and a replaced
    // delegate lives as long as the box. The type check keeps a move from item 3 to item 5 from
    // creating another one.
    if (index >= 0 && !dynamic_cast<TComboSeparatorDelegate*>(view()->itemDelegate()))
        view()->setItemDelegate(new TComboSeparatorDelegate(this));
    else if (index < 0 && dynamic_cast<TComboSeparatorDelegate*>(view()->itemDelegate()))
        view()->setItemDelegate(new QStyledItemDelegate(this));
}

/*
 * Keeps a set of radio buttons in step with a field. The button ids in m_group are the item
 * indexes, so item, stored value and button are found by one number, and m_value holds the text
 * last loaded or chosen. Loading runs from DataChange to SetValue; a click runs through clicked,
 * which obtains edit state, takes the value and marks the link. The event filter on the buttons
 * notices the focus leaving the group and has leave write the value.
 */
#include "MyDBRadioGroup.h"

#include "DBControlRules.h"
#include "ExceptionText.h"
#include "MessageDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QTimer>

TMyDBRadioGroup::TMyDBRadioGroup(QWidget* parent) : QGroupBox(parent)
{
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    m_layout = new QGridLayout(this);
    // idClicked comes from real clicks and not from setChecked, so loading a record does not put
    // it into edit state.
    connect(m_group, &QButtonGroup::idClicked, this, &TMyDBRadioGroup::clicked);
}

void TMyDBRadioGroup::SetDataSource(TMemTable* table)
{
    m_link.SetDataSource(table);
    DataChange();
}

void TMyDBRadioGroup::SetDataField(const QString& name)
{
    m_link.SetDataField(name);
    DataChange();
}

void TMyDBRadioGroup::SetItems(const QStringList& items)
{
    m_items = items;
    // The buttons must exist before DataChange looks for the one to check.
    rebuild();
    DataChange();
}

void TMyDBRadioGroup::SetValues(const QStringList& values)
{
    m_values = values;
    DataChange();
}

void TMyDBRadioGroup::SetColumns(int columns)
{
    // At least one column, because rebuild divides by this number.
    m_columns = std::max(1, columns);
    rebuild();
}

void TMyDBRadioGroup::rebuild()
{
    // Read before the buttons are deleted, since the group then has no checked id. If the new list
    // is too short for it, SetItemIndex finds no button and leaves nothing selected.
    const int selected = ItemIndex();
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    // Rounded up, and the items fill column by column: 5 items in 2 columns give (5 + 2 - 1) / 2 =
    // 3 rows, so item 3 goes to row 0, column 1.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new QRadioButton(m_items.at(i), this);
        b->setAccessibleName(m_items.at(i));
        b->installEventFilter(this);
        m_group->addButton(b, i);
        m_layout->addWidget(b, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
    }
    SetItemIndex(selected);
}

QRadioButton* TMyDBRadioGroup::Button(int index) const { return qobject_cast<QRadioButton*>(m_group->button(index)); }

int TMyDBRadioGroup::ItemIndex() const { return m_group->checkedId(); }

void TMyDBRadioGroup::SetItemIndex(int index)
{
    // An index without a button, such as -1 for a value no item stores, falls through to clearing
    // the selection.
    if (QAbstractButton* b = m_group->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; clearing needs a moment without it.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

void TMyDBRadioGroup::SetValue(const QString& v)
{
    m_value = v;
    const int index = ItemIndex();
    // A selection that already stores v is kept. When two items store the same value, choosing the
    // second therefore does not jump to the first, which RadioIndexOfValue would return.
    if (index >= 0 && RadioItemValue(m_items, m_values, index) == v)
        return;
    SetItemIndex(RadioIndexOfValue(m_items, m_values, v));
    if (OnChange)
        OnChange(this);
}

void TMyDBRadioGroup::SetCaptionFont(const QFont& font)
{
    m_captionFont = font;
    m_captionFontSet = true;
    update();
}

void TMyDBRadioGroup::SetShowFrame(bool on)
{
    m_showFrame = on;
    update();
}

void TMyDBRadioGroup::DataChange()
{
    m_link.SetModified(false);
    SetValue(m_link.Text());
}

void TMyDBRadioGroup::UpdateRecord()
{
    if (m_link.Modified())
        m_link.WriteText(m_value);
}

// Qt has already checked the clicked button when this runs. m_value still holds the earlier value
// until SetValue is called, which is what makes the way back possible when editing is refused.
void TMyDBRadioGroup::clicked(int index)
{
    const QString value = RadioItemValue(m_items, m_values, index);
    bool canModify = false;
    try {
        canModify = m_link.Edit();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    if (!canModify) {
        // The record may not change: the selection goes back to the stored value.
        SetItemIndex(RadioIndexOfValue(m_items, m_values, m_value));
        return;
    }
    SetValue(value);
    m_link.SetModified(true);
}

void TMyDBRadioGroup::leave()
{
    try {
        UpdateRecord();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
        // Back to the group once the focus change has finished.
        QTimer::singleShot(0, this, [this] {
            QAbstractButton* b = m_group->checkedButton();
            // With nothing selected the first button takes the focus; a group without items has
            // none to offer.
            if (!b)
                b = m_group->button(0);
            if (b)
                b->setFocus(Qt::OtherFocusReason);
        });
    }
}

void TMyDBRadioGroup::firstChar(QChar ch)
{
    const TRadioSearch r = RadioFirstCharSearch(m_items, m_searchStart, ch);
    // Stored even when the found item is already selected, so pressing the letter again moves on.
    // A letter without a match sets the start back to 0.
    m_searchStart = r.nextStart;
    if (r.selected < 0)
        return;
    QAbstractButton* b = m_group->button(r.selected);
    b->setFocus(Qt::OtherFocusReason);
    if (ItemIndex() != r.selected) {
        b->setChecked(true);
        // setChecked does not emit idClicked, so the edit request and the change mark are
        // triggered by hand.
        clicked(r.selected);
    }
}

// The buttons hold the focus, not the group box, so leaving, Escape, Backspace and letters are
// caught on their way to the buttons. Returning true keeps a key from the button.
bool TMyDBRadioGroup::eventFilter(QObject* watched, QEvent* e)
{
    if (!m_group->buttons().contains(qobject_cast<QAbstractButton*>(watched)))
        return QGroupBox::eventFilter(watched, e);
    if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Qt has already set the new focus widget when FocusOut arrives, so moving between two
        // buttons of this group is recognised and writes nothing.
        QWidget* now = QApplication::focusWidget();
        // Switching windows is no leaving; the focus moving out of the group is.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && now && !isAncestorOf(now))
            leave();
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            DataChange();
            return true;
        }
        if (k->key() == Qt::Key_Backspace) {
            try {
                m_link.Edit();
            } catch (const std::exception& ex) {
                ShowErrorMsg(ExceptionText(ex));
            }
            return true;
        }
        const QString text = k->text();
        // Space is left out of the search because it presses the focused button.
        if (m_searchFirstChar && text.size() == 1 && text.at(0).isPrint() && text.at(0) != QLatin1Char(' ')) {
            firstChar(text.at(0));
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, e);
}

void TMyDBRadioGroup::paintEvent(QPaintEvent*)
{
    // The caption in its own font; without a frame only the caption is drawn.
    QStylePainter p(this);
    QStyleOptionGroupBox opt;
    initStyleOption(&opt);
    const QFont captionFont = m_captionFontSet ? m_captionFont : font();
    // Metrics and painter need the same font; otherwise the caption's space would be measured for
    // one font and drawn in another.
    opt.fontMetrics = QFontMetrics(captionFont);
    p.setFont(captionFont);
    if (!m_showFrame)
        opt.subControls &= ~QStyle::SubControls(QStyle::SC_GroupBoxFrame);
    p.drawComplexControl(QStyle::CC_GroupBox, opt);
}

/*
 * Shows a field's value as a check state and writes it back when the focus leaves. DataChange
 * loads the field and drops a pending change; nextCheckState obtains edit state, flips the box and
 * marks the link, and UpdateRecord writes only while that mark is set. The setters for source,
 * field, texts, inversion and null value end in DataChange, so calling one discards a toggle that
 * has not been written yet.
 */
#include "MyDBCheckBox.h"

#include "ExceptionText.h"
#include "MessageDlg.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTimer>

TMyDBCheckBox::TMyDBCheckBox(QWidget* parent) : QCheckBox(parent)
{
    setTristate(true);
    setCheckState(Qt::Unchecked);
}

TCheckBoxRule TMyDBCheckBox::currentRule() const
{
    TCheckBoxRule rule = m_rule;
    // The field kind is asked for at each use, because table and field name can change after the
    // rule was set up.
    rule.isBoolean = m_link.IsBoolean();
    return rule;
}

void TMyDBCheckBox::SetDataSource(TMemTable* table)
{
    m_link.SetDataSource(table);
    DataChange();
}

void TMyDBCheckBox::SetDataField(const QString& name)
{
    m_link.SetDataField(name);
    DataChange();
}

void TMyDBCheckBox::SetValueChecked(const QString& text)
{
    m_rule.valueChecked = text;
    DataChange();
}

void TMyDBCheckBox::SetValueUnchecked(const QString& text)
{
    m_rule.valueUnchecked = text;
    DataChange();
}

void TMyDBCheckBox::SetInverted(bool on)
{
    m_rule.inverted = on;
    DataChange();
}

void TMyDBCheckBox::SetNullValue(Qt::CheckState state)
{
    m_rule.nullValue = state;
    DataChange();
}

Qt::CheckState TMyDBCheckBox::FieldState() const
{
    if (m_link.Field() < 0)
        return Qt::Unchecked;
    return CheckStateOfValue(currentRule(), m_link.Value());
}

void TMyDBCheckBox::DataChange()
{
    m_link.SetModified(false);
    setCheckState(FieldState());
}

void TMyDBCheckBox::UpdateRecord()
{
    if (m_link.Modified())
        m_link.Write(ValueOfCheckState(currentRule(), checkState()));
}

void TMyDBCheckBox::nextCheckState()
{
    // The record must go into edit state before the box may change.
    bool canModify = false;
    try {
        canModify = m_link.Edit();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    if (!canModify)
        return;
    // Unchecked and grayed both go to checked, so toggling never arrives at grayed, which would be
    // written as null.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    m_link.SetModified(true);
}

void TMyDBCheckBox::keyPressEvent(QKeyEvent* e)
{
    // Without a pending change Escape goes on to the base class, so a surrounding dialog can still
    // react to it.
    if (e->key() == Qt::Key_Escape && m_link.Modified()) {
        DataChange();
        e->accept();
        return;
    }
    // Backspace only asks for edit state; the box keeps its state and no change is marked.
    if (e->key() == Qt::Key_Backspace) {
        try {
            m_link.Edit();
        } catch (const std::exception& ex) {
            ShowErrorMsg(ExceptionText(ex));
        }
        e->accept();
        return;
    }
    QCheckBox::keyPressEvent(e);
}

void TMyDBCheckBox::focusOutEvent(QFocusEvent* e)
{
    QCheckBox::focusOutEvent(e);
    // Another window or a popup taking the focus does not count as leaving, so the change stays
    // pending.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    try {
        UpdateRecord();
    } catch (const std::exception& ex) {
        ShowErrorMsg(ExceptionText(ex));
        // The focus change is still under way here, so the box takes the focus back from the event
        // loop.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
}

void TMyDBCheckBox::PaintCopy(QPainter* painter, const QRect& rect) const
{
    PaintCheckBox(painter, rect, FieldState(), this);
}

void TMyDBCheckBox::PaintCheckBox(QPainter* painter, const QRect& rect, Qt::CheckState state, const QWidget* widget)
{
    QStyleOptionButton opt;
    if (widget)
        opt.initFrom(widget);
    opt.rect = rect;
    // initFrom takes over the control's own focus, which has no place in a painted cell. Enabled
    // is forced below, so a disabled control still paints normal cells.
    opt.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_HasFocus);
    opt.state |= QStyle::State_Enabled;
    opt.state |= state == Qt::Checked ? QStyle::State_On
                 : state == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The indicator alone, centred in the cell.
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, widget);
    // A 13 by 13 indicator in a cell of 100 by 20 at 0,0 lands at x = 87 / 2 = 43 and y = 7 / 2 =
    // 3.
    opt.rect = QRect(rect.x() + (rect.width() - w) / 2, rect.y() + (rect.height() - h) / 2, w, h);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, painter, widget);
}

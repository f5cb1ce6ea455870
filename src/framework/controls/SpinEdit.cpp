/*
 * Steps a number by button or arrow key and filters what can be typed. Both ways of stepping end
 * in UpClick or DownClick, which ask the step rules for a new value and write it through
 * applyValue; the value type decides there between whole and real numbers. Other keys pass a
 * character check before the numeric edit sees them. When the focus leaves, the numeric edit
 * checks the text first, and only a valid number is then fitted to the limits.
 */
#include "SpinEdit.h"

#include "FormatSettings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

namespace {

constexpr int kSpinButtonWidth = 15;

}  // namespace

TTimerSpeedButton::TTimerSpeedButton(bool pfeilUp, QWidget* parent) : QToolButton(parent), m_pfeilUp(pfeilUp)
{
    // With auto-repeat QToolButton emits clicked again and again while held, so a held half keeps
    // stepping without a timer here.
    setAutoRepeat(true);
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
    // The halves do not take the focus themselves, since the edit they sit in would otherwise be
    // left at each click.
    setFocusPolicy(Qt::NoFocus);
}

void TTimerSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect r = rect();
    p.fillRect(r, pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    if (isDown())
        p.drawLine(1, r.height() - 2, r.width() - 2, r.height() - 2);
    else
        p.drawLine(1, 1, 1, r.height() - 2);
    // A triangle 6 px wide at its base, placed towards the middle line of the whole button.
    const int shift = isDown() ? 1 : 0;
    // In a half 15 px wide and 10 high, an upward arrow has its base from x 4 to 10 at y 7 and its
    // tip at y 4. Pressing moves all three points one pixel right and down.
    const int cx = r.width() / 2 + shift;
    const int h = 3;
    const int baseY = m_pfeilUp ? r.height() - 3 + shift : 2 + shift;
    const int tipY = m_pfeilUp ? baseY - h : baseY + h;
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Dark));
    p.drawPolygon(QPolygon({QPoint(cx - 3, baseY), QPoint(cx + 3, baseY), QPoint(cx, tipY)}));
}

TMySpinButton::TMySpinButton(QWidget* parent)
    : QWidget(parent), m_up(new TTimerSpeedButton(true, this)), m_down(new TTimerSpeedButton(false, this))
{
    m_up->setAccessibleName(QStringLiteral("Wert erhöhen"));
    m_down->setAccessibleName(QStringLiteral("Wert verringern"));
    connect(m_up, &QToolButton::clicked, this, [this] {
        if (OnUpClick)
            OnUpClick();
    });
    connect(m_down, &QToolButton::clicked, this, [this] {
        if (OnDownClick)
            OnDownClick();
    });
    resize(20, 25);
}

void TMySpinButton::SetRepeatTimes(int firstMs, int nextMs)
{
    for (TTimerSpeedButton* b : {m_up, m_down}) {
        b->setAutoRepeatDelay(firstMs);
        b->setAutoRepeatInterval(nextMs);
    }
}

void TMySpinButton::resizeEvent(QResizeEvent*)
{
    const int w = qMax(width(), kSpinButtonWidth);
    // For an odd height of 21 the upper half gets 10 px and the lower 11, so no gap is left.
    m_up->setGeometry(0, 0, w, height() / 2);
    m_down->setGeometry(0, height() / 2, w, height() - height() / 2);
}

TMySpinEdit::TMySpinEdit(QWidget* parent) : TZahlEdit(parent), m_button(new TMySpinButton(this))
{
    m_button->setCursor(Qt::ArrowCursor);
    m_button->OnUpClick = [this] {
        // Focus taken here carries the mouse reason, so a number field that loses it treats this
        // as an ordinary leaving and checks its text.
        setFocus(Qt::MouseFocusReason);
        UpClick();
    };
    m_button->OnDownClick = [this] {
        setFocus(Qt::MouseFocusReason);
        DownClick();
    };
    setText(QStringLiteral("0"));
    // Keeps the text from running under the button: 15 px for the button and 2 px for the gap to
    // the right edge, the same sum resizeEvent uses.
    setTextMargins(0, 0, kSpinButtonWidth + 2, 0);
}

void TMySpinEdit::applyValue(double value)
{
    // The step and clamp rules return their result in one form for both value types; whole numbers
    // are cast here so that they are written without decimals.
    if (m_valueType == TValueType::tReal)
        SetZahlReal(value);
    else
        SetZahlInt(int(value));
}

void TMySpinEdit::UpClick()
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    // Both readings of the text and both increments are handed over, and the value type tells the
    // rule which to use. An empty result means that the step is refused, and the text stays
    // untouched.
    if (const auto v = SpinStepUp(m_valueType, ZahlReal(), ZahlInt(), m_incrementInt, m_incrementReal, m_maxValue))
        applyValue(*v);
}

void TMySpinEdit::DownClick()
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    if (const auto v = SpinStepDown(m_valueType, ZahlReal(), ZahlInt(), m_incrementInt, m_incrementReal, m_minValue))
        applyValue(*v);
}

bool TMySpinEdit::IsValidChar(QChar key) const
{
    const bool control = key.unicode() < 32 || key.unicode() == 127;
    // With the editor off, control characters such as Tab and Escape still pass, but Backspace (8)
    // and Enter (13) do not.
    if (!m_editorEnabled)
        return control && key.unicode() != 8 && key.unicode() != 13;
    if (control)
        return key.unicode() != 13;
    // isDigit also accepts digits of other scripts, so the limit of 128 narrows it to 0 to 9.
    return key == QLatin1Char('+') || key == QLatin1Char('-') || (key.isDigit() && key.unicode() < 128) ||
           key == formatSettings().decimalSeparator;
}

void TMySpinEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        UpClick();
        event->accept();
        return;
    case Qt::Key_Down:
        DownClick();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        TZahlEdit::keyPressEvent(event);  // the numeric edit's check and the default button
        return;
    default: break;
    }
    // This must precede the character check, which lets Ctrl combinations through and would not
    // stop Ctrl+V or Ctrl+X.
    if ((event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) &&
        (!m_editorEnabled || isReadOnly())) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Delete carries no text in Qt; it edits like Backspace.
    const QChar key = event->key() == Qt::Key_Delete ? QChar(8) : (typed.isEmpty() ? QChar() : typed.at(0));
    // Keys without text, such as Home, give a null character and pass on to the numeric edit, as
    // do Ctrl combinations such as copy.
    if (!key.isNull() && !(event->modifiers() & Qt::ControlModifier) && !IsValidChar(key)) {
        QApplication::beep();
        event->accept();
        return;
    }
    TZahlEdit::keyPressEvent(event);
}

void TMySpinEdit::focusOutEvent(QFocusEvent* event)
{
    TZahlEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::MouseFocusReason && reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
        reason != Qt::ShortcutFocusReason)
        return;
    if (!IsValidText())
        return;  // the numeric edit refuses the text first
    // With limits 1 and 10 a typed 25 becomes 10; an empty result leaves the text as typed.
    if (const auto v = SpinClamp(m_valueType, ZahlReal(), ZahlInt(), m_minValue, m_maxValue))
        applyValue(*v);
}

void TMySpinEdit::resizeEvent(QResizeEvent* event)
{
    TZahlEdit::resizeEvent(event);
    // In an edit 100 px wide the button starts at x 83 and ends 2 px before the right edge; the
    // minimum of 2 keeps its height positive in a very low edit.
    m_button->setGeometry(width() - kSpinButtonWidth - 2, 2, kSpinButtonWidth, qMax(height() - 4, 2));
}

void TMySpinEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_editorEnabled) {
        event->accept();  // its cut and paste would go round the refusal
        return;
    }
    TZahlEdit::contextMenuEvent(event);
}

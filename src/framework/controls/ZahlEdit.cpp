/*
 * Keeps number fields from being confirmed or left with text that is no valid number. The line
 * edit and the spin box both check at Enter and when the focus leaves by mouse, Tab or shortcut. A
 * refused leaving has two steps: the click that caused it is eaten at once, and CheckText then
 * shows the message from the event loop and takes the focus back. Doing so uses OtherFocusReason,
 * which does not count as leaving, so the number field that loses the focus starts no check of its
 * own.
 */
#include "ZahlEdit.h"

#include "FormatSettings.h"
#include "MessageDlg.h"
#include "Sprache.h"
#include "TextFunctions.h"
#include "ZahlText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Eats the rest of the click that took the focus away from a refused edit: the press being
// delivered now and its release. Another press, or no press before the event loop runs
// again, ends it.
class TClickSwallower final : public QObject {
public:
    explicit TClickSwallower(QWidget* keep) : m_keep(keep)
    {
        // The filter sits on the application because the click may go to any widget. Qt moves the
        // focus before it delivers the press, so a filter installed during the focus change still
        // catches that press.
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (!m_pressEaten)
                deleteLater();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Mouse events also pass through the window object, which is no widget; counting them too
        // would take one click for two. The kept field itself stays clickable.
        if (!watched->isWidgetType() || watched == m_keep)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (m_pressEaten) {
                finish();
                return false;
            }
            m_pressEaten = true;
            return true;
        case QEvent::MouseButtonRelease:
            // A release without an eaten press belongs to an earlier click and must reach its
            // widget.
            if (!m_pressEaten)
                return false;
            finish();
            return true;
        default:
            return false;
        }
    }

private:
    void finish()
    {
        // deleteLater acts only when the event loop runs again, so the filter is removed at once
        // to let the next events through.
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_keep;
    bool m_pressEaten = false;
};

// Switching to another program or opening a menu is no leaving of a number field.
bool LeavesField(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// A field left with a text it refuses: the click that left it is eaten, and the message waits
// until the focus change is over (the text may have been mended meanwhile).
template <typename Field>
void RefuseOnLeave(Field* field, Qt::FocusReason reason)
{
    if (reason == Qt::MouseFocusReason)
        new TClickSwallower(field);
    // The field is the timer's context object: if it is destroyed before the timer fires, the call
    // is dropped.
    QTimer::singleShot(0, field, [field] {
        if (!field->IsValidText())
            field->CheckText();
    });
}

}  // namespace

TZahlEdit::TZahlEdit(QWidget* parent) : QLineEdit(parent) {}

void TZahlEdit::SetZNachkomma(int value)
{
    m_zNachkomma = value;
    // Formats the stored m_zahlReal anew rather than the shown text, so decimals hidden by a
    // shorter format can come back.
    SetZahlReal(m_zahlReal);
}

void TZahlEdit::SetZNullAnzeigen(bool value)
{
    m_nullAnzeigen = value;
    if (value && text().isEmpty())
        setText(QStringLiteral("0"));
}

void TZahlEdit::SetZUseThousandSep(bool value)
{
    m_useThousandSep = value;
    SetZahlReal(m_zahlReal);
}

int TZahlEdit::ZahlInt() const { return StrToIntSafe(text()); }

void TZahlEdit::SetZahlInt(int value)
{
    setText(value != 0 || m_nullAnzeigen ? QString::number(value) : QString());
}

double TZahlEdit::ZahlReal() const
{
    double value = 0;
    // The strict reader comes first; the other conversions are used just for text it rejects, so a
    // caller gets a number even while the text is invalid.
    if (ReadZahlText(text(), m_useThousandSep, value))
        return value;
    return m_useThousandSep ? StrToFloatThousand(text()) : StrToFloatSafe(text());
}

void TZahlEdit::SetZahlReal(double value)
{
    m_zahlReal = value;
    // Zero shows as an empty field unless zeros are wanted. Otherwise the thousand separator takes
    // precedence over the sign of m_zNachkomma: without it, -3 calls FloatToStrCut with 3 places,
    // while -1 and above go to FloatToStrExt.
    if (value == 0 && !m_nullAnzeigen)
        setText(QString());
    else if (m_useThousandSep)
        setText(FloatToStrThousand(value, m_zLaenge, m_zNachkomma));
    else if (m_zNachkomma < -1)
        setText(FloatToStrCut(value, m_zLaenge, -m_zNachkomma));
    else
        setText(FloatToStrExt(value, m_zLaenge, m_zNachkomma));
}

void TZahlEdit::SetAktiv(bool value)
{
    setEnabled(value);
    QPalette pal = palette();
    // All three groups get the same colours, so the grey look does not depend on the style or on
    // whether the window is active.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, value ? QApplication::palette().color(QPalette::Base) : QColor(192, 192, 192));
        pal.setColor(group, QPalette::Text, value ? QColor(Qt::black) : QColor(128, 128, 128));
    }
    setPalette(pal);
}

bool TZahlEdit::IsValidText() const { return IsZahlText(text(), m_useThousandSep); }

bool TZahlEdit::CheckText()
{
    if (IsValidText())
        return true;
    ShowMessageDlg(NoZahlTextMessage(text()), mtWarning, mbOK);
    setFocus(Qt::OtherFocusReason);
    // The whole text is selected, so that typing replaces the refused entry.
    selectAll();
    return false;
}

void TZahlEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    if (typed == QLatin1String("&") || typed == QLatin1String("(")) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The check comes before the key can reach the dialog, whose default button would
        // otherwise act on an invalid number.
        if (!CheckText()) {
            event->accept();
            return;
        }
        if (m_returnBeep)
            QLineEdit::keyPressEvent(event);
        else
            event->ignore();  // the dialog may still take it for its default button
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TZahlEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (LeavesField(event->reason()) && !IsValidText())
        RefuseOnLeave(this, event->reason());
}

// ---- TZahlSpinBox

TZahlSpinBox::TZahlSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {}

QString TZahlSpinBox::bare(const QString& text) const
{
    QString t = text;
    // Prefix and suffix are compared before trimming because they may contain blanks: with the
    // suffix " %", "12 %" becomes "12".
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    return t.trimmed();
}

QValidator::State TZahlSpinBox::validate(QString& input, int&) const
{
    const QString t = bare(input);
    double value = 0;
    // A number outside the range is Intermediate, not Invalid: with a range of 10 to 99 the user
    // must be able to type the 1 of 15.
    if (ReadZahlText(t, isGroupSeparatorShown(), value))
        return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    const FormatSettings& fs = formatSettings();
    for (QChar c : t)
        if (!c.isDigit() && c != fs.decimalSeparator && c != fs.thousandSeparator && c != QLatin1Char('.')
            && c != QLatin1Char('-') && c != QLatin1Char('+') && c != QLatin1Char(' '))
            return QValidator::Invalid;
    // kept while typed; leaving the box refuses it
    return QValidator::Intermediate;
}

double TZahlSpinBox::valueFromText(const QString& text) const
{
    double v = 0;
    // Text that is no number yields the current value, so an unfinished entry does not turn into
    // 0.
    return ReadZahlText(bare(text), isGroupSeparatorShown(), v) ? v : value();
}

QString TZahlSpinBox::textFromValue(double value) const
{
    // Writes with the same separator setting that the reading methods use, so a shown value can be
    // read back.
    return isGroupSeparatorShown() ? FloatToStrThousand(value, 0, decimals()) : FloatToStrExt(value, 0, decimals());
}

bool TZahlSpinBox::IsValidText() const
{
    double v = 0;
    return ReadZahlText(bare(text()), isGroupSeparatorShown(), v) && v >= minimum() && v <= maximum();
}

bool TZahlSpinBox::CheckText()
{
    if (IsValidText())
        return true;
    const QString typed = bare(text());
    double v = 0;
    // The second read picks the message: 12 in a range of 1 to 10 is a number and gets the range
    // text, "1-2" gets the one for no number.
    ShowMessageDlg(ReadZahlText(typed, isGroupSeparatorShown(), v)
                       ? QStringLiteral("„%1“ liegt nicht zwischen %2 und %3.").arg(typed, textFromValue(minimum()), textFromValue(maximum()))
                       : NoZahlTextMessage(typed),
                   mtWarning, mbOK);
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

void TZahlSpinBox::keyPressEvent(QKeyEvent* event)
{
    // The check runs before QDoubleSpinBox sees Enter, because the base class would replace the
    // refused text with its last value.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !CheckText()) {
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void TZahlSpinBox::focusOutEvent(QFocusEvent* event)
{
    // When the leaving is refused, the base handler is not called at all.
    if (!LeavesField(event->reason()) || IsValidText()) {
        QDoubleSpinBox::focusOutEvent(event);
        return;
    }
    // the box would put its last value back: the typed text stays for the user to mend
    RefuseOnLeave(this, event->reason());
}

/*
 * Wraps Qt's input mask so that dates and validation see the text as the user does, with blanks in
 * the unfilled places. The date methods and the empty test share this view through shownText.
 * Leaving the field by mouse or Tab starts a delayed ValidateEdit, which may take the focus back.
 */
#include "MyMaskEdit.h"

#include "ControlRules.h"
#include "DateFunctions.h"
#include "FormatSettings.h"
#include "MessageDlg.h"

#include <QFocusEvent>
#include <QTimer>

TMyMaskEdit::TMyMaskEdit(QWidget* parent) : QLineEdit(parent) {}

void TMyMaskEdit::SetEditMask(const QString& mask)
{
    m_editMask = mask;
    setInputMask(mask.isEmpty() ? QString() : QtInputMask(mask));
}

QString TMyMaskEdit::shownText() const
{
    // The shown text has the mask's blank character in unfilled places; the rules see blanks.
    const QString mask = inputMask();
    if (mask.isEmpty())
        return text();
    const qsizetype semi = mask.lastIndexOf(QLatin1Char(';'));
    QString shown = displayText();
    // With the mask "99/99/0000;_" a shown "1_/__/____" becomes "1 /  /    ". A mask without a
    // character after the semicolon already uses blanks.
    if (semi >= 0 && semi + 1 < mask.size())
        shown.replace(mask.at(semi + 1), QLatin1Char(' '));
    return shown;
}

bool TMyMaskEdit::isEmptyDateMask() const { return IsEmptyDateMaskText(shownText(), formatSettings()); }

void TMyMaskEdit::SetTextToDateTimeField(QDate& field) const
{
    QDate date;
    switch (MaskTextToDate(shownText(), date)) {
    case TDateFieldWrite::Clear: field = QDate(); break;
    case TDateFieldWrite::Set: field = date; break;
    case TDateFieldWrite::Keep: break;
    }
}

void TMyMaskEdit::SetDateTimeFieldToText(const QDate& field)
{
    setText(field.isNull() ? QString() : DateToStrLocal(field));
}

bool TMyMaskEdit::ValidateEdit()
{
    // setText clears the modified flag, so a value loaded by code is let through even when it does
    // not fill the mask; only user edits are checked.
    if (!m_doValidate || inputMask().isEmpty() || !isModified() || hasAcceptableInput())
        return true;
    ShowMessageDlg(QStringLiteral("Ungültiger Eingabewert."), mtError, mbOK);
    // This reason is not among those focusOutEvent reacts to, so another mask edit that loses the
    // focus here starts no check of its own.
    setFocus(Qt::OtherFocusReason);
    return false;
}

void TMyMaskEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::MouseFocusReason && reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
        return;
    // The message waits until the focus change is over.
    QTimer::singleShot(0, this, [this] { ValidateEdit(); });
}

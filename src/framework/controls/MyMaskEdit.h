#pragma once

#include <QLineEdit>

class QDate;

// A line edit with an input mask given in the stored notation (see QtInputMask), switchable
// validation on leaving, and the "empty date" rule for date fields.
class TMyMaskEdit final : public QLineEdit {
    Q_OBJECT
public:
    explicit TMyMaskEdit(QWidget* parent = nullptr);

    // "!99/99/0000;1;_" and the like; empty: no mask.
    void SetEditMask(const QString& mask);
    QString EditMask() const { return m_editMask; }
    // On: leaving an incomplete mask after a change is refused with a message.
    bool DoValidate() const { return m_doValidate; }
    void SetDoValidate(bool value) { m_doValidate = value; }

    // The text shows the short date format of the format settings with every digit blank.
    bool isEmptyDateMask() const;
    // Empty text or empty date mask: the field becomes null; a valid date is written; any
    // other text leaves the field as it was.
    void SetTextToDateTimeField(QDate& field) const;
    void SetDateTimeFieldToText(const QDate& field);

    // Whether leaving is allowed; with DoValidate an incomplete changed mask is refused.
    bool ValidateEdit();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString shownText() const;

    QString m_editMask;
    bool m_doValidate = true;
};

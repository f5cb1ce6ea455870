#pragma once

#include <QDoubleSpinBox>
#include <QLineEdit>

// The single-line edit through which windows and dialogs show and read numbers. The number
// lives as text, written with a width, a number of decimals and optionally thousand
// separators; code reads it tolerantly (ZahlInt, ZahlReal). Leaving the edit or pressing
// Enter checks the text: a text that is no number is refused with a message, and the edit
// takes the focus back with the text selected. "&" and "(" are never typed; Enter is passed
// on to the edit only with ReturnBeep.
class TZahlEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TZahlEdit(QWidget* parent = nullptr);

    int ZLaenge() const { return m_zLaenge; }
    void SetZLaenge(int value) { m_zLaenge = value; }
    // 0 or more: that many decimals; -1: up to 20 without trailing zeros; below -1: the
    // absolute value as decimals, trailing zeros removed. Rewrites the last value set in code.
    int ZNachkomma() const { return m_zNachkomma; }
    void SetZNachkomma(int value);
    // A zero value shows as "0" (or formatted) instead of an empty field.
    bool ZNullAnzeigen() const { return m_nullAnzeigen; }
    void SetZNullAnzeigen(bool value);
    bool ZUseThousandSep() const { return m_useThousandSep; }
    void SetZUseThousandSep(bool value);
    bool ReturnBeep() const { return m_returnBeep; }
    void SetReturnBeep(bool value) { m_returnBeep = value; }

    // Tolerant readings of the text: "12a" gives 12, "x" 0.
    int ZahlInt() const;
    void SetZahlInt(int value);
    double ZahlReal() const;
    void SetZahlReal(double value);

    // Enables or disables the edit and colours it for that.
    void SetAktiv(bool value);

    // Whether the text is a number this edit accepts (see IsZahlText).
    bool IsValidText() const;
    // Refuses a text that is no number: message, focus back, text selected. True when valid.
    bool CheckText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_zLaenge = 0;
    int m_zNachkomma = 0;
    bool m_nullAnzeigen = false;
    bool m_useThousandSep = false;
    bool m_returnBeep = false;
    double m_zahlReal = 0;
};

// The spin box for numbers with a fixed count of decimals (hours, rates, sizes). It writes and
// reads them as the number edits do, in the program's format whatever the workstation's
// locale: "7,5" and "7.5" are seven and a half (IsZahlText without thousand separators; an
// empty text stands for 0). A text of number characters that is no number ("1,2,3"), or a
// number beyond the limits, can be typed, and leaving the box or pressing Enter refuses it with
// a message, keeping it; a letter is not taken.
class TZahlSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TZahlSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    // Qt's own drops the locale's group separators, which would read "1,2.3" as 1,23.
    void fixup(QString&) const override {}

    // Whether the text (without prefix and suffix) is a number within the limits.
    bool IsValidText() const;
    // Refuses a text that is no number or beyond the limits: message, focus back, text selected.
    // True when valid.
    bool CheckText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString bare(const QString& text) const;
};

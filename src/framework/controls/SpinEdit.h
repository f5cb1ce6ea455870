#pragma once

#include "ControlRules.h"
#include "ZahlEdit.h"

#include <QToolButton>

class TTimerSpeedButton;

// One half of the spin button: repeats its click while held (first after 400 ms, then every
// 100 ms) and draws its own arrow.
class TTimerSpeedButton final : public QToolButton {
    Q_OBJECT
public:
    TTimerSpeedButton(bool pfeilUp, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pfeilUp;
};

// The two halves of the spin edit's button, up above down.
class TMySpinButton final : public QWidget {
    Q_OBJECT
public:
    explicit TMySpinButton(QWidget* parent = nullptr);

    TTimerSpeedButton* UpButton() const { return m_up; }
    TTimerSpeedButton* DownButton() const { return m_down; }
    // The repeat delays of both halves (tests shorten them).
    void SetRepeatTimes(int firstMs, int nextMs);

    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TTimerSpeedButton* m_up;
    TTimerSpeedButton* m_down;
};

// The numeric edit with an up/down button inside its right edge. A step beyond MaxValue or
// MinValue is refused rather than clamped; leaving the edit clamps a typed value when the
// limits differ. Up and Down step; letters are refused with a beep.
class TMySpinEdit final : public TZahlEdit {
    Q_OBJECT
public:
    explicit TMySpinEdit(QWidget* parent = nullptr);

    double MinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }
    int IncrementInt() const { return m_incrementInt; }
    void SetIncrementInt(int value) { m_incrementInt = value; }
    double IncrementReal() const { return m_incrementReal; }
    void SetIncrementReal(double value) { m_incrementReal = value; }
    TValueType ValueType() const { return m_valueType; }
    void SetValueType(TValueType value) { m_valueType = value; }
    // Off: nothing can be typed, cut or pasted; the arrows still step.
    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool value) { m_editorEnabled = value; }
    TMySpinButton* Button() const { return m_button; }

    virtual void UpClick();
    virtual void DownClick();
    virtual bool IsValidChar(QChar key) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applyValue(double value);

    double m_minValue = 0;
    double m_maxValue = 0;
    int m_incrementInt = 1;
    double m_incrementReal = 1.0;
    TValueType m_valueType = TValueType::tReal;
    bool m_editorEnabled = true;
    TMySpinButton* m_button;
};

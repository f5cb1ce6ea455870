#pragma once

#include <QString>

// A control whose value is exchanged as one line of text, so that stored dialog values and
// settings profiles can write and apply it without knowing the control.
class TTextValueControl {
public:
    virtual ~TTextValueControl() = default;
    virtual QString TextValue() const = 0;
    virtual void SetTextValue(const QString& value) = 0;
};

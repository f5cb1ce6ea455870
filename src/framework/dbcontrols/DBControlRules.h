#pragma once

#include <QStringList>
#include <QVariant>

// GUI-free rules of the data-aware radio group and check box.

// Radio group: the value item i stores (its entry in values when that is not empty, else its
// caption, else empty).
QString RadioItemValue(const QStringList& items, const QStringList& values, int i);
// The first item storing that value; -1 when none does.
int RadioIndexOfValue(const QStringList& items, const QStringList& values, const QString& value);

// First-letter search from start (case-sensitive, first character of the captions): the items
// with that letter are selected in turn, the first again after the last.
struct TRadioSearch {
    int selected = -1;  // the item to select; -1: none has the letter
    int nextStart = 0;  // where the next key starts searching
};
TRadioSearch RadioFirstCharSearch(const QStringList& items, int start, QChar ch);

// Check box: the state shown for a field value. isBoolean: a Boolean field; a null value shows
// nullValue; other fields compare their text, ignoring case, with the ";"-separated entries of
// valueChecked, then of valueUnchecked, and show partially checked (grayed) for neither.
struct TCheckBoxRule {
    bool isBoolean = false;
    bool inverted = false;
    Qt::CheckState nullValue = Qt::Unchecked;
    QString valueChecked = QStringLiteral("True");
    QString valueUnchecked = QStringLiteral("False");
};
Qt::CheckState CheckStateOfValue(const TCheckBoxRule& rule, const QVariant& value);
// The value written for a state: null for grayed; a Boolean (negated with inverted); else the
// first entry of valueChecked or valueUnchecked.
QVariant ValueOfCheckState(const TCheckBoxRule& rule, Qt::CheckState state);

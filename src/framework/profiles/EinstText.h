#pragma once

#include "VroTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

// The profile text of DlgSettings.Data: one "key=value" line per item, each ended by CR LF.
// The key is a component name, or a component name, "." and a property. Report dialogs of
// other parts and the set-up tool read the same text, so its form is fixed.

inline constexpr char16_t kEinstLocalizedMarker[] = u"{LOCALIZED=OFF}";
inline constexpr char16_t kEinstCustomData[] = u"[CustomData]";
// Grids larger than this in a stored profile are not applied.
inline constexpr int kEinstMaxGridSize = 10000;

// Lines split at CR LF, a lone CR or a lone LF; a final line end gives no empty last line.
QStringList SplitEinstLines(const QString& text);
// Each line followed by CR LF (the last one too).
QString JoinEinstLines(const QStringList& lines);

// The key runs up to the first "="; everything after it is the value. False without "=".
bool SplitEinstLine(const QString& line, QString& key, QString& value);
// Component name and property, split at the first "." (no "." gives an empty property).
void SplitEinstKey(const QString& key, QString& compo, QString& prop);
// Whether the line is "[...]" (a section or the bracketed name of the older format).
bool IsEinstBracketLine(const QString& line);

// Cell texts keep line breaks as backslash + "n".
QString EscapeEinstCell(const QString& text);
QString UnescapeEinstCell(const QString& text);
// "cells[c,r]" (any case) gives column and row; false for anything else.
bool ParseEinstCellProp(const QString& prop, int& col, int& row);
QString EinstCellProp(int col, int row);
// The leading integer of a value ("12abc" gives 12), 0 when there is none.
int EinstLeadingInt(const QString& value);

// The value of the first line "key=value" of a profile text whose key equals key (case
// ignored); empty when none.
QString EinstValueOf(const QString& text, const QString& key);

// Property patterns: "ITEM*" (item lines, not "ItemIndex"), "LINE*", "CELLS[c,r]" with c and
// r each a number, "*" or ">0", any other text exactly. prop is compared in upper case.
bool EinstPropMatches(const QString& pattern, const QString& prop);

// The translation of profile values. Direction toStored: towards the stored form.
class TEinstTranslator {
public:
    TEinstTranslator() = default;
    virtual ~TEinstTranslator() = default;
    TEinstTranslator(const TEinstTranslator&) = delete;
    TEinstTranslator& operator=(const TEinstTranslator&) = delete;

    void AddTranslationItem(const QString& Compo, const QString& Prop, bool HasTableName, bool abk,
                            TTranslateType typ);
    // Changes the flags of the item of that component and property, or registers it.
    void ChangeTranslationItem(const QString& Compo, const QString& Prop, bool HasTableName, bool abk,
                               TTranslateType typ);
    bool HasItems() const { return !m_items.isEmpty(); }
    const QList<TTranslationItem>& Items() const { return m_items; }
    // The first item (registration order) of the component whose pattern matches; null when none.
    const TTranslationItem* FindItem(const QString& compo, const QString& prop) const;

    // Whether the current profile uses the language-neutral form.
    bool TranslateFields = false;

    // Nothing happens for an empty value or without TranslateFields; ignore is set by a
    // matching tt_ignore item.
    QString TranslateValue(const QString& compo, const QString& prop, const QString& value, bool toStored,
                           bool& ignore);
    // Names between open and close ("{}" or "[]") translated through TranslateTextField, then
    // the dates of the text converted.
    QString TranslateFieldsInText(const QString& text, bool toStored, bool abk, TTranslateType typ,
                                  bool HasTableName);
    // Language texts 20001 to 20003 hold "stored|shown" pairs.
    static QString TranslateSpecialValue(const QString& value, bool toStored);
    // The language text whose number the text is; the text itself when it is no number.
    static QString GetSprachStringByID(const QString& text);

    virtual QString TranslateFieldName(const QString& value, const QString& compo, TTranslateType typ, bool abk,
                                       bool HasTableName, bool toStored, const QString& prop);
    virtual QString TranslateTextField(const QString& name, bool toStored, bool abk, TTranslateType typ,
                                       bool HasTableName);
    // The number (3030 to 3045) whose language text equals the text, case ignored; else empty.
    virtual QString SprachStringToID(const QString& text);
    virtual bool TranslateCellAllowed(int col, int row, const QString& value);

private:
    QList<TTranslationItem> m_items;
};

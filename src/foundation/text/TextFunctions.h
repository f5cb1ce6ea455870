#pragma once

#include <QFlags>
#include <QString>

// Plain text and number helpers used everywhere. Positions are 1-based; "blank" is the space
// character only. Locale separators come from formatSettings().

// Text editing ("in place" functions change the given variable).
void TrimSpaces(QString& text);
void TrimChar(QString& text, QChar ch);
void TrimCharLeft(QString& text, QChar ch);
void TrimCharRight(QString& text, QChar ch);
QString TrimCharCopy(const QString& text, QChar ch);
void RemoveQuotes(QString& text);
void RemoveBrackets(QString& text, QChar opening);
void RemoveBlanks(QString& text);
QString RepeatChar(QChar ch, int count);
QString ReplaceFirstStr(const QString& text, const QString& oldText, const QString& newText);
int CountChar(QChar ch, const QString& text);
int CountSubStr(const QString& sub, const QString& text);
int LastPos(const QString& sub, const QString& text);
bool IsQuoted(const QString& text);
QChar UpCaseUmlaut(QChar ch);
QChar LowCaseUmlaut(QChar ch);
QString UpperCaseUmlaut(const QString& text);
QString LowerCaseUmlaut(const QString& text);
QString MakeAsciiName(const QString& text);

// Tokens and brackets.
QString GetToken(QString& text, bool Delete, QChar separator);
QString GetFirstWord(QString& text, bool Delete);
int GetFirstInt(QString& text, bool Delete);

struct TextBetween {
    QString text;      // between the delimiters
    int startPos = 0;  // of the start delimiter, 0 when not found
    int endPos = 0;    // of the end delimiter, 0 when not found
};
TextBetween FindTextBetween(const QString& text, const QString& startDelimiter,
                            const QString& endDelimiter, int offset = 1);
QString GetTextBetween(const QString& text, const QString& startDelimiter,
                       const QString& endDelimiter, int offset = 1);
int FindMatchingBracket(const QString& text, int position);
QString RemoveBracketPair(const QString& text, int position);
// The bracketed part of a filter expression that constrains the field (used to take the
// condition on the user abbreviation out of the rights filter).
QString ExtractFieldCondition(const QString& field, const QString& filter);

// Delimited lists; only the delimiter separates items.
bool IsInDelimitedList(const QString& value, const QString& list, QChar delimiter);
QString QuoteDelimitedItems(const QString& list, QChar quote, QChar delimiter);
QString UnquoteDelimitedText(const QString& list, QChar quote, QChar delimiter);

// Numbers. The stored form uses "." as decimal point and no thousand separators.
QString IntToStrPad(int value, int width, QChar ch);
int StrToIntSafe(const QString& text);
double StrToFloatSafe(const QString& text);
double StrToFloatThousand(const QString& text);
QString LocalToDotNumber(const QString& text);
QString DotToLocalNumber(const QString& text);
// width <= 0: no padding (width < 0 and value 0: empty); decimals < 0: up to 20, trailing
// zeros dropped.
QString FloatToStrExt(double value, int width, int decimals);
QString FloatToStrCut(double value, int width, int decimals);
QString FloatToStrThousand(double value, int width, int decimals);
QString FloatToStrDot(double value, int width, int decimals);
bool IsNumberStr(const QString& text);
QString KeepNumberChars(const QString& text);
float MinSingle(float a, float b);
double MinDouble(double a, double b);
int MinInt(int a, int b);
int SignFloat(double value);

// Booleans.
int BoolToInt(bool b);
bool IntToBool(int i);
QChar BoolToChar(bool b);
QString BoolToText(bool b, const QString& pair);  // pair "yes;no"
bool StrIsTrue(const QString& text);
QString BoolStrToTrueFalse(const QString& text, const QString& pair);  // "True" / "False"

// Font styles without the GUI library; the bits are the stored integer.
enum FontStyle {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)
int FontStyleToInt(FontStyles styles);
FontStyles IntToFontStyle(int value);

// Display formats of numeric fields: prefix, a mask of "#", "0", "," and ".", unit.
struct FormatMaskPos {
    int start = 0;  // both 0 when the format has no mask
    int end = 0;
};
FormatMaskPos FindFormatMask(const QString& format);
QString GetFormatMask(const QString& format);
QString GetFormatPrefix(const QString& format);
QString GetFormatSuffix(const QString& format);
bool FormatHasThousandSep(const QString& format);
int GetFormatDecimals(const QString& format);

#pragma once

#include <QString>

#include <optional>
#include <vector>

class QDate;
class QFontMetrics;
class QPolygon;
struct FormatSettings;

// GUI-free rules of the small input controls: spin steps and limits, the font text, masks,
// label line breaking and the arrow glyph.

// ---- spin edit
enum class TValueType { tInteger, tReal };

// The value after one step up (down), or nothing when the step would pass MaxValue
// (MinValue). Integer steps add to the whole part of the text (intValue) but test the real
// value, so "2,5" steps to 3 and is refused when 2,5 + step passes the limit.
std::optional<double> SpinStepUp(TValueType type, double realValue, int intValue, int incInt, double incReal,
                                 double maxValue);
std::optional<double> SpinStepDown(TValueType type, double realValue, int intValue, int incInt, double incReal,
                                   double minValue);
// The value after leaving the edit, or nothing when it stays; equal limits never clamp.
// Integer values are clamped to the rounded limits.
std::optional<double> SpinClamp(TValueType type, double realValue, int intValue, double minValue, double maxValue);

// ---- font text "name;size;bold;italic;underline;strike-out;colour"
struct TFontTextFields {
    QString name;
    QString size;  // the digits as written; empty when the caption had none
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int color = 0;  // blue * 65536 + green * 256 + red, as stored

    bool operator==(const TFontTextFields&) const = default;
};
// Nothing for an empty text; missing fields read as empty or 0, style fields as any non-zero
// integer.
std::optional<TFontTextFields> ParseFontText(const QString& text);
QString FormatFontText(const TFontTextFields& fields);
// The caption "name size": size is the run of digits at the end, name the trimmed rest.
void SplitFontCaption(const QString& caption, QString& name, QString& size);

// ---- mask edit
// A mask in the stored notation ("mask;keep literals;blank", "0" digit required, "9" digit
// optional, "L"/"l" letter, "A"/"a" letter or digit, "C"/"c" any character, "!" trimming,
// ":" and "/" the separators of formatSettings()) as a Qt input mask: "!90:00;1;_" is
// "09:99;_". Qt mask letters used as literals are escaped.
QString QtInputMask(const QString& mask);
// Whether the shown text (blanks as spaces) is the empty form of the short date format of the
// settings: every d, M, y a blank, "/" the date separator.
bool IsEmptyDateMaskText(const QString& shownText, const FormatSettings& settings);
// What leaving a date field with this text writes: Clear (empty or the empty mask of
// formatSettings()), Set (a valid date, given in date) or Keep (no date, such as 31 February).
enum class TDateFieldWrite { Clear, Set, Keep };
TDateFieldWrite MaskTextToDate(const QString& shownText, QDate& date);

// ---- label
// Breaks the text for a client area of the given size: from the end towards the start, while
// the text is wider than the area and lower than it, the nearest blank or tab to the left
// becomes a line break, or a break is inserted after a character of wordWrapChars when one
// comes first. The first lines keep as many words as fit.
QString BreakLabelText(const QString& text, const QFontMetrics& metrics, int clientWidth, int clientHeight,
                       const QString& wordWrapChars);

// ---- arrow button
enum class TArrowStyles { asLeft, asRight, asDoubleLeft, asDoubleRight };
// Side of the square glyph: 12 px at 96 dpi, 16 at 120, 20 at 144, else 12 scaled.
int ArrowGlyphSize(int dpi);
// The black triangles of the glyph of a w x h square.
std::vector<QPolygon> ArrowTriangles(TArrowStyles style, int w, int h);

#pragma once

#include "OptionFields.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// Where a row's setting is kept.
enum class TOptionStore { UserFile, DBOptions, FontsIni };

// How a row's option value (in the option objects) becomes the control's value and back.
enum class TOptionConv {
    Bool,          // check box: bool
    NotBool,       // check box ticked when the option is false
    Int,           // spin box: int
    Text,          // line edit / combo text: QString
    Index,         // radio group or fixed combo: int index = stored int
    UnitCombo,     // minutes <-> entry text ("15 min")
    HoursTime,     // hours (double) <-> "hh:mm" text; an invalid text is an error
    Number2,       // hours (double) <-> text with two decimals; no number is an error
    TimeOfDay,     // QTime <-> "hh:mm" text; an invalid text is an error
    DurationHHMM,  // hours (double) <-> "hh:mm"; empty gives 0, an invalid text is an error
    Color,         // colour integer
    Font,          // font line (TFontButton::FontString)
    LangCode,      // no control: saved as "ger" or "eng"
};

// One row of the options dialog: the field of a page and the setting behind it. The dialog
// loads and saves by walking the rows of a page; the round-trip test walks them too.
struct TOptionRow {
    QString page;  // page number ("2.03")
    TOptionField field = TOptionField::None;
    QString section;
    QString key;
    TOptionStore store = TOptionStore::UserFile;
    QVariant def;     // the option value when the key is missing
    TOptionConv conv = TOptionConv::Text;
    std::function<QVariant()> get;                 // from the option objects
    std::function<void(const QVariant&)> set;      // into the option objects

    // Whether a control of the page shows the field (the language code has none).
    bool HasControl() const { return conv != TOptionConv::LangCode; }
};

// Every row, in page order. Needs Global(), Firma() and the option fonts when get/set run.
const std::vector<TOptionRow>& OptionRows();
std::vector<const TOptionRow*> OptionRowsOfPage(const QString& page);
const TOptionRow* FindOptionRow(TOptionField field);

// The conversions. ControlToOption throws ConvertError for an invalid time or number.
QVariant OptionToControl(const TOptionRow& row, const QVariant& optionValue);
QVariant ControlToOption(const TOptionRow& row, const QVariant& controlValue);

// The unit box: its entries, and the entry for a stored number of minutes (the first entry
// whose text begins with the number, else the first).
const QStringList& UnitComboEntries();
int UnitComboIndex(int minutes);
int UnitComboMinutes(const QString& entryText);  // leading number; 0 without
// "ger" stays; another code becomes "eng" when that language file ships, else "ger".
QString SavedLanguageCode(const QString& code, bool engFileShips);
bool LanguageFileShips(const QString& code);  // strings_<code>.txt among the resources
// Hours as "hh:mm"; "hh:mm" as hours (invalid: ok false).
QString HoursToTimeText(double hours);
double TimeTextToHours(const QString& text, bool* ok);

// The two fonts of "Fonts.ini" the dialog edits, as font lines, and the table flag.
struct TOptionFonts {
    bool NurTabelle = true;
    QString TabFont;  // "Tahoma;8;0;0;0;0;0"
    QString KalFont;
};
TOptionFonts& OptionFonts();  // the dialog's copy, read when it is created
// The font file; with the dialog in the shell, not in the rows' widget-free library.
TOptionFonts ReadFontSettings(const QString& fileName);
void WriteFontSettings(const QString& fileName, const TOptionFonts& fonts);

// Whether page 2.03's saving changes the calendar's drawing: the rows that set CalRefresherf.
bool RowRefreshesCalendar(const TOptionRow& row);

// The font file "Fonts.ini" of the options dialog. Kept apart from the option rows: the font
// line format belongs to the controls' library, which the rows' GUI-free library cannot use.
#include "ControlRules.h"
#include "IniFile.h"
#include "OptionRows.h"

#include <QString>

namespace {

// The style is a sum of bits: 1 bold, 2 italic, 4 underline, 8 strike out. A style of 5 is
// therefore bold and underlined.
QString fontLineOf(const QString& name, int size, int style, int color)
{
    TFontTextFields f;
    f.name = name;
    f.size = QString::number(size);
    f.bold = style & 1;
    f.italic = style & 2;
    f.underline = style & 4;
    f.strikeOut = style & 8;
    f.color = color;
    return FormatFontText(f);
}

// A line that cannot be parsed leaves all four outputs untouched, so the caller must set them to
// usable defaults beforehand.
void splitFontLine(const QString& line, QString& name, int& size, int& style, int& color)
{
    const auto f = ParseFontText(line);
    if (!f)
        return;
    name = f->name;
    size = f->size.toInt();
    style = (f->bold ? 1 : 0) | (f->italic ? 2 : 0) | (f->underline ? 4 : 0) | (f->strikeOut ? 8 : 0);
    color = f->color;
}

}  // namespace

// Each font is kept as separate keys in the file but handed on as one text line. Missing keys give
// Tahoma 8, no style and colour 0, and NurTabelle defaults to true.
TOptionFonts ReadFontSettings(const QString& fileName)
{
    TOptionFonts fonts;
    TIniFile ini(fileName);
    const QString tab = QStringLiteral("Tabellen");
    const QString kal = QStringLiteral("Kalender");
    fonts.NurTabelle = ini.ReadBool(tab, QStringLiteral("NurTabelle"), true);
    fonts.TabFont = fontLineOf(ini.ReadString(tab, QStringLiteral("FontName"), QStringLiteral("Tahoma")),
                               ini.ReadInteger(tab, QStringLiteral("FontSize"), 8),
                               ini.ReadInteger(tab, QStringLiteral("FontStyle"), 0),
                               ini.ReadInteger(tab, QStringLiteral("FontColor"), 0));
    // The calendar font differs from the table font: its size key is FontSize1, and it has no
    // colour key, so 0 is passed.
    fonts.KalFont = fontLineOf(ini.ReadString(kal, QStringLiteral("FontName"), QStringLiteral("Tahoma")),
                               ini.ReadInteger(kal, QStringLiteral("FontSize1"), 8),
                               ini.ReadInteger(kal, QStringLiteral("FontStyle"), 0), 0);
    return fonts;
}

// The section and key names must stay the same as in ReadFontSettings, or the saved fonts are not
// found again.
void WriteFontSettings(const QString& fileName, const TOptionFonts& fonts)
{
    TIniFile ini(fileName);
    const QString tab = QStringLiteral("Tabellen");
    const QString kal = QStringLiteral("Kalender");
    // These are the reading defaults again, and they are written when the font line does not
    // parse.
    QString name = QStringLiteral("Tahoma");
    int size = 8, style = 0, color = 0;
    splitFontLine(fonts.TabFont, name, size, style, color);
    ini.WriteBool(tab, QStringLiteral("NurTabelle"), fonts.NurTabelle);
    ini.WriteString(tab, QStringLiteral("FontName"), name);
    ini.WriteInteger(tab, QStringLiteral("FontSize"), size);
    ini.WriteInteger(tab, QStringLiteral("FontStyle"), style);
    ini.WriteInteger(tab, QStringLiteral("FontColor"), color);
    // Set back to the defaults, otherwise an unparsable calendar line would be saved with the
    // name, size and style of the table font.
    name = QStringLiteral("Tahoma");
    size = 8, style = 0, color = 0;
    splitFontLine(fonts.KalFont, name, size, style, color);
    ini.WriteString(kal, QStringLiteral("FontName"), name);
    ini.WriteInteger(kal, QStringLiteral("FontSize1"), size);
    ini.WriteInteger(kal, QStringLiteral("FontStyle"), style);
    ini.UpdateFile();
}

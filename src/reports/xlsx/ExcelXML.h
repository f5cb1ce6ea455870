#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

// The program's own spreadsheet workbook writer (.xlsx): worksheets of cells held in memory,
// written in one step. The package starts from the template "ExcelTemplate.xlsx" in the
// resource folder, whose entries go into the result unchanged except the parts made here.

enum TExcelCellTyp : int { ectEmpty, ectString, ectNumber, ectDateTime };
enum TExcelCellAlignment : int { ecaDefault, ecaLeft, ecaRight, ecaCenter };
enum TExcelOrientation : int { eoPortrait, eoLandscape };
// Font style bits.
enum : int { efsBold = 1, efsItalic = 2, efsUnderline = 4, efsStrikeOut = 8 };

using TExcelColor = quint32;  // 0x00BBGGRR
inline constexpr TExcelColor ExcelWhite = 0x00FFFFFF;

// Column letters of a column number (1 = "A", 27 = "AA", 16384 = "XFD"); 0 gives "".
QString ExcelColumnLetters(int col);
// Column number of column letters ("" gives 0).
int ExcelColumnNumber(QStringView letters);
// Worksheet name as readers accept it: without []:*?/\ and edge apostrophes, at most 30 characters.
QString ExcelSheetName(const QString& name);

class TExcelCell {
public:
    QString CellRef() const { return m_ref; }
    void SetCellRef(const QString& ref);
    QString Col() const { return m_ref.left(m_letters); }
    int Row() const { return m_row; }
    int ColNumber() const { return m_colNumber; }

    QString AsString() const;
    void SetAsString(const QString& text);
    qint64 AsInteger() const;
    void SetAsInteger(qint64 value);
    double AsFloat() const;
    void SetAsFloat(double value);
    double AsDateTime() const;
    void SetAsDateTime(double value);  // day number, day 0 = 30 December 1899
    const QString& StringValue() const { return m_text; }

    TExcelCellTyp Typ = ectNumber;
    QString Format;
    int FontStyle = 0;
    int FontSize = 11;
    TExcelColor FontColor = 0;
    TExcelCellAlignment Alignment = ecaDefault;
    TExcelColor BgColor = ExcelWhite;
    QString Formel;
    int Border = 0;  // four digits left, right, top, bottom: 0 none, 1 thin, 2 medium, 3 double
    bool WordWrap = false;

    int StringIndex = -1;  // set while writing
    int StyleIndex = -1;   // set while writing

private:
    QString m_ref;
    int m_letters = 0;
    int m_row = 0;
    int m_colNumber = 0;
    QString m_text;
    double m_value = 0;
};

struct TExcelCol {
    int Col = 0;
    double Width = 0;
};

class TExcelXML;

class TExcelSheet {
public:
    QString Name = QStringLiteral("Tabelle1");
    std::vector<TExcelCell> Cells;  // in the order added
    QList<TExcelCol> Cols;

    // Index of the cell with that reference, -1 when there is none.
    int IndexOf(const QString& ref) const { return m_index.value(ref, -1); }

private:
    friend class TExcelXML;
    void Reindex();
    QHash<QString, int> m_index;
};

struct THeaderFooter {
    QString Left;
    QString Center;
    QString Right;
    bool Page1 = true;  // header also on the first page

    bool Available() const { return !Left.isEmpty() || !Center.isEmpty() || !Right.isEmpty(); }
    // Header and footer codes: user "&" doubled, report tokens as codes, at most 255 characters.
    QString ExcelText() const;
};

struct TCellXf {
    int numFmtId = 0;
    int fontId = 0;
    int BorderID = 0;
    TExcelCellAlignment alignment = ecaDefault;
    int fillID = 0;
    bool WordWrap = false;
    bool operator==(const TCellXf&) const = default;
    friend size_t qHash(const TCellXf& x, size_t seed)
    {
        return qHashMulti(seed, x.numFmtId, x.fontId, x.BorderID, int(x.alignment), x.fillID, x.WordWrap);
    }
};

class TExcelXML {
public:
    TExcelXML();

    // The cell of the current sheet with that reference, appended with the current attributes
    // when there is none. The reference stays valid until the next cell is appended.
    TExcelCell& GetCells(const QString& cellRef);
    bool CellExists(const QString& cellRef) const;

    void SetHeader(const QString& left, const QString& center, const QString& right, bool page1);
    void SetFooter(const QString& left, const QString& center, const QString& right);
    const THeaderFooter& Header() const { return m_header; }
    const THeaderFooter& Footer() const { return m_footer; }

    QString SheetName() const;
    void SetSheetName(const QString& name);
    void AddSheet(const QString& name);
    void AddColWidth(int col, double width);
    const QList<TExcelSheet>& Sheets() const { return m_sheets; }

    // Writes the workbook; the old file stays until the new one is complete.
    bool SaveToFile(const QString& fileName);
    // The package as bytes, or empty when the template is missing or unreadable.
    QByteArray BuildPackage(bool* templateMissing = nullptr);

    int FontStyle = 0;
    int FontSize = 10;
    TExcelColor FontColor = 0;
    QString Format;
    TExcelCellAlignment Alignment = ecaDefault;
    TExcelColor BgColor = ExcelWhite;
    double MarginLeft = 1.7778;
    double MarginRight = 1.7778;
    double MarginTop = 2.0;
    double MarginBottom = 2.0;
    double MarginHeader = 0.762;
    double MarginFooter = 0.762;
    TExcelOrientation Orientation = eoPortrait;

    // Template path; the resource folder's "ExcelTemplate.xlsx" unless set.
    QString TemplatePath;

private:
    struct TFont {
        int size = 10;
        int style = 0;
        TExcelColor color = 0;
        bool operator==(const TFont&) const = default;
    };
    friend size_t qHash(const TFont& f, size_t seed) { return qHashMulti(seed, f.size, f.style, f.color); }

    void BuildStyles();
    QByteArray SheetXml(const TExcelSheet& sheet) const;
    QByteArray SharedStringsXml() const;
    QByteArray StylesXml() const;
    QByteArray WorkbookXml(const QStringList& names) const;
    QByteArray AppXml(const QStringList& names) const;
    QByteArray WorkbookRelsXml() const;
    QByteArray ContentTypesXml() const;
    QStringList UniqueSheetNames() const;

    QList<TExcelSheet> m_sheets;
    int m_current = 0;
    THeaderFooter m_header;
    THeaderFooter m_footer;

    // style tables, rebuilt per save; fonts, fills and borders stay from earlier saves
    QStringList m_strings;
    QHash<QString, int> m_stringIndex;
    int m_stringCount = 0;
    QStringList m_numFmts;
    QHash<QString, int> m_numFmtIndex;
    QList<TCellXf> m_xfs;
    QHash<TCellXf, int> m_xfIndex;
    QList<TExcelColor> m_fills;
    QHash<TExcelColor, int> m_fillIndex;
    QList<int> m_borders;
    QHash<int, int> m_borderIndex;
    QList<TFont> m_fonts;
    QHash<TFont, int> m_fontIndex;
};

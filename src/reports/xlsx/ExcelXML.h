#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <compare>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

// The program's own spreadsheet workbook writer (.xlsx): worksheets of cells held in memory
// until written. An export that goes row by row hands finished rows on (FlushRows): they are
// compressed into a temporary file at once and leave memory, so that only the shared strings
// and styles grow with the sheet. The package starts from the template "ExcelTemplate.xlsx" in
// the resource folder, whose entries go into the result unchanged except the parts made here.

enum TExcelCellTyp : int { ectEmpty, ectString, ectNumber, ectDateTime, ectBoolean };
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

// Key of a cell position in a sheet's index: rows up to 1,048,576, columns up to 16,384.
inline qint64 ExcelCellKey(int col, int row)
{
    return qint64(row) * 16384 + col;
}

class TExcelCell {
public:
    QString CellRef() const;
    void SetCellRef(const QString& ref);
    void SetPosition(int col, int row)
    {
        m_colNumber = col;
        m_row = row;
    }
    QString Col() const { return ExcelColumnLetters(m_colNumber); }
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
    bool AsBoolean() const { return Typ == ectBoolean && m_value != 0; }
    void SetAsBoolean(bool value);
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
    int m_row = 0;
    int m_colNumber = 0;
    QString m_text;
    double m_value = 0;
};

// The cells of a sheet in blocks that never move: a large export appends a million cells, and
// a growing array would move them all again and again. Indexes and references stay valid.
class TExcelCells {
public:
    template <class Cell>
    class Iter {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TExcelCell;
        using difference_type = std::ptrdiff_t;
        using pointer = Cell*;
        using reference = Cell&;

        Iter() = default;
        Iter(std::conditional_t<std::is_const_v<Cell>, const TExcelCells*, TExcelCells*> c, difference_type i)
            : m_c(c), m_i(i)
        {
        }
        reference operator*() const { return (*m_c)[size_t(m_i)]; }
        pointer operator->() const { return &(*m_c)[size_t(m_i)]; }
        reference operator[](difference_type n) const { return (*m_c)[size_t(m_i + n)]; }
        Iter& operator++() { return ++m_i, *this; }
        Iter operator++(int) { return Iter(m_c, m_i++); }
        Iter& operator--() { return --m_i, *this; }
        Iter operator--(int) { return Iter(m_c, m_i--); }
        Iter& operator+=(difference_type n) { return m_i += n, *this; }
        Iter& operator-=(difference_type n) { return m_i -= n, *this; }
        friend Iter operator+(Iter a, difference_type n) { return a += n; }
        friend Iter operator+(difference_type n, Iter a) { return a += n; }
        friend Iter operator-(Iter a, difference_type n) { return a -= n; }
        friend difference_type operator-(const Iter& a, const Iter& b) { return a.m_i - b.m_i; }
        friend bool operator==(const Iter& a, const Iter& b) { return a.m_i == b.m_i; }
        friend auto operator<=>(const Iter& a, const Iter& b) { return a.m_i <=> b.m_i; }

    private:
        std::conditional_t<std::is_const_v<Cell>, const TExcelCells*, TExcelCells*> m_c = nullptr;
        difference_type m_i = 0;
    };
    using iterator = Iter<TExcelCell>;
    using const_iterator = Iter<const TExcelCell>;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    TExcelCell& operator[](size_t i) { return m_blocks[i / kBlock][i % kBlock]; }
    const TExcelCell& operator[](size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }
    TExcelCell& back() { return (*this)[m_size - 1]; }
    const TExcelCell& back() const { return (*this)[m_size - 1]; }
    // Empties the container; the first block stays for the next row.
    void clear()
    {
        for (size_t i = 0; i < m_size; ++i)
            (*this)[i] = TExcelCell();
        if (m_blocks.size() > 1)
            m_blocks.resize(1);
        m_size = 0;
    }
    TExcelCell& emplace_back()
    {
        if (m_size / kBlock == m_blocks.size())  // blocks kept by clear() are used again
            m_blocks.push_back(std::make_unique<TExcelCell[]>(kBlock));
        return (*this)[m_size++];
    }
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, std::ptrdiff_t(m_size)}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, std::ptrdiff_t(m_size)}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    TExcelCells() = default;
    TExcelCells(TExcelCells&&) noexcept = default;
    TExcelCells& operator=(TExcelCells&&) noexcept = default;
    TExcelCells(const TExcelCells& o) { *this = o; }
    TExcelCells& operator=(const TExcelCells& o)
    {
        if (this != &o) {
            m_blocks.clear();
            m_size = 0;
            for (const TExcelCell& c : o)
                emplace_back() = c;
        }
        return *this;
    }

private:
    static constexpr size_t kBlock = 256;  // about 32 KB: reused from the heap, not mapped anew
    std::vector<std::unique_ptr<TExcelCell[]>> m_blocks;
    size_t m_size = 0;
};

struct TExcelCol {
    int Col = 0;
    double Width = 0;
};

class TExcelXML;

// Why a workbook was not written, as the user reads it; empty when there is nothing to tell.
// info: a missing template, told as an information rather than an error.
struct TXlsxFailure {
    QString text;
    bool info = false;
};
struct zip;
struct TSheetSpool;
struct TSheetPart;

class TExcelSheet {
public:
    QString Name = QStringLiteral("Tabelle1");
    TExcelCells Cells;  // held cells in the order added; rows already flushed are not among them
    QList<TExcelCol> Cols;

    // Cells of the sheet, flushed ones included.
    qint64 CellCount() const;
    // The last row flushed; 0 when none was.
    int FlushedRow() const;

    // Index of the cell with that reference or position, -1 when there is none.
    int IndexOf(const QString& ref) const;
    int IndexAt(int col, int row) const;

private:
    friend class TExcelXML;
    // Appends a cell at a position no cell holds yet; its index.
    int Append(int col, int row);
    // After the cells were sorted by position.
    void Reindex();
    // While cells come in ascending position order (row by row, as exports write), lookups
    // search by halves and need no index; the first cell out of order builds the hash.
    bool m_ordered = true;
    QHash<qint64, int> m_index;
    std::shared_ptr<TSheetSpool> m_spool;  // rows written out, null until the first flush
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
    // The same by column number (1 = "A") and row.
    TExcelCell& GetCellAt(int col, int row);
    bool CellExistsAt(int col, int row) const;

    void SetHeader(const QString& left, const QString& center, const QString& right, bool page1);
    void SetFooter(const QString& left, const QString& center, const QString& right);
    const THeaderFooter& Header() const { return m_header; }
    const THeaderFooter& Footer() const { return m_footer; }

    QString SheetName() const;
    void SetSheetName(const QString& name);
    void AddSheet(const QString& name);
    void AddColWidth(int col, double width);
    const QList<TExcelSheet>& Sheets() const { return m_sheets; }

    // Writes out the held rows of the current sheet and lets them go: a row up to the last one
    // flushed can no longer take cells (asking for one is an error that fails the save). False
    // when the temporary file cannot be written; SaveToFile then fails too.
    bool FlushRows();
    // The first error of the streamed rows, empty while there is none.
    QString StreamError() const { return m_streamError; }

    // Writes the workbook; the old file stays until the new one is complete. False with the
    // reason in SaveFailure (the writer shows nothing; its caller tells the user).
    bool SaveToFile(const QString& fileName);
    const TXlsxFailure& SaveFailure() const { return m_saveFailure; }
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

    void SortHeld(TExcelSheet& sheet);
    void StyleCell(TExcelCell& cell);
    int StringIndex(const QString& text);
    bool PrepareParts(QByteArray& templ, QList<std::pair<QByteArray, QByteArray>>& parts, std::vector<TSheetPart>& sheets,
                      bool* templateMissing);
    bool FillArchive(zip* out, zip* in, const QList<std::pair<QByteArray, QByteArray>>& parts,
                     std::vector<TSheetPart>& sheets) const;
    QByteArray SheetHead(const TExcelSheet& sheet) const;
    QByteArray SheetTail(const TExcelSheet& sheet) const;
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

    // Style and string tables grow with the cells and stay over saves: flushed rows refer to them.
    QStringList m_strings;
    QHash<QString, int> m_stringIndex;
    qint64 m_stringCount = 0;  // string cells of the last save
    QString m_lastFormat;  // consecutive cells mostly share their format text
    bool m_lastWasDate = false;
    int m_lastFormatId = 0;
    QString m_streamError;
    TXlsxFailure m_saveFailure;
    TExcelCell m_refused;  // handed out for a cell of a row already flushed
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

/*
 * Builds an .xlsx workbook from cells held in memory and puts it together as a ZIP archive over a
 * template workbook, as bytes or straight into a file. Cells are created through GetCellAt on the
 * current sheet and take over the format properties set on the writer at that moment. For large
 * sheets FlushRows turns the held rows into XML and deflates them into a temporary file, after
 * which those rows are closed; a late cell for them makes the save fail. A save styles the cells
 * still held, composes the parts from the string and style tables that all sheets share, and
 * copies the remaining entries from the template. The tables grow while cells are styled, so the
 * parts that list them can be composed only after the last cell is styled.
 */
#include "ExcelXML.h"

#include "ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryFile>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// One less than the 31 characters spreadsheet programs accept. UniqueSheetNames cuts to the same
// length, so a numbered name stays within it too.
constexpr int kMaxSheetName = 30;
// Counted in UTF-16 units of the finished text, with the codes inserted and ampersands doubled,
// but before the XML escaping.
constexpr int kMaxHeaderFooter = 255;
// Level 4 deflates a large sheet about four times as fast as the default level 6, for a file
// about a tenth larger: the export's wait is what the user notices.
constexpr int kDeflateLevel = 4;
const char* const kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// XML text into a byte buffer: markup characters escaped, control characters (which XML 1.0
// cannot carry) as the spreadsheet escape _xHHHH_; an underscore that would read as such an
// escape is escaped itself. Encodes UTF-8 on the way, without a temporary per text.
template <class Bytes>
void XmlText(Bytes& out, QStringView text)
{
    const qsizetype n = text.size();
    const char16_t* p = text.utf16();
    // Walks UTF-16 units and not characters, since a character beyond U+FFFF takes two of them;
    // that branch moves i on by one more.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c >= 0x20 && c < 0x80) {
            const char* rep = nullptr;
            if (c == u'&')
                rep = "&amp;";
            else if (c == u'<')
                rep = "&lt;";
            else if (c == u'>')
                rep = "&gt;";
            else if (c == u'"')
                rep = "&quot;";
            else if (c == u'_' && i + 6 < n && p[i + 1] == u'x' && p[i + 6] == u'_') {
                // The text "_x0041_" would be read back as "A". Only its first underscore is
                // replaced, which gives "_x005F_x0041_", and a reader turns that into the original
                // seven characters again. The test on i + 6 keeps the look ahead within the text.
                bool hex = true;
                for (int k = 2; k < 6; ++k)
                    hex = hex && QStringView(u"0123456789abcdefABCDEF").contains(QChar(p[i + k]));
                if (hex)
                    rep = "_x005F_";
            }
            if (rep)
                out.append(rep, std::strlen(rep));
            else
                out += char(c);
        } else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF) {
            // The escape has 7 characters plus the terminating zero: U+000B becomes "_x000B_".
            // Tab, line feed and carriage return are allowed in XML 1.0 and go through unchanged
            // in the next branch.
            char buf[10];
            std::snprintf(buf, sizeof buf, "_x%04X_", unsigned(c));
            out.append(buf, 7);
        } else if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // Two-byte UTF-8 for U+0080 to U+07FF: for U+00E4, 0xE4 >> 6 is 3 and gives C3, and
            // the low six bits 0x24 give A4.
            const char b[2] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
            out.append(b, 2);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            // The pre-increment takes the low surrogate along, so that the loop does not meet it
            // again as a lone one.
            const char32_t u = QChar::surrogateToUcs4(c, p[++i]);
            const char b[4] = {char(0xF0 | (u >> 18)), char(0x80 | ((u >> 12) & 0x3F)), char(0x80 | ((u >> 6) & 0x3F)),
                               char(0x80 | (u & 0x3F))};
            out.append(b, 4);
        } else {
            // a lone surrogate becomes the replacement character, as the UTF-8 codec makes it
            const char32_t u = QChar::isSurrogate(c) ? 0xFFFD : c;
            // Three-byte UTF-8: U+20AC gives E2 82 AC, and the replacement character U+FFFD gives
            // EF BF BD.
            const char b[3] = {char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))};
            out.append(b, 3);
        }
    }
}

// Fixed number of decimals, with a point as separator whatever the user's locale, as XML
// attributes need it.
QByteArray Num(double v, int decimals)
{
    return QByteArray::number(v, 'f', decimals);
}

// "FF" + red, green, blue of a 0x00BBGGRR colour.
QByteArray ColorText(TExcelColor c)
{
    // Eight hex digits and the terminating zero. Red sits in the lowest byte, so 0x000000FF
    // becomes "FFFF0000"; the top byte of the colour is ignored.
    char buf[9];
    std::snprintf(buf, sizeof buf, "FF%02X%02X%02X", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF),
                  unsigned((c >> 16) & 0xFF));
    return QByteArray(buf);
}

// Returns a QByteArray so that it can be joined with + in the small parts; AppendRows uses
// AppendInt instead.
QByteArray Int(qint64 v)
{
    return QByteArray::number(v);
}

// The hot path of a large sheet appends straight into its buffer, without temporaries.
template <class Bytes>
void AppendInt(Bytes& out, qint64 v)
{
    // The longest qint64 has 19 digits and a sign, so to_chars cannot run out of room and its
    // error code needs no check.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

// Column letters count from 1 and have no zero digit, hence the decrement before each division.
// For 28: 27 % 26 = 1 gives B, 27 / 26 = 1, then 0 gives A; the buffer holds "BA" and is written
// backwards as "AB". Seven letters are enough for an int, and a column of 0 or less writes
// nothing.
template <class Bytes>
void AppendColumnLetters(Bytes& out, int col)
{
    char buf[8];
    int n = 0;
    while (col > 0 && n < 8) {
        --col;
        buf[n++] = char('A' + col % 26);
        col /= 26;
    }
    while (n > 0)
        out += buf[--n];
}

// 15 significant digits, as a spreadsheet keeps them ("%.15g").
template <class Bytes>
void AppendNumber(Bytes& out, double v)
{
    // Room for sign, point, 15 digits and exponent. The limit of 15 also hides binary rounding:
    // 0.1 + 0.2 is written as 0.3. The caller keeps nan and infinity away.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    out.append(buf, r.ptr - buf);
}

// True for a blank at either end, where tabs, line breaks and no-break spaces count as blanks; an
// empty text has no edge. SharedStringsXml decides by it whether to preserve the spaces.
bool EdgeBlank(QStringView s)
{
    return !s.isEmpty() && (s.front().isSpace() || s.back().isSpace());
}

}  // namespace

// The cells' bounds, for the sheet's dimension.
struct TCellRange {
    // The start values are chosen so that the first Add replaces all four. Rows count from 1, so a
    // maxRow still at 0 means that no cell was added; SheetHead relies on that.
    int minCol = INT_MAX;
    int maxCol = 0;
    int minRow = INT_MAX;
    int maxRow = 0;
    void Add(int col, int row)
    {
        minCol = std::min(minCol, col);
        maxCol = std::max(maxCol, col);
        minRow = std::min(minRow, row);
        maxRow = std::max(maxRow, row);
    }
};

namespace {

// The rows of sorted, styled cells. Each row's cells are composed in a plain buffer and put
// behind the row's start, which names the columns the row spans.
void AppendRows(std::string& out, const TExcelCells& cells, TCellRange& range)
{
    // The cells must come sorted by row and already styled: a new row element starts whenever the
    // row number changes, so an unsorted list would open the same row twice. An empty list writes
    // nothing.
    std::string r;
    int row = -1, firstCol = 0, lastCol = 0;
    // Reads row, firstCol and lastCol of the row just finished, so it has to run before the loop
    // sets them for the next one.
    const auto flushRow = [&] {
        out += "<row r=\"";
        AppendInt(out, row);
        out += "\" spans=\"";
        AppendInt(out, firstCol);
        out += ':';
        AppendInt(out, lastCol);
        out += "\" x14ac:dyDescent=\"0.2\">";
        out += r;
        out += "</row>";
        // Empties the text but usually keeps the memory, so the following rows need few
        // allocations.
        r.clear();
    };
    for (const TExcelCell& c : cells) {
        if (c.Row() != row) {
            if (row >= 0)
                flushRow();
            row = c.Row();
            firstCol = lastCol = c.ColNumber();
        }
        // The range goes on growing over several calls: FlushRows passes the spool's range, which
        // thereby covers the rows of earlier flushes as well.
        range.Add(c.ColNumber(), c.Row());
        firstCol = std::min(firstCol, c.ColNumber());
        lastCol = std::max(lastCol, c.ColNumber());
        r += "<c r=\"";
        AppendColumnLetters(r, c.ColNumber());
        AppendInt(r, c.Row());
        r += '"';
        // Style 0 is the default format and is what a reader assumes without the attribute.
        // Leaving it out saves bytes in plain sheets.
        if (c.StyleIndex > 0) {
            r += " s=\"";
            AppendInt(r, c.StyleIndex);
            r += '"';
        }
        // Numbers and dates carry no type attribute: a date is stored as a plain day number, and
        // just its number format makes it show as a date.
        if (c.Typ == ectString)
            r += " t=\"s\"";
        else if (c.Typ == ectBoolean)
            r += " t=\"b\"";
        // A cell without content is still written, because its style can carry a fill or a border.
        if (c.Typ == ectEmpty) {
            r += "/>";
            continue;
        }
        r += '>';
        // A formula goes out without a stored result, so the program that opens the workbook has
        // to calculate it. The formula takes precedence over a value set on the same cell.
        if (!c.Formel.isEmpty()) {
            r += "<f>";
            XmlText(r, c.Formel);
            r += "</f>";
        } else if (c.Typ == ectString) {
            r += "<v>";
            // The number is the text's position in the shared string table, set by StyleCell; the
            // text itself is not in the sheet.
            AppendInt(r, c.StringIndex);
            r += "</v>";
        } else if (c.Typ == ectBoolean) {
            r += c.AsBoolean() ? "<v>1</v>" : "<v>0</v>";
        } else if (std::isfinite(c.AsFloat())) {  // readers refuse "nan" and "inf"
            r += "<v>";
            AppendNumber(r, c.AsFloat());
            r += "</v>";
        }
        r += "</c>";
    }
    if (row >= 0)
        flushRow();
}

// Raw deflate of one piece of a part; the running CRC and size of the uncompressed bytes
// grow. A piece that more pieces follow ends on a byte with a sync flush, so that the pieces,
// each compressed on its own, read as one stream.
bool DeflatePiece(QByteArray& out, const char* data, size_t size, bool last, uLong& crc, qint64& rawSize)
{
    // The negative window size asks for raw deflate without zlib's header and checksum, which is
    // the form a ZIP entry holds. The spool uses the same setting, so that its bytes fit between
    // the pieces made here.
    z_stream z{};
    if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // The checksum covers the uncompressed bytes, as the ZIP format demands, and continues from
    // the value passed in.
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data), size);
    rawSize += qint64(size);
    // The output is sized up front for a single deflate call. The 16 bytes on top leave room for
    // the empty block with which a sync flush ends.
    out.resize(qsizetype(deflateBound(&z, uLong(size)) + 16));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A last piece must reach the end of the stream; a middle one must only have taken all its
    // input, as its stream goes on in the next piece.
    const bool ok = (last ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
    // Cut to the real length before deflateEnd, while the stream still holds the total.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return ok;
}

}  // namespace

// The rows of a sheet written out so far, raw-deflated into a temporary file as they come.
struct TSheetSpool {
    // FlushRows compares the size of raw with this after each flush, so many small flushes share
    // one compression step. It is a threshold and not a limit: a big flush may go far beyond it.
    static constexpr size_t kChunk = 256 * 1024;  // rows gathered before each compression step

    QTemporaryFile file;
    std::string raw;  // rows not yet compressed
    // Bounds of the flushed cells, which are no longer in memory when SheetHead writes the
    // dimension.
    TCellRange range;
    // Rows up to this one are closed to GetCellAt. It is 0 before the first flush, which leaves
    // row 1 open.
    int lastRow = 0;
    qint64 cells = 0;
    qint64 strings = 0;  // string cells among them
    // Runs over the uncompressed rows of all Compress calls; PrepareParts joins it with the
    // checksums of the pieces before and after.
    uLong crc = crc32(0, nullptr, 0);
    qint64 rawSize = 0;
    // ReadSheetPart takes exactly this many bytes from the file, so it must grow with each
    // successful write and with nothing else.
    qint64 compSize = 0;  // bytes in the file
    // Stays set once anything went wrong, since a gap in the deflate stream cannot be closed
    // later.
    bool failed = false;

    TSheetSpool()
    {
        raw.reserve(kChunk + 4096);
        file.setFileTemplate(QDir::tempPath() + QStringLiteral("/varodan-xlsx-XXXXXX"));
        // The stream is set up only if the file could be opened. A failure is not reported here
        // but kept in failed, where FlushRows and the save look for it.
        failed = !file.open() || deflateInit2(&m_z, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK;
        m_zReady = !failed;
    }
    // deflateEnd may run only on a stream that was set up. The temporary file is removed by
    // QTemporaryFile's own destructor.
    ~TSheetSpool()
    {
        if (m_zReady)
            deflateEnd(&m_z);
    }
    // zlib's inner state points back to its z_stream, so a copied or moved one would be unusable.
    // The sheets hold the spool through a shared pointer instead, and copies of a sheet share it.
    TSheetSpool(const TSheetSpool&) = delete;
    TSheetSpool& operator=(const TSheetSpool&) = delete;

    // Compresses the gathered rows into the file; Z_SYNC_FLUSH ends on a byte, with every
    // row so far in the file, and the stream can go on afterwards.
    bool Compress(int flush)
    {
        if (failed) {
            raw.clear();  // the rows are lost anyway: memory must not grow with them
            return false;
        }
        // Checksum and size are taken before the rows are dropped at the end; they must cover the
        // same bytes that go into deflate.
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
        rawSize += qint64(raw.size());
        m_z.next_in = reinterpret_cast<Bytef*>(raw.data());
        m_z.avail_in = uInt(raw.size());
        char buf[64 * 1024];
        // Repeats as long as the 64 KiB buffer comes back full, since deflate may then hold more
        // output. If the output happened to fill it exactly, the extra round yields 0 bytes and
        // writes nothing.
        do {
            m_z.next_out = reinterpret_cast<Bytef*>(buf);
            m_z.avail_out = sizeof buf;
            // Only a stream error counts. Z_BUF_ERROR merely says that there was nothing to do,
            // for example on a second save without new rows.
            if (deflate(&m_z, flush) == Z_STREAM_ERROR) {
                failed = true;
                break;
            }
            const qint64 n = qint64(sizeof buf - m_z.avail_out);
            if (n > 0 && file.write(buf, n) != n) {
                failed = true;
                break;
            }
            compSize += n;
        } while (m_z.avail_out == 0);
        raw.clear();
        // Also empties QFile's own buffer ahead of a save, so that a full disk shows here and not
        // while the archive is being written.
        if (flush == Z_SYNC_FLUSH && !failed && !file.flush())
            failed = true;
        return !failed;
    }

private:
    z_stream m_z{};
    // Tells the destructor whether the stream exists; failed cannot serve for that, as it may also
    // be set later by a write.
    bool m_zReady = false;
};

// The same counting as AppendColumnLetters, for single references and messages: 26 gives "Z", 27
// "AA", 703 "AAA". A column of 0 or less gives an empty text.
QString ExcelColumnLetters(int col)
{
    QString out;
    while (col > 0) {
        --col;
        out.prepend(QChar(u'A' + col % 26));
        col /= 26;
    }
    return out;
}

// Reverse of ExcelColumnLetters: "AB" is 1 * 26 + 2 = 28, and no letters give 0. It expects
// capitals from A to Z; other characters are not rejected but yield a different number.
int ExcelColumnNumber(QStringView letters)
{
    int n = 0;
    for (QChar ch : letters)
        n = n * 26 + (ch.unicode() - u'A' + 1);
    return n;
}

// Drops the characters a sheet name may not contain and apostrophes at both ends, so "Umsatz 1/2"
// becomes "Umsatz 12". The result can be empty; UniqueSheetNames then supplies a name when saving.
QString ExcelSheetName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar ch : name)
        if (!QStringView(u"[]:*?/\\").contains(ch))
            out += ch;
    while (out.startsWith(u'\''))
        out.remove(0, 1);
    // The cut comes before the trailing apostrophes are removed, because it can bring one to the
    // end.
    out.truncate(kMaxSheetName);
    while (out.endsWith(u'\''))
        out.chop(1);
    return out;
}

// ---- cell

namespace {

// Column number and row of a reference such as "AB12".
std::pair<int, int> ParseCellRef(QStringView ref)
{
    // Splits at the first digit, so "AB12" gives column 28 and row 12. Without digits the row is
    // 0, without letters the column is 0.
    qsizetype i = 0;
    while (i < ref.size() && !ref[i].isDigit())
        ++i;
    return {ExcelColumnNumber(ref.left(i)), ref.mid(i).toInt()};
}

}  // namespace

QString TExcelCell::CellRef() const
{
    return ExcelColumnLetters(m_colNumber) + QString::number(m_row);
}

void TExcelCell::SetCellRef(const QString& ref)
{
    const auto [col, row] = ParseCellRef(ref);
    SetPosition(col, row);
}

// Cells other than strings give their stored number with up to 15 digits, not as displayed: a
// boolean gives 1 or 0 and a date its day number.
QString TExcelCell::AsString() const
{
    if (Typ == ectString)
        return m_text;
    return QString::number(m_value, 'g', 15);
}

// The setters switch the type and reset the other kind of content, so that no old text or number
// shows through later. A formula in Formel is left alone.
void TExcelCell::SetAsString(const QString& text)
{
    Typ = ectString;
    m_text = text;
    m_value = 0;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Types other than ectNumber give 0,
// dates and booleans included.
qint64 TExcelCell::AsInteger() const
{
    return Typ == ectNumber ? qint64(std::llround(m_value)) : 0;
}

// A double holds whole numbers exactly up to 2^53, but the sheet gets 15 digits: 1234567890123456
// is written as 1.23456789012346e+15. Longer identifiers therefore have to be set as text.
void TExcelCell::SetAsInteger(qint64 value)
{
    Typ = ectNumber;
    m_value = double(value);
    m_text.clear();
}

// Serves numbers and dates alike, which lets AppendRows write both through one branch; other types
// give 0.
double TExcelCell::AsFloat() const
{
    return (Typ == ectNumber || Typ == ectDateTime) ? m_value : 0;
}

void TExcelCell::SetAsFloat(double value)
{
    Typ = ectNumber;
    m_value = value;
    m_text.clear();
}

double TExcelCell::AsDateTime() const
{
    return AsFloat();
}

// Takes a day number whose fraction is the time, so .25 stands for six in the morning. Unlike
// SetAsFloat it marks the cell as a date, which makes StyleCell translate the format as a date
// format.
void TExcelCell::SetAsDateTime(double value)
{
    Typ = ectDateTime;
    m_value = value;
    m_text.clear();
}

void TExcelCell::SetAsBoolean(bool value)
{
    Typ = ectBoolean;
    m_value = value ? 1 : 0;
    m_text.clear();
}

// Counts flushed cells too, so the number does not drop when FlushRows empties the held ones.
qint64 TExcelSheet::CellCount() const
{
    return qint64(Cells.size()) + (m_spool ? m_spool->cells : 0);
}

int TExcelSheet::FlushedRow() const
{
    return m_spool ? m_spool->lastRow : 0;
}

int TExcelSheet::IndexOf(const QString& ref) const
{
    const auto [col, row] = ParseCellRef(ref);
    return IndexAt(col, row);
}

// Finds a held cell in one of two ways: by binary search while the cells are in order, by the hash
// index once they are not. The search requires ExcelCellKey to rank cells as SortHeld does, by row
// and then by column. Cells already flushed are not found and give -1.
int TExcelSheet::IndexAt(int col, int row) const
{
    const qint64 key = ExcelCellKey(col, row);
    if (!m_ordered)
        return m_index.value(key, -1);
    const auto it = std::lower_bound(Cells.cbegin(), Cells.cend(), key, [](const TExcelCell& c, qint64 k) {
        return ExcelCellKey(c.ColNumber(), c.Row()) < k;
    });
    return it != Cells.cend() && ExcelCellKey(it->ColNumber(), it->Row()) == key ? int(it - Cells.cbegin()) : -1;
}

// Adds a cell without looking for an existing one, so the caller must have ruled that out. As long
// as positions only ascend, no index is kept.
int TExcelSheet::Append(int col, int row)
{
    const qint64 key = ExcelCellKey(col, row);
    if (m_ordered && !Cells.empty() && ExcelCellKey(Cells.back().ColNumber(), Cells.back().Row()) > key) {
        // The first cell out of order switches to the hash index. It is built once for the cells
        // held so far; after that each new cell is entered below.
        m_ordered = false;
        m_index.reserve(qsizetype(Cells.size()) * 2);
        for (int i = 0; i < int(Cells.size()); ++i)
            m_index.insert(ExcelCellKey(Cells[size_t(i)].ColNumber(), Cells[size_t(i)].Row()), i);
    }
    Cells.emplace_back().SetPosition(col, row);
    const int index = int(Cells.size()) - 1;
    if (!m_ordered)
        m_index.insert(key, index);
    return index;
}

// Declares the held cells ordered again and drops the index. That is valid only right after
// sorting or emptying them, as SortHeld and FlushRows do.
void TExcelSheet::Reindex()
{
    m_ordered = true;
    m_index.clear();
}

// ---- header and footer

QString THeaderFooter::ExcelText() const
{
    // An ampersand starts a code in header and footer texts, so one in the caller's text is
    // doubled. An empty section leaves out its code as well.
    auto part = [](const char* code, QString text) -> QString {
        if (text.isEmpty())
            return QString();
        text.replace(u'&', QStringLiteral("&&"));
        return QLatin1StringView(code) + text;
    };
    QString s = part("&L", Left) + part("&C", Center) + part("&R", Right);
    // The placeholders are replaced after the doubling; otherwise the new codes would be doubled
    // too and print as text. A left text "A&B" with "##PAGE##" on the right gives "&LA&&B&R&P".
    s.replace(QStringLiteral("##PAGE##"), QStringLiteral("&P"));
    s.replace(QStringLiteral("##ANZ##"), QStringLiteral("&N"));
    s.replace(QStringLiteral("##DATE##"), QStringLiteral("&D"));
    s.replace(QStringLiteral("##TIME##"), QStringLiteral("&T"));
    if (s.size() > kMaxHeaderFooter) {
        s.truncate(kMaxHeaderFooter);
        // a cut must not leave half a code at the end
        qsizetype amps = 0;
        // Pairs of ampersands at the end are complete. An odd count means that the last one has
        // lost its partner or code letter: of "&&&" one is dropped and "&&" stays.
        while (amps < s.size() && s[s.size() - 1 - amps] == u'&')
            ++amps;
        if (amps % 2)
            s.chop(1);
    }
    return s;
}

// ---- writer

TExcelXML::TExcelXML()
{
    // A writer starts with one sheet, so the methods for the current sheet work without AddSheet.
    m_sheets.append(TExcelSheet());
    // Entry 0 of both the font and the cell format table is the default. StyleCell uses index 0
    // for it without a lookup, so these entries must stay first.
    m_fonts.append(TFont());
    m_fontIndex.insert(TFont(), 0);
    m_xfs.append(TCellXf());
    m_xfIndex.insert(TCellXf(), 0);
}

TExcelCell& TExcelXML::GetCells(const QString& cellRef)
{
    const auto [col, row] = ParseCellRef(cellRef);
    return GetCellAt(col, row);
}

// Returns the cell at the position, or creates it with the writer's current font, colours, format
// and alignment. An existing cell comes back as it is. The reference must not be used after
// FlushRows, which clears the held cells.
TExcelCell& TExcelXML::GetCellAt(int col, int row)
{
    TExcelSheet& sheet = m_sheets[m_current];
    if (sheet.m_spool && row <= sheet.m_spool->lastRow) {
        // Its row is in the file already: the cell is refused and the save fails.
        if (m_streamError.isEmpty())
            m_streamError = QStringLiteral("Die Zelle %1%2 kann nicht mehr gefüllt werden: ihre Zeile ist schon geschrieben. "
                                           "Der Export wurde abgebrochen.")
                                .arg(ExcelColumnLetters(col))
                                .arg(row);
        // The caller gets a spare cell that it can fill as usual, so export loops need no check
        // for each cell. It is reset each time and does not reach the file; the first error is
        // kept and stops SaveToFile and BuildPackage.
        m_refused = TExcelCell();
        m_refused.SetPosition(col, row);
        return m_refused;
    }
    // A cell after the last one of an ordered sheet is new: no lookup.
    const bool after = sheet.m_ordered && (sheet.Cells.empty() || ExcelCellKey(sheet.Cells.back().ColNumber(),
                                                                                  sheet.Cells.back().Row()) < ExcelCellKey(col, row));
    if (!after) {
        const int found = sheet.IndexAt(col, row);
        if (found >= 0)
            return sheet.Cells[size_t(found)];
    }
    TExcelCell& cell = sheet.Cells[size_t(sheet.Append(col, row))];
    cell.FontStyle = FontStyle;
    cell.FontSize = FontSize;
    cell.FontColor = FontColor;
    cell.Format = Format;
    cell.Alignment = Alignment;
    cell.BgColor = BgColor;
    return cell;
}

// Looks only at held cells of the current sheet: a cell in a flushed row counts as not existing.
bool TExcelXML::CellExists(const QString& cellRef) const
{
    return m_sheets[m_current].IndexOf(cellRef) >= 0;
}

bool TExcelXML::CellExistsAt(int col, int row) const
{
    return m_sheets[m_current].IndexAt(col, row) >= 0;
}

// Header and footer belong to the writer and appear on all sheets. With page1 false the first page
// goes without the header.
void TExcelXML::SetHeader(const QString& left, const QString& center, const QString& right, bool page1)
{
    m_header = {left, center, right, page1};
}

void TExcelXML::SetFooter(const QString& left, const QString& center, const QString& right)
{
    m_footer = {left, center, right, true};
}

QString TExcelXML::SheetName() const
{
    return m_sheets[m_current].Name;
}

void TExcelXML::SetSheetName(const QString& name)
{
    m_sheets[m_current].Name = ExcelSheetName(name);
}

// The new sheet becomes the current one, to which cells, column widths and flushes then go.
void TExcelXML::AddSheet(const QString& name)
{
    TExcelSheet sheet;
    sheet.Name = ExcelSheetName(name);
    m_sheets.append(std::move(sheet));
    m_current = int(m_sheets.size()) - 1;
}

// Setting a column again appends another entry; SheetHead sorts that out when saving.
void TExcelXML::AddColWidth(int col, double width)
{
    m_sheets[m_current].Cols.append({col, width});
}

// Names unique without regard to letter case, as readers compare them; an empty name becomes
// "Tabelle" + the sheet number.
QStringList TExcelXML::UniqueSheetNames() const
{
    // The names are computed for each save and the sheets keep theirs, so saving twice does not
    // add suffixes twice.
    QStringList names;
    QSet<QString> seen;
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        QString base = m_sheets[i].Name;
        if (base.isEmpty())
            base = QStringLiteral("Tabelle%1").arg(i + 1);
        QString name = base;
        // The suffix goes onto the base and not onto the previous attempt: three sheets "Daten"
        // become "Daten", "Daten (2)" and "Daten (3)". For " (2)" the base is cut to 26
        // characters, so that the number survives the length limit.
        for (int n = 2; seen.contains(name.toLower()); ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            name = base.left(kMaxSheetName - suffix.size()) + suffix;
        }
        seen.insert(name.toLower());
        names.append(name);
    }
    return names;
}

// Each different text is stored once, in order of first use. Its index must not change afterwards,
// because flushed rows already contain it; texts are therefore only appended.
int TExcelXML::StringIndex(const QString& text)
{
    auto it = m_stringIndex.constFind(text);
    if (it == m_stringIndex.cend()) {
        it = m_stringIndex.insert(text, int(m_strings.size()));
        m_strings.append(text);
    }
    return *it;
}

// Gives the cell its string and style index, growing the tables as needed.
void TExcelXML::StyleCell(TExcelCell& cell)
{
    // Styling a cell again is harmless: string and format are found in the tables and give the
    // same indexes. Each save does so for the held cells.
    if (cell.Typ == ectString)
        cell.StringIndex = StringIndex(cell.StringValue());
    TCellXf xf;
    const bool isDate = cell.Typ == ectDateTime;
    if (cell.Format.isEmpty())
        xf.numFmtId = 0;
    else if (isDate == m_lastWasDate && cell.Format == m_lastFormat)
        xf.numFmtId = m_lastFormatId;
    else {
        // A date format such as "dd.mm.yyyy hh:nn" becomes "dd/mm/yyyy hh:mm". In a format code
        // the slash stands for the date separator of the user's locale, and minutes are written
        // "mm" after the hours.
        QString code = cell.Format;
        if (isDate)
            code.replace(u'.', u'/').replace(QStringLiteral("nn"), QStringLiteral("mm"));
        // These two codes are built into the file format under the numbers 2 and 4 and need no
        // entry in the styles part.
        if (code == u"0.00")
            xf.numFmtId = 2;
        else if (code == u"#,##0.00")
            xf.numFmtId = 4;
        else {
            auto it = m_numFmtIndex.constFind(code);
            if (it == m_numFmtIndex.cend()) {
                it = m_numFmtIndex.insert(code, int(m_numFmts.size()));
                m_numFmts.append(code);
            }
            // Numbers below 164 are reserved for built-in formats. The first own code gets 164,
            // the second 165; StylesXml numbers the list the same way.
            xf.numFmtId = 164 + *it;
        }
        m_lastFormat = cell.Format;
        m_lastWasDate = isDate;
        m_lastFormatId = xf.numFmtId;
    }
    const TFont font{cell.FontSize, cell.FontStyle, cell.FontColor};
    // The default font keeps index 0 from the constructor.
    if (!(font == TFont())) {
        auto fit = m_fontIndex.constFind(font);
        if (fit == m_fontIndex.cend()) {
            fit = m_fontIndex.insert(font, int(m_fonts.size()));
            m_fonts.append(font);
        }
        xf.fontId = *fit;
    }
    // White counts as no fill, whatever the top byte of the colour contains.
    if ((cell.BgColor & 0xFFFFFF) != ExcelWhite) {
        auto it = m_fillIndex.constFind(cell.BgColor);
        if (it == m_fillIndex.cend()) {
            it = m_fillIndex.insert(cell.BgColor, int(m_fills.size()));
            m_fills.append(cell.BgColor);
        }
        // StylesXml writes two fixed fills first, so the first own colour has index 2.
        xf.fillID = 2 + *it;
    }
    if (cell.Border != 0) {
        auto it = m_borderIndex.constFind(cell.Border);
        if (it == m_borderIndex.cend()) {
            it = m_borderIndex.insert(cell.Border, int(m_borders.size()));
            m_borders.append(cell.Border);
        }
        // Index 0 is the frame without lines, which StylesXml writes ahead of the list.
        xf.BorderID = 1 + *it;
    }
    xf.alignment = cell.Alignment;
    xf.WordWrap = cell.WordWrap;
    if (xf == TCellXf()) {
        cell.StyleIndex = 0;
        return;
    }
    // Cells that look alike share one entry, so the table grows with the number of different looks
    // and not with the number of cells.
    auto xit = m_xfIndex.constFind(xf);
    if (xit == m_xfIndex.cend()) {
        xit = m_xfIndex.insert(xf, int(m_xfs.size()));
        m_xfs.append(xf);
    }
    cell.StyleIndex = *xit;
}

// Exports mostly append row by row: sorting and reindexing are then not needed.
void TExcelXML::SortHeld(TExcelSheet& sheet)
{
    const auto byPosition = [](const TExcelCell& a, const TExcelCell& b) {
        return a.Row() != b.Row() ? a.Row() < b.Row() : a.ColNumber() < b.ColNumber();
    };
    if (!std::is_sorted(sheet.Cells.begin(), sheet.Cells.end(), byPosition)) {
        std::stable_sort(sheet.Cells.begin(), sheet.Cells.end(), byPosition);
        sheet.Reindex();
    }
}

// Moves the held rows of the current sheet out of memory. Rows up to the highest one held are
// closed afterwards, so call it only when they are complete. False means that the temporary file
// failed and the export is lost.
bool TExcelXML::FlushRows()
{
    TExcelSheet& sheet = m_sheets[m_current];
    if (!sheet.Cells.empty()) {
        SortHeld(sheet);
        // The temporary file comes with the first flush; a sheet that is never flushed needs none.
        if (!sheet.m_spool)
            sheet.m_spool = std::make_shared<TSheetSpool>();
        TSheetSpool& spool = *sheet.m_spool;
        for (TExcelCell& c : sheet.Cells) {
            // Must precede AppendRows, which writes the string and style indexes and not the texts
            // and formats. The tables behind them stay in memory until the save.
            StyleCell(c);
            if (c.Typ == ectString)
                ++spool.strings;
        }
        AppendRows(spool.raw, sheet.Cells, spool.range);
        spool.cells += qint64(sheet.Cells.size());
        // After the sorting the last cell has the highest row. Since GetCellAt refuses rows up to
        // it, a row cannot end up split over two flushes.
        spool.lastRow = sheet.Cells.back().Row();
        sheet.Cells.clear();
        sheet.Reindex();
        // Smaller amounts wait uncompressed in raw, until a later flush or the save takes them
        // along.
        if (spool.raw.size() >= TSheetSpool::kChunk)
            spool.Compress(Z_NO_FLUSH);
    }
    // Also catches a spool that could not be set up at all. The first message is kept, as it names
    // the cause.
    if (sheet.m_spool && sheet.m_spool->failed) {
        if (m_streamError.isEmpty())
            m_streamError = QStringLiteral("Die temporäre Datei des Exports konnte nicht geschrieben werden: ") +
                            sheet.m_spool->file.errorString();
        return false;
    }
    return true;
}

// Composed at save time although it precedes the rows: the dimension and column widths come before
// the cells but are known only at the end.
QByteArray TExcelXML::SheetHead(const TExcelSheet& sheet) const
{
    QByteArray x;
    x += kDecl;
    x += "<worksheet xmlns=\"";
    x += kMainNs;
    x += "\" xmlns:r=\"";
    x += kRelNs;
    x += "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac\" "
         "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">";
    TCellRange range;
    // The flushed rows contribute their stored bounds, the held cells are added one by one. Cells
    // B2 and D5 give "B2:D5".
    if (sheet.m_spool)
        range = sheet.m_spool->range;
    for (const TExcelCell& c : sheet.Cells)
        range.Add(c.ColNumber(), c.Row());
    // readers refuse an empty range: a sheet without cells spans A1
    QByteArray dim = "A1";
    if (range.maxRow > 0)
        dim = ExcelColumnLetters(range.minCol).toLatin1() + Int(range.minRow) + ':' + ExcelColumnLetters(range.maxCol).toLatin1() +
              Int(range.maxRow);
    x += "<dimension ref=\"" + dim + "\"/>";
    x += "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><selection activeCell=\"A1\" sqref=\"A1\"/>"
         "</sheetView></sheetViews>";
    x += "<sheetFormatPr baseColWidth=\"10\" defaultRowHeight=\"14.25\" x14ac:dyDescent=\"0.2\"/>";
    if (!sheet.Cols.isEmpty()) {
        // readers want the columns ascending and once each: the last width given wins
        QMap<int, double> widths;
        for (const TExcelCol& c : sheet.Cols)
            widths.insert(c.Col, c.Width);
        x += "<cols>";
        // The given width is scaled by 4.625, so 4 is written as 18.50. Each column gets an
        // element of its own, even next to one of equal width.
        for (auto it = widths.cbegin(); it != widths.cend(); ++it)
            x += "<col min=\"" + Int(it.key()) + "\" max=\"" + Int(it.key()) + "\" width=\"" + Num(it.value() * 4.625, 2) +
                 "\" customWidth=\"1\"/>";
        x += "</cols>";
    }
    // Left open on purpose: the spooled rows follow directly, and SheetTail closes the element.
    x += "<sheetData>";
    return x;
}

// The held rows (sorted and styled) and what follows the cells.
QByteArray TExcelXML::SheetTail(const TExcelSheet& sheet) const
{
    // The held cells lie behind the flushed rows, so their XML can simply follow. The range is
    // needed only for the call, since SheetHead has counted these cells already.
    std::string rows;
    TCellRange range;
    AppendRows(rows, sheet.Cells, range);
    QByteArray x(rows.data(), qsizetype(rows.size()));
    x += "</sheetData>";
    // The file format wants inches and the margins are divided by 2.54, so a value of 2.54 is
    // written as 1.0000. Margins, page setup and header must follow in this order, which the
    // sheet's schema fixes.
    x += "<pageMargins left=\"" + Num(MarginLeft / 2.54, 4) + "\" right=\"" + Num(MarginRight / 2.54, 4) + "\" top=\"" +
         Num(MarginTop / 2.54, 4) + "\" bottom=\"" + Num(MarginBottom / 2.54, 4) + "\" header=\"" +
         Num(MarginHeader / 2.54, 4) + "\" footer=\"" + Num(MarginFooter / 2.54, 4) + "\"/>";
    if (Orientation == eoLandscape)
        x += "<pageSetup orientation=\"landscape\"/>";
    const bool header = m_header.Available();
    const bool footer = m_footer.Available();
    if (header || footer) {
        // A first page marked as different shows only what is given for it. No first header is
        // written, which leaves that page without one, while the footer has to be repeated below
        // or it would be missing there too.
        const bool differentFirst = header && !m_header.Page1;
        x += differentFirst ? "<headerFooter differentFirst=\"1\">" : "<headerFooter>";
        if (header) {
            x += "<oddHeader>";
            XmlText(x, m_header.ExcelText());
            x += "</oddHeader>";
        }
        if (footer) {
            QByteArray text;
            XmlText(text, m_footer.ExcelText());
            x += "<oddFooter>" + text + "</oddFooter>";
            if (differentFirst)
                x += "<firstFooter>" + text + "</firstFooter>";
        }
        x += "</headerFooter>";
    }
    x += "</worksheet>";
    return x;
}

QByteArray TExcelXML::SharedStringsXml() const
{
    std::string x;
    x.reserve(size_t(m_strings.size()) * 24 + 256);
    x += kDecl;
    x += "<sst xmlns=\"";
    x += kMainNs;
    x += "\" count=\"";
    // The count covers all uses in cells, the unique count the different texts: "ja" in three
    // cells counts 3 and 1. PrepareParts must have set the count before.
    AppendInt(x, m_stringCount);
    x += "\" uniqueCount=\"";
    AppendInt(x, m_strings.size());
    x += "\">";
    for (const QString& s : m_strings) {
        // blanks at the edges are dropped by readers unless preserved
        x += EdgeBlank(s) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        XmlText(x, s);
        x += "</t></si>";
    }
    x += "</sst>";
    return QByteArray(x.data(), qsizetype(x.size()));
}

QByteArray TExcelXML::StylesXml() const
{
    // The tables are written in list order, because the indexes in cells and formats are positions
    // in them. All sheets must be styled before; a format added later would be missing here.
    QByteArray x;
    x += kDecl;
    x += "<styleSheet xmlns=\"";
    x += kMainNs;
    x += "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac\" "
         "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">";
    if (!m_numFmts.isEmpty()) {
        x += "<numFmts count=\"" + Int(m_numFmts.size()) + "\">";
        for (qsizetype i = 0; i < m_numFmts.size(); ++i) {
            // Has to match the numbering in StyleCell, which starts at 164 as well.
            x += "<numFmt numFmtId=\"" + Int(164 + i) + "\" formatCode=\"";
            XmlText(x, m_numFmts[i]);
            x += "\"/>";
        }
        x += "</numFmts>";
    }
    x += "<fonts count=\"" + Int(m_fonts.size()) + "\" x14ac:knownFonts=\"1\">";
    for (const TFont& f : m_fonts) {
        x += "<font>";
        if (f.style & efsBold)
            x += "<b/>";
        if (f.style & efsItalic)
            x += "<i/>";
        if (f.style & efsUnderline)
            x += "<u/>";
        if (f.style & efsStrikeOut)
            x += "<strike/>";
        x += "<sz val=\"" + Int(f.size) + "\"/>";
        // Colour 0 is written as the theme's text colour instead of a fixed black.
        x += f.color == 0 ? QByteArray("<color theme=\"1\"/>") : "<color rgb=\"" + ColorText(f.color) + "\"/>";
        x += "<name val=\"Arial\"/><family val=\"2\"/></font>";
    }
    x += "</fonts>";
    // Readers expect the first two fills to be these fixed ones, hence the 2 added to the count
    // and to the indexes in StyleCell.
    x += "<fills count=\"" + Int(m_fills.size() + 2) + "\">";
    x += "<fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
    for (TExcelColor c : m_fills)
        x += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + ColorText(c) +
             "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    x += "</fills>";
    x += "<borders count=\"" + Int(m_borders.size() + 1) + "\">";
    x += "<border><left/><right/><top/><bottom/><diagonal/></border>";
    // A frame code has one decimal digit per side, in the order left, right, top, bottom: 1020
    // draws a thin line on the left and a medium one at the top. For the top, 1020 / 10 = 102 and
    // 102 % 10 = 2.
    for (int code : m_borders) {
        x += "<border>";
        static const char* const sides[] = {"left", "right", "top", "bottom"};
        static const int divisors[] = {1000, 100, 10, 1};
        for (int s = 0; s < 4; ++s) {
            const int digit = (code / divisors[s]) % 10;
            // only 1 to 3 are frame codes; other digits draw no line
            static const char* const styles[] = {"", "thin", "medium", "double"};
            if (digit >= 1 && digit <= 3)
                x += QByteArray("<") + sides[s] + " style=\"" + styles[digit] + "\"><color indexed=\"64\"/></" + sides[s] + '>';
            else
                x += QByteArray("<") + sides[s] + "/>";
        }
        x += "<diagonal/></border>";
    }
    x += "</borders>";
    x += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    x += "<cellXfs count=\"" + Int(m_xfs.size()) + "\">";
    // The position in this list is the cell's StyleIndex. The apply attributes are set just for
    // what differs from the default.
    for (const TCellXf& f : m_xfs) {
        x += "<xf numFmtId=\"" + Int(f.numFmtId) + "\" fontId=\"" + Int(f.fontId) + "\" fillId=\"" + Int(f.fillID) +
             "\" borderId=\"" + Int(f.BorderID) + "\" xfId=\"0\"";
        if (f.fontId > 0)
            x += " applyFont=\"1\"";
        if (f.numFmtId > 0)
            x += " applyNumberFormat=\"1\"";
        if (f.fillID > 0)
            x += " applyFill=\"1\"";
        if (f.BorderID > 0)
            x += " applyBorder=\"1\"";
        if (f.alignment != ecaDefault || f.WordWrap) {
            x += " applyAlignment=\"1\"><alignment";
            // Indexed by the alignment value, so the enumeration has to keep the order default,
            // left, right, center.
            static const char* const names[] = {"", "left", "right", "center"};
            if (f.alignment != ecaDefault)
                x += QByteArray(" horizontal=\"") + names[f.alignment] + '"';
            if (f.WordWrap)
                x += " wrapText=\"1\"";
            x += "/></xf>";
        } else {
            x += "/>";
        }
    }
    x += "</cellXfs>";
    x += "<cellStyles count=\"1\"><cellStyle name=\"Standard\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    x += "<dxfs count=\"0\"/>";
    x += "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" defaultPivotStyle=\"PivotStyleLight16\"/>";
    x += "<extLst><ext uri=\"{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}\" "
         "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
         "<x14:slicerStyles defaultSlicerStyle=\"SlicerStyleLight1\"/></ext></extLst>";
    x += "</styleSheet>";
    return x;
}

QByteArray TExcelXML::WorkbookXml(const QStringList& names) const
{
    QByteArray x;
    x += kDecl;
    x += "<workbook xmlns=\"";
    x += kMainNs;
    x += "\" xmlns:r=\"";
    x += kRelNs;
    x += "\"><fileVersion appName=\"xl\" lastEdited=\"5\" lowestEdited=\"5\" rupBuild=\"9303\"/>"
         "<workbookPr defaultThemeVersion=\"124226\"/>"
         "<bookViews><workbookView xWindow=\"360\" yWindow=\"90\" windowWidth=\"23400\" windowHeight=\"11835\"/>"
         "</bookViews><sheets>";
    // The relation id of sheet i + 1 must be the one WorkbookRelsXml gives to its file.
    for (qsizetype i = 0; i < names.size(); ++i) {
        x += "<sheet name=\"";
        XmlText(x, names[i]);
        x += "\" sheetId=\"" + Int(i + 1) + "\" r:id=\"rId" + Int(i + 1) + "\"/>";
    }
    x += "</sheets><calcPr calcId=\"145621\"/></workbook>";
    return x;
}

QByteArray TExcelXML::AppXml(const QStringList& names) const
{
    // Lists the same names as the workbook part, so both have to get the same result of
    // UniqueSheetNames. The two escaped bytes are the UTF-8 form of a German umlaut.
    QByteArray x;
    x += kDecl;
    x += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
         "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
         "<TotalTime>0</TotalTime><Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity>"
         "<ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size=\"2\" baseType=\"variant\">"
         "<vt:variant><vt:lpstr>Arbeitsbl\xC3\xA4tter</vt:lpstr></vt:variant><vt:variant><vt:i4>" +
         Int(names.size()) + "</vt:i4></vt:variant></vt:vector></HeadingPairs>";
    x += "<TitlesOfParts><vt:vector size=\"" + Int(names.size()) + "\" baseType=\"lpstr\">";
    for (const QString& n : names) {
        x += "<vt:lpstr>";
        XmlText(x, n);
        x += "</vt:lpstr>";
    }
    x += "</vt:vector></TitlesOfParts><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
         "<HyperlinksChanged>false</HyperlinksChanged><AppVersion>14.0300</AppVersion></Properties>";
    return x;
}

QByteArray TExcelXML::WorkbookRelsXml() const
{
    const qsizetype n = m_sheets.size();
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray x;
    x += kDecl;
    x += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // The sheets take the first n ids, as WorkbookXml expects, and the fixed parts the next three:
    // with two sheets the theme is rId3, the styles rId4 and the strings rId5.
    for (qsizetype i = 1; i <= n; ++i)
        x += "<Relationship Id=\"rId" + Int(i) + "\" Type=\"" + type + "worksheet\" Target=\"worksheets/sheet" + Int(i) +
             ".xml\"/>";
    x += "<Relationship Id=\"rId" + Int(n + 1) + "\" Type=\"" + type + "theme\" Target=\"theme/theme1.xml\"/>";
    x += "<Relationship Id=\"rId" + Int(n + 2) + "\" Type=\"" + type + "styles\" Target=\"styles.xml\"/>";
    x += "<Relationship Id=\"rId" + Int(n + 3) + "\" Type=\"" + type + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    x += "</Relationships>";
    return x;
}

QByteArray TExcelXML::ContentTypesXml() const
{
    // Parts need an entry here with their type or readers reject the workbook. The theme and the
    // core properties are listed too, although PrepareParts does not compose them; they come from
    // the template.
    const QByteArray sml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    QByteArray x;
    x += kDecl;
    x += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    x += "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + sml + "sheet.main+xml\"/>";
    for (qsizetype i = 1; i <= m_sheets.size(); ++i)
        x += "<Override PartName=\"/xl/worksheets/sheet" + Int(i) + ".xml\" ContentType=\"" + sml + "worksheet+xml\"/>";
    x += "<Override PartName=\"/xl/theme/theme1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>";
    x += "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + sml + "styles+xml\"/>";
    x += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + sml + "sharedStrings+xml\"/>";
    x += "<Override PartName=\"/docProps/core.xml\" "
         "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>";
    x += "<Override PartName=\"/docProps/app.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>";
    x += "</Types>";
    return x;
}

namespace {

// Drops an archive without writing anything, which suits the template, as it is opened only for
// reading.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// Gives back one reference to a source; the source goes away with the last one.
struct ZipSourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

}  // namespace

// A sheet's part compressed ahead, which the archive takes as it is: the start (up to the cells,
// which names the dimension and columns known only now), the rows in the spool file, and the
// held rows with the rest.
struct TSheetPart {
    QByteArray name;
    // The start of the sheet's XML, already deflated and ending on a byte, so that the spool's
    // bytes can follow directly.
    QByteArray head;
    // Belongs to the sheet and is only borrowed here; null when the sheet has no flushed rows.
    TSheetSpool* spool = nullptr;
    QByteArray tail;
    // Checksum and size refer to the uncompressed XML of all three pieces together, compSize to
    // the deflated bytes.
    uLong crc = 0;
    qint64 size = 0;
    qint64 compSize = 0;
    // reading
    int piece = 0;
    // Position within the current piece, back at 0 with each new one.
    qint64 pos = 0;
    zip_error_t error{};
};

namespace {

// Called by libzip, which fetches the sheet through it while the archive is closed. It presents
// the three pieces as one continuous entry.
zip_int64_t ReadSheetPart(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* p = static_cast<TSheetPart*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Starting over on each open lets the entry be read more than once. The spool file stands
        // at its end from writing and has to go back too.
        p->piece = 0;
        p->pos = 0;
        if (p->spool && !p->spool->file.seek(0)) {
            zip_error_set(&p->error, ZIP_ER_READ, EIO);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        char* dst = static_cast<char*>(data);
        zip_uint64_t done = 0;
        // Pieces 0, 1 and 2 are head, spooled rows and tail. One read can cross from one piece
        // into the next; at piece 3 it returns 0, which means the end.
        while (done < len && p->piece < 3) {
            if (p->piece == 1) {
                const qint64 left = p->spool ? p->spool->compSize - p->pos : 0;
                if (left <= 0) {
                    ++p->piece;
                    p->pos = 0;
                    continue;
                }
                const qint64 got = p->spool->file.read(dst + done, std::min<qint64>(left, qint64(len - done)));
                // The announced size includes these bytes, so an early end of the file is an error
                // and not the end of the piece.
                if (got <= 0) {
                    zip_error_set(&p->error, ZIP_ER_READ, EIO);
                    return -1;
                }
                p->pos += got;
                done += zip_uint64_t(got);
                continue;
            }
            const QByteArray& b = p->piece == 0 ? p->head : p->tail;
            const qint64 n = std::min<qint64>(b.size() - p->pos, qint64(len - done));
            if (n <= 0) {
                ++p->piece;
                p->pos = 0;
                continue;
            }
            std::memcpy(dst + done, b.constData() + p->pos, size_t(n));
            p->pos += n;
            done += zip_uint64_t(n);
        }
        return zip_int64_t(done);
    }
    case ZIP_SOURCE_CLOSE:
        // further rows go on behind the flushed ones
        if (p->spool)
            p->spool->file.seek(p->spool->file.size());
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &p->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        // With method, both sizes and checksum given, libzip takes the entry as already compressed
        // and copies it. These values must therefore match the bytes delivered, or the archive is
        // damaged.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        st->size = zip_uint64_t(p->size);
        st->comp_size = zip_uint64_t(p->compSize);
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = zip_uint32_t(p->crc);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&p->error, data, len);
    case ZIP_SOURCE_FREE:
        return 0;  // the part belongs to the save
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&p->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

}  // namespace

// Writes the template's entries, the sheets and the generated parts into out, which the
// caller closes. in, the parts and the sheets must live until then.
bool TExcelXML::FillArchive(zip_t* out, zip_t* in, const QList<std::pair<QByteArray, QByteArray>>& parts,
                            std::vector<TSheetPart>& sheets) const
{
    // Template entries with these names are skipped below, because the archive may hold each name
    // just once.
    QSet<QByteArray> generated;
    for (const auto& p : parts)
        generated.insert(p.first);
    for (const TSheetPart& p : sheets)
        generated.insert(p.name);
    bool ok = true;
    // After a successful zip_file_add the archive owns the source; after a failure it must be
    // freed here. A source that could not be created arrives as null and ends the filling.
    auto add = [&](const char* name, zip_source_t* src, bool compress) {
        if (!src) {
            ok = false;
            return;
        }
        const zip_int64_t idx = zip_file_add(out, name, src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(src);
            ok = false;
            return;
        }
        if (compress)
            zip_set_file_compression(out, zip_uint64_t(idx), ZIP_CM_DEFLATE, 0);
    };
    // the content types part comes first, as some readers expect
    add(parts.constLast().first.constData(),
        zip_source_buffer(out, parts.constLast().second.constData(), zip_uint64_t(parts.constLast().second.size()), 0), true);
    const zip_int64_t count = zip_get_num_entries(in, 0);
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        const char* name = zip_get_name(in, zip_uint64_t(i), 0);
        // Entries ending in a slash are folders, which a workbook does not need.
        if (!name || QByteArrayView(name).endsWith('/') || generated.contains(QByteArray(name)))
            continue;
        // Only refers to the entry in the template; the data is read when the archive is closed.
        add(name, zip_source_zip(out, in, zip_uint64_t(i), 0, 0, -1), true);
    }
    // already compressed: the archive copies the bytes
    for (size_t i = 0; i < sheets.size() && ok; ++i) {
        zip_error_init(&sheets[i].error);
        add(sheets[i].name.constData(), zip_source_function(out, ReadSheetPart, &sheets[i]), false);
    }
    // Stops before the last part, the content types, which were added at the start.
    for (qsizetype i = 0; i + 1 < parts.size() && ok; ++i)
        add(parts[i].first.constData(),
            zip_source_buffer(out, parts[i].second.constData(), zip_uint64_t(parts[i].second.size()), 0), true);
    return ok;
}

// The template's bytes, the sheets and the generated parts (content types last); false when
// the template is missing or unreadable, or the rows cannot be compressed.
bool TExcelXML::PrepareParts(QByteArray& templ, QList<std::pair<QByteArray, QByteArray>>& parts,
                             std::vector<TSheetPart>& sheets, bool* templateMissing)
{
    const QString path = TemplatePath.isEmpty() ? ResourceDir() + QStringLiteral("ExcelTemplate.xlsx") : TemplatePath;
    QFile tf(path);
    // A missing template is told apart from an unreadable one, since SaveToFile has a message of
    // its own for it.
    if (templateMissing)
        *templateMissing = !tf.exists();
    if (!tf.open(QIODevice::ReadOnly))
        return false;
    templ = tf.readAll();

    // Counted anew for each save, or a second one would add the same cells again.
    m_stringCount = 0;
    // All sheets are styled before any part is composed, as they share the string and style
    // tables.
    for (TExcelSheet& sheet : m_sheets) {
        SortHeld(sheet);
        for (TExcelCell& cell : sheet.Cells) {
            StyleCell(cell);
            if (cell.Typ == ectString)
                ++m_stringCount;
        }
        if (sheet.m_spool)
            m_stringCount += sheet.m_spool->strings;
    }

    sheets.clear();
    // Sized once for all: FillArchive hands the address of each element to libzip, so the list
    // must not grow or move afterwards.
    sheets.resize(size_t(m_sheets.size()));
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        const TExcelSheet& sheet = m_sheets[i];
        TSheetPart& part = sheets[size_t(i)];
        part.name = "xl/worksheets/sheet" + Int(i + 1) + ".xml";
        part.crc = crc32(0, nullptr, 0);
        const QByteArray head = SheetHead(sheet);
        const QByteArray tail = SheetTail(sheet);
        // Not the last piece, so its stream stays open for the rows or the tail.
        if (!DeflatePiece(part.head, head.constData(), size_t(head.size()), false, part.crc, part.size))
            return false;
        if (sheet.m_spool && sheet.m_spool->cells > 0) {
            TSheetSpool& spool = *sheet.m_spool;
            // Brings the rows still waiting in raw into the file. Only then are the spool's
            // checksum and sizes final and fit for use below.
            if (!spool.Compress(Z_SYNC_FLUSH))
                return false;
            part.spool = &spool;
            // Joins two checksums without reading the data again. It needs the uncompressed length
            // of the second piece, so rawSize and not compSize.
            part.crc = crc32_combine(part.crc, spool.crc, spool.rawSize);
            part.size += spool.rawSize;
        }
        uLong tailCrc = crc32(0, nullptr, 0);
        qint64 tailSize = 0;
        // Ends the stream. The tail is never empty, as it holds at least the closing elements, so
        // this also works for a sheet without held rows.
        if (!DeflatePiece(part.tail, tail.constData(), size_t(tail.size()), true, tailCrc, tailSize))
            return false;
        part.crc = crc32_combine(part.crc, tailCrc, tailSize);
        part.size += tailSize;
        part.compSize = part.head.size() + (part.spool ? part.spool->compSize : 0) + part.tail.size();
    }

    const QStringList names = UniqueSheetNames();
    parts.clear();
    parts.append({"xl/sharedStrings.xml", SharedStringsXml()});
    parts.append({"xl/styles.xml", StylesXml()});
    parts.append({"xl/workbook.xml", WorkbookXml(names)});
    parts.append({"docProps/app.xml", AppXml(names)});
    parts.append({"xl/_rels/workbook.xml.rels", WorkbookRelsXml()});
    // Must stay the last one appended: FillArchive takes the last part as the content types and
    // writes it first.
    parts.append({"[Content_Types].xml", ContentTypesXml()});
    return true;
}

namespace {

// The template opened from its bytes, which must outlive it; null when it is no archive.
ZipPtr OpenTemplate(const QByteArray& templ)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* inSrc = zip_source_buffer_create(templ.constData(), zip_uint64_t(templ.size()), 0, &err);
    if (!inSrc)
        return nullptr;
    // The archive takes over the source only when opening succeeds; otherwise it is still ours to
    // free.
    ZipPtr in(zip_open_from_source(inSrc, ZIP_RDONLY, &err));
    if (!in)
        zip_source_free(inSrc);
    zip_error_fini(&err);
    return in;
}

}  // namespace

// Builds the workbook in memory and returns its bytes, or an empty array on failure. After a
// refused cell or failed flush it returns before the template is looked for, and templateMissing
// is left untouched.
QByteArray TExcelXML::BuildPackage(bool* templateMissing)
{
    QByteArray templ;
    QList<std::pair<QByteArray, QByteArray>> parts;  // name, bytes; kept alive until the archive is closed
    std::vector<TSheetPart> sheets;
    if (!m_streamError.isEmpty() || !PrepareParts(templ, parts, sheets, templateMissing))
        return {};
    ZipPtr in = OpenTemplate(templ);
    if (!in)
        return {};

    zip_error_t err;
    zip_error_init(&err);
    // An empty buffer source that grows as the archive is written into it.
    zip_source_t* outSrc = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!outSrc)
        return {};
    zip_t* out = zip_open_from_source(outSrc, ZIP_TRUNCATE, &err);
    if (!out) {
        zip_source_free(outSrc);
        return {};
    }
    // Closing the archive gives up its reference to the source. This second one keeps the finished
    // bytes readable afterwards.
    zip_source_keep(outSrc);
    std::unique_ptr<zip_source_t, ZipSourceFree> outKeep(outSrc);
    // A failed zip_close leaves the archive open, so it has to be discarded; after a successful
    // one it no longer exists.
    if (!FillArchive(out, in.get(), parts, sheets) || zip_close(out) < 0) {
        zip_discard(out);
        return {};
    }

    QByteArray result;
    zip_stat_t st;
    if (zip_source_stat(outSrc, &st) < 0 || zip_source_open(outSrc) < 0)
        return {};
    result.resize(qsizetype(st.size));
    const zip_int64_t got = zip_source_read(outSrc, result.data(), st.size);
    zip_source_close(outSrc);
    // A short read would give a damaged workbook, so it counts as failure.
    if (got != zip_int64_t(st.size))
        return {};
    return result;
}

// Writes the workbook to a file. Calling it again later is possible, as the flushed rows remain in
// their temporary files and the stream can go on.
bool TExcelXML::SaveToFile(const QString& fileName)
{
    bool missing = false;
    QByteArray templ;
    QList<std::pair<QByteArray, QByteArray>> parts;
    std::vector<TSheetPart> sheets;
    m_saveFailure = {};
    // Stores the message for the caller and returns false, so that each exit is a single
    // statement. The flag is set for the missing template alone.
    const auto fail = [this](const QString& text, bool info = false) {
        m_saveFailure = {text, info};
        return false;
    };
    if (!m_streamError.isEmpty())
        return fail(m_streamError);
    const bool prepared = PrepareParts(templ, parts, sheets, &missing);
    if (missing)
        return fail(QStringLiteral("ExcelTemplate.xlsx nicht gefunden"), true);
    // PrepareParts can fail while it compresses the last rows; the spool then knows the reason.
    for (const TExcelSheet& sheet : m_sheets)
        if (sheet.m_spool && sheet.m_spool->failed)
            return fail(QStringLiteral("Die temporäre Datei des Exports konnte nicht geschrieben werden: ") +
                        sheet.m_spool->file.errorString());
    ZipPtr in = prepared ? OpenTemplate(templ) : nullptr;
    if (!in)
        return false;
    // libzip writes the archive into a temporary file beside the target and renames it over the
    // target only when it is complete: a failed or cancelled save leaves the old file, and no
    // half one under its name.
    int error = 0;
    // A folder of that name is refused before libzip sees it. With ZIP_TRUNCATE the content of an
    // existing file is ignored and not taken over into the new archive.
    zip_t* out = QFileInfo(fileName).isDir() ? nullptr : zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    const bool filled = out && FillArchive(out, in.get(), parts, sheets);
    if (out && filled && zip_close(out) == 0)
        return true;
    // A failed rename means that the finished archive could not take the target's place, which
    // gets the message about the file being open elsewhere. Other errors on closing, such as a
    // full disk, are reported with libzip's own text.
    const bool written = out && filled && zip_error_code_zip(zip_get_error(out)) != ZIP_ER_RENAME;
    QString reason;
    // The text belongs to the archive and has to be copied before zip_discard frees it.
    if (written)
        reason = QString::fromLocal8Bit(zip_strerror(out));
    if (out)
        zip_discard(out);
    if (written)
        return fail(QStringLiteral("Die Datei ") + fileName + QStringLiteral(" konnte nicht geschrieben werden: ") + reason);
    return fail(QStringLiteral("Die Datei ") + fileName +
                QStringLiteral(" kann nicht überschrieben werden. Wahrscheinlich ist sie noch in einem anderen "
                               "Programm geöffnet."));
}

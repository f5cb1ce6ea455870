/*
 * Holds the designer's decisions as functions on plain values, so they work without a widget.
 * ComputeColumnPositions rewrites the columns it is given, the ReportTablesGrid functions answer
 * cell and join questions from row numbers, and the sort functions filter columns for the boxes.
 * TFilterEinst turns condition rows into text lines that TFilterEinstList keeps by name, and
 * DesignValuePickerOf chooses an input aid for a condition. Only TFilterEinstList keeps state
 * between calls.
 */
#include "ReportDesignRules.h"

#include "ProjektParam.h"

#include <cmath>

namespace {

// Line numbers are doubles, hence the tolerance instead of ==. The pointer goes into the list and
// is valid only until the list grows.
TPosiZeile* zeileAtY(QList<TPosiZeile>& list, double y)
{
    for (TPosiZeile& z : list)
        if (std::abs(z.yPos - y) < 0.0001)
            return &z;
    return nullptr;
}

QString wholeMm(double v) { return QString::number(qRound(v)); }

}  // namespace

// Walks the columns once in grid order and keeps one TPosiZeile per line. Only the text is
// rounded, while aktpos keeps its fraction, so errors do not add up: three columns 10.4 wide from
// 0 are written as 0, 10 and 21.
void ComputeColumnPositions(QList<TDesignPosColumn>& columns, double& detailHeightMm)
{
    QList<TPosiZeile> zeilen;
    int prevAlign = 0;
    for (TDesignPosColumn& c : columns) {
        double x = 0;
        double distance = 10;
        if (c.titleInLine) {
            // "20;35" gives x 20 and distance 15. If the second number is missing, unreadable or
            // equal to the first, the distance stays 10; value() returns an empty string for a
            // missing part.
            const QStringList parts = c.xText.split(QLatin1Char(';'));
            x = parts.value(0).trimmed().toDouble();
            bool ok = false;
            const double x2 = parts.value(1).trimmed().toDouble(&ok);
            if (ok && parts.size() > 1 && std::abs(x2 - x) > 0.0001)
                distance = x2 - x;
        } else {
            x = c.xText.trimmed().toDouble();
        }
        // Only the first column of a line sets its start and title distance. For later columns the
        // parsed x and distance are ignored and the running position counts.
        TPosiZeile* z = zeileAtY(zeilen, c.line);
        if (!z) {
            TPosiZeile neu;
            neu.yPos = c.line;
            neu.abst = distance;
            // Without a positive x, a new line starts under the first column of the line opened
            // last, or at 0 if there is none.
            neu.aktpos = x > 0 ? x : (zeilen.isEmpty() ? 0 : zeilen.last().pos1);
            neu.pos1 = neu.aktpos;
            zeilen.append(neu);
            z = &zeilen.last();
            if (detailHeightMm <= (c.line - 1) * 5)
                detailHeightMm += 5;
        }
        // The gap must be added before the text is written. prevAlign follows grid order, so the
        // previous column may belong to another line.
        if (prevAlign == 1 && c.align == 0)
            z->aktpos += 5;
        prevAlign = c.align;
        if (c.titleInLine) {
            // With aktpos 20, abst 15 and width 30 the text becomes "20;35" and the next column
            // starts at 65.
            c.xText = wholeMm(z->aktpos) + QLatin1Char(';') + wholeMm(z->aktpos + z->abst);
            z->aktpos += z->abst + c.width;
        } else {
            c.xText = wholeMm(z->aktpos);
            z->aktpos += c.width;
        }
    }
}

namespace ReportTablesGrid {

// The last condition limits row 1 to the table column.
bool IsSelectable(int row, int col, int disabledRows)
{
    return row >= 1 && row > disabledRows && col >= ColTable && col != ColLink && col <= ColJoinField &&
           (col == ColTable || row > 1);
}

// Not the opposite of IsSelectable: with no disabled rows, the link column of row 1 is neither
// selectable nor fixed.
bool IsFixedCell(int row, int col, int disabledRows)
{
    return row >= 1 && (row <= disabledRows || (row == 1 && col >= ColJoin));
}

int SkipLinkColumn(int row, int col, int lastKey)
{
    if (col != ColLink || row <= 1)
        return -1;
    if (lastKey == Qt::Key_Right)
        return ColJoin;
    if (lastKey == Qt::Key_Left)
        return ColTable;
    return -1;
}

// Row 3 may join the first two tables. The lower bound matters for row 0, because mid() with
// length -1 would return the whole list.
QStringList JoinChoices(const QStringList& tables, int row)
{
    return tables.mid(0, qBound(0, row - 1, int(tables.size())));
}

bool OffersNoTable(int row, int tableCount) { return tableCount > 0 && row == tableCount; }

bool CanRemoveLastTable(int tableCount, int disabledRows) { return tableCount > 0 && tableCount > disabledRows; }

// Index 1 to 5 picks directly; after that the colours repeat by index % 5, with multiples of five
// black: 6 is red, 10 is black.
Qt::GlobalColor LinkColour(int index)
{
    static constexpr Qt::GlobalColor colours[] = {Qt::black, Qt::red, Qt::darkBlue, Qt::magenta, Qt::darkGreen,
                                                  Qt::darkRed};
    if (index >= 1 && index <= 5)
        return colours[index];
    return index > 5 ? (index % 5 == 0 ? Qt::black : colours[index % 5]) : Qt::black;
}

// Position and colour come from i, not from the number of brackets, so a skipped join leaves its
// place free and the others unchanged. Rows above the visible part come out negative.
QList<TLinkBracket> LinkBrackets(const QList<QPair<int, int>>& rows, int firstVisibleRow, double scale)
{
    QList<TLinkBracket> out;
    for (int i = 1; i < rows.size(); ++i) {
        const auto [joinRow, ownRow] = rows.at(i);
        if (joinRow < 1 || ownRow < 1)
            continue;
        out.append({joinRow - firstVisibleRow, ownRow - firstVisibleRow, qRound(i * 5 * scale), LinkColour(i)});
    }
    return out;
}

}  // namespace ReportTablesGrid

// Must use the same filter as SortFieldTitles; title i then belongs to item i + 1, after the
// "none" entry.
QStringList SortBoxItems(const QList<TSortColumn>& columns, const QString& noneText)
{
    QStringList out{noneText};
    for (const TSortColumn& c : columns)
        if (!c.field.isEmpty() && c.level < 2)
            out << c.field;
    return out;
}

QStringList SortFieldTitles(const QList<TSortColumn>& columns)
{
    QStringList out;
    for (const TSortColumn& c : columns)
        if (!c.field.isEmpty() && c.level < 2)
            out << c.title;
    return out;
}

int SortBoxReselect(const QStringList& items, const QString& remembered) { return items.indexOf(remembered); }

// Skips the nine characters of "RowCount=". An unreadable number counts as 0, and the result is
// held between 0 and 10000.
int TFilterEinst::RowCount() const
{
    for (const QString& line : Einst)
        if (line.startsWith(QLatin1String("RowCount=")))
            return qBound(0, line.mid(9).toInt(), 10000);
    return 0;
}

TFilterEinst TFilterEinst::FromRows(const QString& name, const QList<QStringList>& rows)
{
    TFilterEinst e;
    e.Name = name;
    e.Einst << QStringLiteral("RowCount=") + QString::number(rows.size());
    int cols = 0;
    for (const QStringList& r : rows)
        cols = std::max(cols, int(r.size()));
    // Cells are written column by column, and short rows are filled with empty values. The value
    // is appended after arg(), so a "%1" inside it stays untouched.
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows.size(); ++r)
            e.Einst << QStringLiteral("cells[%1,%2]=").arg(c).arg(r) + rows.at(r - 1).value(c - 1);
    return e;
}

// Replacing keeps the set's place in the list. Names are compared with case.
void TFilterEinstList::Put(const TFilterEinst& einst)
{
    for (TFilterEinst& e : m_items)
        if (e.Name == einst.Name) {
            e = einst;
            return;
        }
    m_items.append(einst);
}

bool TFilterEinstList::Remove(const QString& name)
{
    return m_items.removeIf([&name](const TFilterEinst& e) { return e.Name == name; }) > 0;
}

// The pointer refers to the list's own element, so do not keep it across Put, Remove or Clear.
const TFilterEinst* TFilterEinstList::FindFilterEinst(const QString& name) const
{
    for (const TFilterEinst& e : m_items)
        if (e.Name == name)
            return &e;
    return nullptr;
}

// Shows at least nine condition rows below the title: 4 gives 10, 12 gives 13.
int FilterGridRowCount(int storedRows) { return storedRows > 9 ? storedRows + 1 : 10; }

QString DesignLookupListOf(const QString& fieldName, const QString& ownList)
{
    if (!ownList.isEmpty())
        return ownList;
    return fieldName.compare(QLatin1String("SONDER"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Sonder")
                                                                                : QStringLiteral("Locked");
}

// Strips at most one of each mark per end, "#" before the brace, so "{A.B}", "#A.B#" and "#{A.B}#"
// all give "A.B".
QString DesignFieldValueOf(const QString& cell)
{
    QString name = cell;
    for (const QChar c : {QLatin1Char('#'), QLatin1Char('{')})
        if (name.startsWith(c))
            name.remove(0, 1);
    for (const QChar c : {QLatin1Char('#'), QLatin1Char('}')})
        if (name.endsWith(c))
            name.chop(1);
    return name;
}

// The order of the checks is the priority. The list modes return at once, whereas the employee and
// region modes only replace the name, so a type letter such as 'D' still wins over them.
TDesignValuePicker DesignValuePickerOf(const QString& field, QChar typ, int paramWahl, const QString& condition)
{
    using P = TDesignValuePicker;
    if (field.isEmpty() || condition.compare(QLatin1String("is null"), Qt::CaseInsensitive) == 0)
        return P::None;
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    const QString table = dot >= 0 ? field.left(dot).toUpper() : QString();
    QString name = (dot >= 0 ? field.mid(dot + 1) : field).toUpper();
    switch (paramWahl) {
    case ppwListe: return P::ParamList;
    case ppwListeMulti: return P::ParamListMulti;
    case ppwMa: name = QStringLiteral("KUERZEL"); break;
    case ppwMaMulti: name = QStringLiteral("BETEILIGTE"); break;
    case ppwRegion: name = QStringLiteral("REGION"); break;
    default: break;
    }
    if (typ == QLatin1Char('D'))
        return P::Calendar;
    if (typ == QLatin1Char('T'))
        return P::CalendarTime;
    if (typ == QLatin1Char('B'))
        return P::Boolean;
    if (typ == QLatin1Char('M'))
        return P::Month;
    if (name == QLatin1String("PROJ_NR"))
        return condition.compare(QLatin1String("in"), Qt::CaseInsensitive) == 0 ? P::Projects : P::Project;
    if (name == QLatin1String("NR"))
        return P::CostCentre;
    // Depends on the table: a bare "GRUPPE" gets the cost group picker, the two tables named here
    // get none.
    if (name == QLatin1String("GRUPPE"))
        return table == QLatin1String("KOSTENSAETZE") || table == QLatin1String("KSTSATZGRUPPEN") ? P::None : P::CostGroup;
    if (name == QLatin1String("TEILLEIST"))
        return P::PartialService;
    if (name == QLatin1String("KUERZEL"))
        return P::Employee;
    if (name == QLatin1String("REGION"))
        return P::Region;
    if (name == QLatin1String("RGNR"))
        return P::Invoice;
    if (name == QLatin1String("BETEILIGTE"))
        return P::Employees;
    if (name == QLatin1String("BEZEICH") && table == QLatin1String("ZEITEN"))
        return P::Activity;
    if (name == QLatin1String("PERSGRPZEIT"))
        return P::StaffGroup;
    if (name == QLatin1String("SONDER"))
        return P::LookupSonder;
    if (name == QLatin1String("LOCKED"))
        return P::LookupLocked;
    return P::None;
}

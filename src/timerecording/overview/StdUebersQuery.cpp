/*
 * Sums recorded hours or costs per project or employee and month, and turns the result into the
 * texts of the grids and the report. LoadStdUebers first asks whether the period covers the dated
 * entries, then builds the statement, reads its rows through a sink into a fresh tree and copies
 * that over the caller's tree. StdUebersCells and StdUebersReportFelder then work from that tree
 * and the same parameters, so both must get the parameters the tree was loaded with. The employee
 * number found while loading is what LoadSollStunden needs for the target hours, so loading comes
 * first.
 */
#include "StdUebersQuery.h"

#include "DateFunctions.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Sprache.h"
#include "TextFunctions.h"
#include "TextColors.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>
#include <exception>
#include <limits>

namespace {

// Gives an empty text when no string table is there, so callers need no check of their own.
QString stdUebersText(int number)
{
    const TSprachStringsTxt* s = SprachStrings();
    return s ? s->LoadStr(number) : QString();
}

// Rows of the statement as they are read: each goes into the tree at once.
class TStdUebersSink final : public ReadOnlyRowSink {
public:
    // Keeps only a reference: the tree must outlive the sink.
    explicit TStdUebersSink(TStdUebers& tree) : m_tree(tree) {}
    void columns(const QStringList&, const QList<QMetaType>&) override {}
    // Reads by position, in the column order StdUebersStatement selects: key, description, month,
    // sum, employee number. A key comes back once per month, so its level-1 item is named again
    // with each of its rows before the month's sum goes beneath it.
    void row(QVariantList& v) override
    {
        const QString key = v.at(0).toString();
        // A flag rather than a test for an empty number: the first row decides even if its number
        // is empty.
        if (first) {
            kstNr = v.at(4).toString();
            first = false;
        }
        m_tree.AddLevel1Item(key, v.at(1).toString());
        m_tree.AddLevel2Sum(key, v.at(2).toString(), v.at(3).toDouble());
    }
    QString kstNr;
    bool first = true;

private:
    TStdUebers& m_tree;
};

}  // namespace

namespace {

// The coverage check and the statement both take their bounds from here and must go on doing so,
// as the one decides whether the other may leave them out. March 2026 becomes >= 2026-03-01 00:00
// and < 2026-04-01 00:00.
QVariant periodStart(const TStdUebersParams& p) { return QDateTime(p.dateVon, QTime(0, 0)); }
// half-open: entries carry their start time, so the last day counts whole
QVariant periodEnd(const TStdUebersParams& p) { return QDateTime(p.dateBis.addDays(1), QTime(0, 0)); }

}  // namespace

bool StdUebersCoversAllEntries(const QSqlDatabase& db, const TStdUebersParams& p)
{
    // one MIN or MAX per subquery: each reads one end of the index
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT CASE WHEN (SELECT MIN(DATUM) FROM Zeiten) >= :von "
                                           "AND (SELECT MAX(DATUM) FROM Zeiten) < :bis THEN 1 ELSE 0 END"),
                            {{QStringLiteral(":von"), periodStart(p)}, {QStringLiteral(":bis"), periodEnd(p)}});
    // In an empty table MIN and MAX are NULL, neither comparison is true and the CASE falls to 0,
    // so the statement keeps its period.
    return q.next() && q.value(0).toInt() == 1;
}

TStdUebersStatement StdUebersStatement(const QSqlDatabase& db, const TStdUebersParams& p, bool coversAllEntries)
{
    const SqlDialect& d = SqlDialect::of(db);
    TStdUebersStatement st;
    const QString key = p.leftColProj ? QStringLiteral("Zeiten.PROJ_NR") : QStringLiteral("Kostenstellen.Kuerzel");
    const QString bez = p.leftColProj ? QStringLiteral("Projekte.PROJ_BESCH") : QStringLiteral("Kostenstellen.BEZEICH");
    const QString month = QStringLiteral("GetMonth(Zeiten.DATUM)");
    const QString value = p.kosten ? QStringLiteral("Zeiten.KOSTEN") : QStringLiteral("Zeiten.ANZAHL");
    QStringList group{key, bez, month};
    // The sort number counts for project rows only; employee rows ignore the option.
    const bool bySortNr = p.leftColProj && p.sortNr;
    if (bySortNr)
        group << QStringLiteral("Projekte.SortNr");
    // This first condition is always there, so the text after WHERE is never empty.
    QStringList where{d.booleanTest(QStringLiteral("Kostenstellen.Personal"), true)};
    // The brackets keep an OR within the filter from loosening the other conditions.
    if (!p.rechteFilterR.trimmed().isEmpty())
        where << QLatin1Char('(') + p.rechteFilterR + QLatin1Char(')');
    // The range also drops entries without a date, since a comparison with NULL is not true.
    // Without the range, the HAVING below has to do that.
    if (!coversAllEntries) {
        where << QStringLiteral("Zeiten.DATUM >= :DateVon") << QStringLiteral("Zeiten.DATUM < :DateBis");
        st.binds << qMakePair(QStringLiteral(":DateVon"), periodStart(p)) << qMakePair(QStringLiteral(":DateBis"), periodEnd(p));
    }
    QString order;
    if (p.leftColProj) {
        // A named employee is shown even after leaving; the test for leavers applies only when all
        // employees are summed. Someone whose leaving date is today still counts.
        if (p.einMa) {
            where << QStringLiteral("Kostenstellen.Kuerzel = :Ma");
            st.binds << qMakePair(QStringLiteral(":Ma"), QVariant(p.ma));
        } else if (!p.mitAusgeschiedene) {
            where << QStringLiteral("(Kostenstellen.AustrDat IS NULL OR Kostenstellen.AustrDat >= :Heute)");
            st.binds << qMakePair(QStringLiteral(":Heute"), QVariant(QDateTime(p.today, QTime(0, 0))));
        }
        // projects without a sort number first on both engines
        order = bySortNr ? QStringLiteral("CASE WHEN Projekte.SortNr IS NULL THEN 0 ELSE 1 END, Projekte.SortNr, Zeiten.PROJ_NR")
                         : QStringLiteral("Zeiten.PROJ_NR");
    } else {
        // subProj has no effect without einProj.
        if (p.einProj && p.subProj) {
            where << d.vorgBetween(QStringLiteral("Zeiten.PROJ_NR"), QStringLiteral(":Prj"), QStringLiteral(":Prj"));
            st.binds << qMakePair(QStringLiteral(":Prj"), QVariant(p.projekt));
        } else if (p.einProj) {
            where << QStringLiteral("Zeiten.PROJ_NR = :Prj");
            st.binds << qMakePair(QStringLiteral(":Prj"), QVariant(p.projekt));
        }
        order = QStringLiteral("Kostenstellen.Kuerzel");
    }
    // TStdUebersSink reads these five columns by position, so a change of order must be made there
    // too. The sort by key and then month gives the tree its rows and months in the order shown;
    // with sort numbers the project number follows, so that projects sharing one do not mix their
    // months. The sort number is in GROUP BY because ORDER BY uses it.
    st.sql = QStringLiteral("SELECT ") + key + QStringLiteral(", ") + bez + QStringLiteral(", ") + month + QStringLiteral(", SUM(")
             + value + QStringLiteral("), MIN(Zeiten.NR)"
                                     " FROM Zeiten LEFT JOIN Kostenstellen ON Zeiten.NR = Kostenstellen.NR"
                                     " LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR WHERE ")
             + where.join(QStringLiteral(" AND ")) + QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "))
             // entries without a date lie in no period; tested per group, where no index serves it
             + (coversAllEntries ? QStringLiteral(" HAVING ") + month + QStringLiteral(" IS NOT NULL") : QString())
             + QStringLiteral(" ORDER BY ") + order + QStringLiteral(", ") + month;
    return st;
}

QString LoadStdUebers(const QSqlDatabase& db, const TStdUebersParams& params, TStdUebers& tree)
{
    const TStdUebersStatement st = StdUebersStatement(db, params, StdUebersCoversAllEntries(db, params));
    // read into a new tree first: a failing statement keeps what was shown
    TStdUebers fresh;
    TStdUebersSink sink(fresh);
    // The same test as in StdUebersStatement, so this branch runs exactly when the filter is not
    // part of the SQL. The two must stay alike.
    if (params.rechteFilterR.trimmed().isEmpty()) {
        // No user text in the statement: it runs as the program's own, which lets PostgreSQL
        // group on parallel workers (a read-only cursor never does; half the time over years).
        QSqlQuery q = ExecQuery(db, st.sql, st.binds);
        QVariantList values;
        while (q.next()) {
            values = {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
            sink.row(values);
        }
    } else {
        ExecReadOnlyQuery(db, st.sql, st.binds, sink);
    }
    // Reached only after the last row was read.
    CopyStdUebers(fresh, tree);
    return sink.kstNr;
}

// The trees must be two different ones, as "to" is emptied before "from" is read. Only the month
// sums are handed over, by name; totals are not copied on their own.
void CopyStdUebers(const TStdUebers& from, TStdUebers& to)
{
    to.Clear();
    for (THierarchieItem* i1 = from.Tree().GetFirstChild(); i1; i1 = i1->GetNextSibling()) {
        const auto* l1 = static_cast<const TStdUebersItem*>(i1);
        to.AddLevel1Item(l1->Name, l1->fBezeich);
        for (THierarchieItem* i2 = l1->GetFirstChild(); i2; i2 = i2->GetNextSibling())
            to.AddLevel2Sum(l1->Name, i2->Name, static_cast<const TStdUebersItem*>(i2)->fStdSum);
    }
}

// The bounds are month keys, whose year comes first, so comparing them as text follows the
// calendar, and both end months count. If a month has several rows, the last one read wins.
QHash<QString, double> LoadSollStunden(const QSqlDatabase& db, const QString& kstNr, const QDate& first, const QDate& last)
{
    QHash<QString, double> soll;
    // An empty overview gives no employee number; then nothing is asked and no month has a target.
    if (kstNr.isEmpty())
        return soll;
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT Monat, SollStunden FROM Soll_Ist WHERE NR = :nr AND Monat >= :von AND Monat <= :bis"),
                            {{QStringLiteral(":nr"), kstNr},
                             {QStringLiteral(":von"), DateToMonthKey(first)},
                             {QStringLiteral(":bis"), DateToMonthKey(last)}});
    while (q.next())
        soll.insert(q.value(0).toString(), q.value(1).toDouble());
    return soll;
}

// Checks "von" before "bis" and reports only the first obstacle.
QString StdUebersZeitraumFehlt(const QString& von, const QString& bis)
{
    const QString v = von.trimmed();
    const QString b = bis.trimmed();
    if (v.isEmpty())
        return b.isEmpty() ? QStringLiteral("Bitte geben Sie den Zeitraum ein: den ersten Monat unter „von“ und den "
                                            "letzten unter „bis“ (MM/JJ), oder wählen Sie „Alles“.")
                           : QStringLiteral("Bitte geben Sie den ersten Monat des Zeitraums unter „von“ ein (MM/JJ).");
    // MonthStrToDate may throw on text it cannot read; here that is just another "not a month".
    const auto isMonth = [](const QString& text) {
        try {
            return MonthStrToDate(text).isValid();
        } catch (const std::exception&) {
            return false;
        }
    };
    if (!isMonth(v))
        return QStringLiteral("„%1“ unter „von“ ist kein Monat. Bitte geben Sie ihn als MM/JJ ein, z. B. 01/26.").arg(v);
    if (!b.isEmpty() && !isMonth(b))
        return QStringLiteral("„%1“ unter „bis“ ist kein Monat. Bitte geben Sie ihn als MM/JJ ein, z. B. 12/26.").arg(b);
    return {};
}

// "Kuerzel = 'AB'" loses its blanks, the search ignores case, the quote after the equals sign is
// skipped and the text ends before the next quote: AB. Two matches could mean two employees, so
// they give nothing.
QString EinzigerKuerzelAusFilter(const QString& filter)
{
    QString f = filter;
    f.remove(QLatin1Char(' '));
    static const QString kKey = QStringLiteral("KUERZEL=");
    if (f.count(kKey, Qt::CaseInsensitive) != 1)
        return {};
    qsizetype pos = f.indexOf(kKey, 0, Qt::CaseInsensitive) + kKey.size();
    if (pos < f.size() && (f.at(pos) == QLatin1Char('\'') || f.at(pos) == QLatin1Char('"')))
        ++pos;
    QString rest = f.mid(pos);
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("['\"]")));
    return end < 0 ? rest : rest.left(end);
}

// Zero counts as reached and takes the plus colours. So does NaN, because it is not below zero, so
// columns without a target must be sorted out before the call.
TStdUebersFarbe StdUebersDifferenzFarbe(double differenz)
{
    using namespace TextColors;
    return differenz < 0 ? TStdUebersFarbe{DifferenzMinusText, DifferenzMinusHintergrund}
                         : TStdUebersFarbe{DifferenzPlusText, DifferenzPlusHintergrund};
}

TStdUebersCells StdUebersCells(const TStdUebers& tree, const TStdUebersParams& p, bool bezeich,
                               const QHash<QString, double>& soll)
{
    TStdUebersCells c;
    const QDate first = FirstOfMonth(p.dateVon);
    const QDate last = FirstOfMonth(p.dateBis);
    // Months from the first to the last, one less than the number of month columns. From 01/26 to
    // 12/26 it is 11; with the description column leftCellCol is 2 and colCount 15: two text
    // columns, months in 2 to 13, the total in 14.
    const int n = MonthDiff(first, last);
    c.leftCellCol = bezeich ? 2 : 1;
    c.colCount = n + 2 + c.leftCellCol;
    const auto zahl = [](double v) { return FloatToStrThousand(v, 0, 2); };
    QStringList header(c.colCount);
    header[0] = stdUebersText(p.leftColProj ? 3190 : 3194);
    if (bezeich)
        header[1] = stdUebersText(3195);
    QStringList keys;
    QHash<QString, int> column;  // month key -> month index: years of projects make many cells
    for (int m = 0; m <= n; ++m) {
        const QDate month = first.addMonths(m);
        keys << DateToMonthKey(month);
        column.insert(keys.last(), m);
        header[c.leftCellCol + m] = DateToMMYY(month);
    }
    // Adds the unrounded values, so the sum row does not gather the rounding of the cells above
    // it.
    QList<double> monthSum(n + 1, 0.0);
    header[c.colCount - 1] = stdUebersText(3191);
    c.rows << header;
    for (THierarchieItem* i1 = tree.Tree().GetFirstChild(); i1; i1 = i1->GetNextSibling()) {
        const auto* item = static_cast<const TStdUebersItem*>(i1);
        QStringList row(c.colCount);
        row[0] = item->Name;
        if (bezeich)
            row[1] = item->fBezeich;
        for (THierarchieItem* i2 = item->GetFirstChild(); i2; i2 = i2->GetNextSibling()) {
            const auto* l2 = static_cast<const TStdUebersItem*>(i2);
            // A month outside the columns gets no cell and adds nothing to the month sums.
            const int m = column.value(l2->Name, -1);
            if (m >= 0) {
                row[c.leftCellCol + m] = zahl(l2->fStdSum);
                monthSum[m] += l2->fStdSum;
            }
        }
        // The total comes from the tree, not from the cells of this row.
        row[c.colCount - 1] = zahl(item->fStdSum);
        c.rows << row;
    }
    QStringList sum(c.colCount);
    sum[0] = stdUebersText(3191);
    for (int m = 0; m <= n; ++m)
        sum[c.leftCellCol + m] = zahl(monthSum.at(m));
    sum[c.colCount - 1] = zahl(tree.StdSum());
    c.sumRows << sum;
    if (!p.sollZeilen())
        return c;
    QStringList sollRow(c.colCount), diffRow(c.colCount);
    sollRow[0] = stdUebersText(3192);
    diffRow[0] = stdUebersText(3193);
    // NaN marks columns without a difference, which a real difference of 0 could not be told from
    // otherwise.
    c.differenz = QList<double>(c.colCount, std::numeric_limits<double>::quiet_NaN());
    double sollSum = 0, diffSum = 0;
    bool any = false;
    for (int m = 0; m <= n; ++m) {
        // A month without a target stays empty and is left out of both totals. With 160 and 150
        // hours worked and a target of 152 for the first month only, the totals are 152 and 8, not
        // 158.
        const auto it = soll.constFind(keys.at(m));
        if (it == soll.constEnd())
            continue;
        const double diff = monthSum.at(m) - it.value();
        sollRow[c.leftCellCol + m] = FloatToStrExt(it.value(), 0, 2);
        diffRow[c.leftCellCol + m] = FloatToStrExt(diff, 0, 2);
        c.differenz[c.leftCellCol + m] = diff;
        sollSum += it.value();
        diffSum += diff;
        any = true;
    }
    // Without a single target the totals stay empty too, instead of showing 0.
    if (any) {
        sollRow[c.colCount - 1] = FloatToStrExt(sollSum, 0, 2);
        diffRow[c.colCount - 1] = FloatToStrExt(diffSum, 0, 2);
        c.differenz[c.colCount - 1] = diffSum;
    }
    c.sumRows << sollRow << diffRow;
    return c;
}

// Row and column counts must match what StdUebersCells makes of the same tree and period.
TStdUebersReportFelder StdUebersReportFelder(const TStdUebers& tree, const TStdUebersParams& p, const TStdUebersLayout& l,
                                            const QString& kstNr, const QString& waehrung)
{
    TStdUebersReportFelder f;
    f.titel = l.titel;
    f.subTitel = l.subTitel;
    f.ersteSpalteTitel = stdUebersText(p.leftColProj ? 3190 : 3194);
    const QString wer = p.leftColProj ? (p.einMa ? QStringLiteral("Mitarbeiter: ") + p.ma : QStringLiteral("aller Mitarbeiter"))
                                      : (p.einProj ? QStringLiteral("Projekt: ") + p.projekt : QStringLiteral("alle Projekte"));
    f.infoText = p.kosten ? QStringLiteral("Kosten ") + wer + QStringLiteral(" (") + waehrung + QLatin1Char(')')
                          : QStringLiteral("Stunden ") + wer + QStringLiteral(" (") + stdUebersText(150) + QLatin1Char(')');
    f.zeitraumText = l.monatVon + QLatin1Char(' ') + stdUebersText(207) + QLatin1Char(' ') + l.monatBis;
    f.querformat = l.querformat;
    f.breiteLinks = l.breiteLinks;
    f.breiteMonat = l.breiteMonat;
    f.breiteBez = l.bezeich ? l.breiteBez : 0.0;
    f.ersterMonat = FirstOfMonth(p.dateVon);
    f.letzterMonat = FirstOfMonth(p.dateBis);
    // Months plus the total column; unlike colCount of the cells, the text columns on the left are
    // not in it. 01/26 to 12/26 gives 13.
    f.colCount = MonthDiff(f.ersterMonat, f.letzterMonat) + 2;
    f.sollStunden = p.sollZeilen();
    // One row per level-1 item plus the sum row, or plus sum, target and difference.
    f.rowCount = tree.Level1Count() + (f.sollStunden ? 3 : 1);
    f.kstNr = kstNr;
    return f;
}

qint64 StdUebersEstimatedWork(const QSqlDatabase& db)
{
    // SQLite's virtual-machine steps per entry for the join, the month and the grouping sort,
    // and the steps per tick of the statement watch
    constexpr qint64 kStepsPerEntry = 40;
    constexpr qint64 kStepsPerTick = 1000;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT MAX(ID) FROM Zeiten"));
    // MAX of an empty table is NULL and reads as 0. The highest id stands for the number of
    // entries, so gaps in the ids make the estimate too high. An id of 250000 gives 10000 ticks;
    // below 25 the whole-number division gives 0.
    const qint64 entries = q.next() ? q.value(0).toLongLong() : 0;
    return entries * kStepsPerEntry / kStepsPerTick;
}

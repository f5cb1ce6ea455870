/*
 * Reads the calendar's entries from the database, and an employee's worked and target hours of a
 * month. The entry functions all end in loadEntries, which builds one SELECT from the table's
 * columns, joins and conditions, binds the values and fills a TKalenderRow from each result row.
 * It reads the columns by position, so the column list and the reading loop have to change
 * together. Times of day are fractions of a day, while durations are in hours.
 */
#include "KalenderQueries.h"

#include "SqlDialect.h"
#include "StoredDate.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

// Day and fraction of the day of a stored date, to the minute.
struct TStoredTime {
    QDate day;
    double fraction = 0;
};

// A stamp that is not valid gives a null day and fraction 0. 08:30 is minute 510, so its fraction
// is 510 / 1440 = 0.354.
TStoredTime storedTime(const QVariant& value)
{
    const TStoredStamp stamp = StoredStamp(value);
    if (!stamp.isValid())
        return {};
    return {stamp.day, stamp.minuteOfDay() / 1440.0};
}

QString bemerkText(const QVariant& value)
{
    // Bemerk of Pausen is binary
    return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
}

// id above 0: only that row, whatever its day.
QList<TKalenderRow> loadEntries(const QSqlDatabase& db, const TKalenderSelection& selection, TZeitenSQLSource source, int id)
{
    const bool zeiten = source == sZeiten;
    const QString table = zeiten ? QStringLiteral("Zeiten") : QStringLiteral("Pausen");
    // The guard columns follow the ID, so guard column i is result column 1 + i. The fixed
    // positions 3 to 10 in the reading loop rest on the order GuardColumns returns.
    const QStringList guard = GuardColumns(source);
    QStringList columns{table + QStringLiteral(".ID")};
    for (const QString& c : guard)
        columns << table + QLatin1Char('.') + c;
    columns << QStringLiteral("Kostenstellen.Kuerzel");
    QString from = QStringLiteral(" FROM %1 LEFT JOIN Kostenstellen ON %1.NR = Kostenstellen.NR").arg(table);
    bool withGesendet = false;
    if (zeiten) {
        columns << QStringLiteral("Pausen.ID") << QStringLiteral("Pausen.ANZAHL") << QStringLiteral("Pausen.DATUM")
                << QStringLiteral("Projekte.PROJ_BESCH") << QStringLiteral("Projekte.Color") << QStringLiteral("ZeitSerien.IDSerie");
        // Not every database has the Gesendet column, and naming a missing one would make the
        // whole query fail.
        for (const DbColumnInfo& c : SqlDialect::of(db).tableColumns(db, QStringLiteral("Zeiten")))
            if (c.name.compare(QLatin1String("Gesendet"), Qt::CaseInsensitive) == 0)
                withGesendet = true;
        // Appended last, so the positions of the other columns are the same with and without it.
        if (withGesendet)
            columns << QStringLiteral("Zeiten.Gesendet");
        // Left joins keep an entry that has no project, series or pause; its joined columns are
        // then null.
        from += QStringLiteral(" LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR"
                               " LEFT JOIN ZeitSerien ON Zeiten.ID = ZeitSerien.IDZeit"
                               " LEFT JOIN Pausen ON Zeiten.ID = Pausen.ID_Zeiten");
    }
    QStringList where;
    SqlBinds binds;
    if (id > 0) {
        where << QStringLiteral("%1.ID = :id").arg(table);
        binds.append({QStringLiteral(":id"), id});
    } else {
        where << QStringLiteral("%1.DATUM >= :von").arg(table) << QStringLiteral("%1.DATUM < :bis").arg(table);
        binds.append({QStringLiteral(":von"), QDateTime(selection.firstDay, QTime(0, 0))});
        // The upper bound is midnight after the last day and is excluded, so entries at any time
        // of the last day are included. A view from Monday to Friday ends before Saturday 00:00.
        binds.append({QStringLiteral(":bis"), QDateTime(selection.lastDay.addDays(1), QTime(0, 0))});
    }
    // A pause that belongs to a work entry is read with that entry through the join above, so here
    // only rows without one count as absences.
    if (!zeiten)
        where.prepend(QStringLiteral("Pausen.ID_Zeiten IS NULL"));
    if (!selection.kuerzel.sql.isEmpty()) {
        where << selection.kuerzel.sql;
        binds << selection.kuerzel.binds;
    }
    // The parentheses keep an OR inside the stored filter from reaching past the AND that joins
    // the conditions.
    if (!selection.rechteFilterR.trimmed().isEmpty())
        where << QLatin1Char('(') + selection.rechteFilterR + QLatin1Char(')');
    if (zeiten && !selection.prjRechteFilter.trimmed().isEmpty())
        where << QLatin1Char('(') + selection.prjRechteFilter + QLatin1Char(')');
    // Absences have no extended filter; the empty one takes its place in the loop and is skipped
    // for its empty text.
    const TKalenderFilter none;
    for (const TKalenderFilter* f : {zeiten ? &selection.filters.extended : &none,
                                     zeiten ? &selection.filters.quickZeiten : &selection.filters.quickPausen})
        if (!f->sql.trimmed().isEmpty()) {
            where << QLatin1Char('(') + f->sql + QLatin1Char(')');
            binds << f->binds;
        }
    // The ID settles the order of entries that start at the same time.
    const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + from + QStringLiteral(" WHERE ")
                        + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY %1.DATUM, %1.ID").arg(table);

    QList<TKalenderRow> rows;
    QSqlQuery q = ExecQuery(db, sql, binds);
    const int g = guard.size();
    while (q.next()) {
        TKalenderRow row;
        row.id = q.value(0).toInt();
        row.stored.columns.reserve(g);
        for (int i = 0; i < g; ++i)
            row.stored.columns.append({guard.at(i), q.value(1 + i)});
        // each value() converts anew on PostgreSQL: the guard's copy is read instead
        const TStoredTime datum = storedTime(row.stored.columns.at(0).second);
        row.day = datum.day;
        TItemData& d = row.data;
        // For an absence the TEILLEIST column holds the kind of absence, so it sets Typ and is not
        // passed on as Teilleist.
        d.Typ = zeiten ? ztArbeit : ZeitTypFromTeilleist(q.value(6).toString());
        d.Source = source;
        d.StartTime = datum.fraction;
        const double anzahl = q.value(3).toDouble();
        d.PrjNr = q.value(5).toString();
        d.Teilleist = zeiten ? q.value(6).toString() : QString();
        d.Taetig = q.value(7).toString();
        d.Memo = bemerkText(q.value(8));
        // From here the columns are read in the order they were appended after the guard columns,
        // and next has to advance once for each.
        int next = 1 + g;
        d.Kuerzel = q.value(next++).toString();
        if (zeiten) {
            d.BesLeist = q.value(9).toBool();
            d.Vorgang = q.value(10).toString();
            // A null Pausen.ID means that the join found no pause for this work entry.
            row.hasPauseRow = !q.value(next).isNull();
            row.stored.hasPause = row.hasPauseRow;
            ++next;
            d.PauseStd = q.value(next++).toDouble();
            row.stored.pauseStd = d.PauseStd;
            row.stored.pauseStart = q.value(next++);
            d.PauseStartTime = storedTime(row.stored.pauseStart).fraction;
            d.ProjBez = q.value(next++).toString();
            const QVariant color = q.value(next++);
            // A project without a stored colour, or an entry without a project, gets white.
            d.ProjColor = color.isNull() ? 0xFFFFFFu : unsigned(color.toLongLong());
            d.IdSerie = q.value(next++).toInt();
            // sent unless the row says 0
            d.Gesendet = withGesendet ? (q.value(next).isNull() || q.value(next).toInt() == 1) : true;
        } else {
            d.Gesendet = true;
        }
        // ANZAHL is the net time, so the pause is added to reach the end: 7.5 hours from 08:00
        // with a pause of 0.5 end at 16:00. An entry that runs past midnight gets an end above 1.
        d.EndTime = d.StartTime + (anzahl + d.PauseStd) / 24.0;
        rows.append(std::move(row));
    }
    return rows;
}

}  // namespace

QList<TKalenderRow> LoadKalenderEntries(const QSqlDatabase& db, const TKalenderSelection& selection,
                                        TZeitenSQLSource source)
{
    return loadEntries(db, selection, source, 0);
}

// The two lists are put one after the other, so the result is in date order within each table but
// not as a whole.
QList<TKalenderRow> LoadKalenderEntries(const QSqlDatabase& db, const TKalenderSelection& selection)
{
    QList<TKalenderRow> rows = LoadKalenderEntries(db, selection, sZeiten);
    rows << LoadKalenderEntries(db, selection, sPausen);
    return rows;
}

// The empty selection adds no employee or rights condition, so the row is found whoever it belongs
// to. The id must be above 0, as 0 would make loadEntries select by day.
std::optional<TKalenderRow> LoadKalenderEntry(const QSqlDatabase& db, TZeitenSQLSource source, int id)
{
    const QList<TKalenderRow> rows = loadEntries(db, TKalenderSelection(), source, id);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// The day within month does not matter, as the range runs from its first day up to, not including,
// the first of the next month. Without entries SUM is null, which reads as 0.
double MonthSumStd(const QSqlDatabase& db, const QString& kuerzel, const QDate& month)
{
    const QDate first(month.year(), month.month(), 1);
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT SUM(Zeiten.ANZAHL) FROM Zeiten JOIN Kostenstellen ON Zeiten.NR = Kostenstellen.NR "
                                           "WHERE Kostenstellen.Kuerzel = :k AND Zeiten.DATUM >= :von AND Zeiten.DATUM < :bis"),
                            {{QStringLiteral(":k"), kuerzel},
                             {QStringLiteral(":von"), QDateTime(first, QTime(0, 0))},
                             {QStringLiteral(":bis"), QDateTime(first.addMonths(1), QTime(0, 0))}});
    return q.next() ? q.value(0).toDouble() : 0.0;
}

// Monat is compared as text of year and month, so March 2024 is looked up as 202403.
double MonthSollStd(const QSqlDatabase& db, const QString& kuerzel, const QDate& month)
{
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT Soll_Ist.SollStunden FROM Kostenstellen JOIN Soll_Ist ON Kostenstellen.NR = Soll_Ist.NR "
                                           "WHERE Kostenstellen.Kuerzel = :k AND Soll_Ist.Monat = :m"),
                            {{QStringLiteral(":k"), kuerzel}, {QStringLiteral(":m"), month.toString(QStringLiteral("yyyyMM"))}});
    return q.next() ? q.value(0).toDouble() : 0.0;
}

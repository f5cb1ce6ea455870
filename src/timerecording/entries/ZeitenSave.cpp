/*
 * Writes and deletes single calendar entries, work in Zeiten and the other types in Pausen, each
 * in one transaction with what hangs on the row. A save turns the item into column values, takes
 * the employee's lock, checks the day for overlaps and writes the row; for work, the pause, the
 * parameters and the booking follow in that order. The caller hands back what ReadStored gave it
 * earlier, and conditions built from that let an update or delete hit only an unchanged row.
 * Errors are thrown ahead of the commit, which comes last.
 */
#include "ZeitenSave.h"

#include "PauseWork.h"
#include "PlannerItemRules.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "Transaction.h"
#include "WallClock.h"
#include "ZeitenBuchung.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// Falls back to the number itself when no language texts are loaded or the text is empty, so a
// message is never blank.
QString zeitenText(int number)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString text = s ? s->LoadStr(number) : QString();
    return text.isEmpty() ? QString::number(number) : text;
}

QString tableOf(TZeitenSQLSource source)
{
    return source == sZeiten ? QStringLiteral("Zeiten") : QStringLiteral("Pausen");
}

QDateTime dayStart(const QDate& day) { return WallClockTime(day, 0).at; }

}  // namespace

// The columns that decide whether a stored row counts as unchanged. ReadStored selects them in
// this order and pairs them with the results by position. A change made elsewhere to a column not
// listed here goes unnoticed by the check.
QStringList GuardColumns(TZeitenSQLSource source)
{
    QStringList columns{QStringLiteral("DATUM"), QStringLiteral("ENDDAT"), QStringLiteral("ANZAHL"),
                        QStringLiteral("NR"), QStringLiteral("PROJ_NR"), QStringLiteral("TEILLEIST"),
                        QStringLiteral("BEZEICH"), QStringLiteral("Bemerk")};
    if (source == sZeiten)
        columns << QStringLiteral("BesLeist") << QStringLiteral("VORG_NR");
    return columns;
}

// Adds conditions for the id and for the old value of each remembered column, so the statement
// hits no row once one of them differs. With stored.columns empty, only the id is checked. The
// bind names must stay distinct from the :v names of Save, which shares one bind list with them.
void AppendStoredGuard(TZeitenSQLSource source, const TStoredEntry& stored, int id, QStringList& where, SqlBinds& binds)
{
    where << QStringLiteral("ID = :id");
    binds.append({QStringLiteral(":id"), id});
    for (int i = 0; i < stored.columns.size(); ++i) {
        const auto& c = stored.columns.at(i);
        // In SQL a comparison with = NULL is never true, so a remembered NULL needs IS NULL and
        // gets no bind. The :g number is the column index: with only column 1 NULL, the binds run
        // :g0, :g2, :g3.
        if (c.second.isNull()) {
            where << c.first + QStringLiteral(" IS NULL");
        } else {
            where << QStringLiteral("%1 = :g%2").arg(c.first).arg(i);
            binds.append({QStringLiteral(":g%1").arg(i), c.second});
        }
    }
    // The pause of a work entry is a row of its own, so the columns above don't show a change to
    // it. It has to be compared separately: none before means none now, otherwise one with the
    // same hours and start must exist.
    if (source == sZeiten && !stored.columns.isEmpty()) {
        if (!stored.hasPause) {
            where << QStringLiteral("NOT EXISTS (SELECT 1 FROM Pausen WHERE Pausen.ID_Zeiten = :pid)");
        } else {
            where << QStringLiteral("EXISTS (SELECT 1 FROM Pausen WHERE Pausen.ID_Zeiten = :pid AND Pausen.ANZAHL = :pstd AND %1)")
                         .arg(stored.pauseStart.isNull() ? QStringLiteral("Pausen.DATUM IS NULL") : QStringLiteral("Pausen.DATUM = :pstart"));
            binds.append({QStringLiteral(":pstd"), stored.pauseStd});
            if (!stored.pauseStart.isNull())
                binds.append({QStringLiteral(":pstart"), stored.pauseStart});
        }
        binds.append({QStringLiteral(":pid"), id});
    }
}

TEntryChangedError::TEntryChangedError()
    : VarodanError(QStringLiteral("Der Eintrag wurde inzwischen an einem anderen Arbeitsplatz geändert oder gelöscht."))
{
}

// Works out the column values from the item alone, without a connection. It throws on a time the
// clock skips and when no hours remain; an unknown employee is no error, but number, costs and
// group are then not filled.
TZeitenFields FillZeitenFields(const TItemData& item, const QDate& day, const TZeitenEmployee& employee)
{
    TZeitenFields f;
    f.source = item.Typ == ztArbeit ? sZeiten : sPausen;
    const int startMin = DayFractionToMinutes(item.StartTime);
    const int endMin = DayFractionToMinutes(item.EndTime);
    // the times as typed, also on the days the clock changes; a time the clock skips is refused
    const TEntryInputResult skipped = CheckClockTimes(day, startMin, endMin, DayFractionToMinutes(item.PauseStartTime));
    if (!skipped.ok())
        throw VarodanError(EntryInputText(skipped), skipped.text);
    f.Datum = WallClockTime(day, startMin).at;
    // whole minutes, so that 4.0 hours stay 4.0 whatever the fractions of a day were
    const double pause = f.source == sZeiten ? std::max(0.0, item.PauseStd) : 0.0;
    // 8:00 to 16:30 with a pause of 0.5 hours is 510 - 30 = 480 minutes, so 8.0 hours. Rounding to
    // a millionth of a minute removes floating-point noise and still keeps pauses that aren't
    // whole minutes.
    f.Anzahl = std::round((double(endMin - startMin) - pause * 60.0) * 1e6) / 60e6;
    // Reached when the end is not after the start or the pause fills the whole span.
    if (f.Anzahl <= 0)
        throw VarodanError(zeitenText(474), 474);
    f.Bemerk = item.Memo;
    f.ProjNr = item.PrjNr;
    // For rows in Pausen the entry type alone decides the Teilleist; the item's own value is
    // ignored.
    f.Teilleist = f.source == sPausen ? TeilleistOfZeitTyp(item.Typ) : item.Teilleist;
    if (f.source == sZeiten) {
        f.BesLeist = item.BesLeist;
        // With this bit set VORG_NR is left out of the statement, so an update keeps the stored
        // value.
        f.withVorgang = !(ProgramVariantFlags() & 4);
        f.Vorgang = item.Vorgang;
    } else {
        f.withVorgang = false;
    }
    // the end of the worked hours on the clock; with a pause it may fall on a skipped time,
    // which is then stored as the moment after it
    f.EndDat = WallClockTime(day, startMin + int(std::lround(f.Anzahl * 60.0))).at;
    f.Bezeich = item.Taetig;
    if (employee.found) {
        f.withEmployee = true;
        f.Nr = employee.Nr;
        f.Kosten = f.Anzahl * employee.StdSatz;
        f.Gruppe = employee.Gruppe;
    }
    return f;
}

// Finds out once per object whether the column Gesendet and the table ZeitParam exist, because
// statements naming them would fail on a database without them.
TKalenderSave::TKalenderSave(const QSqlDatabase& db) : m_db(db)
{
    const SqlDialect& dialect = SqlDialect::of(m_db);
    for (const DbColumnInfo& c : dialect.tableColumns(m_db, QStringLiteral("Zeiten")))
        if (c.name.compare(QLatin1String("Gesendet"), Qt::CaseInsensitive) == 0)
            m_hasGesendet = true;
    m_hasZeitParam = dialect.tableExists(m_db, QStringLiteral("ZeitParam"));
}

// The result is the state the caller later passes to Save or Delete. A missing row gives an empty
// column list. If a work entry has several pauses, the one with the lowest ID is remembered.
TStoredEntry TKalenderSave::ReadStored(TZeitenSQLSource source, int id) const
{
    TStoredEntry stored;
    const QStringList columns = GuardColumns(source);
    QSqlQuery q = ExecQuery(m_db,
                            QStringLiteral("SELECT %1 FROM %2 WHERE ID = :id").arg(columns.join(QStringLiteral(", ")), tableOf(source)),
                            {{QStringLiteral(":id"), id}});
    if (!q.next())
        return stored;
    for (int i = 0; i < columns.size(); ++i)
        stored.columns.append({columns.at(i), q.value(i)});
    if (source == sZeiten) {
        QSqlQuery p = ExecQuery(m_db, QStringLiteral("SELECT ANZAHL, DATUM FROM Pausen WHERE ID_Zeiten = :id ORDER BY ID"),
                                {{QStringLiteral(":id"), id}});
        if (p.next()) {
            stored.hasPause = true;
            stored.pauseStd = p.value(0).toDouble();
            stored.pauseStart = p.value(1);
        }
    }
    return stored;
}

// If a short name occurs twice, the row with the lowest ID wins. The hourly rate is the one for
// the given day, so costs of an older entry are worked out with the rate of its own date.
TZeitenEmployee TKalenderSave::FindEmployee(const QString& kuerzel, const QDate& day) const
{
    TZeitenEmployee e;
    QSqlQuery q = ExecQuery(m_db, QStringLiteral("SELECT NR, GRUPPE FROM Kostenstellen WHERE Kuerzel = :k ORDER BY ID"),
                            {{QStringLiteral(":k"), kuerzel}});
    if (!q.next())
        return e;
    e.found = true;
    e.Nr = q.value(0).toString();
    e.Gruppe = q.value(1).toString();
    q.finish();
    TStdSatzList rates;
    rates.LoadFromDB(e.Nr, m_db);
    e.StdSatz = rates.StdSatzInDay(day);
    return e;
}

QList<TOverlapEntry> TKalenderSave::StoredEntriesOfDay(const QString& kuerzel, const QDate& day) const
{
    QList<TOverlapEntry> entries;
    // The range includes the start of the day and excludes that of the next, so an entry at
    // midnight belongs to one day only.
    const SqlBinds binds{{QStringLiteral(":k"), kuerzel},
                         {QStringLiteral(":von"), dayStart(day)},
                         {QStringLiteral(":bis"), dayStart(day.addDays(1))}};
    const auto add = [&](QSqlQuery& q, TZeitenSQLSource source) {
        while (q.next()) {
            TOverlapEntry e;
            e.id = q.value(0).toInt();
            e.source = source;
            e.kuerzel = kuerzel;
            const QDateTime datum = SqlDialect::toDateTime(q.value(1));
            e.startMin = datum.time().hour() * 60 + datum.time().minute();
            // ANZAHL is without the pause, so the pause is added back to get the time occupied:
            // 8:00 with 8.0 + 0.5 hours ends at minute 480 + 510 = 990, 16:30. ENDDAT would give
            // 16:00 here. Without a pause the joined NULL reads as 0.
            const double hours = q.value(2).toDouble() + q.value(4).toDouble();
            e.endMin = e.startMin + int(std::lround(hours * 60.0));
            e.prjNr = q.value(3).toString();
            entries.append(e);
        }
    };
    QSqlQuery z = ExecQuery(m_db,
                            QStringLiteral("SELECT Zeiten.ID, Zeiten.DATUM, Zeiten.ANZAHL, Zeiten.PROJ_NR, Pausen.ANZAHL "
                                           "FROM Zeiten JOIN Kostenstellen ON Zeiten.NR = Kostenstellen.NR "
                                           "LEFT JOIN Pausen ON Pausen.ID_Zeiten = Zeiten.ID "
                                           "WHERE Kostenstellen.Kuerzel = :k AND Zeiten.DATUM >= :von AND Zeiten.DATUM < :bis"),
                            binds);
    add(z, sZeiten);
    // Pauses tied to a work entry are already in its hours, so only rows without ID_Zeiten are
    // taken. The constant 0 fills the pause column that add reads.
    QSqlQuery p = ExecQuery(m_db,
                            QStringLiteral("SELECT Pausen.ID, Pausen.DATUM, Pausen.ANZAHL, Pausen.PROJ_NR, 0 "
                                           "FROM Pausen JOIN Kostenstellen ON Pausen.NR = Kostenstellen.NR "
                                           "WHERE Pausen.ID_Zeiten IS NULL AND Kostenstellen.Kuerzel = :k "
                                           "AND Pausen.DATUM >= :von AND Pausen.DATUM < :bis"),
                            binds);
    add(p, sPausen);
    return entries;
}

// An id of 0 inserts a new row and stored is not used; any other id updates that row if it still
// matches stored. Returns the id of the row written.
int TKalenderSave::Save(const TItemData& item, const QDate& day, int id, const TStoredEntry& stored)
{
    Transaction transaction(m_db);
    const TZeitenFields f = FillZeitenFields(item, day, FindEmployee(item.Kuerzel, day));
    const TZeitenSQLSource source = f.source;

    TOverlapEntry entry;
    entry.id = id;
    entry.source = source;
    entry.kuerzel = item.Kuerzel;
    entry.startMin = DayFractionToMinutes(item.StartTime);
    entry.endMin = DayFractionToMinutes(item.EndTime);
    entry.prjNr = item.PrjNr;
    // Saves of one employee take turns from here to the commit: two workstations saving
    // overlapping entries at the same time would otherwise both find the day free.
    SqlDialect::of(m_db).lockUnit(m_db, QStringLiteral("Zeiten:") + item.Kuerzel, UnitLock::Exclusive);
    if (CheckOverlap(entry, StoredEntriesOfDay(item.Kuerzel, day), overlap))
        throw VarodanError(zeitenText(476), 476);
    TZeitenBuchung buchung(m_db);
    // Must come ahead of the write, while the row still holds its old values; Nachher follows once
    // row, pause and parameters are new.
    if (source == sZeiten)
        buchung.Vorher(id);

    QList<QPair<QString, QVariant>> values{
        {QStringLiteral("DATUM"), f.Datum},
        {QStringLiteral("ANZAHL"), f.Anzahl},
        // Bemerk of Pausen is binary
        {QStringLiteral("Bemerk"), source == sPausen ? QVariant(f.Bemerk.toUtf8()) : QVariant(f.Bemerk)},
        {QStringLiteral("PROJ_NR"), f.ProjNr},
        {QStringLiteral("TEILLEIST"), f.Teilleist},
        {QStringLiteral("ENDDAT"), f.EndDat},
        {QStringLiteral("BEZEICH"), f.Bezeich}};
    if (source == sZeiten) {
        values.append({QStringLiteral("BesLeist"), f.BesLeist});
        if (f.withVorgang)
            values.append({QStringLiteral("VORG_NR"), f.Vorgang});
        // Each save of a work entry, new or changed, sets the column back to 0.
        if (m_hasGesendet)
            values.append({QStringLiteral("Gesendet"), 0});
    }
    // Left out for an unknown employee, so an update keeps the stored number, costs and group.
    if (f.withEmployee)
        values << QPair<QString, QVariant>{QStringLiteral("NR"), f.Nr} << QPair<QString, QVariant>{QStringLiteral("KOSTEN"), f.Kosten}
               << QPair<QString, QVariant>{QStringLiteral("GRUPPE"), f.Gruppe};

    const QString table = tableOf(source);
    const SqlDialect& dialect = SqlDialect::of(m_db);
    SqlBinds binds;
    QStringList names, placeholders, sets;
    // Builds the parts for both statements from one list, so INSERT and UPDATE can't drift apart:
    // DATUM becomes :v0 in the placeholders and DATUM = :v0 in the sets.
    for (int i = 0; i < values.size(); ++i) {
        const QString ph = QStringLiteral(":v%1").arg(i);
        names << values.at(i).first;
        placeholders << ph;
        sets << values.at(i).first + QStringLiteral(" = ") + ph;
        binds.append({ph, values.at(i).second});
    }
    if (id == 0) {
        QSqlQuery q = PrepareQuery(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(table, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")))
                                             + dialect.returning(QStringLiteral("ID")));
        for (const auto& b : binds)
            dialect.bindValue(q, b.first, b.second);
        id = int(ExecInsertReturningId(q));
    } else {
        QStringList where;
        AppendStoredGuard(source, stored, id, where, binds);
        QSqlQuery q = ExecQuery(m_db,
                                QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                    .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                                binds);
        // No row hit means it was deleted or differs from stored. Throwing here keeps the pause
        // and the booking from being written for it.
        if (q.numRowsAffected() <= 0)
            throw TEntryChangedError();
    }

    if (source == sZeiten) {
        // Comes after the UPDATE because the condition there compares the old pause; writing the
        // new one first would make it fail.
        TPauseWork pw(m_db);
        pw.ZeitID = id;
        pw.AnzStd = item.PauseStd;
        if (f.withEmployee) {
            pw.Nr = f.Nr;
        } else {
            // The pause needs an employee number too; without a known employee it takes the one
            // already in the row.
            QSqlQuery nr = ExecQuery(m_db, QStringLiteral("SELECT NR FROM Zeiten WHERE ID = :id"), {{QStringLiteral(":id"), id}});
            if (nr.next())
                pw.Nr = nr.value(0).toString();
        }
        // A start of 0 counts as not given, so a pause can't be set to begin at midnight.
        if (item.PauseStartTime > 0)
            pw.Start = WallClockTime(day, DayFractionToMinutes(item.PauseStartTime)).at;
        pw.Post();
        if (postParameter)
            postParameter(id);
        buchung.Nachher(id);
        buchung.Buchen();
    }
    // Runs for both tables and still inside the transaction, so an exception from it prevents the
    // commit.
    if (onZeitenSpeichern)
        onZeitenSpeichern();
    transaction.commit();
    return id;
}

// Removes the entry with its pause, series row and parameters. With stored empty the row is
// deleted whatever it holds now, and a row already gone is no error; otherwise a changed or
// missing row throws.
void TKalenderSave::Delete(TZeitenSQLSource source, int id, const TStoredEntry& stored)
{
    Transaction transaction(m_db);
    const SqlBinds binds{{QStringLiteral(":id"), id}};
    const QString table = tableOf(source);
    TZeitenBuchung buchung(m_db);
    {
        // deletes take turns with the saves of the same employee
        QSqlQuery k = ExecQuery(m_db,
                                QStringLiteral("SELECT Kostenstellen.Kuerzel FROM %1 JOIN Kostenstellen ON %1.NR = Kostenstellen.NR "
                                               "WHERE %1.ID = :id")
                                    .arg(table),
                                binds);
        // The lock name must be built exactly as in Save, or the two would not wait for each
        // other. If no employee matches the row, no lock is taken.
        if (k.next())
            SqlDialect::of(m_db).lockUnit(m_db, QStringLiteral("Zeiten:") + k.value(0).toString(), UnitLock::Exclusive);
    }
    // Has to see the row before it is deleted. No Nachher follows, as there is no new state to
    // book.
    if (source == sZeiten)
        buchung.Vorher(id);
    if (stored.columns.isEmpty()) {
        ExecQuery(m_db, QStringLiteral("DELETE FROM %1 WHERE ID = :id").arg(table), binds);
    } else {
        // a stale window must not delete another workstation's newer change
        QStringList where;
        SqlBinds guard;
        AppendStoredGuard(source, stored, id, where, guard);
        QSqlQuery q = ExecQuery(m_db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND "))), guard);
        if (q.numRowsAffected() <= 0)
            throw TEntryChangedError();
    }
    if (source == sZeiten) {
        // The pause goes after the entry row, since the condition above still looks for it in
        // Pausen.
        TPauseWork pw(m_db);
        pw.ZeitID = id;
        pw.Delete();
        ExecQuery(m_db, QStringLiteral("DELETE FROM ZeitSerien WHERE IDZeit = :id"), binds);
        if (m_hasZeitParam)
            ExecQuery(m_db, QStringLiteral("DELETE FROM ZeitParam WHERE ID_Zeiten = :id"), binds);
        buchung.Buchen();
    }
    if (onZeitenSpeichern)
        onZeitenSpeichern();
    transaction.commit();
}

// Holiday and overtime accounts: the hours of Soll_Ist re-summed from the time entries and the
// running balances walked month by month.

#include "RechnenWork.h"

#include "BulkStatement.h"
#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "KontoWalk.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "WriteUnits.h"

#include <QDate>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <array>
#include <optional>
#include <vector>

namespace {

// Sums of one employee and month: actual hours, then the hours of special codes 1 to 5, then
// the costs of codes 1 to 4.
struct UrlaubMonatSummen {
    QString nr;
    QString monat;
    std::array<double, 10> werte{};
};

// Same order as werte: place 0 is IstStunden, places 1 to 5 the hours of codes 1 to 5, places 6 to
// 9 the costs of codes 1 to 4. The SELECT below and the binds in RechneUrlaub go by position, so a
// new column has to be added at the same place in all three.
constexpr std::array<const char*, 10> kUrlaubSummenSpalten = {
    "IstStunden", "StdUrlaub", "StdKrank", "StdUnbez", "StdBez", "StdAbbau",
    "KstUrlaub",  "KstKrank",  "KstUnbez", "KstBez"};

// Hours and costs per employee and month; months up to the archive month and entries without
// an employee or a date are left out.
std::vector<UrlaubMonatSummen> urlaubSummenAusZeiten(const QSqlDatabase& db, const QString& nr,
                                                     const QString& archiv)
{
    QString sql = QStringLiteral(
        "SELECT Zeiten.NR, GetMonth(Zeiten.DATUM) AS Monat, SUM(Zeiten.ANZAHL)");
    // Each pass appends one result column, so the loop order fixes the meaning: the hours of code
    // 1 come out as column 3 and land in werte[1], the costs of code 1 as column 8 in werte[6].
    for (int sonder = 1; sonder <= 5; ++sonder)
        sql += QStringLiteral(", SUM(CASE WHEN Projekte.Sonder = %1 THEN Zeiten.ANZAHL ELSE 0 END)").arg(sonder);
    for (int sonder = 1; sonder <= 4; ++sonder)
        sql += QStringLiteral(", SUM(CASE WHEN Projekte.Sonder = %1 THEN Zeiten.KOSTEN ELSE 0 END)").arg(sonder);
    // The LEFT JOIN keeps entries whose project is not found. They count in the total hours, while
    // each CASE falls to 0 for them.
    sql += QStringLiteral(" FROM Zeiten LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR"
                          " WHERE Zeiten.NR IS NOT NULL AND Zeiten.DATUM IS NOT NULL");
    SqlBinds binds;
    if (!nr.isEmpty()) {
        sql += QStringLiteral(" AND Zeiten.NR = :nr");
        binds.append({QStringLiteral(":nr"), nr});
    }
    sql += QStringLiteral(" GROUP BY Zeiten.NR, GetMonth(Zeiten.DATUM)");
    QSqlQuery q = ExecQuery(db, sql, binds);
    std::vector<UrlaubMonatSummen> result;
    while (q.next()) {
        UrlaubMonatSummen s;
        s.nr = q.value(0).toString();
        s.monat = q.value(1).toString();
        // Month keys are compared as text, so a month equal to the archive month is dropped as
        // well. The reset uses the same bound; if the two differed, months would be cleared
        // without being summed again, or the reverse.
        if (s.nr.isEmpty() || s.monat.isEmpty() || !(s.monat > archiv))
            continue;
        // Columns 0 and 1 are the group keys, hence the offset of 2.
        for (int i = 0; i < 10; ++i)
            s.werte[size_t(i)] = q.value(i + 2).toDouble();
        result.push_back(std::move(s));
    }
    return result;
}

// The hour and cost columns after the archive month to 0; the holiday taken only in ordinary
// months, never in a year's opening row, whose StdUrlaub is the entitlement.
void resetUrlaubStunden(const QSqlDatabase& db, const QString& archiv, const QString& nr)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    SqlBinds binds{{QStringLiteral(":archiv"), archiv}};
    QString emp;
    if (!nr.isEmpty()) {
        emp = QStringLiteral(" AND NR = :nr");
        binds.append({QStringLiteral(":nr"), nr});
    }
    // The extra bind goes into a copy because the second UPDATE has no :nn placeholder.
    SqlBinds binds00 = binds;
    binds00.append({QStringLiteral(":nn"), QStringLiteral("00")});
    // Months ending in "00" are the opening rows. They are excluded for StdUrlaub alone; the
    // second UPDATE clears its columns in them too.
    ExecQuery(db,
              QStringLiteral("UPDATE Soll_Ist SET StdUrlaub = 0 WHERE Monat > :archiv AND %1 <> :nn")
                      .arg(dialect.rightText(QStringLiteral("Monat"), QStringLiteral("2")))
                  + emp,
              binds00);
    ExecQuery(db,
              QStringLiteral("UPDATE Soll_Ist SET IstStunden = 0, StdKrank = 0, StdUnbez = 0, StdBez = 0, "
                             "StdAbbau = 0, KstUrlaub = 0, KstKrank = 0, KstUnbez = 0, KstBez = 0 "
                             "WHERE Monat > :archiv")
                  + emp,
              binds);
}

// One stored row for the balance walk. The id is kept so that the result can be written back to
// exactly this row.
struct UrlaubKontoZeile {
    qint64 id = 0;
    QString nr;
    TKontoMonat monat;
};

}  // namespace

// Clears the hours after the archive month, sums the time entries and writes each sum back. Unlike
// RechneUrlaub it also inserts a Soll_Ist row where an employee has entries in a month but no row
// yet, which is why Berechnung runs it first.
void TRechnenWork::RechneUrlaubsStundenAusZeiten()
{
    beginStep(rechnenText(5041));
    progress(0, 0);
    const QSqlDatabase db = DatabaseConnection();
    const QString archiv = archivMonat();

    // The reset and the new sums share one transaction, so a return or an exception before the
    // commit leaves the old figures in place instead of zeros.
    Transaction transaction(db);
    LockSollIst(db, QString());
    resetUrlaubStunden(db, archiv, QString());
    const std::vector<UrlaubMonatSummen> summen = urlaubSummenAusZeiten(db, QString(), archiv);

    QSet<QString> vorhanden;
    {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT NR, Monat FROM Soll_Ist WHERE Monat > :archiv"),
                                {{QStringLiteral(":archiv"), archiv}});
        while (q.next())
            vorhanden.insert(q.value(0).toString() + QLatin1Char('\x1f') + q.value(1).toString());
    }
    // the costs stay 0 from the reset
    auto update = PrepareBulkStatement(
        db, QStringLiteral("UPDATE Soll_Ist SET IstStunden = ?, StdUrlaub = ?, StdKrank = ?, StdUnbez = ?, "
                           "StdBez = ?, StdAbbau = ? WHERE NR = ? AND Monat = ?"));
    // The parameters stand in the same order as in the UPDATE, so the loop binds both statements
    // with the same code.
    auto insert = PrepareBulkStatement(
        db, QStringLiteral("INSERT INTO Soll_Ist (IstStunden, StdUrlaub, StdKrank, StdUnbez, StdBez, StdAbbau, "
                           "NR, Monat) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    const qint64 n = qint64(summen.size());
    qint64 i = 0;
    for (const UrlaubMonatSummen& s : summen) {
        if (pollAbbruch())
            return;  // the transaction rolls back
        BulkStatement& stmt =
            vorhanden.contains(s.nr + QLatin1Char('\x1f') + s.monat) ? *update : *insert;
        // Just the first six of the ten values are written: the actual hours and the hours of
        // codes 1 to 5.
        for (int c = 0; c < 6; ++c)
            stmt.bind(c, s.werte[size_t(c)]);
        stmt.bind(6, s.nr);
        stmt.bind(7, s.monat);
        stmt.exec();
        progress(++i, n);
    }
    // The loop polls before each row, so a cancel that arrives during the last row is seen here,
    // before the commit.
    if (pollAbbruch())
        return;
    update->finish();
    insert->finish();
    update.reset();
    insert.reset();
    transaction.commit();
}

// Works in two passes inside one transaction: first the hours and costs are summed again, then the
// balances are walked from those fresh figures. An empty MaNr takes in all employees. The walk
// reads what the first pass wrote, so the two cannot be swapped.
void TRechnenWork::RechneUrlaub(const QString& MaNr, bool Varodan)
{
    Q_UNUSED(Varodan);
    beginStep(rechnenText(5040));
    progress(0, 0);
    const QSqlDatabase db = DatabaseConnection();
    const QString archiv = archivMonat();
    // Kept apart from the binds with :archiv because the SELECT of the walk has no such
    // placeholder.
    SqlBinds empBinds;
    QString emp;
    if (!MaNr.isEmpty()) {
        emp = QStringLiteral(" AND NR = :nr");
        empBinds.append({QStringLiteral(":nr"), MaNr});
    }

    Transaction transaction(db);
    LockSollIst(db, MaNr);
    SqlBinds binds = empBinds;
    binds.append({QStringLiteral(":archiv"), archiv});
    ExecQuery(db, QStringLiteral("UPDATE Soll_Ist SET UrlaubKum = 0, UeberstKum = 0 WHERE Monat > :archiv") + emp,
              binds);
    resetUrlaubStunden(db, archiv, MaNr);

    // months without a Soll_Ist row are skipped: the update finds none
    {
        const std::vector<UrlaubMonatSummen> summen = urlaubSummenAusZeiten(db, MaNr, archiv);
        QString set;
        // Builds "IstStunden = ?, StdUrlaub = ?, ..." from the column list. The ten values take
        // places 0 to 9, which leaves 10 and 11 for the employee and the month.
        for (const char* column : kUrlaubSummenSpalten)
            set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromLatin1(column) + QStringLiteral(" = ?");
        auto update = PrepareBulkStatement(db, QStringLiteral("UPDATE Soll_Ist SET ") + set +
                                                   QStringLiteral(" WHERE NR = ? AND Monat = ?"));
        for (const UrlaubMonatSummen& s : summen) {
            if (pollAbbruch())
                return;
            for (int c = 0; c < 10; ++c)
                update->bind(c, s.werte[size_t(c)]);
            update->bind(10, s.nr);
            update->bind(11, s.monat);
            update->exec();
        }
        update->finish();
    }

    // The balance walk over every stored month of the employees, also those up to the archive
    // month, so a balance always runs from the employee's first stored month.
    std::vector<UrlaubKontoZeile> zeilen;
    {
        // The order by employee and then month is a precondition of the walk below: a balance
        // builds on the months before it, and a change of NR is taken as the start of a new
        // account.
        QSqlQuery q = ExecQuery(db,
                                QStringLiteral("SELECT ID, NR, Monat, SollStunden, IstStunden, StdUrlaub, StdAbbau, "
                                               "UrlaubMan, UeberstMan FROM Soll_Ist WHERE NR IS NOT NULL")
                                    + emp + QStringLiteral(" ORDER BY NR, Monat"),
                                empBinds);
        // The rows are read completely before the first update, so the query is finished before
        // its table is written; this also gives the total for the progress.
        while (q.next()) {
            UrlaubKontoZeile z;
            z.id = q.value(0).toLongLong();
            z.nr = q.value(1).toString();
            z.monat = KontoMonatOf(q, 2);
            zeilen.push_back(std::move(z));
        }
    }
    const QString nowKey = DateToMonthKey(QDate::currentDate());
    const qint64 n = qint64(zeilen.size());
    progress(0, n);
    auto update = PrepareBulkStatement(db, QStringLiteral("UPDATE Soll_Ist SET UrlaubKum = ?, UeberstKum = ? WHERE ID = ?"));
    QString aktNr;
    std::optional<TKontoWalk> walk;
    qint64 i = 0;
    for (const UrlaubKontoZeile& z : zeilen) {
        if (pollAbbruch())
            return;  // the transaction rolls back
        // A new employee gets a new walk, so no balance is carried from one account to the next.
        // The first row starts one because walk is still empty.
        if (!walk || z.nr != aktNr) {
            aktNr = z.nr;
            walk.emplace(nowKey);
        }
        // Next is called once per row and in month order, since the walk carries the balances from
        // call to call.
        const auto [urlaub, ueberst] = walk->Next(z.monat);
        update->bind(0, urlaub);
        update->bind(1, ueberst);
        update->bind(2, z.id);
        update->exec();
        ++i;
        progress(i, n);
        // The server's client hears of each tenth row: with 25 rows it gets lines for 10 and 20,
        // while the progress event fires for each row.
        if (i % 10 == 0)
            writeClient(QStringLiteral("MSG2:%1,%2").arg(i).arg(n));
    }
    if (pollAbbruch())
        return;  // a cancel during the last row
    update->finish();
    update.reset();
    transaction.commit();
}

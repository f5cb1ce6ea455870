// A working-time series over a year for one employee on SQLite:
// - writing it (365 rows with their pause rows, series rows and parameter rows, and the twelve
//   monthly postings) against the same rows written by prepared bulk statements in one
//   transaction: at most three times as long;
// - deleting it whole (rows, pauses, parameters, series rows and twelve monthly postings, which
//   also recount the running balances) against the plain deletes and twelve plain updates of
//   the project and month totals: at most three times as long.
// The written rows must match the bulk rows. Exits non-zero outside a band or on a mismatch.

#include "AllParams.h"
#include "BenchRatio.h"
#include "BulkStatement.h"
#include "Global.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "TestDatabase.h"
#include "Transaction.h"
#include "ZeitSerie.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Measured about 1.2 (writing) and 2.5 to 3.0 (deleting, which also recounts twelve months'
// running balances): either side grown twice as slow falls out of its band.
constexpr double kWriteLimit = 1.8;
// Half of the measured 1.2 is 0.6 and falls below this floor; double is 2.4 and exceeds
// kWriteLimit.
constexpr double kWriteFloor = 0.75;
constexpr double kLimit = 3.0;
// Half of 3.0, the upper end measured for deleting, is 1.5 and just misses this floor; double the
// lower end is 5.0, well above kLimit.
constexpr double kDeleteFloor = 1.6;
// 2024 is a leap year, so the range to 30 December has 365 days. The row check in main expects
// exactly that number and has to change with these dates.
const QDate kFirst(2024, 1, 1);
const QDate kLast(2024, 12, 30);  // 365 days

// One working day as the bulk side writes it: its start and the hours worked without the pause.
struct Day {
    QDateTime datum;
    double hours;
};

// Creates the tables and one employee (M1, short name AB), one project (P1) and one partial
// service (01). AllParams must be set before the call, because part of the schema comes from it.
void createTables(TestDatabase& tdb)
{
    for (const char* name : {"Zeiten", "Pausen", "ZeitSerien", "Kostenstellen", "Projekte", "Teilleistungen", "Soll_Ist",
                             "WochenStd", "StdSatzHistory", "IniData", "Gesamt", "ZeitParamDef"})
        for (const QString& s : tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(tdb.db(), s);
    // ZeitParam is not in the list above; its statements come from the parameter definitions.
    for (const QString& s : AllParams()->ZeitParams()->CreateSQL())
        ExecSql(tdb.db(), s);
    const QSqlDatabase db = tdb.db();
    // The region T-N defined here is the one the employee below carries and main passes to
    // SetHolidays; the three must agree for both sides to get the same hours.
    ExecSql(db, QStringLiteral("INSERT INTO IniData (Holidays) VALUES ('[T;Test]\nH010=F0101;Neujahr\nR01=T-N;Test;10\n')"));
    ExecQuery(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE, Region, EintrDat) VALUES ('M1', 'AB', 'G1', 'T-N', :e)"),
              {{QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
    // The rate of 50 is repeated as a constant in bulkSeries and plainDelete; changing it here
    // alone makes the costs of the written rows differ.
    ExecQuery(db, QStringLiteral("INSERT INTO StdSatzHistory (NR, AbDatum, KOST_EIN) VALUES ('M1', :a, 50)"),
              {{QStringLiteral(":a"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
    TWochenStdList weeks;
    auto week = std::make_unique<TWochenStd>();
    week->AbDatum = QDate(2020, 1, 1);
    week->Std1 = week->Std2 = week->Std3 = week->Std4 = week->Std5 = 8;
    weeks.Add(std::move(week));
    weeks.SaveToDB(QStringLiteral("M1"), db);
    // GK and GesStd start at 0 and not NULL, because the totals are updated by subtraction and
    // NULL minus a number stays NULL in SQL.
    ExecSql(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Ebene, GK, GesStd) VALUES ('P1', 'Projekt', 1, 0, 0)"));
    ExecSql(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, GK, GesStd) VALUES ('P1', '01', 0, 0)"));
    // The months are text keys such as 202401, the same form main builds for plainDelete. An
    // update for a month without a row here would change nothing and raise no error.
    for (int m = 1; m <= 12; ++m)
        ExecQuery(db, QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, IStStunden) VALUES ('M1', :m, 160, 0)"),
                  {{QStringLiteral(":m"), QStringLiteral("2024%1").arg(m, 2, 10, QLatin1Char('0'))}});
}

// The project, partial service, text and pause repeat what bulkSeries writes. Start time and hours
// are not set here; the bulk side takes 08:00 and the day's target hours, and main's row
// comparison confirms that the series does the same.
TSerieInput serieInput()
{
    TSerieInput in;
    in.kuerzel = QStringLiteral("AB");
    in.first = kFirst;
    in.last = kLast;
    in.prjNr = QStringLiteral("P1");
    in.teilleist = QStringLiteral("01");
    in.bezeich = QStringLiteral("Planung");
    in.pauseStd = 0.5;
    in.pauseStart = QTime(12, 0);
    return in;
}

// Empties the four tables a series fills. The totals in Projekte, Teilleistungen and Soll_Ist stay
// as they are, so after repeated runs only rows can be compared, not totals.
void clearRows(const QSqlDatabase& db)
{
    Transaction transaction(db);
    for (const char* table : {"Zeiten", "Pausen", "ZeitSerien", "ZeitParam"})
        ExecSql(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    transaction.commit();
}

// The rows of a series as BulkStatement writes them.
int bulkSeries(const QSqlDatabase& db, const std::vector<Day>& days)
{
    Transaction transaction(db);
    int serie = 0;
    {
        // RETURNING ID hands back the key of the new row, which the pause, series and parameter
        // rows need. The statements live in an inner block and are gone before the commit.
        auto zeiten = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Zeiten (DATUM, ANZAHL, Bemerk, PROJ_NR, TEILLEIST, BesLeist, "
                                                              "ENDDAT, BEZEICH, NR, KOSTEN, GRUPPE, VORG_NR) "
                                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"));
        auto pausen = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Pausen (ID_Zeiten, ANZAHL, NR, TEILLEIST, DATUM) VALUES (?, ?, ?, ?, ?)"));
        auto serien = PrepareBulkStatement(db, QStringLiteral("INSERT INTO ZeitSerien (IDSerie, IDZeit) VALUES (?, ?)"));
        auto params = PrepareBulkStatement(db, QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten) VALUES (?)"));
        for (const Day& d : days) {
            zeiten->bind(0, d.datum);
            zeiten->bind(1, d.hours);
            zeiten->bind(2, QString());
            zeiten->bind(3, QStringLiteral("P1"));
            zeiten->bind(4, QStringLiteral("01"));
            zeiten->bind(5, false);
            // The end includes the half-hour pause: 8 hours from 08:00 make 8.5 * 3600 = 30,600
            // seconds, so 16:30. A day of 0 hours still ends at 08:30.
            zeiten->bind(6, d.datum.addSecs(std::llround((d.hours + 0.5) * 3600)));
            zeiten->bind(7, QStringLiteral("Planung"));
            zeiten->bind(8, QStringLiteral("M1"));
            zeiten->bind(9, d.hours * 50);
            zeiten->bind(10, QStringLiteral("G1"));
            zeiten->bind(11, QString());
            zeiten->exec();
            const int id = zeiten->value(0).toInt();
            // The ID of the first row serves as the number of the series, so that row refers to
            // itself in ZeitSerien; 0 means that no row has been written yet.
            if (serie == 0)
                serie = id;
            pausen->bind(0, id);
            pausen->bind(1, 0.5);
            pausen->bind(2, QStringLiteral("M1"));
            pausen->bind(3, QStringLiteral("P"));
            pausen->bind(4, QDateTime(d.datum.date(), QTime(12, 0)));
            pausen->exec();
            serien->bind(0, serie);
            serien->bind(1, id);
            serien->exec();
            params->bind(0, id);
            params->exec();
        }
        for (auto* b : {pausen.get(), serien.get(), params.get()})
            b->finish();
    }
    transaction.commit();
    // Both ways of deleting need this number; it is 0 if there were no days.
    return serie;
}

// The plain delete of a series and twelve updates of the totals.
void plainDelete(const QSqlDatabase& db, int serie, const std::vector<std::pair<QString, double>>& months)
{
    Transaction transaction(db);
    const SqlBinds binds{{QStringLiteral(":s"), serie}};
    // The first three deletes find their rows through ZeitSerien, so that table has to be cleared
    // last; emptied earlier, the subquery would match nothing and the rows would remain.
    const QString members = QStringLiteral("SELECT IDZeit FROM ZeitSerien WHERE IDSerie = :s");
    ExecQuery(db, QStringLiteral("DELETE FROM ZeitParam WHERE ID_Zeiten IN (%1)").arg(members), binds);
    ExecQuery(db, QStringLiteral("DELETE FROM Pausen WHERE ID_Zeiten IN (%1)").arg(members), binds);
    ExecQuery(db, QStringLiteral("DELETE FROM Zeiten WHERE ID IN (%1)").arg(members), binds);
    ExecQuery(db, QStringLiteral("DELETE FROM ZeitSerien WHERE IDSerie = :s"), binds);
    QSqlQuery prj = PrepareQuery(db, QStringLiteral("UPDATE Projekte SET GK = GK - :k, GesStd = GesStd - :h WHERE PROJ_NR = 'P1'"));
    QSqlQuery soll = PrepareQuery(db, QStringLiteral("UPDATE Soll_Ist SET IStStunden = IStStunden - :h WHERE NR = 'M1' AND Monat = :m"));
    // The project row is updated once per month and not once with the year's sum, so that this
    // side does twelve postings too.
    for (const auto& [monat, hours] : months) {
        prj.bindValue(QStringLiteral(":k"), hours * 50);
        prj.bindValue(QStringLiteral(":h"), hours);
        ExecQuery(prj);
        soll.bindValue(QStringLiteral(":h"), hours);
        soll.bindValue(QStringLiteral(":m"), monat);
        ExecQuery(soll);
    }
    transaction.commit();
}

// Renders the rows as text for comparison. The ID is left out, since it may differ between two
// fills; sorting by DATUM gives a fixed order because each day has one row.
QStringList zeitenRows(const QSqlDatabase& db)
{
    QStringList rows;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT DATUM, ENDDAT, ANZAHL, KOSTEN, NR, GRUPPE, PROJ_NR FROM Zeiten ORDER BY DATUM"));
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                    .arg(SqlDialect::dateTimeText(SqlDialect::toDateTime(q.value(0))), SqlDialect::dateTimeText(SqlDialect::toDateTime(q.value(1))))
                    .arg(q.value(2).toDouble())
                    .arg(q.value(3).toDouble())
                    .arg(q.value(4).toString(), q.value(5).toString(), q.value(6).toString());
    return rows;
}

}  // namespace

// Sets up the globals, the tables and the project tree, checks once that both ways of writing give
// the same rows, then measures writing and deleting. Returns 1 for a mismatch or a ratio outside
// its band, 2 for an error.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        SetProgramVariantFlags(EditionFull);
        InitProductNames();
        SetAllParams(std::make_unique<TAllParams>(true));
        SetGlobal(std::make_unique<TGlobal>());
        GlobalVars().LoadPrjParamAtStart = false;
        TestDatabase sqlite;
        if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
            std::printf("error: %s\n", qPrintable(sqlite.message()));
            return 2;
        }
        const QSqlDatabase db = sqlite.db();
        createTables(sqlite);
        // Loaded after createTables, so that P1 is already in the database.
        TPrjTree tree;
        tree.LoadFromDB(true);

        // the days and hours the series writes, for the bulk side
        TSollStdBerechnung calc(db);
        calc.SetHolidays(QStringLiteral("T-N"));
        const auto weeks = calc.LoadWochenStd(QStringLiteral("M1"));
        std::vector<Day> days;
        std::vector<std::pair<QString, double>> months;
        for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
            const double hours = calc.SollStdTag(d, *weeks);
            days.push_back({QDateTime(d, QTime(8, 0)), hours});
            const QString monat = d.toString(QStringLiteral("yyyyMM"));
            // The days come in date order, so a new entry is needed only when the key changes: 1
            // February no longer matches 202401 and opens 202402. The result is twelve sums of
            // hours.
            if (months.empty() || months.back().first != monat)
                months.push_back({monat, 0});
            months.back().second += hours;
        }

        TZeitSerie serie(db, &tree);
        // The callback below uses this statement without a check, so a series may be created only
        // through the create function, which prepares it first.
        std::unique_ptr<BulkStatement> param;
        serie.postParameter = [&](int id) {
            param->bind(0, id);
            param->exec();
        };
        const auto create = [&] {
            // Prepared anew for each run, as bulkSeries does with its own statements, so both
            // sides carry that cost.
            param = PrepareBulkStatement(db, QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten) VALUES (?)"));
            const int id = serie.Create(serieInput());
            param.reset();
            return id;
        };

        // the rows written must be the bulk rows
        int status = 0;
        create();
        const QStringList written = zeitenRows(db);
        clearRows(db);
        bulkSeries(db, days);
        // The count is checked as well because two empty lists would also be equal.
        if (written != zeitenRows(db) || written.size() != 365) {
            std::printf("error: the series wrote other rows than the bulk statements (%d rows)\n", int(written.size()));
            status = 1;
        }
        clearRows(db);

        BenchRatio write{QStringLiteral("SQLite: a year's series"), kWriteLimit,
                         {QStringLiteral("TZeitSerie::Create"), [&] { create(); }, {}, [&] { clearRows(db); }},
                         {QStringLiteral("BulkStatement"), [&] { bulkSeries(db, days); }, {}, [&] { clearRows(db); }}};
        // Shared by both sides: the step before each timed delete writes a fresh series and stores
        // its number here, since a delete uses up its data. That filling stays out of the measured
        // time.
        int id = 0;
        BenchRatio remove{QStringLiteral("SQLite: deleting it"), kLimit,
                          {QStringLiteral("TZeitSerie::Delete"), [&] { serie.Delete(id); }, [&] { id = bulkSeries(db, days); }, {}},
                          {QStringLiteral("plain deletes and updates"), [&] { plainDelete(db, id, months); },
                           [&] { id = bulkSeries(db, days); }, {}}};
        write.floor = kWriteFloor;
        remove.floor = kDeleteFloor;
        // Stored first, and the other measurement stands on the left of the || below, so deleting
        // is measured and reported even when writing has already failed.
        const bool writePass = MeasureRatio(write).pass;
        if (!MeasureRatio(remove).pass || !writePass)
            status = 1;
        SetGlobal(nullptr);
        SetAllParams(nullptr);
        return status;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}

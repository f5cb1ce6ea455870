// The time sheet of one month for the 200 employees of the recalculation benchmark's fixture,
// its last two years (the sheet reads one year; ten years only make the fill longer) (with breaks, weekly hours and two time parameters added for that month): TStdZettel
// reads each employee's grid (partial services, breaks, target hours, two conditional columns,
// sum column) after the year's month figures, against the same statements run by QSqlQuery into
// vectors: at most twice as long on SQLite; PostgreSQL (when VARODAN_TEST_PG is set) on a tenth
// of the employees, printed only. Both sides must give the same hours. Exits non-zero above the
// limit or on a wrong figure.

#include "AllParams.h"
#include "BenchEngines.h"
#include "BenchRatio.h"
#include "BenchRechnenFixture.h"
#include "BulkStatement.h"
#include "DBUtil.h"
#include "EDBUtils.h"
#include "DateFunctions.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SqlExec.h"
#include "StdDaten.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kJahr = 2023;
constexpr int kMonat = 6;
constexpr double kLimit = 2.0;

// What a run read: all hours in the sums, breaks, conditional columns and the year's months.
struct Figures {
    double ist = 0, pausen = 0, zus0 = 0, zus1 = 0, jahr = 0;
    bool operator==(const Figures& o) const
    {
        const auto eq = [](double a, double b) { return std::fabs(a - b) < 0.01; };
        return eq(ist, o.ist) && eq(pausen, o.pausen) && eq(zus0, o.zus0) && eq(zus1, o.zus1) && eq(jahr, o.jahr);
    }
};

QVariant monthStart(int monat) { return QDateTime(QDate(kJahr, monat, 1), QTime(0, 0)); }

std::vector<TZusSpalte> zusatzspalten()
{
    std::vector<TZusSpalte> list(2);
    list[0].Name = QStringLiteral("bezahlt");
    list[0].pp = *AllParams()->ZeitParams()->ParamByFieldName(QStringLiteral("Bezahlt"));
    list[0].Bed = QStringLiteral("=");
    list[0].Value = QStringLiteral("ja");
    list[1].Name = QStringLiteral("Faktor > 0,5");
    list[1].pp = *AllParams()->ZeitParams()->ParamByFieldName(QStringLiteral("Faktor"));
    list[1].Bed = QStringLiteral(">");
    list[1].Value = QStringLiteral("0,5");
    return list;
}

// Weekly hours and entry dates, a break and time parameters for every entry of the month.
void addMonthData(const QSqlDatabase& db, int employees)
{
    TProjektParamList& zp = *AllParams()->ZeitParams();
    if (zp.Count() == 0) {
        for (const auto& [name, typ] : {std::pair{"Bezahlt", iftBool}, std::pair{"Faktor", iftFloat}}) {
            TProjektParam* p = zp.Add();
            p->SetDisplayName(QString::fromLatin1(name));
            p->Typ = typ;
            p->ID = p->SortNr = zp.Count();
        }
    }
    DropTable(db, zp.DatName());
    for (const QString& sql : zp.CreateSQL(&SqlDialect::of(db)))
        ExecSql(db, sql);
    Transaction transaction(db);
    ExecQuery(db, QStringLiteral("UPDATE Kostenstellen SET EintrDat = :d"),
              {{QStringLiteral(":d"), QDateTime(QDate(2010, 1, 1), QTime(0, 0))}});
    auto wochen = PrepareBulkStatement(
        db, QStringLiteral("INSERT INTO WochenStd (NR, Std1, Std2, Std3, Std4, Std5, Std6, Std7, AbDatum) "
                           "VALUES (?, 8, 8, 8, 8, 6, 0, 0, ?)"));
    for (int m = 0; m < employees; ++m) {
        wochen->bind(0, benchrechnen::employee(m));
        wochen->bind(1, QDateTime(QDate(2010, 1, 1), QTime(0, 0)));
        wochen->exec();
    }
    wochen->finish();
    std::vector<std::pair<qint64, QVariantList>> entries;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID, NR, PROJ_NR, DATUM FROM Zeiten WHERE DATUM >= :von AND DATUM < :nach"),
                            {{QStringLiteral(":von"), monthStart(kMonat)}, {QStringLiteral(":nach"), monthStart(kMonat + 1)}});
    while (q.next())
        entries.push_back({q.value(0).toLongLong(), {q.value(1), q.value(2), q.value(3)}});
    q.finish();
    auto pause = PrepareBulkStatement(
        db, QStringLiteral("INSERT INTO Pausen (NR, PROJ_NR, DATUM, ANZAHL, ID_Zeiten) VALUES (?, ?, ?, 0.5, ?)"));
    auto param = PrepareBulkStatement(db, QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, Bezahlt, Faktor) VALUES (?, ?, ?)"));
    for (const auto& [id, row] : entries) {
        for (int i = 0; i < 3; ++i)
            pause->bind(i, i == 2 ? QVariant(SqlDialect::toDateTime(row[2])) : row[i]);
        pause->bind(3, id);
        pause->exec();
        param->bind(0, id);
        param->bind(1, id % 2 == 0);
        param->bind(2, 0.25 * double(id % 4));
        param->exec();
    }
    pause->finish();
    param->finish();
    transaction.commit();
    ExecSql(db, QStringLiteral("ANALYZE"));
}

Figures runStdZettel(const QSqlDatabase& db, int employees)
{
    Figures f;
    TStdZettel z(db);
    z.SetZusSpList(zusatzspalten());
    for (int m = 0; m < employees; ++m) {
        const QString kuerzel = QStringLiteral("K%1").arg(m);
        for (int monat = 1; monat < kMonat; ++monat) {
            z.DBSollIstLesen(kuerzel, monat, kJahr);
            f.jahr += z.IstStd();
        }
        z.DBLesen(kuerzel, kMonat, kJahr, true, true, true, sspLast);
        z.SetColumnsToPages(10);
        f.ist += z.IstStd();
        for (int c = 0; c < z.ColumnCount(); ++c) {
            const TStzColumn& col = z.Column(c);
            if (col.Typ == stzPause)
                f.pausen += col.Stunden[32];
            else if (col.Typ == stzZusSp)
                (col.TLeistKuerzel == QLatin1String("bezahlt") ? f.zus0 : f.zus1) += col.Stunden[32];
        }
    }
    return f;
}

// The statements TStdZettel runs, prepared once, each read into a vector.
Figures runPlain(const QSqlDatabase& db, int employees)
{
    Figures f;
    const SqlDialect& dialect = SqlDialect::of(db);
    QSqlQuery kst = PrepareQuery(db, QStringLiteral("SELECT NR, BEZEICH, Kuerzel, GRUPPE, Region, UeberstBez, UeberStdIncl, "
                                                    "EintrDat, AustrDat FROM Kostenstellen WHERE Kuerzel = :kuerzel"));
    QSqlQuery soll = PrepareQuery(db, QStringLiteral("SELECT SollStunden, UeberstKum, UrlaubKum, StdUrlaub FROM Soll_Ist "
                                                     "WHERE NR = :nr AND Monat = :monat"));
    QSqlQuery summe = PrepareQuery(db, QStringLiteral("SELECT SUM(ANZAHL) AS SumAnzahl FROM Zeiten WHERE (Zeiten.NR = :nr) "
                                                      "AND (Zeiten.DATUM >= :von) AND (Zeiten.DATUM < :nach)"));
    QSqlQuery wochen = PrepareQuery(db, QStringLiteral("SELECT * FROM WochenStd WHERE NR = :nr ORDER BY AbDatum"));
    QSqlQuery zeiten = PrepareQuery(db, QStringLiteral(
        "SELECT Zeiten.PROJ_NR, Zeiten.DATUM, Zeiten.TEILLEIST, Zeiten.ANZAHL,\r\n"
        "CASE WHEN ZeitParam.Bezahlt = :zus0 THEN Zeiten.ANZAHL ELSE 0 END AS ZusSp_0,\r\n"
        "CASE WHEN ZeitParam.Faktor > :zus1 THEN Zeiten.ANZAHL ELSE 0 END AS ZusSp_1,\r\n"
        "Projekte.PROJ_BESCH, Projekte.Sonder, Projekte.SortNr\r\n"
        "FROM Zeiten LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR\r\n"
        "LEFT JOIN ZeitParam ON Zeiten.ID = ZeitParam.ID_Zeiten\r\n"
        "WHERE (Zeiten.NR = :nr) AND (Zeiten.DATUM >= :von) AND (Zeiten.DATUM < :nach)\r\n"
        "ORDER BY Zeiten.DATUM, Zeiten.ID"));
    QSqlQuery pausen = PrepareQuery(db, QStringLiteral("SELECT Pausen.DATUM, Pausen.ANZAHL FROM Pausen WHERE (Pausen.NR = :nr) "
                                                       "AND (Pausen.DATUM >= :von) AND (Pausen.DATUM < :nach)"));
    const auto month = [&](QSqlQuery& q, const QString& nr, int monat) {
        dialect.bindValue(q, QStringLiteral(":nr"), nr);
        dialect.bindValue(q, QStringLiteral(":von"), monthStart(monat));
        dialect.bindValue(q, QStringLiteral(":nach"), monthStart(monat + 1));
        ExecQuery(q);
    };
    const auto employee = [&](const QString& kuerzel, int monat) {
        dialect.bindValue(kst, QStringLiteral(":kuerzel"), kuerzel);
        ExecQuery(kst);
        std::vector<QVariantList> rows;
        while (kst.next())
            rows.push_back({kst.value(0), kst.value(1), kst.value(2), kst.value(3), kst.value(4), kst.value(5),
                            kst.value(6), kst.value(7), kst.value(8)});
        kst.finish();
        const QString nr = rows.empty() ? QString() : rows.front().front().toString();
        dialect.bindValue(soll, QStringLiteral(":nr"), nr);
        dialect.bindValue(soll, QStringLiteral(":monat"), EncodeMonthKey(monat, kJahr));
        ExecQuery(soll);
        std::vector<double> values;
        while (soll.next())
            values.push_back(soll.value(0).toDouble());
        soll.finish();
        return nr;
    };
    for (int m = 0; m < employees; ++m) {
        const QString kuerzel = QStringLiteral("K%1").arg(m);
        for (int monat = 1; monat < kMonat; ++monat) {
            const QString nr = employee(kuerzel, monat);
            month(summe, nr, monat);
            if (summe.next())
                f.jahr += summe.value(0).toDouble();
            summe.finish();
        }
        const QString nr = employee(kuerzel, kMonat);
        dialect.bindValue(wochen, QStringLiteral(":nr"), nr);
        ExecQuery(wochen);
        std::vector<QVariantList> wochenRows;
        while (wochen.next())
            wochenRows.push_back({wochen.value(1), wochen.value(2), wochen.value(3), wochen.value(8)});
        wochen.finish();
        dialect.bindValue(zeiten, QStringLiteral(":zus0"), dialect.toColumnValue(true, ColumnType::Boolean));
        dialect.bindValue(zeiten, QStringLiteral(":zus1"), 0.5);
        month(zeiten, nr, kMonat);
        std::vector<QVariantList> rows;
        while (zeiten.next()) {
            rows.push_back({zeiten.value(0), zeiten.value(1), zeiten.value(2), zeiten.value(3), zeiten.value(4),
                            zeiten.value(5), zeiten.value(6), zeiten.value(7), zeiten.value(8)});
            if (rows.back()[7].toInt() != 5)
                f.ist += rows.back()[3].toDouble();
            f.zus0 += rows.back()[4].toDouble();
            f.zus1 += rows.back()[5].toDouble();
        }
        zeiten.finish();
        month(pausen, nr, kMonat);
        std::vector<std::pair<QVariant, double>> pauseRows;
        while (pausen.next()) {
            pauseRows.push_back({pausen.value(0), pausen.value(1).toDouble()});
            f.pausen += pauseRows.back().second;
        }
        pausen.finish();
    }
    return f;
}

// The ratio (a limit only on SQLite) and both sides' figures; false when either fails.
bool measure(const QSqlDatabase& db, int employees, const char* engine, double limit)
{
    const Figures a = runStdZettel(db, employees);
    const Figures b = runPlain(db, employees);
    std::printf("%s: %.2f hours, %.2f breaks, conditional %.2f and %.2f, year %.2f; plain %.2f, %.2f, %.2f, %.2f, %.2f\n",
                engine, a.ist, a.pausen, a.zus0, a.zus1, a.jahr, b.ist, b.pausen, b.zus0, b.zus1, b.jahr);
    const bool same = a == b && a.ist > 0 && a.pausen > 0 && a.zus0 > 0 && a.zus1 > 0;
    if (!same)
        std::printf("%s: the figures differ\n", engine);
    BenchRatio ratio{QStringLiteral("%1: time sheets of %2 employees").arg(QLatin1String(engine)).arg(employees), limit,
                     {QStringLiteral("TStdZettel"), [&] { runStdZettel(db, employees); }},
                     {QStringLiteral("plain queries"), [&] { runPlain(db, employees); }}};
    ratio.minRounds = 2;
    ratio.maxRounds = 4;
    return MeasureRatio(ratio).pass && same;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        SetProgramVariantFlags(EditionFull);
        InitProductNames();
        SetAllParams(std::make_unique<TAllParams>(true));
        SetGlobal(std::make_unique<TGlobal>());
        int status = 0;
        {
            TestDatabase sqlite;
            if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
                std::printf("error: %s\n", qPrintable(sqlite.message()));
                return 2;
            }
            benchrechnen::Reference ref;
            {
                const SqliteFillCache cache(sqlite.db());
                benchrechnen::fill(sqlite.db(), 200, 71, ref, 2);
                addMonthData(sqlite.db(), 200);
            }
            if (!measure(sqlite.db(), 200, "SQLite", kLimit))
                status = 1;
        }
        {
            TestDatabase pg;
            const auto outcome = pg.create(QStringLiteral("pg"));
            if (outcome == TestDatabase::Outcome::Ready) {
                benchrechnen::Reference ref;
                benchrechnen::fill(pg.db(), 20, 71, ref, 2);
                addMonthData(pg.db(), 20);
                if (!measure(pg.db(), 20, "PostgreSQL", std::numeric_limits<double>::infinity()))
                    status = 1;
            } else if (outcome == TestDatabase::Outcome::Fail) {
                std::printf("error: %s\n", qPrintable(pg.message()));
                status = 1;
            } else {
                std::printf("PostgreSQL not configured: %s\n", qPrintable(pg.message()));
            }
        }
        SetGlobal(nullptr);
        SetAllParams(nullptr);
        return status;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}

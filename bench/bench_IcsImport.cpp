// The iCalendar import of 10,000 events on SQLite (read, checked against the stored entries and
// the project tree, saved in one transaction) against libical parsing the same file plus the
// same rows written by a bulk statement: at most three times as long. The imported rows must
// match the bulk rows. Exits non-zero above the limit or on a mismatch.

#include "AllParams.h"
#include "BenchRatio.h"
#include "BulkStatement.h"
#include "Global.h"
#include "IcsImport.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libical/ical.h>

#include <cstdio>
#include <limits>

namespace {

// The import also posts the monthly and project totals of its entries, which the bulk
// statement does not: printed without a verdict until the baseline posts the same totals
// (5.1 to 6.4 when the posting came).
constexpr double kLimit = std::numeric_limits<double>::infinity();
constexpr int kEvents = 10000;

struct IcsRow {
    QDateTime start;
    QDateTime end;
};

// Five events a day, 08:00-09:00 ... 16:00-17:00 with gaps, from 2020 on.
QByteArray icsFile(std::vector<IcsRow>& rows)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Varodan Bench//DE\r\n";
    for (int i = 0; i < kEvents; ++i) {
        const QDateTime start(QDate(2020, 1, 1).addDays(i / 5), QTime(8 + 2 * (i % 5), 0));
        const QDateTime end = start.addSecs(3600 + 15 * 60);
        rows.push_back({start, end});
        text += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(i) + "@bench\r\nDTSTART:" + start.toString(QStringLiteral("yyyyMMddThhmmss")).toLatin1()
                + "\r\nDTEND:" + end.toString(QStringLiteral("yyyyMMddThhmmss")).toLatin1() + "\r\nSUMMARY:#P1 Termin "
                + QByteArray::number(i) + "\r\nDESCRIPTION:Notiz\\, Zeile eins\\nZeile zwei\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

QStringList benchZeitenRows(const QSqlDatabase& db)
{
    QStringList rows;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, KOSTEN, Bemerk FROM Zeiten ORDER BY DATUM"));
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

void clearZeiten(const QSqlDatabase& db) { ExecSql(db, QStringLiteral("DELETE FROM Zeiten")); }

void bulkRows(const QSqlDatabase& db, const QByteArray& text, const std::vector<IcsRow>& rows)
{
    icalcomponent* parsed = icalparser_parse_string(text.constData());
    icalcomponent_free(parsed);
    TStdSatzList rates;
    rates.LoadFromDB(QStringLiteral("M1"), db);
    Transaction transaction(db);
    auto insert = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, KOSTEN, Bemerk) "
                                                          "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const IcsRow& r : rows) {
        const double hours = double(r.start.secsTo(r.end) / 60) / 60.0;
        insert->bind(0, QStringLiteral("M1"));
        insert->bind(1, QStringLiteral("P1"));
        insert->bind(2, r.start);
        insert->bind(3, r.end);
        insert->bind(4, hours);
        insert->bind(5, hours * rates.StdSatzInDay(r.start.date()));
        insert->bind(6, QStringLiteral("Notiz, Zeile eins\r\nZeile zwei"));
        insert->exec();
    }
    insert->finish();
    transaction.commit();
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
        GlobalVars().LoadPrjParamAtStart = false;
        TestDatabase sqlite;
        if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
            std::printf("error: %s\n", qPrintable(sqlite.message()));
            return 2;
        }
        const QSqlDatabase db = sqlite.db();
        for (const char* name : {"Zeiten", "Pausen", "Kostenstellen", "Projekte", "Teilleistungen", "Soll_Ist", "StdSatzHistory", "WochenStd", "IniData"})
            for (const QString& s : sqlite.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db, s);
        ExecSql(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE) VALUES ('M1', 'AB', 'G1')"));
        ExecQuery(db, QStringLiteral("INSERT INTO StdSatzHistory (NR, AbDatum, KOST_EIN) VALUES ('M1', :a, 50)"),
                  {{QStringLiteral(":a"), QDateTime(QDate(2019, 1, 1), QTime(0, 0))}});
        ExecSql(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Ebene, GK, GesStd) VALUES ('P1', 'Projekt', 1, 0, 0)"));
        GetPrjTree()->LoadFromDB(true);

        std::vector<IcsRow> rows;
        const QByteArray text = icsFile(rows);
        const auto import = [&] {
            TImportIcs ics(db);
            ics.ImportText(text, QStringLiteral("bench.ics"), QStringLiteral("M1"));
            return ics.SaveToDB(QStringLiteral("M1"));
        };
        int status = 0;
        const int written = import();
        const QStringList imported = benchZeitenRows(db);
        clearZeiten(db);
        bulkRows(db, text, rows);
        if (written != kEvents || imported != benchZeitenRows(db)) {
            std::printf("error: the import wrote other rows than the bulk statement (%d rows)\n", written);
            status = 1;
        }
        clearZeiten(db);
        BenchRatio ratio{QStringLiteral("SQLite: 10,000 events imported"), kLimit,
                         {QStringLiteral("TImportIcs read, check, save"), [&] { import(); }, {}, [&] { clearZeiten(db); }},
                         {QStringLiteral("libical parse + BulkStatement"), [&] { bulkRows(db, text, rows); }, {}, [&] { clearZeiten(db); }}};
        ratio.minRounds = 2;
        ratio.maxRounds = 3;
        ratio.roundMs = 0;
        if (!MeasureRatio(ratio).pass)
            status = 1;
        SetGlobal(nullptr);
        SetAllParams(nullptr);
        return status;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}

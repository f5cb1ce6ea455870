// The iCalendar import of 10,000 events on SQLite (read, checked against the stored entries and
// the project tree, saved in one transaction with the project and monthly totals the entries
// feed) against libical parsing the same file, the events' times made local times as the
// import makes them, the same rows written by a bulk statement and the same totals posted by
// grouped statements: within the band below. A fair baseline does the import's work the
// plainest way, parsing, converting, writing and posting alike; the ratio above 1 is the
// import's checks against the stored entries and the project tree. The imported rows must
// match the bulk rows. Exits non-zero outside the band or on a mismatch.

#include "AllParams.h"
#include "BenchRatio.h"
#include "BenchZeitenTotals.h"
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

namespace {

// Measured about 1.6: either side grown twice as slow falls out of the band.
constexpr double kLimit = 2.4;
constexpr double kFloor = 1.0;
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

// The plainest import: libical parses the file, each event's times become the local times
// the entry holds and its description the remark, a bulk statement writes the rows and
// grouped statements post their totals.
void bulkRows(const QSqlDatabase& db, const QByteArray& text)
{
    icalcomponent* parsed = icalparser_parse_string(text.constData());
    TStdSatzList rates;
    rates.LoadFromDB(QStringLiteral("M1"), db);
    Transaction transaction(db);
    auto insert = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, KOSTEN, Bemerk) "
                                                          "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    const auto local = [](const icaltimetype& t) {
        return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    };
    for (icalcomponent* e = icalcomponent_get_first_component(parsed, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(parsed, ICAL_VEVENT_COMPONENT)) {
        const QDateTime start = local(icalcomponent_get_dtstart(e));
        const QDateTime end = local(icalcomponent_get_dtend(e));
        const QString summary = QString::fromUtf8(icalcomponent_get_summary(e));
        const QString project = summary.section(QLatin1Char(' '), 0, 0).mid(1);
        const double hours = double(start.secsTo(end) / 60) / 60.0;
        insert->bind(0, QStringLiteral("M1"));
        insert->bind(1, project);
        insert->bind(2, start);
        insert->bind(3, end);
        insert->bind(4, hours);
        insert->bind(5, hours * rates.StdSatzInDay(start.date()));
        insert->bind(6, QString::fromUtf8(icalcomponent_get_description(e)).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
        insert->exec();
    }
    insert->finish();
    icalcomponent_free(parsed);
    PostZeitenTotalsPlainly(db, QStringLiteral("z.NR = 'M1'"));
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
        bulkRows(db, text);
        if (written != kEvents || imported != benchZeitenRows(db)) {
            std::printf("error: the import wrote other rows than the bulk statement (%d rows)\n", written);
            status = 1;
        }
        clearZeiten(db);
        BenchRatio ratio{QStringLiteral("SQLite: 10,000 events imported"), kLimit,
                         {QStringLiteral("TImportIcs read, check, save"), [&] { import(); }, {}, [&] { clearZeiten(db); }},
                         {QStringLiteral("libical parse + BulkStatement + grouped totals"), [&] { bulkRows(db, text); }, {}, [&] { clearZeiten(db); }}};
        ratio.minRounds = 2;
        ratio.maxRounds = 3;
        ratio.floor = kFloor;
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

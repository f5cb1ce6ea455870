// The mirror of the mobile service's answers on both engines: 10,000 time entries (a third with
// a pause, each with one parameter value) parsed and written into a Zeiten of 200,000 other
// rows, and 10,000 partial services, each against prepared inserts of the same rows in one
// transaction; then a second mirror of the same answer against the same inserts. Every ratio
// must stay at or below 2.
//
// A fair baseline does the work the program must do, the plainest way: the first mirror of
// time entries also posts the entries' project and monthly totals, so its baseline posts the
// same totals by grouped statements after the inserts; the second mirror finds every entry in
// place and posts nothing, so its baseline is the inserts alone.

#include "AllParams.h"
#include "BenchRatio.h"
#include "BenchZeitenTotals.h"
#include "PellixRecords.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"
#include "VroTypes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int kOtherRows = 200000;
constexpr int kEntries = 10000;
constexpr double kLimit = 2.0;
// The first mirror of time entries against its fair baseline measures 1.1 to 1.5: below this
// floor a baseline doing twice the work shows.
constexpr double kFloor = 0.8;
const QDate kFirstDay(2026, 1, 1);

struct MirrorFixture {
    QSqlDatabase db;
    TProjektParamList* params = nullptr;
    QString paramField;
    QByteArray zeitenXml;
    QString teillstAnswer;
};

// Entry i: a working day from the first day on, 08:00 to 16:00 or 17:00; every third one has
// a pause of 00:30.
QByteArray zeitenXmlOf(int entries)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Zeiten>");
    for (int i = 1; i <= entries; ++i) {
        x += QStringLiteral("<Zeit><ID>%1</ID><Kuerzel>MU</Kuerzel><Projekt>P-%2</Projekt><Teillst>LP%3</Teillst>"
                            "<Taetig>Planung</Taetig><Datum>%4</Datum><ZeitVon>08:00</ZeitVon><ZeitBis>%5</ZeitBis>")
                 .arg(i)
                 .arg(i % 500, 5, 10, QLatin1Char('0'))
                 .arg(i % 9 + 1)
                 .arg(kFirstDay.addDays(i % 300).toString(QStringLiteral("yyyy-MM-dd")),
                      i % 2 ? QStringLiteral("16:00") : QStringLiteral("17:00"));
        if (i % 3 == 0)
            x += QStringLiteral("<Pause>00:30</Pause>");
        x += QStringLiteral("<BesLeist>1</BesLeist><Bemerk>Eintrag %1</Bemerk><Params>Ort=Halle %2</Params></Zeit>")
                 .arg(i)
                 .arg(i % 7);
    }
    return (x + QStringLiteral("</Zeiten>")).toUtf8();
}

QString teillstAnswerOf(int rows)
{
    QString a = QStringLiteral("PROJ_NR|KUERZEL|BEZEICH");
    for (int i = 1; i <= rows; ++i)
        a += QStringLiteral("\r\nP-%1|LP%2|Leistungsphase %2 Abschnitt %3").arg(i / 10, 5, 10, QLatin1Char('0')).arg(i % 10).arg(i);
    return a;
}

void fill(MirrorFixture& f)
{
    const QSqlDatabase& db = f.db;
    for (const char* name : {"Projekte", "Teilleistungen", "Zeiten", "Pausen", "Kostenstellen", "Soll_Ist", "WochenStd", "IniData"})
        for (const QString& s : SqlDialect::of(db).createTableStatements(*FindTableDef(QString::fromLatin1(name)), true))
            ExecSql(db, s);
    for (const QString& sql : f.params->CreateSQL())
        ExecSql(db, sql);
    ExecSql(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('1', 'MU')"));
    ExecSql(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('2', 'XY')"));
    // Other employees' entries and the account user's own unsent ones, a quarter of an hour
    // apart from the first on, made by the engine in one statement.
    const SqlDialect& d = SqlDialect::of(db);
    const QString start = d.literal(QDateTime(QDate(2024, 1, 1), QTime(7, 0)));
    Transaction t(db);
    ExecSql(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, BEZEICH, ANZAHL, TEILLEIST, Gesendet) "
                               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "SELECT CASE WHEN i %% 10 = 0 THEN '1' ELSE '2' END, 'P-' || %2, %3, %4, 'Planung', 2.5, "
                               "'LP' || (i %% 9 + 1), 0 FROM n")
                    .arg(kOtherRows - 1)
                    .arg(d.rightText(QStringLiteral("'0000' || (i %% 2000)"), QStringLiteral("5")),
                         d.addDays(start, QStringLiteral("i / 96.0")), d.addDays(start, QStringLiteral("(i + 10) / 96.0")))
                    .replace(QStringLiteral("%%"), QStringLiteral("%")));
    t.commit();
    f.zeitenXml = zeitenXmlOf(kEntries);
    f.teillstAnswer = teillstAnswerOf(kEntries);
}

// Takes the mirrored entries away again, with their pauses and parameter values.
void resetZeiten(const MirrorFixture& f)
{
    Transaction t(f.db);
    ExecSql(f.db, QStringLiteral("DELETE FROM Pausen WHERE ID_Zeiten IN (SELECT ID FROM Zeiten WHERE IdMobile > 0)"));
    ExecSql(f.db, QStringLiteral("DELETE FROM ZeitParam"));
    ExecSql(f.db, QStringLiteral("DELETE FROM Zeiten WHERE IdMobile > 0"));
    t.commit();
}

int mirrorZeiten(const MirrorFixture& f)
{
    TPellixZeitList list(f.params);
    QStringList messages;
    if (!list.LoadFromXML(f.zeitenXml, messages))
        throw std::runtime_error("time list refused");
    list.SaveToDB(f.db, true, QStringLiteral("MU"), kFirstDay);
    return list.AnzNeu;
}

// The same rows written plainly: the parsed entries through prepared inserts, in one transaction;
// with totals, the totals they feed posted by grouped statements in the same transaction.
void insertZeiten(const MirrorFixture& f, const std::vector<TPellixZeit>& items, bool totals)
{
    const SqlDialect& d = SqlDialect::of(f.db);
    Transaction t(f.db);
    QSqlQuery z = PrepareQuery(f.db, QStringLiteral("INSERT INTO Zeiten (IdMobile, NR, TEILLEIST, BEZEICH, BesLeist, ANZAHL, "
                                                    "ENDDAT, DATUM, PROJ_NR, VORG_NR, Bemerk, Abgeholt, Gesendet, Geloescht) "
                                                    "VALUES (:v0, :v1, :v2, :v3, :v4, :v5, :v6, :v7, :v8, :v9, :v10, :v11, :v12, :v13) "
                                                    "RETURNING ID"));
    QSqlQuery p = PrepareQuery(f.db, QStringLiteral("INSERT INTO Pausen (ID_Zeiten, ANZAHL, NR, TEILLEIST) VALUES (:z, :a, :n, :t)"));
    QSqlQuery v = PrepareQuery(f.db, QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, %1) VALUES (:z, :w)").arg(f.paramField));
    for (const TPellixZeit& e : items) {
        const QVariantList values{e.MobileID, QStringLiteral("1"), e.Teillst, e.Taetig, e.BesLeist, e.Stunden(),
                                  e.EndDateTime().addSecs(-60 * e.PauseMinuten), e.StartDateTime(), e.Projekt,
                                  e.Vorgang, e.Bemerk, 0, 1, 0};
        for (int i = 0; i < values.size(); ++i)
            d.bindValue(z, QStringLiteral(":v%1").arg(i), values.at(i));
        const qint64 id = ExecInsertReturningId(z);
        if (e.PauseMinuten > 0) {
            d.bindValue(p, QStringLiteral(":z"), id);
            d.bindValue(p, QStringLiteral(":a"), e.PauseMinuten / 60.0);
            d.bindValue(p, QStringLiteral(":n"), QStringLiteral("1"));
            d.bindValue(p, QStringLiteral(":t"), QStringLiteral("P"));
            ExecQuery(p);
        }
        d.bindValue(v, QStringLiteral(":z"), id);
        d.bindValue(v, QStringLiteral(":w"), e.Params.section(QLatin1Char('='), 1));
        ExecQuery(v);
    }
    if (totals)
        PostZeitenTotalsPlainly(f.db, QStringLiteral("z.IdMobile > 0"));
    t.commit();
}

void insertTeillst(const MirrorFixture& f, const std::vector<TPellixTeillst>& items)
{
    const SqlDialect& d = SqlDialect::of(f.db);
    Transaction t(f.db);
    QSqlQuery q = PrepareQuery(f.db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH, InPopup) "
                                                    "VALUES (:p, :k, :b, :x) RETURNING ID"));
    for (const TPellixTeillst& e : items) {
        d.bindValue(q, QStringLiteral(":p"), e.PrjNr);
        d.bindValue(q, QStringLiteral(":k"), e.Kuerzel);
        d.bindValue(q, QStringLiteral(":b"), e.Bezeich);
        d.bindValue(q, QStringLiteral(":x"), true);
        ExecInsertReturningId(q);
    }
    t.commit();
}

qint64 countOf(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q = ExecQuery(db, sql);
    return q.next() ? q.value(0).toLongLong() : -1;
}

// False on a wrong count or a ratio above the limit.
bool run(const char* engine, const QSqlDatabase& db)
{
    TAllParams allParams(true);
    MirrorFixture f;
    f.db = db;
    f.params = allParams.ZeitParams();
    TProjektParam* p = f.params->Add();
    p->SetDisplayName(QStringLiteral("Ort"));
    p->Typ = iftString;
    p->ID = 1;
    p->SortNr = 1;
    f.paramField = p->FieldName();
    QElapsedTimer filled;
    filled.start();
    fill(f);
    std::printf("%s fixture: %lld ms\n", engine, filled.elapsed());

    TPellixZeitList parsed(f.params);
    QStringList messages;
    parsed.LoadFromXML(f.zeitenXml, messages);
    TPellixTeillstList parsedTl;
    parsedTl.LoadFromAnswer(f.teillstAnswer, messages);

    bool ok = true;
    int neu = -1;
    const auto check = [&](const char* what, qint64 got, qint64 want) {
        if (got == want)
            return;
        std::printf("%s: %s %lld, expected %lld\n", engine, what, got, want);
        ok = false;
    };
    // floor: a ratio below it means the baseline does work the program skips
    const auto measure = [&](const QString& what, const BenchSide& mirror, const BenchSide& plain, double floor = 0) {
        const QString title = QStringLiteral("%1: %2").arg(QLatin1String(engine), what);
        // a ratio below the floor is measured again, as one above the limit is: three in all
        BenchVerdict v;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            v = MeasureRatio({title, kLimit, mirror, plain});
            if (!v.pass || v.ratio >= floor)
                break;
            std::printf("%s: ratio %.2f below %.2f\n", qPrintable(title), v.ratio, floor);
        }
        const bool fair = v.ratio >= floor;
        if (!fair)
            std::printf("%s: the baseline does more than the program in all attempts\n", qPrintable(title));
        ok = v.pass && fair && ok;
    };
    const auto zeitenReset = [&] { resetZeiten(f); };
    const auto zeitenPlain =
        BenchSide{QStringLiteral("prepared inserts"), [&] { insertZeiten(f, parsed.Items, false); }, zeitenReset};
    const auto zeitenPosted = BenchSide{QStringLiteral("prepared inserts + grouped totals"),
                                        [&] { insertZeiten(f, parsed.Items, true); }, zeitenReset};

    measure(QStringLiteral("first mirror of %1 time entries").arg(kEntries),
            {QStringLiteral("mirror"), [&] { neu = mirrorZeiten(f); }, zeitenReset}, zeitenPosted, kFloor);
    check("new time entries", neu, kEntries);
    // The second mirror finds every entry in place; a round of it starts from a mirrored table.
    measure(QStringLiteral("second mirror of %1 time entries").arg(kEntries),
            {QStringLiteral("mirror again"), [&] { neu = mirrorZeiten(f); }, {}, {}, [&] {
                 resetZeiten(f);
                 mirrorZeiten(f);
             }},
            zeitenPlain);
    check("new time entries of a second mirror", neu, 0);
    check("time entries", countOf(db, QStringLiteral("SELECT COUNT(*) FROM Zeiten")), kOtherRows + kEntries);
    check("pauses", countOf(db, QStringLiteral("SELECT COUNT(*) FROM Pausen")), kEntries / 3);
    check("parameter values", countOf(db, QStringLiteral("SELECT COUNT(*) FROM ZeitParam")), kEntries);

    const auto tlReset = [&] { ExecSql(db, QStringLiteral("DELETE FROM Teilleistungen")); };
    const auto tlPlain = BenchSide{QStringLiteral("prepared inserts"), [&] { insertTeillst(f, parsedTl.Items); }, tlReset};
    const auto tlMirror = [&] {
        TPellixTeillstList list;
        QStringList m;
        list.LoadFromAnswer(f.teillstAnswer, m);
        list.SaveToDB(db);
        neu = list.AnzNeu;
    };
    measure(QStringLiteral("first mirror of %1 partial services").arg(kEntries), {QStringLiteral("mirror"), tlMirror, tlReset},
            tlPlain);
    check("new partial services", neu, kEntries);
    measure(QStringLiteral("second mirror of %1 partial services").arg(kEntries),
            {QStringLiteral("mirror again"), tlMirror, {}, {}, [&] {
                 tlReset();
                 tlMirror();
             }},
            tlPlain);
    check("new partial services of a second mirror", neu, 0);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetProgramVariantFlags(EditionPellix);
    int status = 0;
    try {
        for (const char* engine : {"sqlite", "pg"}) {
            const bool pg = QLatin1String(engine) == QLatin1String("pg");
            if (pg && qEnvironmentVariable("VARODAN_TEST_PG").isEmpty())
                break;
            TestDatabase fixture;
            if (fixture.create(QString::fromLatin1(engine)) != TestDatabase::Outcome::Ready) {
                std::printf("%s: %s\n", engine, qPrintable(fixture.message()));
                return 2;
            }
            if (!run(pg ? "PostgreSQL" : "SQLite", fixture.db()))
                status = 1;
        }
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
    return status;
}

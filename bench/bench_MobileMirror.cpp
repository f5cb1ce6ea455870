// The mirror of the mobile service's answers on both engines: 2,500 time entries (a third with
// a pause, each with one parameter value) parsed and written into a Zeiten of 50,000 other
// rows, and 2,500 partial services, each against the same answer read and written plainly in
// one transaction; then a second mirror of the same answer against the same answer read and
// compared plainly. Every ratio must lie within its band.
//
// A fair baseline does the work the program must do, the plainest way, and reads the answer
// in its timed run as the program does (a stream reader, a split at "|"): the first mirror of
// time entries also posts the entries' project and monthly totals, so its baseline posts the
// same totals by grouped statements after the inserts; the second mirror finds every entry in
// place and posts nothing, so its baseline reads the stored rows, pauses and parameter rows
// and compares them with the answer (inserting the rows again, as before, measured 0.05 to
// 0.49). The sizes are what the ratios need: 10,000 entries into 200,000 rows measured the
// same ratios in 130 s; the fixture, made by the engine in one statement, takes about a second.
//
// Medians of three rounds or more, six runs of the whole program on a busy machine (SQLite,
// PostgreSQL): first mirror of time entries 1.23 to 1.41, 1.08 to 1.41 (band 0.9 to 1.8);
// second mirror of time entries 1.23 to 1.58 (band 1 to 2), 0.98 to 1.27 (band 0.8 to 1.6);
// first mirror of partial services 1.04 to 1.07, 0.97 to 1.21 (band 0.8 to 1.6); second mirror
// of partial services 1.26 to 1.58, 1.42 to 1.54 (band 1 to 2). With one band of 0.8 to 2
// for all, a program grown twice as slow lands about on the limit where its baseline measures
// about the same (the partial services' first mirror on PostgreSQL, 0.91 to 1.03), and a
// baseline grown twice as slow about on the floor where the program measures 1.6 of it (the
// second mirror of time entries on SQLite, 1.48 to 1.59). Planted, every verdict failed in all
// five runs, in all three attempts: the program grown twice as slow measured, in the order
// above, 2.25 to 3.01 and 2.17 to 3.79, 2.44 to 3.46 and 1.91 to 2.52, 1.87 to 2.24 and 1.9
// to 2.3, 2.62 to 2.76 and 2.6 to 2.88; the baseline 0.56 to 0.61 and 0.6 to 0.67, 0.73 to
// 0.75 and 0.57 to 0.59, 0.51 to 0.56 and 0.49 to 0.53, 0.65 to 0.66 and 0.67 to 0.74.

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
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QXmlStreamReader>

#include <cstdio>
#include <vector>

namespace {

constexpr int kOtherRows = 50000;
constexpr int kEntries = 2500;
// Each ratio's band spans a factor of two, from half its limit to its limit, placed around what
// the ratio measures: wherever within it a ratio lies, either side grown twice as slow lands
// outside. No limit above kLimit, no floor below kFairFloor.
constexpr double kLimit = 2.0;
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

// The service's answers read plainly, as each baseline reads them in its timed run, as the
// program does: the time list by a stream reader, an element per field; the partial services
// line by line, fields split at "|".
std::vector<TPellixZeit> parseZeitenPlainly(const QByteArray& xml)
{
    std::vector<TPellixZeit> items;
    QXmlStreamReader r(xml);
    TPellixZeit z;
    int depth = 0;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::EndElement && --depth == 1) {
            items.push_back(z);
        } else if (token == QXmlStreamReader::StartElement && ++depth == 2) {
            z = TPellixZeit();
            z.gesendet = true;
        } else if (token == QXmlStreamReader::StartElement && depth == 3) {
            const QStringView name = r.name();
            const QString text = r.readElementText();
            --depth;
            const auto time = [&text] { return QTime::fromString(text, QStringLiteral("HH:mm")); };
            if (name == u"ID")
                z.MobileID = text.toLongLong();
            else if (name == u"Kuerzel")
                z.Kuerzel = text;
            else if (name == u"Projekt")
                z.Projekt = text;
            else if (name == u"Teillst")
                z.Teillst = text;
            else if (name == u"Taetig")
                z.Taetig = text;
            else if (name == u"Datum")
                z.Datum = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
            else if (name == u"ZeitVon")
                z.ZeitVon = time();
            else if (name == u"ZeitBis")
                z.ZeitBis = time();
            else if (name == u"Pause")
                z.PauseMinuten = time().msecsSinceStartOfDay() / 60000;
            else if (name == u"BesLeist")
                z.BesLeist = text == u"1";
            else if (name == u"Bemerk")
                z.Bemerk = text;
            else if (name == u"Params")
                z.Params = text;
        }
    }
    return items;
}

std::vector<TPellixTeillst> parseTeillstPlainly(const QString& answer)
{
    std::vector<TPellixTeillst> items;
    const QStringList lines = answer.split(QStringLiteral("\r\n"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = lines.at(i).split(QLatin1Char('|'));
        items.push_back({f.value(0), f.value(1), f.value(2)});
    }
    return items;
}

// Takes the mirrored entries away again, with their pauses and parameter values.
void resetZeiten(const MirrorFixture& f)
{
    Transaction t(f.db);
    ExecSql(f.db, QStringLiteral("DELETE FROM Pausen WHERE ID_Zeiten IN (SELECT ID FROM Zeiten WHERE IdMobile > 0)"));
    ExecSql(f.db, QStringLiteral("DELETE FROM ZeitParam"));
    ExecSql(f.db, QStringLiteral("DELETE FROM Zeiten WHERE IdMobile > 0"));
    t.commit();
    // Every timed run starts from an empty write-ahead log, so that SQLite's checkpoint (its
    // page writes and syncs) falls where a run's own writes fill the log, the same in every
    // run, and not where the runs before it left the log: a mirror run right after another
    // measured half of one after the baseline, and a program grown twice as slow passed.
    if (SqlDialect::of(f.db).engine() == DbEngine::Sqlite)
        ExecQuery(f.db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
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

// The second mirror's work written plainly: the account user's mirrored rows, the ids other
// employees hold and the pauses read once, each parsed entry compared with its row, its pause
// and its parameter row (one prepared lookup per entry, as the values are kept in their own
// table). The number of entries found as sent.
int compareZeiten(const MirrorFixture& f, const std::vector<TPellixZeit>& items)
{
    const QSqlDatabase& db = f.db;
    Transaction t(db);
    QSqlQuery nrQ = ExecQuery(db, QStringLiteral("SELECT NR FROM Kostenstellen WHERE KUERZEL = :k"), {{QStringLiteral(":k"), QStringLiteral("MU")}});
    const QString nr = nrQ.next() ? nrQ.value(0).toString() : QString();
    struct Stored {
        qint64 id = 0;
        QVariantList values;
    };
    QHash<qint64, Stored> byMobile;
    QSqlQuery sel = ExecQuery(db,
                              QStringLiteral("SELECT ID, IdMobile, NR, TEILLEIST, BEZEICH, BesLeist, ANZAHL, ENDDAT, DATUM, PROJ_NR, "
                                             "VORG_NR, Bemerk, Abgeholt, Gesendet, Geloescht FROM Zeiten WHERE NR = :nr AND IdMobile > 0"),
                              {{QStringLiteral(":nr"), nr}});
    while (sel.next()) {
        Stored& r = byMobile[sel.value(1).toLongLong()];
        r.id = sel.value(0).toLongLong();
        for (int i = 2; i < 15; ++i)
            r.values << sel.value(i);
    }
    QSet<qint64> foreign;
    for (QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT DISTINCT IdMobile FROM Zeiten WHERE IdMobile > 0 AND (NR IS NULL OR NR <> :nr)"),
                                 {{QStringLiteral(":nr"), nr}});
         q.next();)
        foreign.insert(q.value(0).toLongLong());
    QHash<qint64, QVariant> pauseOf;
    for (QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID_Zeiten, ANZAHL FROM Pausen WHERE ID_Zeiten IS NOT NULL")); q.next();)
        pauseOf.insert(q.value(0).toLongLong(), q.value(1));
    QSqlQuery param = PrepareQuery(db, QStringLiteral("SELECT ID, %1 FROM ZeitParam WHERE ID_Zeiten = :z").arg(f.paramField));
    int same = 0;
    for (const TPellixZeit& e : items) {
        const auto stored = byMobile.constFind(e.MobileID);
        if (stored == byMobile.cend() || foreign.contains(e.MobileID))
            continue;
        const QVariantList sent{nr, e.Teillst, e.Taetig, e.BesLeist, e.Stunden(), e.EndDateTime().addSecs(-60 * e.PauseMinuten),
                                e.StartDateTime(), e.Projekt, e.Vorgang, e.Bemerk, e.Abgeholt ? 1 : 0, e.gesendet ? 1 : 0,
                                e.geloescht ? 1 : 0};
        bool equal = true;
        for (int i = 0; equal && i < sent.size(); ++i)
            equal = SqlDialect::sameStoredValue(stored->values.at(i), sent.at(i));
        const auto pause = pauseOf.constFind(stored->id);
        equal = equal && (e.PauseMinuten > 0 ? pause != pauseOf.cend() && SqlDialect::sameStoredValue(*pause, e.PauseMinuten / 60.0)
                                              : pause == pauseOf.cend());
        param.bindValue(QStringLiteral(":z"), stored->id);
        ExecQuery(param);
        equal = equal && param.next() && param.value(1).toString() == e.Params.section(QLatin1Char('='), 1);
        param.finish();
        same += equal ? 1 : 0;
    }
    t.commit();
    return same;
}

// The partial services' second mirror written plainly: the stored rows read once, each sent
// row looked up by its keys and its description compared. The number found as sent.
int compareTeillst(const MirrorFixture& f, const std::vector<TPellixTeillst>& items)
{
    Transaction t(f.db);
    QHash<QPair<QString, QString>, QString> stored;
    for (QSqlQuery q = ExecQuery(f.db, QStringLiteral("SELECT ID, PROJ_NR, KUERZEL, BEZEICH FROM Teilleistungen")); q.next();)
        stored.insert({q.value(1).toString(), q.value(2).toString()}, q.value(3).toString());
    int same = 0;
    for (const TPellixTeillst& e : items) {
        const auto found = stored.constFind({e.PrjNr, e.Kuerzel});
        same += found != stored.cend() && *found == e.Bezeich ? 1 : 0;
    }
    t.commit();
    return same;
}

qint64 countOf(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q = ExecQuery(db, sql);
    return q.next() ? q.value(0).toLongLong() : -1;
}

// False on a wrong count or a ratio outside its band.
bool run(const char* engine, const QSqlDatabase& db)
{
    const bool pg = SqlDialect::of(db).engine() == DbEngine::Postgres;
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

    bool ok = true;
    int neu = -1;
    const auto check = [&](const char* what, qint64 got, qint64 want) {
        if (got == want)
            return;
        std::printf("%s: %s %lld, expected %lld\n", engine, what, got, want);
        ok = false;
    };
    // The median of rounds in which both sides met the same load decides.
    const auto measure = [&](const QString& what, const BenchSide& mirror, const BenchSide& plain, double limit,
                             bool byRound = false, double floor = 0) {
        BenchRatio spec{QStringLiteral("%1: %2").arg(QLatin1String(engine), what), limit, mirror, plain};
        spec.floor = floor > 0 ? floor : limit / 2;
        spec.median = true;
        spec.byRound = byRound;
        if (byRound)
            spec.roundMs = 600;
        ok = MeasureRatio(spec).pass && ok;
    };
    const auto zeitenReset = [&] { resetZeiten(f); };
    const auto zeitenPosted = BenchSide{QStringLiteral("prepared inserts + grouped totals"),
                                        [&] { insertZeiten(f, parseZeitenPlainly(f.zeitenXml), true); }, zeitenReset};

    // A few runs of a side back to back in each round: a mirror right after one of its own side
    // finds its code and pages warm, one right after the baseline's does not, and taking turns
    // run by run let a program grown twice as slow measure 1.5 times on SQLite (1.63 to 1.78
    // against its limit 1.8). So taken, SQLite measured 0.92 to 1.06 (band 0.7 to 1.6) and 1.83
    // to 2.15 grown twice as slow; PostgreSQL 1.32 to 1.44 and 2.12 to 2.85.
    measure(QStringLiteral("first mirror of %1 time entries").arg(kEntries),
            {QStringLiteral("mirror"), [&] { neu = mirrorZeiten(f); }, zeitenReset}, zeitenPosted, pg ? 1.8 : 1.6, true,
            pg ? 0 : 0.7);
    check("new time entries", neu, kEntries);
    // The second mirror finds every entry in place: both sides start from a mirrored table.
    resetZeiten(f);
    mirrorZeiten(f);
    int same = -1;
    measure(QStringLiteral("second mirror of %1 time entries").arg(kEntries),
            {QStringLiteral("mirror again"), [&] { neu = mirrorZeiten(f); }},
            {QStringLiteral("reads and comparisons"), [&] { same = compareZeiten(f, parseZeitenPlainly(f.zeitenXml)); }},
            pg ? 1.6 : kLimit);
    check("new time entries of a second mirror", neu, 0);
    check("entries found as sent by the plain comparison", same, kEntries);
    check("time entries", countOf(db, QStringLiteral("SELECT COUNT(*) FROM Zeiten")), kOtherRows + kEntries);
    check("pauses", countOf(db, QStringLiteral("SELECT COUNT(*) FROM Pausen")), kEntries / 3);
    check("parameter values", countOf(db, QStringLiteral("SELECT COUNT(*) FROM ZeitParam")), kEntries);

    const auto tlReset = [&] { ExecSql(db, QStringLiteral("DELETE FROM Teilleistungen")); };
    const auto tlPlain = BenchSide{QStringLiteral("prepared inserts"), [&] { insertTeillst(f, parseTeillstPlainly(f.teillstAnswer)); }, tlReset};
    const auto tlMirror = [&] {
        TPellixTeillstList list;
        QStringList m;
        list.LoadFromAnswer(f.teillstAnswer, m);
        list.SaveToDB(db);
        neu = list.AnzNeu;
    };
    measure(QStringLiteral("first mirror of %1 partial services").arg(kEntries), {QStringLiteral("mirror"), tlMirror, tlReset},
            tlPlain, 1.6);
    check("new partial services", neu, kEntries);
    tlReset();
    tlMirror();
    measure(QStringLiteral("second mirror of %1 partial services").arg(kEntries), {QStringLiteral("mirror again"), tlMirror},
            {QStringLiteral("reads and comparisons"), [&] { same = compareTeillst(f, parseTeillstPlainly(f.teillstAnswer)); }}, kLimit);
    check("new partial services of a second mirror", neu, 0);
    check("partial services found as sent by the plain comparison", same, kEntries);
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

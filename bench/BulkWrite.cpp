// Writes 200,000 Zeiten rows through the program's own write path (prepared statement, one
// transaction) and through a plain sqlite3 prepared-statement loop over the same rows; with
// VARODAN_TEST_PG set, also 40,000 rows on PostgreSQL through the program's path and through a
// plain libpq COPY. Fails when the program's path takes more than 1.5 times as long as the
// plain one on either engine.
#include "BenchRatio.h"
#include "BulkStatement.h"
#include "ConnectionFactory.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kRows = 200000;  // a run of a good part of a second; more only lengthen the rounds
constexpr int kPgRows = kRows / 5;  // keeps the PostgreSQL rounds short
constexpr double kLimit = 1.5;

// Both sides of each comparison create their table from this definition, so they write into the
// same columns. Those that kInsert does not name, such as ID and GRUPPE, are left to the table.
const TableDef kZeiten{
    "Zeiten", "0.00", SetMobile | SetBase, nullptr,
    {{"ID", ColumnType::Identity}, {"NR", ColumnType::Varchar, 10},
     {"PROJ_NR", ColumnType::Varchar, 30}, {"DATUM", ColumnType::Timestamp},
     {"BEZEICH", ColumnType::Varchar, 50}, {"ANZAHL", ColumnType::Float},
     {"KOSTEN", ColumnType::Float}, {"GRUPPE", ColumnType::Varchar, 5},
     {"TEILLEIST", ColumnType::Varchar, 20}, {"VORG_NR", ColumnType::Varchar, 30},
     {"Bemerk", ColumnType::Clob}, {"RgNr", ColumnType::Varchar, 20},
     {"ENDDAT", ColumnType::Timestamp}, {"BesLeist", ColumnType::Boolean},
     {"Abgeholt", ColumnType::SmallInt, 0, true}, {"Gesendet", ColumnType::SmallInt, 0, true},
     {"Geloescht", ColumnType::SmallInt, 0, true}, {"IdMobile", ColumnType::BigInt}},
    {{"IDatum", {"DATUM"}}, {"INrPrjTeillstDatum", {"NR", "PROJ_NR", "TEILLEIST", "DATUM"}},
     {"INrDatum", {"NR", "DATUM"}}, {"IIdMobile", {"IdMobile"}}},
};

// One entry as Qt values. Turning them into what the engine takes happens inside the write
// functions, so that work is part of what is compared.
struct Row {
    QString nr, projNr, bezeich, teilleist;
    QDateTime datum, enddat;
    double anzahl = 0, kosten = 0;
    qint64 idMobile = 0;
};

// Built once, before any measuring, and handed to each path by reference. The fixed seed gives the
// same rows on each run.
std::vector<Row> makeRows()
{
    QRandomGenerator rng(4711);
    std::vector<Row> rows;
    rows.reserve(kRows);
    const QDateTime start(QDate(2020, 1, 1), QTime(7, 0));
    for (int i = 0; i < kRows; ++i) {
        Row r;
        r.nr = QStringLiteral("MA%1").arg(rng.bounded(40));
        r.projNr = QStringLiteral("P-%1").arg(rng.bounded(2000), 5, 10, QLatin1Char('0'));
        r.bezeich = QStringLiteral("Planung Bauabschnitt %1").arg(rng.bounded(100));
        r.teilleist = QStringLiteral("LP%1").arg(rng.bounded(9) + 1);
        // Entries start a quarter of an hour apart, so they arrive in date order: row 0 at 7:00,
        // row 4 at 8:00.
        r.datum = start.addSecs(qint64(i) * 900);
        r.enddat = r.datum.addSecs(3600 * (1 + rng.bounded(8)));
        // Derived from the two times so that they agree: an entry of 3 hours gets 3.0 and costs 3
        // * 85.5 = 256.5.
        r.anzahl = double(r.datum.secsTo(r.enddat)) / 3600.0;
        r.kosten = r.anzahl * 85.5;
        r.idMobile = i + 1;
        rows.push_back(r);
    }
    return rows;
}

// Values are bound by position, so the order of these columns is shared by writeThroughProgram and
// writeThroughCApi, and the COPY list in writeThroughCopy repeats it. A changed column has to
// change in all of them.
const char* kInsert =
    "INSERT INTO Zeiten (NR, PROJ_NR, DATUM, BEZEICH, ANZAHL, KOSTEN, TEILLEIST, ENDDAT, BesLeist, "
    "IdMobile) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

void createZeiten(const QSqlDatabase& db)
{
    for (const QString& sql : SqlDialect::of(db).createTableStatements(kZeiten, true))
        ExecSql(db, sql);
}

// The program's path for bulk work: one prepared bulk statement, values converted as the
// dialect binds them, one transaction.
void writeThroughProgram(const QSqlDatabase& db, const std::vector<Row>& rows)
{
    Transaction transaction(db);
    {
        // The block ends the statement's life before the commit, after finish() has closed the
        // batch.
        const auto insert = PrepareBulkStatement(db, QString::fromLatin1(kInsert));
        for (const Row& r : rows) {
            insert->bind(0, r.nr);
            insert->bind(1, r.projNr);
            insert->bind(2, r.datum);
            insert->bind(3, r.bezeich);
            insert->bind(4, r.anzahl);
            insert->bind(5, r.kosten);
            insert->bind(6, r.teilleist);
            insert->bind(7, r.enddat);
            insert->bind(8, false);
            insert->bind(9, r.idMobile);
            insert->exec();
        }
        insert->finish();
    }
    transaction.commit();
}

// Parameter numbers start at 1 here. SQLITE_TRANSIENT makes SQLite copy the bytes, which it needs
// because u is gone when this function returns. The length is in bytes, not characters.
void bindText(sqlite3_stmt* stmt, int i, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// sqlite3_step reports a finished INSERT as SQLITE_DONE, so that counts as success beside
// SQLITE_OK. The message is the connection's latest, so call this before anything else uses the
// connection.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// A plain connection set up as the program's.
sqlite3* openCApi(const QString& file)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(file).constData(), &db), db);
    // With WAL and synchronous FULL a commit waits for the log to reach the disk, a cost both
    // sides have to bear for the ratio to mean anything. The caller closes the returned handle.
    check(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr), db);
    return db;
}

// The plain C-API loop over the same rows.
void writeThroughCApi(sqlite3* db, const std::vector<Row>& rows)
{
    // Without the explicit BEGIN each INSERT would be a transaction of its own, with its own wait
    // for the disk.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, kInsert, -1, &stmt, nullptr), db);
    for (const Row& r : rows) {
        // The numbers are those of writeThroughProgram plus one, as sqlite3_bind counts from 1 and
        // bind() from 0.
        bindText(stmt, 1, r.nr);
        bindText(stmt, 2, r.projNr);
        // SQLite has no date type; the dialect's own function makes the text.
        bindText(stmt, 3, SqlDialect::dateTimeText(r.datum));
        bindText(stmt, 4, r.bezeich);
        sqlite3_bind_double(stmt, 5, r.anzahl);
        sqlite3_bind_double(stmt, 6, r.kosten);
        bindText(stmt, 7, r.teilleist);
        bindText(stmt, 8, SqlDialect::dateTimeText(r.enddat));
        sqlite3_bind_int(stmt, 9, 0);
        sqlite3_bind_int64(stmt, 10, r.idMobile);
        check(sqlite3_step(stmt), db);
        // A statement that has been stepped must be reset before it takes new values. The old
        // bindings survive the reset, but all ten are overwritten for the next row.
        sqlite3_reset(stmt);
    }
    // A statement left unfinalized would make the later sqlite3_close refuse with SQLITE_BUSY.
    sqlite3_finalize(stmt);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// The driver's handle is a QVariant holding a PGconn*, so constData() points to that pointer and
// has to be dereferenced once more. This fits just a PostgreSQL connection, which stays Qt's: do
// not call PQfinish on it.
PGconn* pgHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    return *static_cast<PGconn* const*>(v.constData());
}

// Takes over the result and clears it on success and failure alike. The status is read before
// that; the error text belongs to the connection and outlives the result. A null result counts as
// a failure, since libpq reports it as a fatal error.
void checkPg(PGconn* conn, PGresult* result, ExecStatusType expected)
{
    const bool ok = PQresultStatus(result) == expected;
    PQclear(result);
    if (!ok)
        throw DatabaseError(QString::fromUtf8(PQerrorMessage(conn)));
}

// A plain libpq COPY of the same rows in one transaction, on a connection set up alike.
void writeThroughCopy(const QSqlDatabase& db, const std::vector<Row>& rows)
{
    PGconn* conn = pgHandle(db);
    checkPg(conn, PQexec(conn, "BEGIN"), PGRES_COMMAND_OK);
    // PGRES_COPY_IN means the server now waits for data; no other command can run until
    // PQputCopyEnd.
    checkPg(conn, PQexec(conn, "COPY Zeiten (NR, PROJ_NR, DATUM, BEZEICH, ANZAHL, KOSTEN, TEILLEIST, "
                               "ENDDAT, BesLeist, IdMobile) FROM STDIN"), PGRES_COPY_IN);
    QByteArray buffer;
    char number[64];
    for (const Row& r : rows) {
        // COPY's text format separates fields by tabs and rows by newlines. Nothing is escaped,
        // which holds because the texts from makeRows contain no tab, newline or backslash; other
        // data would need escaping.
        buffer += r.nr.toUtf8() + '\t' + r.projNr.toUtf8() + '\t'
            + r.datum.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + '\t' + r.bezeich.toUtf8() + '\t';
        // 17 significant digits bring a double back unchanged. snprintf returns the length without
        // the closing zero, just what append needs.
        buffer.append(number, std::snprintf(number, sizeof number, "%.17g\t%.17g\t", r.anzahl, r.kosten));
        buffer += r.teilleist.toUtf8() + '\t' + r.enddat.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        // The 0 is BesLeist, matching the false and 0 bound by the other two paths.
        buffer.append(number, std::snprintf(number, sizeof number, "\t0\t%lld\n", static_cast<long long>(r.idMobile)));
        // Sending in pieces of about 64 KB spares a call per row and keeps the whole table out of
        // memory.
        if (buffer.size() >= 1 << 16) {
            if (PQputCopyData(conn, buffer.constData(), int(buffer.size())) != 1)
                throw DatabaseError(QString::fromUtf8(PQerrorMessage(conn)));
            buffer.clear();
        }
    }
    // Sends what the loop left below the threshold, then ends the data; the null message means a
    // normal end, not an abort.
    if (PQputCopyData(conn, buffer.constData(), int(buffer.size())) != 1 || PQputCopyEnd(conn, nullptr) != 1)
        throw DatabaseError(QString::fromUtf8(PQerrorMessage(conn)));
    checkPg(conn, PQgetResult(conn), PGRES_COMMAND_OK);
    // The second PQgetResult fetches the null that marks the COPY as finished, after which the
    // connection is free for COMMIT. PQclear accepts null.
    PQclear(PQgetResult(conn));
    checkPg(conn, PQexec(conn, "COMMIT"), PGRES_COMMAND_OK);
}

// Each path writes a run at least of a second: one round after the warm-up, a second while the
// ratio is above 80 % of the limit.
void writeRounds(BenchRatio& spec)
{
    spec.minRounds = 1;
    spec.maxRounds = 2;
}

// Both SQLite paths, each run into a fresh file.
bool benchSqlite(const std::vector<Row>& rows)
{
    QTemporaryDir dir;
    int files = 0;
    QString file;
    // The counter gives each run a new name, bench0.db, bench1.db and so on, so no run starts on
    // an earlier one's file.
    const auto freshFile = [&] { file = dir.filePath(QStringLiteral("bench%1.db").arg(files++)); };
    const auto removeFile = [&] {
        // In WAL mode SQLite keeps two companion files beside the database. Removing one that is
        // already gone does nothing.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(suffix));
    };
    std::optional<QSqlDatabase> db;
    sqlite3* raw = nullptr;
    // The lambdas capture locals by reference, db, raw and file among them, so spec must not
    // outlive this function. Setup and teardown of the two sides share file, which works as long
    // as one side's run is torn down before the other's is set up.
    BenchRatio spec{QStringLiteral("SQLite, %1 rows").arg(rows.size()), kLimit,
                    {QStringLiteral("program path"), [&] { writeThroughProgram(*db, rows); },
                     [&] {
                         freshFile();
                         ConnectionParams lite;
                         lite.file = file;
                         lite.create = true;
                         db = OpenConnection(lite, QStringLiteral("bench"));
                         createZeiten(*db);
                     },
                     [&] {
                         // Qt wants no QSqlDatabase copy left when a connection is removed, so the
                         // optional is emptied first.
                         db.reset();
                         CloseConnection(QStringLiteral("bench"));
                         removeFile();
                     }},
                    {QStringLiteral("C API loop"), [&] { writeThroughCApi(raw, rows); },
                     [&] {
                         // the same table for the C loop, created through the same factory
                         freshFile();
                         ConnectionParams lite;
                         lite.file = file;
                         lite.create = true;
                         createZeiten(OpenConnection(lite, QStringLiteral("bench-raw")));
                         // The factory's connection is closed before the C API opens the file, so
                         // the loop has the database to itself.
                         CloseConnection(QStringLiteral("bench-raw"));
                         raw = openCApi(file);
                     },
                     [&] {
                         sqlite3_close(raw);
                         raw = nullptr;
                         removeFile();
                     }}};
    writeRounds(spec);
    const BenchVerdict v = MeasureRatio(spec);
    // Rows per millisecond times 1000: 200,000 rows in 800 ms are 250,000 rows/s.
    std::printf("SQLite program path: %.0f rows/s, C API loop: %.0f rows/s\n", rows.size() / v.measuredMs * 1000,
                rows.size() / v.baselineMs * 1000);
    return v.pass;
}

// Both PostgreSQL paths in a new database, each run into a new table.
bool benchPostgres(const std::vector<Row>& rows)
{
    const ConnectionParams admin = PgParamsFromConnectionString(qEnvironmentVariable("VARODAN_TEST_PG"));
    // The process id keeps two benchmarks running at once on one server out of each other's
    // database.
    const QString name = QStringLiteral("varodan_bench_%1").arg(QCoreApplication::applicationPid());
    {
        // The handle ends with the block, but the connection stays open under its name; the DROP
        // DATABASE at the end runs on it.
        const QSqlDatabase a = OpenConnection(admin, QStringLiteral("bench-admin"));
        ExecSql(a, QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    ConnectionParams p = admin;
    p.database = name;
    BenchVerdict v;
    try {
        {
            const QSqlDatabase db = OpenConnection(p, QStringLiteral("bench-pg"));
            // Runs before each write of either side; on the first there is no table to drop yet.
            // The last table goes with the database, so no teardown is given.
            const auto fresh = [&] {
                if (SqlDialect::of(db).tableExists(db, QStringLiteral("Zeiten")))
                    ExecSql(db, QStringLiteral("DROP TABLE Zeiten"));
                createZeiten(db);
            };
            BenchRatio spec{QStringLiteral("PostgreSQL, %1 rows").arg(rows.size()), kLimit,
                            {QStringLiteral("program path"), [&] { writeThroughProgram(db, rows); }, fresh},
                            {QStringLiteral("plain COPY"), [&] { writeThroughCopy(db, rows); }, fresh}};
            writeRounds(spec);
            v = MeasureRatio(spec);
        }
        CloseConnection(QStringLiteral("bench-pg"));
    } catch (...) {
        // PostgreSQL refuses to drop a database that still has connections, so this one is closed
        // first. The handle db is already gone by now, destroyed when the exception left its
        // block.
        CloseConnection(QStringLiteral("bench-pg"));
        ExecSql(QSqlDatabase::database(QStringLiteral("bench-admin")),
                QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        CloseConnection(QStringLiteral("bench-admin"));
        // Passes the error on to main, which reports it and returns 2.
        throw;
    }
    ExecSql(QSqlDatabase::database(QStringLiteral("bench-admin")),
            QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    CloseConnection(QStringLiteral("bench-admin"));
    std::printf("PostgreSQL program path: %.0f rows/s, plain COPY: %.0f rows/s\n", rows.size() / v.measuredMs * 1000,
                rows.size() / v.baselineMs * 1000);
    return v.pass;
}

}  // namespace

// Returns 0 when each engine measured stays within the limit, 1 when one does not, and 2 on an
// error.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const std::vector<Row> rows = makeRows();
        bool ok = benchSqlite(rows);
        if (!qEnvironmentVariableIsEmpty("VARODAN_TEST_PG")) {
            const std::vector<Row> part(rows.begin(), rows.begin() + kPgRows);
            // The call stands left of && so that PostgreSQL is measured even after SQLite has
            // missed its limit.
            ok = benchPostgres(part) && ok;
        }
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bulk-write benchmark failed: %s\n", e.what());
        return 2;
    }
}

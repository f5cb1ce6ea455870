// Pellix's start up to the login dialog on a database with many time entries against the same
// start on the same database while it is still empty, on both engines in one run. The count of
// unsent times before the login must read its partial index, not the time-entry table, so the
// start must not grow with the table: at most 1.3 times the empty database's start.
//
// The big fixture holds 300,000 time entries: a table scan grows linearly (about 10 ms per
// 100,000 rows), so these rows alone would add about twice the empty database's whole start on
// SQLite; an office's ten years of 1.7 million rows would make the fill too slow for CI.
#include "BenchRatio.h"
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DialogPassword.h"
#include "DlgNeuMA.h"
#include "MainForm.h"
#include "MessageDialog.h"
#include "PellixRun.h"
#include "ProgramInfo.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <utility>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int kRows = 300000;
constexpr double kLimit = 1.3;

// The first start: the database gets its tables and the first employee.
bool firstStart(const QString& pgConnection)
{
    SetLoginDialogResponder([](TDialogPassword& d) {
        QTest::keyClicks(d.EditMa(), QStringLiteral("BM"));
        QTest::keyClicks(d.EditName(), QStringLiteral("Bench Mark"));
        QTest::keyClicks(d.EditPassword(), QStringLiteral("x"));
        QTest::keyClicks(d.EditRepeat(), QStringLiteral("x"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    // the first-employee form opens the new-employee wizard: a region, then to its end
    SetNeuMaResponder([](TDialogNeuMa& w) {
        w.show();
        w.findChild<QLineEdit*>(QStringLiteral("EditRegion"))->setText(QStringLiteral("D-BY"));
        auto* weiter = w.findChild<QPushButton*>(QStringLiteral("BtnWeiter"));
        QTest::mouseClick(weiter, Qt::LeftButton);
        QTest::mouseClick(weiter, Qt::LeftButton);
    });
    TPellixRunOptions options;
    options.pgConnection = pgConnection;
    options.onRunning = [](TVarodanMainForm& main) { main.close(); };
    return RunPellix(options) == 0;
}

// One start, from the call to the login dialog (then cancelled), on the configuration folder
// given, in ms.
double startToLogin(const char* engine, const QString& config)
{
    qputenv("VARODAN_CONFIG_DIR", QFile::encodeName(config));
    QElapsedTimer clock;
    double took = -1;
    SetLoginDialogResponder([&](TDialogPassword& d) {
        took = double(clock.nsecsElapsed()) / 1e6;
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    clock.start();
    RunPellix(TPellixRunOptions{});
    SetLoginDialogResponder(nullptr);
    if (took <= 0)
        throw std::runtime_error(std::string(engine) + ": the login dialog did not come");
    return took;
}

// The active database of a configuration folder, as its settings name it.
QString activeDatabase(const QString& config)
{
    QFile ini(QDir(config).filePath(QStringLiteral("Pellix.ini")));
    ini.open(QIODevice::ReadOnly);
    return QRegularExpression(QStringLiteral("RemoteUserDB=(.*)")).match(QString::fromUtf8(ini.readAll())).captured(1).trimmed();
}

// Time entries of 200 employees over the years, all but a few sent to the mobile service.
void fill(const QString& databaseName)
{
    const QSqlDatabase db = DatabaseConnection(databaseName);
    const QString day = SqlDialect::of(db).literal(QDateTime(QDate(2016, 1, 4), QTime(0, 0)));
    ExecSql(db, QStringLiteral(
        "INSERT INTO Zeiten (NR, PROJ_NR, DATUM, BEZEICH, ANZAHL, KOSTEN, Gesendet) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "SELECT 'M' || (i % 200), 'P' || (i % 20000), %2, 'Arbeit', 1.5, 90, "
        "CASE WHEN i % 50000 = 0 THEN 0 ELSE 1 END FROM n").arg(kRows).arg(day));
    // as an office's database is: on PostgreSQL vacuumed and with statistics, so that no
    // autovacuum of the fresh rows runs beside the measured starts; a SQLite file has only the
    // statistics the program makes itself
    if (SqlDialect::of(db).engine() == DbEngine::Postgres)
        ExecSql(db, QStringLiteral("VACUUM ANALYZE Zeiten"));
    CloseThreadConnections();
}

// Two databases, one filled, each made by a first start in its own configuration folder; the
// starts alternate between them, so that a change of the machine's load meets both alike.
int judge(const char* engine, const QString& pgEmpty, const QString& pgBig)
{
    QTemporaryDir emptyConfig, bigConfig;
    for (const auto& [config, pg] : {std::pair{emptyConfig.path(), pgEmpty}, std::pair{bigConfig.path(), pgBig}}) {
        qputenv("VARODAN_CONFIG_DIR", QFile::encodeName(config));
        if (!firstStart(pg)) {
            std::printf("%s: the first start failed\n", engine);
            return 1;
        }
    }
    QElapsedTimer fillClock;
    fillClock.start();
    qputenv("VARODAN_CONFIG_DIR", QFile::encodeName(bigConfig.path()));
    SetSettingsDir(bigConfig.path() + QLatin1Char('/'));
    SetDatabaseName(activeDatabase(bigConfig.path()));
    fill(DatabaseName());
    const double fillSeconds = double(fillClock.elapsed()) / 1000.0;
    std::printf("%s: %d time entries filled in %.1f s\n", engine, kRows, fillSeconds);
    const auto start = [engine](const QString& name, const QString& config) {
        return BenchSide{name, {}, {}, {}, {}, [engine, config] { return startToLogin(engine, config); }};
    };
    BenchRatio spec{QStringLiteral("%1: start to the login dialog").arg(QLatin1String(engine)), kLimit,
                    start(QStringLiteral("start with %1 time entries").arg(kRows), bigConfig.path()),
                    start(QStringLiteral("start on the empty database"), emptyConfig.path())};
    // A start on PostgreSQL takes longer than a round (a new server process, its catalogue read
    // cold), so a round is a single start, and single starts scatter by a third on a busy
    // machine: more rounds, so that the best of each side is a quiet one.
    spec.minRounds = 5;
    spec.maxRounds = 11;
    return MeasureRatio(spec).pass ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellix"));
    InstallMessageDialog();
    SetMessageDialogResponder([](TMessageDialog& d) {
        std::printf("message: %s\n", qPrintable(d.Text()));
        d.Buttons().first()->click();
    });
    int status = 0;
    try {
        status |= judge("SQLite", QString(), QString());
        const QString pg = qEnvironmentVariable("VARODAN_TEST_PG");
        if (!pg.isEmpty()) {
            const ConnectionParams admin = PgParamsFromConnectionString(pg);
            const QString adminName = QStringLiteral("bench-admin");
            const QStringList databases{
                QStringLiteral("varodan_bench_empty_%1").arg(QCoreApplication::applicationPid()),
                QStringLiteral("varodan_bench_big_%1").arg(QCoreApplication::applicationPid())};
            QString text = pg;
            text.remove(QRegularExpression(QStringLiteral("\\bdbname=\\S*")));
            auto dropAll = [&] {
                CloseThreadConnections();
                for (const QString& d : databases)
                    ExecSql(OpenConnection(admin, adminName), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(d));
                CloseConnection(adminName);
            };
            for (const QString& d : databases)
                ExecSql(OpenConnection(admin, adminName), QStringLiteral("CREATE DATABASE %1").arg(d));
            try {
                status |= judge("PostgreSQL", text + QStringLiteral(" dbname=") + databases[0],
                                text + QStringLiteral(" dbname=") + databases[1]);
            } catch (...) {
                dropAll();
                throw;
            }
            dropAll();
        }
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    return status;
}

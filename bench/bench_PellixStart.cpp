// Pellix's start up to the login dialog on a database with many time entries against the same
// start on the same database while it is still empty, on both engines in one run. The count of
// unsent times before the login must read its partial index, not the time-entry table, so the
// start must not grow with the table: at most 1.3 times the empty database's start.
//
// The big fixture holds 300,000 time entries (a few hundred thousand already show the linear
// growth of a table scan: about 25 ms per 100,000 rows on SQLite in Release; an office's ten
// years of 1.7 million rows would make the fill too slow for CI).
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DialogPassword.h"
#include "FormWait.h"
#include "MessageDialog.h"
#include "PellixRun.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 300000;
constexpr int kRuns = 5;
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
    TPellixRunOptions options;
    options.pgConnection = pgConnection;
    options.onRunning = [](TVarodanMainForm& main) { main.close(); };
    return RunPellix(options) == 0;
}

// The quickest of several starts, from the call to the login dialog (then cancelled).
double startToLogin()
{
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer clock;
        double took = -1;
        SetLoginDialogResponder([&](TDialogPassword& d) {
            took = double(clock.nsecsElapsed()) / 1e6;
            QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
        });
        clock.start();
        RunPellix(TPellixRunOptions{});
        if (took < 0)
            return -1;
        best = std::min(best, took);
    }
    return best;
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
    ExecSql(db, QStringLiteral("ANALYZE"));
    CloseThreadConnections();
}

int judge(const char* engine, const QString& pgConnection)
{
    QTemporaryDir config;
    qputenv("VARODAN_CONFIG_DIR", QFile::encodeName(config.path()));
    if (!firstStart(pgConnection)) {
        std::printf("%s: the first start failed\n", engine);
        return 1;
    }
    const double empty = startToLogin();
    // the active database as the settings name it
    QString name;
    {
        QFile ini(config.filePath(QStringLiteral("Pellix.ini")));
        ini.open(QIODevice::ReadOnly);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("RemoteUserDB=(.*)")).match(QString::fromUtf8(ini.readAll()));
        name = m.captured(1).trimmed();
    }
    SetDatabaseName(name);
    QElapsedTimer fillClock;
    fillClock.start();
    fill(name);
    const double fillSeconds = double(fillClock.elapsed()) / 1000.0;
    const double big = startToLogin();
    SetLoginDialogResponder(nullptr);
    if (empty <= 0 || big <= 0) {
        std::printf("%s: the login dialog did not come\n", engine);
        return 1;
    }
    const double ratio = big / empty;
    std::printf("%s: start to the login dialog %.1f ms empty, %.1f ms with %d time entries (fill %.1f s): "
                "ratio %.2f (limit %.1f)\n",
                engine, empty, big, kRows, fillSeconds, ratio, kLimit);
    return ratio > kLimit ? 1 : 0;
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
        status |= judge("SQLite", QString());
        const QString pg = qEnvironmentVariable("VARODAN_TEST_PG");
        if (!pg.isEmpty()) {
            const ConnectionParams admin = PgParamsFromConnectionString(pg);
            const QString database = QStringLiteral("varodan_bench_start_%1").arg(QCoreApplication::applicationPid());
            const QString adminName = QStringLiteral("bench-admin");
            ExecSql(OpenConnection(admin, adminName), QStringLiteral("CREATE DATABASE %1").arg(database));
            QString text = pg;
            text.remove(QRegularExpression(QStringLiteral("\\bdbname=\\S*")));
            try {
                status |= judge("PostgreSQL", text + QStringLiteral(" dbname=") + database);
            } catch (...) {
                CloseThreadConnections();
                ExecSql(OpenConnection(admin, adminName),
                        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
                throw;
            }
            CloseThreadConnections();
            ExecSql(OpenConnection(admin, adminName), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
            CloseConnection(adminName);
        }
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    return status;
}

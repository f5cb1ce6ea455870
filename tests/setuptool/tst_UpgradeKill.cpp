/*
 * Builds an old-schema database, has child processes of the same executable die inside its
 * upgrade, and compares catalogue text and row checksums with those taken beforehand. main tells
 * the two roles apart by the first argument. The kills of one data row hit the same database one
 * after another, so each also depends on the earlier ones having left nothing behind. A copy taken
 * before the first kill serves as reference for the final upgrade.
 */
#include "AllParams.h"
#include "ConnectionFactory.h"
#include "OldSchemaFixture.h"
#include "ProgramInfo.h"
#include "SchemaUpgrade.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>

// An upgrade killed after any step leaves the database as it was; the next run ends as an
// uninterrupted one. The killed upgrade runs in a child process of this program.
namespace {

constexpr int kChildTimeoutMs = 120000;
// Exit code of a child that outlived its upgrade. It is a normal exit, so killAfter fails on it
// without looking at the number.
constexpr int kNotKilled = 3;

// --child-kill <database> <edition> <step>
int RunKillChild(const QStringList& args)
{
    SetSettingsDir(qEnvironmentVariable("VARODAN_CONFIG_DIR"));
    // Index 0 is the program and 1 the switch, so the values start at 2.
    const QString database = args.value(2);
    const auto edition = static_cast<unsigned char>(args.value(3).toInt());
    const int killAt = args.value(4).toInt();
    SetProgramVariantFlags(edition);
    InitProductNames();
    SetAllParams(std::make_unique<TAllParams>((edition & (4 | 8)) != 0));
    struct KillingStep final : TUpgradeProgress {
        explicit KillingStep(int step) : m_killAt(step) {}
        void StepDone(int step) override
        {
            // SIGKILL cannot be caught: no destructor and no rollback runs in this process, and
            // the call never returns into UpgradeDatabase.
            if (step == m_killAt)
                std::raise(SIGKILL);
        }
        int m_killAt;
    } killingStep(killAt);
    TUpgradeOptions options;
    options.editionFlags = edition;
    options.progress = &killingStep;
    const TUpgradeResult result = UpgradeDatabase(database, options);
    // Reached only if killAt was never reported as done, for example because the upgrade failed
    // earlier. killAfter shows this stderr text in its failure message.
    std::fprintf(stderr, "not killed: %s\n", qPrintable(result.error));
    return kNotKilled;
}

}  // namespace

class TestUpgradeKill final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedAfterStepLeavesOldVersion_data();
    void killedAfterStepLeavesOldVersion();

private:
    void killAfter(const QString& database, unsigned char edition, int step);
};

void TestUpgradeKill::killAfter(const QString& database, unsigned char edition, int step)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--child-kill"), database, QString::number(edition), QString::number(step)});
    child.start();
    if (!child.waitForFinished(kChildTimeoutMs)) {
        child.kill();
        child.waitForFinished(5000);
        // QFAIL returns from this function only, so the caller has to ask currentTestFailed()
        // before it goes on.
        QFAIL("the upgrade process did not end in time");
    }
    // Qt reports death by a signal as CrashExit; a child that returns kNotKilled ends as
    // NormalExit and fails here.
    QVERIFY2(child.exitStatus() == QProcess::CrashExit,
             qPrintable(QString::fromLocal8Bit(child.readAllStandardError()).right(2000)));
}

void TestUpgradeKill::killedAfterStepLeavesOldVersion_data()
{
    QTest::addColumn<unsigned char>("edition");
    QTest::addColumn<QList<int>>("steps");
    // Steps that create, alter or migrate something of the fixture, first and last included;
    // the error at every single step is covered in-process by tst_SchemaUpgrade.
    // VARODAN_UPGRADE_ALL_STEPS=1 kills after each of a longer list.
    if (qEnvironmentVariableIntValue("VARODAN_UPGRADE_ALL_STEPS") == 1) {
        QTest::newRow("full") << static_cast<unsigned char>(EditionFull)
                              << QList<int>{1, 2, 3, 9, 10, 17, 18, 21, 28, 30, 31, 32, 33, 34, 36, 37, 39, 43, 45};
        QTest::newRow("pellix") << static_cast<unsigned char>(EditionPellix) << QList<int>{29, 32, 33, 36, 45};
        return;
    }
    // The short lists make 4 + 2 = 6 kills, the long ones 19 + 5 = 24.
    QTest::newRow("full") << static_cast<unsigned char>(EditionFull) << QList<int>{1, 10, 32, 45};
    QTest::newRow("pellix") << static_cast<unsigned char>(EditionPellix) << QList<int>{32, 45};
}

void TestUpgradeKill::killedAfterStepLeavesOldVersion()
{
    QFETCH(unsigned char, edition);
    QFETCH(QList<int>, steps);
    TestDatabase killed;
    VARODAN_CREATE_TEST_DB(killed);
    BuildOldSchemaDatabase(killed.name(), edition);
    const QString catalogue = CatalogueText(killed.db(), edition);
    const QString rows = RowChecksums(killed.db(), false);
    // the same old database for the uninterrupted run, copied rather than built again
    TestDatabase uninterrupted;
    // Must come before the first kill, or the reference itself would have been through an
    // interrupted run.
    QVERIFY2(uninterrupted.createCopyOf(killed) == TestDatabase::Outcome::Ready, qPrintable(uninterrupted.message()));
    // the child needs the database to itself
    CloseThreadConnections();
    for (int step : steps) {
        killAfter(killed.name(), edition, step);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(CatalogueText(killed.db(), edition) == catalogue, qPrintable(QStringLiteral("step %1").arg(step)));
        QVERIFY2(RowChecksums(killed.db(), false) == rows, qPrintable(QStringLiteral("step %1").arg(step)));
        // The two comparisons used this process's connections again, so they are closed before the
        // next child starts.
        CloseThreadConnections();
    }
    // No progress object is set here, so nothing interrupts this run on the database that was
    // killed repeatedly.
    TUpgradeOptions options;
    options.editionFlags = edition;
    QVERIFY(UpgradeDatabase(killed.name(), options).success);

    QVERIFY(UpgradeDatabase(uninterrupted.name(), options).success);
    QCOMPARE(CatalogueText(killed.db(), edition), CatalogueText(uninterrupted.db(), edition));
    QCOMPARE(RowChecksums(killed.db(), false), RowChecksums(uninterrupted.db(), false));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Tested before qExec, which would otherwise try to read the switch and its values as its own
    // arguments.
    if (argc > 1 && QByteArray(argv[1]) == "--child-kill")
        return RunKillChild(app.arguments());
    TestUpgradeKill test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_UpgradeKill.moc"

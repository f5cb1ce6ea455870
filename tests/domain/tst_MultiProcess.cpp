// Several workstations at once: four processes (this test binary started again with a child
// argument) write through the library at the same time. Nothing may be lost and no process
// may report a lock error.

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "DbCatalog.h"
#include "ExtIniFile.h"
#include "IniFile.h"
#include "ProgramInfo.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

constexpr int kProcesses = 4;
constexpr int kChildTimeoutMs = 120000;

void DefineParams(TProjektParamList& list)
{
    list.Clear();
    int id = 1;
    for (const auto& [name, typ] : {std::pair{"A", iftString}, std::pair{"N", iftFloat}}) {
        TProjektParam* p = list.Add();
        p->SetDisplayName(QString::fromLatin1(name));
        p->Typ = typ;
        p->ID = id;
        p->SortNr = id;
        ++id;
    }
}

// ---- the children; each prints how many of its writes failed

int ChildSaveParams(int index, int count)
{
    TAllParams params(true);
    TProjektParamList* list = params.ZeitParams();
    DefineParams(*list);
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        TProjParamValues values(list);
        values.SetAsString(QStringLiteral("A=Prozess %1\r\nN=%2\r\n").arg(index).arg(i));
        try {
            values.SaveToDB(QString::number(index * 10000 + i));
        } catch (const std::exception& e) {
            if (failed++ == 0)
                std::fprintf(stderr, "%s\n", e.what());
        }
    }
    return failed;
}

int ChildSaveCatalogue(int index, int count)
{
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        DbCatalogEntry e;
        e.name = QStringLiteral("P%1_%2").arg(index).arg(i);
        e.path = QStringLiteral("/daten/%1.db").arg(e.name);
        try {
            SaveDbCatalogEntry(e);
        } catch (const std::exception&) {
            ++failed;
        }
    }
    return failed;
}

int ChildSaveSettings(int index, int count)
{
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        try {
            TExtIniFile registry(RegistryFileName(), QStringLiteral("Software\\Pellix"), TExtIniTyp::teRegistry);
            registry.WriteInteger(QStringLiteral("P%1").arg(index), QStringLiteral("V%1").arg(i), i);
            registry.UpdateFile();
            TExtIniFile user(QString(), SettingsDir() + QStringLiteral("Benutzer.ini"), TExtIniTyp::teInifile);
            user.SetPrivateFile(true);
            user.WriteInteger(QStringLiteral("P%1").arg(index), QStringLiteral("V%1").arg(i), i);
        } catch (const std::exception&) {
            ++failed;
        }
    }
    return failed;
}

int RunChild(const QStringList& args)
{
    SetSettingsDir(qEnvironmentVariable("VARODAN_CONFIG_DIR"));
    const QString kind = args.value(1);
    const int index = args.value(2).toInt();
    const int count = args.value(3).toInt();
    int failed = count;
    try {
        if (kind == QLatin1String("--child-params")) {
            SetCurrentDatabaseName(args.value(4));
            failed = ChildSaveParams(index, count);
            CloseThreadConnections();
        } else if (kind == QLatin1String("--child-catalogue")) {
            failed = ChildSaveCatalogue(index, count);
        } else if (kind == QLatin1String("--child-settings")) {
            failed = ChildSaveSettings(index, count);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    std::printf("failed=%d\n", failed);
    return failed == 0 ? 0 : 1;
}

}  // namespace

class TestMultiProcess final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const char* name : {"Zeiten", "ZeitParamDef"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(m_fixture.db(), s);
        TAllParams params(true);
        TProjektParamList* list = params.ZeitParams();
        DefineParams(*list);
        for (const QString& s : list->CreateSQL())
            ExecSql(m_fixture.db(), s);
        list->SaveParamDef();
    }

    // Saves that read before they write wait their turn instead of failing at once.
    void parameterSavesOfFourProcesses()
    {
        constexpr int kSaves = 300;
        runChildren(QStringLiteral("--child-params"), kSaves, {m_fixture.name()});
        QSqlQuery q = ExecQuery(m_fixture.db(), QStringLiteral("SELECT COUNT(*) FROM ZeitParam"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), kProcesses * kSaves);
    }

    // The catalogue is changed under its lock: every entry of every process is kept.
    void catalogueKeepsEveryEntry()
    {
        constexpr int kEntries = 40;
        runChildren(QStringLiteral("--child-catalogue"), kEntries);
        int found = 0;
        for (const DbCatalogEntry& e : DbCatalogEntries())
            found += e.name.startsWith(QLatin1Char('P')) ? 1 : 0;
        QCOMPARE(found, kProcesses * kEntries);
        QVERIFY(FindDbCatalogEntry(m_fixture.name()));  // the test's own entry too
    }

    // registry.ini and a user settings file, written through the shared ini objects.
    void settingsFilesKeepEveryValue()
    {
        constexpr int kValues = 30;
        runChildren(QStringLiteral("--child-settings"), kValues);
        const TIniFile registry(RegistryFileName());
        const TIniFile user(SettingsDir() + QStringLiteral("Benutzer.ini"));
        for (int p = 0; p < kProcesses; ++p) {
            QCOMPARE(registry.ReadSection(QStringLiteral("Software\\Pellix\\P%1").arg(p)).size(), kValues);
            QCOMPARE(user.ReadSection(QStringLiteral("P%1").arg(p)).size(), kValues);
        }
    }

private:
    void runChildren(const QString& kind, int count, const QStringList& extra = {})
    {
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < kProcesses; ++i) {
            auto child = std::make_unique<QProcess>();
            child->setProgram(QCoreApplication::applicationFilePath());
            child->setArguments(QStringList{kind, QString::number(i), QString::number(count)} + extra);
            child->start();
            children.push_back(std::move(child));
        }
        // every child is waited for (or ended) before the first complaint
        QStringList failures;
        for (auto& child : children) {
            if (!child->waitForFinished(kChildTimeoutMs)) {
                child->kill();
                child->waitForFinished(5000);
                failures << QStringLiteral("a child process did not finish in time");
                continue;
            }
            if (child->exitStatus() != QProcess::NormalExit || child->exitCode() != 0)
                failures << QString::fromLocal8Bit(child->readAllStandardOutput() + child->readAllStandardError()).trimmed();
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    TestDatabase m_fixture;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]).startsWith("--child-"))
        return RunChild(app.arguments());
    TestMultiProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MultiProcess.moc"

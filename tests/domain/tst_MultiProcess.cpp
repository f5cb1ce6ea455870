// Several workstations at once: four processes (this test binary started again with a child
// argument) write through the library at the same time. Nothing may be lost, no process may
// report a lock error and none may be asked to retry.

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "EinstWork.h"
#include "Global.h"
#include "MessageDlg.h"
#include "PrjTree.h"
#include "RechnenWork.h"
#include "SaveStunden.h"
#include "SchemaObjects.h"
#include "Transaction.h"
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
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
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

// Counts every "retry?" question, a failure here, and answers No so the work ends at once.
int& RetryQuestions()
{
    static int questions = 0;
    return questions;
}

void CountRetryQuestions()
{
    SetMsgDlgPresenter([](const TMsgDlgRequest&) {
        ++RetryQuestions();
        return int(mrNo);
    });
}

const QString kProfileDialog = QStringLiteral("DlgMulti");

// Time entries saved as the program saves them: the entry and its postings into the project
// totals and the employee's month in one transaction. The fourth process recalculates the
// months of every employee from the entries meanwhile.
int ChildPostHours(int index, int count)
{
    CountRetryQuestions();
    SetAllParams(std::make_unique<TAllParams>(true));
    GlobalVars().LoadPrjParamAtStart = false;
    const QSqlDatabase db = DatabaseConnection();
    int failed = 0;
    if (index == kProcesses - 1) {
        for (int i = 0; i < count / 4; ++i) {
            try {
                TRechnenWork work;
                work.RechneUrlaub(QString(), false);
            } catch (const std::exception& e) {
                if (failed++ == 0)
                    std::fprintf(stderr, "recalculation: %s\n", e.what());
            }
        }
        return failed + RetryQuestions();
    }
    TPrjTree tree;
    tree.LoadFromDB(true);
    TSaveStunden save(db, &tree);
    for (int i = 0; i < count; ++i) {
        // employee and project independent of each other, and neighbouring months in a
        // different order per process, so the recounts' ranges cross
        const QString nr = QStringLiteral("E%1").arg(i % 2);
        const QString prj = (i / 2 + index) % 2 ? QStringLiteral("P11") : QStringLiteral("P2");
        const QDate datum(2024, 1 + (i + index) % 3, 1 + i % 20);
        try {
            Transaction transaction(db);
            ExecQuery(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, TEILLEIST, DATUM, ANZAHL, KOSTEN) "
                                         "VALUES (:nr, :p, '01', :d, 1, 10)"),
                      {{QStringLiteral(":nr"), nr}, {QStringLiteral(":p"), prj},
                       {QStringLiteral(":d"), QDateTime(datum, QTime(8, 0))}});
            int sonder = 0;
            save.SaveProjektGKSummenDiff(prj, QStringLiteral("01"), datum, 0, 0, 1, 10, true, sonder);
            save.SaveSollIstSummen(nr, datum, QString(), sonder, 0, 0, 1, 10);
            transaction.commit();
        } catch (const std::exception& e) {
            if (failed++ == 0)
                std::fprintf(stderr, "posting: %s\n", e.what());
        }
    }
    return failed + RetryQuestions();
}

// Profile tree saves and profile imports of one dialog, taking turns within each process.
int ChildProfiles(int index, int count)
{
    SetCurrentUserName(QStringLiteral("U%1").arg(index));
    const QString file = QDir(qEnvironmentVariable("VARODAN_CONFIG_DIR")).filePath(QStringLiteral("import%1.ini").arg(index));
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        try {
            TEinstWork work(kProfileDialog, QStringLiteral("Mehrfach"));
            work.LoadEinstListFromDB();
            auto* top = static_cast<TEinstData*>(work.EinstList().GetFirstChild());
            if (!top)
                throw std::runtime_error("no public node");
            if (i % 2 == 0) {
                auto profile = std::make_unique<TEinstData>();
                profile->Name = QStringLiteral("S%1_%2").arg(index).arg(i);
                profile->IsFolder = false;
                profile->DlgId = work.GetMaxId() + 1;
                top->AddChild(std::move(profile));
                work.TreeChanged();
                work.EinstellungenTreeSpeichern();
            } else {
                QFile f(file);
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    throw std::runtime_error("import file not written");
                f.write(QStringLiteral("[Properties]\r\nDlgName=%1\r\nName=I%2_%3\r\nDesc=\r\n[Data]\r\nA=1\r\n")
                            .arg(kProfileDialog)
                            .arg(index)
                            .arg(i)
                            .toUtf8());
                f.close();
                QString dlg;
                QString name;
                int error = 0;
                work.EinstellungImportieren(file, top, false, false, dlg, name, error);
                if (error < 0)
                    throw std::runtime_error("import refused");
            }
        } catch (const std::exception& e) {
            if (failed++ == 0)
                std::fprintf(stderr, "profiles: %s\n", e.what());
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
        } else if (kind == QLatin1String("--child-hours") || kind == QLatin1String("--child-profiles")) {
            SetCurrentDatabaseName(args.value(4));
            SetGlobal(std::make_unique<TGlobal>());
            failed = kind == QLatin1String("--child-hours") ? ChildPostHours(index, count) : ChildProfiles(index, count);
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

        // Projects P > P1 > P11 and P2 with a partial service each, two employees, profiles.
        for (const char* name : {"Projekte", "Teilleistungen", "Soll_Ist", "Kostenstellen", "WochenStd",
                                 "StdSatzHistory", "IniData", "Gesamt", "DlgSettings"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(m_fixture.db(), s);
        CreateStoredFunctions(m_fixture.db(), ProgramVariantFlags());
        ExecSql(m_fixture.db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES ('[T;Test]\nR01=T-N;Ohne;\n')"));
        for (const auto& [nr, vorg, ebene] : {std::tuple{"P", "", 1}, std::tuple{"P1", "P", 2},
                                              std::tuple{"P11", "P1", 3}, std::tuple{"P2", "", 1}}) {
            ExecQuery(m_fixture.db(),
                      QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, GK, GesStd) VALUES (:nr, :v, :e, 0, 0)"),
                      {{QStringLiteral(":nr"), QLatin1String(nr)},
                       {QStringLiteral(":v"), *vorg ? QVariant(QLatin1String(vorg)) : QVariant()},
                       {QStringLiteral(":e"), ebene}});
            ExecQuery(m_fixture.db(),
                      QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, GK, GesStd) VALUES (:nr, '01', 0, 0)"),
                      {{QStringLiteral(":nr"), QLatin1String(nr)}});
        }
        for (const char* nr : {"E0", "E1"})
            ExecQuery(m_fixture.db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, Personal, Region, EintrDat) "
                                                     "VALUES (:nr, :nr2, :p, 'T-N', :e)"),
                      {{QStringLiteral(":nr"), QLatin1String(nr)}, {QStringLiteral(":nr2"), QLatin1String(nr)},
                       {QStringLiteral(":p"), true}, {QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        for (const char* nr : {"E0", "E1"})
            ExecQuery(m_fixture.db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1, Std2, Std3, Std4, Std5, Std6, Std7, "
                                                     "AbDatum, isSingle) VALUES (:nr, 8, 8, 8, 8, 8, 0, 0, :d, :s)"),
                      {{QStringLiteral(":nr"), QLatin1String(nr)},
                       {QStringLiteral(":d"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))},
                       {QStringLiteral(":s"), false}});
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

    // Three processes save time entries and post them while the fourth recalculates every
    // employee's months: no deadlock, no retry question, every hour counted once.
    void postingsBesideRecalculation()
    {
        constexpr int kPostings = 40;
        runChildren(QStringLiteral("--child-hours"), kPostings, {m_fixture.name()});
        const int posted = (kProcesses - 1) * kPostings;
        const auto scalar = [this](const QString& sql) {
            QSqlQuery q = ExecQuery(m_fixture.db(), sql);
            return q.next() ? q.value(0).toDouble() : -1.0;
        };
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Zeiten WHERE NR IN ('E0', 'E1')")), double(posted));
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(IStStunden) FROM Soll_Ist")), double(posted));
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(GesStd) FROM Projekte WHERE PROJ_NR IN ('P11', 'P2')")), double(posted));
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(GesStd) FROM Teilleistungen WHERE PROJ_NR IN ('P11', 'P2')")),
                 double(posted));
        // one row per employee and month, however many processes wanted to make it
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT NR, Monat FROM Soll_Ist GROUP BY NR, Monat "
                                       "HAVING COUNT(*) > 1) AS repeated")),
                 0.0);
    }

    // Tree saves and imports of one dialog's profiles: every profile kept, no number twice.
    void profileSavesAndImports()
    {
        constexpr int kSaves = 30;
        runChildren(QStringLiteral("--child-profiles"), kSaves, {m_fixture.name()});
        QSqlQuery q = ExecQuery(m_fixture.db(),
                                QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT IdDlg) FROM DlgSettings WHERE DlgName = :d"),
                                {{QStringLiteral(":d"), kProfileDialog}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), kProcesses * kSaves);
        QCOMPARE(q.value(1).toInt(), kProcesses * kSaves);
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

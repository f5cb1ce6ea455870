#include "EDBUtils.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TaetigItem.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeGridRules.h"

#include <QSqlQuery>
#include <QTest>

// The activity table: loading into groups, saving what the list holds (and nothing it did not
// load) in one transaction, and the upload to the mobile service from the stored table.
class TestTaetigDB final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void loadGroupsByAbbreviation();
    void saveRenumberedListWithNewIds();
    void deletingAGroupRemovesItsRows();
    void failingPostLeavesTheTable();
    void filteredLoadDeletesNothingElse();
    void conditionRunsReadOnly();
    void upload_data();
    void upload();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    void insert(const QString& kuerzel, const QString& bezeich, int sort);
    // "Kuerzel=BEZEICH/Sort" of every row, ordered by Kuerzel.
    QString table() const;

    TestDatabase m_tdb;
};

namespace {

// Logs each call before deciding its result, so a refused item still appears in the log. That is
// why the row refusing 01.01 expects one refusal but five sent items.
class TaetigRecordingMobile final : public TTaetigMobile {
public:
    bool deleteOk = true;
    QString refuse;  // abbreviation the service refuses
    std::function<void()> afterUpload;
    QStringList log;

    bool DeleteTaetigAlle() override
    {
        log << QStringLiteral("delete");
        return deleteOk;
    }
    bool UploadTaetig(const QString& Kuerzel, const QString& Bezeich, int Sort) override
    {
        log << QStringLiteral("%1 %2 %3").arg(Kuerzel, Bezeich).arg(Sort);
        // The hook runs before the result is returned, so a cancel set here is already visible
        // when the upload next asks for it.
        if (afterUpload)
            afterUpload();
        return Kuerzel != refuse;
    }
};

}  // namespace

void TestTaetigDB::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QStringLiteral("Taetigkeiten")), false))
        ExecSql(db(), s);
}

void TestTaetigDB::init()
{
    // QtTest calls init before each test function and each data row, so no test sees rows left by
    // another.
    DeleteAllFromTable(db(), QStringLiteral("Taetigkeiten"));
    int sort = 0;
    // Sort counts on across the groups from 0 to 4, so 02 gets 3 and 02.01 gets 4. The ids are
    // left to the database.
    for (const char* row : {"01|Planung", "01.01|Entwurf", "01.02|Genehmigung", "02|Bau", "02.01|Bauleitung"}) {
        const QStringList parts = QString::fromUtf8(row).split(QLatin1Char('|'));
        insert(parts[0], parts[1], sort++);
    }
}

void TestTaetigDB::insert(const QString& kuerzel, const QString& bezeich, int sort)
{
    ExecQuery(db(), QStringLiteral("INSERT INTO Taetigkeiten (Kuerzel, BEZEICH, Sort) VALUES (:k, :b, :s)"),
              {{QStringLiteral(":k"), kuerzel}, {QStringLiteral(":b"), bezeich}, {QStringLiteral(":s"), sort}});
}

// Ordering by Kuerzel and printing Sort beside it shows both numberings at once. After init the
// string starts with "01=Planung/0 01.01=Entwurf/1".
QString TestTaetigDB::table() const
{
    QStringList rows;
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Kuerzel, BEZEICH, Sort FROM Taetigkeiten ORDER BY Kuerzel"));
    while (q.next())
        rows << QStringLiteral("%1=%2/%3").arg(q.value(0).toString(), q.value(1).toString()).arg(q.value(2).toInt());
    return rows.join(QLatin1Char(' '));
}

void TestTaetigDB::loadGroupsByAbbreviation()
{
    insert(QStringLiteral("010"), QStringLiteral("Nachtrag"), 9);
    TTaetigItem root;
    root.LoadFromDB(db(), QString());
    QVERIFY(!root.PartialLoad());
    QCOMPARE(root.ChildCount(), 2);
    const auto* g1 = static_cast<TTaetigItem*>(root.GetFirstChild());
    QCOMPARE(g1->Typ, stHeader);
    QCOMPARE(g1->Bezeich(), QStringLiteral("Planung"));
    // 010 sorts after 01.02 and begins with 01: an activity of group 01.
    QCOMPARE(g1->ChildCount(), 3);
    QCOMPARE(static_cast<TTaetigItem*>(g1->GetLastChild())->Bezeich(), QStringLiteral("Nachtrag"));
    QCOMPARE(static_cast<TTaetigItem*>(g1->GetFirstChild())->Typ, stNode);
    // Group rows count as well: the five rows from init and the added 010 make six ids.
    QCOMPARE(root.LoadedIds().size(), 6);
}

void TestTaetigDB::saveRenumberedListWithNewIds()
{
    TTaetigItem root;
    root.LoadFromDB(db(), QString());
    // A new activity at the start of group 02, a group moved up.
    auto item = std::make_unique<TTaetigItem>();
    // An id of -1 marks an item that has no row yet. Saving inserts it and puts the new id into
    // the item.
    item->Id = -1;
    item->SetBezeich(QStringLiteral("Abbruch"));
    TVstGridDataCustom* bau = TreeGridFindByIndex(root, QStringLiteral("Bauleitung"));
    // The tree takes over the item, so the returned pointer is kept to read its id after the save.
    TTaetigItem* added = static_cast<TTaetigItem*>(TreeGridInsertItem(root, bau, std::move(item)));
    // Renumbering must come before the save: the new item takes 02.01 from Bauleitung, which moves
    // to 02.02 and from Sort 4 to 5.
    root.GenerateKuerzel();
    root.SaveToDB(db());
    QCOMPARE(table(), QStringLiteral("01=Planung/0 01.01=Entwurf/1 01.02=Genehmigung/2 02=Bau/3 02.01=Abbruch/4 "
                                     "02.02=Bauleitung/5"));
    QVERIFY(added->Id > 0);
    // Reading the row back by the id in the item shows that the id belongs to this very row and is
    // not merely positive.
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT BEZEICH FROM Taetigkeiten WHERE ID = :id"),
                            {{QStringLiteral(":id"), added->Id}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Abbruch"));
    // Saving again edits the same rows instead of adding them once more.
    root.SaveToDB(db());
    // A row contributes one equals sign to the string, so the count is the number of rows.
    QCOMPARE(table().count(QLatin1Char('=')), 6);
}

void TestTaetigDB::deletingAGroupRemovesItsRows()
{
    TTaetigItem root;
    root.LoadFromDB(db(), QString());
    // The group takes its two activities with it. The remaining group moves from 02 to 01 and its
    // activity from 02.01 to 01.01.
    root.GetFirstChild()->DeleteFromParent();
    root.GenerateKuerzel();
    root.SaveToDB(db());
    QCOMPARE(table(), QStringLiteral("01=Bau/0 01.01=Bauleitung/1"));
}

void TestTaetigDB::failingPostLeavesTheTable()
{
    const QString before = table();
    TTaetigItem root;
    root.LoadFromDB(db(), QString());
    // This save has rows to delete, renumber and insert. Only the insert is bad, so an unchanged
    // table shows that the other steps are undone with it.
    root.GetFirstChild()->DeleteFromParent();
    auto item = std::make_unique<TTaetigItem>();
    item->Id = -1;
    item->SetBezeich(QString(80, QLatin1Char('x')));  // wider than the column
    TTaetigItem* added = static_cast<TTaetigItem*>(root.GetLastChild()->AddChild(std::move(item)));
    root.GenerateKuerzel();
    QVERIFY_THROWS_EXCEPTION(std::exception, root.SaveToDB(db()));
    // Neither the deleted group nor a renumbered row reached the table; the new row has no id.
    QCOMPARE(table(), before);
    QCOMPARE(added->Id, -1);
}

void TestTaetigDB::filteredLoadDeletesNothingElse()
{
    TTaetigItem root;
    // Only 02 and 02.01 are loaded. Rows missing from a partial list must not be taken for deleted
    // ones. GenerateKuerzel is not called in this test, so the abbreviations stay as stored.
    root.LoadFromDB(db(), QStringLiteral("Kuerzel LIKE '02%'"));
    QVERIFY(root.PartialLoad());
    QCOMPARE(root.ChildCount(), 1);
    static_cast<TTaetigItem*>(root.GetFirstChild()->GetFirstChild())->SetBezeich(QStringLiteral("Oberbauleitung"));
    root.SaveToDB(db());
    // The rows of group 01 stay, and the loaded rows keep their abbreviations and order.
    QCOMPARE(table(), QStringLiteral("01=Planung/0 01.01=Entwurf/1 01.02=Genehmigung/2 02=Bau/3 "
                                     "02.01=Oberbauleitung/4"));
    // Removing a loaded row deletes that one only.
    root.GetFirstChild()->GetFirstChild()->DeleteFromParent();
    root.SaveToDB(db());
    QCOMPARE(table(), QStringLiteral("01=Planung/0 01.01=Entwurf/1 01.02=Genehmigung/2 02=Bau/3"));

    // A favourites load keeps the stored ids: saving edits those rows.
    TTaetigItem fav;
    // The filter accepts 01.01 and 01.02 but not 01 itself, which lacks the dot. Without their
    // group both activities sit directly under the root.
    fav.LoadFromFavoriten(db(), [](const QString& k) { return k.startsWith(QLatin1String("01.")); });
    QCOMPARE(fav.ChildCount(), 2);
    static_cast<TTaetigItem*>(fav.GetFirstChild())->SetBezeich(QStringLiteral("Vorentwurf"));
    fav.SaveToDB(db());
    QCOMPARE(table(), QStringLiteral("01=Planung/0 01.01=Vorentwurf/1 01.02=Genehmigung/2 02=Bau/3"));
}

void TestTaetigDB::conditionRunsReadOnly()
{
    const QString before = table();
    TTaetigItem root;
    // The first condition appends a second statement, the second leaves a parenthesis open. Both
    // must throw and leave the table as it was.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             root.LoadFromDB(db(), QStringLiteral("1=1; DELETE FROM Taetigkeiten")));
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             root.LoadFromDB(db(), QStringLiteral("ID IN (SELECT ID FROM Taetigkeiten WHERE 1=1")));
    QCOMPARE(table(), before);
}

void TestTaetigDB::upload_data()
{
    QTest::addColumn<bool>("deleteOk");
    QTest::addColumn<QString>("refuse");
    // The number of uploads after which cancelling is requested. The counter starts at 1, so -1 is
    // never reached.
    QTest::addColumn<int>("cancelAfter");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("refused");
    QTest::addColumn<int>("sent");
    QTest::newRow("all sent") << true << "" << -1 << true << 0 << 5;
    QTest::newRow("failed delete sends nothing") << false << "" << -1 << false << 0 << 0;
    QTest::newRow("a refused item does not stop the run") << true << "01.01" << -1 << false << 1 << 5;
    // Cancelling is not an error: the run reports success, with the two items sent before the
    // cancel.
    QTest::newRow("cancel stops before the next item") << true << "" << 2 << true << 0 << 2;
}

void TestTaetigDB::upload()
{
    QFETCH(bool, deleteOk);
    QFETCH(QString, refuse);
    QFETCH(int, cancelAfter);
    QFETCH(bool, ok);
    QFETCH(int, refused);
    QFETCH(int, sent);
    TaetigRecordingMobile mobile;
    mobile.deleteOk = deleteOk;
    mobile.refuse = refuse;
    int uploads = 0;
    bool cancelled = false;
    mobile.afterUpload = [&] {
        if (++uploads == cancelAfter)
            cancelled = true;
    };
    QList<int> percents;
    // Starts at a value no row expects, so the comparison proves that the upload sets the count,
    // even when the delete fails.
    int count = -1;
    QCOMPARE(UploadTaetigkeiten(db(), mobile, count, [&](int p, const QString&) { percents << p; },
                                [&] { return cancelled; }),
             ok);
    QCOMPARE(count, refused);
    // The log holds the delete as its first entry, followed by one entry per item.
    QCOMPARE(mobile.log.size(), 1 + sent);
    QCOMPARE(mobile.log.first(), QStringLiteral("delete"));
    if (sent == 5) {
        QCOMPARE(mobile.log[1], QStringLiteral("01 Planung 0"));
        // With five rows each step is worth 20 percent, and progress counts the items already
        // done: the first reports 0, the last 80.
        QCOMPARE(percents, (QList<int>{0, 20, 40, 60, 80}));
    }
}

VARODAN_TEST_GUILESS_MAIN(TestTaetigDB)
#include "tst_TaetigDB.moc"

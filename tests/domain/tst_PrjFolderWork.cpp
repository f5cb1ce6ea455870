/*
 * These tests follow the template of project folders from its tree in memory through table
 * PrjFolder to directories on disk. Trees are built with AddFolder or loaded from rows, then
 * renamed, saved or turned into directories, and the result is read back with Paths, storedRows or
 * Dirs. Refusals are recognised by the text number of the VarodanError. The tests share one
 * database with the project P100; init empties PrjFolder before each test, and the last test drops
 * that table.
 */
#include "EDBUtils.h"
#include "Global.h"
#include "PrjFolderWork.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <tuple>

namespace {

// Paths of the template in pre-order.
QStringList Paths(const TPrjFolderTree& tree)
{
    QStringList list;
    // The root itself is left out. Passing it to GetNextSubOf keeps the walk below the root, and
    // null ends it.
    for (const THierarchieItem* f = tree.Root()->GetFirstChild(); f; f = f->GetNextSubOf(tree.Root()))
        list << static_cast<const TPrjFolder*>(f)->Path();
    return list;
}

// Every directory below root, relative and sorted.
QStringList Dirs(const QString& root)
{
    QStringList list;
    // Hidden is needed because a name such as ".._P9" starts with a dot and would otherwise be
    // missing from the list on Unix. Files are not listed.
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        list << QDir(root).relativeFilePath(it.next());
    list.sort();
    return list;
}

// Appends a folder with the next free id, below the top level if parent is null. The tree takes
// ownership; the returned pointer is good until the folder is deleted from the tree.
TPrjFolder* AddFolder(TPrjFolderTree& tree, TPrjFolder* parent, const QString& name)
{
    auto f = std::make_unique<TPrjFolder>();
    // An empty tree reports a negative MaxID, so the first folder gets 1.
    f->Id = tree.MaxID() < 0 ? 1 : tree.MaxID() + 1;
    f->Name = name;
    return tree.Add(parent, std::move(f));
}

// Pläne with Eingang and Ausgang, and Fotos.
void PlanTemplate(TPrjFolderTree& tree)
{
    TPrjFolder* plaene = AddFolder(tree, nullptr, QStringLiteral("Pläne"));
    AddFolder(tree, plaene, QStringLiteral("Eingang"));
    AddFolder(tree, plaene, QStringLiteral("Ausgang"));
    AddFolder(tree, nullptr, QStringLiteral("Fotos"));
}

// Runs f and turns a refusal into a number that QCOMPARE can check: 0 if nothing was thrown, else
// the text number. Exceptions of other types pass through and fail the test.
int TextNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VarodanError& e) {
        return e.textNumber();
    }
    return 0;
}

}  // namespace

// The project folder template: names, edits, storage on both engines, folders on disk.
class TestPrjFolderWork final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void compareNames_data();
    void compareNames();
    void rename_data();
    void rename();
    void newName_data();
    void newName();
    void saveAndLoad();
    void loadOddRows();
    void createFolders();
    void linksInsideAreNotFollowed();
    void storedBadNamesCreateNothing_data();
    void storedBadNamesCreateNothing();
    void projectFolder_data();
    void projectFolder();
    // Qt Test runs the slots in the order of declaration. This one drops PrjFolder, so a test
    // placed after it would find no table.
    void withoutPrjFolder();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    void storeRows(const QList<std::tuple<int, QString, QVariant>>& rows);
    QStringList storedRows();

    TestDatabase m_tdb;
};

void TestPrjFolderWork::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    // The statements come from the dialect of the test database, so the same tests fit whichever
    // engine it runs on.
    for (const char* name : {"PrjFolder", "Steuerung", "Projekte"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db(), s);
    // Its description, Schule, is what {PrjBez} stands for in the folder schema tests.
    ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P100', 'Schule')"));
    SetGlobal(std::make_unique<TGlobal>());
}

void TestPrjFolderWork::cleanupTestCase() { SetGlobal(nullptr); }

void TestPrjFolderWork::init()
{
    // Qt Test calls init before each row of test data as well, so rows stored for one case do not
    // reach the next. The check lets it pass when the table is absent.
    if (TableExists(db(), QStringLiteral("PrjFolder")))
        DeleteAllFromTable(db(), QStringLiteral("PrjFolder"));
}

// Writes directly to the table, past the checks of SaveToDB, so tests can store names and parents
// the tree would refuse. A null QVariant as parent means top level.
void TestPrjFolderWork::storeRows(const QList<std::tuple<int, QString, QVariant>>& rows)
{
    for (const auto& [id, name, vorg] : rows)
        ExecQuery(db(), QStringLiteral("INSERT INTO PrjFolder (ID, NAME, Vorg) VALUES (:id, :n, :v)"),
                  {{QStringLiteral(":id"), id}, {QStringLiteral(":n"), name}, {QStringLiteral(":v"), vorg}});
}

// "id name vorg" of every stored row, by ID.
QStringList TestPrjFolderWork::storedRows()
{
    QStringList rows;
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT ID, NAME, Vorg FROM PrjFolder ORDER BY ID"));
    while (q.next())
        rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(),
                                               q.value(2).isNull() ? QStringLiteral("-") : q.value(2).toString());
    return rows;
}

void TestPrjFolderWork::compareNames_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");

    QTest::newRow("underscore reads as blank") << "A_b" << "a b" << 0;
    // Read as a blank, the underscore makes this "a a" against "a b". By its own code it would
    // come after the blank and turn the result round.
    QTest::newRow("underscore before the next letter") << "a_a" << "A b" << -1;
    QTest::newRow("case of A to Z ignored") << "Planung" << "PLANUNG" << 0;
    // Ä has the lower code, C4 against E4 for ä, so the two differ and the capital comes first.
    QTest::newRow("umlauts keep their case") << "Ämter" << "ämter" << -1;
    QTest::newRow("letter before umlaut") << "Plan" << "Pläne" << -1;
    QTest::newRow("longer after") << "ab" << "a" << 1;
}

void TestPrjFolderWork::compareNames()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int r = CompareFolderName(a, b);
    QCOMPARE((r > 0) - (r < 0), sign);
    // Swapping the arguments has to swap the sign, or the sorted order would depend on the order
    // of insertion.
    const int back = CompareFolderName(b, a);
    QCOMPARE((back > 0) - (back < 0), -sign);
}

void TestPrjFolderWork::rename_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<int>("textNumber");  // of the refusal, 0 none
    QTest::addColumn<QStringList>("order");

    // Beyond A to Z names compare by code, so umlauts come last.
    const QStringList before{"Fotos", "Planung", "Ämter"};
    QTest::newRow("free name, siblings sorted again") << "Zeichnungen" << true << 0 << QStringList{"Planung", "Zeichnungen", "Ämter"};
    // A name taken by a sibling is refused quietly, with false and no exception. Names that are
    // not valid for a folder raise 3413 instead.
    QTest::newRow("sibling in other case") << "PLANUNG" << false << 0 << before;
    QTest::newRow("umlaut in other case is another name") << "ämter" << true << 0 << QStringList{"Planung", "Ämter", "ämter"};
    // The comparison covers the folder's own name too, so a change of case alone is no rename.
    QTest::newRow("own name in other case") << "fotos" << false << 0 << before;
    QTest::newRow("parent folder") << ".." << false << 3413 << before;
    QTest::newRow("current folder") << "." << false << 3413 << before;
    QTest::newRow("empty") << "" << false << 3413 << before;
    QTest::newRow("slash") << "a/b" << false << 3413 << before;
    QTest::newRow("backslash") << "a\\b" << false << 3413 << before;
    // The NUL is appended as a QChar because inside a plain literal it would end the text, leaving
    // an ordinary "a".
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) << false << 3413 << before;
}

void TestPrjFolderWork::rename()
{
    QFETCH(QString, newName);
    QFETCH(bool, renamed);
    QFETCH(int, textNumber);
    QFETCH(QStringList, order);

    TPrjFolderTree tree;
    AddFolder(tree, nullptr, QStringLiteral("Planung"));
    TPrjFolder* fotos = AddFolder(tree, nullptr, QStringLiteral("Fotos"));
    AddFolder(tree, nullptr, QStringLiteral("Ämter"));
    // Sorted first, so that a refused rename has to leave exactly this order behind.
    tree.Sortieren();
    bool result = false;
    // If RenameFolder throws, nothing is assigned and result keeps the false from above.
    QCOMPARE(TextNumberOf([&] { result = tree.RenameFolder(fotos, newName); }), textNumber);
    QCOMPARE(result, renamed);
    QCOMPARE(Paths(tree), order);
}

void TestPrjFolderWork::newName_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none yet") << QStringList{} << "Neuer Ordner";
    QTest::newRow("first taken") << QStringList{"Neuer Ordner"} << "Neuer Ordner (2)";
    QTest::newRow("first two taken") << QStringList{"Neuer Ordner", "Neuer Ordner (2)"} << "Neuer Ordner (3)";
    // The counter starts at 2 and takes the first gap, not the number after the highest.
    QTest::newRow("the first free counter") << QStringList{"Neuer Ordner", "Neuer Ordner (3)"} << "Neuer Ordner (2)";
    // Case counts here, so "neuer ordner" does not block the name. RenameFolder, in contrast,
    // treats both as the same.
    QTest::newRow("other case is free") << QStringList{"neuer ordner"} << "Neuer Ordner";
}

void TestPrjFolderWork::newName()
{
    QFETCH(QStringList, present);
    QFETCH(QString, expected);

    TPrjFolderTree tree;
    TPrjFolder* parent = AddFolder(tree, nullptr, QStringLiteral("Pläne"));
    AddFolder(tree, nullptr, QStringLiteral("Neuer Ordner"));  // a top-level name does not count below
    for (const QString& name : present)
        AddFolder(tree, parent, name);
    QCOMPARE(tree.GetNewName(parent), expected);
}

void TestPrjFolderWork::saveAndLoad()
{
    {
        TPrjFolderTree tree;
        QVERIFY(!tree.Changed());
        PlanTemplate(tree);
        QVERIFY(tree.Changed());
        tree.SaveToDB();
        QVERIFY(!tree.Changed());
    }
    // Ids follow the order of adding, and the last column is the parent's id: Eingang and Ausgang
    // point to 1.
    QCOMPARE(storedRows(), (QStringList{"1 Pläne -", "2 Eingang 1", "3 Ausgang 1", "4 Fotos -"}));

    TPrjFolderTree tree;
    tree.LoadFromDB();
    // Loading sorts the siblings, so Fotos comes before Pläne although it was stored last.
    QCOMPARE(Paths(tree), (QStringList{"Fotos", "Pläne", "Pläne/Ausgang", "Pläne/Eingang"}));
    QCOMPARE(tree.MaxID(), 4);

    // Moving through a rename and a new sub-folder, then deleting a branch.
    auto* fotos = static_cast<TPrjFolder*>(tree.Root()->FindItemById(4));
    // A rename keeps the id, so the sub-folder added next can refer to 4 and the stored row merely
    // changes its name.
    QVERIFY(tree.RenameFolder(fotos, QStringLiteral("Bilder")));
    AddFolder(tree, fotos, tree.GetNewName(fotos));
    tree.SaveToDB();
    QCOMPARE(storedRows(), (QStringList{"1 Pläne -", "2 Eingang 1", "3 Ausgang 1", "4 Bilder -", "5 Neuer Ordner 4"}));

    // Deleting Pläne takes Eingang and Ausgang with it, and the next save removes all three rows
    // from the table.
    tree.Delete(static_cast<TPrjFolder*>(tree.Root()->FindItemById(1)));
    QVERIFY(tree.Changed());
    tree.SaveToDB();
    QCOMPARE(storedRows(), (QStringList{"4 Bilder -", "5 Neuer Ordner 4"}));
}

void TestPrjFolderWork::loadOddRows()
{
    // 3 names a missing parent, 4 and 5 name each other, 6 itself.
    storeRows({{1, QStringLiteral("b"), QVariant()},
               {2, QStringLiteral("A"), QVariant(1)},
               {3, QStringLiteral("Waise"), QVariant(99)},
               {4, QStringLiteral("x"), QVariant(5)},
               {5, QStringLiteral("y"), QVariant(4)},
               {6, QStringLiteral("z"), QVariant(6)}});
    TPrjFolderTree tree;
    tree.LoadFromDB();
    // No row gets lost. Waise, whose parent is missing, and z, which names itself, move to the top
    // level. The ring of 4 and 5 is cut at y, which becomes a top-level folder with x below it.
    QCOMPARE(Paths(tree), (QStringList{"b", "b/A", "Waise", "y", "y/x", "z"}));
    // Placing such rows elsewhere does not mark the tree as changed, so loading alone gives no
    // reason to save.
    QVERIFY(!tree.Changed());
}

void TestPrjFolderWork::createFolders()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    TPrjFolderTree tree;
    TPrjFolder* plaene = AddFolder(tree, nullptr, QStringLiteral("Pläne"));
    AddFolder(tree, plaene, QStringLiteral("Eingang"));
    AddFolder(tree, plaene, QStringLiteral("Ausgang"));
    const QString main = tmp.path() + QStringLiteral("/P100");
    // P100 does not exist yet; CreateFolders makes the project's folder as well as the template
    // below it.
    tree.CreateFolders(main);
    QCOMPARE(Dirs(tmp.path()), (QStringList{"P100", "P100/Pläne", "P100/Pläne/Ausgang", "P100/Pläne/Eingang"}));
    // Existing directories are left alone, with what they hold.
    QFile keep(main + QStringLiteral("/Pläne/Eingang/brief.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    // A second run over the same folder is allowed, and so is a slash at the end of the path.
    tree.CreateFolders(main + QLatin1Char('/'));
    QVERIFY(keep.exists());
}

// A link inside the project's folder (put there by anyone who can write to it) is not
// followed: nothing is made where it points.
void TestPrjFolderWork::linksInsideAreNotFollowed()
{
    QTemporaryDir tmp;
    const QString main = tmp.path() + QStringLiteral("/P100");
    QVERIFY(QDir().mkpath(main));
    QVERIFY(QDir().mkpath(tmp.path() + QStringLiteral("/aussen")));
    // The link takes the place of the template's first folder. If it were followed, Eingang would
    // be created in aussen.
    QVERIFY(QFile::link(tmp.path() + QStringLiteral("/aussen"), main + QStringLiteral("/Pläne")));
    TPrjFolderTree tree;
    AddFolder(tree, AddFolder(tree, nullptr, QStringLiteral("Pläne")), QStringLiteral("Eingang"));
    // An existing link is refused with a number of its own, 3692, not with the 3413 for invalid
    // names.
    QCOMPARE(TextNumberOf([&] { tree.CreateFolders(main); }), 3692);
    QVERIFY(QDir(tmp.path() + QStringLiteral("/aussen")).isEmpty());
}

void TestPrjFolderWork::storedBadNamesCreateNothing_data()
{
    QTest::addColumn<QString>("badName");
    QTest::newRow("parent folder") << "..";
    QTest::newRow("climbing path") << "../../aussen";
    QTest::newRow("absolute") << "/tmp/aussen";
    QTest::newRow("backslash path") << "..\\aussen";
    QTest::newRow("empty") << "";
}

void TestPrjFolderWork::storedBadNamesCreateNothing()
{
    QFETCH(QString, badName);
    QTemporaryDir tmp;
    // The project lies one level down, so a climbing name would still end inside tmp: from
    // root/P100/Pläne, "../../aussen" leads to root/aussen, which Dirs would list.
    QVERIFY(QDir().mkpath(tmp.path() + QStringLiteral("/root/P100")));
    // The bad name stands between two good ones. Since not even Pläne may appear on disk, the
    // names have to be checked before the first directory is made.
    storeRows({{1, QStringLiteral("Pläne"), QVariant()}, {2, badName, QVariant(1)}, {3, QStringLiteral("Fotos"), QVariant()}});
    TPrjFolderTree tree;
    // Loading accepts the bad name; the refusal comes when the template is used.
    tree.LoadFromDB();
    QCOMPARE(TextNumberOf([&] { tree.CreateFolders(tmp.path() + QStringLiteral("/root/P100")); }), 3413);
    QCOMPARE(Dirs(tmp.path()), (QStringList{"root", "root/P100"}));
    // Nor can such a template be stored again.
    QCOMPARE(TextNumberOf([&] { tree.SaveToDB(); }), 3413);
}

void TestPrjFolderWork::projectFolder_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("prjNr");
    QTest::addColumn<QString>("expected");  // below the root; empty: refused

    QTest::newRow("number") << "{Prj}" << "P100" << "P100";
    // The backslash separates folder levels. The year comes from the start date, 2026, and
    // {PrjBez} from the project's row.
    QTest::newRow("year folder") << "{yyyy}\\{Prj} {PrjBez}" << "P100" << "2026/P100 Schule";
    // A slash coming from the number is replaced, so "../P9" becomes one folder name and not a
    // path. In the schema itself ".." is refused, as the next row shows.
    QTest::newRow("slash in the number made valid") << "{Prj}" << "../P9" << ".._P9";
    QTest::newRow("schema climbing out") << "..\\{Prj}" << "P100" << "";
    QTest::newRow("absolute schema") << "/tmp/{Prj}" << "P100" << "";
    QTest::newRow("no schema") << "" << "P100" << "";
}

void TestPrjFolderWork::projectFolder()
{
    QFETCH(QString, schema);
    QFETCH(QString, prjNr);
    QFETCH(QString, expected);

    QTemporaryDir tmp;
    const QString root = tmp.path() + QStringLiteral("/Projekte");
    QVERIFY(QDir().mkpath(root));
    Global()->PrjOrdnerUseDirAllg = false;
    Global()->PrjOrdnerDirSpec = root;
    // init does not empty Steuerung, so the schema of the previous data row has to go before the
    // new one is stored under the same ID.
    ExecSql(db(), QStringLiteral("DELETE FROM Steuerung"));
    ExecQuery(db(), QStringLiteral("INSERT INTO Steuerung (ID, NewRgPrefix) VALUES (11, :s)"),
              {{QStringLiteral(":s"), schema}});
    storeRows({{1, QStringLiteral("Pläne"), QVariant()}, {2, QStringLiteral("Eingang"), QVariant(1)}});

    const QDateTime beginn(QDate(2026, 4, 1), QTime(0, 0));
    if (expected.isEmpty()) {
        QCOMPARE(TextNumberOf([&] { CreatePrjOrdner(prjNr, beginn); }), 3413);
        // A refusal leaves no partial path behind, just the root that was there before.
        QCOMPARE(Dirs(tmp.path()), QStringList{"Projekte"});
        return;
    }
    QCOMPARE(CreatePrjOrdner(prjNr, beginn), root + QLatin1Char('/') + expected);
    QStringList dirs{"Projekte"};
    QString path = QStringLiteral("Projekte");
    // The assignment inside the parentheses extends path step by step, so "2026/P100 Schule" adds
    // Projekte/2026 and then Projekte/2026/P100 Schule to the expected directories.
    for (const QString& part : expected.split(QLatin1Char('/')))
        dirs << (path += QLatin1Char('/') + part);
    dirs << path + QStringLiteral("/Pläne") << path + QStringLiteral("/Pläne/Eingang");
    dirs.sort();
    QCOMPARE(Dirs(tmp.path()), dirs);
}

// The edition without table PrjFolder: an empty template, a refusal to store one.
void TestPrjFolderWork::withoutPrjFolder()
{
    DropTable(db(), QStringLiteral("PrjFolder"));
    TPrjFolderTree tree;
    tree.LoadFromDB();
    QCOMPARE(tree.Root()->ChildCount(), 0);
    QTemporaryDir tmp;
    tree.CreateFolders(tmp.path() + QStringLiteral("/P100"));
    // With an empty template not even P100 is made.
    QCOMPARE(Dirs(tmp.path()), QStringList{});
    PlanTemplate(tree);
    // Loading without the table is accepted quietly, but saving has to fail with 3691, or the
    // user's folders would be lost unnoticed.
    QCOMPARE(TextNumberOf([&] { tree.SaveToDB(); }), 3691);
}

VARODAN_TEST_GUILESS_MAIN(TestPrjFolderWork)
#include "tst_PrjFolderWork.moc"

/*
 * Qt Test suite that checks the favourites classes against a real test database holding six
 * projects and four activities. These base rows are written once at the start and then only read,
 * while the favourites tables are emptied before each test function and data row. A test puts its
 * state in place either with plain SQL through storeRow or through the class under test. It then
 * calls SetUser, which reads the stored row for that user and area, and usually FillFavList, which
 * turns the stored kind into a list of numbers. Results are compared both through the object and
 * by querying the tables directly, so that a wrong write cannot be hidden by a matching wrong
 * read.
 */
#include "AllParams.h"
#include "EDBUtils.h"
#include "FavWork.h"
#include "LastPrjWork.h"
#include "PrjTree.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Marks a user that is to be stored as SQL NULL. An empty string in the test data is stored as an
// empty string, so the two cases need different markers.
const QString kNull = QStringLiteral("<null>");

// Lets one data-driven test cover both list classes through their common base. Any text other than
// "prj" gives the activity list.
std::unique_ptr<TFavWorkList> makeList(const QString& area)
{
    if (area == QLatin1String("prj"))
        return std::make_unique<TFavWorkPrj>();
    return std::make_unique<TFavWorkTaetig>();
}

}  // namespace

// Favourite lists, last-used lists and stored settings per user, on both engines.
class TestFavWork final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before every test function and again before every data row, so rows of
    // one table entry never reach the next.
    void init();

    void lastAdd_data();
    void lastAdd();
    void lastText_data();
    void lastText();
    void userWithoutRow();
    void fillList_data();
    void fillList();
    void userFilterCannotEscape_data();
    void userFilterCannotEscape();
    void saveAndReload();
    void lastProjectsStored();
    void individualSelection();
    void standardFilter_data();
    void standardFilter();
    void dialogSetting();
    // Has to stay the last test slot: Qt Test runs the slots in the order of declaration, and this
    // one drops table ProjFav without creating it again.
    void withoutProjFav();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    // Returns the first column of the first row, or an invalid QVariant when the query gives no
    // row; toInt() then turns that, like a NULL, into 0.
    QVariant scalar(const QString& sql, const SqlBinds& binds = {});
    void storeRow(const QVariant& user, const QString& area, int typ, const QString& filter,
                  const QString& lastProjects, const QVariant& einstId = {});
    QStringList projFavRows();

    // Lives as long as the test object, so all tests share the one database that initTestCase sets
    // up.
    TestDatabase m_tdb;
};

void TestFavWork::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const char* name : {"Projekte", "Teilleistungen", "ProjektParamDef", "Taetigkeiten", "Favoriten", "ProjFav"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db(), s);
    // The parameter object must be in place before the next lines, which reach it through
    // AllParams().
    SetAllParams(std::make_unique<TAllParams>(true));
    // The parameter "Ort" is added before CreateSQL is called, because the statements built from
    // the parameter list have to provide the column Ort that the insert into ProjektParam fills
    // further down.
    TProjektParam* p = AllParams()->ProjParams()->Add();
    p->SetDisplayName(QStringLiteral("Ort"));
    p->ID = 1;
    for (const QString& s : AllParams()->ProjParams()->CreateSQL())
        ExecSql(db(), s);

    // P1 > P1.1 > P1.1.1, P2, P3 (closed), P4
    const struct {
        const char* nr;
        const char* vorg;
        int sortNr;
        bool closed;
    } projects[] = {{"P1", nullptr, 1, false}, {"P1.1", "P1", 2, false}, {"P1.1.1", "P1.1", 3, false},
                    {"P2", nullptr, 4, false}, {"P3", nullptr, 5, true},  {"P4", nullptr, 6, false}};
    // A project without a parent gets an invalid QVariant for VORG, which is stored as NULL and
    // not as an empty string.
    for (const auto& r : projects)
        ExecQuery(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH, SortNr, Abgeschlossen) "
                                       "VALUES (:nr, :vorg, :bez, :sort, :abg)"),
                  {{QStringLiteral(":nr"), QLatin1String(r.nr)},
                   {QStringLiteral(":vorg"), r.vorg ? QVariant(QLatin1String(r.vorg)) : QVariant()},
                   {QStringLiteral(":bez"), QStringLiteral("Projekt")},
                   {QStringLiteral(":sort"), r.sortNr},
                   {QStringLiteral(":abg"), r.closed}});
    // P3 is closed and P4 is open, yet both have the same Ort. A filter on 'Köln' therefore
    // matches two rows, and only the check for closed projects reduces the result to P4.
    ExecSql(db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort) VALUES ('P4', 'Köln'), ('P3', 'Köln')"));
    for (const char* k : {"01", "01.02", "02", "03"})
        ExecQuery(db(), QStringLiteral("INSERT INTO Taetigkeiten (KUERZEL, BEZEICH) VALUES (:k, :b)"),
                  {{QStringLiteral(":k"), QLatin1String(k)}, {QStringLiteral(":b"), QStringLiteral("Tätigkeit")}});
    // Loaded only after all projects are inserted, since the tree is filled from the database and
    // the tests do not load it again.
    GetPrjTree()->LoadFromDB(true);
}

// Replaces the global parameter object from initTestCase with nothing, so that it does not outlive
// the tests.
void TestFavWork::cleanupTestCase() { SetAllParams(nullptr); }

void TestFavWork::init()
{
    DeleteAllFromTable(db(), QStringLiteral("Favoriten"));
    // The check keeps the cleanup from failing on a database where ProjFav does not exist.
    if (TableExists(db(), QStringLiteral("ProjFav")))
        DeleteAllFromTable(db(), QStringLiteral("ProjFav"));
}

QVariant TestFavWork::scalar(const QString& sql, const SqlBinds& binds)
{
    QSqlQuery q = ExecQuery(db(), sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

// Writes a Favoriten row without using the classes under test. The user is a QVariant so that NULL
// and an empty string can both be stored; an empty filter or empty last-used list becomes NULL,
// and so does a missing einstId. The filter text is bound as a value, so quotes inside it need no
// escaping here.
void TestFavWork::storeRow(const QVariant& user, const QString& area, int typ, const QString& filter,
                           const QString& lastProjects, const QVariant& einstId)
{
    const SqlDialect& d = m_tdb.dialect();
    // Only the column name Filter goes through the quoting of the dialect, which differs between
    // engines; it is filled in for %1 before the values are bound.
    ExecQuery(db(),
              QStringLiteral("INSERT INTO Favoriten (KUERZEL, BEREICH, Typ, %1, LastProjects, EinstID) "
                             "VALUES (:k, :b, :t, :f, :l, :e)")
                  .arg(d.quoteIdentifier(QStringLiteral("Filter"))),
              {{QStringLiteral(":k"), user},
               {QStringLiteral(":b"), area},
               {QStringLiteral(":t"), typ},
               {QStringLiteral(":f"), filter.isEmpty() ? QVariant() : QVariant(filter)},
               {QStringLiteral(":l"), lastProjects.isEmpty() ? QVariant() : QVariant(lastProjects)},
               {QStringLiteral(":e"), einstId}});
}

// "user/area/number" of every ProjFav row, sorted.
QStringList TestFavWork::projFavRows()
{
    QStringList rows;
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT KUERZEL, BEREICH, PROJ_NR FROM ProjFav"));
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() + QLatin1Char('/') +
                    q.value(2).toString();
    // The query has no ORDER BY, so sorting makes the comparison independent of the order in which
    // the engine returns the rows.
    rows.sort();
    return rows;
}

void TestFavWork::lastAdd_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("add");  // empty: only the maximum is set
    QTest::addColumn<bool>("added");
    QTest::addColumn<QStringList>("expected");

    const QStringList abc{"A", "B", "C"};
    // With a maximum of 3, adding D to A, B, C puts D in front and pushes out C at the end.
    QTest::newRow("new at the head, oldest dropped") << abc << 3 << "D" << true << QStringList{"D", "A", "B"};
    // Adding a listed entry returns false and leaves the order alone, whether the entry is the
    // newest or, as in the next row, the oldest: C is not moved to the front.
    QTest::newRow("newest listed already") << abc << 3 << "A" << false << abc;
    QTest::newRow("older listed already") << abc << 3 << "C" << false << abc;
    QTest::newRow("room left") << abc << 10 << "D" << true << QStringList{"D", "A", "B", "C"};
    // All ten entries fit before the maximum is lowered; setting it to 2 cuts the list at once,
    // without an Add.
    QTest::newRow("lower maximum keeps the newest")
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"} << 2 << "" << false << QStringList{"1", "2"};
}

void TestFavWork::lastAdd()
{
    QFETCH(QStringList, start);
    QFETCH(int, max);
    QFETCH(QString, add);
    QFETCH(bool, added);
    QFETCH(QStringList, expected);

    TLastProjects last;
    // The text is read before the maximum is set, so that the start list is complete and the cut
    // by SetMaxLastProjects can be seen separately.
    last.SetAsString(start.join(QLatin1Char(';')));
    QCOMPARE(last.Items(), start);
    last.SetMaxLastProjects(max);
    if (!add.isEmpty())
        QCOMPARE(last.Add(add), added);
    QCOMPARE(last.Items(), expected);
    QCOMPARE(last.Count(), expected.size());
    // value(0) gives an empty string for an empty list instead of failing, so the line would also
    // hold for a row that expects no entries.
    QCOMPARE(last.GetItems(0), expected.value(0));
}

void TestFavWork::lastText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    // False for texts that are accepted on reading but are not in the form AsString writes.
    QTest::addColumn<bool>("written");  // AsString of the entries gives the text back

    QTest::newRow("plain") << "A;B" << QStringList{"A", "B"} << true;
    // Entries with a blank or a semicolon stand in single quotes, and a quote inside an entry is
    // doubled: 'O''Neil' is read as O'Neil and written back the same way.
    QTest::newRow("blank quoted") << "'P 1';P2" << QStringList{"P 1", "P2"} << true;
    QTest::newRow("quote doubled") << "'O''Neil'" << QStringList{"O'Neil"} << true;
    QTest::newRow("separator quoted") << "'X;Y';Z" << QStringList{"X;Y", "Z"} << true;
    QTest::newRow("blank outside quotes separates") << "A B;C" << QStringList{"A", "B", "C"} << false;
    // Leading blanks, doubled separators and a trailing separator yield no entries, so the text is
    // read as A and B and cannot come back unchanged.
    QTest::newRow("empty entries skipped") << " A;;B; " << QStringList{"A", "B"} << false;
    QTest::newRow("nothing") << "" << QStringList{} << true;
}

void TestFavWork::lastText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QFETCH(bool, written);

    TLastProjects last;
    last.SetAsString(text);
    QCOMPARE(last.Items(), entries);
    if (written)
        QCOMPARE(last.AsString(), text);
}

void TestFavWork::userWithoutRow()
{
    // The row belongs to another user but to the same area, so a lookup that ignored the user
    // would find a filter here.
    storeRow(QStringLiteral("XYZ"), QStringLiteral("FrmProj"), ftFilter, QStringLiteral("PROJ_NR = 'P2'"), {});
    TFavWorkPrj prj;
    prj.SetUser(QStringLiteral("ABC"));
    QCOMPARE(prj.Typ(), ftNone);
    QVERIFY(prj.UserFilter().isEmpty());
    prj.FillFavList();
    // Without a stored kind the whole project list counts, including the closed P3, which a
    // project filter leaves out.
    QCOMPARE(prj.FavNrs(), (QStringList{"P1", "P1.1", "P1.1.1", "P2", "P3", "P4"}));
    QVERIFY(prj.isFavorit(QStringLiteral("P1.1.1")));
    QVERIFY(!prj.isFavorit(QStringLiteral("P9")));

    TFavWorkTaetig taetig;
    taetig.SetUser(QStringLiteral("ABC"));
    QVERIFY(taetig.isFavorit(QStringLiteral("anything")));  // no fixed filter: every entry counts
    taetig.FillFavList();
    QCOMPARE(taetig.FavNrs(), (QStringList{"01", "01.02", "02", "03"}));
}

// The expected lists are compared in order. Projects are followed by their parents from the
// nearest upwards, while for activities the main code comes before the sub-code.
void TestFavWork::fillList_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("typ");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("lastProjects");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("notFavourite");

    QTest::newRow("project filter adds the parents")
        << "prj" << int(ftFilter) << "Projekte.PROJ_NR = 'P1.1.1'" << "" << QStringList{"P1.1.1", "P1.1", "P1"} << "P2";
    QTest::newRow("project filter leaves closed projects out")
        << "prj" << int(ftFilter) << "Projekte.PROJ_NR IN ('P2', 'P3')" << "" << QStringList{"P2"} << "P3";
    QTest::newRow("project filter over a parameter")
        << "prj" << int(ftFilter) << "Ort = 'Köln'" << "" << QStringList{"P4"} << "P1";
    // P1.1 brings in its parent P1 directly behind it, then P4 follows; P9 is no existing project
    // and is dropped without an error.
    QTest::newRow("last-used projects with parents, unknown skipped")
        << "prj" << int(ftLast) << "" << "P1.1;P4;P9" << QStringList{"P1.1", "P1", "P4"} << "P9";
    QTest::newRow("activity filter") << "taetig" << int(ftFilter) << "KUERZEL LIKE '01%'" << ""
                                     << QStringList{"01", "01.02"} << "02";
    // 01.02 is preceded by its main code 01, although only the sub-code was stored; 03 has none to
    // add.
    QTest::newRow("last-used activity shows its main code")
        << "taetig" << int(ftLast) << "" << "01.02;03" << QStringList{"01", "01.02", "03"} << "02";
    // 01 is already listed when 01.02 asks for its main code, so it must not appear a second time.
    QTest::newRow("main code listed once") << "taetig" << int(ftLast) << "" << "01;01.02"
                                           << QStringList{"01", "01.02"} << "03";
}

void TestFavWork::fillList()
{
    QFETCH(QString, area);
    QFETCH(int, typ);
    QFETCH(QString, filter);
    QFETCH(QString, lastProjects);
    QFETCH(QStringList, expected);
    QFETCH(QString, notFavourite);

    const auto list = makeList(area);
    // The area is taken from the list object itself, so the stored row is the one SetUser looks
    // for.
    storeRow(QStringLiteral("ABC"), list->Bereich(), typ, filter, lastProjects);
    list->SetUser(QStringLiteral("ABC"));
    QCOMPARE(int(list->Typ()), typ);
    // Catching the error here puts its message into the test result; an uncaught exception would
    // not name the failing filter.
    try {
        list->FillFavList();
    } catch (const VarodanError& e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(list->FavNrs(), expected);
    for (const QString& nr : expected)
        QVERIFY(list->isFavorit(nr));
    QVERIFY(!list->isFavorit(notFavourite));
}

void TestFavWork::userFilterCannotEscape_data()
{
    QTest::addColumn<QString>("filter");
    // Set between parentheses, this text reads (PROJ_NR = 'P2') or (1=1), which is true for every
    // project and would defeat any condition joined to it.
    QTest::newRow("closing the parentheses") << "PROJ_NR = 'P2') or (1=1";
    QTest::newRow("second statement") << "1=1; DELETE FROM Projekte";
    QTest::newRow("comment hiding the rest") << "1=1) --";
}

void TestFavWork::userFilterCannotEscape()
{
    QFETCH(QString, filter);
    TFavWorkPrj prj;
    storeRow(QStringLiteral("ABC"), prj.Bereich(), ftFilter, filter, {});
    prj.SetUser(QStringLiteral("ABC"));
    // The filter is accepted when it is loaded; the error comes from FillFavList, where it is
    // used.
    QVERIFY_THROWS_EXCEPTION(VarodanError, prj.FillFavList());
    // P3 is closed, so it would show up only if the filter had switched off the condition on
    // closed projects.
    QVERIFY(!prj.isFavorit(QStringLiteral("P3")));
    // Six is the number of projects inserted by initTestCase; a smaller count would mean that the
    // second statement had been run.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Projekte")).toInt(), 6);
}

// Follows one user's settings through insert, update, reload, change of user and deletion. The
// writing object goes out of scope before the check, so the values read later can only come from
// the database.
void TestFavWork::saveAndReload()
{
    {
        TFavWorkPrj prj;
        prj.SetUser(QStringLiteral("ABC"));
        prj.SetTyp(ftFilter);
        prj.SetUserFilter(QStringLiteral("PROJ_NR LIKE 'P1%'"));
        prj.SetUserFilterDisplay(QStringLiteral("Projektnummer beginnt mit P1"));
        prj.SetMaxLastProjects(4);
        prj.LastProjects().SetAsString(QStringLiteral("'P 1';P2"));
        prj.SaveToDB();
        prj.SetTyp(ftLast);
        prj.SaveToDB();  // edits the row, no second one
    }
    TFavWorkTaetig other;  // same user, other area
    other.SetUser(QStringLiteral("ABC"));
    QCOMPARE(other.Typ(), ftNone);
    other.SetTyp(ftFilter);
    other.SaveToDB();
    // One row for each area: the second save of the project list updated its row, and the activity
    // list got its own.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Favoriten")).toInt(), 2);

    TFavWorkPrj prj;
    prj.SetUser(QStringLiteral("ABC"));
    QCOMPARE(prj.Typ(), ftLast);
    QCOMPARE(prj.UserFilter(), QStringLiteral("PROJ_NR LIKE 'P1%'"));
    QCOMPARE(prj.UserFilterDisplay(), QStringLiteral("Projektnummer beginnt mit P1"));
    QCOMPARE(prj.MaxLastProjects(), 4);
    QCOMPARE(prj.LastProjects().Items(), (QStringList{"P 1", "P2"}));

    // Another user starts empty, not with the previous user's list.
    prj.SetUser(QStringLiteral("XYZ"));
    QCOMPARE(prj.Typ(), ftNone);
    QCOMPARE(prj.LastProjects().Count(), 0);

    // The user has to be set back first, because DeleteFromDB removes the row of the current user
    // and area.
    prj.SetUser(QStringLiteral("ABC"));
    prj.DeleteFromDB();
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Favoriten")).toInt(), 1);
    // Just the activity row is left, so the query needs no condition. Deleting by ID works from
    // the project object even though the row belongs to the other area.
    const int id = scalar(QStringLiteral("SELECT ID FROM Favoriten")).toInt();
    prj.DeleteFromDBByID(id);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Favoriten")).toInt(), 0);
}

// AddLastProject stores the list at once, without SaveToDB. With a maximum of 2 the list goes from
// P2 to P1.1, P2 and then to P4, P1.1, so P2 is dropped and stops being a favourite.
void TestFavWork::lastProjectsStored()
{
    TFavWorkPrj prj;
    prj.SetUser(QStringLiteral("ABC"));
    prj.SetTyp(ftLast);
    prj.SetMaxLastProjects(2);
    prj.AddLastProject(QStringLiteral("P2"));  // writes the list only: the kind stays unsaved
    prj.AddLastProject(QStringLiteral("P1.1"));
    QVERIFY(prj.isFavorit(QStringLiteral("P1")));  // refilled with the parent
    prj.AddLastProject(QStringLiteral("P4"));
    QCOMPARE(prj.LastProjects().Items(), (QStringList{"P4", "P1.1"}));
    QVERIFY(!prj.isFavorit(QStringLiteral("P2")));

    TFavWorkPrj again;
    again.SetUser(QStringLiteral("ABC"));
    // SetTyp changed only the object, so the stored row still has no kind, while the maximum was
    // written along with the list.
    QCOMPARE(again.Typ(), ftNone);
    QCOMPARE(again.MaxLastProjects(), 2);
    QCOMPARE(again.LastProjects().Items(), (QStringList{"P4", "P1.1"}));
    // The first AddLastProject created the row and the later ones updated it.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Favoriten")).toInt(), 1);
}

void TestFavWork::individualSelection()
{
    // The same project for another user; this row has to survive every save made for ABC.
    ExecSql(db(), QStringLiteral("INSERT INTO ProjFav (PROJ_NR, KUERZEL, BEREICH) VALUES ('P2', 'XYZ', 'FrmProj')"));
    TFavWorkPrj prj;
    prj.SetUser(QStringLiteral("ABC"));
    prj.SetTyp(ftIndiv);
    prj.AddFavIndiv(QStringLiteral("P2"));
    prj.AddFavIndiv(QStringLiteral("P4"));
    // Adding a number twice is ignored, so the count stays at 2 and only one row is stored for P4.
    prj.AddFavIndiv(QStringLiteral("P4"));
    QCOMPARE(prj.Count(), 2);
    prj.SaveToDB();
    QCOMPARE(projFavRows(), (QStringList{"ABC/FrmProj/P2", "ABC/FrmProj/P4", "XYZ/FrmProj/P2"}));

    TFavWorkPrj again;
    again.SetUser(QStringLiteral("ABC"));
    QCOMPARE(again.Typ(), ftIndiv);
    again.FillFavList();
    QCOMPARE(again.FavNrs(), (QStringList{"P2", "P4"}));
    const int idP4 = again.GetItem(1)->ID;
    // Saving gives the entries in memory their row IDs, so the saving object and the reloaded one
    // agree.
    QCOMPARE(idP4, prj.GetItem(1)->ID);
    QVERIFY(idP4 > 0);

    again.DeleteFavIndiv(QStringLiteral("P2"));
    QVERIFY(!again.isFavorit(QStringLiteral("P2")));
    // P2 is gone, so the list is now P4, P1.1 and index 1 means the new entry.
    again.AddFavIndiv(QStringLiteral("P1.1"));
    again.SaveToDB();
    QCOMPARE(projFavRows(), (QStringList{"ABC/FrmProj/P1.1", "ABC/FrmProj/P4", "XYZ/FrmProj/P2"}));
    // P4 keeps its old ID and P1.1 gets a higher one: saving removes and inserts only what has
    // changed instead of rewriting the whole selection.
    QCOMPARE(scalar(QStringLiteral("SELECT ID FROM ProjFav WHERE PROJ_NR = 'P4'")).toInt(), idP4);
    QVERIFY(again.GetItem(1)->ID > idP4);

    // Filling by the stored selection brings the parent along.
    again.FillFavList();
    // P1.1 now stands before P4 although its row was stored later, so the refilled list does not
    // follow the order of the rows' IDs.
    QCOMPARE(again.FavNrs(), (QStringList{"P1.1", "P1", "P4"}));
}

// Areas are stored as "FilterFrmX" while the search is given "FrmX", so the search has to add the
// prefix itself. A row without a user wins over the user's own: with 9 for ABC and 7 for the
// user-less row the result is 7. Rows of other users are never taken, and -1 means nothing was
// found.
void TestFavWork::standardFilter_data()
{
    QTest::addColumn<QStringList>("users");  // one row each, kNull for a NULL user
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<QVariantList>("einstIds");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("foundRow");  // index of the row whose ID is kept, -1 none

    const QString x = QStringLiteral("FilterFrmX");
    QTest::newRow("user-less row first") << QStringList{"ABC", ""} << QStringList{x, x} << QVariantList{9, 7} << 7 << 1;
    QTest::newRow("user-less row stored as NULL")
        << QStringList{"ABC", kNull} << QStringList{x, x} << QVariantList{9, 7} << 7 << 1;
    QTest::newRow("the user's own") << QStringList{"ABC", "XYZ"} << QStringList{x, x} << QVariantList{9, 5} << 9 << 0;
    QTest::newRow("other window") << QStringList{kNull} << QStringList{"FilterFrmY"} << QVariantList{7} << -1 << -1;
    // A matching row whose EinstID is NULL counts as not found, so its ID is not kept either.
    QTest::newRow("no setting in the row") << QStringList{kNull} << QStringList{x} << QVariantList{QVariant()} << -1 << -1;
    QTest::newRow("no rows") << QStringList{} << QStringList{} << QVariantList{} << -1 << -1;
}

void TestFavWork::standardFilter()
{
    QFETCH(QStringList, users);
    QFETCH(QStringList, areas);
    QFETCH(QVariantList, einstIds);
    QFETCH(int, expected);
    QFETCH(int, foundRow);

    QList<int> ids;
    for (int i = 0; i < users.size(); ++i) {
        const QVariant user = users.at(i) == kNull ? QVariant() : QVariant(users.at(i));
        storeRow(user, areas.at(i), 0, {}, {}, einstIds.at(i));
        // IDs rise with each insert and the table was empty at the start, so the highest ID is
        // that of the row just stored.
        ids << scalar(QStringLiteral("SELECT MAX(ID) FROM Favoriten")).toInt();
    }
    TFavWorkDlgEinst fav;
    QCOMPARE(fav.FindStandardFilterID(QStringLiteral("ABC"), QStringLiteral("FrmX")), expected);
    QCOMPARE(fav.StandardFilterFavID(), foundRow < 0 ? -1 : ids.at(foundRow));
    // A later search that finds nothing forgets the row found before.
    QCOMPARE(fav.FindStandardFilterID(QStringLiteral("ABC"), QStringLiteral("FrmNone")), -1);
    QCOMPARE(fav.StandardFilterFavID(), -1);
}

void TestFavWork::dialogSetting()
{
    {
        TFavWorkDlgEinst dlg;
        // The area is set before the user, because SetUser already loads the row and needs both
        // values to find it.
        dlg.SetBereich(QStringLiteral("DlgReport"));
        dlg.SetUser(QStringLiteral("ABC"));
        QCOMPARE(dlg.EinstID(), -1);
        dlg.SetEinstID(12);
        dlg.SaveToDB();
    }
    TFavWorkDlgEinst dlg;
    dlg.SetBereich(QStringLiteral("DlgReport"));
    dlg.SetUser(QStringLiteral("ABC"));
    QCOMPARE(dlg.EinstID(), 12);
    dlg.SetEinstID(-1);  // no setting chosen: the stored one stays
    dlg.SaveToDB();
    // Loading again replaces the -1 in memory, so the 12 checked next is the stored value.
    dlg.LoadFromDB();
    QCOMPARE(dlg.EinstID(), 12);
    dlg.SetUser(QStringLiteral("XYZ"));
    QCOMPARE(dlg.EinstID(), -1);
}

// The edition without table ProjFav: an empty selection to read, a refusal to store one.
void TestFavWork::withoutProjFav()
{
    DropTable(db(), QStringLiteral("ProjFav"));
    // The row also carries a filter matching P2, which shows that the individual kind does not
    // fall back to it when the selection cannot be read.
    storeRow(QStringLiteral("ABC"), QStringLiteral("FrmProj"), ftIndiv, QStringLiteral("PROJ_NR = 'P2'"), {});
    TFavWorkPrj prj;
    prj.SetUser(QStringLiteral("ABC"));
    prj.FillFavList();
    QCOMPARE(prj.Count(), 0);
    QVERIFY(!prj.isFavorit(QStringLiteral("P2")));

    prj.AddFavIndiv(QStringLiteral("P4"));
    // The changed filter shows whether the refused save wrote anything: the row must still hold P2
    // afterwards, so no part of the settings may be stored before the error.
    prj.SetUserFilter(QStringLiteral("PROJ_NR = 'P4'"));
    try {
        prj.SaveToDB();
        QFAIL("the selection was stored without its table");
    } catch (const VarodanError& e) {
        // Checks the number of the message, so that a different database error does not pass as
        // the expected refusal.
        QCOMPARE(e.textNumber(), 3690);
    }
    QCOMPARE(scalar(QStringLiteral("SELECT %1 FROM Favoriten").arg(m_tdb.dialect().quoteIdentifier(QStringLiteral("Filter")))).toString(),
             QStringLiteral("PROJ_NR = 'P2'"));

    // The last-used list and the other kinds still work.
    prj.AddLastProject(QStringLiteral("P2"));
    prj.SetTyp(ftFilter);
    prj.SaveToDB();
    QCOMPARE(scalar(QStringLiteral("SELECT Typ FROM Favoriten")).toInt(), int(ftFilter));
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here, after the declaration.
VARODAN_TEST_GUILESS_MAIN(TestFavWork)
#include "tst_FavWork.moc"

/*
 * Fills staff, group and rights tables once with a few telling cases, then asks TRechteWorkDB for
 * the right and the two filters of a user in an area. Each question is put twice to the same
 * object, first through queries and then through the snapshot that LoadFromDB() took, and both
 * must give the expected answer. The rows stay in place for the whole run, so the tests share them
 * and their order matters. The last test changes one row and checks when date placeholders in a
 * filter are replaced.
 */
#include "ConnectionFactory.h"
#include "EDBUtils.h"
#include "RechteWorkDB.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QTest>

// The set-up tool's rights from table Rechte, the staff's and the groups' settings: the
// snapshot in memory and the queries give one answer.
class TestRechteWorkDB final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void bothModesAgree_data();
    void bothModesAgree();
    // Has to stay behind bothModesAgree: it gives CD's FrmZeit row a write filter for good, and
    // the earlier test expects that filter to be empty.
    void datePlaceholdersOnlyWhenAsked();

private:
    void insert(const QString& table, const QStringList& columns, const QVariantList& values);
    TestDatabase m_tdb;
};

void TestRechteWorkDB::insert(const QString& table, const QStringList& columns, const QVariantList& values)
{
    QStringList marks;
    SqlBinds binds;
    // Each column gets its own mark, :v0, :v1 and so on, in the order of the columns. Values are
    // bound, so O'Neil needs no escaping; table and column names go into the statement as they
    // are. If values is shorter than columns, value(i) gives an invalid QVariant.
    for (int i = 0; i < columns.size(); ++i) {
        marks << QStringLiteral(":v%1").arg(i);
        binds.append({marks.last(), values.value(i)});
    }
    ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
              binds);
}

void TestRechteWorkDB::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    // The names must be known to FindTableDef, as its result is dereferenced without a check.
    for (const char* table : {"Kostenstellen", "PersGrp", "Rechte"})
        for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(table)), false))
            ExecSql(m_tdb.db(), sql);
    // The value lists below follow this order. The last two flags decide the areas PrjAndere and
    // PrjAndereRep, and the one before PersGrp says whether the group's rights are used.
    const QStringList staff{QStringLiteral("NR"), QStringLiteral("Kuerzel"), QStringLiteral("Personal"),
                            QStringLiteral("RechteVonPersGrp"), QStringLiteral("PersGrp"),
                            QStringLiteral("RechtePrjAndere"), QStringLiteral("RechPrjAndereRep")};
    const QVariant null;
    // AB takes the rights of group G1; CD has the flag but no group; EF limits projects in
    // windows only; NU has no flags at all; XX is no staff row
    insert(QStringLiteral("Kostenstellen"), staff, {QStringLiteral("1"), QStringLiteral("AB"), true, true, QStringLiteral("G1"), false, true});
    insert(QStringLiteral("Kostenstellen"), staff, {QStringLiteral("2"), QStringLiteral("CD"), true, true, QString(QLatin1String("")), true, true});
    insert(QStringLiteral("Kostenstellen"), staff, {QStringLiteral("3"), QStringLiteral("EF"), true, false, QStringLiteral("G1"), true, false});
    insert(QStringLiteral("Kostenstellen"), staff, {QStringLiteral("4"), QStringLiteral("O'Neil"), true, false, null, true, true});
    insert(QStringLiteral("Kostenstellen"), staff, {QStringLiteral("5"), QStringLiteral("NU"), true, null, null, null, null});
    // The group has its flag set while AB's own one is off, so the PrjAndere row for AB can tell
    // which of the two was used.
    insert(QStringLiteral("PersGrp"), {QStringLiteral("Kuerzel"), QStringLiteral("RechtePrjAndere")}, {QStringLiteral("G1"), true});
    const QStringList right{QStringLiteral("Kuerzel"), QStringLiteral("Bereich"), QStringLiteral("Recht"),
                            QStringLiteral("Filter"), QStringLiteral("FilterWrite")};
    // A group's rights are in the same table as the users', under its short name with GRP: in
    // front.
    insert(QStringLiteral("Rechte"), right, {QStringLiteral("GRP:G1"), QStringLiteral("FrmProj"), 1,
                                             QStringLiteral("PROJ_NR LIKE '%{self}%'"), QStringLiteral("SB = '{self}'")});
    insert(QStringLiteral("Rechte"), right, {QStringLiteral("GRP:G1"), QStringLiteral("FrmZeit"), 0, null, null});
    // AB's own right 2 differs from the group's 0 for the same area, so the answer shows which row
    // won.
    insert(QStringLiteral("Rechte"), right, {QStringLiteral("AB"), QStringLiteral("FrmZeit"), 2, null, null});
    insert(QStringLiteral("Rechte"), right, {QStringLiteral("CD"), QStringLiteral("FrmZeit"), 1, null, null});
    // CD and XX have this FrmPers row with right 0 and EF has none. That is what sets them apart
    // when an area has no row at all: 0 for CD and XX, the default for EF.
    insert(QStringLiteral("Rechte"), right, {QStringLiteral("CD"), QStringLiteral("FrmPers"), 0, null, null});
    insert(QStringLiteral("Rechte"), right, {QStringLiteral("EF"), QStringLiteral("FrmProj"), 0, QStringLiteral("SB = {self}"), null});
    insert(QStringLiteral("Rechte"), right, {QStringLiteral("XX"), QStringLiteral("FrmPers"), 0, null, null});
    // Puts {self} in four places: in quotes, between wildcards, after one wildcard, and bare. The
    // quote in the name must be doubled in each, and the bare one must also get quotes around it,
    // giving D = 'O''Neil'.
    insert(QStringLiteral("Rechte"), right,
           {QStringLiteral("O'Neil"), QStringLiteral("FrmProj"), 0,
            QStringLiteral("A = '{self}' OR B LIKE '%{self}%' OR C LIKE '%{self}' OR D = {self}"), null});
}

void TestRechteWorkDB::bothModesAgree_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("defaultRight");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("write");
    const QString none;
    QTest::newRow("group's row, not the own one") << "AB" << "FrmZeit" << -1 << 0 << none << none;
    QTest::newRow("group's filters, {self} the user") << "AB" << "FrmProj" << -1 << 1 << "PROJ_NR LIKE '%AB%'" << "SB = 'AB'";
    // PrjAndere has no row of its own in Rechte. With the flag set, the answer is that of FrmProj,
    // here the group's right 1 with both its filters.
    QTest::newRow("PrjAndere: the group's flag") << "AB" << "PrjAndere" << -1 << 1 << "PROJ_NR LIKE '%AB%'" << "SB = 'AB'";
    QTest::newRow("PrjAndereRep: the report flag set") << "AB" << "PrjAndereRep" << -1 << 1 << "PROJ_NR LIKE '%AB%'"
                                                       << "SB = 'AB'";
    // EF belongs to G1 but does not take its rights, so EF's own flags and own FrmProj row count:
    // right 0 with the filter SB = 'EF'.
    QTest::newRow("PrjAndere: window flag set") << "EF" << "PrjAndere" << -1 << 0 << "SB = 'EF'" << none;
    // With the flag off there is no limit on projects: right 0 and no filters, although EF's
    // FrmProj row has one.
    QTest::newRow("PrjAndereRep: report flag off") << "EF" << "PrjAndereRep" << -1 << 0 << none << none;
    QTest::newRow("flag without group: own rows") << "CD" << "FrmZeit" << -1 << 1 << none << none;
    QTest::newRow("no row, full staff right") << "CD" << "FrmXyz" << -1 << 0 << none << none;
    QTest::newRow("no row, no staff right") << "EF" << "FrmXyz" << -1 << -1 << none << none;
    // The same question as the row before with default 2 instead of -1; the default comes back
    // unchanged.
    QTest::newRow("no row, default") << "EF" << "FrmXyz" << 2 << 2 << none << none;
    QTest::newRow("no staff row: PrjAndere") << "XX" << "PrjAndere" << -1 << 0 << none << none;
    QTest::newRow("no staff row: own rows") << "XX" << "FrmXyz" << -1 << 0 << none << none;
    // A flag that is off would give 0, as for EF's reports. The -1 shows that NULL leads on to
    // FrmProj, where NU has no row, and so to the default.
    QTest::newRow("flags NULL count as set") << "NU" << "PrjAndere" << -1 << -1 << none << none;
    QTest::newRow("quote in the short name")
        << "O'Neil" << "FrmProj" << -1 << 0 << "A = 'O''Neil' OR B LIKE '%O''Neil%' OR C LIKE '%O''Neil' OR D = 'O''Neil'"
        << none;
}

void TestRechteWorkDB::bothModesAgree()
{
    QFETCH(QString, user);
    QFETCH(QString, area);
    QFETCH(int, defaultRight);
    QFETCH(int, right);
    QFETCH(QString, read);
    QFETCH(QString, write);
    TRechteWorkDB rights;
    // Loaded once before the loop, so the snapshot is there when the second pass switches to
    // memory.
    rights.LoadFromDB();
    for (const bool memory : {false, true}) {
        rights.SetReadFromMemory(memory);
        // Starting from a text that no filter contains shows that both outputs are written even
        // where the result is empty.
        QString gotRead = QStringLiteral("stale");
        QString gotWrite = QStringLiteral("stale");
        QCOMPARE(rights.GetRechte(user, area, gotRead, gotWrite, defaultRight), right);
        QCOMPARE(gotRead, read);
        QCOMPARE(gotWrite, write);
    }
}

void TestRechteWorkDB::datePlaceholdersOnlyWhenAsked()
{
    // Must come before LoadFromDB(), or the snapshot would still hold the old row without a
    // filter.
    ExecSql(m_tdb.db(), QStringLiteral("UPDATE Rechte SET FilterWrite = 'DATUM >= {today - 7}' "
                                       "WHERE Kuerzel = 'CD' AND Bereich = 'FrmZeit'"));
    TRechteWorkDB rights;
    rights.LoadFromDB();
    for (const bool memory : {false, true}) {
        rights.SetReadFromMemory(memory);
        QString read;
        QString write;
        rights.GetRechteExt(QStringLiteral("CD"), QStringLiteral("FrmZeit"), read, write, -1, false);
        // Without the request the placeholder comes back letter for letter, braces included.
        QCOMPARE(write, QStringLiteral("DATUM >= {today - 7}"));
        rights.GetRechteExt(QStringLiteral("CD"), QStringLiteral("FrmZeit"), read, write, -1, true);
        // The inserted date depends on the day of the test, so just the unchanged beginning and
        // the missing placeholder are checked.
        QVERIFY2(!write.contains(QLatin1String("{today")) && write.startsWith(QLatin1String("DATUM >= ")), qPrintable(write));
    }
}

VARODAN_TEST_GUILESS_MAIN(TestRechteWorkDB)
#include "tst_RechteWorkDB.moc"

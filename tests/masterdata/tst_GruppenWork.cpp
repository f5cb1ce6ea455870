// Cost groups: type names, refresh lines and the checked rename, on both engines.
#include "DBUtil.h"
#include "DriverError.h"
#include "EDBUtils.h"
#include "EngineErrorNotice.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "Global.h"
#include "GruppenWork.h"
#include "MessageDlg.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

namespace {

// Tests the cost group functions directly against a database, without opening a window. Before
// each test the groups BUERO and FREMD are written anew, with entries in Zeiten, Kostenstellen and
// Pausen. The rename is called once on its own inside a transaction of the test, and otherwise
// through GruppeSchreiben, which combines it with a row write passed in as a callback. Afterwards
// the keys in the tables are read back, to show that either everything moved or nothing did.
QStringList gruppenOf(const QSqlDatabase& db, const QString& table)
{
    QStringList keys;
    // There is no DISTINCT, so the list has one entry per row and its length shows lost or doubled
    // rows as well.
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT GRUPPE FROM %1 ORDER BY GRUPPE").arg(table));
    while (q.next())
        keys << q.value(0).toString();
    return keys;
}

// Gives 0 when no group has the key. The tests compare the ID before and after a rename to show
// that the same row carries the new key.
qint64 gruppenId(const QSqlDatabase& db, const QString& key)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID FROM Gruppen WHERE GRUPPE = :g"), {{QStringLiteral(":g"), key}});
    return q.next() ? q.value(0).toLongLong() : 0;
}

}  // namespace

class TstGruppenWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void typNames_data();
    void typNames();
    void refreshLines();
    void rename_data();
    void rename();
    void post_data();
    void post();
    void renameRefusedByTheEngine();

private:
    TestDatabase m_db;
};

void TstGruppenWork::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    TGenerateDB(m_db.name()).CreateTables(false);
    // the edition's tables lack Gruppen; the full set has it
    if (!TableExists(m_db.db(), QStringLiteral("Gruppen")))
        for (const QString& sql : m_db.dialect().createTableStatements(*FindTableDef(QStringLiteral("Gruppen")), false))
            ExecSql(m_db.db(), sql);
    // Answers message boxes with OK at once, so none of them waits for a user.
    SetMsgDlgPresenter([](const TMsgDlgRequest&) { return int(mrOk); });
}

void TstGruppenWork::cleanupTestCase()
{
    SetMsgDlgPresenter({});
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
}

void TstGruppenWork::init()
{
    for (const char* table : {"Gruppen", "Zeiten", "Kostenstellen", "Pausen"})
        ExecSql(m_db.db(), QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    // The rows are inserted without an ID, so the tests look it up by key instead of assuming a
    // number.
    for (const char* key : {"BUERO", "FREMD"})
        ExecQuery(m_db.db(), QStringLiteral("INSERT INTO Gruppen (GRUPPE, BEZEICH, TYP) VALUES (:g, 'x', 1)"),
                  {{QStringLiteral(":g"), QString::fromLatin1(key)}});
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Zeiten (NR, GRUPPE) VALUES ('001', 'BUERO')"));
    // Same NR as the row above but another group: a rename of BUERO must leave this entry alone.
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Zeiten (NR, GRUPPE) VALUES ('001', 'FREMD')"));
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE) VALUES ('001', 'AB', 'BUERO')"));
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Pausen (NR, GRUPPE) VALUES ('001', 'BUERO')"));
}

void TstGruppenWork::typNames_data()
{
    QTest::addColumn<int>("typ");
    QTest::addColumn<QString>("name");
    QTest::newRow("0: text 159") << 0 << "ohne Typ";
    QTest::newRow("1") << 1 << "Personalkosten";
    QTest::newRow("3") << 3 << "Sachkosten";
    // 7 stands for the numbers outside 1 to 3, which share their name with 0.
    QTest::newRow("unknown 7: text 159") << 7 << "ohne Typ";
}

void TstGruppenWork::typNames()
{
    QFETCH(int, typ);
    QFETCH(QString, name);
    QCOMPARE(GruppenTypName(typ), name);
    // The way back works for 1 to 3 only: 7 becomes "ohne Typ", and that name gives 0.
    QCOMPARE(GruppenTypAusName(name), typ >= 1 && typ <= 3 ? typ : 0);
}

void TstGruppenWork::refreshLines()
{
    // The last argument adds the refreshes of FrmAufw and FrmKsSt. The ID 7 appears in the RELEASE
    // line but not in the REFRESH lines.
    QCOMPARE(GruppenRefreshLines(QStringLiteral("FrmKsGr"), QStringLiteral("PC1"), 7, true),
             (QStringList{"RELEASE FrmKsGr,PC1,7", "REFRESH FrmKsGr,PC1", "REFRESH FrmAufw,PC1", "REFRESH FrmKsSt,PC1"}));
    QCOMPARE(GruppenRefreshLines(QStringLiteral("FrmKsGr"), QStringLiteral("PC1"), 7, false),
             (QStringList{"RELEASE FrmKsGr,PC1,7", "REFRESH FrmKsGr,PC1"}));
}

// A new key moves every entry; a key another group holds is refused and moves nothing.
void TstGruppenWork::rename_data()
{
    QTest::addColumn<QString>("neu");
    QTest::addColumn<bool>("refused");
    QTest::newRow("free key") << "INTRN" << false;
    QTest::newRow("existing key") << "FREMD" << true;
}

void TstGruppenWork::rename()
{
    QFETCH(QString, neu);
    QFETCH(bool, refused);
    const QSqlDatabase db = m_db.db();
    const qint64 id = gruppenId(db, QStringLiteral("BUERO"));
    bool threw = false;
    try {
        Transaction t(db);
        GruppeUmbenennenGeprueft(id, QStringLiteral("BUERO"), neu);
        // A refused rename throws before this line, so nothing is committed.
        t.commit();
    } catch (const VarodanError& e) {
        threw = true;
        QCOMPARE(e.textNumber(), 9936);
    }
    QCOMPARE(threw, refused);
    const QString now = refused ? QStringLiteral("BUERO") : neu;
    QCOMPARE(gruppenOf(db, QStringLiteral("Kostenstellen")), QStringList{now});
    QCOMPARE(gruppenOf(db, QStringLiteral("Pausen")), QStringList{now});
    // FREMD's own entry stays in both cases. The list is sorted to match the query's order: INTRN
    // and FREMD become FREMD, INTRN.
    QStringList zeiten{now, QStringLiteral("FREMD")};
    zeiten.sort();
    QCOMPARE(gruppenOf(db, QStringLiteral("Zeiten")), zeiten);
    // The test does not update Gruppen itself, so finding the ID under the new key shows that the
    // rename changed that row too.
    QCOMPARE(gruppenId(db, now), id);
}

// The window's post of BUERO's row: the stored key is the old one, a new key is carried
// through, and a refused rename or a failing write leaves every table as it was.
void TstGruppenWork::post_data()
{
    QTest::addColumn<QString>("neu");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<int>("error");  // 0: written
    QTest::newRow("key kept") << "BUERO" << false << 0;
    QTest::newRow("new key") << "INTRN" << false << 0;
    QTest::newRow("key of another group") << "FREMD" << false << 9936;
    // -1 stands for an error without a text number, see the catch in post.
    QTest::newRow("row write fails") << "INTRN" << true << -1;
}

void TstGruppenWork::post()
{
    QFETCH(QString, neu);
    QFETCH(bool, writeFails);
    QFETCH(int, error);
    const QSqlDatabase db = m_db.db();
    const qint64 id = gruppenId(db, QStringLiteral("BUERO"));
    QString alt;
    int caught = 0;
    try {
        // GruppeSchreiben returns the key stored before the save; the callback is the row write
        // that belongs to it.
        alt = GruppeSchreiben(id, neu, [&] {
            ExecQuery(db, QStringLiteral("UPDATE Gruppen SET GRUPPE = :g WHERE ID = :id"),
                      {{QStringLiteral(":g"), neu}, {QStringLiteral(":id"), id}});
            // Thrown after the UPDATE, so the row's own change has to be undone along with the
            // moved entries.
            if (writeFails)
                throw VarodanError(QStringLiteral("Schreiben fehlgeschlagen"));
        });
    } catch (const VarodanError& e) {
        // An error without a number would read as 0, which means "written" here, so it is turned
        // into -1.
        caught = e.textNumber() ? e.textNumber() : -1;
    }
    QCOMPARE(caught, error);
    // When the call throws, the assignment does not happen and alt stays empty.
    QCOMPARE(alt, error ? QString() : QStringLiteral("BUERO"));
    const QString now = error ? QStringLiteral("BUERO") : neu;
    QCOMPARE(gruppenOf(db, QStringLiteral("Kostenstellen")), QStringList{now});
    QCOMPARE(gruppenOf(db, QStringLiteral("Pausen")), QStringList{now});
    QCOMPARE(gruppenId(db, now), id);
}

// A table refusing the new key fails the rename inside the save: the refusal (9936) carries the
// rename's failure, so that the window says the engine's refusal first, as before.
void TstGruppenWork::renameRefusedByTheEngine()
{
    const QSqlDatabase db = m_db.db();
    // KONFL is used in Pausen but is no group in Gruppen, so the check for an existing group lets
    // it pass and the refusal has to come from the index.
    ExecSql(db, QStringLiteral("INSERT INTO Pausen (NR, GRUPPE) VALUES ('002', 'KONFL')"));
    // BUERO and KONFL still differ, so the index can be created; renaming BUERO to KONFL would
    // make two equal keys.
    ExecSql(db, QStringLiteral("CREATE UNIQUE INDEX TstPausenGruppe ON Pausen (GRUPPE)"));
    // A failing check returns early, and the guard drops the index on that way out too.
    const auto drop = qScopeGuard([&db] { ExecSql(db, QStringLiteral("DROP INDEX TstPausenGruppe")); });
    std::optional<TActionFailure> step;
    try {
        // The callback does nothing, so the failure can come from the rename alone.
        GruppeSchreiben(gruppenId(db, QStringLiteral("BUERO")), QStringLiteral("KONFL"), [] {});
        QFAIL("the rename was not refused");
    } catch (const TFailedStepError& e) {
        QCOMPARE(e.textNumber(), 9936);
        step = e.step();
    }
    // Checked before step is dereferenced below.
    QVERIFY(step);
    QCOMPARE(step->action, QStringLiteral("Das Umbenennen der Gruppe ist fehlgeschlagen; es wurde nichts geändert."));
    // Rethrowing the stored error shows its type: the database driver's own error is kept inside
    // the refusal.
    QVERIFY_THROWS_EXCEPTION(DriverError, std::rethrow_exception(step->error));
    // Kostenstellen has no such index, yet it too must still hold the old key.
    QCOMPARE(gruppenOf(db, QStringLiteral("Kostenstellen")), QStringList{QStringLiteral("BUERO")});
    QCOMPARE(gruppenOf(db, QStringLiteral("Pausen")), (QStringList{QStringLiteral("BUERO"), QStringLiteral("KONFL")}));
}

VARODAN_TEST_MAIN(TstGruppenWork)
#include "tst_GruppenWork.moc"

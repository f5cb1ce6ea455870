// Deleting a project from the project window: the delete step with its tree and mobile pushes on
// both engines, and the delete dialog with real clicks and keys.
#include "DlgLoeschenProjekt.h"
#include "MessageDlg.h"
#include "NextModal.h"
#include "PrjDeleteWork.h"
#include "PrjTestTables.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProgramInfo.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <optional>

namespace {

// Exercises PrjLoeschen, which deletes a project with its sub-projects, and PrjLoeschDialog, which
// asks for the scope first. Each test starts from the rows init() writes. The delete tests load a
// TPrjTree from those rows, run the delete and compare the tables as one text from prjDelState,
// the nodes left in the tree, and the returned mobile pushes, which PrjDelMobilLog turns into call
// texts. The tree has to be loaded before the delete, since its nodes are part of what is checked.
// The dialog tests hand their clicks to OnNextModal before the dialog opens, then compare its
// result and the chosen scope.
QString prjDelRows(const QSqlDatabase& db, const char* sql)
{
    QStringList values;
    QSqlQuery q = ExecQuery(db, QString::fromLatin1(sql));
    while (q.next())
        values << q.value(0).toString();
    return values.join(u',');
}

// Every table the delete touches, one text each.
QString prjDelState(const QSqlDatabase& db)
{
    // The order is projects, partial services, parameters, time entries, breaks. After init() the
    // text reads "A,A.1,A.1.1,B | A,A.1,A.1.1,B | A,B | A,A.1.1,B | A.1,zu A"; the break without a
    // project shows as "zu A", so it can be told from an empty table.
    return QStringList{prjDelRows(db, "SELECT PROJ_NR FROM Projekte ORDER BY PROJ_NR"),
                       prjDelRows(db, "SELECT PROJ_NR FROM Teilleistungen ORDER BY PROJ_NR"),
                       prjDelRows(db, "SELECT PROJ_NR FROM ProjektParam ORDER BY PROJ_NR"),
                       prjDelRows(db, "SELECT PROJ_NR FROM Zeiten ORDER BY PROJ_NR"),
                       prjDelRows(db, "SELECT COALESCE(PROJ_NR, 'zu A') FROM Pausen ORDER BY 1")}
        .join(u" | ");
}

// The calls a mobile client makes of the pushes a delete answers.
struct PrjDelMobilLog {
    // Not read by take(); the tests pass it to PrjLoeschen, which decides whether there is
    // anything to push.
    bool sync = true;
    QStringList calls;
    // Records the pushes; true when the delete was done.
    bool take(const std::optional<TPrjMobilPushes>& pushes)
    {
        // An empty optional is read as an empty list, so a delete that did not happen records no
        // call.
        for (const TPrjMobilPush& p : pushes.value_or(TPrjMobilPushes()))
            calls << (p.art == TPrjMobilPush::Art::ProjektLoeschen         ? QString(QStringLiteral("DeletePrj ") + p.prjNr)
                      : p.art == TPrjMobilPush::Art::TeilleistungenLoeschen ? QString(QStringLiteral("DeleteTeillstAlle ") + p.prjNr)
                                                                            : QString(QStringLiteral("other ") + p.prjNr));
        // An engaged optional with an empty list still means the delete was done, as when
        // synchronisation is off; the number of calls alone could not tell the two apart.
        return pushes.has_value();
    }
};

}  // namespace

class TstPrjDelete : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void frage();
    void loeschen_data();
    void loeschen();
    void loeschenUnbekannt();
    void loeschenOhneZeile();
    void loeschenFehler();
    void dialog_data();
    void dialog();
    void dialogKleineEdition();
    void dialogOhneProjekt();

private:
    QSqlDatabase db() const { return m_db.db(); }
    TestDatabase m_db;
};

void TstPrjDelete::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    PrjTestTablesCreate(m_db);
}

void TstPrjDelete::cleanupTestCase() { PrjTestTablesRelease(); }

// A > A.1 > A.1.1 and B, each with a partial service; parameters of A and B; time entries of
// A, A.1.1 and B; a break of A.1 and one of A's entry.
void TstPrjDelete::init()
{
    // The dialog test expects three visible boxes, which needs the full edition;
    // dialogKleineEdition switches to the smaller one itself, and cleanup() sets that one again
    // after each test.
    SetProgramVariantFlags(EditionFull);
    for (const char* table : {"Projekte", "Teilleistungen", "Zeiten", "Pausen", "ProjektParam"})
        ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    for (const auto& [nr, vorg, ebene] : {std::tuple{"A", "", 1}, std::tuple{"A.1", "A", 2},
                                          std::tuple{"A.1.1", "A.1", 3}, std::tuple{"B", "", 1}}) {
        // The number is bound once and used twice, as PROJ_NR and as description. A top-level
        // project gets a null VORG, not an empty text.
        ExecQuery(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, PROJ_BESCH) VALUES (:nr, :vorg, :e, :nr)"),
                  {{QStringLiteral(":nr"), QString::fromLatin1(nr)},
                   {QStringLiteral(":vorg"), *vorg ? QVariant(QString::fromLatin1(vorg)) : QVariant(QMetaType(QMetaType::QString))},
                   {QStringLiteral(":e"), ebene}});
        ExecQuery(db(), QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES (:nr, 'TL')"),
                  {{QStringLiteral(":nr"), QString::fromLatin1(nr)}});
    }
    ExecSql(db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort) VALUES ('A', 'Ulm'), ('B', 'Kiel')"));
    // Has to come before the last break below, which looks up the ID of A's entry in this table.
    ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR) VALUES ('001', 'A'), ('001', 'A.1.1'), ('001', 'B')"));
    ExecSql(db(), QStringLiteral("INSERT INTO Pausen (NR, PROJ_NR) VALUES ('001', 'A.1')"));
    // a break as the calendar writes it: linked to A's entry, without a project
    ExecSql(db(), QStringLiteral("INSERT INTO Pausen (NR, ID_Zeiten) SELECT '001', ID FROM Zeiten WHERE PROJ_NR = 'A'"));
}

void TstPrjDelete::cleanup() { SetProgramVariantFlags(EditionPellix); }

// 100 asks about the one project and names it; 101 asks about the marked records, and the number
// passed along does not appear in the text.
void TstPrjDelete::frage()
{
    QCOMPARE(PrjLoeschFrage(100, QStringLiteral("A.1")),
             QStringLiteral("Soll das Projekt A.1 mit allen Unterprojekten gelöscht werden?"));
    QCOMPARE(PrjLoeschFrage(101, QStringLiteral("A.1")), QStringLiteral("Sollen die markierten Datensätze gelöscht werden?"));
}

void TstPrjDelete::loeschen_data()
{
    QTest::addColumn<bool>("aufw");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("calls");
    // Only the top of the branch is pushed: A.1 and A.1.1 go with it but get no call of their own.
    const QStringList pushes{QStringLiteral("DeletePrj A"), QStringLiteral("DeleteTeillstAlle A")};
    // The text ends in an empty part because both breaks go: the one of A.1 by its project, and
    // the one without a project by its link to A's time entry.
    QTest::newRow("with time entries, synchronised") << true << true << "B | B | B | B | " << pushes;
    // With Aufw off, time entries and breaks stay even though their projects are gone, so A and
    // A.1.1 still show up in Zeiten. Projects, partial services and parameters go in either case.
    QTest::newRow("without time entries, not synchronised")
        << false << false << "B | B | B | A,A.1.1,B | A.1,zu A" << QStringList();
}

// The branch goes from the tables and the tree; the service hears of it once, after the rows.
void TstPrjDelete::loeschen()
{
    QFETCH(bool, aufw);
    QFETCH(bool, sync);
    QFETCH(QString, state);
    QFETCH(QStringList, calls);
    TPrjTree tree;
    tree.LoadFromDB(true);
    PrjDelMobilLog log;
    log.sync = sync;
    TPrjLoeschUmfang umfang;
    umfang.Aufw = aufw;
    QString beforeFree;
    // The callback runs inside PrjLoeschen, between the commit and the removal of the nodes. If it
    // were not called, beforeFree would stay empty and the comparison below would fail.
    QVERIFY(log.take(PrjLoeschen(tree, QStringLiteral("A"), umfang, log.sync, [&] {
        // committed, the nodes still there, nothing pushed yet
        beforeFree = prjDelRows(db(), "SELECT PROJ_NR FROM Projekte") + QLatin1Char('/') +
                     (tree.FindPrjByNr(QStringLiteral("A.1.1")) ? u"node" : u"none") + QLatin1Char('/') +
                     QString::number(log.calls.size());
    })));
    // Reads as: only B is left in Projekte, the node of A.1.1 can still be found, and no call has
    // been recorded.
    QCOMPARE(beforeFree, QStringLiteral("B/node/0"));
    QCOMPARE(prjDelState(db()), state);
    QCOMPARE(log.calls, calls);
    // Each level is looked up by its number, since a lost top node alone would not show that its
    // descendants can no longer be found.
    for (const char* nr : {"A", "A.1", "A.1.1"})
        QVERIFY2(!tree.FindPrjByNr(QString::fromLatin1(nr)), nr);
    QVERIFY(tree.FindPrjByNr(QStringLiteral("B")));
    QCOMPARE(tree.Root()->ChildCount(), 1);
}

// An unknown and an empty number both come back as an empty optional, with rows, tree and calls
// untouched. The two children of the root are A and B.
void TstPrjDelete::loeschenUnbekannt()
{
    TPrjTree tree;
    tree.LoadFromDB(true);
    PrjDelMobilLog log;
    const QString before = prjDelState(db());
    QVERIFY(!log.take(PrjLoeschen(tree, QStringLiteral("X"), {}, log.sync)));
    QVERIFY(!log.take(PrjLoeschen(tree, QString(), {}, log.sync)));
    QCOMPARE(prjDelState(db()), before);
    QVERIFY(log.calls.isEmpty());
    QCOMPARE(tree.Root()->ChildCount(), 2);
}

// A sub-project whose row is gone ends the walk there: its own sub-projects keep their rows.
void TstPrjDelete::loeschenOhneZeile()
{
    TPrjTree tree;
    tree.LoadFromDB(true);
    // Done after the tree was loaded, so the tree still has a node for A.1 while the table has no
    // row for it.
    ExecSql(db(), QStringLiteral("DELETE FROM Projekte WHERE PROJ_NR = 'A.1'"));
    PrjDelMobilLog log;
    QVERIFY(log.take(PrjLoeschen(tree, QStringLiteral("A"), {}, log.sync)));
    // A lost its row, partial service, parameters, time entry and the break linked to that entry.
    // A.1 keeps its partial service and break, and A.1.1 keeps everything, its project row
    // included.
    QCOMPARE(prjDelState(db()), QStringLiteral("A.1.1,B | A.1,A.1.1,B | B | A.1.1,B | A.1"));
}

// The last sub-project's row refuses to go: rows, tree and service stay as they were.
void TstPrjDelete::loeschenFehler()
{
    const QString trigger = QStringLiteral("prjdel_fail");
    const QString table = QStringLiteral("Projekte");
    const SqlDialect& d = m_db.dialect();
    // Drops the trigger on every way out, also when a failed check returns early. A trigger left
    // behind would refuse the clearing of Projekte in the next init().
    struct DropTrigger {
        QSqlDatabase db;
        QString sql;
        ~DropTrigger() { ExecSql(db, sql); }
    } drop{db(), d.dropTriggerStatement(table, trigger)};
    if (m_db.engine() == DbEngine::Postgres) {
        // PostgreSQL triggers call a function, so one is created first; OR REPLACE accepts one of
        // the same name from an earlier run. SQLite takes the body inside the trigger.
        ExecSql(db(), QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $$ BEGIN "
                                     "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql")
                          .arg(trigger));
        // The condition matches A.1.1 alone, so the rows of A and A.1 may be deleted and have to
        // come back when the delete fails.
        ExecSql(db(), QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW WHEN (OLD.PROJ_NR = 'A.1.1') "
                                     "EXECUTE FUNCTION %1()")
                          .arg(d.quoteIdentifier(trigger), d.quoteIdentifier(table)));
    } else {
        ExecSql(db(), QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW WHEN OLD.PROJ_NR = 'A.1.1' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          .arg(d.quoteIdentifier(trigger), d.quoteIdentifier(table)));
    }
    TPrjTree tree;
    tree.LoadFromDB(true);
    PrjDelMobilLog log;
    bool freed = false;
    const QString before = prjDelState(db());
    // The exception leaves PrjLoeschen before take() gets a value, and the callback must not have
    // run either, because freeing nodes is only right once the rows are gone for good.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             log.take(PrjLoeschen(tree, QStringLiteral("A"), {}, log.sync, [&] { freed = true; })));
    QCOMPARE(prjDelState(db()), before);
    QVERIFY(!freed);
    QVERIFY(log.calls.isEmpty());
    QVERIFY(tree.FindPrjByNr(QStringLiteral("A.1.1")));
    QCOMPARE(tree.Root()->ChildCount(), 2);
}

void TstPrjDelete::dialog_data()
{
    QTest::addColumn<QStringList>("untick");  // accessible names of boxes clicked off
    QTest::addColumn<bool>("perKey");         // Return instead of a click on "Ja"
    QTest::addColumn<bool>("ja");
    QTest::addColumn<int>("result");
    // The digits are what the scope holds after the dialog closed: "101" means times and
    // activities are deleted and invoices are kept.
    QTest::addColumn<QString>("umfang");  // Aufw, Rg, Vorg as 0/1
    QTest::newRow("Return takes all") << QStringList() << true << true << int(mrYes) << "111";
    QTest::newRow("invoices kept") << QStringList{QStringLiteral("Einschließlich Rechnungen")} << false << true
                                   << int(mrYes) << "101";
    QTest::newRow("times and activities kept")
        << QStringList{QStringLiteral("Einschließlich Arbeitszeiten und Aufwendungen"),
                       QStringLiteral("Einschließlich Vorgängen und Dokumenten")}
        << false << true << int(mrYes) << "010";
    // The scope is written back on "Nein" too: it goes in as 000 and comes out as 111, so a caller
    // has to look at the result before using it.
    QTest::newRow("Nein") << QStringList() << false << false << int(mrNo) << "111";
}

void TstPrjDelete::dialog()
{
    QFETCH(QStringList, untick);
    QFETCH(bool, perKey);
    QFETCH(bool, ja);
    QFETCH(int, result);
    QFETCH(QString, umfang);
    QString label;
    QStringList shown;
    // Set up before the call below, because PrjLoeschDialog returns only when the dialog has been
    // closed, which these clicks do.
    OnNextModal(this, [&](QWidget* w) {
        auto* dlg = qobject_cast<TDialogLoeschenProjekt*>(w);
        QVERIFY(dlg);
        label = driver::Child<QLabel>(dlg, "LabelFrage")->text();
        for (QCheckBox* cb : dlg->findChildren<QCheckBox*>()) {
            // Recorded before the box's own click, so the list shows the state the dialog opened
            // with.
            if (cb->isVisible() && cb->isChecked())
                shown << cb->accessibleName();
            // Aims near the left edge at half height, where the tick is drawn, since the box can
            // be wider than its text.
            if (untick.contains(cb->accessibleName()))
                QTest::mouseClick(cb, Qt::LeftButton, {}, QPoint(4, cb->height() / 2));
        }
        // The key goes to the dialog and not to a button, so this row also checks that Return
        // counts as "Ja".
        if (perKey)
            QTest::keyClick(dlg, Qt::Key_Return);
        else
            QTest::mouseClick(ja ? driver::Child<QPushButton>(dlg, "BtnJa") : driver::Child<QPushButton>(dlg, "BtnNein"), Qt::LeftButton);
    });
    // Starts with everything off, so each 1 in the expected text must have been set by the dialog.
    TPrjLoeschUmfang got{false, false, false};
    QCOMPARE(PrjLoeschDialog(nullptr, 100, QStringLiteral("A.1"), got), result);
    QCOMPARE(label, QStringLiteral("Soll das Projekt A.1 mit allen Unterprojekten gelöscht werden?"));
    QCOMPARE(shown.size(), 3);
    QCOMPARE(QString::number(int(got.Aufw)) + QString::number(int(got.Rg)) + QString::number(int(got.Vorg)), umfang);
}

// The smaller editions ask only about working times; the hidden boxes stay ticked.
void TstPrjDelete::dialogKleineEdition()
{
    SetProgramVariantFlags(EditionPellix);
    QStringList shown;
    OnNextModal(this, [&](QWidget* w) {
        for (QCheckBox* cb : w->findChildren<QCheckBox*>())
            if (cb->isVisible())
                shown << cb->text();
        // Takes the first box found without a name; the test counts on it being the visible one,
        // which the check of Aufw below confirms.
        auto* box = w->findChild<QCheckBox*>();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QTest::mouseClick(driver::Child<QPushButton>(w, "BtnJa"), Qt::LeftButton);
    });
    TPrjLoeschUmfang got;
    QCOMPARE(PrjLoeschDialog(nullptr, 101, QStringLiteral("A"), got), int(mrYes));
    QCOMPARE(shown, QStringList{QStringLiteral("Einschließlich Arbeitszeiten")});
    QVERIFY(!got.Aufw);
    QVERIFY(got.Rg);
    QVERIFY(got.Vorg);
}

// Without a project number the call returns mrCancel. No handler is set for a modal window, as
// none is expected to open.
void TstPrjDelete::dialogOhneProjekt()
{
    TPrjLoeschUmfang got;
    QCOMPARE(PrjLoeschDialog(nullptr, 100, QString(), got), int(mrCancel));
}

VARODAN_TEST_MAIN(TstPrjDelete)
#include "tst_PrjDelete.moc"

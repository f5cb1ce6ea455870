// The navigator grid frame on both engines, driven by clicks on its tool bar: each row written
// through to its table by ID, the delete question, title-click sorting, the record label and
// the picker opened by a typed key.

#include "DBNaviGrid.h"
#include "ExtIniFile.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VroTypes.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// The slots click the frame's buttons and titles and then compare three places: the grid's memory
// table, the row in the database and the recorded messages. Rows come in through the query when
// OpenSourceDataset() runs and go back through the OK and delete buttons to the table named with
// SetTableName(). The table is created once, while init() refills it and builds a new grid for
// each slot. Fields, query and table name are set before the data is opened, and the message
// presenter before a message can appear.
const TableDef kDetailliste{
    "Detailliste", "0.00", SetNone, nullptr,
    {{"ID", ColumnType::Identity}, {"ID_ZEITEN", ColumnType::Integer}, {"BEZEICH", ColumnType::Varchar, 40},
     {"BETRAG", ColumnType::Float}, {"NOTIZ", ColumnType::Clob}, {"ANZEIGE", ColumnType::Varchar, 20}},
};

}  // namespace

// The slots share one database but neither rows nor grid, so they can run singly and in any order.
class TestDBNaviGrid final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_fixture);
        // The dialect may need more than one statement for the table, so each is run in turn.
        for (const QString& sql : m_fixture.dialect().createTableStatements(kDetailliste, false))
            ExecSql(db(), sql);
    }
    void init()
    {
        // Empties the table without creating it anew, so the identity values need not start at 1
        // again. The slots therefore read an ID from the grid and do not assume one.
        ExecSql(db(), QStringLiteral("DELETE FROM Detailliste"));
        // Three rows belong to ID_ZEITEN 1 and one to 2, which the query must leave out. By name
        // the order is Bahn, Hotel, Taxi, by amount Taxi, Bahn, Hotel, so the two sort orders can
        // be told apart.
        for (const auto& [z, b, e] : {std::tuple{1, "Bahn", 30.0}, {1, "Hotel", 90.0}, {1, "Taxi", 12.5}, {2, "Fremd", 1.0}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Detailliste (ID_ZEITEN, BEZEICH, BETRAG, ANZEIGE) VALUES (:z, :b, :e, 'alt')"),
                      {{":z", z}, {":b", QString::fromLatin1(b)}, {":e", e}});
        m_messages.clear();
        m_answer = mrYes;
        // The presenter follows m_answer as it changes: deleteAsks() sets it after this call and
        // still gets its own answer.
        SetMsgDlgPresenter(RecordMessages(m_messages, m_answer));
        m_grid = std::make_unique<TDBNaviGrid>();
        TDBNaviGrid& g = *m_grid;
        g.AddAutoIncField(QStringLiteral("ID"), false, {}, -1);
        g.AddIntegerField(QStringLiteral("ID_ZEITEN"), false, {}, -1);
        g.AddStringField(QStringLiteral("BEZEICH"), 40, true, QStringLiteral("Bezeichnung"), 20);
        g.AddFloatField(QStringLiteral("BETRAG"), true, QStringLiteral("Betrag"), 10, QStringLiteral("#,##0.00"));
        g.AddMemoField(QStringLiteral("NOTIZ"), true, QStringLiteral("Notiz"), 20);
        // shown, but not the frame's to write
        g.MemTable().FieldRef(g.AddStringField(QStringLiteral("ANZEIGE"), 20, true, QStringLiteral("Anzeige"), 10)).Tag = 1;
        // The sort line is the third entry, index 2, which titleClickSorts() reads. Its lower-case
        // spelling must be recognised as well.
        g.SetQuerySQL({QStringLiteral("SELECT ID, ID_ZEITEN, BEZEICH, BETRAG, NOTIZ, ANZEIGE FROM Detailliste"),
                       QStringLiteral("WHERE ID_ZEITEN = :z"), QStringLiteral("order by BEZEICH")},
                      {{QStringLiteral(":z"), 1}});
        // Turns on writing to the database. With an empty name the grid changes only its memory
        // table, as withoutTableNameNothingIsWritten() shows.
        g.SetTableName(QStringLiteral("Detailliste"));
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.OpenSourceDataset();
    }
    void cleanup()
    {
        m_grid.reset();
        // Takes away the presenter, which works on members of this object, once the grid can no
        // longer report anything.
        SetMsgDlgPresenter({});
    }

    void insertAndEditWriteThrough()
    {
        TDBNaviGrid& g = *m_grid;
        TMemTable& t = g.MemTable();
        QCOMPARE(t.RecordCount(), 3);
        // OK is enabled only while a row is being inserted or edited, so its state is checked
        // before, during and after.
        QVERIFY(!g.tbbOK->isEnabled());

        click(g.tbbNew);
        QCOMPARE(t.State(), TDataSetState::dsInsert);
        QVERIFY(g.tbbOK->isEnabled() && g.tbbCancel->isEnabled());
        // The query's condition does not fill this field in a new row, so it is set by hand.
        t.SetFieldValue(QStringLiteral("ID_ZEITEN"), 1);
        t.SetFieldValue(QStringLiteral("BEZEICH"), QStringLiteral("Parken"));
        t.SetFieldValue(QStringLiteral("BETRAG"), 4.0);
        click(g.tbbOK);
        QCOMPARE(t.State(), TDataSetState::dsBrowse);
        QVERIFY(!g.tbbOK->isEnabled());
        // The ID was not set above. It has to come from the database during the write, and the
        // highest ID in the table confirms it.
        const qint64 id = t.FieldValue(QStringLiteral("ID")).toLongLong();
        QCOMPARE(scalar("SELECT MAX(ID) FROM Detailliste").toLongLong(), id);
        QCOMPARE(scalar("SELECT BEZEICH FROM Detailliste WHERE ID = :id", id).toString(), QStringLiteral("Parken"));
        QVERIFY(scalar("SELECT ANZEIGE FROM Detailliste WHERE ID = :id", id).isNull());

        // an edit writes the untagged fields; the tagged one stays as the table has it
        t.First();
        const qint64 first = t.FieldValue(QStringLiteral("ID")).toLongLong();
        // Setting a value starts the edit by itself. An empty QVariant must arrive as NULL, not as
        // 0.
        t.SetFieldValue(QStringLiteral("BETRAG"), QVariant());
        t.SetFieldValue(QStringLiteral("ANZEIGE"), QStringLiteral("neu"));
        QCOMPARE(t.State(), TDataSetState::dsEdit);
        click(g.tbbOK);
        QCOMPARE(t.State(), TDataSetState::dsBrowse);
        QVERIFY(scalar("SELECT BETRAG FROM Detailliste WHERE ID = :id", first).isNull());
        // The memory row says neu, but the tagged field is left out of the update, so the table
        // keeps alt.
        QCOMPARE(scalar("SELECT ANZEIGE FROM Detailliste WHERE ID = :id", first).toString(), QStringLiteral("alt"));
        QVERIFY(m_messages.isEmpty());
    }

    void deleteAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("no keeps the row") << int(mrNo) << 3;
        QTest::newRow("yes deletes it in the table too") << int(mrYes) << 2;
    }
    void deleteAsks()
    {
        QFETCH(int, answer);
        QFETCH(int, rowsLeft);
        TDBNaviGrid& g = *m_grid;
        // The handler fills in DeleteMsg before the question is shown, so the text can depend on
        // the current row.
        g.OnSetDeleteMsg = [&g] { g.DeleteMsg = QStringLiteral("Zusatzkosten löschen?"); };
        g.MemTable().SetRecNo(1);
        m_answer = answer;
        click(g.tbbDelete);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Zusatzkosten löschen?")});
        QCOMPARE(g.MemTable().RecordCount(), rowsLeft);
        // The memory table and the database must agree: both keep three rows after no and have two
        // after yes.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Detailliste WHERE ID_ZEITEN = 1").toInt(), rowsLeft);
    }

    void writeFailuresKeepTheRow()
    {
        TDBNaviGrid& g = *m_grid;
        TMemTable& t = g.MemTable();
        // an update of a row deleted meanwhile stays in edit state with the error
        const qint64 id = t.FieldValue(QStringLiteral("ID")).toLongLong();
        // Removes the row behind the grid's back, so the later update and delete by ID find
        // nothing. That counts as a failure, not as a success with no rows.
        ExecQuery(db(), QStringLiteral("DELETE FROM Detailliste WHERE ID = :id"), {{":id", id}});
        t.SetFieldValue(QStringLiteral("BEZEICH"), QStringLiteral("weg"));
        click(g.tbbOK);
        QCOMPARE(t.State(), TDataSetState::dsEdit);
        QVERIFY(g.tbbOK->isEnabled());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith(QStringLiteral("Fehler beim Schreiben.")));
        // Cancel brings back the value as loaded, Bahn, although the database no longer has the
        // row.
        click(g.tbbCancel);
        QCOMPARE(t.FieldValue(QStringLiteral("BEZEICH")).toString(), QStringLiteral("Bahn"));

        // deleting it shows the error and keeps it too
        m_messages.clear();
        // The answer is yes, so the delete is really tried. It fails, and the row stays in the
        // grid, which still counts 3.
        click(g.tbbDelete);
        QCOMPARE(m_messages.size(), 2);  // the question, then the error
        QCOMPARE(t.RecordCount(), 3);

        // a table the database does not have: the new row stays unsaved
        g.SetTableName(QStringLiteral("Gibtesnicht"));
        click(g.tbbNew);
        t.SetFieldValue(QStringLiteral("BEZEICH"), QStringLiteral("x"));
        click(g.tbbOK);
        // The failed insert leaves the row open with its input and without an ID, so it does not
        // pass for a saved one.
        QCOMPARE(t.State(), TDataSetState::dsInsert);
        QVERIFY(t.FieldValue(QStringLiteral("ID")).isNull());
    }

    void withoutTableNameNothingIsWritten()
    {
        TDBNaviGrid& g = *m_grid;
        TMemTable& t = g.MemTable();
        g.SetTableName(QString());
        click(g.tbbNew);
        t.SetFieldValue(QStringLiteral("BEZEICH"), QStringLiteral("nur hier"));
        click(g.tbbOK);
        t.First();
        t.SetFieldValue(QStringLiteral("BEZEICH"), QStringLiteral("geändert"));
        click(g.tbbOK);
        t.Last();
        click(g.tbbDelete);
        click(g.tbbDelete);
        // Three rows plus the new one make four, and two deletes leave two.
        QCOMPARE(t.RecordCount(), 2);
        QVERIFY(m_messages.size() == 2 && m_messages[0] == m_messages[1]);  // only the questions
        // All four rows from init() are still there, and Bahn has kept its name despite the edit
        // in memory.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Detailliste").toInt(), 4);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Detailliste WHERE BEZEICH = 'Bahn'").toInt(), 1);
    }

    void titleClickSorts()
    {
        TDBNaviGrid& g = *m_grid;
        TMemTable& t = g.MemTable();
        const int betrag = g.FieldByName(QStringLiteral("BETRAG"));
        const QString quoted = m_fixture.dialect().quoteIdentifier(QStringLiteral("BETRAG"));
        clickTitle(betrag);
        // The click replaces the old sort line; the size of 3 checked next shows that nothing was
        // appended.
        QCOMPARE(g.QuerySQL().at(2), QStringLiteral("ORDER By ") + quoted);
        QCOMPARE(g.QuerySQL().size(), 3);
        QCOMPARE(t.Value(0, betrag).toDouble(), 12.5);
        // A second click on the same title reverses the order, so the first amount goes from 12.5
        // to 90.
        clickTitle(betrag);
        QCOMPARE(g.QuerySQL().at(2), QStringLiteral("ORDER By ") + quoted + QStringLiteral(" DESC"));
        QCOMPARE(t.Value(0, betrag).toDouble(), 90.0);
        // Holds the bare field name, without quotes and without DESC.
        QCOMPARE(g.SortField, QStringLiteral("BETRAG"));

        // a memo column is no sort key: text 103 with its label
        const QStringList before = g.QuerySQL();
        clickTitle(g.FieldByName(QStringLiteral("NOTIZ")));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains(QStringLiteral("Notiz")));
        QCOMPARE(g.QuerySQL(), before);

        // a source without an ORDER line stays as it is
        const QStringList plain{QStringLiteral("SELECT ID, ID_ZEITEN, BEZEICH, BETRAG, NOTIZ, ANZEIGE FROM Detailliste")};
        // This query has no condition, so all four rows come back, including the one for ID_ZEITEN
        // 2.
        g.SetQuerySQL(plain);
        g.OpenSourceDataset();
        clickTitle(g.FieldByName(QStringLiteral("BEZEICH")));
        QCOMPARE(g.QuerySQL(), plain);
        QCOMPARE(t.RecordCount(), 4);
    }

    void labelAndPicker()
    {
        TDBNaviGrid& g = *m_grid;
        TMemTable& t = g.MemTable();
        // Seven more rows make ten, which gives the record label a total of two digits.
        for (int i = 0; i < 7; ++i)
            ExecQuery(db(), QStringLiteral("INSERT INTO Detailliste (ID_ZEITEN, BEZEICH) VALUES (1, :b)"), {{":b", QStringLiteral("Z%1").arg(i)}});
        g.OpenSourceDataset();
        QCOMPARE(g.LbRecNr->text(), QStringLiteral("1 von 10"));
        // The title row must not overlap the area of the cells, or it would cover the first
        // record.
        QVERIFY(!g.DBGrid->horizontalHeader()->geometry().intersects(g.DBGrid->viewport()->geometry()));
        click(g.tbbNext);
        click(g.tbbNext);
        QCOMPARE(g.LbRecNr->text(), QStringLiteral("3 von 10"));
        click(g.tbbLast);
        QCOMPARE(g.LbRecNr->text(), QStringLiteral("10 von 10"));

        // a typed key opens the picker of a list-only column with that key
        g.PopUpCols().Add(QStringLiteral("BEZEICH"), true, false);
        QString keySeen;
        int opened = 0;
        // Notes the key during the call, because PopUpKey is empty again afterwards. Returning
        // nullptr means no form is shown, so the test does not wait for one.
        g.PopFormButton->OnCreatePopUpForm = [&](QWidget*) -> TPopUpForm* {
            keySeen = g.PopUpKey;
            ++opened;
            return nullptr;
        };
        g.DBGrid->setFocus();
        // The picker button follows the current column, so the cell has to be chosen before the
        // key is typed.
        g.DBGrid->setCurrentIndex(g.DBGrid->model()->index(0, g.FieldByName(QStringLiteral("BEZEICH"))));
        QVERIFY(g.PopFormButton->isVisible());
        QTest::keyClick(g.DBGrid, 'A');
        QCOMPARE(opened, 1);
        QCOMPARE(keySeen, QStringLiteral("A"));
        QVERIFY(g.PopUpKey.isEmpty());
        QCOMPARE(t.State(), TDataSetState::dsBrowse);  // swallowed: no cell editing

        // another column has no picker: the key edits the cell
        g.DBGrid->setCurrentIndex(g.DBGrid->model()->index(0, g.FieldByName(QStringLiteral("ANZEIGE"))));
        QVERIFY(!g.PopFormButton->isVisible());
        QTest::keyClick(g.DBGrid, 'A');
        // Still 1: the key in the column without a picker did not call the handler again.
        QCOMPARE(opened, 1);
    }

    void storedColumns()
    {
        TDBNaviGrid& g = *m_grid;
        QTemporaryDir dir;
        // Declared after the temporary directory and so destroyed before it, while the folder
        // still exists.
        TExtIniFile ini(QString(), dir.filePath(QStringLiteral("layout.ini")), TExtIniTyp::teInifile);
        QHeaderView* h = g.DBGrid->horizontalHeader();
        const int betrag = g.FieldByName(QStringLiteral("BETRAG"));
        // A field's index is also the logical section of its column, which stays the same when the
        // column is moved. Only the visual index changes.
        h->resizeSection(betrag, 77);
        h->moveSection(h->visualIndex(betrag), 0);
        g.SaveColumns(QStringLiteral("DlgZeit"), ini);

        // A second grid with fewer fields: BETRAG is the third here and the fourth in the first
        // grid. The stored layout must find it by something other than its position.
        TDBNaviGrid other;
        other.AddAutoIncField(QStringLiteral("ID"), false, {}, -1);
        other.AddStringField(QStringLiteral("BEZEICH"), 40, true, {}, -1);
        other.AddFloatField(QStringLiteral("BETRAG"), true, {}, -1, {});
        other.SetQuerySQL({QStringLiteral("SELECT ID, BEZEICH, BETRAG FROM Detailliste")});
        other.OpenSourceDataset();
        other.LoadColumns(QStringLiteral("DlgZeit"), ini);
        QHeaderView* oh = other.DBGrid->horizontalHeader();
        const int ob = other.FieldByName(QStringLiteral("BETRAG"));
        QCOMPARE(oh->visualIndex(ob), 0);
        QCOMPARE(oh->sectionSize(ob), 77);
        // Loading a layout must not bring a hidden column into view.
        QVERIFY(oh->isSectionHidden(other.FieldByName(QStringLiteral("ID"))));
    }

private:
    QSqlDatabase db() const { return m_fixture.db(); }
    QVariant scalar(const char* sql, qint64 id = 0)
    {
        const QString text = QString::fromLatin1(sql);
        // The ID is bound only if the text uses it, so one helper serves both kinds of query.
        QSqlQuery q = ExecQuery(db(), text, text.contains(QLatin1String(":id")) ? SqlBinds{{":id", id}} : SqlBinds{});
        // A missing row gives a marker text, not a null value, so the isNull() checks pass only if
        // the row exists and its column is NULL.
        return q.next() ? q.value(0) : QVariant(QStringLiteral("<none>"));
    }
    void click(QAction* action)
    {
        // An action has no area of its own to click, so the tool bar is asked for the button that
        // shows it. A disabled button ignores the click, as it would for a user.
        QWidget* button = m_grid->AdvToolBar2->widgetForAction(action);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void clickTitle(int field)
    {
        QHeaderView* h = m_grid->DBGrid->horizontalHeader();
        // The header receives its mouse events in the viewport. The point lies 5 pixels inside the
        // column, at half height, wherever the column has been moved.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(field) + 5, h->height() / 2));
    }

    // Declared before m_grid and therefore destroyed after it, so the database outlives a grid
    // that is still open.
    TestDatabase m_fixture;
    std::unique_ptr<TDBNaviGrid> m_grid;
    QStringList m_messages;
    int m_answer = mrYes;
};

VARODAN_TEST_MAIN(TestDBNaviGrid)
#include "tst_DBNaviGrid.moc"

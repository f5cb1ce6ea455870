/*
 * Fills a small database, works the clean-up dialog over it with clicks, and compares the grid and
 * the tables with the expected rows. init rebuilds the same three tables before each run, so a
 * test may delete, repair or even drop them. Messages open no window: the presenter set in
 * initTestCase records their text in m_messages and replies with m_answer, which a test sets
 * before the click that asks. The private helpers read the database directly, so a deletion is
 * judged by the stored rows and not just by what the dialog shows.
 */
#include "DatabaseErrorBox.h"
#include "DlgBereinigen.h"
#include "EDBUtils.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "NextModal.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// The clean-up dialog on both engines under clicks: each list from a database that holds every
// kind of surplus row, the deletions after Yes and No, the link repair and the page index.
namespace {

// One character longer than the 20 under which its partial service is filed: left(20) gives
// "2024-0815-Erweiterun".
const QString kLongPrj = QStringLiteral("2024-0815-Erweiterung");  // 21 characters

// The visible cells of the dialog's grid, a row as "a|b|c".
QStringList bereinigenGridRows(const QTableWidget* grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        // Hidden columns are left out, so the ID never gets into expected rows. A cell without an
        // item becomes an empty text, which keeps the number of separators the same in every row.
        for (int c = 0; c < grid->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

class TestDlgBereinigen final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        // Installed once, yet tests change m_answer later and rely on the change taking effect at
        // the next question.
        m_oldPresenter = SetMsgDlgPresenter(RecordMessages(m_messages, m_answer));
    }
    void cleanupTestCase() { SetMsgDlgPresenter(m_oldPresenter); }
    void init()
    {
        m_messages.clear();
        m_answer = mrYes;
        // Everything goes, whatever the previous run left: engineErrorKeepsTheList, for one, ends
        // without the Projekte table.
        for (const QString& table : m_tdb.dialect().tableNames(db()))
            DropTable(db(), table);
        // The definitions come from the schema by name, and the result is dereferenced at once, so
        // a name added here must exist there.
        for (const char* name : {"Projekte", "Teilleistungen", "Projektkosten"})
            for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), sql);
        const SqlDialect& d = m_tdb.dialect();
        // A null variant of string type is bound as NULL, unlike "". Rows of both kinds are
        // inserted, since a missing project or abbreviation can be stored either way.
        const QVariant null{QMetaType(QMetaType::QString)};
        // STD uses the standard partial services, OWN its own ones
        insert("Projekte", {"PROJ_NR", "TlSpec"}, {"STD", d.toColumnValue(false, ColumnType::Boolean)});
        // The dialect converts the flag because engines store booleans differently. TlSpec is what
        // separates OWN from STD: an abbreviation that is not standard is surplus under STD but
        // belongs under OWN.
        insert("Projekte", {"PROJ_NR", "TlSpec"}, {"OWN", d.toColumnValue(true, ColumnType::Boolean)});
        insert("Projekte", {"PROJ_NR", "PROJ_BESCH", "TlSpec"}, {kLongPrj, "Anbau", d.toColumnValue(true, ColumnType::Boolean)});
        insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"", "A"});     // standard
        insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {null, "B"});   // standard
        insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"STD", "A"});  // a standard one: stays
        // The standard abbreviations are A and B, from the two rows without a project. X is
        // neither, and STD has no services of its own, so this is the one row for btnGlobTL.
        insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"STD", "X"});  // not standard
        insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"OWN", "Y"});  // own: stays
        insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"OWN", ""});   // empty
        insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"OWN", null}); // empty
        // No project has this 20-character number; it matches only the start of the long one,
        // which is how btnLink1 and btnLink2 find it.
        insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {kLongPrj.left(20), "L"});  // lost link
        // A zero sum alone does not make a row surplus. The three zero rows are all listed, but
        // only STD 202403 may be deleted, because the other two are the first of their project.
        insert("Projektkosten", {"PROJ_NR", "MONAT", "AUFTR_SUM"}, {"STD", "202401", 0.0});  // first: stays
        // The sum is not zero, so this row never appears in the list, and it gives 202403 a
        // predecessor that differs from it.
        insert("Projektkosten", {"PROJ_NR", "MONAT", "AUFTR_SUM"}, {"STD", "202402", 5.0});
        insert("Projektkosten", {"PROJ_NR", "MONAT", "AUFTR_SUM"}, {"STD", "202403", 0.0});  // surplus
        insert("Projektkosten", {"PROJ_NR", "MONAT", "AUFTR_SUM"}, {"OWN", "202401", 0.0});  // only row: stays
    }

    // Each list button shows its rows, count and explanation; the delete buttons are enabled by
    // a list of their page and disabled again by a page change.
    void lists()
    {
        TDialogBereinigen dlg;
        show(dlg);
        QCOMPARE(driver::Child<QTabWidget>(&dlg, "PageControl1")->currentIndex(), 0);
        // Before a list has been requested there is nothing to delete, so the button starts
        // disabled and the count empty.
        QVERIFY(!driver::Child<QPushButton>(&dlg, "btnTLDelete")->isEnabled());
        QVERIFY(driver::Child<QLabel>(&dlg, "LbCount")->text().isEmpty());
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnLeerTL"), Qt::LeftButton);
        // The abbreviation stored as "" and the one stored as NULL both show as an empty cell,
        // hence two equal rows.
        QCOMPARE(bereinigenGridRows(driver::Child<QTableWidget>(&dlg, "DBGrid")), (QStringList{"OWN||", "OWN||"}));
        QCOMPARE(driver::Child<QLabel>(&dlg, "LbCount")->text(), QStringLiteral("2 Einträge"));
        QCOMPARE(driver::Child<QLabel>(&dlg, "Label1")->text(), QStringLiteral("Diese Teilleistungseinträge sind leer und können entfernt werden."));
        QVERIFY(driver::Child<QPushButton>(&dlg, "btnTLDelete")->isEnabled());
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnGlobTL"), Qt::LeftButton);
        QCOMPARE(bereinigenGridRows(driver::Child<QTableWidget>(&dlg, "DBGrid")), QStringList{"STD|X|"});
        QCOMPARE(driver::Child<QTableWidget>(&dlg, "DBGrid")->horizontalHeaderItem(1)->text(), QStringLiteral("Kürzel"));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnLink1"), Qt::LeftButton);
        // Shows the project with its full number, not the shortened one that the partial service
        // carries.
        QCOMPARE(bereinigenGridRows(driver::Child<QTableWidget>(&dlg, "DBGrid")), QStringList{kLongPrj + QStringLiteral("|Anbau")});
        QCOMPARE(driver::Child<QLabel>(&dlg, "Label1")->text(), QStringLiteral("Bei diesen Projekten sind die Verknüpfungen verloren gegangen."));

        QTabBar* tabs = driver::Child<QTabWidget>(&dlg, "PageControl1")->tabBar();
        // Clicks the tab itself rather than setting the index, so the page change takes the same
        // path as a user's.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(driver::Child<QTabWidget>(&dlg, "PageControl1")->currentIndex(), 1);
        QVERIFY(driver::Child<QLabel>(&dlg, "LbCount")->text().isEmpty());
        // The pages share one grid and one count, so a page change has to clear them; otherwise
        // rows of the old page would stand beside the new page's buttons.
        QCOMPARE(driver::Child<QTableWidget>(&dlg, "DBGrid")->rowCount(), 0);
        QVERIFY(!driver::Child<QPushButton>(&dlg, "btnVerlaufDelete")->isEnabled());
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnLeerVerlauf"), Qt::LeftButton);
        // Lists 202401 of both projects as well, although a deletion leaves those rows alone.
        QCOMPARE(bereinigenGridRows(driver::Child<QTableWidget>(&dlg, "DBGrid")), (QStringList{"OWN|202401|0", "STD|202401|0", "STD|202403|0"}));
        QVERIFY(driver::Child<QTableWidget>(&dlg, "DBGrid")->isColumnHidden(0));  // ID
        QVERIFY(driver::Child<QPushButton>(&dlg, "btnVerlaufDelete")->isEnabled());
        // Going back does not revive the earlier list: both delete buttons stay off until a list
        // is requested again.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QVERIFY(!driver::Child<QPushButton>(&dlg, "btnVerlaufDelete")->isEnabled());
        QVERIFY(!driver::Child<QPushButton>(&dlg, "btnTLDelete")->isEnabled());
    }

    // After its question a deletion removes exactly the surplus rows of its kind and shows the
    // list again from the database; No removes nothing.
    void deletions_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");  // partial services and project-course rows afterwards
        // Every row as rows() returns it. "|A" and "|B" are the standard services, with an empty
        // and a NULL project; "OWN|" stands twice, for the empty and the NULL abbreviation.
        const QStringList all{"|A", "|B", "2024-0815-Erweiterun|L", "OWN|", "OWN|", "OWN|Y", "STD|A", "STD|X",
                              "OWN|202401|0", "STD|202401|0", "STD|202402|5", "STD|202403|0"};
        QStringList empty = all, surplus = all, course = all;
        // removeAll takes out both "OWN|" entries, so the expected list drops from 12 rows to 10;
        // the other two kinds lose one row each.
        empty.removeAll(QStringLiteral("OWN|"));
        surplus.removeAll(QStringLiteral("STD|X"));
        course.removeAll(QStringLiteral("STD|202403|0"));
        const QString tl = QStringLiteral("Sollen diese Teilleistungen wirklich entfernt werden?");
        const QString vl = QStringLiteral("Sollen diese Verlaufseinträge wirklich entfernt werden?");
        // Each answer gives one row per kind of deletion, six in all. After No the expected rows
        // are the full set.
        for (const auto& [answer, tag] : {std::pair{int(mrYes), "yes"}, std::pair{int(mrNo), "no"}}) {
            const bool yes = answer == mrYes;
            QTest::addRow("empty partial services, %s", tag) << 0 << "btnLeerTL" << tl << answer << (yes ? empty : all);
            QTest::addRow("non-standard partial services, %s", tag) << 0 << "btnGlobTL" << tl << answer << (yes ? surplus : all);
            QTest::addRow("project course, %s", tag) << 1 << "btnLeerVerlauf" << vl << answer << (yes ? course : all);
        }
    }
    void deletions()
    {
        QFETCH(int, page);
        QFETCH(QString, list);
        QFETCH(QString, question);
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        TDialogBereinigen dlg;
        // Chosen before the list button is clicked, since a later page change would clear the
        // list.
        dlg.SetTabIndex(page);
        show(dlg);
        QTest::mouseClick(dlg.findChild<QPushButton*>(list), Qt::LeftButton);
        const QStringList shown = bereinigenGridRows(driver::Child<QTableWidget>(&dlg, "DBGrid"));
        // Without this check an empty list would let the comparison after No pass without proving
        // anything.
        QVERIFY(!shown.isEmpty());
        m_answer = answer;
        QTest::mouseClick(page == 0 ? driver::Child<QPushButton>(&dlg, "btnTLDelete") : driver::Child<QPushButton>(&dlg, "btnVerlaufDelete"), Qt::LeftButton);
        // Comparing the whole list also shows that the question came once and no other message
        // followed.
        QCOMPARE(m_messages, QStringList{question});
        QStringList actual = rows();
        // The queries have no ORDER BY, so both sides are sorted to make the comparison
        // independent of the engine's row order.
        actual.sort();
        left.sort();
        QCOMPARE(actual, left);
        // After No the grid must be unchanged. After Yes page 0 has nothing left to list, while
        // page 1 still shows two zero rows, the first of each project, which the deletion spares.
        if (answer == mrNo)
            QCOMPARE(bereinigenGridRows(driver::Child<QTableWidget>(&dlg, "DBGrid")), shown);
        else if (page == 0)
            QCOMPARE(driver::Child<QTableWidget>(&dlg, "DBGrid")->rowCount(), 0);  // listed again: nothing left
        else
            QCOMPARE(bereinigenGridRows(driver::Child<QTableWidget>(&dlg, "DBGrid")), (QStringList{"OWN|202401|0", "STD|202401|0"}));
    }

    // The partial services filed under the first 20 characters of a longer project number go
    // back to it after Yes.
    void linkRepair()
    {
        TDialogBereinigen dlg;
        show(dlg);
        // The refusal comes first, on the same dialog, so the repair that follows starts from an
        // untouched row.
        m_answer = mrNo;
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnLink2"), Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Sollen die Verknüpfungen in diesen Projekten wieder hersgestellt werden?")});
        QCOMPARE(select(QStringLiteral("SELECT PROJ_NR FROM Teilleistungen WHERE KUERZEL = 'L'")), QStringList{kLongPrj.left(20)});
        m_answer = mrYes;
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnLink2"), Qt::LeftButton);
        // Only the last entry counts here: the list already holds the question from both clicks,
        // followed by this report.
        QCOMPARE(m_messages.last(), QStringLiteral("Verknüpfungen wieder hergestellt"));
        QCOMPARE(select(QStringLiteral("SELECT PROJ_NR FROM Teilleistungen WHERE KUERZEL = 'L'")), QStringList{kLongPrj});
        QCOMPARE(bereinigenGridRows(driver::Child<QTableWidget>(&dlg, "DBGrid")), QStringList{kLongPrj + QStringLiteral("|Anbau")});
    }

    // An engine error (the projects table is gone) shows the SQL error box; the list stays.
    void engineErrorKeepsTheList()
    {
        TDialogBereinigen dlg;
        show(dlg);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnLeerTL"), Qt::LeftButton);
        const QStringList shown = bereinigenGridRows(driver::Child<QTableWidget>(&dlg, "DBGrid"));
        // Dropped after the first list was loaded, so that there is a list to keep and only the
        // next query fails.
        DropTable(db(), QStringLiteral("Projekte"));
        // Has to exist before the click, because the error box is modal and the click would not
        // return until something closes it.
        RejectModals<TDatabaseErrorBox> boxes;
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnGlobTL"), Qt::LeftButton);
        QCOMPARE(boxes.Titles.size(), 1);
        QCOMPARE(bereinigenGridRows(driver::Child<QTableWidget>(&dlg, "DBGrid")), shown);
        QCOMPARE(driver::Child<QLabel>(&dlg, "LbCount")->text(), QStringLiteral("2 Einträge"));
    }

    void pageIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("page");
        QTest::newRow("partial services") << 0 << 0;
        QTest::newRow("project course") << 1 << 1;
        // An index that matches no page, such as 4 or -1, opens the first page.
        QTest::newRow("a task of another dialog") << 4 << 0;
        QTest::newRow("negative") << -1 << 0;
    }
    void pageIndex()
    {
        QFETCH(int, index);
        QFETCH(int, page);
        // No row expects -2, so the comparison fails if the dialog never came up or the lambda
        // stopped early.
        int shown = -2;
        QString title;
        // Registered before the call below, which blocks until the OK click in the lambda closes
        // the dialog.
        OnNextModal(this, [&](QWidget* w) {
            auto* dlg = qobject_cast<TDialogBereinigen*>(w);
            QVERIFY(dlg);
            shown = driver::Child<QTabWidget>(dlg, "PageControl1")->currentIndex();
            title = dlg->windowTitle();
            QTest::mouseClick(driver::Child<QPushButton>(dlg, "OKBtn"), Qt::LeftButton);
        });
        ShowDialogBereinigen(index);
        QCOMPARE(shown, page);
        QCOMPARE(title, QStringLiteral("Daten bereinigen"));
    }

    // Every control a user operates has an accessible name; a picture of it (TestPicturePath).
    void accessibleNamesAndPicture()
    {
        TDialogBereinigen dlg;
        show(dlg);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnGlobTL"), Qt::LeftButton);
        // findChildren also returns widgets Qt creates inside the grid. Headers, the corner button
        // and children of item views are exempt, because the dialog does not name them. The test
        // goes by class name since the corner button's class is private to Qt.
        for (QWidget* w : dlg.findChildren<QWidget*>())
            if (w->inherits("QAbstractButton") || w->inherits("QAbstractItemView") || w->inherits("QTabBar"))
                QVERIFY2(!w->accessibleName().isEmpty() || w->parent()->inherits("QAbstractItemView") ||
                             w->inherits("QHeaderView") || w->inherits("QTableCornerButton"),
                         qPrintable(w->objectName() + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className())));
        QTest::qWait(50);  // the labels' new texts laid out
        QVERIFY(dlg.grab().save(TestPicturePath(QStringLiteral("DialogBereinigen.png"))));
    }

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    static void show(QWidget& w)
    {
        // Shown without exec, so the tests can click and check in plain sequence; only pageIndex
        // needs the modal way.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    void insert(const char* table, const QStringList& columns, const QVariantList& values) const
    {
        // Builds one named placeholder per column: two columns give ":v0,:v1", bound to values 0
        // and 1. Both lists must have the same length, as values are fetched by column position.
        // Table and column names go into the statement as text.
        QStringList marks;
        SqlBinds binds;
        for (int i = 0; i < columns.size(); ++i) {
            marks << QStringLiteral(":v%1").arg(i);
            binds.append({marks.last(), values.at(i)});
        }
        ExecQuery(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(QLatin1String(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                  binds);
    }
    // Returns each record in the same "a|b|c" form as the grid helper. NULL turns into an empty
    // text, so the result does not tell it from "".
    QStringList select(const QString& sql) const
    {
        QStringList values;
        QSqlQuery q = ExecQuery(db(), sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            values << cells.join(QLatin1Char('|'));
        }
        return values;
    }
    // Partial services and project-course rows.
    QStringList rows() const
    {
        // The sums come back as plain numbers, 5.0 as "5" and 0.0 as "0", which is how the
        // expected rows write them.
        return select(QStringLiteral("SELECT PROJ_NR, KUERZEL FROM Teilleistungen")) +
               select(QStringLiteral("SELECT PROJ_NR, MONAT, AUFTR_SUM FROM Projektkosten"));
    }

    TestDatabase m_tdb;
    QStringList m_messages;
    int m_answer = mrYes;
    TMsgDlgPresenter m_oldPresenter;
};

VARODAN_TEST_MAIN(TestDlgBereinigen)
#include "tst_DlgBereinigen.moc"

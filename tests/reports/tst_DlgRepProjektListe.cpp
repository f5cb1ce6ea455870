/*
 * Drives the project list designer through its own widgets on a test database and counts the rows
 * it reads. initTestCase registers the parameters Ort and Budget, creates their value table and
 * inserts four projects; the expected counts in the tests rest on exactly these rows. Conditions
 * go in as text in MemoPar, come back as rows of a filter grid, and reach the engine as SQL with
 * the values held apart. The tests with a dialog build a fresh one, so what they share is the
 * database and the global parameter list.
 */
#include "AllParams.h"
#include "DBUtil.h"
#include "DialogWahlParameter.h"
#include "FilterFrame.h"
#include "DlgRepProjektListe.h"
#include "EinstText.h"
#include "FrameRepTables.h"
#include "Global.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "RepDesignFixture.h"
#include "ReportSQLWork.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TableList.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "EDBUtils.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Collects message texts for as long as it lives. texts has to stay declared before boxes, which
// is given its address: members are built in order of declaration and destroyed in reverse, so the
// list outlives the recorder.
struct PrjListeMessages {
    QStringList texts;
    MessageBoxRecorder boxes{mrNo, MessageBoxRecorder::Presenter, &texts};
};

}  // namespace

// The project list's designer on the fixture's engine: Projekte its only table, the parameter
// condition shown as SQL but run from its rows with bound values, and text that does not read
// back refused.
class TestDlgRepProjektListe final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        InitRepDesignSchema(m_tdb);
        TProjektParamList& pp = *AllParams()->ProjParams();
        int id = 0;
        // IDs and sort numbers count up from 1: Ort gets 1, Budget 2.
        for (const auto& [name, typ] : {std::pair{"Ort", iftString}, std::pair{"Budget", iftFloat}}) {
            TProjektParam* p = pp.Add();
            p->SetDisplayName(QString::fromLatin1(name));
            p->Typ = typ;
            p->ID = ++id;
            p->SortNr = id;
            p->Size = 50;
        }
        // The value table is made after the loop, because CreateSQL works from the list and both
        // parameters must already be in it. Dropping first clears the way for the new table.
        DropTable(m_tdb.db(), pp.DatName());
        for (const QString& sql : pp.CreateSQL(&m_tdb.dialect()))
            ExecSql(m_tdb.db(), sql);
        pp.SaveParamDef();
        InitRepDesignRegistry();
        // Four projects, but only three get a parameter value below: 200 stays without a row in
        // the value table, so it may show up in a plain range and not under a condition on Ort.
        ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, Vorg) VALUES ('100', NULL), ('150', NULL), "
                                           "('200', NULL), ('300', NULL)"));
        // Statements need the column name, not the display name "Ort". Identifiers cannot be
        // bound, so they are quoted into the text, while the values are bound and O'Hara needs no
        // doubled quote here.
        const QString ort = m_tdb.dialect().quoteIdentifier(pp.ParamByDisplayName(QStringLiteral("Ort"))->FieldName());
        for (const auto& [nr, value] : {std::pair{"100", "Bonn"}, std::pair{"150", "O'Hara"}, std::pair{"300", "Bonn"}})
            ExecQuery(m_tdb.db(),
                      QStringLiteral("INSERT INTO %1 (PROJ_NR, %2) VALUES (:p, :v)")
                          .arg(m_tdb.dialect().quoteIdentifier(pp.DatName()), ort),
                      {{QStringLiteral(":p"), QString::fromLatin1(nr)}, {QStringLiteral(":v"), QString::fromLatin1(value)}});
    }
    void cleanupTestCase() { FreeRepDesignFixture(); }

    // The parameter dialog's text reads back into rows and runs with its values bound; text
    // that does not read back gives nothing to run.
    void paramTextReadsBack_data()
    {
        QTest::addColumn<QString>("field");  // display name; the text uses its column
        QTest::addColumn<QString>("rest");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("binds");
        QTest::newRow("text value") << "Ort" << "='Bonn'" << true << 1;
        QTest::newRow("quote inside") << "Ort" << "='O''Hara'" << true << 1;
        QTest::newRow("number") << "Budget" << ">100" << true << 1;
        QTest::newRow("blanks and brackets as the dialog writes") << "Ort" << " = 'Bonn'" << true << 1;
        // Refused rows expect 0 binds as well as false, so a condition that reads back halfway
        // must not leave the value of its valid first part behind.
        QTest::newRow("statement appended") << "Ort" << "='Bonn'; DELETE FROM Projekte" << false << 0;
        QTest::newRow("condition swallowed") << "Ort" << "='Bonn' or 1=1" << false << 0;
        // With no display name the column stays empty and the rest brings its own name, one that
        // is not in the parameter list.
        QTest::newRow("unknown field") << "" << "Weg='x'" << false << 0;
    }
    void paramTextReadsBack()
    {
        QFETCH(QString, field);
        QFETCH(QString, rest);
        QFETCH(bool, ok);
        QFETCH(int, binds);
        const TProjektParamList* pp = AllParams()->ProjParams();
        const QString column = field.isEmpty() ? QString() : pp->ParamByDisplayName(field)->FieldName();
        TReportCondition c;
        QCOMPARE(ParamConditionOfText(column + rest, pp, m_tdb.dialect(), c), ok);
        QCOMPARE(int(c.Binds.size()), binds);
        // The value belongs in Binds; finding it in the SQL text would mean it was pasted in.
        QVERIFY(!c.Text.contains(QLatin1String("Bonn")));
    }

    // The page's choices and the parameter condition narrow the rows OK reads; Projekte stays
    // the only table through a stored setting.
    void choicesNarrowRows_data()
    {
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        // Carries the closing bracket too, as the test puts only the opening one in front:
        // "'Bonn')" becomes "(column = 'Bonn')".
        QTest::addColumn<QString>("ortValue");  // empty: no parameter condition
        QTest::addColumn<int>("rows");
        QTest::newRow("all") << "" << "" << "" << 4;
        // Both ends count: 100, 150 and 200 give 3.
        QTest::newRow("range") << "100" << "200" << "" << 3;
        QTest::newRow("parameter") << "" << "" << "'Bonn')" << 2;
        // Bonn alone matches 100 and 300; the range up to 200 leaves only 100.
        QTest::newRow("range and parameter") << "100" << "200" << "'Bonn')" << 1;
        QTest::newRow("parameter with a quote") << "" << "" << "'O''Hara')" << 1;
    }
    void choicesNarrowRows()
    {
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(QString, ortValue);
        QFETCH(int, rows);
        PrjListeMessages messages;
        QStringList lines;
        {
            // The first dialog is gone before the second one is built, so the profile lines are
            // all that passes between them.
            TDlgReportProjektListe dlg;
            if (!von.isEmpty()) {
                QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditProjekt1"), von);
                QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditProjekt2"), bis);
                // Nothing here clicks the button: typing the range has to select it.
                QVERIFY(driver::Child<QRadioButton>(&dlg, "RbEinProj")->isChecked());
            }
            if (!ortValue.isEmpty())
                driver::Child<QPlainTextEdit>(&dlg, "MemoPar")->setPlainText(QLatin1Char('(') + ortColumn() + QStringLiteral(" = ") + ortValue);
            // Gives the first dialog a second table, so that the count of 1 below has something to
            // prove: neither storing nor reading may carry Zeiten over.
            dlg.ReportSQL().AddTable(QStringLiteral("Zeiten"), QStringLiteral("Projekte"), QStringLiteral("PROJ_NR"),
                                     QStringLiteral("PROJ_NR"));
            lines = dlg.ProfileLines();
        }
        TDlgReportProjektListe dlg;
        dlg.ApplyProfileText(JoinEinstLines(lines), QStringLiteral("Probe"));
        QCOMPARE(dlg.ReportSQL().TableCount(), 1);
        QCOMPARE(dlg.ReportSQL().GetTable(0)->TableName(), QStringLiteral("Projekte"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* TreeView = driver::Child<QTreeWidget>(&dlg, "TreeView");
        const QList<QTreeWidgetItem*> roots = TreeView->findItems(QStringLiteral("Proj."), Qt::MatchStartsWith);
        QVERIFY(!roots.isEmpty() && roots.first()->childCount() > 0);
        TreeView->setCurrentItem(roots.first()->child(0));
        // Set up before the click, since the runner must be in place when inserting a column asks
        // for confirmation.
        DialogRunnerGuard columns(ConfirmRepDesignColumns());
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnSpalteHinzu"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        // Checked before the rows, so a refusal fails with its own message text instead of a
        // missing result.
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('|'))));
        QVERIFY(dlg.Rows());
        QCOMPARE(dlg.Rows()->RecordCount(), rows);
    }

    // "Wählen" shows the condition as rows and takes the dialog's result back as SQL text;
    // the "none" text opens an empty grid.
    void parameterDialog()
    {
        TDlgReportProjektListe dlg;
        auto* MemoPar = driver::Child<QPlainTextEdit>(&dlg, "MemoPar");
        // Read from the fresh dialog, so the test does not depend on the wording. ParamText is
        // empty although the memo shows this text, so it does not count as a condition.
        const QString none = MemoPar->toPlainText();
        QVERIFY(dlg.ParamText().isEmpty());
        // "?" tells a callback that found no dialog from a grid whose first field is really empty.
        QString firstField = QStringLiteral("?");
        // Queued before the click, because the modal dialog runs its own event loop and the click
        // returns only once it is closed. The callback runs inside that loop.
        QTimer::singleShot(0, this, [&] {
            auto* wahl = qobject_cast<TDialogWahlParameter*>(QApplication::activeModalWidget());
            if (!wahl)
                return;
            firstField = driver::Child<TFilterFrame>(wahl, "fg")->Cells(TFilterFrame::colFeld, 1);
            QTest::mouseClick(driver::Child<QPushButton>(wahl, "CancelBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnParameter"), Qt::LeftButton);
        QCOMPARE(firstField, QString());
        QCOMPARE(MemoPar->toPlainText(), none);

        MemoPar->setPlainText(QLatin1Char('(') + ortColumn() + QStringLiteral(" = 'Bonn')"));
        QTimer::singleShot(0, this, [&] {
            auto* wahl = qobject_cast<TDialogWahlParameter*>(QApplication::activeModalWidget());
            if (!wahl)
                return;
            // firstField is empty from the first round, so a callback that does not get this far
            // cannot pass as "Ort".
            firstField = driver::Child<TFilterFrame>(wahl, "fg")->Cells(TFilterFrame::colFeld, 1);
            driver::Child<TFilterFrame>(wahl, "fg")->SetCells(TFilterFrame::colWert, 1, QStringLiteral("Köln"));
            QTest::mouseClick(driver::Child<QPushButton>(wahl, "OKBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnParameter"), Qt::LeftButton);
        QCOMPARE(firstField, QStringLiteral("Ort"));
        // Only the value has changed; the column name, blanks and brackets come back in the form
        // they were put in.
        QCOMPARE(MemoPar->toPlainText(), QLatin1Char('(') + ortColumn() + QStringLiteral(" = 'Köln')"));
    }

    // A stored condition that does not read back is refused with a message, nothing runs.
    void badParamTextRefused()
    {
        PrjListeMessages messages;
        TDlgReportProjektListe dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // A valid start followed by a second condition, a bracket that was not opened and an SQL
        // comment.
        driver::Child<QPlainTextEdit>(&dlg, "MemoPar")->setPlainText(ortColumn() + QStringLiteral("='Bonn' or 1=1) --"));
        auto* TreeView = driver::Child<QTreeWidget>(&dlg, "TreeView");
        TreeView->setCurrentItem(TreeView->topLevelItem(0)->child(0));
        DialogRunnerGuard columns(ConfirmRepDesignColumns());
        // OK is not needed here: inserting the column already brings the one message.
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnSpalteHinzu"), Qt::LeftButton);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(!dlg.Rows());
    }

private:
    // Gives the bare, unquoted column name as the condition text uses it. It relies on
    // initTestCase having added Ort, as the lookup result is used unchecked.
    QString ortColumn() const
    {
        return AllParams()->ProjParams()->ParamByDisplayName(QStringLiteral("Ort"))->FieldName();
    }

    TestDatabase m_tdb;
};

VARODAN_TEST_MAIN(TestDlgRepProjektListe)
#include "tst_DlgRepProjektListe.moc"

// The activities window under real keys: the entry dialog's modal use adds the typed activity
// last in the last group, selected, and OK stores it with the next abbreviation; Enter in the
// search field closes and drops unsaved edits; the window filter joins the read filter.
#include "ConnectionGlobals.h"
#include "DialogTaetig.h"
#include "FilterDefs.h"
#include "FrameGridTaetigkeiten.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "NextModal.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TaetigItem.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VstGridModel.h"
#include "WidgetDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <optional>

// Runs TDialogTaetig against a test database and checks the outcome both in its grid and in the
// Taetigkeiten table. Schema, language strings and a message recorder are set up once, while
// init() refills the table before each test function and data row, so a test may change rows
// freely. The tests find widgets by object name, click or type, then read the focused row with
// current() and the table with stored(). Comparing the two shows which edits have reached the
// database and which exist only in the window.
class TestDialogTaetig final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    // Held in an optional so that its lifetime can be set by hand: initTestCase() creates it, and
    // cleanupTestCase() destroys it before the language strings are removed.
    std::optional<MessageBoxRecorder> m_boxes;
    QSqlDatabase db() const { return m_fixture.db(); }

    // Returns "Kuerzel BEZEICH" per row in Sort order, so a comparison also catches a row stored
    // at the wrong position.
    QStringList stored() const
    {
        QStringList rows;
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Kuerzel, BEZEICH FROM Taetigkeiten ORDER BY Sort"));
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        return rows;
    }
    // The cast is unchecked and relies on this grid's model holding TTaetigItem rows.
    static TTaetigItem* current(TDialogTaetig& w)
    {
        auto* f = driver::Child<TFrameGridTaetigkeiten>(&w, "FrameGridTaetigkeiten");
        return static_cast<TTaetigItem*>(f->Model()->ItemFromIndex(f->vst->currentIndex()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QStringLiteral("Taetigkeiten")), false))
            ExecSql(db(), s);
        m_boxes.emplace(mrYes);
    }
    void cleanupTestCase()
    {
        m_boxes.reset();
        SetSprachStrings(nullptr);
    }
    void init()
    {
        ExecSql(db(), QStringLiteral("DELETE FROM Taetigkeiten"));
        // Two groups, 01 and 02, with their activities below them. Group 02 comes last and already
        // has two, which fixes the next free abbreviation at 02.03.
        ExecSql(db(), QStringLiteral("INSERT INTO Taetigkeiten (Kuerzel, BEZEICH, Sort) VALUES ('01', 'Planung', 1), "
                                     "('01.01', 'Entwurf', 2), ('02', 'Bau', 3), ('02.01', 'Aufmaß', 4), ('02.02', 'Abnahme', 5)"));
    }

    // The entry dialog's road: modal, the typed activity added and focused, OK stores it.
    void modalUseAddsTheTypedActivity()
    {
        QString focused;
        int column = -1;
        // Registered before AddTaetigModal() because that call blocks until the dialog closes. The
        // values are copied out and compared afterwards: a failing QCOMPARE in here would return
        // from the lambda before the click on OK and leave the dialog open.
        OnNextModal(this, [&](QWidget* modal) {
            auto* w = qobject_cast<TDialogTaetig*>(modal);
            QVERIFY(w);
            if (TTaetigItem* item = current(*w))
                focused = item->Bezeich();
            column = driver::Child<TFrameGridTaetigkeiten>(w, "FrameGridTaetigkeiten")->vst->currentIndex().column();
            QTest::mouseClick(driver::Child<QPushButton>(w, "BtnOK"), Qt::LeftButton);
        });
        QVERIFY(AddTaetigModal(nullptr, QStringLiteral("Bauleitung")));
        QCOMPARE(focused, QStringLiteral("Bauleitung"));
        QCOMPARE(column, 1);
        QCOMPARE(stored(), (QStringList{"01 Planung", "01.01 Entwurf", "02 Bau", "02.01 Aufmaß", "02.02 Abnahme", "02.03 Bauleitung"}));
    }

    void enterInTheSearchClosesWithoutSaving()
    {
        TWindowRequest request;
        request.right = 2;
        TDialogTaetig w(request);
        w.resize(600, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnZeileAnf"), Qt::LeftButton);
        QCOMPARE(current(w)->Bezeich(), QStringLiteral("Neuer Eintrag"));
        auto* search = driver::Child<QLineEdit>(&w, "EditSuchNr");
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("Ab"));
        QVERIFY(driver::Child<QToolButton>(&w, "btnCloseSuche")->isVisibleTo(&w));
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        // The result is mrOk although the new row was dropped, so mrOk alone does not tell that
        // anything was saved; the table still has its five rows.
        QCOMPARE(w.ModalResult(), int(mrOk));
        QCOMPARE(stored().size(), 5);
    }

    // On an empty list a row cannot be made without a group; a new group is stored at once.
    void buttonsOnAnEmptyList()
    {
        ExecSql(db(), QStringLiteral("DELETE FROM Taetigkeiten"));
        // A recorder of its own, so the texts counted below come from this test alone.
        std::optional<MessageBoxRecorder> shown(std::in_place, mrYes);
        TWindowRequest request;
        request.right = 2;
        TDialogTaetig w(request);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnZeileEinf"), Qt::LeftButton);
        QCOMPARE(shown->texts(), QStringList{SprachStrings()->LoadStr(6792)});
        QVERIFY(stored().isEmpty());
        QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnGruppe"), Qt::LeftButton);
        QCOMPARE(stored(), QStringList{QStringLiteral("01 Neue Gruppe")});
        // With group 01 present the same kind of request now succeeds: the row becomes 01.01 and
        // no second message appears.
        QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnZeileAnf"), Qt::LeftButton);
        QCOMPARE(current(w)->Kuerzel(), QStringLiteral("01.01"));
        // Copied first, since the recorder and its texts are gone after reset().
        const QStringList texts = shown->texts();
        shown.reset();
        QCOMPARE(texts.size(), 1);
        w.close();
    }

    void filters_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("gesamt");
        QTest::addColumn<int>("rows");
        // '02%' matches the group row 02 as well as 02.01 and 02.02, hence 3. The joined case
        // loses 02.02 Abnahme and leaves 2.
        QTest::newRow("read filter alone") << "" << "Kuerzel LIKE '02%'" << "Kuerzel LIKE '02%'" << 3;
        QTest::newRow("both joined") << "BEZEICH <> 'Abnahme'" << "Kuerzel LIKE '02%'"
                                     << "(BEZEICH <> 'Abnahme') and (Kuerzel LIKE '02%')" << 2;
    }
    void filters()
    {
        QFETCH(QString, own);
        QFETCH(QString, read);
        QFETCH(QString, gesamt);
        QFETCH(int, rows);
        TWindowRequest request;
        request.right = 2;
        request.readFilter = read;
        TDialogTaetig w(request);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Before the window has a filter of its own, the read filter stands alone and without
        // brackets.
        QCOMPARE(w.GesamtFilter(), read);
        w.FilterString = own;
        w.ApplyFilter();
        QCOMPARE(w.GesamtFilter(), gesamt);
        QCOMPARE(int(driver::Child<TFrameGridTaetigkeiten>(&w, "FrameGridTaetigkeiten")->Model()->ItemsInViewOrder().size()), rows);
        // The caller owns the returned field, so the unique_ptr deletes it.
        std::unique_ptr<TFilterField> field(w.GetFilterField(1));
        QCOMPARE(field->FieldName, QStringLiteral("KUERZEL"));
        QCOMPARE(field->TableName, QStringLiteral("Taetigkeiten"));
        w.close();
    }
};

VARODAN_TEST_MAIN(TestDialogTaetig)
#include "tst_DialogTaetig.moc"

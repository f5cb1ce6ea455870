// The favourites dialog on both engines under clicks: each kind with its preview, ticks give
// exactly the individual list, the maximum of the last used is stored, a switch to another user
// after a change asks first, OK without changes keeps what was stored, and a user outside the
// write filter cannot be saved.
#include "AllParams.h"
#include "ConnectionGlobals.h"
#include "DlgFavoriten.h"
#include "FrameGridTaetigkeiten.h"
#include "FrameWahlProjekt.h"
#include "Global.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "PrjTree.h"
#include "PrjTreeModel.h"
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
#include "ProjektParam.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

// Drives TDialogFavoriten by clicks and checks its preview, its change flag and the rows it leaves
// in Favoriten and ProjFav. Projects, activities and the users AB and CD are inserted once; init()
// clears the stored favourites, reloads the project tree and resets the recorded messages before
// each test. AB is the current user, so openDialog() starts with AB's favourites. Messages do not
// block: the presenter installed in initTestCase() notes their text in m_messages and answers with
// m_answer, which a test must set before the action that asks.
class TestDlgFavoriten final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QStringList m_messages;
    int m_answer = mrNo;
    // The presenter found at the start, put back in cleanupTestCase() so that none stays installed
    // that uses this object's members.
    TMsgDlgPresenter m_previous;
    QSqlDatabase db() const { return m_fixture.db(); }

    // The write filter is set before the dialog is shown. The caller owns the dialog, which is
    // destroyed at the end of the test.
    std::unique_ptr<TDialogFavoriten> openDialog(const QString& writeFilter = {})
    {
        auto dlg = std::make_unique<TDialogFavoriten>();
        dlg->RechteFilterW = writeFilter;
        dlg->show();
        // QVERIFY expands to a plain return, which does not compile in a function that returns a
        // value, so it sits in a lambda. If it fails, the failure is recorded but the dialog is
        // still returned.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(dlg.get())); }();
        return dlg;
    }
    // The kind button of an area, by the name the dialog gives it ("rbPrjFavIndiv").
    static QRadioButton* kindButton(const std::unique_ptr<TDialogFavoriten>& dlg, int area, int kind)
    {
        // Indexed by the kind, so the order must follow the ft values 0 to 3, which are also what
        // Favoriten.Typ stores. For example fbTaetig with ftLast (3) gives "rbTaetigFavLast".
        static const char* const kinds[] = {"None", "Filter", "Indiv", "Last"};
        const QString name = QStringLiteral("rb%1Fav%2").arg(QLatin1String(area == fbPrj ? "Prj" : "Taetig"), QLatin1String(kinds[kind]));
        return driver::Child<QRadioButton>(dlg.get(), name);
    }
    // Returns "Typ/MaxLastProjects", such as "3/5", for one user and area, or QString() if there
    // is no row; the tests use the latter to show that nothing was stored.
    QString favRow(const char* user, const char* area) const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Typ, MaxLastProjects FROM Favoriten WHERE KUERZEL = :k AND BEREICH = :b"),
                                {{QStringLiteral(":k"), QLatin1String(user)}, {QStringLiteral(":b"), QLatin1String(area)}});
        return q.next() ? q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() : QString();
    }
    // ProjFav holds project numbers and activity abbreviations in the same column, so the result
    // mixes both areas, sorted as text.
    QStringList projFav(const char* user) const
    {
        QStringList rows;
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT PROJ_NR FROM ProjFav WHERE KUERZEL = :k ORDER BY PROJ_NR"),
                                {{QStringLiteral(":k"), QLatin1String(user)}});
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const char* name : {"Projekte", "Teilleistungen", "ProjektParamDef", "Taetigkeiten", "Favoriten", "ProjFav", "Kostenstellen",
                                 "Rechte"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), s);
        // Must come before the loop below, which takes the statements for the project parameters
        // from AllParams().
        SetAllParams(std::make_unique<TAllParams>(true));
        for (const QString& s : AllParams()->ProjParams()->CreateSQL())
            ExecSql(db(), s);
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH, SortNr) VALUES ('P1', '', 'Haus', '1'), "
                                     "('P2', '', 'Brücke', '2'), ('P3', '', 'Halle', '3')"));
        ExecSql(db(), QStringLiteral("INSERT INTO Taetigkeiten (KUERZEL, BEZEICH, Sort) VALUES ('01', 'Planung', 1), ('01.01', 'Entwurf', 2), "
                                     "('01.02', 'Statik', 3)"));
        // The flag is bound rather than written as a literal, which leaves its spelling to the
        // driver of the engine in use; the one placeholder serves both rows.
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) VALUES ('M1', 'AB', 'Berta Anders', :t), "
                                       "('M2', 'CD', 'Carl Dorn', :t)"),
                  {{QStringLiteral(":t"), true}});
        SetCurrentUserName(QStringLiteral("AB"));
        m_previous = SetMsgDlgPresenter(RecordMessages(m_messages, m_answer));
    }
    void cleanupTestCase()
    {
        SetMsgDlgPresenter(m_previous);
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
    }
    void init()
    {
        // Starts each test with a new TGlobal, so nothing kept in it by one test reaches the next.
        SetGlobal(std::make_unique<TGlobal>());
        ExecSql(db(), QStringLiteral("DELETE FROM Favoriten"));
        ExecSql(db(), QStringLiteral("DELETE FROM ProjFav"));
        GetPrjTree()->LoadFromDB(true);
        m_messages.clear();
        // switchingUserAsksFirst() changes the answer, so it goes back to No here.
        m_answer = mrNo;
    }

    // "keine Favoriten" previews every project; "individuell" exactly the ticks; a tick taken
    // back leaves the list but marks the dialog changed; OK stores the individual list.
    void kindsAndPreview()
    {
        auto dlg = openDialog();
        QVERIFY(kindButton(dlg, fbPrj, ftNone)->isChecked());
        QCOMPARE(dlg->PreviewPrj(), (QStringList{"P1", "P2", "P3"}));
        QTest::mouseClick(kindButton(dlg, fbPrj, ftIndiv), Qt::LeftButton);
        QVERIFY(dlg->Changed());
        // Choosing the individual kind starts with no ticks, so the preview drops from three
        // projects to none, and the choice alone counts as a change.
        QCOMPARE(dlg->PreviewPrj(), QStringList{});
        auto* projekte = driver::Child<TFrameWahlProjekt>(dlg, "FrameWahlProjekt");
        projekte->CheckAll(true);
        QCOMPARE(dlg->PreviewPrj(), (QStringList{"P1", "P2", "P3"}));
        // The tick is taken back through the model, with the same role a check box uses, and the
        // preview must follow without any further call.
        const QModelIndex p2 = projekte->Model().FindTreeItemVst(QStringLiteral("P2"), true);
        projekte->Model().setData(p2, Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(dlg->PreviewPrj(), (QStringList{"P1", "P3"}));
        // activities: ticks go to the list and the preview grid
        driver::Child<QTabWidget>(dlg, "PageControlFavBereich")->setCurrentIndex(fbTaetig);
        QTest::mouseClick(kindButton(dlg, fbTaetig, ftIndiv), Qt::LeftButton);
        TVstGridModel* model = driver::Child<TFrameGridTaetigkeiten>(dlg, "fgtAlle")->Model();
        // Only 01.02 is ticked. The check on 01.01 below shows that its neighbour in the same
        // group stays out.
        for (const TVstGridDataCustom* item : model->ItemsInViewOrder())
            if (static_cast<const TTaetigItem*>(item)->Kuerzel() == QLatin1String("01.02"))
                model->SetChecked(model->IndexOfItem(item), true);
        QVERIFY(dlg->FwTaetig().isFavorit(QStringLiteral("01.02")));
        QVERIFY(!dlg->FwTaetig().isFavorit(QStringLiteral("01.01")));
        // the command is hidden in this edition: the picture for the eye comes from here
        dlg->grab().save(TestPicturePath(QStringLiteral("favoriten.png")));
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnOK"), Qt::LeftButton);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // Only the part before the slash, the kind, is compared: 2 is ftIndiv. The maximum has no
        // bearing on this case.
        QCOMPARE(favRow("AB", "FrmProj").section(QLatin1Char('/'), 0, 0), QStringLiteral("2"));
        // ticking an activity ticks its group too
        QCOMPARE(projFav("AB"), (QStringList{"01", "01.02", "P1", "P3"}));
    }

    // The expected "3/3" holds two different things: the kind ftLast, then the maximum set in the
    // spin box.
    void lastUsedStoresItsMaximum()
    {
        auto dlg = openDialog();
        QTest::mouseClick(kindButton(dlg, fbPrj, ftLast), Qt::LeftButton);
        driver::Child<QSpinBox>(dlg, "EditMaxLastProjects")->setValue(3);
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnOK"), Qt::LeftButton);
        QCOMPARE(favRow("AB", "FrmProj"), QStringLiteral("3/3"));
    }

    void okWithoutChangesKeepsTheStoredFavourites()
    {
        // Inserted before the dialog is opened, since it is the opening that reads the stored kind
        // and maximum. The 5 must show in the spin box and survive OK.
        ExecSql(db(), QStringLiteral("INSERT INTO Favoriten (KUERZEL, BEREICH, Typ, MaxLastProjects) VALUES ('AB', 'FrmProj', 3, 5)"));
        auto dlg = openDialog();
        QVERIFY(kindButton(dlg, fbPrj, ftLast)->isChecked());
        QCOMPARE(driver::Child<QSpinBox>(dlg, "EditMaxLastProjects")->value(), 5);
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnOK"), Qt::LeftButton);
        QCOMPARE(favRow("AB", "FrmProj"), QStringLiteral("3/5"));
    }

    void switchingUserAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("storedForAB");
        QTest::newRow("No drops the change") << int(mrNo) << "";
        // The test never touches the spin box, so the 10 is the maximum the dialog itself supplies
        // when none is stored.
        QTest::newRow("Yes stores it") << int(mrYes) << "3/10";
    }
    void switchingUserAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QString, storedForAB);
        // CD gets kind 1, ftFilter, which differs from the ftLast chosen for AB. The checked
        // button after the switch therefore proves that CD's own favourites were loaded, not AB's
        // kept.
        ExecSql(db(), QStringLiteral("INSERT INTO Favoriten (KUERZEL, BEREICH, Typ) VALUES ('CD', 'FrmProj', 1)"));
        auto dlg = openDialog();
        QTest::mouseClick(kindButton(dlg, fbPrj, ftLast), Qt::LeftButton);
        m_answer = answer;
        // Returns true for both answers: No and Yes differ only in whether AB's change is written,
        // not in whether the switch takes place.
        QVERIFY(dlg->SwitchUser(QStringLiteral("CD")));
        QCOMPARE(m_messages, QStringList{QStringLiteral("Sollen die Änderungen für Benutzer AB gespeichert werden")});
        QCOMPARE(dlg->Ma(), QStringLiteral("CD"));
        QCOMPARE(driver::Child<QLabel>(dlg, "LabelName")->text(), QStringLiteral("Carl Dorn"));
        QVERIFY(kindButton(dlg, fbPrj, ftFilter)->isChecked());
        // Loading the other user sets buttons too, but this must not count as a change, or the
        // next switch would ask again.
        QVERIFY(!dlg->Changed());
        QCOMPARE(favRow("AB", "FrmProj"), storedForAB);
        dlg->reject();
    }

    void userOutsideTheWriteFilter()
    {
        // The filter admits only CD while the dialog works on AB, so OK must show the message,
        // stay open and write no row.
        auto dlg = openDialog(QStringLiteral("KUERZEL = 'CD'"));
        QTest::mouseClick(kindButton(dlg, fbPrj, ftLast), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnOK"), Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{SprachStrings()->LoadStr(2278)});
        QVERIFY(dlg->isVisible());
        QCOMPARE(favRow("AB", "FrmProj"), QString());
        dlg->reject();
    }
};

VARODAN_TEST_MAIN(TestDlgFavoriten)
#include "tst_DlgFavoriten.moc"

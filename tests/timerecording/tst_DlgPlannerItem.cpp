// The entry dialogs under real keys and clicks on both engines: pickers opened by typing,
// the locked-project and no-project messages, kind changes, Escape, remembered values, the
// standard pause, the date range's day count, the parameters in the caller's transaction and
// the accessible names; a grab of each dialog is saved (TestPicturePath).
#include "AllParams.h"
#include "DlgPlannerItemZeit.h"
#include "DlgPlannerItemZeitDrop.h"
#include "DlgPlannerItemZeitraum.h"
#include "BemerkMemo.h"
#include "EntryFixture.h"
#include "ExtIniFile.h"
#include "FrameProjektparameter.h"
#include "Global.h"
#include "KalenderKern.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyMaskEdit.h"
#include "PauseWork.h"
#include "PopFormButton.h"
#include "PrjColumnWork.h"
#include "PrjPopUpForms.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProgramInfo.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "SaveDlgValues.h"
#include "SchemaTables.h"
#include "SollIst.h"
#include "SpinEdit.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "Transaction.h"
#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <optional>

namespace {

// Simulated keys and clicks drive three entry dialogs against a seeded test database, and the
// outcome is read from field texts, the dialogs' getters, result() and the recorded message boxes.
// initTestCase builds tables, project tree, parameter definitions and the recorder once; init then
// resets the globals, the recorded messages and the stored dialog values before each data row,
// because tests change all of these. A typical test fills a dialog with fillNew, shows it without
// blocking through showDialog, and reaches its controls by object name. Two tests carry on past
// the dialog and write its parameter values into the database, to check what a rollback or a
// refused save leaves behind.
const char* const kDlgHolidays = "[T;Test]\nR01=T-N;Ohne;\n";

// Every control a user can operate, outside the parameter grid (which names its own).
QStringList entryDialogUnnamedControls(QWidget* dialog, QWidget* skip)
{
    // Collects offenders instead of stopping at the first, each as objectName/ClassName, so a
    // failed comparison with the empty list prints which controls lack a name.
    QStringList unnamed;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // findChildren searches the whole tree and includes hidden widgets, so controls are
        // checked even if the dialog was never shown.
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
                             || qobject_cast<QPlainTextEdit*>(w);
        // skip may be null; otherwise everything below that widget is left out.
        if (!control || (skip && skip->isAncestorOf(w)))
            continue;
        if (w->accessibleName().isEmpty())
            unnamed << w->objectName() + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
    }
    return unnamed;
}

}  // namespace

// QtTest runs the private slots in declaration order, with init before each data row; a slot
// ending in _data supplies the rows for its namesake. The database is shared by all tests: init
// empties just Pausen and ZeitParam, so a test that fills another table has to clear it itself.
class TestDlgPlannerItem final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    // Optional, so that the recorder can be created late in initTestCase and destroyed first in
    // cleanupTestCase instead of living as long as the test object.
    std::optional<MessageBoxRecorder> m_boxes;
    // One entry per message box, added by the onBox callback while the box is being answered:
    // "picker open" or "picker closed".
    QStringList m_pickerAliveAtMessage;

    QSqlDatabase db() const { return m_fixture.db(); }
    // Times on the fixed day 6 May 2024, a Monday; at(8, 0) is 2024-05-06 08:00.
    static QDateTime at(int h, int m) { return QDateTime(D(2024, 5, 6), QTime(h, m)); }

    // The entry dialogs' controls, by the names the dialogs give them.
    static TMyMaskEdit* timeEdit(const QDialog& dlg, const char* name) { return driver::Child<TMyMaskEdit>(&dlg, name); }
    static QLineEdit* lineEdit(const QDialog& dlg, const char* name) { return driver::Child<QLineEdit>(&dlg, name); }
    static QAbstractButton* button(const QDialog& dlg, const char* name) { return driver::Child<QAbstractButton>(&dlg, name); }
    // The frame with the parameter grid; accessibleNames passes it as the part to skip, the
    // parameter tests fill it by parameter name.
    static TFrameProjektparameter* parameters(const QDialog& dlg)
    {
        return driver::Child<TFrameProjektparameter>(&dlg, "FrameParameter");
    }
    // A click on a radio button or check box, on its mark beside the caption.
    static void clickBox(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2)); }
    // A new work entry from 08:00 to 10:00 of employee AB, shown without blocking.
    void fillNew(TDialogPlannerItemZeit& dlg)
    {
        dlg.SetMa(QStringLiteral("AB"));
        dlg.SetTyp(ztArbeit);
        // -1 marks an entry that is not stored yet; kindChanges overwrites it with 5 to get an
        // existing one. No project is set here, so tests that expect OK to accept a work entry add
        // one themselves.
        dlg.SetItemID(-1);
        dlg.SetStartDateTime(at(8, 0));
        dlg.SetEndDateTime(at(10, 0));
        dlg.SetReadOnly(false);
    }
    static void showDialog(QDialog& dlg)
    {
        // show() instead of exec() returns at once and leaves the test in control. QVERIFY returns
        // from the function it stands in, so a failure here marks the test as failed but leaves
        // just this helper, not the calling test.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    }
    void grab(QWidget& w, const QString& name)
    {
        // The picture is saved for people to look at and is compared with nothing; a directory
        // that can't be written fails the test through the QVERIFY on save.
        const QString dir = TestPicturePath(QStringLiteral("grabs"));
        QDir().mkpath(dir);
        QVERIFY(w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first, so that the values init and the dialogs store later go to the temporary
        // directory and not into the user's own settings.
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        // The expected messages and captions in the tests are the German texts, so the language
        // has to be fixed to "ger".
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        // Each table definition can yield several statements, hence the inner loop. Zeiten,
        // ZeitSerien and Soll_Ist are not in this list; parametersAsValues creates them when they
        // are missing.
        for (const char* name : {"Projekte", "Teilleistungen", "Kostenstellen", "WochenStd", "IniData", "Pausen",
                                 "ProjektParamDef", "ZeitParamDef", "Taetigkeiten", "Vorgaenge"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), s);
        // The holiday text is bound as a parameter, so its line breaks and semicolons need no
        // quoting. Its T-N is also the region of the employee inserted below.
        ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES (:h)"),
                  {{QStringLiteral(":h"), QString::fromUtf8(kDlgHolidays)}});
        SetAllParams(std::make_unique<TAllParams>(true));
        // Ort has to be in the list before CreateSQL is asked for its statements, because the
        // parameter tests later select a column Ort from ZeitParam.
        TProjektParam* ort = AllParams()->ZeitParams()->Add();
        ort->SetDisplayName(QStringLiteral("Ort"));
        ort->ID = 1;
        for (TProjektParamList* list : {AllParams()->ZeitParams(), AllParams()->ProjParams()})
            for (const QString& s : list->CreateSQL())
                ExecSql(db(), s);
        const SqlDialect& d = m_fixture.dialect();
        // Pre-incremented in the insert, so the projects get the sort numbers 1, 2 and 3 in the
        // order of the list.
        int sort = 0;
        // Two numbers begin with 4, so "4" alone leaves the choice open while "47" and "48" each
        // lead to one project. 4800 is the locked one; P1 is open but has no partial services,
        // which partialServicePicker relies on.
        for (const auto& [nr, bez, locked] : {std::tuple{"4711", "Bürobau", false}, std::tuple{"4800", "Altbau", true},
                                              std::tuple{"P1", "Planung", false}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, SortNr, Abgeschlossen, Locked) "
                                           "VALUES (:nr, :bez, :sort, :abg, :locked)"),
                      {{QStringLiteral(":nr"), QString::fromLatin1(nr)},
                       {QStringLiteral(":bez"), QString::fromUtf8(bez)},
                       {QStringLiteral(":sort"), ++sort},
                       {QStringLiteral(":abg"), d.toColumnValue(false, ColumnType::Boolean)},
                       {QStringLiteral(":locked"), locked ? 1 : 0}});
        // LP9 exists in project 4711 but is not offered for selection; this separates "not
        // offered" from "does not exist" in the checks on partial services.
        for (const auto& [kuerzel, inPopup] : {std::pair{"LP1", true}, std::pair{"LP9", false}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH, InPopup) "
                                           "VALUES ('4711', :k, :b, :p)"),
                      {{QStringLiteral(":k"), QString::fromLatin1(kuerzel)},
                       {QStringLiteral(":b"), QString(QStringLiteral("Phase ") + QString::fromLatin1(kuerzel))},
                       {QStringLiteral(":p"), d.toColumnValue(inPopup, ColumnType::Boolean)}});
        // The entry date 1 January 2020 is what the "before employment" row of seriesDatesRefused
        // runs into. M1 is the number of this employee, AB the short name the dialogs work with.
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Region, Personal, EintrDat) "
                                       "VALUES ('M1', 'AB', 'Berta Anders', 'T-N', :p, :e)"),
                  {{QStringLiteral(":p"), d.toColumnValue(true, ColumnType::Boolean)},
                   {QStringLiteral(":e"), QDateTime(D(2020, 1, 1), QTime(0, 0))}});
        // Planung is the one listed activity: addActivity needs it as the duplicate and Bauleitung
        // as the new name.
        ExecSql(db(), QStringLiteral("INSERT INTO Taetigkeiten (BEZEICH, Sort) VALUES ('Planung', 0)"));
        AddEntryTestWeek(db(), QStringLiteral("M1"));
        // The tree is read from the database, so this must follow the project inserts; a project
        // added later would be missing until the next load.
        GetPrjTree()->ColumnDefs().ReadFromFile(true);
        GetPrjTree()->LoadFromDB(true);
        // Guards the locked-project tests: if the Locked value didn't arrive in the tree, they
        // would fail for a reason hard to see from their own messages.
        QVERIFY(GetPrjTree()->FindPrjByNr(QStringLiteral("4800"))->Locked);
        m_boxes.emplace();
        // Runs at the moment a message is answered and looks for a visible picker among the
        // top-level windows. Checking after the message would be too late, as the picker could
        // have closed in the meantime.
        m_boxes->onBox = [this](const TMsgDlgRequest&) {
            bool picker = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                picker = picker || (qobject_cast<TPopUpForm*>(w) && w->isVisible());
            m_pickerAliveAtMessage << (picker ? QStringLiteral("picker open") : QStringLiteral("picker closed"));
        };
    }
    void cleanupTestCase()
    {
        // The recorder, created last in initTestCase, goes first; the language strings, set up
        // before the database, go last.
        m_boxes.reset();
        SetAllParams(nullptr);
        SetGlobal(nullptr);
        SetSprachStrings(nullptr);
    }
    void init()
    {
        // A new TGlobal for each row, so that options such as PflichtTaetig, CheckOverlap or the
        // standard pause switched on by one test don't reach the next.
        SetGlobal(std::make_unique<TGlobal>());
        ResetGlobalVars();
        m_boxes->clear();
        // Has to be emptied together with the recorded texts, since projectChosenInPicker compares
        // the whole list with a single entry.
        m_pickerAliveAtMessage.clear();
        // The default answer; tests that ask a question replace it with mrYes or mrNo before
        // clicking.
        m_boxes->answer = mrOk;
        // parametersInCallersTransaction counts the rows of the whole table, so a row left by an
        // earlier data row would spoil its count.
        ExecSql(db(), QStringLiteral("DELETE FROM Pausen"));
        ExecSql(db(), QStringLiteral("DELETE FROM ZeitParam"));
        TExtIniFile ini(RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"),
                        TExtIniTyp::teRegistry);
        // Fixes the picker's stored search option, so that searches such as "47" don't depend on
        // what an earlier run or test left there.
        ini.WriteBool(QStringLiteral("PopUpFormWahlPrjTree"), QStringLiteral("SearchOnlyFromStart"), true);
        // each test starts from the dialogs' defaults
        for (const char* name : {"DialogPlannerItem", "DialogPlannerItemZeit", "DialogPlannerItemZeitDrop"}) {
            // The tests click the very controls whose state is kept under these names; without the
            // reset, the result of a test would depend on the ones run before it.
            TSaveDlgValues values(QString::fromLatin1(name));
            values.Open();
            values.WriteBool(QStringLiteral("ShowParagraphs"), false);
            values.WriteBool(QStringLiteral("ParameterVisible"), false);
            values.WriteBool(QStringLiteral("SaveControlsValues"), true);
            values.Close();
        }
    }

    // "4" typed into the empty project field opens the picker searching from "4"; the field
    // stays empty until a project is chosen.
    void typedDigitOpensProjectPicker()
    {
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        showDialog(dlg);
        QVERIFY(lineEdit(dlg, "EditPrj")->text().isEmpty());
        lineEdit(dlg, "EditPrj")->setFocus();
        // The key goes to the dialog's field, not to the picker, which doesn't exist yet; the
        // dialog opens it and passes the character on to the search field.
        QTest::keyClick(lineEdit(dlg, "EditPrj"), Qt::Key_4);
        // A QPointer becomes null when the form is deleted, which is how the tests recognise that
        // the picker has gone for good and is not just hidden.
        QPointer<TPopUpForm> form = driver::Child<TPopFormButton>(&dlg, "PopFormBtnPrj")->PaletteForm();
        QVERIFY(form);
        auto* picker = qobject_cast<TPopUpFormWahlPrjTree*>(form.data());
        QVERIFY(picker);
        auto* editSuch = driver::Child<QLineEdit>(picker, "EditSuch");
        QCOMPARE(editSuch->text(), QStringLiteral("4"));
        QVERIFY(lineEdit(dlg, "EditPrj")->text().isEmpty());
        QTest::keyClick(editSuch, Qt::Key_Escape);
        // QTRY_VERIFY keeps processing events until the pointer is null, so the form may be
        // deleted a little after the key press.
        QTRY_VERIFY(form.isNull());
        QVERIFY(lineEdit(dlg, "EditPrj")->text().isEmpty());
        QVERIFY(m_boxes->texts().isEmpty());
    }

    // A chosen project is taken with its description; a locked one is refused with 2601 once
    // the picker has closed, and the field keeps its project.
    void projectChosenInPicker_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("prj");
        QTest::addColumn<QString>("bez");
        QTest::addColumn<QStringList>("messages");
        // "47" leads to 4711, which replaces P1. "48" leads to the locked 4800, so P1 and its
        // description must still be there afterwards.
        QTest::newRow("open project") << "47" << "4711" << "Bürobau" << QStringList{};
        QTest::newRow("locked project")
            << "48" << "P1" << "Planung"
            << QStringList{"Das Projekt 4800, Altbau ist gesperrt. Auf gesperrte Projekte können keine Zeiten gebucht werden."};
    }
    void projectChosenInPicker()
    {
        QFETCH(QString, search);
        QFETCH(QString, prj);
        QFETCH(QString, bez);
        QFETCH(QStringList, messages);
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        dlg.SetPrjNr(QStringLiteral("P1"));
        GlobalVars().MerkenFelder[mfPrj] = true;
        showDialog(dlg);
        // Confirms that P1 is really in the dialog before the picker opens; otherwise the locked
        // row couldn't tell "kept" from "never set".
        QCOMPARE(driver::Child<QLabel>(&dlg, "lbProjBez")->text(), QStringLiteral("Planung"));
        lineEdit(dlg, "EditPrj")->setFocus();
        // The first character opens the picker and lands in its search field; the rest is typed
        // there, so "47" is sent as "4" here and "7" below.
        QTest::keyClick(lineEdit(dlg, "EditPrj"), search.at(0).toLatin1());
        QPointer<TPopUpForm> form = driver::Child<TPopFormButton>(&dlg, "PopFormBtnPrj")->PaletteForm();
        QVERIFY(form);
        // A static_cast is enough because typedDigitOpensProjectPicker already checks the type of
        // this form with qobject_cast.
        auto* picker = static_cast<TPopUpFormWahlPrjTree*>(form.data());
        auto* editSuch = driver::Child<QLineEdit>(picker, "EditSuch");
        QTest::keyClicks(editSuch, search.mid(1));
        QTest::keyClick(editSuch, Qt::Key_Return);
        QTRY_VERIFY(form.isNull());
        // The message may arrive after the form has been deleted, so the comparison is retried;
        // for the open project it holds at once with an empty list.
        QTRY_COMPARE(m_boxes->texts(), messages);
        // One message means one entry, and it must say that no picker was visible behind the
        // message box.
        if (!messages.isEmpty())
            QCOMPARE(m_pickerAliveAtMessage, QStringList{"picker closed"});
        QCOMPARE(dlg.PrjNr(), prj);
        QCOMPARE(dlg.PrjBez(), bez);
    }

    // The partial-service picker needs a project; with one it lists only the offered services.
    void partialServicePicker()
    {
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        showDialog(dlg);
        // fillNew sets no project, so the click must bring the message and leave the button
        // without a form, which the null check below confirms.
        QTest::mouseClick(driver::Child<TPopFormButton>(&dlg, "PopFormBtnTeillst"), Qt::LeftButton);
        QCOMPARE(m_boxes->texts(), QStringList{"Bitte wählen Sie zuerst ein Projekt."});
        QVERIFY(!driver::Child<TPopFormButton>(&dlg, "PopFormBtnTeillst")->PaletteForm());
        dlg.SetPrjNr(QStringLiteral("4711"));
        lineEdit(dlg, "EditTeillst")->setFocus();
        // A letter typed into the field opens the list in the same way as a digit in the project
        // field.
        QTest::keyClick(lineEdit(dlg, "EditTeillst"), Qt::Key_L);
        QPointer<TPopUpForm> form = driver::Child<TPopFormButton>(&dlg, "PopFormBtnTeillst")->PaletteForm();
        QVERIFY(form);
        // Return goes to the form without any selection beforehand; LP1 is taken, as LP9 is not
        // offered.
        QTest::keyClick(form, Qt::Key_Return);
        QTRY_VERIFY(form.isNull());
        QCOMPARE(dlg.Teillst(), QStringLiteral("LP1"));
        QCOMPARE(driver::Child<QLabel>(&dlg, "lbTlBez")->text(), QStringLiteral("Phase LP1"));
        // The three calls cover one allowed pair, a service that exists but isn't offered (LP9),
        // and a service looked up in a project that has none (P1).
        QVERIFY(TDialogPlannerItemCustom::TeillstAllowed(QStringLiteral("4711"), QStringLiteral("LP1")));
        QVERIFY(!TDialogPlannerItemCustom::TeillstAllowed(QStringLiteral("4711"), QStringLiteral("LP9")));
        QVERIFY(!TDialogPlannerItemCustom::TeillstAllowed(QStringLiteral("P1"), QStringLiteral("LP1")));
        // a quote in the short name is a value like any other
        QVERIFY(!TDialogPlannerItemCustom::TeillstAllowed(QStringLiteral("4711"), QStringLiteral("x') or (1=1")));
    }

    // An existing work entry made a pause is refused with 5324 and stays open; a new entry of
    // another kind is accepted without project fields; Escape cancels.
    void kindChanges()
    {
        {
            // Each block has its own dialog, destroyed at the closing brace, so the three cases
            // can't pass field contents to one another.
            TDialogPlannerItemZeit dlg;
            fillNew(dlg);
            // Any ID other than -1 would do as a sign of a stored entry; no row with ID 5 is
            // inserted.
            dlg.SetItemID(5);
            dlg.SetPrjNr(QStringLiteral("4711"));
            showDialog(dlg);
            clickBox(button(dlg, "rbTypPause"));
            // The click on the pause kind must not bring up the pause panel, since the entry can't
            // become a pause.
            QVERIFY(!driver::Child<QWidget>(&dlg, "PanelPause")->isVisible());
            QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
            QCOMPARE(m_boxes->texts(), QStringList{"Eine Zeit der Art \"Arbeitszeit\" kann nicht in die Art \"Pause\" geändert "
                                             "werden.\n\rBitte löschen Sie den Eintrag und legen Sie ihn neu an."});
            QVERIFY(dlg.isVisible());
            // Rejected is also the value of result() before a dialog has been closed, so it proves
            // the refusal just together with the isVisible check above.
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
        {
            TDialogPlannerItemZeit dlg;
            fillNew(dlg);
            showDialog(dlg);
            // Set after showing and before the change of kind, so that there is something in the
            // three fields for the new kind to drop.
            dlg.SetPrjNr(QStringLiteral("4711"));
            dlg.SetTeillst(QStringLiteral("LP1"));
            dlg.SetTaetig(QStringLiteral("Planung"));
            clickBox(button(dlg, "rbTypUeberst"));
            QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(dlg.Typ(), ztUeberst);
            // Joining the three values lets one comparison catch any of them that was left filled.
            QCOMPARE(dlg.PrjNr() + dlg.Teillst() + dlg.Taetig(), QString());
        }
        {
            TDialogPlannerItemZeit dlg;
            fillNew(dlg);
            showDialog(dlg);
            lineEdit(dlg, "EditMa")->setFocus();
            QTest::keyClick(lineEdit(dlg, "EditMa"), Qt::Key_Escape);
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
        // The messages are not cleared between the blocks, so 1 means that neither the overtime
        // entry nor Escape added one to the refusal of the first block.
        QCOMPARE(m_boxes->texts().size(), 1);
    }

    // Enter and the cursor keys move between the fields instead of closing the dialog.
    void enterMovesOn()
    {
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        showDialog(dlg);
        timeEdit(dlg, "EditStart")->setFocus();
        // In a plain QDialog, Return would press the default button; here it has to move the focus
        // on and leave the dialog open.
        QTest::keyClick(timeEdit(dlg, "EditStart"), Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QVERIFY(!timeEdit(dlg, "EditStart")->hasFocus());
        // The next field is taken from the focus and not by name, so the test holds if the tab
        // order changes, as long as Up leads back.
        QWidget* next = QApplication::focusWidget();
        QTest::keyClick(next, Qt::Key_Up);
        QVERIFY(timeEdit(dlg, "EditStart")->hasFocus());
    }

    // Typing changes the other time field; the spin buttons step the duration.
    void timeFieldsUnderKeys()
    {
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        showDialog(dlg);
        // 08:00 to 10:00 from fillNew gives 02:00, the starting point for the values below.
        QCOMPARE(timeEdit(dlg, "EditDauer")->text(), QStringLiteral("02:00"));
        timeEdit(dlg, "EditEnd")->setFocus();
        timeEdit(dlg, "EditEnd")->selectAll();
        // Four digits are enough, the edit mask supplies the colon. selectAll first, so that
        // typing begins at the start of the field.
        QTest::keyClicks(timeEdit(dlg, "EditEnd"), QStringLiteral("0600"));
        // An end before the start counts as the next day for the duration: 24 - 8 + 6 = 22 hours.
        QCOMPARE(timeEdit(dlg, "EditDauer")->text(), QStringLiteral("22:00"));
        QCOMPARE(dlg.EndDateTime(), at(6, 0));  // still on the day set by the caller
        timeEdit(dlg, "EditDauer")->setFocus();
        timeEdit(dlg, "EditDauer")->selectAll();
        // The other direction: a typed duration moves the end, 08:00 + 00:10 = 08:10, and leaves
        // the start alone.
        QTest::keyClicks(timeEdit(dlg, "EditDauer"), QStringLiteral("0010"));
        QCOMPARE(timeEdit(dlg, "EditEnd")->text(), QStringLiteral("08:10"));
        // One step is 15 minutes, so a step down from 00:10 would go below zero; the duration
        // stays as it is.
        QTest::mouseClick(driver::Child<TMySpinButton>(&dlg, "SpinBtnDauer")->DownButton(), Qt::LeftButton);
        QCOMPARE(timeEdit(dlg, "EditDauer")->text(), QStringLiteral("00:10"));
        // Up adds the full step to the odd value without rounding to a quarter of an hour: 00:10 +
        // 00:15 = 00:25, and the end follows to 08:25.
        QTest::mouseClick(driver::Child<TMySpinButton>(&dlg, "SpinBtnDauer")->UpButton(), Qt::LeftButton);
        QCOMPARE(timeEdit(dlg, "EditDauer")->text(), QStringLiteral("00:25"));
        QCOMPARE(timeEdit(dlg, "EditEnd")->text(), QStringLiteral("08:25"));
        QVERIFY(dlg.DatumChanged());
    }

    // The standard pause widens a new entry; a new entry otherwise gets no pause.
    void standardPauseOnShow_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("pause");
        QTest::addColumn<bool>("mitte");
        QTest::addColumn<QString>("endText");
        // The entry ends inside the pause, which runs from 12:00 for half an hour. The end moves
        // to the end of the pause, 12:30, and not by the whole 30 minutes to 12:40.
        QTest::newRow("11:30 to 12:10") << at(11, 30) << at(12, 10) << "00:30" << false << "12:30";
        // The entry is over before 12:00, so it gets no pause; the hour set beforehand has to be
        // gone and the box for a pause in the middle is checked.
        QTest::newRow("08:00 to 11:00") << at(8, 0) << at(11, 0) << "00:00" << true << "11:00";
    }
    void standardPauseOnShow()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, pause);
        QFETCH(bool, mitte);
        QFETCH(QString, endText);
        TCalendarOptions& cal = Global()->CalendarOptions;
        cal.useStandardPause = true;
        cal.StandardPauseStart = QTime(12, 0);
        // In hours: 0.5 is the 00:30 expected in the first row.
        cal.StandardPauseStd = 0.5;
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        dlg.SetPauseStd(1);  // a pause left from the last entry
        // Replaces the 08:00 and 10:00 set by fillNew; this has to happen before showing, because
        // the pause is worked out when the dialog opens.
        dlg.SetStartDateTime(start);
        dlg.SetEndDateTime(end);
        showDialog(dlg);
        QCOMPARE(timeEdit(dlg, "EditPauseDauer")->text(), pause);
        QCOMPARE(button(dlg, "cbPauseMitte")->isChecked(), mitte);
        // The start of the pause can be edited just when the pause does not lie in the middle, so
        // the field is the opposite of the check box.
        QCOMPARE(timeEdit(dlg, "EditPauseStart")->isEnabled(), !mitte);
        QCOMPARE(timeEdit(dlg, "EditEnd")->text(), endText);
        if (!mitte)
            QCOMPARE(dlg.PauseStart(), QTime(12, 0));
    }

    // With the remember box on, a new entry keeps project, activity, employee and remark but
    // not the task; the box off clears them.
    void rememberedInputs_data()
    {
        QTest::addColumn<bool>("box");
        QTest::newRow("box on") << true;
        QTest::newRow("box off") << false;
    }
    void rememberedInputs()
    {
        QFETCH(bool, box);
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        showDialog(dlg);
        // Clicks just when the state differs, so the test brings the box to the wanted state
        // whatever the dialog opened with.
        if (button(dlg, "cbSaveControlsValues")->isChecked() != box)
            clickBox(button(dlg, "cbSaveControlsValues"));
        // The first showing serves to set the box. The same dialog object is then filled as if by
        // a previous entry and shown again, and that second opening is what is tested.
        QTest::mouseClick(button(dlg, "CancelBtn"), Qt::LeftButton);
        dlg.SetPrjNr(QStringLiteral("4711"));
        dlg.SetTaetig(QStringLiteral("Planung"));
        dlg.SetBemerk(QStringLiteral("Notiz"));
        dlg.SetVorgang(QStringLiteral("V1"));
        showDialog(dlg);
        QCOMPARE(button(dlg, "cbSaveControlsValues")->isChecked(), box);
        // With the box off all four values are empty and just the three separators remain; this
        // includes the employee AB that fillNew had set.
        const QString kept = box ? QStringLiteral("4711|Planung|AB|Notiz") : QStringLiteral("|||");
        QCOMPARE(QStringList({dlg.PrjNr(), dlg.Taetig(), dlg.Ma(), dlg.Bemerk()}).join(QLatin1Char('|')), kept);
        // The task is dropped in both rows, even when the other inputs are kept.
        QVERIFY(dlg.Vorgang().isEmpty());
        dlg.reject();
    }

    // "ShowParagraphs" and "ParameterVisible" come back on the next opening.
    void rememberedDialogValues()
    {
        {
            TDialogPlannerItemZeit dlg;
            fillNew(dlg);
            showDialog(dlg);
            QVERIFY(!button(dlg, "spbShowParagraphs")->isChecked());
            QVERIFY(!driver::Child<QGroupBox>(&dlg, "GroupBoxParameter")->isVisible());
            // Measured before the parameters are opened, because the dialog must grow to make room
            // for them.
            const int narrow = dlg.width();
            QTest::mouseClick(button(dlg, "spbShowParagraphs"), Qt::LeftButton);
            QTest::mouseClick(button(dlg, "btnParam"), Qt::LeftButton);
            QVERIFY(driver::Child<QGroupBox>(&dlg, "GroupBoxParameter")->isVisible());
            QCOMPARE(button(dlg, "btnParam")->text(), QStringLiteral("Weniger"));
            QVERIFY(dlg.width() > narrow);
            QVERIFY(driver::Child<TBemerkMemo>(&dlg, "Memo")->ShowParagraphs());
            // Closed with Cancel on purpose: how the dialog looks is remembered even if the entry
            // itself is thrown away.
            QTest::mouseClick(button(dlg, "CancelBtn"), Qt::LeftButton);
        }
        // A second dialog object, so the states checked below can't come from members of the first
        // one.
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        showDialog(dlg);
        QVERIFY(button(dlg, "spbShowParagraphs")->isChecked());
        QVERIFY(driver::Child<TBemerkMemo>(&dlg, "Memo")->ShowParagraphs());
        QVERIFY(dlg.ParameterVisible());
        QVERIFY(driver::Child<QGroupBox>(&dlg, "GroupBoxParameter")->isVisible());
        // Two lines, so that the saved picture has a paragraph break to show while the paragraph
        // marks are on.
        dlg.SetBemerk(QStringLiteral("Erste Zeile\nZweite Zeile"));
        grab(dlg, QStringLiteral("DialogPlannerItemZeit"));
        // Both switches are turned back before closing, so the dialog ends in the state it has by
        // default.
        QTest::mouseClick(button(dlg, "btnParam"), Qt::LeftButton);
        QTest::mouseClick(button(dlg, "spbShowParagraphs"), Qt::LeftButton);
        dlg.reject();
    }

    // OK refuses an incomplete entry with the first missing input.
    void okRefusesMissingInput()
    {
        // Makes the activity compulsory; the globals are renewed by init, so the setting ends with
        // this test.
        Global()->PflichtTaetig = true;
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        dlg.SetPrjNr(QStringLiteral("4711"));
        showDialog(dlg);
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(m_boxes->texts(), QStringList{"Bitte geben Sie eine Tätigkeit ein."});
        QVERIFY(dlg.isVisible());
        lineEdit(dlg, "EditTaetig")->setFocus();
        QTest::keyClicks(lineEdit(dlg, "EditTaetig"), QStringLiteral("Planung"));  // typed: the full right on activities
        // setText and not typed keys, because typing into this field opens the picker, as
        // partialServicePicker shows.
        lineEdit(dlg, "EditTeillst")->setText(QStringLiteral("LP9"));
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        // last() because the message about the missing activity is still the first in the list.
        QCOMPARE(m_boxes->texts().last(), QStringLiteral("Die Teilleistung \"LP9\" gibt es im Projekt 4711 nicht, oder sie ist "
                                                   "nicht zur Auswahl freigegeben."));
        lineEdit(dlg, "EditTeillst")->setText(QStringLiteral("LP1"));
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.Taetig(), QStringLiteral("Planung"));
    }

    // Bad input typed or pasted is refused inside the dialog by a message that names the
    // field; the dialog stays open with the input and the focus on that field. An unknown
    // project is not offered again by the next entry.
    void refusedInputKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("field");    // object name of the edit
        QTest::addColumn<QString>("typed");    // keys after selecting all; empty: Delete; "paste:" pastes; "tab:" leaves with Tab
        QTest::addColumn<QString>("message");  // part of the one message
        // The mask lets 25 through as an hour, so the range has to be checked when OK is clicked.
        QTest::newRow("end 25:00") << "EditEnd" << "2500" << "Im Feld \"Ende\" steht keine gültige Uhrzeit: \"25:00\"";
        QTest::newRow("start emptied to the separator") << "EditStart" << "" << "Im Feld \"Beginn\" steht keine gültige Uhrzeit";
        // leaving the half-typed time with Tab shows nothing; OK then the one precise message
        QTest::newRow("start half typed, left with Tab") << "EditStart" << "tab:09" << "Im Feld \"Beginn\" steht keine gültige Uhrzeit";
        QTest::newRow("pause half typed, left with Tab") << "EditPauseDauer" << "tab:1" << "Pause Dauer";
        // The entry lasts from 08:00 to 10:00. A pause of 02:00 would leave no working time, and
        // 02:01 in the next row is longer than the entry itself.
        QTest::newRow("pause as long as the entry") << "EditPauseDauer" << "0200" << "Pause Dauer";
        QTest::newRow("pause longer than the entry") << "EditPauseDauer" << "0201" << "Die Pause (02:01)";
        // Pasted, since a typed character would open the picker and never reach the field as text.
        QTest::newRow("unknown project pasted") << "EditPrj" << "paste:9999" << "Das Projekt \"9999\" gibt es nicht";
    }
    void refusedInputKeepsTheDialog()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        GlobalVars().MerkenFelder[mfPrj] = true;
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        // Everything apart from the field under test is valid, so the one message can be put down
        // to that field.
        dlg.SetPrjNr(QStringLiteral("4711"));
        showDialog(dlg);
        auto* edit = dlg.findChild<QLineEdit*>(field);
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        // mid(6) cuts off "paste:", mid(4) below cuts off "tab:"; "tab:09" therefore types 09 and
        // leaves the minutes empty.
        if (typed.startsWith(QStringLiteral("paste:"))) {
            QGuiApplication::clipboard()->setText(typed.mid(6));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (typed.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else if (typed.startsWith(QStringLiteral("tab:"))) {
            QTest::keyClicks(edit, typed.mid(4));
            QTest::keyClick(edit, Qt::Key_Tab);
            QVERIFY(!edit->hasFocus());
            // Gives a message queued by the loss of focus the chance to appear before the check
            // that there is none.
            QCoreApplication::processEvents();
            QCOMPARE(m_boxes->texts(), QStringList());
            edit->setFocus();
        } else {
            QTest::keyClicks(edit, typed);
        }
        // Read back from the field and not taken from the row, because the mask adds its separator
        // to what was typed.
        const QString input = edit->text();
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(m_boxes->texts().size(), 1);
        QVERIFY2(m_boxes->texts().first().contains(message), qPrintable(m_boxes->texts().first()));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(edit->text(), input);
        // The dialog's own focus widget is asked, which doesn't depend on whether its window is
        // the active one.
        QCOMPARE(dlg.focusWidget(), edit);
        // mended, OK goes through
        if (field == QLatin1String("EditPrj")) {
            // The unknown project is checked by cancelling and opening again: although the project
            // is marked for remembering, 9999 must not come back. The row then ends, as the
            // mending below types a time.
            QTest::mouseClick(button(dlg, "CancelBtn"), Qt::LeftButton);
            showDialog(dlg);
            QCOMPARE(dlg.PrjNr(), QString());
            dlg.reject();
            return;
        }
        edit->selectAll();
        // Values that fit each remaining row: a pause of 00:30 within two hours, an end of 09:00
        // after 08:00, or a start of 09:00 before 10:00.
        QTest::keyClicks(edit, field == QLatin1String("EditPauseDauer") ? QStringLiteral("0030") : QStringLiteral("0900"));
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        // Still the one message from before, so the mended entry went through without another.
        QCOMPARE(m_boxes->texts().size(), 1);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // An end before the start crosses midnight: asked first; No keeps the dialog open.
    void overMidnightIsAsked()
    {
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        dlg.SetPrjNr(QStringLiteral("4711"));
        showDialog(dlg);
        timeEdit(dlg, "EditStart")->setFocus();
        timeEdit(dlg, "EditStart")->selectAll();
        QTest::keyClicks(timeEdit(dlg, "EditStart"), QStringLiteral("1200"));
        timeEdit(dlg, "EditEnd")->setFocus();
        timeEdit(dlg, "EditEnd")->selectAll();
        QTest::keyClicks(timeEdit(dlg, "EditEnd"), QStringLiteral("0800"));
        // From 12:00 to 08:00 on the next day: 24 - 12 + 8 = 20 hours.
        QCOMPARE(timeEdit(dlg, "EditDauer")->text(), QStringLiteral("20:00"));
        // Set before the click, because the box is answered from this value while OK is still
        // being handled.
        m_boxes->answer = mrNo;
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(m_boxes->texts().size(), 1);
        QVERIFY2(m_boxes->texts().first().contains(QStringLiteral("über Mitternacht: von 12:00 bis 08:00")), qPrintable(m_boxes->texts().first()));
        QVERIFY(dlg.isVisible());
        // The same input again with the other answer; nothing is retyped, so the No must have left
        // the fields intact.
        m_boxes->answer = mrYes;
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // The caller's save runs inside OK: a refused save keeps the dialog open with its input.
    void refusedSaveKeepsTheDialog()
    {
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        dlg.SetPrjNr(QStringLiteral("4711"));
        dlg.SetTaetig(QStringLiteral("Planung"));
        int saves = 0;
        bool allow = false;
        // Counts the call and returns allow, both captured by reference, so changing allow later
        // changes the answer of the next OK without setting the callback again.
        dlg.OnSave = [&] { return ++saves, allow; };
        showDialog(dlg);
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(saves, 1);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.Taetig(), QStringLiteral("Planung"));
        allow = true;
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        // One call for each click on OK, and none in between.
        QCOMPARE(saves, 2);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // The dates of a series are refused in German inside the dialog, naming the field.
    void seriesDatesRefused_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("message");
        // The year has five digits, so the field has to accept the longer text and OK has to
        // refuse it.
        QTest::newRow("year 10000") << "01.12.2024" << "01.01.10000" << "Im Feld \"Ende\" steht kein gültiges Datum: \"01.01.10000\"";
        QTest::newRow("end before start") << "31.12.2024" << "01.12.2024" << "Das Ende (01.12.2024) liegt vor dem Beginn (31.12.2024)";
        QTest::newRow("before 1900") << "01.12.1899" << "31.12.1899" << "außerhalb der Tage";
        // The range ends on 31 December 2019, the last day before the entry date given to AB in
        // initTestCase.
        QTest::newRow("before employment") << "01.12.2019" << "31.12.2019" << "vor dem Eintritt von AB am 01.01.2020";
    }
    void seriesDatesRefused()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, message);
        TDialogPlannerItemZeitraum dlg;
        dlg.SetMa(QStringLiteral("AB"));
        dlg.SetTyp(ztArbeit);
        dlg.SetPrjNr(QStringLiteral("4711"));
        dlg.SetStartDateText(QStringLiteral("02.12.2024"));
        dlg.SetEndDateText(QStringLiteral("02.12.2024"));
        bool saved = false;
        // Would accept the save, so if saved stays false, the dates were refused before the save
        // was reached.
        dlg.OnSave = [&] { return saved = true; };
        showDialog(dlg);
        // The start is typed before the end, replacing the valid dates set above. Both fields are
        // filled in each row, even where just one of them is wrong.
        for (auto [edit, text] : {std::pair{timeEdit(dlg, "EditStart"), first}, std::pair{timeEdit(dlg, "EditEnd"), last}}) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(m_boxes->texts().size(), 1);
        QVERIFY2(m_boxes->texts().first().contains(message), qPrintable(m_boxes->texts().first()));
        // Looks for a piece of English wording: the German messages say "gültig", so "valid" would
        // point to an untranslated text.
        QVERIFY(!m_boxes->texts().first().contains(QStringLiteral("valid")));
        QVERIFY(dlg.isVisible());
        QVERIFY(!saved);
        dlg.reject();
    }

    // The dropped appointment: the date field carries the day; an end before the start is
    // refused with 474.
    void dropVariant()
    {
        TDialogPlannerItemZeitDrop dlg;
        fillNew(dlg);
        dlg.SetPrjNr(QStringLiteral("4711"));
        showDialog(dlg);
        QCOMPARE(lineEdit(dlg, "EditStartDay")->text(), QStringLiteral("06.05.2024"));
        // A new day moves start and end together and leaves the times alone; the end typed below
        // therefore also falls on 7 May.
        lineEdit(dlg, "EditStartDay")->setText(QStringLiteral("07.05.2024"));
        QCOMPARE(dlg.StartDateTime(), QDateTime(D(2024, 5, 7), QTime(8, 0)));
        timeEdit(dlg, "EditEnd")->setFocus();
        timeEdit(dlg, "EditEnd")->selectAll();
        // 07:30 is before 08:00. TDialogPlannerItemZeit asks about midnight in this case; here the
        // entry is refused without a question.
        QTest::keyClicks(timeEdit(dlg, "EditEnd"), QStringLiteral("0730"));
        QCOMPARE(dlg.EndDateTime(), QDateTime(D(2024, 5, 7), QTime(7, 30)));
        grab(dlg, QStringLiteral("DialogPlannerItemZeitDrop"));
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(m_boxes->texts(), QStringList{"Die Dauer muss größer als 0 sein. Bitte prüfen Sie Beginn und Ende."});
        QVERIFY(dlg.isVisible());
        // a day that is no date is named, in German
        lineEdit(dlg, "EditStartDay")->setText(QStringLiteral("32.05.2024"));
        // The end is still 07:30, so date and duration are both wrong now; the message about the
        // date must be the latest one.
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        QVERIFY2(m_boxes->texts().last().startsWith(QStringLiteral("Im Feld \"Datum\" steht kein gültiges Datum: \"32.05.2024\"")),
                 qPrintable(m_boxes->texts().last()));
        QVERIFY(dlg.isVisible());
        lineEdit(dlg, "EditStartDay")->setText(QStringLiteral("07.05.2024"));
        timeEdit(dlg, "EditEnd")->selectAll();
        // With the day restored, 09:30 lies after 08:00 and OK accepts.
        QTest::keyClicks(timeEdit(dlg, "EditEnd"), QStringLiteral("0930"));
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // Spinning the day count moves the last date and the target hours.
    void dateRangeSpin()
    {
        // Declared before the dialog, which is given its address; locals are destroyed in reverse
        // order, so the calculation outlives the dialog.
        TSollStdBerechnung calc;
        TDialogPlannerItemZeitraum dlg;
        dlg.SetMa(QStringLiteral("AB"));
        dlg.SetSollStdBer(&calc);
        dlg.SetStartDateText(QStringLiteral("01.03.2024"));
        dlg.SetEndDateText(QStringLiteral("31.03.2024"));
        QVERIFY(timeEdit(dlg, "EditDauer")->text().isEmpty());  // nothing is computed before the dialog shows
        showDialog(dlg);
        // Both ends count: 1 to 31 March are 31 days. The comma is the German decimal sign.
        QCOMPARE(timeEdit(dlg, "EditDauer")->text(), QStringLiteral("31,0"));
        QCOMPARE(driver::Child<QLabel>(&dlg, "LabelStd")->text(), QStringLiteral("(158,0 Sollstunden)"));
        QTest::mouseClick(driver::Child<TMySpinButton>(&dlg, "SpinBtnDauer")->UpButton(), Qt::LeftButton);
        QCOMPARE(timeEdit(dlg, "EditDauer")->text(), QStringLiteral("32,0"));
        QCOMPARE(timeEdit(dlg, "EditEnd")->text(), QStringLiteral("01.04.2024"));
        // The added day, 1 April 2024, is a Monday and brings 8 hours, 158 + 8 = 166. It is Easter
        // Monday, but the test data doesn't treat it as a holiday.
        QCOMPARE(driver::Child<QLabel>(&dlg, "LabelStd")->text(), QStringLiteral("(166,0 Sollstunden)"));
        QCOMPARE(dlg.EndDate(), D(2024, 4, 1));
        timeEdit(dlg, "EditDauer")->setFocus();
        timeEdit(dlg, "EditDauer")->selectAll();
        // The last date is start + days - 1, so 0 days give the day before the start: 29 February,
        // as 2024 is a leap year. An empty range has no target hours.
        QTest::keyClicks(timeEdit(dlg, "EditDauer"), QStringLiteral("0"));
        QCOMPARE(timeEdit(dlg, "EditEnd")->text(), QStringLiteral("29.02.2024"));
        QCOMPARE(driver::Child<QLabel>(&dlg, "LabelStd")->text(), QStringLiteral("(0,0 Sollstunden)"));
        // The opposite direction: changing the last date recomputes the count, 1 to 8 March are 8
        // days.
        timeEdit(dlg, "EditEnd")->setText(QStringLiteral("08.03.2024"));
        QCOMPARE(timeEdit(dlg, "EditDauer")->text(), QStringLiteral("8,0"));
        grab(dlg, QStringLiteral("DialogPlannerItemZeitraum"));
        dlg.reject();
    }

    // The parameters are written in the caller's transaction: its rollback leaves neither the
    // pause row nor the parameter row.
    void parametersInCallersTransaction_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("rolled back") << false;
        QTest::newRow("committed") << true;
    }
    void parametersInCallersTransaction()
    {
        QFETCH(bool, commit);
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        dlg.SetPrjNr(QStringLiteral("4711"));
        showDialog(dlg);
        parameters(dlg)->SetValueByName(*AllParams()->ZeitParams()->ParamByDisplayName(QStringLiteral("Ort")), QStringLiteral("Baustelle"));
        QTest::mouseClick(button(dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The caller owns the returned values, so they no longer depend on the dialog's grid.
        std::unique_ptr<TProjParamValues> values = dlg.ParameterValues();
        QVERIFY(values);
        {
            // The transaction lives in this block; leaving it without commit() has to undo both
            // writes, which the queries after the block check.
            Transaction transaction(db());
            TPauseWork pw;
            // 42 stands for the entry to which both the pause and the parameter row belong; no
            // such entry is stored.
            pw.ZeitID = 42;
            pw.AnzStd = 0.5;
            pw.Post();
            // The values are lent for writing and handed to the dialog just afterwards; the other
            // order would leave a null pointer here.
            TKalenderKern::WriteZeitParamValues(db(), 42, values.get());
            dlg.ParametersWritten(42, std::move(values));
            // Checked inside the transaction, so it holds for the rolled back row as well.
            QVERIFY(dlg.LastParamID() > 0);
            if (commit)
                transaction.commit();
        }
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT ID_Zeiten, Ort FROM ZeitParam"));
        // next() returns whether there is a row, so it must equal commit.
        QCOMPARE(q.next(), commit);
        if (commit)
            QCOMPARE(q.value(0).toString() + QLatin1Char('|') + q.value(1).toString(), QStringLiteral("42|Baustelle"));
        QSqlQuery p = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Pausen"));
        QVERIFY(p.next());
        QCOMPARE(p.value(0).toInt(), commit ? 1 : 0);
    }

    // The grid's values are read before the save, and the calendar's core writes them inside
    // its transaction without the dialog (gone by then): with the entry, or not at all when the
    // save is refused.
    void parametersAsValues_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("saved") << false;
        QTest::newRow("refused by an overlap") << true;
    }
    void parametersAsValues()
    {
        QFETCH(bool, refused);
        // The tables stay after the first data row, so just missing ones are created. Case is
        // ignored because the engines may report table names in another spelling.
        for (const char* name : {"Zeiten", "ZeitSerien", "Soll_Ist"})
            if (!db().tables().contains(QString::fromLatin1(name), Qt::CaseInsensitive))
                for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                    ExecSql(db(), s);
        // init does not empty Zeiten; an entry left by the previous row would make the overlap
        // check refuse the first save here.
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten"));
        ExecSql(db(), QStringLiteral("DELETE FROM ZeitParam"));
        Global()->CalendarOptions.CheckOverlap = true;
        // Declared outside the block, so the values outlive the dialog they were read from.
        std::unique_ptr<TProjParamValues> values;
        {
            TDialogPlannerItemZeit dlg;
            fillNew(dlg);
            dlg.SetPrjNr(QStringLiteral("4711"));
            showDialog(dlg);
            parameters(dlg)->SetValueByName(*AllParams()->ZeitParams()->ParamByDisplayName(QStringLiteral("Ort")), QStringLiteral("Baustelle"));
            values = dlg.ParameterValues();
        }
        QVERIFY(values);
        TItemData d;
        d.Typ = ztArbeit;
        d.Source = sZeiten;
        d.Kuerzel = QStringLiteral("AB");
        d.PrjNr = QStringLiteral("4711");
        // Times are fractions of a day: 8 / 24 is 08:00 and 10 / 24 is 10:00.
        d.StartTime = 8 / 24.0;
        d.EndTime = 10 / 24.0;
        TKalenderKern kern;
        // Saves the same two hours once without parameters; this must succeed so that the second
        // save has something to overlap with.
        if (refused)
            QCOMPARE(kern.SaveEntry(d, D(2024, 5, 6), nullptr, {}).kind, TOutcome::Kind::Done);
        QList<int> ids;
        const TOutcome o = kern.SaveEntry(d, D(2024, 5, 6), nullptr, values.get(), &ids);
        QCOMPARE(o.kind, refused ? TOutcome::Kind::Refused : TOutcome::Kind::Done);
        // The parameter row must carry the ID the save reported through ids. In the refused row
        // the table stays empty, because the first entry was saved without parameters.
        const QStringList expected = refused ? QStringList() : QStringList{QString::number(ids.value(0)) + QStringLiteral("|Baustelle")};
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT ID_Zeiten, Ort FROM ZeitParam")), expected);
    }

    // Adding the typed activity to the list: refused when empty or listed, asked otherwise.
    void addActivity_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("added");
        // For the empty and the listed activity the prepared answer is mrYes, so a question asked
        // by mistake would be confirmed and show up in handed.
        QTest::newRow("empty") << "" << int(mrYes)
                               << "Bitte geben Sie zuerst die Tätigkeit ein, die hinzugefügt werden soll." << "";
        QTest::newRow("listed") << "Planung" << int(mrYes)
                                << "Die Tätigkeit \"Planung\" ist bereits in der Liste der Tätigkeiten vorhanden." << "";
        const QString question = QStringLiteral("Soll die Tätigkeit \"Bauleitung\" der Liste der Tätigkeiten hinzugefügt werden?");
        QTest::newRow("new, no") << "Bauleitung" << int(mrNo) << question << "";
        QTest::newRow("new, yes") << "Bauleitung" << int(mrYes) << question << "Bauleitung";
    }
    void addActivity()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(QString, added);
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        QString handed;
        // Takes the place of the activities window: handed stays empty unless the dialog passes on
        // a confirmed activity.
        dlg.OnAddTaetig = [&](const QString& taetig) { handed = taetig; };
        showDialog(dlg);
        lineEdit(dlg, "EditTaetig")->setFocus();
        QTest::keyClicks(lineEdit(dlg, "EditTaetig"), typed);
        m_boxes->answer = answer;
        button(dlg, "btnTaetigHinzu")->click();  // hidden until the activities window can take the activity
        QCOMPARE(m_boxes->texts(), QStringList{message});
        QCOMPARE(handed, added);
        dlg.reject();
    }

    // The remark's edit menu acts on the focused field, the memo or a line edit.
    void remarkMenu()
    {
        TDialogPlannerItemZeit dlg;
        fillNew(dlg);
        showDialog(dlg);
        TBemerkMemo* memo = driver::Child<TBemerkMemo>(&dlg, "Memo");
        const auto item = [memo](const char* name) { return driver::Child<QAction>(memo, name); };
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("Notiz"));
        // The menu is never opened here, so its items have to be brought up to date by hand after
        // each change of selection, focus or clipboard.
        memo->UpdateMenu();
        // Text was typed but nothing is selected, so there is something to undo and nothing to
        // delete.
        QVERIFY(!item("mpDelete")->isEnabled());
        QVERIFY(item("mpUndo")->isEnabled());
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        memo->UpdateMenu();
        QVERIFY(item("mpCut")->isEnabled() && item("mpCopy")->isEnabled() && item("mpDelete")->isEnabled());
        item("mpDelete")->trigger();
        QVERIFY(memo->toPlainText().isEmpty());
        item("mpUndo")->trigger();
        QCOMPARE(memo->toPlainText(), QStringLiteral("Notiz"));
        // The focus alone decides the target: from here on the memo's own menu items work on the
        // activity field.
        lineEdit(dlg, "EditTaetig")->setFocus();
        QTest::keyClicks(lineEdit(dlg, "EditTaetig"), QStringLiteral("Planung"));
        lineEdit(dlg, "EditTaetig")->selectAll();
        memo->UpdateMenu();
        QVERIFY(item("mpCut")->isEnabled());
        item("mpCut")->trigger();
        QVERIFY(dlg.Taetig().isEmpty());
        // After the cut the text is on the clipboard, so Paste has to become available.
        memo->UpdateMenu();
        QVERIFY(item("mpPaste")->isEnabled());
        item("mpPaste")->trigger();
        QCOMPARE(dlg.Taetig(), QStringLiteral("Planung"));
        // The memo kept its text, so neither Cut nor Paste reached it while the line edit had the
        // focus.
        QCOMPARE(memo->toPlainText(), QStringLiteral("Notiz"));
        dlg.reject();
    }

    // Every control a user operates has a name for screen readers.
    void accessibleNames()
    {
        TDialogPlannerItemZeit zeit;
        TDialogPlannerItemZeitDrop drop;
        TDialogPlannerItemZeitraum zeitraum;
        // The other two dialogs derive from TDialogPlannerItemZeit, so one loop over base pointers
        // covers all three.
        for (TDialogPlannerItemZeit* dlg : std::initializer_list<TDialogPlannerItemZeit*>{&zeit, &drop, &zeitraum}) {
            QCOMPARE(entryDialogUnnamedControls(dlg, parameters(*dlg)), QStringList());
            // The dialogs are never shown here, so isVisible() would be false for any control;
            // isVisibleTo tells whether it would appear once the dialog does.
            QVERIFY(!button(*dlg, "btnTaetigHinzu")->isVisibleTo(dlg));
            QVERIFY(!lineEdit(*dlg, "EditVorg")->isVisibleTo(dlg));
        }
    }
};

// The moc file is included below because a class with Q_OBJECT that is defined in a .cpp file
// needs its generated code in the same file.
VARODAN_TEST_MAIN(TestDlgPlannerItem)
#include "tst_DlgPlannerItem.moc"

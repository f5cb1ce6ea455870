// The options dialog under QTest on the offscreen platform: the page tree, message 2043's
// single page, the right, the font file on Cancel and OK, OK stopped by a cleared time, the
// database and time pickers, the project colours button and the standard colours, and a save
// that fails (also the new database dialog's creation).
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DataWindowRules.h"
#include "DatabaseError.h"
#include "DatabaseErrorBox.h"
#include "DbCatalog.h"
#include "DlgNeueDatenbank.h"
#include "DlgOptionen.h"
#include "FontButton.h"
#include "FrameTimePick.h"
#include "Global.h"
#include "ListPopUpForms.h"
#include "MessageBoxRecorder.h"
#include "MessageDialog.h"
#include "MessageDlg.h"
#include "MyJvColorButton.h"
#include "OptionRows.h"
#include "PopFormButton.h"
#include "PopupFormTimePicker.h"
#include "ProgramInfo.h"
#include "RecordingShellHost.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VarodanError.h"
#include "WidgetDriver.h"
#include "WindowDispatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <optional>

// Opens the options dialog, works its child widgets by object name and then checks the option
// objects Global() and Firma(), the font file and the recorded messages. The usual path is to set
// the starting state, build and show the dialog, edit, press OK or Cancel and compare. An accepted
// OK carries the edits into the option objects, while Cancel, a refused input or a failed save
// must leave them as they were. init gives each test fresh option objects and an empty message
// list, so the tests do not build on one another's edits.
class TstDlgOptionen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void fullTreeOpensOnFirstPage_data();
    void fullTreeOpensOnFirstPage();
    void treeShowsWholeEntries();
    void headerShowsEmptySheet();
    void onlyCalendarViewPage();
    void rechtWithOverviewRestriction();
    void cancelAfterFontChangeKeepsFontFile();
    void clearedStartTimeKeepsDialogOpen();
    void failedSaveKeepsInput();
    void failedNewDatabaseKeepsInput();
    void unknownDatabaseRefused();
    void databasePickerListsCatalogueNames();
    void clockPickerKeepsClearedTimeInvalid();
    void projectColours_data();
    void projectColours();
    void standardColoursOfOneGroup();
    void regionPickerFollowsItsEdit();

private:
    static void press(TDlgOptionen& dlg, const char* name);
    // Filled by the recorder with the texts of the message boxes; init empties it, so a size of 1
    // means one box in this test.
    QStringList m_messages;
    // Optional because it can be built only in initTestCase, after InstallMessageDialog(). It
    // keeps a pointer to m_messages and is declared after it, so it is destroyed first.
    std::optional<MessageBoxRecorder> m_boxRecorder;
};

void TstDlgOptionen::initTestCase()
{
    // Comes first, so that what the tests store goes to a temporary directory and not into the
    // user's own settings.
    SetSettingsDir(UseTemporaryConfigDir());
    InitProductNames();
    InstallMessageDialog();
    m_boxRecorder.emplace(MessageBoxRecorder::RealDialog, &m_messages);
}

void TstDlgOptionen::init()
{
    ResetConnectionGlobals();
    ResetGlobalVars();
    SetGlobal(std::make_unique<TGlobal>());
    SetFirma(std::make_unique<TFirma>());
    // The known starting name. Tests that type "Firma B" into EditName read this back to see
    // whether OK has written the page.
    Firma()->name = QStringLiteral("Firma A");
    m_messages.clear();
}

void TstDlgOptionen::cleanup()
{
    SetGlobal(nullptr);
    SetFirma(nullptr);
    // The font file outlasts the option objects; left behind, it would set the fonts of the next
    // test's dialog.
    QFile::remove(FontsIniFileName());
}

// Clicks a button of any kind by its object name. click() runs the connected handlers before it
// returns, so the caller can check the outcome on its next line, but it does nothing on a disabled
// button. A failed QVERIFY leaves only this helper, not the calling test.
void TstDlgOptionen::press(TDlgOptionen& dlg, const char* name)
{
    auto* b = driver::Child<QAbstractButton>(&dlg, name);
    QVERIFY(b);
    b->click();
}

void TstDlgOptionen::fullTreeOpensOnFirstPage_data()
{
    QTest::addColumn<int>("defaultPage");
    QTest::addColumn<QString>("shown");
    // No default (-1) and an id without a page (31) both fall back to the first page, "1.01". Ids
    // and page numbers are separate schemes: id 15 is page "2.04".
    QTest::newRow("no default") << -1 << "1.01";
    QTest::newRow("unknown id") << 31 << "1.01";
    QTest::newRow("colours") << 15 << "2.04";
}

void TstDlgOptionen::fullTreeOpensOnFirstPage()
{
    QFETCH(int, defaultPage);
    QFETCH(QString, shown);
    TDlgOptionen dlg;
    dlg.SetDefaultPageID(defaultPage);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(driver::Child<QTreeWidget>(&dlg, "vst")->isVisible());
    QCOMPARE(dlg.ShownPageNumber(), shown);
    // The tree keeps its two top entries whichever page the dialog opens on.
    QCOMPARE(driver::Child<QTreeWidget>(&dlg, "vst")->topLevelItemCount(), 2);
    dlg.reject();
}

// Every entry of the tree shows whole, the bold headings too, also in a larger font.
void TstDlgOptionen::treeShowsWholeEntries()
{
    TDlgOptionen dlg;
    // The larger font is set before show(), so the tree is laid out with it from the start.
    QFont large = dlg.font();
    large.setPointSize(13);
    dlg.setFont(large);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTreeWidget* tree = driver::Child<QTreeWidget>(&dlg, "vst");
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // An item's font may carry no more than its own changes, such as bold. resolve() fills in
        // the rest from the tree's font, so the larger size is measured too.
        const QFont f = (*it)->font(0).resolve(tree->font());
        // The left edge of the item already contains the indentation. An entry starting at 40 with
        // a text 120 wide ends at 160, and the viewport must be at least that wide.
        const int right = tree->visualItemRect(*it).left() + QFontMetrics(f).horizontalAdvance((*it)->text(0));
        QVERIFY2(right <= tree->viewport()->width(), qPrintable((*it)->text(0)));
    }
    dlg.reject();
}

void TstDlgOptionen::headerShowsEmptySheet()
{
    TDlgOptionen dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Reached by position, the third child of the first top entry; the text check that follows
    // catches a changed order.
    QTreeWidgetItem* kalender = driver::Child<QTreeWidget>(&dlg, "vst")->topLevelItem(0)->child(2);
    QCOMPARE(kalender->text(0), QStringLiteral("Kalender"));
    driver::Child<QTreeWidget>(&dlg, "vst")->setCurrentItem(kalender);
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("PanelHeader"))->text(), QStringLiteral("Kalender"));
    // The stack's pages are told apart by their accessible name. A heading has no page of its own,
    // so the empty sheet is shown under the heading's title.
    QCOMPARE(dlg.findChild<QStackedWidget*>()->currentWidget()->accessibleName(), QStringLiteral("99-Leer"));
    dlg.reject();
}

void TstDlgOptionen::onlyCalendarViewPage()
{
    // Message 2043 (14, 1) from the calendar: only "Ansicht", without the tree; OK saves only it.
    TDlgOptionen dlg;
    // Id 14 is the page numbered "2.03". Both settings are made before show(), which is when the
    // page is chosen and the tree left out.
    dlg.SetDefaultPageID(14);
    dlg.SetOnlyDefaultPage(true);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!driver::Child<QTreeWidget>(&dlg, "vst")->isVisible());
    QCOMPARE(dlg.ShownPageNumber(), QStringLiteral("2.03"));
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("PanelHeader"))->text(), QStringLiteral("Ansicht"));
    // Page 1.03 was never loaded: its edit stays empty and is not saved.
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditName")->text(), QString());
    // The box starts ticked, as CheckOverlap is true in a fresh TGlobal, so one click clears it.
    press(dlg, "cbCalOverlap");
    press(dlg, "OKBtn");
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!Global()->CalendarOptions.CheckOverlap);
    // Had OK saved the pages that were never loaded, the empty EditName would have replaced this
    // name.
    QCOMPARE(Firma()->name, QStringLiteral("Firma A"));
    QVERIFY(m_messages.isEmpty());
}

void TstDlgOptionen::rechtWithOverviewRestriction()
{
    TDlgOptionen dlg;
    dlg.SetRecht(105);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The hundred is split off: 105 goes in and Recht() gives 5.
    QCOMPARE(dlg.Recht(), 5);
    QCOMPARE(driver::Child<QComboBox>(&dlg, "cbCalStatusLine")->count(), 2);
    QVERIFY(!driver::Child<QWidget>(&dlg, "EditUserDatDir")->isEnabled());
    QVERIFY(!driver::Child<QWidget>(&dlg, "EditName")->isEnabled());
    QVERIFY(driver::Child<QWidget>(&dlg, "CBFilterStd")->isEnabled());
    // isHidden() asks whether the button itself was hidden. !isVisible() would hold for any widget
    // on a page of the stack that is not in front.
    QVERIFY(driver::Child<QWidget>(&dlg, "btnPrjFarben")->isHidden());
    dlg.reject();
}

void TstDlgOptionen::cancelAfterFontChangeKeepsFontFile()
{
    QFile f(FontsIniFileName());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The exact bytes count: after Cancel the file is compared with them as a whole. The line ";
    // mine" belongs to no setting and would be lost if OK wrote the file anew instead of changing
    // its entries.
    const QByteArray stored = "[Tabellen]\r\nNurTabelle=0\r\nFontName=Courier\r\nFontSize=10\r\n; mine\r\n";
    f.write(stored);
    f.close();
    // Opens the file afresh on each call. A file that cannot be opened gives an empty array, which
    // fails the comparison with the stored text.
    auto fileText = [] {
        QFile r(FontsIniFileName());
        return r.open(QIODevice::ReadOnly) ? r.readAll() : QByteArray();
    };
    {
        TDlgOptionen dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* font = driver::Child<TFontButton>(&dlg, "FontBtnTab");
        // The font string starts with name and size, so FontName=Courier and FontSize=10 become
        // "Courier;10;".
        QVERIFY(font->FontString().startsWith(QLatin1String("Courier;10;")));
        font->SetFontString(QStringLiteral("Arial;12;1;0;0;0;0"));
        press(dlg, "CancelBtn");
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
    QCOMPARE(fileText(), stored);
    {
        TDlgOptionen dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The same change as before, now confirmed with OK. The cancelled dialog left the file
        // alone, so this one starts from Courier again.
        driver::Child<TFontButton>(&dlg, "FontBtnTab")->SetFontString(QStringLiteral("Arial;12;1;0;0;0;0"));
        press(dlg, "OKBtn");
        QVERIFY(dlg.FontChanged());
    }
    const TOptionFonts back = ReadFontSettings(FontsIniFileName());
    QVERIFY(back.TabFont.startsWith(QLatin1String("Arial;12;1")));
    QVERIFY(!back.NurTabelle);  // the flag no page edits stays
    QVERIFY(fileText().contains("; mine"));
}

void TstDlgOptionen::clearedStartTimeKeepsDialogOpen()
{
    TDlgOptionen dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // A change on an earlier page, then the cleared start time on a later one.
    auto* name = driver::Child<QLineEdit>(&dlg, "EditName");
    // The name is on a page before the one that will fail. It may reach Firma() only when every
    // page has passed, so OK has to check all of them before it stores the first.
    name->setText(QStringLiteral("Firma B"));
    press(dlg, "cbCalOverlap");
    auto* start = driver::Child<QLineEdit>(&dlg, "EditStart2");
    start->clear();
    press(dlg, "OKBtn");
    QVERIFY(dlg.isVisible());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(dlg.ShownPageNumber(), QStringLiteral("2.03"));
    // OK brings up the page with the bad field, though the dialog opened on another, and puts the
    // focus into the field itself.
    QCOMPARE(dlg.focusWidget(), start);
    QCOMPARE(Firma()->name, QStringLiteral("Firma A"));
    QVERIFY(Global()->CalendarOptions.CheckOverlap);
    press(dlg, "CancelBtn");
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(Firma()->name, QStringLiteral("Firma A"));
    QVERIFY(Global()->CalendarOptions.CheckOverlap);
    // Times are kept as hours in a floating-point number, so 8.0 is 08:00. The cleared edit must
    // not have turned it into 0.
    QCOMPARE(Global()->CalendarOptions.Start[2], 8.0);
}

void TstDlgOptionen::failedSaveKeepsInput()
{
    // A server on a loopback port nobody listens on any more: its save fails as a stopped
    // server's does.
    QTcpServer gone;
    QVERIFY(gone.listen(QHostAddress::LocalHost));
    ConnectionParams server;
    server.engine = DbEngine::Postgres;
    server.host = QStringLiteral("127.0.0.1");
    // Listening let the system pick a free port. It has to be read before close(), since a closed
    // QTcpServer reports port 0.
    server.port = gone.serverPort();
    server.database = QStringLiteral("pellix");
    server.user = QStringLiteral("pellix");
    gone.close();
    bool reachable = false;
    QStringList savedNames;
    TDlgOptionen dlg;
    // The save function runs after the edits have gone into the option objects: on success it
    // reads "Firma B" from Firma(). When it throws, the dialog therefore has to put the old values
    // back, which the checks after the first OK confirm.
    dlg.SetSaveOptions([&] {
        if (!reachable)
            OpenConnection(server, QStringLiteral("OptionsSave"));
        savedNames << Firma()->name;
    });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* name = driver::Child<QLineEdit>(&dlg, "EditName");
    name->setText(QStringLiteral("Firma B"));
    press(dlg, "cbCalOverlap");
    // a refused connection is said in German, libpq's words only under "Details"
    QStringList summaries;
    QString details;
    // Reads the error box in place of a user. Each box adds one summary, so the list also tells
    // how many boxes appeared.
    SetDatabaseErrorResponder([&](TDatabaseErrorBox& box) {
        summaries << driver::Child<QLabel>(&box, "LabelSummary")->text();
        details = driver::Child<QPlainTextEdit>(&box, "MemoDetails")->toPlainText();
    });
    // The responder refers to local variables of this test. The guard removes it even when a
    // failed check returns early.
    const auto restore = qScopeGuard([] { SetDatabaseErrorResponder(nullptr); });
    press(dlg, "OKBtn");
    QVERIFY(dlg.isVisible());
    // The failure must go through the database error box, not through an ordinary message.
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    QCOMPARE(summaries.size(), 1);
    QVERIFY2(summaries.first().endsWith(DatabaseErrorSummary(DbErrorKind::Connection)), qPrintable(summaries.first()));
    QVERIFY2(!details.isEmpty() && !summaries.first().contains(details), qPrintable(details));
    // Still empty because the exception left the save function before the name was added.
    QVERIFY(savedNames.isEmpty());
    // the input stays, the option objects are as before OK
    QCOMPARE(name->text(), QStringLiteral("Firma B"));
    QVERIFY(!driver::Child<QCheckBox>(&dlg, "cbCalOverlap")->isChecked());
    QCOMPARE(Firma()->name, QStringLiteral("Firma A"));
    QVERIFY(Global()->CalendarOptions.CheckOverlap);
    // the server is back: the next OK saves the same input
    reachable = true;
    // With reachable set, the save function skips the connection, so no real server is needed for
    // the second OK.
    press(dlg, "OKBtn");
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(savedNames, QStringList{QStringLiteral("Firma B")});
    QCOMPARE(Firma()->name, QStringLiteral("Firma B"));
    QVERIFY(!Global()->CalendarOptions.CheckOverlap);
    CloseConnection(QStringLiteral("OptionsSave"));
}

void TstDlgOptionen::failedNewDatabaseKeepsInput()
{
    int tries = 0;
    QString created;
    TDlgNeueDatenbank dlg(QStringLiteral("Pellix"), QString());
    // The first attempt throws and the second notes the name it was given. The dialog has to catch
    // the exception, stay open and call the function again on the next OK.
    dlg.SetCreate([&] {
        if (++tries == 1)
            throw VarodanError(QStringLiteral("Der Datenbankserver ist nicht erreichbar."));
        created = dlg.NewDBName();
    });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.EditName()->setText(QStringLiteral("Filiale"));
    auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("OKBtn"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    // The text of a VarodanError is shown word for word as a normal message.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Der Datenbankserver ist nicht erreichbar.")});
    QCOMPARE(dlg.EditName()->text(), QStringLiteral("Filiale"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(created, QStringLiteral("Filiale"));
}

void TstDlgOptionen::unknownDatabaseRefused()
{
    // Only a name of the catalogue: reopening another would end the program.
    SetRemoteUserDB(QStringLiteral("Pellix"));
    TDlgOptionen dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* edit = driver::Child<QLineEdit>(&dlg, "EditUserDatDir");
    QCOMPARE(edit->text(), QStringLiteral("Pellix"));
    edit->setText(QStringLiteral("Gibtsnicht"));
    // A valid edit made alongside the bad name: CheckOverlap staying true shows that a refusal
    // stores nothing, not even the good part.
    press(dlg, "cbCalOverlap");
    press(dlg, "OKBtn");
    QVERIFY(dlg.isVisible());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(QLatin1String("Gibtsnicht")));
    QCOMPARE(RemoteUserDB(), QStringLiteral("Pellix"));
    QVERIFY(Global()->CalendarOptions.CheckOverlap);
    // The unchanged name passes.
    edit->setText(QStringLiteral("Pellix"));
    press(dlg, "OKBtn");
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!Global()->CalendarOptions.CheckOverlap);
}

void TstDlgOptionen::databasePickerListsCatalogueNames()
{
    QTemporaryDir dir;
    for (const char* name : {"Buero", "Archiv"}) {
        DbCatalogEntry e;
        e.name = QLatin1String(name);
        // Only catalogue entries are made; the test creates no database at these paths, so the
        // picker has to take its names from the catalogue.
        e.path = dir.filePath(e.name + QStringLiteral(".db"));
        SaveDbCatalogEntry(e);
    }
    SetRemoteUserDB(QStringLiteral("Buero"));
    TDlgOptionen dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* button = driver::Child<TPopFormButton>(&dlg, "BtnUserDatDir");
    QVERIFY(button);
    button->click();
    // Asked for after the click, which opens the list.
    auto* picker = qobject_cast<TPopUpFormWahlListe*>(button->PaletteForm());
    QVERIFY(picker);
    QStringList shown;
    auto* listBox = driver::Child<QListWidget>(picker, "ListBox");
    for (int i = 0; i < listBox->count(); ++i)
        shown << listBox->item(i)->text();
    // Sorted so that the check does not depend on the order in which the picker lists the names.
    shown.sort();
    QCOMPARE(shown, (QStringList{QStringLiteral("Archiv"), QStringLiteral("Buero")}));
    const QList<QListWidgetItem*> archiv = listBox->findItems(QStringLiteral("Archiv"), Qt::MatchExactly);
    QCOMPARE(archiv.size(), 1);
    listBox->setCurrentItem(archiv.first());
    // Closing with mrOk accepts the current item. The name reaches the edit by way of the event
    // loop, so the next check waits for it.
    picker->ClosePopup(mrOk);
    QTRY_COMPARE(driver::Child<QLineEdit>(&dlg, "EditUserDatDir")->text(), QStringLiteral("Archiv"));
    press(dlg, "OKBtn");
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(RemoteUserDB(), QStringLiteral("Archiv"));
    QVERIFY(m_messages.isEmpty());
    // The catalogue is not part of what init and cleanup reset, so the entries are taken out here.
    RemoveDbCatalogEntry(QStringLiteral("Buero"));
    RemoveDbCatalogEntry(QStringLiteral("Archiv"));
}

void TstDlgOptionen::clockPickerKeepsClearedTimeInvalid()
{
    // Hours as a number: 7.0 appears in the edit as "07:00".
    Global()->CalendarOptions.ZoomStart = 7.0;
    TDlgOptionen dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* zoom = driver::Child<QLineEdit>(&dlg, "EditCalZoomStart");
    QVERIFY(zoom);
    QCOMPARE(zoom->text(), QStringLiteral("07:00"));
    zoom->clear();
    auto* button = driver::Child<TPopFormButton>(&dlg, "pfbCalZoomStart");
    QVERIFY(button);
    // Opened on the cleared time and left without a choice: the field stays cleared.
    button->click();
    auto* picker = qobject_cast<TPopupFormTimePicker*>(button->PaletteForm());
    QVERIFY(picker);
    picker->ClosePopup(mrCancel);
    // The popup closes through the event loop and has to be gone before the button is clicked a
    // second time.
    QTRY_VERIFY(!button->PaletteDisplayed());
    // A cleared time field does not read as an empty string, because its separator stays. The
    // picker must not have filled in a time of its own.
    QCOMPARE(zoom->text(), QStringLiteral(":"));
    press(dlg, "OKBtn");
    QVERIFY(dlg.isVisible());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(dlg.focusWidget(), zoom);
    QCOMPARE(Global()->CalendarOptions.ZoomStart, 7.0);
    // A time chosen on the clock faces goes into the field and is saved.
    button->click();
    // Fetched again after the second click instead of relying on the pointer from the first
    // opening.
    picker = qobject_cast<TPopupFormTimePicker*>(button->PaletteForm());
    QVERIFY(picker);
    driver::Child<TFrameTimePick>(picker, "FrameTimePick")->SetTime(QTime(6, 30));
    driver::Child<QPushButton>(picker, "btnOK")->click();
    QTRY_COMPARE(zoom->text(), QStringLiteral("06:30"));
    press(dlg, "OKBtn");
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // 06:30 is stored as 6 + 30/60 = 6.5.
    QCOMPARE(Global()->CalendarOptions.ZoomStart, 6.5);
}

void TstDlgOptionen::projectColours_data()
{
    QTest::addColumn<int>("dialogResult");
    QTest::newRow("OK") << int(mrOk);
    QTest::newRow("Cancel") << int(mrCancel);
}

void TstDlgOptionen::projectColours()
{
    // The colours dialog stores its colours and the switch; OK ticks the box as stored and
    // has the calendar reload.
    QFETCH(int, dialogResult);
    RecordingShellHost host;
    // Registered before the options dialog is built, since the button is enabled only if this
    // dialog is known. The function clears the switch for both results, so the Cancel row shows
    // that the box is not read again after a cancelled dialog.
    RegisterDialog(QStringLiteral("DlgProjektColor"), [dialogResult](QWidget*) {
        Global()->Colors.UsePrjColors = false;
        return dialogResult;
    });
    {
        TDlgOptionen dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* box = driver::Child<QCheckBox>(&dlg, "cbPrjFarben");
        QVERIFY(box->isChecked());
        QVERIFY(driver::Child<QWidget>(&dlg, "btnPrjFarben")->isEnabled());
        press(dlg, "btnPrjFarben");
        // The host records the shell messages. OK must ask once for a reload of "FrmKlnd", Cancel
        // not at all.
        const auto calls = host.callsOf(ShellMsg::ReloadDataWindow);
        if (dialogResult == mrOk) {
            QVERIFY(!box->isChecked());
            QCOMPARE(calls.size(), 1);
            QCOMPARE(calls.first().wParam.toString(), QStringLiteral("FrmKlnd"));
        } else {
            QVERIFY(box->isChecked());
            QVERIFY(calls.isEmpty());
        }
        dlg.reject();
    }
    // The registration is process-wide and would otherwise still be there for the check below.
    UnregisterDialog(QStringLiteral("DlgProjektColor"));
    // Without the dialog the button waits.
    TDlgOptionen dlg;
    // The dialog is never shown here, so the button's state must already be settled by the
    // constructor.
    QVERIFY(!driver::Child<QWidget>(&dlg, "btnPrjFarben")->isEnabled());
}

// "Standard" puts back the colours of its group only; the user's other edits on the page stay.
void TstDlgOptionen::standardColoursOfOneGroup()
{
    TDlgOptionen dlg;
    dlg.SetDefaultPageID(15);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* pausen = driver::Child<TMyJvColorButton>(&dlg, "ColorBtn_KalPausen");
    auto* main = driver::Child<TMyJvColorButton>(&dlg, "ColorBtnMainForm");
    auto* prjFarben = driver::Child<QCheckBox>(&dlg, "cbPrjFarben");
    pausen->SetColor(0x123456);
    main->SetColor(0x123456);
    // An edit on the same page that belongs to neither "Standard" button. It is flipped rather
    // than set, so it is a real change whatever the options held.
    prjFarben->setChecked(!prjFarben->isChecked());
    const bool prjFarbenEdited = prjFarben->isChecked();
    press(dlg, "btnStdKalender");
    // The expected colour comes from a default-constructed TGlobalColors, so the test follows when
    // a standard colour changes.
    QCOMPARE(pausen->Color(), TGlobalColors().clKalPausen);
    QCOMPARE(main->Color(), 0x123456);
    QCOMPARE(prjFarben->isChecked(), prjFarbenEdited);
    press(dlg, "btnStdMainForm");
    QCOMPARE(main->Color(), TGlobalColors().clMainForm);
    dlg.reject();
}

// The other region's edit and its picker go on and off with the choice of the radio buttons, also
// once the dialog has been built a while.
void TstDlgOptionen::regionPickerFollowsItsEdit()
{
    TDlgOptionen dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* edit = driver::Child<QWidget>(&dlg, "EditRegion");
    auto* picker = driver::Child<QWidget>(&dlg, "PopFormBtnRegion");
    QVERIFY(edit && picker);
    // The order switches the region on, off, on and off again, and covers both choices that turn
    // it off.
    for (const char* choice : {"rbHoliOther", "rbHoliNone", "rbHoliOther", "rbHoliAkt"}) {
        driver::Child<QRadioButton>(&dlg, choice)->click();
        // QByteArray compares the characters; two const char* would compare addresses.
        const bool other = QByteArray(choice) == "rbHoliOther";
        QCOMPARE(edit->isEnabled(), other);
        QCOMPARE(picker->isEnabled(), other);
    }
    dlg.reject();
}

VARODAN_TEST_MAIN(TstDlgOptionen)
#include "tst_DlgOptionen.moc"

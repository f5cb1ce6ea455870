/*
 * Drives the report overview and the settings dialogs with simulated clicks and keys, then
 * compares the messages sent to the main window, the texts shown, the tree state and the filter
 * strings that come out. One database serves the whole run, but its DlgSettings table is refilled
 * before each test row, so ids are looked up by setting name. Message boxes and choice questions
 * are recorded into one list in the order they appear. Rights come from a stub that answers per
 * report area and is handed to the overview before it is shown.
 */
#include "ConnectionGlobals.h"
#include "DialogAlleReports.h"
#include "DialogFilterRepEinst.h"
#include "EinstChoice.h"
#include "EinstWork.h"
#include "FormList.h"
#include "HierarchieViews.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "RechteWork.h"
#include "RecordingShellHost.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QTimer>
#include <QToolButton>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <map>

namespace {

// Rights per report area: the value and the settings list; full rights elsewhere.
class AlleReportsTestRechte final : public TRechteWork {
public:
    // Keyed by report area; the pair holds the right and the settings list returned with it. A
    // test fills the map before the object is moved into the dialog.
    std::map<QString, std::pair<int, QString>> rights;
    int GetRechteExt(const QString&, const QString& Bereich, QString&, QString& aFilterWrite, int, bool) override
    {
        const auto it = rights.find(Bereich);
        // An area without an entry gets 0, the full right, and aFilterWrite stays as the caller
        // passed it.
        if (it == rights.end())
            return 0;
        aFilterWrite = it->second.second;
        return it->second.first;
    }
};

TEinstData* alleReportsTestEinst(const QModelIndex& index)
{
    // The role delivers a void*, so it is first cast back to the item base class and only then
    // down to TEinstData; going straight to the derived type could give a wrong address if the
    // base does not lie at its start. The result is dereferenced unchecked by the callers, so
    // every index passed in has to carry an item.
    return static_cast<TEinstData*>(static_cast<THierarchieItem*>(index.data(HierarchieItemRole).value<void*>()));
}

}  // namespace

// The stored report settings dialogs by clicks and keys: what the overview of all reports asks
// the main window, the refusals of restricted rights, managing and importing settings; the
// settings choices of restricted rights with their default and per-setting filters.
class TestAlleReports final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_fixture);
        // The table is built from the program's own definition in the dialect of the engine under
        // test, because row() inserts into it and the dialogs read from it.
        for (const QString& sql : m_fixture.dialect().createTableStatements(*FindTableDef(u"DlgSettings"), false))
            ExecSql(db(), sql);
        // The expected refusals and import messages are German texts, so the language has to be
        // set before a dialog is created.
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        for (const char* name : {"DlgReportProjektListe", "DlgReportZeiten", "DlgReportStundenzettel", "DlgReportBenutzer"}) {
            // Plain widgets are enough, as the object name links stored rows to their report:
            // row() writes the same name into DlgName.
            auto* w = new QWidget;
            w->setObjectName(QLatin1String(name));
            m_dialogs.emplace_back(w);
        }
        // The list gets raw pointers while m_dialogs keeps ownership, so the widgets have to live
        // until FreeReportList has run in cleanupTestCase.
        BuildReportList({m_dialogs[0].get(), m_dialogs[1].get(), m_dialogs[2].get(), m_dialogs[3].get()});
        SetCurrentUserName(QStringLiteral("ANNA"));
        SetMsgDlgPresenter(RecordMessages(m_messages));
        // A choice question is logged like a message and answered at once with m_choice, so no
        // window blocks the test. That is why an import over an existing setting counts one
        // message more when it goes through.
        SetEinstChoicePresenter([this](QWidget*, const QString&, const QString& instruction, const QString&,
                                       const QStringList&) {
            m_messages << instruction;
            return m_choice;
        });
    }
    void cleanupTestCase()
    {
        // Both presenters refer to members of this object, so they are taken out before it is
        // destroyed.
        SetMsgDlgPresenter({});
        SetEinstChoicePresenter({});
        FreeReportList();
        SetSprachStrings(nullptr);
    }
    void init()
    {
        // Runs before each data row, so a setting added by one row, such as "Neu" or "Quartal",
        // cannot be found by the next.
        ExecSql(db(), QStringLiteral("DELETE FROM DlgSettings"));
        m_ids.clear();
        m_messages.clear();
        row("DlgReportZeiten", "Ordner", 0, 0, true, 0);
        // Level 1 right after the folder puts Monat inside Ordner, while Jahr at level 0 stands
        // beside it. The filter tests depend on this order when they expect Monat before Jahr.
        row("DlgReportZeiten", "Monat", 1, 0, false, 1);
        row("DlgReportZeiten", "Jahr", 2, 0, false, 0);
        row("DlgReportProjektListe", "Laufend", 0, 0, false, 0);
    }

    // Each entry with each command, under full and restricted rights: the message sent or the
    // refusal shown.
    void openAndEdit_data()
    {
        QTest::addColumn<QString>("entry");   // "" the times report itself
        QTest::addColumn<QString>("button");  // object name, or "double click"
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("list");    // "Jahr": the id of that setting
        QTest::addColumn<int>("msg");         // 0 none
        QTest::addColumn<int>("wParam");      // for 2032; 2030 always has the report id
        QTest::addColumn<int>("lParam");      // for 2030
        QTest::addColumn<QString>("refusal");
        QTest::newRow("open report") << "" << "BtnOeffnen" << 0 << "" << 2030 << 0 << 0 << "";
        QTest::newRow("edit report") << "" << "BtnBearbeiten" << 0 << "" << 2030 << 0 << 1 << "";
        QTest::newRow("OK opens") << "" << "OKBtn" << 0 << "" << 2030 << 0 << 0 << "";
        QTest::newRow("double click opens") << "" << "double click" << 0 << "" << 2030 << 0 << 0 << "";
        // With right 1 and Jahr in the list, opening the report sends lParam 1, the value the edit
        // button sends under full rights.
        QTest::newRow("restricted open shows the dialog") << "" << "BtnOeffnen" << 1 << "Jahr" << 2030 << 0 << 1 << "";
        QTest::newRow("open setting") << "Jahr" << "BtnOeffnen" << 0 << "" << 2032 << 0 << 0 << "";
        // For 2032 the edit flag travels in wParam, 1 for edit and 0 for open, because lParam
        // identifies the setting.
        QTest::newRow("edit setting") << "Jahr" << "BtnBearbeiten" << 0 << "" << 2032 << 1 << 0 << "";
        QTest::newRow("folder sends nothing") << "Ordner" << "BtnOeffnen" << 0 << "" << 0 << 0 << 0 << "";
        QTest::newRow("restricted edit refused")
            << "" << "BtnBearbeiten" << 1 << "Jahr" << 0 << 0 << 0 << "Keine Rechte zum Bearbeiten dieses Berichts";
        QTest::newRow("restricted setting outside the list")
            << "Jahr" << "BtnOeffnen" << 1 << "999" << 0 << 0 << 0 << "Keine Rechte zum Öffnen dieser Einstellung";
        QTest::newRow("restricted setting in the list") << "Jahr" << "BtnOeffnen" << 1 << "Jahr" << 2032 << 0 << 0 << "";
    }
    void openAndEdit()
    {
        QFETCH(QString, entry);
        QFETCH(QString, button);
        QFETCH(int, right);
        QFETCH(QString, list);
        QFETCH(int, msg);
        QFETCH(int, wParam);
        QFETCH(int, lParam);
        QFETCH(QString, refusal);
        // Created anew for each row and before the dialog, so its list of calls starts empty and
        // holds just what this row triggers.
        RecordingShellHost host;
        TDialogAlleReports dlg;
        auto rechte = std::make_unique<AlleReportsTestRechte>();
        // "Jahr" in the table is turned into the id the database gave that setting in init,
        // followed by "#1"; with id 3 the list reads "3#1". Other values, such as "999", go
        // through as written.
        rechte->rights[QStringLiteral("RepZeiten")] = {right, list == QLatin1String("Jahr")
                                                                  ? QString::number(m_ids.value("Jahr")) + QStringLiteral("#1")
                                                                  : list};
        dlg.SetRechte(std::move(rechte));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // indexOf also expands the parents of the entry. Without that visualRect would be empty
        // and the click below would miss.
        const QModelIndex index = indexOf(dlg, entry);
        QVERIFY(index.isValid());
        auto* vst = driver::Child<QTreeView>(&dlg, "vst");
        vst->scrollTo(index);
        const QPoint at = vst->visualRect(index).center();
        // The buttons work on the current entry, so it is selected by a click first; the check
        // after it makes sure the click landed on the intended row.
        QTest::mouseClick(vst->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(vst->currentIndex(), index);
        if (button == QLatin1String("double click"))
            QTest::mouseDClick(vst->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(dlg.findChild<QPushButton*>(button), Qt::LeftButton);
        const auto sent = host.calls();
        // The whole list is compared, so a second message beside the refusal, or any message in a
        // row without one, fails as well.
        QCOMPARE(m_messages, refusal.isEmpty() ? QStringList{} : QStringList{refusal});
        if (msg == 0) {
            QVERIFY(sent.isEmpty());
            return;
        }
        // Exactly one call: the single click that precedes a double click must not send anything
        // of its own.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(int(sent[0].msg), msg);
        if (msg == 2030) {
            QCOMPARE(sent[0].wParam.toInt(), 707);
            QCOMPARE(sent[0].lParam.toInt(), lParam);
        } else {
            QCOMPARE(sent[0].wParam.toInt(), wParam);
            // The expected value is built with the same function the program uses, from the
            // setting's name, the report id 707 and the database id.
            QCOMPARE(sent[0].lParam, ReportSettingParam(entry, 707, m_ids.value(entry.toUtf8())));
        }
    }

    // "Einstellungen bearbeiten": the organiser on the report's own store, or the refusal above
    // right 0; after OK the tree is read again.
    void manageSettings_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<bool>("opened");
        QTest::newRow("full right") << 0 << true;
        QTest::newRow("read only") << 1 << false;
    }
    void manageSettings()
    {
        QFETCH(int, right);
        QFETCH(bool, opened);
        TDialogAlleReports dlg;
        auto rechte = std::make_unique<AlleReportsTestRechte>();
        rechte->rights[QStringLiteral("RepZeiten")] = {right, QStringLiteral("7")};  // a list keeps it shown
        dlg.SetRechte(std::move(rechte));
        QString storeName;
        QString caption;
        // Replaces the organiser window. Returning true counts as OK, and the row added here can
        // show up in the tree only if the overview reads the settings again afterwards.
        dlg.ManageSettings = [&](TEinstWork& store, QWidget*) {
            storeName = store.DlgName();
            caption = store.Caption();
            row("DlgReportZeiten", "Neu", 3, 0, false, 0);  // as if the organiser made one
            return true;
        };
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QModelIndex index = indexOf(dlg, QStringLiteral("Monat"));
        QVERIFY(index.isValid());
        driver::Child<QTreeView>(&dlg, "vst")->setCurrentIndex(index);
        // Copied before the click, because the click may rebuild the tree and with it the node the
        // name is taken from.
        const QString reportName = alleReportsTestEinst(indexOf(dlg, QString()))->Name;
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnEinstBearbeiten"), Qt::LeftButton);
        QCOMPARE(storeName, opened ? QStringLiteral("DlgReportZeiten") : QString());
        QCOMPARE(caption, opened ? reportName : QString());
        QCOMPARE(m_messages, opened ? QStringList{} : QStringList{"Keine Rechte zum Bearbeiten der Einstellungen dieses Berichts"});
        // Under right 1 the callback is never reached, so "Neu" is neither stored nor found.
        QCOMPARE(indexOf(dlg, QStringLiteral("Neu")).isValid(), opened);
    }

    // Import: a new setting is focused and reported, an existing one is kept on "Nein", a file
    // that is no settings file is refused.
    void importSettings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("messages");
        QTest::addColumn<QString>("lastMessage");
        // Ends in "Name=", so each row continues with the setting's name and the rest of the file.
        const QByteArray head = "[Properties]\r\nDlgName=DlgReportZeiten\r\nName=";
        QTest::newRow("new") << "neu.ini" << head + "Quartal\r\nDesc=Q\r\n[Data]\r\nEditMonat.Text=1\r\n" << 0
                             << "Quartal" << 1 << "Die Einstellung \"Quartal\" für den";
        // The start of the text tells the two messages apart: the question has the name without
        // quotes, the report of a finished import has it in quotes. With "Nein" the question is
        // the only message, with "Ja" it comes first and the report second.
        QTest::newRow("existing, Nein") << "jahr.ini" << head + "Jahr\r\nDesc=\r\n[Data]\r\nEditMonat.Text=2\r\n" << 1
                                        << "" << 1 << "Die Einstellung Jahr für den";
        QTest::newRow("existing, Ja") << "jahr.ini" << head + "Jahr\r\nDesc=\r\n[Data]\r\nEditMonat.Text=2\r\n" << 0
                                      << "Jahr" << 2 << "Die Einstellung \"Jahr\" für den";
        QTest::newRow("no settings file") << "x.ini" << QByteArray("irgendwas\r\n") << 0 << "" << 1
                                          << "Die Datei ist keine Einstellungsdatei.";
        // The layout of the file is correct, but DlgAnders is not among the dialogs registered in
        // initTestCase, so the refusal is the same as for arbitrary text.
        QTest::newRow("another program's dialog")
            << "fremd.ini" << QByteArray("[Properties]\r\nDlgName=DlgAnders\r\nName=X\r\nDesc=\r\n[Data]\r\nA=1\r\n") << 0
            << "" << 1 << "Die Datei ist keine Einstellungsdatei.";
    }
    void importSettings()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, choice);
        QFETCH(QString, focused);
        QFETCH(int, messages);
        QFETCH(QString, lastMessage);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the content to disk before the dialog opens the file by name.
        file.close();
        m_choice = choice;
        TDialogAlleReports dlg;
        dlg.ChooseImportFile = [&](QWidget*) { return file.fileName(); };
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* vst = driver::Child<QTreeView>(&dlg, "vst");
        // Compared again after the click in the rows that import nothing, where focus and tree
        // have to stay as they were.
        const QModelIndex before = vst->currentIndex();
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnImport"), Qt::LeftButton);
        // Checked before last() is called below, which needs a list that is not empty; each row
        // expects at least one message.
        QCOMPARE(m_messages.size(), messages);
        QVERIFY2(m_messages.last().startsWith(lastMessage), qPrintable(m_messages.last()));
        if (focused.isEmpty()) {
            QCOMPARE(vst->currentIndex(), before);
        } else {
            const TEinstData* node = dlg.FocusedEinst();
            QVERIFY(node);
            QCOMPARE(node->Name, focused);
            // Focus alone is not enough: the imported entry has to be visible, so the folder or
            // report above it must be open.
            QVERIFY(vst->isExpanded(vst->currentIndex().parent()));
        }
    }

    // The settings list of a right: checked settings, the default preselected, and the list
    // written back in tree order with the default chosen.
    void settingsChoice_data()
    {
        QTest::addColumn<QString>("filter");       // names stand for their ids
        QTest::addColumn<QString>("preselected");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("result");
        // The list has the form "id;id#default". Here Jahr comes first on input, yet the result is
        // "Monat;Jahr#Monat": the ids are put in tree order and the default follows the choice in
        // the box.
        QTest::newRow("default Jahr, Monat chosen") << "Jahr;Monat#Jahr" << "Jahr" << "Monat" << "Monat;Jahr#Monat";
        QTest::newRow("default kept") << "Monat;Jahr#Jahr" << "Jahr" << "" << "Monat;Jahr#Jahr";
        // 99 is not in the list of ids, so the box falls back to the first checked setting, and OK
        // stores Monat as the default even though nobody chose it.
        QTest::newRow("no matching default: the first") << "Monat;Jahr#99" << "Monat" << "" << "Monat;Jahr#Monat";
    }
    void settingsChoice()
    {
        QFETCH(QString, filter);
        QFETCH(QString, preselected);
        QFETCH(QString, chosen);
        QFETCH(QString, result);
        TDialogFilterRepEinst dlg;
        dlg.DlgName = QStringLiteral("DlgReportZeiten");
        dlg.DlgCaption = QStringLiteral("Zeiten");
        dlg.SetShowDefault(true);
        // Names are exchanged for ids on the way in and again for the expected result, so the rows
        // stay readable whatever ids the database gives.
        dlg.SetFilter(withIds(filter));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QStringList checked;
        for (const TEinstData* s : dlg.Settings(true))
            checked << s->Name;
        QCOMPARE(checked, (QStringList{"Monat", "Jahr"}));
        auto* CBDefault = driver::Child<QComboBox>(&dlg, "CBDefault");
        QCOMPARE(CBDefault->currentText(), preselected);
        if (!chosen.isEmpty()) {
            CBDefault->setFocus();
            // Monat stands above Jahr in the box, so one step up from Jahr reaches it. Keys are
            // used so that the change arrives as a user's input would.
            QTest::keyClick(CBDefault, chosen == QLatin1String("Monat") ? Qt::Key_Up : Qt::Key_Down);
            QCOMPARE(CBDefault->currentText(), chosen);
        }
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.Filter(), withIds(result));
        // The display text lists the checked names in tree order and leaves the default out.
        QCOMPARE(dlg.FilterDisplay(), QStringLiteral("Monat;Jahr"));
    }
    // Unchecking a setting by its key takes it out of the default box and of the list.
    void settingsChoiceUncheck()
    {
        TDialogFilterRepEinst dlg;
        dlg.DlgName = QStringLiteral("DlgReportZeiten");
        dlg.SetShowDefault(true);
        dlg.SetFilter(withIds(QStringLiteral("Monat;Jahr#Jahr")));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Settings(false) returns the settings whether checked or not, Settings(true) the checked
        // ones. Folders are left out, so last() is Jahr and, in settingsFilters, first() is Monat
        // although Ordner stands above it.
        const TEinstData* jahr = dlg.Settings(false).last();
        driver::Child<QTreeView>(&dlg, "vst")->setCurrentIndex(jahr->Node()->index());
        QTest::keyClick(driver::Child<QTreeView>(&dlg, "vst"), Qt::Key_Space);
        // Jahr was the default. Once it is unchecked the box holds one entry and moves to Monat,
        // so the stored list becomes "Monat#Monat" in ids.
        QCOMPARE(driver::Child<QComboBox>(&dlg, "CBDefault")->count(), 1);
        QCOMPARE(driver::Child<QComboBox>(&dlg, "CBDefault")->currentText(), QStringLiteral("Monat"));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.Filter(), withIds(QStringLiteral("Monat#Monat")));
    }

    // The user report's variant: filters from FilterList in the second column, the "..." over
    // the focused cell following scrolling and column widths, the edited filter in FilterList.
    void settingsFilters()
    {
        TDialogFilterBenutzerRepEinst dlg;
        dlg.DlgName = QStringLiteral("DlgReportZeiten");
        // A line holds id, SQL condition and display text, separated by tabs. Only the display
        // text appears in the second column.
        dlg.FilterList = {QString::number(m_ids.value("Jahr")) + QStringLiteral("\t(PROJ_NR = :p)\tProjekt = 1")};
        // Takes the place of the filter editor: it writes both the condition and its display text
        // into the setting, and true tells the dialog to take them over.
        dlg.EditFilter = [](TEinstData& setting, QWidget*) {
            setting.Filter = QStringLiteral("(Kuerzel = :k)");
            setting.FilterDisplay = QStringLiteral("Kürzel = MS");
            return true;
        };
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QList<TEinstData*> settings = dlg.Settings(false);
        const TEinstData* monat = settings.first();
        const TEinstData* jahr = settings.last();
        const QModelIndex jahrCell = jahr->Node()->index().siblingAtColumn(1);
        QCOMPARE(jahrCell.data().toString(), QStringLiteral("Projekt = 1"));
        const QModelIndex monatCell = monat->Node()->index().siblingAtColumn(1);
        auto* vst = driver::Child<QTreeView>(&dlg, "vst");
        QTest::mouseClick(vst->viewport(), Qt::LeftButton, {}, vst->visualRect(monatCell).center());
        QCOMPARE(vst->currentIndex(), monatCell);
        auto* BtnFilter = driver::Child<QToolButton>(&dlg, "BtnFilter");
        QVERIFY2(BtnFilter->isVisible(), qPrintable(QStringLiteral("%1 %2").arg(vst->visualRect(monatCell).width()).arg(vst->viewport()->width())));
        // The two right edges can be compared directly only because the button is placed in the
        // same horizontal coordinates as the view's cells.
        QCOMPARE(BtnFilter->geometry().right(), vst->visualRect(monatCell).right());
        // Widening the first column by 30 pixels moves the filter column, and the button has to
        // follow it. The check is retried because the move may need the event loop.
        vst->header()->resizeSection(0, vst->columnWidth(0) + 30);
        QTRY_COMPARE(BtnFilter->geometry().right(), vst->visualRect(monatCell).right());
        // scrolled out of view: hidden
        const int rowHeight = vst->visualRect(monatCell).height();
        // Room for the header and about two rows is less than the tree needs, so a vertical scroll
        // bar appears; its range is awaited before scrolling.
        vst->setMaximumHeight(vst->header()->height() + 2 * rowHeight + 4);
        QTRY_VERIFY(vst->verticalScrollBar()->maximum() > 0);
        // First brings the cell into view and checks that the button shows, so that its
        // disappearance after scrolling to the top is a real change.
        vst->scrollTo(monatCell, QAbstractItemView::PositionAtTop);
        QTRY_VERIFY(BtnFilter->isVisible());
        vst->verticalScrollBar()->setValue(0);
        QTRY_VERIFY(!BtnFilter->isVisible());  // its row went below the visible rows
        // Lifts the height limit again, as the button has to be visible to be clicked.
        vst->setMaximumHeight(QWIDGETSIZE_MAX);
        vst->scrollTo(monatCell);
        QTRY_VERIFY(BtnFilter->isVisible());
        QTest::mouseClick(BtnFilter, Qt::LeftButton);
        QCOMPARE(monatCell.data().toString(), QStringLiteral("Kürzel = MS"));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        // Monat was edited last but is written first, since the list follows the tree. The entry
        // of Jahr comes back unchanged.
        QCOMPARE(dlg.FilterList,
                 (QStringList{QString::number(m_ids.value("Monat")) + QStringLiteral("\t(Kuerzel = :k)\tKürzel = MS"),
                              QString::number(m_ids.value("Jahr")) + QStringLiteral("\t(PROJ_NR = :p)\tProjekt = 1")}));
    }

    // The picker of a restricted user lists only the allowed settings; a double click chooses.
    void selectReportEinst()
    {
        TDialogFilterRepEinstWahl dlg(QStringLiteral("DlgReportZeiten"), QStringLiteral("Zeiten"),
                                      withIds(QStringLiteral("Jahr#Jahr")));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QStringList shown;
        QModelIndex jahr;
        // Visits the model at every depth. Folders are not counted as settings, but the walk goes
        // on through them.
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < driver::Child<QTreeView>(&dlg, "vst")->model()->rowCount(parent); ++r) {
                const QModelIndex i = driver::Child<QTreeView>(&dlg, "vst")->model()->index(r, 0, parent);
                const TEinstData* node = alleReportsTestEinst(i);
                if (!node->IsFolder)
                    shown << node->Name;
                if (node->Name == QLatin1String("Jahr"))
                    jahr = i;
                walk(i);
            }
        };
        walk(QModelIndex());
        QCOMPARE(shown, QStringList{"Jahr"});
        const QPoint at = driver::Child<QTreeView>(&dlg, "vst")->visualRect(jahr).center();
        QTest::mouseClick(driver::Child<QTreeView>(&dlg, "vst")->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(driver::Child<QTreeView>(&dlg, "vst")->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Ends the test on a null pointer before the next line reads through it.
        QVERIFY(dlg.SelectedEinst);
        QCOMPARE(dlg.SelectedEinst->DBID, m_ids.value("Jahr"));
        dlg.grab().save(TestPicturePath(QStringLiteral("select_report_einst.png")));
        // through the function the report road calls
        QTimer poll;
        // SelectReportEinst returns only after its window has closed, so the window has to be
        // operated from a timer that fires inside its event loop. Ticks before it opens or after
        // it closes find no matching modal widget and do nothing.
        connect(&poll, &QTimer::timeout, this, [] {
            auto* modal = qobject_cast<TDialogFilterRepEinstWahl*>(QApplication::activeModalWidget());
            if (modal && modal->isVisible()) {
                QTest::keyClick(driver::Child<QTreeView>(modal, "vst"), Qt::Key_End);  // the last entry: the only setting
                QTest::mouseClick(driver::Child<QPushButton>(modal, "OKBtn"), Qt::LeftButton);
            }
        });
        // Started before the call, since nothing after it runs while the window is open.
        poll.start(20);
        QCOMPARE(SelectReportEinst(QStringLiteral("DlgReportZeiten"), QStringLiteral("Zeiten"),
                                   withIds(QStringLiteral("Jahr"))),
                 m_ids.value("Jahr"));
    }

    // Every control a user operates is named; the window as the user sees it.
    void namesAndLook()
    {
        TDialogAlleReports dlg;
        dlg.SetShowExpanded(true);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Only visible direct children that accept focus are checked, which leaves out the inner
        // parts of composite widgets such as a view's viewport.
        for (QWidget* w : dlg.findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus && w->isVisible() && w->parentWidget() == &dlg)
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Übersicht über alle Berichte"));
        dlg.grab().save(TestPicturePath(QStringLiteral("alle_reports.png")));
    }

private:
    QSqlDatabase db() const { return m_fixture.db(); }
    // "Monat;Jahr#Jahr" with the settings' ids for their names
    QString withIds(QString text) const
    {
        // Plain text replacement is enough because neither name is contained in the other. With
        // ids 2 and 3, "Monat;Jahr#Jahr" becomes "2;3#3", while other text such as "99" stays.
        for (const char* name : {"Monat", "Jahr"})
            text.replace(QLatin1String(name), QString::number(m_ids.value(name)));
        return text;
    }

    // the entry of that name under the times report, or the report entry itself for ""
    QModelIndex indexOf(TDialogAlleReports& dlg, const QString& name) const
    {
        // Searches depth first and stops at the first match; the result is invalid if there is
        // none, which manageSettings uses to show that "Neu" is missing.
        QModelIndex found;
        const QAbstractItemModel* model = driver::Child<QTreeView>(&dlg, "vst")->model();
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < model->rowCount(parent) && !found.isValid(); ++r) {
                const QModelIndex i = model->index(r, 0, parent);
                const TEinstData* node = alleReportsTestEinst(i);
                // The report entry shares its RepId with its settings and is told apart by DBID
                // -1, which means no stored row, and by not being a header.
                const bool match = name.isEmpty() ? node->RepId == 707 && node->DBID == -1 && !node->IsHeader
                                                  : node->RepId == 707 && node->Name == name;
                if (match)
                    found = i;
                else
                    walk(i);
            }
        };
        walk(QModelIndex());
        // Opens the ancestors from the inside out so that the entry can be clicked. An invalid
        // result has no valid parent, so nothing is expanded then.
        for (QModelIndex p = found.parent(); p.isValid(); p = p.parent())
            driver::Child<QTreeView>(&dlg, "vst")->expand(p);
        return found;
    }
    void row(const char* dlg, const char* name, int idDlg, int vorg, bool folder, int level)
    {
        const SqlDialect& d = m_fixture.dialect();
        // The column Level goes through the dialect's quoting and the id comes back through its
        // returning clause, so the same insert works on each engine the tests run against.
        QSqlQuery q = PrepareQuery(
            db(), QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1, MarkDelete, Data) "
                                 "VALUES (:i, :d, :n, :v, :f, :l, 0, 'X=1')")
                          .arg(d.quoteIdentifier(QStringLiteral("Level")))
                + d.returning(QStringLiteral("ID")));
        d.bindValue(q, QStringLiteral(":i"), idDlg);
        d.bindValue(q, QStringLiteral(":d"), QString::fromUtf8(dlg));
        d.bindValue(q, QStringLiteral(":n"), QString::fromUtf8(name));
        d.bindValue(q, QStringLiteral(":v"), vorg);
        d.bindValue(q, QStringLiteral(":f"), folder ? 1 : 0);
        d.bindValue(q, QStringLiteral(":l"), level);
        // Keyed by name alone, without the dialog, so a name used for two reports would overwrite
        // the first id.
        m_ids.insert(QByteArray(name), int(ExecInsertReturningId(q)));
    }

    // Declared first and therefore destroyed last among the members.
    TestDatabase m_fixture;
    std::vector<std::unique_ptr<QWidget>> m_dialogs;
    // Ids of the current rows by setting name. An unknown name gives 0.
    QHash<QByteArray, int> m_ids;
    // Message texts and choice questions since the last init, oldest first.
    QStringList m_messages;
    // Answer for the next choice question: 0 for "Ja", 1 for "Nein". It is not reset in init, so a
    // test that expects a question sets it itself.
    int m_choice = 0;
};

VARODAN_TEST_MAIN(TestAlleReports)
#include "tst_AlleReports.moc"

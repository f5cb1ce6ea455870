// Actions that meet an engine error (a missing table, a taken key, an unknown column) say in
// German what failed and what the user can do; the engine's own text is only under "Details".
#include "ConnectionGlobals.h"
#include "DBOptions.h"
#include "DBPostWork.h"
#include "DBUtil.h"
#include "DatabaseErrorBox.h"
#include "DialogPassword.h"
#include "DlgOptionen.h"
#include "EngineErrorNotice.h"
#include "FrameFeiertg.h"
#include "Global.h"
#include "HolidayWork.h"
#include "MessageBoxRecorder.h"
#include "PellixRights.h"
#include "PrjDuplizieren.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

using TFailingAction = std::function<void(const TestDatabase&)>;
// Lets a function travel through a QTest data column and come back with QFETCH, so each row can
// carry its own action.
Q_DECLARE_METATYPE(TFailingAction)

namespace {

// The action runs while the table is away, as in a database the setup has not brought up to date.
void withoutTable(const TestDatabase& tdb, const QString& table, const std::function<void()>& action)
{
    // Both places of %1 get the same name, so "IniData" becomes "IniDataWeg".
    ExecSql(tdb.db(), QStringLiteral("ALTER TABLE %1 RENAME TO %1Weg").arg(table));
    // Brings the table back even when the action throws. All rows share one database, so a table
    // left away would make the later ones fail.
    const auto back = qScopeGuard([&] { ExecSql(tdb.db(), QStringLiteral("ALTER TABLE %1Weg RENAME TO %1").arg(table)); });
    action();
}

// Holidays and the database options live in IniData: without it every write of theirs fails.
void withoutIniData(const TestDatabase& tdb, const std::function<void()>& action)
{
    withoutTable(tdb, QStringLiteral("IniData"), action);
}

// The employees are away when OK is clicked: the check cannot run and the dialog stays.
void checkLogin(const TestDatabase& tdb)
{
    TPellixRights rights;
    // The login dialog is given no name here, so the user is set before it is built.
    SetCurrentUserName(QStringLiteral("AM"));
    TDialogPassword d(rights, TDialogPassword::Mode::Login);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::keyClicks(d.EditPassword(), QStringLiteral("Sommer-2024"));
    withoutTable(tdb, QStringLiteral("Kostenstellen"), [&d] {
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        // The check goes on after the click returns, and the button being enabled again marks its
        // end. The wait has to stay inside the action: with the table back too early, the check
        // could run normally.
        QTRY_VERIFY_WITH_TIMEOUT(d.OkButton()->isEnabled(), 60000);
    });
    QVERIFY(d.isVisible());
}

void saveOptions(const TestDatabase& tdb)
{
    // Loaded while IniData is still there, so that saving is the only step that can fail.
    LoadDBOptions();
    TDlgOptionen dlg;
    dlg.SetSaveOptions([] { SaveDBOptions(); });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.findChild<QLineEdit*>(QStringLiteral("EditName"))->setText(QStringLiteral("Firma Neu"));
    withoutIniData(tdb, [&dlg] { dlg.findChild<QAbstractButton*>(QStringLiteral("OKBtn"))->click(); });
    QVERIFY(dlg.isVisible());  // the input stays for another OK
}

void showHolidayPage(const TestDatabase& tdb)
{
    TDlgOptionen dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The dialog opens normally first; the page reads its settings when it is brought up, and only
    // that happens without the table.
    withoutIniData(tdb, [&dlg] { dlg.ShowPageNumber(QStringLiteral("1.09")); });
}

void importHolidays(const TestDatabase& tdb)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("neu.hld"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[D;Deutschland]\nH010=F0101;Neujahr\nR01=D-BW;Baden-Württemberg;10\n");
    f.close();
    TFrameFeiertage page;
    page.show();
    // The page's own Show(), not QWidget::show(). It runs with the table in place, so the error
    // can come only from the import.
    page.Show();
    // Takes the place of the file dialog, which would wait for a user.
    page.ChooseImportFile = [&file](QWidget*) { return file; };
    withoutIniData(tdb, [&page] { QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("BtnImport")), Qt::LeftButton); });
}

// Soll_Ist already has the new number's month: the rename's key is taken.
void renameEmployee(const TestDatabase& tdb)
{
    // Both numbers get a row for month 202401. Renaming 1 to 2 would give two rows with number 2
    // and that month, which the key forbids.
    for (const char* nr : {"1", "2"})
        ExecQuery(tdb.db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat) VALUES (:nr, '202401')"),
                  {{QStringLiteral(":nr"), QString::fromLatin1(nr)}});
    // The failure comes back in the outcome instead of as an exception, so showing it is left to
    // the caller.
    const TRenameOutcome r = KstNrUmbenennen(QStringLiteral("1"), QStringLiteral("2"));
    QVERIFY(!r.renamed);
    ShowActionFailure(r.failure);  // as the employee and group windows say it
    QSqlQuery left = ExecQuery(tdb.db(), QStringLiteral("SELECT COUNT(*) FROM Soll_Ist WHERE NR = '1'"));
    QVERIFY(left.next());
    QCOMPARE(left.value(0).toInt(), 1);  // rolled back
}

void loadProjects(const TestDatabase&)
{
    TPrjTree tree;
    // The condition names a column the table does not have, so the engine rejects the query. The
    // tree returns the failure and marks itself incomplete.
    ShowActionFailure(tree.LoadFromDB(true, QStringLiteral("KeineSpalte = 1")));  // as the pickers say it
    QVERIFY(tree.Incomplete());
}

}  // namespace

// One data-driven test on one database: each row names an action that runs into an engine error,
// the sentence expected in front, the kind of error and a word from the engine's text. The actions
// provoke the failure themselves and put the tables back, and actionFails reads the error box they
// cause.
class TstEngineErrorsInGerman final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void actionFails_data();
    void actionFails();

private:
    TestDatabase m_tdb;
    QStringList m_messages;
    std::optional<MessageBoxRecorder> m_boxes;
};

void TstEngineErrorsInGerman::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    SetSettingsDir(UseTemporaryConfigDir());
    VARODAN_CREATE_TEST_DB(m_tdb);
    ResetConnectionGlobals();
    // After ResetConnectionGlobals(), which would drop the names again, and before CreateTables().
    SetRemoteUserDB(m_tdb.name());
    SetDatabaseName(m_tdb.name());
    TGenerateDB(m_tdb.name()).CreateTables(false);
    ResetGlobalVars();
    SetGlobal(std::make_unique<TGlobal>());
    SetFirma(std::make_unique<TFirma>());
    Firma()->Init();
    THolidays h;
    // Gives the holiday page and the import a stored country and region to work with; the
    // UserRegion set below is the region R01 of this text.
    h.LoadFromText(QStringLiteral("[D;Deutschland]\nH010=F0101;Neujahr\nR01=D-BW;Baden-Württemberg;10\n"));
    h.SaveToDB(m_tdb.db());
    GlobalVars().UserRegion = QStringLiteral("D-BW");
    // Questions asked on the way are answered with Yes and their texts kept, so no action stops at
    // a box.
    m_boxes.emplace(mrYes, MessageBoxRecorder::Presenter, &m_messages);
    InstallDatabaseErrorBox();
}

void TstEngineErrorsInGerman::cleanupTestCase()
{
    SetEngineErrorPresenter(nullptr);
    m_boxes.reset();
    SetFirma(nullptr);
    SetGlobal(nullptr);
}

void TstEngineErrorsInGerman::actionFails_data()
{
    QTest::addColumn<TFailingAction>("action");
    // The column holds only the first line of the expected text; actionFails adds a line break and
    // the summary for the kind.
    QTest::addColumn<QString>("sentence");  // what failed, in front of the engine error's German summary
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("engineWord");  // of the engine's text, found under "Details" only
    QTest::newRow("options saved, table missing")
        << TFailingAction(saveOptions) << "Die Optionen konnten nicht gespeichert werden. Ihre Eingaben bleiben im Dialog."
        << int(DbErrorKind::MissingTable) << "inidata";
    QTest::newRow("holiday page shown, table missing")
        << TFailingAction(showHolidayPage) << "Die Einstellungen dieser Seite konnten nicht gelesen werden."
        << int(DbErrorKind::MissingTable) << "inidata";
    QTest::newRow("login checked, table missing")
        << TFailingAction(checkLogin) << "Die Anmeldung konnte nicht geprüft werden." << int(DbErrorKind::MissingTable)
        << "kostenstellen";
    QTest::newRow("holidays imported, table missing")
        << TFailingAction(importHolidays) << "Die Feiertage konnten nicht importiert werden." << int(DbErrorKind::MissingTable)
        << "inidata";
    QTest::newRow("employee number renamed, key taken")
        << TFailingAction(renameEmployee)
        << "Das Umbenennen der Personalnummer ist fehlgeschlagen; es wurde nichts geändert."
        << int(DbErrorKind::UniqueViolation) << "soll_ist";
    // An unknown column has no kind of its own here and is reported as Other, so the leading
    // sentence says what failed.
    QTest::newRow("projects loaded, column unknown")
        << TFailingAction(loadProjects) << "Die Projekte konnten nicht geladen werden." << int(DbErrorKind::Other)
        << "keinespalte";
}

void TstEngineErrorsInGerman::actionFails()
{
    QFETCH(TFailingAction, action);
    QFETCH(QString, sentence);
    QFETCH(int, kind);
    QFETCH(QString, engineWord);
    QStringList summaries;
    QString details;
    SetDatabaseErrorResponder([&](TDatabaseErrorBox& box) {
        summaries << driver::Child<QLabel>(&box, "LabelSummary")->text();
        details = driver::Child<QPlainTextEdit>(&box, "MemoDetails")->toPlainText();
    });
    // The responder holds references to this run's local variables, so it must be gone before they
    // are, also on an early return.
    const auto restore = qScopeGuard([] { SetDatabaseErrorResponder(nullptr); });
    m_messages.clear();
    action(m_tdb);
    // A failed check inside the action returns only from the action, so the result has to be asked
    // for here before the box is judged.
    if (QTest::currentTestFailed())
        return;
    // Comparing the whole list also requires exactly one box: none or a second one fails.
    QCOMPARE(summaries, QStringList{sentence + QLatin1Char('\n') + DatabaseErrorSummary(DbErrorKind(kind))});
    QVERIFY2(details.contains(engineWord, Qt::CaseInsensitive), qPrintable(details));
    for (const QString& text : m_messages)  // the questions asked on the way carry no engine text
        QVERIFY2(!text.contains(engineWord, Qt::CaseInsensitive), qPrintable(text));
}

VARODAN_TEST_MAIN(TstEngineErrorsInGerman)
#include "tst_EngineErrorsInGerman.moc"

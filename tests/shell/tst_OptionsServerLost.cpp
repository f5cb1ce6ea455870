// The options dialog over a server that goes away: the save of the database-wide options fails
// in German (the server's own words only under "Details"), the dialog stays open with its input, and once the server takes connections
// again the next OK stores that input.
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBOptions.h"
#include "DatabaseErrorBox.h"
#include "DlgOptionen.h"
#include "Global.h"
#include "IniDataText.h"
#include "MessageBoxRecorder.h"
#include "MessageDialog.h"
#include "MessageDlg.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QTest>

#include <optional>

class TstOptionsServerLost final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void failedSaveKeepsInput();

private:
    // A connection of the same role to the server's maintenance database: the test database
    // cannot refuse connections while one of its own sessions asks it to.
    // the first value of the statement's answer, if any
    QVariant serverAdmin(const QString& sql, const SqlBinds& binds = {});
    TestDatabase m_tdb;
    QStringList m_messages;
    std::optional<MessageBoxRecorder> m_boxRecorder;
};

void TstOptionsServerLost::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    if (m_tdb.engine() != DbEngine::Postgres)
        QSKIP("a local file has no server to lose");
    SetSettingsDir(UseTemporaryConfigDir());
    InitProductNames();
    InstallMessageDialog();
    m_boxRecorder.emplace(MessageBoxRecorder::RealDialog, &m_messages);
    for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QStringLiteral("IniData")), true))
        ExecSql(m_tdb.db(), sql);
}

QVariant TstOptionsServerLost::serverAdmin(const QString& sql, const SqlBinds& binds)
{
    ConnectionParams params = m_tdb.params();
    params.database = QStringLiteral("postgres");
    const QString name = ThreadConnectionName(QStringLiteral("options-admin"));
    QVariant first;
    {
        const QSqlDatabase admin = OpenConnection(params, name);
        if (binds.isEmpty()) {
            ExecSql(admin, sql);  // ALTER DATABASE cannot be prepared
        } else {
            QSqlQuery q = ExecQuery(admin, sql, binds);
            if (q.isSelect() && q.next())
                first = q.value(0);
        }
    }
    CloseConnection(name);
    return first;
}

void TstOptionsServerLost::failedSaveKeepsInput()
{
    ResetConnectionGlobals();
    SetRemoteUserDB(m_tdb.name());  // the options name the database they are saved to
    SetDatabaseName(m_tdb.name());
    ResetGlobalVars();
    SetGlobal(std::make_unique<TGlobal>());
    SetFirma(std::make_unique<TFirma>());
    Firma()->Init();
    LoadDBOptions();
    const QString before = Firma()->name;
    const QString database = m_tdb.params().database;

    TDlgOptionen dlg;
    dlg.SetSaveOptions([] { SaveDBOptions(); });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* name = driver::Child<QLineEdit>(&dlg, "EditName");
    name->setText(QStringLiteral("Firma Neu"));
    // The server ends every session of the database and takes no new one, as while it is down.
    serverAdmin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(m_tdb.dialect().quoteIdentifier(database)));
    serverAdmin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = :d"),
                {{QStringLiteral(":d"), database}});
    // the sessions end some time after the signal
    QDeadlineTimer deadline(30000);
    while (serverAdmin(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = :d"),
                       {{QStringLiteral(":d"), database}})
                   .toInt()
               != 0
           && !deadline.hasExpired())
        QTest::qWait(20);
    QStringList summaries;
    QString details;
    SetDatabaseErrorResponder([&](TDatabaseErrorBox& box) {
        summaries << driver::Child<QLabel>(&box, "LabelSummary")->text();
        details = driver::Child<QPlainTextEdit>(&box, "MemoDetails")->toPlainText();
    });
    const auto restore = qScopeGuard([] { SetDatabaseErrorResponder(nullptr); });
    driver::Child<QAbstractButton>(&dlg, "OKBtn")->click();
    serverAdmin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(m_tdb.dialect().quoteIdentifier(database)));
    QVERIFY(dlg.isVisible());
    // German first, what failed and what to do; the server's own words only under "Details"
    QCOMPARE(summaries, QStringList{QStringLiteral("Die Optionen konnten nicht gespeichert werden. Ihre Eingaben "
                                                   "bleiben im Dialog.\n")
                                    + DatabaseErrorSummary(DbErrorKind::Connection)});
    QVERIFY2(!details.isEmpty(), qPrintable(details));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QCOMPARE(name->text(), QStringLiteral("Firma Neu"));
    QCOMPARE(Firma()->name, before);
    // The server is back: the same input is stored.
    driver::Child<QAbstractButton>(&dlg, "OKBtn")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(summaries.size(), 1);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(ReadIniDataText(m_tdb.db(), QStringLiteral("Data")).contains(QLatin1String("Firma Neu")));
}

VARODAN_TEST_MAIN(TstOptionsServerLost)
#include "tst_OptionsServerLost.moc"

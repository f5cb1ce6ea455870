// The activities window sends its saved list to the mobile service (a loopback fake) when the
// synchronisation is on: the service's list is replaced by the stored one, the new activity
// included; off, declined or refused, nothing goes or the window stays open.
#include "DialogTaetig.h"
#include "FakeHttpService.h"
#include "MessageDlg.h"
#include "Pellix.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

// Drives the real window with mouse clicks and checks, for each row, which scripts were requested,
// whether the window closed and how many activities the local table holds. initTestCase() sets up
// what all rows share: the database table, the fake service the synchronisation is pointed at, and
// a presenter that answers message boxes with m_answer. The test then resets the table, the fake
// and the answers before it opens a window. cleanupTestCase() puts the program-wide settings back,
// since they outlive the rows.
class TestTaetigUpload final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    FakeHttpService m_fake;
    TMsgDlgPresenter m_previous;
    // Read by the presenter at each message box, so assigning it before the clicks decides the
    // answer.
    int m_answer = mrYes;
    QSqlDatabase db() const { return m_fixture.db(); }

    // Reduces each request to its script name in order of arrival: "/p/addtaetig.php?Sort=1"
    // becomes "addtaetig.php". A target without a query is taken whole.
    QStringList sentScripts() const
    {
        QStringList out;
        for (const QByteArray& t : m_fake.targets()) {
            const QByteArray path = t.left(t.indexOf('?') < 0 ? t.size() : t.indexOf('?'));
            out << QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1));
        }
        return out;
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
        // The presenter captures this, so cleanupTestCase() must put the previous one back before
        // the object goes.
        m_previous = SetMsgDlgPresenter([this](const TMsgDlgRequest&) { return m_answer; });
        QVERIFY(m_fake.listen());
        // Follows listen(), so the address belongs to a service that is already listening.
        PellixSyncInstance().SetPellixUrl(m_fake.baseUrl());
    }
    void cleanupTestCase()
    {
        PellixSyncInstance().DoSync = false;
        SetMsgDlgPresenter(m_previous);
        SetSprachStrings(nullptr);
    }

    void okSendsTheSavedList_data()
    {
        QTest::addColumn<bool>("syncOn");
        QTest::addColumn<int>("answer");      // to "upload?"
        QTest::addColumn<QByteArray>("added");  // the service's answer to each activity
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("closed");
        // One deletion, then one request for each activity: the two inserted by the test and the
        // one added in the window.
        const QStringList all{"deltaetig.php", "addtaetig.php", "addtaetig.php", "addtaetig.php"};
        QTest::newRow("sync on") << true << int(mrYes) << QByteArray("OK") << all << true;
        QTest::newRow("sync off") << false << int(mrYes) << QByteArray("OK") << QStringList{} << true;
        // Declining sends nothing and keeps the window open, yet the list is saved.
        QTest::newRow("declined") << true << int(mrNo) << QByteArray("OK") << QStringList{} << false;
        // All three additions are still sent although each is answered with an error, so the first
        // refusal does not end the upload.
        QTest::newRow("refused") << true << int(mrYes) << QByteArray("ERROR: gesperrt") << all << false;
    }
    void okSendsTheSavedList()
    {
        QFETCH(bool, syncOn);
        QFETCH(int, answer);
        QFETCH(QByteArray, added);
        QFETCH(QStringList, sent);
        QFETCH(bool, closed);
        ExecSql(db(), QStringLiteral("DELETE FROM Taetigkeiten"));
        ExecSql(db(), QStringLiteral("INSERT INTO Taetigkeiten (Kuerzel, BEZEICH, Sort) VALUES ('01', 'Planung', 1), "
                                     "('01.01', 'Entwurf', 2)"));
        // The fake is shared by all rows; old requests would otherwise show up in sentScripts().
        m_fake.clearAnswers();
        m_fake.clearRequests();
        // The general answer stays OK, so in the refused row only the additions fail, not the
        // deletion.
        m_fake.setAnswer(QString(), FakeHttpService::answer("OK"));
        m_fake.setAnswer(QStringLiteral("addtaetig.php"), FakeHttpService::answer(added));
        PellixSyncInstance().DoSync = syncOn;
        m_answer = answer;
        TWindowRequest request;
        request.right = 2;
        TDialogTaetig w(request);
        w.resize(600, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Adds the third activity, on which the sent list and the row count rely.
        QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnZeileAnf"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnOK"), Qt::LeftButton);
        // Checked without waiting: the requests must be complete when the click on OK returns.
        QCOMPARE(sentScripts(), sent);
        // last() must not be called on an empty list, hence the condition.
        if (!sent.isEmpty())
            QVERIFY2(m_fake.targets().last().contains("BEZEICH=Neuer%20Eintrag"), m_fake.targets().last().constData());
        QCOMPARE(w.isVisible(), !closed);
        // saved in every case
        QCOMPARE(MobileRowCount(), 3);
    }

private:
    // Counts the local table, not what the service holds. Without a result it gives -1, which no
    // expected count equals.
    int MobileRowCount() const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Taetigkeiten"));
        return q.next() ? q.value(0).toInt() : -1;
    }
};

VARODAN_TEST_MAIN(TestTaetigUpload)
#include "tst_TaetigUpload.moc"

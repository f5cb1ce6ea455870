// Calls of the mobile service on the GUI thread against a slow loopback fake: the wait window
// names what runs, holds the other windows off and its "Abbrechen" ends the call at once as a
// cancel, while a quick answer shows no window. A worker thread's call ends on interruption.
#include "FakeHttpService.h"
#include "FormWait.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MobileTestRows.h"
#include "Pellix.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WaitDialog.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>

using PellixCall = std::function<void(TPellix&)>;
Q_DECLARE_METATYPE(PellixCall)

namespace {

// The slow answers arrive long after every check of a case has run; a cancel that waited for
// the answer would miss the checks' bound of half this by far, even on a slow machine.
constexpr int kSlowMs = 60000;

QString waitText(int id) { return SprachStrings()->LoadStr(id); }

// A click as the window system delivers it, so that modality applies.
void clickThroughWindow(QWidget& window, QWidget* target)
{
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, target->mapTo(&window, target->rect().center()));
}

}  // namespace

class TestHttpWait final : public QObject {
    Q_OBJECT
    FakeHttpService m_fake;
    QStringList m_boxes;
    TMsgDlgPresenter m_previous;

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        InstallWaitDialog();
        QVERIFY(m_fake.listen());
        m_previous = SetMsgDlgPresenter(RecordMessages(m_boxes));
    }
    void cleanupTestCase()
    {
        SetMsgDlgPresenter(m_previous);
        SetWaitPresenter(nullptr);
        SetSprachStrings(nullptr);
    }
    void init()
    {
        m_fake.clearAnswers();
        m_fake.clearRequests();
        m_boxes.clear();
    }

    // While the service delays, a click on "Abbrechen" is taken: the call ends as a cancel,
    // well before the answer would come, and no box claims success or failure.
    void cancelInTheWaitWindow_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<PellixCall>("call");
        QTest::addColumn<int>("text");
        QTest::newRow("login check") << "checklogin.php"
                                     << PellixCall([](TPellix& p) { p.CheckLogin(QStringLiteral("F"), QStringLiteral("U"), QStringLiteral("pw")); })
                                     << 14172;
        QTest::newRow("project upload") << "addprojekt.php"
                                        << PellixCall([](TPellix& p) { p.UploadPrj(QStringLiteral("P1"), QStringLiteral("Eins"), true); })
                                        << 14173;
        QTest::newRow("partial service upload")
            << "addteillst.php"
            << PellixCall([](TPellix& p) { p.UploadTeillst(QStringLiteral("P1"), QStringLiteral("T1"), QStringLiteral("Teil")); })
            << 14174;
        QTest::newRow("activity upload") << "addtaetig.php"
                                         << PellixCall([](TPellix& p) { p.UploadTaetig(QStringLiteral("1.1"), QStringLiteral("Planen"), 1); })
                                         << 14175;
        QTest::newRow("project deletion") << "delprojekt.php"
                                          << PellixCall([](TPellix& p) { p.DeletePrj(QStringLiteral("P1")); }) << 14176;
    }
    void cancelInTheWaitWindow()
    {
        QFETCH(QString, script);
        QFETCH(PellixCall, call);
        QFETCH(int, text);
        m_fake.setTimedAnswer(script, SlowHttpAnswer("OK", kSlowMs));
        QWidget other;
        auto* otherButton = new QPushButton(QStringLiteral("Anderes"), &other);
        int otherClicks = 0;
        connect(otherButton, &QPushButton::clicked, this, [&otherClicks] { ++otherClicks; });
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));

        TPellix client(QStringLiteral("F"), QStringLiteral("U"), QStringLiteral("geheim"), m_fake.baseUrl());
        QString shown;
        bool modal = false;
        bool clicked = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* wait = qobject_cast<TFormWait*>(QApplication::activeModalWidget());
            if (!wait || clicked || !wait->isVisible())
                return;
            clicked = true;
            shown = driver::Child<QLabel>(wait, "MessageText1")->text();
            modal = wait->windowModality() == Qt::ApplicationModal;
            // the other window is held off while the wait window is up
            clickThroughWindow(other, otherButton);
            QTest::mouseClick(driver::Child<QPushButton>(wait, "BtnCancel"), Qt::LeftButton);
        });
        poll.start(50);
        QElapsedTimer t;
        t.start();
        bool cancelled = false;
        try {
            call(client);
        } catch (const THttpCancelled& e) {
            cancelled = true;
            QVERIFY2(!e.message().contains(QStringLiteral("geheim")), qPrintable(e.message()));
        }
        poll.stop();
        QVERIFY2(clicked, "no wait window");
        QVERIFY(cancelled);
        QVERIFY2(t.elapsed() < kSlowMs / 2, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(shown, waitText(text));
        QVERIFY(modal);
        QCOMPARE(m_boxes, QStringList());
        QCOMPARE(int(m_fake.targets().size()), 1);
        QVERIFY(!QApplication::activeModalWidget());
        clickThroughWindow(other, otherButton);
        QCOMPARE(otherClicks, 1);  // only the click after the call
    }

    // A quick answer shows no window; a refusal's error goes out after the call.
    void quickAnswerShowsNoWindow()
    {
        m_fake.setAnswer(QStringLiteral("checklogin.php"), FakeHttpService::answer("Login falsch"));
        TPellix client(QStringLiteral("F"), QStringLiteral("U"), QStringLiteral("geheim"), m_fake.baseUrl());
        client.HTTP().WaitDelayMs = 5000;
        client.OnError = [this](const QString& text) {
            QVERIFY(!QApplication::activeModalWidget());
            m_boxes << text;
        };
        bool windowSeen = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] { windowSeen = windowSeen || QApplication::activeModalWidget(); });
        poll.start(10);
        QVERIFY(!client.CheckLogin(QStringLiteral("F"), QStringLiteral("U"), QStringLiteral("pw")));
        QVERIFY(!windowSeen);
        QCOMPARE(m_boxes, QStringList{QStringLiteral("Login falsch")});
    }

    // A call on a worker thread ends as a cancel when the thread is asked to stop.
    void interruptedWorkerCallIsCancelled()
    {
        m_fake.setTimedAnswer(QStringLiteral("q.php"), SlowHttpAnswer("OK", kSlowMs));
        QString outcome;
        QThread* worker = QThread::create([this, &outcome] {
            THttp http;
            try {
                http.Get(m_fake.baseUrl() + QStringLiteral("q.php"));
                outcome = QStringLiteral("answer");
            } catch (const THttpCancelled&) {
                outcome = QStringLiteral("cancelled");
            } catch (const VarodanError& e) {
                outcome = e.message();
            }
        });
        worker->start();
        QTRY_COMPARE(int(m_fake.targets().size()), 1);
        QElapsedTimer t;
        t.start();
        worker->requestInterruption();
        QVERIFY(worker->wait(kSlowMs / 2));
        delete worker;
        QCOMPARE(outcome, QStringLiteral("cancelled"));
        QVERIFY(t.elapsed() < kSlowMs / 2);
    }
};

VARODAN_TEST_MAIN(TestHttpWait)
#include "tst_HttpWait.moc"

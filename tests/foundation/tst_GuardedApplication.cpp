// An exception that escapes from a slot, an event handler or a timer reaches the guarded
// application object: it is shown in the error box and the event loop goes on.
#include "GuardedApplication.h"
#include "MessageDialog.h"
#include "MessageDlg.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QEvent>
#include <QWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// A widget whose handler of its own event fails, as a handler that converts a typed text may.
class TThrowingWidget final : public QWidget {
public:
    static constexpr QEvent::Type Convert = QEvent::User;
    int handled = 0;

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() == Convert && ++handled == 1)
            throw std::runtime_error("Umrechnung misslungen");
    }
};

}  // namespace

class TestGuardedApplication final : public QObject {
    Q_OBJECT
    int m_argc = 1;
    char m_arg0[8] = "tst";
    char* m_argv[2] = {m_arg0, nullptr};
    std::unique_ptr<TGuardedApplication> m_app;
    QStringList m_shown;

private Q_SLOTS:
    void initTestCase()
    {
        m_app = std::make_unique<TGuardedApplication>(m_argc, m_argv);
        InstallMessageDialog();
        SetMessageDialogResponder([this](TMessageDialog& dlg) {
            m_shown << dlg.Text();
            dlg.reject();
        });
    }
    void cleanupTestCase()
    {
        SetMessageDialogResponder(nullptr);
        m_app.reset();
    }
    void init() { m_shown.clear(); }

    // Each road into a handler: the error box names the fault, and what follows still runs.
    // (Roads through Qt's own input handling leave some of Qt's bookkeeping behind when an
    // exception passes, which the leak check would report; the guard is the same for them.)
    void escapedExceptionIsShownAndTheLoopGoesOn_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<QString>("shown");
        QTest::newRow("queued slot") << 0 << "Unerwarteter Fehler: Ende ungültig";
        QTest::newRow("event handler") << 1 << "Unerwarteter Fehler: Umrechnung misslungen";
        QTest::newRow("timer, no standard exception") << 2 << "Unerwarteter Fehler: unbekannter Fehler";
    }
    void escapedExceptionIsShownAndTheLoopGoesOn()
    {
        QFETCH(int, road);
        QFETCH(QString, shown);
        TThrowingWidget window;
        window.setObjectName(QStringLiteral("Fenster"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int calls = 0;
        const auto twice = [&](const std::function<void()>& once) {
            once();
            once();
        };
        if (road == 0) {
            twice([&] {
                QMetaObject::invokeMethod(&window, [&calls] {
                    if (++calls == 1)
                        throw VarodanError(QStringLiteral("Ende ungültig"));
                }, Qt::QueuedConnection);
            });
            QTRY_COMPARE(calls, 2);
        } else if (road == 1) {
            twice([&] { QCoreApplication::postEvent(&window, new QEvent(TThrowingWidget::Convert)); });
            QTRY_COMPARE(window.handled, 2);
        } else {
            QTimer::singleShot(0, &window, [] { throw 42; });
            QTimer::singleShot(10, &window, [&calls] { ++calls; });
            QTRY_COMPARE(calls, 1);
        }
        QCOMPARE(m_shown.size(), 1);
        QVERIFY2(m_shown.first().contains(shown), qPrintable(m_shown.first()));
        // no exception class reaches the box
        for (const char* cls : {"VarodanError", "Exception", "runtime_error"})
            QVERIFY2(!m_shown.first().contains(QLatin1String(cls)), qPrintable(m_shown.first()));
        QVERIFY2(m_shown.first().contains(QStringLiteral("Fenster")), qPrintable(m_shown.first()));
        QVERIFY(m_shown.first().contains(QStringLiteral("Das Programm läuft weiter")));
    }
};

VARODAN_TEST_APPLESS_MAIN(TestGuardedApplication)
#include "tst_GuardedApplication.moc"

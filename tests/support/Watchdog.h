#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Ends the test program with a message naming the step when the step it guards has not ended
// within its bound. A fault that makes a step loop forever (a cycle not caught, a layout that
// never ends, a dialog no one answers) then fails in seconds and says where, instead of when Qt
// Test gives up on the whole function (after fifteen minutes in the test command). The bound is
// one sound code does not come near even on a slow machine under the sanitizers; the faulty
// code never ends at all.
class Watchdog {
public:
    explicit Watchdog(const QString& step, int seconds = 30)
        : m_what(QStringLiteral("%1(%2): %3")
                     .arg(QString::fromLatin1(QTest::currentTestFunction()),
                          QString::fromLatin1(QTest::currentDataTag()), step)
                     .toLocal8Bit()),
          m_seconds(seconds), m_thread([this] { watch(); })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_ended.wait_for(lock, std::chrono::seconds(m_seconds), [this] { return m_done; }))
            return;
        std::fprintf(stderr, "FAIL!  %s: not ended within %d s, the test program stops here\n", m_what.constData(),
                     m_seconds);
        std::fflush(stderr);
        std::_Exit(3);
    }

    const QByteArray m_what;
    const int m_seconds;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};

#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

// A stopwatch with cumulative lap times, for measuring how long an operation takes.
// A disabled stopwatch ignores Start, Stop, the lap times, the show and the save operations.
class TStopUhr final : public QObject {
    Q_OBJECT
public:
    explicit TStopUhr(QObject* AOwner = nullptr);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }

    void Start();
    void Stop();
    // Stops, then appends "Text: <seconds since Start>" with four decimals.
    void AddLaptime(const QString& Text);
    // Time, or all lap lines, in an information box.
    void ShowTime() const;
    void ShowLaptimes() const;
    // Throws VarodanError when the file cannot be written.
    void SaveLaptimesToFile(const QString& FileName) const;

    // Seconds from Start to the last Stop; negative between Start and the first Stop.
    double Seconds() const;
    QString Time() const;  // Seconds with four decimals
    const QStringList& LapTimes() const { return m_lapTimes; }

    // The clock in milliseconds since the epoch; replaceable so tests can pin the time.
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

private:
    qint64 m_t1 = 0;
    qint64 m_t2 = 0;
    QStringList m_lapTimes;
    bool m_enabled = true;
    std::function<qint64()> m_clock;
};

/*
 * Checks a log file that keeps its newest lines and a stop watch that collects lap times. The log
 * tests write into one temporary directory and read the file back through fileLines. The stop
 * watch takes its clock from a local variable, so a test moves time on by adding milliseconds and
 * can compare exact results. Its boxes go to a presenter that records them. Where a test has a
 * partner ending in _data, Qt Test runs that first and then the test once per row.
 */
#include "FormatSettings.h"
#include "LogFile.h"
#include "MessageDlg.h"
#include "StopUhr.h"
#include "TestMain.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList fileLines(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // The last newline is cut off, or split would add an empty line at the end: "a\nb\n" gives two
    // lines, not three.
    text.chop(1);
    return text.split(QLatin1Char('\n'));
}

}  // namespace

class TestLogFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void keepsTheNewestLines_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("expected");
        // From 100 lines on, an added line pushes out one old line: 0 + 101 ends at 100, while 150
        // + 2 stays at 150 and is not cut to 100.
        QTest::newRow("empty, 101 added") << 0 << 101 << 100;
        QTest::newRow("150 existing, one added") << 150 << 1 << 150;
        QTest::newRow("150 existing, two added") << 150 << 2 << 150;
        QTest::newRow("few") << 3 << 2 << 5;
    }
    void keepsTheNewestLines()
    {
        QFETCH(int, existing);
        QFETCH(int, added);
        QFETCH(int, expected);
        // The row name is part of the file name, so rows do not find each other's lines in the
        // shared directory.
        const QString name = m_dir.filePath(QStringLiteral("LogZeiten%1.txt").arg(QTest::currentDataTag()));
        if (existing > 0) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            for (int i = 0; i < existing; ++i)
                f.write(QStringLiteral("old %1\n").arg(i).toUtf8());
        }
        TLogfile log(name);
        log.SetEnabled(true);
        for (int i = 0; i < added; ++i)
            log.Add(QStringLiteral("new %1").arg(i));
        const QStringList lines = fileLines(name);
        QCOMPARE(lines.size(), expected);
        QVERIFY(lines.last().endsWith(QStringLiteral(" new %1").arg(added - 1)));
        // Past 100 lines the oldest must be gone: with 101 added, the first line left is "new 1".
        if (existing + added > 100)
            QVERIFY(!lines.first().endsWith(QStringLiteral("old 0")) && !lines.first().endsWith(QStringLiteral(" new 0")));
        // date and time in the short date and long time format, then the text
        QVERIFY(QDateTime::fromString(lines.last().left(19), formatSettings().shortDateFormat + QLatin1Char(' ')
                                                               + formatSettings().longTimeFormat).isValid());
    }

    void disabledLogTouchesNothing()
    {
        const QString name = m_dir.filePath(QStringLiteral("off.txt"));
        // Nothing calls SetEnabled here: a new log starts disabled, and Add then neither keeps the
        // line nor creates the file.
        TLogfile log(name);
        log.Add(QStringLiteral("x"));
        QVERIFY(log.Lines().isEmpty());
        QVERIFY(!QFile::exists(name));
    }

    void failingWriteDoesNotFailTheCaller()
    {
        TLogfile log(m_dir.filePath(QStringLiteral("missing/folder/log.txt")));
        log.SetEnabled(true);
        // Announced before Add, because the warning comes during that call; the test also fails if
        // it does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("log.txt")));
        log.Add(QStringLiteral("x"));  // must not throw
        QCOMPARE(log.Lines().size(), 1);
    }

    void lapTimesAreCumulative()
    {
        qint64 now = 1000000;
        TStopUhr w;
        w.SetClock([&now] { return now; });
        w.Start();
        QVERIFY(w.Seconds() < 0);  // not stopped yet
        now += 1500;
        w.AddLaptime(QStringLiteral("A"));
        now += 1500;
        w.AddLaptime(QStringLiteral("B"));
        const QChar sep = formatSettings().decimalSeparator;
        QCOMPARE(w.LapTimes(), (QStringList{QStringLiteral("A: 1") + sep + QStringLiteral("5000"),
                                             QStringLiteral("B: 3") + sep + QStringLiteral("0000")}));
        // AddLaptime also sets the measured time: 3.0 comes from lap B, without a Stop.
        QCOMPARE(w.Seconds(), 3.0);

        QCOMPARE(w.Time(), QStringLiteral("3") + sep + QStringLiteral("0000"));
        w.SetEnabled(false);
        // A Start that still worked would make Stop measure 0, and a Stop alone would give 8.0;
        // 3.0 shows that both are ignored.
        now += 5000;
        w.Start();
        w.Stop();
        w.AddLaptime(QStringLiteral("C"));
        QCOMPARE(w.LapTimes().size(), 2);
        QCOMPARE(w.Seconds(), 3.0);
    }

    // The time or the lap lines in an information box; nothing while disabled.
    void showsTimeAndLapTimes_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("laps");
        QTest::addColumn<QString>("shown");  // empty: no box
        const QChar sep = formatSettings().decimalSeparator;
        QTest::newRow("time") << true << false << QStringLiteral("3") + sep + QStringLiteral("0000");
        QTest::newRow("lap times") << true << true
                                   << QStringLiteral("A: 1") + sep + QStringLiteral("5000\nB: 3") + sep + QStringLiteral("0000");
        QTest::newRow("time, disabled") << false << false << QString();
        QTest::newRow("lap times, disabled") << false << true << QString();
    }
    void showsTimeAndLapTimes()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, laps);
        QFETCH(QString, shown);
        qint64 now = 1000000;
        TStopUhr w;
        w.SetClock([&now] { return now; });
        w.Start();
        now += 1500;
        w.AddLaptime(QStringLiteral("A"));
        now += 1500;
        w.AddLaptime(QStringLiteral("B"));
        // Switched after the timing, so the disabled rows do have a time and laps to show and
        // still must open no box.
        w.SetEnabled(enabled);

        QList<TMsgDlgRequest> boxes;
        const TMsgDlgPresenter old = SetMsgDlgPresenter([&boxes](const TMsgDlgRequest& r) {
            boxes << r;
            return int(mrOk);
        });
        if (laps)
            w.ShowLaptimes();
        else
            w.ShowTime();
        // Put back before the checks, since a failing QCOMPARE returns at once and would leave a
        // presenter that refers to boxes.
        SetMsgDlgPresenter(old);
        QCOMPARE(boxes.size(), shown.isEmpty() ? 0 : 1);
        if (!boxes.isEmpty()) {
            QCOMPARE(boxes.first().text, shown);
            QCOMPARE(boxes.first().kind, int(mtInformation));
            QCOMPARE(boxes.first().buttons, int(mbOK));
        }
    }
};

VARODAN_TEST_GUILESS_MAIN(TestLogFile)
#include "tst_LogFile.moc"

#pragma once

// Shared pieces of the set-up tool's tests: a package source folder with its setup script,
// a fake program that writes its arguments, and the log of a run.
#include "LogFile.h"
#include "SetupView.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>

namespace setuptest {

inline void writeFile(const QString& name, const QByteArray& bytes, const QDateTime& modified = {})
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(name));
    f.write(bytes);
    f.close();
    if (modified.isValid()) {
        // set on a fresh handle: closing a written file would change it again
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
}

// A program that writes each run's arguments, one a line, into a new file of $TOLVANE_FAKE_OUT.
inline QByteArray fakeProgram()
{
    // written under another name first, so a reader never sees half a run
    return "#!/bin/sh\nf=$(mktemp \"$TOLVANE_FAKE_OUT/tmp.XXXXXX\")\nprintf '%s\\n' \"$0\" \"$@\" > \"$f\"\n"
           "mv \"$f\" \"$TOLVANE_FAKE_OUT/run.${f##*.}\"\n";
}

// The runs the fake program recorded, once count of them are there (bounded in time); each
// run is its program's file name followed by its arguments.
inline QList<QStringList> fakeRuns(const QString& outDir, int count)
{
    QDir dir(outDir);
    QStringList names;
    for (int i = 0; i < 1200; ++i) {  // up to 30 s: the runs end in moments
        names = dir.entryList({QStringLiteral("run.??????")}, QDir::Files);
        if (names.size() >= count)
            break;
        QTest::qWait(25);
    }
    QList<QStringList> runs;
    for (const QString& name : std::as_const(names)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        lines.removeLast();
        if (!lines.isEmpty())
            lines.first() = QFileInfo(lines.first()).fileName();
        runs << lines;
    }
    std::sort(runs.begin(), runs.end());
    return runs;
}

// A window stand-in that answers the questions from a list.
class AnsweringView final : public TSetupView {
public:
    std::deque<bool> answers;
    QStringList questions;
    QStringList errors;
    bool AskYesNo(const QString& question) override
    {
        questions << question;
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    bool CanAsk() const override { return true; }
    void ShowError(const QString& text) override { errors << text; }
};

inline QString logText(const TLogfile& log)
{
    return log.Lines().join(QLatin1Char('\n'));
}

}  // namespace setuptest

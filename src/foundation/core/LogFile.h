#pragma once

#include <QString>
#include <QStringList>

// A text log of dated lines, rewritten whole after every entry and cut to the newest
// MaxEntries lines. Writing a log never fails the operation that logs: errors are reported
// as warnings only.
class TLogfile final {
public:
    explicit TLogfile(const QString& aFilename);

    int MaxEntries() const { return m_maxEntries; }
    void SetMaxEntries(int value) { m_maxEntries = value; }
    bool Enabled() const { return m_enabled; }
    // Enabling loads the lines of an existing file, so the log continues across runs.
    void SetEnabled(bool value);
    const QStringList& Lines() const { return m_logList; }

    // Appends "<date> <time> text" when enabled, drops the oldest line when over MaxEntries,
    // then writes the file.
    void Add(const QString& text);

private:
    QString m_filename;
    int m_maxEntries = 100;
    QStringList m_logList;
    bool m_enabled = false;
};

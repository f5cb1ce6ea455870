#pragma once

#include <QString>
#include <QStringList>

// The private folder (mode 0700) one run extracts its package into, below the temporary folder.
// The run holds a lock on the folder itself; the programs it starts inherit that lock and hold
// it as long as any of them (or a helper one of them started) lives. A folder nobody holds is
// left over from a run that was killed: the next run removes it.
class TRunFolder final {
public:
    // Makes and locks a new folder below parent; throws VarodanError.
    explicit TRunFolder(const QString& parent);
    ~TRunFolder();
    TRunFolder(const TRunFolder&) = delete;
    TRunFolder& operator=(const TRunFolder&) = delete;

    QString Path() const { return m_path; }
    // Lets go of the lock and removes the folder, unless a program the run started still holds
    // it: then it stays for a later run.
    enum Outcome { Removed, InUse, NotRemoved };
    Outcome Release();

    // Removes the folders of earlier runs below parent that nobody holds; gives their paths.
    static QStringList ClearAbandoned(const QString& parent);

private:
    QString m_path;
    int m_fd = -1;
};

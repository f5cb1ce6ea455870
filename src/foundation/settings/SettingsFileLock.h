#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Several programs and workstations change the same settings files (the database catalogue,
// registry.ini, the user settings file). A change reads the file, changes it and writes it
// back while holding this lock, a QLockFile "<file>.lock" beside the file, so no process
// writes over another's entries. Throws VarodanError when the lock is not had in time.
class SettingsFileLock final {
public:
    explicit SettingsFileLock(const QString& fileName, int timeoutMs = 15000);
    ~SettingsFileLock();
    SettingsFileLock(const SettingsFileLock&) = delete;
    SettingsFileLock& operator=(const SettingsFileLock&) = delete;

private:
    std::unique_ptr<QLockFile> m_lock;
};

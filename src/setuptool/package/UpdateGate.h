#pragma once

#include <QString>
#include <QVersionNumber>

#include <utility>

// What keeps a workstation from going back to an older update package: the package names the
// program it is for and a version (both signed), and the installation keeps the highest version
// installed in a file of its own, outside the database that holds the packages.

// A package version: numbers separated by dots ("7", "7.1", "2026.2.3"), trailing zeros
// dropped; null for anything else.
QVersionNumber ParsePackageVersion(const QString& text);

class TInstalledUpdate final {
public:
    // fileName: the record, an ini file with one section "[InstalledUpdate]" and one line
    // "program=version" per program. A missing file means nothing was installed; a file that
    // holds anything else (also an empty one) is refused, never read as "nothing installed".
    explicit TInstalledUpdate(QString fileName) : m_fileName(std::move(fileName)) {}

    QString FileName() const { return m_fileName; }
    // The lock that Record holds while it reads, compares and replaces the record.
    QString LockFileName() const { return m_fileName + QStringLiteral(".lock"); }

    // The highest version installed of the program; null when none is recorded. Throws
    // PackageRefused when the record cannot be read.
    QVersionNumber Highest(const QString& program) const;
    // Raises the record to version under the lock, replacing the file at once; a version not
    // above the recorded one leaves it as it is. Returns the version recorded afterwards.
    QVersionNumber Record(const QString& program, const QVersionNumber& version) const;

    // Throws PackageRefused unless the package is for that program and newer than every one
    // installed before.
    void Check(const QString& packageProgram, const QString& packageVersion, const QString& program) const;

private:
    QString m_fileName;
};

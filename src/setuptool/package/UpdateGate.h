#pragma once

#include <QString>
#include <QVersionNumber>

#include <utility>

// What keeps a workstation from going back to an older update package: the package names the
// program it is for and a version (both signed), and the workstation keeps the highest version
// it installed in a file of its own, outside the database that holds the packages.

// A package version: numbers separated by dots ("7", "7.1", "2026.2.3"), trailing zeros
// dropped; null for anything else.
QVersionNumber ParsePackageVersion(const QString& text);

class TInstalledUpdate final {
public:
    // fileName: the workstation's record (an ini file in the per-user configuration folder).
    explicit TInstalledUpdate(QString fileName) : m_fileName(std::move(fileName)) {}

    // The highest version installed of the program; null when none is recorded.
    QVersionNumber Highest(const QString& program) const;
    // Raises the record to version; a lower one leaves it as it is.
    void Record(const QString& program, const QVersionNumber& version) const;

    // Throws PackageRefused unless the package is for that program and newer than every one
    // installed before.
    void Check(const QString& packageProgram, const QString& packageVersion, const QString& program) const;

private:
    QString m_fileName;
};

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the installer's setup script says about the update package.
struct TIssFileEntry {
    QString source;  // path pattern, "{src}" replaced, "/" separators; may hold wildcards
    QString dest;    // target subfolder ending in "\", or empty
};

struct TIssScript {
    QString langCode;
    QString mainVersion;
    QString subVersion;
    QStringList news;
    QList<TIssFileEntry> files;
    QStringList runLines;  // file name TAB parameters TAB description TAB "1"/"0"

    // The explicit version when given, else main.sub, else main.
    QString VersionText(const QString& explicitVersion) const;
};

// Parses the script's text (lines as read). sourceDir replaces "{src}" (a final separator is
// dropped).
TIssScript ParseIssScript(const QString& text, const QString& sourceDir);
// Reads the file as Windows-1252; throws VarodanError when it cannot be read.
TIssScript ReadIssScript(const QString& fileName, const QString& sourceDir);

#pragma once

#include <QString>
#include <QStringList>

// One line of the package's run list: file name TAB parameters TAB description TAB flag.
struct TRunEntry {
    QString fileName;      // relative to the extraction folder, "/" separators
    QStringList arguments;
    QString description;
    bool postInstall = false;  // asked first; anything but Yes skips it
};

// Splits the parameters into arguments first and then replaces the first "{app}" by the
// database name and the first "{times}" by the whole "/TIMES=" argument, so neither value can
// add arguments.
TRunEntry ParseRunLine(const QString& line, const QString& dbName, const QString& timesParam);

// The updater variant for users without administrator rights, started when the tool's own
// folder is writable by the user: "VarodanAutoUpdateNoAdmin" with "/DIR=<tool folder>" first.
void ApplyNoAdminSwitch(TRunEntry& entry, const QString& toolDir, bool toolDirWritable);

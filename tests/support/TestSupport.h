#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// Points the configuration folder at a fresh temporary folder for the running test process
// (VARODAN_CONFIG_DIR), so tests never touch the user's settings. Returns the folder.
QString UseTemporaryConfigDir();

// Where a test saves a picture of a window or page: in the folder VARODAN_SHOT_DIR names, to be
// looked at, else in a temporary folder of the test process. A name may hold a subfolder.
QString TestPicturePath(const QString& name);

// Writes a file for a test (empty without bytes); a failure fails the running test.
void WriteTestFile(const QString& name, const QByteArray& bytes = QByteArray());

// A folder for temporary files in memory where the system offers one, else the temporary
// folder: a disk makes tests of many small files or many commits (each synced) slow.
QString FastTempFolder();

// Pattern for a temporary folder of thousands of small files in FastTempFolder().
QString FastTempPattern();

// A date, short enough for tables of cases.
inline QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}

#pragma once

#include <QList>
#include <QString>

class QByteArray;

// Text of a settings or language file. UTF-8 is read when the file starts with a byte-order
// mark or is UTF-8 apart from isolated bad bytes (each replaced by U+FFFD and logged), so a
// few damaged bytes never turn every umlaut of a UTF-8 file into Windows-1252 garble. Other
// files are read as Windows-1252, with its five unassigned bytes kept as the control
// characters of the same code, so no byte is lost.
struct TDecodedText {
    QString text;
    bool bom = false;      // the file started with the UTF-8 byte-order mark
    int replaced = 0;      // bad bytes replaced while reading UTF-8
};
TDecodedText DecodeTextFile(const QByteArray& bytes, const QString& fileName);

// Lines ended by LF, CR LF or CR alone (mixed in one file as well). eol holds the line end as
// read, empty for a last line without one.
struct TTextLine {
    QString text;
    QString eol;
};
QList<TTextLine> SplitTextLines(const QString& text);

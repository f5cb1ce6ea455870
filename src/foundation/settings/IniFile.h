#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Ini text with case-insensitive sections and keys. Keys are trimmed when read and written;
// values are kept as written (no trimming, quoting or escaping). Everything the program does
// not touch is saved byte for byte as read: unknown sections and keys, their order, comments,
// blank lines and the line ends (LF, CR LF or CR alone; new lines take the file's first line
// end). Reads find the first section and key of a name. Changes stay in memory until
// UpdateFile() (or SaveToString() for ini text kept elsewhere).
class TIniFile final {
public:
    TIniFile() = default;
    // Reads the file when it exists; a missing file is an empty ini. Throws VarodanError when
    // an existing file cannot be read (saving over it later would lose its contents). The
    // encoding is decided by DecodeTextFile; the file is saved in UTF-8.
    explicit TIniFile(const QString& fileName);

    QString FileName() const { return m_fileName; }
    // New files are created with mode 0600 and existing ones are set to it on save.
    void SetPrivateFile(bool on) { m_private = on; }
    bool Modified() const { return m_modified; }

    void LoadFromString(const QString& text);
    QString SaveToString() const;
    // Writes the whole text atomically (a crash leaves the old file or the new one, never a
    // half-written file), creating the folder when missing. Throws VarodanError on failure.
    // When reading the file replaced bad bytes, the file as read is first kept beside it as
    // "<name>.bak", so the bytes that could not be read are not lost.
    void UpdateFile();

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;  // key names in file order

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // Decimal, or hexadecimal after "$" or "0x"; a text that is no 32-bit integer gives def.
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    // True for any integer other than 0; a text that is no integer gives def.
    bool ReadBool(const QString& section, const QString& ident, bool def) const;
    // Float text with the decimal separator of the format settings; unreadable gives def.
    double ReadFloat(const QString& section, const QString& ident, double def) const;

    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);  // "1" / "0"
    void WriteFloat(const QString& section, const QString& ident, double value);

    void DeleteKey(const QString& section, const QString& ident);
    void EraseSection(const QString& section);
    // Adds an empty section when there is none of that name.
    void AddSection(const QString& section);

private:
    struct Line {
        QString key;    // trimmed; empty for comments, blank lines and lines without "="
        QString value;
        QString raw;    // the line as read
        QString eol;    // the line end as read; empty for a last line without one
        bool isEntry = false;
        bool changed = false;  // written since read: saved as key=value
    };
    struct Section {
        QString name;
        Line header;
        QList<Line> lines;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    static const Line* findLine(const Section& s, const QString& key);

    Line newLine() const;
    Section& appendSection(const QString& name);
    void writeBackup() const;

    QString m_fileName;
    QByteArray m_unreadBytes;   // the file as read, kept while reading it replaced bad bytes
    QString m_newline = QStringLiteral("\n");
    bool m_bom = false;
    QList<Line> m_preamble;     // lines before the first section
    QList<Section> m_sections;
    bool m_private = false;
    bool m_modified = false;
};

// Integer text as the ini readers accept it: optional sign, decimal, or hexadecimal after "$",
// "0x" or "0X". Returns false when the text is no 32-bit integer.
bool ParseIniInteger(const QString& text, int& value);

#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Ini text with case-insensitive sections and keys. Values are kept raw (no quoting or
// escaping), and everything the program does not touch survives a save: unknown sections and
// keys, their order, comments and blank lines. Reads find the first section and key of a name.
// Changes stay in memory until UpdateFile() (or SaveToString() for ini text kept elsewhere).
class TIniFile final {
public:
    TIniFile() = default;
    // Reads the file when it exists; a missing file is an empty ini. Throws VarodanError when
    // an existing file cannot be read (saving over it later would lose its contents).
    explicit TIniFile(const QString& fileName);

    QString FileName() const { return m_fileName; }
    // New files are created with mode 0600 and existing ones are set to it on save.
    void SetPrivateFile(bool on) { m_private = on; }
    bool Modified() const { return m_modified; }

    void LoadFromString(const QString& text);
    QString SaveToString() const;
    // Writes the whole text atomically (a crash leaves the old file or the new one, never a
    // half-written file), creating the folder when missing. Throws VarodanError on failure.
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
        QString key;    // empty for comments, blank lines and lines without "="
        QString value;
        QString raw;    // the line as read, for lines that are not key=value
        bool isEntry = false;
    };
    struct Section {
        QString name;
        QList<Line> lines;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    static const Line* findLine(const Section& s, const QString& key);

    QString m_fileName;
    QList<QString> m_preamble;  // lines before the first section
    QList<Section> m_sections;
    bool m_private = false;
    bool m_modified = false;
};

// Integer text as the ini readers accept it: optional sign, decimal, or hexadecimal after "$",
// "0x" or "0X". Returns false when the text is no 32-bit integer.
bool ParseIniInteger(const QString& text, int& value);

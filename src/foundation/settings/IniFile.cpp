/*
 * Keeps ini text as a list of lines, so that a save rewrites just the lines the program changed.
 * The constructor decodes the file and hands its text to LoadFromString, which sorts the lines
 * into a preamble and sections. The read methods look a name up through findSection and findLine
 * and convert the text found, falling back to the caller's default. The typed writers end in
 * WriteString, which marks lines as changed, and SaveToString joins raw and rebuilt lines again.
 * Changes reach the disk in UpdateFile, which first writes a backup if reading had replaced bytes.
 */
#include "IniFile.h"

#include "Diverse.h"
#include "FormatSettings.h"
#include "TextFileCodec.h"
#include "VarodanError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

namespace {

// far above any settings file, far below what would stall the program
constexpr qint64 kMaxIniFileBytes = 16 * 1024 * 1024;

// Names are trimmed as the file reads them, so " Key" finds "Key" instead of adding a twin.
bool sameName(const QString& stored, const QString& name)
{
    // Only the asked name is trimmed, so the stored one has to be trimmed already, as
    // LoadFromString, appendSection and WriteString do.
    return stored.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

// A line break would end the line early and turn the rest into keys or sections of its own.
void checkStorable(const QString& section, const QString& ident, const QString& value)
{
    const auto hasBreak = [](const QString& t) {
        return t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'));
    };
    // The key has to come back as the same key. Key "a=b" with value 1 would give the line a=b=1,
    // read as key "a" with value "b=1". A leading ";" would turn the line into a comment, and a
    // leading "[" into a section header when the value ends in "]".
    const QString key = ident.trimmed();
    if (hasBreak(section) || hasBreak(ident) || hasBreak(value) || key.isEmpty()
        || key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char('['))
        || key.startsWith(QLatin1Char(';')))
        throw VarodanError(QStringLiteral("Der Wert [%1] %2 kann nicht gespeichert werden.").arg(section, ident));
}

}  // namespace

// Takes off the sign, then the prefix, and converts the rest in 64 bits, so that numbers outside
// the int range are noticed instead of wrapped. value is set only when the result is true.
bool ParseIniInteger(const QString& text, int& value)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    int base = 10;
    // "0x" alone is not longer than two characters, so it stays decimal and the conversion refuses
    // the "x".
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.size() > 2 && t.startsWith(QLatin1Char('0'))
               && (t.at(1) == QLatin1Char('x') || t.at(1) == QLatin1Char('X'))) {
        base = 16;
        t.remove(0, 2);
    }
    // A lone "$" is empty by now, and "--5" or "$-5" still starts with a sign; both end here. So v
    // below is never negative and -v cannot overflow.
    if (t.isEmpty() || !t.at(0).isLetterOrNumber())
        return false;  // toLongLong would accept a second sign or blanks
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qlonglong signedValue = negative ? -v : v;
    // Hexadecimal texts cover the whole 32-bit pattern ($FFFFFFFF is -1).
    if (base == 16 && !negative && v <= 0xFFFFFFFFLL) {
        value = static_cast<int>(static_cast<quint32>(v));
        return true;
    }
    // "-$80000000" arrives here as -2147483648 and fits, while decimal "2147483648" is one too
    // large and is refused.
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

TIniFile::TIniFile(const QString& fileName)
    : m_fileName(fileName)
{
    if (!QFileInfo::exists(fileName))
        return;
    const QByteArray bytes = ReadWholeFile(fileName, kMaxIniFileBytes);
    const TDecodedText decoded = DecodeTextFile(bytes, fileName);
    LoadFromString(decoded.text);
    // m_bom and m_unreadBytes are set after LoadFromString, because it clears both.
    m_bom = decoded.bom;
    if (decoded.replaced > 0)
        m_unreadBytes = bytes;
}

// Replaces the whole contents and resets the modified state, but leaves the file name and the
// private flag alone.
void TIniFile::LoadFromString(const QString& text)
{
    m_preamble.clear();
    m_sections.clear();
    m_unreadBytes.clear();
    m_bom = false;
    const QList<TTextLine> lines = SplitTextLines(text);
    // New lines take the line end the file uses most (a stray CR does not decide it).
    int lf = 0;
    int crlf = 0;
    int cr = 0;
    for (const TTextLine& l : lines) {
        if (l.eol == QLatin1String("\r\n"))
            ++crlf;
        else if (l.eol == QLatin1String("\r"))
            ++cr;
        else if (!l.eol.isEmpty())
            ++lf;
    }
    // CR LF wins a tie, and CR needs more lines than LF. With 3 LF and 2 CR LF new lines get LF; a
    // text without line ends gets LF too.
    m_newline = crlf >= lf && crlf >= cr && crlf > 0 ? QStringLiteral("\r\n")
        : cr > lf                                    ? QStringLiteral("\r")
                                                     : QStringLiteral("\n");
    for (const TTextLine& l : lines) {
        const QString& raw = l.text;
        Line line;
        line.raw = raw;
        line.eol = l.eol;
        const QString t = raw.trimmed();
        // The name is trimmed but the line is kept: "[ Data ]" is found as "Data" and saved with
        // its blanks.
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) && t.size() >= 2) {
            m_sections.append(Section{t.mid(1, t.size() - 2).trimmed(), line, {}});
            continue;
        }
        // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c". Blanks after it
        // belong to the value: "Key = 5" has the value " 5". Lines that are no entry are kept as
        // raw text only.
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        const bool comment = t.startsWith(QLatin1Char(';'));
        if (eq > 0 && !comment && !raw.left(eq).trimmed().isEmpty()) {
            line.isEntry = true;
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1);
        }
        if (m_sections.isEmpty())
            m_preamble.append(line);
        else
            m_sections.last().lines.append(line);
    }
    m_modified = false;
}

TIniFile::Line TIniFile::newLine() const
{
    Line l;
    l.eol = m_newline;
    return l;
}

// An unchanged line goes out as it was read. A changed one is rebuilt, so "Key = 5" set to 6
// becomes "Key=6".
QString TIniFile::SaveToString() const
{
    QString out;
    bool open = false;  // the line put last had no line end: the next one needs it
    const auto put = [&out, &open, this](const Line& l) {
        // For a text ending in "A=1" without a line end, an added B=2 would otherwise give
        // "A=1B=2".
        if (open)
            out += m_newline;
        out += l.changed ? l.key + QLatin1Char('=') + l.value : l.raw;
        out += l.eol;
        open = l.eol.isEmpty();
    };
    for (const Line& l : m_preamble)
        put(l);
    for (const Section& s : m_sections) {
        put(s.header);
        for (const Line& l : s.lines)
            put(l);
    }
    return out;
}

// The reference points into m_sections and holds until that list changes again. Setting m_modified
// is left to the callers.
TIniFile::Section& TIniFile::appendSection(const QString& name)
{
    Line header = newLine();
    header.raw = QLatin1Char('[') + name.trimmed() + QLatin1Char(']');
    m_sections.append(Section{name.trimmed(), header, {}});
    return m_sections.last();
}

void TIniFile::UpdateFile()
{
    if (m_fileName.isEmpty())
        throw VarodanError(QStringLiteral("Die Einstellungen haben keinen Dateinamen."));
    const QFileInfo info(m_fileName);
    // a saved file replaces what a link points to: the link may lead anywhere
    for (const QString& name : {m_fileName, m_unreadBytes.isEmpty() ? QString() : m_fileName + QStringLiteral(".bak")})
        if (!name.isEmpty() && QFileInfo(name).isSymLink())
            throw VarodanError(QStringLiteral("%1 ist eine Verknüpfung; die Einstellungen werden nicht "
                                              "dorthin geschrieben.").arg(name));
    if (!QDir().mkpath(info.absolutePath()))
        throw VarodanError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(info.absolutePath()));
    // The backup comes before the settings file is touched: if it fails, the exception leaves the
    // old file in place.
    if (!m_unreadBytes.isEmpty())
        writeBackup();
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw VarodanError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                               .arg(m_fileName, file.errorString()));
    // Set before the text is written, so its contents are not first put in a file with wider
    // permissions.
    if (m_private)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (m_bom)
        file.write("\xEF\xBB\xBF");
    // The result is not tested here because QSaveFile remembers a write error and commit() then
    // fails.
    file.write(SaveToString().toUtf8());
    if (!file.commit())
        throw VarodanError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                               .arg(m_fileName, file.errorString()));
    // Reached only after a successful commit, so after a failure the changes and the unread bytes
    // are still there for another try.
    m_modified = false;
    m_unreadBytes.clear();
}

void TIniFile::writeBackup() const
{
    const QString name = m_fileName + QStringLiteral(".bak");
    QSaveFile file(name);
    // The backup holds what the file holds, secrets too: it gets the file's permissions.
    QFileDevice::Permissions permissions = QFile::permissions(m_fileName);
    if (m_private)
        permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The chain stops at the first failure, and without commit() an older backup stays as it was.
    const bool ok = file.open(QIODevice::WriteOnly) && file.setPermissions(permissions)
        && file.write(m_unreadBytes) == m_unreadBytes.size() && file.commit();
    if (!ok)
        throw VarodanError(QStringLiteral("Die Sicherung %1 kann nicht geschrieben werden: %2")
                               .arg(name, file.errorString()));
}

const TIniFile::Section* TIniFile::findSection(const QString& name) const
{
    for (const Section& s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

TIniFile::Section* TIniFile::findSection(const QString& name)
{
    for (Section& s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

const TIniFile::Line* TIniFile::findLine(const Section& s, const QString& key)
{
    for (const Line& l : s.lines)
        if (l.isEntry && sameName(l.key, key))
            return &l;
    return nullptr;
}

bool TIniFile::SectionExists(const QString& section) const { return findSection(section) != nullptr; }

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    const Section* s = findSection(section);
    return s && findLine(*s, ident);
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const Section& s : m_sections)
        names.append(s.name);
    return names;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (l.isEntry)
                keys.append(l.key);
    return keys;
}

// def stands for a missing section or key only; "Key=" gives an empty text.
QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    const Section* s = findSection(section);
    const Line* l = s ? findLine(*s, ident) : nullptr;
    return l ? l->value : def;
}

// A missing key yields an empty text, which is no integer, so it ends in def just as an unreadable
// value does.
int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    int v = 0;
    return ParseIniInteger(ReadString(section, ident, QString()), v) ? v : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& ident, double def) const
{
    QString t = ReadString(section, ident, QString()).trimmed();
    if (t.isEmpty())
        return def;
    const QChar sep = formatSettings().decimalSeparator;
    // With "," as separator "1,5" is read as 1.5, while "1.5" gives def.
    if (sep != QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.')))
            return def;  // "." is not the decimal point in this format
        t.replace(sep, QLatin1Char('.'));
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : def;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    // Checked before the section is looked up, so a refused value does not leave a new empty
    // section behind.
    checkStorable(section, ident, value);
    Section* s = findSection(section);
    if (!s)
        s = &appendSection(section);
    for (Line& l : s->lines) {
        if (l.isEntry && sameName(l.key, ident)) {
            // Writing the same value again keeps the line as read and does not count as a change.
            if (l.value != value) {
                l.value = value;
                l.changed = true;
                m_modified = true;
            }
            return;
        }
    }
    Line line = newLine();
    line.isEntry = true;
    line.changed = true;
    line.key = ident.trimmed();  // as the file will read it back
    line.value = value;
    // New keys go behind the last entry, before trailing blank lines that separate sections.
    qsizetype pos = s->lines.size();
    // For the lines "A=1", "", "" the position goes from 3 to 1. A comment line stops the search,
    // so the new key goes below it.
    while (pos > 0 && !s->lines.at(pos - 1).isEntry && s->lines.at(pos - 1).raw.trimmed().isEmpty())
        --pos;
    s->lines.insert(pos, line);
    m_modified = true;
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& ident, double value)
{
    // 15 digits write 0.1 as "0.1"; 17 would write "0.10000000000000001".
    QString t = QString::number(value, 'g', 15);
    t.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    WriteString(section, ident, t);
}

// Removes the first match in the first section of that name, the same line that ReadString would
// find.
void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    Section* s = findSection(section);
    if (!s)
        return;
    for (qsizetype i = 0; i < s->lines.size(); ++i) {
        if (s->lines.at(i).isEntry && sameName(s->lines.at(i).key, ident)) {
            s->lines.removeAt(i);
            m_modified = true;
            return;
        }
    }
}

// Removes every section of that name, or the next one would show up in later reads. Going
// backwards keeps the indexes still to come valid.
void TIniFile::EraseSection(const QString& section)
{
    for (qsizetype i = m_sections.size() - 1; i >= 0; --i) {
        if (sameName(m_sections.at(i).name, section)) {
            m_sections.removeAt(i);
            m_modified = true;
        }
    }
}

void TIniFile::AddSection(const QString& section)
{
    // The "-" is a key that passes the check, so only the section name is tested.
    checkStorable(section, QStringLiteral("-"), QString());
    if (!findSection(section)) {
        appendSection(section);
        m_modified = true;
    }
}

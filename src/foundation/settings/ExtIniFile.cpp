/*
 * Serves sections and named values from an in-memory copy of an ini file, either directly or as an
 * emulated registry in which a section name is a full key path. Each TExtIniFile holds a shared
 * ExtIniStore, so objects over the same file read and change one copy. A change goes into that
 * copy at once and also into a list, which a save replays on a freshly read file. In registry
 * mode, reads and writes first open a key: they build an absolute path, resolve it and move the
 * current key, on which later relative lookups depend.
 */
#include "ExtIniFile.h"

#include "IniFile.h"
#include "ProgramInfo.h"
#include "SettingsFileLock.h"
#include "VarodanError.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QtDebug>

// The in-memory copy of one file and this process's changes since it was last saved.
struct ExtIniStore {
    // One step that a save can replay; a deletion leaves value empty, and an added section leaves
    // ident empty too.
    struct Change {
        enum Kind { Write, Delete, AddSection } kind;
        QString section;
        QString ident;
        QString value;
    };

    QString fileName;
    TIniFile ini;
    bool privateFile = false;
    // Kept in call order, because the replay depends on it: a write followed by a delete of the
    // same value must end with the value gone.
    QList<Change> changes;

    void write(const QString& section, const QString& ident, const QString& value)
    {
        ini.WriteString(section, ident, value);
        changes.append({Change::Write, section, ident, value});
    }
    void deleteKey(const QString& section, const QString& ident)
    {
        ini.DeleteKey(section, ident);
        changes.append({Change::Delete, section, ident, {}});
    }
    void addSection(const QString& section)
    {
        ini.AddSection(section);
        changes.append({Change::AddSection, section, {}, {}});
    }
    // Under the file's lock: the file as it is now, with the changes on top.
    void save()
    {
        // Without changes the file is neither locked nor read, so the copy is not refreshed
        // either.
        if (changes.isEmpty())
            return;
        // Held until the method returns, so the read and UpdateFile() below happen under one lock.
        const SettingsFileLock lock(fileName);
        TIniFile fresh(fileName);
        // fresh takes the place of ini below, so it needs the private setting as well.
        fresh.SetPrivateFile(privateFile);
        for (const Change& c : changes) {
            switch (c.kind) {
            case Change::Write: fresh.WriteString(c.section, c.ident, c.value); break;
            case Change::Delete: fresh.DeleteKey(c.section, c.ident); break;
            case Change::AddSection: fresh.AddSection(c.section); break;
            }
        }
        fresh.UpdateFile();
        // The member is assigned, not recreated, so a pointer from IniFile() stays valid. If a
        // step above throws, the old copy and the changes are kept for the next save.
        ini = std::move(fresh);
        changes.clear();
    }
};

namespace {

const QChar kSep = QLatin1Char('\\');

// Objects over the same file share one copy while any of them lives; the next object after
// the last one is gone reads the file afresh (another process may have written it).
std::shared_ptr<ExtIniStore> sharedStore(const QString& fileName, bool privateFile)
{
    // Weak pointers, so the table itself keeps no store alive; an expired entry stays and is
    // refilled by the next object.
    static QHash<QString, std::weak_ptr<ExtIniStore>> stores;
    // A relative and an absolute path to one file must give the same key, or two copies would
    // arise.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    std::weak_ptr<ExtIniStore>& slot = stores[path];
    // An existing store keeps its own private setting; the argument counts only for a new one.
    if (std::shared_ptr<ExtIniStore> s = slot.lock())
        return s;
    auto s = std::make_shared<ExtIniStore>();
    s->fileName = path;
    s->ini = TIniFile(path);
    s->privateFile = privateFile;
    s->ini.SetPrivateFile(privateFile);
    // Entered last: if reading the file throws, the slot holds no store and the next object tries
    // again.
    slot = s;
    return s;
}

// A registry text is hexadecimal only after a leading "0x" or "0X" (the whole 32-bit pattern);
// everything else is decimal, so "$1F" and "-0x10" are no integers here.
bool parseRegistryInteger(const QString& text, int& value)
{
    bool ok = false;
    if (text.size() > 2 && text.at(0) == QLatin1Char('0')
        && (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        const QString hex = text.mid(2);
        if (!hex.at(0).isLetterOrNumber())
            return false;  // no second sign or blank
        const qulonglong v = hex.toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFULL)
            return false;
        // Keeps the bit pattern: 0xFFFFFFFF gives -1 and 0x80000000 gives -2147483648.
        value = static_cast<int>(static_cast<quint32>(v));
        return true;
    }
    // Leading blanks are dropped only for decimal text: " 31" gives 31, while " 0x1F" ends up here
    // and fails at the "x".
    const QString t = text.trimmed();
    const qsizetype digits = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    if (t.size() <= digits)
        return false;
    for (qsizetype i = digits; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
    // Fails outside the int range, as for 2147483648; value then keeps what the caller put there.
    const int v = t.toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

}  // namespace

QString RegistryFileName()
{
    const QString dir = SettingsDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("registry.ini");
}

TExtIniFile::TExtIniFile(const QString& aRootKey, const QString& Name, TExtIniTyp atyp)
    : m_typ(atyp)
{
    if (!isRegistry()) {
        m_store = sharedStore(Name, false);
        return;
    }
    if (aRootKey.isEmpty())
        throw VarodanError(QStringLiteral("Der Speicherort der Fenstereinstellungen ist nicht gesetzt."));
    // The registry stands for the user's own settings: keep it private like the user's hive.
    m_store = sharedStore(aRootKey, true);
    // With the trailing separator a section can be appended directly: Name "Software\X" gives
    // m_root "Software\X\", and an empty Name stands for the root itself.
    m_root = Name;
    if (!m_root.isEmpty() && !m_root.endsWith(kSep))
        m_root += kSep;
    // The leading separator makes the path absolute. A missing key becomes a pending change, so a
    // save writes it even if no value follows.
    if (!openKey(kSep + m_root, true))
        throw VarodanError(QStringLiteral("Der Schlüssel %1 kann nicht geöffnet werden.").arg(Name));
}

// Saves the pending changes of all objects sharing the store, not just this one's. An exception
// leaving a destructor would end the program, so a VarodanError stops here; the changes then stay
// in the store while another object holds it.
TExtIniFile::~TExtIniFile()
{
    try {
        m_store->save();
    } catch (const VarodanError& e) {
        qWarning().noquote() << e.message();
    }
}

// Points into the shared store, so it is valid only while some object over the file lives.
TIniFile* TExtIniFile::IniFile() const { return isRegistry() ? nullptr : &m_store->ini; }

// Applies to all objects over the same file. It is no pending change by itself: a save with an
// empty list returns before touching the file.
void TExtIniFile::SetPrivateFile(bool on)
{
    m_store->privateFile = on;
    m_store->ini.SetPrivateFile(on);
}

void TExtIniFile::UpdateFile() { m_store->save(); }

// The path is absolute, so it does not depend on the key opened last: m_root "A\" and section "B"
// give "\A\B".
QString TExtIniFile::sectionKey(const QString& section) const { return kSep + m_root + section; }

// With "A\B" as the current key, "C" resolves to "A\B\C", "\C" to "C" and an empty path to "A\B".
// resolved is left alone when the path is invalid.
bool TExtIniFile::resolveKey(const QString& path, QString& resolved) const
{
    QString full = path.startsWith(kSep) ? path.mid(1)
                                         : (m_currentKey.isEmpty() ? path : m_currentKey + kSep + path);
    if (full.endsWith(kSep))
        full.chop(1);
    if (full.isEmpty()) {
        resolved.clear();
        return true;  // the root itself
    }
    // Key names are non-empty, hold no line break and no more than 255 characters.
    const QStringList parts = full.split(kSep);
    // A doubled separator inside the path gives an empty part and is refused.
    for (const QString& part : parts)
        if (part.isEmpty() || part.size() > 255 || part.contains(QLatin1Char('\n'))
            || part.contains(QLatin1Char('\r')))
            return false;
    resolved = full;
    return true;
}

bool TExtIniFile::keyExists(const QString& resolved) const
{
    if (resolved.isEmpty() || m_store->ini.SectionExists(resolved))
        return true;
    // A key that only has sub-keys exists too.
    const QString prefix = resolved + kSep;
    // The separator at the end of prefix keeps "Soft" from matching "Software\X".
    const QStringList sections = m_store->ini.ReadSections();
    for (const QString& s : sections)
        if (s.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    return false;
}

// Moves the current key only on success; after a failure the former key stays open.
bool TExtIniFile::openKey(const QString& path, bool create)
{
    QString resolved;
    if (!resolveKey(path, resolved))
        return false;
    if (!keyExists(resolved)) {
        if (!create)
            return false;
        m_store->addSection(resolved);
    }
    m_currentKey = resolved;
    return true;
}

void TExtIniFile::openKeyForWrite(const QString& section)
{
    if (!openKey(sectionKey(section), true))
        throw VarodanError(QStringLiteral("Der Schlüssel %1 kann nicht geöffnet werden.").arg(m_root + section));
}

// found tells a missing value from an empty text. Once the section key exists it becomes the
// current key, even if the value is missing there.
QString TExtIniFile::readRegistryText(const QString& Section, const QString& Ident, bool& found)
{
    found = false;
    if (!openKey(sectionKey(Section), false) || !m_store->ini.ValueExists(m_currentKey, Ident))
        return QString();
    found = true;
    return m_store->ini.ReadString(m_currentKey, Ident, QString());
}

bool TExtIniFile::SectionExists(const QString& Section) const
{
    if (isRegistry())
        return !m_currentKey.isEmpty() && m_store->ini.ValueExists(m_currentKey, Section);
    return m_store->ini.SectionExists(Section);
}

// Unlike ValueExists(), this leaves the current key as it is.
bool TExtIniFile::KeyExists(const QString& Key) const
{
    if (!isRegistry())
        return false;
    QString resolved;
    return resolveKey(Key, resolved) && keyExists(resolved);
}

bool TExtIniFile::ValueExists(const QString& Section, const QString& Ident)
{
    if (!isRegistry())
        return m_store->ini.ValueExists(Section, Ident);
    return openKey(sectionKey(Section), false) && m_store->ini.ValueExists(m_currentKey, Ident);
}

int TExtIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default)
{
    if (!isRegistry())
        return m_store->ini.ReadInteger(Section, Ident, Default);
    bool found = false;
    const QString text = readRegistryText(Section, Ident, found);
    int value = 0;
    // Text that is no integer gives Default here, while ReadBool() throws.
    return found && parseRegistryInteger(text, value) ? value : Default;
}

bool TExtIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default)
{
    if (!isRegistry())
        return m_store->ini.ReadBool(Section, Ident, Default);
    bool found = false;
    const QString text = readRegistryText(Section, Ident, found);
    if (!found)
        return Default;
    int value = 0;
    if (!parseRegistryInteger(text, value))
        throw VarodanError(QStringLiteral("'%1' ist kein gültiger Integerwert.").arg(text));
    return value == 1;
}

QString TExtIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default)
{
    if (!isRegistry())
        return m_store->ini.ReadString(Section, Ident, Default);
    bool found = false;
    const QString text = readRegistryText(Section, Ident, found);
    return found ? text : Default;
}

QDate TExtIniFile::ReadDate(const QString& Section, const QString& Ident, const QDate& Default)
{
    const QString text = ReadString(Section, Ident, QString()).trimmed();
    if (text.isEmpty())
        return Default;
    QDate d = QDate::fromString(text, Qt::ISODate);
    // A stored date with a time is accepted too; only its date counts.
    if (!d.isValid())
        d = QDateTime::fromString(text, Qt::ISODate).date();
    if (!d.isValid())
        throw VarodanError(QStringLiteral("'%1' ist kein gültiges Datum.").arg(text));
    return d;
}

void TExtIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    if (!isRegistry()) {
        m_store->write(Section, Ident, Value);
        return;
    }
    // Must come first: it sets m_currentKey, which is the section written to below.
    openKeyForWrite(Section);
    m_store->write(m_currentKey, Ident, Value);
}

void TExtIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TExtIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TExtIniFile::WriteDate(const QString& Section, const QString& Ident, const QDate& Value)
{
    // A null date is stored empty, which reads back as the caller's default.
    WriteString(Section, Ident, Value.isValid() ? Value.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

bool TExtIniFile::DeleteValue(const QString& Section, const QString& Ident)
{
    if (!isRegistry()) {
        // Recorded even when the copy lacks the value, so one that another program has added since
        // is deleted by the save.
        m_store->deleteKey(Section, Ident);
        return true;
    }
    openKeyForWrite(Section);
    if (!m_store->ini.ValueExists(m_currentKey, Ident))
        return false;
    m_store->deleteKey(m_currentKey, Ident);
    return true;
}

#pragma once

#include <QDate>
#include <QString>

#include <memory>

class TIniFile;
struct ExtIniStore;

enum class TExtIniTyp { teInifile, teRegistry };

// The file that stands for the per-user registry: "registry.ini" in the configuration folder,
// one section per key path ("Software\Pellix\Windows\FrmMain"). Empty while SettingsDir() is.
QString RegistryFileName();

// One interface of sections and named values over an ini file or a registry key. In registry
// mode every value is text (integers decimal, Booleans "1"/"0", dates "yyyy-mm-dd"), so a value
// written in one mode reads back the same in the other.
//
// Objects over the same file share one in-memory copy while they live, so values written through
// one are seen by the others at once. Changes are written to the file by UpdateFile() or, at
// the latest, when the object is destroyed (a failure there is only logged). Other programs
// write the same files: a save locks the file (SettingsFileLock), reads it afresh, applies this
// process's changes to it and writes it back, so their entries are kept.
class TExtIniFile final {
public:
    // aRootKey: in registry mode the file that holds the registry (RegistryFileName()); not used
    // in ini mode. Name: the ini file (ini mode) or the key path below the root (registry mode),
    // which is opened and created when missing. Throws VarodanError when the file cannot be read
    // or the key path is no valid key.
    TExtIniFile(const QString& aRootKey, const QString& Name, TExtIniTyp atyp);
    ~TExtIniFile();
    TExtIniFile(const TExtIniFile&) = delete;
    TExtIniFile& operator=(const TExtIniFile&) = delete;

    TExtIniTyp Typ() const { return m_typ; }
    // The ini file in ini mode, null in registry mode. For reading: changes made on it directly
    // are not saved.
    TIniFile* IniFile() const;
    // Saves create the file with mode 0600 and set an existing one to it.
    void SetPrivateFile(bool on);
    QString MyRoot() const { return m_root; }
    QString CurrentKey() const { return m_currentKey; }  // registry mode: the key opened last

    // Ini mode: the file has that section. Registry mode: the key opened last holds a value of
    // that name.
    bool SectionExists(const QString& Section) const;
    // Registry mode: the key exists (relative to the key opened last, absolute from the root
    // when it begins with "\"). Ini mode: always false.
    bool KeyExists(const QString& Key) const;
    bool ValueExists(const QString& Section, const QString& Ident);

    int ReadInteger(const QString& Section, const QString& Ident, int Default);
    // Registry mode: true exactly for a stored 1; a stored text that is no integer throws.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default);
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default);
    // An empty or missing text gives Default; a text that is no ISO 8601 date throws.
    QDate ReadDate(const QString& Section, const QString& Ident, const QDate& Default);

    // Registry mode: the section key is created when missing; a key that cannot be opened throws.
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteDate(const QString& Section, const QString& Ident, const QDate& Value);
    // Registry mode: whether the value was there; ini mode: always true.
    bool DeleteValue(const QString& Section, const QString& Ident);

    // Writes pending changes to the file; throws VarodanError on failure.
    void UpdateFile();

private:
    bool isRegistry() const { return m_typ == TExtIniTyp::teRegistry; }
    QString sectionKey(const QString& section) const;
    // Resolves a key path against the key opened last; false for a path that names no valid key.
    bool resolveKey(const QString& path, QString& resolved) const;
    bool keyExists(const QString& resolved) const;
    bool openKey(const QString& path, bool create);
    void openKeyForWrite(const QString& section);
    QString readRegistryText(const QString& Section, const QString& Ident, bool& found);

    TExtIniTyp m_typ = TExtIniTyp::teInifile;
    QString m_root;        // registry mode: key path with a trailing "\", or empty
    QString m_currentKey;  // registry mode: full path of the key opened last, without "\" at the ends
    std::shared_ptr<ExtIniStore> m_store;
};

#pragma once

#include <QString>

#include <memory>

class TExtIniFile;

// Single values a dialog remembers between runs, in registry.ini under
// "Software\<product>\Dialogs\<dialog name>". Reads and writes are valid only between Open and
// Close; outside they throw VarodanError. A value that is missing or damaged reads as its
// default, so the dialog still opens.
class TSaveDlgValues final {
public:
    explicit TSaveDlgValues(const QString& aName);
    ~TSaveDlgValues();
    TSaveDlgValues(const TSaveDlgValues&) = delete;
    TSaveDlgValues& operator=(const TSaveDlgValues&) = delete;

    QString Name() const { return fName; }

    // Throws VarodanError when the store cannot be read.
    void Open();
    // Writes what was written since Open; throws VarodanError when the file cannot be saved.
    void Close();
    bool IsOpen() const { return iniFile != nullptr; }

    bool ReadBool(const QString& Ident, bool Default);
    int ReadInteger(const QString& Ident, int Default);
    QString ReadString(const QString& Ident, const QString& Default);
    void WriteBool(const QString& Ident, bool Value);
    void WriteInteger(const QString& Ident, int Value);
    void WriteString(const QString& Ident, const QString& Value);

private:
    TExtIniFile& store(const char* operation);

    QString fName;
    std::unique_ptr<TExtIniFile> iniFile;
};

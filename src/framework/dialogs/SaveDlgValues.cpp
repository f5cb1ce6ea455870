/*
 * Keeps one dialog's values in a section named after the dialog. Open creates the store object,
 * the typed reads and writes reach it through store(), and Close writes it out.
 */
#include "SaveDlgValues.h"

#include "ExtIniFile.h"
#include "ProgramInfo.h"
#include "VarodanError.h"

TSaveDlgValues::TSaveDlgValues(const QString& aName) : fName(aName) {}

TSaveDlgValues::~TSaveDlgValues() = default;

void TSaveDlgValues::Open()
{
    iniFile = std::make_unique<TExtIniFile>(
        RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Dialogs"),
        TExtIniTyp::teRegistry);
}

void TSaveDlgValues::Close()
{
    // Moving the pointer out first leaves the object closed even when UpdateFile throws. Close
    // without Open does nothing.
    const std::unique_ptr<TExtIniFile> closing = std::move(iniFile);
    if (closing)
        closing->UpdateFile();
}

TExtIniFile& TSaveDlgValues::store(const char* operation)
{
    if (!iniFile)
        throw VarodanError(QStringLiteral("Dialogwerte \"%1\": %2 ohne Open").arg(fName, QLatin1String(operation)));
    return *iniFile;
}

bool TSaveDlgValues::ReadBool(const QString& Ident, bool Default)
{
    // Fetched outside the try, so a read without Open still throws instead of returning the
    // default; only a damaged value falls back.
    TExtIniFile& ini = store("ReadBool");
    try {
        return ini.ReadBool(fName, Ident, Default);
    } catch (const VarodanError&) {  // a stored text that is no number
        return Default;
    }
}

int TSaveDlgValues::ReadInteger(const QString& Ident, int Default)
{
    return store("ReadInteger").ReadInteger(fName, Ident, Default);
}

QString TSaveDlgValues::ReadString(const QString& Ident, const QString& Default)
{
    return store("ReadString").ReadString(fName, Ident, Default);
}

void TSaveDlgValues::WriteBool(const QString& Ident, bool Value) { store("WriteBool").WriteBool(fName, Ident, Value); }

void TSaveDlgValues::WriteInteger(const QString& Ident, int Value)
{
    store("WriteInteger").WriteInteger(fName, Ident, Value);
}

void TSaveDlgValues::WriteString(const QString& Ident, const QString& Value)
{
    store("WriteString").WriteString(fName, Ident, Value);
}

/*
 * Supplies addresses from tables whose column names differ from the own ones, with an Access file
 * as the concrete source. The mapping is loaded on construction; while the inherited reading loop
 * asks for own column names, GetFieldText translates them and lets the base class fetch the
 * external column of the current row. Connect must have found the table before rows can be read,
 * and ReadRows calls it itself when needed.
 */
#include "AccessContacts.h"

#include "ConnectionFactory.h"
#include "IniDataText.h"
#include "IniFile.h"
#include "MdbAccessReader.h"
#include "SqlExec.h"
#include "VarodanError.h"

#include <QSqlDatabase>

namespace {

const QString kMapping = QStringLiteral("Mapping");

// Folds only a to z, by subtracting 32 ('a' is 97, 'A' is 65). "Plz" equals "PLZ", while "ä" and
// "Ä" stay different.
bool sameAsciiCaseless(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QChar x = a.at(i);
        QChar y = b.at(i);
        if (x >= QLatin1Char('a') && x <= QLatin1Char('z'))
            x = QChar(x.unicode() - 32);
        if (y >= QLatin1Char('a') && y <= QLatin1Char('z'))
            y = QChar(y.unicode() - 32);
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

TMappingContacts::TMappingContacts(const QString& programName) : TDBContacts(programName)
{
    TIniFile ini;
    ini.LoadFromString(ReadIniDataText(DatabaseConnection(), kMapping));
    for (const QString& key : ini.ReadSection(programName))
        m_mappings.append({key, ini.ReadString(programName, key, QString())});
}

// The first match in list order wins; an empty result means that the column is not mapped.
QString TMappingContacts::FindExtFieldName(const QString& vroFieldName) const
{
    for (const TMapping& m : m_mappings)
        if (sameAsciiCaseless(m.vroFieldName, vroFieldName))
            return m.extFieldName;
    return {};
}

void TMappingContacts::AddMapping(const QString& vroFieldName, const QString& extFieldName)
{
    m_mappings.append({vroFieldName, extFieldName});
}

// The stored text is read afresh, so sections of other sources are kept as they are now and not as
// they were on construction.
void TMappingContacts::SaveMappings() const
{
    const QSqlDatabase db = DatabaseConnection();
    TIniFile ini;
    ini.LoadFromString(ReadIniDataText(db, kMapping));
    // Without erasing first, mappings removed from the list would survive in the stored section.
    ini.EraseSection(ProgramName());
    for (const TMapping& m : m_mappings)
        ini.WriteString(ProgramName(), m.vroFieldName, m.extFieldName);
    WriteIniDataText(db, kMapping, ini.SaveToString());
}

// An unmapped column gives empty text; it does not fall back to an external column of the same
// name.
QString TMappingContacts::GetFieldText(const QString& fieldName) const
{
    if (fieldName.isEmpty())
        return {};
    const QString ext = FindExtFieldName(fieldName);
    return ext.isEmpty() ? QString() : TDBContacts::GetFieldText(ext);
}

// ---------------------------------------------------------------------------------------------
TAccessContacts::TAccessContacts(const QString& fileName, const QString& provider, const QString& tableName,
                                 std::unique_ptr<TAccessReader> reader)
    : TMappingContacts(QStringLiteral("Access")),
      m_fileName(fileName),
      m_provider(provider),
      m_tableName(tableName),
      m_reader(reader ? std::move(reader) : std::make_unique<TMdbAccessReader>())
{
}

TAccessContacts::~TAccessContacts()
{
    if (m_open)
        m_reader->Close();
}

// The source counts as usable only after the last check, so an exception on the way leaves it
// marked unusable.
void TAccessContacts::Connect()
{
    SetProgramInstalled(false);
    if (m_fileName.isEmpty())
        throw VarodanError(QStringLiteral("Es ist keine Access-Datei eingestellt."));
    // A file left open by an attempt that failed on the table name is used again and not opened
    // twice.
    if (!m_open) {
        m_reader->Open(m_fileName);
        m_open = true;
    }
    // Cleared before the search, so that a failed one cannot leave the name from an earlier
    // connection.
    m_fileTableName.clear();
    for (const QString& name : m_reader->TableNames())
        if (name.compare(m_tableName, Qt::CaseInsensitive) == 0) {
            // The setting "adressen" finds a table "Adressen"; reading then uses the spelling of
            // the file.
            m_fileTableName = name;
            break;
        }
    if (m_fileTableName.isEmpty())
        throw VarodanError(QStringLiteral("Die Tabelle \"%1\" gibt es in der Access-Datei nicht.").arg(m_tableName));
    SetProgramInstalled(true);
}

void TAccessContacts::Disconnect()
{
    if (m_open)
        m_reader->Close();
    m_open = false;
}

// Disconnect keeps the table name but resets the open flag, so a read after it connects again.
// Errors come as exceptions from Connect or the reader, not as false.
bool TAccessContacts::ReadRows(ReadOnlyResult& rows)
{
    if (!m_open || m_fileTableName.isEmpty())
        Connect();
    rows = m_reader->ReadTable(m_fileTableName);
    return true;
}

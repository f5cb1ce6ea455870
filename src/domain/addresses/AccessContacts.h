#pragma once

#include "Contacts.h"

struct ReadOnlyResult;

// Reads tables of an Access file, by path and read-only. Values come as text (null for none).
class TAccessReader {
public:
    virtual ~TAccessReader() = default;
    virtual void Open(const QString& fileName) = 0;  // throws VarodanError
    virtual void Close() = 0;
    virtual QStringList TableNames() const = 0;      // the user tables of the open file
    virtual ReadOnlyResult ReadTable(const QString& tableName) = 0;
};

// One mapping of a column of the own table Adress to a column of the external table.
struct TMapping {
    QString vroFieldName;
    QString extFieldName;
};

// A database source whose columns are found through a mapping, kept in IniData.Mapping in the
// section named after the source's program name.
class TMappingContacts : public TDBContacts {
public:
    explicit TMappingContacts(const QString& programName);  // loads the mappings

    QString FindExtFieldName(const QString& vroFieldName) const;  // letters A-Z without case
    void ClearMappings() { m_mappings.clear(); }
    void AddMapping(const QString& vroFieldName, const QString& extFieldName);
    const QList<TMapping>& Mappings() const { return m_mappings; }
    // Replaces the source's section of the stored text; other sections stay.
    void SaveMappings() const;

protected:
    QString GetFieldText(const QString& fieldName) const override;

private:
    QList<TMapping> m_mappings;
};

// One table of an Access file as address source. No connection string is built: the file is
// opened by path and read-only; the provider setting is kept for the settings and not used.
class TAccessContacts final : public TMappingContacts {
public:
    // reader: null for the libmdb reader.
    TAccessContacts(const QString& fileName, const QString& provider, const QString& tableName,
                    std::unique_ptr<TAccessReader> reader = nullptr);
    ~TAccessContacts() override;

    void Connect() override;  // raises when the file or the table is missing
    void Disconnect() override;

    QString AccessFileName() const { return m_fileName; }
    QString AccessProvider() const { return m_provider; }
    QString AccessTableName() const { return m_tableName; }

protected:
    bool ReadRows(ReadOnlyResult& rows) override;

private:
    QString m_fileName;
    QString m_provider;
    QString m_tableName;
    QString m_fileTableName;  // the table's name as the file spells it
    std::unique_ptr<TAccessReader> m_reader;
    bool m_open = false;
};

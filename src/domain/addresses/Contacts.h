#pragma once

#include "MyAdress.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

struct ReadOnlyResult;

// One of the 38 contact fields: name, display text (language text 6500 + ID), search flag.
struct TContactField {
    QString FieldName;
    QString DisplayName;
    bool IsSearchField = false;
    int ID = 0;
};

// Phase (1 reading, 2 saving), item number, item count.
using TOnProgressEvent = std::function<void(int phase, int item, int count)>;

// Base of the address sources: the list of addresses read last and the source's operations.
class TCustomContacts {
public:
    explicit TCustomContacts(const QString& programName = QString());
    virtual ~TCustomContacts();
    TCustomContacts(const TCustomContacts&) = delete;
    TCustomContacts& operator=(const TCustomContacts&) = delete;

    // Changing the list or an address through it renews the FileAs index at its next use.
    std::vector<std::unique_ptr<TMyAdress>>& AdressList()
    {
        m_fileAsIndexValid = false;
        return m_adressList;
    }
    const std::vector<std::unique_ptr<TMyAdress>>& AdressList() const { return m_adressList; }
    bool EMailNeeded() const { return m_emailNeeded; }
    void SetEMailNeeded(bool on) { m_emailNeeded = on; }
    bool ProgramInstalled() const { return m_programInstalled; }  // the source is usable
    QString ProgramName() const { return m_programName; }
    TOnProgressEvent OnProgress;

    virtual void Connect();
    virtual void Disconnect();
    virtual void ReadAdressListNames(const QString& folderID, bool includeSubFolders);
    virtual void ShowAdress(TMyAdress* adress);
    virtual void NewAdress();
    virtual TMyAdress* GetAdress(const QString& id);  // by EntryID, completed by FillAdress
    virtual void FillAdress(TMyAdress* adress);
    virtual void SaveContact(TMyAdress* adress);

    static int ContactFieldsCount() { return ::ContactFieldsCount; }
    static const TContactField* GetContactFields(int index);  // 0..37; null otherwise
    TMyAdress* FindAdressByOutlookID(const QString& id) const;
    TMyAdress* FindAdressByEntryID(const QString& id) const;
    // The first address of that FileAs in list order, through an index built once per read.
    // An address renamed through a pointer kept from earlier is found under its new name
    // after FileAsChanged().
    TMyAdress* FindAdressByFileAs(const QString& fileAs) const;
    void FileAsChanged() { m_fileAsIndexValid = false; }
    int ChildCount(const TMyAdress* adress) const;
    // FileAs + " (n)" with the smallest n from 1 that no address carries.
    QString NewFileAsName(const TMyAdress* adress) const;

protected:
    void SetProgramInstalled(bool on) { m_programInstalled = on; }
    void SortByFileAs();

private:
    void buildFileAsIndex() const;

    std::vector<std::unique_ptr<TMyAdress>> m_adressList;
    // FileAs to position in the list.
    mutable QHash<QString, qsizetype> m_byFileAs;
    mutable size_t m_indexedCount = 0;
    mutable bool m_fileAsIndexValid = false;
    bool m_emailNeeded = false;
    bool m_programInstalled = false;
    QString m_programName;
};

// A source that reads rows of a table: the column values of the current row by name.
class TDBContacts : public TCustomContacts {
public:
    explicit TDBContacts(const QString& programName = QString());
    ~TDBContacts() override;

    // Every row becomes a complete address; the list is sorted by FileAs.
    void ReadAdressListNames(const QString& folderID, bool includeSubFolders) override;

protected:
    // The rows of the source in their order; false when there is none (the base has none).
    virtual bool ReadRows(ReadOnlyResult& rows);
    // Text of a column of the current row; empty for an empty name or a missing column.
    virtual QString GetFieldText(const QString& fieldName) const;
    virtual int GetAdresstyp() const { return 0; }
    virtual QString GetMobilePhoneNr() const { return {}; }
    virtual void AfterReadAdress(TMyAdress&) {}

    // The current row's value of a column as stored (null when missing).
    QVariant ColumnValue(const QString& column) const;

private:
    std::unique_ptr<ReadOnlyResult> m_rows;
    mutable QHash<QString, int> m_columnOf;  // column name to its index in m_rows
    int m_row = -1;
};

// The own table Adress of the current database. A database without that table (the mobile
// edition's) gives an empty source that saves nothing.
class TInternContacts final : public TDBContacts {
public:
    TInternContacts();

    void Connect() override;  // usable when the table exists
    void ShowAdress(TMyAdress* adress) override;
    void NewAdress() override;
    // Writes the address (a new one is appended) and gives it the row's ID.
    void SaveContact(TMyAdress* adress) override;
    // Deletes the deleted addresses and writes the modified ones, in one transaction.
    void SaveChangedContacts();

protected:
    bool ReadRows(ReadOnlyResult& rows) override;
    int GetAdresstyp() const override;
    QString GetMobilePhoneNr() const override;
};

// A new, filled source chosen by the address-source setting (own table for any value other
// than 2 Outlook and 3 Access); connection errors leave it empty. withWaitWindow is for the
// wait window while reading (shown by the caller's wait window once there is one).
std::unique_ptr<TCustomContacts> CreateContacts(bool withWaitWindow);
// The process-wide source, made on first use; never freed by callers.
TCustomContacts* GetContacts();
// Frees the process-wide source (program end, tests).
void FreeContacts();

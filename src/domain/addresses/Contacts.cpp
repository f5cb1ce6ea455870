/*
 * Holds the address list shared by the address sources, the reading of table rows into addresses,
 * and the own table Adress with its writing. A source is chosen by the setting, connected, read
 * once and disconnected; after that, lookups work on the list in memory. Table reading is a fixed
 * loop in TDBContacts that moves a current row along, while derived classes supply the rows and a
 * few field values through virtual methods. Changes to addresses stay in memory until SaveContact
 * or SaveChangedContacts writes them. GetContacts keeps one such source for the whole process.
 */
#include "Contacts.h"

#include "AccessContacts.h"
#include "ConnectionFactory.h"
#include "Global.h"
#include "OutlookContacts.h"
#include "ShellMsg.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TextFunctions.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

const QString kAdress = QStringLiteral("Adress");
constexpr int kNoAdressTableText = 6540;

// The holder is created at the first call and shared by GetContacts and FreeContacts, so freeing
// empties the same pointer that the next access fills.
std::unique_ptr<TCustomContacts>& processContacts()
{
    static std::unique_ptr<TCustomContacts> contacts;
    return contacts;
}

// The columns an address writes, in this order, with the text of each.
struct WriteColumn {
    const char* column;
    // Null marks a column whose value is not a text member; writeAdress then takes
    // LastModificationTime.
    QString TMyAdress::*member;
};
// Both the UPDATE and the INSERT are built from this table, so a column added here is written by
// both. Columns of Adress that are not listed keep their value on an update.
const WriteColumn kWriteColumns[] = {
    {"Suchbegr", &TMyAdress::FileAs}, {"KundenNr", &TMyAdress::CustomerID}, {"Fkt", &TMyAdress::JobTitle},
    {"Anrede", &TMyAdress::Title}, {"Vorname", &TMyAdress::FirstName}, {"Nachname", &TMyAdress::LastName},
    {"Firma1", &TMyAdress::CompanyName}, {"Firma2", &TMyAdress::Firma2},
    {"Strasse", &TMyAdress::MailingAddressStreet}, {"Plz", &TMyAdress::MailingAddressPostalCode},
    {"Stadt", &TMyAdress::MailingAddressCity}, {"Land", &TMyAdress::MailingAddressCountry},
    {"Briefanrede", &TMyAdress::Briefanrede}, {"Telefon", &TMyAdress::BusinessTelephoneNumber},
    {"Fax", &TMyAdress::BusinessFaxNumber}, {"Mobil", &TMyAdress::MobileTelephoneNumber},
    {"email", &TMyAdress::Email1Address}, {"Bem", &TMyAdress::Body}, {"Vorg", &TMyAdress::vorg},
    {"TelefonZ1", &TMyAdress::TelefonZ1}, {"TelefonZ2", &TMyAdress::TelefonZ2}, {"EMailZ1", &TMyAdress::EMailZ1},
    {"OutlookID", &TMyAdress::OutlookID}, {"LastDate", nullptr}, {"Abteilung", &TMyAdress::Department},
};

// Empty text is stored as NULL, with the string type kept on the null value.
QVariant addressTextOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// Writes the address into its row (or a new one) and gives it the row's ID.
void writeAdress(const QSqlDatabase& db, TMyAdress& a)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    QStringList columns;
    SqlBinds binds;
    for (const WriteColumn& c : kWriteColumns) {
        const QString name = QString::fromLatin1(c.column);
        columns << name;
        QVariant value;
        if (!c.member)
            value = a.LastModificationTime.isValid() ? QVariant(a.LastModificationTime) : QVariant();
        else if (name == QLatin1String("Vorg"))
            value = a.vorg.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(StrToIntSafe(a.vorg));
        else
            value = addressTextOrNull(a.*(c.member));
        binds.append({QLatin1Char(':') + name, value});
    }
    bool ok = false;
    // An empty, non-numeric or non-positive EntryID cannot name a row, so such an address goes
    // straight to the INSERT.
    const qint64 id = a.EntryID.toLongLong(&ok);
    if (ok && id > 0) {
        QStringList sets;
        for (const QString& c : columns)
            sets << dialect.quoteIdentifier(c) + QStringLiteral(" = :") + c;
        // The ID goes into a copy, because the INSERT further down has no :ID placeholder and
        // binds the original list.
        SqlBinds updateBinds = binds;
        updateBinds.append({QStringLiteral(":ID"), id});
        const QSqlQuery q = ExecQuery(db, QStringLiteral("UPDATE %1 SET %2 WHERE ID = :ID")
                                              .arg(dialect.quoteIdentifier(kAdress), sets.join(QStringLiteral(", "))),
                                      updateBinds);
        // No affected row means that the UPDATE found nothing to write to. The address is then
        // inserted as a new row and gets a new EntryID.
        if (q.numRowsAffected() > 0)
            return;
    }
    QStringList placeholders;
    for (const QString& c : columns)
        placeholders << QLatin1Char(':') + c;
    QSqlQuery insert = PrepareQuery(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(dialect.quoteIdentifier(kAdress), dialect.quoteIdentifiers(columns),
                                                 placeholders.join(QStringLiteral(", ")))
                                            + dialect.returning(QStringLiteral("ID")));
    for (const auto& [placeholder, value] : binds)
        dialect.bindValue(insert, placeholder, value);
    // Later saves of the same object now update this row instead of adding another one.
    a.EntryID = QString::number(ExecInsertReturningId(insert));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
TCustomContacts::TCustomContacts(const QString& programName) : m_programName(programName) {}
TCustomContacts::~TCustomContacts() = default;

void TCustomContacts::Connect() {}
void TCustomContacts::Disconnect() {}
void TCustomContacts::ReadAdressListNames(const QString&, bool) {}
void TCustomContacts::ShowAdress(TMyAdress*) {}
void TCustomContacts::NewAdress() {}
void TCustomContacts::FillAdress(TMyAdress*) {}
void TCustomContacts::SaveContact(TMyAdress*) {}

// Returns null for an unknown ID. The pointer belongs to the list and ends with its entry.
TMyAdress* TCustomContacts::GetAdress(const QString& id)
{
    TMyAdress* a = FindAdressByEntryID(id);
    if (a)
        FillAdress(a);
    return a;
}

// The list is built at the first call and kept, so display texts stay in the language loaded then,
// or empty if no language texts were there. Index 0 holds field number 1 with text 6501; the
// returned pointers stay valid until the program ends.
const TContactField* TCustomContacts::GetContactFields(int index)
{
    static const std::vector<TContactField> fields = [] {
        std::vector<TContactField> list;
        const TSprachStringsTxt* strings = SprachStrings();
        for (int nr = 1; nr <= ::ContactFieldsCount; ++nr)
            list.push_back({ContactFieldName(nr), strings ? strings->LoadStr(6500 + nr) : QString(),
                            ContactFieldIsSearch(nr), nr});
        return list;
    }();
    return index >= 0 && index < int(fields.size()) ? &fields[size_t(index)] : nullptr;
}

// A linear search. An empty ID matches the first address that has no OutlookID, so callers should
// check for one before asking.
TMyAdress* TCustomContacts::FindAdressByOutlookID(const QString& id) const
{
    for (const auto& a : m_adressList)
        if (a->OutlookID == id)
            return a.get();
    return nullptr;
}

TMyAdress* TCustomContacts::FindAdressByEntryID(const QString& id) const
{
    for (const auto& a : m_adressList)
        if (a->EntryID == id)
            return a.get();
    return nullptr;
}

// Works on const objects because the index members are mutable; it stores positions, not pointers.
// With "Meier" at positions 2 and 5, 5 is inserted first and then replaced by 2.
void TCustomContacts::buildFileAsIndex() const
{
    m_byFileAs.clear();
    m_byFileAs.reserve(qsizetype(m_adressList.size()));
    // Backwards, so that of equal names the first one wins.
    for (size_t i = m_adressList.size(); i-- > 0;)
        m_byFileAs.insert(m_adressList[i]->FileAs, qsizetype(i));
    // The size is remembered so that FindAdressByFileAs notices entries added or removed without
    // the flag being cleared.
    m_indexedCount = m_adressList.size();
    m_fileAsIndexValid = true;
}

TMyAdress* TCustomContacts::FindAdressByFileAs(const QString& fileAs) const
{
    // A list grown or shrunk through a reference kept from earlier shows in its size.
    if (!m_fileAsIndexValid || m_indexedCount != m_adressList.size())
        buildFileAsIndex();
    // A miss is trusted without a second look, which is why renaming through a kept pointer needs
    // FileAsChanged() before the new name can be found.
    const auto it = m_byFileAs.constFind(fileAs);
    if (it == m_byFileAs.constEnd())
        return nullptr;
    // A hit is checked against the list, since an address may have been renamed or moved while the
    // size stayed the same.
    const size_t at = size_t(it.value());
    if (at < m_adressList.size() && m_adressList[at]->FileAs == fileAs)
        return m_adressList[at].get();
    // The list changed through a reference kept from earlier: build the index again.
    buildFileAsIndex();
    // The fresh index decides; -1 stands for a name that no address carries any more.
    const qsizetype i = m_byFileAs.value(fileAs, -1);
    return i >= 0 ? m_adressList[size_t(i)].get() : nullptr;
}

// Counts direct children only, those whose vorg holds this address's EntryID; children of children
// are not included.
int TCustomContacts::ChildCount(const TMyAdress* adress) const
{
    if (!adress)
        return 0;
    return int(std::count_if(m_adressList.begin(), m_adressList.end(),
                             [adress](const auto& a) { return a->vorg == adress->EntryID; }));
}

// If "Meier (1)" is taken, "Meier" gives "Meier (2)". An existing number is not stripped, so a
// copy of "Meier (1)" starts with "Meier (1) (1)". The name is not reserved: until an address in
// the list carries it, the next call returns the same one.
QString TCustomContacts::NewFileAsName(const TMyAdress* adress) const
{
    const QString base = adress ? adress->FileAs : QString();
    for (int n = 1;; ++n) {
        const QString name = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        if (!FindAdressByFileAs(name))
            return name;
    }
}

// Equal names keep the order in which they were read. The comparison goes by character code, so
// capital letters sort before small ones. Positions change here, so the index has to be built
// after the sort.
void TCustomContacts::SortByFileAs()
{
    std::stable_sort(m_adressList.begin(), m_adressList.end(),
                     [](const auto& a, const auto& b) { return a->FileAs < b->FileAs; });
    buildFileAsIndex();
}

// ---------------------------------------------------------------------------------------------
TDBContacts::TDBContacts(const QString& programName) : TCustomContacts(programName) {}
TDBContacts::~TDBContacts() = default;

bool TDBContacts::ReadRows(ReadOnlyResult&)
{
    return false;
}

// Has a value only while ReadAdressListNames is running; outside of it there is no current row and
// the result is null.
QVariant TDBContacts::ColumnValue(const QString& column) const
{
    if (!m_rows || m_row < 0 || m_row >= m_rows->rows.size())
        return {};
    // Each name is looked up once per read, not once per row.
    auto it = m_columnOf.constFind(column);
    // The index is remembered even for a missing column, so an absent name costs one search for
    // the whole read.
    if (it == m_columnOf.constEnd())
        it = m_columnOf.insert(column, m_rows->columnIndex(column));
    const int i = it.value();
    // A row shorter than the column list gives a null value here instead of an access beyond its
    // end.
    return i >= 0 ? m_rows->rows.at(m_row).value(i) : QVariant();
}

QString TDBContacts::GetFieldText(const QString& fieldName) const
{
    if (fieldName.isEmpty())
        return {};
    const QVariant v = ColumnValue(fieldName);
    return v.isNull() ? QString() : v.toString();
}

// Both parameters are ignored, as a table has no folders. Pointers to addresses from an earlier
// read become invalid, because the list is emptied first.
void TDBContacts::ReadAdressListNames(const QString&, bool)
{
    AdressList().clear();
    auto rows = std::make_unique<ReadOnlyResult>();
    // The list is already empty here, so a source without rows, or one that throws while reading,
    // leaves no old addresses behind.
    if (!ReadRows(*rows))
        return;
    m_rows = std::move(rows);
    m_columnOf.clear();
    // Runs at the end of the method and also on an exception, so neither the rows nor a stale row
    // number outlive the read.
    struct Reset {
        TDBContacts* self;
        ~Reset()
        {
            self->m_rows.reset();
            self->m_columnOf.clear();
            self->m_row = -1;
        }
    } reset{this};
    // The loop counter is the member itself: GetFieldText, ColumnValue and the virtual methods
    // called below find their row through it.
    for (m_row = 0; m_row < m_rows->rows.size(); ++m_row) {
        auto a = std::make_unique<TMyAdress>();
        // All columns are read at once, so nothing is left for FillAdress to add.
        a->complete = true;
        a->EntryID = GetFieldText(QStringLiteral("ID"));
        a->FileAs = GetFieldText(QStringLiteral("Suchbegr"));
        a->CustomerID = GetFieldText(QStringLiteral("KundenNr"));
        a->JobTitle = GetFieldText(QStringLiteral("Fkt"));
        a->AdressTyp = GetAdresstyp();
        a->Title = GetFieldText(QStringLiteral("Anrede"));
        a->FirstName = GetFieldText(QStringLiteral("Vorname"));
        a->LastName = GetFieldText(QStringLiteral("Nachname"));
        a->CompanyName = GetFieldText(QStringLiteral("Firma1"));
        a->Firma2 = GetFieldText(QStringLiteral("Firma2"));
        a->MailingAddressStreet = GetFieldText(QStringLiteral("Strasse"));
        a->MailingAddressPostalCode = GetFieldText(QStringLiteral("Plz"));
        a->MailingAddressCity = GetFieldText(QStringLiteral("Stadt"));
        a->MailingAddressCountry = GetFieldText(QStringLiteral("Land"));
        a->Briefanrede = GetFieldText(QStringLiteral("Briefanrede"));
        a->BusinessTelephoneNumber = GetFieldText(QStringLiteral("Telefon"));
        a->BusinessFaxNumber = GetFieldText(QStringLiteral("Fax"));
        a->MobileTelephoneNumber = GetMobilePhoneNr();
        a->Email1Address = GetFieldText(QStringLiteral("email"));
        a->Body = GetFieldText(QStringLiteral("Bem"));
        a->vorg = GetFieldText(QStringLiteral("Vorg"));
        a->TelefonZ1 = GetFieldText(QStringLiteral("TelefonZ1"));
        a->TelefonZ2 = GetFieldText(QStringLiteral("TelefonZ2"));
        a->EMailZ1 = GetFieldText(QStringLiteral("EMailZ1"));
        a->OutlookID = GetFieldText(QStringLiteral("OutlookID"));
        a->Department = GetFieldText(QStringLiteral("Abteilung"));
        a->Categories = GetFieldText(QStringLiteral("Categories"));
        // Taken through ColumnValue so that the date is converted from the stored value and not
        // from its text form.
        a->LastModificationTime = SqlDialect::toDateTime(ColumnValue(QStringLiteral("LastDate")));
        // Derived classes can adjust the address here, before it enters the list and is sorted by
        // its FileAs.
        AfterReadAdress(*a);
        AdressList().push_back(std::move(a));
    }
    SortByFileAs();
}

// ---------------------------------------------------------------------------------------------
TInternContacts::TInternContacts() : TDBContacts(QStringLiteral("Intern")) {}

void TInternContacts::Connect()
{
    const QSqlDatabase db = DatabaseConnection();
    SetProgramInstalled(SqlDialect::of(db).tableExists(db, kAdress));
}

// The table is checked here too, so a read without a preceding Connect ends with false and not
// with an SQL error.
bool TInternContacts::ReadRows(ReadOnlyResult& rows)
{
    const QSqlDatabase db = DatabaseConnection();
    if (!SqlDialect::of(db).tableExists(db, kAdress))
        return false;
    // Since the later sort is stable, this order decides which of several addresses with the same
    // FileAs comes first.
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT * FROM Adress ORDER BY ID"));
    const QSqlRecord record = q.record();
    // Column names are taken from the result, so the order of the columns in the table does not
    // matter to the lookup by name.
    for (int i = 0; i < record.count(); ++i)
        rows.columns << record.fieldName(i);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        rows.rows << row;
    }
    return true;
}

// Only the exact text "Person" gives 2; other texts, an empty value and a missing column give 1.
int TInternContacts::GetAdresstyp() const
{
    return GetFieldText(QStringLiteral("AdressTyp")) == QLatin1String("Person") ? 2 : 1;
}

QString TInternContacts::GetMobilePhoneNr() const
{
    return GetFieldText(QStringLiteral("Mobil"));
}

// Sends the row's ID with 0 as the last value; NewAdress sends ID 0 with 1 instead.
void TInternContacts::ShowAdress(TMyAdress* adress)
{
    if (adress)
        SendShellMsg(ShellMsg::ShowAddress, StrToIntSafe(adress->EntryID), 0);
}

void TInternContacts::NewAdress()
{
    SendShellMsg(ShellMsg::ShowAddress, 0, 1);
}

// Writes regardless of the Modified flag and leaves that flag as it is. A null address is ignored,
// a missing table raises an error.
void TInternContacts::SaveContact(TMyAdress* adress)
{
    if (!adress)
        return;
    const QSqlDatabase db = DatabaseConnection();
    if (!SqlDialect::of(db).tableExists(db, kAdress)) {
        const TSprachStringsTxt* strings = SprachStrings();
        throw VarodanError(strings ? strings->LoadStr(kNoAdressTableText) : QStringLiteral("Adress"),
                           kNoAdressTableText);
    }
    writeAdress(db, *adress);
}

// Walks the list once, deleting or writing in the same pass; unchanged addresses are only counted
// for the progress.
void TInternContacts::SaveChangedContacts()
{
    const QSqlDatabase db = DatabaseConnection();
    // Fetching the list this way also marks the FileAs index as outdated, which covers the
    // removals below.
    auto& list = AdressList();
    Transaction transaction(db);
    const int count = int(list.size());
    int done = 0;
    // Backwards, because erasing shifts only the entries behind it. When entry 3 of 0 to 4 is
    // erased, the old entry 4 moves to 3, and the loop goes on with 2 without skipping one.
    for (int i = count - 1; i >= 0; --i) {
        TMyAdress& a = *list[size_t(i)];
        if (a.Deleted()) {
            // a deleted address is never written, whether or not it has a row
            bool ok = false;
            const qint64 id = a.EntryID.toLongLong(&ok);
            // An address that was never stored has no row to delete and is only taken off the
            // list.
            if (ok && id > 0)
                ExecQuery(db, QStringLiteral("DELETE FROM Adress WHERE ID = :id"), {{QStringLiteral(":id"), id}});
            // This destroys the address, so the reference a must not be used after it.
            list.erase(list.begin() + i);
        } else if (a.Modified()) {
            writeAdress(db, a);
            // Otherwise the next call would write the same address again.
            a.SetModified(false);
        }
        ++done;
        if (OnProgress)
            OnProgress(2, done, int(list.size()));
    }
    transaction.commit();
}

// ---------------------------------------------------------------------------------------------
std::unique_ptr<TCustomContacts> CreateContacts(bool)
{
    // The setting is read at this moment; a source that already exists does not follow later
    // changes to it.
    const TAdrSourceOptions& options = GlobalVars().AdrSource;
    std::unique_ptr<TCustomContacts> contacts;
    switch (options.AdrSource) {
    case 2: contacts = std::make_unique<TOutlookContacts>(); break;
    case 3:
        contacts = std::make_unique<TAccessContacts>(options.AccessFileName, options.AccessProvider,
                                                     options.AccessTableName);
        break;
    default: contacts = std::make_unique<TInternContacts>();
    }
    // Only VarodanError is absorbed here. Other exceptions, and errors raised while reading
    // further down, reach the caller.
    try {
        contacts->Connect();
    } catch (const VarodanError&) {
        // an unusable source stays empty
    }
    // Disconnects on return as well as when reading throws. The guard is declared after the source
    // and so runs before the source could be destroyed; on return it works through the raw
    // pointer, which stays valid because the result owns the same object.
    struct Disconnect {
        TCustomContacts* c;
        ~Disconnect() { c->Disconnect(); }
    } disconnect{contacts.get()};
    // A failed Connect leaves the flag off for the Access source, so nothing is read and the list
    // stays empty.
    if (contacts->ProgramInstalled())
        contacts->ReadAdressListNames(options.OutlookFolderID, options.OutlookSubFolders);
    return contacts;
}

// If creating the source throws, the holder stays empty and the next call tries again. A source
// that merely could not connect is kept, empty, until FreeContacts.
TCustomContacts* GetContacts()
{
    auto& contacts = processContacts();
    if (!contacts)
        contacts = CreateContacts(false);
    return contacts.get();
}

// Pointers obtained from GetContacts, and the addresses in its list, are invalid afterwards. A
// later GetContacts creates and reads a new source with the setting of that time.
void FreeContacts()
{
    processContacts().reset();
}

/*
 * Checks address records and the places they come from: the program's own table, an Access file
 * behind a fake reader, and Outlook, which raises when asked to connect. A record converts to and
 * from name=value lines; a source connects, reads its list of records and, for the own table,
 * writes changes back. The tests share one database with the tables Adress and IniData. Both are
 * emptied and the global source is dropped before each test or data row, so a test inserts what it
 * needs before it asks for a source.
 */
#include "AccessContacts.h"
#include "Contacts.h"
#include "Global.h"
#include "IniDataText.h"
#include "IniFile.h"
#include "MdbAccessReader.h"
#include "OutlookContacts.h"
#include "RecordingShellHost.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stands in for an Access file: tables by name, values as text.
class FakeAccessReader final : public TAccessReader {
public:
    // Kept outside the reader because the source under test takes ownership of the reader. Through
    // its own State the test still sees whether the file is open and how often a table was read;
    // the State must outlive the source.
    struct State {
        bool open = false;
        QString fileName;
        int reads = 0;
    };
    explicit FakeAccessReader(State& state) : m_state(state) {}
    void Open(const QString& fileName) override
    {
        // Throws before touching the state, so a failed open leaves it marked as closed.
        if (fileName.endsWith(QLatin1String("fehlt.mdb")))
            throw VarodanError(QStringLiteral("Datei fehlt"));
        m_state.open = true;
        m_state.fileName = fileName;
    }
    void Close() override { m_state.open = false; }
    QStringList TableNames() const override { return {QStringLiteral("Kunden"), QStringLiteral("Artikel")}; }
    ReadOnlyResult ReadTable(const QString& tableName) override
    {
        ++m_state.reads;
        ReadOnlyResult r;
        // The comparison is exact, so rows only come back if the source asks with the spelling
        // from TableNames. The mapping test configures kunden in lower case and still expects two
        // rows.
        if (tableName != QLatin1String("Kunden"))
            return r;
        r.columns = {QStringLiteral("KdNr"), QStringLiteral("Name"), QStringLiteral("Ort"), QStringLiteral("Handy")};
        // Not in name order, so a test can see that the source sorts them. The empty Ort of K1
        // plays a null in the file.
        r.rows = {{QStringLiteral("K2"), QStringLiteral("Zimmer GmbH"), QStringLiteral("Ulm"), QStringLiteral("0171")},
                  {QStringLiteral("K1"), QStringLiteral("Auer KG"), QVariant(), QStringLiteral("0172")}};
        return r;
    }

private:
    State& m_state;
};

TMyAdress fullAdress()
{
    TMyAdress a;
    a.EntryID = QStringLiteral("17");
    a.FileAs = QStringLiteral("Muster");
    a.CompanyName = QStringLiteral("Muster Bau GmbH");
    a.Firma2 = QStringLiteral("Niederlassung Süd");
    a.Title = QStringLiteral("Herr");
    a.FirstName = QStringLiteral("Max");
    a.LastName = QStringLiteral("Muster");
    a.MailingAddressStreet = QStringLiteral("Hauptstr. 1");
    a.MailingAddressPostalCode = QStringLiteral("80331");
    a.MailingAddressCity = QStringLiteral("München");
    a.MailingAddressCountry = QStringLiteral("Deutschland");
    a.Email1Address = QStringLiteral("max@example.org");
    a.Body = QStringLiteral("a=b");  // "=" in a value survives
    a.AdressTyp = 2;
    a.Department = QStringLiteral("Planung");
    a.Categories = QStringLiteral("Kunde");
    return a;
}

}  // namespace

// Address records, the own table as source, the Access source through a fake reader and the
// Outlook source that is not available here.
class TestContacts final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void asStringRoundTrip();
    void namesAndAddressBlock();
    void filterOK_data();
    void filterOK();
    void displayNames();
    void newFileAsName();
    void findByFileAsStaysInStep_data();
    void findByFileAsStaysInStep();
    void internSourceReads();
    void saveContact();
    void saveChangedContacts();
    void showAndNewThroughShell();
    void withoutAdressTable();
    void accessThroughMapping();
    void accessRefusals();
    void mappingsKeepOtherSections();
    void outlookNotAvailable();
    void sourceChoice_data();
    void sourceChoice();
    void mdbReader();

private:
    void insertAdress(const QString& suchbegr, const QString& typ, const QString& mobil);
    int adressCount() const;

    TestDatabase m_tdb;
};

void TestContacts::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const char* name : {"Adress", "IniData"})
        for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(m_tdb.db(), sql);
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    // A failure in initTestCase keeps Qt Test from running the other tests, so a missing language
    // file is reported once here and not as many wrong texts later.
    QVERIFY2(!SprachStrings()->LoadStr(6502).isEmpty(), "the shipped German file did not load");
}

void TestContacts::cleanupTestCase()
{
    FreeContacts();
    SetSprachStrings(nullptr);
}

void TestContacts::init()
{
    // Qt Test calls this before every data row too. The global variables are reset because
    // sourceChoice changes the address source in them, and the global source is dropped so that
    // the next GetContacts reads the rows the test has inserted.
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM Adress"));
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM IniData"));
    ResetGlobalVars();
    FreeContacts();
}

void TestContacts::insertAdress(const QString& suchbegr, const QString& typ, const QString& mobil)
{
    ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO Adress (Suchbegr, AdressTyp, Mobil, Firma1, Vorg, LastDate) "
                                         "VALUES (:s, :t, :m, 'Firma', 3, :d)"),
              {{QStringLiteral(":s"), suchbegr}, {QStringLiteral(":t"), typ}, {QStringLiteral(":m"), mobil},
               {QStringLiteral(":d"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))}});
}

int TestContacts::adressCount() const
{
    QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT COUNT(*) FROM Adress"));
    return q.next() ? q.value(0).toInt() : -1;
}

void TestContacts::asStringRoundTrip()
{
    TMyAdress only;
    only.FileAs = QStringLiteral("Meier");
    const QString text = only.AsString();
    QVERIFY(!text.contains(QLatin1Char('\n')));
    const QStringList lines = text.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
    // A record with one filled field still writes a line for each empty one, so positions are
    // fixed: 28 lines, parted by carriage returns alone.
    QCOMPARE(lines.size(), 28);
    QCOMPARE(lines.at(1), QStringLiteral("FileAs=Meier"));
    QCOMPARE(lines.at(21), QStringLiteral("AdressType=0"));
    QCOMPARE(lines.last(), QStringLiteral("Department="));

    // The round trip carries a=b in Body, so a line may be split at its first equals sign only.
    // Department is also compared on its own.
    const TMyAdress full = fullAdress();
    TMyAdress back;
    back.SetAsString(full.AsString());
    QVERIFY(back.isEqual(full));
    QCOMPARE(back.Department, full.Department);

    // line feeds too; block lines and unknown names are ignored
    TMyAdress other;
    other.SetAsString(QStringLiteral("FileAs=X\r\nAdr_Opt_01=nie\nUnbekannt=1\nAdressType=abc\nLastName=L=M"));
    QCOMPARE(other.FileAs, QStringLiteral("X"));
    QCOMPARE(other.LastName, QStringLiteral("L=M"));
    QCOMPARE(other.AdressTyp, 0);
    // Empty text is not ignored: it resets a record that was filled before.
    other.SetAsString(QString());
    QVERIFY(other.FileAs.isEmpty());
}

void TestContacts::namesAndAddressBlock()
{
    // With Firma2, title and country empty, their parts vanish from the block, but the blank line
    // between street and city stays. Adr_Opt_05 counts from 1 and so means list index 4; a number
    // past the end gives empty text.
    TMyAdress a = fullAdress();
    a.Firma2.clear();
    a.Title.clear();
    a.MailingAddressCountry.clear();
    QCOMPARE(a.OptAdr(), (QStringList{QStringLiteral("Muster Bau GmbH"), QStringLiteral("Max Muster"),
                                      QStringLiteral("Hauptstr. 1"), QString(), QStringLiteral("80331 München")}));
    QCOMPARE(a.GetValueByFieldName(QStringLiteral("Adr_Opt_05")), QStringLiteral("80331 München"));
    QVERIFY(a.GetValueByFieldName(QStringLiteral("Adr_Opt_06")).isEmpty());
    QCOMPARE(a.GetValueByFieldName(QStringLiteral("AdressType")), QStringLiteral("2"));
    QVERIFY(a.GetValueByFieldName(QStringLiteral("fileas")).isEmpty());  // exact names
    QCOMPARE(a.NameExt(), QStringLiteral("Muster, Max"));
    a.FirstName.clear();
    QCOMPARE(a.NameExt(), QStringLiteral("Muster"));
    // The separating blank is kept even when no Firma2 follows; without a company name there is no
    // leading blank.
    QCOMPARE(a.CompanyNameExt(), QStringLiteral("Muster Bau GmbH "));
    a.CompanyName.clear();
    a.Firma2 = QStringLiteral("Zweig");
    QCOMPARE(a.CompanyNameExt(), QStringLiteral("Zweig"));

    a.FolderName = QStringLiteral("Kontakte");
    QCOMPARE(a.AdrData(), QStringLiteral("17\tKontakte"));
    // The folder part is optional: text without a tab sets the ID and empties the folder left from
    // before.
    a.SetAdrData(QStringLiteral("42"));
    QCOMPARE(a.EntryID, QStringLiteral("42"));
    QVERIFY(a.FolderName.isEmpty());

    TMyAdress copy;
    // Assign marks the copy as modified and leaves out Categories, which isEqual does compare. A
    // fresh copy of this record is therefore unequal until that field is set separately.
    copy.Assign(fullAdress());
    QVERIFY(copy.Modified());
    QVERIFY(copy.Categories.isEmpty());  // not copied
    QVERIFY(!copy.isEqual(fullAdress()));
    copy.Categories = fullAdress().Categories;
    QVERIFY(copy.isEqual(fullAdress()));
}

void TestContacts::filterOK_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty filter") << "" << "" << false << true;
    QTest::newRow("empty value") << "" << "a" << false << false;
    QTest::newRow("anywhere") << "Muster" << "STER" << false << true;
    QTest::newRow("anywhere, start only") << "Muster" << "ster" << true << false;
    QTest::newRow("start only") << "Muster" << "mu" << true << true;
    // Letter case is ignored for plain letters only: STER is found in Muster, but Ü and ü count as
    // different. A switch to full Unicode case folding would change this result.
    QTest::newRow("umlaut case differs") << "Müller" << "MÜ" << false << false;
    QTest::newRow("umlaut same case") << "Müller" << "Mü" << true << true;
    QTest::newRow("longer than value") << "Mu" << "Muster" << true << false;
}

void TestContacts::filterOK()
{
    QFETCH(QString, value);
    QFETCH(QString, filter);
    QFETCH(bool, fromStart);
    QFETCH(bool, passes);
    TMyAdress a;
    a.LastName = value;
    // Field number 8 has to address LastName, the only field set; another number would find an
    // empty value, which no filter but the empty one passes.
    QCOMPARE(a.FilterOK(8, filter, fromStart), passes);
}

void TestContacts::displayNames()
{
    // The two directions treat case differently: a field name is found in any case, a display name
    // only as written. Unknown names give empty text.
    QCOMPARE(AdrFieldToDisplayName(QStringLiteral("fileas")), QStringLiteral("Suchbegriff"));
    QCOMPARE(AdrFieldToDisplayName(QStringLiteral("Department")), QStringLiteral("Abteilung"));
    QVERIFY(AdrFieldToDisplayName(QStringLiteral("Nix")).isEmpty());
    QCOMPARE(AdrDisplayToFieldName(QStringLiteral("Suchbegriff")), QStringLiteral("FileAs"));
    QVERIFY(AdrDisplayToFieldName(QStringLiteral("suchbegriff")).isEmpty());
    QCOMPARE(fullAdress().GetValueByDisplayName(QStringLiteral("Ort")), QStringLiteral("München"));
    // The argument is an index from 0, while the ID of this entry is 2, so the two must not be
    // mixed up. An index past the end, here 38, gives a null pointer.
    const TContactField* f = TCustomContacts::GetContactFields(1);
    QVERIFY(f);
    QCOMPARE(f->FieldName, QStringLiteral("FileAs"));
    QCOMPARE(f->ID, 2);
    QVERIFY(f->IsSearchField);
    QVERIFY(!TCustomContacts::GetContactFields(38));
    QVERIFY(!TCustomContacts::GetContactFields(0)->IsSearchField);
}

void TestContacts::newFileAsName()
{
    TCustomContacts contacts;
    for (const char* name : {"Meier", "Meier (1)", "Meier (3)"}) {
        auto a = std::make_unique<TMyAdress>();
        a->FileAs = QString::fromUtf8(name);
        contacts.AdressList().push_back(std::move(a));
    }
    // Takes the lowest free number: 1 and 3 are in use, so 2 fills the gap instead of going on
    // with 4.
    QCOMPARE(contacts.NewFileAsName(contacts.AdressList().front().get()), QStringLiteral("Meier (2)"));
    // A child names its parent's EntryID in vorg, so one record with vorg 5 counts as one child of
    // the record with ID 5.
    contacts.AdressList().back()->vorg = QStringLiteral("5");
    contacts.AdressList().front()->EntryID = QStringLiteral("5");
    QCOMPARE(contacts.ChildCount(contacts.AdressList().front().get()), 1);
}

// IDs are the positions at which the test adds the names: Adler 0, Bauer 1 and 2, Zeller 3. Of two
// equal names the first in the list is expected, so Bauer gives 1, and gives 2 once the first one
// is called Berg.
void TestContacts::findByFileAsStaysInStep_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entryId");  // of the address found; empty: none
    QTest::newRow("first of two") << "" << "Bauer" << "1";
    QTest::newRow("unknown") << "" << "Nobody" << "";
    QTest::newRow("appended") << "append" << "Yilmaz" << "4";
    QTest::newRow("erased through a kept list") << "erase" << "Bauer" << "1";
    QTest::newRow("erased one gone") << "erase" << "Adler" << "";
    QTest::newRow("renamed through the list") << "rename" << "Berg" << "1";
    QTest::newRow("old name goes to the other") << "rename" << "Bauer" << "2";
    // The index must not hand out a renamed record under its old name, even if the change was not
    // reported. The new name is only asked for after FileAsChanged, in the next row.
    QTest::newRow("renamed by pointer, old name") << "pointer" << "Bauer" << "2";
    QTest::newRow("renamed by pointer, told") << "pointer told" << "Berg" << "1";
}

void TestContacts::findByFileAsStaysInStep()
{
    QFETCH(QString, change);
    QFETCH(QString, name);
    QFETCH(QString, entryId);
    TCustomContacts contacts;
    auto& list = contacts.AdressList();
    for (const char* fileAs : {"Adler", "Bauer", "Bauer", "Zeller"}) {
        auto a = std::make_unique<TMyAdress>();
        a->FileAs = QString::fromUtf8(fileAs);
        a->EntryID = QString::number(list.size());
        list.push_back(std::move(a));
    }
    TMyAdress* bauer = contacts.FindAdressByFileAs(QStringLiteral("Bauer"));  // builds the index
    QVERIFY(bauer);
    if (change == QLatin1String("append")) {
        auto a = std::make_unique<TMyAdress>();
        a->FileAs = QStringLiteral("Yilmaz");
        a->EntryID = QStringLiteral("4");
        contacts.AdressList().push_back(std::move(a));
    } else if (change == QLatin1String("erase")) {
        list.erase(list.begin());  // through the reference taken before the index was built
    } else if (change == QLatin1String("rename")) {
        contacts.AdressList()[1]->FileAs = QStringLiteral("Berg");
    } else if (change.startsWith(QLatin1String("pointer"))) {
        // This change bypasses AdressList(), so contacts is told of the new name only through
        // FileAsChanged.
        bauer->FileAs = QStringLiteral("Berg");
        if (change.endsWith(QLatin1String("told")))
            contacts.FileAsChanged();
    }
    const TMyAdress* found = contacts.FindAdressByFileAs(name);
    QCOMPARE(found ? found->EntryID : QString(), entryId);
}

void TestContacts::internSourceReads()
{
    // Inserted out of order and read back sorted by search term. The type is stored as a word and
    // read as a number: Firma becomes 1, Person becomes 2.
    insertAdress(QStringLiteral("Zeller"), QStringLiteral("Person"), QStringLiteral("0170"));
    insertAdress(QStringLiteral("Adler"), QStringLiteral("Firma"), QString());
    insertAdress(QStringLiteral("Bauer"), QString(), QString());
    // The rows must be in the table before this first call, which creates the source and also
    // fills its list.
    TCustomContacts* contacts = GetContacts();
    QVERIFY(contacts);
    QCOMPARE(GetContacts(), contacts);  // one process-wide source
    QCOMPARE(contacts->ProgramName(), QStringLiteral("Intern"));
    QVERIFY(contacts->ProgramInstalled());
    const auto& list = contacts->AdressList();
    QCOMPARE(int(list.size()), 3);
    QCOMPARE(list[0]->FileAs, QStringLiteral("Adler"));
    QCOMPARE(list[0]->AdressTyp, 1);
    QCOMPARE(list[2]->FileAs, QStringLiteral("Zeller"));
    QCOMPARE(list[2]->AdressTyp, 2);
    QCOMPARE(list[2]->MobileTelephoneNumber, QStringLiteral("0170"));
    QCOMPARE(list[2]->CompanyName, QStringLiteral("Firma"));
    QCOMPARE(list[2]->vorg, QStringLiteral("3"));
    QCOMPARE(list[2]->LastModificationTime, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    QVERIFY(list[2]->complete);
    QVERIFY(contacts->FindAdressByEntryID(list[1]->EntryID) == list[1].get());
}

void TestContacts::saveContact()
{
    TInternContacts contacts;
    TMyAdress a = fullAdress();
    // An empty EntryID makes SaveContact insert a row and write the new key into the record. With
    // the key set, the second call updates that row, so the count stays at 1.
    a.EntryID.clear();
    a.vorg = QStringLiteral("4");
    a.FileAs = QStringLiteral("O'Neil");
    contacts.SaveContact(&a);
    QVERIFY(a.EntryID.toLongLong() > 0);
    QCOMPARE(adressCount(), 1);

    a.MailingAddressCity = QStringLiteral("Köln");
    a.Body.clear();
    contacts.SaveContact(&a);  // same row
    QCOMPARE(adressCount(), 1);
    QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT Suchbegr, Stadt, Vorg, Bem, email FROM Adress WHERE ID = :id"),
                            {{QStringLiteral(":id"), a.EntryID.toLongLong()}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("O'Neil"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Köln"));
    QCOMPARE(q.value(2).toInt(), 4);
    QVERIFY(q.value(3).isNull());  // empty text is stored as NULL
    QCOMPARE(q.value(4).toString(), QStringLiteral("max@example.org"));

    contacts.Connect();
    contacts.ReadAdressListNames(QString(), false);
    QCOMPARE(int(contacts.AdressList().size()), 1);
    TMyAdress& read = *contacts.AdressList().front();
    QCOMPARE(read.EntryID, a.EntryID);
    QCOMPARE(read.Department, QStringLiteral("Planung"));
    QVERIFY(read.Categories.isEmpty());  // not written
}

void TestContacts::saveChangedContacts()
{
    insertAdress(QStringLiteral("A"), QString(), QString());
    insertAdress(QStringLiteral("B"), QString(), QString());
    TInternContacts contacts;
    contacts.Connect();
    contacts.ReadAdressListNames(QString(), false);
    auto& list = contacts.AdressList();
    QCOMPARE(int(list.size()), 2);
    // Four cases in one list: A is deleted, B changed, C new, and D new but already deleted.
    // Saving removes A from the table, updates B, inserts C and drops D without a write, which
    // leaves two records in both list and table.
    list[0]->SetDeleted(true);
    list[1]->Body = QStringLiteral("geändert");
    list[1]->SetModified(true);
    auto fresh = std::make_unique<TMyAdress>();
    fresh->FileAs = QStringLiteral("C");
    fresh->SetModified(true);
    list.push_back(std::move(fresh));
    auto gone = std::make_unique<TMyAdress>();  // new and deleted: never written
    gone->FileAs = QStringLiteral("D");
    gone->SetModified(true);
    gone->SetDeleted(true);
    list.push_back(std::move(gone));
    QList<int> progress;
    // Phase and item are packed into one number, so 201 to 204 read as phase 2, items 1 to 4.
    // Deleted records count as items too.
    contacts.OnProgress = [&progress](int phase, int item, int) { progress << phase * 100 + item; };
    contacts.SaveChangedContacts();
    QCOMPARE(progress, (QList<int>{201, 202, 203, 204}));
    QCOMPARE(int(list.size()), 2);
    QCOMPARE(adressCount(), 2);
    QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT Suchbegr, Bem FROM Adress ORDER BY Suchbegr"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("B"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("geändert"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("C"));
    // This is C, moved up now that A is gone. Saving cleared its flag and gave it a key, so it no
    // longer looks like a new record.
    QVERIFY(!list[1]->Modified());
    QVERIFY(list[1]->EntryID.toLongLong() > 0);
}

void TestContacts::showAndNewThroughShell()
{
    RecordingShellHost host;
    TInternContacts contacts;
    TMyAdress a;
    a.EntryID = QStringLiteral("12");
    // Showing passes the address ID as wParam with lParam 0; a new address has no ID yet and is
    // marked by lParam 1.
    contacts.ShowAdress(&a);
    contacts.NewAdress();
    const auto calls = host.callsOf(ShellMsg::ShowAddress);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].wParam.toInt(), 12);
    QCOMPARE(calls[0].lParam.toInt(), 0);
    QCOMPARE(calls[1].wParam.toInt(), 0);
    QCOMPARE(calls[1].lParam.toInt(), 1);
}

// This edition's database has no table Adress: an empty own source that refuses to save.
void TestContacts::withoutAdressTable()
{
    ExecSql(m_tdb.db(), QStringLiteral("DROP TABLE Adress"));
    // Puts the table back however the function is left, also when a check fails and returns early.
    // Without it, init's DELETE FROM Adress would fail for the tests that follow.
    struct Recreate {
        TestDatabase& tdb;
        ~Recreate()
        {
            for (const QString& sql : tdb.dialect().createTableStatements(*FindTableDef(u"Adress"), false))
                ExecSql(tdb.db(), sql);
        }
    } recreate{m_tdb};
    TCustomContacts* contacts = GetContacts();
    QVERIFY(contacts);
    // A missing table shows as not installed and as an empty list; only saving raises.
    QVERIFY(!contacts->ProgramInstalled());
    QVERIFY(contacts->AdressList().empty());
    TMyAdress a = fullAdress();
    try {
        contacts->SaveContact(&a);
        QFAIL("saved without a table");
    } catch (const VarodanError& e) {
        QCOMPARE(e.textNumber(), 6540);
        QVERIFY(!e.message().isEmpty());
    }
}

void TestContacts::accessThroughMapping()
{
    // Each line maps an own column on the left to a column of the Access table on the right. Plz
    // names a column that table lacks, which must leave the field empty and not raise.
    WriteIniDataText(m_tdb.db(), QStringLiteral("Mapping"),
                     QStringLiteral("[Access]\nSuchbegr=Name\nStadt=Ort\nKundenNr=KdNr\nPlz=Fehlt\nMobil=Handy\n"));
    FakeAccessReader::State state;
    TAccessContacts contacts(QStringLiteral("/daten/adressen.mdb"), QStringLiteral("Provider"),
                             QStringLiteral("kunden"), std::make_unique<FakeAccessReader>(state));
    QCOMPARE(contacts.ProgramName(), QStringLiteral("Access"));
    // Answered before Connect, so the mapping does not depend on an open file. Own column names
    // match in any case.
    QCOMPARE(contacts.FindExtFieldName(QStringLiteral("STADT")), QStringLiteral("Ort"));
    contacts.Connect();
    QVERIFY(contacts.ProgramInstalled());
    QVERIFY(state.open);
    contacts.ReadAdressListNames(QString(), false);
    // Reading fills the list completely, so the records stay usable after the file is closed.
    contacts.Disconnect();
    QVERIFY(!state.open);
    const auto& list = contacts.AdressList();
    QCOMPARE(int(list.size()), 2);
    QCOMPARE(list[0]->FileAs, QStringLiteral("Auer KG"));
    QVERIFY(list[0]->MailingAddressCity.isEmpty());        // null in the file
    QCOMPARE(list[1]->MailingAddressCity, QStringLiteral("Ulm"));
    QCOMPARE(list[1]->CustomerID, QStringLiteral("K2"));
    QVERIFY(list[1]->MailingAddressPostalCode.isEmpty());  // mapped to a column the table lacks
    QVERIFY(list[1]->MobileTelephoneNumber.isEmpty());     // never read from an external source
    QVERIFY(list[1]->EntryID.isEmpty());                   // no mapping
    QCOMPARE(list[1]->AdressTyp, 0);

    // without a mapping of Suchbegr the search terms are empty
    WriteIniDataText(m_tdb.db(), QStringLiteral("Mapping"), QStringLiteral("[Access]\nStadt=Ort\n"));
    TAccessContacts unmapped(QStringLiteral("/daten/adressen.mdb"), QString(), QStringLiteral("Kunden"),
                             std::make_unique<FakeAccessReader>(state));
    unmapped.Connect();
    unmapped.ReadAdressListNames(QString(), false);
    // Rows are kept even when nothing is mapped to the search term, so a list may hold records
    // with an empty FileAs.
    QCOMPARE(int(unmapped.AdressList().size()), 2);
    QVERIFY(unmapped.AdressList().front()->FileAs.isEmpty());
}

void TestContacts::accessRefusals()
{
    // Three reasons to refuse: a table the file does not list, an empty file name, and a file that
    // fails to open. Connect raises each time before a table is read, which the read counter of 0
    // proves.
    FakeAccessReader::State state;
    TAccessContacts noTable(QStringLiteral("/daten/a.mdb"), QString(), QStringLiteral("MSysObjects"),
                            std::make_unique<FakeAccessReader>(state));
    QVERIFY_THROWS_EXCEPTION(VarodanError, noTable.Connect());
    QVERIFY(!noTable.ProgramInstalled());
    TAccessContacts noFile(QString(), QString(), QStringLiteral("Kunden"), std::make_unique<FakeAccessReader>(state));
    QVERIFY_THROWS_EXCEPTION(VarodanError, noFile.Connect());
    TAccessContacts missing(QStringLiteral("/daten/fehlt.mdb"), QString(), QStringLiteral("Kunden"),
                            std::make_unique<FakeAccessReader>(state));
    QVERIFY_THROWS_EXCEPTION(VarodanError, missing.Connect());
    QCOMPARE(state.reads, 0);
}

void TestContacts::mappingsKeepOtherSections()
{
    WriteIniDataText(m_tdb.db(), QStringLiteral("Mapping"),
                     QStringLiteral("[Andere]\nSuchbegr=X\n[Access]\nAlt=Weg\n[Dritte]\nA=B\n"));
    FakeAccessReader::State state;
    TAccessContacts contacts(QString(), QString(), QString(), std::make_unique<FakeAccessReader>(state));
    QCOMPARE(contacts.Mappings().size(), 1);
    contacts.ClearMappings();
    contacts.AddMapping(QStringLiteral("Suchbegr"), QStringLiteral("Name"));
    contacts.AddMapping(QStringLiteral("Stadt"), QStringLiteral("Ort"));
    contacts.AddMapping(QStringLiteral("Suchbegr"), QStringLiteral("Name2"));  // the later one wins
    // Saving replaces the Access section as a whole, so the old key Alt disappears while the
    // neighbouring sections survive. The repeated Suchbegr becomes one key, in first place, with
    // the later value.
    contacts.SaveMappings();
    TIniFile ini;
    ini.LoadFromString(ReadIniDataText(m_tdb.db(), QStringLiteral("Mapping")));
    QCOMPARE(ini.ReadString(QStringLiteral("Andere"), QStringLiteral("Suchbegr"), QString()), QStringLiteral("X"));
    QCOMPARE(ini.ReadString(QStringLiteral("Dritte"), QStringLiteral("A"), QString()), QStringLiteral("B"));
    QCOMPARE(ini.ReadSection(QStringLiteral("Access")), (QStringList{QStringLiteral("Suchbegr"), QStringLiteral("Stadt")}));
    QCOMPARE(ini.ReadString(QStringLiteral("Access"), QStringLiteral("Suchbegr"), QString()), QStringLiteral("Name2"));
    QVERIFY(ReadIniDataText(m_tdb.db(), QStringLiteral("Data")).isEmpty());
}

void TestContacts::outlookNotAvailable()
{
    TOutlookContacts outlook;
    QCOMPARE(outlook.ProgramName(), QStringLiteral("Outlook"));
    try {
        outlook.Connect();
        QFAIL("Outlook connected");
    } catch (const VarodanError& e) {
        QCOMPARE(e.message(), QStringLiteral("Outlook ist auf diesem Rechner nicht verfügbar."));
    }
    QVERIFY(!outlook.ProgramInstalled());
    TFolderEntry root;
    // A failed folder query leaves the caller's tree empty, so it cannot be taken for a partial
    // result.
    QVERIFY_THROWS_EXCEPTION(VarodanError, outlook.GetFolderList(root));
    QVERIFY(root.Items.empty());
    TMyAdress done;
    done.complete = true;
    outlook.FillAdress(&done);  // nothing to do for a complete address
}

// The test stores one address for each data row, so the own table shows a count of 1 and the other
// sources 0. A value with no source behind it, here 7, falls back to the own table.
void TestContacts::sourceChoice_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("addresses");
    QTest::newRow("own table") << 0 << "Intern" << true << 1;
    QTest::newRow("outlook") << 2 << "Outlook" << false << 0;
    QTest::newRow("access without file") << 3 << "Access" << false << 0;
    QTest::newRow("unknown value") << 7 << "Intern" << true << 1;
}

void TestContacts::sourceChoice()
{
    QFETCH(int, source);
    QFETCH(QString, program);
    QFETCH(bool, installed);
    QFETCH(int, addresses);
    insertAdress(QStringLiteral("Eins"), QString(), QString());
    GlobalVars().AdrSource.AdrSource = source;
    // Gives a source owned by the test, apart from the one GetContacts keeps. A source that cannot
    // be used is still returned, with ProgramInstalled false, and nothing is raised.
    const std::unique_ptr<TCustomContacts> contacts = CreateContacts(false);
    QVERIFY(contacts);
    QCOMPARE(contacts->ProgramName(), program);
    QCOMPARE(contacts->ProgramInstalled(), installed);
    QCOMPARE(int(contacts->AdressList().size()), addresses);
}

// The real libmdb reader: refuses what is no Access file; reads a file named by VARODAN_TEST_MDB.
void TestContacts::mdbReader()
{
    TMdbAccessReader reader;
    QVERIFY_THROWS_EXCEPTION(VarodanError, reader.Open(QStringLiteral("/nicht/da.mdb")));
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("kein.mdb")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    // Closed before the reader opens it, so that the buffered bytes are really in the file.
    text.close();
    QVERIFY_THROWS_EXCEPTION(VarodanError, reader.Open(text.fileName()));
    QVERIFY(reader.TableNames().isEmpty());

    // The checks above need no Access file; the rest is skipped unless the variable names one.
    const QString file = qEnvironmentVariable("VARODAN_TEST_MDB");
    if (file.isEmpty())
        QSKIP("VARODAN_TEST_MDB names no Access file");
    reader.Open(file);
    const QStringList tables = reader.TableNames();
    QVERIFY(!tables.isEmpty());
    const ReadOnlyResult rows = reader.ReadTable(tables.first());
    QVERIFY(!rows.columns.isEmpty());
    // Values belong to column names by position, so every row has to be as wide as the column
    // list.
    for (const QVariantList& row : rows.rows)
        QCOMPARE(row.size(), rows.columns.size());
    QVERIFY_THROWS_EXCEPTION(VarodanError, reader.ReadTable(QStringLiteral("KeineTabelleDieses Namens")));
    reader.Close();
}

VARODAN_TEST_GUILESS_MAIN(TestContacts)
#include "tst_Contacts.moc"

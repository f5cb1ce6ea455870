/*
 * Tests the grid in which a user fills in the parameters of a record, from the typed text to the
 * database column and back. Before each test a list of seven parameters is defined, the table
 * ZeitParam is created anew from that list, and a frame is built on it. Most tests put texts into
 * cells, post them under link value 7 and read the table directly or through a second frame that
 * knows only what was stored. Others take the link value from a master table, exchange values with
 * memory tables, or drive the shown grid with keys, clicks and its pickers. The frame uses the
 * list by pointer, so the list has to live longer.
 */
#include "EDBUtils.h"
#include "DateFunctions.h"
#include "DialogMemoParam.h"
#include "FrameProjektparameter.h"
#include "FrameWahlMaMulti.h"
#include "ListPopUpForms.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyAdress.h"
#include "MyVirtualStringTree.h"
#include "ParamGridRules.h"
#include "PopFormButton.h"
#include "PopupFormWahlMAMulti.h"
#include "ProgramInfo.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StringgridExt.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VroTypes.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

// The parameter grid on both engines: values written and read back per type, nothing written
// on a bad cell; then the grid under real keys and clicks.
namespace {

// A master record set with the link field "ID".
void addMasterId(TMemTable& master)
{
    // Callers add the field before Open(), append a record and then hand the table to the frame as
    // TablePrj.
    TMemField id;
    id.FieldName = QStringLiteral("ID");
    id.DataType = ColumnType::Integer;
    master.AddField(id);
}

// Clicks the row showing text (any level) in a picker's tree.
void clickParamPickerRow(QAbstractItemView* view, const QString& text)
{
    // Starts at the first top-level row and searches all levels below for one exact match, so a
    // person listed below a group is found as well.
    const QModelIndexList found =
        view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    // Without this check first() would be called on an empty list. The message names the text that
    // was missing.
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found.first()).center());
}

}  // namespace

class TestFrameProjektparameter final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void floatKeepsItsSign_data();
    void floatKeepsItsSign();
    void roundTripPerType_data();
    void roundTripPerType();
    void dayZeroShowsEmpty();
    void addressKeepsItsReference();
    void addressDefaultIsStored();
    void badCellWritesNothing_data();
    void badCellWritesNothing();
    void hiddenOrReadOnlyWritesNothing_data();
    void hiddenOrReadOnlyWritesNothing();
    void recordWithoutRowEmptiesGrid();
    void memTablesRoundTrip();
    void mandatoryCheckNamesTheParameter();
    void noVisibleParameterLeavesOneRow();

    void typedKeyOpensListPicker();
    void spaceAndClickToggleBoolean_data();
    void spaceAndClickToggleBoolean();
    void memoButtonOpensEditor();
    void employeesPickerWritesList_data();
    void employeesPickerWritesList();
    void accessibleNames();

private:
    QSqlDatabase db() const { return m_fixture.db(); }
    // The pointer belongs to m_list and is valid until cleanup(). Changes made through it act on
    // the list that the frame already uses.
    TProjektParam* param(const QString& name) const { return m_list->ParamByDisplayName(name); }
    int rowOf(const QString& name) const;
    void makeFrame();
    QVariant stored(const QString& column, int link = 7) const;
    int rowCount() const;

    TestDatabase m_fixture;
    // Declared before m_frame, so it is also destroyed after it: the frame keeps the pointer it
    // got in Init().
    std::unique_ptr<TProjektParamList> m_list;
    std::unique_ptr<TFrameProjektparameter> m_frame;
};

void TestFrameProjektparameter::initTestCase()
{
    SetSettingsDir(UseTemporaryConfigDir());
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_fixture);
    // Staff for the employee picker: AB, CD and EF.
    for (const QString& sql : m_fixture.dialect().createTableStatements(*FindTableDef(u"Kostenstellen"), false))
        ExecSql(db(), sql);
    // Names and short names differ on purpose: the picker shows the full name, while the parameter
    // stores the short one with a comma.
    for (const auto& [nr, kuerzel, name] : {std::tuple{"M1", "AB", "Berta Anders"}, std::tuple{"M2", "CD", "Dora Cron"},
                                            std::tuple{"M3", "EF", "Emil Falk"}})
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) VALUES (:n, :k, :b, :p)"),
                  {{QStringLiteral(":n"), QString::fromLatin1(nr)},
                   {QStringLiteral(":k"), QString::fromLatin1(kuerzel)},
                   {QStringLiteral(":b"), QString::fromLatin1(name)},
                   {QStringLiteral(":p"), m_fixture.dialect().toColumnValue(true, ColumnType::Boolean)}});
}

// Runs before every test. The order matters: the parameters come first, because CreateSQL() makes
// the table's columns from them, and the frame comes last.
void TestFrameProjektparameter::init()
{
    m_list = std::make_unique<TProjektParamList>(QStringLiteral("ZeitParam"), QStringLiteral("ZeitParamDef"),
                                                 QStringLiteral("Zeiten"), QStringLiteral("ID"),
                                                 QStringLiteral("ID_Zeiten"), QLatin1Char('I'));
    m_list->SetLinkDetailIndexName(QStringLiteral("ID_Zeiten"));
    // The position in this array sets both ID and SortNr, from 1 for Betrag to 7 for Ort. The
    // check for mandatory fields relies on Art (6) coming before Ort (7).
    const struct {
        const char* name;
        int typ;
    } defs[] = {{"Betrag", iftFloat}, {"Datum", iftDate},  {"Notiz", iftMemo}, {"Kunde", iftAdress},
                {"Ok", iftBool},      {"Art", iftString}, {"Ort", iftString}};
    int id = 0;
    for (const auto& d : defs) {
        TProjektParam* p = m_list->Add();
        p->SetDisplayName(QString::fromUtf8(d.name));
        p->Typ = d.typ;
        p->ID = ++id;
        p->SortNr = id;
    }
    TProjektParam* art = param(QStringLiteral("Art"));
    art->Wahl = ppwListe;
    art->NurLst = true;
    // "xeno" stands at position 1, which the list picker test expects to be selected when "x" is
    // typed.
    art->List = {QStringLiteral("Alpha"), QStringLiteral("xeno"), QStringLiteral("Zeta")};
    param(QStringLiteral("Ort"))->Besch = QStringLiteral("Wo gearbeitet wurde");
    // The table of the previous test is still there, with its rows. Dropping it gives every test
    // an empty one.
    if (TableExists(db(), QStringLiteral("ZeitParam")))
        ExecSql(db(), QStringLiteral("DROP TABLE ZeitParam"));
    for (const QString& s : m_list->CreateSQL())
        ExecSql(db(), s);
    makeFrame();
}

void TestFrameProjektparameter::cleanup()
{
    // The frame goes first, because it still points to the list.
    m_frame.reset();
    m_list.reset();
}

// Replaces the frame by a new one on the same list. Tests use this to read stored values with a
// frame that never saw the typed ones, and after changing how a parameter is chosen or whether it
// is visible.
void TestFrameProjektparameter::makeFrame()
{
    m_frame = std::make_unique<TFrameProjektparameter>();
    m_frame->resize(400, 300);
    m_frame->Init(m_list.get());
}

// Finds a parameter's row by the text in column 0. Row 0 holds the headings, so the search starts
// at 1. The result is -1 for a parameter that is not displayed.
int TestFrameProjektparameter::rowOf(const QString& name) const
{
    for (int r = 1; r < driver::Child<TStringgridExt>(m_frame, "sgParam")->RowCount(); ++r)
        if (driver::Child<TStringgridExt>(m_frame, "sgParam")->Cells(0, r) == name)
            return r;
    return -1;
}

// Reads one column of the row with the given link value. A missing row and a NULL both give a null
// QVariant, so tests that need to tell them apart also ask rowCount(). The column name is put into
// the text because SQL cannot bind identifiers.
QVariant TestFrameProjektparameter::stored(const QString& column, int link) const
{
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT %1 FROM ZeitParam WHERE ID_Zeiten = :l").arg(column),
                            {{QStringLiteral(":l"), link}});
    return q.next() ? q.value(0) : QVariant();
}

// Counts the rows of all link values, so a row written under a wrong link is noticed too. A result
// of -1 means that the query returned nothing.
int TestFrameProjektparameter::rowCount() const
{
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM ZeitParam"));
    return q.next() ? q.value(0).toInt() : -1;
}

void TestFrameProjektparameter::floatKeepsItsSign_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("minus") << QStringLiteral("-5") << -5.0;
    // Dots are dropped as thousands separators, the comma becomes the decimal point and the
    // currency sign is ignored: "-1.234,5 €" gives -1234.5.
    QTest::newRow("minus with separators") << QStringLiteral("-1.234,5 €") << -1234.5;
    QTest::newRow("plain") << QStringLiteral("12,25") << 12.25;
    // Only a leading minus counts. Inside the number it is dropped like other foreign characters,
    // so "12-3" gives 123 and not 12 or 9.
    QTest::newRow("a minus inside is no sign") << QStringLiteral("12-3") << 123.0;
}

void TestFrameProjektparameter::floatKeepsItsSign()
{
    QFETCH(QString, typed);
    QFETCH(double, value);
    QCOMPARE(ParamTextToFloat(typed), value);
}

void TestFrameProjektparameter::roundTripPerType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("float -5") << QStringLiteral("Betrag") << QStringLiteral("-5") << QStringLiteral("-5");
    // The cell is rebuilt from the stored number, so the thousands separator that was typed does
    // not come back.
    QTest::newRow("float with decimals") << QStringLiteral("Betrag") << QStringLiteral("1.234,5")
                                         << QStringLiteral("1234,5");
    QTest::newRow("date") << QStringLiteral("Datum") << QStringLiteral("24.12.2024") << QStringLiteral("24.12.2024");
    QTest::newRow("memo") << QStringLiteral("Notiz") << QStringLiteral("Zeile 1\nZeile 2")
                          << QStringLiteral("Zeile 1\nZeile 2");
    QTest::newRow("text") << QStringLiteral("Ort") << QStringLiteral("Baustelle Süd") << QStringLiteral("Baustelle Süd");
    QTest::newRow("Boolean on") << QStringLiteral("Ok") << QStringLiteral("1") << QStringLiteral("1");
    QTest::newRow("Boolean off") << QStringLiteral("Ok") << QStringLiteral("0") << QStringLiteral("0");
}

// Written by one frame (insert, then update), read back by another.
void TestFrameProjektparameter::roundTripPerType()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    m_frame->GetParameterFromIndex(QStringLiteral("7"));
    // This first post inserts the row, the second one updates it. A row count of 1 shows that the
    // second did not insert again.
    m_frame->SetValueByName(*param(QStringLiteral("Ort")), QStringLiteral("vorher"));
    QVERIFY(m_frame->PostParameterToIndex(QStringLiteral("7")));
    m_frame->SetValueByName(*param(name), typed);
    QVERIFY(m_frame->PostParameterToIndex(QStringLiteral("7")));
    QCOMPARE(rowCount(), 1);
    QCOMPARE(m_frame->ParamValuesNeu()->LinkFieldValue(), QStringLiteral("7"));

    makeFrame();
    m_frame->GetParameterFromIndex(QStringLiteral("7"));
    QCOMPARE(m_frame->GetValueByName(*param(name)), shown);
    // ParamValuesAlt() holds the values as they were loaded, found by field name and not by
    // display name.
    QVERIFY(m_frame->ParamValuesAlt()->FindByName(param(name)->FieldName()));
    // Compares the number in the column as well, since a wrong conversion in both directions could
    // still show the right text.
    if (name == QLatin1String("Betrag"))
        QCOMPARE(stored(QStringLiteral("Betrag")).toDouble(), ParamTextToFloat(typed));
}

void TestFrameProjektparameter::dayZeroShowsEmpty()
{
    // 30.12.1899 is day 0 of the date count and stands for "no date", so it must not appear as a
    // date. The 0 in Betrag is a real value and stays visible.
    ExecQuery(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, Datum, Betrag) VALUES (7, :d, 0)"),
              {{QStringLiteral(":d"), QDateTime(QDate(1899, 12, 30), QTime(0, 0))}});
    m_frame->GetParameterFromIndex(QStringLiteral("7"));
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Datum"))), QString());
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Betrag"))), QStringLiteral("0"));
    // written back, the empty cell stores no date at all
    QVERIFY(m_frame->PostParameterToIndex(QStringLiteral("7")));
    // A single load and save thus turns the stored day 0 into NULL.
    QVERIFY(stored(QStringLiteral("Datum")).isNull());
}

void TestFrameProjektparameter::addressKeepsItsReference()
{
    m_frame->GetParameterFromIndex(QStringLiteral("7"));
    // The name is found in spite of the small "k". A parameter of another type, such as Ort, has
    // no address and gives null.
    TMyAdress* adr = m_frame->GetAdrFromGrid(QStringLiteral("kunde"));
    QVERIFY(adr);
    QVERIFY(!m_frame->GetAdrFromGrid(QStringLiteral("Ort")));
    // The reference is one text with a tab between entry id and folder name. It is stored apart
    // from the visible name, in the column Kunde_Data.
    adr->SetAdrData(QStringLiteral("E1\tKunden"));
    // Setting the visible name must leave the reference in place, or the second column would be
    // written empty.
    m_frame->SetValueByName(*param(QStringLiteral("Kunde")), QStringLiteral("Müller GmbH"));
    QVERIFY(m_frame->PostParameterToIndex(QStringLiteral("7")));
    QCOMPARE(stored(QStringLiteral("Kunde")).toString(), QStringLiteral("Müller GmbH"));
    QCOMPARE(stored(QStringLiteral("Kunde_Data")).toString(), QStringLiteral("E1\tKunden"));

    makeFrame();
    m_frame->GetParameterFromIndex(QStringLiteral("7"));
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Kunde"))), QStringLiteral("Müller GmbH"));
    QCOMPARE(m_frame->GetAdrFromGrid(QStringLiteral("Kunde"))->EntryID, QStringLiteral("E1"));
    QCOMPARE(m_frame->GetAdrFromGrid(QStringLiteral("Kunde"))->FolderName, QStringLiteral("Kunden"));

    // an emptied cell empties both columns and the address
    m_frame->SetValueByName(*param(QStringLiteral("Kunde")), QString());
    QVERIFY(m_frame->PostParameterToIndex(QStringLiteral("7")));
    QVERIFY(stored(QStringLiteral("Kunde")).isNull());
    QVERIFY(stored(QStringLiteral("Kunde_Data")).isNull());
    // The address object itself remains and is only emptied, otherwise this call would have
    // nothing to work on.
    QCOMPARE(m_frame->GetAdrFromGrid(QStringLiteral("Kunde"))->AdrData(), QString());
}

void TestFrameProjektparameter::addressDefaultIsStored()
{
    // An address default has three parts with tabs between them: the name for the cell, then entry
    // id and folder for the reference. The last two end up in Kunde_Data as "E1\tKunden".
    param(QStringLiteral("Kunde"))->Default = QStringLiteral("Müller GmbH\tE1\tKunden");
    // The word "ja" counts as checked and is stored as a true value of the column.
    param(QStringLiteral("Ok"))->Default = QStringLiteral("ja");
    param(QStringLiteral("Ort"))->Default = QStringLiteral("Büro");
    m_frame->GetParameterFromDefaults(QString());
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Kunde"))), QStringLiteral("Müller GmbH"));
    QVERIFY(m_frame->IsChecked(rowOf(QStringLiteral("Ok"))));
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Ort"))), QStringLiteral("Büro"));
    // The defaults were never typed, yet they are stored like any other cell value, and as a new
    // row, since none exists for link 7.
    QVERIFY(m_frame->PostParameterToIndex(QStringLiteral("7")));
    QCOMPARE(stored(QStringLiteral("Kunde")).toString(), QStringLiteral("Müller GmbH"));
    QCOMPARE(stored(QStringLiteral("Kunde_Data")).toString(), QStringLiteral("E1\tKunden"));
    QVERIFY(stored(QStringLiteral("Ok")).toBool());
}

void TestFrameProjektparameter::badCellWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("mandatory");
    QTest::newRow("mandatory text empty") << QStringLiteral("Ort") << QString() << true;
    // Blanks alone do not fill a mandatory field.
    QTest::newRow("mandatory text blank") << QStringLiteral("Ort") << QStringLiteral("  ") << true;
    QTest::newRow("mandatory date empty") << QStringLiteral("Datum") << QString() << true;
    QTest::newRow("float without a number") << QStringLiteral("Betrag") << QStringLiteral("abc") << false;
    // Shaped like a date, but February has no 31st, so the conversion has to fail instead of
    // moving on to March.
    QTest::newRow("date that is none") << QStringLiteral("Datum") << QStringLiteral("31.02.2024") << false;
}

// The other cells are changed too: neither a new row nor a half-written update may remain.
void TestFrameProjektparameter::badCellWritesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, mandatory);
    param(name)->Pflicht = mandatory;
    // A valid change next to the bad cell. It would show up in the table if values were written
    // one by one before all of them had been checked.
    m_frame->SetValueByName(*param(QStringLiteral("Notiz")), QStringLiteral("neu"));
    m_frame->SetValueByName(*param(name), typed);
    // An empty mandatory field and a text that cannot be converted raise different exceptions.
    // Both are caught as VarodanError further down.
    if (mandatory)
        QVERIFY_THROWS_EXCEPTION(EPflichtParam, m_frame->PostParameterToIndex(QStringLiteral("7")));
    else
        QVERIFY_THROWS_EXCEPTION(ConvertError, m_frame->PostParameterToIndex(QStringLiteral("7")));
    QCOMPARE(rowCount(), 0);

    // With a row in place the next post takes the way of an update instead of an insert. The grid
    // still holds "neu" for Notiz, so a stored "alt" proves that no part was written.
    ExecQuery(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, Notiz, Ort) VALUES (7, 'alt', 'alt')"));
    // Changes Ort as well, unless Ort is the bad cell itself and has to keep its bad text.
    m_frame->SetValueByName(*param(QStringLiteral("Ort")), name == QLatin1String("Ort") ? typed : QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(VarodanError, m_frame->PostParameterToIndex(QStringLiteral("7")));
    QCOMPARE(stored(QStringLiteral("Notiz")).toString(), QStringLiteral("alt"));
    QCOMPARE(stored(QStringLiteral("Ort")).toString(), QStringLiteral("alt"));
    // The macro above checks only the type of the exception. This lambda catches it and hands out
    // its text, or an empty one if nothing was thrown, so the comparison fails in that case too.
    if (mandatory)
        QCOMPARE(QString::fromUtf8([&] {
                     try {
                         m_frame->PostParameterToIndex(QStringLiteral("7"));
                     } catch (const EPflichtParam& e) {
                         return QByteArray(e.what());
                     }
                     return QByteArray();
                 }()),
                 QStringLiteral("Bitte füllen Sie das Pflichtfeld \"%1\" aus.").arg(name));
}

void TestFrameProjektparameter::hiddenOrReadOnlyWritesNothing_data()
{
    QTest::addColumn<bool>("formVisible");
    QTest::addColumn<bool>("treeVisible");
    QTest::addColumn<int>("recht");
    QTest::addColumn<int>("rows");
    // Right 0 allows writing, 1 and 4 do not. A row is expected only when form and tree are both
    // shown and the right allows it.
    QTest::newRow("shown") << true << true << 0 << 1;
    QTest::newRow("tree hidden") << true << false << 0 << 0;
    QTest::newRow("form hidden") << false << true << 0 << 0;
    QTest::newRow("read-only right 1") << true << true << 1 << 0;
    QTest::newRow("read-only right 4") << true << true << 4 << 0;
}

void TestFrameProjektparameter::hiddenOrReadOnlyWritesNothing()
{
    QFETCH(bool, formVisible);
    QFETCH(bool, treeVisible);
    QFETCH(int, recht);
    QFETCH(int, rows);
    TMemTable master;
    addMasterId(master);
    master.Open();
    master.Append();
    master.SetFieldValue(QStringLiteral("ID"), 7);
    master.Post();
    // PostParameter() gets no link value; it takes it from the master's current record, here ID 7.
    m_frame->TablePrj = &master;
    m_frame->SetRecht(recht);
    m_frame->SetValueByName(*param(QStringLiteral("Ort")), QStringLiteral("Halle"));
    // Writing nothing because of a hidden tree or a missing right is no failure: the result is
    // true in every row of the data.
    QVERIFY(m_frame->PostParameter(formVisible, treeVisible));
    QCOMPARE(rowCount(), rows);
    if (rows)
        QCOMPARE(stored(QStringLiteral("Ort")).toString(), QStringLiteral("Halle"));
}

void TestFrameProjektparameter::recordWithoutRowEmptiesGrid()
{
    ExecQuery(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, Ort, Ok, Kunde, Kunde_Data) "
                                   "VALUES (7, 'Halle', :t, 'K', 'E1')"),
              {{QStringLiteral(":t"), SqlDialect::of(db()).toColumnValue(true, ColumnType::Boolean)}});
    // Two master records, but parameters only for ID 7. Moving to ID 8 must not leave the values
    // of 7 in the grid.
    TMemTable master;
    addMasterId(master);
    master.Open();
    for (int id : {7, 8}) {
        master.Append();
        master.SetFieldValue(QStringLiteral("ID"), id);
        master.Post();
    }
    m_frame->TablePrj = &master;
    // After the two appends the master stands on the last record, 8, so it has to go back to 7
    // first.
    master.First();
    m_frame->GetParameter();
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Ort"))), QStringLiteral("Halle"));
    QVERIFY(m_frame->IsChecked(rowOf(QStringLiteral("Ok"))));
    master.Next();
    m_frame->GetParameter();
    // Besides the texts, three other places hold values and have to be emptied: the check state,
    // the address object and the list of loaded values. A value left in one of them could be saved
    // under ID 8.
    for (int r = 1; r < driver::Child<TStringgridExt>(m_frame, "sgParam")->RowCount(); ++r)
        QCOMPARE(driver::Child<TStringgridExt>(m_frame, "sgParam")->Cells(1, r), QString());
    QVERIFY(!m_frame->IsChecked(rowOf(QStringLiteral("Ok"))));
    QCOMPARE(m_frame->GetAdrFromGrid(QStringLiteral("Kunde"))->AdrData(), QString());
    QCOMPARE(m_frame->ParamValuesAlt()->Count(), 0);
}

void TestFrameProjektparameter::memTablesRoundTrip()
{
    m_frame->SetValueByName(*param(QStringLiteral("Betrag")), QStringLiteral("-2,5"));
    m_frame->SetValueByName(*param(QStringLiteral("Ok")), QStringLiteral("1"));
    m_frame->SetValueByName(*param(QStringLiteral("Datum")), QStringLiteral("01.03.2024"));
    TMemTable saved;
    m_frame->SaveParameter(saved);
    QCOMPARE(saved.RecordCount(), 1);
    // The memory table receives typed values, not cell texts: "-2,5" has become the number -2.5.
    QCOMPARE(saved.FieldValue(QStringLiteral("Betrag")).toDouble(), -2.5);
    // An address takes two fields here as well, the second one for its reference.
    QVERIFY(saved.FieldIndex(QStringLiteral("Kunde_Data")) >= 0);

    makeFrame();
    m_frame->LoadParameter(saved);
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Betrag"))), QStringLiteral("-2,5"));
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Datum"))), QStringLiteral("01.03.2024"));
    QVERIFY(m_frame->IsChecked(rowOf(QStringLiteral("Ok"))));
    // LoadParameter() closes the table it has read from, so the caller cannot go on using its
    // records without opening it again.
    QVERIFY(!saved.Active());

    // a query's current row: written without posting, then read
    TMemTable query;
    // The fields come from the parameter list and have to be there before Open().
    DefineParamFields(*m_list, query);
    query.Open();
    query.Append();
    query.Post();
    m_frame->QueryParam = &query;
    m_frame->SetValueByName(*param(QStringLiteral("Ort")), QStringLiteral("Werk"));
    QVERIFY(m_frame->PostParameterToQuery(true, true));
    // The values are in the current row, but posting is left to the caller, who may have more
    // fields to fill in.
    QVERIFY(query.Editing());
    query.Post();
    makeFrame();
    m_frame->QueryParam = &query;
    m_frame->GetParameterFromQuery();
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Ort"))), QStringLiteral("Werk"));
    // Betrag was not set again before the post. It came into this frame from the saved table,
    // which shows that all cells are written and not just the changed one.
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Betrag"))), QStringLiteral("-2,5"));
}

void TestFrameProjektparameter::mandatoryCheckNamesTheParameter()
{
    QStringList shown;
    // The recorder collects the messages instead of opening a dialog, which would block the test.
    // It writes into the local list, so the previous presenter has to be put back before the test
    // ends.
    const auto previous = SetMsgDlgPresenter(RecordMessages(shown));
    param(QStringLiteral("Ok"))->Pflicht = true;  // a Boolean never fails
    QVERIFY(m_frame->CheckPflichtOK());
    param(QStringLiteral("Ort"))->Pflicht = true;
    param(QStringLiteral("Art"))->Pflicht = true;
    QVERIFY(!m_frame->CheckPflichtOK());
    // Art and Ort are both empty, but only the first in sort order is reported, with a single
    // message.
    QCOMPARE(shown, QStringList{QStringLiteral("Bitte füllen Sie das Pflichtfeld \"Art\" aus.")});
    SetMsgDlgPresenter(previous);
}

void TestFrameProjektparameter::noVisibleParameterLeavesOneRow()
{
    for (int i = 0; i < m_list->Count(); ++i)
        m_list->Items(i)->Visible = false;
    makeFrame();
    // One row of headings and one empty row remain. With nothing to check or write, both calls
    // below still succeed.
    QCOMPARE(driver::Child<TStringgridExt>(m_frame, "sgParam")->RowCount(), 2);
    QCOMPARE(driver::Child<TStringgridExt>(m_frame, "sgParam")->Cells(0, 0), QStringLiteral("Parameter"));
    QCOMPARE(driver::Child<TStringgridExt>(m_frame, "sgParam")->Cells(1, 0), QStringLiteral("Wert"));
    QVERIFY(m_frame->CheckPflichtOK());
    QVERIFY(m_frame->PostParameterToIndex(QStringLiteral("7")));
}

// "x" opens the list picker on "x"; Enter takes "xeno", which is written to the cell and
// reported with the value as loaded.
void TestFrameProjektparameter::typedKeyOpensListPicker()
{
    // Gives the cell a loaded value, so that the change report has something to show as the old
    // one.
    ExecQuery(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, Art) VALUES (7, 'Alpha')"));
    m_frame->GetParameterFromIndex(QStringLiteral("7"));
    QStringList changes;
    m_frame->OnParamChanged = [&changes](QObject*, const QString& field, const QString& alt, const QString& neu) {
        changes << field + QLatin1Char('|') + alt + QLatin1Char('|') + neu;
    };
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    driver::Child<TStringgridExt>(m_frame, "sgParam")->setFocus();
    driver::Child<TStringgridExt>(m_frame, "sgParam")->setCurrentCell(rowOf(QStringLiteral("Art")), 1);
    // The popup does not block, so the key click returns and the test can work with the open
    // picker directly.
    QTest::keyClick(driver::Child<TStringgridExt>(m_frame, "sgParam"), Qt::Key_X);
    auto* picker = qobject_cast<TPopUpFormWahlListe*>(QApplication::activePopupWidget());
    QVERIFY(picker);
    // The picker starts from the typed key and not from the cell's "Alpha", and the key selects
    // the first entry that fits.
    QCOMPARE(picker->Index(), QStringLiteral("x"));
    auto* listBox = driver::Child<QListWidget>(picker, "ListBox");
    QCOMPARE(listBox->currentRow(), 1);
    // The key has been passed on to the picker, and the cell must not open its own editor beside
    // it.
    QVERIFY(m_frame->PopUpKey().isEmpty());
    QVERIFY(!driver::Child<TStringgridExt>(m_frame, "sgParam")->EditorAktiv());
    QPointer<TPopUpForm> guard(picker);
    QTest::keyClick(listBox, Qt::Key_Return);
    // The popup is deleted through the event loop, so the test has to wait for it.
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Art"))), QStringLiteral("xeno"));
    // Exactly one report, made of field, old value and new value.
    QCOMPARE(changes, QStringList{QStringLiteral("Art|Alpha|xeno")});
}

void TestFrameProjektparameter::spaceAndClickToggleBoolean_data()
{
    QTest::addColumn<int>("recht");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("writable") << 0 << true;
    QTest::newRow("read-only") << 1 << false;
}

void TestFrameProjektparameter::spaceAndClickToggleBoolean()
{
    QFETCH(int, recht);
    QFETCH(bool, toggles);
    TMemTable master;
    addMasterId(master);
    master.Open();
    master.Append();
    master.SetFieldValue(QStringLiteral("ID"), 7);
    master.Post();
    m_frame->TablePrj = &master;
    m_frame->SetRecht(recht);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    const int row = rowOf(QStringLiteral("Ok"));
    driver::Child<TStringgridExt>(m_frame, "sgParam")->setFocus();
    driver::Child<TStringgridExt>(m_frame, "sgParam")->setCurrentCell(row, 1);
    // The button is offered in a Boolean row too, but only if the right allows a change.
    QCOMPARE(driver::Child<QPushButton>(m_frame, "PopBtn")->isVisible(), toggles);
    QTest::keyClick(driver::Child<TStringgridExt>(m_frame, "sgParam"), Qt::Key_Space);
    // On a writable grid the space key switches on, the first click off and the second on again.
    // On a read-only one the row stays off throughout, so the check after the first click is the
    // same for both.
    QCOMPARE(m_frame->IsChecked(row), toggles);
    QCOMPARE(master.Editing(), toggles);  // a change puts the master into edit mode
    QTest::keyClick(driver::Child<TStringgridExt>(m_frame, "sgParam"), Qt::Key_A);  // other keys are swallowed
    QVERIFY(!driver::Child<TStringgridExt>(m_frame, "sgParam")->EditorAktiv());
    const QRect cell = driver::Child<TStringgridExt>(m_frame, "sgParam")->visualRect(driver::Child<TStringgridExt>(m_frame, "sgParam")->model()->index(row, 1));
    QTest::mouseClick(driver::Child<TStringgridExt>(m_frame, "sgParam")->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(!m_frame->IsChecked(row));
    QTest::mouseClick(driver::Child<TStringgridExt>(m_frame, "sgParam")->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_frame->IsChecked(row), toggles);
    // the "..." button is hidden on read-only for every row
    driver::Child<TStringgridExt>(m_frame, "sgParam")->setCurrentCell(rowOf(QStringLiteral("Ort")), 1);
    QCOMPARE(driver::Child<QPushButton>(m_frame, "PopBtn")->isVisible(), toggles);
}

void TestFrameProjektparameter::memoButtonOpensEditor()
{
    m_frame->SetValueByName(*param(QStringLiteral("Notiz")), QStringLiteral("alt"));
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    driver::Child<TStringgridExt>(m_frame, "sgParam")->setCurrentCell(rowOf(QStringLiteral("Notiz")), 1);
    QVERIFY(driver::Child<QPushButton>(m_frame, "PopBtn")->isVisible());
    QString seen;
    QString title;
    // Opening the editor blocks the mouse click below until the dialog closes, so the work inside
    // the dialog is queued first. If no dialog appears, "seen" stays empty and the comparison
    // fails.
    QTimer::singleShot(0, this, [&] {
        auto* dlg = qobject_cast<TDialogMemoParam*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        seen = dlg->Text();
        title = dlg->windowTitle();
        // In the memo Return starts a new line and does not close the dialog. The caret stands at
        // the end of "alt", so the result is "alt\nneu".
        QTest::keyClick(driver::Child<QPlainTextEdit>(dlg, "Memo"), Qt::Key_Return);
        QTest::keyClicks(driver::Child<QPlainTextEdit>(dlg, "Memo"), QStringLiteral("neu"));
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "OKBtn"), Qt::LeftButton);
    });
    QTest::mouseClick(driver::Child<QPushButton>(m_frame, "PopBtn"), Qt::LeftButton);
    QCOMPARE(seen, QStringLiteral("alt"));
    // The dialog carries the name of the parameter as its title.
    QCOMPARE(title, QStringLiteral("Notiz"));
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Notiz"))), QStringLiteral("alt\nneu"));
}

void TestFrameProjektparameter::employeesPickerWritesList_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::newRow("OK writes the list") << true << "AB,CD,";
    QTest::newRow("Cancel keeps the cell") << false << "AB,";
}

void TestFrameProjektparameter::employeesPickerWritesList()
{
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    // The kind of choice is changed first and the frame rebuilt afterwards, so that the new frame
    // is set up with it.
    param(QStringLiteral("Ort"))->Wahl = ppwMaMulti;
    makeFrame();
    // The stored form has a comma after every short name, the last one included.
    m_frame->SetValueByName(*param(QStringLiteral("Ort")), QStringLiteral("AB,"));
    QStringList changes;
    m_frame->OnParamChanged = [&changes](QObject*, const QString& field, const QString&, const QString& neu) {
        changes << field + QLatin1Char('|') + neu;
    };
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    driver::Child<TStringgridExt>(m_frame, "sgParam")->setFocus();
    driver::Child<TStringgridExt>(m_frame, "sgParam")->setCurrentCell(rowOf(QStringLiteral("Ort")), 1);
    QVERIFY(driver::Child<QPushButton>(m_frame, "PopBtn")->isVisible());
    QTest::mouseClick(driver::Child<QPushButton>(m_frame, "PopBtn"), Qt::LeftButton);
    auto* picker = qobject_cast<TPopupFormWahlMAMulti*>(QApplication::activePopupWidget());
    QVERIFY(picker);
    TFrameWahlMaMulti* f = driver::Child<TFrameWahlMaMulti>(picker, "FrameWahlMa");
    // Preset from the cell: AB alone is checked, in the stored form.
    QCOMPARE(f->SelectedMaCount(), 1);
    QCOMPARE(picker->SelectedMa(), QStringLiteral("AB,"));
    clickParamPickerRow(driver::Child<TMyVirtualStringTree>(f, "VstAlle"), QStringLiteral("Dora Cron"));
    // The picker's own selection changes at once, but the cell gets it only with OK. After Cancel
    // it keeps "AB,".
    QCOMPARE(picker->SelectedMa(), QStringLiteral("AB,CD,"));
    QPointer<TPopUpForm> guard(picker);
    QTest::mouseClick(driver::Child<QPushButton>(f, ok ? "BtnOK" : "BtnCancel"), Qt::LeftButton);
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(m_frame->GetValueByName(*param(QStringLiteral("Ort"))), expected);
    // The value by name and the visible cell are checked separately, since the user sees only the
    // latter.
    QCOMPARE(driver::Child<TStringgridExt>(m_frame, "sgParam")->Cells(1, rowOf(QStringLiteral("Ort"))), expected);
    if (ok)
        QCOMPARE(changes, QStringList{QStringLiteral("Ort|AB,CD,")});
}

void TestFrameProjektparameter::accessibleNames()
{
    QVERIFY(!driver::Child<TStringgridExt>(m_frame, "sgParam")->accessibleName().isEmpty());
    QVERIFY(!driver::Child<QPushButton>(m_frame, "PopBtn")->accessibleName().isEmpty());
    QVERIFY(!driver::Child<TPopFormButton>(m_frame, "PopFormBtnParam")->accessibleName().isEmpty());
    TDialogMemoParam dlg;
    // The dialog is never shown here. The names have to be set on construction, even for buttons
    // that a caller may keep hidden.
    for (const char* name : {"Memo", "OKBtn", "CancelBtn", "HelpBtn", "BtnSort"}) {
        QWidget* w = driver::Child<QWidget>(&dlg, name);
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    // the pick key is the whole text; a later text does not replace it
    dlg.SetPopUpKey(QLatin1Char('k'));
    dlg.SetText(QStringLiteral("anders"));
    QCOMPARE(dlg.Text(), QStringLiteral("k"));
    // A null character removes the key again. Without that, the lines set next would be ignored
    // like "anders" above.
    dlg.SetPopUpKey(QChar());
    dlg.SetLinesAsText(QStringLiteral("b|A|c"));
    dlg.SetShowSort(true);
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnSort"), Qt::LeftButton);
    // The lines are separated by "|". Sorting turns b, A, c into A, b, c.
    QCOMPARE(dlg.LinesAsText(), QStringLiteral("A|b|c"));
}

VARODAN_TEST_MAIN(TestFrameProjektparameter)
#include "tst_FrameProjektparameter.moc"

// The parameter definitions dialog's edits, checks and OK; the standard partial service
// groups' rename and delete; both engines.
#include "AllParams.h"
#include "EDBUtils.h"
#include "ParamDefWork.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdTlWork.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TextFunctions.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Plays the part of the dialog's user. Both callbacks log the message number and text, questions
// into asked and plain messages into reported, while texts is shared, so texts.last() is the
// latest of either sort. The callbacks hold a pointer to this recorder, so it has to outlive the
// call they are passed to.
struct TPdRecorder {
    QList<int> asked;
    QList<bool> answers;  // in turn; yes once they run out
    QList<int> reported;
    QStringList texts;
    TParamDefAsk ask()
    {
        return [this](int nr, const QString& text) {
            // The question is logged before it is answered, so a refused one still shows up in
            // asked. The answers are used up one by one: {true, false} says yes to the first
            // question, no to the second and yes to a third.
            asked << nr;
            texts << text;
            return answers.isEmpty() ? true : answers.takeFirst();
        };
    }
    TParamDefReport report()
    {
        return [this](int nr, const QString& text) {
            reported << nr;
            texts << text;
        };
    }
};

// Adds a parameter as if it had been read from the definitions: the ID doubles as the sort number,
// so a list built with rising IDs is in order from the start. The returned entry lets a test set
// further properties, as typeChange() does with the default kind.
TProjektParam* pdAdd(TProjektParamList& list, const QString& name, int typ, int id, int size = 50)
{
    TProjektParam* p = list.Add();
    p->SetDisplayName(name);
    p->Typ = typ;
    p->ID = id;
    p->SortNr = id;
    p->Size = size;
    return p;
}

QStringList pdColumns(const QSqlDatabase& db, const QString& table)
{
    // Names are put in lower case and sorted because the engines may spell columns differently and
    // a rebuilt table may hold them in another order. The tests compare which columns exist, not
    // where they stand.
    QStringList names;
    for (const DbColumnInfo& c : SqlDialect::of(db).tableColumns(db, table))
        names << c.name.toLower();
    names.sort();
    return names;
}

// Turns each row into one text with its cells joined by "|", so a whole result can be compared
// with a string list. NULL and an empty text both come out as an empty cell: a row of 2, '7' and
// NULL reads "2|7|". The query needs an ORDER BY where more than one row is expected.
QStringList pdRows(const QSqlDatabase& db, const QString& sql)
{
    QStringList rows;
    QSqlQuery q = ExecQuery(db, sql);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

// Each test starts with a new parameter list and emptied definition tables. The value table
// ZeitParam is made by the tests that need it, from the list's own CreateSQL(), because its
// columns follow from the parameters.
class TstParamDefWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void enableRules_data();
    void enableRules();
    void vorgabePicker_data();
    void vorgabePicker();
    void typeChange_data();
    void typeChange();
    void names_data();
    void names();
    void sizes_data();
    void sizes();
    void listButtons();
    void okReshapesTableAndDefinitions();
    void lateFailureChangesNothing();
    void deletingOnlyParameterWritesEmptySet();
    void readOnlyWritesNothing();
    void stdTlGroups();

private:
    QSqlDatabase db() const { return m_db.db(); }
    // The reference points into m_params, which cleanup() destroys after each test and each data
    // row, so it must not be kept beyond the running test.
    TProjektParamList& zeit() { return *m_params->ZeitParams(); }
    void makeValueTable();  // A (text 20), N (number), M (memo)

    TestDatabase m_db;
    std::unique_ptr<TAllParams> m_params;
};

void TstParamDefWork::initTestCase()
{
    // The four tables with a fixed definition are created once for the whole run; init() empties
    // three of them. ZeitParam is missing here since it has no fixed set of columns.
    VARODAN_CREATE_TEST_DB(m_db);
    for (const char* name : {"Zeiten", "ZeitParamDef", "StdTlGruppen", "StdTl"})
        for (const QString& s : m_db.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db(), s);
}

void TstParamDefWork::init()
{
    // Qt Test calls init() before every data row too, so one row's parameters don't reach the
    // next. ZeitParam is dropped rather than emptied: the test before may have reshaped it, and
    // the CREATE statement of the next one would fail on an existing table.
    m_params = std::make_unique<TAllParams>(true);
    if (TableExists(db(), QStringLiteral("ZeitParam")))
        ExecSql(db(), QStringLiteral("DROP TABLE ZeitParam"));
    for (const char* name : {"ZeitParamDef", "StdTlGruppen", "StdTl"})
        DeleteAllFromTable(db(), QLatin1String(name));
}

void TstParamDefWork::cleanup() { m_params.reset(); }

// Builds the stored state the OK tests start from: three parameters with the IDs 1 to 3, the value
// table made from them, their definition rows and two rows of values. Row 1 fills every column;
// row 2 leaves N and M NULL, so a conversion also meets missing values.
void TstParamDefWork::makeValueTable()
{
    TProjektParamList& list = zeit();
    list.Clear();
    pdAdd(list, QStringLiteral("A"), iftString, 1, 20);
    pdAdd(list, QStringLiteral("N"), iftFloat, 2);
    pdAdd(list, QStringLiteral("M"), iftMemo, 3);
    for (const QString& s : list.CreateSQL())
        ExecSql(db(), s);
    // SaveParamDef() writes the rows of ZeitParamDef that the tests compare later. CreateSQL()
    // alone gives the value table but no definitions.
    list.SaveParamDef();
    ExecSql(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, A, N, M) VALUES (1, 'x', 2.5, 'lang'), "
                                 "(2, '7', NULL, NULL)"));
}

// The rows pair a type with a choice kind and a kind of default. A text with a list enables the
// list, while a number with the same choice kind doesn't. With a parameter as default, the fixed
// value is off and the parameter combo is on; with the user as default, the box for the logged-in
// user is on instead.
void TstParamDefWork::enableRules_data()
{
    QTest::addColumn<int>("typ");
    QTest::addColumn<int>("wahl");
    QTest::addColumn<int>("defaultTyp");
    QTest::addColumn<QList<bool>>("enabled");  // liste, angemeldeter, vorgabe, paramCombo
    QTest::newRow("text, free input") << int(iftString) << int(ppwNone) << int(ppdefFix) << QList<bool>{false, false, true, false};
    QTest::newRow("text, list") << int(iftString) << int(ppwListe) << int(ppdefFix) << QList<bool>{true, false, true, false};
    QTest::newRow("text, several values") << int(iftString) << int(ppwListeMulti) << int(ppdefParam)
                                          << QList<bool>{true, false, false, true};
    QTest::newRow("number, list") << int(iftFloat) << int(ppwListe) << int(ppdefFix) << QList<bool>{false, false, true, false};
    QTest::newRow("employee, user") << int(iftString) << int(ppwMa) << int(ppdefUser) << QList<bool>{false, true, false, false};
    QTest::newRow("several employees") << int(iftString) << int(ppwMaMulti) << int(ppdefFix)
                                       << QList<bool>{false, false, true, false};
}

void TstParamDefWork::enableRules()
{
    QFETCH(int, typ);
    QFETCH(int, wahl);
    QFETCH(int, defaultTyp);
    QFETCH(QList<bool>, enabled);
    TProjektParam p;
    p.Typ = typ;
    p.Wahl = TPPWahlTyp(wahl);
    p.DefaultTyp = TProjektParamDefaultTyp(defaultTyp);
    const TParamDefEnable e = ParamDefEnableRules(p);
    QCOMPARE((QList<bool>{e.liste, e.angemeldeter, e.vorgabe, e.paramCombo}), enabled);
    // the combo's order of the kinds
    for (int i = 0; i < 6; ++i)
        QCOMPARE(ComboIndexOfWahl(WahlOfComboIndex(i)), i);
    // The round trip above would pass with any one-to-one order of the kinds, so one position is
    // checked by name: index 2 has to be the choice of several values.
    QCOMPARE(WahlOfComboIndex(2), ppwListeMulti);
}

// The picker for the default value follows the choice kind, with one exception in the last row: a
// yes/no type gets its own picker even though its kind says list.
void TstParamDefWork::vorgabePicker_data()
{
    QTest::addColumn<int>("typ");
    QTest::addColumn<int>("wahl");
    QTest::addColumn<int>("picker");
    QTest::newRow("text, free input") << int(iftString) << int(ppwNone) << int(TVorgabePicker::Keiner);
    QTest::newRow("number, free input") << int(iftFloat) << int(ppwNone) << int(TVorgabePicker::Keiner);
    QTest::newRow("list") << int(iftString) << int(ppwListe) << int(TVorgabePicker::Liste);
    QTest::newRow("several values") << int(iftString) << int(ppwListeMulti) << int(TVorgabePicker::ListeMulti);
    QTest::newRow("employee") << int(iftString) << int(ppwMa) << int(TVorgabePicker::Mitarbeiter);
    QTest::newRow("several employees") << int(iftString) << int(ppwMaMulti) << int(TVorgabePicker::MitarbeiterMulti);
    QTest::newRow("region") << int(iftString) << int(ppwRegion) << int(TVorgabePicker::Region);
    QTest::newRow("yes/no whatever the kind") << int(iftBool) << int(ppwListe) << int(TVorgabePicker::JaNein);
}

void TstParamDefWork::vorgabePicker()
{
    QFETCH(int, typ);
    QFETCH(int, wahl);
    TProjektParam p;
    p.Typ = typ;
    p.Wahl = TPPWahlTyp(wahl);
    // QTEST compares with the "picker" column of the current data row, so that column needs no
    // QFETCH. The enum travels as int, which lets it go into a test column without being
    // registered as a meta type.
    QTEST(int(VorgabePickerOf(p)), "picker");
}

// A stored parameter is asked about with 6311 first. A second question depends on the step: 6312
// for memo to text, 6313 for a date, 6314 for a number, and none for number to text. A no ends the
// change at once, so after a no to the first question the second isn't asked.
void TstParamDefWork::typeChange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QList<int>>("asked");
    QTest::addColumn<bool>("changed");
    QTest::newRow("memo to text") << int(iftMemo) << int(iftString) << true << QList<bool>{} << QList<int>{6311, 6312} << true;
    QTest::newRow("text to date") << int(iftString) << int(iftDate) << true << QList<bool>{} << QList<int>{6311, 6313} << true;
    QTest::newRow("text to number") << int(iftString) << int(iftFloat) << true << QList<bool>{} << QList<int>{6311, 6314} << true;
    QTest::newRow("number to text") << int(iftFloat) << int(iftString) << true << QList<bool>{} << QList<int>{6311} << true;
    QTest::newRow("no to the first") << int(iftMemo) << int(iftString) << true << QList<bool>{false} << QList<int>{6311}
                                     << false;
    QTest::newRow("no to the second") << int(iftString) << int(iftFloat) << true << QList<bool>{true, false}
                                      << QList<int>{6311, 6314} << false;
    QTest::newRow("new parameter asks nothing") << int(iftString) << int(iftFloat) << false << QList<bool>{} << QList<int>{}
                                                << true;
}

void TstParamDefWork::typeChange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, stored);
    QFETCH(QList<bool>, answers);
    TProjektParamList& list = zeit();
    // The parameter gets another parameter, Q, as its default, so the test can see that a change
    // of type clears a default that belonged to the old type.
    pdAdd(list, QStringLiteral("P"), from, 1)->DefaultTyp = ppdefParam;
    list.Items(0)->DefaultParam = QStringLiteral("Q");
    TParamDefEdit edit(list, 0);
    if (!stored)
        edit.Append();
    // Needed for the appended parameter, which would otherwise start from the type Append() gave
    // it. For the stored one the form already holds this type.
    edit.Form().Typ = from;
    TPdRecorder r;
    r.answers = answers;
    QTEST(edit.ChangeType(to, r.ask()), "changed");
    QTEST(r.asked, "asked");
    QFETCH(bool, changed);
    // A refused change has to leave the form's type as it was, so the dialog still shows the type
    // the table really has.
    QCOMPARE(edit.Form().Typ, changed ? to : from);
    if (stored && changed) {
        QVERIFY(r.texts.first().contains(ParamTypeName(from)));
        QVERIFY(r.texts.first().contains(ParamTypeName(to)));
        QCOMPARE(edit.Form().DefaultParam, QString());  // refilled for the new type
    }
}

// Each refused row expects exactly one message, so the check ends with its first finding. Two
// equal names and two names that differ in case give different numbers, 6322 and 3361; the second
// pair would clash as column names.
void TstParamDefWork::names_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("refused");  // 0: passes
    QTest::newRow("fine") << QStringList{"Kunde", "Ort"} << 0;
    QTest::newRow("point") << QStringList{"Nr.1"} << 6317;
    QTest::newRow("two equal") << QStringList{"Kunde", "Kunde"} << 6322;
    QTest::newRow("equal but for case") << QStringList{"Kunde", "kunde"} << 3361;
    QTest::newRow("no column name") << QStringList{"Xmin"} << 3360;
    QTest::newRow("a master table's column") << QStringList{"Bezeich"} << 6323;
}

void TstParamDefWork::names()
{
    QFETCH(QStringList, names);
    QFETCH(int, refused);
    TParamDefEdit edit(zeit(), 0);
    for (const QString& name : names) {
        edit.Append();
        edit.Form().SetDisplayName(name);
    }
    // Append() stores the form of the parameter shown before, but the name typed last is still in
    // the form. Without StoreForm() the check would not see it, and a row with one name would test
    // nothing.
    edit.StoreForm();
    TPdRecorder r;
    QCOMPARE(edit.CheckNames(r.report()), refused == 0);
    QCOMPARE(r.reported, refused ? QList<int>{refused} : QList<int>{});
}

// Making a text shorter needs a yes for each parameter concerned. With {40, 30, 10} changed to
// {20, 10, 10} the first two shrink and the third keeps its size, which makes two questions. Size
// 0 is reported with 6320 and refused without a question.
void TstParamDefWork::sizes_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QList<int>>("asked");
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<bool>("passes");
    QTest::newRow("longer asks nothing") << QList<int>{20} << QList<int>{40} << QList<bool>{} << QList<int>{}
                                         << QList<int>{} << true;
    QTest::newRow("shorter asks") << QList<int>{40} << QList<int>{20} << QList<bool>{} << QList<int>{6321}
                                  << QList<int>{} << true;
    QTest::newRow("shorter, no") << QList<int>{40} << QList<int>{20} << QList<bool>{false} << QList<int>{6321}
                                 << QList<int>{} << false;
    QTest::newRow("two shorter ask twice") << QList<int>{40, 30, 10} << QList<int>{20, 10, 10} << QList<bool>{}
                                           << QList<int>{6321, 6321} << QList<int>{} << true;
    QTest::newRow("size 0") << QList<int>{40} << QList<int>{0} << QList<bool>{} << QList<int>{} << QList<int>{6320}
                            << false;
}

void TstParamDefWork::sizes()
{
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(QList<bool>, answers);
    TProjektParamList& list = zeit();
    for (int i = 0; i < before.size(); ++i)
        pdAdd(list, QStringLiteral("T%1").arg(i), iftString, i + 1, before[i]);
    pdAdd(list, QStringLiteral("Neu"), iftString, 99, 5);  // not stored: never asked about
    TParamDefEdit edit(list, 0);
    for (int i = 0; i < after.size(); ++i) {
        // Show() stores the form of the row left before it fills the form with the next one, so
        // the sizes can be set one after the other. The last one is stored by StoreForm() below
        // the loop.
        edit.Show(i);
        edit.Form().Size = after[i];
    }
    edit.StoreForm();
    TPdRecorder r;
    r.answers = answers;
    TProjektParamList stored(list.DatName(), list.DefDatName(), list.MasterDatName(), list.LinkMaster(),
                             list.LinkDetail(), list.LinkDetailType());
    stored.CopyFromParamList(list, true);
    stored.Delete(stored.Count() - 1);
    // The edit took its own copy of the parameters when it was built, so "Neu" stays in the edit
    // and disappears from the caller's list. That is what a parameter added in the dialog looks
    // like: there is no earlier size to compare with.
    list.Delete(list.Count() - 1);  // the caller knows only the stored ones
    QTEST(edit.CheckSizes(r.ask(), r.report()), "passes");
    QTEST(r.asked, "asked");
    QTEST(r.reported, "reported");
    if (!r.asked.isEmpty())
        QVERIFY2(r.texts.first().contains(QStringLiteral("T0")), qPrintable(r.texts.first()));
}

// Walks through the buttons for append, insert, move and delete on one list and checks names, IDs
// and the row shown after each step. New IDs are one above the highest so far: after 4 and 7 come
// 8 and 9.
void TstParamDefWork::listButtons()
{
    TProjektParamList& list = zeit();
    pdAdd(list, QStringLiteral("A"), iftString, 4);
    pdAdd(list, QStringLiteral("B"), iftString, 7);
    TParamDefEdit edit(list, 0);
    // LastRow() is the row whose parameter is in the form, not the index of the last entry: it is
    // 0 here although there are two parameters, and -1 once none is left.
    QCOMPARE(edit.LastRow(), 0);
    const auto names = [&edit] {
        QStringList n;
        for (int i = 0; i < edit.Count(); ++i)
            n << QStringLiteral("%1:%2").arg(edit.Params().Items(i)->DisplayName()).arg(edit.Params().Items(i)->ID);
        return n;
    };
    edit.Form().SetDisplayName(QStringLiteral("A2"));  // edited, not yet stored
    // Append() returns the row of the new parameter. It must store the form first, or the new name
    // A2 would be lost when the form switches to the new entry.
    QCOMPARE(edit.Append(), 2);
    QCOMPARE(names(), (QStringList{"A2:4", "B:7", "Neues Feld:8"}));
    edit.Show(1);
    // The new entry goes in front of the row shown, so B moves from row 1 to row 2. Its ID is 9,
    // above that of the entry appended before it: IDs follow the order of creation, not the
    // position.
    QCOMPARE(edit.Insert(), 1);
    QCOMPARE(names(), (QStringList{"A2:4", "Neues Feld:9", "B:7", "Neues Feld:8"}));
    // a move keeps an edited name
    edit.Form().SetDisplayName(QStringLiteral("C"));
    QCOMPARE(edit.Move(-1), 0);
    QCOMPARE(edit.Form().DisplayName(), QStringLiteral("C"));
    QCOMPARE(names(), (QStringList{"C:9", "A2:4", "B:7", "Neues Feld:8"}));
    QCOMPARE(edit.Move(-1), 0);  // nothing at the top
    edit.Show(3);
    QCOMPARE(edit.Move(1), 3);
    TPdRecorder r;
    // One scripted no, then the recorder's default yes: the first Delete() is refused and the
    // second, on the same row, goes through. Both ask 6310.
    r.answers = {false};
    QVERIFY(!edit.Delete(r.ask()));
    QVERIFY(edit.Delete(r.ask()));
    QCOMPARE(r.asked, (QList<int>{6310, 6310}));
    QVERIFY(r.texts.first().contains(QStringLiteral("\"Neues Feld\"")));
    // After the last row is deleted the form moves to the new last row, index 2, which holds B.
    QCOMPARE(edit.LastRow(), 2);
    QCOMPARE(edit.Form().DisplayName(), QStringLiteral("B"));
    QCOMPARE(list.Count(), 2);  // the caller's list untouched
    // choice kind: leaving "employee" turns a user default into a fixed one
    edit.Form().DefaultTyp = ppdefUser;
    edit.ChangeWahl(ppwMa);
    QCOMPARE(edit.Form().DefaultTyp, ppdefUser);
    edit.ChangeWahl(ppwListe);
    QCOMPARE(edit.Form().DefaultTyp, ppdefFix);
}

// Lengthens A, turns N into a text, drops M and adds a date in one OK, then checks the value
// table, the definitions and the caller's list. The edits go through Show(), so each row's form is
// stored as the next one is shown.
void TstParamDefWork::okReshapesTableAndDefinitions()
{
    makeValueTable();
    TParamDefEdit edit(zeit(), 0);
    TPdRecorder r;
    edit.Show(0);
    edit.Form().Size = 40;  // lengthened
    edit.Show(1);
    QVERIFY(edit.ChangeType(iftString, r.ask()));  // number to text
    edit.Form().Size = 10;
    edit.Show(2);
    QVERIFY(edit.Delete(r.ask()));  // M dropped
    edit.Append();
    edit.Form().SetDisplayName(QStringLiteral("Neu"));
    edit.Form().Typ = iftDate;
    QVERIFY(edit.Ok(r.ask(), r.report()));
    QCOMPARE(r.reported, QList<int>{});
    QCOMPARE(pdColumns(db(), QStringLiteral("ZeitParam")), (QStringList{"a", "id", "id_zeiten", "n", "neu"}));
    // The expected text comes from the program's own number formatting, so the comparison holds
    // for whatever decimal separator that gives. The missing number in row 2 must stay empty and
    // not turn into a zero.
    QCOMPARE(pdRows(db(), QStringLiteral("SELECT ID_Zeiten, A, N FROM ZeitParam ORDER BY ID_Zeiten")),
             (QStringList{"1|x|" + FloatToStrExt(2.5, 0, 2), "2|7|"}));  // the number as shown
    // The new parameter gets ID 4 although 3 became free with M, as old references to 3 would
    // otherwise point to it. The sort numbers are written anew from 0 in list order, so 1, 2, 3
    // become 0, 1, 2.
    QCOMPARE(pdRows(db(), QStringLiteral("SELECT ID, Name, Typ, Size, SortNr FROM ZeitParamDef ORDER BY SortNr")),
             (QStringList{"1|A|0|40|0", "2|N|0|10|1", "4|Neu|2|50|2"}));  // M's ID is not reused
    // the caller's list has the edits
    QCOMPARE(zeit().Count(), 3);
    QCOMPARE(zeit().Items(2)->DisplayName(), QStringLiteral("Neu"));
    QCOMPARE(zeit().Items(0)->Size, 40);
    // longer texts fit now
    ExecSql(db(), QStringLiteral("UPDATE ZeitParam SET A = '%1' WHERE ID_Zeiten = 1").arg(QString(40, QLatin1Char('z'))));
}

void TstParamDefWork::lateFailureChangesNothing()
{
    makeValueTable();
    const QStringList columns = pdColumns(db(), QStringLiteral("ZeitParam"));
    const QString defs = QStringLiteral("SELECT ID, Name, Typ, Size FROM ZeitParamDef ORDER BY ID");
    const QStringList defRows = pdRows(db(), defs);
    // The join with the definition of ID 1 yields each value row once. It also ties the result to
    // that definition: were it lost, the query would come back empty.
    const QString values = QStringLiteral("SELECT ID_Zeiten, A, N, M FROM ZeitParamDef d, ZeitParam v WHERE d.ID = 1 "
                                          "ORDER BY ID_Zeiten");
    const QStringList valueRows = pdRows(db(), values);

    TParamDefEdit edit(zeit(), 0);
    // The real conversion runs first and the error follows it, so the tables have already been
    // changed when the failure comes. That makes the checks below prove a rollback and not just an
    // early stop.
    edit.convert = [](const TProjektParamList& oldList, const TProjektParamList& newList) {
        ConvertParamFields(oldList, newList);
        throw VarodanError(QStringLiteral("zu spät"));
    };
    TPdRecorder r;
    // the wait window is up while the tables change and gone before the error shows
    QStringList busy;
    // The text for the end of the wait window carries the number of messages reported so far.
    // "idle after 0" therefore means the window was gone before the error was shown; otherwise it
    // would lie over the message.
    edit.OnBusy = [&](bool on) { busy << (on ? QStringLiteral("busy") : QStringLiteral("idle after %1").arg(r.reported.size())); };
    edit.Show(1);
    QVERIFY(edit.ChangeType(iftString, r.ask()));
    edit.Append();
    edit.Form().SetDisplayName(QStringLiteral("Neu"));
    QVERIFY(!edit.Ok(r.ask(), r.report()));
    QCOMPARE(r.reported, QList<int>{1022});
    QCOMPARE(busy, (QStringList{"busy", "idle after 0"}));
    QVERIFY2(r.texts.last().endsWith(QStringLiteral(": zu spät")) && !r.texts.last().contains(QStringLiteral("VarodanError")),
             qPrintable(r.texts.last()));
    QCOMPARE(pdColumns(db(), QStringLiteral("ZeitParam")), columns);
    QCOMPARE(pdRows(db(), defs), defRows);
    QCOMPARE(pdRows(db(), values), valueRows);
    // the caller's list stays, the edits stay for another try
    QCOMPARE(zeit().Count(), 3);
    QCOMPARE(zeit().Items(1)->Typ, int(iftFloat));
    QCOMPARE(edit.Count(), 4);
    QCOMPARE(edit.Params().Items(3)->DisplayName(), QStringLiteral("Neu"));
    // With the real conversion back, the same edit object is confirmed again, without typing
    // anything anew. The recorder still holds the first error, hence "idle after 1" for the second
    // run.
    edit.convert = ConvertParamFields;
    QVERIFY(edit.Ok(r.ask(), r.report()));
    QCOMPARE(busy, (QStringList{"busy", "idle after 0", "busy", "idle after 1"}));
    QCOMPARE(pdColumns(db(), QStringLiteral("ZeitParam")), (QStringList{"a", "id", "id_zeiten", "m", "n", "neu"}));
}

void TstParamDefWork::deletingOnlyParameterWritesEmptySet()
{
    TProjektParamList& list = zeit();
    list.Clear();
    pdAdd(list, QStringLiteral("A"), iftString, 1);
    for (const QString& s : list.CreateSQL())
        ExecSql(db(), s);
    list.SaveParamDef();
    TParamDefEdit edit(list, 0);
    TPdRecorder r;
    QVERIFY(edit.Delete(r.ask()));
    // With the list empty there is no row to show: LastRow() is -1 and the form is blank. OK must
    // not store that blank form as a parameter.
    QCOMPARE(edit.LastRow(), -1);
    QCOMPARE(edit.Form().DisplayName(), QString());
    QVERIFY(edit.Ok(r.ask(), r.report()));
    QCOMPARE(pdRows(db(), QStringLiteral("SELECT ID FROM ZeitParamDef")), QStringList{});
    // The value table itself stays, with the two columns that don't come from parameters.
    QCOMPARE(pdColumns(db(), QStringLiteral("ZeitParam")), (QStringList{"id", "id_zeiten"}));
    QCOMPARE(list.Count(), 0);
}

void TstParamDefWork::readOnlyWritesNothing()
{
    makeValueTable();
    // The second argument makes the edit read only. Appending still works on the edit's own copy,
    // and OK is what refuses, so the three stored definitions remain.
    TParamDefEdit edit(zeit(), 1);
    QVERIFY(edit.ReadOnly());
    edit.Append();
    TPdRecorder r;
    QVERIFY(!edit.Ok(r.ask(), r.report()));
    QCOMPARE(pdRows(db(), QStringLiteral("SELECT ID FROM ZeitParamDef ORDER BY ID")), (QStringList{"1", "2", "3"}));
}

void TstParamDefWork::stdTlGroups()
{
    // The doubled quote is SQL's way to write the key C's. A key with a quote would break a
    // statement that pastes it in as text, so it shows up any place where the key isn't bound.
    ExecSql(db(), QStringLiteral("INSERT INTO StdTlGruppen (Gruppe, BEZEICH) VALUES ('A', 'eins'), ('C''s', 'zwei')"));
    ExecSql(db(), QStringLiteral("INSERT INTO StdTl (GRUPPE, KUERZEL, BEZEICH) VALUES ('A', 'a1', 'x'), ('A', 'a2', 'y'), "
                                 "('C''s', 'c1', 'z')"));
    const QString groups = QStringLiteral("SELECT Gruppe, BEZEICH FROM StdTlGruppen ORDER BY Gruppe");
    const QString items = QStringLiteral("SELECT GRUPPE, KUERZEL FROM StdTl ORDER BY KUERZEL");
    // a name-only change moves nothing
    StdTlGruppeUmbenennen(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("neu"));
    QCOMPARE(pdRows(db(), groups), (QStringList{"A|neu", "C's|zwei"}));
    QCOMPARE(pdRows(db(), items), (QStringList{"A|a1", "A|a2", "C's|c1"}));
    // a taken key is refused with nothing written
    QVERIFY_THROWS_EXCEPTION(VarodanError, StdTlGruppeUmbenennen(QStringLiteral("A"), QStringLiteral("C's"), QString()));
    QCOMPARE(pdRows(db(), items), (QStringList{"A|a1", "A|a2", "C's|c1"}));
    // the partial services' update fails after the group's: all stays under "A"
    ExecSql(db(), QStringLiteral("ALTER TABLE StdTl RENAME TO StdTlWeg"));
    QVERIFY_THROWS_EXCEPTION(std::exception, StdTlGruppeUmbenennen(QStringLiteral("A"), QStringLiteral("B"), QString()));
    // The table gets its name back before the checks, so that the queries below and the next
    // test's init() find StdTl again.
    ExecSql(db(), QStringLiteral("ALTER TABLE StdTlWeg RENAME TO StdTl"));
    QCOMPARE(pdRows(db(), groups), (QStringList{"A|neu", "C's|zwei"}));
    // the key moves with its partial services; quotes are bound
    StdTlGruppeUmbenennen(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("neu"));
    QCOMPARE(pdRows(db(), groups), (QStringList{"B|neu", "C's|zwei"}));
    QCOMPARE(pdRows(db(), items), (QStringList{"B|a1", "B|a2", "C's|c1"}));
    // Deleting a group takes its partial services along and leaves those of the other group.
    StdTlGruppeLoeschen(QStringLiteral("C's"));
    QCOMPARE(pdRows(db(), groups), (QStringList{"B|neu"}));
    QCOMPARE(pdRows(db(), items), (QStringList{"B|a1", "B|a2"}));
}

// The class has Q_OBJECT and is declared in this source file, not in a header, so moc's output has
// to be included here, after the class.
VARODAN_TEST_MAIN(TstParamDefWork)
#include "tst_ParamDefWork.moc"

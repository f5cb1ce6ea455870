// The project window's rules: conditions, sorting, filter fields, the rights row and the stored
// layout; the search and the read filter on both engines.
#include "AllParams.h"
#include "CalcFields.h"
#include "DatabaseError.h"
#include "ExtIniFile.h"
#include "FilterDefs.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProjektParam.h"
#include "ProjektFixture.h"
#include "ProjektWork.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VroTypes.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Lists the project numbers in the order the model shows them, so a comparison with an expected
// list checks the order as well as which projects are there.
QStringList pwShownNumbers(const TPrjTreeModel& model)
{
    QStringList out;
    for (const TPrjTreeItem* pti : model.ItemsInViewOrder())
        out << pti->PrjNr();
    return out;
}

// Reduces a comparison result to -1, 0 or 1, because only the sign counts: 7 gives 1 - 0 = 1, -3
// gives 0 - 1 = -1.
int pwSign(int v)
{
    return (v > 0) - (v < 0);
}

}  // namespace

// Qt Test runs initTestCase once, then the slots in the order declared here, each test once per
// row of its _data slot. The tests share one database, the global parameter list and the global
// project tree, so the order matters: hostileReadFilterDeletesNothing counts the six projects from
// the setup and must run before reallyLockedRetries, which adds a seventh and leaves it there.
class TstProjektWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void treeFilter_data();
    void treeFilter();
    void fillNeedsQuery_data();
    void fillNeedsQuery();
    void gridWhere_data();
    void gridWhere();
    void sortString();
    void filterFields();
    void checkFilterCopiesTypedParameters();
    void checkFilterRunsOnTheParameters();
    void comparator_data();
    void comparator();
    void comparatorSortsMissingFirst();
    void lockedRetries_data();
    void lockedRetries();
    void settingsDefaultsAndRoundTrip();
    void settingsCases();
    void compactStart_data();
    void compactStart();
    void search_data();
    void search();
    void hostileReadFilterDeletesNothing();
    void takeover_data();
    void takeover();
    void notificationCaption_data();
    void notificationCaption();
    void columnInsertPos_data();
    void columnInsertPos();
    void reallyLockedRetries_data();
    void reallyLockedRetries();
    void selectNamesColumnsOnce();

private:
    TestDatabase m_tdb;
    // The settings tests write their files here; the directory goes away with the test object.
    QTemporaryDir m_dir;
};

// Builds what the tests share, in an order they need: tables, parameter list, parameter table,
// projects, and last the tree read from those rows.
void TstProjektWork::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    const QSqlDatabase db = m_tdb.db();
    // ProjektParam is not in this list because its columns depend on the parameters; its
    // statements come from the parameter list further down.
    for (const char* name : {"Projekte", "Teilleistungen", "ProjektParamDef"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, s);
    SetAllParams(std::make_unique<TAllParams>(true));
    const struct {
        const char* name;
        int typ;
    } params[] = {{"Ort", iftString}, {"Betrag", iftFloat}, {"Termin", iftDate}, {"Notiz", iftMemo},
                  {"Kunde", iftAdress}, {"Aktiv", iftBool}, {"Anzahl", iftInteger}};
    int id = 0;
    for (const auto& p : params) {
        // Anzahl has to stay the last entry. When it is reached, the list holds the six other
        // parameters, and CreateSQL builds the table from them before the integer parameter is
        // added.
        if (p.typ == iftInteger) {
            // Integer parameters have no column type of their own: the column is added by hand.
            for (const QString& s : AllParams()->ProjParams()->CreateSQL())
                ExecSql(db, s);
            ExecSql(db, "ALTER TABLE ProjektParam ADD COLUMN " + m_tdb.dialect().quoteIdentifier("Anzahl") + " INTEGER");
        }
        // The order of Add is the order of Items, which filterFields relies on for its field
        // numbers and its string of type letters.
        TProjektParam* pp = AllParams()->ProjParams()->Add();
        pp->SetDisplayName(QString::fromLatin1(p.name));
        pp->Typ = p.typ;
        pp->ID = ++id;
    }
    // Parents come before their sub-projects. The names are picked for the searches: two contain
    // "Müller" in different forms, one an underscore, one a percent sign. P3 is the only closed
    // project.
    InsertTestProjekte(db, {{"P1", nullptr, "Neubau"},
                            {"P1.1", "P1", "Halle Müller"},
                            {"P1.1.1", "P1.1", "Dach"},
                            {"P2", nullptr, "A_B"},
                            {"P3", nullptr, "Alte Müllerei", true},
                            {"P4", nullptr, "100% fertig"}});
    // Only P2 gets a parameter row, so the other projects serve as the case without parameters.
    // The text and the boolean are bound, which avoids literals that differ between the engines.
    ExecQuery(db, "INSERT INTO ProjektParam (PROJ_NR, Ort, Betrag, Aktiv, " + m_tdb.dialect().quoteIdentifier("Anzahl")
                      + ") VALUES ('P2', :o, 2.5, :a, 7)",
              {{QStringLiteral(":o"), QStringLiteral("Köln")}, {QStringLiteral(":a"), true}});
    // Has to follow the inserts, since search fills its models from this tree and would not find
    // projects added later.
    GetPrjTree()->LoadFromDB(true);
    QVERIFY(m_dir.isValid());
}

// Takes the list set in initTestCase out of the global place again.
void TstProjektWork::cleanupTestCase() { SetAllParams(nullptr); }

void TstProjektWork::treeFilter_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<bool>("showClosed");
    QTest::addColumn<QString>("readFilter");
    QTest::addColumn<bool>("windowActive");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("pattern");  // empty: nothing bound

    // The expected condition holds placeholders only: the search text and the escape character are
    // bound and do not appear in the SQL.
    const QString term = QStringLiteral("(upper(PROJ_BESCH) LIKE :prjsuch ESCAPE :prjescape)");
    const QString closed = QStringLiteral("(Abgeschlossen <> true)");
    // The text is put in upper case to match upper() on the column, and a percent sign on both
    // sides lets it match anywhere: "ab" becomes "%AB%".
    QTest::newRow("anywhere") << "PROJ_BESCH" << "ab" << false << true << "" << false << term << "%AB%";
    QTest::newRow("at the start") << "PROJ_BESCH" << "ab" << true << true << "" << false << term << "AB%";
    QTest::newRow("a quote is bound as it is") << "PROJ_BESCH" << "o'b" << false << true << "" << false << term << "%O'B%";
    // The input is the four characters 5, %, _ and a backslash. The last three each get a
    // backslash in front, and only the final percent sign of the pattern remains a wildcard.
    QTest::newRow("like characters escaped") << "PROJ_BESCH" << "5%_\\" << true << true << "" << false << term
                                             << "5\\%\\_\\\\%";
    QTest::newRow("closed off after and") << "PROJ_BESCH" << "ab" << false << false << "" << false
                                          << term + " and " + closed << "%AB%";
    // An empty search text adds no LIKE term, so nothing is bound although the field is a valid
    // one.
    QTest::newRow("closed off alone") << "PROJ_BESCH" << "" << false << false << "" << false << closed << "";
    // Fixes the order read filter, closed condition, window filter. Each part has its own
    // brackets, so an "or" inside one cannot change the meaning of the others.
    QTest::newRow("read, tree and window filter") << "" << "" << false << false << "A=1" << true
                                                  << "(A=1) and " + closed + " and (B=2)" << "";
    QTest::newRow("window filter not active") << "" << "" << false << true << "A=1" << false << "(A=1)" << "";
    QTest::newRow("field not offered") << "Geheim" << "ab" << false << true << "" << false << "" << "";
    // This name is in the list of offered fields passed by treeFilter and still gives no
    // condition: being offered is not enough, it must also be a plain field name.
    QTest::newRow("no plain field name") << "x) or (1=1" << "ab" << false << true << "" << false << "" << "";
}

void TstProjektWork::treeFilter()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    TPrjTreeFilterInput in;
    in.SearchField = field;
    in.SearchText = text;
    QFETCH(bool, fromStart);
    in.OnlyFromStart = fromStart;
    QFETCH(bool, showClosed);
    in.ShowClosed = showClosed;
    QFETCH(QString, readFilter);
    in.ReadFilter = readFilter;
    // The window filter is set for every row, so FilterActive alone decides whether B=2 shows up
    // in the condition.
    in.WindowFilter = QStringLiteral("B=2");
    QFETCH(bool, windowActive);
    in.FilterActive = windowActive;
    const TPrjTreeFilter f = BuildPrjTreeFilter(in, {QStringLiteral("PROJ_BESCH"), QStringLiteral("x) or (1=1")});
    QTEST(f.Condition.Text, "condition");
    if (pattern.isEmpty()) {
        QVERIFY(f.Condition.Binds.isEmpty());
    } else {
        // The order of the binds is fixed: the pattern first, then the backslash for the ESCAPE
        // clause.
        QCOMPARE(f.Condition.Binds.size(), 2);
        QCOMPARE(f.Condition.Binds.at(0).second.toString(), pattern);
        QCOMPARE(f.Condition.Binds.at(1).second.toString(), QStringLiteral("\\"));
    }
}

void TstProjektWork::fillNeedsQuery_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("query");
    QTest::newRow("empty") << "" << false;
    // The closed condition alone needs no query, but it has to be the whole text. In the next row
    // it is only a part, and the query is needed again.
    QTest::newRow("exactly the closed condition") << "(Abgeschlossen <> true)" << false;
    QTest::newRow("closed and more") << "(A=1) and (Abgeschlossen <> true)" << true;
}

void TstProjektWork::fillNeedsQuery()
{
    QFETCH(QString, condition);
    QTEST(PrjTreeFillNeedsQuery(condition), "query");
}

void TstProjektWork::gridWhere_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QString>("readFilter");
    QTest::addColumn<QString>("quick");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("binds");

    // Expects one bind, the number of the node. The window filter is set in gridWhere but left out
    // here because Filtered is false.
    QTest::newRow("mode 1: sub-projects of the node") << 1 << false << "" << "" << true
                                                     << "WHERE (Projekte.VORG = :prjvorg)" << 1;
    // Order of the parts: window filter, node, read filter, quick filter. The two binds are the
    // node's number and the value of :q.
    QTest::newRow("mode 1: all parts in order") << 1 << true << "R=1" << "Q=:q" << true
                                               << "WHERE (W=1) and (Projekte.VORG = :prjvorg) and (R=1) and (Q=:q)" << 2;
    // gridWhere passes a node for this row too, yet mode 3 adds neither the VORG condition nor its
    // bind.
    QTest::newRow("mode 3: no node condition") << 3 << false << "R=1" << "" << true << "WHERE (R=1)" << 0;
    // An empty text with runs true means a query without WHERE. That differs from mode 2 below,
    // where there is no value at all and no query is to run.
    QTest::newRow("mode 3: nothing gives no WHERE") << 3 << false << "" << "" << true << "" << 0;
    QTest::newRow("mode 2: no grid query") << 2 << true << "R=1" << "" << false << "" << 0;
}

void TstProjektWork::gridWhere()
{
    TPrjGridSqlInput in;
    QFETCH(int, mode);
    in.ViewMode = mode;
    QFETCH(bool, filtered);
    in.Filtered = filtered;
    in.WindowFilter = QStringLiteral("W=1");
    // The quote in the number shows that it is bound: it has to come back unchanged from the first
    // bind and must not appear in the text.
    in.VorgNr = QStringLiteral("P1'x");
    in.HasVorg = true;
    QFETCH(QString, readFilter);
    in.ReadFilter = readFilter;
    QFETCH(QString, quick);
    in.QuickFilter.Text = quick;
    if (!quick.isEmpty())
        in.QuickFilter.Binds = {{QStringLiteral(":q"), 1}};
    const std::optional<TPrjCondition> where = BuildPrjGridWhere(in);
    QTEST(where.has_value(), "runs");
    // Without a value there is no text or bind to check, and reading the empty optional would be
    // undefined.
    if (!where)
        return;
    QTEST(where->Text, "where");
    QTEST(int(where->Binds.size()), "binds");
    // The node's bind comes before those of the quick filter, so it is at index 0 in both mode 1
    // rows.
    if (mode == 1)
        QCOMPARE(where->Binds.at(0).second.toString(), QStringLiteral("P1'x"));
}

// A parameter is sorted in ProjektParam, a project column in Projekte, both with the name quoted
// by the dialect. A name that is neither has to throw instead of ending up in the sort text.
void TstProjektWork::sortString()
{
    const SqlDialect& d = m_tdb.dialect();
    const TProjektParamList* params = AllParams()->ProjParams();
    QCOMPARE(PrjSortString(d, params, QStringLiteral("Ort"), false), "ProjektParam." + d.quoteIdentifier("Ort"));
    QCOMPARE(PrjSortString(d, params, QStringLiteral("PROJ_NR"), true), "Projekte." + d.quoteIdentifier("PROJ_NR") + " DESC");
    QVERIFY_THROWS_EXCEPTION(VarodanError, PrjSortString(d, params, QStringLiteral("x; DROP"), false));
}

void TstProjektWork::filterFields()
{
    const TProjektParamList* params = AllParams()->ProjParams();
    // Three fixed fields plus the seven parameters give 10. Numbers 1 to 3 belong to the fixed
    // fields, so parameter fields run from 4 to 10 and number nr stands for Items(nr - 4).
    QCOMPARE(PrjFilterFieldsCount(params, 3), 10);
    QString types;
    QList<TFilterField*> fields;
    for (int nr = 4; nr <= 10; ++nr) {
        // The field belongs to the caller, which is why the test collects them all and deletes
        // them at the end.
        TFilterField* f = PrjParamFilterField(params, 3, nr);
        QVERIFY(f);
        QCOMPARE(f->Index, nr);
        QCOMPARE(f->ProjektParam, params->Items(nr - 4));
        types += f->FieldTyp;
        fields << f;
    }
    // One letter per parameter in list order: Ort S, Betrag F, Termin D, Notiz S, Kunde S, Aktiv
    // B, and a blank for Anzahl. Memo and address parameters count as text like Ort.
    QCOMPARE(types, QStringLiteral("SFDSSB "));  // integer parameters get no type
    // The two numbers just outside the range: 3 is still a fixed field, 11 is past the last
    // parameter. Both give null, not an error.
    QCOMPARE(PrjParamFilterField(params, 3, 3), nullptr);
    QCOMPARE(PrjParamFilterField(params, 3, 11), nullptr);
    // The search offers the text fields by display name.
    QCOMPARE(PrjSearchFieldNames(fields), QStringList({"Kunde", "Notiz", "Ort"}));
    qDeleteAll(fields);
}

namespace {

// Shows the protected step.
class PwCheckFilter final : public TProjCheckFilter {
public:
    using TProjCheckFilter::TProjCheckFilter;
    // Calls the copy step on its own, so the resulting row can be looked at without evaluating a
    // condition.
    void copy(const TCheckRecord& s, QList<TCheckField>& row) { AfterCopyFields(s, row); }
};

}  // namespace

void TstProjektWork::checkFilterCopiesTypedParameters()
{
    QStringList asked;
    // The function stands in for reading the parameter row from the database and records which
    // project numbers are asked for. An empty map means that the project has no row.
    PwCheckFilter cf(AllParams()->ProjParams(), [&asked](const QString& nr) {
        asked << nr;
        // The keys "ort" and "BETRAG" differ in case from the parameter names and must still be
        // found. Betrag and Termin arrive as text and have to be turned into a number and a date.
        return nr == QLatin1String("P9") ? QVariantMap()
                                          : QVariantMap{{"ort", "Bonn"}, {"BETRAG", "2.5"}, {"Termin", "2024-03-01"},
                                                        {"Aktiv", 1}, {"Anzahl", 7}};
    });
    TCheckRecord src{QStringLiteral("Projekte"), {{"PROJ_NR", ColumnType::Varchar, 30, "P2", false}}};
    // Ort is already in the row with a null value. The copy has to fill this field and not add a
    // second one.
    QList<TCheckField> row{{"Ort", ColumnType::Varchar, 50, QVariant(), false}};
    cf.copy(src, row);
    // One read serves the whole row; it is not repeated for each parameter.
    QCOMPARE(asked, QStringList{"P2"});
    // Returns a marker text for a field that is not in the row, so a missing field can be told
    // from one whose value is null.
    auto value = [&row](const char* name) {
        for (const TCheckField& f : row)
            if (f.Name == QLatin1String(name))
                return f.Value;
        return QVariant(QStringLiteral("<none>"));
    };
    QCOMPARE(value("Ort"), QVariant(QStringLiteral("Bonn")));
    QCOMPARE(value("Betrag").typeId(), QMetaType::Double);
    QCOMPARE(value("Betrag").toDouble(), 2.5);
    QCOMPARE(value("Termin"), QVariant(QDate(2024, 3, 1)));
    QCOMPARE(value("Aktiv"), QVariant(true));
    QCOMPARE(value("Anzahl"), QVariant(QStringLiteral("<none>")));  // integers are skipped

    src.Fields[0].Value = QStringLiteral("P9");  // no parameter row: the columns, empty
    QList<TCheckField> empty{{"Ort", ColumnType::Varchar, 50, QStringLiteral("Rest"), false}};
    cf.copy(src, empty);
    // Seven parameters without the integer one make six. Ort was already there and is reused, so
    // five are added.
    QCOMPARE(empty.size(), 6);
    // With no value to copy, a field that was already in the row keeps what it had, while the five
    // added ones are null.
    QCOMPARE(empty.at(0).Value.toString(), QStringLiteral("Rest"));
    for (int i = 1; i < empty.size(); ++i)
        QVERIFY(empty.at(i).Value.isNull());
}

void TstProjektWork::checkFilterRunsOnTheParameters()
{
    // Without a function of its own the filter reads the stored parameters: P2 has Köln and 2.5,
    // so both parts of the condition hold.
    TProjCheckFilter cf(AllParams()->ProjParams());
    const TCheckRecord p2{QStringLiteral("Projekte"), {{"PROJ_NR", ColumnType::Varchar, 30, "P2", false}}};
    const TCheckRecord p1{QStringLiteral("Projekte"), {{"PROJ_NR", ColumnType::Varchar, 30, "P1", false}}};
    QVERIFY(cf.ExecuteCheck(p2, QStringLiteral("Ort = 'Köln' and Betrag > 2")));
    // P1 has no parameter row. The condition is then simply not met; the missing value must not
    // raise an error.
    QVERIFY(!cf.ExecuteCheck(p1, QStringLiteral("Ort = 'Köln'")));
}

void TstProjektWork::comparator_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("a");  // "-": no value
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    // Compared with case, "b" would come after "B" and the sign would be 1. Without case the
    // second letter decides, and e comes before o.
    QTest::newRow("text without case") << "Ort" << "berlin" << "Bonn" << -1;
    QTest::newRow("equal without case") << "Ort" << "KÖLN" << "köln" << 0;
    // A missing column is not the same as an empty text: it sorts before it.
    QTest::newRow("missing before text") << "Ort" << "-" << "" << -1;
    QTest::newRow("text after missing") << "Ort" << "a" << "-" << 1;
    QTest::newRow("both missing") << "Ort" << "-" << "-" << 0;
    // By value 10 would come after 9, and with case "p" after "P". The expected -1 fits neither:
    // without case the first difference is 1 against 9.
    QTest::newRow("number column by sort number") << "PROJ_NR" << "p10" << "P9" << -1;
}

void TstProjektWork::comparator()
{
    QFETCH(QString, field);
    QFETCH(QString, a);
    QFETCH(QString, b);
    // Declared before the items because their columns are given its address; it therefore outlives
    // them.
    TPrjColumnDef def;
    def.FieldName = QStringLiteral("Ort");
    TPrjTreeItem ia, ib;
    // When another field is compared, both items get the same number, so the number cannot affect
    // the result.
    ia.SetPrjNr(field == QLatin1String("PROJ_NR") ? a : QStringLiteral("X"));
    ib.SetPrjNr(field == QLatin1String("PROJ_NR") ? b : QStringLiteral("X"));
    if (field != QLatin1String("PROJ_NR")) {
        if (a != QLatin1String("-"))
            ia.Columns().AddStringColumn(def.FieldName, a, &def);
        if (b != QLatin1String("-"))
            ib.Columns().AddStringColumn(def.FieldName, b, &def);
    }
    QTEST(pwSign(ComparePrjTreeNodes(&ia, &ib, field)), "sign");
    // Swapping the items must flip the sign, and 0 must stay 0. Sorting depends on this.
    QCOMPARE(pwSign(ComparePrjTreeNodes(&ib, &ia, field)), -pwSign(ComparePrjTreeNodes(&ia, &ib, field)));
}

void TstProjektWork::comparatorSortsMissingFirst()
{
    // "Equal to any" would be no order: a sort over it may run off the list.
    TPrjColumnDef def;
    def.FieldName = QStringLiteral("Ort");
    // This vector owns the items. The sort below works on plain pointers to them, so the items
    // themselves stay where they are.
    std::vector<std::unique_ptr<TPrjTreeItem>> items;
    const QStringList values = {"d", "-", "b", "-", "c", "a", "-", "e", "b", "-", "f", "a", "-", "g", "c", "-", "h"};
    for (const QString& v : values) {
        auto pti = std::make_unique<TPrjTreeItem>();
        if (v != QLatin1String("-"))
            pti->Columns().AddStringColumn(def.FieldName, v, &def);
        items.push_back(std::move(pti));
    }
    std::vector<TPrjTreeItem*> order;
    for (auto& p : items)
        order.push_back(p.get());
    std::sort(order.begin(), order.end(),
              [](const TPrjTreeItem* x, const TPrjTreeItem* y) { return ComparePrjTreeNodes(x, y, "Ort") < 0; });
    QStringList got;
    for (const TPrjTreeItem* p : order) {
        // An item without the value has no such column, and the lookup gives null. The dash stands
        // for it, so the six missing values can be counted at the front of the result.
        const TPrjColumn* c = p->Columns().FindColumnByName(QStringLiteral("Ort"));
        got << (c ? c->Value() : QStringLiteral("-"));
    }
    QCOMPARE(got.join(QString()), QStringLiteral("------aabbccdefgh"));
}

void TstProjektWork::lockedRetries_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("rereads");
    QTest::addColumn<bool>("throws");
    QTest::newRow("no error") << 0 << true << 1 << 0 << false;
    // Calls 1 and 2 fail, each followed by a reread, and call 3 succeeds: three calls, two
    // rereads.
    QTest::newRow("locked twice, then done") << 2 << true << 3 << 2 << false;
    // 99 failures are more than will ever be tried. The first call and three retries make four
    // calls, with a reread before each retry and none after the last failure.
    QTest::newRow("locked for good: three retries, then the error") << 99 << true << 4 << 3 << true;
    // Only the kind Locked is retried. Another error leaves at once, after one call and without a
    // reread.
    QTest::newRow("other error: no retry") << 99 << false << 1 << 0 << true;
}

void TstProjektWork::lockedRetries()
{
    QFETCH(int, failures);
    QFETCH(bool, locked);
    int calls = 0, rereads = 0;
    bool threw = false;
    try {
        RunRetryingWhenLocked(
            [&] {
                // Compares the count before this call, so exactly the first "failures" calls
                // throw, and calls still counts the failed ones.
                if (calls++ < failures)
                    throw DatabaseError(QStringLiteral("busy"), locked ? DbErrorKind::Locked : DbErrorKind::Other);
            },
            [&] { ++rereads; });
    } catch (const DatabaseError&) {
        threw = true;
    }
    QTEST(calls, "calls");
    QTEST(rereads, "rereads");
    QTEST(threw, "throws");
}

void TstProjektWork::settingsDefaultsAndRoundTrip()
{
    const QString file = m_dir.filePath(QStringLiteral("roundtrip.ini"));
    {
        TExtIniFile ini(QString(), file, TExtIniTyp::teInifile);
        // Nothing has been written to this file yet, so these values are the defaults.
        const TPrjWindowSettings d = ReadPrjWindowSettings(ini, QStringLiteral("FrmProj"));
        QCOMPARE(d.ViewMode, 1);
        QCOMPARE(d.Split, -100);
        QVERIFY(d.RollOutParamCollapsed);
        QVERIFY(d.TabTeillstVisible);
        QVERIFY(!d.PanelColumnsVisible);  // settings file: the hint stays off
        QVERIFY(d.Columns.isEmpty());

        TPrjWindowSettings s;
        s.ViewMode = 3;
        s.Split = 240;
        s.Split2 = 310;
        s.SearchOnlyFromStart = true;
        s.AllwaysShowSubProj = true;
        s.PrjSortDirection = 1;
        s.SortColumn = 2;
        s.Columns = {{120, "Projekt-Nr."}, {200, "Beschreibung lang"}, {80, "Ort"}};
        WritePrjWindowSettings(ini, QStringLiteral("FrmProj"), s);
        s.Columns.removeLast();  // a column fewer: the stale key goes
        WritePrjWindowSettings(ini, QStringLiteral("FrmProj"), s);
    }
    // A second object on the same path, opened after the first one has gone out of scope, so the
    // values come from the file and not from the memory of the writer.
    TExtIniFile ini(QString(), file, TExtIniTyp::teInifile);
    const TPrjWindowSettings r = ReadPrjWindowSettings(ini, QStringLiteral("FrmProj"));
    QCOMPARE(r.ViewMode, 3);
    QCOMPARE(r.Split, 240);
    QCOMPARE(r.Split2, 310);
    QVERIFY(r.SearchOnlyFromStart && r.AllwaysShowSubProj);
    QCOMPARE(r.PrjSortDirection, 1);
    QCOMPARE(r.SortColumn, 2);
    // Three columns were written first, then two. A leftover third key would be read as a column
    // and give 3 here.
    QCOMPARE(r.Columns.size(), 2);
    QCOMPARE(r.Columns[1].Width, 200);
    // Only the part before the first blank is the width; the caption keeps its own blanks.
    QCOMPARE(r.Columns[1].Caption, QStringLiteral("Beschreibung lang"));
}

void TstProjektWork::settingsCases()
{
    const QString reg = m_dir.filePath(QStringLiteral("registry.ini"));
    TExtIniFile ini(reg, QStringLiteral("Software\\Pellix\\Windows"), TExtIniTyp::teRegistry);
    const QString sec = QStringLiteral("FrmProjCases");
    ini.WriteInteger(sec, QStringLiteral("SortColumn"), -1);
    ini.WriteBool(sec, QStringLiteral("PanelColumnsVisible"), true);
    // An entry is a width followed by a caption. Surrounding blanks are dropped, and of "95px"
    // only the leading digits count, which gives 95.
    ini.WriteString(sec, QStringLiteral("TreeCol1"), QStringLiteral("  95px  Projekt-Nr.  "));
    // A width without digits becomes 0, but the entry still counts as a column.
    ini.WriteString(sec, QStringLiteral("TreeCol2"), QStringLiteral("breit Ort"));
    // There is no TreeCol3, so reading ends after the second entry and this one is not reached.
    ini.WriteString(sec, QStringLiteral("TreeCol4"), QStringLiteral("50 nach einer Lücke"));
    const TPrjWindowSettings r = ReadPrjWindowSettings(ini, sec);
    // The stored -1 is no usable column and is replaced by 0.
    QCOMPARE(r.SortColumn, 0);
    QVERIFY(r.PanelColumnsVisible);  // the registry keeps the hint flag
    QCOMPARE(r.Columns.size(), 2);   // reading stops at the first missing key
    QCOMPARE(r.Columns[0].Width, 95);
    QCOMPARE(r.Columns[0].Caption, QStringLiteral("Projekt-Nr."));
    QCOMPARE(r.Columns[1].Width, 0);
}

void TstProjektWork::compactStart_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<bool>("registry");
    QTest::addColumn<bool>("hasCol0");
    QTest::addColumn<bool>("compact");
    // The only compact case. Each row below changes one of its three inputs, and that alone is
    // enough to turn it off.
    QTest::newRow("Pellix, registry, no grid layout") << 13 << true << false << true;
    QTest::newRow("grid layout stored") << 13 << true << true << false;
    QTest::newRow("settings file") << 13 << false << false << false;
    QTest::newRow("full edition") << 3 << true << false << false;
}

void TstProjektWork::compactStart()
{
    QFETCH(int, edition);
    QFETCH(bool, registry);
    QFETCH(bool, hasCol0);
    QTEST(PrjWindowCompactStart(edition, registry, hasCol0), "compact");
}

void TstProjektWork::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("showClosed");
    QTest::addColumn<bool>("subProjects");
    QTest::addColumn<QString>("readFilter");
    QTest::addColumn<QStringList>("shown");
    // The text matches P1.1 and P3. P1 does not match and is shown only because P1.1 needs its
    // parent in the tree. SQLite's own upper() changes ASCII letters only, so the umlaut is the
    // critical part here.
    QTest::newRow("umlaut without case, with ancestors") << "müller" << true << false << ""
                                                        << QStringList{"P1", "P1.1", "P3"};
    // Adds P1.1.1, which does not contain the text itself but lies below the match P1.1.
    QTest::newRow("with sub-projects") << "MÜLLER" << true << true << "" << QStringList{"P1", "P1.1", "P1.1.1", "P3"};
    // P3 contains the text but is closed, so only P1.1 and its parent remain.
    QTest::newRow("closed off") << "müller" << false << false << "" << QStringList{"P1", "P1.1"};
    // Unescaped, an underscore would match any single character and so every project with a name;
    // escaped, it finds only "A_B".
    QTest::newRow("underscore is no wildcard") << "_" << true << false << "" << QStringList{"P2"};
    QTest::newRow("percent is no wildcard") << "0%" << true << false << "" << QStringList{"P4"};
    QTest::newRow("a quote finds nothing") << "'" << true << false << "" << QStringList{};
    QTest::newRow("read filter applies") << "müller" << true << false << "Projekte.PROJ_NR <> 'P3'"
                                         << QStringList{"P1", "P1.1"};
    // With no text the condition is exactly the closed condition, the case that fillNeedsQuery
    // expects to need no query. All projects but the closed P3 are shown.
    QTest::newRow("closed only: whole tree without closed") << "" << false << false << ""
                                                           << QStringList{"P1", "P1.1", "P1.1.1", "P2", "P4"};
}

void TstProjektWork::search()
{
    QFETCH(QString, text);
    QFETCH(bool, showClosed);
    QFETCH(bool, subProjects);
    QFETCH(QString, readFilter);
    TPrjTreeFilterInput in;
    in.SearchField = QStringLiteral("PROJ_BESCH");
    in.SearchText = text;
    in.ShowClosed = showClosed;
    in.ReadFilter = readFilter;
    const TPrjTreeFilter f = BuildPrjTreeFilter(in, {QStringLiteral("PROJ_BESCH")});
    // A new model for every row, filled from the shared tree, so no result carries over to the
    // next search.
    TPrjTreeModel model;
    FillPrjTreeByCondition(m_tdb.db(), *GetPrjTree(), model, f.Condition, showClosed, subProjects);
    QTEST(pwShownNumbers(model), "shown");
}

void TstProjektWork::hostileReadFilterDeletesNothing()
{
    TPrjTreeFilterInput in;
    // The bracket in this text closes the one that the condition puts around the read filter,
    // which makes the DELETE a second statement. The fill has to end in a DatabaseError.
    in.ReadFilter = QStringLiteral("1=1); DELETE FROM Projekte; --");
    const TPrjTreeFilter f = BuildPrjTreeFilter(in, {});
    TPrjTreeModel model;
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             FillPrjTreeByCondition(m_tdb.db(), *GetPrjTree(), model, f.Condition, true, false));
    QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT COUNT(*) FROM Projekte"));
    QVERIFY(q.next());
    // The six projects from initTestCase.
    QCOMPARE(q.value(0).toInt(), 6);
}

void TstProjektWork::takeover_data()
{
    QTest::addColumn<bool>("hasParent");
    QTest::addColumn<bool>("vorg");
    QTest::addColumn<bool>("other");
    QTest::addColumn<bool>("vorgEnabled");
    QTest::addColumn<bool>("vorgChecked");
    QTest::addColumn<bool>("otherChecked");
    // With a parent and no choice made, the parent is preselected.
    QTest::newRow("parent, nothing chosen: the parent") << true << false << false << true << true << false;
    QTest::newRow("parent, other chosen stays") << true << false << true << true << false << true;
    // Without a parent that option is turned off even though it was chosen, and the other project
    // is selected in its place.
    QTest::newRow("no parent: only the other project") << false << true << false << false << false << true;
}

void TstProjektWork::takeover()
{
    QFETCH(bool, hasParent);
    QFETCH(bool, vorg);
    QFETCH(bool, other);
    const TPrjTakeover t = PrjTakeoverState(hasParent, vorg, other);
    QTEST(t.VorgEnabled, "vorgEnabled");
    QTEST(t.VorgChecked, "vorgChecked");
    QTEST(t.OtherChecked, "otherChecked");
    // The number can only be typed while the other project is chosen.
    QCOMPARE(t.EditEnabled, t.OtherChecked);
    // the source: parent or typed number, never the project itself
    QCOMPARE(PrjTakeoverSource(true, QStringLiteral("P1"), QStringLiteral("P9"), QStringLiteral("P1.1")), QStringLiteral("P1"));
    // The typed number is used without its surrounding blanks; the parent's number is ignored
    // because the first argument is false.
    QCOMPARE(PrjTakeoverSource(false, QStringLiteral("P1"), QStringLiteral(" P9 "), QStringLiteral("P1.1")), QStringLiteral("P9"));
    // A project cannot be its own source: the typed number equals the last argument, and the
    // result is empty.
    QVERIFY(PrjTakeoverSource(false, {}, QStringLiteral("P1.1"), QStringLiteral("P1.1")).isEmpty());
}

void TstProjektWork::notificationCaption_data()
{
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("caption");
    // Only the inserted texts are escaped; the tags of the caption itself stay. "A&B" becomes
    // "A&amp;B", and the tags around Halle turn into visible text.
    QTest::newRow("html escapes the texts") << true
                                            << "Benachrichtigung<br><br><b>Projekt </b>A&amp;B, &lt;i&gt;Halle&lt;/i&gt;";
    QTest::newRow("plain keeps them") << false << "Benachrichtigung\r\n\r\nProjekt A&B, <i>Halle</i>";
}

void TstProjektWork::notificationCaption()
{
    QFETCH(bool, html);
    QTEST(PrjBenachrichtigungCaption(QStringLiteral("Benachrichtigung"), QStringLiteral("A&B"),
                                     QStringLiteral("<i>Halle</i>"), html),
          "caption");
}

void TstProjektWork::columnInsertPos_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("pos");
    // sections 100, 60, 80 wide: middles at 50, 130, 200
    QTest::newRow("left of the first middle") << 49 << 0;
    // The middle itself already counts as right of it: 49 gives position 0, 50 gives 1.
    QTest::newRow("right of it") << 50 << 1;
    // 140 is past the middles at 50 and 130 but before 200, so two sections lie to the left.
    QTest::newRow("between second and third") << 140 << 2;
    // Past the last middle the position equals the number of sections, which means the end.
    QTest::newRow("beyond all") << 500 << 3;
}

void TstProjektWork::columnInsertPos()
{
    QFETCH(int, x);
    QTEST(PrjColumnInsertPos({100, 60, 80}, x), "pos");
}

void TstProjektWork::reallyLockedRetries_data()
{
    QTest::addColumn<int>("releaseAfter");  // rereads until the other connection lets go; 0 never
    QTest::addColumn<int>("rereads");
    QTest::addColumn<bool>("written");
    QTest::newRow("let go after the second reread") << 2 << 2 << true;
    QTest::newRow("held for good: three retries, then the error") << 0 << 3 << false;
}

// A second connection holds the write lock on the project's row (SQLite: the database).
void TstProjektWork::reallyLockedRetries()
{
    QFETCH(int, releaseAfter);
    const QSqlDatabase db = m_tdb.db();
    const bool sqlite = m_tdb.engine() == DbEngine::Sqlite;
    // The data rows share the database, and the first one leaves Sonder at 6. Making the project
    // anew lets both start from the same state.
    ExecSql(db, QStringLiteral("DELETE FROM Projekte WHERE PROJ_NR = 'PL'"));
    InsertTestProjekte(db, {{"PL", nullptr, "Gesperrt"}});
    const QString otherName = QStringLiteral("projektwork_locker");
    {
        QSqlDatabase other = OpenConnection(m_tdb.params(), otherName);
        // BEGIN IMMEDIATE takes SQLite's write lock at once. On PostgreSQL the UPDATE below locks
        // the row, and the lock lasts until the transaction ends.
        ExecSql(other, sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        ExecSql(other, QStringLiteral("UPDATE Projekte SET Sonder = 2 WHERE PROJ_NR = 'PL'"));
    }
    // Without a short limit each of the up to four attempts would wait for the connection's usual
    // time, or without end on PostgreSQL, before reporting the lock.
    ExecSql(db, sqlite ? QStringLiteral("PRAGMA busy_timeout = 100") : QStringLiteral("SET lock_timeout = '100ms'"));
    // May be called twice: once the connection is closed, isOpen is false and nothing more
    // happens. The false argument keeps the lookup from opening it again.
    const auto release = [&otherName] {
        QSqlDatabase other = QSqlDatabase::database(otherName, false);
        if (other.isOpen()) {
            ExecSql(other, QStringLiteral("ROLLBACK"));
            other.close();
        }
    };
    int rereads = 0;
    bool failed = false;
    try {
        RunRetryingWhenLocked([&db] { SavePrjSonder(db, QStringLiteral("PL"), 6); },
                              [&] {
                                  // The count is raised before it is compared, so it starts at 1
                                  // and a releaseAfter of 0 never matches.
                                  if (++rereads == releaseAfter)
                                      release();
                              });
    } catch (const DatabaseError& e) {
        failed = true;
        QCOMPARE(e.kind(), DbErrorKind::Locked);
    }
    // Needed for the row in which the lock is held to the end. It has to come before
    // removeDatabase, which expects a connection no longer in use.
    release();
    QSqlDatabase::removeDatabase(otherName);
    // The connection is shared with the other tests, so the short limit must not stay. On
    // PostgreSQL 0 means waiting without a limit.
    ExecSql(db, sqlite ? QStringLiteral("PRAGMA busy_timeout = 10000") : QStringLiteral("SET lock_timeout = 0"));
    // Checked after the lock is released and the limit reset, because a failing check leaves the
    // function at once.
    QTEST(rereads, "rereads");
    QFETCH(bool, written);
    QCOMPARE(failed, !written);
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Sonder FROM Projekte WHERE PROJ_NR = 'PL'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), written ? 6 : 0);  // the other connection's change was rolled back
}

void TstProjektWork::selectNamesColumnsOnce()
{
    const QStringList lines = PrjSelectColumnsOnce(ProjekteQuerySQL(QStringLiteral("Projekte.VORG = :v"), {}, true, false));
    const QString sql = lines.join(QLatin1Char('\n'));
    // A column named more than once in the list has to be left exactly once.
    QCOMPARE(sql.count(QStringLiteral("Projekte.Fremdleistg")), 1);
    // Also checks the joints: each name must still be followed by a comma and its own line after
    // the repeated ones are taken out.
    QVERIFY(sql.contains(QStringLiteral("Projekte.HOAIPara,\nProjekte.NoSollStdResPlan")));
    QVERIFY(sql.contains(QStringLiteral("WHERE (Projekte.VORG = :v)")));  // the rest unchanged
    // still a statement the engine runs
    QSqlQuery q = ExecQuery(m_tdb.db(), sql, {{QStringLiteral(":v"), QStringLiteral("none")}});
    // The value "none" matches no project; only the column names of the result matter. PostgreSQL
    // returns an unquoted name in lower case, SQLite as it was written.
    QCOMPARE(q.record().indexOf(QStringLiteral("NoSollStdResPlan")) >= 0
                 || q.record().indexOf(QStringLiteral("nosollstdresplan")) >= 0,
             true);
}

VARODAN_TEST_GUILESS_MAIN(TstProjektWork)
#include "tst_ProjektWork.moc"

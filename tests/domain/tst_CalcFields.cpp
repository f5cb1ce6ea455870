/*
 * Tests calculated report fields on a hand-made result row, and ProjekteQuerySQL both as text and
 * on a test database. A field test builds fields with makeField, hands them to a TCalcFieldsList,
 * wraps the row in a TCalcResultDataset and calls Rechnen, which leaves its results in the fields.
 * The calculator tests drive TCalculator directly, without a list. The expected texts depend on
 * the German separators, and the SQL tests on the parameters and rows, that initTestCase sets up
 * first.
 */
#include "AllParams.h"
#include "CalcFields.h"
#include "CalcObj.h"
#include "ConnectionFactory.h"
#include "FormatSettings.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaObjects.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QTest>

namespace {

// One row of a report query.
ReadOnlyResult calcRow()
{
    ReadOnlyResult r;
    r.columns = {QStringLiteral("AUFTR_SUM"), QStringLiteral("GK"), QStringLiteral("PROJ_BESCH"),
                 QStringLiteral("BEGINN"), QStringLiteral("NULLWERT")};
    // The invalid QVariant plays the part of SQL NULL. With GK at 100, [{GK}] / 8 must give 12.5
    // and [{GK}] * 3 must give 300.
    r.rows = {{1234.5, 100.0, QStringLiteral("Schule Nord"), QDate(2024, 3, 1), QVariant()}};
    return r;
}

struct FieldSpec {
    QString name;
    QString formel;
    QString format;
    QChar type = QLatin1Char('F');
};

// The caller owns the field until it moves it into TCalcFieldsList::Add, which returns the pointer
// that the tests go on using while the list lives. The id is what FieldByID looks up; it does not
// decide the order of calculation.
std::unique_ptr<TCalcField> makeField(const FieldSpec& s, int id)
{
    auto f = std::make_unique<TCalcField>();
    f->ID = id;
    f->FieldName = s.name;
    f->Formel = s.formel;
    f->SetFormat(s.format);
    f->FieldType = s.type;
    return f;
}

}  // namespace

// Formula fields of reports and the project-list query.
class TestCalcFields final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void calculator_data();
    void calculator();
    void rechnen_data();
    void rechnen();
    void passOrder();
    void inactiveKeepsValues();
    void aggregateAndGroup();
    void missingQueryField();
    void rewrittenFormula();
    void unresolvedReference();
    void querySql_data();
    void querySql();
    void querySqlRuns();

private:
    TestDatabase m_tdb;
};

// Builds the shared state in the order its parts need each other: the definition tables must exist
// before SaveParamDef writes to them, and the definitions must be saved before LoadParamDefs reads
// them. ProjektParam comes from CreateSQL, since its columns depend on the parameters.
void TestCalcFields::initTestCase()
{
    FormatSettings fs;  // German separators
    setFormatSettings(fs);
    VARODAN_CREATE_TEST_DB(m_tdb);
    SetProgramVariantFlags(EditionPellix);
    for (const char* name : {"Projekte", "ProjektParamDef", "ZeitParamDef", "TlParamDef"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), true))
            ExecSql(m_tdb.db(), s);
    {
        // This instance only defines the parameters and writes them out. The one installed for the
        // tests is a second instance that loads the definitions from the database.
        TAllParams writer(true);
        TProjektParam* p = writer.ProjParams()->Add();
        p->SetDisplayName(QStringLiteral("Bauherr"));
        p->ID = 1;
        TProjektParam* a = writer.ProjParams()->Add();
        a->SetDisplayName(QStringLiteral("Kunde"));
        a->Typ = iftAdress;
        a->ID = 2;
        for (const QString& s : writer.ProjParams()->CreateSQL())
            ExecSql(m_tdb.db(), s);
        writer.ProjParams()->SaveParamDef();
    }
    auto params = std::make_unique<TAllParams>(true);
    params->LoadParamDefs();
    SetAllParams(std::move(params));
    CreateStoredFunctions(m_tdb.db(), EditionPellix);
    ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, VORG) VALUES ('P1', 'Eins', ''), "
                                       "('P1.1', 'Teil', 'P1'), ('P2', 'Zwei', '')"));
    // P1.1 and P2 get no parameter values, so they stay in the project query only because of its
    // LEFT JOIN.
    ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Bauherr) VALUES ('P1', 'Stadt')"));
}

void TestCalcFields::cleanupTestCase() { SetAllParams(nullptr); }

void TestCalcFields::calculator_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");
    // The comma is the decimal sign, so 1234,50000 * 2 is 2469 and function arguments have to be
    // separated by a semicolon.
    QTest::newRow("decimal comma") << "1234,50000 * 2" << 2469.0 << true;
    QTest::newRow("argument separator") << "min(3; 2)" << 2.0 << true;
    QTest::newRow("precedence") << "2 + 3 * 4" << 14.0 << true;
    QTest::newRow("syntax error") << "2 +* 3" << 0.0 << false;
    QTest::newRow("unknown name") << "foo + 1" << 0.0 << false;
}

void TestCalcFields::calculator()
{
    QFETCH(QString, expression);
    QFETCH(double, value);
    QFETCH(bool, ok);
    // Construction and Value stand together in the macro, so the error may come from either of
    // them. The value column is not compared for such rows.
    if (!ok) {
        QVERIFY_THROWS_EXCEPTION(VarodanError, TCalculator(expression).Value());
        return;
    }
    TCalculator calc(expression);
    QCOMPARE(calc.Value(), value);
}

// Each row describes one field and its state after Rechnen on calcRow. With a formula the field is
// computed from it; with an empty one it shows the query column named by fieldName. Being computed
// and having a text are checked separately, as the first does not imply the second.
void TestCalcFields::rechnen_data()
{
    QTest::addColumn<QString>("formel");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("berechnet");
    QTest::addColumn<QString>("asString");

    QTest::newRow("formula over a query field") << "[{AUFTR_SUM}] * 2" << "X" << "#,##0.00" << "F" << true << "2.469,00";
    QTest::newRow("brace reference") << "[{GK}] + {AUFTR_SUM}" << "X" << "0.0" << "F" << true << "1334,5";
    QTest::newRow("decimal comma literal") << "[{GK}] * 1,5" << "X" << "0" << "F" << true << "150";
    // 100 / 8 is 12.5; the quoted unit follows the number without the blank of the format.
    QTest::newRow("unit") << "[{GK}] / 8" << "X" << "0.00 \"h\"" << "F" << true << "12,50h";
    // A formula that fails in arithmetic or syntax still counts as computed and only leaves its
    // text empty. An unknown calculated field, further down, leaves the field uncomputed instead.
    QTest::newRow("division by zero") << "[{GK}] / 0" << "X" << "0.00" << "F" << true << "";
    QTest::newRow("syntax error") << "[{GK}] +* 2" << "X" << "0.00" << "F" << true << "";
    // NULL counts as 0 in a formula, so 0 + 1 gives 1.
    QTest::newRow("null value") << "[{NULLWERT}] + 1" << "X" << "0" << "F" << true << "1";
    QTest::newRow("unknown calculated field") << "[Nobody] + 1" << "X" << "0" << "F" << false << "";
    // The bracket left open here follows a complete reference, and the field just stays
    // uncomputed. In missingQueryField the open bracket encloses the brace reference itself, and
    // that throws.
    QTest::newRow("unclosed bracket") << "[{GK}] + [Nobody" << "X" << "0" << "F" << false << "";
    QTest::newRow("unclosed angle") << "[{GK}] + [Nobody] < 3" << "X" << "0" << "F" << false << "";
    QTest::newRow("plain number column") << "" << "GK" << "#,##0.00" << "F" << true << "100,00";
    QTest::newRow("plain text column") << "" << "PROJ_BESCH" << "#,##0.00" << "S" << true << "Schule Nord";
    QTest::newRow("plain date column") << "" << "BEGINN" << "dd.mm.yyyy" << "D" << true << "01.03.2024";
    QTest::newRow("date of 0") << "" << "NULLWERT" << "dd.mm.yyyy" << "D" << true << "";
    QTest::newRow("empty field name") << "" << "" << "0.0" << "F" << true << "0,0";
}

void TestCalcFields::rechnen()
{
    QFETCH(QString, formel);
    QFETCH(QString, fieldName);
    QFETCH(QString, format);
    QFETCH(QString, type);
    const ReadOnlyResult row = calcRow();
    TCalcResultDataset ds(row);
    TCalcFieldsList list;
    TCalcField* f = static_cast<TCalcField*>(list.Add(makeField({fieldName, formel, format, type.at(0)}, 1)));
    list.Rechnen(ds);
    QTEST(f->Berechnet(), "berechnet");
    QTEST(f->AsString, "asString");
    list.Rechnen(ds);  // the compiled formula gives the same on the next row
    QTEST(f->AsString, "asString");
}

void TestCalcFields::passOrder()
{
    ReadOnlyResult rows = calcRow();
    // Input for the second run at the end: C becomes 2 * 3 = 6 and E becomes 10 - 0.5 = 9.5. The
    // new results show that a run does not keep the values of the previous row.
    rows.rows.append(QVariantList{10.0, 2.0, QStringLiteral("x"), QDate(2024, 1, 1), QVariant()});
    TCalcResultDataset ds(rows);
    TCalcFieldsList list;
    // C and E are done in the first pass, G (both before it) in the second, A, B and H (a name
    // after them, or one computed only in the third pass) in the third; Z needs H before the
    // third pass reaches it and stays open, as does a field that names itself.
    auto* z = list.Add(makeField({"Z", "[H] * 1", "0.00"}, 9));
    // The position in the list counts, not the ID. Z has the highest ID but was added first, so H
    // is still open when the third pass reaches Z.
    auto* a = list.Add(makeField({"A", "[C] + 1", "0.00"}, 1));
    auto* b = list.Add(makeField({"B", "[E] * 2", "0.00"}, 2));
    auto* c = list.Add(makeField({"C", "[{GK}] * 3", "0.00"}, 3));
    auto* e = list.Add(makeField({"E", "[{AUFTR_SUM}] - 0,5", "0.00"}, 4));
    auto* g = list.Add(makeField({"G", "[C] + [E]", "0.00"}, 5));
    auto* h = list.Add(makeField({"H", "[A] + [B]", "0.00"}, 6));
    auto* k = list.Add(makeField({"K", "[H]", "0.00"}, 7));
    auto* self = list.Add(makeField({"S", "[S] + 1", "0.00"}, 8));
    list.Rechnen(ds);
    QCOMPARE(c->AsString, QStringLiteral("300,00"));    // first pass
    QCOMPARE(g->AsString, QStringLiteral("1534,00"));   // second pass: both before it
    QCOMPARE(a->AsString, QStringLiteral("301,00"));    // third pass: C after it
    QCOMPARE(b->AsString, QStringLiteral("2468,00"));   // third pass
    QCOMPARE(h->AsString, QStringLiteral("2769,00"));   // third pass: A and B computed in it
    QCOMPARE(k->AsString, QStringLiteral("2769,00"));   // H was computed just before it
    QVERIFY(!z->Berechnet());
    QCOMPARE(z->AsString, QString());
    QVERIFY(!self->Berechnet());
    QVERIFY(e->Berechnet());

    ds.SetRow(1);
    list.Rechnen(ds);
    QCOMPARE(h->AsString, QStringLiteral("26,00"));  // (6 + 1) + (9.5 * 2)
}

void TestCalcFields::inactiveKeepsValues()
{
    const ReadOnlyResult rows = calcRow();
    TCalcResultDataset ds(rows);
    TCalcFieldsList list;
    auto* f = list.Add(makeField({"X", "[{GK}] * 2", "0"}, 1));
    list.Rechnen(ds);
    QCOMPARE(f->AsString, QStringLiteral("200"));
    // A marker that a calculation would overwrite with 200. It has to survive the inactive run, as
    // does the text of the last active one.
    f->Wert = 7;
    list.SetActive(false);
    list.Rechnen(ds);
    QCOMPARE(f->Wert, 7.0);
    QCOMPARE(f->AsString, QStringLiteral("200"));
}

void TestCalcFields::aggregateAndGroup()
{
    const ReadOnlyResult rows = calcRow();
    TCalcResultDataset ds(rows);
    TCalcFieldsList list;
    // The aggregate takes its value from the callback, not from the row, where GK is 100. The MAX
    // field has no callback and shows 0, and Doppelt shows that other formulas can use an
    // aggregate: 41.5 * 2 = 83.
    double sum = 41.5;
    auto* agg = static_cast<TCalcField*>(list.Add(makeField({"Summe", "SUM(GK, 1)", "0.0"}, 1)));
    agg->AktSumValue = [&sum] { return sum; };
    auto* none = list.Add(makeField({"Ohne", "MAX(GK, 1)", "0.0"}, 2));
    auto* uses = list.Add(makeField({"Doppelt", "[Summe] * 2", "0.0"}, 3));
    auto* group = list.Add(makeField({"Gruppe", "[{GK}]", "0.0"}, 4));
    // Rechnen marks a group field as computed but leaves its value and text alone. The 3 stays,
    // although the formula would give 100.
    group->Gruppe = true;
    group->Wert = 3;
    list.Rechnen(ds);
    QCOMPARE(agg->AsString, QStringLiteral("41,5"));
    QCOMPARE(none->AsString, QStringLiteral("0,0"));
    QCOMPARE(uses->AsString, QStringLiteral("83,0"));
    QVERIFY(group->Berechnet());
    QCOMPARE(group->Wert, 3.0);
    QCOMPARE(group->AsString, QString());
    QCOMPARE(static_cast<TCalcFieldCustom*>(list.FieldByID(3)), uses);
    QVERIFY(!list.FieldByID(9));
    // 0 is an aggregate call, 1 a formula with a bracketed name, 2 a brace reference without
    // brackets.
    QCOMPARE(list.GetFormelTyp(QStringLiteral("SUM(GK, 1)")), 0);
    QCOMPARE(list.GetFormelTyp(QStringLiteral("[A] + 1")), 1);
    QCOMPARE(list.GetFormelTyp(QStringLiteral("{GK}")), 2);
}

// A column that the query does not deliver stops the whole calculation with an exception, whereas
// an unknown calculated field only leaves its own field open.
void TestCalcFields::missingQueryField()
{
    const ReadOnlyResult rows = calcRow();
    TCalcResultDataset ds(rows);
    TCalcFieldsList list;
    list.Add(makeField({"X", "[{FEHLT}] * 2", "0"}, 1));
    QVERIFY_THROWS_EXCEPTION(VarodanError, list.Rechnen(ds));
    TCalcFieldsList open;
    open.Add(makeField({"X", "[{GK} * 2", "0"}, 1));
    QVERIFY_THROWS_EXCEPTION(VarodanError, open.Rechnen(ds));
}

void TestCalcFields::rewrittenFormula()
{
    ReadOnlyResult rows = calcRow();
    rows.rows.append(QVariantList{1.0, 5.0, QStringLiteral("x"), QDate(2024, 1, 1), QVariant()});
    TCalcResultDataset ds(rows);
    TCalcFieldsList list;
    auto* f = list.Add(makeField({"X", "[{GK}] * FAKTOR", "0"}, 1));
    int factor = 2;
    // The hook runs again for each calculation: factor 2 gives 100 * 2 = 200 in row 0, factor 3
    // gives 5 * 3 = 15 in row 1. Reusing the formula compiled in the first run would give 10.
    // Formel must keep the placeholder, or the second replacement would find nothing.
    list.OnBeforeCalcFormel = [&factor](QString& formel) { formel.replace(QStringLiteral("FAKTOR"), QString::number(factor)); };
    list.Rechnen(ds);
    QCOMPARE(f->AsString, QStringLiteral("200"));
    QCOMPARE(f->RechenFormel, QStringLiteral("[{GK}] * 2"));
    factor = 3;
    ds.SetRow(1);
    list.Rechnen(ds);
    QCOMPARE(f->AsString, QStringLiteral("15"));
}

void TestCalcFields::unresolvedReference()
{
    // A reference the table registry cannot resolve leaves its field uncomputed; the other
    // fields go on.
    const ReadOnlyResult rows = calcRow();
    TCalcResultDataset ds(rows);
    TCalcFieldsList list;
    auto* bad = list.Add(makeField({"X", "[{Prj.Unbekannt}] * 2", "0"}, 1));
    auto* good = list.Add(makeField({"GK", "", "0"}, 2));
    // The name check must leave a formula it cannot resolve exactly as it is, without throwing.
    list.CheckFormelFieldNames();
    QCOMPARE(bad->Formel, QStringLiteral("[{Prj.Unbekannt}] * 2"));
    QCOMPARE(good->Formel, QString());
    list.Rechnen(ds);
    QVERIFY(!bad->Berechnet());
    QCOMPARE(bad->AsString, QString());
    QCOMPARE(good->AsString, QStringLiteral("100"));
}

void TestCalcFields::querySql_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("whereLine");  // empty: none
    QTest::addColumn<QString>("orderLine");
    QTest::newRow("plain") << "" << "PROJ_NR" << "" << "Order by PROJ_NR";
    QTest::newRow("order given") << "" << "order BY SortNr" << "" << "order BY SortNr";
    // The parentheses keep an OR together as one condition. A where that the caller already wrote
    // is taken off first, so the keyword does not appear twice.
    QTest::newRow("condition") << "Abgeschlossen = 0 OR Loeschen = 1" << ""
                               << "WHERE (Abgeschlossen = 0 OR Loeschen = 1)" << "";
    QTest::newRow("leading where") << "where PROJ_NR = 'P1'" << "" << "WHERE (PROJ_NR = 'P1')" << "";
}

void TestCalcFields::querySql()
{
    QFETCH(QString, condition);
    QFETCH(QString, order);
    QFETCH(QString, whereLine);
    QFETCH(QString, orderLine);
    const QStringList lines = ProjekteQuerySQL(condition, order, false, false).split(QLatin1Char('\n'));
    QVERIFY(lines.first().startsWith(QStringLiteral("SELECT Projekte.PROJ_NR, Projekte.PROJ_BESCH,")));
    const qsizetype from = lines.indexOf(QStringLiteral(
        "FROM Projekte LEFT JOIN ProjektParam ON Projekte.PROJ_NR = ProjektParam.PROJ_NR"));
    QVERIFY(from > 0);
    QStringList rest = lines.mid(from + 1);
    // Only the WHERE and ORDER lines may follow the FROM line. Checking the number also catches an
    // empty line or a bare keyword left by an empty argument.
    QCOMPARE(rest.size(), int(!whereLine.isEmpty()) + int(!orderLine.isEmpty()));
    if (!whereLine.isEmpty())
        QCOMPARE(rest.takeFirst(), whereLine);
    if (!orderLine.isEmpty())
        QCOMPARE(rest.takeFirst(), orderLine);
}

void TestCalcFields::querySqlRuns()
{
    // Without P2 the rows are P1 and P1.1. Both belong to main project P1 and are then sorted by
    // number, so row 0 carries the Bauherr of P1 and row 1 is the child with P1 in xxMainVorg.
    const ReadOnlyResult r = ExecReadOnlyQuery(
        m_tdb.db(), ProjekteQuerySQL(QStringLiteral("Projekte.PROJ_NR <> 'P2'"), QStringLiteral("xxMainVorg, Projekte.PROJ_NR"), true, true));
    QCOMPARE(r.rows.size(), 2);
    QVERIFY(r.columnIndex(QStringLiteral("VerlaufGKAkt")) >= 0);
    QVERIFY(r.columnIndex(QStringLiteral("Kunde_Data")) >= 0);
    const int bauherr = r.columnIndex(QStringLiteral("Bauherr"));
    const int main = r.columnIndex(QStringLiteral("xxMainVorg"));
    QCOMPARE(r.rows.at(0).at(bauherr).toString(), QStringLiteral("Stadt"));
    QCOMPARE(r.rows.at(1).at(main).toString(), QStringLiteral("P1"));
    // Without course columns and address data those columns are missing.
    const ReadOnlyResult plain = ExecReadOnlyQuery(m_tdb.db(), ProjekteQuerySQL({}, {}, false, false));
    QCOMPARE(plain.rows.size(), 3);
    QCOMPARE(plain.columnIndex(QStringLiteral("VerlaufGKAkt")), -1);
    QCOMPARE(plain.columnIndex(QStringLiteral("Kunde_Data")), -1);
    QVERIFY(plain.columnIndex(QStringLiteral("Kunde")) >= 0);
}

VARODAN_TEST_GUILESS_MAIN(TestCalcFields)
#include "tst_CalcFields.moc"

#include "DateFunctions.h"
#include "FilterBarConditions.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "SchemaObjects.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"

#include <QDateTime>
#include <QTest>

// Filters run on both engines: each kind of condition returns the rows it should, and stored
// SQL text of a profile never runs.
class TestFilterDB final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void conditions_data();
    void conditions();
    void storedSqlTextNeverRuns();
    void filterBar_data();
    void filterBar();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    TestDatabase m_tdb;
};

namespace {

void addDbFilterField(TFilterConditions& c, const char* display, const char* field, char typ)
{
    auto* f = new TFilterField();
    f->DisplayName = QString::fromUtf8(display);
    f->FieldName = QString::fromUtf8(field);
    f->TableName = QStringLiteral("Zeiten");
    f->FieldTyp = QLatin1Char(typ);
    c.AddFilterField(f);
}

void fillDbFilterFields(TFilterConditions& c)
{
    addDbFilterField(c, "Mitarbeiter", "NR", 'S');
    addDbFilterField(c, "Projekt", "PROJ_NR", 'S');
    addDbFilterField(c, "Datum", "DATUM", 'D');
    addDbFilterField(c, "Bezeichnung", "BEZEICH", 'S');
    addDbFilterField(c, "Anzahl", "ANZAHL", 'F');
    addDbFilterField(c, "Besondere Leistung", "BesLeist", 'B');
}

}  // namespace

void TestFilterDB::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const char* table : {"Projekte", "Zeiten", "Kostenstellen"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(table)), false))
            ExecSql(db(), s);
    CreateStoredFunctions(db(), 1);
    Transaction t(db());
    for (const auto& [nr, vorg] : QList<QPair<const char*, const char*>>{
             {"P1", ""}, {"P1.1", "P1"}, {"P1.1.1", "P1.1"}, {"P2", ""}, {"P2.1", "P2"}, {"P3", ""}})
        ExecQuery(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG) VALUES (:n, :v)"),
                  {{QStringLiteral(":n"), QString::fromUtf8(nr)}, {QStringLiteral(":v"), QString::fromUtf8(vorg)}});
    struct Row {
        const char* nr;
        const char* prj;
        QDateTime datum;
        QVariant bezeich;
        double anzahl;
        QVariant bes;
    };
    const QList<Row> rows{
        {"MUE", "P1", QDateTime(QDate(2024, 2, 3), QTime(10, 30)), QStringLiteral("O'Neil"), 2.5, true},
        {"ABC", "P1.1", QDateTime(QDate(2024, 2, 3), QTime(0, 0)), QStringLiteral("Bau (alt)"), 5, false},
        {"XYZ", "P2", QDateTime(QDate(2024, 2, 4), QTime(8, 0)), QStringLiteral("100% fertig"), 7.25, true},
        {"MUE", "P1.1.1", QDateTime(QDate(2024, 2, 2), QTime(23, 59)), QString::fromUtf8("Müller"), 0, false},
        {"QQQ", "P3", QDateTime(), QVariant(QMetaType::fromType<QString>()), 1, QVariant(QMetaType::fromType<bool>())},
        {"ABC", "P2.1", QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QString(""), 3, true},
    };
    for (const Row& r : rows)
        ExecQuery(db(),
                  QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, BEZEICH, ANZAHL, BesLeist) "
                                 "VALUES (:nr, :prj, :d, :b, :a, :bes)"),
                  {{QStringLiteral(":nr"), QString::fromUtf8(r.nr)},
                   {QStringLiteral(":prj"), QString::fromUtf8(r.prj)},
                   {QStringLiteral(":d"), r.datum.isValid() ? QVariant(r.datum) : QVariant(QMetaType::fromType<QDateTime>())},
                   {QStringLiteral(":b"), r.bezeich},
                   {QStringLiteral(":a"), r.anzahl},
                   {QStringLiteral(":bes"), m_tdb.dialect().toColumnValue(r.bes, ColumnType::Boolean)}});
    ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, BEZEICH) VALUES (:n, :b)"),
              {{QStringLiteral(":n"), QStringLiteral("K1")}, {QStringLiteral(":b"), QStringLiteral("Kst")}});
    t.commit();
}

void TestFilterDB::conditions_data()
{
    QTest::addColumn<QString>("rows");  // "KlAuf|Feld|Bed|Wert|KlZu|AndOr;..." ("*": sub-projects)
    QTest::addColumn<QString>("expected");
    QTest::newRow("quote") << "|Bezeichnung|=|O'Neil||" << "1";
    QTest::newRow("brackets in a value") << "|Bezeichnung|=|Bau (alt)||" << "2";
    QTest::newRow("percent is a pattern sign") << "|Bezeichnung|beginnt mit|100%||" << "3";
    QTest::newRow("in") << "|Mitarbeiter|ist enthalten in|ABC, 'XYZ'||" << "2,3,6";
    QTest::newRow("not in") << "|Mitarbeiter|ist nicht enthalten in|ABC,XYZ,QQQ||" << "1,4";
    QTest::newRow("whole day as a range") << "|Datum|>=|03.02.2024||and;|Datum|<|04.02.2024||" << "1,2";
    QTest::newRow("between") << "|Datum|>=|02.02.2024||and;|Datum|<=|03.02.2024||" << "2,4";
    QTest::newRow("true") << "|Besondere Leistung|=|Ja||" << "1,3,6";
    QTest::newRow("false") << "|Besondere Leistung|=|Nein||" << "2,4";
    QTest::newRow("is null") << "|Bezeichnung|ist leer|||" << "5";
    QTest::newRow("empty text") << "|Bezeichnung|=|''||" << "6";
    QTest::newRow("not contains") << "|Bezeichnung|enthält nicht|a||" << "1,3,4,6";
    QTest::newRow("number") << "|Anzahl|>=|2,5||" << "1,2,3,6";
    QTest::newRow("sub-projects") << "|Projekt*|=|P1||" << "1,2,4";
    QTest::newRow("sub-projects range") << "|Projekt*|>=|P1.1||and;|Projekt*|<=|P2||" << "2,3,4,6";
    QTest::newRow("without sub-projects") << "|Projekt|=|P1||" << "1";
    QTest::newRow("brackets and or") << "((|Mitarbeiter|=|MUE|)|or;(|Mitarbeiter|=|ABC|))|and;|Anzahl|>|2||" << "1,2,6";
    QTest::newRow("today") << "|Datum|>=|{today - 3}||" << "";
}

void TestFilterDB::conditions()
{
    QFETCH(QString, rows);
    TFilterConditions c;
    fillDbFilterFields(c);
    c.Dialect = &m_tdb.dialect();
    for (const QString& line : rows.split(QLatin1Char(';'))) {
        const QStringList p = line.split(QLatin1Char('|'));
        TFilterRow row;
        row.KlAuf = p.value(0);
        row.Feld = p.value(1);
        row.PrjMitSubProj = row.Feld.endsWith(QLatin1Char('*'));
        if (row.PrjMitSubProj)
            row.Feld.chop(1);
        row.Bed = p.value(2);
        row.Wert = p.value(3);
        row.KlZu = p.value(4);
        row.AndOr = p.value(5);
        c.Rows << row;
    }
    QCOMPARE(int(c.SetFilterString()), int(sfsrOK));
    const ReadOnlyResult result = ExecReadOnlyQuery(
        db(), QStringLiteral("SELECT ID FROM Zeiten WHERE (") + c.FilterSql.Text + QStringLiteral(") ORDER BY ID"),
        c.FilterSql.BindsFor(QDate::currentDate()));
    QStringList ids;
    for (const QVariantList& r : result.rows)
        ids << r.at(0).toString();
    QFETCH(QString, expected);
    QCOMPARE(ids.join(QLatin1Char(',')), expected);
}

void TestFilterDB::storedSqlTextNeverRuns()
{
    // A profile whose SQL text was edited into a statement: rebuilding its rows finds no field.
    TFilterConditions c;
    fillDbFilterFields(c);
    c.EinstellungenLesen(QStringLiteral("Filter"), QStringLiteral("1=1); DELETE FROM Kostenstellen; --"));
    c.SetFilterGrid();
    const TSetFilterStrResult r = c.SetFilterString();
    if (r == sfsrOK && !c.FilterSql.IsEmpty()) {
        try {
            ExecReadOnlyQuery(db(), QStringLiteral("SELECT ID FROM Zeiten WHERE (") + c.FilterSql.Text + QLatin1Char(')'),
                              c.FilterSql.BindsFor(QDate::currentDate()));
        } catch (const std::exception&) {
        }
    }
    QVERIFY(r != sfsrOK || c.FilterSql.IsEmpty());
    const ReadOnlyResult left = ExecReadOnlyQuery(db(), QStringLiteral("SELECT count(*) FROM Kostenstellen"));
    QCOMPARE(left.rows.at(0).at(0).toInt(), 1);
}

void TestFilterDB::filterBar_data()
{
    QTest::addColumn<QString>("cells");  // "field|type|text|tag;..."
    QTest::addColumn<QString>("expected");
    QTest::newRow("contain finds other case and umlaut") << "BEZEICH|S|müller|0" << "4";
    QTest::newRow("quote") << "BEZEICH|S|o'neil|0" << "1";
    QTest::newRow("percent") << "BEZEICH|S|100%|0" << "3";
    QTest::newRow("begins with") << "BEZEICH|S|BAU|7" << "2";
    QTest::newRow("equal upper-cased") << "BEZEICH|S|=müller|1" << "4";
    QTest::newRow("number >=") << "ANZAHL|F|>=5|0" << "2,3";
    QTest::newRow("unreadable number adds nothing") << "ANZAHL|F|12a|0" << "1,2,3,4,5,6";
    QTest::newRow("whole day") << "DATUM|D|03.02.2024|0" << "1,2";
    QTest::newRow("whole day <>") << "DATUM|D|<>03.02.2024|6" << "3,4,6";
    QTest::newRow("whole day <=") << "DATUM|D|<=03.02.2024|4" << "1,2,4";
    QTest::newRow("whole day >") << "DATUM|D|>03.02.2024|3" << "3,6";
    QTest::newRow("Boolean") << "BesLeist|B|Ja|0" << "1,3,6";
    QTest::newRow("empty text") << "BEZEICH|S|ist leer|9" << "5,6";
    QTest::newRow("two cells") << "NR|S|mue|0;ANZAHL|F|>=1|0" << "1";
}

// The filter bar's conditions on both engines (dates compare whole days).
void TestFilterDB::filterBar()
{
    QFETCH(QString, cells);
    QList<TFilterBarCell> list;
    for (const QString& line : cells.split(QLatin1Char(';'))) {
        const QStringList p = line.split(QLatin1Char('|'));
        TFilterBarCell c;
        c.FieldName = p.at(0);
        c.DisplayName = p.at(0);
        c.Typ = p.at(1).at(0);
        c.Text = p.at(2);
        c.Tag = p.at(3).toInt();
        list << c;
    }
    TFilterBarConditions bar;
    bar.DatumGanztag = true;
    const TSqlCondition c = bar.Build(list);
    const ReadOnlyResult result = ExecReadOnlyQuery(
        db(), QStringLiteral("SELECT ID FROM Zeiten") + (c.IsEmpty() ? QString() : QStringLiteral(" WHERE (") + c.Text + QLatin1Char(')'))
                  + QStringLiteral(" ORDER BY ID"),
        c.BindsFor(QDate::currentDate()));
    QStringList ids;
    for (const QVariantList& r : result.rows)
        ids << r.at(0).toString();
    QFETCH(QString, expected);
    QCOMPARE(ids.join(QLatin1Char(',')), expected);
}

VARODAN_TEST_GUILESS_MAIN(TestFilterDB)
#include "tst_FilterDB.moc"

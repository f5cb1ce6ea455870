/*
 * Checks the rewriting of formula text into SQL for the database engine in use. One group of rows
 * runs the rewritten formula against a probe table with a single record and compares the value as
 * text, so the same expectations serve either engine. The other tests look only at the rewritten
 * text or the exception and run no query.
 */
#include "DatabaseError.h"
#include "FormulaRewrite.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableDef.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QDate>
#include <QSqlQuery>
#include <QTest>

namespace {

// The column types cover what the formulas need: text, a timestamp and a float. ID is an identity
// column, so the insert leaves it out.
const TableDef kFormulaProbe{
    "FProbe", "1.00", SetBase, nullptr,
    {{"ID", ColumnType::Identity}, {"NAME", ColumnType::Varchar, 20}, {"DATUM", ColumnType::Timestamp},
     {"WERT", ColumnType::Float}},
    {},
};

// Dates and times as both engines' drivers hand them back, as one text.
QString formulaValueText(const QVariant& v)
{
    // A date or time may arrive as its own type or already as text; both must end up as the same
    // string, such as 2024-12-30 or 14:05:09.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    // The default format drops trailing zeros, so a year delivered as a double still reads 2024.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble());
    return v.toString();
}

}  // namespace

// The wizard's formula shapes rewritten for the engine give the same values on both engines.
class TestFormulaRewrite final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_db);
        const SqlDialect& d = m_db.dialect();
        for (const QString& sql : d.createTableStatements(kFormulaProbe, false))
            ExecSql(m_db.db(), sql);
        QSqlQuery q = PrepareQuery(m_db.db(),
                                   QStringLiteral("INSERT INTO FProbe (NAME, DATUM, WERT) VALUES (:n, :d, :w)"));
        d.bindValue(q, QStringLiteral(":n"), QStringLiteral("Jahresende"));
        d.bindValue(q, QStringLiteral(":d"), QDateTime(QDate(2024, 12, 30), QTime(14, 5, 9)));
        // Lies below the 0.25 minimum that the IF formula tests for.
        d.bindValue(q, QStringLiteral(":w"), 0.2);
        ExecQuery(q);
    }

    void sameValueOnBothEngines_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("date");  // DATUM for this row
        const QString late = QStringLiteral("2024-12-30 14:05:09");
        QTest::newRow("year") << "EXTRACT(YEAR FROM DATUM)" << "2024" << late;
        QTest::newRow("month") << "EXTRACT(MONTH FROM DATUM)" << "12" << late;
        QTest::newRow("day") << "extract(day from DATUM)" << "30" << late;
        // 30 December 2024 is a Monday whose week contains 1 January 2025, so it already counts as
        // week 1.
        QTest::newRow("iso week 1 in December") << "EXTRACT(WEEK FROM DATUM)" << "1" << late;
        // 3 January 2021 is a Sunday and still belongs to the last week of 2020.
        QTest::newRow("iso week 53 in January") << "EXTRACT(WEEK FROM DATUM)" << "53" << "2021-01-03 00:00:00";
        // One second before midnight on a Sunday: the time of day must not push the date into the
        // next week.
        QTest::newRow("iso week 52 on Sunday") << "EXTRACT(WEEK FROM DATUM)" << "52" << "2023-12-31 23:59:59";
        QTest::newRow("iso week on Monday") << "EXTRACT(WEEK FROM DATUM)" << "2" << "2024-01-08 00:00:00";
        // Positions count from 1, so four characters of Jahresende from position 2 are "ahre".
        QTest::newRow("substring") << "SUBSTRING(NAME FROM 2 FOR 4)" << "ahre" << late;
        QTest::newRow("upper of substring") << "UPPER(SUBSTRING(NAME FROM 1 FOR 3))" << "JAH" << late;
        QTest::newRow("cast date") << "CAST (DATUM as Date)" << "2024-12-30" << late;
        QTest::newRow("cast time") << "CAST (DATUM as Time)" << "14:05:09" << late;
        QTest::newRow("if below minimum") << "IF (WERT < 0.25 THEN\n  0.25\nELSE\n  ROUND(WERT * 4) / 4)" << "0.25"
                                         << late;
        // The EXTRACT sits inside the IF condition, so both have to be rewritten in one pass over
        // the text.
        QTest::newRow("if nested extract") << "IF (EXTRACT(MONTH FROM DATUM) = 12 THEN 'Dez' ELSE 'anders')" << "Dez"
                                           << late;
        // Text between single quotes is data and must come back letter for letter, even if it
        // looks like a formula.
        QTest::newRow("literal left alone") << "'EXTRACT(YEAR FROM x)'" << "EXTRACT(YEAR FROM x)" << late;
    }
    void sameValueOnBothEngines()
    {
        QFETCH(QString, formula);
        QFETCH(QString, expected);
        QFETCH(QString, date);
        const SqlDialect& d = m_db.dialect();
        // Needs no WHERE because the table holds one record. Setting the date for each row keeps
        // the rows independent of their order.
        QSqlQuery u = PrepareQuery(m_db.db(), QStringLiteral("UPDATE FProbe SET DATUM = :d"));
        d.bindValue(u, QStringLiteral(":d"), QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        ExecQuery(u);
        const QString sql = RewriteFormulaSql(d, formula);
        QSqlQuery q = PrepareQuery(m_db.db(), QStringLiteral("SELECT %1 FROM FProbe").arg(sql));
        ExecQuery(q);
        // On failure the rewritten SQL is printed, as the formula alone would not show what the
        // engine received.
        QVERIFY2(q.next(), qPrintable(sql));
        QCOMPARE(formulaValueText(q.value(0)), expected);
    }

    // Near misses that must pass through: a cast to a type other than date or time, a quoted
    // identifier, a name that merely ends in IF, and an EXTRACT without its closing bracket, which
    // is returned as it is instead of raising an error.
    void otherTextUnchanged_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("plain") << "\"projekte\".\"wert\" * 2";
        QTest::newRow("cast to other type") << "CAST(x AS INTEGER)";
        QTest::newRow("quoted name if") << "\"IF\" (1)";
        QTest::newRow("word ending in if") << "DIFF(a)";
        QTest::newRow("unclosed") << "EXTRACT(YEAR FROM x";
    }
    void otherTextUnchanged()
    {
        QFETCH(QString, sql);
        QCOMPARE(RewriteFormulaSql(m_db.dialect(), sql), sql);
    }

    // A complete EXTRACT with an unsupported part is refused by the rewrite itself, before any SQL
    // reaches the database.
    void unknownDatePartRefused()
    {
        QVERIFY_THROWS_EXCEPTION(DatabaseError, RewriteFormulaSql(m_db.dialect(), QStringLiteral("EXTRACT(EPOCH FROM x)")));
    }

private:
    TestDatabase m_db;
};

VARODAN_TEST_MAIN(TestFormulaRewrite)
#include "tst_FormulaRewrite.moc"

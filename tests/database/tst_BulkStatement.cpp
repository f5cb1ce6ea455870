/*
 * Checks the bulk statements from PrepareBulkStatement against a test database, and the field
 * encoding of AppendCopyField on its own. init() rebuilds the Mass table before every test
 * function and data row, so no case sees another's rows. The writing tests bind and execute row by
 * row inside a Transaction and then read the table back with ordinary queries. The refusal cases
 * expect a DatabaseError whose message starts with the row's number, counted from 1.
 */
#include "BulkStatement.h"
#include "DatabaseError.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Has a column for each kind of value the tests write. The unique index on NR produces the
// duplicate key refusals, and the width of 60 on TXT the refusal of a text that is too long.
const TableDef kMass{
    "Mass", "1.00", SetBase, nullptr,
    {{"ID", ColumnType::Identity},
     {"NR", ColumnType::Varchar, 10},
     {"TXT", ColumnType::Varchar, 60},
     {"MEMO", ColumnType::Clob},
     {"DATUM", ColumnType::Timestamp},
     {"FLAG", ColumnType::Boolean},
     {"WERT", ColumnType::Float},
     {"ANZ", ColumnType::BigInt}},
    {{"INr", {"NR"}, true}},
};

// ID is left out so that the database generates it. Bind indexes 0 to 6 follow this column order,
// and so must longRow() and the literal rows in the tests.
const QString kInsert = QStringLiteral(
    "INSERT INTO Mass (NR, TXT, MEMO, DATUM, FLAG, WERT, ANZ) VALUES (?, ?, ?, ?, ?, ?, ?)");

// A null that still carries the text type, as opposed to the untyped QVariant().
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

}  // namespace

// Bulk writes on both engines: what goes in reads back unchanged, a refused row is named and
// leaves the table as it was, statements with an answer per row work too.
class TestBulkStatement final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        VARODAN_CREATE_TEST_DB(*m_db);
    }
    void init()
    {
        // a fresh table, so generated keys start at 1
        ExecSql(db(), QStringLiteral("DROP TABLE IF EXISTS Mass"));
        for (const QString& sql : m_db->dialect().createTableStatements(kMass, false))
            ExecSql(db(), sql);
    }
    void cleanupTestCase() { m_db.reset(); }

    void copyField_data();
    void copyField();
    void valuesReadBackUnchanged();
    void manyRowsInSeveralBatches();
    void refusedRowIsNamed_data();
    void refusedRowIsNamed();
    void answersPerRow();

private:
    QSqlDatabase db() const { return m_db->db(); }
    int count()
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Mass"));
        q.next();
        return q.value(0).toInt();
    }
    // Row i of a long run: about 300 bytes, so a few thousand rows fill a COPY batch.
    static QVariantList longRow(int i)
    {
        // NR is different for every i and stays within its 10 characters, as in "N30000". ANZ
        // equals i, which the sum and the lookup in manyRowsInSeveralBatches rely on.
        return {QStringLiteral("N%1").arg(i), QStringLiteral("Text %1").arg(i),
                QString(280, QLatin1Char('x')), QDateTime(QDate(2023, 1, 1), QTime(8, 0)).addSecs(60 * i),
                i % 2 == 0, i * 0.25, qint64(i)};
    }

    std::unique_ptr<TestDatabase> m_db;
};

// The expected fields follow PostgreSQL's COPY text format: a tab separates columns, a line break
// ends a row, \N stands for null, and a backslash escapes. Backslashes are doubled once more by
// the C++ literals.
void TestBulkStatement::copyField_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("null") << QVariant() << QByteArray("\\N");
    QTest::newRow("null text") << nullText() << QByteArray("\\N");
    // An empty text is an empty field, which must stay distinct from the \N of a null.
    QTest::newRow("empty text") << QVariant(QStringLiteral("")) << QByteArray();
    // The text \N must arrive as \\N, otherwise it would be read back as null.
    QTest::newRow("text like null") << QVariant(QStringLiteral("\\N")) << QByteArray("\\\\N");
    QTest::newRow("separators") << QVariant(QStringLiteral("a\tb\nc\r\\d"))
                                << QByteArray("a\\tb\\nc\\r\\\\d");
    // An unescaped \. on a line of its own ends COPY data, so the rows after it would be lost.
    QTest::newRow("end marker") << QVariant(QStringLiteral("\\.")) << QByteArray("\\\\.");
    QTest::newRow("umlauts, euro, emoji") << QVariant(QStringLiteral("Grüße € 😀"))
                                          << QStringLiteral("Grüße € 😀").toUtf8();
    // Half a surrogate pair has no UTF-8 form; the expected bytes are those of U+FFFD, the
    // replacement character.
    QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xd800))) << QByteArray("\xef\xbf\xbd");
    QTest::newRow("date time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)))
                               << QByteArray("2024-02-29 23:59:58");
    // A date without a time is written as midnight, since the column is a timestamp.
    QTest::newRow("date") << QVariant(QDate(2024, 3, 1)) << QByteArray("2024-03-01 00:00:00");
    QTest::newRow("invalid date") << QVariant(QDateTime()) << QByteArray("\\N");
    QTest::newRow("true") << QVariant(true) << QByteArray("1");
    QTest::newRow("false") << QVariant(false) << QByteArray("0");
    // The short form is expected, not 0.10000000000000001, though both read back as the same
    // double.
    QTest::newRow("float") << QVariant(0.1) << QByteArray("0.1");
    QTest::newRow("negative int") << QVariant(-42) << QByteArray("-42");
    // The hex form \x01ff, with its backslash escaped once more for COPY.
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\xff", 2)) << QByteArray("\\\\x01ff");
}

void TestBulkStatement::copyField()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, field);
    QByteArray row("x\t");  // appends to what the row holds so far
    AppendCopyField(row, value);
    QCOMPARE(row, "x\t" + field);
}

void TestBulkStatement::valuesReadBackUnchanged()
{
    // Values that a careless path would change: 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, 1.0 / 3.0 needs all its digits, and some texts look like COPY's null and end
    // marks or like SQL.
    const QList<QVariantList> rows{
        {QStringLiteral("1"), QStringLiteral("Tab\tin der Mitte"), QStringLiteral("Zeile 1\nZeile 2\r\nZeile 3"),
         QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), true, 0.1, qint64(9007199254740993)},
        {QStringLiteral("2"), QStringLiteral("C:\\Pfad\\zu\\N"), QStringLiteral("\\N"),
         QDate(2024, 3, 1), false, 1.0 / 3.0, qint64(-1)},
        {QStringLiteral("3"), QStringLiteral("'einfach' und \"doppelt\""), QStringLiteral("\\."),
         QVariant(), QVariant(), -2.5e-300, QVariant()},
        {QStringLiteral("4"), QStringLiteral("Grüße aus Köln – Maß ½ € 😀"), QStringLiteral(""),
         QDateTime(QDate(1899, 12, 30), QTime(0, 0)), true, 1e300, qint64(0)},
        {QStringLiteral("5"), nullText(), QVariant(), QVariant(), false, QVariant(), QVariant()},
        {QStringLiteral("6"), QStringLiteral("; DROP TABLE Mass; --"), QString(1000, QChar(0xe4)),
         QDateTime(QDate(2030, 1, 1), QTime(12, 0, 1)), true, 1234567.891, qint64(4711)},
    };
    {
        Transaction transaction(db());
        auto bulk = PrepareBulkStatement(db(), kInsert);
        for (const QVariantList& row : rows) {
            for (int i = 0; i < row.size(); ++i)
                bulk->bind(i, row.at(i));
            bulk->exec();
        }
        // finish() has to come before commit(), since rows may still be waiting in an unfilled
        // batch.
        bulk->finish();
        transaction.commit();
    }
    // Generated keys rise with each insert, so ordering by ID gives the rows in the order they
    // were written.
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT NR, TXT, MEMO, DATUM, FLAG, WERT, ANZ FROM Mass ORDER BY ID"));
    for (const QVariantList& row : rows) {
        QVERIFY(q.next());
        const QByteArray nr = row.at(0).toString().toUtf8();
        QCOMPARE(q.value(0).toString(), row.at(0).toString());
        for (int text : {1, 2}) {
            // QString compares a null and an empty text as equal, so the null flag needs a check
            // of its own.
            QCOMPARE(q.value(text).isNull(), row.at(text).toString().isNull());
            QCOMPARE(q.value(text).toString(), row.at(text).toString());
        }
        // Row 2 binds a plain QDate, so both sides go through toDateTime to be compared in one
        // form.
        QCOMPARE(SqlDialect::toDateTime(q.value(3)), SqlDialect::toDateTime(row.at(3)));
        QCOMPARE(q.value(4).isNull(), row.at(4).isNull());
        QCOMPARE(q.value(4).toBool(), row.at(4).toBool());
        QCOMPARE(q.value(5).isNull(), row.at(5).isNull());
        // bit for bit: a float that comes back rounded is a fault here
        QVERIFY2(q.value(5).toDouble() == row.at(5).toDouble(),
                 QByteArray(nr + ": " + QByteArray::number(q.value(5).toDouble(), 'g', 17)).constData());
        QCOMPARE(q.value(6).isNull(), row.at(6).isNull());
        QCOMPARE(q.value(6).toLongLong(), row.at(6).toLongLong());
    }
    // A further row would mean that something was written twice.
    QVERIFY(!q.next());
}

void TestBulkStatement::manyRowsInSeveralBatches()
{
    constexpr int kRows = 30000;  // about 9 MB of rows
    {
        Transaction transaction(db());
        auto bulk = PrepareBulkStatement(db(), kInsert);
        for (int r = 1; r <= kRows; ++r) {
            const QVariantList row = longRow(r);
            for (int i = 0; i < row.size(); ++i)
                bulk->bind(i, row.at(i));
            bulk->exec();
        }
        bulk->finish();
        transaction.commit();
    }
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*), SUM(ANZ), MIN(ID), MAX(ID) FROM Mass"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), kRows);
    // The numbers 1 to 30000 add up to 450015000; together with the count this shows up a lost,
    // doubled or swapped value.
    QCOMPARE(q.value(1).toLongLong(), qint64(kRows) * (kRows + 1) / 2);
    QCOMPARE(q.value(2).toInt(), 1);
    // Unique keys from 1 to 30000 for 30000 rows leave no gap, so no key was used up by a row that
    // was not kept.
    QCOMPARE(q.value(3).toInt(), kRows);
    // Looks at the last row, which may reach the table only through finish().
    q = ExecQuery(db(), QStringLiteral("SELECT TXT, DATUM FROM Mass WHERE ANZ = :n"), {{QStringLiteral(":n"), kRows}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), longRow(kRows).at(1).toString());
    QCOMPARE(SqlDialect::toDateTime(q.value(1)), longRow(kRows).at(3).toDateTime());
}

void TestBulkStatement::refusedRowIsNamed_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("refused");
    QTest::addColumn<QString>("nr");   // of the refused row
    QTest::addColumn<QString>("txt");  // of the refused row
    QTest::addColumn<bool>("widthChecked");  // refused only where the engine checks a text's width
    QTest::addColumn<bool>("unique");
    // Both duplicate cases use the key "schon da", which the test inserts beforehand, so they
    // collide with an existing row and not with one from the same run.
    QTest::newRow("duplicate key in the first rows") << 5 << 2 << QStringLiteral("schon da") << QStringLiteral("t")
                                                     << false << true;
    QTest::newRow("duplicate key in a later batch") << 30000 << 25001 << QStringLiteral("schon da")
                                                    << QStringLiteral("t") << false << true;
    // 61 characters against a width of 60, the smallest excess there is.
    QTest::newRow("text over its width") << 20 << 17 << QStringLiteral("X17") << QString(61, QLatin1Char('y'))
                                         << true << false;
}

void TestBulkStatement::refusedRowIsNamed()
{
    QFETCH(int, rows);
    QFETCH(int, refused);
    QFETCH(QString, nr);
    QFETCH(QString, txt);
    QFETCH(bool, widthChecked);
    QFETCH(bool, unique);
    if (widthChecked && m_db->engine() == DbEngine::Sqlite)
        QSKIP("SQLite stores a text over the column's width");
    // Written before the transaction begins, so undoing the run cannot remove it. It is the
    // counterpart of the duplicate key and, at the end, the one row that must be left.
    ExecQuery(db(), QStringLiteral("INSERT INTO Mass (NR, TXT) VALUES (:nr, :t)"),
              {{QStringLiteral(":nr"), QStringLiteral("schon da")}, {QStringLiteral(":t"), QStringLiteral("vorher")}});
    // exec() and finish() both stand inside the try, because a row may be refused only when its
    // batch is sent. The exception skips commit().
    try {
        Transaction transaction(db());
        auto bulk = PrepareBulkStatement(db(), kInsert);
        for (int r = 1; r <= rows; ++r) {
            QVariantList row = longRow(r);
            if (r == refused) {
                row[0] = nr;
                row[1] = txt;
            }
            for (int i = 0; i < row.size(); ++i)
                bulk->bind(i, row.at(i));
            bulk->exec();
        }
        bulk->finish();
        transaction.commit();
        QFAIL("the refused row was written");
    } catch (const DatabaseError& e) {
        // The number counts through the whole run, not within a batch: the second case expects
        // "Zeile 25001: ".
        QVERIFY2(e.message().startsWith(QStringLiteral("Zeile %1: ").arg(refused)), qPrintable(e.message()));
        QCOMPARE(e.kind() == DbErrorKind::UniqueViolation, unique);
    }
    // The rows before the refused one must be gone too, even those of earlier batches.
    QCOMPARE(count(), 1);
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT NR, TXT FROM Mass"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("vorher"));
}

// RETURNING and the dialect's upsert (":name" placeholders) run per row and answer at once.
void TestBulkStatement::answersPerRow()
{
    const SqlDialect& d = m_db->dialect();
    {
        Transaction transaction(db());
        auto insert = PrepareBulkStatement(db(), QStringLiteral("INSERT INTO Mass (NR, WERT) VALUES (?, ?)")
                                                     + d.returning(QStringLiteral("ID")));
        for (int r = 1; r <= 3; ++r) {
            insert->bind(0, QStringLiteral("R%1").arg(r));
            insert->bind(1, r * 1.5);
            insert->exec();
            // The answer is read right after each exec(), before the next row replaces it. In a
            // fresh table the keys are 1, 2 and 3.
            QCOMPARE(insert->value(0).toLongLong(), qint64(r));
        }
        // The statement returns a single column, so index 1 has no value and must give a null, not
        // an error.
        QVERIFY(insert->value(1).isNull());
        // The bind indexes follow the column list NR, TXT, FLAG, although the dialect's
        // placeholders have names.
        auto upsert = PrepareBulkStatement(db(), d.upsert(QStringLiteral("Mass"), {"NR", "TXT", "FLAG"}, {"NR"}));
        // R2 exists and is updated, R9 is inserted, and the second R2 updates the same row again.
        const QList<QPair<QString, QString>> rows{
            {QStringLiteral("R2"), QStringLiteral("zwei")}, {QStringLiteral("R9"), QStringLiteral("neun")},
            {QStringLiteral("R2"), QStringLiteral("zwei neu")}};
        for (const auto& [key, text] : rows) {
            upsert->bind(0, key);
            upsert->bind(1, text);
            upsert->bind(2, true);
            upsert->exec();
        }
        // Both statements are released before the commit, so that no open result is left on the
        // connection while it runs.
        insert.reset();
        upsert.reset();
        transaction.commit();
    }
    // R1 and R3 never received a TXT and drop out here, which leaves R2 and R9.
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT NR, TXT, FLAG, WERT FROM Mass WHERE TXT IS NOT NULL ORDER BY NR"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("R2"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("zwei neu"));
    QVERIFY(q.value(2).toBool());
    // WERT is not in the upsert's column list, so R2 must keep the 2 * 1.5 from its insert;
    // replacing the whole row would lose it.
    QCOMPARE(q.value(3).toDouble(), 3.0);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("R9"));
    QVERIFY(!q.next());

    // a refusal names the row and keeps its kind
    Transaction transaction(db());
    auto insert = PrepareBulkStatement(db(), QStringLiteral("INSERT INTO Mass (NR) VALUES (?)")
                                                 + d.returning(QStringLiteral("ID")));
    // A unique index accepts NULL, so row 1 goes through. R1 is already in the table from the
    // first part, which makes the next exec() the refused row 2.
    insert->exec();  // nothing bound: NULL
    insert->bind(0, QStringLiteral("R1"));
    try {
        insert->exec();
        QFAIL("a duplicate key was accepted");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Zeile 2: ")), qPrintable(e.message()));
        QCOMPARE(e.kind(), DbErrorKind::UniqueViolation);
    }
}

VARODAN_TEST_GUILESS_MAIN(TestBulkStatement)
#include "tst_BulkStatement.moc"

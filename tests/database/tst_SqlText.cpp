/*
 * Checks the text helpers that SQL is built from, without opening a database connection:
 * splitting, placeholder scanning, literals, identifiers, the screening of user-written SQL and
 * generated table names. Most tests come as pairs, where the slot ending in _data fills a table
 * and Qt then calls the slot of the same name once for each row of it. The screening table carries
 * two verdicts for one text, because a text that is fine as a whole statement may still be refused
 * as a part of another one. Refusals are expected as DatabaseError.
 */
#include "EDBUtils.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "TestMain.h"
#include "zyqTable.h"

#include <QDateTime>
#include <QSet>
#include <QSqlField>
#include <QTest>

class TestSqlText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void orderByAtTopLevel_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("two items") << "SELECT * FROM T\nORDER BY A, B DESC" << true
                                   << "SELECT * FROM T" << QStringList{"A", "B DESC"};
        // An ORDER BY inside parentheses belongs to the subquery. The empty rest and items in this
        // row are fillers, since the test compares them only when a split is expected.
        QTest::newRow("in subquery only")
            << "SELECT * FROM (SELECT A FROM T ORDER BY A LIMIT 1) s" << false << "" << QStringList{};
        QTest::newRow("in literal") << "SELECT 'x ORDER BY y' AS c FROM T" << false << ""
                                    << QStringList{};
        // Of two ORDER BY clauses only the one outside the parentheses is cut off, and the keyword
        // is found in lower case too.
        QTest::newRow("subquery and top level")
            << "SELECT A FROM T WHERE A IN (SELECT A FROM U ORDER BY A) order by lower(A), B"
            << true << "SELECT A FROM T WHERE A IN (SELECT A FROM U ORDER BY A)"
            << QStringList{"lower(A)", "B"};
        // LIMIT picks its row by the order, so cutting the ORDER BY out would change the result.
        // The rest therefore stays the whole statement, while the items still name the order
        // without the LIMIT.
        QTest::newRow("kept before LIMIT") << "SELECT A FROM T ORDER BY A DESC LIMIT 1" << true
                                           << "SELECT A FROM T ORDER BY A DESC LIMIT 1"
                                           << QStringList{"A DESC"};
    }
    void orderByAtTopLevel()
    {
        QFETCH(QString, sql);
        QFETCH(bool, found);
        QString rest;
        QStringList items;
        QCOMPARE(SplitOrderBy(sql, &rest, &items), found);
        if (found) {
            QTEST(rest, "rest");
            QTEST(items, "items");
        }
    }

    void parameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        // Case does not separate parameters: :von and :VON count as one, so three placeholders
        // give two names.
        QTest::newRow("same twice, sorted")
            << "SELECT * FROM T WHERE B = :bis OR A = :von OR C = :VON" << QStringList{"bis", "von"};
        QTest::newRow("longer name with shorter prefix")
            << "WHERE A = :d AND B = :datum" << QStringList{"d", "datum"};
        // The double colon of a cast starts no parameter and colons inside literals are text,
        // which leaves only :_p1, whose name may begin with an underscore.
        QTest::newRow("casts, literals, digits") << "SELECT x::text, ':nope', ':1' FROM T WHERE a = :_p1"
                                                 << QStringList{"_p1"};
    }
    void parameters()
    {
        QFETCH(QString, sql);
        QTEST(SqlParameterNames(sql), "names");
    }

    void fieldValueToSql_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        // The expected text begins with its operator, so it can follow a column name directly.
        // Doubles are written with five decimals, 3.0 as 3.00000.
        QTest::newRow("float") << QVariant(3.0) << int(QMetaType::Double) << " = 3.00000";
        QTest::newRow("float fraction") << QVariant(12.5) << int(QMetaType::Double) << " = 12.50000";
        QTest::newRow("empty string") << QVariant(QString("")) << int(QMetaType::QString) << " = ''";
        QTest::newRow("quote doubled") << QVariant(QString("O'Neil")) << int(QMetaType::QString)
                                       << " = 'O''Neil'";
        // A null needs its own operator, because a comparison with = NULL is never true in SQL.
        // The QVariant here has a type but no value, unlike the empty string above, which is
        // compared as ''.
        QTest::newRow("null date") << QVariant(QMetaType::fromType<QDateTime>())
                                   << int(QMetaType::QDateTime) << " is null";
        // Only the day reaches the literal; the 14:30 is dropped.
        QTest::newRow("date") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30)))
                              << int(QMetaType::QDateTime) << " = TIMESTAMP '2024-03-05'";
        QTest::newRow("integer") << QVariant(42) << int(QMetaType::Int) << " = 42";
        QTest::newRow("boolean") << QVariant(false) << int(QMetaType::Bool) << " = false";
    }
    void fieldValueToSql()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QSqlField field(QStringLiteral("F"), QMetaType(type));
        field.setValue(value);
        QTEST(FieldValueToSQL(field), "expected");
    }

    void identifiersAreCheckedAndQuoted()
    {
        const SqlDialect& pg = SqlDialect::forEngine(DbEngine::Postgres);
        const SqlDialect& lite = SqlDialect::forEngine(DbEngine::Sqlite);
        // PostgreSQL folds unquoted names to lower case, so a quoted name must be lowered to reach
        // the same object. For SQLite the spelling stays as given.
        QCOMPARE(pg.quoteIdentifier("User"), QStringLiteral("\"user\""));
        QCOMPARE(lite.quoteIdentifier("Default"), QStringLiteral("\"Default\""));
        // Bad names are refused rather than escaped. The two with a line break show that the whole
        // text must match: a pattern ending in $ alone would commonly let "Ort\n" through.
        for (const char* bad : {"a b", "x\"; DROP TABLE T; --", "1abc", "", "Ort\n", "\nOrt"})
            QVERIFY_THROWS_EXCEPTION(DatabaseError, lite.quoteIdentifier(QString::fromLatin1(bad)));
    }

    // User-written SQL: a whole statement and a fragment that is spliced into other SQL.
    void userSqlIsChecked_data()
    {
        QTest::addColumn<QString>("sql");
        // The verdict of CheckUserStatement; the next column holds that of WrapSqlFragment, which
        // is stricter about comments.
        QTest::addColumn<bool>("statementOk");
        QTest::addColumn<bool>("fragmentOk");
        QTest::newRow("plain") << "A = 1 AND (B = 'x' OR C IS NULL)" << true << true;
        QTest::newRow("stacked") << "1=1); DELETE FROM Kostenstellen; --" << false << false;
        QTest::newRow("separator at the end") << "SELECT 1;" << false << false;
        // Counting parentheses is not enough. This text has one of each, yet wrapped it becomes
        // (1=1) OR (1=1), and the OR escapes the group meant to hold it. The depth must not fall
        // below zero at any point.
        QTest::newRow("escaping parentheses") << "1=1) OR (1=1" << false << false;
        QTest::newRow("closing first") << ")(" << false << false;
        QTest::newRow("open parenthesis") << "(A = 1" << false << false;
        QTest::newRow("separator and parentheses quoted") << "A = ';)' AND \"x;(\" = 1" << true << true;
        QTest::newRow("doubled quote") << "A = 'it''s ) ;'" << true << true;
        // Comments are allowed in a whole statement but not in a fragment, where other SQL
        // follows. The line break that ends this comment makes no difference.
        QTest::newRow("line comment") << "A = 1 -- ;)\n" << true << false;
        QTest::newRow("block comment") << "A = 1 /* ) */" << true << false;
        QTest::newRow("open comment") << "A = 1 /* x" << false << false;
        QTest::newRow("open literal") << "A = ') OR (1=1" << false << false;
        QTest::newRow("quoted names") << "`a)` = 1 AND [b(] = 2" << true << true;
        QTest::newRow("closing after a quoted name") << "`(`) OR (1=1" << false << false;
        // With E before it, the backslash escapes the next quote and the literal runs on to the
        // last one. Read as a plain literal it would end earlier and leave the parentheses
        // outside.
        QTest::newRow("E string") << "A = E'\\' ) OR (1=1 '" << false << false;
        QTest::newRow("dollar quoting") << "A = $$ ; $$" << false << false;
        // PostgreSQL nests comments; a comment ending early for the scan would hide the rest
        QTest::newRow("nested comment") << "A = 1 /* /* */ ' */ ) OR (1=1 -- '" << false << false;
        // with standard_conforming_strings off a backslash escapes the quote that follows
        QTest::newRow("backslash before a quote") << "A = '\\'' ) OR (1=1 -- '" << false << false;
        // Read plainly, 'C:\' is complete and the parentheses lie in the second literal. Read with
        // escapes, the first literal ends at the quote before them and they become code. A text
        // whose meaning hangs on the server setting is refused.
        QTest::newRow("backslash ending a literal") << "A = 'C:\\' OR B = ') OR (1=1 --'" << false << false;
        QTest::newRow("backslashes that end alike") << "A = 'C:\\Temp\\x' OR A = 'a\\\\'" << true << true;
        QTest::newRow("Unicode name") << "U&\"d\\0061ta\" = 1" << false << false;
        // The text is joined from pieces because a C string literal would end at the NUL
        // character.
        QTest::newRow("NUL") << QString("A = 'x") + QChar(0) + "'" << false << false;
        // functions that act outside the statement, by name wherever they stand
        QTest::newRow("terminate") << "pg_terminate_backend(pg_backend_pid())" << false << false;
        QTest::newRow("advisory lock, qualified") << "pg_catalog.PG_ADVISORY_LOCK(1) IS NULL" << false << false;
        QTest::newRow("advisory lock, quoted") << "\"pg_try_advisory_xact_lock\"(1)" << false << false;
        QTest::newRow("file") << "length(pg_read_file('/etc/passwd')) > 0" << false << false;
        QTest::newRow("dblink") << "EXISTS (SELECT * FROM dblink_exec('x', 'x'))" << false << false;
        QTest::newRow("role back") << "set_config('role', 'none', true) IS NULL" << false << false;
        // The statement to be run sits in a literal, which the scan passes over as text, so the
        // function itself has to be refused by name.
        QTest::newRow("SQL in a text") << "query_to_xml('SELECT 1', true, false, '') IS NULL" << false << false;
        QTest::newRow("function names in a literal") << "A = 'pg_sleep lo_import'" << true << true;
        // Shares its first letters with lo_import from the row above, but is an ordinary column
        // name and must pass.
        QTest::newRow("name that only starts alike") << "lookup_a = 1" << true << true;
    }
    void userSqlIsChecked()
    {
        QFETCH(QString, sql);
        QFETCH(bool, statementOk);
        QFETCH(bool, fragmentOk);
        bool passed = true;
        try {
            CheckUserStatement(sql);
        } catch (const DatabaseError&) {
            passed = false;
        }
        QCOMPARE(passed, statementOk);
        passed = true;
        try {
            // An accepted fragment comes back unchanged inside one pair of parentheses, so an OR
            // in it cannot regroup the conditions around it.
            QCOMPARE(WrapSqlFragment(sql), "(" + sql + ")");
        } catch (const DatabaseError&) {
            passed = false;
        }
        QCOMPARE(passed, fragmentOk);
    }

    void datesAreBoundAsTextWithoutT()
    {
        const SqlDialect& lite = SqlDialect::forEngine(DbEngine::Sqlite);
        // SQLite compares such values as text, so they must share one form. A T in place of the
        // space would sort differently, and a bare day would sort before its own midnight, which
        // is why the QDate below gains 00:00:00.
        QCOMPARE(lite.toDbValue(QDateTime(QDate(2024, 1, 2), QTime(8, 5, 9))).toString(),
                 QStringLiteral("2024-01-02 08:05:09"));
        QCOMPARE(lite.toDbValue(QDate(2024, 1, 2)).toString(), QStringLiteral("2024-01-02 00:00:00"));
        QCOMPARE(SqlDialect::toDateTime(QStringLiteral("2024-01-02 08:05:09")),
                 QDateTime(QDate(2024, 1, 2), QTime(8, 5, 9)));
    }

    void temporaryTableNamesNeverRepeat()
    {
        QSet<QString> names;
        for (int i = 0; i < 1000; ++i)
            names.insert(TzyqTemporary::MakeTableName());
        // A set drops duplicates, so the size reaches 1000 only if no name came twice.
        QCOMPARE(names.size(), 1000);
        QVERIFY(SqlDialect::isValidIdentifier(*names.begin()));
    }
};

VARODAN_TEST_GUILESS_MAIN(TestSqlText)
#include "tst_SqlText.moc"

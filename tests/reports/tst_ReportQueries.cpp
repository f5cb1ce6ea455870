/*
 * Runs the report queries against a small fixture and compares their results with figures worked
 * out by hand. The fixture of projects, times and target hours is written once in initTestCase and
 * shared by the tests. Report functions are parsed from text first and then run both for a single
 * key and grouped over all keys, and the two ways have to agree. Group sums are built from a
 * finished report statement plus one value per group level. The picture and header setting tests
 * write their own rows, into tables that no other test here reads.
 */
#include "ReportFunction.h"
#include "ReportQueries.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QSqlQuery>
#include <QTest>

#include <exception>

namespace {

void rqExec(const QSqlDatabase& db, const char* sql, const SqlBinds& binds = {})
{
    ExecQuery(db, QString::fromLatin1(sql), binds);
}

// "key=value;..." as the hash a query gives; values compared as numbers.
QHash<QString, double> rqHash(const QString& text)
{
    // "202402=100;202403=160" gives two entries. Empty parts are skipped, so an empty text gives
    // an empty hash, which stands for "nothing found".
    QHash<QString, double> h;
    for (const QString& pair : text.split(u';', Qt::SkipEmptyParts))
        h.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1).toDouble());
    return h;
}

}  // namespace

// The reports' own queries without widgets, on both engines: report functions and group sums
// of the user report, stored pictures, target hours, header setting names.
class TestReportQueries final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        for (const char* name : {"DlgSettings", "Pictures", "Soll_Ist", "Projekte", "Zeiten"})
            for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), sql);
        // P1.1 is a sub-project of P1.
        rqExec(db(), "INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH) VALUES ('P1', NULL, 'Eins'), "
                     "('P1.1', 'P1', 'Unter'), ('P2', NULL, 'Zwei')");
        // The counts add up to 2 for P1, 3 + 1 = 4 for P1.1 and 5 for P2. The expected sums below
        // are derived from these rows, so a change here affects them.
        rqExec(db(), "INSERT INTO Zeiten (NR, PROJ_NR, ANZAHL, KOSTEN, GRUPPE) VALUES "
                     "('0001', 'P1', 2, 100, 'A'), ('0001', 'P1.1', 3, 150, 'A'), ('0002', 'P1.1', 1, 40, NULL), "
                     "('0002', 'P2', 5, 500, 'B')");
        // January 2024 has no row, and December 2023 lies in the previous year for the test across
        // the new year.
        rqExec(db(), "INSERT INTO Soll_Ist (NR, Monat, SollStunden) VALUES ('0001', '202312', 90), "
                     "('0001', '202402', 100), ('0001', '202403', 160), ('0001', '202404', 150), ('0002', '202403', 80)");
    }

    void reportFunction_data()
    {
        // The hash column holds the record values for the #name# placeholders, in the order in
        // which they occur in the function text.
        QTest::addColumn<QString>("sqlFunc");
        QTest::addColumn<QVariant>("master");
        QTest::addColumn<QVariantList>("hash");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QVariant>("value");  // null: no row
        const QVariantList none;
        QTest::newRow("sum per project") << "SUM(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR)" << QVariant("P1.1")
                                         << none << true << QVariant(4.0);
        // The function name may be in lower case and the master field may lack its table. Of the
        // costs 150 and 40 on P1.1, the condition leaves only 40.
        QTest::newRow("max with a condition") << "max(Zeiten.KOSTEN, PROJ_NR, Zeiten.PROJ_NR, Zeiten.NR = '0002')"
                                              << QVariant("P1.1") << none << true << QVariant(40.0);
        // With /SUB the entries count for the parent of their project: P1 gets the 3 + 1 from
        // P1.1, and its own 2 is not included.
        QTest::newRow("sub-projects into the parent") << "SUM(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR, /SUB)"
                                                      << QVariant("P1") << none << true << QVariant(4.0);
        QTest::newRow("record value bound") << "SUM(Zeiten.KOSTEN, PROJ_NR, Zeiten.PROJ_NR, Zeiten.NR = #Kostenstellen.NR#)"
                                            << QVariant("P1.1") << QVariantList{"0001"} << true << QVariant(150.0);
        // The value is bound as plain text, so its quotes cannot become part of the condition. No
        // employee has such a number, hence null.
        QTest::newRow("record value with a quote") << "SUM(Zeiten.KOSTEN, PROJ_NR, Zeiten.PROJ_NR, Zeiten.NR = #NR#)"
                                                   << QVariant("P1.1") << QVariantList{"0' OR '1'='1"} << true << QVariant();
        // A key without entries gives null, not 0.
        QTest::newRow("unknown master") << "AVG(Zeiten.ANZAHL, PROJ_NR, Zeiten.PROJ_NR)" << QVariant("P9") << none
                                        << true << QVariant();
        // COUNT is not among the accepted functions, so parsing alone marks the text as invalid
        // and no query is run.
        QTest::newRow("unknown function") << "COUNT(Zeiten.ANZAHL, PROJ_NR, Zeiten.PROJ_NR)" << QVariant("P1") << none
                                          << false << QVariant();
        QTest::newRow("too few arguments") << "SUM(Zeiten.ANZAHL, PROJ_NR)" << QVariant("P1") << none << false << QVariant();
        QTest::newRow("name that is no identifier") << "SUM(Zeiten.ANZAHL\"x, PROJ_NR, Zeiten.PROJ_NR)" << QVariant("P1")
                                                    << none << false << QVariant();
    }
    void reportFunction()
    {
        QFETCH(QString, sqlFunc);
        QFETCH(QVariant, master);
        QFETCH(QVariantList, hash);
        QFETCH(bool, valid);
        QFETCH(QVariant, value);
        const TReportFunction f = TReportFunction::Parse(sqlFunc);
        QCOMPARE(f.Valid, valid);
        // An invalid function has nothing to run, so the check ends with the parse result.
        if (!valid)
            return;
        // Each placeholder needs one value, otherwise the row of test data itself is wrong.
        QCOMPARE(f.HashNames.size(), hash.size());
        const TReportFunctionQuery query(db(), f, QString());
        const QVariant got = query.Value(master, hash);
        QCOMPARE(got.isNull(), value.isNull());
        if (!value.isNull())
            QCOMPARE(got.toDouble(), value.toDouble());
        // Grouped takes no record values, so it can only be compared for functions without
        // placeholders. A key without rows is absent from the hash, where Value gives null.
        if (hash.isEmpty()) {
            // the whole column in one statement gives the same value per key
            const QHash<QString, QVariant> grouped = query.Grouped();
            QCOMPARE(grouped.contains(master.toString()), !value.isNull());
            QCOMPARE(grouped.value(master.toString()).toDouble(), value.toDouble());
        }
    }
    // A condition that tries to write is refused and changes nothing.
    void reportFunctionCannotWrite()
    {
        const TReportFunction f =
            TReportFunction::Parse(QStringLiteral("SUM(Zeiten.ANZAHL, PROJ_NR, Zeiten.PROJ_NR, 1=1; DELETE FROM Zeiten)"));
        // Parsing accepts the condition as it stands, so the refusal has to come when the query
        // runs, and on both ways of running it.
        QVERIFY(f.Valid);
        const TReportFunctionQuery query(db(), f, QString());
        QVERIFY_THROWS_EXCEPTION(std::exception, query.Grouped());
        QVERIFY_THROWS_EXCEPTION(std::exception, query.Value(QStringLiteral("P1"), {}));
        // All four fixture rows must still be there after both attempts.
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten")).rows.value(0).value(0).toInt(), 4);
    }

    void groupSums_data()
    {
        QTest::addColumn<QStringList>("expressions");
        QTest::addColumn<QVariantList>("levelValues");  // one per level: Zeiten.NR, then Projekte.VORG
        QTest::addColumn<QList<double>>("sums");
        // The second expression shows that a calculation can be summed, not just a plain column.
        const QStringList both{"Zeiten.ANZAHL", "Zeiten.KOSTEN * 2"};
        // Three rows have a count above 1: 2 + 3 + 5 = 10, and the costs (100 + 150 + 500) * 2 =
        // 1500.
        QTest::newRow("whole report") << both << QVariantList{} << QList<double>{10, 1500};
        QTest::newRow("one employee") << both << QVariantList{"0001"} << QList<double>{5, 500};
        // The only entry of 0002 below P1 has the count 1 and is removed by the report's own
        // condition, so both sums are 0.
        QTest::newRow("employee and parent project") << both << QVariantList{"0002", "P1"} << QList<double>{0, 0};
        // A null level value has to find the rows whose parent is null, which a plain = comparison
        // in SQL never does. Only the entry on P1 itself remains, with 2 and 100 * 2.
        QTest::newRow("null parent project") << both << QVariantList{"0001", QVariant()} << QList<double>{2, 200};
        // SQL gives null for a sum over no rows; the result here has to be 0.
        QTest::newRow("no row matches") << QStringList{"Zeiten.ANZAHL"} << QVariantList{"9999"} << QList<double>{0};
    }
    void groupSums()
    {
        QFETCH(QStringList, expressions);
        QFETCH(QVariantList, levelValues);
        QFETCH(QList<double>, sums);
        // The statement builder's form: a line each, the report's own condition bound; ANZAHL
        // above 1 leaves out the row of 0002 on P1.1.
        const QString statement = QStringLiteral("SELECT Zeiten.NR, Zeiten.ANZAHL\n"
                                                 "FROM Zeiten\n"
                                                 "LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR\n"
                                                 "WHERE Zeiten.ANZAHL > :min\n"
                                                 "ORDER BY Zeiten.NR");
        const QStringList levelExpressions{"Zeiten.NR", "Projekte.VORG"};
        std::vector<TGroupSumLevel> levels;
        // Levels are filled from the outermost inwards, so one value groups by employee alone and
        // no value gives the sums of the whole report.
        for (qsizetype l = 0; l < levelValues.size(); ++l)
            levels.push_back({levelExpressions[l], levelValues[l]});
        const TGroupSumStatement st = GroupSumStatement(statement, {{QStringLiteral(":min"), 1}}, expressions, levels);
        // The number of expressions tells GroupSums how many sums to return, in the order of the
        // expressions.
        const std::vector<double> got = GroupSums(db(), st, expressions.size());
        QCOMPARE(QList<double>(got.begin(), got.end()), sums);
    }

    void pictureRows()
    {
        // The lengths are given explicitly because the data contains zero bytes, at which a plain
        // C string would end. This way the test shows that pictures are stored byte for byte.
        const QByteArray first("\x89PNG\0\xff\x01", 7);
        const QByteArray later("\0\0later\xfe", 8);
        SavePictureRow(db(), QStringLiteral("logo.png"), 10, 5, first);
        QCOMPARE(LoadPictureRow(db(), QStringLiteral("logo.png")).value_or(QByteArray()), first);
        SavePictureRow(db(), QStringLiteral("logo.png"), 30, 20, later);  // the same name replaces the row
        QCOMPARE(LoadPictureRow(db(), QStringLiteral("logo.png")).value_or(QByteArray()), later);
        // One row with the width 30 proves that the second save replaced the first. The count has
        // to be taken before leer.bmp adds another row.
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*), MAX(Width) FROM Pictures"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 30);
        // An empty picture is still a stored row, so loading it gives a value, whereas an unknown
        // name gives none.
        SavePictureRow(db(), QStringLiteral("leer.bmp"), 0, 0, QByteArray());
        QVERIFY(LoadPictureRow(db(), QStringLiteral("leer.bmp")).has_value());
        QVERIFY(!LoadPictureRow(db(), QStringLiteral("fehlt.png")).has_value());
        // Names are compared with exact case on both engines, so the capitals must not find
        // logo.png.
        QVERIFY(!LoadPictureRow(db(), QStringLiteral("LOGO.PNG")).has_value());
        QVERIFY(!LoadPictureRow(db(), QString()).has_value());
    }

    void sollStunden_data()
    {
        QTest::addColumn<QString>("kstNr");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("targets");
        QTest::newRow("a quarter") << "0001" << QDate(2024, 2, 1) << QDate(2024, 4, 30) << "202402=100;202403=160;202404=150";
        // The range works in whole months with both ends included: 1 March to 1 March still gives
        // all of 202403.
        QTest::newRow("one month") << "0001" << QDate(2024, 3, 1) << QDate(2024, 3, 1) << "202403=160";
        // Months without a stored target, here 202311 and 202401, are left out of the result
        // rather than returned as 0.
        QTest::newRow("over the new year") << "0001" << QDate(2023, 11, 1) << QDate(2024, 2, 1) << "202312=90;202402=100";
        QTest::newRow("another employee") << "0002" << QDate(2024, 1, 1) << QDate(2024, 12, 1) << "202403=80";
        QTest::newRow("no employee") << "" << QDate(2024, 1, 1) << QDate(2024, 12, 1) << "";
        QTest::newRow("unknown employee") << "0' OR '1'='1" << QDate(2024, 1, 1) << QDate(2024, 12, 1) << "";
    }
    void sollStunden()
    {
        QFETCH(QString, kstNr);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, targets);
        QCOMPARE(ReportSollStunden(db(), kstNr, first, last), rqHash(targets));
    }

    void globKopfzNames()
    {
        // Starts from an empty table so that the first check sees no names at all.
        rqExec(db(), "DELETE FROM DlgSettings");
        QCOMPARE(GlobKopfzEinstNames(db()), QStringList());
        // a folder, a deleted setting and another dialog's setting are no names; a name stored
        // under both spellings of the dialog comes once
        rqExec(db(), "INSERT INTO DlgSettings (IdDlg, DlgName, Name, IsFolder, MarkDelete) VALUES "
                     "(1, 'DialogGlobKopfz', 'Standard', 0, 0), (2, 'DialogGlobKopfz', 'Firma', 0, 0), "
                     "(3, 'DialogGlobKopfz', 'Ordner', 1, 0), (4, 'DialogGlobKopfz', 'Alt', 0, 1), "
                     "(5, 'DialogStdUebers', 'Fremd', 0, 0), (6, 'DIALOGGLOBKOPFZ', 'Firma', 0, 0), "
                     "(7, 'DIALOGGLOBKOPFZ', 'Bau', 0, 0)");
        // Firma is stored under both spellings but listed once, and the names come back sorted,
        // not in the order of insertion.
        QCOMPARE(GlobKopfzEinstNames(db()), (QStringList{"Bau", "Firma", "Standard"}));
    }

private:
    QSqlDatabase db() const { return m_tdb.db(); }

    // Opened in initTestCase and kept for the whole run, so rows written by one test stay visible
    // to the later ones.
    TestDatabase m_tdb;
};

VARODAN_TEST_GUILESS_MAIN(TestReportQueries)
#include "tst_ReportQueries.moc"

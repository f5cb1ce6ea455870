/*
 * Feeds stored "key=value" lines of a report design into a TReportSQL and checks the tables, joins
 * and link fields that come out, and the lines written back from it. initTestCase sets up a test
 * database with three tables and one project row, which the later tests share, while each test
 * builds its own TReportSQL. Lines go one by one through ApplyReportTableLine or
 * TOldTableForm::ApplyLine, whose return value tells whether the line was taken. The last test
 * goes on to CreateSQL and DesignMayRun to see that a design with a foreign table, field or
 * formula is refused.
 */
#include "DBUtil.h"
#include "EDBUtils.h"
#include "ProgramInfo.h"
#include "ReportDesignStore.h"
#include "ReportSQLWork.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableList.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QTest>

// A design's stored lines on both engines: tables, older three-table forms, renamed fields and
// settings that try to change the statement.
namespace {

// Splits at the first "=" of a line, so a value may contain more of them: the line with "1"="1" in
// a link field below keeps its whole value. "EditTab2=" gives an empty value, and blank lines are
// dropped. A line without "=" comes back whole as both key and value, because indexOf gives -1,
// left(-1) returns the full string and mid(0) does too.
QList<QPair<QString, QString>> designLines(const QString& data)
{
    QList<QPair<QString, QString>> out;
    for (const QString& line : data.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int eq = line.indexOf(QLatin1Char('='));
        out.append({line.left(eq), line.mid(eq + 1)});
    }
    return out;
}

// The looked-up entry is dereferenced at once, so the table has to be registered and
// BuildTableList must have run before.
QString designDisplayName(const char* table) { return TableList()->TableItemByName(QString::fromLatin1(table))->DisplayName; }

}  // namespace

class TestReportDesignStore final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        SetProgramVariantFlags(EditionPellix);
        BuildTableList();
        // DlgSettings takes the stored design text; Projekte and Zeiten are the tables the designs
        // refer to.
        for (const char* name : {"DlgSettings", "Projekte", "Zeiten"})
            for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), sql);
        // hostileSettingRunsNothing expects a count of exactly 1 in Projekte, so another row
        // inserted here has to be reflected there.
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR) VALUES ('P1')"));
    }
    void cleanupTestCase() { FreeTableList(); }

    void tablesWrittenAndReadBack()
    {
        TReportSQL sql(m_tdb.dialect());
        sql.AddTable(QStringLiteral("Projekte"), {}, {}, {});
        sql.AddTable(QStringLiteral("Zeiten"), QStringLiteral("Projekte"), {}, {});
        // Zeiten was added with a table to join but no link fields; this call has to find them.
        // The last check of the test expects PROJ_NR, after the trip through the database.
        QVERIFY(sql.FindMatchingFieldNames(*sql.GetTable(1)));
        // Quotes, a semicolon and an umlaut are in the text to show that it passes through the
        // database unchanged. These three lines take indexes 0 to 2, which is why the first table
        // line is expected at index 3.
        QStringList lines{QStringLiteral("EditTitel=Stunden \"je\" Projekt; ä"), QStringLiteral("xg.cells[1,0]=Zeiten.Beschreibung"),
                          QStringLiteral("xg.cells[1,2]=[Proj.Proj.-Nr.] + 1")};
        lines << ReportTablesToLines(sql);
        QCOMPARE(lines.at(3), QStringLiteral("ReportTable0.TableName=Projekte"));
        // The design text is bound as a parameter, so its quotes and semicolon do not become part
        // of the statement. The column name Level goes through quoteIdentifier, as the dialect
        // decides how it is quoted.
        ExecQuery(db(),
                  QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1, MarkDelete, Data) "
                                 "VALUES (1, 'DlgReportBenutzer', 'Meine', 0, 0, 1, 0, :data)")
                      .arg(m_tdb.dialect().quoteIdentifier(QStringLiteral("Level"))),
                  {{QStringLiteral(":data"), lines.join(QLatin1Char('\n'))}});

        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Data FROM DlgSettings WHERE Name = :n"),
                                {{QStringLiteral(":n"), QStringLiteral("Meine")}});
        QVERIFY(q.next());
        TReportSQL back(m_tdb.dialect());
        QStringList others;
        // Table lines are consumed by ApplyReportTableLine; what it turns down is collected and
        // must be exactly the three lines put in front. Just the cell [1,0] passes through
        // UpdateStoredFieldCell, which turns the stored field name Beschreibung into Tätigkeit.
        for (const auto& [key, value] : designLines(q.value(0).toString()))
            if (!ApplyReportTableLine(back, key, value))
                others << key + QLatin1Char('=') + (key.startsWith(QLatin1String("xg.cells[1,0]")) ? UpdateStoredFieldCell(value) : value);
        QCOMPARE(others, (QStringList{lines.at(0), QStringLiteral("xg.cells[1,0]=Zeiten.Tätigkeit"), lines.at(2)}));
        QCOMPARE(ReportTablesToLines(back), ReportTablesToLines(sql));
        QCOMPARE(back.GetTable(1)->LinkFieldSelfName(), QStringLiteral("PROJ_NR"));
    }

    // A table the registry does not know is written back under its stored name, never empty;
    // choosing a known table for that row forgets the old name.
    void unknownTableKeepsItsName()
    {
        TReportSQL sql(m_tdb.dialect());
        TUnknownTableNames unknown;
        QVERIFY(ApplyReportTableLine(sql, QStringLiteral("ReportTable0.TableName"), QStringLiteral("Projekte"), &unknown));
        QVERIFY(ApplyReportTableLine(sql, QStringLiteral("ReportTable1.TableName"), QStringLiteral("Altbestand"), &unknown));
        // The design itself has no name for the table. "Altbestand" is kept in the unknown object,
        // so the same object has to be handed to the reading and the writing call.
        QVERIFY(sql.GetTable(1)->TableName().isEmpty());
        // Table 0 fills indexes 0 to 3 of the output, so index 4 is the name line of table 1.
        QCOMPARE(ReportTablesToLines(sql, &unknown).at(4), QStringLiteral("ReportTable1.TableName=Altbestand"));
        QVERIFY(ApplyReportTableLine(sql, QStringLiteral("ReportTable1.TableName"), QStringLiteral("Zeiten"), &unknown));
        QCOMPARE(ReportTablesToLines(sql, &unknown).at(4), QStringLiteral("ReportTable1.TableName=Zeiten"));
        QVERIFY(unknown.isEmpty());
    }

    void tableLines_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("tables");
        // Index 2 on an empty design creates the tables 0 and 1 before it as well, hence a count
        // of 3. The refused keys below must leave the design without tables.
        QTest::newRow("third table first") << "ReportTable2.TableName" << true << 3;
        QTest::newRow("no index") << "ReportTable.TableName" << false << 0;
        QTest::newRow("unknown property") << "ReportTable0.Filter" << false << 0;
        QTest::newRow("index past a design") << "ReportTable999.TableName" << false << 0;
        QTest::newRow("other control") << "ComboTab1.Text" << false << 0;
    }
    void tableLines()
    {
        QFETCH(QString, key);
        TReportSQL sql(m_tdb.dialect());
        QTEST(ApplyReportTableLine(sql, key, QStringLiteral("Zeiten")), "taken");
        QTEST(sql.TableCount(), "tables");
    }

    void olderThreeTableForm_data()
    {
        // An expected entry reads table, join table, link field of the join table, own link field,
        // separated by "|". The two link fields appear just for a joined table, so "Projekte|" is
        // a table without a join.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("tables");
        const QString prj = designDisplayName("Projekte");
        const QString zeit = designDisplayName("Zeiten");
        QTest::newRow("main and joined table")
            << QStringList{"ComboTab1.Text=" + prj, "ComboTab1.ItemIndex=3", "ComboTab2.Text=" + zeit,
                           "ComboLink1.Text=Prj.PROJ_NR", "ComboLink2.Text=PROJ_NR"}
            << QStringList{"Projekte|", "Zeiten|Projekte|PROJ_NR|PROJ_NR"};
        // Here the tables come as numeric ids instead of display names. The empty second table
        // adds nothing, so the third one becomes the second entry, joined to Projekte.
        QTest::newRow("third joins the first by ids")
            << QStringList{"EditTab1=" + QString::number(TableList()->TableItemByName(QStringLiteral("Projekte"))->ID), "EditTab2=",
                           "EditTab3=" + QString::number(TableList()->TableItemByName(QStringLiteral("Zeiten"))->ID),
                           "ComboLink3_1.Text=PROJ_NR", "ComboLink3_3.Text=Zeit.PROJ_NR", "rbLinkTab1=1"}
            << QStringList{"Projekte|", "Zeiten|Projekte|PROJ_NR|PROJ_NR"};
        // The unresolved main table is left out, and Zeiten then stands first and without a join.
        QTest::newRow("unknown table adds none") << QStringList{"ComboTab1.Text=Geheim", "ComboTab2.Text=" + zeit}
                                                 << QStringList{"Zeiten|"};
        QTest::newRow("no older form") << QStringList{"ComboTab2.Text=" + zeit} << QStringList{"Projekte|"};
    }
    void olderThreeTableForm()
    {
        QFETCH(QStringList, lines);
        TReportSQL sql(m_tdb.dialect());
        // A table already in the design shows what Rebuild does with it: the "unknown table" row
        // expects it to be gone, while the "no older form" row, which has no first table, expects
        // it to stay.
        sql.AddTable(QStringLiteral("Projekte"), {}, {}, {});
        TOldTableForm old;
        for (const auto& [key, value] : designLines(lines.join(QLatin1Char('\n'))))
            QVERIFY2(old.ApplyLine(key, value, *TableList()), qPrintable(key));
        // ApplyLine is not given the design, so nothing changes in it until Rebuild runs after the
        // last line.
        old.Rebuild(sql, *TableList());
        QStringList tables;
        for (int i = 0; i < sql.TableCount(); ++i) {
            const TReportTable* t = sql.GetTable(i);
            QString s = t->TableName() + QLatin1Char('|') + t->JoinTableName();
            if (!t->JoinTableName().isEmpty())
                s += QLatin1Char('|') + t->LinkFieldJoinName() + QLatin1Char('|') + t->LinkFieldSelfName();
            tables << s;
        }
        QTEST(tables, "tables");
    }

    // Settings that try to change the statement run nothing: the design's query stays closed.
    void hostileSettingRunsNothing_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("formula");
        QTest::newRow("unknown table") << QStringList{"ReportTable1.TableName=Geheim; DROP TABLE Projekte"} << "";
        QTest::newRow("quoted link field")
            << QStringList{"ReportTable1.TableName=Zeiten", "ReportTable1.JoinName=Projekte",
                           "ReportTable1.LinkFieldSelfName=PROJ_NR\" OR \"1\"=\"1",
                           "ReportTable1.LinkFieldJoinName=PROJ_NR"}
            << "";
        QTest::newRow("statement in a formula") << QStringList{} << "1; DELETE FROM Projekte";
    }
    void hostileSettingRunsNothing()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, formula);
        TReportSQL sql(m_tdb.dialect());
        QVERIFY(ApplyReportTableLine(sql, QStringLiteral("ReportTable0.TableName"), QStringLiteral("Projekte")));
        // Even the hostile lines are accepted at this point; the refusal is expected later, from
        // CreateSQL or DesignMayRun.
        for (const auto& [key, value] : designLines(lines.join(QLatin1Char('\n'))))
            QVERIFY(ApplyReportTableLine(sql, key, value));
        sql.AddSelectField(formula.isEmpty() ? QStringLiteral("Prj.PROJ_NR") : QStringLiteral("Calc"), formula, gfNone);
        // Two outcomes are allowed: CreateSQL throws, or it returns normally. In both the design
        // must not be allowed to run.
        try {
            sql.CreateSQL({}, {}, {}, {}, {}, {}, -1, true);
        } catch (const VarodanError&) {
            QVERIFY(!DesignMayRun(sql));
        }
        QVERIFY(!DesignMayRun(sql));
        // A DROP would leave no table to count and a DELETE would give 0, so the count of 1 shows
        // that neither statement ran.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Projekte").toInt(), 1);
    }

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    // First column of the first row. Without a row it gives an invalid QVariant, whose toInt() is
    // 0.
    QVariant scalar(const char* sql) const
    {
        QSqlQuery q = ExecQuery(db(), QString::fromLatin1(sql));
        return q.next() ? q.value(0) : QVariant();
    }
    TestDatabase m_tdb;
};

VARODAN_TEST_MAIN(TestReportDesignStore)
#include "tst_ReportDesignStore.moc"

// The stored SQL functions, the rounding triggers and the view "AufwZeiten" on the engine of
// VARODAN_TEST_ENGINE. One table of cases runs on both engines and must give the same
// answers: the C++ functions on SQLite and the PL/pgSQL ones on PostgreSQL.

#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "EDBUtils.h"
#include "ProgramInfo.h"
#include "SchemaObjects.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlFunctions.h"
#include "SqliteFunctions.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "zyqTable.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

// Kinds of result, for comparing the two engines' value types.
enum Kind { KText, KReal, KInt, KBool, KDate };

// A result as text: "NULL", "ERROR", "true"/"false", numbers with up to 15 digits and dates as
// "yyyy-MM-dd HH:mm:ss".
QString normalised(const QVariant& v, Kind kind)
{
    // Must come before the switch: a null variant converts to 0, false or an empty text and would
    // pass for a real value.
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (kind) {
    // Fifteen significant digits hide the noise in the last binary places, and the 'g' format
    // drops trailing zeros, so 55.50 and 55.5 both read "55.5".
    case KReal: return QString::number(v.toDouble(), 'g', 15);
    case KInt: return QString::number(v.toLongLong());
    // SQLite has no boolean type and delivers 0 or 1, where PostgreSQL delivers a real boolean;
    // toBool brings both to the same text.
    case KBool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Goes through a date-time value first, so a date without time compares as midnight:
    // "2024-02-01" becomes "2024-02-01 00:00:00".
    case KDate: return SqlDialect::dateTimeText(SqlDialect::toDateTime(v));
    case KText: break;
    }
    return v.toString();
}

// A default QVariant is null, so binding it stands for SQL NULL in the data rows below.
const QVariant Null;

}  // namespace

Q_DECLARE_METATYPE(QVariantList)

class tst_SqlFunctions final : public QObject {
    Q_OBJECT

private:
    // QSqlDatabase is a handle: the returned copy works on the same connection. m_db is
    // dereferenced unchecked here and in the other helpers, so fresh() must have run before.
    QSqlDatabase db() const { return m_db->db(); }
    bool onSqlite() const { return m_db->engine() == DbEngine::Sqlite; }

    void exec(const QString& sql) const { ExecSql(db(), sql); }

    // Inserts rows; values are bound (booleans and dates in the engine's form).
    void insert(const QString& table, const QStringList& columns, const QList<QVariantList>& rows) const
    {
        // One statement is prepared and bound anew per row; two columns give "VALUES (:v0, :v1)".
        // Rows need as many values as there are columns, because marks is indexed by the position
        // in the row. Table and column names go into the text as they are.
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral(":v%1").arg(i);
        QSqlQuery q = PrepareQuery(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(table, columns.join(u", "), marks.join(u", ")));
        for (const QVariantList& row : rows) {
            for (qsizetype i = 0; i < row.size(); ++i)
                m_db->dialect().bindValue(q, marks[i], row[i]);
            ExecQuery(q);
        }
    }

    // Returns the first column of the first row, with args bound to :a0, :a1 and so on. Without a
    // row the result is a null variant, so "no row" and a stored NULL look alike to the caller.
    // Database errors leave as DatabaseError, which functions() relies on.
    QVariant value(const QString& sql, const QVariantList& args = {}) const
    {
        QSqlQuery q = PrepareQuery(db(), sql);
        for (qsizetype i = 0; i < args.size(); ++i)
            m_db->dialect().bindValue(q, QStringLiteral(":a%1").arg(i), args[i]);
        ExecQuery(q);
        return q.next() ? q.value(0) : QVariant();
    }

    // Projects (ID order matters for the sub-project lists): P1 with P1.2 (child P1.2.1) and
    // P1.1 (child P1.1.1, left out of its parent's roll-up); P2 with an empty VORG; a cycle
    // X1 -> X2 -> X3 -> X1; S its own parent; Z9 below a number without a row.
    void fillData() const
    {
        const QStringList prjCols{"PROJ_NR", "VORG", "TlSpec", "AUFTR_SUM"};
        insert("Projekte", prjCols,
               {{"P1", Null, false, 10.0},    {"P1.2", "P1", false, 1.234}, {"P1.1", "P1", false, 0.0},
                {"P1.2.1", "P1.2", false, 0}, {"P1.1.1", "P1.1", false, 0}, {"P2", "", false, 0},
                {"P2.1", "P2", true, 0},      {"O'N", "P2", false, 0},      {"X1", "X2", false, 0},
                {"X2", "X3", false, 0},       {"X3", "X1", false, 0},       {"S", "S", false, 0},
                {"Z9", "P-missing", false, 0}});
        insert("ProjHierarch", {"PROJ_NR", "UseInCalc"},
               {{"P1.2", false}, {"P1.1", true}, {"P1.1.1", false}});
        // The order of these rows matters: GetTeillst answers with their IDs, which count from 1
        // in the order of insertion. P1's own LP1 is 1, the LP1 with a null project 2, LP2 with an
        // empty project 3, and P2.1's LP9 4.
        insert("Teilleistungen", {"PROJ_NR", "KUERZEL", "BEZEICH"},
               {{"P1", "LP1", "Eigene LP1"}, {Null, "LP1", "Global LP1"}, {"", "LP2", "Global LP2"},
                {"P2.1", "LP9", "Spezial"}});
        insert("Kostenstellen", {"NR", "KOST_EIN"}, {{"1", 55.5}, {"2", Null}});
        insert("Soll_Ist", {"NR", "Monat", "UeberstKum"}, {{"1", "202312", 12.5}, {"1", "202402", 3.0}});
        // weekly hours of employee 1: from the start, from Monday 11 March 2024, and a
        // single-day row on Wednesday 13 March
        insert("WochenStd", {"NR", "AbDatum", "isSingle", "Std1", "Std2", "Std3", "Std4", "Std5", "Std6", "Std7"},
               {{"1", Null, false, 8, 8, 8, 8, 6, 0, 0},
                {"1", "2024-03-11 00:00:00", false, 7, 7.5, 7, 7, 5, 0, 0.5},
                {"1", "2024-03-13 00:00:00", true, 1, 1, 2, 1, 1, 1, 1}});
        // The rows with 999 are decoys: one has another GRUPPE, the other another NR. If a sum let
        // one in, R1 would no longer give 100 + 50 = 150 net and 119 + 59.5 = 178.5 gross.
        insert("RgDetails", {"RgNr", "GRUPPE", "NR", "ANZAHL", "KOSTEN"},
               {{"R1", "@@RG", "1", 100, 119}, {"R1", "@@RG", "1", 50, 59.5}, {"R1", "X", "1", 999, 999},
                {"R1", "@@RG", "2", 999, 999}, {"R3", "@@RG", "1", Null, Null}});
    }

    std::unique_ptr<TestDatabase> m_db;
    bool m_vorgTree = false;  // the database holds the deeper tree of vorgBetweenCondition
    bool m_overRows = false;  // Zeiten holds the rows of writtenVorgBetweenCalls

    // A new database of the full edition with the data above.
    void fresh()
    {
        // Both flags describe the contents of the database about to be dropped; left at true they
        // would keep later tests from inserting their rows into the new one.
        m_vorgTree = false;
        m_overRows = false;
        // Releases the old database before the next one is made. The assignment alone would
        // construct the new object while the old one still exists.
        m_db.reset();
        m_db = std::make_unique<TestDatabase>();
        VARODAN_CREATE_TEST_DB(*m_db);
        // The variant is process-wide and has to be set before the generator runs, so that it
        // builds the full edition's tables, view, functions and triggers.
        SetProgramVariantFlags(EditionFull);
        InitProductNames();
        TGenerateDB generator(m_db->name());
        generator.CreateTables(false);
        generator.CreateViews();
        generator.CreateFunctions();
        generator.CreateTriggers();
        // The data goes in with the triggers already present. Since inserts are not rounded, P1.2
        // keeps its 1.234, which triggers_data counts on.
        fillData();
    }

private Q_SLOTS:
    // The case table only reads: one database serves it; tests that change the schema or
    // the tree make their own.
    void initTestCase() { fresh(); }
    void cleanupTestCase() { m_db.reset(); }

    void functions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");

        // Kind is stored as a plain int to match the column declared above, and functions() casts
        // it back. Names and expressions are joined to bound arguments, so values reach the engine
        // typed and not as SQL text.
        auto row = [](const char* name, const char* expr, QVariantList args, Kind kind, const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(expr) << args << int(kind) << QString::fromUtf8(expected);
        };
        row("KstSatzFrom", "KstSatzFrom(:a0)", {"1"}, KReal, "55.5");
        // An existing row without a rate and a missing row both answer NULL, so callers cannot
        // tell the two apart by the result.
        row("KstSatzFrom null rate", "KstSatzFrom(:a0)", {"2"}, KReal, "NULL");
        row("KstSatzFrom unknown", "KstSatzFrom(:a0)", {"9"}, KReal, "NULL");

        row("GlobalTlBezeich", "GlobalTlBezeich(:a0)", {"LP1"}, KText, "Global LP1");
        // Here an empty project number is not global, whereas GetTeillst accepts the same row as
        // global and returns its ID 3 further down.
        row("GlobalTlBezeich empty project is not global", "GlobalTlBezeich(:a0)", {"LP2"}, KText, "NULL");

        // A project's own entry wins over the global one with the same code: P1 gets 1, while P1.1
        // has no own LP1 and falls back to 2.
        row("GetTeillst own", "GetTeillst(:a0, :a1)", {"P1", "LP1"}, KInt, "1");
        row("GetTeillst global null project", "GetTeillst(:a0, :a1)", {"P1.1", "LP1"}, KInt, "2");
        row("GetTeillst global empty project", "GetTeillst(:a0, :a1)", {"P1.1", "LP2"}, KInt, "3");
        // P2.1 has TlSpec set, which shuts out the global entries: LP1 gives -1 although a global
        // LP1 exists, and its own LP9 is still found.
        row("GetTeillst TlSpec lacks code", "GetTeillst(:a0, :a1)", {"P2.1", "LP1"}, KInt, "-1");
        row("GetTeillst TlSpec own", "GetTeillst(:a0, :a1)", {"P2.1", "LP9"}, KInt, "4");
        row("GetTeillst no project row", "GetTeillst(:a0, :a1)", {"nix", "LP1"}, KInt, "2");
        row("GetTeillst unknown code", "GetTeillst(:a0, :a1)", {"P1", "XX"}, KInt, "-1");
        // The flag comes from the caller and overrides the project row. P1.1 is stored with false,
        // yet true hides the global LP1; P2.1 is stored with true, yet false brings it back as 2.
        // A null flag acts like false.
        row("GetTeillstTlSpec true", "GetTeillstTlSpec(:a0, :a1, :a2)", {"P1.1", "LP1", true}, KInt, "-1");
        row("GetTeillstTlSpec false", "GetTeillstTlSpec(:a0, :a1, :a2)", {"P2.1", "LP1", false}, KInt, "2");
        row("GetTeillstTlSpec null", "GetTeillstTlSpec(:a0, :a1, :a2)", {"P2.1", "LP1", Null}, KInt, "2");
        row("GetTeillstTlSpec number 1", "GetTeillstTlSpec(:a0, :a1, :a2)", {"P1.1", "LP1", 1}, KInt, "-1");
        row("GetTeillstTlSpec number 0", "GetTeillstTlSpec(:a0, :a1, :a2)", {"P2.1", "LP1", 0}, KInt, "2");
        row("GetTeillstTlSpec literal 1", "GetTeillstTlSpec('P1.1', 'LP1', 1)", {}, KInt, "-1");
        row("GetTeillstTlSpec column", "GetTeillstTlSpec('P1.1', 'LP1', (SELECT TlSpec FROM Projekte WHERE PROJ_NR = 'P2.1'))",
            {}, KInt, "-1");
        // A text that is no boolean must fail on both engines and not pass quietly as false.
        row("GetTeillstTlSpec no flag", "GetTeillstTlSpec(:a0, :a1, :a2)", {"P2.1", "LP1", "kaum"}, KInt, "ERROR");

        row("GetMonth", "GetMonth(:a0)", {"2024-03-15 10:30:00"}, KText, "202403");
        row("GetMonth date alone", "GetMonth(:a0)", {"2024-03-15"}, KText, "202403");
        row("GetMonth null", "GetMonth(:a0)", {Null}, KText, "NULL");
        row("GetMonth no date", "GetMonth(:a0)", {"kein Datum"}, KText, "ERROR");
        // Months and days with one digit are accepted and the result is still padded to six
        // characters, while month 13 is an error and does not roll over into the next year.
        row("GetMonth one-digit month", "GetMonth(:a0)", {"2024-3-05"}, KText, "202403");
        row("GetMonth one-digit day with time", "GetMonth(:a0)", {"2024-12-5 08:00:00"}, KText, "202412");
        row("GetMonth month 13", "GetMonth(:a0)", {"2024-13-05"}, KText, "ERROR");
        // The cast shows the type of the result: a date-time yields text with "00:00:00", a mere
        // date would lack it.
        row("GetFirstOfMonth as text", "CAST(GetFirstOfMonth(:a0) AS VARCHAR(30))", {"2024-12-31 23:59:59"}, KText,
            "2024-12-01 00:00:00");
        row("GetFirstOfMonth", "GetFirstOfMonth(:a0)", {"2024-03-15 10:30:00"}, KDate, "2024-03-01 00:00:00");
        row("GetFirstOfMonth leap day", "GetFirstOfMonth(:a0)", {"2024-02-29"}, KDate, "2024-02-01 00:00:00");

        // 8 March 2024 is a Friday before the second row starts, so the fifth value of the start
        // row counts: 6.
        row("GetSollStdTag start row", "GetSollStdTag(:a0, :a1)", {"1", "2024-03-08"}, KReal, "6");
        row("GetSollStdTag new row on its first day", "GetSollStdTag(:a0, :a1)", {"1", "2024-03-11 00:00:00"}, KReal, "7");
        // One minute before the new row starts the old one still holds. The day is a Sunday, the
        // seventh value, 0.
        row("GetSollStdTag day before new row", "GetSollStdTag(:a0, :a1)", {"1", "2024-03-10 23:59:00"}, KReal, "0");
        row("GetSollStdTag Tuesday", "GetSollStdTag(:a0, :a1)", {"1", "2024-03-12"}, KReal, "7.5");
        row("GetSollStdTag Sunday", "GetSollStdTag(:a0, :a1)", {"1", "2024-03-17 12:00:00"}, KReal, "0.5");
        // The single-day row replaces Wednesday's 7 by its own third value, 2. A week later that
        // row has no effect and the row from 11 March gives 7 again.
        row("GetSollStdTag single day", "GetSollStdTag(:a0, :a1)", {"1", "2024-03-13 09:00:00"}, KReal, "2");
        row("GetSollStdTag a week after single", "GetSollStdTag(:a0, :a1)", {"1", "2024-03-20"}, KReal, "7");
        row("GetSollStdTag no rows", "GetSollStdTag(:a0, :a1)", {"2", "2024-03-11"}, KReal, "NULL");
        row("GetSollStdTag null day", "GetSollStdTag(:a0, :a1)", {"1", Null}, KReal, "NULL");

        row("Round15 down", "Round15(:a0)", {1.1}, KReal, "1");
        // Rounds to the nearest quarter: 1.13 is 4.52 quarters, which become 5, so 1.25. A half
        // goes up, as 1.125 (4.5 quarters) shows.
        row("Round15 up", "Round15(:a0)", {1.13}, KReal, "1.25");
        row("Round15 half up", "Round15(:a0)", {1.125}, KReal, "1.25");
        // A quarter is also the least result: 0.1 would round to 0 and is raised to 0.25, and zero
        // and negative input end there as well. Null stays null.
        row("Round15 minimum", "Round15(:a0)", {0.1}, KReal, "0.25");
        row("Round15 zero", "Round15(:a0)", {0.0}, KReal, "0.25");
        row("Round15 negative", "Round15(:a0)", {-3.0}, KReal, "0.25");
        row("Round15 null", "Round15(:a0)", {Null}, KReal, "NULL");
        // SQLite's own conversion would turn such text into 0 and the result into 0.25; an error
        // is expected, as on PostgreSQL. Text that reads as a number is accepted.
        row("Round15 no number", "Round15(:a0)", {"abc"}, KReal, "ERROR");
        row("Round15 number as text", "Round15(:a0)", {"1.13"}, KReal, "1.25");

        // Climbs by VORG from P1.2.1 over P1.2 to P1 and returns the last number reached. A null
        // or an empty VORG ends the climb alike.
        row("MainVorg deep", "MainVorg(:a0)", {"P1.2.1"}, KText, "P1");
        row("MainVorg main project", "MainVorg(:a0)", {"P1"}, KText, "P1");
        row("MainVorg empty parent", "MainVorg(:a0)", {"P2.1"}, KText, "P2");
        // A number without a row is its own main project; in the same way a parent without a row,
        // as for Z9, is returned although Projekte does not hold it.
        row("MainVorg unknown", "MainVorg(:a0)", {"nix"}, KText, "nix");
        row("MainVorg parent without row", "MainVorg(:a0)", {"Z9"}, KText, "P-missing");
        row("MainVorg null", "MainVorg(:a0)", {Null}, KText, "NULL");
        // X1 leads to X2 and X3, whose parent is X1 again. The climb stops before it repeats a
        // number, so the answer is X3 and depends on where it started.
        row("MainVorg cycle", "MainVorg(:a0)", {"X1"}, KText, "X3");
        row("MainVorg own parent", "MainVorg(:a0)", {"S"}, KText, "S");

        // P1.2 was inserted before P1.1 and so comes first, directly followed by its own child.
        // The list keeps a comma and a blank at its end, which a caller has to take off or
        // complete before using it in an IN list.
        row("GetSubProjs depth first by ID", "GetSubProjs(:a0)", {"P1"}, KText,
            "'P1.2', 'P1.2.1', 'P1.1', 'P1.1.1', ");
        row("GetSubProjs quote doubled", "GetSubProjs(:a0)", {"P2"}, KText, "'P2.1', 'O''N', ");
        row("GetSubProjs none", "GetSubProjs(:a0)", {"P1.1.1"}, KText, "");
        row("GetSubProjs null", "GetSubProjs(:a0)", {Null}, KText, "");
        // Goes down this time: X3 has X1 as parent and X2 has X3. X2's child is the starting
        // project, which is left out, and so S, its own parent, yields an empty list.
        row("GetSubProjs cycle", "GetSubProjs(:a0)", {"X1"}, KText, "'X3', 'X2', ");
        row("GetSubProjs own parent", "GetSubProjs(:a0)", {"S"}, KText, "");
        // P1.2 is marked false and drops out together with its child P1.2.1. P1.1.1 is listed
        // under P1.1 although its own mark is false. The projects of the cycle have no row in
        // ProjHierarch and are listed too.
        row("GetSubProjsUseInCalc", "GetSubProjsUseInCalc(:a0)", {"P1"}, KText, "'P1.1', 'P1.1.1', ");
        row("GetSubProjsUseInCalc cycle", "GetSubProjsUseInCalc(:a0)", {"X2"}, KText, "'X1', 'X3', ");

        row("MaxDate", "MaxDate(:a0, :a1)", {"2024-01-01", "2024-02-01 08:00:00"}, KDate, "2024-02-01 08:00:00");
        // The time of day counts: the second argument is midnight of the same day and therefore
        // earlier.
        row("MaxDate same day", "MaxDate(:a0, :a1)", {"2024-03-01 10:00:00", "2024-03-01"}, KDate, "2024-03-01 10:00:00");
        row("MaxDate first null", "MaxDate(:a0, :a1)", {Null, "2024-01-01"}, KDate, "2024-01-01 00:00:00");
        // Null is not treated alike on both sides: a null first date gives the second date, a null
        // second date gives NULL. Swapping the arguments can thus change the answer.
        row("MaxDate second null", "MaxDate(:a0, :a1)", {"2024-01-01", Null}, KDate, "NULL");
        row("MinDate", "MinDate(:a0, :a1)", {"2024-01-01", "2024-02-01 08:00:00"}, KDate, "2024-01-01 00:00:00");
        row("MinDate first null", "MinDate(:a0, :a1)", {Null, "2024-01-01"}, KDate, "2024-01-01 00:00:00");
        row("MinDate no date", "MinDate(:a0, :a1)", {"2024-13-01", "2024-01-01"}, KDate, "ERROR");

        // The month before 202401 is 202312, so the year has to change with it; subtracting 1 from
        // the number would give 202400. For 202402 the month before has no row and the answer is
        // NULL.
        row("GetUeberstKumVormonat January", "GetUeberstKumVormonat(:a0, :a1)", {"1", "202401"}, KReal, "12.5");
        row("GetUeberstKumVormonat March", "GetUeberstKumVormonat(:a0, :a1)", {"1", "202403"}, KReal, "3");
        row("GetUeberstKumVormonat no row", "GetUeberstKumVormonat(:a0, :a1)", {"1", "202402"}, KReal, "NULL");
        row("GetUeberstKumVormonat null", "GetUeberstKumVormonat(:a0, :a1)", {"1", Null}, KReal, "NULL");
        row("GetUeberstKumVormonat no month", "GetUeberstKumVormonat(:a0, :a1)", {"1", "abcdef"}, KReal, "ERROR");

        // True if the number itself or a number above it lies in the range. P1.2 lies between P1.0
        // and P1.3 itself; P1.2.1 in the next row gets there by climbing to P1.
        row("VorgBetween own number", "VorgBetween(:a0, :a1, :a2)", {"P1.2", "P1.0", "P1.3"}, KBool, "true");
        row("VorgBetween main project", "VorgBetween(:a0, :a1, :a2)", {"P1.2.1", "P1", "P1"}, KBool, "true");
        // Without a hit, the end of the climb decides: P2 has an empty VORG and gives false, P1 a
        // null VORG and gives NULL. Under NOT the two behave differently.
        row("VorgBetween outside, empty parent", "VorgBetween(:a0, :a1, :a2)", {"P2.1", "P3", "P4"}, KBool, "false");
        row("VorgBetween outside, null parent", "VorgBetween(:a0, :a1, :a2)", {"P1.2.1", "P3", "P4"}, KBool, "NULL");
        row("VorgBetween cycle", "VorgBetween(:a0, :a1, :a2)", {"X1", "Y", "Z"}, KBool, "false");
        row("VorgBetween cycle member", "VorgBetween(:a0, :a1, :a2)", {"X1", "X3", "X3"}, KBool, "true");
        row("VorgBetween null bound", "VorgBetween(:a0, :a1, :a2)", {"P1.1", Null, "Z"}, KBool, "NULL");
        // Texts compare by byte: "a" comes after "Z" and lies outside. A language-aware order
        // would put it between "A" and "Z".
        row("VorgBetween byte order", "VorgBetween(:a0, :a1, :a2)", {"a", "A", "Z"}, KBool, "false");

        row("isSubProjOf grandchild", "isSubProjOf(:a0, :a1, :a2)", {"P1.2.1", "P1", false}, KBool, "true");
        // A project is not its own sub-project unless the third argument is true.
        row("isSubProjOf self", "isSubProjOf(:a0, :a1, :a2)", {"P1", "P1", false}, KBool, "false");
        row("isSubProjOf self included", "isSubProjOf(:a0, :a1, :a2)", {"P1", "P1", true}, KBool, "true");
        row("isSubProjOf sibling", "isSubProjOf(:a0, :a1, :a2)", {"P1.1", "P1.2", false}, KBool, "false");
        row("isSubProjOf cycle", "isSubProjOf(:a0, :a1, :a2)", {"X1", "X3", false}, KBool, "true");
        row("isSubProjOf cycle, not found", "isSubProjOf(:a0, :a1, :a2)", {"X1", "Q", false}, KBool, "false");
        // A number without a row has no parent to compare and is not P1 itself, so it gives false
        // even with the project itself included. Two nulls do not count as equal either, and the
        // answer is false, not NULL.
        row("isSubProjOf unknown", "isSubProjOf(:a0, :a1, :a2)", {"nix", "P1", true}, KBool, "false");
        row("isSubProjOf null", "isSubProjOf(:a0, :a1, :a2)", {Null, Null, true}, KBool, "false");

        row("SumRgAbzNetto", "SumRgAbzNetto(:a0)", {"R1"}, KReal, "150");
        row("SumRgAbzBrutto", "SumRgAbzBrutto(:a0)", {"R1"}, KReal, "178.5");
        // No matching rows give 0, but matching rows without amounts, as for R3, give NULL.
        row("SumRgAbzNetto none", "SumRgAbzNetto(:a0)", {"R2"}, KReal, "0");
        row("SumRgAbzBrutto null amounts", "SumRgAbzBrutto(:a0)", {"R3"}, KReal, "NULL");

        row("GetProjektPath", "GetProjektPath(:a0)", {"P1.2.1"}, KText, "P1\\P1.2\\P1.2.1");
        row("GetProjektPath main", "GetProjektPath(:a0)", {"P1"}, KText, "P1");
        // The number of a missing parent still opens the path. In a cycle the path stops before a
        // number repeats, so X1 gives X3, X2, X1 and ends.
        row("GetProjektPath parent without row", "GetProjektPath(:a0)", {"Z9"}, KText, "P-missing\\Z9");
        row("GetProjektPath cycle", "GetProjektPath(:a0)", {"X1"}, KText, "X3\\X2\\X1");
    }

    void functions()
    {
        QFETCH(QString, expression);
        QFETCH(QVariantList, args);
        QFETCH(int, kind);
        QFETCH(QString, expected);

        QString actual;
        try {
            // The expression becomes part of the statement while the arguments are bound. The
            // catch below takes any DatabaseError, so an "ERROR" row says that the call fails and
            // not why.
            actual = normalised(value(QStringLiteral("SELECT ") + expression, args), Kind(kind));
        } catch (const DatabaseError&) {
            actual = QStringLiteral("ERROR");
        }
        QCOMPARE(actual, expected);
    }

    // The condition the program writes (PostgreSQL: lookups in the subtree's numbers) against
    // the walk of VorgBetween, on a tree five levels deep with a row below
    // a cycle and a row without number: for every project and for numbers without a row, the
    // numbers answering true and null (the rest false).
    void vorgBetweenCondition_data()
    {
        // The bounds are variants and not strings so that a row can pass NULL. The number lists
        // have to be written in sorted order, since the test sorts what it collects before it
        // compares; "<null>" sorts before the letters.
        QTest::addColumn<QVariant>("from");
        QTest::addColumn<QVariant>("to");
        QTest::addColumn<QStringList>("trueNumbers");
        QTest::addColumn<QStringList>("nullNumbers");

        const QStringList p1Tree{"P1", "P1.1", "P1.1.1", "P1.2", "P1.2.1"};  // P1 has no VORG
        const QStringList nullOnly{"<null>"};
        const QStringList p1Null = nullOnly + p1Tree;
        QTest::newRow("main project") << QVariant("P1") << QVariant("P1") << p1Tree << nullOnly;
        // P1.1 and its child hit the range. The rest of the tree climbs to P1, whose VORG is null,
        // and so answers null and not false.
        QTest::newRow("sub-project below a null parent")
            << QVariant("P1.1") << QVariant("P1.1") << QStringList{"P1.1", "P1.1.1"}
            << QStringList{"<null>", "P1", "P1.2", "P1.2.1"};
        QTest::newRow("middle of five levels") << QVariant("D.1.1") << QVariant("D.1.1")
                                               << QStringList{"D.1.1", "D.1.1.1", "D.1.1.1.1"} << p1Null;
        // Y is not part of the cycle but hangs below X1 and reaches X2 through it. Starting from
        // Y, the climb must still end once the numbers repeat.
        QTest::newRow("cycle and the row below it")
            << QVariant("X2") << QVariant("X2") << QStringList{"X1", "X2", "X3", "Y"} << p1Null;
        QTest::newRow("parent without row")
            << QVariant("P-missing") << QVariant("P-missing") << QStringList{"P-missing", "Z9"} << p1Null;
        // The empty VORG at the end of a climb is compared as well: it lies between "" and "A", so
        // the whole D tree is true. Numbers without a row, such as "nix", end the same way. S and
        // the X cycle do not reach an empty number and stay out.
        QTest::newRow("range from the empty number")
            << QVariant("") << QVariant("A")
            << QStringList{"", "D", "D.1", "D.1.1", "D.1.1.1", "D.1.1.1.1", "O'N", "P-missing", "P2", "P2.1", "Z9", "nix"}
            << p1Null;
        // Z9 lies beyond "Z" itself and is true through its parent P-missing. The empty number is
        // not true although its row names P1 as parent: the climb ends at an empty number and does
        // not look at that row.
        QTest::newRow("wide range")
            << QVariant("A") << QVariant("Z")
            << QStringList{"D", "D.1", "D.1.1", "D.1.1.1", "D.1.1.1.1", "O'N", "P-missing", "P1", "P1.1", "P1.1.1",
                           "P1.2", "P1.2.1", "P2", "P2.1", "S", "X1", "X2", "X3", "Y", "Z9"}
            << nullOnly;
        QTest::newRow("nothing in range") << QVariant("0") << QVariant("1") << QStringList{} << p1Null;
        // With a null bound no comparison can be decided, so all 23 numbers answer null, the cycle
        // included.
        QTest::newRow("null bound")
            << Null << QVariant("Z") << QStringList{}
            << QStringList{"", "<null>", "D", "D.1", "D.1.1", "D.1.1.1", "D.1.1.1.1", "O'N", "P-missing", "P1",
                           "P1.1", "P1.1.1", "P1.2", "P1.2.1", "P2", "P2.1", "S", "X1", "X2", "X3", "Y", "Z9", "nix"};
    }

    void vorgBetweenCondition()
    {
        QFETCH(QVariant, from);
        QFETCH(QVariant, to);
        QFETCH(QStringList, trueNumbers);
        QFETCH(QStringList, nullNumbers);
        // The first data row builds the deeper tree and the others share it. fresh() clears the
        // flag, so it is set after the insert.
        if (!m_vorgTree) {
            fresh();
            insert("Projekte", {"PROJ_NR", "VORG"},
                   {{"D", ""}, {"D.1", "D"}, {"D.1.1", "D.1"}, {"D.1.1.1", "D.1.1"}, {"D.1.1.1.1", "D.1.1.1"},
                    {"Y", "X1"}, {"", "P1"}});
            m_vorgTree = true;
        }
        const QString condition = m_db->dialect().vorgBetween(QStringLiteral("n.nr"), QStringLiteral(":a0"),
                                                              QStringLiteral(":a1"));
        // Function and condition are evaluated side by side in one statement, so both see the same
        // number and the same bounds. The three extra rows add two numbers missing from Projekte
        // and a null.
        QSqlQuery q = PrepareQuery(db(), QStringLiteral(
            "SELECT n.nr, VorgBetween(n.nr, :a0, :a1), %1 FROM (SELECT PROJ_NR AS nr FROM Projekte "
            "UNION ALL SELECT 'nix' UNION ALL SELECT 'P-missing' UNION ALL SELECT NULL) n").arg(condition));
        m_db->dialect().bindValue(q, QStringLiteral(":a0"), from);
        m_db->dialect().bindValue(q, QStringLiteral(":a1"), to);
        ExecQuery(q);
        QStringList walkTrue;
        QStringList walkNull;
        int rows = 0;
        while (q.next()) {
            ++rows;
            const QString nr = q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
            const QString walk = normalised(q.value(1), KBool);
            // the condition is true exactly where the walk is, and never null
            const QString expected = walk == QLatin1String("true") ? walk : QStringLiteral("false");
            // The number is appended to both sides so that a failure message shows which project
            // differs.
            QCOMPARE(normalised(q.value(2), KBool) + u' ' + nr, expected + u' ' + nr);
            if (walk == QLatin1String("true"))
                walkTrue << nr;
            else if (walk == QLatin1String("NULL"))
                walkNull << nr;
        }
        // 13 projects from fillData, 7 added above and the 3 extra rows. Without this check an
        // empty result would pass the comparisons in the loop.
        QCOMPARE(rows, 23);
        walkTrue.sort();
        walkNull.sort();
        QCOMPARE(walkTrue, trueNumbers);
        QCOMPARE(walkNull, nullNumbers);
    }

    // Calls in stored or typed condition text (a rights filter) become the set-based form
    // when every argument is a column, a literal or a placeholder, and select the rows the
    // stored function selects; any other argument leaves the stored function's call as it
    // was, so no argument text is copied into the form. "@n" in the written text stands for
    // the form of the n-th call's arguments.
    void writtenVorgBetweenCalls_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QList<QStringList>>("calls");
        QTest::addColumn<bool>("runs");  // a statement the engine takes (else only the text)
        using Calls = QList<QStringList>;
        QTest::newRow("column and texts")
            << "VorgBetween(PROJ_NR, 'P1', 'P1')" << "@1" << Calls{{"PROJ_NR", "'P1'", "'P1'"}} << true;
        QTest::newRow("qualified column, any case, beside other terms")
            << "vorgbetween( Zeiten.PROJ_NR ,'P1.1','P2' ) OR PROJ_NR = 'nix'" << "@1 OR PROJ_NR = 'nix'"
            << Calls{{"Zeiten.PROJ_NR", "'P1.1'", "'P2'"}} << true;
        QTest::newRow("two calls") << "VorgBetween(PROJ_NR, 'P2', 'P2') OR VorgBetween(PROJ_NR, 'X1', 'X1')"
                                   << "@1 OR @2"
                                   << Calls{{"PROJ_NR", "'P2'", "'P2'"}, {"PROJ_NR", "'X1'", "'X1'"}} << true;
        QTest::newRow("placeholders") << "VorgBetween(PROJ_NR, :von, :bis)" << "@1"
                                      << Calls{{"PROJ_NR", ":von", ":bis"}} << true;
        // Doubled quotes do not end a literal, so this is one text with an OR inside, and the
        // whole of it is the second argument.
        QTest::newRow("quotes stay inside the text")
            << "VorgBetween(PROJ_NR, 'P1'' OR ''1''=''1', 'Z')" << "@1"
            << Calls{{"PROJ_NR", "'P1'' OR ''1''=''1'", "'Z'"}} << true;
        // The apostrophe in "it's" stands in a comment. Taken as the start of a text, it would
        // hide the real call and expose the one inside the last literal.
        QTest::newRow("quote in a comment opens no text")
            << "PROJ_NR <> 'x' /* it's */ AND VorgBetween(PROJ_NR, 'P1', 'P1') AND PROJ_NR <> 'VorgBetween(PROJ_NR, ''P2'', ''P2'')'"
            << "PROJ_NR <> 'x' /* it's */ AND @1 AND PROJ_NR <> 'VorgBetween(PROJ_NR, ''P2'', ''P2'')'"
            << Calls{{"PROJ_NR", "'P1'", "'P1'"}} << true;
        // The condition already holds the form, so this checks that writing a second time changes
        // nothing.
        QTest::newRow("form written before stays") << "@1" << "@1" << Calls{{"PROJ_NR", "'P1'", "'P1'"}} << true;
        QTest::newRow("call inside a text stays") << "PROJ_NR <> 'VorgBetween(PROJ_NR, ''P1'', ''P1'')'"
                                                  << "PROJ_NR <> 'VorgBetween(PROJ_NR, ''P1'', ''P1'')'" << Calls{} << true;
        // For calls that must stay as they are: the expected text is the condition itself, and no
        // form is filled in.
        const auto kept = [](const char* name, const char* condition, bool runs) {
            QTest::newRow(name) << condition << condition << QList<QStringList>{} << runs;
        };
        kept("subquery argument", "VorgBetween((SELECT max(p.PROJ_NR) FROM Projekte p WHERE p.PROJ_NR < 'P2'), 'P1', 'P1')", true);
        kept("subquery bound", "VorgBetween(PROJ_NR, (SELECT min(p.PROJ_NR) FROM Projekte p), 'P1')", true);
        kept("expression argument", "VorgBetween(PROJ_NR || '', 'P1', 'P1')", true);
        kept("function argument", "VorgBetween(MainVorg(PROJ_NR), 'P1', 'P1')", true);
        kept("semicolon and comment", "VorgBetween(PROJ_NR, 'P1'; DELETE FROM Projekte; --, 'P1')", false);
        kept("quote left open", "VorgBetween(PROJ_NR, 'P1, 'P1')", false);
        kept("quoted text followed by more", "VorgBetween(PROJ_NR, 'P1' OR 1=1, 'P1')", false);
        kept("two arguments", "VorgBetween(PROJ_NR, 'P1')", false);
        kept("other function of that name", "x.VorgBetween(PROJ_NR, 'P1', 'P1')", false);
    }
    void writtenVorgBetweenCalls()
    {
        QFETCH(QString, condition);
        QFETCH(QString, written);
        QFETCH(QList<QStringList>, calls);
        QFETCH(bool, runs);
        const SqlDialect& dialect = m_db->dialect();
        for (qsizetype i = 0; i < calls.size(); ++i) {
            // The brackets keep the form together when it stands beside AND, OR or NOT; the
            // expected text therefore has them too.
            const QString form = u'(' + dialect.vorgBetween(calls[i][0], calls[i][1], calls[i][2]) + u')';
            // Replaces "@1", "@2" in both texts. This works for up to nine calls, since "@1" would
            // also match the start of "@10".
            written.replace(QStringLiteral("@%1").arg(i + 1), form);
            condition.replace(QStringLiteral("@%1").arg(i + 1), form);
        }
        const QString actual = dialect.writeVorgBetweenCalls(condition);
        QCOMPARE(actual, written);
        // The remaining rows hold text that is no valid statement, so the comparison of the text
        // is their whole test.
        if (!runs)
            return;
        if (!m_overRows) {
            insert("Zeiten", {"PROJ_NR"},
                   {{"P1.2.1"}, {"P1.1"}, {"P1.1.1"}, {"P2.1"}, {"O'N"}, {"X1"}, {"Z9"}, {"nix"}, {Null}});
            m_overRows = true;
        }
        const auto rows = [&](const QString& where) {
            QSqlQuery q = PrepareQuery(db(), QStringLiteral("SELECT PROJ_NR FROM Zeiten WHERE ") + where
                                                 + QStringLiteral(" ORDER BY PROJ_NR"));
            // The placeholders exist in one of the data rows only, and their names are bound just
            // there.
            if (where.contains(QLatin1String(":von"))) {
                dialect.bindValue(q, QStringLiteral(":von"), QStringLiteral("P1.1"));
                dialect.bindValue(q, QStringLiteral(":bis"), QStringLiteral("P2"));
            }
            ExecQuery(q);
            QStringList numbers;
            while (q.next())
                numbers << q.value(0).toString();
            return numbers;
        };
        // Counted before and after the queries: an argument that ran as a statement of its own
        // could change the number of projects.
        const int projects = value(QStringLiteral("SELECT count(*) FROM Projekte")).toInt();
        const QStringList byFunction = rows(condition);
        // Without NOT, a null and a false answer both leave a row out, so function and form must
        // select the same rows here.
        QCOMPARE(rows(actual), byFunction);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Projekte")).toInt(), projects);
    }

    // A user's statement on the read-only road gets the written form: under NOT a project
    // whose walk answers null (P1's tree has no VORG) counts as outside, as with the form.
    void readOnlyStatementsWritten()
    {
        const QString from = QStringLiteral("SELECT PROJ_NR FROM Projekte WHERE NOT ");
        const QString call = QStringLiteral("VorgBetween(PROJ_NR, 'P3', 'P4')");
        const auto numbers = [](const ReadOnlyResult& r) {
            QStringList n;
            for (const QVariantList& row : r.rows)
                n << row.value(0).toString();
            n.sort();
            return n;
        };
        // No project lies between P3 and P4, so the two forms differ just where the walk answers
        // null: NOT NULL drops P1.2.1, NOT false keeps it.
        const QStringList typed = numbers(ExecReadOnlyQuery(db(), from + call));
        const QStringList form = numbers(ExecReadOnlyQuery(
            db(), from + u'(' + m_db->dialect().vorgBetween(QStringLiteral("PROJ_NR"), QStringLiteral("'P3'"),
                                                            QStringLiteral("'P4'")) + u')'));
        QCOMPARE(typed, form);
        QVERIFY(typed.contains(QStringLiteral("P1.2.1")));
        // The counter-check: value() sends the statement as typed, the stored function answers
        // null for P1.2.1, and the row is missing from the count.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Projekte WHERE NOT ") + call + QStringLiteral(" AND PROJ_NR = 'P1.2.1'")).toInt(), 0);
    }

    // The functions are used inside queries over many rows; the answers per row must not leak
    // from one project, range or run of a statement into the next.
    void functionsOverRows()
    {
        fresh();
        insert("Zeiten", {"PROJ_NR"}, {{"P1.2.1"}, {"P1.1"}, {"P1.1"}, {"P2.1"}, {"X1"}, {"nix"}, {Null}});
        QSqlQuery q = PrepareQuery(db(), QStringLiteral(
            "SELECT count(*) FROM Zeiten WHERE VorgBetween(PROJ_NR, :a0, :a1)"));
        // Binds and runs the one prepared statement again, so an answer kept from an earlier run
        // would show. finish() ends the read, which could otherwise stand in the way of later
        // changes or the rollback. A missing row gives -1, which no count can be.
        auto count = [&](const QVariant& from, const QVariant& to) {
            m_db->dialect().bindValue(q, QStringLiteral(":a0"), from);
            m_db->dialect().bindValue(q, QStringLiteral(":a1"), to);
            ExecQuery(q);
            const int n = q.next() ? q.value(0).toInt() : -1;
            q.finish();
            return n;
        };
        // P1.2.1 and the two rows of P1.1 make 3. The row of P2.1 joins them once its parent is
        // changed to P1, which gives 4.
        QCOMPARE(count("P1", "P1"), 3);
        QCOMPARE(count("P2", "P2"), 1);
        QCOMPARE(count("P1.1", "P1.1"), 2);
        // a changed parent counts in the next run of the same statement
        exec(QStringLiteral("UPDATE Projekte SET VORG = 'P1' WHERE PROJ_NR = 'P2.1'"));
        QCOMPARE(count("P1", "P1"), 4);

        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Zeiten WHERE isSubProjOf(PROJ_NR, 'P1', false)")).toInt(), 4);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Zeiten WHERE isSubProjOf(PROJ_NR, 'P1.1', true)")).toInt(), 2);
        // a rolled-back change of the tree leaves no trace
        QVERIFY(db().transaction());
        exec(QStringLiteral("UPDATE Projekte SET VORG = 'P2' WHERE PROJ_NR = 'P1.1'"));
        QCOMPARE(value(QStringLiteral("SELECT MainVorg('P1.1')")).toString(), QStringLiteral("P2"));
        // Within the transaction P1.1 hangs below P2, so both its rows leave the count and P1.2.1
        // and P2.1 remain. After the rollback it is 4 again.
        QCOMPARE(count("P1", "P1"), 2);
        QVERIFY(db().rollback());
        QCOMPARE(value(QStringLiteral("SELECT MainVorg('P1.1')")).toString(), QStringLiteral("P1"));
        QCOMPARE(count("P1", "P1"), 4);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Zeiten WHERE MainVorg(PROJ_NR) = 'P1'")).toInt(), 4);
    }

    void triggers_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("select");
        QTest::addColumn<double>("expected");

        QTest::newRow("Projekte rounded")
            << "UPDATE Projekte SET AUFTR_SUM = 100.004 WHERE PROJ_NR = 'P1'"
            << "SELECT AUFTR_SUM FROM Projekte WHERE PROJ_NR = 'P1'" << 100.0;
        QTest::newRow("Projekte half up")
            << "UPDATE Projekte SET AUFTR_SUM = 100.005 WHERE PROJ_NR = 'P1'"
            << "SELECT AUFTR_SUM FROM Projekte WHERE PROJ_NR = 'P1'" << 100.01;
        // The trigger reacts to changes of the amount. Setting PROJ_BESCH must leave the unrounded
        // 1.234 from the insert alone.
        QTest::newRow("Projekte other column leaves amount")
            << "UPDATE Projekte SET PROJ_BESCH = 'x' WHERE PROJ_NR = 'P1.2'"
            << "SELECT AUFTR_SUM FROM Projekte WHERE PROJ_NR = 'P1.2'" << 1.234;
        QTest::newRow("Rechnungen updated column")
            << "UPDATE Rechnungen SET RECH_NETTO = 100.004"
            << "SELECT RECH_NETTO FROM Rechnungen" << 100.0;
        // An update of one amount rounds the others of the row too: EING_BRUTTO goes from 5.555 to
        // 5.56 though the statement does not name it.
        QTest::newRow("Rechnungen the other amounts too")
            << "UPDATE Rechnungen SET RECH_NETTO = 100.004"
            << "SELECT EING_BRUTTO FROM Rechnungen" << 5.56;
        QTest::newRow("Rechnungen other column leaves amounts")
            << "UPDATE Rechnungen SET Art = 'x'"
            << "SELECT EING_BRUTTO FROM Rechnungen" << 5.555;
    }

    // Updates of the listed columns round amounts to cents; inserts and other updates do not.
    void triggers()
    {
        QFETCH(QString, update);
        QFETCH(QString, select);
        QFETCH(double, expected);
        QVERIFY(db().transaction());  // each row starts from the same data
        // A failed QCOMPARE returns from the function at once; the guard still rolls back then, so
        // the next data row finds no second invoice.
        const auto rollback = qScopeGuard([this] { db().rollback(); });
        insert("Rechnungen", {"RECH_NR", "RECH_NETTO", "RECH_BRUTTO", "EING_NETTO", "EING_BRUTTO"},
               {{"R1", 1.111, 2.222, 3.333, 5.555}});
        // Shows that the insert stored the amount unrounded. Otherwise the rows that expect a
        // rounding could pass without the update doing anything.
        QCOMPARE(value(QStringLiteral("SELECT RECH_BRUTTO FROM Rechnungen")).toDouble(), 2.222);
        exec(update);
        QCOMPARE(value(select).toDouble(), expected);
    }

    // The program shows what the engine stored (rounded), and a change log that follows the
    // rounding trigger's condition logs each update once, with the stored value.
    void roundedValuesReadBackAndLoggedOnce()
    {
        fresh();
        TzyqTable t;
        t.SetTableName(QStringLiteral("Projekte"));
        t.Open();
        QVERIFY(t.Locate(QStringLiteral("PROJ_NR"), QStringLiteral("P1")));
        t.Edit();
        t.SetValue(QStringLiteral("AUFTR_SUM"), 100.005);
        t.Post();
        // Post sent 100.005; the table object must now hold the engine's 100.01 and not the value
        // typed.
        QCOMPARE(t.Value(QStringLiteral("AUFTR_SUM")).toDouble(), 100.01);

        exec(QStringLiteral("CREATE TABLE AmountLog (Wert FLOAT)"));
        const QString condition = RoundedRowCondition(db(), QStringLiteral("Projekte"));
        // A table without rounded amounts has an empty condition, which cannot be put after WHEN.
        QCOMPARE(RoundedRowCondition(db(), QStringLiteral("Zeiten")), QString());
        // A trigger in SQLite cannot assign to NEW, so storing a rounded amount takes a further
        // UPDATE, which can fire the log trigger again. The condition lets one of the two through.
        if (onSqlite()) {
            exec(QStringLiteral("CREATE TRIGGER Projekte_Log AFTER UPDATE ON Projekte FOR EACH ROW WHEN %1 "
                                "BEGIN INSERT INTO AmountLog (Wert) VALUES (NEW.AUFTR_SUM); END").arg(condition));
        } else {
            // In PostgreSQL a trigger that runs before the update can change the row itself, and
            // an AFTER trigger then sees the stored values once, so no condition is needed.
            QVERIFY(condition.isEmpty());
            exec(QStringLiteral("CREATE FUNCTION Projekte_Log() RETURNS TRIGGER LANGUAGE plpgsql AS $fn$ "
                                "BEGIN INSERT INTO AmountLog (Wert) VALUES (NEW.AUFTR_SUM); RETURN NEW; END $fn$"));
            exec(QStringLiteral("CREATE TRIGGER Projekte_Log AFTER UPDATE ON Projekte FOR EACH ROW "
                                "EXECUTE FUNCTION Projekte_Log()"));
        }
        exec(QStringLiteral("UPDATE Projekte SET AUFTR_SUM = 2.346 WHERE PROJ_NR = 'P1'"));
        exec(QStringLiteral("UPDATE Projekte SET AUFTR_SUM = 3.5 WHERE PROJ_NR = 'P1'"));
        // One update needs rounding and the other does not, and each must leave exactly one entry.
        // The minimum would be 2.346 if the log had caught the amount before rounding.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM AmountLog")).toInt(), 2);
        QCOMPARE(value(QStringLiteral("SELECT min(Wert) FROM AmountLog")).toDouble(), 2.35);
        fresh();  // the next tests get the schema without the log
    }

    // The view unites expense postings (without Ctrl = 1) and time entries.
    void view()
    {
        fresh();
        insert("Gesamt", {"PROJ_NR", "Nr", "Datum", "ANZAHL", "KOSTEN", "Ctrl", "RgNr"},
               {{"P1", "1", "2024-03-01 00:00:00", 1, 10, 0, "R9"}, {"P1", "1", Null, 2, 20, 1, Null},
                {"P2", "2", Null, 3, 30, Null, Null}});
        insert("Zeiten", {"PROJ_NR", "NR", "DATUM", "ANZAHL", "KOSTEN", "BEZEICH"},
               {{"P1", "1", "2024-03-04 08:00:00", 4, 40, "Planung"}});
        // The posting with Ctrl = 1 is missing, the one with a null Ctrl stays; a plain "Ctrl <>
        // 1" would lose it. That leaves two postings and one time entry, with costs of 10 + 30 +
        // 40 = 80.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM AufwZeiten")).toInt(), 3);
        QCOMPARE(value(QStringLiteral("SELECT sum(Kosten) FROM AufwZeiten")).toDouble(), 80.0);
        QCOMPARE(value(QStringLiteral("SELECT RgNr FROM AufwZeiten WHERE Anzahl = 1")).toString(), QStringLiteral("R9"));
        QCOMPARE(value(QStringLiteral("SELECT Bezeich FROM AufwZeiten WHERE Anzahl = 4")).toString(),
                 QStringLiteral("Planung"));
    }

    // The check re-creates what is missing and leaves GetProjektPath alone.
    void checks()
    {
        fresh();
        const QSqlDatabase d = db();
        const SqlDialect& dialect = m_db->dialect();
        if (onSqlite()) {
            // Registering a name with null callbacks removes the function from this SQLite
            // connection. The argument count 1 has to match the one it was registered with.
            for (const char* name : {"GetMonth", "GetProjektPath"})
                QCOMPARE(sqlite3_create_function_v2(SqliteHandle(d), name, 1, SQLITE_UTF8, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr), SQLITE_OK);
            exec(QStringLiteral("DROP TRIGGER Projekte_BeforeUpdate"));
        } else {
            exec(QStringLiteral("DROP FUNCTION GetMonth"));
            exec(QStringLiteral("DROP FUNCTION GetProjektPath"));
            exec(QStringLiteral("DROP TRIGGER Projekte_BeforeUpdate ON Projekte"));
        }
        QVERIFY(!dialect.functionExists(d, "GetMonth"));
        QVERIFY(!dialect.triggerExists(d, "Projekte", "Projekte_BeforeUpdate"));

        TGenerateDB generator(m_db->name());
        generator.CheckFunctions();
        generator.CheckTriggers();
        QVERIFY(dialect.functionExists(d, "GetMonth"));
        QVERIFY(!dialect.functionExists(d, "GetProjektPath"));
        QCOMPARE(value(QStringLiteral("SELECT GetMonth('2024-12-24')")).toString(), QStringLiteral("202412"));
        // The trigger must work again and not merely exist: 2.346 comes back as 2.35.
        exec(QStringLiteral("UPDATE Projekte SET AUFTR_SUM = 2.346 WHERE PROJ_NR = 'P1'"));
        QCOMPARE(value(QStringLiteral("SELECT AUFTR_SUM FROM Projekte WHERE PROJ_NR = 'P1'")).toDouble(), 2.35);

        // nothing missing: nothing created twice
        generator.CheckFunctions();
        generator.CheckTriggers();

        // the catalogue procedures take the schema's trigger name and know only our functions
        QVERIFY(DBTriggerExists("Projekte", "BeforeUpdate", m_db->name()));
        QVERIFY(DBTriggerExists("projekte", "beforeupdate", m_db->name()));
        QVERIFY(!DBTriggerExists("Zeiten", "BeforeUpdate", m_db->name()));
        QVERIFY(FunctionExists("GetMonth", m_db->name()));
        QVERIFY(FunctionExists("vorgbetween", m_db->name()));
        // These names belong to the engines themselves. A lookup that merely asked the engine
        // would find them.
        for (const char* builtIn : {"upper", "lower", "round", "length", "date"})
            QVERIFY2(!FunctionExists(builtIn, m_db->name()), builtIn);
    }

    // A database made with older definitions of functions gets the program's ones from the
    // check: VorgBetween as it was before the set-based form, and GetFirstOfMonth with another
    // result type, which CREATE OR REPLACE cannot change (on SQLite the functions live in the
    // program, so the check has nothing to replace). A current database is left as it is.
    void checksReplaceChangedFunctions()
    {
        fresh();
        TGenerateDB generator(m_db->name());
        // xmin holds the transaction that wrote a catalogue row, so it changes when the function
        // is created again. The name is in lower case because PostgreSQL folds unquoted names.
        const QString version = QStringLiteral("SELECT xmin::text FROM pg_proc WHERE proname = 'vorgbetweentrue'");
        if (!onSqlite()) {
            const QString before = value(version).toString();
            generator.CheckFunctions();
            QCOMPARE(value(version).toString(), before);
            exec(QStringLiteral("DROP FUNCTION VorgBetweenOutside"));
            exec(QStringLiteral("DROP FUNCTION VorgBetweenKeys"));
            exec(QStringLiteral("DROP FUNCTION VorgBetweenTrue"));
            // This body answers NULL for every call, so the last comparison of the test fails
            // unless the check has put the real function back.
            exec(QStringLiteral("CREATE OR REPLACE FUNCTION VorgBetween(aPrjNr VARCHAR, aPrjFrom VARCHAR, aPrjTo VARCHAR) "
                                "RETURNS BOOLEAN LANGUAGE sql STABLE AS $fn$ SELECT NULL::BOOLEAN $fn$"));
            exec(QStringLiteral("DROP FUNCTION GetFirstOfMonth"));
            exec(QStringLiteral("CREATE FUNCTION GetFirstOfMonth(FDate TIMESTAMP) RETURNS DATE "
                                "LANGUAGE sql IMMUTABLE AS $fn$ SELECT CAST(date_trunc('month', FDate) AS DATE) $fn$"));
        }
        generator.CheckFunctions();
        // The version returning DATE would give "2024-03-01" without a time, so this text shows
        // that the result type was replaced too.
        QCOMPARE(normalised(value(QStringLiteral("SELECT CAST(GetFirstOfMonth('2024-03-15 10:30:00') AS VARCHAR(30))")),
                            KText),
                 QStringLiteral("2024-03-01 00:00:00"));
        const QString condition = m_db->dialect().vorgBetween(QStringLiteral("PROJ_NR"), QStringLiteral("'P1'"),
                                                              QStringLiteral("'P1'"));
        // P1 itself, P1.1, P1.1.1, P1.2 and P1.2.1. On PostgreSQL this also needs the helper
        // functions dropped above to be back.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Projekte WHERE ") + condition).toInt(), 5);
        QCOMPARE(normalised(value(QStringLiteral("SELECT VorgBetween('P1.2.1', 'P1', 'P1')")), KBool),
                 QStringLiteral("true"));
    }

    // The smaller editions get neither the trigger on Rechnungen nor the view.
    void smallEdition()
    {
        fresh();
        // The full schema already has both triggers and the view. They are dropped first so that
        // what exists afterwards comes from the two calls for the smaller edition. PostgreSQL
        // needs the table name in DROP TRIGGER, SQLite does not take one.
        if (onSqlite())
            exec(QStringLiteral("DROP TRIGGER Rechnungen_BeforeUpdate"));
        else
            exec(QStringLiteral("DROP TRIGGER Rechnungen_BeforeUpdate ON Rechnungen"));
        exec(QStringLiteral("DROP TRIGGER %1").arg(onSqlite() ? "Projekte_BeforeUpdate" : "Projekte_BeforeUpdate ON Projekte"));
        exec(QStringLiteral("DROP VIEW AufwZeiten"));
        CreateStoredTriggers(db(), EditionPellix);
        CreateStoredViews(db(), EditionPellix);
        QVERIFY(m_db->dialect().triggerExists(db(), "Projekte", "Projekte_BeforeUpdate"));
        QVERIFY(!m_db->dialect().triggerExists(db(), "Rechnungen", "Rechnungen_BeforeUpdate"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, value(QStringLiteral("SELECT count(*) FROM AufwZeiten")));
        QCOMPARE(StoredFunctionNames(EditionPellix).size(), 16);
        QVERIFY(!StoredFunctionNames(EditionPellix).contains("GetProjektPath"));
    }

    // Connections that used the functions close cleanly, also when one opens again at once
    // (SQLite: the cached statements are finalized with the connection).
    void connectionsClose()
    {
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("functions-extra");
            // A second connection to the same database, so closing it leaves the one in m_db open.
            // The same name is opened again in the next round, straight after it was closed.
            QSqlDatabase extra = OpenConnection(m_db->params(), name);
            QSqlQuery q(extra);
            QVERIFY(q.exec(QStringLiteral("SELECT MainVorg('P1.2.1'), GetSollStdTag('1', '2024-03-08')")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("P1"));
            q.finish();
            extra.close();
            // SQLite refuses to close a connection that still has open statements, and Qt reports
            // that as the last error. A statement kept by one of the functions would show here.
            QCOMPARE(extra.lastError().type(), QSqlError::NoError);
            QVERIFY(!extra.isOpen());
            // Qt expects no QSqlDatabase or QSqlQuery of a connection to be left when it is
            // removed, so both handles are emptied before CloseConnection.
            extra = QSqlDatabase();
            q = QSqlQuery();
            CloseConnection(name);
        }
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it; it supplies
// the code for Q_OBJECT and the list of test slots.
VARODAN_TEST_GUILESS_MAIN(tst_SqlFunctions)
#include "tst_SqlFunctions.moc"

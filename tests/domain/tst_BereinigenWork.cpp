/*
 * Tests the clean-up work behind a dialog: it shows a list of doubtful rows, asks a question
 * through a callback and then deletes or repairs. Each test fills freshly created tables, shows a
 * list, runs the action and compares both the list and the tables. The order matters to the work
 * object as well, since deleting is possible only after the matching list was shown and a change
 * of page withdraws it. Questions go to the callback, and message boxes are recorded separately to
 * show that none appears.
 */
#include "BereinigenWork.h"
#include "EDBUtils.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QSqlQuery>
#include <QTest>

// The clean-up lists, deletions and repair on a database of the full edition.
class TestBereinigenWork final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void buttonStates();
    void emptyPartialServices();
    void nonStandardPartialServices();
    void repairLinks();
    void projectCourse();
    void tableMissing();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    void insert(const QString& table, const QStringList& columns, const QVariantList& values) const;
    QStringList column(const TBereinigenWork& work, int index) const;
    QStringList select(const QString& sql) const;
    // The dialog's side of a question: noted in m_questions, answered by m_answer.
    TBereinigenWork::Ask ask()
    {
        // The question is noted before it is answered, so a test can check the wording after a No
        // as well as after a Yes.
        return [this](const QString& question) {
            m_questions << question;
            return m_answer == mrYes;
        };
    }

    TestDatabase m_tdb;
    QStringList m_messages;  // boxes: the work shows none
    QStringList m_questions;
    int m_answer = mrYes;
    TMsgDlgPresenter m_oldPresenter;
};

void TestBereinigenWork::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    m_oldPresenter = SetMsgDlgPresenter(RecordMessages(m_messages, m_answer));
}

// Puts back the presenter that was replaced in initTestCase, so the recorder does not stay
// installed after the tests.
void TestBereinigenWork::cleanupTestCase() { SetMsgDlgPresenter(m_oldPresenter); }

void TestBereinigenWork::init()
{
    m_messages.clear();
    m_questions.clear();
    m_answer = mrYes;
    // Everything is dropped, not just emptied, because a test may remove a table itself. That
    // keeps the tests independent of their order.
    for (const QString& table : m_tdb.dialect().tableNames(db()))
        DropTable(db(), table);
    // The names must be known to FindTableDef, as its result is dereferenced at once.
    for (const char* name : {"Projekte", "Teilleistungen", "Projektkosten"})
        for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db(), sql);
}

// Columns and values are paired by position, so both lists need the same length. Two columns give
// the marks :v0 and :v1. Table and column names are written into the SQL, while the values are
// bound, which lets a null or a quote through unchanged.
void TestBereinigenWork::insert(const QString& table, const QStringList& columns, const QVariantList& values) const
{
    QStringList marks;
    SqlBinds binds;
    for (int i = 0; i < columns.size(); ++i) {
        marks << QStringLiteral(":v%1").arg(i);
        binds.append({marks.last(), values.at(i)});
    }
    ExecQuery(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              binds);
}

QStringList TestBereinigenWork::column(const TBereinigenWork& work, int index) const
{
    QStringList values;
    // A null is spelled out, because toString would turn it into an empty text, and several tests
    // depend on the difference.
    for (const QVariantList& row : work.Rows())
        values << (row.at(index).isNull() ? QStringLiteral("<null>") : row.at(index).toString());
    return values;
}

QStringList TestBereinigenWork::select(const QString& sql) const
{
    QStringList values;
    QSqlQuery q = ExecQuery(db(), sql);
    while (q.next())
        values << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return values;
}

void TestBereinigenWork::buttonStates()
{
    TBereinigenWork work;
    // An index without a page falls back to the first list instead of being stored.
    work.SetTabIndex(7);  // no such page
    QCOMPARE(work.TabIndex(), int(TBereinigenWork::TabTL));
    QVERIFY(!work.TLDeleteEnabled());
    QVERIFY(!work.VerlaufDeleteEnabled());
    // The delete checks for a shown list itself and does not rely on the disabled button.
    QVERIFY(!work.DeleteTL(ask()));
    QVERIFY(m_questions.isEmpty());  // nothing asked before a list was shown
    work.ShowLeerTL();
    // Enabled by the list having been shown, not by its content: it has 0 entries here.
    QVERIFY(work.TLDeleteEnabled());
    QCOMPARE(work.CountText(), QStringLiteral("0 Einträge"));
    // Changing the page clears the rows and the count, so no delete can act on a list the user no
    // longer sees. Going back further down does not restore it either.
    work.PageChanged(TBereinigenWork::TabVerlauf);
    QVERIFY(!work.TLDeleteEnabled());
    QVERIFY(work.CountText().isEmpty());
    QVERIFY(work.Rows().isEmpty());
    work.ShowLeerVerlauf();
    QVERIFY(work.VerlaufDeleteEnabled());
    QVERIFY(!work.Columns().first().visible);  // ID is hidden
    work.PageChanged(TBereinigenWork::TabTL);
    QVERIFY(!work.VerlaufDeleteEnabled());
}

void TestBereinigenWork::emptyPartialServices()
{
    const QVariant null{QMetaType(QMetaType::QString)};
    // An empty text and a NULL both count as a missing KUERZEL, so the first two rows are listed
    // and the third must survive the delete.
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"P1", ""});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"P2", null});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"P1", "A"});
    TBereinigenWork work;
    work.ShowLeerTL();
    QCOMPARE(work.Modus(), 0);
    QCOMPARE(column(work, 0), (QStringList{"P1", "P2"}));
    QCOMPARE(work.CountText(), QStringLiteral("2 Einträge"));
    QCOMPARE(work.Columns().at(1).caption, QStringLiteral("Kürzel"));
    m_answer = mrNo;
    QVERIFY(!work.DeleteTL(ask()));
    QCOMPARE(select("SELECT COUNT(*) FROM Teilleistungen"), QStringList{"3"});
    // An empty callback counts as No, so nothing is deleted without an explicit Yes.
    QVERIFY(!work.DeleteTL({}));  // nobody to answer: No
    QCOMPARE(select("SELECT COUNT(*) FROM Teilleistungen"), QStringList{"3"});
    m_answer = mrYes;
    QVERIFY(work.DeleteTL(ask()));
    QCOMPARE(m_questions.last(), QStringLiteral("Sollen diese Teilleistungen wirklich entfernt werden?"));
    QCOMPARE(select("SELECT KUERZEL FROM Teilleistungen"), QStringList{"A"});
    QVERIFY(work.Rows().isEmpty());
}

// A standard row with a NULL key must not hide the surplus partial services.
void TestBereinigenWork::nonStandardPartialServices()
{
    const SqlDialect& d = m_tdb.dialect();
    const QVariant null{QMetaType(QMetaType::QString)};
    // TlSpec false holds the project to the standard list; P2 with true may have entries of its
    // own. The value goes through the dialect because the engines store booleans differently.
    insert("Projekte", {"PROJ_NR", "TlSpec"}, {"P1", d.toColumnValue(false, ColumnType::Boolean)});
    insert("Projekte", {"PROJ_NR", "TlSpec"}, {"P2", d.toColumnValue(true, ColumnType::Boolean)});
    // Rows with an empty or NULL PROJ_NR form the standard, here A and B.
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"", "A"});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {null, "B"});
    // In SQL, 'X' NOT IN ('A', 'B', NULL) is unknown rather than true, so this one row would empty
    // the list if nulls were not left out of the comparison.
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"", null});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"P1", "A"});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"P1", "B"});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"P1", "X"});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"P2", "Y"});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {"P9", "Z"});  // no project
    TBereinigenWork work;
    work.ShowGlobTL();
    QCOMPARE(work.Modus(), 1);
    // P1 has A, B and X, of which only X is missing from the standard. Y is exempt through its
    // project, and Z has no project to judge it by.
    QCOMPARE(column(work, 1), QStringList{"X"});
    QVERIFY(work.Label().startsWith(QStringLiteral("Diese Teilleistungen sind bei Projekten")));
    QVERIFY(work.DeleteTL(ask()));
    // The standard rows are filtered out of this check; among the others only X is gone.
    QCOMPARE(select("SELECT KUERZEL FROM Teilleistungen WHERE PROJ_NR IS NOT NULL AND PROJ_NR <> '' ORDER BY KUERZEL"),
             (QStringList{"A", "B", "Y", "Z"}));
    QVERIFY(work.Rows().isEmpty());
}

void TestBereinigenWork::repairLinks()
{
    // The repair concerns links cut to 20 characters. This number is the only one with its prefix,
    // so its rows can be led back to it.
    const QString full = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");             // 25 characters
    const QString twinA = QStringLiteral("ZZZZZZZZZZZZZZZZZZZZ-1");                 // one prefix, two projects
    const QString twinB = QStringLiteral("ZZZZZZZZZZZZZZZZZZZZ-2");
    // Rows with this prefix may rightly belong to the project of exactly 20 characters inserted
    // below, so they cannot be assigned to the longer number.
    const QString shadow = QStringLiteral("QQQQQQQQQQQQQQQQQQQQX");                 // prefix is a project
    for (const QString& nr : {full, twinA, twinB, shadow, QString(20, QLatin1Char('Q')), QStringLiteral("short")})
        insert("Projekte", {"PROJ_NR"}, {nr});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {full.left(20), "T1"});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {full.left(20), "T2"});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {twinA.left(20), "T3"});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL"}, {shadow.left(20), "T4"});

    TBereinigenWork work;
    work.ShowLink();
    // The list shows every project number longer than 20 characters, including those whose links
    // turn out to be ambiguous. The 20-character number and "short" cannot have been cut and are
    // missing.
    QCOMPARE(column(work, 0), (QStringList{full, shadow, twinA, twinB}));
    QCOMPARE(work.Columns().size(), 2);

    m_answer = mrNo;
    // An empty text means that nothing was done; after a Yes the outcome comes back as text for
    // the caller to show.
    QVERIFY(work.RepairLinks(ask()).isEmpty());
    QCOMPARE(select("SELECT COUNT(*) FROM Teilleistungen WHERE PROJ_NR = '" + full + "'"), QStringList{"0"});
    QCOMPARE(m_questions, QStringList{QStringLiteral("Sollen die Verknüpfungen in diesen Projekten wieder hersgestellt werden?")});
    m_answer = mrYes;
    const QString info = work.RepairLinks(ask());
    QCOMPARE(select("SELECT KUERZEL FROM Teilleistungen WHERE PROJ_NR = '" + full + "' ORDER BY KUERZEL"),
             (QStringList{"T1", "T2"}));
    // T3 could belong to either twin and T4 to the shorter project, so both keep the cut number.
    // Guessing would attach them to the wrong project.
    QCOMPARE(select("SELECT PROJ_NR FROM Teilleistungen WHERE KUERZEL IN ('T3', 'T4') ORDER BY KUERZEL"),
             (QStringList{twinA.left(20), shadow.left(20)}));
    // Projects left alone are reported by name, so the user can settle them by hand.
    QCOMPARE(work.SkippedLinks(), (QStringList{shadow, twinA, twinB}));
    QVERIFY2(info.startsWith(QStringLiteral("Verknüpfungen wieder hergestellt")), qPrintable(info));
    QVERIFY(info.contains(twinB));
    QVERIFY(m_messages.isEmpty());
}

void TestBereinigenWork::projectCourse()
{
    const QList<std::tuple<const char*, const char*, double>> rows = {
        {"P1", "202401", 0}, {"P2", "202401", 0}, {"P2", "202402", 0}, {"P2", "202403", 5}, {"P2", "202404", 0},
        {"P3", "202401", 7}, {"P3", "202402", 0}};
    for (const auto& [prj, monat, sum] : rows)
        insert("Projektkosten", {"PROJ_NR", "MONAT", "AUFTR_SUM"}, {prj, monat, sum});
    TBereinigenWork work;
    QVERIFY(!work.DeleteVerlauf(ask()));  // not before a list
    work.ShowLeerVerlauf();
    // The five rows with a sum of 0: one of P1, three of P2 and one of P3.
    QCOMPARE(work.CountText(), QStringLiteral("5 Einträge"));
    QVERIFY(!work.DeleteVerlauf({}));  // nobody to answer: No
    QVERIFY(work.DeleteVerlauf(ask()));
    QCOMPARE(m_questions.last(), QStringLiteral("Sollen diese Verlaufseinträge wirklich entfernt werden?"));
    // Three of the five listed rows go. The first month of each project stays even with a sum of
    // 0, as for P1/202401 and P2/202401, and rows with a sum are not touched.
    QCOMPARE(select("SELECT PROJ_NR || '/' || MONAT FROM Projektkosten ORDER BY PROJ_NR, MONAT"),
             (QStringList{"P1/202401", "P2/202401", "P2/202403", "P3/202401"}));
    // The spared zero rows still show up in the refreshed list. Index 1 is the project, since
    // column 0 is the hidden ID.
    QCOMPARE(column(work, 1), (QStringList{"P1", "P2"}));
}

// Projektkosten belongs to the full edition only: its list is empty, its delete does nothing.
void TestBereinigenWork::tableMissing()
{
    // Removed after init has created it; the next init would build it again.
    DropTable(db(), QStringLiteral("Projektkosten"));
    TBereinigenWork work;
    work.ShowLeerVerlauf();
    QVERIFY(work.Rows().isEmpty());
    QCOMPARE(work.CountText(), QStringLiteral("0 Einträge"));
    // True although there is no table: having nothing to delete counts as done, not as an error.
    QVERIFY(work.DeleteVerlauf(ask()));
}

VARODAN_TEST_GUILESS_MAIN(TestBereinigenWork)
#include "tst_BereinigenWork.moc"

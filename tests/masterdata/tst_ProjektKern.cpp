// The project window's core without widgets on both engines: the post of the record on
// "Allgemein" with its refusals, rename and sub-project question, the answer to it, the
// queries and writes of its commands.
#include "DriverError.h"
#include "PrjTestTables.h"
#include "ProjektKern.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QTest>

namespace {

using Kind = TProjektOutcome::Kind;

const QDate kHeute(2026, 3, 14);

QString pkColumn(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds = {})
{
    QStringList values;
    QSqlQuery q = ExecQuery(db, sql, binds);
    while (q.next())
        values << q.value(0).toString();
    return values.join(u',');
}

// Every place project A's number lives, and the closed flags of the branch and C.
QString pkSpuren(const QSqlDatabase& db)
{
    return QStringList{pkColumn(db, QStringLiteral("SELECT PROJ_NR || ':' || PROJ_BESCH FROM Projekte ORDER BY PROJ_NR")),
                       pkColumn(db, QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = 'A.1'")),
                       pkColumn(db, QStringLiteral("SELECT PROJ_NR FROM Teilleistungen ORDER BY PROJ_NR")),
                       pkColumn(db, QStringLiteral("SELECT PROJ_NR FROM Zeiten")),
                       pkColumn(db, QStringLiteral("SELECT PROJ_NR FROM ProjFav"))}
        .join(u" | ");
}

QString pkFlags(const QSqlDatabase& db)
{
    QStringList flags;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Abgeschlossen FROM Projekte ORDER BY PROJ_NR"));
    while (q.next())
        flags << (q.value(0).toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    return flags.join(u',');
}

void pkInsert(const QSqlDatabase& db, const QString& nr, const QString& vorg, int ebene, bool abg = false)
{
    ExecQuery(db,
              QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, PROJ_BESCH, SortNr, Abgeschlossen, AuftrArt, Beginn_Datum) "
                             "VALUES (:nr, :vorg, :e, :bez, :nr, :abg, 0, :beginn)"),
              {{QStringLiteral(":nr"), nr},
               {QStringLiteral(":vorg"), vorg.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(vorg)},
               {QStringLiteral(":e"), ebene},
               {QStringLiteral(":bez"), QString(QStringLiteral("Projekt ") + nr)},
               {QStringLiteral(":abg"), abg},
               {QStringLiteral(":beginn"), nr == QLatin1String("A") ? QVariant(QDateTime(QDate(2025, 2, 3), QTime(0, 0)))
                                                                    : QVariant(QMetaType(QMetaType::QDateTime))}});
}

}  // namespace

class TstProjektKern : public QObject {
    Q_OBJECT
    TestDatabase m_db;

    qint64 idOf(const QString& nr) const
    {
        return pkColumn(m_db.db(), QStringLiteral("SELECT ID FROM Projekte WHERE PROJ_NR = :nr"), {{QStringLiteral(":nr"), nr}})
            .toLongLong();
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        VARODAN_CREATE_TEST_DB(m_db);
        PrjTestTablesCreate(m_db);
    }
    void cleanupTestCase() { PrjTestTablesRelease(); }

    // A > A.1 > A.1.1, C (closed); time entry, partial service and favourite of A; an orphaned
    // partial service of "DUP" that a rename to "DUP" collides with.
    void init()
    {
        const QSqlDatabase db = m_db.db();
        for (const char* table : {"Projekte", "Teilleistungen", "Zeiten", "ProjektParam", "ProjFav"})
            ExecSql(db, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        pkInsert(db, QStringLiteral("A"), {}, 1);
        pkInsert(db, QStringLiteral("A.1"), QStringLiteral("A"), 2);
        pkInsert(db, QStringLiteral("A.1.1"), QStringLiteral("A.1"), 3);
        pkInsert(db, QStringLiteral("C"), {}, 1, true);
        ExecSql(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES ('A', 'TL1'), ('DUP', 'TL1')"));
        ExecSql(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR) VALUES ('001', 'A')"));
        ExecSql(db, QStringLiteral("INSERT INTO ProjFav (KUERZEL, PROJ_NR) VALUES ('MM', 'A')"));
    }

    // Rights 1 and 4 read only, every other writes: the form, the menus and the posts of the
    // window follow this one rule.
    void readOnlyRights_data()
    {
        QTest::addColumn<int>("recht");
        QTest::addColumn<bool>("nurLesen");
        QTest::newRow("no right given") << 0 << false;
        QTest::newRow("right 1") << 1 << true;
        QTest::newRow("right 2") << 2 << false;
        QTest::newRow("right 3") << 3 << false;
        QTest::newRow("right 4") << 4 << true;
    }
    void readOnlyRights()
    {
        QFETCH(int, recht);
        QFETCH(bool, nurLesen);
        TProjektKern kern;
        kern.Recht = recht;
        QCOMPARE(kern.NurLesen(), nurLesen);
        QCOMPARE(kern.Schreibrecht().refused(), nurLesen);
        QCOMPARE(kern.Schreibrecht().textNumber, nurLesen ? 2277 : 0);
    }

    // The record of A posted as the page shows it: what is refused writes nothing anywhere.
    void postRecord_data()
    {
        QTest::addColumn<int>("recht");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("subProjects");  // as the tree knows them
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("textNumber");
        QTest::addColumn<bool>("engine");  // the database's refusal goes with it
        QTest::addColumn<QString>("recordNr");  // the record's number afterwards

        const int saved = int(Kind::Saved), refused = int(Kind::Refused);
        QTest::newRow("nothing edited") << 2 << "" << "B" << false << false << true << int(Kind::Nothing) << 0 << false << "A";
        QTest::newRow("renamed") << 2 << "" << "B" << false << true << true << saved << 0 << false << "B";
        QTest::newRow("number trimmed") << 2 << "" << " B " << false << true << true << saved << 0 << false << "B";
        QTest::newRow("read-only right 1") << 1 << "" << "B" << false << true << true << refused << 2277 << false << "A";
        QTest::newRow("read-only right 4") << 4 << "" << "B" << false << true << true << refused << 2277 << false << "A";
        QTest::newRow("no number") << 2 << "" << "  " << false << true << true << refused << 470 << false << "A";
        QTest::newRow("write filter refuses") << 2 << "PROJ_NR <> 'B'" << "B" << false << true << true << refused << 2278 << false
                                              << "A";
        QTest::newRow("rename collides") << 2 << "" << "DUP" << false << true << true << refused << 9931 << true << "A";
        QTest::newRow("closed with sub-projects asks") << 2 << "" << "A" << true << true << true << int(Kind::Question) << 0 << false
                                                       << "A";
        QTest::newRow("closed without sub-projects") << 2 << "" << "A" << true << true << false << saved << 0 << false << "A";
    }
    void postRecord()
    {
        QFETCH(int, recht);
        QFETCH(QString, filter);
        QFETCH(QString, nr);
        QFETCH(bool, closed);
        QFETCH(bool, edited);
        QFETCH(bool, subProjects);
        QFETCH(int, kind);
        QFETCH(int, textNumber);
        QFETCH(bool, engine);
        QFETCH(QString, recordNr);
        const QSqlDatabase db = m_db.db();
        TProjektKern kern;
        kern.Recht = recht;
        kern.RechteFilterW = filter;
        QCOMPARE(kern.LoadRecord(QStringLiteral("A")).Id, idOf(QStringLiteral("A")));
        const QString vorher = pkSpuren(db);
        const QString flagsVorher = pkFlags(db);
        TProjektEingabe in;
        in.Nr = nr;
        in.Bez = QStringLiteral("Projekt A");
        in.Abgeschlossen = closed;
        in.Bearbeitet = edited;
        in.HatUnterprojekte = subProjects;
        const TProjektOutcome o = kern.PostRecord(in, kHeute);
        QCOMPARE(int(o.kind), kind);
        QCOMPARE(o.textNumber, textNumber);
        QCOMPARE(bool(o.engine), engine);
        QCOMPARE(kern.Record().Nr, recordNr);
        if (!o.saved()) {
            QCOMPARE(pkSpuren(db), vorher);
            QCOMPARE(pkFlags(db), flagsVorher);
            if (o.refused())
                QVERIFY(!o.message.isEmpty());
            if (engine) {
                // said in German by its kind; the engine's own words stay out of the message
                QCOMPARE(o.engine->kind(), DbErrorKind::UniqueViolation);
                QVERIFY(!o.engine->driverText().isEmpty());
                QCOMPARE(o.message, QStringLiteral("Die Projektnummer konnte nicht geändert werden."));
            }
            return;
        }
        QCOMPARE(kern.Vorher().Nr, QStringLiteral("A"));
        const QString n = nr.trimmed();
        QCOMPARE(pkColumn(db, QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = 'A.1'")), n);
        QCOMPARE(pkColumn(db, QStringLiteral("SELECT PROJ_NR FROM Zeiten")), n);
        QCOMPARE(kern.Record().Abgeschlossen, closed);
        QCOMPARE(kern.Record().AbschlDatum, closed ? kHeute : QDate());
        if (o.kind == Kind::Question) {
            QCOMPARE(o.question.Frage, QStringLiteral("Sollen die Unterprojekte des Projektes A auch abgeschlossen werden?"));
            QCOMPARE(o.question.Links.size(), 3);
        }
    }

    // A closed by its post asks about its sub-projects: 100 closes the branch, 101 A alone,
    // 102 (Abbruch) gives A its old flag and closing date back.
    void answerAbschlFrage_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("flags");  // A, A.1, A.1.1, C
        QTest::addColumn<bool>("restored");
        QTest::newRow("100: the branch closes") << 100 << "1,1,1,1" << false;
        QTest::newRow("101: sub-projects untouched") << 101 << "1,0,0,1" << false;
        QTest::newRow("102: A opens again") << 102 << "0,0,0,1" << true;
    }
    void answerAbschlFrage()
    {
        QFETCH(int, link);
        QFETCH(QString, flags);
        QFETCH(bool, restored);
        const QSqlDatabase db = m_db.db();
        TProjektKern kern;
        kern.Recht = 2;
        kern.LoadRecord(QStringLiteral("A"));
        TProjektEingabe in;
        in.Nr = QStringLiteral("A");
        in.Bez = QStringLiteral("Projekt A");
        in.Abgeschlossen = true;
        in.Bearbeitet = true;
        in.HatUnterprojekte = true;
        QCOMPARE(int(kern.PostRecord(in, kHeute).kind), int(Kind::Question));
        QCOMPARE(kern.AnswerAbschlFrage(link), restored);
        QCOMPARE(pkFlags(db), flags);
        QCOMPARE(kern.Record().Abgeschlossen, !restored);
        QCOMPARE(kern.Record().AbschlDatum, restored ? QDate() : kHeute);
        QCOMPARE(pkColumn(db, QStringLiteral("SELECT Abschl_Datum FROM Projekte WHERE PROJ_NR = 'A'")).isEmpty(), restored);
    }

    // The queries of the commands: a row id's number, a project's start date.
    void queries()
    {
        QCOMPARE(TProjektKern::PrjNrOfId(idOf(QStringLiteral("A.1"))), QStringLiteral("A.1"));
        QCOMPARE(TProjektKern::PrjNrOfId(-5), QString());
        QCOMPARE(TProjektKern::BeginnDatum(QStringLiteral("A")).date(), QDate(2025, 2, 3));
        QVERIFY(!TProjektKern::BeginnDatum(QStringLiteral("A.1")).isValid());
        QVERIFY(!TProjektKern::BeginnDatum(QStringLiteral("none")).isValid());
    }

    // The external-services sum: written under a writing right, refused (nothing written) under
    // a read-only one.
    void setAuftragssumme_data()
    {
        QTest::addColumn<int>("recht");
        QTest::addColumn<double>("stored");  // 0: none (either engine's default)
        QTest::newRow("writing right") << 2 << 250.5;
        QTest::newRow("read only") << 1 << 0.0;
    }
    void setAuftragssumme()
    {
        QFETCH(int, recht);
        QFETCH(double, stored);
        TProjektKern kern;
        kern.Recht = recht;
        const TProjektOutcome o = kern.SetAuftragssumme(QStringLiteral("A.1"), 250.5);
        QCOMPARE(o.refused(), stored == 0);
        QCOMPARE(o.textNumber, stored == 0 ? 2277 : 0);
        QCOMPARE(pkColumn(m_db.db(), QStringLiteral("SELECT Fremdleistg FROM Projekte WHERE PROJ_NR = 'A.1'")).toDouble(), stored);
    }

    // A new grid row owns its partial services; a failing insert leaves no row and no flag.
    void insertOwnRow_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("written") << false;
        QTest::newRow("insert fails") << true;
    }
    void insertOwnRow()
    {
        QFETCH(bool, fails);
        const QSqlDatabase db = m_db.db();
        const auto insert = [&] {
            pkInsert(db, QStringLiteral("N"), {}, 1);
            if (fails)
                throw VarodanError(QStringLiteral("kaputt"));
        };
        const auto id = [this] { return QVariant(idOf(QStringLiteral("N"))); };
        if (fails)
            QVERIFY_THROWS_EXCEPTION(VarodanError, TProjektKern::InsertOwnRow(insert, id));
        else
            TProjektKern::InsertOwnRow(insert, id);
        const QString tlSpec = pkColumn(db, QStringLiteral("SELECT TlSpec FROM Projekte WHERE PROJ_NR = 'N'"));
        QCOMPARE(tlSpec.isEmpty(), fails);
        if (!fails)
            QVERIFY(tlSpec == QLatin1String("1") || tlSpec == QLatin1String("true"));
    }
};

VARODAN_TEST_MAIN(TstProjektKern)
#include "tst_ProjektKern.moc"

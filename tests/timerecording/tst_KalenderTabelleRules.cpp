// The checks before a row of the page "Tabelle" is posted, and its overlap test on both engines.
#include "KalenderTabelleRules.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QTest>

class TestKalenderTabelleRules final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db() const { return m_fixture.db(); }

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QStringLiteral("Zeiten")), false))
            ExecSql(db(), s);
        // 08:00 for 2 hours of M1; another cost centre's entry at 09:30 plays no part
        for (const auto& [nr, start, hours] : {std::tuple{"M1", QTime(8, 0), 2.0}, std::tuple{"M2", QTime(9, 30), 1.0}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM, ANZAHL) VALUES (:nr, :d, :a)"),
                      {{QStringLiteral(":nr"), QString::fromLatin1(nr)},
                       {QStringLiteral(":d"), QDateTime(D(2024, 5, 6), start)},
                       {QStringLiteral(":a"), hours}});
    }

    void checks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("text");
        QTest::newRow("complete") << "" << 0;
        QTest::newRow("0.0002 hours accepted") << "anzahl=0.0002" << 0;
        QTest::newRow("0.00005 hours refused") << "anzahl=0.00005" << 474;
        QTest::newRow("locked project first") << "locked,prj=" << 490;
        QTest::newRow("no project") << "prj=,kuerzel=" << 451;
        QTest::newRow("mandatory partial service") << "pflicht,tl=" << 454;
        QTest::newRow("mandatory task") << "pflicht,vorg=" << 449;
        QTest::newRow("mandatory activity") << "pflicht,bez=" << 455;
        QTest::newRow("mandatory remark") << "pflicht,bem=" << 456;
        QTest::newRow("no employee before no date") << "kuerzel=,datum=" << 472;
        QTest::newRow("no date") << "datum=" << 473;
        QTest::newRow("project outside the rights") << "rechte" << 5308;
        QTest::newRow("rights without a rights filter") << "outside" << 0;
    }
    void checks()
    {
        QFETCH(QString, change);
        QFETCH(int, text);
        TTabellePostRow row{0, QStringLiteral("AB"), QStringLiteral("M1"), QStringLiteral("4711"), D(2024, 5, 6), 8, 2,
                            QStringLiteral("LP1"), QStringLiteral("V1"), QStringLiteral("Planung"), QStringLiteral("Notiz")};
        TTabellePostRules rules;
        for (const QString& c : change.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (c == QLatin1String("locked"))
                row.prjLocked = true;
            else if (c == QLatin1String("pflicht"))
                rules = {true, true, true, true, false};
            else if (c == QLatin1String("rechte") || c == QLatin1String("outside")) {
                row.prjInRechte = false;
                rules.prjRechteFilter = c == QLatin1String("rechte");
            } else if (c.startsWith(QLatin1String("anzahl=")))
                row.anzahl = c.mid(7).toDouble();
            else if (c == QLatin1String("prj="))
                row.prjNr.clear();
            else if (c == QLatin1String("kuerzel="))
                row.kuerzel.clear();
            else if (c == QLatin1String("tl="))
                row.teilleist.clear();
            else if (c == QLatin1String("vorg="))
                row.vorgNr.clear();
            else if (c == QLatin1String("bez="))
                row.bezeich.clear();
            else if (c == QLatin1String("bem="))
                row.bemerk.clear();
            else if (c == QLatin1String("datum="))
                row.datum = QDate();
        }
        QCOMPARE(TabelleCheckBeforePost(row, rules), text);
    }

    void overlap_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<double>("zeit");
        QTest::addColumn<double>("hours");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("overlaps");
        QTest::newRow("09:30 for 1 hour overlaps 08:00 + 2") << 0 << "M1" << 9.5 << 1.0 << true << true;
        QTest::newRow("10:00 does not") << 0 << "M1" << 10.0 << 1.0 << true << false;
        QTest::newRow("07:00 for 2 hours reaches in") << 0 << "M1" << 7.0 << 2.0 << true << true;
        QTest::newRow("time 0 never tested") << 0 << "M1" << 0.0 << 12.0 << true << false;
        QTest::newRow("another cost centre") << 0 << "M3" << 9.5 << 1.0 << true << false;
        QTest::newRow("option off") << 0 << "M1" << 9.5 << 1.0 << false << false;
    }
    void overlap()
    {
        QFETCH(int, id);
        QFETCH(QString, nr);
        QFETCH(double, zeit);
        QFETCH(double, hours);
        QFETCH(bool, on);
        QFETCH(bool, overlaps);
        QCOMPARE(CheckOverlapDB(db(), id, nr, hours, zeit, D(2024, 5, 6), on), overlaps);
    }

    // The row itself is left out when it is saved again.
    void ownRowLeftOut()
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT ID FROM Zeiten WHERE NR = 'M1'"));
        QVERIFY(q.next());
        const int id = q.value(0).toInt();
        QVERIFY(CheckOverlapDB(db(), 0, QStringLiteral("M1"), 2, 8.5, D(2024, 5, 6)));
        QVERIFY(!CheckOverlapDB(db(), id, QStringLiteral("M1"), 2, 8.5, D(2024, 5, 6)));
    }
};

VARODAN_TEST_GUILESS_MAIN(TestKalenderTabelleRules)
#include "tst_KalenderTabelleRules.moc"

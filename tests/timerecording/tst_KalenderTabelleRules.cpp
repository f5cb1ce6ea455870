// The checks before a row of the page "Tabelle" is posted, its overlap test, its query and its
// write-through on both engines.
#include "DmTables.h"
#include "KalenderTabelleRules.h"
#include "MemTable.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QTest>

// Runs the posting rules, the overlap test, the loading and the write-through against one database
// that lives as long as the class. initTestCase fills it once, and Qt Test runs the slots in the
// order written here, so they share the stored rows. A slot that inserts rows deletes them again,
// because overlap, ownRowLeftOut and query count on the 08:00 entry being the one row of M1 on 6
// May 2024. load keeps clear of it by using M7, writeThrough by using 3 June. A slot ending in
// _data supplies the rows for the slot of the same name.
class TestKalenderTabelleRules final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db() const { return m_fixture.db(); }

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        VARODAN_CREATE_TEST_DB(m_fixture);
        // The tables are built from the program's own definitions in the dialect of the engine
        // under test, so each name listed here has to be known to FindTableDef.
        for (const char* table : {"Zeiten", "Pausen", "Kostenstellen", "ZeitSerien", "Projekte", "Teilleistungen", "Soll_Ist", "WochenStd", "IniData"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(table)), false))
                ExecSql(db(), s);
        // Takes the place of the parameter write: the callbacks below add one row here per call,
        // so counting rows shows whether a callback's write was kept or rolled back.
        ExecSql(db(), QStringLiteral("CREATE TABLE TabParamMarker (ID_Zeiten INTEGER)"));
        // query() expects the short name AB for the entries of M1, and it comes from this row.
        ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('M1', 'AB')"));
        // 08:00 for 2 hours of M1; another cost centre's entry at 09:30 plays no part
        for (const auto& [nr, start, hours] : {std::tuple{"M1", QTime(8, 0), 2.0}, std::tuple{"M2", QTime(9, 30), 1.0}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM, ANZAHL) VALUES (:nr, :d, :a)"),
                      {{QStringLiteral(":nr"), QString::fromLatin1(nr)},
                       {QStringLiteral(":d"), QDateTime(D(2024, 5, 6), start)},
                       {QStringLiteral(":a"), hours}});
    }

    // The page's columns, hidden ones included, carry captions, the ones the other windows
    // show, never a bare column name such as "KOSTEN".
    void captions()
    {
        TMemTable mem;
        AddTabelleFields(mem, false, false);
        const TdmTable* zeiten = dmTab().FindTableByName(QStringLiteral("Zeiten"));
        QVERIFY(zeiten);
        for (const char* name : {"KOSTEN", "GRUPPE"}) {
            const TMemField& f = mem.Field(mem.FieldIndex(QString::fromLatin1(name)));
            QVERIFY(f.Visible);
            // The caption is compared with the table definition rather than with a fixed text, so
            // the two have to agree wherever the definition changes.
            QCOMPARE(f.DisplayLabel, zeiten->FindField(QString::fromLatin1(name))->DisplayName());
        }
        // hidden columns too: screen readers list every header
        for (int i = 0; i < mem.FieldCount(); ++i) {
            const TMemField& f = mem.Field(i);
            // The upper-case comparison catches a label that merely repeats the name in capitals,
            // such as ZEIT for the field Zeit.
            QVERIFY2(!f.DisplayLabel.isEmpty() && f.DisplayLabel != f.FieldName && f.DisplayLabel != f.FieldName.toUpper(),
                     qPrintable(f.FieldName));
        }
    }

    // "change" is a comma-separated list of edits to a complete row, "text" the number the check
    // returns, 0 for a row that may be posted. Rows with two faults fix the order of the checks:
    // the first fault in that order decides the number.
    void checks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("text");
        QTest::newRow("complete") << "" << 0;
        QTest::newRow("0.0002 hours accepted") << "anzahl=0.0002" << 0;
        // Together with the row before, this puts the smallest accepted number of hours between
        // 0.00005 and 0.0002.
        QTest::newRow("0.00005 hours refused") << "anzahl=0.00005" << 474;
        QTest::newRow("locked project first") << "locked,prj=" << 490;
        // Project and employee are both missing; 451 shows that the project is checked first.
        QTest::newRow("no project") << "prj=,kuerzel=" << 451;
        QTest::newRow("mandatory partial service") << "pflicht,tl=" << 454;
        QTest::newRow("mandatory task") << "pflicht,vorg=" << 449;
        QTest::newRow("mandatory activity") << "pflicht,bez=" << 455;
        QTest::newRow("mandatory remark") << "pflicht,bem=" << 456;
        QTest::newRow("no employee before no date") << "kuerzel=,datum=" << 472;
        QTest::newRow("no date") << "datum=" << 473;
        QTest::newRow("project outside the rights") << "rechte" << 5308;
        // The project lies outside the rights as in the row before, but the filter is off, so the
        // row passes.
        QTest::newRow("rights without a rights filter") << "outside" << 0;
    }
    void checks()
    {
        QFETCH(QString, change);
        QFETCH(int, text);
        // Filled by position, so the values depend on the order of the members. It describes 08:00
        // for 2 hours on 6 May 2024, with each text filled so that an edit can take one away.
        TTabellePostRow row{0, QStringLiteral("AB"), QStringLiteral("M1"), QStringLiteral("4711"), D(2024, 5, 6), 8, 2,
                            QStringLiteral("LP1"), QStringLiteral("V1"), QStringLiteral("Planung"), QStringLiteral("Notiz")};
        TTabellePostRules rules;
        // The edits apply from left to right. The empty change of "complete" yields no part at
        // all, which leaves the row as built above.
        for (const QString& c : change.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (c == QLatin1String("locked"))
                row.prjLocked = true;
            else if (c == QLatin1String("pflicht"))
                rules = {true, true, true, true, false};
            else if (c == QLatin1String("rechte") || c == QLatin1String("outside")) {
                row.prjInRechte = false;
                // Both words put the project outside the rights; "rechte" alone turns the filter
                // on as well.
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

    // The cases are measured against the stored entry of M1, 08:00 to 10:00. An entry that starts
    // at 10:00 merely touches its end and does not count as overlapping.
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
        // 7.0 + 2.0 ends at 09:00, an hour into the stored entry, although the start lies before
        // it.
        QTest::newRow("07:00 for 2 hours reaches in") << 0 << "M1" << 7.0 << 2.0 << true << true;
        // Twelve hours from midnight would cover 08:00 to 10:00 completely; the result is still
        // false because time 0 stands for no time given.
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
        // The id is 0 in each of these rows, which matches no stored entry, so nothing is left out
        // of the comparison.
        QCOMPARE(CheckOverlapDB(db(), id, nr, hours, zeit, D(2024, 5, 6), on), overlaps);
    }

    // The row itself is left out when it is saved again.
    void ownRowLeftOut()
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT ID FROM Zeiten WHERE NR = 'M1'"));
        QVERIFY(q.next());
        const int id = q.value(0).toInt();
        // 8.5 for 2 hours is 08:30 to 10:30 and meets the stored 08:00 to 10:00. The two calls
        // differ in the id alone, so the second result can come from nothing but leaving out the
        // own row.
        QVERIFY(CheckOverlapDB(db(), 0, QStringLiteral("M1"), 2, 8.5, D(2024, 5, 6)));
        QVERIFY(!CheckOverlapDB(db(), id, QStringLiteral("M1"), 2, 8.5, D(2024, 5, 6)));
    }

    // The time of day as the page shows and reads it.
    void timeText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with colon") << "8:30" << 8.5 << "08:30";
        // The last two digits are the minutes: 0930 gives 9 + 30 / 60 = 9.5.
        QTest::newRow("without colon") << "0930" << 9.5 << "09:30";
        QTest::newRow("empty is time 0, shown empty") << "" << 0.0 << "";
        // -1 marks text that is no time of day. It has to differ from 0, which is the valid result
        // for an empty field.
        QTest::newRow("minutes out of range") << "08:75" << -1.0 << "";
        QTest::newRow("no time") << "abc" << -1.0 << "";
    }
    void timeText()
    {
        QFETCH(QString, typed);
        QFETCH(double, hours);
        QFETCH(QString, shown);
        QCOMPARE(TabelleTextHours(typed), hours);
        // The -1 of a refused text is raised to 0 first, and 0 is shown empty, which is why the
        // refused rows expect an empty text here.
        QCOMPARE(TabelleTimeText(std::max(0.0, hours)), shown);
    }

    // The loaded page: the time of day and the end taken from the stored start (an end past
    // midnight wraps, seconds are dropped, no start shows neither), the date shown as stored.
    // A start given as text is stored as written (SQLite only).
    void load_data()
    {
        QTest::addColumn<QVariant>("start");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("zeit");
        QTest::addColumn<QString>("ende");
        QTest::addColumn<QString>("datum");
        const auto at = [](int h, int m, int s = 0) { return QVariant(QDateTime(D(2024, 5, 6), QTime(h, m, s))); };
        QTest::newRow("morning") << at(7, 30) << 2.0 << "07:30" << "09:30" << "06.05.2024";
        QTest::newRow("seconds dropped") << at(7, 30, 59) << 1.25 << "07:30" << "08:45" << "06.05.2024";
        // The start counts as time 0 and is shown empty, but the end is still worked out from it:
        // 0 + 1.5 hours is 01:30.
        QTest::newRow("at midnight") << at(0, 0) << 1.5 << "" << "01:30" << "06.05.2024";
        // 23.25 + 2 = 25.25 hours, less 24 gives 01:15. The date stays that of the start.
        QTest::newRow("end past midnight") << at(23, 15) << 2.0 << "23:15" << "01:15" << "06.05.2024";
        // Without a start the 2 hours have nothing to be added to, so the end stays empty too.
        QTest::newRow("no start") << QVariant() << 2.0 << "" << "" << "";
        QTest::newRow("text with T, no seconds") << QVariant(QStringLiteral("2024-12-31T16:05")) << 0.5 << "16:05" << "16:35"
                                                 << "31.12.2024";
        // A text without a time counts as midnight, so the time is empty and the end is 0 + 8
        // hours.
        QTest::newRow("text, date only") << QVariant(QStringLiteral("2024-02-29")) << 8.0 << "" << "08:00" << "29.02.2024";
    }
    void load()
    {
        QFETCH(QVariant, start);
        QFETCH(double, hours);
        QFETCH(QString, zeit);
        QFETCH(QString, ende);
        QFETCH(QString, datum);
        if (start.typeId() == QMetaType::QString && m_fixture.engine() != DbEngine::Sqlite)
            QSKIP("a date given as text is SQLite's way of storing it");
        // M7 is used by no other slot, so the quick filter below finds exactly this row.
        ExecQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM, ANZAHL) VALUES ('M7', :d, :a)"),
                  {{QStringLiteral(":d"), start}, {QStringLiteral(":a"), hours}});
        TTabelleSqlParts parts;
        parts.quick = {QStringLiteral("Zeiten.NR = :q0"), {{QStringLiteral(":q0"), QStringLiteral("M7")}}};
        TMemTable mem;
        AddTabelleFields(mem, false, false);
        const int rows = LoadTabelle(db(), parts, mem);
        // Deleted before the comparisons, since a failed QCOMPARE leaves the function. A row left
        // behind would make the next data row load two.
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten WHERE NR = 'M7'"));
        QCOMPARE(rows, 1);
        QCOMPARE(mem.Value(0, mem.FieldIndex(QStringLiteral("Zeit"))).toString(), zeit);
        QCOMPARE(mem.Value(0, mem.FieldIndex(QStringLiteral("Endzeit"))).toString(), ende);
        // The display text is compared, not the value, as the date is expected in the form the
        // grid shows it.
        QCOMPARE(mem.DisplayText(0, mem.FieldIndex(QStringLiteral("DATUM"))), datum);
    }

    // Inserts a row of M1 through the page's road, with its parameter marker.
    static int tabInsertRow(const QSqlDatabase& db, const QString& bezeich, const QDateTime& datum, double anzahl)
    {
        // The callback receives the id of the new row, so its marker can point at the entry. RgNr
        // is passed as a null value on purpose, to take the insert through that case as well.
        return TabelleInsertZeiten(db,
                                   {{QStringLiteral("NR"), QStringLiteral("M1")},
                                    {QStringLiteral("DATUM"), datum},
                                    {QStringLiteral("ANZAHL"), anzahl},
                                    {QStringLiteral("BEZEICH"), bezeich},
                                    {QStringLiteral("RgNr"), QVariant()}},
                                   [&db](int id) {
                                       ExecQuery(db, QStringLiteral("INSERT INTO TabParamMarker (ID_Zeiten) VALUES (:id)"),
                                                 {{QStringLiteral(":id"), id}});
                                   });
    }
    int tabMarkers(int id) const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM TabParamMarker WHERE ID_Zeiten = :id"), {{QStringLiteral(":id"), id}});
        // -1 cannot be taken for a count, so a query without a result fails the comparison instead
        // of looking like zero markers.
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Edit, insert and delete go through; a row changed or deleted elsewhere since it was read,
    // or an engine error, writes nothing, parameters neither.
    void writeThrough_data()
    {
        // "meanwhile" is the statement run between reading the entry and updating it, with its id
        // bound, or the word "engine" for the case built in writeThrough().
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("written");
        QTest::newRow("edit") << "" << true;
        QTest::newRow("hours changed elsewhere") << "UPDATE Zeiten SET ANZAHL = 3 WHERE ID = :id" << false;
        QTest::newRow("remark changed elsewhere") << "UPDATE Zeiten SET Bemerk = 'x' WHERE ID = :id" << false;
        // The row in Zeiten stays as it was here, so the comparison has to take in the entry's
        // pauses as well.
        QTest::newRow("pause added elsewhere") << "INSERT INTO Pausen (NR, ANZAHL, ID_Zeiten) VALUES ('M1', 0.5, :id)" << false;
        QTest::newRow("deleted elsewhere") << "DELETE FROM Zeiten WHERE ID = :id" << false;
        QTest::newRow("engine error") << "engine" << false;
    }
    void writeThrough()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, written);
        const QDateTime at(D(2024, 6, 3), QTime(8, 0));
        const int id = tabInsertRow(db(), QStringLiteral("Planung"), at, 2);
        QVERIFY(id > 0);
        QCOMPARE(tabMarkers(id), 1);
        const TKalenderSave save(db());
        // The state the update is later held against. It has to be read before the statement in
        // "meanwhile" runs, or the change would go unnoticed.
        const TStoredEntry stored = save.ReadStored(sZeiten, id);
        // what the grid read: the stored values in the types the grid holds them
        QVERIFY(TabelleRowUnchanged(stored, {{QStringLiteral("DATUM"), at},
                                             {QStringLiteral("ANZAHL"), 2.0},
                                             {QStringLiteral("NR"), QStringLiteral("M1")},
                                             {QStringLiteral("BEZEICH"), QStringLiteral("Planung")}}));
        // The order matters: the engine case replaces BEZEICH through values[2].
        TTabelleValues values{{QStringLiteral("DATUM"), QDateTime(D(2024, 6, 3), QTime(9, 0))},
                              {QStringLiteral("ANZAHL"), 8.0},
                              {QStringLiteral("BEZEICH"), QStringLiteral("Bauleitung")}};
        if (meanwhile == QLatin1String("engine")) {
            // a unique index the second row breaks
            tabInsertRow(db(), QStringLiteral("Vergeben"), at.addDays(1), 1);
            // The index can be built while "Planung" and "Vergeben" still differ; the update to
            // "Vergeben" is what breaks it.
            ExecSql(db(), QStringLiteral("CREATE UNIQUE INDEX ITabBezeich ON Zeiten (BEZEICH)"));
            values[2].second = QStringLiteral("Vergeben");
        } else if (!meanwhile.isEmpty()) {
            ExecQuery(db(), meanwhile, {{QStringLiteral(":id"), id}});
        }
        bool threw = false;
        try {
            TabelleUpdateZeiten(db(), id, stored, values, [this](int rowId) {
                ExecQuery(db(), QStringLiteral("INSERT INTO TabParamMarker (ID_Zeiten) VALUES (:id)"), {{QStringLiteral(":id"), rowId}});
            });
        } catch (const TEntryChangedError&) {
            threw = true;
            // An engine error must not be reported as an entry changed elsewhere, nor the other
            // way round, so each handler checks which case it is in.
            QVERIFY(meanwhile != QLatin1String("engine"));
        } catch (const std::exception&) {
            threw = true;
            QCOMPARE(meanwhile, QStringLiteral("engine"));
        }
        // Dropped before the comparisons below, which leave the function when they fail; the index
        // would then stand in the way of later rows.
        if (meanwhile == QLatin1String("engine"))
            ExecSql(db(), QStringLiteral("DROP INDEX ITabBezeich"));
        QCOMPARE(threw, !written);
        // The insert left one marker and a successful update adds a second. It stays at 1 when the
        // update is refused, even where the entry itself is gone.
        QCOMPARE(tabMarkers(id), written ? 2 : 1);
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT ANZAHL, BEZEICH FROM Zeiten WHERE ID = :id"), {{QStringLiteral(":id"), id}});
        if (meanwhile.startsWith(QLatin1String("DELETE"))) {
            // The update must not bring a deleted entry back.
            QVERIFY(!q.next());
        } else {
            QVERIFY(q.next());
            // 8 hours are found only after a successful update; otherwise it is the 2 of the
            // insert, or the 3 written by "hours changed elsewhere".
            QCOMPARE(q.value(0).toDouble() == 8.0, written);
        }
        // the read no longer matches once the row changed
        if (!written && meanwhile != QLatin1String("engine"))
            QVERIFY(!TabelleRowUnchanged(save.ReadStored(sZeiten, id), {}));
        // The one row here comes from "pause added elsewhere"; no other case writes to Pausen.
        ExecSql(db(), QStringLiteral("DELETE FROM Pausen"));
        TKalenderSave(db()).Delete(sZeiten, id);
        QVERIFY(!ExecQuery(db(), QStringLiteral("SELECT ID FROM Zeiten WHERE ID = :id"), {{QStringLiteral(":id"), id}}).next());
        // The helper row of the engine case has its own id, so the Delete above does not reach it.
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten WHERE BEZEICH = 'Vergeben'"));
    }

    // A failing parameter write leaves no new row behind.
    void insertRolledBack()
    {
        // The callback throws once it has been given the new id, that is after the insert. The
        // error has to reach the caller and the row has to disappear.
        QVERIFY_THROWS_EXCEPTION(VarodanError, TabelleInsertZeiten(db(), {{QStringLiteral("NR"), QStringLiteral("M1")}},
                                                                  [](int) { throw VarodanError(QStringLiteral("param")); }));
        // The insert gave no date, and M1 has no other entry without one, so a leftover row would
        // be counted here.
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten WHERE NR = 'M1' AND DATUM IS NULL"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // The query: only Zeiten, the employee's short name, the quick filter bound, sorted by date
    // and time of day either way.
    void query_data()
    {
        QTest::addColumn<QString>("sortField");
        QTest::addColumn<bool>("desc");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("date ascending") << "DATUM" << false << QStringList{"07:00", "08:00"};
        QTest::newRow("date descending") << "DATUM" << true << QStringList{"08:00", "07:00"};
        // 0.5 hours at 07:00 sort before the 2 hours at 08:00.
        QTest::newRow("hours") << "ANZAHL" << false << QStringList{"07:00", "08:00"};
    }
    void query()
    {
        QFETCH(QString, sortField);
        QFETCH(bool, desc);
        QFETCH(QStringList, expected);
        const int first = tabInsertRow(db(), QStringLiteral("Früh"), QDateTime(D(2024, 5, 6), QTime(7, 0)), 0.5);
        TTabelleSqlParts parts;
        // The condition on M1 keeps out the 09:30 entry of M2, which has the same date.
        parts.quick = {QStringLiteral("Zeiten.DATUM >= :q0 AND Zeiten.NR = :q1"),
                       {{QStringLiteral(":q0"), QDateTime(D(2024, 5, 6), QTime(0, 0))}, {QStringLiteral(":q1"), QStringLiteral("M1")}}};
        parts.order = TabelleSortString(sortField, desc, false);
        const TKalenderFilter sql = TabelleSql(parts, m_fixture.dialect());
        QSqlQuery q = ExecQuery(db(), sql.sql, sql.binds);
        QStringList times;
        while (q.next()) {
            // Column 1 is the employee's short name and column 3 the start, so both lines depend
            // on the order of the columns in TabelleSql.
            QCOMPARE(q.value(1).toString(), QStringLiteral("AB"));
            times << SqlDialect::toDateTime(q.value(3)).time().toString(QStringLiteral("hh:mm"));
        }
        TKalenderSave(db()).Delete(sZeiten, first);
        QCOMPARE(times, expected);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestKalenderTabelleRules)
#include "tst_KalenderTabelleRules.moc"

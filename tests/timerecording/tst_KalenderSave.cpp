// Saving and deleting calendar entries on both engines: the rows written, one transaction per
// change, the lost-update guard and the overlap against stored rows seen from two connections,
// the entry queries and the month totals.
#include "ConnectionFactory.h"
#include "KalenderQueries.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "ZeitenSave.h"

#include <QSqlQuery>
#include <QSemaphore>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

#include <array>

namespace {

// The saves below land on this day or a few days off it. Its month matches the Monat value
// '202405' in Soll_Ist, so moving it to another month breaks the 160 h expectation and the month
// sums.
const QDate kKalDay(2024, 5, 6);

// Builds the entry the way the editor window hands it to Save, for employee AB. Work goes to
// Zeiten and carries project P1; each other type goes to Pausen without a project. The pause is in
// hours, while the times are fractions of a day.
TItemData kalItem(const char* from, const char* to, double pause = 0, TZeitTyp typ = ztArbeit)
{
    TItemData item;
    item.Typ = typ;
    item.Source = typ == ztArbeit ? sZeiten : sPausen;
    // Turns "hh:mm" into a fraction of a day: "12:30" gives 750 / 1440 = 0.5208. Text that does
    // not parse yields an invalid QTime, whose hour and minute are -1, and so a negative fraction.
    const auto fraction = [](const char* t) {
        const QTime time = QTime::fromString(QString::fromLatin1(t), QStringLiteral("hh:mm"));
        return (time.hour() * 60 + time.minute()) / 1440.0;
    };
    item.StartTime = fraction(from);
    item.EndTime = fraction(to);
    item.PauseStd = pause;
    item.Kuerzel = QStringLiteral("AB");
    item.PrjNr = typ == ztArbeit ? QStringLiteral("P1") : QString();
    item.Taetig = QStringLiteral("Planung");
    item.Memo = QStringLiteral("Bemerkung");
    return item;
}

// Every row of a table as text, to see that nothing changed.
QStringList kalRows(const QSqlDatabase& db, const QString& table, const QString& columns)
{
    QStringList rows;
    // The columns go into the SQL as they are, and their order is the order of the fields in the
    // expected text. Sorting by ID keeps the rows in a fixed order for the comparison.
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columns, table));
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // NULL becomes an empty field, so it looks the same as empty text. Date values go
            // through one formatter, so the expected text does not depend on the form in which a
            // driver's date converts to a string.
            values << (v.isNull() ? QString() : v.typeId() == QMetaType::QDateTime ? SqlDialect::dateTimeText(v.toDateTime()) : v.toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

// One database is built in initTestCase and shared by the test methods; init empties the entry
// tables before each of them and each data row. The tests change rows through TKalenderSave and
// then compare the tables as text through kalRows, so both the written values and the absence of
// other rows are checked. Tests with a second workstation open a further connection on the same
// parameters.
class TestKalenderSave final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    // QSqlDatabase is a handle: the returned copy uses the same connection, so rows written by a
    // TKalenderSave built on it are seen by the checks.
    QSqlDatabase db() const { return m_fixture.db(); }

    // Creates a table from the program's own definition. The name must have one, since the result
    // of the lookup is dereferenced without a check; initTestCase tests for it first.
    void createTable(const char* name, int narrowNr = 0)
    {
        // Works on a copy, so the narrowed NR does not reach the shared definition, and a later
        // call without narrowNr gets the normal width back.
        TableDef def = *FindTableDef(QString::fromLatin1(name));
        // a narrow NR makes the write of that table fail after the others
        if (narrowNr > 0)
            for (ColumnDef& c : def.columns)
                if (qstrcmp(c.name, "NR") == 0)
                    c.size = narrowNr;
        for (const QString& s : m_fixture.dialect().createTableStatements(def, false))
            ExecSql(db(), s);
    }
    QStringList zeitenRows() const
    {
        // ENDDAT holds the end without the pause: 08:00-12:30 with 0.5 h is stored as 12:00, and
        // ANZAHL as 4.
        return kalRows(db(), QStringLiteral("Zeiten"), QStringLiteral("NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, KOSTEN, GRUPPE, BEZEICH"));
    }
    QStringList pausenRows() const
    {
        // A pause belonging to a work entry has that entry's ID in ID_Zeiten; an absence has the
        // field empty. TEILLEIST tells them apart, P for the pause and A for the absence.
        return kalRows(db(), QStringLiteral("Pausen"), QStringLiteral("ID_Zeiten, NR, ANZAHL, TEILLEIST"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        // Has to come before the first createTable, which takes both the dialect and the
        // connection from the fixture.
        VARODAN_CREATE_TEST_DB(m_fixture);
        // Names without a definition are passed over instead of failing the whole run.
        for (const char* name : {"Zeiten", "Pausen", "Kostenstellen", "ZeitSerien", "Projekte", "Teilleistungen", "Soll_Ist", "StdSatzHistory", "WochenStd", "IniData"})
            if (FindTableDef(QString::fromLatin1(name)))
                createTable(name);
        // Entries carry the short name, the stored rows NR and GRUPPE. AB must therefore lead to
        // M1 and G1 here, which the expected rows rely on.
        ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE) VALUES ('M1', 'AB', 'G1')"));
        ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE) VALUES ('M2', 'CD', 'G2')"));
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Color) VALUES ('P1', 'Projekt eins', 255)"));
        // There is a row for May 2024 alone; the query for June expects 0 because of that.
        ExecSql(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, IStStunden) VALUES ('M1', '202405', 160, 12)"));
    }
    void init()
    {
        // The master data from initTestCase stays. Only rows are deleted, so a test that changes a
        // table's structure has to restore it itself.
        for (const char* table : {"Zeiten", "Pausen", "ZeitSerien"})
            ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }

    void newEditedAndPauseToZero()
    {
        // Project and target-hours rows as they are before the save; they have to be the same
        // after saving, editing and deleting.
        const QStringList others = kalRows(db(), QStringLiteral("Projekte"), QStringLiteral("PROJ_NR, PROJ_BESCH"))
                                   + kalRows(db(), QStringLiteral("Soll_Ist"), QStringLiteral("NR, Monat, SollStunden, IStStunden"));
        TKalenderSave save(db());
        int posted = -1;
        save.postParameter = [&](int id) { posted = id; };
        // ID 0 asks for a new entry; the return value is the ID it was stored under, the same one
        // the hook receives.
        const int id = save.Save(kalItem("08:00", "12:30", 0.5), kKalDay, 0);
        QVERIFY(id > 0);
        QCOMPARE(posted, id);
        // 08:00 to 12:30 is 4.5 h, less the 0.5 h pause leaves ANZAHL 4 and the end 12:00.
        QCOMPARE(zeitenRows(), QStringList{"M1|P1|2024-05-06 08:00:00|2024-05-06 12:00:00|4|0|G1|Planung"});
        QCOMPARE(pausenRows(), QStringList{QStringLiteral("%1|M1|0.5|P").arg(id)});

        // the loaded entry edited: 09:00-12:00 without pause
        const TStoredEntry stored = save.ReadStored(sZeiten, id);
        QVERIFY(stored.hasPause);
        // Saving with an ID updates that row and returns the same ID. The stored state read just
        // before is what the guard compares with the database.
        QCOMPARE(save.Save(kalItem("09:00", "12:00"), kKalDay, id, stored), id);
        // A pause of zero removes the pause row instead of leaving one with ANZAHL 0.
        QCOMPARE(pausenRows(), QStringList());
        QCOMPARE(kalRows(db(), QStringLiteral("Zeiten"), QStringLiteral("ANZAHL")), QStringList{"3"});

        save.Delete(sZeiten, id);
        QCOMPARE(zeitenRows(), QStringList());
        QCOMPARE(kalRows(db(), QStringLiteral("Projekte"), QStringLiteral("PROJ_NR, PROJ_BESCH"))
                     + kalRows(db(), QStringLiteral("Soll_Ist"), QStringLiteral("NR, Monat, SollStunden, IStStunden")),
                 others);
    }

    void absenceGoesToPausen()
    {
        TKalenderSave save(db());
        bool posted = false;
        save.postParameter = [&](int) { posted = true; };
        const int id = save.Save(kalItem("13:00", "15:00", 0, ztUnbez), kKalDay, 0);
        // 13:00 to 15:00 gives 2 h. The first field is empty because no work entry stands behind
        // the absence.
        QCOMPARE(pausenRows(), QStringList{"|M1|2|A"});
        QCOMPARE(zeitenRows(), QStringList());
        // The parameter hook belongs to work entries; saving an absence does not call it.
        QVERIFY(!posted);
        // The four empty conditions restrict nothing, so the period alone selects, and the absence
        // has to come back from Pausen with its type and remark.
        const QList<TKalenderRow> rows = LoadKalenderEntries(db(), {kKalDay, kKalDay, {}, {}, {}, {}});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().data.Typ, ztUnbez);
        QCOMPARE(rows.first().data.Memo, QStringLiteral("Bemerkung"));
        save.Delete(sPausen, id);
        QCOMPARE(pausenRows(), QStringList());
    }

    void failureLeavesNothing_data()
    {
        QTest::addColumn<int>("where");  // 0 the pause row, 1 the parameters, 2 the after-save hook
        QTest::newRow("pause row") << 0;
        QTest::newRow("parameters") << 1;
        QTest::newRow("after-save hook") << 2;
    }
    void failureLeavesNothing()
    {
        QFETCH(int, where);
        TKalenderSave save(db());
        // Saved without a pause and before the failure is set up, so dropping Pausen below loses
        // no row and the edit further down has an entry to work on.
        const int id = save.Save(kalItem("07:00", "07:30"), kKalDay, 0);
        const QStringList before = zeitenRows();
        if (where == 0) {
            ExecSql(db(), QStringLiteral("DROP TABLE Pausen"));
            // "M1" does not fit an NR of width 1, so the work row can be written but its pause row
            // cannot.
            createTable("Pausen", 1);
        } else if (where == 1) {
            save.postParameter = [](int) { throw VarodanError(QStringLiteral("parameter")); };
        } else {
            save.onZeitenSpeichern = [] { throw VarodanError(QStringLiteral("hook")); };
        }
        // Both this new entry and the edit after it carry a pause; without one the narrowed Pausen
        // table would not be written to and case 0 would not fail.
        QVERIFY_THROWS_EXCEPTION(std::exception, save.Save(kalItem("08:00", "12:30", 0.5), kKalDay, 0));
        QVERIFY_THROWS_EXCEPTION(std::exception, save.Save(kalItem("07:00", "07:45", 0.25), kKalDay, id, save.ReadStored(sZeiten, id)));
        QCOMPARE(zeitenRows(), before);
        QCOMPARE(pausenRows(), QStringList());
        // init deletes rows but does not rebuild tables, so the normal width has to be restored
        // for the tests that follow.
        if (where == 0) {
            ExecSql(db(), QStringLiteral("DROP TABLE Pausen"));
            createTable("Pausen");
        }
    }

    void deleteTakesSeriesLink()
    {
        TKalenderSave save(db());
        const int id = save.Save(kalItem("08:00", "09:00", 0.25), kKalDay, 0);
        const int other = save.Save(kalItem("10:00", "11:00"), kKalDay, 0);
        // Both links use the first entry's ID as the series number. Deleting that entry must go by
        // IDZeit: the other link, which has the same ID in IDSerie, has to stay.
        ExecQuery(db(), QStringLiteral("INSERT INTO ZeitSerien (IDSerie, IDZeit) VALUES (:s, :a), (:s, :b)"),
                  {{QStringLiteral(":s"), id}, {QStringLiteral(":a"), id}, {QStringLiteral(":b"), other}});
        save.Delete(sZeiten, id);
        QCOMPARE(kalRows(db(), QStringLiteral("ZeitSerien"), QStringLiteral("IDZeit")), QStringList{QString::number(other)});
        QCOMPARE(pausenRows(), QStringList());
        QCOMPARE(zeitenRows().size(), 1);
    }

    // Two workstations on one database.
    void twoConnections()
    {
        {
            const QSqlDatabase second = OpenConnection(m_fixture.params(), QStringLiteral("kalender_second"));
            TKalenderSave first(db());
            TKalenderSave other(second);
            const int id = first.Save(kalItem("08:00", "12:00", 0.5), kKalDay, 0);
            // Both sides read the same state before either changes it; loadedHere becomes stale
            // with the next save of the other side.
            const TStoredEntry loadedHere = first.ReadStored(sZeiten, id);
            const TStoredEntry loadedThere = other.ReadStored(sZeiten, id);
            // the other workstation changes only the pause
            TItemData changed = kalItem("08:00", "12:00", 0.75);
            other.Save(changed, kKalDay, id, loadedThere);
            // The work times were not touched by the other side, but the pause is part of the
            // guarded state, so the save is refused.
            QVERIFY_THROWS_EXCEPTION(TEntryChangedError, first.Save(kalItem("08:00", "11:00", 0.5), kKalDay, id, loadedHere));
            // 4 h less the other side's 0.75 h pause is 3.25; the refused save would have left
            // 2.5.
            QCOMPARE(kalRows(db(), QStringLiteral("Zeiten"), QStringLiteral("ANZAHL")), QStringList{"3.25"});
            QCOMPARE(pausenRows(), QStringList{QStringLiteral("%1|M1|0.75|P").arg(id)});
            // an entry deleted meanwhile is refused too
            other.Delete(sZeiten, id);
            QVERIFY_THROWS_EXCEPTION(TEntryChangedError, first.Save(kalItem("08:00", "11:00"), kKalDay, id, loadedHere));
            QCOMPARE(zeitenRows(), QStringList());

            // of two overlapping new entries the second is refused; another employee's is not
            first.Save(kalItem("08:00", "12:00"), kKalDay, 0);
            try {
                // 10:00-11:00 lies inside the 08:00-12:00 stored over the first connection, so the
                // check has to look at the database and not at what this object saved itself.
                other.Save(kalItem("10:00", "11:00"), kKalDay, 0);
                QFAIL("overlap saved");
            } catch (const VarodanError& e) {
                QCOMPARE(e.textNumber(), 476);
            }
            TItemData cd = kalItem("10:00", "11:00");
            cd.Kuerzel = QStringLiteral("CD");
            other.Save(cd, kKalDay, 0);
            // a neighbour touching the end, and any overlap with the option off
            other.Save(kalItem("12:00", "13:00"), kKalDay, 0);
            // The option belongs to this one save object; first keeps its own setting.
            other.overlap.checkOverlap = false;
            other.Save(kalItem("09:00", "10:00"), kKalDay, 0);
            // Kept are 08-12, 12-13 and 09-10 for AB and 10-11 for CD; the refused entry left no
            // row.
            QCOMPARE(zeitenRows().size(), 4);
        }
        // Comes after the inner block because Qt wants no QSqlDatabase copy left when a connection
        // is removed; second and both save objects are gone by then.
        CloseConnection(QStringLiteral("kalender_second"));
    }

    // The lost-update guard of a save and of a delete, whatever column the other workstation
    // changed; a row left as it was read is saved and deleted.
    void lostUpdateGuard_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("remove");  // the stale window deletes instead of saving
        // Seven changes, each with a save and a delete, give 14 rows, named for example "pause
        // start, delete".
        for (const char* change : {"nothing", "times", "pause start", "project", "partial service", "activity", "remark"})
            for (const bool remove : {false, true})
                QTest::addRow("%s, %s", change, remove ? "delete" : "save") << QString::fromLatin1(change) << remove;
    }
    void lostUpdateGuard()
    {
        QFETCH(QString, change);
        QFETCH(bool, remove);
        {
            const QSqlDatabase second = OpenConnection(m_fixture.params(), QStringLiteral("kalender_guard"));
            TKalenderSave here(db());
            TKalenderSave there(second);
            const int id = here.Save(kalItem("08:00", "12:00", 0.5), kKalDay, 0);
            // Read before the other side saves, so it stands for a window that was opened earlier
            // and is still showing the old values.
            const TStoredEntry loaded = here.ReadStored(sZeiten, id);
            // Starts out equal to the stored entry, so exactly the one field named by the data row
            // differs.
            TItemData other = kalItem("08:00", "12:00", 0.5);
            if (change == QLatin1String("times"))
                other.EndTime = 12.5 / 24;
            else if (change == QLatin1String("pause start"))
                other.PauseStartTime = 10.0 / 24;
            else if (change == QLatin1String("project"))
                other.PrjNr = QStringLiteral("P2");
            else if (change == QLatin1String("partial service"))
                other.Teilleist = QStringLiteral("LP1");
            else if (change == QLatin1String("activity"))
                other.Taetig = QStringLiteral("Bauleitung");
            else if (change == QLatin1String("remark"))
                other.Memo = QStringLiteral("dort geändert");
            if (change != QLatin1String("nothing"))
                there.Save(other, kKalDay, id, there.ReadStored(sZeiten, id));
            // Taken after the other side's change: a refused write has to leave that change in
            // place, not the state from before it.
            const QStringList before = zeitenRows() + pausenRows();
            const bool refused = change != QLatin1String("nothing");
            try {
                if (remove)
                    here.Delete(sZeiten, id, loaded);
                else
                    here.Save(kalItem("09:00", "12:00", 0.5), kKalDay, id, loaded);
                // Reached when the write went through, which is right for "nothing" alone; the
                // catch below checks the opposite case.
                QVERIFY2(!refused, "a stale write went through");
            } catch (const TEntryChangedError&) {
                QVERIFY2(refused, "a current write was refused");
                QCOMPARE(zeitenRows() + pausenRows(), before);
            }
            if (!refused)
                QCOMPARE(zeitenRows().size(), remove ? 0 : 1);
        }
        CloseConnection(QStringLiteral("kalender_guard"));
    }

    // Two workstations save overlapping new entries at the same moment: each waits in its
    // transaction, after its own row, for the other to get as far; only one entry is kept.
    void overlappingNewEntriesAtOnce()
    {
        QSemaphore reached;
        const ConnectionParams params = m_fixture.params();
        // Each thread writes its own element and the test reads them after both waits, so no lock
        // is needed. The -1 remains if a station ends without a result.
        std::array<int, 2> outcome{-1, -1};  // 0 saved, else the text number
        const auto station = [&](int n, const char* from, const char* to) {
            // Connection names are shared by the whole process, so each station needs one of its
            // own.
            const QString name = QStringLiteral("kalender_station%1").arg(n);
            {
                // Opened inside the thread, since Qt allows a connection to be used only in the
                // thread that created it. The inner block releases it before CloseConnection.
                const QSqlDatabase own = OpenConnection(params, name);
                TKalenderSave save(own);
                save.onZeitenSpeichern = [&] {
                    reached.release();
                    // the other one blocks before its overlap check: no rendezvous
                    reached.tryAcquire(2, 1500);
                };
                try {
                    save.Save(kalItem(from, to), kKalDay, 0);
                    outcome[size_t(n)] = 0;
                } catch (const VarodanError& e) {
                    outcome[size_t(n)] = e.textNumber();
                }
            }
            CloseConnection(name);
        };
        std::unique_ptr<QThread> a(QThread::create(station, 0, "08:00", "12:00"));
        // Shares 10:00-12:00 with the first station's entry, so the two cannot both be kept.
        std::unique_ptr<QThread> b(QThread::create(station, 1, "10:00", "14:00"));
        a->start();
        b->start();
        QVERIFY(a->wait(30000));
        QVERIFY(b->wait(30000));
        // Which station wins is left to timing; sorted, {476, 0} and {0, 476} compare the same.
        std::sort(outcome.begin(), outcome.end());
        QCOMPARE(outcome, (std::array<int, 2>{0, 476}));
        QCOMPARE(zeitenRows().size(), 1);
    }

    // The stored date forms an entry and its pause may hold, each read to its day and minute.
    void storedDateForms_data()
    {
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QString>("pause");
        QTest::newRow("with seconds") << "2024-05-06 08:15:00" << "2024-05-06 10:45:00";
        QTest::newRow("ISO with T") << "2024-05-06T08:15:00" << "2024-05-06T10:45:00";
        QTest::newRow("without seconds") << "2024-05-06 08:15" << "2024-05-06 10:45";
        QTest::newRow("fraction of a second") << "2024-05-06 08:15:00.250" << "2024-05-06 10:45:00.5";
    }
    void storedDateForms()
    {
        QFETCH(QString, datum);
        QFETCH(QString, pause);
        // Written by plain SQL because Save would bring the date into its own form. ENDDAT is left
        // out, so the end has to come from the start and the hours.
        ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ANZAHL) VALUES ('M1', 'P1', '%1', 2)").arg(datum));
        // init emptied the table, so the highest ID is that of the row just inserted.
        QSqlQuery id = ExecQuery(db(), QStringLiteral("SELECT MAX(ID) FROM Zeiten"));
        QVERIFY(id.next());
        ExecSql(db(), QStringLiteral("INSERT INTO Pausen (ID_Zeiten, NR, ANZAHL, TEILLEIST, DATUM) VALUES (%1, 'M1', 0.5, 'P', '%2')")
                          .arg(id.value(0).toLongLong())
                          .arg(pause));
        const QList<TKalenderRow> rows = LoadKalenderEntries(db(), {kKalDay, kKalDay, {}, {}, {}, {}});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().day, kKalDay);
        QCOMPARE(DayFractionToMinutes(rows.first().data.StartTime), 8 * 60 + 15);
        QCOMPARE(DayFractionToMinutes(rows.first().data.PauseStartTime), 10 * 60 + 45);
        // 08:15 plus 2 h of work plus 0.5 h pause is 10:45. It equals the pause start because the
        // pause lies at the end of the work.
        QCOMPARE(DayFractionToMinutes(rows.first().data.EndTime), 10 * 60 + 45);
    }

    void entryQueriesAndMonthTotals()
    {
        TKalenderSave save(db());
        save.Save(kalItem("08:00", "12:30", 0.5), kKalDay, 0);
        save.Save(kalItem("13:00", "14:00", 0, ztPause), kKalDay, 0);
        save.Save(kalItem("08:00", "10:00"), kKalDay.addDays(1), 0);
        TItemData cd = kalItem("08:00", "09:00");
        cd.Kuerzel = QStringLiteral("CD");
        save.Save(cd, kKalDay, 0);
        save.Save(kalItem("08:00", "09:00"), QDate(2024, 6, 1), 0);

        const auto kuerzelOf = [](const QList<TKalenderRow>& rows) {
            QStringList names;
            for (const TKalenderRow& r : rows)
                names << r.data.Kuerzel + QLatin1Char('@') + r.day.toString(QStringLiteral("dd"));
            // Gives short name and day, such as "AB@06", so one comparison covers selection and
            // order.
            return names;
        };
        // The short names come as a bracketed SQL list; further down "*" stands for everybody and
        // "()" for nobody.
        TKalenderSelection day{kKalDay, kKalDay, KuerzelCondition(false, {}, QStringLiteral("('AB')")), {}, {}, {}};
        const QList<TKalenderRow> rows = LoadKalenderEntries(db(), day);
        QCOMPARE(kuerzelOf(rows), (QStringList{"AB@06", "AB@06"}));
        const TItemData& work = rows.at(0).data;
        QCOMPARE(work.PauseStd, 0.5);
        // The stored end 12:00 plus the 0.5 h pause gives 12:30 again. Rounding is needed because
        // the fraction times 1440 may miss the whole minute slightly.
        QCOMPARE(qRound(work.EndTime * 1440), 12 * 60 + 30);
        QCOMPARE(work.ProjBez, QStringLiteral("Projekt eins"));
        QCOMPARE(work.ProjColor, 255u);
        QCOMPARE(rows.at(1).data.Typ, ztPause);
        // the period's last day is whole, the next one is out
        TKalenderSelection week{kKalDay, kKalDay.addDays(6), KuerzelCondition(false, {}, QStringLiteral("*")), {}, {}, {}};
        // Rows from Zeiten come first, by day, and those from Pausen after them; that is why the
        // pause of the 6th stands behind the work of the 7th.
        QCOMPARE(kuerzelOf(LoadKalenderEntries(db(), week)), (QStringList{"AB@06", "CD@06", "AB@07", "AB@06"}));
        week.kuerzel = KuerzelCondition(false, {}, QStringLiteral("()"));
        // An empty list has to select nothing, not fall back to everybody.
        QCOMPARE(LoadKalenderEntries(db(), week).size(), 0);
        // the stored row is the guard of a later save
        QCOMPARE(save.Save(kalItem("08:00", "12:00", 0.5), kKalDay, rows.at(0).id, rows.at(0).stored), rows.at(0).id);

        // The edit above cut the first entry to 08:00-12:00 less 0.5 h, so 3.5, and the 7th adds
        // 2. The separate pause, CD's hour and the entry in June do not count.
        QCOMPARE(MonthSumStd(db(), QStringLiteral("AB"), kKalDay), 3.5 + 2.0);
        // The 15th has no entry: the date merely names the month, and the hour found is from 1
        // June.
        QCOMPARE(MonthSumStd(db(), QStringLiteral("AB"), QDate(2024, 6, 15)), 1.0);
        QCOMPARE(MonthSollStd(db(), QStringLiteral("AB"), kKalDay), 160.0);
        QCOMPARE(MonthSollStd(db(), QStringLiteral("AB"), QDate(2024, 6, 1)), 0.0);
        // a quote in a short name is a value, not SQL
        QCOMPARE(MonthSumStd(db(), QStringLiteral("AB' OR '1'='1"), kKalDay), 0.0);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestKalenderSave)
#include "tst_KalenderSave.moc"

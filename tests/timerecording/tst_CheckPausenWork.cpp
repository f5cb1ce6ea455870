// The pause rules over entries read from Zeiten and Pausen, on both engines.
#include "CheckPausenWork.h"
#include "DatabaseError.h"
#include "DateFunctions.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QSqlQuery>
#include <QTest>

#include <cmath>

namespace {

// Turns the fraction of a day number into a clock time and drops the date: a fraction of 0.5 gives
// 720 minutes and "12:00".
QString pauseClock(double dayNumber)
{
    // Rounded and not cut off, as a minute is seldom an exact binary fraction and 08:01 could
    // otherwise come out as 08:00. The modulo takes a fraction that rounds up to 1440 back to
    // 00:00.
    const int minutes = int(std::lround((dayNumber - std::floor(dayNumber)) * 1440.0)) % 1440;
    return QTime(0, 0).addSecs(minutes * 60).toString(QStringLiteral("HH:mm"));
}

// The blocks as "08:00-12:00", pause blocks with a leading "P", joined by ",".
QString blocksOf(const TCheckPausenWork& cpw)
{
    // Only clock times are listed, so blocks of different days stand side by side without a mark,
    // and one across midnight reads "22:00-02:00".
    QStringList list;
    for (const TComeGoTime& t : cpw.WorkTimes())
        list << (t.IsPause() ? QStringLiteral("P") : QString()) + pauseClock(t.StartDateTime) + QLatin1Char('-')
                    + pauseClock(t.EndDateTime);
    return list.join(QLatin1Char(','));
}

// The findings tree as lines: "AB" for a group, "  dd.MM. text" for its rows.
QStringList findingsOf(const TCheckPausenWork& cpw)
{
    QStringList lines;
    // GetNext() walks the tree as one flat sequence, each group followed by its rows. The walk
    // starts behind the root, which gets no line of its own.
    for (THierarchieItem* item = cpw.Errors()->GetNext(); item; item = item->GetNext()) {
        // The cast is unchecked and relies on every item below the root being a TCheckPauseError.
        const auto* e = static_cast<const TCheckPauseError*>(item);
        // Text follows the times without a blank, hence "08:00-16:00> 6,00 Stunden" in the
        // expected lists. The four values go into one arg() call, which fills all places in one
        // pass, so a percent sign in Text cannot be taken for a place.
        lines << (e->ItemType == 0 ? e->Name
                                   : QStringLiteral("  %1 %2-%3%4")
                                         .arg(e->Date.toString(QStringLiteral("dd.MM.")), pauseClock(e->von), pauseClock(e->bis),
                                              e->Text));
    }
    return lines;
}

}  // namespace

// Each test writes entries with addEntries, lets TCheckPausenWork load a period for one or more
// employees and compares the blocks and findings as text. Staff and projects are created once;
// init() renews the entries before every test and data row.
class TestCheckPausenWork final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db() const { return m_fixture.db(); }

    // Entries separated by ";", each "dd HH:mm-HH:mm" in May 2024 (an end before the start lies
    // on the next day), optionally " p<hours>" for a pause row (centred) or " p<hours>@HH:mm"
    // (stored start), and "#<project>".
    void addEntries(const QString& nr, const QString& entries)
    {
        // Example: "06 08:00-16:30 p1@10:00" becomes an entry of 8.5 hours on 6 May and a pause
        // row of 1 hour starting at 10:00.
        for (const QString& e : entries.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QString text = e.trimmed(), prj = QStringLiteral("P1");
            // The project is cut off first, as it hangs on the last part without a blank and would
            // otherwise end up in the times or the pause.
            if (text.contains(QLatin1Char('#'))) {
                prj = text.section(QLatin1Char('#'), 1);
                text = text.section(QLatin1Char('#'), 0, 0);
            }
            // Day, times and pause are found by position, so exactly one blank may stand between
            // them.
            const QStringList parts = text.split(QLatin1Char(' '));
            const QDate day = D(2024, 5, parts.at(0).toInt());
            const QTime from = QTime::fromString(parts.at(1).section(QLatin1Char('-'), 0, 0), QStringLiteral("HH:mm"));
            const QTime to = QTime::fromString(parts.at(1).section(QLatin1Char('-'), 1), QStringLiteral("HH:mm"));
            // "06 22:00-02:00" ends on 7 May. Equal times stay on the same day and give an entry
            // of zero length.
            const QDateTime start(day, from), end(to < from ? day.addDays(1) : day, to);
            // RETURNING hands back the new ID on both engines; the pause row below needs it to
            // point to its entry.
            QSqlQuery q = ExecQuery(db(),
                                    QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL) VALUES (:nr, :prj, :d, :e, :a)"
                                                   " RETURNING ID"),
                                    {{QStringLiteral(":nr"), nr},
                                     {QStringLiteral(":prj"), prj},
                                     {QStringLiteral(":d"), start},
                                     {QStringLiteral(":e"), end},
                                     {QStringLiteral(":a"), start.secsTo(end) / 3600.0}});
            // QVERIFY leaves only this helper when it fails. The failure is recorded, but the
            // calling test goes on to its own comparisons.
            QVERIFY(q.next());
            const qint64 id = q.value(0).toLongLong();
            if (parts.size() < 3)
                continue;
            // For "p0.5@14:00", mid(1) drops the "p", the part before "@" gives 0.5 hours and the
            // part after it the start.
            const double hours = parts.at(2).mid(1).section(QLatin1Char('@'), 0, 0).toDouble();
            const QString at = parts.at(2).section(QLatin1Char('@'), 1);
            // A pause without "@" is stored at midnight, which the check takes as no stored start
            // and centres the pause in the entry. The day is the one on which the entry starts,
            // also for an entry that runs past midnight.
            const QDateTime pauseStart = at.isEmpty() ? QDateTime(day, QTime(0, 0)) : QDateTime(day, QTime::fromString(at, QStringLiteral("HH:mm")));
            ExecQuery(db(), QStringLiteral("INSERT INTO Pausen (ID_Zeiten, NR, DATUM, ANZAHL, TEILLEIST) VALUES (:z, :nr, :d, :a, 'P')"),
                      {{QStringLiteral(":z"), id}, {QStringLiteral(":nr"), nr}, {QStringLiteral(":d"), pauseStart}, {QStringLiteral(":a"), hours}});
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const char* name : {"Zeiten", "Pausen", "Kostenstellen", "Projekte"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), s);
        // NR is the Kuerzel with an "M" before it: entries are written for "MAB", while LoadFromDB
        // is asked for "AB".
        for (const char* k : {"AB", "CD", "XY"})
            ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (Kuerzel, NR, BEZEICH, Personal) VALUES (:k, :nr, :b, :p)"),
                      {{QStringLiteral(":k"), QString::fromLatin1(k)},
                       {QStringLiteral(":b"), QString::fromLatin1(k)},
                       {QStringLiteral(":nr"), QString(QStringLiteral("M") + QString::fromLatin1(k))},
                       {QStringLiteral(":p"), true}});
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, Sonder) VALUES ('P1', 0)"));
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, Sonder) VALUES ('P2', 0)"));
        // The one project with Sonder 1; its entries are the ones SkipUrlaub leaves out.
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, Sonder) VALUES ('U', 1)"));
    }
    // The entry added here is part of other tests' numbers: errorsAsString and severalEmployees
    // load XY, and prjFilterWithSecondStatement counts its row.
    void init()
    {
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten"));
        ExecSql(db(), QStringLiteral("DELETE FROM Pausen"));
        // another employee's long day, which no check of AB may see
        addEntries(QStringLiteral("MXY"), QStringLiteral("06 06:00-19:00"));
    }

    void rules_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("options");  // "MaxStd1=5,MaxStdDay=0"
        QTest::addColumn<QString>("blocks");
        QTest::addColumn<QStringList>("findings");

        // A findings list starts with the line of its group; without findings there is no group
        // and the list is empty.
        const QString ab = QStringLiteral("AB");
        // The entries touch at 12:00 without a gap, so they count as one block of 8 hours, over
        // the limit of 6.
        QTest::newRow("two entries merge into one 8-hour block")
            << "06 08:00-12:00;06 12:00-16:00" << "" << "08:00-16:00" << QStringList{ab, "  06.05. 08:00-16:00> 6,00 Stunden"};
        // Neither half is longer than 6 hours, but the whole span is 8, and one minute (0.0167
        // hours, shown as 0,02) is too little pause for it.
        QTest::newRow("one-minute gap is a pause")
            << "06 08:00-12:00;06 12:01-16:00" << "" << "08:00-12:00,P12:00-12:01,12:01-16:00"
            << QStringList{ab, "  06.05. 08:00-16:00 (8,00 Stunden): nur 0,02 Stunden Pause"};
        // The pause lengthens the day and is not taken out of the entry. The 8.5 hours are split
        // into halves of 4.25: 08:00 to 12:15, half an hour of pause, then 12:45 to 17:00,
        // although the entry itself ends at 16:30.
        QTest::newRow("centred pause") << "06 08:00-16:30 p0.5" << "" << "08:00-12:15,P12:15-12:45,12:45-17:00" << QStringList{};
        // Two of the 8.5 hours lie before the stored start, so 6.5 remain after the pause and run
        // from 11:00 to 17:30, over the 6 hours of a block.
        QTest::newRow("stored pause start") << "06 08:00-16:30 p1@10:00" << "" << "08:00-10:00,P10:00-11:00,11:00-17:30"
                                            << QStringList{ab, "  06.05. 11:00-17:30> 6,00 Stunden"};
        // The start moves from 14:00 to the entry's end at 12:00. All 4 hours then lie before the
        // pause, and an empty block follows it, which is reported as 0 hours before the end of
        // work.
        QTest::newRow("pause start after its entry is clamped into it")
            << "06 08:00-12:00 p0.5@14:00" << "" << "08:00-12:00,P12:00-12:30,12:30-12:30"
            << QStringList{ab, "  06.05. 12:30-12:30Pause nur 0,00 Stunden vor Arbeitsende"};
        // The gap runs from one day into the next, so it gives no pause block, and the 10 hours of
        // both entries are not added up.
        QTest::newRow("no pause block across midnight") << "06 10:00-16:00;07 08:00-12:00" << "" << "10:00-16:00,08:00-12:00"
                                                        << QStringList{};
        // This entry ends after midnight, so the gap from 02:00 to 08:00 lies within one day and
        // counts as a pause.
        QTest::newRow("night entry and the morning after")
            << "06 22:00-02:00;07 08:00-12:00" << "" << "22:00-02:00,P02:00-08:00,08:00-12:00" << QStringList{};
        // Up to 16:30 the span is 10.5 hours with only half an hour of pause. The span up to 19:00
        // contains a full hour and is not reported, but the work of 5 + 5 + 2 = 12 hours exceeds
        // the 10 of a day.
        QTest::newRow("long day: span and daily sum")
            << "06 06:00-11:00;06 11:30-16:30;06 17:00-19:00" << "" << "06:00-11:00,P11:00-11:30,11:30-16:30,P16:30-17:00,17:00-19:00"
            << QStringList{ab, "  06.05. 06:00-16:30 (10,50 Stunden): nur 0,50 Stunden Pause",
                           "  06.05. 06:00-19:00Gesamte Arbeitszeit ohne Pausen 12,00 Stunden"};
        // Zero means no limit here and not that every hour is too much: the same day as above
        // loses its daily finding and keeps the other.
        QTest::newRow("MaxStdDay 0 switches the daily rule off")
            << "06 06:00-11:00;06 11:30-16:30;06 17:00-19:00" << "MaxStdDay=0"
            << "06:00-11:00,P11:00-11:30,11:30-16:30,P16:30-17:00,17:00-19:00"
            << QStringList{ab, "  06.05. 06:00-16:30 (10,50 Stunden): nur 0,50 Stunden Pause"};
        // 5.5 hours are over both limits at once and still give a single finding.
        QTest::newRow("MaxStd1 = MaxStd2") << "06 08:00-13:30" << "MaxStd1=5,MaxStd2=5" << "08:00-13:30"
                                           << QStringList{ab, "  06.05. 08:00-13:30> 5,00 Stunden"};
        // 5.5 hours are below MaxStd1 but above MaxStd2, so the limits need not be given in
        // ascending order.
        QTest::newRow("smaller limit counts") << "06 08:00-13:30" << "MaxStd1=7,MaxStd2=5" << "08:00-13:30"
                                              << QStringList{ab, "  06.05. 08:00-13:30> 5,00 Stunden"};
        // The default minimum before the first pause is 1 hour, and this block has half of it.
        QTest::newRow("short first block") << "06 08:00-08:30;06 09:00-13:00" << "" << "08:00-08:30,P08:30-09:00,09:00-13:00"
                                           << QStringList{ab, "  06.05. 08:00-08:30Pause nur 0,50 Stunden nach Arbeitsbegin"};
        QTest::newRow("short last block only") << "06 08:00-12:00;06 12:30-13:00" << "" << "08:00-12:00,P12:00-12:30,12:30-13:00"
                                               << QStringList{ab, "  06.05. 12:30-13:00Pause nur 0,50 Stunden vor Arbeitsende"};
        // the blocks before the first and after the last pause each have their own minimum
        QTest::newRow("short last block, own minimum") << "06 08:00-12:00;06 12:30-13:00" << "FirstPause=0.25,LastPause=0.75"
                                                       << "08:00-12:00,P12:00-12:30,12:30-13:00"
                                                       << QStringList{ab, "  06.05. 12:30-13:00Pause nur 0,50 Stunden vor Arbeitsende"};
        // The last block of 0.5 hours reaches LastPause 0.25. Measured against FirstPause 0.75 it
        // would be reported, so this row fails if the two are mixed up.
        QTest::newRow("short last block within its minimum") << "06 08:00-12:00;06 12:30-13:00" << "FirstPause=0.75,LastPause=0.25"
                                                             << "08:00-12:00,P12:00-12:30,12:30-13:00" << QStringList{};
        // The mirror case: the 0.5 hours now come first and fall short of FirstPause 0.75, while
        // LastPause alone would let them pass.
        QTest::newRow("short first block, own minimum") << "06 08:00-08:30;06 09:00-13:00" << "FirstPause=0.75,LastPause=0.25"
                                                        << "08:00-08:30,P08:30-09:00,09:00-13:00"
                                                        << QStringList{ab, "  06.05. 08:00-08:30Pause nur 0,50 Stunden nach Arbeitsbegin"};
        QTest::newRow("short first block within its minimum") << "06 08:00-08:30;06 09:00-13:00" << "FirstPause=0.25,LastPause=0.75"
                                                              << "08:00-08:30,P08:30-09:00,09:00-13:00" << QStringList{};
        // Ten hours without a pause would be a finding. The entry is not loaded at all, so the
        // blocks are empty too.
        QTest::newRow("vacation left out") << "06 08:00-18:00#U" << "" << "" << QStringList{};
        QTest::newRow("vacation kept without SkipUrlaub") << "06 08:00-13:00#U" << "SkipUrlaub=0" << "08:00-13:00" << QStringList{};
        // The filter names what is left out, not what is kept: the ten hours on P2 disappear and
        // the two hours on P1 remain.
        QTest::newRow("project filter leaves out") << "06 08:00-18:00#P2;07 08:00-10:00" << "PrjFilter=Projekte.PROJ_NR = 'P2'"
                                                   << "08:00-10:00" << QStringList{};
        // The table is not empty here, as XY's day from init() is in it; AB just has nothing.
        QTest::newRow("no entries") << "" << "" << "" << QStringList{};
    }
    void rules()
    {
        QFETCH(QString, entries);
        QFETCH(QString, options);
        QFETCH(QString, blocks);
        QFETCH(QStringList, findings);
        addEntries(QStringLiteral("MAB"), entries);
        // Each row starts from the default rules and changes only the options it names.
        TCheckPausen o = CheckPausenDefaults();
        for (const QString& pair : options.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Only the first "=" separates, so a PrjFilter may contain more of them. A comma would
            // end the option, though, and a key without a branch below changes nothing.
            const QString key = pair.section(QLatin1Char('='), 0, 0), value = pair.section(QLatin1Char('='), 1);
            if (key == QLatin1String("MaxStd1"))
                o.MaxStd1 = value.toDouble();
            else if (key == QLatin1String("MaxStd2"))
                o.MaxStd2 = value.toDouble();
            else if (key == QLatin1String("MaxStdDay"))
                o.MaxStdDay = value.toDouble();
            else if (key == QLatin1String("SkipUrlaub"))
                o.SkipUrlaub = value == QLatin1String("1");
            else if (key == QLatin1String("FirstPause"))
                o.FirstPause = value.toDouble();
            else if (key == QLatin1String("LastPause"))
                o.LastPause = value.toDouble();
            else if (key == QLatin1String("PrjFilter"))
                o.PrjFilter = value;
        }
        TCheckPausenWork cpw(o, db());
        // Both days are loaded for every row, as some rows have entries on 7 May.
        cpw.LoadFromDB(D(2024, 5, 6), D(2024, 5, 7), QStringLiteral("AB"));
        QCOMPARE(blocksOf(cpw), blocks);
        QCOMPARE(findingsOf(cpw), findings);
        // ErrorCount counts the rows and not the group line, hence one less than the list; qMax
        // covers the empty list. This holds because a single employee is loaded.
        QCOMPARE(cpw.ErrorCount(), qMax(0, int(findings.size()) - 1));
    }

    // Each limit of the default rules exactly, and one minute beyond it: only beyond is a
    // finding (6 h a block, 9 h a span with its pause, 10 h a day, 1 h before and after a pause).
    void thresholds_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QStringList>("findings");
        const QString ab = QStringLiteral("AB");
        QTest::newRow("block of 6 h") << "06 08:00-14:00" << QStringList{};
        QTest::newRow("block of 6 h 1 min") << "06 08:00-14:01" << QStringList{ab, "  06.05. 08:00-14:01> 6,00 Stunden"};
        // The shortest pause is enough up to a span of 6 hours. The next row makes the span one
        // minute longer, and the same pause becomes too short.
        QTest::newRow("span of 6 h, 1 min pause") << "06 08:00-11:00;06 11:01-14:00" << QStringList{};
        QTest::newRow("span of 6 h 1 min, 1 min pause")
            << "06 08:00-11:00;06 11:01-14:01" << QStringList{ab, "  06.05. 08:00-14:01 (6,02 Stunden): nur 0,02 Stunden Pause"};
        // The span counts with its pause: 08:00 to 17:00 is 9 hours although only 8.5 are worked.
        QTest::newRow("span of 9 h, 30 min pause") << "06 08:00-12:00;06 12:30-17:00" << QStringList{};
        QTest::newRow("span of 9 h 1 min, 30 min pause")
            << "06 08:00-12:00;06 12:30-17:01" << QStringList{ab, "  06.05. 08:00-17:01 (9,02 Stunden): nur 0,50 Stunden Pause"};
        QTest::newRow("day of 10 h, 45 min pause") << "06 07:00-12:00;06 12:45-17:45" << QStringList{};
        // The daily sum leaves the pause out: 5 hours and 5 hours 1 minute make 10.0167, shown as
        // 10,02.
        QTest::newRow("day of 10 h 1 min")
            << "06 07:00-12:00;06 12:45-17:46" << QStringList{ab, "  06.05. 07:00-17:46Gesamte Arbeitszeit ohne Pausen 10,02 Stunden"};
        // Exactly 10 hours of work, so the daily rule stays silent. What is reported is the span
        // of 10.73 hours with 0.73 hours of pause, one minute short of the 45 that pass above.
        QTest::newRow("pause of 44 min after 9 h")
            << "06 07:00-12:00;06 12:44-17:44" << QStringList{ab, "  06.05. 07:00-17:44 (10,73 Stunden): nur 0,73 Stunden Pause"};
        QTest::newRow("1 h before the first pause") << "06 08:00-09:00;06 09:30-13:00" << QStringList{};
        // 59 minutes are 0.9833 hours and appear as 0,98.
        QTest::newRow("59 min before the first pause")
            << "06 08:00-08:59;06 09:30-13:00" << QStringList{ab, "  06.05. 08:00-08:59Pause nur 0,98 Stunden nach Arbeitsbegin"};
        QTest::newRow("1 h after the last pause") << "06 08:00-12:00;06 12:30-13:30" << QStringList{};
        QTest::newRow("59 min after the last pause")
            << "06 08:00-12:00;06 12:30-13:29" << QStringList{ab, "  06.05. 12:30-13:29Pause nur 0,98 Stunden vor Arbeitsende"};
    }
    void thresholds()
    {
        QFETCH(QString, entries);
        QFETCH(QStringList, findings);
        addEntries(QStringLiteral("MAB"), entries);
        TCheckPausenWork cpw(CheckPausenDefaults(), db());
        cpw.LoadFromDB(D(2024, 5, 6), D(2024, 5, 6), QStringLiteral("AB"));
        QCOMPARE(findingsOf(cpw), findings);
    }

    // ErrorsAsString lists the rows of all groups, CRLF between them.
    void errorsAsString()
    {
        // AB adds one finding, the half hour after the pause; XY's 13 unbroken hours from init()
        // add two.
        addEntries(QStringLiteral("MAB"), QStringLiteral("06 08:00-12:00;06 12:30-13:00"));
        TCheckPausenWork cpw(CheckPausenDefaults(), db());
        cpw.LoadFromDB(D(2024, 5, 6), D(2024, 5, 6), QStringLiteral("AB"));
        // A further load adds to the findings already there, which is how the count reaches 3.
        // They stay until ClearErrors().
        cpw.LoadFromDB(D(2024, 5, 6), D(2024, 5, 6), QStringLiteral("XY"));
        QCOMPARE(cpw.ErrorCount(), 3);
        // Neither the names of the groups nor the dates appear in the text, and no line break
        // follows the last row.
        QCOMPARE(cpw.ErrorsAsString(), QStringLiteral("12:30 bis 13:00 Pause nur 0,50 Stunden vor Arbeitsende\r\n"
                                                      "06:00 bis 19:00 > 6,00 Stunden\r\n"
                                                      "06:00 bis 19:00 Gesamte Arbeitszeit ohne Pausen 13,00 Stunden"));
        cpw.ClearErrors();
        QCOMPARE(cpw.ErrorCount(), 0);
        // The group items have to go as well, not only the rows that ErrorCount counts.
        QCOMPARE(cpw.Errors()->ChildCount(), 0);
    }

    // The period is inclusive of its last day and leaves out the day after.
    void periodBounds()
    {
        // Four days alike, of which the 5th and the 8th lie just outside the period. blocksOf
        // shows no dates, so the number of blocks is what counts.
        addEntries(QStringLiteral("MAB"), QStringLiteral("05 08:00-18:00;06 08:00-18:00;07 08:00-18:00;08 08:00-18:00"));
        TCheckPausenWork cpw(CheckPausenDefaults(), db());
        cpw.LoadFromDB(D(2024, 5, 6), D(2024, 5, 7), QStringLiteral("AB"));
        QCOMPARE(blocksOf(cpw), QStringLiteral("08:00-18:00,08:00-18:00"));
    }

    // One read for several employees finds what one load per employee finds.
    void severalEmployees()
    {
        addEntries(QStringLiteral("MAB"), QStringLiteral("06 08:00-12:00;06 12:01-16:00;07 08:00-17:00 p0.25"));
        addEntries(QStringLiteral("MCD"), QStringLiteral("06 07:00-18:00;07 08:00-12:00"));
        // Neither sorted nor complete on purpose of the comparison: findingsOf keeps the order of
        // the groups, so both ways of loading have to bring them in the same order.
        const QStringList staff{QStringLiteral("CD"), QStringLiteral("AB"), QStringLiteral("ZZ"), QStringLiteral("XY")};
        TCheckPausenWork each(CheckPausenDefaults(), db());
        for (const QString& k : staff)
            each.LoadFromDB(D(2024, 5, 6), D(2024, 5, 7), k);
        TCheckPausenWork all(CheckPausenDefaults(), db());
        all.LoadFromDB(D(2024, 5, 6), D(2024, 5, 7), staff);
        // Makes sure there is something to compare, as two empty results would be equal as well.
        QVERIFY(each.ErrorCount() > 3);
        QCOMPARE(all.ErrorCount(), each.ErrorCount());
        QCOMPARE(findingsOf(all), findingsOf(each));
        // CD, AB and XY each have findings and so a group. ZZ has no row in Kostenstellen and is
        // passed over without an error.
        QCOMPARE(all.Errors()->ChildCount(), 3);  // ZZ is nobody
    }

    // The project filter is stored text: a second statement in it is refused and writes nothing.
    void prjFilterWithSecondStatement()
    {
        addEntries(QStringLiteral("MAB"), QStringLiteral("06 08:00-18:00"));
        TCheckPausen o = CheckPausenDefaults();
        // The text closes the brackets around the condition, appends a DELETE and turns the rest
        // of the statement into a comment.
        o.PrjFilter = QStringLiteral("1=0)); DELETE FROM Zeiten; --");
        TCheckPausenWork cpw(o, db());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, cpw.LoadFromDB(D(2024, 5, 6), D(2024, 5, 6), QStringLiteral("AB")));
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten"));
        QVERIFY(q.next());
        // AB's entry from above and XY's from init() are both still there.
        QCOMPARE(q.value(0).toInt(), 2);
    }

    void maText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Brackets and quotes of an SQL list go, the comma stays; the other two rows have neither
        // and come back unchanged.
        QTest::newRow("bracketed list") << "('AB','CD')" << "AB,CD";
        QTest::newRow("plain") << "AB" << "AB";
        QTest::newRow("star") << "*" << "*";
    }
    void maText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CheckPausenMaText(text), expected);
    }
};

// The rules are checked on TCheckPausenWork directly, without a widget.
VARODAN_TEST_GUILESS_MAIN(TestCheckPausenWork)
#include "tst_CheckPausenWork.moc"

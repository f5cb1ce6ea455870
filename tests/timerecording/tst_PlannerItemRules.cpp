// Field rules of the entry dialogs without widgets: the linked time fields with their guards,
// quarter-hour and day steps, which fields a new entry clears, the standard pause and the
// checks of OK in their order.
#include "PlannerItemRules.h"
#include "Sprache.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QTest>

#include <ctime>

namespace {

// Three texts standing in for the edits: writing one raises its change notice at once, as an
// edit does, so the guards are what keeps the two updates from running each other.
struct EntryRulesFields {
    // Sets the texts directly, without write, so the starting values raise no notice and do not
    // appear in writes.
    EntryRulesFields(const QString& s, const QString& e, const QString& d) : start(s), end(e), dauer(d) {}
    QString start, end, dauer;
    QStringList writes;  // "field=text" in order
    // Both lambdas hold this, so an object has to be used where it was built; the link of a copy
    // would still read and write the fields of the first one.
    TEntryTimeLink link{[this](TEntryField f) { return value(f); },
                        [this](TEntryField f, const QString& t) { write(f, t); }};

    // Returns a reference because reading and writing both go through it. A field other than Start
    // or End lands in dauer.
    QString& value(TEntryField f) { return f == TEntryField::Start ? start : f == TEntryField::End ? end : dauer; }
    // The text is stored before the notice goes out, because the link reads the fields again
    // through value. When a typed end makes the link write dauer, DauerChanged runs while
    // StartOrEndChanged is still on the stack; without its guard it would write the end again, and
    // writes would show a second item.
    void write(TEntryField f, const QString& t)
    {
        value(f) = t;
        writes << (f == TEntryField::End ? QStringLiteral("end=") : f == TEntryField::Dauer ? QStringLiteral("dauer=")
                                                                                            : QStringLiteral("start="))
                      + t;
        if (f == TEntryField::Dauer)
            link.DauerChanged();
        else
            link.StartOrEndChanged();
    }
};

}  // namespace

// The rules are plain functions plus the link object, so the tests need neither widgets nor a
// database. Two settings reach across the tests: the time zone, on which the clock-change rows
// depend, and the German texts that several tests compare.
class TestPlannerItemRules final : public QObject {
    Q_OBJECT

public:
    // the zone of a German office, before the application object so that Qt reads it
    static void initMain()
    {
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library take over the TZ value just set, for code that asks it for local
        // time instead of Qt.
        tzset();
    }

private Q_SLOTS:
    // The expected labels and messages further down are German, such as "Sollstunden" and "gültige
    // Uhrzeit", so this table must be loaded before the first comparison.
    void initTestCase() { SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger"))); }
    void cleanupTestCase() { SetSprachStrings(nullptr); }

    // Typing into start, end or duration: the other field follows once, and only once.
    void timeFields_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("dauer");
        QTest::addColumn<QString>("typed");  // field the user changed
        QTest::addColumn<QStringList>("writes");
        // An end before the start counts as the next day: 22:00 to 24:00 is 2 hours, plus 6 up to
        // 06:00.
        QTest::newRow("end after midnight") << "22:00" << "06:00" << "" << "end" << QStringList{"dauer=08:00"};
        // Equal times mean no duration, not a full day of 24 hours.
        QTest::newRow("equal times") << "09:15" << "09:15" << "01:00" << "start" << QStringList{"dauer=00:00"};
        // A mask that is not filled in cannot be read as a time, so the link writes nothing and
        // the 03:00 stays until the start is complete.
        QTest::newRow("unfilled start keeps the duration") << "  :  " << "06:00" << "03:00" << "start" << QStringList{};
        QTest::newRow("start without leading zero") << " 8:00" << "12:30" << "" << "end" << QStringList{"dauer=04:30"};
        // the end as typed stays: the duration's notice must not write it back as "07:59"
        QTest::newRow("duration does not rewrite the end") << "08:00" << " 7:59" << "" << "end" << QStringList{"dauer=23:59"};
        QTest::newRow("duration sets the end") << "08:00" << "" << "01:30" << "dauer" << QStringList{"end=09:30"};
        // 23:00 plus 2 hours is 25:00, which wraps to 01:00; the day change is not shown in the
        // field.
        QTest::newRow("duration across midnight") << "23:00" << "" << "02:00" << "dauer" << QStringList{"end=01:00"};
        QTest::newRow("invalid duration keeps the end") << "08:00" << "10:00" << "1:5" << "dauer" << QStringList{};
        QTest::newRow("minutes out of range") << "08:00" << "10:00" << "01:75" << "dauer" << QStringList{};
        // The AM and PM texts are read as 08:00 and 14:30, which gives 6:30. The duration itself
        // is written without a marker.
        QTest::newRow("12-hour clock") << "08:00 AM" << "02:30 PM" << "" << "end" << QStringList{"dauer=06:30"};
    }
    void timeFields()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, dauer);
        QFETCH(QString, typed);
        QFETCH(QStringList, writes);
        EntryRulesFields f{start, end, dauer};
        // Start and end share one notice, so "start" and "end" in the typed column take the same
        // path.
        if (typed == QLatin1String("dauer"))
            f.link.DauerChanged();
        else
            f.link.StartOrEndChanged();
        QCOMPARE(f.writes, writes);
        // Both guards must be open again once the notice is done, also when nothing was written.
        // One left closed would silently stop the fields from following the next time the user
        // types.
        QVERIFY(f.link.DauerSetzen());
        QVERIFY(f.link.EndTimeSetzen());
    }

    // The date-range dialog: dates and a day count; the range goes to the target hours.
    void dayFields_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("dauer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QDate>("last");  // of the range reported; null: none
        // Both ends count: from 1 to 31 March are 30 days of difference, plus one, makes 31.
        QTest::newRow("March") << "01.03.2024" << "31.03.2024" << "" << "end" << QStringList{"dauer=31,0"} << D(2024, 3, 31);
        // The reverse of the inclusive count: end = start + count - 1, so a count of 0 gives 10 -
        // 1 = 9 March.
        QTest::newRow("count 0 ends the day before") << "10.03.2024" << "" << "0" << "dauer" << QStringList{"end=09.03.2024"}
                                                     << D(2024, 3, 9);
        // 10 March - 2 - 1 is 7 March. Counts below zero are calculated like others instead of
        // being refused.
        QTest::newRow("negative count") << "10.03.2024" << "" << "-2,0" << "dauer" << QStringList{"end=07.03.2024"}
                                        << D(2024, 3, 7);
        // 10 March + 2.5 - 1 falls in the middle of 11 March, and the half day is dropped for the
        // date.
        QTest::newRow("fraction stays on its day") << "10.03.2024" << "" << "2,5" << "dauer" << QStringList{"end=11.03.2024"}
                                                   << D(2024, 3, 11);
        // 8 - 10 + 1 = -1. The range is still reported with its last day before its first, so
        // whoever receives it has to cope with that order.
        QTest::newRow("end before start") << "10.03.2024" << "08.03.2024" << "" << "start" << QStringList{"dauer=-1,0"}
                                          << D(2024, 3, 8);
        // "31.0" is not yet a date. The day count is kept and no range is reported, which spares
        // the target hours a calculation on half-typed text.
        QTest::newRow("date being typed") << "10.03.2024" << "31.0" << "5,0" << "end" << QStringList{} << QDate();
    }
    void dayFields()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, dauer);
        QFETCH(QString, typed);
        QFETCH(QStringList, writes);
        QFETCH(QDate, last);
        EntryRulesFields f{start, end, dauer};
        f.link.SetKind(TEntryTimeLink::Kind::Days);
        // Stays null when OnRangeChanged is not called, which is what the row "date being typed"
        // expects.
        QDate reported;
        f.link.OnRangeChanged = [&](const QDate& first, const QDate& l) {
            // The expected first day is put together from the first two characters of the start
            // text, so new rows must start in March 2024 with a two-digit day.
            QCOMPARE(first, D(2024, 3, start.left(2).toInt()));
            reported = l;
        };
        if (typed == QLatin1String("dauer"))
            f.link.DauerChanged();
        else
            f.link.StartOrEndChanged();
        QCOMPARE(f.writes, writes);
        QCOMPARE(reported, last);
    }

    void inactiveLinkDoesNothing()
    {
        EntryRulesFields f{QStringLiteral("01.03.2024"), QStringLiteral("31.03.2024"), QString()};
        f.link.SetKind(TEntryTimeLink::Kind::Days);
        // The dates in the fields are valid and would normally give dauer=31,0. Empty writes
        // therefore come from the link being switched off, not from unreadable text.
        f.link.SetActive(false);
        f.link.StartOrEndChanged();
        f.link.DauerChanged();
        QVERIFY(f.writes.isEmpty());
    }

    void steps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("result");  // empty: unchanged
        // 15 minutes back from 00:10 would pass midnight, so the step is refused rather than
        // wrapped to 23:55 or cut off at 00:00.
        QTest::newRow("down on 00:10") << "00:10" << false << "";
        // The step adds 15 minutes to what is there and does not round to a quarter: 00:10 becomes
        // 00:25, not 00:15.
        QTest::newRow("up on 00:10") << "00:10" << true << "00:25";
        QTest::newRow("down to 00:00") << "00:15" << false << "00:00";
        // 23:50 plus 15 minutes would be 24:05, so the upper end is refused in the same way as the
        // lower one.
        QTest::newRow("up past midnight") << "23:50" << true << "";
        QTest::newRow("no time") << "  :  " << true << "";
    }
    void steps()
    {
        QFETCH(QString, text);
        QFETCH(bool, up);
        QFETCH(QString, result);
        // A start value that no step can produce. It shows that a refused step leaves the output
        // parameter untouched besides returning false.
        QString out = QStringLiteral("unchanged");
        QCOMPARE(StepQuarterHour(text, up, out), !result.isEmpty());
        QCOMPARE(out, result.isEmpty() ? QStringLiteral("unchanged") : result);
    }

    void dayCountSteps()
    {
        // Zero is no lower limit, in line with the negative counts that dayFields accepts. Each
        // step moves by a whole day and keeps a fraction, so 2,5 becomes 3,5, written with a
        // decimal comma.
        QString text = QStringLiteral("1,0");
        text = StepDayCount(text, false);
        QCOMPARE(text, QStringLiteral("0,0"));
        text = StepDayCount(text, false);
        QCOMPARE(text, QStringLiteral("-1,0"));
        QCOMPARE(StepDayCount(QStringLiteral("2,5"), true), QStringLiteral("3,5"));
    }

    void activityFilterReach_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("ownTable");
        QTest::newRow("none") << "" << true;
        QTest::newRow("own column") << "(Sort < 10)" << true;
        // The filter writes the table name in lower case here and the next row writes it with a
        // capital; letter case must not make the own table look like a foreign one.
        QTest::newRow("qualified own column") << "(taetigkeiten.Kuerzel like 'A%')" << true;
        // It also names the own table, but one qualifier of another table is enough for false.
        QTest::newRow("other table") << "(Taetigkeiten.ID in (select Taet from Gruppen.Taet))" << false;
        // The check goes by the dot and does not tell a number from a qualified name. A filter on
        // the own table can thus be reported as reaching further.
        QTest::newRow("decimal point counts as a reach") << "(Sort < 1.5)" << false;
    }
    void activityFilterReach()
    {
        QFETCH(QString, filter);
        QFETCH(bool, ownTable);
        QCOMPARE(TaetigFilterOnlyOwnTable(filter), ownTable);
    }

    void pauseTexts()
    {
        // Pauses are kept as decimal hours and shown as hh:mm: 45 / 60 = 0.75, and back, 0.5 * 60
        // = 30 minutes. An unfilled mask counts as no pause.
        QCOMPARE(PauseStdFromText(QStringLiteral("00:45")), 0.75);
        QCOMPARE(PauseStdFromText(QStringLiteral("  :  ")), 0.0);
        QCOMPARE(PauseTextFromStd(0.5), QStringLiteral("00:30"));
        QCOMPARE(SollStdLabelText(176), QStringLiteral("(176,0 Sollstunden)"));
    }

    // Per field: what a new entry keeps with the default options, with the box off and with
    // the field's option off; an existing entry keeps everything but never clears.
    void mustClearField_data()
    {
        // For the fields in the loop the rows add up to one rule: a new entry keeps a field when
        // both the box and the field's own option are on, and clears it otherwise. An item ID of 0
        // or more means an existing entry, which is not cleared.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("itemID");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("clear");
        const struct {
            int index;
            const char* name;
            bool byDefault;
        } fields[] = {{mfPrj, "project", true},        {mfTeillst, "partial service", true}, {mfTaetig, "activity", true},
                      {mfBesLeist, "special", true},   {mfMa, "employee", true},             {mfBemerk, "remark", true},
                      {mfVorgang, "task", false}};
        for (const auto& f : fields) {
            const QByteArray n(f.name);
            // byDefault goes in as the option and its opposite is the expected result. With the
            // box on, the option alone decides, so of these fields just the task is cleared by
            // default.
            QTest::newRow(QByteArray(n + ", new, defaults").constData()) << f.index << -1 << true << f.byDefault << !f.byDefault;
            QTest::newRow(QByteArray(n + ", new, box off").constData()) << f.index << -1 << false << true << true;
            QTest::newRow(QByteArray(n + ", new, option off").constData()) << f.index << -1 << true << false << true;
            // Box and option are both off, which would clear a new entry; ID 7 alone makes the
            // difference.
            QTest::newRow(QByteArray(n + ", existing").constData()) << f.index << 7 << false << false << false;
        }
        // The pause of a new entry is cleared even with the box and its option on, because a pause
        // belongs to one entry and is not carried over. The casts give the int that the column
        // type asks for.
        QTest::newRow("pause, new") << int(mfPause) << -1 << true << true << true;
        // ID 0 is already an existing entry, so the test for a new one must not be "0 or less".
        QTest::newRow("pause, existing") << int(mfPause) << 0 << true << true << false;
    }
    void mustClearField()
    {
        QFETCH(int, index);
        QFETCH(int, itemID);
        QFETCH(bool, box);
        QFETCH(bool, option);
        QFETCH(bool, clear);
        // The options under the field indexes. Just the one under test is replaced, so a function
        // that read a neighbour's option would fail on the rows where the two differ. The index
        // must stay below 8.
        std::array<bool, 8> merken{true, true, true, true, true, true, false, false};
        merken[size_t(index)] = option;
        QCOMPARE(MustClearField(index, itemID, box, merken), clear);
    }

    void standardPause_data()
    {
        QTest::addColumn<bool>("newEntry");
        QTest::addColumn<bool>("use");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QTime>("newStart");
        QTest::addColumn<QTime>("newEnd");
        const QTime t1130(11, 30), t1210(12, 10), t1230(12, 30), t1200(12, 0);
        // The standard pause runs from 12:00 to 12:30. The entry ends at 12:10, inside it, so the
        // end moves to 12:30 and the whole pause fits.
        QTest::newRow("start inside, end widened") << true << true << 0.5 << t1130 << t1210 << true << t1130 << t1230;
        QTest::newRow("no overlap") << true << true << 0.5 << QTime(8, 0) << QTime(11, 0) << false << QTime(8, 0) << QTime(11, 0);
        // The entry lies within the pause, so both ends move outwards, to 12:00 and 12:30. The
        // result is as long as the pause itself.
        QTest::newRow("pause covers the entry") << true << true << 0.5 << QTime(12, 10) << QTime(12, 20) << true << t1200 << t1230;
        // The entry begins during the pause, so its start goes back to 12:00 while the end at
        // 15:00 stays.
        QTest::newRow("end of pause inside") << true << true << 0.5 << QTime(12, 20) << QTime(15, 0) << true << t1200 << QTime(15, 0);
        // Ending exactly when the pause starts already counts as meeting it, and the end moves
        // from 12:00 to 12:30. Ending at 11:00, as two rows above, does not.
        QTest::newRow("touching at the end") << true << true << 0.5 << QTime(9, 0) << t1200 << true << QTime(9, 0) << t1230;
        QTest::newRow("existing entry") << false << true << 0.5 << t1130 << t1210 << false << t1130 << t1210;
        QTest::newRow("option off") << true << false << 0.5 << t1130 << t1210 << false << t1130 << t1210;
        QTest::newRow("no length") << true << true << 0.0 << t1130 << t1210 << false << t1130 << t1210;
    }
    void standardPause()
    {
        QFETCH(bool, newEntry);
        QFETCH(bool, use);
        QFETCH(double, hours);
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QFETCH(bool, applied);
        QFETCH(QTime, newStart);
        QFETCH(QTime, newEnd);
        const QDate day = D(2024, 5, 6);
        const TStandardPauseResult r =
            ApplyStandardPause(newEntry, {use, QTime(12, 0), hours}, QDateTime(day, start), QDateTime(day, end));
        // When the pause is not applied, start and end come back as they went in, so a caller can
        // use them without looking at applied first. The pause fields are compared just for an
        // applied pause.
        QCOMPARE(r.applied, applied);
        QCOMPARE(r.start, QDateTime(day, newStart));
        QCOMPARE(r.end, QDateTime(day, newEnd));
        if (applied) {
            QCOMPARE(r.pauseStd, hours);
            QCOMPARE(r.pauseStart, QTime(12, 0));
        }
    }

    // Each row breaks one more rule of a valid work entry; the first broken rule answers.
    void okChecks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("text");
        QTest::newRow("valid") << "" << 0;
        // Rows name several broken rules on purpose. The expected number belongs to the one that
        // must answer first, which pins the order of the checks and not merely their presence.
        QTest::newRow("parameters before everything") << "params,prj,ma" << 552;
        // The type change answers although the project is missing too. A stored work entry may not
        // turn into a pause, nor, further down, an absence into work.
        QTest::newRow("existing work made a pause") << "existing,pause,prj" << 5324;
        QTest::newRow("no project") << "prj,teillst,ma" << 451;
        QTest::newRow("partial service mandatory") << "teillst,taetig,ma" << 454;
        QTest::newRow("activity mandatory") << "taetig,vorgang" << 455;
        QTest::newRow("task mandatory") << "vorgang,bemerk" << 449;
        QTest::newRow("remark mandatory") << "bemerk,ma" << 456;
        // The employee is checked before the offered partial services, so 453 answers here and 458
        // needs a row in which all else is in order.
        QTest::newRow("no employee") << "ma,notallowed" << 453;
        QTest::newRow("partial service not offered") << "notallowed" << 458;
        // For a pause the parameters, the project and the fields that depend on it are skipped,
        // however many of them are broken; the employee in the next row is not.
        QTest::newRow("pause needs no project") << "pause,prj,teillst,taetig,params,notallowed" << 0;
        QTest::newRow("pause still needs the employee") << "pause,ma" << 453;
        // The word oldpause sets the old type to ztUeberst, not ztPause. Going from one kind of
        // absence to another is allowed on a stored entry.
        QTest::newRow("pause made overtime reduction") << "existing,pause,oldpause,prj" << 0;
        QTest::newRow("existing pause made work") << "existing,oldpause" << 5324;
        // The order of start and end answers before the missing project, and a zero duration is
        // refused like a negative one.
        QTest::newRow("drop: end before start") << "drop,endbefore,prj" << 474;
        QTest::newRow("drop: zero duration") << "drop,endequal" << 474;
        QTest::newRow("drop: valid") << "drop" << 0;
    }
    void okChecks()
    {
        QFETCH(QString, change);
        QFETCH(int, text);
        const QStringList c = change.split(QLatin1Char(','), Qt::SkipEmptyParts);
        TEntryCheck e;
        // The entry starts out valid, and each word in the change list spoils one thing. The list
        // is searched for whole words, so "oldpause" does not also switch on "pause".
        e.prjNr = QStringLiteral("4711");
        e.teillst = c.contains(QLatin1String("teillst")) ? QString() : QStringLiteral("LP1");
        e.taetig = c.contains(QLatin1String("taetig")) ? QString() : QStringLiteral("Planung");
        e.vorgang = c.contains(QLatin1String("vorgang")) ? QString() : QStringLiteral("V1");
        e.bemerk = c.contains(QLatin1String("bemerk")) ? QString() : QStringLiteral("Notiz");
        // A blank instead of an empty text: an employee made up of spaces must count as missing.
        e.ma = c.contains(QLatin1String("ma")) ? QStringLiteral(" ") : QStringLiteral("AB");
        if (c.contains(QLatin1String("prj")))
            e.prjNr.clear();
        // All four are mandatory, so that leaving one empty breaks a rule. The optional case has
        // its own test below.
        e.pflichtTeilleist = e.pflichtTaetig = e.pflichtVorgang = e.pflichtBemerk = true;
        e.typ = c.contains(QLatin1String("pause")) ? ztPause : ztArbeit;
        e.oldTyp = c.contains(QLatin1String("oldpause")) ? ztUeberst : ztArbeit;
        e.itemID = c.contains(QLatin1String("existing")) ? 12 : -1;
        // Just the drop rows ask for the order of start and end; in the others CheckEntryOK is not
        // told to compare them.
        e.endMustFollowStart = c.contains(QLatin1String("drop"));
        e.start = QDateTime(D(2024, 5, 6), QTime(9, 0));
        e.end = QDateTime(D(2024, 5, 6), c.contains(QLatin1String("endbefore")) ? QTime(8, 0)
                                          : c.contains(QLatin1String("endequal")) ? QTime(9, 0)
                                                                                  : QTime(10, 0));
        // Counts the calls, because whether the parameters are asked for at all is part of what is
        // tested.
        int asked = 0;
        e.paramsOK = [&] {
            ++asked;
            return !c.contains(QLatin1String("params"));
        };
        e.teillstAllowed = [&](const QString& prj, const QString& tl) {
            // QCOMPARE leaves with a plain return, which does not compile in a lambda that returns
            // bool. The inner lambda gives it a void function to return from; a mismatch still
            // marks the test as failed.
            [&] { QCOMPARE(prj + QLatin1Char('/') + tl, QStringLiteral("4711/LP1")); }();
            return !c.contains(QLatin1String("notallowed"));
        };
        const TEntryCheckResult r = CheckEntryOK(e);
        QCOMPARE(r.text, text);
        // The parameters are asked for work entries and not for pauses. After a 474 they must not
        // have been asked either, which places the check of start and end before them.
        QCOMPARE(asked > 0, e.typ == ztArbeit && text != 474);
        if (text == 5324) {
            QVERIFY(r.info);
            // arg1 names the old type and arg2 the new one, and the message depends on that order.
            QCOMPARE(r.arg1, e.oldTyp == ztArbeit ? QStringLiteral("Arbeitszeit") : QStringLiteral("Überstundenabbau"));
            QCOMPARE(r.arg2, e.typ == ztArbeit ? QStringLiteral("Arbeitszeit") : QStringLiteral("Pause"));
        }
        // The partial service comes first and the project second, the reverse of the order in
        // which teillstAllowed receives them.
        if (text == 458)
            QCOMPARE(r.arg1 + QLatin1Char('/') + r.arg2, QStringLiteral("LP1/4711"));
    }

    // An empty partial service is checked only when it is mandatory.
    void optionalEmptyPartialServiceIsNotLookedUp()
    {
        TEntryCheck e;
        e.prjNr = QStringLiteral("4711");
        e.ma = QStringLiteral("AB");
        bool looked = false;
        // Notes the call and answers no, so a needless lookup would fail twice: by the flag and by
        // the refused entry.
        e.teillstAllowed = [&](const QString&, const QString&) { return looked = true, false; };
        QVERIFY(CheckEntryOK(e).ok());
        QVERIFY(!looked);
    }

    // The time fields on OK: which text is refused, naming which field, before anything reads
    // them as times.
    void entryTimes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("pause");
        QTest::addColumn<QString>("pauseStart");  // empty: the pause lies in the middle
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("field");
        const int start = int(TEntryInputField::Start), end = int(TEntryInputField::End);
        const int pause = int(TEntryInputField::PauseDauer), pauseStart = int(TEntryInputField::PauseStart);
        QTest::newRow("plain") << "08:00" << "12:00" << "00:30" << "" << 0 << 0;
        // An hour or a minute out of range is an unreadable time, 14000, and is not carried over
        // into the next day or hour.
        QTest::newRow("end 25:00") << "08:00" << "25:00" << "00:00" << "" << 14000 << end;
        QTest::newRow("end 23:60") << "08:00" << "23:60" << "00:00" << "" << 14000 << end;
        QTest::newRow("start only the separator") << ":" << "12:00" << "00:00" << "" << 14000 << start;
        QTest::newRow("start an unfilled mask") << "  :  " << "12:00" << "00:00" << "" << 14000 << start;
        // Equal times are refused at the end field with a number of their own, 14001, since both
        // texts are readable.
        QTest::newRow("no duration") << "09:15" << "09:15" << "00:00" << "" << 14001 << end;
        QTest::newRow("over midnight") << "22:00" << "06:00" << "01:00" << "" << 0 << 0;
        // An unfilled pause mask means no pause and passes, whereas an unfilled start is refused.
        QTest::newRow("no pause typed") << "08:00" << "12:00" << "  :  " << "" << 0 << 0;
        QTest::newRow("pause 99:99") << "08:00" << "12:00" << "99:99" << "" << 14002 << pause;
        // The pause must be shorter than the entry: 4:00 in a 4-hour entry is refused, 3:59 in the
        // next row is accepted.
        QTest::newRow("pause as long as the entry") << "08:00" << "12:00" << "04:00" << "" << 14003 << pause;
        QTest::newRow("pause a minute shorter") << "08:00" << "12:00" << "03:59" << "" << 0 << 0;
        // The entry's length is taken across midnight, 23:00 to 01:00 being 2 hours, so a pause of
        // 2:30 is too long for it.
        QTest::newRow("pause longer, over midnight") << "23:00" << "01:00" << "02:30" << "" << 14003 << pause;
        // The field is reported as the pause start, not as Start, so the dialog can point at the
        // right input although the number is the general 14000.
        QTest::newRow("pause start unreadable") << "08:00" << "12:00" << "00:30" << "1:" << 14000 << pauseStart;
        QTest::newRow("pause start given") << "08:00" << "12:00" << "00:30" << "10:00" << 0 << 0;
    }
    void entryTimes()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, pause);
        QFETCH(QString, pauseStart);
        QFETCH(int, text);
        QFETCH(int, field);
        // The day stays null here, so these rows are about the texts alone; clockTimesOnTheDay
        // passes real days.
        TEntryTimesInput in{start, end, true, pause, pauseStart.isEmpty(), pauseStart, QDate()};
        const TEntryInputResult r = CheckEntryTimes(in);
        QCOMPARE(r.text, text);
        QCOMPARE(int(r.field), field);
        if (text == 14000)
            QVERIFY2(EntryInputText(r).contains(QStringLiteral("gültige Uhrzeit")), qPrintable(EntryInputText(r)));
        // an absence has no pause to check
        in.work = false;
        const bool pauseField = field == int(TEntryInputField::PauseDauer) || field == int(TEntryInputField::PauseStart);
        // The same input is checked again as an absence. Refusals at the pause or its start must
        // disappear, while those at start and end remain, the one for equal times included.
        QCOMPARE(CheckEntryTimes(in).ok(), text == 0 || pauseField);
    }

    // On the day the clock is put forward its skipped hour is refused on OK, naming the field
    // with the typed time; the doubled hour of the autumn day and other days are taken.
    void clockTimesOnTheDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("work");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("pauseStart");  // empty: the pause lies in the middle
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("message");     // the start of the refusal
        // The last Sundays of March and October 2026, when German clocks change. On the first, the
        // hour from 02:00 to 02:59 does not exist; on the second it occurs twice. The rows hold in
        // the zone that initMain sets.
        const QDate spring(2026, 3, 29), autumn(2026, 10, 25);
        const int none = int(TEntryInputField::None), start = int(TEntryInputField::Start);
        const int end = int(TEntryInputField::End), pauseStart = int(TEntryInputField::PauseStart);
        QTest::newRow("spring daytime") << spring << true << "08:00" << "10:00" << "" << none << "";
        // Start and end both exist; the missing hour between them is no reason to refuse.
        QTest::newRow("spring over the skip") << spring << true << "01:30" << "03:30" << "" << none << "";
        // 02:00 is the first skipped minute and 02:59, two rows on, the last, so both edges of the
        // gap are covered.
        QTest::newRow("spring start skipped") << spring << true << "02:00" << "04:00" << "" << start
                                              << "Im Feld \"Beginn\" steht 02:00; diese Uhrzeit gibt es am 29.03.2026 nicht";
        QTest::newRow("spring end skipped") << spring << true << "01:00" << "02:59" << "" << end
                                            << "Im Feld \"Ende\" steht 02:59";
        // An absence has no pause to check, but its start and end must exist on the clock all the
        // same.
        QTest::newRow("spring absence end skipped") << spring << false << "00:00" << "02:30" << "" << end
                                                    << "Im Feld \"Ende\" steht 02:30";
        QTest::newRow("spring pause start skipped") << spring << true << "01:00" << "05:00" << "02:10" << pauseStart
                                                    << "Im Feld \"Pause Beginn\" steht 02:10";
        // The entry belongs to Saturday the 28th, but an end before the start lies on the next
        // day. The end must be looked up on the 29th, and the message has to name that date.
        QTest::newRow("saturday night into the skip") << spring.addDays(-1) << true << "22:00" << "02:30" << "" << end
                                                      << "Im Feld \"Ende\" steht 02:30; diese Uhrzeit gibt es am 29.03.2026 nicht";
        QTest::newRow("autumn doubled hour") << autumn << true << "02:00" << "02:59" << "" << none << "";
        // In 2027 the clocks change on 28 March, so 02:00 exists on the 29th. A rule tied to the
        // calendar date instead of the zone's data would refuse it.
        QTest::newRow("other year's spring hour") << QDate(2027, 3, 29) << true << "02:00" << "03:00" << "" << none << "";
    }
    void clockTimesOnTheDay()
    {
        QFETCH(QDate, day);
        QFETCH(bool, work);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, pauseStart);
        QFETCH(int, field);
        QFETCH(QString, message);
        TEntryTimesInput in{start, end, work, QStringLiteral("00:30"), pauseStart.isEmpty(), pauseStart, day};
        const TEntryInputResult r = CheckEntryTimes(in);
        QCOMPARE(int(r.field), field);
        QCOMPARE(r.text, field == int(TEntryInputField::None) ? 0 : 14020);
        QVERIFY2(EntryInputText(r).startsWith(message), qPrintable(EntryInputText(r)));
    }

    // An entry over midnight becomes the entries of its two days; the pause stays with the
    // part that holds it.
    void splitAtMidnight_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");          // on the next day when before from
        QTest::addColumn<QString>("pauseStart");  // empty: in the middle
        QTest::addColumn<QStringList>("parts");   // from-to pause
        QTest::newRow("within its day") << "08:00" << "12:00" << "" << QStringList{"08:00-12:00 1"};
        // An end at midnight belongs to the first day as 24:00. No second part of zero length may
        // appear.
        QTest::newRow("up to midnight") << "20:00" << "00:00" << "" << QStringList{"20:00-24:00 1"};
        // The entry lasts 20 hours, so its middle is 22:00, and the hour of pause around it lies
        // before midnight.
        QTest::newRow("noon to eight, middle pause on the first day")
            << "12:00" << "08:00" << "" << QStringList{"12:00-24:00 1", "00:00-08:00 0"};
        // Eight hours from 23:00 put the middle at 03:00, so the second day gets the pause and the
        // first has none.
        QTest::newRow("middle pause on the second day") << "23:00" << "07:00" << "" << QStringList{"23:00-24:00 0", "00:00-07:00 1"};
        QTest::newRow("pause start after midnight") << "20:00" << "04:00" << "02:00" << QStringList{"20:00-24:00 0", "00:00-04:00 1"};
        QTest::newRow("pause start before midnight") << "20:00" << "04:00" << "22:00" << QStringList{"20:00-24:00 1", "00:00-04:00 0"};
    }
    void splitAtMidnight()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, pauseStart);
        QFETCH(QStringList, parts);
        // Times are fractions of a day: 12:00 is 720 / 1440 = 0.5.
        const auto fraction = [](const QString& t) {
            const QTime time = QTime::fromString(t, QStringLiteral("hh:mm"));
            return (time.hour() * 60 + time.minute()) / 1440.0;
        };
        TItemData item;
        item.StartTime = fraction(from);
        item.EndTime = fraction(to);
        // An end at or before the start lies on the next day, so 1 is added: 08:00 after a start
        // at 12:00 becomes 1.333, and 00:00 becomes 1, which is midnight at the end of the day.
        if (item.EndTime <= item.StartTime)
            item.EndTime += 1;
        item.PauseStd = 1;
        // 0 stands for a pause in the middle. Unlike the end, a start of 02:00 gets no extra day
        // and stays at 0.083, below the entry's start at 20:00, so the split has to recognise it
        // as lying after midnight.
        item.PauseStartTime = pauseStart.isEmpty() ? 0 : fraction(pauseStart);
        item.PrjNr = QStringLiteral("4711");
        QStringList got;
        double hours = 0;
        for (const TItemData& part : SplitAtMidnight(item)) {
            // Each part counts from its own midnight, so the second starts at 0. Converting to
            // whole minutes keeps an end of 1.0 as 1440, which prints as 24:00 and not as 00:00.
            const int a = DayFractionToMinutes(part.StartTime), b = DayFractionToMinutes(part.EndTime);
            got << QStringLiteral("%1:%2-%3:%4 %5")
                       .arg(a / 60, 2, 10, QLatin1Char('0'))
                       .arg(a % 60, 2, 10, QLatin1Char('0'))
                       .arg(b / 60, 2, 10, QLatin1Char('0'))
                       .arg(b % 60, 2, 10, QLatin1Char('0'))
                       .arg(part.PauseStd);
            QCOMPARE(part.PrjNr, item.PrjNr);
            hours += part.Anzahl();
        }
        QCOMPARE(got, parts);
        // nothing is lost or counted twice
        QCOMPARE(qRound(hours * 60), qRound(item.Anzahl() * 60));
    }

    // The dates of a series: readable, in order, within the program's days and the employment.
    void serieRange_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QDate>("austr");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("shown");  // part of the message
        const int start = int(TEntryInputField::Start), end = int(TEntryInputField::End);
        QTest::newRow("in the employment") << "01.12.2024" << "31.12.2024" << QDate() << 0 << 0 << "";
        // The entry day and the leaving day themselves still belong to the employment, so a series
        // may touch both.
        QTest::newRow("on the entry and leaving day") << "01.03.2020" << "30.06.2025" << QDate(2025, 6, 30) << 0 << 0 << "";
        // A five-digit year is refused as unreadable, 14006, and not as a date beyond the
        // permitted range, 14007.
        QTest::newRow("year 10000") << "01.12.2024" << "01.01.10000" << QDate() << 14006 << end << "kein gültiges Datum";
        QTest::newRow("no date") << "Montag" << "31.12.2024" << QDate() << 14006 << start << "\"Beginn\"";
        // These dates also lie before the entry day in 2020. The program's own range must answer
        // first, and the message shows both of its limits.
        QTest::newRow("1899") << "01.12.1899" << "31.12.1899" << QDate() << 14007 << start << "01.01.1900 bis 31.12.2078";
        QTest::newRow("after 2078") << "01.12.2078" << "01.01.2079" << QDate() << 14007 << end << "01.01.2079";
        QTest::newRow("end before start") << "31.12.2024" << "01.12.2024" << QDate() << 14008 << end << "01.12.2024";
        // 29 February 2020 is a real date, the day before the entry on 1 March. The refusal is
        // therefore about the employment and not about reading the text.
        QTest::newRow("before the entry") << "29.02.2020" << "31.03.2020" << QDate() << 14009 << start << "01.03.2020";
        // One day after leaving is enough, and the message gives the leaving day instead of the
        // typed one. In rows with a null date there is no leaving day to check.
        QTest::newRow("after leaving") << "01.06.2025" << "01.07.2025" << QDate(2025, 6, 30) << 14010 << end << "30.06.2025";
    }
    void serieRange()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QDate, austr);
        QFETCH(int, text);
        QFETCH(int, field);
        QFETCH(QString, shown);
        // The entry day is the same for all rows, 1 March 2020, so new rows have to choose their
        // dates around it.
        const TSerieRangeResult r = CheckSerieRange({first, last, QStringLiteral("AB"), QDate(2020, 3, 1), austr});
        QCOMPARE(r.text, text);
        QCOMPARE(int(r.field), field);
        QVERIFY2(EntryInputText(r).contains(shown), qPrintable(EntryInputText(r)));
        // The parsed dates are compared just for an accepted range; what first and last hold after
        // a refusal is left open.
        if (r.ok()) {
            QCOMPARE(r.first, QDate::fromString(first, QStringLiteral("dd.MM.yyyy")));
            QCOMPARE(r.last, QDate::fromString(last, QStringLiteral("dd.MM.yyyy")));
        }
    }
};

VARODAN_TEST_GUILESS_MAIN(TestPlannerItemRules)
#include "tst_PlannerItemRules.moc"

// Rules of the working-time calendar without widgets: who is shown alone, the overlap of
// entries, the row of an entry, the period and its captions, the band of working hours, zoom
// and the status line.
#include "ItemData.h"
#include "KalenderItemText.h"
#include "KalenderKern.h"
#include "KalenderKernForm.h"
#include "KalenderKernView.h"
#include "KalenderRules.h"
#include "KalenderTeile.h"
#include "ProgramInfo.h"
#include "SollIst.h"
#include "Sprache.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VarodanError.h"
#include "ZeitenSave.h"

#include <QLocale>
#include <QRect>
#include <QSize>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// "hh:mm" as minutes from midnight.
int kalMin(const char* text)
{
    // The format is strict. A text that is no valid time, "24:00" included, gives an invalid QTime
    // whose hour and minute are both -1, so the result would be -61. Midnight as an end therefore
    // has to be written as the fraction 1.0.
    const QTime t = QTime::fromString(QString::fromLatin1(text), QStringLiteral("hh:mm"));
    return t.hour() * 60 + t.minute();
}

// Times of entries are fractions of a day: "08:00" is 480 / 1440, a third, and "12:00" is 0.5.
double kalFraction(const char* text) { return kalMin(text) / 1440.0; }

}  // namespace

// Each rule is called directly with plain values, mostly through a table of rows and a slot of the
// same name that fetches them. The only state shared by the cases is global: the default locale,
// the language strings and the program variant flags, so a case that changes one of them has to
// put it back.
class TestKalenderRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Expected texts below are German, such as "15,50" with a decimal comma or the month
        // "Mai", so the result must not depend on the locale of the machine.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Titles such as "unbezahlte Abwesenheit" are compared word for word, which needs the
        // German strings in place before the first case runs.
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    }
    void cleanupTestCase() { SetSprachStrings(nullptr); }

    // The text of an entry in its rectangle, with fonts of fixed sizes: 6 pixels a character,
    // 7 in bold, lines of 10 (the title's 12). Parts are "text@x,y"; the band "x,y,w,h".
    void itemTextLayout_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("projBez");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("caption");
        QTest::addColumn<bool>("prjColors");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("band");
        const QSize wide(200, 100);
        // The positions add up from the fixed widths. "P1" in bold takes 14 pixels from x 2 and
        // "Bau" follows after a gap of 10 at 26. On the next line "LP1" takes 18 and "Plan" starts
        // 12 further on at 32. The band is the pause: 10:00 is half of 08:00 to 12:00, hence y 50,
        // and one hour of four gives the height 25.
        QTest::newRow("description beside the title")
            << int(ztArbeit) << "Bau" << wide << false << false
            << QStringList{"P1@2,1", "Bau@26,1", "LP1@2,13", "Plan@32,13", "AB@68,13", "V1@92,13", "M@2,23"} << "0,50,200,25";
        // the description wraps below the title; a detail that does not fit starts a new line
        QTest::newRow("narrow entry") << int(ztArbeit) << "Buerobau" << QSize(60, 100) << false << false
                                      << QStringList{"P1@2,1", "Buerobau@2,13", "LP1@2,23", "Plan@32,23", "AB@2,33", "V1@26,33", "M@2,43"}
                                      << "0,50,60,25";
        // the task needs two lines left, the memo three
        QTest::newRow("low entry") << int(ztArbeit) << "Bau" << QSize(200, 30) << false << false
                                   << QStringList{"P1@2,1", "Bau@26,1", "LP1@2,13", "Plan@32,13", "AB@68,13"} << "0,15,200,8";
        // the band follows the minutes of the whole entry, caption bar included
        QTest::newRow("with caption bar") << int(ztArbeit) << "Bau" << wide << true << false
                                          << QStringList{"P1@2,1", "Bau@26,1", "LP1@2,13", "Plan@32,13", "AB@68,13", "V1@92,13", "M@2,23"}
                                          << "0,44,200,28";
        // An absence has no project, so its title is the name of its type, and without project
        // colours it gets no band.
        QTest::newRow("absence") << int(ztUnbez) << QString() << wide << false << false
                                 << QStringList{"unbezahlte Abwesenheit@2,1", "AB@2,13", "M@2,23"} << QString();
        // With project colours the absence has a band over its full height. It starts 4 pixels
        // above the rectangle and, being 106 high, ends at 102, just below the 100 of the entry.
        QTest::newRow("absence, project colours") << int(ztUnbez) << QString() << wide << false << true
                                                  << QStringList{"unbezahlte Abwesenheit@2,1", "AB@2,13", "M@2,23"}
                                                  << "0,-4,200,106";
    }
    // Builds one entry of four hours from the row and compares text positions and band as strings,
    // so that a failure shows the whole layout at once. In the row of width 60, "Buerobau" would
    // end at 26 + 48 = 74 and moves below the title, while "Plan" ends at 56 and still fits beside
    // "LP1".
    void itemTextLayout()
    {
        QFETCH(int, typ);
        QFETCH(QString, projBez);
        QFETCH(QSize, size);
        QFETCH(bool, caption);
        QFETCH(bool, prjColors);
        QFETCH(QStringList, parts);
        QFETCH(QString, band);
        TItemData d;
        d.Typ = TZeitTyp(typ);
        // Only a work entry gets project, parameters and a pause. For absences these fields stay
        // empty, so each text expected there comes from the type, the Kuerzel or the memo.
        const bool work = d.Typ == ztArbeit;
        d.PrjNr = work ? QStringLiteral("P1") : QString();
        d.ProjBez = projBez;
        d.Teilleist = work ? QStringLiteral("LP1") : QString();
        d.Taetig = work ? QStringLiteral("Plan") : QString();
        d.Vorgang = work ? QStringLiteral("V1") : QString();
        d.Kuerzel = QStringLiteral("AB");
        d.Memo = QStringLiteral("M");
        d.StartTime = kalFraction("08:00");
        d.EndTime = kalFraction("12:00");
        // PauseStd is in hours, but PauseStartTime is a fraction of the day like the start and end
        // times.
        d.PauseStd = work ? 1 : 0;
        d.PauseStartTime = work ? kalFraction("10:00") : 0;
        TGlobalColors colors;
        colors.UsePrjColors = prjColors;
        // The layout measures only through these numbers and functions, so no font of the machine
        // can shift a result. The last function rounds up to full lines: a text of 48 pixels in a
        // rectangle 40 wide gives (48 + 39) / 40 = 2 lines, that is 20 pixels.
        const TItemTextMetrics m{10,
                                 12,
                                 10,
                                 [](const QString& t) { return 7 * int(t.size()); },
                                 [](const QString& t) { return 6 * int(t.size()); },
                                 [](const QRect& r, const QString& t) { return (6 * int(t.size()) + r.width() - 1) / r.width() * 10; },
                                 16,
                                 20};
        const TItemTextLayout l = ItemTextLayout(d, QRect(QPoint(0, 0), size), caption, colors, m);
        QStringList got;
        // The parts are compared in the order the layout returns them, so a change of their order
        // fails as well as a change of position.
        for (const TItemTextPart& p : l.parts)
            got << QStringLiteral("%1@%2,%3").arg(p.text).arg(p.rect.x()).arg(p.rect.y());
        QCOMPARE(got, parts);
        const QRect b = l.band;
        // An empty rectangle is turned into an empty string, since its coordinates say nothing
        // when there is no band.
        QCOMPARE(b.isEmpty() ? QString() : QStringLiteral("%1,%2,%3,%4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height()), band);
        // The flag follows the project colours alone: it is set for work and absence alike, even
        // where the colours are off and a pause band exists it stays false.
        QCOMPARE(l.bandChecked, prjColors);
        QCOMPARE(l.warning, work);  // not yet sent
    }

    // Each row feeds two rules: EinUserRule decides whether one employee alone is shown, and
    // KuerzelCondition builds the SQL condition with its bound names.
    void einUserRule_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("einUser");  // empty: several or nobody
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one name") << false << QString() << "('AB')" << "AB" << "(Kostenstellen.Kuerzel IN (:ma0))" << QStringList{"AB"};
        // Each name gets its own placeholder, numbered from 0, and two names mean that nobody is
        // shown alone.
        QTest::newRow("two names") << false << QString() << "('AB','CD')" << QString()
                                   << "(Kostenstellen.Kuerzel IN (:ma0, :ma1))" << QStringList{"AB", "CD"};
        // An empty list must match nobody. The condition (1 = 0) is false for every row, whereas
        // an empty condition would leave the query unrestricted, as it does for "*" below.
        QTest::newRow("nobody") << false << QString() << "()" << QString() << "(1 = 0)" << QStringList{};
        QTest::newRow("empty") << false << QString() << QString() << QString() << "(1 = 0)" << QStringList{};
        QTest::newRow("all") << false << QString() << "*" << QString() << QString() << QStringList{};
        // The read filter can narrow the view to one employee even when everybody is selected. It
        // counts for EinUserRule only; the condition stays empty because KuerzelCondition is not
        // given the filter.
        QTest::newRow("read filter") << false << "(KUERZEL='AB')" << "*" << "AB" << QString() << QStringList{};
        QTest::newRow("read filter twice") << false << "(KUERZEL='AB') or (Kuerzel='CD')" << "*" << QString() << QString()
                                           << QStringList{};
        // Showing only one's own entries wins over both the filter and the selection: neither AB
        // nor CD appears in the result, and the comparison is a plain equality instead of a list.
        QTest::newRow("own entries") << true << "(KUERZEL='AB')" << "('CD')" << "ME" << "(Kostenstellen.Kuerzel = :ma0)"
                                     << QStringList{"ME"};
        // a quote in a name stays a bound value
        QTest::newRow("quote in a name") << false << QString() << "('A'' OR 1=1 --')" << "A OR 1=1 --"
                                         << "(Kostenstellen.Kuerzel IN (:ma0))" << QStringList{"A OR 1=1 --"};
    }
    void einUserRule()
    {
        QFETCH(bool, own);
        QFETCH(QString, filter);
        QFETCH(QString, selected);
        QFETCH(QString, einUser);
        QFETCH(QString, condition);
        QFETCH(QStringList, names);
        const TEinUser rule = EinUserRule(own, QStringLiteral("ME"), filter, selected);
        // An empty column einUser stands for "not a single one", so the flag and the name are
        // checked to agree.
        QCOMPARE(rule.nurEinUser, !einUser.isEmpty());
        QCOMPARE(rule.einUser, einUser);
        const TKuerzelCondition c = KuerzelCondition(own, QStringLiteral("ME"), selected);
        QCOMPARE(c.sql, condition);
        QStringList bound;
        // Only the values are collected, in the order of the placeholders: the first belongs to
        // :ma0, the second to :ma1.
        for (const auto& b : c.binds)
            bound << b.second.toString();
        QCOMPARE(bound, names);
    }

    // The rows fix the tolerance at the edges of two entries and that the answer does not depend
    // on which one is the new entry.
    void overlap_data()
    {
        QTest::addColumn<QString>("entry");  // "hh:mm-hh:mm"
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("overlaps");
        QTest::newRow("touching after") << "10:00-12:00" << "08:00-10:00" << false;
        QTest::newRow("touching before") << "08:00-10:00" << "10:00-12:00" << false;
        QTest::newRow("two minutes into") << "09:58-12:00" << "08:00-10:00" << true;
        QTest::newRow("two minutes before") << "08:00-10:00" << "09:58-12:00" << true;
        // One minute at the edge is tolerated: the entry starts at 09:59 while the other ends at
        // 10:00. At 09:58 it already counts as an overlap.
        QTest::newRow("one minute into") << "09:59-12:00" << "08:00-10:00" << false;
        QTest::newRow("inside, a minute after its start") << "08:01-09:00" << "08:00-12:00" << true;
        QTest::newRow("around") << "08:00-12:00" << "08:01-09:00" << true;
        // The shared time is only one minute here too, yet it counts, because both start together.
        // A rule that looked at the length of the overlap alone could not satisfy this row and
        // "one minute into" at the same time.
        QTest::newRow("same start") << "08:00-08:30" << "08:00-08:01" << true;
        QTest::newRow("apart") << "13:00-14:00" << "08:00-12:00" << false;
    }
    void overlap()
    {
        QFETCH(QString, entry);
        QFETCH(QString, other);
        QFETCH(bool, overlaps);
        // Cuts "hh:mm-hh:mm" at fixed places: the first five characters are the start, and
        // everything from index 6, behind the hyphen, is the end. Hours below ten need their
        // leading zero.
        const auto span = [](const QString& text) {
            TOverlapEntry e;
            e.kuerzel = QStringLiteral("AB");
            e.startMin = kalMin(qPrintable(text.left(5)));
            e.endMin = kalMin(qPrintable(text.mid(6)));
            return e;
        };
        TOverlapEntry e = span(entry);
        TOverlapEntry o = span(other);
        // The other entry gets an id that the checked one does not have, so the first comparison
        // is between two different entries.
        o.id = 7;
        QCOMPARE(CheckOverlap(e, {o}, {}), overlaps);
        // another employee's entry, the entry itself and the option off never count
        TOverlapEntry otherMa = o;
        // From here on each check changes one thing about a pair and expects no overlap. They
        // prove something only in the rows whose times do overlap; in the others the answer is
        // false anyway.
        otherMa.kuerzel = QStringLiteral("CD");
        QVERIFY(!CheckOverlap(e, {otherMa}, {}));
        // The same id means the same entry, which must not collide with its own stored times when
        // it is saved again.
        e.id = 7;
        QVERIFY(!CheckOverlap(e, {o}, {}));
        // A different id again, so that the options below are the only reason for the answer.
        e.id = 8;
        TOverlapOptions off;
        off.checkOverlap = false;
        QVERIFY(!CheckOverlap(e, {o}, off));
        // the come/go project is skipped only with its option
        o.prjNr = QStringLiteral("KG");
        TOverlapOptions comeGo;
        comeGo.skipComeGo = true;
        // The project to skip has to match the other entry's project number, and the option has to
        // be on as well.
        comeGo.comeGoPrj = QStringLiteral("KG");
        QVERIFY(!CheckOverlap(e, {o}, comeGo));
    }

    void fillZeitenFields_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("times");
        QTest::addColumn<double>("pause");
        QTest::addColumn<bool>("zeiten");
        QTest::addColumn<double>("anzahl");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("teilleist");
        // The pause is taken out twice: from the hours, 4.5 - 0.5 = 4.0, and from the end, which
        // moves from 12:30 to 12:00. Start plus hours therefore always gives the end that is
        // written.
        QTest::newRow("work with pause") << int(ztArbeit) << "08:00-12:30" << 0.5 << true << 4.0 << "12:00" << "TL";
        QTest::newRow("work") << int(ztArbeit) << "07:15-08:00" << 0.0 << true << 0.75 << "08:00" << "TL";
        // Absences do not go to the work times. Their Teilleist is replaced by a letter of the
        // type, A, P or U, and "other absence" leaves it empty, although the item carries "TL" in
        // each case.
        QTest::newRow("unpaid absence") << int(ztUnbez) << "13:00-15:00" << 0.0 << false << 2.0 << "15:00" << "A";
        QTest::newRow("pause") << int(ztPause) << "12:00-12:30" << 0.0 << false << 0.5 << "12:30" << "P";
        QTest::newRow("overtime") << int(ztUeberst) << "08:00-16:00" << 0.0 << false << 8.0 << "16:00" << "U";
        QTest::newRow("other absence") << int(ztSonst) << "08:00-09:00" << 0.0 << false << 1.0 << "09:00" << "";
    }
    void fillZeitenFields()
    {
        QFETCH(int, typ);
        QFETCH(QString, times);
        QFETCH(double, pause);
        QFETCH(bool, zeiten);
        QFETCH(double, anzahl);
        QFETCH(QString, end);
        QFETCH(QString, teilleist);
        TItemData item;
        item.Typ = TZeitTyp(typ);
        item.StartTime = kalFraction(qPrintable(times.left(5)));
        item.EndTime = kalFraction(qPrintable(times.mid(6)));
        item.PauseStd = pause;
        item.Teilleist = QStringLiteral("TL");
        item.PrjNr = QStringLiteral("P1");
        // The 50.0 is the rate by which the hours are multiplied: the row with 4.0 hours costs
        // 200.0.
        TZeitenEmployee ma{true, QStringLiteral("M1"), QStringLiteral("G1"), 50.0};
        const TZeitenFields f = FillZeitenFields(item, QDate(2024, 5, 6), ma);
        QCOMPARE(f.source == sZeiten, zeiten);
        // QCOMPARE allows doubles a small relative difference, which the conversion from fractions
        // of a day to hours needs.
        QCOMPARE(f.Anzahl, anzahl);
        // The start must come back as the exact time, although it went in as a fraction. For 07:15
        // that is 435 / 1440, and a conversion that cut off instead of rounding could end a
        // millisecond early.
        QCOMPARE(f.Datum, QDateTime(QDate(2024, 5, 6), QTime::fromString(times.left(5), QStringLiteral("hh:mm"))));
        QCOMPARE(f.EndDat.time().toString(QStringLiteral("hh:mm")), end);
        QCOMPARE(f.Teilleist, teilleist);
        QCOMPARE(f.Kosten, anzahl * 50.0);
        QCOMPARE(f.Nr, QStringLiteral("M1"));
        // an unknown short name keeps the row's employee values
        QVERIFY(!FillZeitenFields(item, QDate(2024, 5, 6), {}).withEmployee);
    }
    // A pause of 1.5 hours in an entry of one hour would give negative hours, so FillZeitenFields
    // throws instead of returning fields.
    void pauseLongerThanEntryIsRefused()
    {
        TItemData item;
        item.StartTime = kalFraction("08:00");
        item.EndTime = kalFraction("09:00");
        item.PauseStd = 1.5;
        try {
            FillZeitenFields(item, QDate(2024, 5, 6), {});
            // Reached only when nothing was thrown. Without it the case would pass silently, as
            // the check of the text number sits in the handler.
            QFAIL("no error");
        } catch (const VarodanError& e) {
            // The number identifies the message, so the check holds whatever the wording of the
            // language file.
            QCOMPARE(e.textNumber(), 474);
        }
    }

    // Rows are counted from midnight of the first day; at 15 minutes a day has 1440 / 15 = 96 of
    // them. Row 92 is 23:00, and row 100 is 01:00 on the following day.
    void selectionAfterMidnight_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("text");
        QTest::newRow("day") << 32 << 48 << 0;
        // The end row is exclusive, so 96 is midnight itself and still belongs to the day. The
        // answer 0 means that there is nothing to tell.
        QTest::newRow("up to midnight") << 92 << 96 << 0;
        QTest::newRow("across midnight") << 92 << 100 << 5326;
        // A selection that lies wholly on the following day has a different text from one that
        // only runs into it.
        QTest::newRow("after midnight") << 97 << 100 << 5325;
    }
    void selectionAfterMidnight()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, text);
        QCOMPARE(SelectionMidnightText(begin, end, 15), text);
    }

    void periodAndCaptions()
    {
        const QDate thursday(2024, 5, 9);
        // View 0 keeps the day itself, while 1 and 2 go back to the Monday of its week. The
        // Sunday, May 12, belongs to the week that began on May 6, so a week starting on Sunday
        // would fail here.
        QCOMPARE(FirstDayOfView(thursday, 0), thursday);
        QCOMPARE(FirstDayOfView(thursday, 1), QDate(2024, 5, 6));
        QCOMPARE(FirstDayOfView(QDate(2024, 5, 12), 2), QDate(2024, 5, 6));
        // View 1 shows the working week of five days.
        QCOMPARE(PositionsOfView(1), 5);
        QCOMPARE(PeriodText(QDate(2024, 5, 6), QDate(2024, 5, 12), 2), QStringLiteral("KW19: 06.05.2024 - 12.05.2024"));
        // the ISO week of the first day, also across the year
        QCOMPARE(PeriodText(QDate(2024, 12, 30), QDate(2025, 1, 3), 1).left(5), QStringLiteral("KW1: "));
        QCOMPARE(PeriodText(thursday, thursday, 0), QStringLiteral("09.05.2024"));
        QCOMPARE(MonthLabelText(thursday), QStringLiteral("Summe Mai:"));
        // The duration leaves out the pause, 4.5 - 0.5 = 4.00 hours, but the times shown are those
        // of the whole entry.
        QCOMPARE(ItemCaption(citBoth, kalFraction("08:00"), kalFraction("12:30"), 0.5), QStringLiteral("4,00 Std. 08:00 - 12:30"));
        QCOMPARE(ItemCaption(citDuration, kalFraction("08:00"), kalFraction("09:15"), 0), QStringLiteral("1,25 Std. "));
        // An end of exactly 1.0 is midnight and is written as 00:00, not as 24:00.
        QCOMPARE(ItemCaption(citTime, kalFraction("23:00"), 1.0, 0), QStringLiteral("23:00 - 00:00"));
        // The pause is given in hours and shown as hours and minutes: 0.75 becomes 00:45. Without
        // a pause there is no balloon text at all.
        QCOMPARE(ItemBalloon(ztArbeit, 0.75), QStringLiteral("davon Pause 00:45 Std:min"));
        QCOMPARE(ItemBalloon(ztArbeit, 0), QString());
        // Only work is titled with its project number. For other types a number that is passed
        // along is ignored.
        QCOMPARE(ItemTitle(ztUeberst, QStringLiteral("P1")), QStringLiteral("Überstundenabbau"));
        QCOMPARE(ItemTitle(ztArbeit, QStringLiteral("P1")), QStringLiteral("P1"));
    }

    void activeRows_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<double>("soll");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // start 8, break 1: Thursday of 8 hours ends at 17:00, Saturday without target at 9:00
        QTest::newRow("thursday") << QDate(2024, 5, 9) << 8.0 << 15 << 32 << 68;
        QTest::newRow("saturday") << QDate(2024, 5, 11) << 0.0 << 15 << 32 << 36;
        // The end row is (8 + 6 + 1) * 60 / 60 = 15: start, target hours and break added up, then
        // divided by the unit.
        QTest::newRow("hour rows") << QDate(2024, 5, 10) << 6.0 << 60 << 8 << 15;
        // 8 + 7.5 + 1 = 16.5 falls inside an hour row, and the half is rounded up to 17.
        QTest::newRow("half an hour rounds") << QDate(2024, 5, 9) << 7.5 << 60 << 8 << 17;
    }
    void activeRows()
    {
        QFETCH(QDate, day);
        QFETCH(double, soll);
        QFETCH(int, unit);
        QFETCH(int, start);
        QFETCH(int, end);
        // Default options supply the start of 8 and the break of 1 that the expected rows are
        // computed with, so changing those defaults changes this table.
        const TActiveRows rows = ActiveRows(TCalendarOptions(), day, soll, unit);
        QCOMPARE(rows.start, start);
        QCOMPARE(rows.end, end);
    }

    void statusLine()
    {
        TSollIstStdList list;
        const QDate monday(2024, 5, 6);
        // The values are target, actual hours, difference and day. The second day is short by 1.5
        // hours but carries -0.5 as its difference, which shows below that the line prints the
        // stored difference and does not compute it.
        list.Add({8, 9, 1, monday});
        list.Add({8, 6.5, -0.5, monday.addDays(1)});
        const TEinUser ab{true, QStringLiteral("AB")};

        const TStatusLine single = StatusLineTexts(cslSingle, ab, monday, 3, list);
        QCOMPARE(single.gesamtStd, QStringLiteral("Gesamtstunden von AB"));
        // The sums cover the days in the list: 9 + 6.5 = 15.50 actual hours against 8 + 8 = 16.00.
        QCOMPARE(single.wochenStd, QStringLiteral("15,50 von 16,00"));
        // There is one footer for each of the three days asked for. The third day has no entry in
        // the list and shows zeros instead of being left out.
        QCOMPARE(single.footer, (QStringList{"9,00 von 8,00", "6,50 von 8,00", "0,00 von 0,00"}));

        const TStatusLine ext = StatusLineTexts(cslExt, ab, monday, 2, list);
        // The word for overtime appears with a positive difference only. A negative one is shown
        // in another colour and without the word.
        QVERIFY(ext.footer.at(0).contains(QStringLiteral("Überstunden:")));
        QVERIFY(ext.footer.at(0).contains(QStringLiteral("<font color=\"#006100\">1,00</font>")));
        QVERIFY(!ext.footer.at(1).contains(QStringLiteral("Überstunden:")));
        QVERIFY(ext.footer.at(1).contains(QStringLiteral("<font color=\"#c00000\">-0,50</font>")));

        const TStatusLine nobody = StatusLineTexts(cslExt, TEinUser{}, monday, 2, list);
        // When no single employee is shown, hours cannot be attributed to anyone. The footers stay
        // empty but their number still matches the days, so a caller can index them by day.
        QCOMPARE(nobody.footer, (QStringList{QString(), QString()}));
        QCOMPARE(nobody.wochenStd, QStringLiteral("-"));
        // Here the flag false plays the same part: the sums 3 and 4 are passed but not shown.
        QCOMPARE(MonthSumText(false, 3, 4), QStringLiteral("-"));
        QCOMPARE(MonthSumText(true, 3, 4), QStringLiteral("3,00 von 4,00"));
    }

    void dayBackground_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("holiday");
        QTest::addColumn<int>("show");
        QTest::addColumn<int>("background");
        // The enum values travel through the table as ints, which QTest can store and print
        // without further registration.
        const int normal = int(TDayBackground::Normal), weekend = int(TDayBackground::Weekend),
                  holiday = int(TDayBackground::Holiday);
        QTest::newRow("thursday") << QDate(2024, 5, 9) << QString() << 1 << normal;
        QTest::newRow("saturday") << QDate(2024, 5, 11) << QString() << 1 << weekend;
        QTest::newRow("holiday") << QDate(2024, 5, 9) << "Christi Himmelfahrt" << 1 << holiday;
        // With 0 the name of the holiday is ignored and the Thursday is drawn like any working
        // day.
        QTest::newRow("holidays not shown") << QDate(2024, 5, 9) << "Christi Himmelfahrt" << 0 << normal;
        // A holiday that falls on a Sunday keeps the weekend background with the value 2, although
        // the name is given.
        QTest::newRow("holiday on a sunday") << QDate(2024, 5, 19) << "Pfingstsonntag" << 2 << weekend;
    }
    void dayBackground()
    {
        QFETCH(QDate, day);
        QFETCH(QString, holiday);
        QFETCH(int, show);
        QFETCH(int, background);
        QCOMPARE(int(DayBackground(TCalendarOptions(), day, holiday, show)), background);
    }

    void pauseBand_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("pause");
        QTest::addColumn<QString>("pauseStart");  // empty: not set
        QTest::addColumn<QString>("bandFrom");    // empty: no band
        QTest::addColumn<QString>("bandTo");
        // Without a start of its own the pause is centred: 270 minutes less 30 leave 240, half of
        // them before the pause, so it begins at 08:00 + 2:00.
        QTest::newRow("in the middle") << "08:00" << "12:30" << 0.5 << QString() << "10:00" << "10:30";
        QTest::newRow("start kept") << "08:00" << "12:30" << 0.5 << "10:15" << "10:15" << "10:45";
        // The latest possible start is the end less the pause, 12:30 - 0:30 = 12:00. The band is
        // moved, not cut, and keeps its 30 minutes.
        QTest::newRow("start clamped to the end") << "08:00" << "12:30" << 0.5 << "12:15" << "12:00" << "12:30";
        QTest::newRow("start clamped to the start") << "08:00" << "12:30" << 0.5 << "07:00" << "08:00" << "08:30";
        QTest::newRow("no pause") << "08:00" << "12:30" << 0.0 << QString() << QString() << QString();
    }
    void pauseBand()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, pause);
        QFETCH(QString, pauseStart);
        QFETCH(QString, bandFrom);
        QFETCH(QString, bandTo);
        // An empty text becomes 0.0, which PauseBandOf reads as "start not set". A pause that
        // really began at midnight cannot be told apart from that and would be centred too.
        const auto fr = [](const QString& t) { return t.isEmpty() ? 0.0 : kalFraction(qPrintable(t)); };
        const TPauseBand band = PauseBandOf(fr(from), fr(to), pause, fr(pauseStart));
        QCOMPARE(band.isEmpty(), bandFrom.isEmpty());
        // Minutes are compared only when there is a band; the empty texts of the "no pause" row
        // would not parse as times.
        if (!band.isEmpty()) {
            QCOMPARE(band.startMin, kalMin(qPrintable(bandFrom)));
            QCOMPARE(band.endMin, kalMin(qPrintable(bandTo)));
        }
    }

    void itemColors_data()
    {
        QTest::addColumn<bool>("prjColors");
        QTest::addColumn<int>("prjColor");
        QTest::addColumn<int>("typ");
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("colorTo");
        QTest::addColumn<int>("band");
        // The expected type colours come from the same default TGlobalColors that the tested call
        // starts from, so the table checks which colour is chosen and not its value.
        const TGlobalColors c;
        // The columns are int, and this value has its highest bit set, so it needs the explicit
        // conversion.
        const int btnFace = int(0xFF00000Fu);
        QTest::newRow("work, project colours") << true << 255 << int(ztArbeit) << 255 << btnFace << c.clKalPausen;
        // A project colour of 0 means that none is set and gives white; taken literally, 0 would
        // be black.
        QTest::newRow("work, project without a colour") << true << 0 << int(ztArbeit) << 0xFFFFFF << btnFace << c.clKalPausen;
        QTest::newRow("work, no project colours") << false << 255 << int(ztArbeit) << 0xFFFFFF << btnFace << c.clKalPausen;
        // With project colours on, an absence has a white body and shows its type in the band
        // only. With them off, the body has the type's colour as well.
        QTest::newRow("overtime, project colours") << true << 255 << int(ztUeberst) << 0xFFFFFF << 0xFFFFFF << c.clKalUeberst;
        QTest::newRow("pause, no project colours") << false << 255 << int(ztPause) << c.clKalPausen << -1 << c.clKalPausen;
        QTest::newRow("other absence") << false << 255 << int(ztSonst) << c.clKalSonst << -1 << c.clKalSonst;
        QTest::newRow("unpaid absence") << false << 255 << int(ztUnbez) << c.clKalUnbez << -1 << c.clKalUnbez;
    }
    void itemColors()
    {
        QFETCH(bool, prjColors);
        QFETCH(int, prjColor);
        QFETCH(int, typ);
        QFETCH(int, color);
        QFETCH(int, colorTo);
        QFETCH(int, band);
        // A fresh object for each row, so UsePrjColors is the only value that differs from the
        // defaults.
        TGlobalColors colors;
        colors.UsePrjColors = prjColors;
        const TItemColors c = ItemColors(colors, TZeitTyp(typ), prjColor);
        QCOMPARE(c.color, color);
        QCOMPARE(c.colorTo, colorTo);
        QCOMPARE(c.band, band);
    }

    void settingsAndFilters()
    {
        TCalendarOptions options;
        TKalenderSettings s;
        s.kalenderUnit = 7;  // does not divide a day
        s.kalenderAnsicht = 5;
        s.kalSelectedMa = QStringLiteral(" ");
        // Unusable values are replaced, not refused. 1440 minutes cannot be divided by 7 and the
        // unit falls back to 15, view 5 becomes 1, and a blank selection becomes "*", which means
        // everybody.
        const TKalenderSettings checked = CheckedKalenderSettings(s, options);
        QCOMPARE(checked.kalenderUnit, 15);
        QCOMPARE(checked.kalenderAnsicht, 1);
        QCOMPARE(checked.kalSelectedMa, QStringLiteral("*"));
        // 1440 / 30 = 48 rows come out even, so the user's own unit is kept as long as no global
        // one is in force.
        s.kalenderUnit = 30;
        QCOMPARE(CheckedKalenderSettings(s, options).kalenderUnit, 30);
        options.UseGlobalKalenderUnit = true;
        options.GlobalKalenderUnit = 10;
        // The global unit goes before the user's valid 30.
        QCOMPARE(CheckedKalenderSettings(s, options).kalenderUnit, 10);

        QCOMPARE(KuerzelFilterOf(QStringLiteral("(KUERZEL='AB')")), QStringLiteral("(KUERZEL='AB')"));
        // Only the term about the Kuerzel is taken out of a longer filter, with its parentheses
        // and spelling unchanged. Terms about other fields are dropped.
        QCOMPARE(KuerzelFilterOf(QStringLiteral("(Zeiten.PROJ_NR<>'X') and (Kuerzel = 'AB')")), QStringLiteral("(Kuerzel = 'AB')"));
        // Two such terms do not name one employee, so the result is empty, the same as for an
        // empty filter.
        QCOMPARE(KuerzelFilterOf(QStringLiteral("(KUERZEL='AB') or (KUERZEL='CD')")), QString());
        QCOMPARE(KuerzelFilterOf(QString()), QString());
        // The flag reduces the extended line to the single one, but it does not bring back a line
        // that is switched off.
        QCOMPARE(StatusLineMode(cslExt, true), cslSingle);
        QCOMPARE(StatusLineMode(cslExt, false), cslExt);
        QCOMPARE(StatusLineMode(cslNone, true), cslNone);

        // The first argument chooses between work times and absences. The name of a column is
        // matched without regard to case and returned in its own spelling together with its table.
        QCOMPARE(KalenderFilterColumn(true, QStringLiteral("KUERZEL")), QStringLiteral("Kostenstellen.Kuerzel"));
        QCOMPARE(KalenderFilterColumn(false, QStringLiteral("datum")), QStringLiteral("Pausen.DATUM"));
        QCOMPARE(KalenderFilterColumn(true, QStringLiteral("BesLeist")), QStringLiteral("Zeiten.BesLeist"));
        // Absences have no such column, and the empty result says so. The same answer is given for
        // a text that is no column name at all, so nothing of it gets into the filter.
        QCOMPARE(KalenderFilterColumn(false, QStringLiteral("BesLeist")), QString());
        QCOMPARE(KalenderFilterColumn(false, QStringLiteral("VORG_NR")), QString());
        QCOMPARE(KalenderFilterColumn(true, QStringLiteral("Zeiten.ID; DROP TABLE Zeiten")), QString());
    }
    void commandNeedsEntry_data()
    {
        QTest::addColumn<int>("befehl");
        QTest::addColumn<bool>("needs");
        QTest::newRow("caption bar") << int(TKalenderBefehl::Titelzeile) << true;
        QTest::newRow("properties") << int(TKalenderBefehl::Eigenschaften) << true;
        QTest::newRow("delete") << int(TKalenderBefehl::Loeschen) << true;
        QTest::newRow("copy") << int(TKalenderBefehl::Kopieren) << true;
        // the grid page looks the entry up itself; paste and new entries work on the cells
        QTest::newRow("in the grid") << int(TKalenderBefehl::Tabelle) << false;
        QTest::newRow("paste") << int(TKalenderBefehl::Einfuegen) << false;
        QTest::newRow("new entry") << int(TKalenderBefehl::NeuerEintrag) << false;
    }
    void commandNeedsEntry()
    {
        // Commands that act on an entry must not run while none is selected; this answer tells
        // them apart from the ones that work on cells.
        QFETCH(int, befehl);
        QFETCH(bool, needs);
        QCOMPARE(KalenderBefehlBrauchtEintrag(TKalenderBefehl(befehl)), needs);
    }

    void viewButton_data()
    {
        QTest::addColumn<int>("ansicht");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("answer");
        // The parameters are the view of the button, the view shown now and whether the button
        // went down. Only pressing a button of another view changes the view.
        QTest::newRow("another view pressed") << 0 << 1 << true << int(TKalenderAnsichtKnopf::Wechseln);
        // Clicking the button of the shown view again would release it and leave no button
        // pressed, so the answer is to hold it down.
        QTest::newRow("the current view released") << 1 << 1 << false << int(TKalenderAnsichtKnopf::Halten);
        // setView presses the current one and releases the others: nothing more happens
        QTest::newRow("the current view pressed") << 2 << 2 << true << int(TKalenderAnsichtKnopf::Nichts);
        QTest::newRow("another view released") << 0 << 2 << false << int(TKalenderAnsichtKnopf::Nichts);
    }
    void viewButton()
    {
        QFETCH(int, ansicht);
        QFETCH(int, current);
        QFETCH(bool, on);
        QFETCH(int, answer);
        QCOMPARE(int(KalenderAnsichtKnopf(ansicht, current, on)), answer);
    }
    // What a full day's outcome does to the shown entries: only the ones that change nothing are
    // told without a reload.
    void fullDayChangesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("text");
        QTest::addColumn<bool>("info");
        QTest::addColumn<bool>("nothing");
        QTest::newRow("written") << int(TOutcome::Kind::Done) << 0 << false << false;
        // The employee was not found, so nothing was written and the entries on screen are still
        // right.
        QTest::newRow("unknown employee") << int(TOutcome::Kind::Nothing) << 0 << false << true;
        QTest::newRow("locked project") << int(TOutcome::Kind::Refused) << 2601 << false << true;
        // Severity is set as the row says, since this refusal is only information and not an
        // error.
        QTest::newRow("no target hours") << int(TOutcome::Kind::Refused) << 482 << true << true;
        // the write filter and an overlap refuse a write: the entries are loaded anew
        QTest::newRow("write filter") << int(TOutcome::Kind::Refused) << 2278 << false << false;
        QTest::newRow("overlap") << int(TOutcome::Kind::Refused) << 476 << false << false;
    }
    void fullDayChangesNothing()
    {
        QFETCH(int, kind);
        QFETCH(int, text);
        QFETCH(bool, info);
        QFETCH(bool, nothing);
        // Refuse is used for every row because it fills in number and severity; the kind is then
        // overwritten, which turns the same object into a written or an empty outcome where the
        // row asks for it.
        TOutcome o = TOutcome::Refuse(text, QStringLiteral("x"), {}, info ? TOutcome::Severity::Info : TOutcome::Severity::Error);
        o.kind = TOutcome::Kind(kind);
        QCOMPARE(TKalenderKern::FullDayChangesNothing(o), nothing);
    }

    // A timed save reaches the live entry only while it still shows the row saved.
    void takeSaved()
    {
        TKalenderMoveSaved saved;
        // The id is what ties the saved values to a row. The first call uses a row with id 8 and
        // must leave its day alone, the second one uses id 7 and takes over day, data and stored
        // values.
        saved.id = 7;
        saved.day = QDate(2026, 3, 4);
        saved.data.PrjNr = QStringLiteral("P2");
        saved.stored.pauseStd = 0.5;
        TKalenderRow row;
        row.id = 8;
        row.day = QDate(2026, 3, 3);
        TKalenderKern::TakeSaved(&row, saved);
        QCOMPARE(row.day, QDate(2026, 3, 3));  // another entry: untouched
        row.id = 7;
        TKalenderKern::TakeSaved(&row, saved);
        QCOMPARE(row.day, saved.day);
        QCOMPARE(row.data.PrjNr, QStringLiteral("P2"));
        QCOMPARE(row.stored.pauseStd, 0.5);
        // There is nothing to compare after this call; it only has to return without touching the
        // missing row.
        TKalenderKern::TakeSaved(nullptr, saved);  // the entry is gone
    }

    // The series of the dialog's form: the process number only where the variant keeps them; a
    // pause in the middle reaches the series as the dialog's 00:00.
    void serieInputOf_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("withVorgang");
        QTest::addColumn<QTime>("pauseStart");
        QTest::newRow("with processes") << 0 << true << QTime(12, 0);
        // The bit 4 of the variant flags switches the process numbers off.
        QTest::newRow("variant without processes") << 4 << false << QTime(12, 0);
        QTest::newRow("pause in the middle") << 0 << true << QTime(0, 0);
    }
    void serieInputOf()
    {
        QFETCH(int, flags);
        QFETCH(bool, withVorgang);
        QFETCH(QTime, pauseStart);
        const unsigned char before = ProgramVariantFlags();
        // Clears bit 4 first and then sets it if the row asks for it, so the other flags keep the
        // values they had.
        SetProgramVariantFlags((before & ~4) | flags);
        TKalenderEntryForm f;
        f.data.Kuerzel = QStringLiteral("AB");
        f.data.PrjNr = QStringLiteral("P1");
        f.data.Teilleist = QStringLiteral("LP1");
        f.data.Taetig = QStringLiteral("Plan");
        f.data.Vorgang = QStringLiteral("V1");
        f.data.Memo = QStringLiteral("M");
        f.data.BesLeist = true;
        f.data.PauseStd = 0.5;
        // SetPauseStart is given 00:00 in the last row, the dialog's sign for a pause in the
        // middle, and the series has to receive it unchanged.
        f.SetPauseStart(pauseStart);
        const TSerieInput in = TKalenderKern::SerieInputOf(f, QDate(2026, 3, 2), QDate(2026, 3, 6));
        // Restored before the first comparison, because a failing QCOMPARE leaves the function at
        // once and the changed flags would reach the cases that follow.
        SetProgramVariantFlags(before);
        QCOMPARE(in.withVorgang, withVorgang);
        // The process number itself is passed on in either variant; only withVorgang says whether
        // it is to be used.
        QCOMPARE(QStringList({in.kuerzel, in.prjNr, in.teilleist, in.vorgang, in.bezeich, in.bemerk}),
                 QStringList({"AB", "P1", "LP1", "V1", "Plan", "M"}));
        QCOMPARE(in.first, QDate(2026, 3, 2));
        QCOMPARE(in.last, QDate(2026, 3, 6));
        QVERIFY(in.besLeist);
        QCOMPARE(in.pauseStd, 0.5);
        QCOMPARE(in.pauseStart, pauseStart);
    }
    void plannerKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("befehl");
        QTest::newRow("Return") << int(Qt::Key_Return) << false << int(TKalenderBefehl::Bearbeiten);
        QTest::newRow("Enter") << int(Qt::Key_Enter) << false << int(TKalenderBefehl::Bearbeiten);
        QTest::newRow("Space") << int(Qt::Key_Space) << false << int(TKalenderBefehl::Bearbeiten);
        // Delete works when the key goes down, the editing keys only on the later press event.
        // Since one stroke raises both events, a key that answered to both would run its command
        // twice.
        QTest::newRow("Delete") << int(Qt::Key_Delete) << true << int(TKalenderBefehl::Loeschen);
        // each on its own event only: a key is pressed after it went down
        QTest::newRow("Delete pressed") << int(Qt::Key_Delete) << false << int(TKalenderBefehl::Keiner);
        QTest::newRow("Return down") << int(Qt::Key_Return) << true << int(TKalenderBefehl::Keiner);
        QTest::newRow("a letter") << int(Qt::Key_A) << false << int(TKalenderBefehl::Keiner);
    }
    void plannerKey()
    {
        QFETCH(int, key);
        QFETCH(bool, down);
        QFETCH(int, befehl);
        QCOMPARE(int(KalenderTaste(key, down)), befehl);
    }
    // After the entry dialog closed: whether OK still saves and whether the entries load anew.
    void dialogSave_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("tried");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("saveAfter");
        QTest::addColumn<bool>("reload");
        QTest::newRow("OK saved while open") << false << true << 1 << false << true;
        QTest::newRow("OK not saved yet") << false << false << 1 << true << true;
        QTest::newRow("cancelled after a refused save") << false << true << 0 << false << true;
        QTest::newRow("cancelled") << false << false << 0 << false << false;
        QTest::newRow("read-only closed with OK") << true << false << 1 << false << false;
        QTest::newRow("read-only after a save") << true << true << 1 << false << false;
    }
    void dialogSave()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, tried);
        QFETCH(int, result);
        QFETCH(bool, saveAfter);
        QFETCH(bool, reload);
        TKalenderDialogSave save;
        // Took records that a save was tried and hands back its result. A refused save therefore
        // counts as tried even though nothing was saved.
        if (tried)
            QVERIFY(!save.Took(false));  // refused while open
        // A save after closing is due only if the dialog ended with OK, is not read-only and has
        // not tried a save while it was open.
        QCOMPARE(save.SaveAfterClose(result, readOnly), saveAfter);
        // Plays the part of the caller. In the row "OK not saved yet" this call is the first
        // attempt, and it is what makes Reload answer true afterwards.
        if (save.SaveAfterClose(result, readOnly))
            QVERIFY(save.Took(true));  // the save after closing is tried too
        QCOMPARE(save.Reload(readOnly), reload);
        // In this case the only successful attempt is the one after closing, so saved has to agree
        // with saveAfter.
        QCOMPARE(save.saved, saveAfter);
    }

    // The entry dialog read back: the times first, then a work entry's parameters; each refusal
    // of the dialog's is told as it is, the times' before the parameters', and an absence has no
    // parameters whose refusal could count. The times become the record's fractions of the
    // start's day, an end before the start one on the next day.
    void readForm_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("timeError");   // "input": no time
        QTest::addColumn<bool>("paramsFail");
        QTest::addColumn<QString>("refusal");     // empty: read
        QTest::addColumn<bool>("withParams");     // the form has a parameter grid to read
        QTest::addColumn<int>("hours");           // from 09:00 (22:00 when over midnight)
        QTest::addColumn<bool>("overMidnight");
        QTest::newRow("work entry") << int(ztArbeit) << QString() << false << QString() << true << 1 << false;
        // The parameters are made to fail here on purpose: the refusal must not count, because an
        // absence has no parameter grid.
        QTest::newRow("absence") << int(ztPause) << QString() << true << QString() << false << 1 << false;
        // Both parts fail in this row, and only the message about the time may come out, since the
        // times are read first.
        QTest::newRow("no time") << int(ztArbeit) << "input" << true << "keine Zeit" << true << 1 << false;
        QTest::newRow("parameters unreadable") << int(ztArbeit) << QString() << true
                                               << "Die Zeit konnte nicht gespeichert werden: Wert fehlt" << true << 1 << false;
        QTest::newRow("over midnight") << int(ztArbeit) << QString() << false << QString() << true << 4 << true;
    }
    void readForm()
    {
        QFETCH(int, typ);
        QFETCH(QString, timeError);
        QFETCH(bool, paramsFail);
        QFETCH(QString, refusal);
        QFETCH(bool, withParams);
        QFETCH(int, hours);
        QFETCH(bool, overMidnight);
        TKalenderEntryForm f;
        f.data.Typ = TZeitTyp(typ);
        const QDateTime start(QDate(2026, 3, 2), QTime(overMidnight ? 22 : 9, 0));
        // the dialog's end: its date may be the start's, only the clock time counts
        TKalenderFormValues read{.start = start, .end = QDateTime(start.date(), start.time().addSecs(hours * 3600))};
        if (!timeError.isEmpty())
            read.timeRefusal = QStringLiteral("keine Zeit");
        // KalenderParamErrorText puts its introduction before the text of the error, which is how
        // "Wert fehlt" becomes the longer message in the table.
        if (paramsFail)
            read.paramsRefusal = KalenderParamErrorText(VarodanError(QStringLiteral("Wert fehlt")));
        // Whether there is a grid depends on the type of the entry alone, so it can be asked
        // before anything is read.
        QCOMPARE(TKalenderKern::FormHasParameters(f), withParams);
        const TOutcome o = TKalenderKern::ReadForm(&f, read);
        QCOMPARE(o.refused(), !refusal.isEmpty());
        QCOMPARE(o.message, refusal);
        if (refusal.isEmpty()) {
            QCOMPARE(f.day, start.date());
            QCOMPARE(f.Start(), start);
            // QTime wraps at midnight: 22:00 plus 4 hours is 02:00, and the dialog's value carries
            // the start's date, which puts it before the start. ReadForm has to move it to the
            // following day.
            QCOMPARE(f.End(), start.addSecs(hours * 3600));
            // The fraction counts from the start's day, so 02:00 on the next day is 26 / 24 and
            // greater than 1. The hours still come out as 4.
            QCOMPARE(f.data.EndTime > 1, overMidnight);
            QCOMPARE(f.data.Anzahl(), double(hours));
        } else if (!timeError.isEmpty()) {
            // A form whose times were refused has no end yet, as it was created empty and ReadForm
            // must leave it so.
            QVERIFY(f.End().isNull());  // refused times are not taken
        }
    }

    // The refresh line the shell and the other workstations read: window name, then computer.
    void refreshLine()
    {
        // The line is read by other programs, so its form is fixed down to the comma without a
        // space.
        QCOMPARE(KalenderRefreshLine(QStringLiteral("FrmKlnd2"), QStringLiteral("PC-7")), QStringLiteral("REFRESH FrmKlnd2,PC-7"));
    }

    // The grid page finds work times only.
    void tabellenId_data()
    {
        QTest::addColumn<int>("source");  // -1: no entry
        QTest::addColumn<int>("id");
        QTest::newRow("work time") << int(sZeiten) << 7;
        QTest::newRow("absence") << int(sPausen) << -1;
        QTest::newRow("no entry") << -1 << -1;
    }
    void tabellenId()
    {
        QFETCH(int, source);
        QFETCH(int, id);
        TKalenderRow row;
        row.id = 7;
        // The value -1 stands for no entry and is no source, so it is raised to 0 before the cast.
        // The row is not used in that case, as the call below then passes a null pointer.
        row.data.Source = TZeitenSQLSource(std::max(source, 0));
        QCOMPARE(KalenderTabellenId(source < 0 ? nullptr : &row), id);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestKalenderRules)
#include "tst_KalenderRules.moc"

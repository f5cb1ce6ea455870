// The calendar's core without widgets on both engines: the rights and write-filter rules of a
// stored entry, the series check, the status line's reads and the delete command's outcomes;
// and the entry dialogs' lookups.
#include "AllParams.h"
#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "DateFunctions.h"
#include "ExceptionText.h"
#include "EintragKern.h"
#include "EntryFixture.h"
#include "ExtIniFile.h"
#include "Global.h"
#include "KalenderKern.h"
#include "KalenderKernCommands.h"
#include "KalenderKernForm.h"
#include "KalenderKernView.h"
#include "KalenderKernWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProgramInfo.h"
#include "ProjParamValues.h"
#include "RechteWork.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "UserOptions.h"
#include "VarodanError.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <exception>
#include <optional>

namespace {

const QDate kMonday(2024, 5, 6);

using Kind = TOutcome::Kind;

// The rights of the activities window as the set-up tool may grant them: a read filter, or a
// rights table that cannot be read.
class TaetigRechte final : public TRechteWork {
public:
    QString filterRead;
    bool fails = false;
    int GetRechteExt(const QString&, const QString& bereich, QString& read, QString&, int, bool) override
    {
        if (fails)
            throw VarodanError(QStringLiteral("Rechte nicht lesbar"));
        if (bereich == QLatin1String("FrmTaet"))
            read = filterRead;
        return 0;
    }
};

}  // namespace

class TestKalenderKern final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db() const { return m_fixture.db(); }

    // A stored entry of AB on Monday 08:00-12:00, as the calendar loads it.
    TKalenderRow storedRow(TZeitTyp typ, const QString& prjNr)
    {
        TItemData item;
        item.Typ = typ;
        item.Source = typ == ztArbeit ? sZeiten : sPausen;
        item.Kuerzel = QStringLiteral("AB");
        item.PrjNr = typ == ztArbeit ? prjNr : QString();
        item.StartTime = 8 / 24.0;
        item.EndTime = 12 / 24.0;
        TKalenderSave(db()).Save(item, kMonday, 0);
        const QList<TKalenderRow> rows = LoadKalenderEntries(db(), {kMonday, kMonday, {}, {}, {}, {}});
        return rows.value(0);
    }
    // A stored entry of AB on day from hour to hour.
    void saveAt(const QDate& day, int fromHour, int toHour)
    {
        TItemData item;
        item.Typ = ztArbeit;
        item.Source = sZeiten;
        item.Kuerzel = QStringLiteral("AB");
        item.PrjNr = QStringLiteral("P1");
        item.StartTime = fromHour / 24.0;
        item.EndTime = toHour / 24.0;
        TKalenderSave(db()).Save(item, day, 0);
    }
    // A wall-clock time on day as the rows show it.
    static QString at(const QDate& day, int hour) { return SqlDialect::dateTimeText(QDateTime(day, QTime(hour, 0))); }
    // The work entries as start|end|hours, by start.
    QStringList zeitenRows() const { return EntryRows(db(), QStringLiteral("SELECT DATUM, ENDDAT, ANZAHL FROM Zeiten ORDER BY DATUM")); }
    int entryCount() const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT (SELECT COUNT(*) FROM Zeiten) + (SELECT COUNT(*) FROM Pausen)"));
        return q.next() ? q.value(0).toInt() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        CreateKalenderTestTables(db());
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P1', 'Bürobau')"));
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('PL', 'Gesperrt')"));
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Region, EintrDat) "
                                       "VALUES ('M1', 'AB', 'Berta Anders', 'T-N', :e)"),
                  {{QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH) VALUES ('M2', 'CD', 'Carl Diehl')"));
        ExecSql(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, IStStunden) VALUES ('M1', '202405', 160, 0)"));
        const SqlDialect& d = SqlDialect::of(db());
        for (const auto& [kuerzel, inPopup] : {std::pair{"LP1", true}, std::pair{"LP9", false}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH, InPopup) VALUES ('P1', :k, 'Phase', :p)"),
                      {{QStringLiteral(":k"), QString::fromLatin1(kuerzel)},
                       {QStringLiteral(":p"), d.toColumnValue(inPopup, ColumnType::Boolean)}});
        ExecSql(db(), QStringLiteral("INSERT INTO Taetigkeiten (BEZEICH, Sort) VALUES ('Planung', 0)"));
        AddEntryTestWeek(db(), QStringLiteral("M1"));
        GetPrjTree()->ColumnDefs().ReadFromFile(true);
        GetPrjTree()->LoadFromDB(true);
        TPrjTreeItem* locked = GetPrjTree()->FindPrjByNr(QStringLiteral("PL"));
        QVERIFY(locked);
        locked->Locked = true;
        SetCurrentUserName(QStringLiteral("AB"));
    }
    void cleanupTestCase()
    {
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
    }
    void init()
    {
        SetGlobal(std::make_unique<TGlobal>());
        GlobalVars().OptFennick = false;
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten"));
        ExecSql(db(), QStringLiteral("DELETE FROM Pausen"));
    }

    // One stored entry under the window's filters: may it be deleted, dragged, edited, written?
    void entryRules_data()
    {
        QTest::addColumn<QString>("filterR");
        QTest::addColumn<QString>("filterW");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("prjNr");
        QTest::addColumn<bool>("comeGo");      // P1 is the come/go project
        QTest::addColumn<int>("deleteText");   // 0: allowed; -1: refused with the error's text
        QTest::addColumn<int>("move");         // TMovePermit
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("write");        // 1 allowed, 0 refused, -1 throws

        const QString ab = QStringLiteral("(KUERZEL='AB')");
        const QString cd = QStringLiteral("(KUERZEL='CD')");
        const int allowed = int(TMovePermit::Allowed), noCopy = int(TMovePermit::NoCopy), refused = int(TMovePermit::Refused);
        QTest::newRow("no filters") << QString() << QString() << int(ztArbeit) << "P1" << false << 0 << allowed << false << 1;
        QTest::newRow("same filters, passes") << ab << ab << int(ztArbeit) << "P1" << false << 0 << allowed << false << 1;
        QTest::newRow("same filters, fails") << cd << cd << int(ztArbeit) << "P1" << false << 5328 << allowed << false << 0;
        QTest::newRow("own write filter, passes") << QString() << ab << int(ztArbeit) << "P1" << false << 0 << noCopy << false << 1;
        QTest::newRow("own write filter, fails") << QString() << cd << int(ztArbeit) << "P1" << false << 5328 << refused << true << 0;
        // an absence is no work entry: only the delete and the write check its row
        QTest::newRow("absence, own write filter fails") << QString() << cd << int(ztUnbez) << QString() << false << 5328 << allowed
                                                         << false << 0;
        QTest::newRow("locked project") << QString() << QString() << int(ztArbeit) << "PL" << false << 2601 << refused << true << 1;
        QTest::newRow("come/go project") << QString() << QString() << int(ztArbeit) << "P1" << true << 0 << refused << true << 1;
        QTest::newRow("broken write filter") << QString() << QStringLiteral("(NoSuchColumn = 1)") << int(ztArbeit) << "P1" << false
                                             << -1 << refused << true << -1;
    }
    void entryRules()
    {
        QFETCH(QString, filterR);
        QFETCH(QString, filterW);
        QFETCH(int, typ);
        QFETCH(QString, prjNr);
        QFETCH(bool, comeGo);
        QFETCH(int, deleteText);
        QFETCH(int, move);
        QFETCH(bool, readOnly);
        QFETCH(int, write);
        if (comeGo) {
            GlobalVars().OptFennick = true;
            Global()->ComeGoPrj = QStringLiteral("P1");
        }
        const TKalenderRow row = storedRow(TZeitTyp(typ), prjNr);
        QVERIFY(row.id > 0);
        TKalenderKern kern;
        kern.SetRechte({filterR, filterW, {}, {}});

        const TOutcome del = kern.CheckDelete(row);
        QCOMPARE(del.refused(), deleteText != 0);
        if (deleteText > 0) {
            QCOMPARE(del.textNumber, deleteText);
            // the text up to its first placeholder
            QVERIFY2(del.message.startsWith(SprachStrings()->LoadStr(deleteText).section(QLatin1Char('%'), 0, 0).left(20)),
                     qPrintable(del.message));
            QCOMPARE(del.severity == TOutcome::Severity::Info, deleteText == 2601);  // the locked project is told, not an error
        } else if (deleteText < 0) {
            QCOMPARE(del.textNumber, 0);
            QVERIFY(!del.message.isEmpty());
        }

        TOutcome why;
        QCOMPARE(int(kern.MovePermit(row, &why)), move);
        // a refused drag tells the user only of a locked project or a failed check
        QCOMPARE(!why.message.isEmpty(), prjNr == QLatin1String("PL") || deleteText < 0);

        QCOMPARE(kern.EntryReadOnly(row).refused(), readOnly);

        if (write < 0) {
            QVERIFY_THROWS_EXCEPTION(std::exception, kern.WriteAllowed(row.data, row.day));
        } else {
            QCOMPARE(kern.WriteAllowed(row.data, row.day), write == 1);
        }
        QCOMPARE(entryCount(), 1);  // checks write nothing
    }

    // A series is checked as its rows will be, before anything is written.
    void serieCheck_data()
    {
        QTest::addColumn<QString>("filterW");
        QTest::addColumn<QString>("kuerzel");
        QTest::addColumn<QString>("prjNr");
        QTest::addColumn<int>("text");  // 0: allowed; -1: refused with the error's text
        QTest::newRow("no filter") << QString() << "CD" << "P1" << 0;
        QTest::newRow("filter passes") << "(KUERZEL='AB')" << "AB" << "P1" << 0;
        QTest::newRow("filter refuses the employee") << "(KUERZEL='AB')" << "CD" << "P1" << 2278;
        QTest::newRow("filter on the project") << "(PROJ_NR='P2')" << "AB" << "P1" << 2278;
        QTest::newRow("locked project") << QString() << "AB" << "PL" << 2601;
        QTest::newRow("broken filter") << "(NoSuchColumn = 1)" << "AB" << "P1" << -1;
    }
    void serieCheck()
    {
        QFETCH(QString, filterW);
        QFETCH(QString, kuerzel);
        QFETCH(QString, prjNr);
        QFETCH(int, text);
        TKalenderKern kern;
        kern.SetRechte({{}, filterW, {}, {}});
        TSerieInput in;
        in.kuerzel = kuerzel;
        in.prjNr = prjNr;
        in.first = kMonday;
        in.last = kMonday.addDays(4);
        const TOutcome o = kern.CheckSerie(in);
        QCOMPARE(o.refused(), text != 0);
        QCOMPARE(o.textNumber, std::max(text, 0));
        QCOMPARE(o.message.isEmpty(), text == 0);
    }

    // The series as the dialog holds it: a date text that is no date refuses with the error's own
    // text before anything is checked; read dates go to the check, and only a series that passed
    // it is refused for its parameters (a failure there with the error named).
    void readSerie_data()
    {
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("prjNr");
        QTest::addColumn<bool>("paramsFail");
        QTest::addColumn<int>("text");  // 0: allowed; -1: refused with the error's text
        QTest::newRow("read and allowed") << "02.03.2026" << "P1" << false << 0;
        QTest::newRow("read, locked project") << "02.03.2026" << "PL" << true << 2601;
        QTest::newRow("no date") << "31.02.2026" << "P1" << false << -1;
        QTest::newRow("no date, locked project") << "x" << "PL" << false << -1;
        QTest::newRow("parameters unreadable") << "02.03.2026" << "P1" << true << -1;
    }
    void readSerie()
    {
        QFETCH(QString, firstText);
        QFETCH(QString, prjNr);
        QFETCH(bool, paramsFail);
        QFETCH(int, text);
        TKalenderKern kern;
        TKalenderEntryForm f;
        f.data.Kuerzel = QStringLiteral("AB");
        f.data.PrjNr = prjNr;
        // as the window reads the dialog: the last date only after the first, a grid that cannot
        // be read with the error named
        TKalenderSerieValues read;
        try {
            read.first = DecodeDateStr(firstText);
            read.last = QDate(2026, 3, 6);
        } catch (const std::exception& e) {
            read.dateRefusal = ExceptionText(e);
        }
        if (paramsFail)
            read.paramsRefusal = KalenderSaveErrorText(VarodanError(QStringLiteral("Wert fehlt")));
        TSerieInput in;
        const TOutcome o = kern.ReadSerie(f, read, &in);
        QCOMPARE(o.refused(), text != 0);
        QCOMPARE(o.textNumber, std::max(text, 0));
        QCOMPARE(o.message.isEmpty(), text == 0);
        QCOMPARE(o.message.contains(QLatin1String("Wert fehlt")), paramsFail && text < 0);
        if (firstText == QLatin1String("02.03.2026")) {
            QCOMPARE(in.first, QDate(2026, 3, 2));
            QCOMPARE(in.last, QDate(2026, 3, 6));
            QCOMPARE(in.kuerzel, QStringLiteral("AB"));
        }
    }

    // The status line: the target hours of the shown weekdays and the month's hours of one
    // employee shown alone; nothing for a short name without a row, and no error either.
    void statusLine_data()
    {
        QTest::addColumn<QString>("kuerzel");
        QTest::addColumn<bool>("alone");
        QTest::addColumn<QList<double>>("tagesStd");
        QTest::addColumn<QString>("monthSum");
        const QList<double> week{8, 8, 8, 8, 6, 0, 0};
        QTest::newRow("one employee alone") << "AB" << true << week << MonthSumText(true, 4, 160);
        QTest::newRow("several shown, the user's week") << "AB" << false << week << MonthSumText(false, 0, 0);
        QTest::newRow("no such employee") << "ZZ" << true << QList<double>(7, 0) << MonthSumText(false, 0, 0);
    }
    void statusLine()
    {
        QFETCH(QString, kuerzel);
        QFETCH(bool, alone);
        QFETCH(QList<double>, tagesStd);
        QFETCH(QString, monthSum);
        storedRow(ztArbeit, QStringLiteral("P1"));
        TKalenderKern kern;
        TKalenderStatusInput in;
        in.einUser = {alone, alone ? kuerzel : QString()};
        in.user = kuerzel;
        in.mode = cslSingle;
        in.firstDay = kMonday;
        in.positions = 7;
        in.month = kMonday;
        const TKalenderStatus s = kern.StatusLine(in);
        QCOMPARE(s.errors, QStringList());
        QCOMPARE(QList<double>(s.tagesStd.begin(), s.tagesStd.end()), tagesStd);
        QCOMPARE(s.monthLabel, MonthLabelText(kMonday));
        QCOMPARE(s.monthSum, monthSum);
        QCOMPARE(s.line.footer.size(), 7);
    }

    // The holidays of the headers and the navigator come from the one employee query.
    void regions()
    {
        TKalenderKern kern;
        QCOMPARE(kern.RegionOf(QStringLiteral("AB")), QStringLiteral("T-N"));
        QCOMPARE(kern.RegionOf(QStringLiteral("ZZ")), QString());
        QCOMPARE(kern.HolidayRegion(0, QStringLiteral("AB")), QString());
        QCOMPARE(kern.HolidayRegion(1, QStringLiteral("AB")), QStringLiteral("T-N"));
        Global()->ShowKalHolidayRegion = QStringLiteral("T-S");
        QCOMPARE(kern.HolidayRegion(2, QStringLiteral("AB")), QStringLiteral("T-S"));
    }

    // The days' backgrounds follow the holidays read last: a holiday of the shown region in its
    // colour, the weekend in its own, and a week later the same weekday plain again.
    void shownHolidays()
    {
        ExecQuery(db(), QStringLiteral("UPDATE IniData SET Holidays = :h"),
                  {{QStringLiteral(":h"), QStringLiteral("[T;Test]\nH010=F0805;Testfeiertag\n\nR01=T-X;Testregion;10\n")}});
        const auto restore = qScopeGuard([this] { ExecSql(db(), QStringLiteral("UPDATE IniData SET Holidays = '[T;Test]'")); });
        TGlobal& g = *Global();
        g.ShowKalHoliday = 2;
        g.ShowKalHolidayRegion = QStringLiteral("T-X");
        g.Colors.clKalWeekend = 0x111111;
        g.Colors.clKalHoliday = 0x222222;
        TKalenderKern kern;
        const QDate monday(2024, 5, 6);
        kern.HolidayNames(2, QStringLiteral("AB"), monday, 7);
        QCOMPARE(kern.ShownHoliday(2), QStringLiteral("Testfeiertag"));
        QCOMPARE(kern.DayBackground(2), 0x222222);
        QCOMPARE(kern.DayBackground(1), -1);
        QCOMPARE(kern.DayBackground(5), 0x111111);
        kern.HolidayNames(2, QStringLiteral("AB"), monday.addDays(7), 7);
        QCOMPARE(kern.ShownHoliday(2), QString());
        QCOMPARE(kern.DayBackground(2), -1);
        QCOMPARE(kern.DayBackground(6), 0x111111);
    }

    // The grid's project check runs the project read filter as a bound, read-only query.
    void projectReadFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("prjNr");
        QTest::addColumn<bool>("inFilter");
        QTest::newRow("no filter") << QString() << "P1" << true;
        QTest::newRow("passes") << "Projekte.PROJ_NR = 'P1'" << "P1" << true;
        QTest::newRow("outside") << "Projekte.PROJ_NR = 'P1'" << "PL" << false;
        QTest::newRow("number is a value") << "Projekte.PROJ_NR = 'P1'" << "P1' OR '1'='1" << false;
    }
    void projectReadFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, prjNr);
        QFETCH(bool, inFilter);
        TKalenderKern kern;
        kern.SetRechte({{}, {}, filter, {}});
        QCOMPARE(kern.ProjectInReadFilter(prjNr), inFilter);
    }

    // The save of what the entry dialog holds: written in one transaction (over midnight as
    // two entries), refused by the write filter or the overlap with nothing written, or a
    // question when another workstation changed the row meanwhile.
    void saveEntry_data()
    {
        QTest::addColumn<QString>("filterW");
        QTest::addColumn<int>("fromHour");
        QTest::addColumn<int>("toHour");  // past 24: over midnight
        QTest::addColumn<bool>("edit");     // edits the stored 08:00-12:00 entry, else a new one
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("rows");      // Zeiten rows afterwards
        QTest::addColumn<bool>("nextDayTaken");  // Tuesday 00:00-03:00 holds an entry of AB
        QTest::newRow("new") << QString() << 13 << 15 << false << QString() << int(Kind::Done) << 0 << 2 << false;
        QTest::newRow("over midnight") << QString() << 22 << 26 << false << QString() << int(Kind::Done) << 0 << 3 << false;
        // the second day's half overlaps: the first day's half is not kept either
        QTest::newRow("over midnight, second day refused") << QString() << 22 << 26 << false << QString() << int(Kind::Refused)
                                                           << 476 << 2 << true;
        QTest::newRow("edited") << QString() << 9 << 11 << true << QString() << int(Kind::Done) << 0 << 1 << false;
        QTest::newRow("write filter") << "(KUERZEL='CD')" << 13 << 15 << false << QString() << int(Kind::Refused) << 2278 << 1
                                      << false;
        QTest::newRow("overlap") << QString() << 11 << 13 << false << QString() << int(Kind::Refused) << 476 << 1 << false;
        QTest::newRow("changed meanwhile") << QString() << 9 << 11 << true << "UPDATE Zeiten SET ANZAHL = 5"
                                           << int(Kind::Question) << 14011 << 1 << false;
    }
    void saveEntry()
    {
        QFETCH(QString, filterW);
        QFETCH(int, fromHour);
        QFETCH(int, toHour);
        QFETCH(bool, edit);
        QFETCH(QString, meanwhile);
        QFETCH(int, kind);
        QFETCH(int, text);
        QFETCH(int, rows);
        QFETCH(bool, nextDayTaken);
        Global()->CalendarOptions.CheckOverlap = true;
        const TKalenderRow row = storedRow(ztArbeit, QStringLiteral("P1"));
        if (nextDayTaken)
            saveAt(kMonday.addDays(1), 0, 3);
        if (!meanwhile.isEmpty())
            ExecSql(db(), meanwhile);
        TItemData d = row.data;
        d.StartTime = fromHour / 24.0;
        d.EndTime = toHour / 24.0;
        TKalenderKern kern;
        kern.SetRechte({{}, filterW, {}, {}});
        QList<int> ids;
        const TOutcome o = kern.SaveEntry(d, kMonday, edit ? &row : nullptr, {}, &ids);
        QCOMPARE(int(o.kind), kind);
        QCOMPARE(o.textNumber, text);
        QCOMPARE(o.message.isEmpty(), kind == int(Kind::Done));
        // the language file's "/n" is a line break in the box
        QVERIFY2(!o.message.contains(QLatin1String("/n")), qPrintable(o.message));
        QCOMPARE(ids.size(), kind == int(Kind::Done) ? (toHour > 24 ? 2 : 1) : 0);
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), rows);
        if (kind != int(Kind::Done))
            QCOMPARE(zeitenRows().filter(at(kMonday, 22)), QStringList());
    }

    // The pause of an entry over midnight goes with the half it starts in; a pause starting
    // exactly at the entry's start is the first day's.
    void overMidnightPause_data()
    {
        QTest::addColumn<int>("pauseHour");
        QTest::addColumn<int>("pauseDay");  // days after Monday of the entry holding it
        QTest::newRow("at the start") << 22 << 0;
        QTest::newRow("before midnight") << 23 << 0;
        QTest::newRow("after midnight") << 1 << 1;
    }
    void overMidnightPause()
    {
        QFETCH(int, pauseHour);
        QFETCH(int, pauseDay);
        TItemData d;
        d.Typ = ztArbeit;
        d.Source = sZeiten;
        d.Kuerzel = QStringLiteral("AB");
        d.PrjNr = QStringLiteral("P1");
        d.StartTime = 22 / 24.0;
        d.EndTime = 27 / 24.0;
        d.PauseStd = 0.5;
        d.PauseStartTime = pauseHour / 24.0;
        TKalenderKern kern;
        QCOMPARE(kern.SaveEntry(d, kMonday, nullptr, {}).kind, Kind::Done);
        const QDate day = kMonday.addDays(pauseDay);
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT Zeiten.DATUM, Pausen.DATUM FROM Pausen JOIN Zeiten ON Zeiten.ID = Pausen.ID_Zeiten")),
                 QStringList{at(day, pauseDay ? 0 : 22) + '|' + at(day, pauseHour)});
    }

    // A move or resize saved by the timer, with the copy a Ctrl drag leaves: written in one
    // transaction under the write filter, or refused with nothing changed.
    void moveEntry_data()
    {
        QTest::addColumn<QString>("filterW");
        QTest::addColumn<int>("toDay");  // days after Monday
        QTest::addColumn<int>("fromHour");
        QTest::addColumn<int>("toHour");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("text");  // 0: done; -1 refused with the error's own text
        QTest::addColumn<QStringList>("starts");  // Zeiten starts afterwards, in order
        const QString mon8 = at(kMonday, 8), mon13 = at(kMonday, 13), tue9 = at(kMonday.addDays(1), 9);
        QTest::newRow("later that day") << QString() << 0 << 13 << 17 << false << QString() << 0 << QStringList{mon13};
        QTest::newRow("to the next day") << QString() << 1 << 9 << 13 << false << QString() << 0 << QStringList{tue9};
        QTest::newRow("resized") << QString() << 0 << 8 << 10 << false << QString() << 0 << QStringList{mon8};
        QTest::newRow("Ctrl copy stays") << QString() << 1 << 9 << 13 << true << QString() << 0 << QStringList{mon8, tue9};
        QTest::newRow("over midnight") << QString() << 0 << 22 << 26 << false << QString() << 0
                                       << QStringList{at(kMonday, 22), at(kMonday.addDays(1), 0)};
        QTest::newRow("outside the write filter") << "(KUERZEL='CD')" << 1 << 9 << 13 << true << QString() << 2278
                                                  << QStringList{mon8};
        QTest::newRow("changed meanwhile") << QString() << 1 << 9 << 13 << true << "UPDATE Zeiten SET ANZAHL = 5" << -1
                                           << QStringList{mon8};
    }
    void moveEntry()
    {
        QFETCH(QString, filterW);
        QFETCH(int, toDay);
        QFETCH(int, fromHour);
        QFETCH(int, toHour);
        QFETCH(bool, copy);
        QFETCH(QString, meanwhile);
        QFETCH(int, text);
        QFETCH(QStringList, starts);
        Global()->CalendarOptions.CheckOverlap = true;
        const TKalenderRow row = storedRow(ztArbeit, QStringLiteral("P1"));
        if (!meanwhile.isEmpty())
            ExecSql(db(), meanwhile);
        TKalenderMoveInput move{row.id, row.data, kMonday.addDays(toDay), row.day, row.stored, copy, row.data, row.day};
        move.data.StartTime = fromHour / 24.0;
        move.data.EndTime = toHour / 24.0;
        TKalenderKern kern;
        kern.SetRechte({{}, filterW, {}, {}});
        TStoredEntry after;
        const TOutcome o = kern.MoveEntry(move, &after);
        QCOMPARE(o.kind, text ? Kind::Refused : Kind::Done);
        QCOMPARE(o.textNumber, std::max(text, 0));
        QCOMPARE(o.message.isEmpty(), text == 0);
        QStringList got;
        for (const QString& r : zeitenRows())
            got << r.section(QLatin1Char('|'), 0, 0);
        QCOMPARE(got, starts);
        // the next move of the same entry is guarded by what was written
        if (text == 0)
            QCOMPARE(after.columns, kern.ReadStored(sZeiten, row.id).columns);
    }

    // Entries written without the dialog: a paste, a quick absence and a full day of vacation,
    // each under the write filter and the overlap, nothing written when refused.
    // Drags, resizes and the clipboard as the core keeps them until the timed save. A stored
    // entry A (Monday 08-12) and B (Monday 13-15); one row per hour. Each step's result:
    // "pos start-end" in minutes of the entry's place, or the refusal's text number.
    void drags_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("entries");  // Zeiten afterwards as start|hours, in order
        const auto e = [](int day, int hour, int hours) -> QString {
            return at(kMonday.addDays(day), hour) + QLatin1Char('|') + QString::number(hours);
        };
        const QString a = e(0, 8, 4), b = e(0, 13, 2), tue = e(1, 9, 4);
        QTest::newRow("moved to the next day") << QStringList{"drag A 1 9", "save"} << QStringList{"1 540-780", "done"}
                                               << QStringList{b, tue};
        QTest::newRow("onto another entry: back") << QStringList{"drag A 0 12", "save"} << QStringList{"476 0 480-720", ""}
                                                  << QStringList{a, b};
        QTest::newRow("sized to nothing: back") << QStringList{"size A 9 9"} << QStringList{"474 0 480-720"} << QStringList{a, b};
        QTest::newRow("sized over another: back") << QStringList{"size A 8 14"} << QStringList{"476 0 480-720"}
                                                  << QStringList{a, b};
        QTest::newRow("sized") << QStringList{"size A 7 9", "save"} << QStringList{"0 420-540", "done"}
                               << QStringList{e(0, 7, 2), b};
        // the copy a Ctrl drag leaves stays where the entry was; without it the place is free
        QTest::newRow("dragged within its own place") << QStringList{"drag A 0 9", "save"} << QStringList{"0 540-780", "done"}
                                                      << QStringList{e(0, 9, 4), b};
        QTest::newRow("Ctrl drag onto its own copy") << QStringList{"copydrag A 0 9"} << QStringList{"476 0 480-720"}
                                                     << QStringList{a, b};
        QTest::newRow("Ctrl drag to another day") << QStringList{"copydrag A 1 9", "save"} << QStringList{"1 540-780", "done"}
                                                  << QStringList{a, b, tue};
        // a pending move frees its old place and takes its new one before it is saved
        QTest::newRow("into the place a pending move left") << QStringList{"drag A 1 9", "drag B 0 8", "save"}
                                                            << QStringList{"1 540-780", "0 480-600", "done done"}
                                                            << QStringList{e(0, 8, 2), tue};
        QTest::newRow("onto a pending move's new place") << QStringList{"drag A 1 9", "drag B 1 10"}
                                                         << QStringList{"1 540-780", "476 0 780-900"} << QStringList{a, b};
        QTest::newRow("moved twice, saved once") << QStringList{"drag A 0 16", "drag A 1 9", "save"}
                                                 << QStringList{"0 960-1200", "1 540-780", "done"} << QStringList{b, tue};
        // the clipboard: one row keeps the copied length, several rows give theirs
        QTest::newRow("nothing copied") << QStringList{"paste 1 9 10"} << QStringList{"nothing"} << QStringList{a, b};
        QTest::newRow("copy and paste") << QStringList{"copy A", "paste 1 9 10"} << QStringList{"", "done"}
                                        << QStringList{a, b, tue};
        QTest::newRow("paste over several rows") << QStringList{"copy A", "paste 1 9 10", "paste 1 14 17"}
                                                 << QStringList{"", "done", "done"} << QStringList{a, b, tue, e(1, 14, 3)};
        // a resize waiting for its save is copied as it shows
        QTest::newRow("pending resize copied as shown") << QStringList{"size A 7 9", "copy A", "save", "paste 0 16 17"}
                                                        << QStringList{"0 420-540", "", "done", "done"}
                                                        << QStringList{e(0, 7, 2), b, e(0, 16, 2)};
        QTest::newRow("paste onto an entry") << QStringList{"copy A", "paste 0 13 14"} << QStringList{"", "476"}
                                             << QStringList{a, b};
    }
    void drags()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, results);
        QFETCH(QStringList, entries);
        saveAt(kMonday, 8, 12);
        saveAt(kMonday, 13, 15);
        const QList<TKalenderRow> rows = LoadKalenderEntries(db(), {kMonday, kMonday, {}, {}, {}, {}});
        QCOMPARE(rows.size(), 2);
        const auto rowOf = [&rows](const QString& name) { return &rows.at(name == QLatin1String("A") ? 0 : 1); };
        const auto textOf = [](const QString& message) {
            for (int number : {474, 476, 2601})
                if (message == SprachStrings()->LoadStr(number))
                    return QString::number(number);
            return message;
        };
        TKalenderKern kern;
        QStringList got;
        for (const QString& step : steps) {
            const QStringList w = step.split(QLatin1Char(' '));
            const auto n = [&w](int i) { return w.at(i).toInt(); };
            if (w[0] == QLatin1String("drag") || w[0] == QLatin1String("copydrag") || w[0] == QLatin1String("size")) {
                const TKalenderRow* row = rowOf(w[1]);
                const TKalenderDragResult r = w[0] == QLatin1String("size")
                                                  ? kern.SizeTo(row, *row, kMonday, n(2), n(3), 60)
                                                  : kern.DragTo(row, *row, kMonday, n(2), n(3), 60, w[0] == QLatin1String("copydrag"));
                QVERIFY(r.changed);
                const QString place = QStringLiteral("%1 %2-%3").arg(r.place.pos).arg(r.place.startMin).arg(r.place.endMin);
                got << (r.refused ? textOf(r.message) + QLatin1Char(' ') + place : place);
            } else if (w[0] == QLatin1String("save")) {
                QStringList kinds;
                for (const TKalenderMoveSaved& saved : kern.SavePendingMoves())
                    kinds << (saved.outcome.kind == Kind::Done ? QStringLiteral("done") : saved.outcome.message);
                got << kinds.join(QLatin1Char(' '));
                QVERIFY(!kern.MovesPending());
            } else if (w[0] == QLatin1String("copy")) {
                got << kern.CopyEntry(rowOf(w[1]), rowOf(w[1]), 0, 0, 60);
            } else if (w[0] == QLatin1String("paste")) {
                TOutcome o = kern.CheckPaste();
                if (o.allowed())
                    o = kern.PasteClipboard(n(2), n(3), 60, kMonday.addDays(n(1)));
                got << (o.kind == Kind::Nothing ? QStringLiteral("nothing")
                        : o.kind == Kind::Done  ? QStringLiteral("done")
                                                : textOf(o.message));
            }
        }
        QCOMPARE(got, results);
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT DATUM, ANZAHL FROM Zeiten ORDER BY DATUM")), entries);
    }

    // A copied entry of a locked project is not pasted.
    void pasteLocked()
    {
        const TKalenderRow row = storedRow(ztArbeit, QStringLiteral("PL"));
        TKalenderKern kern;
        QCOMPARE(kern.CopyEntry(&row, &row, 0, 0, 60), QString());
        const TOutcome o = kern.CheckPaste();
        QVERIFY(o.refused());
        QCOMPARE(o.textNumber, 2601);
        QCOMPARE(entryCount(), 1);
    }

    // The project of a full day of vacation (1) or sickness (2): the option while the tree holds
    // its project, else the special projects of the code the tree holds.
    void sonderProjekt_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("vacation");  // projects marked for vacation
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("prjNr");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<int>("text");
        QTest::newRow("option held by the tree") << 1 << QStringList() << "P1" << "P1" << QString() << QStringList() << 10410;
        QTest::newRow("option not in the tree") << 1 << QStringList{"P1"} << "PX" << QString() << "P1" << QStringList() << 0;
        QTest::newRow("several to choose") << 1 << QStringList{"P1", "PL"} << QString() << QString() << QString()
                                           << QStringList{"P1", "PL"} << 0;
        QTest::newRow("one the tree holds") << 1 << QStringList{"P1", "PX"} << QString() << QString() << "P1" << QStringList() << 0;
        QTest::newRow("none") << 1 << QStringList() << QString() << QString() << QString() << QStringList() << 10410;
        QTest::newRow("sickness has its own") << 2 << QStringList{"P1"} << QString() << QString() << QString() << QStringList()
                                              << 10410;
    }
    void sonderProjekt()
    {
        QFETCH(int, code);
        QFETCH(QStringList, vacation);
        QFETCH(QString, option);
        QFETCH(QString, stored);
        QFETCH(QString, prjNr);
        QFETCH(QStringList, choices);
        QFETCH(int, text);
        // PX is not in the project tree, loaded before it was added
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('PX', 'Neu')"));
        const auto cleanup = qScopeGuard([this] {
            ExecSql(db(), QStringLiteral("DELETE FROM Projekte WHERE PROJ_NR = 'PX'"));
            ExecSql(db(), QStringLiteral("UPDATE Projekte SET Sonder = 0"));
        });
        for (const QString& nr : vacation)
            ExecQuery(db(), QStringLiteral("UPDATE Projekte SET Sonder = 1 WHERE PROJ_NR = :p"), {{QStringLiteral(":p"), nr}});
        (code == 1 ? GlobalVars().PrjUrlaub : GlobalVars().PrjKrank) = option;
        TKalenderKern kern;
        QCOMPARE(kern.StoredSonderProjekt(code), stored);
        const TKalenderSonder s = kern.GetSonderProjekt(code);
        QCOMPARE(s.prjNr, prjNr);
        QStringList got;
        for (const auto& c : s.choices)
            got << c.first;
        QCOMPARE(got, choices);
        QCOMPARE(s.outcome.textNumber, text);
        QCOMPARE(s.outcome.severity == TOutcome::Severity::Info, text != 0);
        QCOMPARE(s.outcome.message.contains(SprachStrings()->LoadStr(10400 + code)), text != 0);
    }

    // The calendar's settings survive the window; a database-wide unit is not the user's.
    void settings_data()
    {
        QTest::addColumn<bool>("globalUnit");
        QTest::addColumn<int>("unitRead");
        QTest::newRow("own unit") << false << 30;
        QTest::newRow("database-wide unit") << true << 15;
    }
    void settings()
    {
        QFETCH(bool, globalUnit);
        QFETCH(int, unitRead);
        QFile::remove(UserOptionsFileName());
        Global()->CalendarOptions.UseGlobalKalenderUnit = globalUnit;
        SaveKalenderSettings({30, 2, false, QStringLiteral("'CD'")});
        Global()->CalendarOptions.UseGlobalKalenderUnit = false;
        const TKalenderSettings s = ReadKalenderSettings(15);
        QCOMPARE(s.kalenderUnit, unitRead);
        QCOMPARE(s.kalenderAnsicht, 2);
        QCOMPARE(s.onlyOwnTimeKal, false);
        QCOMPARE(s.kalSelectedMa, QStringLiteral("'CD'"));
    }

    void newEntries_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("filterW");
        QTest::addColumn<QString>("kuerzel");
        QTest::addColumn<QString>("prjNr");
        QTest::addColumn<int>("day");  // days after Monday
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("text");
        QTest::addColumn<QStringList>("added");  // start|end|hours of the row written
        const int done = int(Kind::Done), refused = int(Kind::Refused);
        const QString cd = QStringLiteral("(KUERZEL='CD')");
        const QDate tue = kMonday.addDays(1);
        QTest::newRow("paste") << "paste" << QString() << "AB" << "P1" << 1 << done << 0
                               << QStringList{at(tue, 13) + '|' + at(tue, 15) + "|2"};
        QTest::newRow("paste, overlap") << "paste" << QString() << "AB" << "P1" << 0 << refused << 476 << QStringList();
        QTest::newRow("paste, write filter") << "paste" << cd << "AB" << "P1" << 1 << refused << 2278 << QStringList();
        QTest::newRow("absence") << "absence" << QString() << "AB" << QString() << 1 << done << 0
                                 << QStringList{at(tue, 13) + '|' + at(tue, 15) + "|2"};
        QTest::newRow("absence, write filter") << "absence" << cd << "AB" << QString() << 1 << refused << 2278 << QStringList();
        QTest::newRow("full day") << "fullDay" << QString() << "AB" << "P1" << 1 << done << 0
                                  << QStringList{at(tue, 7) + '|' + at(tue, 15) + "|8"};
        QTest::newRow("full day, Friday's hours") << "fullDay" << QString() << "AB" << "P1" << 4 << done << 0
                                                  << QStringList{at(kMonday.addDays(4), 7) + '|' + at(kMonday.addDays(4), 13) + "|6"};
        QTest::newRow("full day, outside the write filter") << "fullDay" << cd << "AB" << "P1" << 1 << refused << 2278
                                                            << QStringList();
        QTest::newRow("full day, overlap") << "fullDay" << QString() << "AB" << "P1" << 0 << refused << 476 << QStringList();
        QTest::newRow("full day, Saturday") << "fullDay" << QString() << "AB" << "P1" << 5 << refused << 482 << QStringList();
        QTest::newRow("full day, locked project") << "fullDay" << QString() << "AB" << "PL" << 1 << refused << 2601 << QStringList();
        QTest::newRow("full day, unknown employee") << "fullDay" << QString() << "ZZ" << "P1" << 1 << int(Kind::Nothing) << 0
                                                    << QStringList();
    }
    void newEntries()
    {
        QFETCH(QString, road);
        QFETCH(QString, filterW);
        QFETCH(QString, kuerzel);
        QFETCH(QString, prjNr);
        QFETCH(int, day);
        QFETCH(int, kind);
        QFETCH(int, text);
        QFETCH(QStringList, added);
        Global()->CalendarOptions.CheckOverlap = true;
        Global()->CalendarOptions.Start.fill(7);
        storedRow(ztArbeit, QStringLiteral("P1"));  // Monday 08:00-12:00
        TKalenderKern kern;
        kern.SetRechte({{}, filterW, {}, {}});
        TItemData d;
        d.Typ = road == QLatin1String("absence") ? ztUnbez : ztArbeit;
        d.Source = d.Typ == ztArbeit ? sZeiten : sPausen;
        d.Kuerzel = kuerzel;
        d.PrjNr = prjNr;
        d.StartTime = (day == 0 ? 11 : 13) / 24.0;
        d.EndTime = (day == 0 ? 13 : 15) / 24.0;
        const QDate date = kMonday.addDays(day);
        const TOutcome o = road == QLatin1String("paste")     ? kern.PasteEntry(d, date, {})
                                   : road == QLatin1String("absence") ? kern.CreateAbsence(d, date)
                                                                      : kern.CreateFullDayItem(prjNr, kuerzel, date);
        QCOMPARE(int(o.kind), kind);
        QCOMPARE(o.textNumber, text);
        const QString table = d.Source == sZeiten ? QStringLiteral("Zeiten") : QStringLiteral("Pausen");
        QStringList rows = EntryRows(db(), QStringLiteral("SELECT DATUM, ENDDAT, ANZAHL FROM %1 ORDER BY DATUM").arg(table));
        if (d.Source == sZeiten)
            rows.removeFirst();  // the stored Monday entry
        QCOMPARE(rows, added);
    }

    // A row of the grid page through the core: inserted or updated, or refused with its error
    // kept for the page (changed meanwhile, an engine error), nothing written then.
    void tabelleRow_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("error");  // the kind of error the outcome carries
        QTest::addColumn<QStringList>("rows");  // start|hours afterwards
        const QString mon8 = at(kMonday, 8), mon9 = at(kMonday, 9);
        QTest::newRow("new row") << false << QString() << QString() << QStringList{mon8 + "|4", mon9 + "|2"};
        QTest::newRow("updated") << true << QString() << QString() << QStringList{mon9 + "|2"};
        QTest::newRow("changed meanwhile") << true << "UPDATE Zeiten SET ANZAHL = 5" << "changed" << QStringList{mon8 + "|5"};
        QTest::newRow("engine error") << false << "DROP TABLE ZeitParam" << "database" << QStringList{mon8 + "|4"};
    }
    void tabelleRow()
    {
        QFETCH(bool, update);
        QFETCH(QString, meanwhile);
        QFETCH(QString, error);
        QFETCH(QStringList, rows);
        const TKalenderRow row = storedRow(ztArbeit, QStringLiteral("P1"));
        if (!meanwhile.isEmpty())
            ExecSql(db(), meanwhile);
        const auto restoreParams = qScopeGuard([this] {
            if (!db().tables().contains(QStringLiteral("ZeitParam"), Qt::CaseInsensitive))
                for (const QString& s : AllParams()->ZeitParams()->CreateSQL())
                    ExecSql(db(), s);
        });
        const TTabelleValues values{{QStringLiteral("DATUM"), QDateTime(kMonday, QTime(9, 0))},
                                    {QStringLiteral("ENDDAT"), QDateTime(kMonday, QTime(11, 0))},
                                    {QStringLiteral("ANZAHL"), 2.0},
                                    {QStringLiteral("NR"), QStringLiteral("M1")},
                                    {QStringLiteral("PROJ_NR"), QStringLiteral("P1")}};
        TKalenderKern kern;
        int id = 0;
        // a parameter's text: its row goes into ZeitParam in the row's transaction
        const TOutcome o = kern.SaveTabelleRow(update ? row.id : 0, row.stored, values,
                                               {{QStringLiteral("Ort"), QStringLiteral("Baustelle")}}, &id);
        QCOMPARE(o.kind, error.isEmpty() ? Kind::Done : Kind::Refused);
        if (error == QLatin1String("changed"))
            QVERIFY_THROWS_EXCEPTION(TEntryChangedError, std::rethrow_exception(o.error));
        else if (error == QLatin1String("database"))
            QVERIFY_THROWS_EXCEPTION(DatabaseError, std::rethrow_exception(o.error));
        else if (update)
            QCOMPARE(id, row.id);
        else
            QVERIFY(id > row.id);  // the new row's id
        QStringList got;
        for (const QString& r : zeitenRows())
            got << r.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + r.section(QLatin1Char('|'), 2, 2);
        QCOMPARE(got, rows);
    }

    // The series delete: the whole series, or its members from a day on.
    // The series command: every entry's parameters posted and the last id given back; a refused
    // range writes nothing.
    void createSerie_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("rows");
        QTest::newRow("a work week") << kMonday << 5;
        QTest::newRow("before the employee's entry") << QDate(2019, 12, 30) << 0;
    }
    void createSerie()
    {
        QFETCH(QDate, first);
        QFETCH(int, rows);
        TSerieInput in;
        in.kuerzel = QStringLiteral("AB");
        in.prjNr = QStringLiteral("P1");
        in.first = first;
        in.last = first.addDays(4);
        TKalenderKern kern;
        int lastId = 0;
        QVERIFY(AllParams() && AllParams()->ZeitParams());
        ExecSql(db(), QStringLiteral("DELETE FROM ZeitParam"));
        const TProjParamValues params(AllParams()->ZeitParams());
        const TOutcome o = kern.CreateSerie(in, &params, {}, &lastId);
        QCOMPARE(o.kind, rows > 0 ? Kind::Done : Kind::Refused);
        QCOMPARE(o.message.isEmpty(), rows > 0);
        QCOMPARE(zeitenRows().size(), rows);
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT ID_Zeiten FROM ZeitParam")).size(), rows);
        QSqlQuery last = ExecQuery(db(), QStringLiteral("SELECT MAX(ID) FROM Zeiten"));
        QVERIFY(last.next());
        QCOMPARE(lastId, rows > 0 ? last.value(0).toInt() : -1);
    }

    // The series' progress: told in percent of its days, a cancel rolls the whole series back.
    void createSerieProgress_data()
    {
        QTest::addColumn<int>("cancelAt");  // percent at which the user cancels; 0: never
        QTest::addColumn<QList<int>>("told");
        QTest::addColumn<int>("rows");
        QTest::newRow("a work week") << 0 << QList<int>{20, 40, 60, 80, 100} << 5;
        QTest::newRow("cancelled on the third day") << 60 << QList<int>{20, 40, 60} << 0;
    }
    void createSerieProgress()
    {
        QFETCH(int, cancelAt);
        QFETCH(QList<int>, told);
        QFETCH(int, rows);
        TSerieInput in;
        in.kuerzel = QStringLiteral("AB");
        in.prjNr = QStringLiteral("P1");
        in.first = kMonday;
        in.last = kMonday.addDays(4);
        TKalenderKern kern;
        QList<int> percents;
        int lastId = 0;
        const TOutcome o = kern.CreateSerie(
            in, {},
            [&](int percent) {
                percents << percent;
                return percent != cancelAt;
            },
            &lastId);
        QCOMPARE(percents, told);
        QCOMPARE(o.kind, Kind::Done);  // a cancel is the user's answer, no refusal to show
        QCOMPARE(zeitenRows().size(), rows);
    }

    // After a committed change: which messages go out, and a work entry's project kept as the
    // last one.
    void afterCommit_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("typ");  // -1: nothing saved
        QTest::addColumn<QString>("prjNr");
        QTest::addColumn<bool>("linkActive");
        QTest::addColumn<bool>("aktProjekt");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("reloadHours");
        QTest::addColumn<QString>("last");
        QTest::newRow("deleted") << true << -1 << QString() << true << true << false << true << "P0";
        QTest::newRow("work entry") << false << int(ztArbeit) << "P1" << true << true << true << true << "P1";
        QTest::newRow("work entry, link off") << false << int(ztArbeit) << "P1" << false << true << false << true << "P1";
        QTest::newRow("work entry, no current project") << false << int(ztArbeit) << "P1" << true << false << false << true << "P1";
        QTest::newRow("work entry without project") << false << int(ztArbeit) << QString() << true << true << false << true << "P0";
        QTest::newRow("absence") << false << int(ztPause) << QString() << true << true << false << false << "P0";
    }
    void afterCommit()
    {
        QFETCH(bool, deleted);
        QFETCH(int, typ);
        QFETCH(QString, prjNr);
        QFETCH(bool, linkActive);
        QFETCH(bool, aktProjekt);
        QFETCH(bool, link);
        QFETCH(bool, reloadHours);
        QFETCH(QString, last);
        GlobalVars().LastZeitPrjNr = QStringLiteral("P0");
        GlobalVars().ProjectLinkActive = linkActive;
        TItemData saved;
        saved.Typ = TZeitTyp(std::max(typ, 0));
        saved.PrjNr = prjNr;
        const TKalenderAfterCommit a = TKalenderKern().AfterCommit(deleted, typ < 0 ? nullptr : &saved, aktProjekt);
        QCOMPARE(a.projectLink, link);
        QCOMPARE(a.reloadHours, reloadHours);
        QCOMPARE(GlobalVars().LastZeitPrjNr, last);
    }

    // The version another workstation left, offered into the entry dialog; none when deleted.
    void storedVersion_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("text");
        QTest::addColumn<QString>("prjNr");
        QTest::newRow("changed") << "UPDATE Zeiten SET PROJ_NR = 'PL'" << 14011 << "PL";
        QTest::newRow("deleted") << "DELETE FROM Zeiten" << 14012 << QString();
    }
    void storedVersion()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, text);
        QFETCH(QString, prjNr);
        const TKalenderRow row = storedRow(ztArbeit, QStringLiteral("P1"));
        ExecSql(db(), meanwhile);
        TKalenderRow current;
        const TOutcome o = TKalenderKern().StoredVersion(row, &current);
        QCOMPARE(o.kind, text == 14011 ? Kind::Question : Kind::Refused);
        QCOMPARE(o.textNumber, text);
        QVERIFY(!o.message.isEmpty());
        QCOMPARE(current.data.PrjNr, prjNr);
        QCOMPARE(current.id, prjNr.isEmpty() ? 0 : row.id);
    }

    // The offer after a save found the row changed: only an open dialog is asked.
    void offerStoredVersion_data()
    {
        QTest::addColumn<bool>("edited");  // false: a new entry
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("text");     // -1: the entry changed error's text
        QTest::newRow("dialog open") << true << true << 14011;
        QTest::newRow("dialog closed") << true << false << -1;
        QTest::newRow("a new entry") << false << true << 14012;
    }
    void offerStoredVersion()
    {
        QFETCH(bool, edited);
        QFETCH(bool, shown);
        QFETCH(int, text);
        const TKalenderRow row = storedRow(ztArbeit, QStringLiteral("P1"));
        ExecSql(db(), QStringLiteral("UPDATE Zeiten SET PROJ_NR = 'PL'"));
        TKalenderRow current;
        const TOutcome o = TKalenderKern().OfferStoredVersion(edited ? &row : nullptr, shown, &current);
        QCOMPARE(o.kind, text == 14011 ? Kind::Question : Kind::Refused);
        const QString expected =
            text < 0 ? TEntryChangedError().message() : SprachStrings()->LoadStr(text).replace(QStringLiteral("/n"), QStringLiteral("\n"));
        QCOMPARE(o.message, expected);
    }

    void deleteSerie_data()
    {
        QTest::addColumn<bool>("fromWednesday");
        QTest::addColumn<int>("left");
        QTest::newRow("whole series") << false << 0;
        QTest::newRow("from Wednesday on") << true << 2;
    }
    void deleteSerie()
    {
        QFETCH(bool, fromWednesday);
        QFETCH(int, left);
        TSerieInput in;
        in.kuerzel = QStringLiteral("AB");
        in.prjNr = QStringLiteral("P1");
        in.first = kMonday;
        in.last = kMonday.addDays(4);
        TZeitSerie serie(db(), GetPrjTree());
        const int idSerie = serie.Create(in);
        QVERIFY(idSerie > 0);
        TKalenderKern kern;
        const TOutcome o = kern.DeleteSerie(idSerie, fromWednesday ? QDateTime(kMonday.addDays(2), QTime(0, 0)) : QDateTime());
        QCOMPARE(o.kind, Kind::Done);
        QCOMPARE(zeitenRows().size(), left);
    }

    // The delete: done and gone; an entry another workstation changed or deleted meanwhile
    // stays as it is now and is refused with 14013.
    void deleteEntry_data()
    {
        QTest::addColumn<QString>("meanwhile");  // SQL run between load and delete
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("left");
        QTest::newRow("as loaded") << QString() << 0 << 0;
        QTest::newRow("changed meanwhile") << "UPDATE Zeiten SET ANZAHL = 5" << 14013 << 1;
        QTest::newRow("deleted meanwhile") << "DELETE FROM Zeiten" << 14013 << 0;
    }
    void deleteEntry()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, text);
        QFETCH(int, left);
        const TKalenderRow row = storedRow(ztArbeit, QStringLiteral("P1"));
        if (!meanwhile.isEmpty())
            ExecSql(db(), meanwhile);
        TKalenderKern kern;
        const TOutcome o = kern.DeleteEntry(row);
        QCOMPARE(o.kind, text ? Kind::Refused : Kind::Done);
        QCOMPARE(o.textNumber, text);
        QVERIFY2(!o.message.contains(QLatin1String("/n")) && o.message.contains(QLatin1Char('\n')) == (text != 0), qPrintable(o.message));
        QCOMPARE(entryCount(), left);
    }

    // What the entry dialog looks up before OK: the project and whether the partial service is
    // one of the project's offered in pickers; typed numbers are values, never SQL.
    void entryLookups_data()
    {
        QTest::addColumn<QString>("prjNr");
        QTest::addColumn<QString>("teillst");
        QTest::addColumn<bool>("prjExists");
        QTest::addColumn<bool>("teillstAllowed");
        QTest::newRow("offered") << "P1" << "LP1" << true << true;
        QTest::newRow("not offered in pickers") << "P1" << "LP9" << true << false;
        QTest::newRow("not the project's") << "PL" << "LP1" << true << false;
        QTest::newRow("no such service") << "P1" << "LP5" << true << false;
        QTest::newRow("no such project") << "P9" << "LP1" << false << false;
        QTest::newRow("numbers are values") << "P1' OR '1'='1" << "x') or (1=1" << false << false;
    }
    void entryLookups()
    {
        QFETCH(QString, prjNr);
        QFETCH(QString, teillst);
        QFETCH(bool, prjExists);
        QFETCH(bool, teillstAllowed);
        QCOMPARE(TEintragKern::ProjectExists(prjNr), prjExists);
        QCOMPARE(TEintragKern::TeillstAllowed(prjNr, teillst), teillstAllowed);
    }

    // The activity typed into the entry dialog before it joins the list: refused when empty
    // or listed, explained when the user's activity filter reaches into other tables (the
    // activities window could not show it), a failed read named, else the question.
    void newActivity_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filterRead");
        QTest::addColumn<bool>("rightsFail");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("text");
        QTest::addColumn<bool>("info");
        QTest::addColumn<QString>("message");
        const int refused = int(Kind::Refused);
        QTest::newRow("nothing typed") << "" << QString() << false << refused << 5310 << true
                                       << "Bitte geben Sie zuerst die Tätigkeit ein, die hinzugefügt werden soll.";
        QTest::newRow("listed") << "Planung" << QString() << false << refused << 5311 << true
                                << "Die Tätigkeit \"Planung\" ist bereits in der Liste der Tätigkeiten vorhanden.";
        const QString question = QStringLiteral("Soll die Tätigkeit \"Bauleitung\" der Liste der Tätigkeiten hinzugefügt werden?");
        QTest::newRow("new") << "Bauleitung" << QString() << false << int(Kind::Question) << 5312 << false << question;
        QTest::newRow("filter on the activities") << "Bauleitung" << "(Taetigkeiten.Sort = 0)" << false << int(Kind::Question)
                                                  << 5312 << false << question;
        QTest::newRow("filter reaches into projects") << "Bauleitung" << "(Projekte.PROJ_NR = 'P1')" << false << refused << 5313
                                                      << true << SprachStrings()->LoadStr(5314);
        QTest::newRow("rights not readable") << "Bauleitung" << QString() << true << refused << 0 << false
                                             << "Rechte nicht lesbar";
    }
    void newActivity()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filterRead);
        QFETCH(bool, rightsFail);
        QFETCH(int, kind);
        QFETCH(int, text);
        QFETCH(bool, info);
        QFETCH(QString, message);
        TaetigRechte rechte;
        rechte.filterRead = filterRead;
        rechte.fails = rightsFail;
        const TOutcome o = TEintragKern::CheckNewTaetig(typed, rechte, QStringLiteral("AB"));
        QCOMPARE(int(o.kind), kind);
        QCOMPARE(o.textNumber, text);
        QCOMPARE(o.severity == TOutcome::Severity::Info, info);
        QCOMPARE(o.message, message);
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Taetigkeiten"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);  // the check adds nothing
    }

    // The parameter row written for an entry is found by the entry's id.
    void paramRow()
    {
        ExecSql(db(), QStringLiteral("DELETE FROM ZeitParam"));
        ExecSql(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten) VALUES (42)"));
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT ID FROM ZeitParam"));
        QVERIFY(q.next());
        QCOMPARE(TEintragKern::ParamIdOf(42), q.value(0).toInt());
        QCOMPARE(TEintragKern::ParamIdOf(43), -1);
    }

    // The entry dialog as it opens: a stored entry with all its fields (read-only for a locked
    // project), a new one on the selected rows and the current project, none over midnight.
    void openEntry_data()
    {
        QTest::addColumn<QString>("storedPrj");  // empty: a new entry
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("selBegin");       // rows of 15 minutes
        QTest::addColumn<int>("selEnd");
        QTest::addColumn<QString>("aktProjekt");
        QTest::addColumn<int>("refusedText");    // the dialog does not open
        QTest::addColumn<int>("title");
        QTest::addColumn<QString>("prjNr");
        QTest::addColumn<QString>("prjBez");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<bool>("focusPrj");
        QTest::addColumn<bool>("readOnly");
        const int work = int(ztArbeit);
        QTest::newRow("stored") << "P1" << work << 0 << 0 << "P9" << 0 << 5306 << "P1" << "Bürobau" << QTime(8, 0) << QTime(12, 0)
                                << false << false;
        QTest::newRow("stored, locked project") << "PL" << work << 0 << 0 << "P9" << 0 << 5306 << "PL" << "Gesperrt" << QTime(8, 0)
                                                << QTime(12, 0) << false << true;
        QTest::newRow("new work entry") << QString() << work << 36 << 40 << "P9" << 0 << 5307 << "P9" << "Neunter" << QTime(9, 0)
                                        << QTime(10, 0) << true << false;
        QTest::newRow("new pause") << QString() << int(ztPause) << 48 << 50 << QString() << 0 << 5307 << QString() << QString()
                                   << QTime(12, 0) << QTime(12, 30) << false << false;
        QTest::newRow("new, end past midnight") << QString() << work << 92 << 97 << "P9" << 5326 << 0 << QString() << QString()
                                                << QTime() << QTime() << false << false;
    }
    void openEntry()
    {
        QFETCH(QString, storedPrj);
        QFETCH(int, kind);
        QFETCH(int, selBegin);
        QFETCH(int, selEnd);
        QFETCH(QString, aktProjekt);
        QFETCH(int, refusedText);
        QFETCH(int, title);
        QFETCH(QString, prjNr);
        QFETCH(QString, prjBez);
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QFETCH(bool, focusPrj);
        QFETCH(bool, readOnly);
        std::optional<TKalenderRow> row;
        if (!storedPrj.isEmpty()) {
            row = storedRow(ztArbeit, storedPrj);
            row->data.ProjBez = storedPrj == QLatin1String("P1") ? QStringLiteral("Bürobau") : QStringLiteral("Gesperrt");
            row->data.PauseStd = 0.5;
            row->data.PauseStartTime = 10 / 24.0;
        }
        TKalenderKern kern;
        kern.SetAktProjekt(aktProjekt, aktProjekt.isEmpty() ? QString() : QStringLiteral("Neunter"));
        const TKalenderEntryOpen open =
            kern.OpenEntry(row ? &*row : nullptr, {TZeitTyp(kind), QStringLiteral("AB"), kMonday, selBegin, selEnd, 15});
        QCOMPARE(open.outcome.textNumber, refusedText);
        QCOMPARE(open.outcome.refused(), refusedText != 0);
        if (refusedText != 0) {
            QVERIFY(open.outcome.severity == TOutcome::Severity::Info);
            return;
        }
        QCOMPARE(open.title, SprachStrings()->LoadStr(title));
        const TKalenderEntryForm& f = open.form;
        QCOMPARE(f.full, bool(row));
        QCOMPARE(f.id, row ? row->id : -1);
        QCOMPARE(f.day, kMonday);
        QCOMPARE(f.data.Typ, TZeitTyp(row ? int(ztArbeit) : kind));
        QCOMPARE(f.data.Kuerzel, QStringLiteral("AB"));
        QCOMPARE(f.data.PrjNr, prjNr);
        QCOMPARE(f.data.ProjBez, prjBez);
        QCOMPARE(f.Start(), QDateTime(kMonday, start));
        QCOMPARE(f.End(), QDateTime(kMonday, end));
        QCOMPARE(f.data.PauseStd, row ? 0.5 : 0.0);
        // 00:00: the pause lies in the middle
        QCOMPARE(f.PauseStart(), row ? QTime(10, 0) : QTime(0, 0));
        QCOMPARE(open.focusPrj, focusPrj);
        QCOMPARE(open.readOnly.refused(), readOnly);
        QCOMPARE(open.day, kMonday);
    }

    // What the entry dialog holds comes to the entry written: a pause keeps no project or pause,
    // an end before the start runs over midnight, a saved work entry's project becomes the
    // current one; a refusal leaves the dialog on its entry unless the write filter refused.
    void saveForm_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<int>("fromHour");
        QTest::addColumn<int>("toHour");
        QTest::addColumn<QString>("filterW");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("ids");
        QTest::addColumn<bool>("resetId");
        QTest::addColumn<QString>("aktProjekt");
        QTest::addColumn<QString>("savedPrj");
        QTest::addColumn<double>("savedPause");
        const int done = int(Kind::Done), refused = int(Kind::Refused);
        QTest::newRow("work entry") << int(ztArbeit) << 13 << 15 << QString() << done << 1 << false << "P1" << "P1" << 0.5;
        QTest::newRow("pause") << int(ztPause) << 13 << 15 << QString() << done << 1 << false << "P0" << QString() << 0.0;
        QTest::newRow("end before start") << int(ztArbeit) << 22 << 2 << QString() << done << 2 << false << "P1" << "P1" << 0.5;
        QTest::newRow("write filter") << int(ztArbeit) << 13 << 15 << "(KUERZEL='CD')" << refused << 0 << false << "P0" << "P1"
                                      << 0.5;
        QTest::newRow("overlap") << int(ztArbeit) << 11 << 13 << QString() << refused << 0 << true << "P0" << "P1" << 0.5;
    }
    void saveForm()
    {
        QFETCH(int, typ);
        QFETCH(int, fromHour);
        QFETCH(int, toHour);
        QFETCH(QString, filterW);
        QFETCH(int, kind);
        QFETCH(int, ids);
        QFETCH(bool, resetId);
        QFETCH(QString, aktProjekt);
        QFETCH(QString, savedPrj);
        QFETCH(double, savedPause);
        Global()->CalendarOptions.CheckOverlap = true;
        storedRow(ztArbeit, QStringLiteral("P1"));  // Monday 08:00-12:00
        TKalenderKern kern;
        kern.SetRechte({{}, filterW, {}, {}});
        kern.SetAktProjekt(QStringLiteral("P0"), QStringLiteral("Alt"));
        TKalenderEntryForm f;
        f.data.Typ = TZeitTyp(typ);
        f.data.Kuerzel = QStringLiteral("AB");
        f.data.PrjNr = QStringLiteral("P1");
        f.data.ProjBez = QStringLiteral("Bürobau");
        f.data.PauseStd = 0.5;
        const QDateTime start(kMonday, QTime(fromHour, 0));
        const QDateTime end(toHour < fromHour ? kMonday.addDays(1) : kMonday, QTime(toHour, 0));
        QVERIFY(!TKalenderKern::ReadForm(&f, {.start = start, .end = end}).refused());
        const TKalenderFormSave s = kern.SaveForm(f, nullptr, {});
        QCOMPARE(int(s.outcome.kind), kind);
        QCOMPARE(s.ids.size(), ids);
        QCOMPARE(s.resetId, resetId);
        QCOMPARE(kern.AktProjekt(), aktProjekt);
        QCOMPARE(s.saved.PrjNr, savedPrj);
        QCOMPARE(s.saved.PauseStd, savedPause);
        QCOMPARE(s.saved.Source, typ == int(ztArbeit) ? sZeiten : sPausen);
        if (kind == int(Kind::Done))
            QCOMPARE(s.saved.EndTime > 1, toHour < fromHour);
        // a refusal goes to a box; the dialog keeps the parameters of the last entry written
        QCOMPARE(s.tell, kind == int(Kind::Refused));
        QVERIFY(!s.offerStored);
        QCOMPARE(s.paramsId, kind == int(Kind::Done) ? s.ids.last() : -1);
    }

    // The dialog's save over the entry it opened: the dialog stays on that entry when the save is
    // refused, and a row changed meanwhile is offered in its stored version rather than told.
    void saveFormOverStored_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("offer");
        QTest::newRow("unchanged") << QString() << int(Kind::Done) << false;
        QTest::newRow("changed meanwhile") << "UPDATE Zeiten SET ANZAHL = 5" << int(Kind::Question) << true;
    }
    void saveFormOverStored()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, kind);
        QFETCH(bool, offer);
        const TKalenderRow row = storedRow(ztArbeit, QStringLiteral("P1"));
        if (!meanwhile.isEmpty())
            ExecSql(db(), meanwhile);
        TKalenderKern kern;
        TKalenderEntryForm f = TKalenderKern::FormOf(row);
        QVERIFY(!TKalenderKern::ReadForm(&f, {.start = QDateTime(kMonday, QTime(9, 0)), .end = QDateTime(kMonday, QTime(11, 0))})
                     .refused());
        const TKalenderFormSave s = kern.SaveForm(f, &row, {});
        QCOMPARE(int(s.outcome.kind), kind);
        QCOMPARE(s.offerStored, offer);
        QVERIFY(!s.tell);
        QCOMPARE(s.resetId, offer);
        if (offer)
            QCOMPARE(s.dialogId, row.id);
        QCOMPARE(s.paramsId, offer ? -1 : row.id);
    }

    // The answer to the question before a member of a series is deleted.
    void serieChoice_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("left");
        using Step = TKalenderSerieDelete::Step;
        QTest::newRow("whole series") << 100 << int(Step::Serie) << 0;
        QTest::newRow("from this entry on") << 101 << int(Step::Serie) << 2;
        QTest::newRow("this entry alone") << 102 << int(Step::Single) << 5;
        QTest::newRow("nothing") << 103 << int(Step::None) << 5;
        QTest::newRow("cancelled") << 0 << int(Step::None) << 5;
    }
    void serieChoice()
    {
        QFETCH(int, choice);
        QFETCH(int, step);
        QFETCH(int, left);
        TSerieInput in;
        in.kuerzel = QStringLiteral("AB");
        in.prjNr = QStringLiteral("P1");
        in.first = kMonday;
        in.last = kMonday.addDays(4);
        TZeitSerie serie(db(), GetPrjTree());
        QVERIFY(serie.Create(in) > 0);
        const QDate wednesday = kMonday.addDays(2);
        const TKalenderRow row = LoadKalenderEntries(db(), {wednesday, wednesday, {}, {}, {}, {}}).value(0);
        QVERIFY(row.data.IdSerie > 0);
        QVERIFY(TKalenderKern::SerieDeleteQuestion(row).choices.contains(QStringLiteral("08.05.2024")));
        TKalenderKern kern;
        const TKalenderSerieDelete r = kern.DeleteSerieChoice(row, choice);
        QCOMPARE(int(r.step), step);
        QCOMPARE(r.outcome.kind, step == int(TKalenderSerieDelete::Step::Serie) ? Kind::Done : Kind::Allowed);
        QCOMPARE(zeitenRows().size(), left);
    }

    // The full day's project: the option's, the tree's only one, or one chosen from several;
    // what is found is kept as the option, none is told.
    void fullDayProject_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("vacation");
        QTest::addColumn<QString>("chosen");  // what the choice answers
        QTest::addColumn<QString>("prjNr");
        QTest::addColumn<int>("asked");       // choices offered, 0 not asked
        QTest::addColumn<int>("told");        // the text told, 0 none
        QTest::newRow("option") << "P1" << QStringList() << "PL" << "P1" << 0 << 0;
        QTest::newRow("the only one") << QString() << QStringList{"P1"} << "PL" << "P1" << 0 << 0;
        QTest::newRow("chosen of several") << QString() << QStringList{"P1", "PL"} << "PL" << "PL" << 2 << 0;
        QTest::newRow("choice cancelled") << QString() << QStringList{"P1", "PL"} << QString() << QString() << 2 << 0;
        QTest::newRow("none") << QString() << QStringList() << "PL" << QString() << 0 << 10410;
    }
    void fullDayProject()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, vacation);
        QFETCH(QString, chosen);
        QFETCH(QString, prjNr);
        QFETCH(int, asked);
        QFETCH(int, told);
        const auto cleanup = qScopeGuard([this] { ExecSql(db(), QStringLiteral("UPDATE Projekte SET Sonder = 0")); });
        for (const QString& nr : vacation)
            ExecQuery(db(), QStringLiteral("UPDATE Projekte SET Sonder = 1 WHERE PROJ_NR = :p"), {{QStringLiteral(":p"), nr}});
        GlobalVars().PrjUrlaub = option;
        const TKalenderKern kern;
        TKalenderFullDayProject p = kern.FullDayProject(1);
        QCOMPARE(p.choices.size(), asked);
        if (!p.choices.isEmpty()) {
            // the user's pick, kept as the option
            QVERIFY(p.prjNr.isEmpty());
            p.prjNr = chosen;
            QVERIFY(kern.KeepFullDayProject(1, p.prjNr).ok());
        }
        QCOMPARE(p.prjNr, prjNr);
        QCOMPARE(p.told.size(), told != 0 ? 1 : 0);
        if (told != 0)
            QCOMPARE(p.told.first().textNumber, told);
        QCOMPARE(GlobalVars().PrjUrlaub, prjNr);
    }

    // The full day's employee: the one shown alone without asking, else the one chosen under the
    // code's header; a cancelled choice is none.
    void fullDayEmployee_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("kuerzel");
        QTest::addColumn<int>("header");  // the text asked under, 0 not asked
        QTest::newRow("shown alone") << "'CD'" << 1 << "EF" << "CD" << 0;
        QTest::newRow("vacation chosen") << "*" << 1 << "EF" << "EF" << 10420;
        QTest::newRow("sickness chosen") << "*" << 2 << "EF" << "EF" << 10421;
        QTest::newRow("choice cancelled") << "*" << 2 << QString() << QString() << 10421;
    }
    void fullDayEmployee()
    {
        QFETCH(QString, selection);
        QFETCH(int, code);
        QFETCH(QString, chosen);
        QFETCH(QString, kuerzel);
        QFETCH(int, header);
        TKalenderKern kern;
        kern.SetEmployees(selection, false, QStringLiteral("AB"));
        const TKalenderFullDayEmployee e = kern.FullDayEmployee(code);
        QCOMPARE(e.header, header ? SprachStrings()->LoadStr(header) : QString());
        QCOMPARE(e.kuerzel.isEmpty(), header != 0);
        // asked under the header: the user's pick
        QCOMPARE(e.kuerzel.isEmpty() ? chosen : e.kuerzel, kuerzel);
    }

    // The window's section: what the core keeps (current project, filter for the calendar too)
    // is taken by the core and written back from it; the window's own state travels through.
    void windowState()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("fenster.ini"));
        {
            TKalenderKern kern;
            kern.SetAktProjekt(QStringLiteral("P1"), QStringLiteral("Bau"));
            kern.SetFilterAuchKalender(true);
            TExtIniFile ini(QString(), file, TExtIniTyp::teInifile);
            kern.WriteWindowState(ini, QStringLiteral("FrmKlnd"), false, false, true);
        }
        TKalenderKern kern;
        TExtIniFile ini(QString(), file, TExtIniTyp::teInifile);
        const TKalenderWindowState s = kern.ReadWindowState(ini, QStringLiteral("FrmKlnd"), true, true);
        QCOMPARE(kern.AktProjekt(), QStringLiteral("P1"));
        QCOMPARE(kern.AktPrjBez(), QStringLiteral("Bau"));
        QVERIFY(kern.FilterAuchKalender());
        QVERIFY(!s.zoom);
        QVERIFY(!s.checkPausenInSideBar);
        QVERIFY(s.toolPanelHidden);
        // a section never written keeps the window's defaults and the core's state
        TKalenderKern fresh;
        const TKalenderWindowState d = fresh.ReadWindowState(ini, QStringLiteral("Andere"), true, true);
        QVERIFY(d.zoom && d.checkPausenInSideBar && !d.toolPanelHidden);
        QVERIFY(fresh.AktProjekt().isEmpty());
        QVERIFY(!fresh.FilterAuchKalender());
    }

    // The shown days of each view around a Wednesday, the planner's arrows and the units.
    void view_data()
    {
        QTest::addColumn<int>("ansicht");
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<int>("positions");
        QTest::addColumn<int>("selPos");
        QTest::addColumn<int>("prevTip");
        QTest::addColumn<QDate>("next");
        const QDate wednesday = kMonday.addDays(2);
        QTest::newRow("day") << 0 << wednesday << 1 << 0 << 5301 << wednesday.addDays(1);
        QTest::newRow("work week") << 1 << kMonday << 5 << 2 << 5303 << wednesday.addDays(7);
        QTest::newRow("week") << 2 << kMonday << 7 << 2 << 5303 << wednesday.addDays(7);
    }
    void view()
    {
        QFETCH(int, ansicht);
        QFETCH(QDate, firstDay);
        QFETCH(int, positions);
        QFETCH(int, selPos);
        QFETCH(int, prevTip);
        QFETCH(QDate, next);
        const QDate wednesday = kMonday.addDays(2);
        const TKalenderView v = KalenderView(wednesday, ansicht);
        QCOMPARE(v.firstDay, firstDay);
        QCOMPARE(v.lastDay, firstDay.addDays(positions - 1));
        QCOMPARE(v.captions.size(), positions);
        QCOMPARE(v.selPos, selPos);
        QCOMPARE(v.prevTip, SprachStrings()->LoadStr(prevTip).replace(QStringLiteral("/n"), QStringLiteral("\n")));
        QVERIFY(!v.periodText.isEmpty());
        QCOMPARE(KalenderStepDay(wednesday, ansicht, true), next);
        QCOMPARE(KalenderStepDay(next, ansicht, false), wednesday);
        QCOMPARE(KalenderUnitOf(KalenderUnits().at(KalenderUnitIndex(30))), 30);
        QCOMPARE(KalenderUnitIndex(7), 0);
    }

    // Which filters the entry query of the shown days takes: the window's filter while active,
    // the quick filter while it counts for the calendar too; a failed query releases the filter.
    void loadInput_data()
    {
        QTest::addColumn<bool>("filterActive");
        QTest::addColumn<bool>("auchKalender");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<bool>("quick");
        QTest::newRow("none") << false << false << false << false;
        QTest::newRow("window filter") << true << false << true << false;
        QTest::newRow("quick filter for the calendar") << false << true << false << true;
        QTest::newRow("both") << true << true << true << true;
    }
    void loadInput()
    {
        QFETCH(bool, filterActive);
        QFETCH(bool, auchKalender);
        QFETCH(bool, extended);
        QFETCH(bool, quick);
        TKalenderKern kern;
        QVERIFY(!kern.SetQuickFilters({QStringLiteral("(PROJ_NR = :q)"), {}}, {QStringLiteral("(KUERZEL = :q)"), {}}));
        QCOMPARE(kern.SetFilterAuchKalender(auchKalender), auchKalender);
        QVERIFY(!kern.SetFilterAuchKalender(auchKalender));  // unchanged
        QCOMPARE(kern.SetQuickFilters({QStringLiteral("(PROJ_NR = :q)"), {}}, {QStringLiteral("(KUERZEL = :q)"), {}}), auchKalender);
        kern.SetFilterActive(filterActive);
        kern.SetEmployees(QStringLiteral("'CD'"), false, QStringLiteral("AB"));
        const TKalenderLoadInput in = kern.LoadInput(kMonday, kMonday.addDays(4), QStringLiteral("AB"), {QStringLiteral("(ANZAHL > 1)"), {}});
        QCOMPARE(in.selectedMa, QStringLiteral("'CD'"));
        QVERIFY(!in.nurEigene);
        QCOMPARE(!in.filters.extended.sql.isEmpty(), extended);
        QCOMPARE(!in.filters.quickZeiten.sql.isEmpty(), quick);
        QCOMPARE(!in.filters.quickPausen.sql.isEmpty(), quick);
        QCOMPARE(kern.QuickFilterShown(), quick);
        QCOMPARE(kern.ReleaseFilter(), filterActive);
        QVERIFY(!kern.ReleaseFilter());
        QVERIFY(kern.LoadInput(kMonday, kMonday, {}, {QStringLiteral("(ANZAHL > 1)"), {}}).filters.extended.sql.isEmpty());
    }

    // The employees shown: one alone (own entries, the read filter, a selection of one) is the
    // employee of new entries and the pause check; else new entries are the user's and the
    // check reads the selection. The picker's answer keeps the selection with own entries only.
    void employees_data()
    {
        QTest::addColumn<QString>("filterR");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("nurEigene");
        QTest::addColumn<QString>("entryEmployee");
        QTest::addColumn<QString>("checked");
        QTest::newRow("own entries") << QString() << "*" << true << "AB" << "AB";
        QTest::newRow("all") << QString() << "*" << false << "AB" << "*";
        QTest::newRow("one chosen") << QString() << "'CD'" << false << "CD" << "CD";
        QTest::newRow("two chosen") << QString() << "'CD','EF'" << false << "AB" << "'CD','EF'";
    }
    void employees()
    {
        QFETCH(QString, filterR);
        QFETCH(QString, selection);
        QFETCH(bool, nurEigene);
        QFETCH(QString, entryEmployee);
        QFETCH(QString, checked);
        TKalenderKern kern;
        kern.SetRechte({filterR, {}, {}, {}});
        kern.SetEmployees(selection, nurEigene, QStringLiteral("AB"));
        QCOMPARE(kern.EntryEmployee(QStringLiteral("AB")), entryEmployee);
        QCOMPARE(CheckPausenEmployees(kern.EinUser(), kern.KalSelectedMa()), checked);
        QCOMPARE(kern.StatusInput(QStringLiteral("AB"), cslExt, kMonday, 5, kMonday).einUser.einUser, kern.EinUser().einUser);
        QCOMPARE(MonthSumStale(kern.EinUser(), kMonday, 4), kern.EinUser().nurEinUser);
        QCOMPARE(MonthSumStale(kern.EinUser(), kMonday, 5), false);
        QCOMPARE(EmployeeChoice(selection, QStringLiteral("AB"), true), selection);
        QCOMPARE(EmployeeChoice(selection, QString(), false), QStringLiteral("*"));
        QCOMPARE(EmployeeChoice(selection, QStringLiteral("'CD'"), false), QStringLiteral("'CD'"));
    }

    // The pause check shows itself in its place while switched on and not hidden by the user.
    void checkPausenShow_data()
    {
        QTest::addColumn<bool>("doCheck");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("sideBar");
        QTest::addColumn<int>("mode");
        QTest::newRow("in the side panel") << true << false << false << true << 1;
        QTest::newRow("in its dialog") << true << false << false << false << 2;
        QTest::newRow("already shown") << true << true << false << true << 0;
        QTest::newRow("hidden by the user") << true << false << true << true << 0;
        QTest::newRow("switched off") << false << false << false << true << 0;
    }
    void checkPausenShow()
    {
        QFETCH(bool, doCheck);
        QFETCH(bool, shown);
        QFETCH(bool, hidden);
        QFETCH(bool, sideBar);
        QFETCH(int, mode);
        Global()->CheckPausen.DoCheck = doCheck;
        QCOMPARE(CheckPausenAutoShow(shown, hidden, sideBar), mode);
        QCOMPARE(CheckPausenMode(false, sideBar), 0);
        QCOMPARE(CheckPausenMode(true, sideBar), sideBar ? 1 : 2);
    }

    // Showing the check in one place takes it from the other; hidden takes it from both.
    void checkPausenPlan_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("closeDialog");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("inSideBar");
        QTest::newRow("hidden") << 0 << true << true << false << false;
        QTest::newRow("in the side panel") << 1 << true << false << true << true;
        QTest::newRow("in its dialog") << 2 << false << true << true << false;
    }
    void checkPausenPlan()
    {
        QFETCH(int, mode);
        QFETCH(bool, closeDialog);
        QFETCH(bool, dropFrame);
        QFETCH(bool, show);
        QFETCH(bool, inSideBar);
        const TCheckPausenPlan plan = CheckPausenPlan(mode);
        QCOMPARE(plan.closeDialog, closeDialog);
        QCOMPARE(plan.dropFrame, dropFrame);
        QCOMPARE(plan.show, show);
        QCOMPARE(plan.inSideBar, inSideBar);
    }

    // The look of the days: the weekend's and a holiday's colour; a series' progress past a month.
    void dayLook()
    {
        TGlobal& g = *Global();
        g.Colors.clKalWeekend = 0x111111;
        g.Colors.clKalHoliday = 0x222222;
        QCOMPARE(DayBackgroundColor(g, kMonday, QString()), -1);
        QCOMPARE(DayBackgroundColor(g, kMonday.addDays(5), QString()), 0x111111);
        TSerieInput in;
        in.first = kMonday;
        in.last = kMonday.addDays(31);
        QVERIFY(!SerieShowsProgress(in));
        in.last = kMonday.addDays(32);
        QVERIFY(SerieShowsProgress(in));
    }

    // A stored entry as the planner shows it: its place, the caption only when shown, and the
    // lines of its text without the empty ones.
    void shownItem()
    {
        TKalenderRow row;
        row.day = kMonday.addDays(1);
        row.data.Typ = ztArbeit;
        row.data.PrjNr = QStringLiteral("P1");
        row.data.ProjBez = QStringLiteral("Bürobau");
        row.data.Kuerzel = QStringLiteral("AB");
        row.data.StartTime = 8 / 24.0;
        row.data.EndTime = 12.5 / 24.0;
        TCalendarOptions options;
        options.ShowCalItemTitle = false;
        TKalenderShownItem s = KalenderShownItem(row, kMonday, options);
        QCOMPARE(s.pos, 1);
        QCOMPARE(s.startMin, 480);
        QCOMPARE(s.endMin, 750);
        QVERIFY(!s.captionVisible);
        QVERIFY(s.caption.isEmpty());
        QCOMPARE(s.text.split(QLatin1Char('\n')).mid(1), (QStringList{"Bürobau", "AB"}));
        options.ShowCalItemTitle = true;
        s = KalenderShownItem(row, kMonday, options);
        QVERIFY(s.captionVisible);
        QVERIFY(!s.caption.isEmpty());
    }
};

VARODAN_TEST_GUILESS_MAIN(TestKalenderKern)

#include "tst_KalenderKern.moc"

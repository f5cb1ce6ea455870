// The options dialog's rules without widgets or database: the page tree, the right, the
// option-row conversions, the opener's reactions and the extras commands' rules.
#include "DateFunctions.h"
#include "ExtrasWork.h"
#include "Global.h"
#include "OptionFieldMetaType.h"
#include "OptionFields.h"
#include "OptionPages.h"
#include "OptionRows.h"
#include "OptionSheetControls.h"
#include "OptionenReactions.h"
#include "SqlDialect.h"
#include "TestMain.h"

#include <QMap>
#include <QSet>
#include <QTest>
#include <QTime>

#include <algorithm>
#include <vector>


namespace {

// Records the reactions in order; answers questions with the given answer.
class RecordingOpener final : public TOptionenOpener {
public:
    // Text numbers and flags are part of the entry, as in "ask 1015" or "log 0", so comparing the
    // list checks which reactions came, with what arguments and in what order.
    QStringList calls;
    // One answer serves for whatever is asked during a run; it is "no" unless a test sets it.
    bool yes = false;
    // Returned by CalendarOpen, which leaves no entry in calls; expected lists therefore do not
    // show that it was asked.
    bool calendar = false;

    void ReopenDatabase() override { calls << QStringLiteral("reopen"); }
    bool AskYesNo(int textNumber) override
    {
        calls << QStringLiteral("ask %1").arg(textNumber);
        return yes;
    }
    void EndProgram() override { calls << QStringLiteral("end"); }
    void ShowText(int textNumber) override { calls << QStringLiteral("text %1").arg(textNumber); }
    void SaveSortNumbers() override { calls << QStringLiteral("sort"); }
    bool CalendarOpen() const override { return calendar; }
    void CalendarReadFonts() override { calls << QStringLiteral("fonts"); }
    void CalendarReload() override { calls << QStringLiteral("reload"); }
    void CalendarRefresh() override { calls << QStringLiteral("refresh"); }
    // A bool passed to arg is written as 0 or 1, hence "log 0" in the expected lists.
    void CalendarSetLog(bool on) override { calls << QStringLiteral("log %1").arg(on); }
    void RefreshDataWindowColors() override { calls << QStringLiteral("datwin"); }
    void ApplyMenuStyle() override { calls << QStringLiteral("style"); }
    void SwitchLanguage(const QString& code) override { calls << QStringLiteral("lang ") + code; }
    void ShowSollStunden() override { calls << QStringLiteral("soll"); }
};

}  // namespace

// Most tests come as a pair: the _data slot fills a table and Qt Test runs the slot of the plain
// name once for each row. Nothing is carried from row to row; the tests build their trees,
// snapshots and openers anew. The order of the slots does not matter for initTestCase and
// cleanupTestCase, which Qt Test runs first and last.
class TstOptionRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sheetLayout_data();
    void sheetLayout();
    void cleanupTestCase();
    void pageTreeInPreOrder();
    void startPage_data();
    void startPage();
    void recht_data();
    void recht();
    void pageHeader_data();
    void pageHeader();
    void everyControlRowOnAPage();
    void conversions_data();
    void conversions();
    void invalidTimes_data();
    void invalidTimes();
    void calRefresherfRows_data();
    void calRefresherfRows();
    void languageCode_data();
    void languageCode();
    void reactions_data();
    void reactions();
    void exportFileName_data();
    void exportFileName();
    void refusals();
    void extrasCommandRefusals_data();
    void extrasCommandRefusals();
    void windowsToOpen_data();
    void windowsToOpen();
    void favouritesFilter();
};

void TstOptionRules::initTestCase()
{
    SetGlobal(std::make_unique<TGlobal>());
    SetFirma(std::make_unique<TFirma>());
}

void TstOptionRules::cleanupTestCase()
{
    SetGlobal(nullptr);
    SetFirma(nullptr);
}

// Turns the tree into one string per node, so a single comparison covers order, names, IDs, texts
// and the office flag. Headers are put in brackets to tell them from pages.
void TstOptionRules::pageTreeInPreOrder()
{
    // The pre-order list holds plain pointers to the nodes, so the tree has to live as long as
    // they are used.
    const auto root = BuildOptionPageTree();
    QStringList seen;
    for (const TOptionPage* p : OptionPagesPreOrder(*root))
        seen << (p->isHeader ? QStringLiteral("[%1|%2]").arg(p->Text).arg(p->isBuero)
                             : QStringLiteral("%1 %2 %3 %4").arg(p->Name).arg(p->Id).arg(p->Text).arg(p->isBuero));
    // "1.01 1 Daten 1" is the page named 1.01 with ID 1, text Daten and the office flag set. A
    // header's flag says nothing about its pages: Kalender has 0 while 1.05 below it has 1.
    const QStringList want = {
        "[Arbeitsplatzeinstellungen|1]", "1.01 1 Daten 1", "1.03 6 Allgemein 1", "[Kalender|0]",
        "1.05 8 Eingaben 1", "2.03 14 Ansicht 0", "1.06 9 Sortierung 1", "1.09 25 Feiertage 1",
        "2.01.01 11 Tabellen 0", "2.02 13 Oberfläche 0", "2.04 15 Farben 0", "2.06 24 Login 0",
        "[Sonstiges|0]", "3.03 18 Wartung 0"};
    QCOMPARE(seen, want);
    // Headers show the empty sheet; every page has its own sheet.
    QStringList sheetTags;
    for (const TOptionSheetDef& d : OptionSheetDefs())
        sheetTags << QString::number(d.tag);
    for (const TOptionPage* p : OptionPagesPreOrder(*root)) {
        // Checked in both directions: a header with a sheet of its own fails, and so does a page
        // that would show the empty sheet.
        QCOMPARE(OptionSheetTagOf(*p) == kEmptySheetTag, p->isHeader);
        QVERIFY(sheetTags.contains(QString::number(OptionSheetTagOf(*p))));
    }
    QCOMPARE(QString::fromUtf8(OptionSheetDefs().last().caption), QStringLiteral("99-Leer"));
}

// IDs that belong to no page, here 31, -1 and 0, lead to the first page 1.01 instead of an error.
void TstOptionRules::startPage_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("page");
    QTest::newRow("calendar view") << 14 << "2.03";
    QTest::newRow("maintenance") << 18 << "3.03";
    QTest::newRow("unknown id") << 31 << "1.01";
    QTest::newRow("none") << -1 << "1.01";
    QTest::newRow("empty sheet's tag") << 0 << "1.01";
}

void TstOptionRules::startPage()
{
    QFETCH(int, id);
    QFETCH(QString, page);
    const auto root = BuildOptionPageTree();
    QCOMPARE(StartOptionPage(*root, id)->Name, page);
    // FindOptionPage reports an unknown ID with null where StartOptionPage falls back. For 14 the
    // page is 2.03, so it must be found; for 31 it is 1.01 and the ID is not 1, so the result must
    // be null. The last part covers 1.01 itself, which is a real page.
    QCOMPARE(FindOptionPage(*root, id) != nullptr, page != QLatin1String("1.01") || id == 1);
}

// The stored value packs two things: 100 is added when the overview is restricted, and the rest is
// the right. So 105 gives right 5 with the restriction, and 100 gives right 0, which is full
// access, with it. The restriction alone does not disable the office pages.
void TstOptionRules::recht_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("recht");
    QTest::addColumn<bool>("ohneUeberstunden");
    QTest::addColumn<bool>("bueroDisabled");
    QTest::newRow("0 full") << 0 << 0 << false << false;
    QTest::newRow("1 read") << 1 << 1 << false << true;
    QTest::newRow("5") << 5 << 5 << false << true;
    QTest::newRow("105 overview restricted") << 105 << 5 << true << true;
    QTest::newRow("100 full, overview restricted") << 100 << 0 << true << false;
}

void TstOptionRules::recht()
{
    QFETCH(int, value);
    QFETCH(int, recht);
    QFETCH(bool, ohneUeberstunden);
    QFETCH(bool, bueroDisabled);
    const TOptionenRecht r = ApplyOptionenRecht(value);
    QCOMPARE(r.Recht, recht);
    QCOMPARE(r.ohneUeberstunden, ohneUeberstunden);
    // The project colours are hidden under the same condition that disables the office pages, so
    // one column serves for both.
    QCOMPARE(r.prjColorsHidden, bueroDisabled);
    for (const char* page : {"1.01", "1.03", "1.05", "1.06"})
        QCOMPARE(OptionPageDisabled(r, QLatin1String(page)), bueroDisabled);
    // Page 1.09 stays enabled although the tree gives it the office flag; the other three do not
    // have that flag. The flag alone therefore does not decide.
    for (const char* page : {"2.03", "1.09", "2.02", "3.03"})
        QVERIFY(!OptionPageDisabled(r, QLatin1String(page)));
    // The way back: right 5 with the restriction becomes 5 + 100 = 105, without it 5. These two
    // lines do not depend on the row.
    QCOMPARE(OptionenRechtOf(5, 1), 105);
    QCOMPARE(OptionenRechtOf(5, 0), 5);
}

// The note "nur Lesen" and the highlight belong to right 1 on an office page. Right 5 on such a
// page keeps the plain header, and a workstation page shows no note even with right 1.
void TstOptionRules::pageHeader_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("recht");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("gradient");
    QTest::addColumn<int>("background");  // 0xRRGGBB
    QTest::newRow("office page, full right") << 1 << 0 << "Daten" << -1 << 0xE7E7E7;
    // The two colours hold the same three bytes in opposite order: 7400702 is 0x70ECFE, and the
    // background is 0xFEEC70. The grey in the next row reads the same either way.
    QTest::newRow("office page, read only") << 1 << 1 << "Daten - nur Lesen" << 7400702 << 0xFEEC70;
    QTest::newRow("workstation page, read only") << 13 << 1 << "Oberfläche" << 0xC0C0C0 << 0xC0C0C0;
    QTest::newRow("office page, right 5") << 6 << 5 << "Allgemein" << -1 << 0xE7E7E7;
}

void TstOptionRules::pageHeader()
{
    QFETCH(int, id);
    QFETCH(int, recht);
    QFETCH(QString, text);
    QFETCH(int, gradient);
    const auto root = BuildOptionPageTree();
    // The page is dereferenced unchecked, so the IDs in the table have to exist in the tree.
    const TOptionHeader h = OptionPageHeader(*FindOptionPage(*root, id), recht);
    QCOMPARE(h.text, text);
    QCOMPARE(h.gradientStart, gradient);
    // QTEST fetches the expected value from the named column itself, so no QFETCH for it is
    // needed.
    QTEST(h.background, "background");
}

void TstOptionRules::everyControlRowOnAPage()
{
    const auto root = BuildOptionPageTree();
    QStringList pages;
    for (const TOptionPage* p : OptionPagesPreOrder(*root))
        pages << p->Name;
    QSet<TOptionField> fields;
    for (const TOptionRow& r : OptionRows()) {
        QVERIFY2(pages.contains(r.page), qPrintable(r.page));
        // A field may stand in one row only, since rows are looked up by field; a second row for
        // it could not be reached that way.
        QVERIFY2(r.field != TOptionField::None && !fields.contains(r.field), qPrintable(r.key));
        fields.insert(r.field);
        // Compares addresses, not contents: the lookup has to return the entry of this same table
        // and not a copy.
        QCOMPARE(FindOptionRow(r.field), &r);
        // Loading needs the getter and saving the setter, so a row with one of them missing is
        // incomplete.
        QVERIFY(r.get && r.set);
    }
}

// Each row goes one way and back: the option's value, what the control shows for it, and what that
// shown value saves. The last need not equal the first, because a value without an entry in the
// list is replaced.
void TstOptionRules::conversions_data()
{
    using F = TOptionField;
    QTest::addColumn<TOptionField>("field");
    QTest::addColumn<QVariant>("option");
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<QVariant>("saved");  // what the shown value saves
    // There is no entry for 20, so the first one is shown and saving stores 5 in place of 20.
    QTest::newRow("unit 20 shows the first entry") << F::GlobalKalenderUnit << QVariant(20) << QVariant("5 min") << QVariant(5);
    QTest::newRow("unit 30") << F::GlobalKalenderUnit << QVariant(30) << QVariant("30 min") << QVariant(30);
    // The value 1 must not match an entry that merely begins with that digit.
    QTest::newRow("unit 1 is no 10") << F::GlobalKalenderUnit << QVariant(1) << QVariant("5 min") << QVariant(5);
    // Hours are kept as a decimal number and shown as a time: 8.5 is 8 hours and 0.5 * 60 = 30
    // minutes, so "08:30". Likewise a duration of 0.75 becomes "00:45".
    QTest::newRow("start hours as time") << F::WorkdayStart0 << QVariant(8.5) << QVariant("08:30") << QVariant(8.5);
    QTest::newRow("zoom end") << F::CalZoomEnd << QVariant(18.0) << QVariant("18:00") << QVariant(18.0);
    QTest::newRow("pause duration") << F::StandardPauseDuration << QVariant(0.75) << QVariant("00:45") << QVariant(0.75);
    // The control shows the opposite of the option: true appears unticked, and unticked saves
    // true.
    QTest::newRow("work database ticked unless test") << F::UseTestDatDir << QVariant(true) << QVariant(false)
                                                      << QVariant(true);
    // This option holds a QTime, not a number of hours, so text of the same form has to be saved
    // as another type than for the start of a workday.
    QTest::newRow("pause start as time") << F::StandardPauseStart << QVariant(QTime(12, 30)) << QVariant("12:30")
                                         << QVariant(QTime(12, 30));
    QTest::newRow("colour as is") << F::ColorKalHoliday << QVariant(7303167) << QVariant(7303167) << QVariant(7303167);
}

void TstOptionRules::conversions()
{
    QFETCH(TOptionField, field);
    QFETCH(QVariant, option);
    QFETCH(QVariant, shown);
    QFETCH(QVariant, saved);
    // Dereferenced unchecked, so a field used in the table needs an option row.
    const TOptionRow& row = *FindOptionRow(field);
    QCOMPARE(OptionToControl(row, option), shown);
    // Starts from the shown value and not from the option, as saving an untouched control would.
    QCOMPARE(ControlToOption(row, shown), saved);
}

// Bad input ends in an exception, while a cleared field depends on its kind: a start time refuses
// it, a duration or a pause in hours takes it as 0. Where throws is true the hours column is not
// looked at.
void TstOptionRules::invalidTimes_data()
{
    using F = TOptionField;
    QTest::addColumn<TOptionField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<double>("hours");
    QTest::newRow("cleared start") << F::WorkdayStart2 << ":" << true << 0.0;
    QTest::newRow("empty start") << F::WorkdayStart2 << "" << true << 0.0;
    // The form is right but the hour is out of range, and that is refused too. The same holds for
    // a duration of 25:00 below, although it is a length and not a time of day.
    QTest::newRow("start 25:00") << F::WorkdayStart2 << "25:00" << true << 0.0;
    QTest::newRow("zoom start bad") << F::CalZoomStart << "ab:cd" << true << 0.0;
    QTest::newRow("cleared pause start") << F::StandardPauseStart << ":" << true << 0.0;
    QTest::newRow("cleared pause duration saves 0") << F::StandardPauseDuration << "" << false << 0.0;
    // The decimal comma is accepted: "0,5" is saved as 0.5 hours.
    QTest::newRow("pause number, comma") << F::WorkdayBreak0 << "0,5" << false << 0.5;
    QTest::newRow("pause duration letters") << F::StandardPauseDuration << "zz" << true << 0.0;
    QTest::newRow("pause duration 25:00") << F::StandardPauseDuration << "25:00" << true << 0.0;
    QTest::newRow("pause number, not a number") << F::WorkdayBreak0 << "x" << true << 0.0;
    // The text has to be a number as a whole; the leading 1 is not taken on its own.
    QTest::newRow("pause number, digits then letters") << F::WorkdayBreak0 << "1abc" << true << 0.0;
    QTest::newRow("pause number, cleared") << F::WorkdayBreak0 << "" << false << 0.0;
}

void TstOptionRules::invalidTimes()
{
    QFETCH(TOptionField, field);
    QFETCH(QString, text);
    QFETCH(bool, throws);
    QFETCH(double, hours);
    const TOptionRow& row = *FindOptionRow(field);
    if (throws) {
        // The type matters: an exception of another kind, or none, fails the row.
        QVERIFY_THROWS_EXCEPTION(ConvertError, ControlToOption(row, text));
    } else {
        QCOMPARE(ControlToOption(row, text).toDouble(), hours);
    }
}

// The rows are samples for both answers, not the full list of fields. An option that changes what
// the calendar draws needs its own row here when it is added.
void TstOptionRules::calRefresherfRows_data()
{
    using F = TOptionField;
    QTest::addColumn<TOptionField>("field");
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("start") << F::WorkdayStart3 << true;
    QTest::newRow("pause") << F::WorkdayBreak6 << true;
    QTest::newRow("workday") << F::Workday5 << true;
    QTest::newRow("status line") << F::CalShowStatusLine << true;
    QTest::newRow("zoom") << F::CalZoomStart << true;
    QTest::newRow("title shown") << F::ShowCalItemTitle << true;
    QTest::newRow("title content") << F::CalItemTitle << true;
    QTest::newRow("overlap check") << F::CalCheckOverlap << false;
    QTest::newRow("standard pause") << F::UseStandardPause << false;
    QTest::newRow("other page") << F::NewRecordDefault << false;
}

void TstOptionRules::calRefresherfRows()
{
    QFETCH(TOptionField, field);
    QFETCH(bool, refreshes);
    QCOMPARE(RowRefreshesCalendar(*FindOptionRow(field)), refreshes);
}

// The result is "ger" or "eng". German is recognised in upper case as well and saved in lower
// case; another code such as "fra" becomes "eng" when the English file ships. Without that file
// "eng" falls back to "ger".
void TstOptionRules::languageCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("engShips");
    QTest::addColumn<QString>("saved");
    QTest::newRow("ger") << "ger" << true << "ger";
    QTest::newRow("GER") << "GER" << false << "ger";
    QTest::newRow("eng with its file") << "eng" << true << "eng";
    QTest::newRow("eng without its file") << "eng" << false << "ger";
    QTest::newRow("other code") << "fra" << true << "eng";
}

void TstOptionRules::languageCode()
{
    QFETCH(QString, code);
    QFETCH(bool, engShips);
    QFETCH(QString, saved);
    QCOMPARE(SavedLanguageCode(code, engShips), saved);
}

// The change column holds words joined by "+", which reactions turns into differences between two
// snapshots or into flags of the outcome. A new word needs a branch there, or it changes nothing.
// The calls column is the full list in order.
void TstOptionRules::reactions_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("calendar");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("calls");
    // With an open calendar "log 0" comes last in the list, even when nothing changed or the
    // dialog was cancelled. Without a calendar it is missing.
    QTest::newRow("nothing changed") << "" << false << true << false << QStringList{"log 0"};
    QTest::newRow("nothing, no calendar") << "" << true << false << false << QStringList{};
    QTest::newRow("database") << "database" << true << false << false << QStringList{"reopen"};
    // After "yes" the program ends and no further reaction follows. After "no", in the next row,
    // the remaining changes are still handled, so the colour's text 1014 comes after the question.
    QTest::newRow("port, yes ends") << "port" << true << false << true << QStringList{"ask 1015", "end"};
    QTest::newRow("port, no goes on") << "port+color" << true << false << false << QStringList{"ask 1015", "text 1014"};
    QTest::newRow("server host") << "host" << true << false << true << QStringList{"ask 1016", "end"};
    QTest::newRow("background colour") << "color" << true << false << false << QStringList{"text 1014"};
    QTest::newRow("sort parameters") << "sort" << true << false << false << QStringList{"sort"};
    // The weekend colour makes the calendar reload, while the colour for outside hours in the next
    // row needs just a refresh. Without an open calendar neither call is made.
    QTest::newRow("calendar colour") << "weekend" << true << true << false << QStringList{"reload", "log 0"};
    QTest::newRow("outside hours colour") << "ausserhalb" << true << true << false << QStringList{"refresh", "log 0"};
    QTest::newRow("calendar colour, no calendar") << "weekend" << true << false << false << QStringList{};
    QTest::newRow("CalRefresherf") << "calRefresh" << true << true << false << QStringList{"refresh", "log 0"};
    QTest::newRow("fonts") << "fonts" << true << true << false << QStringList{"fonts", "log 0"};
    // The fonts were changed, but ok is false, so they are not read again.
    QTest::newRow("fonts after cancel") << "fonts" << false << true << false << QStringList{"log 0"};
    QTest::newRow("table colours") << "datwin" << true << false << false << QStringList{"datwin"};
    QTest::newRow("menu style") << "style" << true << false << false << QStringList{"style"};
    // The order counts: the language is switched before the text is shown.
    QTest::newRow("language") << "lang" << true << false << false << QStringList{"lang eng", "text 10500"};
    QTest::newRow("holidays") << "holidays" << true << false << false << QStringList{"text 1018", "soll"};
    // The new database takes precedence: it is reopened, and the text and target hours that a
    // holiday change brings on its own are left out.
    QTest::newRow("holidays, other database") << "holidays+database" << true << false << false << QStringList{"reopen"};
}

void TstOptionRules::reactions()
{
    QFETCH(QString, change);
    QFETCH(bool, ok);
    QFETCH(bool, calendar);
    QFETCH(bool, yes);
    QFETCH(QStringList, calls);
    // The second snapshot starts as a copy of the first, so the two differ in the fields named by
    // the row and nowhere else. The program's own settings are not touched.
    const TOptionenSnapshot before = TakeOptionenSnapshot();
    TOptionenSnapshot after = before;
    TOptionenOutcome outcome;
    outcome.ok = ok;
    for (const QString& c : change.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        if (c == QLatin1String("database"))
            after.database = QStringLiteral("Andere");
        else if (c == QLatin1String("port"))
            after.udpPort = before.udpPort + 1;
        else if (c == QLatin1String("host"))
            after.serverHost = QStringLiteral("server2");
        else if (c == QLatin1String("color"))
            after.color = before.color + 1;
        else if (c == QLatin1String("sort"))
            after.sort.PrjSortTyp = pstNumeric;
        else if (c == QLatin1String("weekend"))
            after.kalWeekend = 1;
        else if (c == QLatin1String("ausserhalb"))
            after.kalAusserhalb = 1;
        else if (c == QLatin1String("calRefresh"))
            outcome.calRefresh = true;
        else if (c == QLatin1String("fonts"))
            outcome.fontChanged = true;
        else if (c == QLatin1String("datwin"))
            after.useAlternateColor = !before.useAlternateColor;
        else if (c == QLatin1String("style"))
            after.menuStyle = QStringLiteral("Office");
        else if (c == QLatin1String("lang"))
            after.langCode = QStringLiteral("eng");
        else if (c == QLatin1String("holidays"))
            outcome.holidaysChanged = true;
    }
    RecordingOpener opener;
    opener.calendar = calendar;
    opener.yes = yes;
    // The reactions reach the outside through the opener, so its list is what the test can
    // compare.
    ReactToOptions(before, after, outcome, opener);
    QCOMPARE(opener.calls, calls);
}

void TstOptionRules::exportFileName_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "Personal" << "Tab_Personal.csv";
    QTest::newRow("slash made a sub-folder") << "Projekte/Aufträge" << "Tab_ProjekteAufträge.csv";
    // The colon, quotes, angle brackets, bar, star and question mark are dropped without a
    // replacement, while the spaces stay: what is left is "A B C".
    QTest::newRow("forbidden characters") << "A: \"B\" <C>|*?" << "Tab_A B C.csv";
    // The slash goes as in the row above with Projekte, and dots at the front are dropped as well,
    // which leaves "x".
    QTest::newRow("dots in front") << "../x" << "Tab_x.csv";
}

void TstOptionRules::exportFileName()
{
    QFETCH(QString, caption);
    QFETCH(QString, file);
    // The extension is passed without its dot. The prefix "Tab_" comes from the function, not from
    // the caption.
    QCOMPARE(ExportTableFileName(caption, QStringLiteral("csv")), file);
    QCOMPARE(ExportTableFilter({QStringLiteral("csv"), QStringLiteral("txt")}),
             QStringLiteral("CSV-Dateien (*.csv);;Textdateien (*.txt)"));
}

// A refusal is the number of the text to show, and 0 means the command may run. For the parameters
// the checks have an order: an open child window (6318) comes before use by others (6319), and the
// missing right (2275) is reported last. The rights 2 and -1 refuse; 0 and 1 pass.
void TstOptionRules::refusals()
{
    QCOMPARE(EditParamDefsRefusal(true, true, 2), 6318);
    QCOMPARE(EditParamDefsRefusal(false, true, 2), 6319);
    QCOMPARE(EditParamDefsRefusal(false, false, 2), 2275);
    QCOMPARE(EditParamDefsRefusal(false, false, -1), 2275);
    QCOMPARE(EditParamDefsRefusal(false, false, 1), 0);
    QCOMPARE(EditParamDefsRefusal(false, false, 0), 0);
    QCOMPARE(ExportZeitenRefusal(2), 2277);
    QCOMPARE(ExportZeitenRefusal(-1), 2277);
    QCOMPARE(ExportZeitenRefusal(1), 0);
    QCOMPARE(ExportTabelleRefusal(true), 2277);
    QCOMPARE(FavoritenRefusal(true), 2273);
    QCOMPARE(FavoritenRefusal(false), 0);
    // The names are compared without regard to case, so "Test" and "test" count as the same and no
    // switch is needed.
    QVERIFY(!SwitchToTestNeeded(QStringLiteral("Test"), QStringLiteral("test")));
    QVERIFY(SwitchToWorkNeeded(QStringLiteral("Test"), QStringLiteral("Pellix")));
}

// Each command looks at its own area. The rows named "other area" give a refusing right to a
// different one and expect 0, so a command that asks for the wrong area is noticed.
void TstOptionRules::extrasCommandRefusals_data()
{
    // rights: "area=right" pairs; an area not listed answers the caller's default.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("childOpen");
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<int>("refusal");
    QTest::newRow("times export, read only") << "DlgExportZeiten" << "FrmImport=2" << false << false << 2277;
    QTest::newRow("times export, none") << "DlgExportZeiten" << "FrmImport=-1" << false << false << 2277;
    QTest::newRow("times export, full") << "DlgExportZeiten" << "FrmImport=0" << false << false << 0;
    QTest::newRow("times export, other area") << "DlgExportZeiten" << "FrmFav=2" << false << false << 0;
    QTest::newRow("active table, no access") << "DlgExportTabelle" << "FrmImport=2" << false << false << 2277;
    // Right 1 is enough to export the active table; 2 in the row above is not.
    QTest::newRow("active table, read") << "DlgExportTabelle" << "FrmImport=1" << false << false << 0;
    QTest::newRow("templates, no access") << "Dokumentvorlagen" << "FrmTempl=-1" << false << false << 2277;
    QTest::newRow("templates, other area") << "Dokumentvorlagen" << "FrmImport=2" << false << false << 0;
    QTest::newRow("favourites, no access") << "DlgFavoriten" << "FrmFav=2" << false << false << 2273;
    QTest::newRow("favourites, no entry") << "DlgFavoriten" << "" << false << false << 0;
    // All three reasons apply at once and the open child wins. The next two rows take away one
    // reason each, so the following one shows.
    QTest::newRow("parameters, child open") << "DlgProjektparameter" << "FrmPrPa=2" << true << true << 6318;
    QTest::newRow("parameters, in use") << "DlgProjektparameter" << "FrmPrPa=2" << false << true << 6319;
    QTest::newRow("parameters, no right") << "DlgProjektparameter" << "FrmPrPa=2" << false << false << 2275;
    QTest::newRow("parameters, full") << "DlgProjektparameter" << "FrmPrPa=0" << false << false << 0;
    QTest::newRow("parameters, other area") << "DlgProjektparameter" << "FrmImport=2" << false << false << 0;
    // Everything that could refuse is set, yet the result is 0: this function lets the options
    // command through unchecked.
    QTest::newRow("options are not checked here") << "DlgOptionen" << "FrmImport=2,FrmFirm=2" << true << true << 0;
}

void TstOptionRules::extrasCommandRefusals()
{
    QFETCH(QString, command);
    QFETCH(QString, rights);
    QFETCH(bool, childOpen);
    QFETCH(bool, inUse);
    QFETCH(int, refusal);
    QMap<QString, int> byArea;
    // "FrmImport=2,FrmFirm=2" becomes two entries, each split at its equals sign. An empty string
    // gives an empty map, so the commands see their defaults.
    for (const QString& pair : rights.split(QLatin1Char(','), Qt::SkipEmptyParts))
        byArea.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1).toInt());
    // An area without an entry returns the default the caller passed in. That is how the row
    // "favourites, no entry" tests the default itself.
    const TAreaRight right = [&byArea](const QString& area, int def) { return byArea.value(area, def); };
    QCOMPARE(ExtrasCommandRefusal(command, right, childOpen, inUse), refusal);
}

// A window with a section gets the project window first when the filter is on. An empty section
// means there is no such step, and the window opens alone even with the filter on.
void TstOptionRules::windowsToOpen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("filterProjects");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("expenses filtered") << "FrmAufw" << true << "AufwFenster" << QStringList{"FrmProj", "FrmAufw"};
    // The section belongs to the window and is the same with the filter off; the flag changes only
    // the list of windows.
    QTest::newRow("expenses unfiltered") << "FrmAufw" << false << "AufwFenster" << QStringList{"FrmAufw"};
    QTest::newRow("partial services") << "FrmTlst2" << true << "TlstFenster" << QStringList{"FrmProj", "FrmTlst2"};
    QTest::newRow("invoices") << "FrmRech" << true << "RechnungFenster" << QStringList{"FrmProj", "FrmRech"};
    QTest::newRow("resource planning has no step") << "FrmResPlan" << true << "" << QStringList{"FrmResPlan"};
    QTest::newRow("addresses have no step") << "FrmAdr" << true << "" << QStringList{"FrmAdr"};
}

void TstOptionRules::windowsToOpen()
{
    QFETCH(QString, window);
    QFETCH(bool, filterProjects);
    QFETCH(QString, section);
    QFETCH(QStringList, opened);
    QCOMPARE(FilterProjectsSection(window), section);
    QCOMPARE(WindowsToOpen(window, filterProjects), opened);
    // Independent of the row: 0 passes and 1 is refused with text 6790.
    QCOMPARE(AdressenRefusal(0), 0);
    QCOMPARE(AdressenRefusal(1), 6790);
}

void TstOptionRules::favouritesFilter()
{
    // Both engines have to give the same text. The short code stands in the filter as a literal
    // and not as a bound value, so a quote inside it must be doubled: O'N becomes 'O''N'.
    for (DbEngine e : {DbEngine::Sqlite, DbEngine::Postgres}) {
        const SqlDialect& d = SqlDialect::forEngine(e);
        QCOMPARE(FavoritenOwnFilter(d, QStringLiteral("AM")), QStringLiteral("(KUERZEL='AM')"));
        QCOMPARE(FavoritenOwnFilter(d, QStringLiteral("O'N")), QStringLiteral("(KUERZEL='O''N')"));
    }
}

// Each sheet holds the controls of the fields its page's option rows load and save, under unique
// names; a picker writes into an edit placed before it, a part sits in a box placed before it.
void TstOptionRules::sheetLayout_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("page");
    // The page's name is the part of the caption before the first hyphen, so "99-Leer" gives "99".
    // A sheet's caption therefore has to begin with the name of its page.
    for (const TOptionSheetDef& d : OptionSheetDefs())
        QTest::newRow(d.caption) << d.tag << QString::fromUtf8(d.caption).section(QLatin1Char('-'), 0, 0);
}

// Runs once per sheet but reads the controls of all sheets, since names must not clash across
// them. Fields and rows are then checked against each other in both directions, and last the order
// in which controls are placed.
void TstOptionRules::sheetLayout()
{
    using Kind = TControlDescription::Kind;
    QFETCH(int, tag);
    QFETCH(QString, page);
    const TOptionSheetControls sheet = OptionSheetControls(tag);
    // the holidays' sheet is the holiday frame alone
    QCOMPARE(sheet.controls.empty(), tag == kHolidaySheetTag);
    // names are unique over all sheets: the dialog finds a control by its name alone
    QMap<QString, Kind> named;
    // Names from the other sheets; those of the sheet under test go into named together with their
    // kind, which later checks need.
    QSet<QString> elsewhere;
    for (const TOptionSheetDef& d : OptionSheetDefs())
        for (const TControlDescription& c : OptionSheetControls(d.tag).controls)
            if (!c.objectName.isEmpty()) {
                // Tested before the name is added, so a clash shows within one sheet as well as
                // between two. Controls without a name are passed over, as they cannot be looked
                // up.
                QVERIFY2(!named.contains(c.objectName) && !elsewhere.contains(c.objectName), qPrintable(c.objectName));
                if (d.tag == tag)
                    named.insert(c.objectName, c.kind);
                else
                    elsewhere.insert(c.objectName);
            }
    // a field has one control, on the sheet of its row's page
    QSet<TOptionField> fields;
    for (const auto& [field, name] : sheet.fields) {
        QVERIFY2(named.contains(name), qPrintable(name));
        QVERIFY2(!fields.contains(field), qPrintable(name));
        fields.insert(field);
        QCOMPARE(OptionFieldControl(field), name);
        const TOptionRow* row = FindOptionRow(field);
        // The row has to exist, belong to this sheet's page and expect a control; a field listed
        // on the wrong sheet fails here.
        QVERIFY2(row && row->page == page && row->HasControl(), qPrintable(name));
    }
    // The other direction: starting from the option rows finds a field that has no control on its
    // sheet, which the loop above cannot see.
    for (const TOptionRow* row : OptionRowsOfPage(page)) {
        // The holiday sheet has no controls of its own, so rows of its page would find nothing
        // here.
        if (tag == kHolidaySheetTag)
            continue;
        if (!row->HasControl()) {
            // A row without a control must not have a name registered for it either.
            QVERIFY(OptionFieldControl(row->field).isEmpty());
            continue;
        }
        const QString control = OptionFieldControl(row->field);
        QVERIFY2(fields.contains(row->field) && named.contains(control), qPrintable(row->key));
        // an index is a group of radio buttons' or a combo box's
        if (row->conv == TOptionConv::Index)
            QVERIFY2(named.value(control) == Kind::GroupBox || named.value(control) == Kind::ComboBox, qPrintable(control));
    }
    // a control sits in the sheet or in a box placed before it; a picker writes into an edit
    // placed before it; a radio button's box is named (its value is the choice's index)
    std::vector<const TControlDescription*> boxes{nullptr};
    // The number in place counts boxes: 0 is the sheet itself, 1 the first group box met so far.
    // With one box seen the vector has two entries, so 1 is accepted and 2 fails.
    for (size_t i = 0; i < sheet.controls.size(); ++i) {
        const TControlDescription& c = sheet.controls[i];
        QVERIFY2(c.place >= 0 && size_t(c.place) < boxes.size(), qPrintable(c.objectName));
        // Requiring a place above 0 also keeps the null entry for the sheet from being
        // dereferenced.
        if (c.kind == Kind::RadioButton)
            QVERIFY2(c.place > 0 && !boxes[size_t(c.place)]->objectName.isEmpty(), qPrintable(c.objectName));
        if (c.kind == Kind::PopupButton) {
            // For a picker button the value says what it picks, and Keine would leave it without a
            // purpose.
            QVERIFY(TOptionWahl(c.value) != TOptionWahl::Keine);
            // The search stops before the button itself, so an edit of the right name that is
            // placed later counts as not found.
            const auto buddy = std::find_if(sheet.controls.begin(), sheet.controls.begin() + qint64(i),
                                            [&](const TControlDescription& e) { return e.objectName == c.buddy && e.kind == Kind::LineEdit; });
            // Not found is the end of the searched range, position i, and not the end of the whole
            // list.
            QVERIFY2(buddy != sheet.controls.begin() + qint64(i), qPrintable(c.objectName));
        }
        // Added after its own check, so a box cannot name itself as its place. The stored pointers
        // stay valid because the sheet is const and its list does not grow.
        if (c.kind == Kind::GroupBox)
            boxes.push_back(&c);
    }
    // every value set once built names a control of the sheet
    for (const TControlValue& v : sheet.values)
        QVERIFY2(named.contains(v.objectName), qPrintable(v.objectName));
}

// The sheets are tested as descriptions and no widget is created, so a main without a GUI is
// enough.
VARODAN_TEST_GUILESS_MAIN(TstOptionRules)
#include "tst_OptionRules.moc"

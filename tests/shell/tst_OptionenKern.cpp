// The options dialog's core without widgets, on both engines: OK with edited values (stored,
// refused with page and field, writable only where the right allows, an engine error of the
// stores putting the option objects back), showing a page (header, table list, a failing page),
// and which fields the values enable.
#include "ConnectionGlobals.h"
#include "DBOptions.h"
#include "DriverError.h"
#include "Global.h"
#include "OptionFieldMetaType.h"
#include "OptionFields.h"
#include "OptionPages.h"
#include "OptionRows.h"
#include "OptionenKern.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "ShellMsg.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QMap>
#include <QPair>
#include <QStringList>
#include <QTest>

#include <exception>
#include <functional>
#include <memory>

using TKernEdits = QList<QPair<TOptionField, QVariant>>;
using TKernFields = QList<TOptionField>;
// The aliases are needed because the macro takes one argument, and the comma inside
// QPair<TOptionField, QVariant> would split it in two.
Q_DECLARE_METATYPE(TKernEdits)
Q_DECLARE_METATYPE(TKernFields)

namespace {

// How OK's stores behave in a row.
enum class KernStore { Works, EngineRefuses, HookRefuses };

}  // namespace

// Has to stand at global scope, outside the unnamed namespace, since the macro specialises a Qt
// template. The type needs it to travel through addColumn and QFETCH.
Q_DECLARE_METATYPE(KernStore)
Q_DECLARE_METATYPE(TOptionAktion)
Q_DECLARE_METATYPE(TOptionFarben)

class TstOptionenKern : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void save_data();
    void save();
    void start_data();
    void start();
    void disabledSheets_data();
    void disabledSheets();
    void showPage_data();
    void showPage();
    void enabling_data();
    void enabling();
    void standardColors_data();
    void standardColors();
    void steppedDuration_data();
    void steppedDuration();
    void maintenanceStart_data();
    void maintenanceStart();
    void maintenanceEndLines_data();
    void maintenanceEndLines();
    void aktion_data();
    void aktion();

private:
    TestDatabase m_tdb;
};

// The colours of page 2.04, each set to a colour of the user's before a "Standard" button.
static const TOptionField kColorFields[] = {TOptionField::ColorMainForm,      TOptionField::ColorKalAusserhalb,
                                            TOptionField::ColorKalWeekend,    TOptionField::ColorKalHoliday,
                                            TOptionField::ColorKalPausen,     TOptionField::ColorKalUeberst,
                                            TOptionField::ColorKalSonst,      TOptionField::ColorKalUnbez,
                                            TOptionField::ColorDatWinC2,      TOptionField::ColorDatWinC2Text};

void TstOptionenKern::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Pellix"));
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_tdb);
    // The option table is enough here: the tests reach the database through the database options,
    // and the maintenance page only has to list a table that exists.
    if (const TableDef* def = FindTableDef(QStringLiteral("IniData")))
        for (const QString& sql : m_tdb.dialect().createTableStatements(*def, true))
            ExecSql(m_tdb.db(), sql);
}

void TstOptionenKern::init()
{
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM IniData"));
    ResetConnectionGlobals();
    // Save() refuses a work database it does not know, so the rows that leave this field alone
    // need a name that exists.
    SetRemoteUserDB(m_tdb.name());
    SetDatabaseName(m_tdb.name());
    ResetGlobalVars();
    SetGlobal(std::make_unique<TGlobal>());
    SetFirma(std::make_unique<TFirma>());
    Firma()->Init();
    OptionFonts() = TOptionFonts();
    // The defaults are loaded first and only the name is changed, so the store holds a complete
    // set with "Firma Alt". That name tells the save rows whether anything was written over it.
    LoadDBOptions();
    Firma()->name = QStringLiteral("Firma Alt");
    SaveDBOptions();
}

void TstOptionenKern::cleanup()
{
    SetGlobal(nullptr);
    SetFirma(nullptr);
}

void TstOptionenKern::save_data()
{
    QTest::addColumn<int>("recht");
    QTest::addColumn<int>("onlyPageId");  // -1: every page
    QTest::addColumn<TKernEdits>("edits");
    QTest::addColumn<KernStore>("store");
    QTest::addColumn<TOptionenPageOutcome::Kind>("kind");
    QTest::addColumn<int>("textNumber");
    QTest::addColumn<QString>("page");
    QTest::addColumn<TOptionField>("field");
    QTest::addColumn<QString>("nameAfter");  // Firma()->name after OK, also as stored
    QTest::addColumn<double>("startTueAfter");
    QTest::addColumn<bool>("calRefresh");

    using K = TOptionenPageOutcome::Kind;
    using F = TOptionField;
    const F none = F::None;
    const QString neu = QStringLiteral("Firma Neu");
    const QString alt = QStringLiteral("Firma Alt");
    // The text "07:30" has to arrive in the option object as 7.5 hours. 8.0 is the value a row
    // expects when Tuesday's start stays untouched.
    const TKernEdits nameAndStart = {{F::FirmaName, neu}, {F::WorkdayStart1, QStringLiteral("07:30")}};
    QTest::newRow("edits stored") << 0 << -1 << nameAndStart << KernStore::Works << K::Done << 0 << "" << none << neu << 7.5 << true;
    // Only the name changes, so the calendar has no reason to be drawn again.
    QTest::newRow("a name alone leaves the calendar")
        << 0 << -1 << TKernEdits{{F::FirmaName, neu}} << KernStore::Works << K::Done << 0 << "" << none << neu << 8.0
        << false;
    // The name in the same OK is valid but stays "Firma Alt" as well: all values are checked
    // before any is taken over.
    QTest::newRow("invalid time writes nothing")
        << 0 << -1 << TKernEdits{{F::FirmaName, neu}, {F::WorkdayStart1, QStringLiteral("25:99")}}
        << KernStore::Works << K::Refused << 14193 << "2.03" << F::WorkdayStart1 << alt << 8.0 << false;
    QTest::newRow("pause not a number")
        << 0 << -1 << TKernEdits{{F::WorkdayBreak3, QStringLiteral("eins")}} << KernStore::Works << K::Refused
        << 14193 << "2.03" << F::WorkdayBreak3 << alt << 8.0 << false;
    // The refusal names the page and the field, so that the dialog can lead the user there.
    QTest::newRow("unknown database")
        << 0 << -1 << TKernEdits{{F::RemoteUserDB, QStringLiteral("GibtEsNicht")}, {F::FirmaName, neu}}
        << KernStore::Works << K::Refused << 14220 << "1.01" << F::RemoteUserDB << alt << 8.0 << false;
    // Right 1: the office pages are read only, whatever reaches their values.
    QTest::newRow("office pages not writable")
        << 1 << -1 << TKernEdits{{F::RemoteUserDB, QStringLiteral("GibtEsNicht")}, {F::FirmaName, neu},
                                  {F::WorkdayStart1, QStringLiteral("07:30")}}
        << KernStore::Works << K::Done << 0 << "" << none << alt << 7.5 << true;
    // The right has two parts: 100 leaves the office pages writable, as 0 does, while 1 closes
    // them.
    QTest::newRow("overview right alone leaves them writable")
        << 100 << -1 << nameAndStart << KernStore::Works << K::Done << 0 << "" << none << neu << 7.5 << true;
    // The edit of the name is on a page out of scope and is ignored, while the start on page 2.03
    // is stored.
    QTest::newRow("only the calendar page")
        << 0 << 14 << nameAndStart << KernStore::Works << K::Done << 0 << "" << none << alt << 7.5 << true;
    // Here Save() itself succeeds and the store fails afterwards, so the option objects already
    // hold the new values and have to be put back to "Firma Alt" and 8.0.
    QTest::newRow("engine refuses the store")
        << 0 << -1 << nameAndStart << KernStore::EngineRefuses << K::Failed << 14195 << "" << none << alt << 8.0 << false;
    // Fails before the stores are reached and is therefore reported under another text number than
    // a failing store.
    QTest::newRow("holiday page refuses")
        << 0 << -1 << nameAndStart << KernStore::HookRefuses << K::Failed << 14194 << "" << none << alt << 8.0 << false;
}

void TstOptionenKern::save()
{
    QFETCH(int, recht);
    QFETCH(int, onlyPageId);
    QFETCH(TKernEdits, edits);
    QFETCH(KernStore, store);
    QFETCH(TOptionenPageOutcome::Kind, kind);
    QFETCH(int, textNumber);
    QFETCH(QString, page);
    QFETCH(TOptionField, field);
    QFETCH(QString, nameAfter);
    QFETCH(double, startTueAfter);
    QFETCH(bool, calRefresh);

    TOptionenKern kern;
    kern.SetRecht(recht);
    // Has to be set before Load(), because the scope decides which pages are read.
    if (onlyPageId >= 0) {
        kern.SetDefaultPageID(onlyPageId);
        kern.SetOnlyDefaultPage(true);
    }
    const QSqlDatabase db = m_tdb.db();
    int hookSaves = 0;
    int fontWrites = 0;
    // The dialog's writes once the option objects hold the values: the changed holidays, the
    // stores, the font file; the one that failed goes to Written.
    const auto write = [&]() -> TOptionenPageOutcome {
        // Names the write that is under way and moves on before the next one starts, so the catch
        // below can tell Written() which of them failed.
        TOptionenWrite step = TOptionenWrite::OutsidePages;
        try {
            if (store == KernStore::HookRefuses)
                throw VarodanError(QStringLiteral("Feiertage gesperrt"));
            // Counted after the throw above, so it stays 0 when the holidays refuse.
            ++hookSaves;
            step = TOptionenWrite::Stores;
            // Inserting into a table that does not exist brings a genuine error from either
            // engine. It comes before SaveDBOptions(), so the database keeps its old values.
            if (store == KernStore::EngineRefuses)
                ExecSql(db, QStringLiteral("INSERT INTO KeineSolcheTabelle (ID) VALUES (1)"));
            SaveDBOptions();
            step = TOptionenWrite::Fonts;
            ++fontWrites;
        } catch (const std::exception&) {
            // current_exception() keeps the type of the exception for the box's details; it has to
            // be called while the exception is being handled, inside the catch.
            return kern.Written(step, std::current_exception());
        }
        return kern.Written(TOptionenWrite::None);
    };
    const TOptionenCommandOutcome loaded = kern.Load();
    // Only the pages in scope are read, and only their fields take the values.
    QCOMPARE(kern.Value(TOptionField::FirmaName).toString(), onlyPageId < 0 ? QStringLiteral("Firma Alt") : QString());
    QList<TOptionField> refreshed;
    for (const TOptionRow* row : loaded.refresh)
        refreshed << row->field;
    // The fields to refresh follow the same scope. CalCheckOverlap is on the calendar page and is
    // therefore there in both cases.
    QCOMPARE(refreshed.contains(TOptionField::FirmaName), onlyPageId < 0);
    QVERIFY(refreshed.contains(TOptionField::CalCheckOverlap));
    // The edits come after Load(), which would otherwise overwrite them with the stored values.
    for (const auto& [field, value] : edits)
        kern.SetValue(field, value);

    // Save() checks the values and takes them into the option objects. Only when it is done do the
    // writes follow, and their outcome replaces the first one.
    TOptionenPageOutcome o = kern.Save();
    if (o.done())
        o = write();
    QCOMPARE(o.kind, kind);
    QCOMPARE(o.textNumber, textNumber);
    QCOMPARE(o.page, page);
    QCOMPARE(o.optionField, field);
    // The message is empty exactly when OK went through.
    QCOMPARE(o.message.isEmpty(), kind == TOptionenPageOutcome::Kind::Done);
    if (store == KernStore::EngineRefuses) {
        // Rethrows the stored error to look at its type: it has to be the DriverError of the
        // engine and not a wrapper around it.
        try {
            std::rethrow_exception(o.error);
        } catch (const DriverError&) {
            // the engine's own refusal, for the box's details
        } catch (...) {
            QFAIL("not the engine's error");
        }
    }
    QCOMPARE(Firma()->name, nameAfter);
    // Index 1 is Tuesday, the same day as WorkdayStart1.
    QCOMPARE(Global()->CalendarOptions.Start[1], startTueAfter);
    QCOMPARE(kern.CalRefresherf(), calRefresh);
    // The font file comes last, so a refused value, a failing holiday page or a failing store
    // never reaches it.
    QCOMPARE(fontWrites, o.done() ? 1 : 0);
    // a refused value writes nothing, not the holidays either
    QCOMPARE(hookSaves > 0, kind != TOptionenPageOutcome::Kind::Refused && store != KernStore::HookRefuses);
    // Whatever OK came to, the edits stay for another OK.
    for (const auto& [field, value] : edits)
        QCOMPARE(kern.Value(field), value);
    // What the database holds now.
    Firma()->name.clear();
    LoadDBOptions();
    QCOMPARE(Firma()->name, nameAfter);
}

// How the dialog opens: the tree on its first page, then the default page; the default page
// alone; the first sheet when the single page asked for does not exist.
void TstOptionenKern::start_data()
{
    QTest::addColumn<int>("defaultPage");
    QTest::addColumn<bool>("only");
    QTest::addColumn<bool>("tree");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("alone");
    QTest::addColumn<bool>("firstSheet");
    QTest::newRow("no default") << -1 << false << true << "1.01" << "" << false << false;
    // The tree is opened on its first page and then moved on to the page with ID 15, which is
    // number 2.04.
    QTest::newRow("colours") << 15 << false << true << "1.01" << "2.04" << false << false;
    QTest::newRow("colours alone") << 15 << true << false << "" << "2.04" << true << false;
    // No page has the ID 31, so there is no page to show alone and the first sheet takes its
    // place.
    QTest::newRow("unknown alone") << 31 << true << false << "" << "" << false << true;
}

void TstOptionenKern::start()
{
    QFETCH(int, defaultPage);
    QFETCH(bool, only);
    TOptionenKern kern;
    // Both settings have to stand before Start(), which works out the opening from them.
    kern.SetDefaultPageID(defaultPage);
    kern.SetOnlyDefaultPage(only);
    const TOptionenStart s = kern.Start();
    QTEST(s.tree, "tree");
    QTEST(s.first, "first");
    QTEST(s.page, "page");
    QTEST(s.alone, "alone");
    QTEST(s.firstSheet, "firstSheet");
}

// A right other than 0 leaves the office sheets unwritable.
void TstOptionenKern::disabledSheets_data()
{
    QTest::addColumn<int>("recht");
    QTest::addColumn<QList<int>>("tags");
    QTest::addColumn<bool>("overtimeCut");  // the status line without "mit Überstunden"
    QTest::addColumn<bool>("prjColors");    // the project colours button shown
    QTest::newRow("full") << 0 << QList<int>{} << false << true;
    // The two parts of the right act on their own: 100 cuts the overtime line, 1 closes the office
    // sheets and hides the button for the project colours, and 101 does both.
    QTest::newRow("full, no overtime line") << 100 << QList<int>{} << true << true;
    QTest::newRow("read only") << 1 << QList<int>{1, 6, 8, 9} << false << false;
    QTest::newRow("read only, no overtime line") << 101 << QList<int>{1, 6, 8, 9} << true << false;
}

void TstOptionenKern::disabledSheets()
{
    QFETCH(int, recht);
    TOptionenKern kern;
    kern.SetRecht(recht);
    QTEST(kern.DisabledSheets(), "tags");
    // What the dialog does with the right: every sheet enabled but those.
    QFETCH(QList<int>, tags);
    const TOptionenCommandOutcome f = kern.RechtOutcome();
    // Each sheet has to be listed with its state, the enabled ones too; together with the equal
    // size below this leaves no room for a missing, doubled or extra entry.
    for (const TOptionSheetDef& d : OptionSheetDefs())
        QVERIFY2(f.sheets.contains(qMakePair(d.tag, !tags.contains(d.tag))), d.caption);
    QCOMPARE(f.sheets.size(), OptionSheetDefs().size());
    QVERIFY(f.enable.isEmpty());
    QTEST(f.cut.contains(qMakePair(TOptionField::CalShowStatusLine, 2)), "overtimeCut");
    // Checked before the value is read, since an optional without a value must not be
    // dereferenced.
    QVERIFY(f.projectColorsShown.has_value());
    QTEST(*f.projectColorsShown, "prjColors");
}

void TstOptionenKern::showPage_data()
{
    QTest::addColumn<int>("recht");
    QTest::addColumn<QString>("number");
    QTest::addColumn<TOptionenPageOutcome::Kind>("kind");
    QTest::addColumn<int>("textNumber");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("sheetTag");

    using K = TOptionenPageOutcome::Kind;
    QTest::newRow("office page") << 0 << "1.03" << K::Done << 0 << "Allgemein" << 6;
    // Sheet 6 is one of those that right 1 closes, hence the addition to the header. Sheet 14 in
    // the next row is not, and its header stays plain.
    QTest::newRow("office page read only") << 1 << "1.03" << K::Done << 0 << "Allgemein - nur Lesen" << 6;
    QTest::newRow("workstation page, right 1") << 1 << "2.03" << K::Done << 0 << "Ansicht" << 14;
    QTest::newRow("maintenance lists the tables") << 0 << "3.03" << K::Done << 0 << "Wartung" << 18;
    // A page that fails still becomes the shown page, with its header and its sheet, so the error
    // appears in its place.
    QTest::newRow("holiday page fails") << 0 << "1.09" << K::Failed << 14191 << "Feiertage" << 25;
}

void TstOptionenKern::showPage()
{
    QFETCH(int, recht);
    QFETCH(QString, number);
    QFETCH(TOptionenPageOutcome::Kind, kind);
    QFETCH(int, textNumber);
    QFETCH(QString, header);
    QFETCH(int, sheetTag);

    TOptionenKern kern;
    kern.SetRecht(recht);
    // the page as the dialog's tree offers it
    TOptionPage* page = nullptr;
    // Headers are skipped because only real pages can be shown. Without a match the pointer stays
    // null, and the check after the loop ends the test.
    for (TOptionPage* p : OptionPagesPreOrder(kern.Pages()))
        if (!p->isHeader && p->Name == number)
            page = p;
    QVERIFY(page);
    // the holiday frame fails to read as its sheet shows
    std::exception_ptr readError;
    // An empty exception pointer means that the sheet was read without trouble; only sheet 25 gets
    // an error.
    if (sheetTag == 25)
        readError = std::make_exception_ptr(VarodanError(QStringLiteral("Feiertage nicht lesbar")));
    const TOptionenPageOutcome o = kern.ShowPage(page, readError);
    QCOMPARE(o.kind, kind);
    QCOMPARE(o.textNumber, textNumber);
    QCOMPARE(kern.ShownPageNumber(), number);
    QCOMPARE(kern.ShownHeader().text, header);
    QCOMPARE(kern.ShownSheetTag(), sheetTag);
    // The list of tables is filled for the maintenance page only, so other pages do not pay for
    // the query.
    QCOMPARE(kern.TableNames().contains(QStringLiteral("IniData"), Qt::CaseInsensitive), number == QLatin1String("3.03"));
}

void TstOptionenKern::enabling_data()
{
    using F = TOptionField;
    QTest::addColumn<TKernEdits>("values");
    QTest::addColumn<TKernFields>("enabled");  // of the fields below
    QTest::addColumn<TKernFields>("disabled");

    // Without a choice the dependent fields are reported as disabled, not left out.
    QTest::newRow("nothing chosen")
        << TKernEdits{} << TKernFields{}
        << TKernFields{F::WorkdayStart0, F::ShowKalHolidayRegion, F::GlobalKalenderUnit, F::PrjSortFrom1, F::DefaultViewName};
    // A workday opens the fields of its own day only: day 1 does not open day 0 or day 2.
    QTest::newRow("Tuesday a workday")
        << TKernEdits{{F::Workday1, true}} << TKernFields{F::WorkdayStart1, F::WorkdayBreak1}
        << TKernFields{F::WorkdayStart0, F::WorkdayBreak2};
    // These fields hang on particular values: 2 opens the region and 1 the sort blocks. The next
    // row takes other values of the same boxes, which keep their fields closed although something
    // is chosen.
    QTest::newRow("other region, blocks, named view, central unit")
        << TKernEdits{{F::ShowKalHoliday, 2}, {F::PrjSortType, 1}, {F::DefaultView, 2}, {F::UseGlobalKalenderUnit, true}}
        << TKernFields{F::ShowKalHolidayRegion, F::PrjSortCount3, F::DefaultViewName, F::GlobalKalenderUnit} << TKernFields{};
    QTest::newRow("own region, numeric sort, last view")
        << TKernEdits{{F::ShowKalHoliday, 1}, {F::PrjSortType, 2}, {F::DefaultView, 1}} << TKernFields{}
        << TKernFields{F::ShowKalHolidayRegion, F::PrjSortFrom2, F::DefaultViewName};
}

void TstOptionenKern::enabling()
{
    QFETCH(TKernEdits, values);
    QFETCH(TKernFields, enabled);
    QFETCH(TKernFields, disabled);

    TOptionenKern kern;
    // Load() is not called here, so the seven days are set to false first; a day is then open only
    // if the row itself says so.
    for (int d = 0; d < 7; ++d)
        kern.SetValue(WorkdayField(TOptionFieldDay::Workday, d), false);
    for (const auto& [field, value] : values)
        kern.SetValue(field, value);
    QMap<TOptionField, bool> on;
    for (const auto& [field, state] : kern.Enabling())
        on.insert(field, state);
    // A field that is not reported counts as disabled here and fails the check.
    for (const TOptionField f : enabled)
        QVERIFY2(on.value(f, false), qPrintable(QString::number(int(f))));
    // Being absent is not enough here: the field has to be reported, and as disabled, since
    // otherwise the dialog would leave it in its earlier state.
    for (const TOptionField f : disabled)
        QVERIFY2(on.contains(f) && !on.value(f), qPrintable(QString::number(int(f))));
}

void TstOptionenKern::standardColors_data()
{
    using F = TOptionField;
    QTest::addColumn<TOptionFarben>("group");
    QTest::addColumn<TKernFields>("reset");  // the colours back at the program's colour
    QTest::newRow("program window") << TOptionFarben::Programmfenster << TKernFields{F::ColorMainForm};
    QTest::newRow("calendar") << TOptionFarben::Kalender
                              << TKernFields{F::ColorKalAusserhalb, F::ColorKalWeekend, F::ColorKalHoliday, F::ColorKalPausen,
                                             F::ColorKalUeberst, F::ColorKalSonst, F::ColorKalUnbez};
    QTest::newRow("tables") << TOptionFarben::Tabellen << TKernFields{F::ColorDatWinC2, F::ColorDatWinC2Text};
    // Without a group nothing is reset, and ResetColors() has to return false.
    QTest::newRow("no group") << TOptionFarben::Keine << TKernFields();
}

// A "Standard" button resets the colours of its group to the program's, the others keep the
// user's colours.
void TstOptionenKern::standardColors()
{
    using F = TOptionField;
    QFETCH(TOptionFarben, group);
    QFETCH(TKernFields, reset);
    TOptionenKern kern;
    // All colours start from the same user colour, so a reset reaching beyond its group shows as a
    // changed value.
    for (const TOptionField field : kColorFields)
        kern.SetValue(field, 0x123456);
    QCOMPARE(kern.ResetColors(group), !reset.isEmpty());
    // A default-constructed object holds the program's own colours, so the expected values follow
    // when those change.
    const TGlobalColors d;
    const QMap<TOptionField, int> program = {
        {F::ColorMainForm, d.clMainForm},     {F::ColorKalAusserhalb, d.clKalAusserhalb},
        {F::ColorKalWeekend, d.clKalWeekend}, {F::ColorKalHoliday, d.clKalHoliday},
        {F::ColorKalPausen, d.clKalPausen},   {F::ColorKalUeberst, d.clKalUeberst},
        {F::ColorKalSonst, d.clKalSonst},     {F::ColorKalUnbez, d.clKalUnbez},
        {F::ColorDatWinC2, d.clDatWinC2},     {F::ColorDatWinC2Text, 0}};
    // Checks both sides at once: the colours of the group are back at the program's, and the
    // others still hold 0x123456.
    for (const TOptionField field : kColorFields)
        QCOMPARE(kern.Value(field).toInt(), reset.contains(field) ? program.value(field) : 0x123456);
}

void TstOptionenKern::steppedDuration_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("delta");
    QTest::addColumn<QString>("stepped");  // empty: the edit keeps its text
    // The step is in hours: 0.25 is a quarter of an hour, so 00:45 becomes 01:00, carrying into
    // the hour.
    QTest::newRow("up a quarter") << "00:45" << 0.25 << "01:00";
    QTest::newRow("down a quarter") << "01:00" << -0.25 << "00:45";
    QTest::newRow("down to nothing") << "00:15" << -0.25 << "00:00";
    // 0 less 0.25 would be negative, so the result is empty and the edit stays as it is. Reaching
    // exactly 00:00, as in the row before, is allowed.
    QTest::newRow("not below nothing") << "00:00" << -0.25 << "";
    QTest::newRow("no duration") << "abc" << 0.25 << "";
}

// The arrows beside the standard pause's duration.
void TstOptionenKern::steppedDuration()
{
    QFETCH(QString, text);
    QFETCH(double, delta);
    QTEST(TOptionenKern::SteppedDuration(text, delta), "stepped");
}

void TstOptionenKern::maintenanceStart_data()
{
    using S = TMaintenanceScope;
    QTest::addColumn<bool>("optimize");
    // The scope travels as an int and is cast back when the test calls MaintenanceStart().
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("run");
    QTest::addColumn<QString>("tableRun");
    QTest::addColumn<bool>("stoppable");  // Start off and Abbrechen on while it runs
    QTest::newRow("one table chosen") << false << int(S::OneTable) << "Projekte" << false << true << "Projekte" << true;
    QTest::newRow("one table, none chosen") << false << int(S::OneTable) << "" << false << false << "" << false;
    // A table left over in the box is dropped when all tables are run, so the run gets an empty
    // name.
    QTest::newRow("all tables, a table chosen") << true << int(S::AllTables) << "Projekte" << false << true << "" << true;
    // This run needs no table and cannot be stopped, which gives the state RunningHere instead of
    // Running.
    QTest::newRow("parameter tables, none chosen") << false << int(S::ParamTables) << "" << false << true << "" << false;
    // A run under way blocks any further start, even one whose choice is complete.
    QTest::newRow("while a run goes") << true << int(S::AllTables) << "" << true << false << "" << false;
}

// "Start" on the maintenance page: a single-table run needs its table, a second run waits.
void TstOptionenKern::maintenanceStart()
{
    QFETCH(bool, optimize);
    QFETCH(int, scope);
    QFETCH(QString, table);
    QFETCH(bool, running);
    QFETCH(bool, run);
    QFETCH(QString, tableRun);
    const TMaintenanceStart start = TOptionenKern::MaintenanceStart(optimize, TMaintenanceScope(scope), table, running);
    QCOMPARE(start.run, run);
    // When nothing is to run, the other members carry no promise and are not looked at.
    if (!run)
        return;
    QCOMPARE(int(start.scope), scope);
    QCOMPARE(start.table, tableRun);
    QCOMPARE(start.action, optimize ? TMaintenanceAction::Optimize : TMaintenanceAction::Check);
    QFETCH(bool, stoppable);
    QVERIFY(start.begin.clearLog);
    QCOMPARE(start.begin.maintenance, stoppable ? TMaintenanceState::Running : TMaintenanceState::RunningHere);
}

void TstOptionenKern::maintenanceEndLines_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("done") << false << "Projekte: OK" << "" << QStringList();
    // A cancelled run gets a closing line, but only if the run has not written it itself; the row
    // after this one has it in the log already and gets none.
    QTest::newRow("cancelled") << true << "Projekte: OK" << "" << QStringList{"Abgebrochen."};
    QTest::newRow("cancelled, said by the run") << true << "Projekte: OK\nAbgebrochen." << "" << QStringList();
    QTest::newRow("failed") << false << "" << "Die Tabelle ist gesperrt." << QStringList{"Die Tabelle ist gesperrt."};
}

void TstOptionenKern::maintenanceEndLines()
{
    QFETCH(bool, cancelled);
    QFETCH(QString, log);
    QFETCH(QString, error);
    QTEST(TOptionenKern::MaintenanceEndLines(cancelled, log, error), "lines");
    // The page at rest again, the same lines, a box only for an error.
    const TOptionenCommandOutcome ended = TOptionenKern::MaintenanceEnded(cancelled, log, error);
    // The same lines have to come out of the full outcome, so the page and the helper cannot drift
    // apart.
    QTEST(ended.log, "lines");
    QCOMPARE(ended.progress, 0);
    QCOMPARE(ended.maintenance, TMaintenanceState::Rest);
    QVERIFY(ended.enable.isEmpty());
    // Cancelling is no error: the outcome is done unless there is an error text, and that text is
    // then the message as well.
    QCOMPARE(ended.outcome.done(), error.isEmpty());
    QCOMPARE(ended.outcome.message, error);
}

void TstOptionenKern::aktion_data()
{
    using A = TOptionAktion;
    QTest::addColumn<TOptionAktion>("aktion");
    QTest::addColumn<int>("value");  // the command's argument
    QTest::addColumn<TKernEdits>("edits");
    QTest::addColumn<bool>("dialogOk");        // the answer of a dialog the command runs
    QTest::addColumn<QString>("dialog");       // the dialog it ran ("" none)
    QTest::addColumn<TKernEdits>("after");     // values after the command
    QTest::addColumn<TKernFields>("refreshed"); // among the fields that take their value again (none: no refresh)
    QTest::addColumn<TKernEdits>("enabled");   // among the fields enabled or disabled
    QTest::addColumn<QStringList>("sends");    // "message wParam lParam"
    QTest::addColumn<QString>("opens");        // the end of what the desktop opens
    QTest::addColumn<bool>("fontPicked");

    // Builds the expected text in the same form in which the test writes down the sent messages:
    // number, wParam and lParam, parted by blanks.
    const auto msg = [](ShellMsg m, const char* params) -> QString { return QString::number(int(m)) + QLatin1Char(' ') + QLatin1String(params); };
    using F = TOptionField;
    const F pause = F::StandardPauseDuration;
    const F prj = F::UsePrjColors;
    QTest::newRow("new database") << A::NeueDatenbank << 0 << TKernEdits{} << true << "" << TKernEdits{} << TKernFields{}
                                  << TKernEdits{} << QStringList{msg(ShellMsg::NewDatabase, "0 1")} << "" << false;
    QTest::newRow("a workday enables its start")
        << A::Freigaben << 0 << TKernEdits{{F::Workday1, true}, {F::ShowKalHoliday, 0}} << true << "" << TKernEdits{}
        << TKernFields{} << TKernEdits{{F::WorkdayStart1, true}, {F::ShowKalHolidayRegion, false}} << QStringList{} << "" << false;
    QTest::newRow("font picked") << A::SchriftGewaehlt << 0 << TKernEdits{} << true << "" << TKernEdits{} << TKernFields{}
                                 << TKernEdits{} << QStringList{} << "" << true;
    // A quarter of an hour up from 00:30 is 00:45, and the field has to be refreshed because its
    // value changed.
    QTest::newRow("pause a quarter longer") << A::PauseHoch << 0 << TKernEdits{{pause, "00:30"}} << true << ""
                                            << TKernEdits{{pause, "00:45"}} << TKernFields{pause} << TKernEdits{}
                                            << QStringList{} << "" << false;
    QTest::newRow("pause a quarter shorter") << A::PauseRunter << 0 << TKernEdits{{pause, "00:30"}} << true << ""
                                             << TKernEdits{{pause, "00:15"}} << TKernFields{pause} << TKernEdits{}
                                             << QStringList{} << "" << false;
    // The value stays at 00:00, so there is nothing to refresh either.
    QTest::newRow("pause not below nothing") << A::PauseRunter << 0 << TKernEdits{{pause, "00:00"}} << true << ""
                                             << TKernEdits{{pause, "00:00"}} << TKernFields{} << TKernEdits{}
                                             << QStringList{} << "" << false;
    // After OK the field takes over the switch as the dialog stored it, here false, and the client
    // window is told to reload. After a cancel, in the next row, nothing is changed, refreshed or
    // sent.
    QTest::newRow("project colours chosen")
        << A::ProjektFarben << 0 << TKernEdits{{prj, true}} << true << "DlgProjektColor" << TKernEdits{{prj, false}}
        << TKernFields{prj} << TKernEdits{} << QStringList{msg(ShellMsg::ReloadDataWindow, "FrmKlnd 0")} << "" << false;
    QTest::newRow("project colours cancelled")
        << A::ProjektFarben << 0 << TKernEdits{{prj, true}} << false << "DlgProjektColor" << TKernEdits{{prj, true}}
        << TKernFields{} << TKernEdits{} << QStringList{} << "" << false;
    // ColorMainForm is not in the calendar's group, yet it is refreshed too: the refresh covers
    // more colours than the reset.
    QTest::newRow("standard colours of the calendar")
        << A::StandardFarben << int(TOptionFarben::Kalender) << TKernEdits{{F::ColorKalPausen, 0x123456}} << true << ""
        << TKernEdits{{F::ColorKalPausen, TGlobalColors().clKalPausen}} << TKernFields{F::ColorKalPausen, F::ColorMainForm}
        << TKernEdits{} << QStringList{} << "" << false;
    QTest::newRow("standard colours of no group")
        << A::StandardFarben << int(TOptionFarben::Keine) << TKernEdits{{F::ColorKalPausen, 0x123456}} << true << ""
        << TKernEdits{{F::ColorKalPausen, 0x123456}} << TKernFields{} << TKernEdits{} << QStringList{} << "" << false;
    // Only the end of the path is compared, since the folder depends on the machine.
    QTest::newRow("calendar log") << A::Protokoll << 0 << TKernEdits{} << true << "" << TKernEdits{} << TKernFields{}
                                  << TKernEdits{} << QStringList{} << "LogZeiten.txt" << false;
    // The core leaves this command to the dialog and answers with an empty outcome.
    QTest::newRow("maintenance is the dialog's") << A::WartungStart << 0 << TKernEdits{} << true << "" << TKernEdits{}
                                                 << TKernFields{} << TKernEdits{} << QStringList{} << "" << false;
}

// The commands of the sheets' buttons and boxes: what they change, which fields take it, what
// goes to the main window or the desktop.
void TstOptionenKern::aktion()
{
    QFETCH(TOptionAktion, aktion);
    QFETCH(int, value);
    QFETCH(TKernEdits, edits);
    QFETCH(bool, dialogOk);
    QFETCH(TKernEdits, after);
    QFETCH(TKernFields, refreshed);
    QFETCH(TKernEdits, enabled);
    QFETCH(QString, opens);

    // A fixed start for the switch, so that the rows with the project colours can see it change or
    // stay.
    Global()->Colors.UsePrjColors = true;
    TOptionenKern kern;
    for (const auto& [field, value] : edits)
        kern.SetValue(field, value);
    TOptionenCommandOutcome f = kern.Aktion(aktion, value);
    QTEST(f.dialog, "dialog");
    // A command with a dialog takes two steps: Aktion() only names the dialog, and the effects
    // come from DialogEnded() once the answer is known.
    if (!f.dialog.isEmpty()) {
        // the window runs the dialog, which stores the switch itself
        QVERIFY(f.refresh.isEmpty() && f.sends.isEmpty());
        // Stands in for the dialog's own storing: OK turns the switch off, and a cancel leaves it
        // on.
        Global()->Colors.UsePrjColors = !dialogOk;
        f = kern.DialogEnded(f.dialog, dialogOk);
        QVERIFY(f.dialog.isEmpty());
    }
    QVERIFY(f.outcome.done());
    for (const auto& [field, value] : after)
        QCOMPARE(kern.Value(field), value);
    TKernFields refresh;
    for (const TOptionRow* row : f.refresh)
        refresh << row->field;
    // The refresh list must be empty exactly when the row expects none; otherwise the expected
    // fields have to be in it, and further ones are allowed.
    QCOMPARE(refresh.isEmpty(), refreshed.isEmpty());
    for (const TOptionField field : refreshed)
        QVERIFY2(refresh.contains(field), qPrintable(QString::number(int(field))));
    for (const auto& [field, on] : enabled)
        QVERIFY2(f.enable.contains(qMakePair(field, on.toBool())), qPrintable(QString::number(int(field))));
    // The same rule holds for enabling: a command that should not touch it must return an empty
    // list.
    QCOMPARE(f.enable.isEmpty(), enabled.isEmpty());
    QStringList sends;
    for (const TOptionenSend& send : f.sends)
        sends << QString::number(int(send.message)) + QLatin1Char(' ') + send.wParam.toString() + QLatin1Char(' ') + send.lParam.toString();
    QTEST(sends, "sends");
    QCOMPARE(f.open.isEmpty(), opens.isEmpty());
    // The outcome's path is looked at only when the row expects one; the check before it makes
    // sure that nothing is opened otherwise.
    QVERIFY2(opens.isEmpty() || f.open.endsWith(opens), qPrintable(f.open));
    QTEST(kern.FontChanged(), "fontPicked");
}

VARODAN_TEST_GUILESS_MAIN(TstOptionenKern)
#include "tst_OptionenKern.moc"

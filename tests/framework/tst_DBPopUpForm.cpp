// The pickers that read the database, on both engines: the query of each database picker with
// filter, search, sort and leavers run against a small fixture, then the cost-centre and
// employee pickers under real keys and clicks (search, title sort, closing, "selbst", the
// stored column layout), the region picker and the holiday hint of the date picker.

#include "DBPopUpForm.h"
#include "FixedPopUpForms.h"
#include "FrameKalender.h"
#include "HolidayWork.h"
#include "KalenderPopUpForms.h"
#include "MyCalendar.h"
#include "DatabaseError.h"
#include "ExtIniFile.h"
#include "Global.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "DatabaseErrorBox.h"
#include "MsgboxSQLError.h"
#include "MyJvDBGrid.h"
#include "NextModal.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// Checks the database pickers on two levels: the SQL built from a parameter set is run directly
// against the fixture tables, and real picker windows are driven with simulated keys and clicks.
// One database and one settings directory are set up once and shared by the tests, while the host
// window with its edit field is rebuilt for each test and each data row. Because pickers store
// sort order, columns and the leavers choice when they close, a test can see what an earlier one
// left behind. The metatype declaration lets the picker kind travel through the QTest data tables.
Q_DECLARE_METATYPE(TDBPopupKind)

namespace {

// One fixture row of the cost-centre table. A row with personal set also stands for an employee,
// whose short name is kuerzel. The numbers mix upper and lower case and hold the SQL wildcards _
// and %, so sorting, case folding and escaping each have a row that shows them.
struct TKstRow {
    const char* nr;
    const char* bezeich;
    const char* kuerzel;
    bool personal;
    // The date is relative, so that yesterday's and tomorrow's leavers keep their meaning on
    // whatever day the test runs. As 0 is taken for "no date", this row type can't express leaving
    // today.
    int austrDays;  // days from today; 0: none
};

// ab2 left yesterday; BX4 leaves tomorrow and still counts.
const TKstRow kKst[] = {
    {"AB1", "Zeta", "zm", true, 0},   {"ab2", "Äpfel", "ap", true, -1}, {"B_3", "Bahn", "", false, 0},
    {"BX4", "ärger", "bx", true, 1},  {"C%5", "Abend", "", false, 0},
};

}  // namespace

// QTest runs the private slots in the order they are declared, with the matching _data slot
// supplying the rows. The helpers above the slots are plain members, so they are not run as tests.
class TestDBPopUpForm final : public QObject {
    Q_OBJECT

    TestDatabase m_fixture;
    // Owns m_edit and m_other through the Qt parent relation, so resetting it ends both. Those two
    // pointers are valid only between init and cleanup.
    std::unique_ptr<QWidget> m_window;
    // The field the pickers write their result to. It starts as "alt", so a test that still finds
    // "alt" knows that nothing was written.
    QLineEdit* m_edit = nullptr;
    // A second top-level window, used as the place to click outside a picker.
    QWidget* m_other = nullptr;
    QStringList m_sqlErrors;

    QSqlDatabase db() const { return m_fixture.db(); }

    // Takes the table definition from the program's own schema and lets the dialect turn it into
    // statements, so the fixture has the same columns as the schema on either engine. A failing
    // QVERIFY leaves only this helper, not its caller, but still marks the test as failed.
    void createTable(const char* name)
    {
        const TableDef* def = FindTableDef(QString::fromLatin1(name));
        QVERIFY(def);
        for (const QString& sql : m_fixture.dialect().createTableStatements(*def, false))
            ExecSql(db(), sql);
    }

    // Builds the query, runs it and returns the key column of the result as a comma-separated list
    // in row order, so one string comparison covers both the rows found and their sorting.
    QString keysOf(const TDBPopupQueryParams& p)
    {
        const TDBPopupQuery q = BuildDBPopupQuery(m_fixture.dialect(), p);
        const ReadOnlyResult r = ExecReadOnlyQuery(db(), q.Sql(), q.Binds);
        // The key column differs by kind, so it is looked up by name. The filter is handed over
        // too, because the definition is chosen from kind and filter together.
        const int c = r.columnIndex(DBPopupDef(p.Kind, p.Filter).ResultField);
        QStringList keys;
        for (const QVariantList& row : r.rows)
            keys << row.at(c).toString();
        return keys.join(QLatin1Char(','));
    }

    // The counterpart of keysOf for an open picker: reads the rows the picker has loaded, in their
    // current order, without running a query of its own.
    static QString gridKeys(TCustomDBPopUpForm* p, const QString& field)
    {
        QStringList keys;
        const int f = p->Table().FieldIndex(field);
        for (int r = 0; r < p->Table().RecordCount(); ++r)
            keys << p->Table().Value(r, f).toString();
        return keys.join(QLatin1Char(','));
    }

    // Hands over the result field and the preselection before the picker appears, then waits until
    // it is on screen. Returns the concrete type so that callers reach the members of their
    // picker. A window that fails to appear only gives a warning, since QVERIFY contains a plain
    // return and can't be used in a function that returns a value.
    template <class Picker>
    Picker* show(Picker* p, const QString& index = {})
    {
        p->EditResult = m_edit;
        p->SetIndex(index);
        p->move(m_window->geometry().bottomLeft());
        p->show();
        if (!QTest::qWaitForWindowExposed(p))
            qWarning("picker not exposed");
        return p;
    }

    // Clicks into the header section of a field. The field index serves as the logical section,
    // and sectionViewportPosition turns it into the place on screen, so the helper still hits the
    // right title after columns were moved.
    void clickTitle(TCustomDBPopUpForm* p, const QString& field)
    {
        QHeaderView* h = driver::Child<TMyJvDBGrid>(p, "DBGrid1")->horizontalHeader();
        const int logical = p->Table().FieldIndex(field);
        const QPoint at(h->sectionViewportPosition(logical) + 5, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

    // Clicks into the second window and waits until the picker has closed and deleted itself. This
    // overload is the helper; the slot of the same name without parameters is the test that calls
    // it.
    void clickElsewhere(TPopUpForm* p)
    {
        // The picker is deleted during the wait, so it may only be watched through a QPointer,
        // which turns null by itself.
        QPointer<TPopUpForm> guard(p);
        // The click is sent to the window handle, so it passes through the application's window
        // events instead of going straight to a widget.
        QTest::mouseClick(m_other->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(guard.isNull());
    }

    // Must name the same key the pickers use, since storedColumns writes a layout here for a
    // picker to read and afterwards reads back what the picker saved.
    static QString registryKey() { return QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"); }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first so that the layouts and choices the pickers store end up in a temporary
        // directory and not in the settings of whoever runs the test.
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        VARODAN_CREATE_TEST_DB(m_fixture);
        // The table Gruppen is left out on purpose: queryErrors needs a picker whose table does
        // not exist.
        for (const char* t : {"Kostenstellen", "Teilleistungen", "PersGrp", "PersGrpMa", "IniData", "Rechnungen"})
            createTable(t);
        // Two countries with their regions. regionPicker expects Germany first with D-BW and D-BY,
        // then Austria with A-W, and the date picker test needs New Year as a holiday in D-BW.
        THolidays holidays;
        QVERIFY(holidays
                    .LoadFromText(QStringLiteral("[D;Deutschland]\nH010=F0101;Neujahr\nH020=F0601;Heilige Drei Könige\n"
                                                 "R01=D-BW;Baden-Württemberg;10,20\nR02=D-BY;Bayern;10,20\n"
                                                 "[A;Österreich]\nH010=F0101;Neujahr\nR01=A-W;Wien;10\n"))
                    .isEmpty());
        holidays.SaveToDB();
        const QDate today = QDate::currentDate();
        for (const TKstRow& k : kKst) {
            ExecQuery(db(),
                      QStringLiteral("INSERT INTO Kostenstellen (NR, BEZEICH, Kuerzel, Personal, AustrDat) "
                                     "VALUES (:nr, :bez, :kue, :pers, :austr)"),
                      {{":nr", QString::fromUtf8(k.nr)},
                       {":bez", QString::fromUtf8(k.bezeich)},
                       {":kue", QString::fromLatin1(k.kuerzel)},
                       {":pers", m_fixture.dialect().toColumnValue(k.personal, ColumnType::Boolean)},
                       {":austr", k.austrDays ? QVariant(today.addDays(k.austrDays)) : QVariant()}});
        }
        // L1 exists in both projects under the same name, so a list over all projects must merge
        // it into one entry. L2 is switched off for the popup. The lower-case l0 sorts after L1 to
        // L3, which shows that the order is case-sensitive.
        for (const auto& [prj, kue, bez, inPopup] :
             {std::tuple{"P1", "L1", "Entwurf", true}, {"P1", "L2", "Intern", false}, {"P2", "L1", "Entwurf", true},
              {"P2", "L3", "Bau", true}, {"P1", "l0", "Vorplanung", true}})
            ExecQuery(db(),
                      QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH, InPopup) VALUES (:p, :k, :b, :i)"),
                      {{":p", QString::fromLatin1(prj)},
                       {":k", QString::fromLatin1(kue)},
                       {":b", QString::fromLatin1(bez)},
                       {":i", m_fixture.dialect().toColumnValue(inPopup, ColumnType::Boolean)}});
        // The amounts are chosen so that number and text order differ: descending by value gives
        // 1250.5, 99, 12, whereas as text 99 would come first.
        for (const auto& [prj, rg, netto] : {std::tuple{"P1", "R-1", 1250.5}, {"P1", "R-2", 99.0}, {"P2", "R-3", 12.0}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Rechnungen (PROJ_NR, RECH_NR, RECH_NETTO) VALUES (:p, :r, :n)"),
                      {{":p", QString::fromLatin1(prj)}, {":r", QString::fromLatin1(rg)}, {":n", netto}});
        for (const auto& [k, b] : {std::pair{"G1", "Gruppe eins"}, {"G2", "Zwei"}})
            ExecQuery(db(), QStringLiteral("INSERT INTO PersGrp (Kuerzel, BEZEICH) VALUES (:k, :b)"),
                      {{":k", QString::fromLatin1(k)}, {":b", QString::fromLatin1(b)}});
        // zm is in both groups and bx only in G2, so a filter on bx has to leave exactly G2, and
        // the unfiltered list must not repeat G2 for its two members.
        for (const auto& [g, m] : {std::pair{"G1", "zm"}, {"G2", "zm"}, {"G2", "bx"}})
            ExecQuery(db(), QStringLiteral("INSERT INTO PersGrpMa (GrpKuerzel, MaKuerzel) VALUES (:g, :m)"),
                      {{":g", QString::fromLatin1(g)}, {":m", QString::fromLatin1(m)}});
    }

    // Runs before each test and each data row, so a value written to the field by one picker can't
    // reach the next check.
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("FrmTest"));
        auto* lay = new QHBoxLayout(m_window.get());
        m_edit = new QLineEdit(QStringLiteral("alt"), m_window.get());
        m_edit->setAccessibleName(QStringLiteral("Feld"));
        lay->addWidget(m_edit);
        m_window->setGeometry(100, 100, 300, 60);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Has m_window as parent for its lifetime, but the Qt::Window flag makes it a top-level
        // window of its own, placed away from the host window.
        m_other = new QWidget(m_window.get(), Qt::Window);
        m_other->setGeometry(600, 500, 100, 80);
        m_other->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_other));
        GlobalVars().SavePopupSize = true;
        TPopUpForm::SetPopupResizableDefault(true);
        m_sqlErrors.clear();
    }

    void cleanup() { m_window.reset(); }

    // Each row must supply its values in the order and with the types of the columns declared
    // here, since QTest matches them by position.
    void queries_data()
    {
        QTest::addColumn<TDBPopupKind>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("prjNr");
        QTest::addColumn<bool>("mitPersonal");
        QTest::addColumn<bool>("mitAusgeschiedene");
        QTest::addColumn<QString>("such");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("desc");
        QTest::addColumn<QString>("keys");
        const auto K = TDBPopupKind::Kst;
        QTest::newRow("cost centres without staff") << K << "" << "" << false << false << "" << "NR" << false << "B_3,C%5";
        QTest::newRow("descending") << K << "" << "" << false << false << "" << "NR" << true << "C%5,B_3";
        // ab2 left yesterday and is missing; BX4 leaves tomorrow and is listed. B_3 and C%5 are no
        // staff and appear in any case.
        QTest::newRow("staff, leavers hidden") << K << "" << "" << true << false << "" << "NR" << false << "AB1,BX4,B_3,C%5";
        // The order is by character code: X comes before the underscore, so BX4 precedes B_3, and
        // lower-case ab2 follows all upper-case numbers.
        QTest::newRow("staff and leavers") << K << "" << "" << true << true << "" << "NR" << false << "AB1,BX4,B_3,C%5,ab2";
        QTest::newRow("search in any case") << K << "" << "" << true << true << "ab" << "NR" << false << "AB1,ab2";
        // If the underscore reached LIKE unescaped, it would stand for any character and BX4 would
        // be found as well.
        QTest::newRow("underscore is no wildcard") << K << "" << "" << true << true << "B_" << "NR" << false << "B_3";
        // Unescaped, the percent sign would match all five rows. That even C%5 is not found shows
        // that the search compares the start of the value and not its middle.
        QTest::newRow("percent is no wildcard") << K << "" << "" << true << true << "%" << "NR" << false << "";
        // Pasted into the SQL as it is, the quote would end the string literal and the statement
        // would fail. It has to be treated as text, which here matches no row.
        QTest::newRow("quote in the search") << K << "" << "" << true << true << "a'b" << "NR" << false << "";
        // With the sort on BEZEICH the search looks there and not in NR. Lower-case ä must also
        // find "Äpfel", which folding of ASCII letters alone would miss; "Äpfel" then sorts before
        // "ärger" by character code.
        QTest::newRow("search follows the sort column, umlauts fold")
            << K << "" << "" << true << true << "ä" << "BEZEICH" << false << "ab2,BX4";
        QTest::newRow("caller's filter") << K << "BEZEICH = 'Bahn'" << "" << false << false << "" << "NR" << false << "B_3";
        QTest::newRow("filter and search") << K << "Personal = true" << "" << true << true << "a" << "NR" << false << "AB1,ab2";
        // The staff flag is off and staff is listed all the same, so this kind does not depend on
        // it. ap is missing as a leaver.
        QTest::newRow("employees without leavers") << TDBPopupKind::MA << "" << "" << false << false << "" << "Kuerzel" << false
                                                   << "bx,zm";
        QTest::newRow("employees with leavers") << TDBPopupKind::MASelf << "" << "" << false << true << "" << "Kuerzel" << false
                                                << "ap,bx,zm";
        QTest::newRow("employee search") << TDBPopupKind::MA << "" << "" << false << false << "Z" << "Kuerzel" << false << "zm";
        // L2 is missing because it is switched off for the popup. In the next row no project
        // filter is set, and there L2 is listed.
        QTest::newRow("partial services of a project, once each")
            << TDBPopupKind::Teillst << "" << "P1" << false << false << "" << "KUERZEL" << false << "L1,l0";
        QTest::newRow("partial services of all projects") << TDBPopupKind::Teillst << "" << "" << false << false << ""
                                                          << "KUERZEL" << false << "L1,L2,L3,l0";
        QTest::newRow("project number with a quote") << TDBPopupKind::Teillst << "" << "P'1" << false << false << ""
                                                     << "KUERZEL" << false << "";
        // The search text "x" would match neither L1 nor l0, so finding both shows that this
        // picker ignores it.
        QTest::newRow("search off in the partial-service picker")
            << TDBPopupKind::Teillst << "" << "P1" << false << false << "x" << "KUERZEL" << false << "L1,l0";
        QTest::newRow("invoices by amount") << TDBPopupKind::Rg << "" << "" << false << false << "" << "RECH_NETTO" << true
                                            << "R-1,R-2,R-3";
        // The amount is compared by its leading digits: "12" finds 12 and 1250.5 but not 99. The
        // sorting stays numeric, so R-3 comes before R-1.
        QTest::newRow("amount searched as text") << TDBPopupKind::Rg << "" << "" << false << false << "12" << "RECH_NETTO"
                                                 << false << "R-3,R-1";
        QTest::newRow("person groups") << TDBPopupKind::PersGrp << "" << "" << false << false << "" << "Kuerzel" << true << "G2,G1";
        QTest::newRow("person groups of an employee")
            << TDBPopupKind::PersGrp << "MaKuerzel = 'bx'" << "" << false << false << "" << "Kuerzel" << false << "G2";
    }
    // Fills the parameter set the way a picker would and compares the keys the database returns.
    void queries()
    {
        QFETCH(TDBPopupKind, kind);
        QFETCH(QString, filter);
        QFETCH(QString, prjNr);
        QFETCH(bool, mitPersonal);
        QFETCH(bool, mitAusgeschiedene);
        QFETCH(QString, such);
        QFETCH(QString, sort);
        QFETCH(bool, desc);
        QFETCH(QString, keys);
        TDBPopupQueryParams p;
        p.Kind = kind;
        p.Filter = filter;
        // A project number replaces the filter of the row. The condition text and its bound values
        // must come from the same filter object, as the number itself is passed as a bound value.
        if (!prjNr.isEmpty()) {
            const TTeilleistFilter f(prjNr);
            p.Filter = f.Filter();
            p.FilterBinds = f.Binds();
        }
        p.MitPersonal = mitPersonal;
        p.MitAusgeschiedene = mitAusgeschiedene;
        p.Such = such;
        p.SortField = sort;
        p.SortDesc = desc;
        // The day that decides about leavers is a parameter, so the query is measured against the
        // same date the fixture rows were built from.
        p.Today = QDate::currentDate();
        QCOMPARE(keysOf(p), keys);
    }

    // Sort fields come from the stored settings: only the picker's own columns count.
    void sortFieldChecked_data()
    {
        QTest::addColumn<TDBPopupKind>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("used");
        // The name comes back in the spelling of the picker's definition, not in the stored one.
        QTest::newRow("own column, other spelling") << TDBPopupKind::Kst << "bezeich" << "BEZEICH";
        QTest::newRow("column of the table, not of the picker") << TDBPopupKind::Kst << "Password" << "";
        QTest::newRow("injection") << TDBPopupKind::Kst << "NR; DROP TABLE Kostenstellen" << "";
        QTest::newRow("amount of an invoice") << TDBPopupKind::Rg << "RECH_NETTO" << "RECH_NETTO";
    }
    // Checks the name test by itself and then the finished SQL: an unknown name gives an empty
    // field, and the query is then built without any sorting instead of failing.
    void sortFieldChecked()
    {
        QFETCH(TDBPopupKind, kind);
        QFETCH(QString, stored);
        QFETCH(QString, used);
        QCOMPARE(DBPopupSortField(DBPopupDef(kind), stored), used);
        TDBPopupQueryParams p;
        p.Kind = kind;
        p.SortField = stored;
        const QString sql = BuildDBPopupQuery(m_fixture.dialect(), p).Sql();
        // The comparison is case-sensitive and relies on the exact spelling "ORDER By" that the
        // query builder writes.
        QCOMPARE(sql.contains(QLatin1String("ORDER By")), !used.isEmpty());
        QVERIFY(!sql.contains(QLatin1String("DROP")));
    }

    // A stored column reads "width field flag". An explicit flag decides on visibility, even at
    // width 0. Without one the width decides: -1 means hidden, 40 means visible.
    void colSetting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("visible");
        QTest::newRow("width 0, visible") << "0 BEZEICH 1" << true << 0 << "BEZEICH" << true;
        QTest::newRow("hidden") << "80 NR 0" << true << 80 << "NR" << false;
        QTest::newRow("no flag: by width") << "-1 NR" << true << -1 << "NR" << false;
        QTest::newRow("no flag, width") << "40 NR" << true << 40 << "NR" << true;
        QTest::newRow("no field") << "40" << false << 40 << "" << true;
    }
    void colSetting()
    {
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(int, width);
        QFETCH(QString, field);
        QFETCH(bool, visible);
        TDBPopupColSetting c;
        QCOMPARE(ParseDBPopupCol(value, c), ok);
        // After a refused value the contents of c mean nothing, so the remaining columns of that
        // data row are not compared.
        if (!ok)
            return;
        QCOMPARE(c.Width, width);
        QCOMPARE(c.Field, field);
        QCOMPARE(c.Visible, visible);
        TDBPopupColSetting back;
        // Writing and reading again must keep the visibility. "80 NR 0" shows why the flag has to
        // be written: without it, the width of 80 would turn the hidden column into a visible one.
        QVERIFY(ParseDBPopupCol(FormatDBPopupCol(c), back));
        QCOMPARE(back.Visible, visible);
    }

    // Typing into the search field, then sorting by title clicks.
    void costCentreSearchAndSort()
    {
        auto* p = show(new TPopUpFormWahlKst(m_edit, QString(), true));
        QPointer<TPopUpForm> guard(p);
        auto* ausgeschiedene = driver::Child<QCheckBox>(p, "cbAusgeschiedene");
        QVERIFY(ausgeschiedene->isVisible());
        auto* editSuch = driver::Child<QLineEdit>(p, "EditSuch");
        // The focus has to be in the search field on opening, so that a user can type at once.
        QVERIFY(editSuch->hasFocus());
        QCOMPARE(gridKeys(p, "NR"), QStringLiteral("AB1,BX4,B_3,C%5"));
        QTest::mouseClick(ausgeschiedene, Qt::LeftButton);
        QCOMPARE(gridKeys(p, "NR"), QStringLiteral("AB1,BX4,B_3,C%5,ab2"));
        QTest::keyClicks(editSuch, QStringLiteral("ab"));
        QCOMPARE(gridKeys(p, "NR"), QStringLiteral("AB1,ab2"));
        auto* btnCloseSuche = driver::Child<QPushButton>(p, "btnCloseSuche");
        QVERIFY(btnCloseSuche->isVisible());
        // The search text "ab" stays in place but now applies to the new sort column, so the hits
        // change from AB1 and ab2 to the one row named "Abend".
        clickTitle(p, QStringLiteral("BEZEICH"));
        QCOMPARE(p->SortField(), QStringLiteral("BEZEICH"));
        QCOMPARE(gridKeys(p, "NR"), QStringLiteral("C%5"));  // "Abend"
        QTest::mouseClick(btnCloseSuche, Qt::LeftButton);
        QVERIFY(editSuch->text().isEmpty());
        QVERIFY(!btnCloseSuche->isVisible());
        QCOMPARE(gridKeys(p, "BEZEICH"), QStringLiteral("Abend,Bahn,Zeta,Äpfel,ärger"));
        // A second click on the same title reverses the order; a click on another title, as
        // further down, starts ascending again.
        clickTitle(p, QStringLiteral("BEZEICH"));
        QVERIFY(p->SortDesc());
        QCOMPARE(gridKeys(p, "BEZEICH"), QStringLiteral("ärger,Äpfel,Zeta,Bahn,Abend"));
        QCOMPARE(driver::Child<TMyJvDBGrid>(p, "DBGrid1")->horizontalHeader()->sortIndicatorOrder(),
                 Qt::DescendingOrder);
        // Going back to NR also matters for later tests: the sort column is stored at closing, and
        // typeAheadAndPreselection counts its rows in NR order.
        clickTitle(p, QStringLiteral("NR"));
        QVERIFY(!p->SortDesc());
        QCOMPARE(gridKeys(p, "NR"), QStringLiteral("AB1,BX4,B_3,C%5,ab2"));
        // Down from the search field moves in the grid; Enter chooses.
        editSuch->setFocus();
        // One key press does two things: the focus goes to the grid and the selection moves from
        // row 0 to row 1, which is BX4.
        QTest::keyClick(editSuch, Qt::Key_Down);
        auto* grid = driver::Child<TMyJvDBGrid>(p, "DBGrid1");
        QVERIFY(grid->hasFocus());
        QCOMPARE(p->CurrentRow(), 1);
        QCOMPARE(p->Bezeich(), QStringLiteral("ärger"));
        QTest::keyClick(grid, Qt::Key_Return);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_edit->text(), QStringLiteral("BX4"));
    }

    // The leavers choice is kept per picker class.
    void leaversRemembered()
    {
        auto* p = show(new TPopUpFormWahlMA(m_edit, QString(), false));
        auto* ausgeschiedene = driver::Child<QCheckBox>(p, "cbAusgeschiedene");
        QVERIFY(!ausgeschiedene->isChecked());
        QTest::mouseClick(ausgeschiedene, Qt::LeftButton);
        QCOMPARE(gridKeys(p, "Kuerzel"), QStringLiteral("ap,bx,zm"));
        p->close();
        auto* q = show(new TPopUpFormWahlMA(m_edit, QString(), false));
        auto* ausgeschiedeneQ = driver::Child<QCheckBox>(q, "cbAusgeschiedene");
        QVERIFY(ausgeschiedeneQ->isChecked());
        QCOMPARE(gridKeys(q, "Kuerzel"), QStringLiteral("ap,bx,zm"));
        // Unticked again before closing, because the choice is stored and gridClickChooses expects
        // the list without leavers.
        QTest::mouseClick(ausgeschiedeneQ, Qt::LeftButton);
        QCOMPARE(gridKeys(q, "Kuerzel"), QStringLiteral("bx,zm"));
        q->close();
    }

    // Covers the two ways to reach a row by its first letters: the value handed over on opening
    // and typing in the grid. Both ignore case.
    void typeAheadAndPreselection()
    {
        auto* p = show(new TPopUpFormWahlKst(m_edit, QString(), true), QStringLiteral("b_"));
        // Row 2 and not row 1: as a wildcard the underscore would already have matched BX4.
        // Index() keeps the caller's spelling "b_".
        QCOMPARE(p->CurrentRow(), 2);  // B_3
        QCOMPARE(p->Index(), QStringLiteral("b_"));
        auto* grid = driver::Child<TMyJvDBGrid>(p, "DBGrid1");
        grid->setFocus();
        QTest::keyClicks(grid, QStringLiteral("bx"));
        QCOMPARE(p->CurrentRow(), 1);
        p->close();
        auto* q = show(new TPopUpFormWahlKst(m_edit, QString(), true), QStringLiteral("nix"));
        // An unmatched value is dropped, and the selection falls back to the first row.
        QVERIFY(q->Index().isEmpty());  // no row starts with it
        QCOMPARE(q->CurrentRow(), 0);
        q->close();
    }

    // A click elsewhere writes the cost centre, but not the employee.
    void clickElsewhere_data()
    {
        QTest::addColumn<bool>("employee");
        QTest::addColumn<QString>("edit");
        QTest::newRow("cost centre") << false << "AB1";
        QTest::newRow("employee") << true << "alt";
    }
    // No row is chosen by hand, so what the cost-centre picker writes is the row selected on
    // opening, AB1. The cast is needed because both branches of the conditional must have a common
    // type.
    void clickElsewhere()
    {
        QFETCH(bool, employee);
        QFETCH(QString, edit);
        TPopUpForm* p = employee ? static_cast<TPopUpForm*>(show(new TPopUpFormWahlMA(m_edit, QString(), false)))
                                 : show(new TPopUpFormWahlKst(m_edit, QString(), true));
        clickElsewhere(p);
        QCOMPARE(m_edit->text(), edit);
    }

    void gridClickChooses()
    {
        auto* p = show(new TPopUpFormWahlMA(m_edit, QString(), false));
        QPointer<TPopUpForm> guard(p);
        QCOMPARE(gridKeys(p, "Kuerzel"), QStringLiteral("bx,zm"));
        auto* grid = driver::Child<TMyJvDBGrid>(p, "DBGrid1");
        // visualRect gives viewport coordinates, so the click must go to the viewport and not to
        // the grid itself. A single click on any cell chooses the row; the value written is the
        // key, whichever column was hit.
        const QRect cell = grid->visualRect(grid->model()->index(1, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_edit->text(), QStringLiteral("zm"));
    }

    // The box switches between two ways to choose: ticked, the grid is locked and the button
    // confirms; unticked, it is the other way round. The button writes the marker "{self}" instead
    // of a short name, and handing over the same marker opens the picker with the box ticked.
    void selbst()
    {
        auto* p = show(new TPopUpFormWahlMASelf(m_edit, QString(), false));
        QPointer<TPopUpForm> guard(p);
        QVERIFY(!driver::Child<QCheckBox>(p, "cbSelf")->isChecked());
        auto* button1 = driver::Child<QPushButton>(p, "Button1");
        QVERIFY(!button1->isEnabled());
        auto* grid = driver::Child<TMyJvDBGrid>(p, "DBGrid1");
        QVERIFY(grid->isEnabled());
        QTest::mouseClick(driver::Child<QCheckBox>(p, "cbSelf"), Qt::LeftButton);
        QVERIFY(!grid->isEnabled());
        QVERIFY(button1->isEnabled());
        QTest::mouseClick(button1, Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_edit->text(), QStringLiteral("{self}"));
        auto* q = show(new TPopUpFormWahlMASelf(m_edit, QString(), false), QStringLiteral("{self}"));
        QVERIFY(driver::Child<QCheckBox>(q, "cbSelf")->isChecked());
        q->close();
    }

    // The stored layout: "Col1" = "0 BEZEICH 1" keeps the column visible at the second place.
    void storedColumns_data()
    {
        QTest::addColumn<QString>("sortField");
        QTest::addColumn<QString>("sortUsed");
        QTest::newRow("stored sort column") << "BEZEICH" << "BEZEICH";
        QTest::newRow("foreign sort column ignored") << "Password" << "NR";
    }
    // Follows a layout through a full cycle: written by hand, applied by a picker, changed, saved
    // on closing and read again. Each data row writes all its entries first, so it does not depend
    // on what the previous picker saved.
    void storedColumns()
    {
        QFETCH(QString, sortField);
        QFETCH(QString, sortUsed);
        {
            // The inner block ends the writing object before the picker opens, and UpdateFile
            // brings the entries to the file the picker reads.
            TExtIniFile ini(RegistryFileName(), registryKey(), TExtIniTyp::teRegistry);
            ini.WriteString(QStringLiteral("PopUpFormWahlKst"), QStringLiteral("Col0"), QStringLiteral("77 NR 1"));
            ini.WriteString(QStringLiteral("PopUpFormWahlKst"), QStringLiteral("Col1"), QStringLiteral("0 BEZEICH 1"));
            // A column the picker does not have. It must be skipped without disturbing the places
            // of the others.
            ini.WriteString(QStringLiteral("PopUpFormWahlKst"), QStringLiteral("Col2"), QStringLiteral("50 GONE 1"));
            ini.WriteString(QStringLiteral("PopUpFormWahlKst"), QStringLiteral("SortField"), sortField);
            ini.WriteBool(QStringLiteral("PopUpFormWahlKst"), QStringLiteral("SortDesc"), false);
            ini.UpdateFile();
        }
        auto* p = show(new TPopUpFormWahlKst(m_edit, QString(), false));
        auto* grid = driver::Child<TMyJvDBGrid>(p, "DBGrid1");
        QHeaderView* h = grid->horizontalHeader();
        const int bez = p->Table().FieldIndex(QStringLiteral("BEZEICH"));
        QCOMPARE(h->visualIndex(bez), 1);
        QVERIFY(!h->isSectionHidden(bez));
        QCOMPARE(grid->columnWidth(p->Table().FieldIndex(QStringLiteral("NR"))), 77);
        QCOMPARE(p->SortField(), sortUsed);
        // Moved and saved at the close, read back by the next picker.
        h->moveSection(h->visualIndex(bez), 0);
        p->close();
        TExtIniFile ini(RegistryFileName(), registryKey(), TExtIniTyp::teRegistry);
        TDBPopupColSetting c;
        QVERIFY(ParseDBPopupCol(ini.ReadString(QStringLiteral("PopUpFormWahlKst"), QStringLiteral("Col0"), {}), c));
        QCOMPARE(c.Field, QStringLiteral("BEZEICH"));
        // The column really used is saved. In the second data row the unusable "Password" is
        // thereby replaced by "NR" in the settings.
        QCOMPARE(ini.ReadString(QStringLiteral("PopUpFormWahlKst"), QStringLiteral("SortField"), {}), sortUsed);
    }

    // A table this database lacks (Gruppen here) lists nothing; other errors show the SQL error box and the
    // picker stays open.
    void queryErrors()
    {
        auto* g = show(new TPopUpFormWahlGrp(m_edit, QString()));
        QCOMPARE(g->Table().RecordCount(), 0);
        g->close();
        auto* r = show(new TPopupFormWahlRg(m_edit, QString(), QStringLiteral("P1")));
        QCOMPARE(gridKeys(r, QStringLiteral("RECH_NR")), QStringLiteral("R-1,R-2"));  // of that project only
        // One bound value: the project number is passed as a parameter and is not part of the SQL
        // text.
        QCOMPARE(r->LastQuery().Binds.size(), 1);
        r->close();
        // the engine's refusal: German words first, its own text under "Details"
        RejectModals<TDatabaseErrorBox> closer;
        QStringList& boxes = closer.Titles;
        auto* k = show(new TPopUpFormWahlKst(m_edit, QStringLiteral("NoSuchColumn = 1"), false));
        QPointer<TPopUpForm> guard(k);
        // Waits for the box, as it may come up only once the event loop runs, and expects exactly
        // one, so the failed query is not reported twice.
        QTRY_COMPARE(boxes.size(), 1);
        QVERIFY(guard);
        QVERIFY(k->isVisible());
        QCOMPARE(k->Table().RecordCount(), 0);
        k->close();
    }

    // Region codes are leaves below their country. A country row can be selected but yields no
    // region, so it neither closes the picker nor counts as a choice.
    void regionPicker()
    {
        auto* p = show(new TPopUpFormWahlRegion(m_edit), QStringLiteral("D-BY"));
        QPointer<TPopUpForm> guard(p);
        QTreeWidget* tree = driver::Child<QTreeWidget>(p, "TreeNT");
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("A;Österreich"));
        QCOMPARE(p->SelectedRegion(), QStringLiteral("D-BY"));
        // The country of the preselected region must be open, otherwise the selected row would be
        // out of sight.
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        // typing a code exactly selects it; a country row does not close
        QTest::keyClicks(tree, QStringLiteral("D-BW"));
        QCOMPARE(p->SelectedRegion(), QStringLiteral("D-BW"));
        QTreeWidgetItem* austria = tree->topLevelItem(1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(austria).center());
        QVERIFY(guard);
        QVERIFY(p->SelectedRegion().isEmpty());
        // Items below a collapsed parent have no rectangle, so the country is opened before the
        // position of its child is asked for.
        austria->setExpanded(true);
        const QRect wien = tree->visualItemRect(austria->child(0));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(wien.left() + 25, wien.center().y()));
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_edit->text(), QStringLiteral("A-W"));
        // without a region row selected nothing is written
        m_edit->setText(QStringLiteral("alt"));
        auto* q = show(new TPopUpFormWahlRegion(m_edit), QStringLiteral("XX"));
        QVERIFY(q->SelectedRegion().isEmpty());
        clickElsewhere(q);
        QCOMPARE(m_edit->text(), QStringLiteral("alt"));
    }

    // The holiday hint of the calendar does not take the focus: the picker stays open.
    void holidayHintKeepsDatePickerOpen()
    {
        auto* p = show(new TPopUpFormKalender(m_edit, QStringLiteral("D-BW")), QStringLiteral("01.01.2025"));
        QPointer<TPopUpForm> guard(p);
        TMyCalendar* cal = driver::Child<TMyCalendar>(p, "Calendar");
        // The day's column is searched by its text, so the test does not depend on which weekday
        // the calendar starts with.
        int col = -1;
        for (int c = 0; c < 7; ++c)
            if (cal->CellText(c, 1) == QLatin1String("1"))
                col = c;
        QVERIFY(col >= 0);
        QTest::mouseMove(cal, cal->CellRect(col, 1).center());
        QTRY_VERIFY(driver::Child<TFrameKalender>(p, "FrameKalender")->HolidayHintVisible());
        // Leaves time for a close that would only follow later from a change of focus, so that the
        // checks after it don't pass too early.
        QTest::qWait(50);
        QVERIFY(guard);
        QVERIFY(p->isVisible());
        // Escape closes the picker without taking over the selected date, so the field keeps
        // "alt".
        QTest::keyClick(cal, Qt::Key_Escape);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_edit->text(), QStringLiteral("alt"));
    }

    // Goes through the visible widgets that can take the focus and wants a name for each button,
    // input field and item view. A button's caption counts as its name; a grid has no text
    // property and needs an accessible name. Header views are left out.
    void accessibleNames()
    {
        auto* p = show(new TPopUpFormWahlMASelf(m_edit, QString(), false));
        for (QWidget* w : p->findChildren<QWidget*>()) {
            if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QHeaderView*>(w) || !w->isVisible())
                continue;
            if (w->inherits("QAbstractButton") || w->inherits("QLineEdit") || w->inherits("QAbstractItemView"))
                QVERIFY2(!w->accessibleName().isEmpty() || !w->property("text").toString().isEmpty(),
                         qPrintable(w->objectName()));
        }
        p->close();
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the generated moc code has to be included
// here at the end, after the class is complete.
VARODAN_TEST_MAIN(TestDBPopUpForm)
#include "tst_DBPopUpForm.moc"

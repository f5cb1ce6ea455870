// The multi-select employee frame and its picker on both engines: preset parsing and the
// selection texts without widgets, the three list queries with filter, leavers and presets
// against a small fixture, then the picker under real clicks and keys.

#include "DatabaseErrorBox.h"
#include "FrameWahlMaMulti.h"
#include "MsgboxSQLError.h"
#include "MyVirtualStringTree.h"
#include "NextModal.h"
#include "PopupFormWahlMAMulti.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WahlMaRules.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <functional>

namespace {

// One row of the Kostenstellen fixture. A null pointer is stored as SQL NULL, and the leaving date
// is kept relative to today so that the expected lists hold on whatever day the tests run.
struct TWahlMaTestKst {
    const char* nr;
    const char* kuerzel;
    const char* bezeich;
    bool personal;
    const char* gruppe;
    int austrDays;  // days from today; 0: none
};

// XL left yesterday; TM leaves tomorrow and still counts. K3 belongs to no group.
const TWahlMaTestKst kWahlMaKst[] = {
    {"M1", "AB", "Berta Anders", true, nullptr, 0},  {"M2", "ABC", "Carl Abel", true, nullptr, 0},
    {"M3", "CD", "Dora Cron", true, nullptr, 0},     {"M4", "O'B", "Olaf O'Brien", true, nullptr, 0},
    {"M5", "XL", "Xaver Leaver", true, nullptr, -1}, {"M6", "TM", "Tina Morgen", true, nullptr, 1},
    {"K1", nullptr, "Büro", false, "G1", 0},         {"K2", nullptr, "Lager", false, "G1", 0},
    {"K3", nullptr, "Fuhrpark", false, nullptr, 0},  {"K4", nullptr, "Werkstatt", false, "G2", 0},
};

// Goes over the top level only, so it suits the flat employee list; group trees need wahlMaTree.
// The keys stay in list order, which makes a comparison check the sorting as well as the content.
QString wahlMaKeys(const TWahlMaNodes& nodes, bool checkedOnly)
{
    QStringList keys;
    for (const TWahlMaNode& n : nodes)
        if (!checkedOnly || n.Checked)
            keys << n.Key;
    return keys.join(QLatin1Char(','));
}

// "key" per row, a group with its children as "key[child,child]", checked rows with "*".
QString wahlMaTree(const TWahlMaNodes& nodes)
{
    // The function calls itself for the children. For the preset (P1) of two groups the result
    // could read "P1*[AB,CD],P2[ABC,CD]".
    QStringList parts;
    for (const TWahlMaNode& n : nodes) {
        QString s = n.Key + (n.Checked ? QStringLiteral("*") : QString());
        // A row without children gets no brackets, so a cost centre outside a group prints as its
        // bare key, as K3 does.
        if (!n.Children.empty())
            s += QLatin1Char('[') + wahlMaTree(n.Children) + QLatin1Char(']');
        parts << s;
    }
    return parts.join(QLatin1Char(','));
}

}  // namespace

// The database is filled once and shared by the tests, which only read it, while window and edit
// are new for each test. Picker tests go the same way: newPicker, then the setters, then show,
// then clicks, then closeWith, and last a look at what the edit holds.
class TestWahlMaMulti final : public QObject {
    Q_OBJECT

    TestDatabase m_fixture;
    // Owns m_edit as its child widget. m_edit is therefore valid from init until cleanup only.
    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_edit = nullptr;
    // Titles of the error boxes rejected by the hook that newPicker sets; init empties it.
    QStringList m_sqlErrors;

    QSqlDatabase db() const { return m_fixture.db(); }

    // Builds a picker that writes its result to m_edit but does not show it yet, so the test can
    // still set presets and filters. The error hook is in place before anything is loaded, so a
    // failing load cannot leave a modal box waiting for a user.
    TPopupFormWahlMAMulti* newPicker()
    {
        auto* p = new TPopupFormWahlMAMulti(m_edit);
        p->EditResult = m_edit;
        driver::Child<TFrameWahlMaMulti>(p, "FrameWahlMa")->OnErrorBox = [this](const std::function<void()>& showBox) {
            // Both collectors must exist before showBox runs, because it is the box opened there
            // that they reject. Their titles are read once it has returned.
            RejectModals<TMsgboxSQLError> boxes;
            RejectModals<TDatabaseErrorBox> engineBoxes;
            showBox();
            m_sqlErrors += boxes.Titles + engineBoxes.Titles;
        };
        return p;
    }

    // The index is set before the picker appears, and the other setters have to be called before
    // this too. The default empty index stands for no preset.
    TPopupFormWahlMAMulti* show(TPopupFormWahlMAMulti* p, const QString& index = {})
    {
        p->SetIndex(index);
        p->move(m_window->geometry().bottomLeft());
        p->resize(400, 400);
        p->show();
        // Only a warning, because QVERIFY returns without a value and cannot be used in a function
        // that returns a pointer.
        if (!QTest::qWaitForWindowExposed(p))
            qWarning("picker not exposed");
        return p;
    }

    // Finds a row by its whole text in the first column, also below a group, and clicks its
    // centre. With a text that occurs twice, such as "Dora Cron" in both groups, the first one
    // found is clicked. The row has to lie inside the visible part of the list.
    static void clickRow(TMyVirtualStringTree* view, const QString& text)
    {
        const QModelIndexList found =
            view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        // A failed check leaves this helper only. The test is marked as failed, but its caller
        // goes on with the next line.
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        // visualRect is in viewport coordinates, so the click must go to the viewport and not to
        // the view itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found.first()).center());
    }

    // On the box itself: the check box may be wider than its text.
    static void clickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

    // Clicks a button that closes the picker and waits until the picker is deleted. Afterwards p,
    // its frame and the button are dangling pointers; the caller may look at m_edit but not at
    // them.
    void closeWith(TPopupFormWahlMAMulti* p, QPushButton* button)
    {
        QPointer<TPopupFormWahlMAMulti> guard(p);
        QTest::mouseClick(button, Qt::LeftButton);
        // Keeps the event loop running while it waits, so a deletion that is only carried out
        // after the click is seen too.
        QTRY_VERIFY(guard.isNull());
    }

private Q_SLOTS:
    // Runs once before the tests: it creates the five tables the picker's queries need from the
    // schema definitions and fills them. The expected texts further down depend on exactly these
    // rows.
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionFull);
        InitProductNames();
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const char* t : {"Kostenstellen", "Gruppen", "PersGrp", "PersGrpMa", "IniData"}) {
            // A name that the schema does not know stops the set-up here, before the null pointer
            // would be dereferenced.
            const TableDef* def = FindTableDef(QString::fromLatin1(t));
            QVERIFY(def);
            for (const QString& sql : m_fixture.dialect().createTableStatements(*def, false))
                ExecSql(db(), sql);
        }
        const QDate today = QDate::currentDate();
        // A null pointer becomes a null variant of type string, which is bound as NULL and not as
        // an empty text. Cost centres thus have no Kuerzel at all.
        const auto text = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(QMetaType(QMetaType::QString)); };
        // The flag goes through the dialect because the engines may store a Boolean differently.
        // With austrDays -1 the row M5 gets yesterday as its leaving date; with 0 the date stays
        // NULL.
        for (const TWahlMaTestKst& k : kWahlMaKst)
            ExecQuery(db(),
                      QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal, GRUPPE, AustrDat) "
                                     "VALUES (:nr, :kue, :bez, :pers, :grp, :austr)"),
                      {{":nr", text(k.nr)},
                       {":kue", text(k.kuerzel)},
                       {":bez", text(k.bezeich)},
                       {":pers", m_fixture.dialect().toColumnValue(k.personal, ColumnType::Boolean)},
                       {":grp", text(k.gruppe)},
                       {":austr", k.austrDays ? QVariant(today.addDays(k.austrDays)) : QVariant()}});
        for (const auto& [g, b] : {std::pair{"G1", "Verwaltung"}, {"G2", "Technik"}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Gruppen (GRUPPE, BEZEICH) VALUES (:g, :b)"),
                      {{":g", QString::fromLatin1(g)}, {":b", QString::fromLatin1(b)}});
        for (const auto& [k, b] : {std::pair{"P1", "Planung"}, {"P2", "Bau"}})
            ExecQuery(db(), QStringLiteral("INSERT INTO PersGrp (Kuerzel, BEZEICH) VALUES (:k, :b)"),
                      {{":k", QString::fromLatin1(k)}, {":b", QString::fromLatin1(b)}});
        // Members are linked by Kuerzel, not by NR. CD is in both groups to show that shared
        // members are counted once, XL brings a leaver into P2, and O'B and TM are in no group.
        for (const auto& [g, m] : {std::pair{"P1", "AB"}, {"P1", "CD"}, {"P2", "CD"}, {"P2", "ABC"}, {"P2", "XL"}})
            ExecQuery(db(), QStringLiteral("INSERT INTO PersGrpMa (GrpKuerzel, MaKuerzel) VALUES (:g, :m)"),
                      {{":g", QString::fromLatin1(g)}, {":m", QString::fromLatin1(m)}});
    }

    // Runs before each test function and each of its data rows. The full edition is set again
    // because smallEditionHasNoGroupsOrOthers changes it for the whole process.
    void init()
    {
        SetProgramVariantFlags(EditionFull);
        m_window = std::make_unique<QWidget>();
        auto* lay = new QHBoxLayout(m_window.get());
        // The text "alt" is a marker: if it is still there after closing, the picker wrote
        // nothing.
        m_edit = new QLineEdit(QStringLiteral("alt"), m_window.get());
        m_edit->setAccessibleName(QStringLiteral("Feld"));
        lay->addWidget(m_edit);
        m_window->setGeometry(100, 100, 300, 60);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_sqlErrors.clear();
    }

    // Deletes the edit along with the window; the next init sets the pointer anew.
    void cleanup() { m_window.reset(); }

    // Covers the forms in which a preset may arrive. "All" and "nothing" both have no keys, so the
    // separate flag is what tells "*" from "()".
    void presetsAndTexts_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("keys");  // parsed keys joined by "|"
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("display");
        QTest::newRow("star") << "*" << "" << true << "*";
        QTest::newRow("brackets") << "(AB,CD)" << "AB|CD" << false << "AB,CD";
        QTest::newRow("quoted, last comma") << "('AB','CD',)" << "AB|CD" << false << "AB,CD";
        // Inside quotes a comma belongs to the key and two quotes stand for one, so this gives the
        // two keys O'B and A,B. The display drops the quotes and shows O'B,A,B, which can no
        // longer be split back into the same keys.
        QTest::newRow("doubled quote, comma inside a literal") << "('O''B','A,B')" << "O'B|A,B" << false << "O'B,A,B";
        QTest::newRow("no brackets, spaces") << " CD , TM " << "CD|TM" << false << "CD,TM";
        // The placeholder passes through as an ordinary key; parsing gives it no special
        // treatment.
        QTest::newRow("self") << "{self}" << "{self}" << false << "{self}";
        QTest::newRow("nothing chosen") << "()" << "" << false << "";
    }
    void presetsAndTexts()
    {
        QFETCH(QString, preset);
        QFETCH(QString, keys);
        QFETCH(bool, all);
        QFETCH(QString, display);
        const TWahlMaPreset p(preset);
        QCOMPARE(p.Keys().join(QLatin1Char('|')), keys);
        QCOMPARE(p.All(), all);
        // "*" as the groups' preset names no particular group, so the employees' text is the one
        // displayed.
        QCOMPARE(WahlMaDisplayText(preset, QStringLiteral("*")), display);
    }

    void substringIsNoMatch()
    {
        // The key AB is part of ABC and 'AB' part of 'ABC', but neither preset names AB.
        QVERIFY(!TWahlMaPreset(QStringLiteral("(ABC)")).Checks(QStringLiteral("AB")));
        QVERIFY(!TWahlMaPreset(QStringLiteral("('ABC')")).Checks(QStringLiteral("AB")));
        // The counterpart to the two checks above: comparing whole keys must still find the key
        // that is really there.
        QVERIFY(TWahlMaPreset(QStringLiteral("('ABC')")).Checks(QStringLiteral("ABC")));
        // The groups' text wins over the employees' in the display.
        QCOMPARE(WahlMaDisplayText(QStringLiteral("(AB,CD)"), QStringLiteral("('P1')")), QStringLiteral("P1"));
    }

    // The opposite direction to presetsAndTexts: from keys to text. The quoted form with O''B and
    // the form with a last comma are both among those the preset parser is tested to read.
    void listText_data()
    {
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<bool>("lastKomma");
        QTest::addColumn<bool>("brackets");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << false << false << true << "(AB,O'B)";
        QTest::newRow("quoted: inner quote doubled") << true << false << true << "('AB','O''B')";
        QTest::newRow("last comma, no brackets") << false << true << false << "AB,O'B,";
    }
    // The same two keys are used for each row, so the differences in the text come from the three
    // format flags alone.
    void listText()
    {
        QFETCH(bool, quoted);
        QFETCH(bool, lastKomma);
        QFETCH(bool, brackets);
        QFETCH(QString, text);
        TWahlMaFormat f;
        f.Quoted = quoted;
        f.LastKomma = lastKomma;
        f.Brackets = brackets;
        QCOMPARE(WahlMaListText({QStringLiteral("AB"), QStringLiteral("O'B")}, f), text);
    }

    // "keys" are the rows loaded, "checked" those marked by the preset, and "selected" the text
    // built from the marks. TM comes before XL although XL was inserted first, so the order
    // expected is a sorted one and not that of insertion.
    void employees_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("leavers");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<bool>("alleStern");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("selected");
        // XL left yesterday and is missing, TM leaves tomorrow and is listed. As all five rows are
        // checked and alleStern is on, the result is "*" and not the five keys.
        QTest::newRow("all current ones, star kept")
            << "" << false << "*" << false << true << "AB,ABC,CD,O'B,TM" << "AB,ABC,CD,O'B,TM" << "*";
        QTest::newRow("leavers shown, star off gives the list")
            << "" << true << "*" << false << false << "AB,ABC,CD,O'B,TM,XL" << "AB,ABC,CD,O'B,TM,XL"
            << "(AB,ABC,CD,O'B,TM,XL)";
        QTest::newRow("(ABC) checks ABC alone") << "" << false << "(ABC)" << false << true << "AB,ABC,CD,O'B,TM" << "ABC"
                                                << "(ABC)";
        QTest::newRow("quoted preset and result") << "" << false << "('AB','O''B')" << true << true << "AB,ABC,CD,O'B,TM"
                                                  << "AB,O'B" << "('AB','O''B')";
        QTest::newRow("filter") << "Kuerzel like 'A%'" << false << "*" << false << false << "AB,ABC" << "AB,ABC"
                                << "(AB,ABC)";
        // An empty preset checks nothing, unlike "*". alleStern is on here and still gives "()",
        // since the star needs every row to be checked.
        QTest::newRow("filter on a quoted key") << "Kuerzel = 'O''B'" << false << "" << true << true << "O'B" << ""
                                                << "()";
    }
    // Goes through the steps without any widget: build the query, load the nodes with the preset's
    // marks, then derive the text and the count from the nodes.
    void employees()
    {
        QFETCH(QString, filter);
        QFETCH(bool, leavers);
        QFETCH(QString, preset);
        QFETCH(bool, quoted);
        QFETCH(bool, alleStern);
        QFETCH(QString, keys);
        QFETCH(QString, checked);
        QFETCH(QString, selected);
        const TWahlMaQuery q = WahlMaMitarbeiterQuery(filter, leavers, QDate::currentDate());
        const TWahlMaNodes nodes = LoadWahlMaMitarbeiter(db(), q, TWahlMaPreset(preset));
        QCOMPARE(wahlMaKeys(nodes, false), keys);
        QCOMPARE(wahlMaKeys(nodes, true), checked);
        TWahlMaFormat f;
        f.Quoted = quoted;
        QCOMPARE(WahlMaSelectedMa(nodes, alleStern, f), selected);
        // The count is one more than the commas, so "AB,O'B" gives 2. An empty text has to be
        // handled apart, as it would otherwise count as one.
        QCOMPARE(WahlMaCheckedCount(nodes), int(checked.isEmpty() ? 0 : checked.count(QLatin1Char(',')) + 1));
    }

    // The tree shows groups with their members, "members" the employees of the checked groups and
    // "groups" the checked groups themselves. A preset here names groups, not employees.
    void groups_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("leavers");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("members");
        QTest::addColumn<QString>("groups");
        // P1 contributes AB and CD, P2 then adds only ABC because CD is already in. The result
        // keeps this order of first appearance and is not sorted again, hence (AB,CD,ABC).
        QTest::newRow("a shared member once") << "" << false << "(P1,P2)" << "P1*[AB,CD],P2*[ABC,CD]" << "(AB,CD,ABC)"
                                              << "(P1,P2)";
        // P1 stays in the tree without a mark, and its member AB is not in the result. CD is,
        // because it also belongs to P2.
        QTest::newRow("leavers") << "" << true << "(P2)" << "P1[AB,CD],P2*[ABC,CD,XL]" << "(ABC,CD,XL)" << "(P2)";
        // The filter thins out the members, not the groups: both stay listed with CD alone, who
        // appears once in the result.
        QTest::newRow("the filter names the employees' columns")
            << "Kuerzel = 'CD'" << false << "*" << "P1*[CD],P2*[CD]" << "(CD)" << "(P1,P2)";
    }
    void groups()
    {
        QFETCH(QString, filter);
        QFETCH(bool, leavers);
        QFETCH(QString, preset);
        QFETCH(QString, tree);
        QFETCH(QString, members);
        QFETCH(QString, groups);
        const TWahlMaQuery q = WahlMaGruppenQuery(filter, leavers, QDate::currentDate());
        const TWahlMaNodes nodes = LoadWahlMaGruppen(db(), q, TWahlMaPreset(preset));
        QCOMPARE(wahlMaTree(nodes), tree);
        // The empty braces stand for the default format, which the expected texts show to be
        // bracketed and unquoted.
        QCOMPARE(WahlMaSelectedMaOfGroups(nodes, {}), members);
        QCOMPARE(WahlMaSelectedGrp(nodes, {}), groups);
    }

    void others()
    {
        // Cost centres without a group come first, the others below their group's heading.
        TWahlMaNodes nodes = LoadWahlMaSonstige(db(), WahlMaSonstigeQuery(), TWahlMaPreset(QStringLiteral("(K1)")));
        // Only the cost centres appear; the M rows of the same table are employees and are left
        // out.
        QCOMPARE(wahlMaTree(nodes), QStringLiteral("K3,G1[K1*,K2],G2[K4]"));
        // The heading's text is the group's BEZEICH from Gruppen, while its key is the short G1.
        QCOMPARE(nodes[1].Text, QStringLiteral("Verwaltung"));
        // The star is allowed here but K2, K3 and K4 are unchecked, so the single key is listed.
        // Below, with everything checked, the same call gives "*".
        QCOMPARE(WahlMaSelectedNr(nodes, true, {}), QStringLiteral("(K1)"));
        nodes = LoadWahlMaSonstige(db(), WahlMaSonstigeQuery(), TWahlMaPreset(QStringLiteral("*")));
        QCOMPARE(WahlMaSelectedNr(nodes, true, {}), QStringLiteral("*"));
    }

    void filterRunsReadOnly()
    {
        // A filter is SQL text that becomes part of the query. This one closes the bracket around
        // the condition and appends a statement of its own, so loading it has to end in an
        // exception.
        const QString filter = QStringLiteral("Kuerzel = 'x'); DELETE FROM Kostenstellen; --");
        QVERIFY_THROWS_EXCEPTION(std::exception, LoadWahlMaMitarbeiter(db(), WahlMaMitarbeiterQuery(filter, false, QDate::currentDate()),
                                                                      TWahlMaPreset(QString())));
        // The picker shows the error and lists nothing; the table is untouched.
        TPopupFormWahlMAMulti* p = newPicker();
        p->SetKuerzelFilter(filter);
        show(p);
        QVERIFY(!m_sqlErrors.isEmpty());
        QCOMPARE(driver::Child<TMyVirtualStringTree>(p, "VstAlle")->model()->rowCount(), 0);
        closeWith(p, driver::Child<QPushButton>(p, "BtnCancel"));
        // The count must still be the ten rows of the fixture. The cast gives both sides the same
        // type, which QCOMPARE requires.
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT NR FROM Kostenstellen")).rows.size(), qsizetype(std::size(kWahlMaKst)));
    }

    // An engine error while the picker loads (a filter naming a column that does not exist)
    // is said in German, the engine's text under "Details"; the picker stays open.
    void engineErrorInGerman()
    {
        // Filled by the responder below, which captures both variables by reference.
        QStringList summaries;
        QString details;
        SetDatabaseErrorResponder([&](TDatabaseErrorBox& box) {
            summaries << driver::Child<QLabel>(&box, "LabelSummary")->text();
            details = driver::Child<QPlainTextEdit>(&box, "MemoDetails")->toPlainText();
        });
        // A failed check returns from the test at once. The guard removes the responder on that
        // way out too; otherwise it would stay set with references to variables that no longer
        // exist.
        const auto restore = qScopeGuard([] { SetDatabaseErrorResponder(nullptr); });
        TPopupFormWahlMAMulti* p = newPicker();
        p->SetKuerzelFilter(QStringLiteral("GibtsNicht = 1"));
        show(p);
        // One failed load must show one box, not one for each list or each refresh.
        QCOMPARE(summaries.size(), 1);
        QVERIFY(!summaries.first().contains(QLatin1String("GibtsNicht"), Qt::CaseInsensitive));
        // Case is ignored because an engine may fold the column name before it reports it.
        QVERIFY2(details.contains(QLatin1String("GibtsNicht"), Qt::CaseInsensitive), qPrintable(details));
        // The responder dealt with the box, so the collectors set up in newPicker found none to
        // reject.
        QVERIFY(m_sqlErrors.isEmpty());
        QVERIFY(p->isVisible());
        closeWith(p, driver::Child<QPushButton>(p, "BtnCancel"));
    }

    void pickerClicksAndOk()
    {
        // An empty index keeps all employees; a click unchecks one, OK writes the others.
        TPopupFormWahlMAMulti* p = show(newPicker());
        TFrameWahlMaMulti* f = driver::Child<TFrameWahlMaMulti>(p, "FrameWahlMa");
        QCOMPARE(driver::Child<QTabWidget>(f, "PageControl")->currentWidget(), driver::Child<QWidget>(f, "TabAlle"));
        // Six employees less the leaver XL.
        QCOMPARE(f->SelectedMaCount(), 5);
        QCOMPARE(f->SelectedMa(), QStringLiteral("*"));
        // Carl Abel has the key ABC. With one mark gone the star no longer applies, so OK writes
        // the remaining four keys one by one.
        clickRow(driver::Child<TMyVirtualStringTree>(f, "VstAlle"), QStringLiteral("Carl Abel"));
        QCOMPARE(f->SelectedMaCount(), 4);
        // A click toggles the mark and never makes the row current.
        QVERIFY(!driver::Child<TMyVirtualStringTree>(f, "VstAlle")->currentIndex().isValid());
        closeWith(p, driver::Child<QPushButton>(f, "BtnOK"));
        QCOMPARE(m_edit->text(), QStringLiteral("(AB,CD,O'B,TM)"));
    }

    void pickerCancelAndEscape()
    {
        // Both ways out must discard the change. The picker is built anew for each, because
        // closing deletes it.
        for (const bool escape : {false, true}) {
            TPopupFormWahlMAMulti* p = newPicker();
            // Set before show, so that the result read below comes back quoted like the preset.
            p->SetQuoted(true);
            show(p, QStringLiteral("('AB')"));
            QCOMPARE(driver::Child<TFrameWahlMaMulti>(p, "FrameWahlMa")->SelectedMa(), QStringLiteral("('AB')"));
            // Makes the selection differ from the preset; without a change the test could not tell
            // discarding from writing.
            clickRow(driver::Child<TMyVirtualStringTree>(p, "VstAlle"), QStringLiteral("Dora Cron"));
            if (escape) {
                // closeWith needs a button, so the wait for the deletion is repeated here for the
                // key.
                QPointer<TPopupFormWahlMAMulti> guard(p);
                QTest::keyClick(p, Qt::Key_Escape);
                QTRY_VERIFY(guard.isNull());
            } else {
                closeWith(p, driver::Child<QPushButton>(p, "BtnCancel"));
            }
            QCOMPARE(m_edit->text(), QStringLiteral("alt"));
        }
    }

    void pickerGroupsAndButtons()
    {
        // A group preset opens the group page; the members of the checked groups, each once.
        TPopupFormWahlMAMulti* p = newPicker();
        p->SetSelectedGrp(QStringLiteral("(P1)"));
        show(p);
        TFrameWahlMaMulti* f = driver::Child<TFrameWahlMaMulti>(p, "FrameWahlMa");
        QCOMPARE(driver::Child<QTabWidget>(f, "PageControl")->currentWidget(), driver::Child<QWidget>(f, "TabGrp"));
        // Counts the top level only: the groups P1 and P2, not their members.
        QCOMPARE(driver::Child<TMyVirtualStringTree>(f, "vstGrp")->model()->rowCount(), 2);
        // a member has no check box
        clickRow(driver::Child<TMyVirtualStringTree>(f, "vstGrp"), QStringLiteral("Dora Cron"));
        // "Bau" is the text of group P2. Had the click on Dora Cron above changed anything, the
        // selections checked next would differ.
        clickRow(driver::Child<TMyVirtualStringTree>(f, "vstGrp"), QStringLiteral("Bau"));
        QCOMPARE(f->SelectedGrp(), QStringLiteral("(P1,P2)"));
        QCOMPARE(f->SelectedMaDisplay(), QStringLiteral("P1,P2"));
        closeWith(p, driver::Child<QPushButton>(f, "BtnOK"));
        // The edit receives the members of the groups, although the display text names the groups.
        QCOMPARE(m_edit->text(), QStringLiteral("(AB,CD,ABC)"));

        // "Alle aus" and "Alle ein" act on the page shown.
        p = newPicker();
        p->SetShowSonstige(true);
        // This preset marks a cost centre but leaves the employee page in front, which is why the
        // first button click below clears the employees.
        p->SetSelectedNr(QStringLiteral("(K2)"));
        show(p);
        f = driver::Child<TFrameWahlMaMulti>(p, "FrameWahlMa");
        QTest::mouseClick(driver::Child<QPushButton>(f, "BtnAlleAus"), Qt::LeftButton);
        QCOMPARE(f->SelectedMa(), QStringLiteral("()"));
        driver::Child<QTabWidget>(f, "PageControl")->setCurrentWidget(driver::Child<QWidget>(f, "TabSonst"));
        // K2 is still marked, so "Alle aus" did not reach the page that was hidden at the time.
        QCOMPARE(f->SelectedNr(), QStringLiteral("(K2)"));
        QTest::mouseClick(driver::Child<QPushButton>(f, "BtnAlleEin"), Qt::LeftButton);
        QCOMPARE(f->SelectedNr(), QStringLiteral("*"));
        // Back to the employees before OK: the edit then gets their "()" and not the "*" of the
        // cost centres.
        driver::Child<QTabWidget>(f, "PageControl")->setCurrentWidget(driver::Child<QWidget>(f, "TabAlle"));
        closeWith(p, driver::Child<QPushButton>(f, "BtnOK"));
        QCOMPARE(m_edit->text(), QStringLiteral("()"));
    }

    void pickerOwnTimesSelfAndLeavers()
    {
        // "nur eigene Zeiten" with a user name gives the user whatever is checked.
        TPopupFormWahlMAMulti* p = newPicker();
        // The name is the user's Kuerzel. It is written as it stands, without brackets, even
        // though all employees are still checked.
        p->SetUserName(QStringLiteral("CD"));
        show(p);
        TFrameWahlMaMulti* f = driver::Child<TFrameWahlMaMulti>(p, "FrameWahlMa");
        clickBox(driver::Child<QCheckBox>(f, "CBEigeneZeiten"));
        QVERIFY(!driver::Child<TMyVirtualStringTree>(f, "VstAlle")->isEnabled()
                && !driver::Child<QPushButton>(f, "BtnAlleEin")->isEnabled());
        QVERIFY(p->NurEigeneZeiten());
        closeWith(p, driver::Child<QPushButton>(f, "BtnOK"));
        QCOMPARE(m_edit->text(), QStringLiteral("CD"));

        // "selbst" gives "{self}" and disables the list; a "{self}" index checks it again.
        p = newPicker();
        p->SetMaSelf(true);
        show(p);
        f = driver::Child<TFrameWahlMaMulti>(p, "FrameWahlMa");
        clickBox(driver::Child<QCheckBox>(f, "cbSelf"));
        QVERIFY(!driver::Child<TMyVirtualStringTree>(f, "VstAlle")->isEnabled());
        closeWith(p, driver::Child<QPushButton>(f, "BtnOK"));
        QCOMPARE(m_edit->text(), QStringLiteral("{self}"));
        p = newPicker();
        p->SetMaSelf(true);
        // A new picker has to recognise the placeholder that the previous one wrote, or the choice
        // would be lost on reopening.
        show(p, QStringLiteral("{self}"));
        QVERIFY(driver::Child<QCheckBox>(p, "cbSelf")->isChecked());
        closeWith(p, driver::Child<QPushButton>(p, "BtnCancel"));

        // The leavers box refills the list with the preset's marks.
        p = newPicker();
        show(p, QStringLiteral("(XL)"));
        f = driver::Child<TFrameWahlMaMulti>(p, "FrameWahlMa");
        // XL is named by the preset but not listed while leavers are hidden, so nothing is
        // checked.
        QCOMPARE(f->SelectedMaCount(), 0);
        clickBox(driver::Child<QCheckBox>(f, "cbAusgeschiedene"));
        // The five current employees and XL. The mark on XL shows that the preset was kept and
        // applied again on refilling.
        QCOMPARE(driver::Child<TMyVirtualStringTree>(f, "VstAlle")->model()->rowCount(), 6);
        QCOMPARE(f->SelectedMa(), QStringLiteral("(XL)"));
        closeWith(p, driver::Child<QPushButton>(f, "BtnCancel"));
    }

    void filterSwitchesStarOff()
    {
        TPopupFormWahlMAMulti* p = newPicker();
        p->SetKuerzelFilter(QStringLiteral("Kuerzel like 'A%'"));
        // Setting a filter is enough to switch the star off. All rows shown are checked, but they
        // are only AB and ABC, and "*" would stand for all employees.
        QVERIFY(!p->AlleSelectedStern());
        show(p);
        QCOMPARE(p->SelectedMa(), QStringLiteral("(AB,ABC)"));
        closeWith(p, driver::Child<QPushButton>(p, "BtnCancel"));
    }

    void smallEditionHasNoGroupsOrOthers()
    {
        // Set before the picker is built. The three setters below ask for pages that this edition
        // does not have and must have no effect.
        SetProgramVariantFlags(EditionPellix);
        TPopupFormWahlMAMulti* p = newPicker();
        p->SetShowGruppen(true);
        p->SetShowSonstige(true);
        p->SetSelectedGrp(QStringLiteral("(P1)"));
        show(p);
        TFrameWahlMaMulti* f = driver::Child<TFrameWahlMaMulti>(p, "FrameWahlMa");
        QVERIFY(!f->ShowGruppen() && !f->ShowSonstige());
        auto* pages = driver::Child<QTabWidget>(f, "PageControl");
        QVERIFY(!pages->isTabVisible(pages->indexOf(driver::Child<QWidget>(f, "TabGrp"))));
        QVERIFY(!pages->isTabVisible(pages->indexOf(driver::Child<QWidget>(f, "TabSonst"))));
        QCOMPARE(pages->currentWidget(), driver::Child<QWidget>(f, "TabAlle"));
        // The result is empty, not "()" or "*", so a caller can tell that there was no such page
        // to choose from.
        QCOMPARE(f->SelectedNr(), QString());
        closeWith(p, driver::Child<QPushButton>(f, "BtnCancel"));
    }

    void accessibleNames()
    {
        // This picker is never shown and so never closes itself; the test deletes it at the end.
        QPointer<TPopupFormWahlMAMulti> p = newPicker();
        p->SetMaSelf(true);
        // Checks widgets that can take the focus, at whatever depth. Those placed directly inside
        // an item view, such as its viewport, are skipped, as they are parts of the view.
        for (QWidget* w : p->findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus && !qobject_cast<QAbstractItemView*>(w->parentWidget()))
                QVERIFY2(!w->accessibleName().isEmpty(),
                         qPrintable(w->metaObject()->className() + QStringLiteral(" ") + w->objectName()));
        delete p;
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included after it; without
// that its meta-object would be missing when linking.
VARODAN_TEST_MAIN(TestWahlMaMulti)
#include "tst_WahlMaMulti.moc"

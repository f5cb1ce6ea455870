#include "DlgRepBenutzerControls.h"
#include "ReportBenutzerKern.h"
#include "ReportDesignStates.h"
#include "ReportDesignSpalte.h"
#include "ReportLayout.h"
#include "Sprache.h"
#include "StringgridExt.h"
#include "TestMain.h"
#include "VroTypes.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

// The report designer's pages as its window describes them: names, kinds, places and starting
// texts of the controls, and the controls a switch of a page reaches through the core's fields.
namespace {

using K = TControlDescription::Kind;

// A kind of control as a number: the framework's kinds, the designer's own after them.
int kindOf(K kind) { return int(kind); }
int ownKind(TDesignWidget own) { return 100 + int(own); }
int kindOf(const TControlDescription& c) { return c.kind == K::Own ? ownKind(TDesignWidget(c.own)) : kindOf(c.kind); }

// Every control the designer's pages describe, page by page.
std::vector<std::vector<TControlDescription>> describedPages()
{
    std::vector<std::vector<TControlDescription>> pages{DesignPages::TitleControls(), DesignPages::TreeControls(),
                                               DesignPages::ColumnButtons(), DesignPages::CellEditors(),
                                               DesignPages::SortHeadLabels(), DesignPages::SortFooter(),
                                               DesignPages::FilterRowButtons(), DesignPages::ValuePickerButtons(),
                                               DesignPages::FilterSetControls(), DesignPages::BaseRowChecks(),
                                               DesignPages::LayoutHeadLabels(), DesignPages::HeaderPartChecks(0),
                                               DesignPages::PreviewButtons(), {DesignPages::RowCountLabel()},
                                               {DesignPages::StatementMemo()}, DesignPages::FieldGridControls(),
                                               {DesignPages::PreviewGrid()}, {DesignPages::ConditionGrid()}};
    for (int level = 0; level < 5; ++level)
        pages.push_back(DesignPages::SortLevel(level));
    for (int part = 0; part < 2; ++part)
        pages.push_back(DesignPages::HeaderSections(part));
    for (const TDesignGroup& g : DesignPages::LayoutGroups())
        pages.push_back(g.controls);
    for (const TDesignGroup& g : DesignPages::HeaderGroups())
        pages.push_back(g.controls);
    return pages;
}

// Every band row of the layout and header pages.
std::vector<TDesignBandSpec> bandSpecs()
{
    std::vector<TDesignBandSpec> specs = DesignPages::LayoutBands();
    specs.push_back(DesignPages::HeaderBand(0));
    specs.push_back(DesignPages::HeaderBand(1));
    return specs;
}

// The names of the controls a switch of the page may reach: the pages' and the band rows'.
QSet<QString> describedNames()
{
    QSet<QString> names;
    for (const auto& page : describedPages())
        for (const TControlDescription& c : page)
            names.insert(c.objectName);
    for (const TDesignBandSpec& b : bandSpecs())
        for (const TControlDescription& c : DesignPages::BandControls(b, 0))
            names.insert(c.objectName);
    names.remove(QString());
    return names;
}

// The controls of the band rows of band that show or take values: no caption, no hidden edit.
QStringList bandValueControls(TLayoutBand band, bool withCaption)
{
    QStringList names;
    for (const TDesignBandSpec& b : bandSpecs())
        if (b.band == band)
            for (const TControlDescription& c : DesignPages::BandControls(b, 0))
                if (!c.hidden && (withCaption || c.kind != K::Label))
                    names << c.objectName;
    return names;
}
}  // namespace

class TestDlgRepBenutzerControls final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // the program's language texts: the variables and the footer's starting texts come from them
    void initTestCase()
    {
        auto texts = std::make_unique<TSprachStringsTxt>();
        texts->LoadFromFile(QFile::decodeName(qgetenv("VARODAN_RESOURCE_DIR")) + QStringLiteral("/strings_ger.txt"));
        SetSprachStrings(std::move(texts));
    }
    void cleanupTestCase() { SetSprachStrings(nullptr); }


    // The sections start empty in the header and with a variable in the footer: the print date
    // left, the company in the middle, the page number right.
    void sectionsStart_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("variable");  // -1: starts empty
        QTest::newRow("header left") << 0 << 0 << -1;
        QTest::newRow("header right") << 0 << 2 << -1;
        QTest::newRow("footer left: date") << 1 << 0 << 2;
        QTest::newRow("footer middle: company") << 1 << 1 << 4;
        QTest::newRow("footer right: page") << 1 << 2 << 0;
    }
    void sectionsStart()
    {
        QFETCH(int, part);
        QFETCH(int, section);
        QFETCH(int, variable);
        std::vector<TControlDescription> memos;
        for (const TControlDescription& c : DesignPages::HeaderSections(part))
            if (c.kind == K::PlainTextEdit)
                memos.push_back(c);
        QCOMPARE(memos.size(), size_t(3));
        const QString text = memos[size_t(section)].text;
        QCOMPARE(text.isEmpty(), variable < 0);
        if (variable >= 0)
            QVERIFY2(text.contains(TReportBenutzerKern::VariableText(variable)), qPrintable(text));
    }

    // The controls the dialog binds and its tests look up by name are described, with the kind
    // the dialog casts them to.
    void pagesDescribed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        const auto row = [](const char* name, int kind) { QTest::newRow(name) << QString::fromLatin1(name) << kind; };
        row("BtnSpalteHinzu", kindOf(K::PushButton));
        row("BtnSpalteLoeschen", kindOf(K::PushButton));
        row("cbPositionen", kindOf(K::CheckBox));
        row("ComboBoxSort1", kindOf(K::ComboBox));
        row("ComboBoxSort5", kindOf(K::ComboBox));
        row("cbAufAb5", kindOf(K::CheckBox));
        row("CBGrp3", kindOf(K::CheckBox));
        row("EditGrpTitel1", kindOf(K::LineEdit));
        row("EditPosGrp4", kindOf(K::LineEdit));
        row("cbFieldGrp", kindOf(K::ComboBox));
        row("CBGesSum", kindOf(K::CheckBox));
        row("EditSummGes", kindOf(K::LineEdit));
        row("BtnFilterEinstLoeschen", kindOf(K::PushButton));
        row("CBSeiteEb2", kindOf(K::CheckBox));
        row("RbQuer", kindOf(K::RadioButton));
        row("rbLinienSpalten", kindOf(K::RadioButton));
        row("CBNeuPageGrp1", kindOf(K::CheckBox));
        row("BtnMehr", kindOf(K::PushButton));
        row("cbGlobEinst", kindOf(K::ComboBox));
        row("EditTitel", kindOf(K::LineEdit));
        row("MemoTitel", kindOf(K::PlainTextEdit));
        row("TreeView", ownKind(TDesignWidget::Tree));
        row("BtnSpalten", kindOf(K::PushButton));
        row("CellPopBtn", ownKind(TDesignWidget::PopButton));
        row("CellDlgBtn", kindOf(K::PushButton));
        row("PopFormBtnWert", ownKind(TDesignWidget::PopButton));
        row("PopFormBtnXg", ownKind(TDesignWidget::PopButton));
        row("EditFilterEinst", kindOf(K::ComboBox));
        row("mKopfLinks", kindOf(K::PlainTextEdit));
        row("mFussRechts", kindOf(K::PlainTextEdit));
        row("cbHeaderPage1", kindOf(K::CheckBox));
        row("cbVari", kindOf(K::ComboBox));
        row("VariButtons6", kindOf(K::PushButton));
        row("BtnGrafik", kindOf(K::PushButton));
        row("BtnGlobBearbeiten", kindOf(K::PushButton));
        row("LabelAnzahl", kindOf(K::Label));
        row("xg", ownKind(TDesignWidget::Grid));
        row("DBGrid1", ownKind(TDesignWidget::RowsView));
    }
    void pagesDescribed()
    {
        QFETCH(QString, name);
        int found = 0;
        for (const auto& page : describedPages())
            for (const TControlDescription& c : page)
                if (c.objectName == name) {
                    ++found;
                    QTEST(kindOf(c), "kind");
                }
        QCOMPARE(found, 1);
    }

    // Names are unique over all pages; controls that act have a name for the accessibility
    // tree; a grid cell holds one control and a page's controls go into cells or a box.
    void pagesConsistent()
    {
        QSet<QString> names;
        for (const auto& page : describedPages()) {
            QSet<QPair<int, int>> cells;
            bool boxed = false;
            for (const TControlDescription& c : page) {
                if (!c.objectName.isEmpty()) {
                    QVERIFY2(!names.contains(c.objectName), qPrintable(c.objectName));
                    names.insert(c.objectName);
                }
                if (c.kind != K::Label && c.kind != K::Stretch)
                    QVERIFY2(!c.caption.isEmpty() || !c.accessibleName.isEmpty(), qPrintable(c.objectName));
                // a grid shows every row the core titles, beside its title column
                if (c.kind == K::Own && c.own == int(TDesignWidget::Grid)) {
                    QWidget parent;
                    auto* grid = qobject_cast<TStringgridExt*>(MakeOwnDesignControl(c, &parent));
                    QVERIFY2(grid && grid->FixedCols() > 0 && grid->FixedCols() < grid->ColCount() &&
                                 grid->RowCount() == TReportBenutzerKern::RowTitles().cells.size(),
                             qPrintable(c.objectName));
                }
                if (c.column >= 0) {
                    QVERIFY2(!cells.contains({c.row, c.column}), qPrintable(c.objectName));
                    cells.insert({c.row, c.column});
                } else if (!c.hidden && c.kind != K::Stretch) {
                    boxed = true;
                }
            }
            // a page lays its controls out in cells or in a box, never both (hidden ones lie over others)
            QVERIFY(cells.isEmpty() || !boxed);
        }
        QSet<int> bands;
        for (const TDesignBandSpec& b : bandSpecs()) {
            QVERIFY2(!bands.contains(b.band), qPrintable(b.caption));
            bands.insert(b.band);
            for (const QString& name : {b.fontName, b.colourName, b.suffix}) {
                QVERIFY2(!names.contains(name), qPrintable(name));
                names.insert(name);
            }
        }
        QCOMPARE(DesignPages::SectionNames().size(), 2 * DesignPages::SectionCaptions().size());
    }

    // Each entry of the field grid's menu does what a described button does, and the entries
    // differ.
    void fieldGridMenu()
    {
        QSet<QString> captions;
        for (const TDesignMenuEntry& e : DesignPages::FieldGridMenu()) {
            bool isButton = false;
            for (const TControlDescription& c : DesignPages::ColumnButtons())
                isButton = isButton || (c.objectName == e.button && c.kind == K::PushButton);
            QVERIFY2(isButton, qPrintable(e.button));
            QVERIFY2(!e.caption.isEmpty() && !captions.contains(e.caption), qPrintable(e.caption));
            captions.insert(e.caption);
        }
        QCOMPARE(captions.size(), 3);
    }

    // The last sort level neither groups nor sums; the others do, each starting disabled
    // until a field is sorted.
    void sortLevels()
    {
        for (int level = 0; level < 5; ++level) {
            const std::vector<TControlDescription> c = DesignPages::SortLevel(level);
            QCOMPARE(int(c.size()), level == 4 ? 3 : 7);
            for (const TControlDescription& ctl : c)
                QCOMPARE(ctl.row, level + 1);
            QVERIFY(c[2].disabled);
            if (level < 4)
                QVERIFY(c[3].disabled);
        }
    }

    // A band row's controls: the caption (the header's and footer's say "Höhe (mm)"), the named
    // values in their columns, the frame's edit hidden and out of the grid, "Neue Seite" only
    // where the band has it; names unique over all rows and pages.
    void bandControls()
    {
        QSet<QString> names;
        for (const auto& page : describedPages())
            for (const TControlDescription& c : page)
                if (!c.objectName.isEmpty())
                    names.insert(c.objectName);
        for (const TDesignBandSpec& b : bandSpecs()) {
            const std::vector<TControlDescription> c = DesignPages::BandControls(b, 3);
            QCOMPARE(int(c.size()), b.newPage ? 7 : 6);
            QCOMPARE(c[0].caption, b.band == lbHeader || b.band == lbFooter ? QStringLiteral("Höhe (mm)") : b.caption);
            QCOMPARE(c[1].text, b.height);
            QCOMPARE(c[3].text, b.frame);
            QVERIFY(c[3].hidden && c[3].column < 0);
            QSet<int> columns;
            for (const TControlDescription& ctl : c) {
                QCOMPARE(ctl.row, 3);
                QVERIFY2(!names.contains(ctl.objectName), qPrintable(ctl.objectName));
                names.insert(ctl.objectName);
                if (ctl.column >= 0) {
                    QVERIFY(!columns.contains(ctl.column));
                    columns.insert(ctl.column);
                }
                if (ctl.kind != K::Label && !ctl.hidden)
                    QVERIFY2(!ctl.accessibleName.isEmpty() && ctl.accessibleName.endsWith(b.caption), qPrintable(ctl.objectName));
            }
        }
    }

    // What a switch of the page enables, disables or hides: a global header locks every control
    // of the page's own header and footer and opens its setting; a grouped level shows its band
    // rows and takes its texts; a chosen sort field offers "absteigend" and "gruppiert"; the
    // column buttons follow the columns. Every name is a described control.
    void switchStates_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QStringList own = bandValueControls(lbHeader, false) + bandValueControls(lbFooter, false) + DesignPages::SectionNames();
        own << QStringLiteral("cbHeaderPage1") << QStringLiteral("cbVari") << QStringLiteral("BtnGrafik");
        for (int i = 1; i <= 6; ++i)
            own << QStringLiteral("VariButtons%1").arg(i);
        const QStringList setting{QStringLiteral("cbGlobEinst"), QStringLiteral("BtnGlobBearbeiten")};
        QTest::newRow("global header used") << "global" << 0 << true << setting << own << QStringList() << QStringList();
        QTest::newRow("global header not used") << "global" << 0 << false << own << setting << QStringList() << QStringList();
        const auto texts = [](int level) {
            const QString n = QString::number(level + 1);
            return QStringList{QStringLiteral("EditGrpTitel") + n, QStringLiteral("EditSumm") + n, QStringLiteral("EditPosGrp") + n};
        };
        const auto rows = [](int level) {
            return bandValueControls(TLayoutBand(lbGrp1 + level), true) + bandValueControls(TLayoutBand(lbSum1 + level), true);
        };
        QVERIFY(rows(0).isEmpty());  // level 1's rows are the base's
        QVERIFY(rows(1).contains(QStringLiteral("CBNeuPageGrp2")) && rows(3).contains(QStringLiteral("LabelSum4")));
        QTest::newRow("level 1 grouped") << "group" << 0 << true << texts(0) << QStringList() << QStringList() << QStringList();
        QTest::newRow("level 2 grouped") << "group" << 1 << true << texts(1) << QStringList() << rows(1) << QStringList();
        QTest::newRow("level 4 not grouped") << "group" << 3 << false << QStringList() << texts(3) << QStringList() << rows(3);
        QTest::newRow("sort level 1 chosen") << "sort" << 0 << true << QStringList{"cbAufAb1", "CBGrp1"} << QStringList()
                                             << QStringList() << QStringList();
        QTest::newRow("sort level 5 cleared") << "sort" << 4 << false << QStringList() << QStringList{"cbAufAb5"}
                                              << QStringList() << QStringList();
        QTest::newRow("one empty column, positions follow") << "columns" << 2 << false << QStringList()
                                                            << QStringList{"BtnSpalteLoeschen", "BtnFeldBearbeiten", "BtnSpalten"}
                                                            << QStringList() << QStringList();
        QTest::newRow("a second column, none with a field") << "columns" << 3 << false << QStringList{"BtnSpalteLoeschen"}
                                                            << QStringList{"BtnFeldBearbeiten", "BtnSpalten"} << QStringList()
                                                            << QStringList();
        QTest::newRow("a field, positions by hand") << "columns" << 2 << true
                                                    << QStringList{"BtnSpalteLoeschen", "BtnFeldBearbeiten", "BtnSpalten"}
                                                    << QStringList() << QStringList() << QStringList();
    }
    void switchStates()
    {
        QFETCH(QString, which);
        QFETCH(int, level);
        QFETCH(bool, on);
        QList<TDesignControlState> states;
        if (which == QLatin1String("global"))
            states = DesignPages::NamedStates(DesignStates::GlobalHeaderStates(on));
        else if (which == QLatin1String("group"))
            states = DesignPages::NamedStates(DesignStates::GroupLevelStates(level, on));
        else if (which == QLatin1String("sort"))
            states = DesignPages::NamedStates(DesignStates::SortLevelStates(level, on));
        else  // level: the grid's columns; on: a field, and positions set by hand
            states = DesignPages::NamedStates(DesignStates::ColumnButtonStates(level, on, !on));
        const QSet<QString> described = describedNames();
        QStringList got[4];  // enabled, disabled, shown, hidden
        QSet<QString> seen;
        for (const TDesignControlState& s : states) {
            QVERIFY2(described.contains(s.name), qPrintable(s.name));
            QVERIFY2(!seen.contains(s.name), qPrintable(s.name));
            seen.insert(s.name);
            got[(s.hides ? 2 : 0) + (s.enabled ? 0 : 1)] << s.name;
            // the group texts are shaded as they are enabled; nothing else is
            QCOMPARE(s.shaded, s.name.startsWith(QLatin1String("EditGrpTitel")) || s.name.startsWith(QLatin1String("EditSumm")) ||
                                   s.name.startsWith(QLatin1String("EditPosGrp")));
        }
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QStringList expected[4] = {enabled, disabled, shown, hidden};
        for (int i = 0; i < 4; ++i) {
            expected[i].sort();
            got[i].sort();
            QVERIFY2(got[i] == expected[i], qPrintable(QString::number(i) + u':' + got[i].join(u' ')));
        }
    }

    // Where the editors sit over a cell: a list covers the cell, a button its right end, at most
    // 22 px wide; the value pickers side by side at the value cell's right end, wider on a
    // denser screen, never lower than 8 px.
    void editorPlaces_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRect>("cell");
        QTest::addColumn<QRect>("place");
        using E = TDesignCellEditor::Kind;
        QTest::newRow("list") << int(E::List) << QRect(100, 20, 80, 30) << QRect(100, 20, 80, 30);
        QTest::newRow("popup in a high cell") << int(E::Popup) << QRect(100, 20, 80, 30) << QRect(158, 20, 22, 30);
        QTest::newRow("dialog in a low cell") << int(E::Dialog) << QRect(100, 20, 80, 18) << QRect(162, 20, 18, 18);
    }
    void editorPlaces()
    {
        QFETCH(int, kind);
        QFETCH(QRect, cell);
        TDesignCellEditor e;
        e.kind = TDesignCellEditor::Kind(kind);
        QTEST(DesignPages::CellEditorPlace(e, cell), "place");
    }
    void valuePickerPlaces()
    {
        const QRect valueCell(100, 20, 80, 24);  // right edge at x 179
        QCOMPARE(DesignPages::ValuePickerPlaces(valueCell, 96), qMakePair(QRect(140, 22, 20, 20), QRect(160, 22, 20, 20)));
        QCOMPARE(DesignPages::ValuePickerPlaces(valueCell, 192), qMakePair(QRect(100, 22, 40, 20), QRect(140, 22, 40, 20)));
        QCOMPARE(DesignPages::ValuePickerPlaces(QRect(0, 0, 80, 6), 96).second.height(), 8);
    }
    // How a stored design's line is translated: the field and formula rows in database form, the
    // list cells by number, the sort fields with their tables, the header sections' variables;
    // the pickers and grids that are not stored are passed over. The first match counts.
    void translationItems_data()
    {
        QTest::addColumn<QString>("compo");
        QTest::addColumn<QString>("prop");
        QTest::addColumn<int>("typ");  // -1: not translated
        QTest::addColumn<bool>("hasTableName");
        QTest::newRow("field row") << "xg" << "CELLS[>0,0]" << int(tt_normal) << true;
        QTest::newRow("formula row") << "xg" << "CELLS[>0,2]" << int(tt_formel) << true;
        QTest::newRow("alignment cell") << "xg" << "CELLS[>0,7]" << int(tt_index) << false;
        QTest::newRow("group function cell") << "xg" << "CELLS[>0,10]" << int(tt_index) << false;
        QTest::newRow("title row") << "xg" << "CELLS[>0,1]" << -1 << false;
        QTest::newRow("sort field") << "ComboBoxSort5" << "TEXT" << int(tt_normal) << true;
        QTest::newRow("footer section") << "mFussRechts" << "LINE*" << int(tt_variable) << false;
        QTest::newRow("variable picker") << "cbVari" << "ITEMINDEX" << int(tt_ignore) << false;
        QTest::newRow("filter set names") << "EditFilterEinst" << "ITEM*" << int(tt_ignore) << false;
        QTest::newRow("preview") << "DBGrid1" << QString() << int(tt_ignore) << false;
    }
    void translationItems()
    {
        QFETCH(QString, compo);
        QFETCH(QString, prop);
        const QList<TTranslationItem> items = DesignPages::TranslationItems();
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&](const TTranslationItem& t) { return t.Compo == compo && t.Prop == prop; });
        QTEST(it == items.end() ? -1 : int(it->typ), "typ");
        QTEST(it != items.end() && it->HasTableName, "hasTableName");
        QCOMPARE(it != items.end() && it->abk, it != items.end() && it->HasTableName);
    }
};

VARODAN_TEST_MAIN(TestDlgRepBenutzerControls)
#include "tst_DlgRepBenutzerControls.moc"

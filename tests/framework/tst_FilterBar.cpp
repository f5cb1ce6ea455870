/*
 * Drives the filter bar in three stages: cell texts turned into SQL conditions without a window,
 * then one long session of keys and clicks on a bar above a table, then the value pickers at the
 * bar's cells. The first and last are data-driven: a row gives the input and the expected cell
 * text, SQL, binds or display. In the widget stages an OnApplyFilter callback collects the
 * conditions handed out, and checks compare the newest one. The widget session is a chain in which
 * later expectations, such as placeholder numbers, depend on what earlier steps left in the cells.
 */
#include "FilterBar.h"
#include "FilterBarConditions.h"
#include "ListPopUpForms.h"
#include "MemTable.h"
#include "MemTableModel.h"
#include "PopFormButton.h"
#include "StringgridExt.h"
#include "TestMain.h"
#include "VroTypes.h"
#include "WidgetDriver.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// The filter bar: its conditions without widgets, then the bar above a grid under keys and
// clicks.

namespace {

// The bar's grid and operator menu, found by name as a user's tool finds them.
TStringgridExt* filterGrid(const QObject* bar) { return driver::Child<TStringgridExt>(bar, "sgFilter"); }
QMenu* operatorMenu(const QObject* bar) { return driver::Child<QMenu>(bar, "pmOperator"); }

}  // namespace

class TestFilterBar final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void conditions_data();
    void conditions();
    void widget();
    void pickers_data();
    void pickers();

private:
    // Looks the editor up anew on each call and ignores hidden ones. Null means no cell is being
    // edited, which callers use to wait for an edit to end.
    TInplaceEditExt* editor(TFilterBarFrame& bar) const
    {
        for (TInplaceEditExt* e : filterGrid(&bar)->findChildren<TInplaceEditExt*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
};

namespace {

// Flattens the binds into one comparable line, such as ":fbar0=%A% :fbar1=2". Date-times get a
// fixed format down to the minute, so the result does not depend on the locale; no binds gives an
// empty string.
QString filterBarBindsText(const SqlBinds& binds)
{
    QStringList out;
    for (const auto& [name, value] : binds)
        out << name + QLatin1Char('=')
                   + (value.typeId() == QMetaType::QDateTime ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                             : value.toString());
    return out.join(QLatin1Char(' '));
}

}  // namespace

void TestFilterBar::conditions_data()
{
    // cells: "field|type|text|tag#..."
    QTest::addColumn<QString>("cells");
    // Goes into DatumGanztag, which decides whether a date is compared as one instant or as a
    // whole day.
    QTest::addColumn<bool>("ganztag");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("binds");
    QTest::addColumn<QString>("display");
    // The column is upper-cased by UPPER in the SQL and the value before binding, umlauts
    // included. The display keeps the spelling as typed.
    QTest::newRow("contain, upper-cased") << "NAME|S|müller|0" << false << "(UPPER(NAME) Like :fbar0)"
                                          << ":fbar0=%MÜLLER%" << "(Name enthält müller)";
    // Without a sign in the text, tag 7 alone makes the difference to the row above: the wildcard
    // stands at the end only.
    QTest::newRow("begins with") << "NAME|S|Mü|7" << false << "(UPPER(NAME) Like :fbar0)" << ":fbar0=MÜ%"
                                 << "(Name beginnt mit Mü)";
    // Tag 1 without a matching sign in the text falls back to contain. The apostrophe needs no
    // doubling because the value travels as a bind and not inside the SQL.
    QTest::newRow("sign edited away means contain")
        << "NAME|S|O'Neil|1" << false << "(UPPER(NAME) Like :fbar0)" << ":fbar0=%O'NEIL%" << "(Name enthält O'Neil)";
    QTest::newRow("text with sign") << "NAME|S|<>abc|6" << false << "(UPPER(NAME)<>:fbar0)" << ":fbar0=ABC"
                                    << "(Name<>abc)";
    QTest::newRow("number >=") << "ANZAHL|F|>=5|0" << false << "(ANZAHL>=:fbar0)" << ":fbar0=5" << "(Anzahl>=5)";
    // A missing sign means "=" for numbers, not contain. The decimal comma is converted for the
    // bind (2.5) while the display still shows 2,5.
    QTest::newRow("number without sign, comma") << "ANZAHL|F|2,5|0" << false << "(ANZAHL=:fbar0)" << ":fbar0=2.5"
                                                << "(Anzahl=2,5)";
    // The display still names the cell although neither SQL nor bind comes from it, so display and
    // condition can differ.
    QTest::newRow("unreadable number adds nothing") << "ANZAHL|F|12a|0" << false << "" << "" << "(Anzahl=12a)";
    QTest::newRow("integer") << "ID| |<3|0" << false << "(ID<:fbar0)" << ":fbar0=3" << "(ID<3)";
    QTest::newRow("injection in an integer column") << "ID| |1; DROP TABLE x|0" << false << "" << ""
                                                    << "(ID=1; DROP TABLE x)";
    QTest::newRow("date") << "DATUM|D|03.02.2024|0" << false << "(DATUM=:fbar0)" << ":fbar0=2024-02-03 00:00"
                          << "(Datum=03.02.2024)";
    // A day becomes a half-open range: from 3 February 00:00 inclusive to 4 February 00:00
    // exclusive. A timestamp of 14:30 on that day therefore matches, which a plain "=" against
    // midnight would miss.
    QTest::newRow("whole day =") << "DATUM|D|03.02.2024|0" << true << "((DATUM>=:fbar0) and (DATUM<:fbar1))"
                                 << ":fbar0=2024-02-03 00:00 :fbar1=2024-02-04 00:00" << "(Datum=03.02.2024)";
    // The complement of the range above: before the day's start or from the next day's start on,
    // hence "or" and two binds.
    QTest::newRow("whole day <>") << "DATUM|D|<>03.02.2024|6" << true << "((DATUM<:fbar0) or (DATUM>=:fbar1))"
                                  << ":fbar0=2024-02-03 00:00 :fbar1=2024-02-04 00:00" << "(Datum<>03.02.2024)";
    // "Up to and including the 3rd" is written as less than the 4th at 00:00, so the 3rd's later
    // hours are kept.
    QTest::newRow("whole day <=") << "DATUM|D|<=03.02.2024|4" << true << "(DATUM<:fbar0)"
                                  << ":fbar0=2024-02-04 00:00" << "(Datum<=03.02.2024)";
    // "After the 3rd" starts at the 4th, 00:00, inclusive. With ">" against the 3rd's midnight the
    // rest of that day would slip in.
    QTest::newRow("whole day >") << "DATUM|D|>03.02.2024|3" << true << "(DATUM>=:fbar0)"
                                 << ":fbar0=2024-02-04 00:00" << "(Datum>03.02.2024)";
    // Here the bound stays on the day itself, since its midnight is already the first instant to
    // leave out.
    QTest::newRow("whole day <") << "DATUM|D|<03.02.2024|2" << true << "(DATUM<:fbar0)"
                                 << ":fbar0=2024-02-03 00:00" << "(Datum<03.02.2024)";
    QTest::newRow("unreadable date adds nothing") << "DATUM|D|31.02.2024|0" << true << "" << ""
                                                  << "(Datum=31.02.2024)";
    QTest::newRow("Boolean") << "BES|B|ja|0" << false << "(BES=:fbar0)" << ":fbar0=true" << "(Besonders=ja)";
    // Text columns treat null and the empty string alike; the number row below tests for null
    // alone. Neither form binds a value.
    QTest::newRow("empty test on text") << "NAME|S|ist leer|9" << false << "((NAME is null) or (NAME=''))" << ""
                                        << "(Name ist leer)";
    QTest::newRow("empty test on a number") << "ANZAHL|F|ist leer|9" << false << "(ANZAHL is null)" << ""
                                            << "(Anzahl ist leer)";
    // Placeholders are numbered by bind and not by cell: the unreadable ANZAHL cell uses up no
    // number, so ID gets :fbar1. It still appears in the display.
    QTest::newRow("two cells, one skipped between")
        << "NAME|S|a|0#ANZAHL|F|x|0#ID| |>=2|5" << false << "(UPPER(NAME) Like :fbar0) and (ID>=:fbar1)"
        << ":fbar0=%A% :fbar1=2" << "(Name enthält a) und (Anzahl=x) und (ID>=2)";
    // A sign with no value behind it, and a cell with no field name, vanish from the display as
    // well, unlike an unreadable value.
    QTest::newRow("empty value and column without field") << "NAME|S|>=|0#|S|abc|0" << false << "" << "" << "";
    // The field name is written into the SQL text itself and cannot be a bind, so a cell whose
    // field is not a plain name must add nothing at all.
    QTest::newRow("field that is no name") << "NAME); DELETE FROM x; --|S|abc|0" << false << "" << "" << "";
}

// Splits the row into cells at "#" and each cell into four parts at "|", then builds the condition
// once. The expected columns are not fetched here, because QTEST reads them by column name.
void TestFilterBar::conditions()
{
    QFETCH(QString, cells);
    QFETCH(bool, ganztag);
    static const QHash<QString, QString> names{{"NAME", "Name"}, {"ANZAHL", "Anzahl"}, {"ID", "ID"},
                                               {"DATUM", "Datum"}, {"BES", "Besonders"}};
    QList<TFilterBarCell> list;
    for (const QString& line : cells.split(QLatin1Char('#'))) {
        const QStringList p = line.split(QLatin1Char('|'));
        TFilterBarCell c;
        c.FieldName = p.at(0);
        c.DisplayName = names.value(p.at(0));
        // The type is a single character and a blank is a valid one, as the ID rows show. The part
        // must never be left empty, since at(0) needs a character.
        c.Typ = p.at(1).at(0);
        c.Text = p.at(2);
        c.Tag = p.at(3).toInt();
        list << c;
    }
    TFilterBarConditions b;
    b.DatumGanztag = ganztag;
    QString display;
    const TSqlCondition sql = b.Build(list, &display);
    QTEST(sql.Text, "sql");
    QTEST(filterBarBindsText(sql.Binds), "binds");
    QTEST(display, "display");
}

// One session in which each step starts from the cells the previous one left. Inserting or
// reordering steps shifts the :fbar numbers expected further down.
void TestFilterBar::widget()
{
    TMemTable table;
    // Returns the index from AddField, which is used below as the model column and the header's
    // logical section.
    const auto add = [&](const char* name, const char* label, ColumnType type) {
        TMemField f;
        f.FieldName = QString::fromLatin1(name);
        f.DisplayLabel = QString::fromUtf8(label);
        f.DataType = type;
        return table.AddField(f);
    };
    const int fId = add("ID", "ID", ColumnType::Integer);
    const int fName = add("BEZEICH", "Bezeichnung", ColumnType::Varchar);
    const int fAnz = add("ANZAHL", "Anzahl", ColumnType::Float);
    const int fDatum = add("DATUM", "Datum", ColumnType::Timestamp);
    const int fNr = add("NR", "Mitarbeiter", ColumnType::Varchar);
    table.Open();
    TMemTableModel model(&table);
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* bar = new TFilterBarFrame(&host);
    auto* grid = new QTableView(&host);
    grid->setAccessibleName(QStringLiteral("Daten"));
    grid->setModel(&model);
    // Pixel scrolling lets a column be cut off in its middle, a case that the default scrolling by
    // whole columns would not reach.
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(bar);
    layout->addWidget(grid);
    grid->setColumnHidden(fId, true);
    // Four columns of 120 make 480 pixels, more than the host's 400, so there is something to
    // scroll later.
    for (int f : {fName, fAnz, fDatum, fNr})
        grid->setColumnWidth(f, 120);
    host.resize(400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QList<TSqlCondition> applied;
    bar->OnApplyFilter = [&](const TSqlCondition& c) { applied << c; };
    bar->SetDatumGanztag(true);
    bar->SetDBGrid(grid);
    QHeaderView* header = grid->horizontalHeader();

    // each shown cell starts where its column starts and is as wide as the visible part
    const auto aligned = [&]() -> QString {
        // Both tables are measured in global coordinates because their viewports have different
        // origins. The result is empty when all fits and otherwise a message, so a failing
        // comparison with QString() prints what is off.
        const int dataLeft = grid->viewport()->mapToGlobal(QPoint(0, 0)).x();
        TStringgridExt* sg = filterGrid(bar);
        if (!sg->isColumnHidden(0)
            && sg->viewport()->mapToGlobal(QPoint(sg->columnViewportPosition(0) + sg->columnWidth(0), 0)).x() != dataLeft)
            return QStringLiteral("column 0 does not end at the data");
        for (int visual = 0; visual < header->count(); ++visual) {
            const int f = header->logicalIndex(visual);
            const int c = bar->ColumnOfField(f);
            if (header->isSectionHidden(f)) {
                if (c >= 0)
                    return QStringLiteral("hidden field %1 has a cell").arg(f);
                continue;
            }
            // The position is negative for a column scrolled partly out on the left. With position
            // -80 and size 120, the visible part ends at 40, so the cell must start at the data's
            // left edge and be 40 wide.
            const int pos = header->sectionViewportPosition(f);
            const int right = qMin(pos + header->sectionSize(f), grid->viewport()->width());
            // True for a column out of sight on either side: position -150 with size 120 ends at
            // -30, and position 400 in a viewport of 380 has its end capped at 380. Its cell must
            // be hidden and is not measured.
            if (right <= qMax(pos, 0)) {
                if (!sg->isColumnHidden(c))
                    return QStringLiteral("field %1 out of sight but shown").arg(f);
                continue;
            }
            const int left = sg->viewport()->mapToGlobal(QPoint(sg->columnViewportPosition(c), 0)).x();
            if (left != dataLeft + qMax(pos, 0) || sg->columnWidth(c) != right - qMax(pos, 0))
                return QStringLiteral("field %1: cell %2+%3, column %4+%5 (view %6, section %7)")
                    .arg(f).arg(left).arg(sg->columnWidth(c)).arg(dataLeft + qMax(pos, 0)).arg(right - qMax(pos, 0)).arg(grid->viewport()->width()).arg(header->sectionSize(f));
        }
        return {};
    };
    // Four shown fields plus column 0, which belongs to no field.
    QCOMPARE(filterGrid(bar)->columnCount(), 5);  // the hidden ID gets no cell
    QCOMPARE(bar->FieldOfColumn(1), fName);
    QTRY_COMPARE(aligned(), QString());

    const auto cellCenter = [&](int field) {
        // Worked out from the field on each call, since moving, resizing or scrolling shifts the
        // cell.
        return filterGrid(bar)->visualRect(filterGrid(bar)->model()->index(0, bar->ColumnOfField(field))).center();
    };
    // Replaces a cell's text the way a user does: click, F2, select everything, type, Return. It
    // waits for the editor to close, so the next step does not meet an editor still open.
    const auto type = [&](int field, const QString& text) {
        QTest::mouseClick(filterGrid(bar)->viewport(), Qt::LeftButton, {}, cellCenter(field));
        QTest::keyClick(filterGrid(bar), Qt::Key_F2);
        QVERIFY(editor(*bar));
        editor(*bar)->selectAll();
        for (const QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClick(editor(*bar), char(ch.unicode()));
            } else {  // "ü" as a keyboard types it
                QTest::sendKeyEvent(QTest::Press, editor(*bar), Qt::Key_unknown, QString(ch), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, editor(*bar), Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        }
        QTest::keyClick(editor(*bar), Qt::Key_Return);
        QTRY_VERIFY(!editor(*bar));
    };

    // a contain value
    type(fName, QString::fromUtf8("müller"));
    QVERIFY(!applied.isEmpty());
    QCOMPARE(applied.last().Text, QStringLiteral("(UPPER(BEZEICH) Like :fbar0)"));
    QCOMPARE(applied.last().Binds.at(0).second.toString(), QString::fromUtf8("%MÜLLER%"));
    QCOMPARE(driver::Child<QLabel>(bar, "lbFilterDisplay")->text(), QString::fromUtf8("(Bezeichnung enthält müller)"));
    // ">=5"
    type(fAnz, QStringLiteral(">=5"));
    // Conditions follow the order of the columns, so ANZAHL comes second and takes :fbar1.
    QCOMPARE(applied.last().Text, QStringLiteral("(UPPER(BEZEICH) Like :fbar0) and (ANZAHL>=:fbar1)"));
    QCOMPARE(applied.last().Binds.at(1).second.toDouble(), 5.0);
    // a whole day
    type(fDatum, QStringLiteral("03.02.2024"));
    // The whole-day date takes two placeholders, which makes the bind at index 3 the midnight that
    // ends the day.
    QCOMPARE(applied.last().Text, QStringLiteral("(UPPER(BEZEICH) Like :fbar0) and (ANZAHL>=:fbar1) and "
                                                 "((DATUM>=:fbar2) and (DATUM<:fbar3))"));
    QCOMPARE(applied.last().Binds.at(3).second.toDateTime(), QDateTime(QDate(2024, 2, 4), QTime(0, 0)));

    // the menu, opened with the right mouse button on the number cell: "<>" keeps the value
    const auto menuItem = [&](int field, const QString& caption) {
        // QTest's right press does not bring about the context menu event that the platform would
        // send, so the event is built and delivered by hand.
        QTest::mousePress(filterGrid(bar)->viewport(), Qt::RightButton, {}, cellCenter(field));
        QContextMenuEvent ev(QContextMenuEvent::Mouse, cellCenter(field), filterGrid(bar)->viewport()->mapToGlobal(cellCenter(field)));
        QApplication::sendEvent(filterGrid(bar)->viewport(), &ev);
        QTRY_VERIFY(operatorMenu(bar)->isVisible());
        QAction* target = nullptr;
        // The text of an action contains its mnemonic "&", so captions must be passed with it, as
        // in "ist &leer".
        for (QAction* a : operatorMenu(bar)->actions())
            if (a->text() == caption)
                target = a;
        QVERIFY(target);
        QTest::mouseClick(operatorMenu(bar), Qt::LeftButton, {}, operatorMenu(bar)->actionGeometry(target).center());
        QTRY_VERIFY(!operatorMenu(bar)->isVisible());
    };
    menuItem(fAnz, QStringLiteral("<>"));
    // The menu swaps the sign in front of the value: ">=5" becomes "<>5".
    QCOMPARE(filterGrid(bar)->Cells(bar->ColumnOfField(fAnz), 0), QStringLiteral("<>5"));
    QVERIFY(applied.last().Text.contains(QStringLiteral("(ANZAHL<>:fbar1)")));
    menuItem(fNr, QStringLiteral("ist &leer"));
    QCOMPARE(filterGrid(bar)->Cells(bar->ColumnOfField(fNr), 0), QStringLiteral("ist leer"));
    QVERIFY(applied.last().Text.endsWith(QStringLiteral("((NR is null) or (NR=''))")));
    menuItem(fName, QStringLiteral("&Entfernen"));
    QVERIFY(!applied.last().Text.contains(QStringLiteral("BEZEICH")));

    // Delete empties the current cell and applies
    QTest::mouseClick(filterGrid(bar)->viewport(), Qt::LeftButton, {}, cellCenter(fDatum));
    // The key goes to the grid and not to an editor, so it acts on the cell as a whole. With
    // BEZEICH and DATUM both gone, ANZAHL moves up from :fbar1 to :fbar0.
    QTest::keyClick(filterGrid(bar), Qt::Key_Delete);
    QCOMPARE(filterGrid(bar)->Cells(bar->ColumnOfField(fDatum), 0), QString());
    QCOMPARE(applied.last().Text, QStringLiteral("(ANZAHL<>:fbar0) and ((NR is null) or (NR=''))"));

    // the cells follow their columns: resized, moved, scrolled, grid resized
    header->resizeSection(fAnz, 60);
    QTRY_COMPARE(aligned(), QString());
    // moveSection takes visual positions, while fNr is a logical index and stays valid after the
    // move. The cell must take its text along to column 1.
    header->moveSection(header->visualIndex(fNr), 0);
    QCOMPARE(bar->FieldOfColumn(1), fNr);
    QCOMPARE(filterGrid(bar)->Cells(1, 0), QStringLiteral("ist leer"));
    QTRY_COMPARE(aligned(), QString());
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    // Makes sure the grid really scrolled; at 0 the alignment check after it would prove nothing
    // new.
    QVERIFY(grid->horizontalScrollBar()->value() > 0);
    QTRY_COMPARE(aligned(), QString());
    host.resize(700, 300);
    QTRY_COMPARE(grid->width() > 600, true);
    QTRY_COMPARE(aligned(), QString());
    // Layout changes leave the filter alone: the last applied text still names ANZAHL first
    // although NR now stands in front.
    QCOMPARE(applied.last().Text, QStringLiteral("(ANZAHL<>:fbar0) and ((NR is null) or (NR=''))"));

    // "Alle entfernen"
    menuItem(fAnz, QStringLiteral("&Alle entfernen"));
    // Clearing applies an empty condition instead of staying silent, so the owner learns that the
    // filter is gone.
    QCOMPARE(applied.last().Text, QString());
    QCOMPARE(driver::Child<QLabel>(bar, "lbFilterDisplay")->text(), QString());

    // A child that is visible and can take focus needs an accessible name. Separate windows, such
    // as an open menu, are left out.
    for (QWidget* w : bar->findChildren<QWidget*>())
        if (w->isVisible() && (w->focusPolicy() != Qt::NoFocus) && w->isWindow() == false)
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->metaObject()->className()));
}

void TestFilterBar::pickers_data()
{
    // keys: typed into the open picker, blank-separated
    QTest::addColumn<QString>("field");
    // Set through SetDefaultFilter before the cell is clicked.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");  // into the cell editor, left open
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("picker");  // its class; empty: none opens
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("bound");
    // "cl" leads the picker to Clara by its beginning, without regard to case. Return then writes
    // "=Clara", turning the contain filter into an exact one.
    QTest::newRow("owner's picker starts at the value, OK filters by =")
        << "BEZEICH" << "cl" << "" << true << "TPopUpFormWahlListe" << "Return" << "=Clara" << "(UPPER(BEZEICH)=:fbar0)"
        << "CLARA";
    QTest::newRow("a sign is not part of the value the picker starts at")
        << "BEZEICH" << "<>em" << "" << true << "TPopUpFormWahlListe" << "Return" << "=Emil" << "(UPPER(BEZEICH)=:fbar0)"
        << "EMIL";
    // With an empty cell the picker starts at the first entry, Anton, so one Down reaches Clara.
    QTest::newRow("another entry") << "BEZEICH" << "" << "" << true << "TPopUpFormWahlListe" << "Down Return"
                                   << "=Clara" << "(UPPER(BEZEICH)=:fbar0)" << "CLARA";
    QTest::newRow("a value still being typed counts")
        << "BEZEICH" << "" << "em" << true << "TPopUpFormWahlListe" << "Return" << "=Emil" << "(UPPER(BEZEICH)=:fbar0)"
        << "EMIL";
    // The expected SQL is the contain condition applied before the picker opened.
    QTest::newRow("Escape keeps the cell") << "BEZEICH" << "cl" << "" << true << "TPopUpFormWahlListe" << "Escape" << "cl"
                                           << "(UPPER(BEZEICH) Like :fbar0)" << "%CL%";
    QTest::newRow("Boolean field: the bar's own picker")
        << "BES" << "=Ja" << "" << true << "TPopUpFormBoolean" << "Down Return" << "=Nein" << "(BES=:fbar0)" << "false";
    QTest::newRow("the owner offers none") << "ORT" << "bonn" << "" << true << "" << "" << "bonn"
                                           << "(UPPER(ORT) Like :fbar0)" << "%BONN%";
    QTest::newRow("listed, not for the bar: no button")
        << "NR" << "" << "" << false << "" << "" << "" << "" << "";
    QTest::newRow("not listed: no button") << "ANZAHL" << "" << "" << false << "" << "" << "" << "" << "";
}

// Sets up a bar for one field, opens its picker with the button, plays the keys and finally clears
// the cell through the menu button. Rows without a button end early.
void TestFilterBar::pickers()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(bool, button);
    QFETCH(QString, picker);
    QFETCH(QString, keys);

    TMemTable table;
    for (const auto& [name, type] : {std::pair{"BEZEICH", ColumnType::Varchar}, {"NR", ColumnType::Varchar},
                                     {"ANZAHL", ColumnType::Float}, {"BES", ColumnType::Boolean},
                                     {"ORT", ColumnType::Varchar}}) {
        TMemField f;
        f.FieldName = QString::fromLatin1(name);
        f.DataType = type;
        table.AddField(f);
    }
    table.Open();
    TMemTableModel model(&table);
    TPopupColList cols;
    cols.Add(QStringLiteral("bezeich"), true, true);  // names compare without case
    // Read together with the rows, the last flag decides about the button: NR has it off and gets
    // none, while ORT has the first flag off and still gets one.
    cols.Add(QStringLiteral("NR"), true, false);
    cols.Add(QStringLiteral("ORT"), false, true);
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* bar = new TFilterBarFrame(&host);
    auto* grid = new QTableView(&host);
    grid->setModel(&model);
    layout->addWidget(bar);
    layout->addWidget(grid);
    host.resize(600, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QList<TSqlCondition> applied;
    QStringList asked;
    bar->OnApplyFilter = [&](const TSqlCondition& c) { applied << c; };
    bar->OnCreatePopUpForm = [&](QWidget* owner, const QString& name) -> TPopUpForm* {
        asked << name;
        // The name arrives in the spelling of the column list, "bezeich", and not in that of the
        // table. ORT ends here and gets null, meaning no picker.
        if (name != QLatin1String("bezeich"))
            return nullptr;
        auto* list = new TPopUpFormWahlListe(owner);
        for (const char* item : {"Anton", "Clara", "Emil"})
            list->Add(QString::fromLatin1(item));
        return list;
    };
    bar->SetDBGrid(grid);
    bar->SetPopUpCols(&cols);
    const int f = table.FieldIndex(field);
    const int c = bar->ColumnOfField(f);
    // Column 0 holds no field, so a valid cell is at 1 or above.
    QVERIFY(c > 0);
    bar->SetDefaultFilter(field, before);
    const auto cellRect = [&] { return filterGrid(bar)->visualRect(filterGrid(bar)->model()->index(0, c)); };

    QTest::mouseClick(filterGrid(bar)->viewport(), Qt::LeftButton, {}, cellRect().center());
    if (!typed.isEmpty()) {
        QTest::keyClick(filterGrid(bar), Qt::Key_F2);
        QVERIFY(editor(*bar));
        // No Return follows, so the text exists only in the open editor when the picker button is
        // clicked.
        QTest::keyClicks(editor(*bar), typed);
    }
    QCOMPARE(driver::Child<TPopFormButton>(bar, "pfBtn")->isVisible(), button);
    QCOMPARE(driver::Child<QToolButton>(bar, "btnMenu")->isVisible(), button);
    // For these rows the remaining columns, such as "after" and "sql", are not looked at.
    if (!button)
        return;
    // at the cell's right end, the menu button left of the picker button, also after resizing
    for (int width : {0, 150}) {
        if (width)
            grid->horizontalHeader()->resizeSection(f, width);
        QTRY_COMPARE(driver::Child<TPopFormButton>(bar, "pfBtn")->geometry().right(), cellRect().right());
        QCOMPARE(driver::Child<TPopFormButton>(bar, "pfBtn")->height(), cellRect().height());
        // QRect::right() is left + width - 1: a button at 100 with width 20 reports 119, and its
        // neighbour begins at 120. The added 1 therefore demands that the two touch without gap or
        // overlap.
        QCOMPARE(driver::Child<QToolButton>(bar, "btnMenu")->geometry().right() + 1, driver::Child<TPopFormButton>(bar, "pfBtn")->geometry().left());
    }
    QCOMPARE(driver::Child<TPopFormButton>(bar, "pfBtn")->accessibleName(), QStringLiteral("Auswahl Wert"));
    QCOMPARE(driver::Child<QToolButton>(bar, "btnMenu")->accessibleName(), QStringLiteral("Optionen"));

    const int appliedBefore = int(applied.size());
    QTest::mouseClick(driver::Child<TPopFormButton>(bar, "pfBtn"), Qt::LeftButton);
    TPopUpForm* open = driver::Child<TPopFormButton>(bar, "pfBtn")->PaletteForm();
    QCOMPARE(open ? QString::fromLatin1(open->metaObject()->className()) : QString(), picker);
    // Comparing the whole list also proves that the owner was asked exactly once.
    if (field != QLatin1String("BES"))  // the Boolean picker is the bar's own
        QCOMPARE(asked, QStringList{cols.FindColByName(field)->Field});  // as the owner listed it
    if (open) {
        QVERIFY(QTest::qWaitForWindowExposed(open));
        // beside the cell
        const QPoint cellBottom = filterGrid(bar)->viewport()->mapToGlobal(cellRect().bottomLeft());
        QVERIFY(qAbs(open->geometry().top() - cellBottom.y()) < 30);
        static const QHash<QString, Qt::Key> keyOf{
            {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape}, {"Down", Qt::Key_Down}};
        for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QVERIFY(open);
            // The key goes to whichever child of the picker has the focus, or to the picker itself
            // if none has.
            QTest::keyClick(open->focusWidget() ? open->focusWidget() : open, keyOf.value(k));
        }
        QTRY_VERIFY(!driver::Child<TPopFormButton>(bar, "pfBtn")->PaletteForm());
    }
    QTEST(filterGrid(bar)->Cells(c, 0), "after");
    QTEST(applied.last().Text, "sql");
    QTEST(applied.last().Binds.value(0).second.toString(), "bound");
    // Covers the Escape row and the one where the owner offers no picker: an unchanged cell must
    // not cause another apply.
    if (filterGrid(bar)->Cells(c, 0) == before)
        QCOMPARE(applied.size(), appliedBefore);  // nothing chosen, nothing applied again

    // the menu button opens the operator menu for this cell
    QTest::mouseClick(driver::Child<QToolButton>(bar, "btnMenu"), Qt::LeftButton);
    QTRY_VERIFY(operatorMenu(bar)->isVisible());
    QAction* empty = nullptr;
    for (QAction* a : operatorMenu(bar)->actions())
        if (a->text() == QLatin1String("&Entfernen"))
            empty = a;
    QVERIFY(empty);
    QTest::mouseClick(operatorMenu(bar), Qt::LeftButton, {}, operatorMenu(bar)->actionGeometry(empty).center());
    QTRY_VERIFY(!operatorMenu(bar)->isVisible());
    QCOMPARE(filterGrid(bar)->Cells(c, 0), QString());
    // No other cell holds a filter in this test, so clearing this one leaves the whole condition
    // empty.
    QCOMPARE(applied.last().Text, QString());
}

// The .moc file is included after this because the Q_OBJECT class is declared in a .cpp file and
// not in a header.
VARODAN_TEST_MAIN(TestFilterBar)
#include "tst_FilterBar.moc"

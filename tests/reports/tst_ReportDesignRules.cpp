/*
 * Checks the rules behind a report designer with Qt Test: which picker a value cell gets, where
 * columns are placed, which cells of the tables grid can be used, how joins are drawn, and how
 * sort boxes and filter sets are filled. Table-driven checks come in pairs: the slot ending in
 * _data adds the rows, then the slot of the same name runs once for each row and compares the
 * results with that row's expected columns. The slots build their own input and share no state, so
 * none depends on another having run first.
 */
#include "ReportDesignRules.h"
#include "TestMain.h"

#include <QTest>

namespace {

// "w:align:line[:x]" per column; align l, r or c; x with ";" means a title in the line.
QList<TDesignPosColumn> designCols(const QStringList& specs)
{
    QList<TDesignPosColumn> out;
    for (const QString& s : specs) {
        const QStringList p = s.split(QLatin1Char(':'));
        TDesignPosColumn c;
        c.width = p.at(0).toDouble();
        // Stored as 1 for right, 2 for centre and 0 for left; a letter other than r or c also ends
        // up as left.
        c.align = p.at(1) == QLatin1String("r") ? 1 : (p.at(1) == QLatin1String("c") ? 2 : 0);
        c.line = p.at(2).toDouble();
        // value() returns an empty string when there is no fourth part, which is how a row says
        // that the x position is still to be computed.
        c.xText = p.value(3);
        c.titleInLine = c.xText.contains(QLatin1Char(';'));
        out.append(c);
    }
    return out;
}

}  // namespace

// The slots call the rules with plain numbers, strings and lists, and none of them creates a
// widget. A new rule case usually needs just one more row in the matching _data slot.
class TestReportDesignRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The constant picker of a condition's value cell: the parameter's pick mode first, then
    // the type letter, then the field's name; nothing for "is null".
    void valuePicker_data()
    {
        // The column wahl carries the pick mode, with -1 in the rows whose field is not a project
        // parameter. Expected pickers are stored as int, so the test slot has to cast its result
        // the same way.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("wahl");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("picker");
        using P = TDesignValuePicker;
        // The condition beats the type here: the same field and letter with "=" give the calendar
        // in the "date" row.
        QTest::newRow("is null") << "ZEITEN.DATUM" << "D" << -1 << "is null" << int(P::None);
        QTest::newRow("no field") << "" << "S" << -1 << "=" << int(P::None);
        // With the same parameter, mode 1 and "=" lead to the single list, while mode 6 and "in"
        // lead to the list for several values.
        QTest::newRow("parameter list") << "PROJEKTPARAM.P1" << "S" << 1 << "=" << int(P::ParamList);
        QTest::newRow("parameter list, several") << "PROJEKTPARAM.P1" << "S" << 6 << "in" << int(P::ParamListMulti);
        QTest::newRow("parameter employee") << "PROJEKTPARAM.P2" << "S" << 2 << "=" << int(P::Employee);
        QTest::newRow("parameter region") << "PROJEKTPARAM.P3" << "S" << 4 << "=" << int(P::Region);
        QTest::newRow("parameter employees") << "PROJEKTPARAM.P4" << "S" << 3 << "=" << int(P::Employees);
        QTest::newRow("date") << "ZEITEN.DATUM" << "D" << -1 << "=" << int(P::Calendar);
        QTest::newRow("date and time") << "ZEITEN.ENDDAT" << "T" << -1 << ">" << int(P::CalendarTime);
        QTest::newRow("Boolean") << "PROJEKTE.ABGESCHL" << "B" << -1 << "=" << int(P::Boolean);
        QTest::newRow("month") << "X.MONAT" << "M" << -1 << "=" << int(P::Month);
        // The condition alone separates this row from the next: "=" picks one project, "in" picks
        // several.
        QTest::newRow("one project") << "ZEITEN.PROJ_NR" << "S" << -1 << "=" << int(P::Project);
        QTest::newRow("projects in") << "ZEITEN.PROJ_NR" << "S" << -1 << "in" << int(P::Projects);
        QTest::newRow("cost centre") << "ZEITEN.NR" << "S" << -1 << "=" << int(P::CostCentre);
        QTest::newRow("cost group") << "ZEITEN.GRUPPE" << "S" << -1 << "=" << int(P::CostGroup);
        // The table counts as well as the field name: GRUPPE gives the cost group picker under
        // ZEITEN but nothing under KOSTENSAETZE. The two BEZEICH rows show the same for
        // activities.
        QTest::newRow("group of the cost rates") << "KOSTENSAETZE.GRUPPE" << "S" << -1 << "=" << int(P::None);
        QTest::newRow("activity of a time entry") << "ZEITEN.BEZEICH" << "S" << -1 << "=" << int(P::Activity);
        QTest::newRow("description elsewhere") << "PROJEKTE.BEZEICH" << "S" << -1 << "=" << int(P::None);
        QTest::newRow("staff group") << "ZEITEN.PERSGRPZEIT" << "S" << -1 << "=" << int(P::StaffGroup);
        QTest::newRow("special lookup") << "PROJEKTE.SONDER" << "S" << -1 << "=" << int(P::LookupSonder);
        QTest::newRow("search word") << "PROJEKTE.SUCHBEGR" << "S" << -1 << "Like" << int(P::None);
    }
    void valuePicker()
    {
        QFETCH(QString, field);
        QFETCH(QString, typ);
        QFETCH(int, wahl);
        QFETCH(QString, condition);
        // typ.at(0) needs at least one character, so each data row must give a type letter, even
        // where the type does not matter.
        QTEST(int(DesignValuePickerOf(field, typ.at(0), wahl, condition)), "picker");
    }

    // What the pickers of a value cell start with: the lookup list of a special or locked flag,
    // and the field another field's value names, without its braces or hashes.
    void pickerStarts_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("ownList");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("field");
        // The field name is matched without regard to case, yet the list name comes back in its
        // fixed spelling, "Sonder".
        QTest::newRow("special flag") << "sonder" << "" << "Sonder" << "{Zeiten.Anzahl}" << "Zeiten.Anzahl";
        QTest::newRow("locked flag") << "LOCKED" << "" << "Locked" << "#Zeiten.Anzahl#" << "Zeiten.Anzahl";
        // A list of the field's own wins over the one derived from its name; without it, SONDER
        // would lead to "Sonder".
        QTest::newRow("the field's own list") << "SONDER" << "Eigene" << "Eigene" << "Zeiten.Anzahl" << "Zeiten.Anzahl";
        QTest::newRow("one side only") << "X" << "" << "Locked" << "{Zeiten.Anzahl" << "Zeiten.Anzahl";
        // At most one mark is taken off each end, so "{a}+{b}" loses its outer braces only and
        // becomes "a}+{b".
        QTest::newRow("braces inside stay") << "X" << "" << "Locked" << "{a}+{b}" << "a}+{b";
    }
    void pickerStarts()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, ownList);
        QFETCH(QString, cell);
        QTEST(DesignLookupListOf(fieldName, ownList), "list");
        QTEST(DesignFieldValueOf(cell), "field");
    }

    // An x left out in the input is computed from the columns before it, and the height grows when
    // the lines need more room.
    void positions_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<double>("height");
        QTest::addColumn<QStringList>("xs");
        QTest::addColumn<double>("newHeight");
        // Left-aligned columns follow each other without a gap: 0, then 0 + 20 = 20, then 20 + 30
        // = 50.
        QTest::newRow("three left on line 1") << QStringList{"20:l:1:0", "30:l:1", "40:l:1"} << 5.0
                                              << QStringList{"0", "20", "50"} << 5.0;
        // A left-aligned column after a right-aligned one gets 5 extra, so the two texts do not
        // touch: 0 + 20 + 5 = 25. The right-aligned column after it gets none: 25 + 30 = 55.
        QTest::newRow("left after right") << QStringList{"20:r:1", "30:l:1", "10:r:1"} << 5.0
                                          << QStringList{"0", "25", "55"} << 5.0;
        QTest::newRow("first x kept") << QStringList{"20:l:1:12", "30:l:1"} << 5.0 << QStringList{"12", "32"} << 5.0;
        QTest::newRow("lines 1 to 3") << QStringList{"20:l:1", "20:l:2", "20:l:3"} << 5.0
                                      << QStringList{"0", "0", "0"} << 15.0;
        QTest::newRow("one column on line 3") << QStringList{"20:l:3"} << 5.0 << QStringList{"0"} << 10.0;
        QTest::newRow("second line starts under the first")
            << QStringList{"20:l:1:30", "20:l:2", "10:l:1"} << 10.0 << QStringList{"30", "30", "50"} << 10.0;
        // The number after the semicolon is where the value starts, so the next column begins at
        // 15 + 20 = 35, not at 0 + 20.
        QTest::newRow("title in line keeps its distance")
            << QStringList{"20:l:1:0;15", "10:l:1"} << 5.0 << QStringList{"0;15", "35"} << 5.0;
        // Both numbers are 4, so there is no distance between title and value; the value moves to
        // 14 and the next column starts at 14 + 20 = 34.
        QTest::newRow("title in line without distance") << QStringList{"20:l:1:4;4", "10:l:1"} << 5.0
                                                        << QStringList{"4;14", "34"} << 5.0;
    }
    void positions()
    {
        QFETCH(QStringList, columns);
        QFETCH(double, height);
        QList<TDesignPosColumn> cols = designCols(columns);
        // Both arguments are changed in place: the columns get their x texts and height gets the
        // new value, so the input height is gone after this call.
        ComputeColumnPositions(cols, height);
        QStringList xs;
        for (const TDesignPosColumn& c : cols)
            xs << c.xText;
        QTEST(xs, "xs");
        QTEST(height, "newHeight");
    }

    // Selectable and fixed are not opposites. Title row, number column and drawing column are
    // neither, so both answers need their own expected value.
    void selectableCells_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("disabled");
        QTest::addColumn<bool>("selectable");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("main table") << 1 << 1 << 0 << true << false;
        QTest::newRow("main table has no join") << 1 << 3 << 0 << false << true;
        QTest::newRow("main table's link field") << 1 << 5 << 0 << false << true;
        QTest::newRow("drawing column") << 2 << 2 << 0 << false << false;
        QTest::newRow("number column") << 2 << 0 << 0 << false << false;
        QTest::newRow("title row") << 0 << 1 << 0 << false << false;
        QTest::newRow("joined table") << 2 << 4 << 0 << true << false;
        // The third number fixes the rows up to and including it: with 3, rows 2 and 3 are fixed
        // and row 4 is free again.
        QTest::newRow("fixed row 3 of 3") << 3 << 1 << 3 << false << true;
        QTest::newRow("fixed row 2 join") << 2 << 3 << 3 << false << true;
        QTest::newRow("row 4 after 3 fixed") << 4 << 3 << 3 << true << false;
    }
    void selectableCells()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, disabled);
        QTEST(ReportTablesGrid::IsSelectable(row, col, disabled), "selectable");
        QTEST(ReportTablesGrid::IsFixedCell(row, col, disabled), "fixed");
    }

    // The cursor is about to land on the drawing column. The expected result is the column to go
    // to instead, or -1 when nothing is to be skipped.
    void arrowSkip_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("col");
        QTest::newRow("right over the drawing") << 2 << int(Qt::Key_Right) << 3;
        QTest::newRow("left over the drawing") << 2 << int(Qt::Key_Left) << 1;
        // Key 0 stands for a selection made without an arrow key, so there is no direction in
        // which to skip.
        QTest::newRow("mouse click") << 2 << 0 << -1;
        QTest::newRow("main table row") << 1 << int(Qt::Key_Right) << -1;
    }
    void arrowSkip()
    {
        QFETCH(int, row);
        QFETCH(int, key);
        QTEST(ReportTablesGrid::SkipLinkColumn(row, ReportTablesGrid::ColLink, key), "col");
    }

    // The second argument of JoinChoices is a grid row counted from 1; a table can be joined only
    // to tables above it, so row 4 offers the first three.
    void tableLists()
    {
        const QStringList tables{"Projekte", "Zeiten", "Mitarbeiter", "Kosten"};
        QCOMPARE(ReportTablesGrid::JoinChoices(tables, 4), (QStringList{"Projekte", "Zeiten", "Mitarbeiter"}));
        QCOMPARE(ReportTablesGrid::JoinChoices(tables, 2), QStringList{"Projekte"});
        // the empty row after the last table joins any of them
        QCOMPARE(ReportTablesGrid::JoinChoices(tables, 9), tables);
        QVERIFY(ReportTablesGrid::JoinChoices({}, 1).isEmpty());

        // Of these four pairs only the one with equal numbers is true; one less, one more and an
        // empty set all say no.
        QVERIFY(ReportTablesGrid::OffersNoTable(4, 4));
        QVERIFY(!ReportTablesGrid::OffersNoTable(3, 4));
        QVERIFY(!ReportTablesGrid::OffersNoTable(5, 4));
        QVERIFY(!ReportTablesGrid::OffersNoTable(1, 0));

        // The first number must be greater than the second: 4 against 3 may remove, while 3
        // against 3 and 0 against 0 may not.
        QVERIFY(!ReportTablesGrid::CanRemoveLastTable(3, 3));
        QVERIFY(ReportTablesGrid::CanRemoveLastTable(4, 3));
        QVERIFY(!ReportTablesGrid::CanRemoveLastTable(0, 0));
    }

    // Covers the colour of a join number and the brackets drawn between joined rows. Numbers 2 and
    // 7 share dark blue, so a colour does not identify a join.
    void linkBrackets()
    {
        using namespace ReportTablesGrid;
        QCOMPARE(LinkColour(1), Qt::red);
        QCOMPARE(LinkColour(2), Qt::darkBlue);
        QCOMPARE(LinkColour(5), Qt::darkRed);
        QCOMPARE(LinkColour(7), Qt::darkBlue);
        QCOMPARE(LinkColour(10), Qt::black);
        // main table, a table joined to it, one joined to the second, one whose join is gone
        const QList<QPair<int, int>> rows{{-1, 1}, {1, 2}, {2, 3}, {-1, 4}};
        // In each pair the second number is the row's own and the first is the one it joins, with
        // -1 for none. Pair {1, 2} finds number 1 in row 0 and gives the bracket from 0 to 1; the
        // two -1 rows give none, so four rows make two brackets.
        const QList<TLinkBracket> b = LinkBrackets(rows, 1, 1.5);
        QCOMPARE(b.size(), 2);
        QCOMPARE(b.at(0).fromRow, 0);
        QCOMPARE(b.at(0).toRow, 1);
        QCOMPARE(b.at(0).x, 8);
        QCOMPARE(b.at(1).fromRow, 1);
        QCOMPARE(b.at(1).x, 15);
        QCOMPARE(b.at(1).colour, Qt::darkBlue);
    }

    // The second column, with a 2 as its last value, and the column without a name appear in
    // neither list. Because the box starts with "(keine)", the title at index i belongs to the box
    // item at i + 1.
    void sortBoxes()
    {
        QList<TSortColumn> cols{{"Prj.Proj.-Nr.", "Projekt", 1},
                                {"Prj.Kunde.Ort", "Ort", 2},
                                {"", "", 1},
                                {"Stunden", "Std.", 1}};
        const QStringList items = SortBoxItems(cols, QStringLiteral("(keine)"));
        QCOMPARE(items, (QStringList{"(keine)", "Prj.Proj.-Nr.", "Stunden"}));
        QCOMPARE(SortFieldTitles(cols), (QStringList{"Projekt", "Std."}));
        QCOMPARE(SortBoxReselect(items, QStringLiteral("Stunden")), 2);
        cols.removeLast();  // the column was deleted from the grid
        // -1 reports that the earlier choice no longer exists, instead of quietly selecting
        // another column.
        QCOMPARE(SortBoxReselect(SortBoxItems(cols, QStringLiteral("(keine)")), QStringLiteral("Stunden")), -1);
    }

    // The grid keeps one empty row after the last condition and never falls below 10 in these
    // cases: 12 + 1 = 13, 9 + 1 = 10, and 3 or 0 still give 10.
    void filterSets_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("gridRows");
        QTest::newRow("12 rows") << 12 << 13;
        QTest::newRow("3 rows") << 3 << 10;
        QTest::newRow("9 rows") << 9 << 10;
        QTest::newRow("none") << 0 << 10;
    }
    void filterSets()
    {
        QFETCH(int, rows);
        QList<QStringList> cells;
        for (int r = 1; r <= rows; ++r)
            cells << QStringList{QStringLiteral("Projekte.PROJ_NR"), QStringLiteral("="), QString::number(r)};
        TFilterEinstList list;
        list.Put(TFilterEinst::FromRows(QStringLiteral("A"), cells));
        const TFilterEinst* e = list.FindFilterEinst(QStringLiteral("A"));
        QVERIFY(e);
        QCOMPARE(e->RowCount(), rows);
        // One entry holds the row count and each row adds three cells, so 12 rows make 1 + 36 = 37
        // entries and an empty set still has 1.
        QCOMPARE(e->Einst.size(), 1 + rows * (rows ? 3 : 0));
        QTEST(FilterGridRowCount(e->RowCount()), "gridRows");
    }

    // A name identifies a filter set: putting "A" a second time replaces its content, so three
    // calls leave two sets.
    void filterSetReplacedAndRemoved()
    {
        TFilterEinstList list;
        list.Put(TFilterEinst::FromRows(QStringLiteral("A"), {{"x", "=", "1"}}));
        list.Put(TFilterEinst::FromRows(QStringLiteral("B"), {}));
        list.Put(TFilterEinst::FromRows(QStringLiteral("A"), {{"y", "=", "2"}, {"z", "<", "3"}}));
        QCOMPARE(list.Items().size(), 2);
        // Cells are written column by column as [column,row], both counted from 1. In
        // "cells[2,1]==" the first equals sign ends the key and the second is the value, so a
        // reader must split at the first one.
        QCOMPARE(list.FindFilterEinst(QStringLiteral("A"))->Einst,
                 (QStringList{"RowCount=2", "cells[1,1]=y", "cells[1,2]=z", "cells[2,1]==", "cells[2,2]=<",
                              "cells[3,1]=2", "cells[3,2]=3"}));
        // Names are compared with regard to case, so "a" does not find "A".
        QVERIFY(!list.FindFilterEinst(QStringLiteral("a")));
        QVERIFY(list.Remove(QStringLiteral("A")));
        QVERIFY(!list.Remove(QStringLiteral("A")));
        QCOMPARE(list.Items().size(), 1);
    }
};

// The moc include below has to stay, because the class with Q_OBJECT is defined in a source file
// and its generated code must be compiled along with it.
VARODAN_TEST_MAIN(TestReportDesignRules)
#include "tst_ReportDesignRules.moc"

/*
 * Checks how a style name or number is resolved to a row of the style table and what the style
 * module passes on: colours to a roll-out panel, a look and style sheet to a tool panel, style
 * sheets to menus and tool bars, names to a combo box. What is not found counts as Varodan
 * Standard, and the combo box checks build on that. Colours are plain integers with blue in the
 * high byte and red in the low one, next to two marker values for the button face and for no
 * colour.
 */
#include "DmStyle.h"
#include "MenuStyles.h"
#include "Drawing.h"
#include "RollOut.h"
#include "TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>

// Lets a from/to colour pair be a column of the test table.
Q_DECLARE_METATYPE(TColorGradient)

class TestMenuStyles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findByName_data()
    {
        QTest::addColumn<QString>("styleName");
        QTest::addColumn<QString>("expected");
        // Digits are taken as a style number, not as a name. The numbers have their own mapping: 8
        // finds nothing although the table has nine styles.
        QTest::newRow("number 5") << "5" << "Windows Vista";
        QTest::newRow("number 1") << "1" << "Office XP";
        QTest::newRow("number 6") << "6" << "Windows 7";
        QTest::newRow("number 8 is not mapped") << "8" << "Varodan Standard";
        QTest::newRow("number 0") << "0" << "Varodan Standard";
        QTest::newRow("negative number") << "-3" << "Varodan Standard";
        QTest::newRow("name") << "Windows 10" << "Windows 10";
        // The name comparison is case-sensitive; a near miss gets the fallback and no error.
        QTest::newRow("name differs in case") << "windows 10" << "Varodan Standard";
        QTest::newRow("unknown name") << "Motif" << "Varodan Standard";
        QTest::newRow("empty") << "" << "Varodan Standard";
    }
    void findByName()
    {
        QFETCH(QString, styleName);
        QFETCH(QString, expected);
        QCOMPARE(FindMenuStyleByName(styleName).Name, expected);
    }

    void findByTyp()
    {
        // Comparing addresses proves that the lookup returns the table row itself, not a copy. It
        // also proves that no two rows share a Typ, since the second of them could not be found.
        for (const TMenuStyle& style : MenuStyleTable())
            QCOMPARE(FindMenuStyleByTyp(style.Typ), &style);
        // Unlike the lookup by name there is no fallback here, so a caller must be ready for null.
        QCOMPARE(FindMenuStyleByTyp(TMenuStyleType(99)), nullptr);
    }

    // Every row as the roll-out panel receives it, through the module as a window applies it.
    void rollOutColors_data()
    {
        // Short names for the two markers. They sit in the same int fields as real colours, so
        // code that reads a colour has to test for them first.
        const int none = MenuStyleColorNone;
        const int face = MenuStyleButtonFace;
        QTest::addColumn<QString>("name");
        QTest::addColumn<TColorGradient>("header");
        QTest::addColumn<TColorGradient>("button");
        QTest::addColumn<TColorGradient>("hot");
        QTest::addColumn<int>("hotBorder");
        QTest::addColumn<int>("look");
        // Adds one table row; the style name serves both as the row's label and as the data handed
        // to the module. Gradients are written as {From, To}.
        const auto row = [](const char* n, TColorGradient h, TColorGradient b, TColorGradient hot, int border,
                            TToolPanelLook look) {
            QTest::newRow(n) << QString::fromLatin1(n) << h << b << hot << border << int(look);
        };
        row("Varodan Standard", {16777215, 15527920}, {16777215, 13420232}, {15717318, 15717318}, 13003057,
            TToolPanelLook::Custom);
        // The end colour none marks a plain fill: the button and its hot state have a start colour
        // only, while the header still runs between two colours.
        row("Office XP", {16777215, 15527920}, {face, none}, {15717318, none}, 13003057,
            TToolPanelLook::Office2003Classic);
        row("Office2003 Blue", {16777215, 16248798}, {16773091, 14986631}, {13432063, 9556223}, 8388608,
            TToolPanelLook::Office2003Blue);
        row("Office2003 Olive", {16777215, 13559783}, {15597567, 9619384}, {13432063, 9556223}, 8388608,
            TToolPanelLook::Office2003Olive);
        row("Office2003 Silver", {16777215, 15722471}, {16775673, 12164511}, {13432063, 9556223}, 8388608,
            TToolPanelLook::Office2003Silver);
        row("Windows Vista", {16644337, 16576469}, {15658734, none}, {14737117, 16052977}, 11906984,
            TToolPanelLook::WindowsVista);
        row("Windows 7", {16575452, 16571329}, {15658734, none}, {14737117, 16052977}, 11906984,
            TToolPanelLook::Windows7);
        // Windows 8 and Windows 10 expect the same colours and the same look; only their names
        // differ.
        row("Windows 8", {15527920, none}, {face, none}, {13432063, none}, 8388608, TToolPanelLook::Terminal);
        row("Windows 10", {15527920, none}, {face, none}, {13432063, none}, 8388608, TToolPanelLook::Terminal);
    }
    void rollOutColors()
    {
        QFETCH(QString, name);
        QFETCH(TColorGradient, header);
        QFETCH(TColorGradient, button);
        QFETCH(TColorGradient, hot);
        QFETCH(int, hotBorder);
        QFETCH(int, look);

        // A new object for each row, so no colour of the row before can make a missing assignment
        // look right.
        TMyRollOutColors colors;
        dmStyle().ApplyRollOutStyle(name, colors);
        // Both sides go through ColorToQColor, so this checks which table value reaches which
        // field. The conversion of markers and byte order to text has a table of its own further
        // down.
        QCOMPARE(colors.HeaderColor, ColorToQColor(header.From));
        QCOMPARE(colors.HeaderColorTo, ColorToQColor(header.To));
        QCOMPARE(colors.ButtonColor, ColorToQColor(button.From));
        QCOMPARE(colors.ButtonColorTo, ColorToQColor(button.To));
        QCOMPARE(colors.ButtonHotColor, ColorToQColor(hot.From));
        QCOMPARE(colors.ButtonHotColorTo, ColorToQColor(hot.To));
        QCOMPARE(colors.ButtonHotBorderColor, ColorToQColor(hotBorder));

        QWidget tab;
        dmStyle().ApplyToolPanelStyle(name, &tab);
        // The look is left on the widget as a dynamic property holding the enum's number, so it is
        // compared as int.
        QCOMPARE(tab.property("toolPanelLook").toInt(), look);
        QVERIFY(!tab.styleSheet().isEmpty());
    }

    // The setters report changes only, so applying the same style twice repaints nothing.
    void rollOutColorsChangeOnlyOnNewValue()
    {
        TMyRollOutColors colors;
        dmStyle().ApplyRollOutStyle(QStringLiteral("Windows 10"), colors);
        QVERIFY(!dmStyle().ApplyRollOutStyle(QStringLiteral("Windows 10"), colors));
    }

    // Without a tool panel the style goes nowhere else: not to the whole program.
    void noToolPanelTab()
    {
        // Compared with the sheet found before the call, not with an empty one, so the check holds
        // whatever the application already carries.
        const QString before = qApp->styleSheet();
        dmStyle().ApplyToolPanelStyle(QStringLiteral("Windows 10"), nullptr);
        QCOMPARE(qApp->styleSheet(), before);
    }

    void styleSheetColors_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("css");
        QTest::newRow("blue in the high byte") << 0xFF0000 << "#0000ff";
        QTest::newRow("red in the low byte") << 0x0000FF << "#ff0000";
        // 15527920 is 0xECEFF0: blue EC, green EF, red F0. Written in the red, green, blue order
        // of style sheets that is #f0efec.
        QTest::newRow("mixed") << 15527920 << "#f0efec";
        // The button face has no fixed colour; it is passed on as a palette reference, so it
        // follows the palette of the widget.
        QTest::newRow("button face") << MenuStyleButtonFace << "palette(button)";
        QTest::newRow("none") << MenuStyleColorNone << "";
    }
    void styleSheetColors()
    {
        QFETCH(int, color);
        QFETCH(QString, css);
        QCOMPARE(StyleSheetColor(color), css);
    }

    // A gradient without end paints its start colour; the tool bars never get a border colour.
    void styleSheets()
    {
        // A module of its own, so that the signal count below covers just the calls made here.
        TdmStyle module;
        int applied = 0;
        // The lambda refers to the local counter; the connection ends when module, local as well,
        // is destroyed.
        connect(&module, &TdmStyle::StyleApplied, this, [&applied] { ++applied; });
        module.ApplyMenuStyle(QStringLiteral("Windows 10"));
        // One call fills the menu, tool bar and main tool bar stylers but sends a single signal.
        QCOMPARE(applied, 1);
        QCOMPARE(module.MenuStyler().Style, 19);
        QCOMPARE(module.ToolBarStyler().Style, 21);
        QCOMPARE(module.MainToolBarStyler().Style, 21);
        // The match is on literal text, so a change of spacing or property order in the generated
        // sheet breaks it as well.
        QVERIFY(module.ToolBarStyler().StyleSheet.contains(QLatin1String("QToolBar { background: #f0efec; border: none; }")));
        QVERIFY(module.MenuStyler().StyleSheet.contains(QLatin1String("QMenu { background: #f0efec; }")));

        // The same module is styled a second time: the new values must replace the old ones, as
        // with Style going from 19 to 3.
        module.ApplyMenuStyle(QStringLiteral("Varodan Standard"));
        QCOMPARE(module.MenuStyler().Style, 3);
        // With both ends set the background becomes a gradient from top to bottom: x stays 0 while
        // y runs from 0 to 1. 13420232 is 0xCCC6C8, which gives the end colour #c8c6cc.
        QVERIFY(module.ToolBarStyler().StyleSheet.contains(
            QLatin1String("QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c8c6cc); border: none; }")));
        // The border belongs to the hot button, not to the bar: 13003057 is 0xC66931, in style
        // sheet order #3169c6.
        QVERIFY(module.ToolBarStyler().StyleSheet.contains(QLatin1String("border: 1px solid #3169c6;")));
    }

    void comboBox()
    {
        QComboBox cb;
        // An entry from before the call; it must be gone afterwards, so filling replaces the list.
        cb.addItem(QStringLiteral("left over"));
        dmStyle().FillComboBox(&cb);
        QStringList names;
        for (int i = 0; i < cb.count(); ++i)
            names << cb.itemText(i);
        QCOMPARE(names, (QStringList{"Varodan Standard", "Office XP", "Office2003 Blue", "Office2003 Olive",
                                     "Office2003 Silver", "Windows Vista", "Windows 7", "Windows 8", "Windows 10"}));

        dmStyle().SetComboBoxItemIndex(&cb, QStringLiteral("Windows 8"));
        QCOMPARE(cb.currentText(), QStringLiteral("Windows 8"));
        // The text is resolved to a style first and the style's name is then looked for in the
        // list, so a number works here too.
        dmStyle().SetComboBoxItemIndex(&cb, QStringLiteral("5"));
        QCOMPARE(cb.currentText(), QStringLiteral("Windows Vista"));
        // an unknown name stands for the standard style, which the filled list holds
        dmStyle().SetComboBoxItemIndex(&cb, QStringLiteral("Motif"));
        QCOMPARE(cb.currentText(), QStringLiteral("Varodan Standard"));

        // a list without the found style's name selects nothing
        QComboBox other;
        // Holds neither Motif nor the standard style that Motif resolves to.
        other.addItems({QStringLiteral("Windows 8"), QStringLiteral("Windows 10")});
        // Starts from a real selection, so that -1 below can only come from the call.
        other.setCurrentIndex(1);
        dmStyle().SetComboBoxItemIndex(&other, QStringLiteral("Motif"));
        QCOMPARE(other.currentIndex(), -1);
    }
};

VARODAN_TEST_MAIN(TestMenuStyles)
#include "tst_MenuStyles.moc"

// The framework's control descriptions and their builder: the order controls are made in (the
// focus follows it), the boxes and menus they go into, their names, and what starts a command.
#include "ControlDescription.h"
#include "TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QList>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace {

using CtlKind = TControlDescription::Kind;

// Two bars: a view button, a button the program sets too and a stretch above; a label naming a
// read-only edit and a combo box made before the edit below.
std::vector<TControlDescription> bars()
{
    return {{.kind = CtlKind::ToolButton, .objectName = "view", .accessibleName = "Ansicht", .caption = "Ansicht", .tip = "Ansicht",
             .order = 0, .command = 1, .value = 7, .checkable = true},
            {.kind = CtlKind::ToolButton, .objectName = "check", .caption = "Prüfen", .order = 1, .command = 2, .checkable = true,
             .clickOnly = true, .hidden = true},
            {.kind = CtlKind::Stretch},
            {.kind = CtlKind::Label, .caption = "Zeitraum:", .buddy = "period", .place = 1, .order = 4},
            {.kind = CtlKind::LineEdit, .objectName = "period", .accessibleName = "Zeitraum", .place = 1, .order = 3, .readOnly = true},
            {.kind = CtlKind::ComboBox, .objectName = "unit", .accessibleName = "Einheit", .place = 1, .order = 2}};
}

}  // namespace

class TestControlDescription final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // By order, equal orders as listed.
    void order()
    {
        std::vector<TControlDescription> controls(4);
        controls[0].order = 2;
        controls[1].order = 0;
        controls[2].order = 1;
        controls[3].order = 0;
        QCOMPARE(ControlOrder(controls), (std::vector<std::size_t>{1, 3, 2, 0}));
    }

    // The widgets go into their boxes as listed, are made (and take the focus) in their order,
    // carry the names described and no name that is not.
    void buildsBars()
    {
        QWidget window;
        auto* outer = new QVBoxLayout(&window);
        const std::vector<QBoxLayout*> boxes{new QHBoxLayout, new QHBoxLayout};
        for (QBoxLayout* box : boxes)
            outer->addLayout(box);
        QStringList started;
        TControlBuilder builder(&window, &window, [&](const TControlDescription& c, bool on) {
            started << QStringLiteral("%1:%2:%3").arg(c.command).arg(c.value).arg(on);
        });
        builder.Build(bars(), boxes);

        auto* view = builder.Get<QToolButton>(QStringLiteral("view"));
        auto* check = builder.Get<QToolButton>(QStringLiteral("check"));
        auto* period = builder.Get<QLineEdit>(QStringLiteral("period"));
        auto* unit = builder.Get<QComboBox>(QStringLiteral("unit"));
        QVERIFY(view && check && period && unit);
        QCOMPARE(view->text(), QStringLiteral("Ansicht"));
        QCOMPARE(view->toolTip(), QStringLiteral("Ansicht"));
        QCOMPARE(view->accessibleName(), QStringLiteral("Ansicht"));
        QVERIFY(check->toolTip().isEmpty() && check->accessibleName().isEmpty());
        QVERIFY(check->isHidden());
        QVERIFY(period->isReadOnly());
        QCOMPARE(unit->accessibleName(), QStringLiteral("Einheit"));

        // boxes: as listed, the stretch in its place
        QCOMPARE(boxes[0]->count(), 3);
        QCOMPARE(boxes[0]->itemAt(0)->widget(), view);
        QVERIFY(boxes[0]->itemAt(2)->spacerItem());
        QCOMPARE(boxes[1]->count(), 3);
        auto* label = qobject_cast<QLabel*>(boxes[1]->itemAt(0)->widget());
        QVERIFY(label);
        QCOMPARE(label->buddy(), period);
        QCOMPARE(boxes[1]->itemAt(1)->widget(), period);
        QCOMPARE(boxes[1]->itemAt(2)->widget(), unit);
        // the focus chain follows the order made: the combo box before the edit
        const QList<QWidget*> made = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QVERIFY(made.indexOf(view) < made.indexOf(check));
        QVERIFY(made.indexOf(unit) < made.indexOf(period));
        QVERIFY(made.indexOf(period) < made.indexOf(label));

        // a checkable button starts on its toggle (a screen reader's too); one the program sets
        // as well starts on the user's click alone
        view->setChecked(true);
        check->setChecked(true);
        QCOMPARE(started, QStringList{"1:7:1"});
        check->show();
        window.show();
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(started, (QStringList{"1:7:1", "2:0:0"}));

        // values on described controls
        builder.Apply({{QStringLiteral("period"), "text", QStringLiteral("KW10")}, {QStringLiteral("view"), "checked", false}});
        QCOMPARE(period->text(), QStringLiteral("KW10"));
        QVERIFY(!view->isChecked());
        QVERIFY(!builder.Control(QStringLiteral("none")));
    }

    // A grid: the controls with a column in their cells over the columns they span, one without
    // over the parent; buttons, checks and radios with their captions and starting states, edits
    // with their starting texts, a control of the window's own kind by its make, disabled ones.
    void buildsGridCells()
    {
        QWidget window;
        auto* grid = new QGridLayout(&window);
        QStringList started;
        TControlBuilder builder(&window, &window, [&](const TControlDescription& c, bool on) {
            started << QStringLiteral("%1:%2").arg(c.command).arg(on);
        });
        builder.SetMake([](const TControlDescription& c, QWidget* parent) -> QWidget* {
            return c.own == 5 ? new QLabel(QStringLiteral("eigen"), parent) : nullptr;
        });
        const std::vector<QWidget*> made = builder.Build(
            {{.kind = CtlKind::PushButton, .objectName = "go", .caption = "Los", .command = 1, .row = 0, .column = 0, .columnSpan = 2},
             {.kind = CtlKind::CheckBox, .objectName = "on", .caption = "an", .command = 2, .checked = true, .row = 1, .column = 0},
             {.kind = CtlKind::RadioButton, .objectName = "r", .caption = "hoch", .row = 1, .column = 1, .disabled = true},
             {.kind = CtlKind::LineEdit, .objectName = "e", .text = "0", .row = 2, .column = 1},
             {.kind = CtlKind::PlainTextEdit, .objectName = "m", .readOnly = true, .text = "Zeile", .row = 2},
             {.kind = CtlKind::Own, .objectName = "own", .row = 3, .column = 0, .own = 5},
             {.kind = CtlKind::Own, .objectName = "none", .own = 6}},
            grid);
        QCOMPARE(made.size(), size_t(7));
        auto* go = qobject_cast<QPushButton*>(made[0]);
        auto* on = qobject_cast<QCheckBox*>(made[1]);
        auto* radio = qobject_cast<QRadioButton*>(made[2]);
        auto* memo = qobject_cast<QPlainTextEdit*>(made[4]);
        QVERIFY(go && on && radio && memo && !made[6]);
        QCOMPARE(go->text(), QStringLiteral("Los"));
        QVERIFY(on->isChecked() && !radio->isChecked() && !radio->isEnabled());
        QCOMPARE(qobject_cast<QLineEdit*>(made[3])->text(), QStringLiteral("0"));
        QVERIFY(memo->isReadOnly() && memo->toPlainText() == QStringLiteral("Zeile"));
        QCOMPARE(qobject_cast<QLabel*>(made[5])->text(), QStringLiteral("eigen"));
        QCOMPARE(builder.Get<QWidget>(QStringLiteral("own")), made[5]);
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(go), &row, &column, &rows, &columns);
        QCOMPARE(QList<int>({row, column, rows, columns}), QList<int>({0, 0, 1, 2}));
        QCOMPARE(grid->indexOf(memo), -1);
        QCOMPARE(grid->count(), 5);
        on->setChecked(false);
        go->click();
        QCOMPARE(started, (QStringList{"2:0", "1:0"}));
    }

    // Menu entries and separators in their order; an entry's trigger starts its command.
    void buildsMenu()
    {
        QWidget window;
        QMenu menu;
        QStringList started;
        TControlBuilder builder(&window, &window, [&](const TControlDescription& c, bool on) {
            started << QStringLiteral("%1:%2:%3").arg(c.command).arg(c.value).arg(on);
        });
        builder.Build({{.kind = CtlKind::MenuEntry, .objectName = "b", .caption = "&Zwei", .order = 1, .command = 4},
                       {.kind = CtlKind::Separator, .order = 1},
                       {.kind = CtlKind::MenuEntry, .objectName = "a", .caption = "&Eins", .command = 3, .value = 2, .checkable = true}},
                      &menu);
        const QList<QAction*> actions = menu.actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->objectName(), QStringLiteral("a"));
        QVERIFY(actions[0]->isCheckable());
        QCOMPARE(actions[1]->text(), QStringLiteral("&Zwei"));
        QVERIFY(actions[2]->isSeparator());
        QCOMPARE(builder.Get<QAction>(QStringLiteral("b")), actions[1]);
        actions[0]->trigger();
        actions[1]->trigger();
        QCOMPARE(started, (QStringList{"3:2:1", "4:0:0"}));
    }

    // A main window's menus and tool bars: a menu in the menu bar, its submenu, an entry with
    // its key and check state, a window action shown again in a menu and a hidden bar (its
    // symbol set, its key and trigger its own), a menu button that shows the submenu, an own
    // control in its bar; every action made starts run once, whatever shows it.
    void buildsMainWindow()
    {
        QMainWindow window;
        QStringList started, own;
        TControlBuilder builder(&window, &window, [&](const TControlDescription& c, bool on) {
            started << QStringLiteral("%1:%2:%3").arg(c.objectName).arg(c.command).arg(on);
        });
        builder.SetMake([&own](const TControlDescription& c, QWidget* parent) -> QWidget* {
            own << c.objectName + QLatin1Char('>') + parent->objectName();
            return nullptr;
        });
        builder.BuildMainWindow(
            {{.kind = CtlKind::Action, .objectName = "cut", .caption = "&Ausschneiden", .command = 5, .key = "Cut"},
             {.kind = CtlKind::Menu, .objectName = "file", .caption = "&Datei"},
             {.kind = CtlKind::Menu, .objectName = "data", .caption = "&Stammdaten", .parent = "file", .icon = "TB_DATA"},
             {.kind = CtlKind::MenuEntry, .objectName = "staff", .caption = "&Personal", .parent = "data"},
             {.kind = CtlKind::Separator, .parent = "file"},
             {.kind = CtlKind::MenuEntry, .objectName = "quit", .caption = "&Beenden", .command = 2, .checkable = true,
              .checked = true, .parent = "file", .key = "Ctrl+Q"},
             {.kind = CtlKind::Action, .objectName = "cut", .parent = "file"},
             {.kind = CtlKind::ToolBar, .objectName = "edit", .caption = "Bearbeiten", .hidden = true},
             {.kind = CtlKind::Action, .objectName = "cut", .parent = "edit", .icon = "TB_CUT"},
             {.kind = CtlKind::MenuEntry, .objectName = "dataButton", .caption = "Stammdaten", .parent = "edit", .target = "data"},
             {.kind = CtlKind::Own, .objectName = "box", .parent = "edit"}},
            &window);
        QCOMPARE(window.menuBar()->actions().size(), 1);
        auto* file = window.findChild<QMenu*>(QStringLiteral("fileMenu"));
        QVERIFY(file);
        QCOMPARE(file->menuAction()->objectName(), QStringLiteral("file"));
        QCOMPARE(file->menuAction()->text(), QStringLiteral("&Datei"));
        QStringList entries;
        for (const QAction* a : file->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(entries, (QStringList{"data", "-", "quit", "cut"}));
        auto* data = builder.Get<QMenu>(QStringLiteral("dataMenu"));
        QCOMPARE(data->actions().size(), 1);
        QVERIFY(builder.Get<QAction>(QStringLiteral("staff"))->icon().isNull());  // none described
        auto* quit = builder.Get<QAction>(QStringLiteral("quit"));
        QCOMPARE(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        QVERIFY(quit->isCheckable() && quit->isChecked());
        auto* cut = builder.Get<QAction>(QStringLiteral("cut"));
        QVERIFY(window.actions().contains(cut));
        QCOMPARE(cut->shortcut(), QKeySequence(QKeySequence::Cut));
        auto* edit = window.findChild<QToolBar*>(QStringLiteral("edit"));
        QVERIFY(edit && edit->isHidden());
        QCOMPARE(edit->accessibleName(), QStringLiteral("Bearbeiten"));
        QCOMPARE(window.toolBarArea(edit), Qt::TopToolBarArea);
        QCOMPARE(edit->actions().size(), 2);
        QCOMPARE(edit->actions().at(0), cut);
        QAction* button = edit->actions().at(1);
        QCOMPARE(button->menu(), data);
        QCOMPARE(qobject_cast<QToolButton*>(edit->widgetForAction(button))->popupMode(), QToolButton::InstantPopup);
        QCOMPARE(own, (QStringList{"box>edit"}));
        cut->trigger();
        quit->trigger();
        QCOMPARE(started, (QStringList{"cut:5:0", "quit:2:0"}));
    }

    // A grid: cells and spans as described, a group box's controls in its own grid (radio
    // buttons its direct children), a combo box's entries; a box or button with a command
    // starts it, one without starts nothing.
    void buildsGridGroups()
    {
        QWidget window;
        auto* grid = new QGridLayout(&window);
        QStringList started;
        TControlBuilder builder(&window, &window, [&](const TControlDescription& c, bool on) {
            started << QStringLiteral("%1:%2:%3").arg(c.command).arg(c.value).arg(on);
        });
        builder.Build({{.kind = CtlKind::GroupBox, .objectName = "scope", .caption = "Umfang", .row = 1, .column = 0, .columnSpan = 2},
                       {.kind = CtlKind::RadioButton, .objectName = "one", .caption = "&Eine", .place = 1, .command = 5, .value = 0,
                        .checked = true, .row = 0, .column = 0},
                       {.kind = CtlKind::RadioButton, .objectName = "all", .caption = "&Alle", .place = 1, .command = 5, .value = 1,
                        .row = 1, .column = 0},
                       {.kind = CtlKind::CheckBox, .objectName = "log", .caption = "Protokoll", .row = 0, .column = 1},
                       {.kind = CtlKind::ComboBox, .objectName = "unit", .row = 2, .column = 0, .alignLeft = true, .items = {"15 min", "30 min"}},
                       {.kind = CtlKind::PushButton, .objectName = "start", .caption = "Start", .command = 6, .row = 3, .column = 0},
                       {.kind = CtlKind::PushButton, .objectName = "idle", .caption = "Leer", .row = 3, .column = 1}},
                      grid);
        auto* scope = builder.Get<QGroupBox>(QStringLiteral("scope"));
        auto* one = builder.Get<QRadioButton>(QStringLiteral("one"));
        auto* all = builder.Get<QRadioButton>(QStringLiteral("all"));
        auto* unit = builder.Get<QComboBox>(QStringLiteral("unit"));
        QVERIFY(scope && one && all && unit);
        QCOMPARE(scope->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly), (QList<QRadioButton*>{one, all}));
        QVERIFY(one->isChecked() && !all->isChecked());
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(scope), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({1, 0, 1, 2}));
        auto* inScope = qobject_cast<QGridLayout*>(scope->layout());
        QVERIFY(inScope);
        inScope->getItemPosition(inScope->indexOf(all), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column}), QList<int>({1, 0}));
        grid->getItemPosition(grid->indexOf(builder.Get<QWidget>(QStringLiteral("log"))), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column}), QList<int>({0, 1}));
        QCOMPARE(grid->itemAt(grid->indexOf(unit))->alignment(), Qt::AlignLeft);
        QCOMPARE(unit->count(), 2);

        all->setChecked(true);  // one goes off, all on
        builder.Get<QCheckBox>(QStringLiteral("log"))->setChecked(true);
        builder.Get<QPushButton>(QStringLiteral("start"))->click();
        builder.Get<QPushButton>(QStringLiteral("idle"))->click();
        QCOMPARE(started, (QStringList{"5:0:0", "5:1:1", "6:0:0"}));
    }

    // A grid build: a group box opens the next place, each control sits at its cell under its
    // box, the window makes its own controls, a button starts its command, a label names its
    // buddy; the widgets come back by index, unnamed ones too.
    void buildsGridOwn()
    {
        QWidget window;
        auto* grid = new QGridLayout(&window);
        QStringList started, own;
        TControlBuilder builder(&window, &window, [&](const TControlDescription& c, bool on) {
            started << QStringLiteral("%1:%2:%3").arg(c.command).arg(c.value).arg(on);
        });
        const std::vector<TControlDescription> controls{
            {.kind = CtlKind::GroupBox, .caption = "Stunden", .row = 0, .column = 0, .columnSpan = 2},
            {.kind = CtlKind::Label, .caption = "Jahr", .buddy = "year", .place = 1, .row = 0, .column = 0},
            {.kind = CtlKind::Own, .objectName = "year", .accessibleName = "Jahr", .place = 1, .field = 5, .row = 0, .column = 1},
            {.kind = CtlKind::PushButton, .objectName = "go", .accessibleName = "Los", .caption = "Los", .command = 6, .value = 1,
             .row = 1, .column = 0},
            {.kind = CtlKind::CheckBox, .objectName = "tick", .caption = "Haken", .hidden = true, .row = 1, .column = 1},
            {.kind = CtlKind::LineEdit, .objectName = "edit", .readOnly = true, .row = 2, .column = 0, .rowSpan = 2}};
        builder.SetMake([&](const TControlDescription& c, QWidget* parent) -> QWidget* {
            own << QString::number(c.field);
            return new QSpinBox(parent);
        });
        const std::vector<QWidget*> made = builder.Build(controls, grid);
        QCOMPARE(int(made.size()), int(controls.size()));
        auto* box = qobject_cast<QGroupBox*>(made[0]);
        QVERIFY(box && box->layout());
        QCOMPARE(box->title(), QStringLiteral("Stunden"));
        QCOMPARE(own, QStringList{"5"});
        auto* year = builder.Get<QSpinBox>(QStringLiteral("year"));
        QCOMPARE(static_cast<QWidget*>(year), made[2]);
        QCOMPARE(year->parentWidget(), box);
        QCOMPARE(year->accessibleName(), QStringLiteral("Jahr"));
        QCOMPARE(static_cast<QLabel*>(made[1])->buddy(), year);
        QVERIFY(made[1]->objectName().isEmpty());
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        auto* inner = static_cast<QGridLayout*>(box->layout());
        inner->getItemPosition(inner->indexOf(year), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({0, 1, 1, 1}));
        grid->getItemPosition(grid->indexOf(box), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({0, 0, 1, 2}));
        auto* edit = builder.Get<QLineEdit>(QStringLiteral("edit"));
        grid->getItemPosition(grid->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({2, 0, 2, 1}));
        QVERIFY(edit->isReadOnly());
        QVERIFY(builder.Get<QCheckBox>(QStringLiteral("tick"))->isHidden());
        QCOMPARE(builder.Get<QPushButton>(QStringLiteral("go"))->text(), QStringLiteral("Los"));
        builder.Get<QPushButton>(QStringLiteral("go"))->click();
        QCOMPARE(started, QStringList{"6:1:0"});
    }
};

VARODAN_TEST_MAIN(TestControlDescription)
#include "tst_ControlDescription.moc"

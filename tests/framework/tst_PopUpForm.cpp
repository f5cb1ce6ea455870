/*
 * Drives a picker window through clicks, keys and accessibility calls and checks how it opens,
 * closes, delivers its value, takes its size and appears to a screen reader. For each test and
 * data row, init builds a fresh window with a field and a button, whose callback leads to
 * createPicker. That function reads m_useHandler, m_rule and m_popupKey at the moment of opening,
 * so a test has to set them before it clicks. A close shows in two places: the QPointer m_picker
 * turns null once the picker has deleted itself, and the handler's calls pile up in m_closes.
 */
#include "ExtIniFile.h"
#include "FixedPopUpForms.h"
#include "KalenderPopUpForms.h"
#include "ListPopUpForms.h"
#include "Global.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "ProgramInfo.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A picker with a value and the acceptance rule of its kind.
class TTestPicker final : public TPopUpForm {
public:
    // The name passed to the base class is also the section in which rememberedSize looks for the
    // saved width.
    TTestPicker(QWidget* owner, TPopupAccept rule) : TPopUpForm(owner, QStringLiteral("PopUpFormTest")), m_rule(rule)
    {
    }
    // A fixed value that no test types into the field, so finding K42 there proves that the picker
    // wrote it.
    QString ResultText() const override { return QStringLiteral("K42"); }
    TPopupAccept AcceptRule() const override { return m_rule; }

private:
    TPopupAccept m_rule;
};

// One call of the close handler. QList::value(0) on an empty list returns these defaults instead
// of reading past the end.
struct TClose {
    int mResult = -1;
    QString result;
};

}  // namespace

// A window with an input field and its picker button, as a data window has them.
class TestPopUpForm : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Field and button belong to m_window through their Qt parent, so both pointers hold from init
    // to cleanup and must not be deleted by hand.
    QLineEdit* m_edit = nullptr;
    TPopFormButton* m_button = nullptr;
    // Has to be a QPointer: the picker deletes itself after closing, and a plain pointer would not
    // show that.
    QPointer<TPopUpForm> m_picker;
    QList<TClose> m_closes;
    // Counts the calls of the button's creation callback, including the one in buttonBasics that
    // returns no picker.
    int m_created = 0;
    bool m_useHandler = true;
    TPopupAccept m_rule = TPopupAccept::NotCancel;
    // The key that opens the picker; empty when it is opened by a click.
    QString m_popupKey;

    // Attaches either the handler or the edit, never both, so a delivered value can turn up in one
    // place only: in m_closes or in the field.
    TPopUpForm* createPicker(QWidget* owner)
    {
        ++m_created;
        auto* p = new TTestPicker(owner, m_rule);
        if (m_useHandler)
            p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& r) { m_closes.append({mr, r}); };
        else
            p->EditResult = m_edit;
        // Short enough that openedByTypedKey can wait for the typed text to expire.
        p->SetTypeAheadInterval(100);
        // A key takes precedence over the field's text as index: with K1 in the field and key A
        // the index is A, with an empty key it is K1.
        p->SetIndexToPopupKey(m_edit->text(), m_popupKey);
        m_picker = p;
        return p;
    }

    // Waits until the picker is on screen, because the keys and clicks that follow need an exposed
    // window.
    void openByClick()
    {
        QTest::mouseClick(m_button, Qt::LeftButton);
        QVERIFY(m_picker);
        QVERIFY(QTest::qWaitForWindowExposed(m_picker));
    }

    // The picker frees itself once it has closed.
    void waitGone() { QTRY_VERIFY(m_picker.isNull()); }

private Q_SLOTS:
    // The settings go to a temporary directory before the first picker exists, since a closing
    // picker stores its size there while SavePopupSize is on.
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
    }

    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the flags, counters or closes of the one before.
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("FrmTest"));
        auto* lay = new QHBoxLayout(m_window.get());
        m_edit = new QLineEdit(m_window.get());
        m_edit->setAccessibleName(QStringLiteral("Kostenstelle"));
        m_button = new TPopFormButton(m_window.get());
        m_button->setObjectName(QStringLiteral("btnKst"));
        m_button->setFixedSize(45, 22);
        m_button->OnCreatePopUpForm = [this](QWidget* owner) { return createPicker(owner); };
        lay->addWidget(m_edit);
        lay->addWidget(m_button);
        m_window->setGeometry(100, 100, 300, 60);
        m_window->show();
        // Keyboard focus needs an active window; without this wait the focus checks would depend
        // on timing.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_closes.clear();
        m_created = 0;
        m_useHandler = true;
        m_rule = TPopupAccept::NotCancel;
        m_popupKey.clear();
        // This setting is global and outlives the window. Without the reset, the row of
        // rememberedSize that turns it off would affect the tests after it.
        GlobalVars().SavePopupSize = true;
    }

    // Some tests end with the picker still open, for example ownButtonClosesWithoutReopening. It
    // is deleted before the window whose field and button it works with; if it has already gone,
    // the QPointer is null and delete does nothing.
    void cleanup()
    {
        delete m_picker.data();
        m_window.reset();
    }

    // The qualified name joins window and button with a dot; a button without a window has just
    // its own name. The loose button also shows the default size, as nothing sets one here.
    void buttonBasics()
    {
        QCOMPARE(m_button->GetQualifiedName(), QStringLiteral("FrmTest.btnKst"));
        TPopFormButton loose;
        loose.setObjectName(QStringLiteral("btn"));
        QCOMPARE(loose.GetQualifiedName(), QStringLiteral("btn"));
        QCOMPARE(loose.size(), QSize(45, 22));
        // init gives the button no accessible name, so the one found here comes from the button
        // itself.
        QVERIFY(!m_button->accessibleName().isEmpty());
        // A handler that cannot offer a picker: the click does nothing more.
        m_button->OnCreatePopUpForm = [this](QWidget*) -> TPopUpForm* { ++m_created; return nullptr; };
        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(m_created, 1);
        QVERIFY(!m_button->PaletteDisplayed());
    }

    // Enter, Escape and a click into another window, each with a handler and with an edit.
    void closeAndDeliver_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("handler");
        QTest::addColumn<TPopupAccept>("rule");
        // The edit rows carry -1 because they have no handler; closeAndDeliver does not compare
        // the value there.
        QTest::addColumn<int>("mResult");
        QTest::addColumn<QString>("editText");
        QTest::newRow("Escape to the handler") << "escape" << true << TPopupAccept::NotCancel << int(mrCancel) << "";
        QTest::newRow("Enter to the handler") << "enter" << true << TPopupAccept::NotCancel << int(mrOk) << "";
        // The handler hears of the close even under OnlyOk. The rule decides about writing the
        // edit, not about calling the handler.
        QTest::newRow("other window to the handler") << "other" << true << TPopupAccept::OnlyOk << int(mrNone) << "";
        QTest::newRow("Escape leaves the edit") << "escape" << false << TPopupAccept::NotCancel << -1 << "";
        QTest::newRow("Enter writes the edit") << "enter" << false << TPopupAccept::OnlyOk << -1 << "K42";
        // The same click elsewhere has two outcomes: under NotCancel losing the focus counts as
        // acceptance and K42 is written, under OnlyOk the field stays empty.
        QTest::newRow("other window writes: not cancel")
            << "other" << false << TPopupAccept::NotCancel << -1 << "K42";
        QTest::newRow("other window leaves: only ok") << "other" << false << TPopupAccept::OnlyOk << -1 << "";
    }
    void closeAndDeliver()
    {
        QFETCH(QString, how);
        QFETCH(bool, handler);
        QFETCH(TPopupAccept, rule);
        QFETCH(int, mResult);
        QFETCH(QString, editText);
        m_useHandler = handler;
        m_rule = rule;
        // Starts at x 500, while the test window ends before 400, so the click at its inner point
        // (50, 50) cannot hit the field or the button.
        QWidget other;
        other.setGeometry(500, 300, 200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        openByClick();
        QVERIFY(m_button->PaletteDisplayed());
        // The keys go to the picker itself, but the outside click goes to the other window's
        // QWindow, so that it takes the window system's path as a real press does.
        if (how == QLatin1String("escape"))
            QTest::keyClick(m_picker, Qt::Key_Escape);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(m_picker, Qt::Key_Return);
        else
            QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
        waitGone();
        QVERIFY(!m_button->PaletteDisplayed());
        if (handler) {
            QCOMPARE(m_closes.size(), 1);  // once, whatever happens afterwards
            QCOMPARE(m_closes[0].mResult, mResult);
            // The text arrives with Escape too. The handler has to look at mResult to know whether
            // it may use it.
            QCOMPARE(m_closes[0].result, QStringLiteral("K42"));
        }
        QCOMPARE(m_edit->text(), editText);
        // Writing the edit leaves the cursor behind the text, at 3 for K42.
        if (!editText.isEmpty())
            QCOMPARE(m_edit->cursorPosition(), editText.size());
    }

    // One click on the button could both close the picker and open a new one. A count still at 1
    // after the close shows that it does only the first.
    void ownButtonClosesWithoutReopening()
    {
        openByClick();
        // Through the window system, as the press reaches the open picker first.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, m_button->geometry().center());
        waitGone();
        QCOMPARE(m_created, 1);
        QCOMPARE(m_closes.size(), 1);
        // Neither a choice nor Escape: a press on the own button reports the same mrNone as a
        // click into another window.
        QCOMPARE(m_closes[0].mResult, int(mrNone));
        QVERIFY(!m_button->PaletteDisplayed());
        // The next click opens it again.
        openByClick();
        QCOMPARE(m_created, 2);
    }

    // The counterpart to ownButtonClosesWithoutReopening: after Escape there is no closing click
    // to ignore, so the very next click has to open a picker.
    void escapeThenClickReopens()
    {
        openByClick();
        QTest::keyClick(m_picker, Qt::Key_Escape);
        waitGone();
        QVERIFY(m_closes.value(0).mResult == mrCancel);
        openByClick();
        QCOMPARE(m_created, 2);
        QVERIFY(m_button->PaletteDisplayed());
    }

    // The window opens the picker for a key typed into its field.
    void openedByTypedKey()
    {
        m_edit->setText(QStringLiteral("K1"));
        m_edit->setFocus();
        // Stands in for a data window that turns a typed key into a picker. Returning true
        // swallows the key, so A goes to the picker and not into the field. As a local class of a
        // member function it may reach the test's private members.
        struct Opener : QObject {
            TestPopUpForm* t;
            explicit Opener(TestPopUpForm* test) : t(test) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() != QEvent::KeyPress)
                    return false;
                // The cast is valid because the event type was checked just before. Keys without
                // text, such as Shift alone, are left to the field.
                t->m_popupKey = static_cast<QKeyEvent*>(e)->text();
                if (t->m_popupKey.isEmpty())
                    return false;
                // createPicker runs within Click() and reads m_popupKey, so the key is set before
                // and cleared after; otherwise a later opening would start with the old key.
                t->m_button->Click();
                t->m_popupKey.clear();
                return true;
            }
        } opener(this);
        m_edit->installEventFilter(&opener);
        QTest::keyClick(m_edit, 'A');
        m_edit->removeEventFilter(&opener);
        QVERIFY(m_picker);
        QCOMPARE(m_picker->Index(), QStringLiteral("A"));
        QCOMPARE(m_picker->KeyString(), QStringLiteral("A"));
        // The type-ahead text is forgotten after the interval (100 ms here).
        QTRY_COMPARE(m_picker->KeyString(), QString());
        // The first text has expired, so b starts afresh instead of giving Ab; c follows within
        // the interval and is added to it.
        QCOMPARE(m_picker->AddKeyString(QStringLiteral("b")), QStringLiteral("b"));
        QCOMPARE(m_picker->AddKeyString(QStringLiteral("c")), QStringLiteral("bc"));
        // Without a key the field's value is the index.
        m_picker->SetIndexToPopupKey(QStringLiteral("K1"), QString());
        QCOMPARE(m_picker->Index(), QStringLiteral("K1"));
    }

    void rememberedSize_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("SavePopupSize off") << false;
        QTest::newRow("SavePopupSize on") << true;
    }
    // Closes a resized picker, then opens a second one where there is no room below, and compares
    // its size and position with and without saving.
    void rememberedSize()
    {
        QFETCH(bool, save);
        QTemporaryDir settings;  // nothing remembered yet
        SetSettingsDir(settings.path());
        GlobalVars().SavePopupSize = save;
        openByClick();
        // With an empty settings directory the picker comes up in its design size, which is also
        // the size expected later when saving is off.
        QCOMPARE(m_picker->size(), QSize(215, 129));
        m_picker->resize(330, 260);
        QTest::keyClick(m_picker, Qt::Key_Escape);
        waitGone();

        // Near the bottom of the screen the next picker opens above its button, at its size.
        const QRect work = m_window->screen()->availableGeometry();
        // Puts the window's top 150 pixels above the lower end of the work area. Less than that is
        // left below the button, and already the design height of 129 no longer fits there, so
        // both rows open upwards.
        m_window->hide();
        m_window->move(m_window->x(), work.bottom() - 150);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        openByClick();
        const QSize expected = save ? QSize(330, 260) : QSize(215, 129);
        QCOMPARE(QSize(m_picker->WidthNew(), m_picker->HeightNew()), expected);
        QCOMPARE(m_picker->size(), expected);
        const QPoint buttonTop = m_button->mapToGlobal(QPoint(0, 0));
        // QRect::bottom() is the last row inside the rectangle: top 100 and height 129 give 228.
        // One more is the first row below, which has to be the button's top, without gap or
        // overlap.
        QCOMPARE(m_picker->geometry().bottom() + 1, buttonTop.y());
        QVERIFY(m_picker->SizeTopAllowed());
        TExtIniFile reg(RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() +
                        QStringLiteral("\\Windows"), TExtIniTyp::teRegistry);
        // The default of -1 tells a missing entry from a stored one, so the row without saving
        // proves that nothing was written.
        QCOMPARE(reg.ReadInteger(QStringLiteral("PopUpFormTest"), QStringLiteral("Width"), -1), save ? 330 : -1);
        // The open picker goes while its settings directory still exists. The settings then move
        // to another directory, because the local one is removed when this function ends.
        delete m_picker.data();
        SetSettingsDir(UseTemporaryConfigDir());
    }

    // A picker below its button may grow to the right and downwards only. Sizes are compared with
    // the start size, since an earlier test may have left a remembered one.
    void sizingRim()
    {
        openByClick();
        QVERIFY(!m_picker->SizeTopAllowed() && !m_picker->SizeLeftAllowed());
        const QSize start = m_picker->size();
        // The bottom-right corner may be dragged ...
        const QPoint corner(start.width() - 2, start.height() - 2);
        QTest::mousePress(m_picker, Qt::LeftButton, {}, corner);
        QTest::mouseMove(m_picker, corner + QPoint(40, 30));
        QTest::mouseRelease(m_picker, Qt::LeftButton, {}, corner + QPoint(40, 30));
        QTRY_COMPARE(m_picker->size(), start + QSize(40, 30));
        // ... the top edge does not react.
        const QRect before = m_picker->geometry();
        // One pixel inside the top edge. The drag would add 30 pixels at the top if that edge were
        // active; the picker must neither move nor close.
        const QPoint topEdge(start.width() / 2, 1);
        QTest::mousePress(m_picker, Qt::LeftButton, {}, topEdge);
        QTest::mouseMove(m_picker, topEdge + QPoint(0, -30));
        QTest::mouseRelease(m_picker, Qt::LeftButton, {}, topEdge + QPoint(0, -30));
        QCOMPARE(m_picker->geometry(), before);
        QVERIFY(m_picker->isVisible());
    }

    // A screen reader finds the open picker as the button's child, with its role, name and
    // items, and the button's press opens it.
    void accessibleTree()
    {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(m_button);
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->childCount(), 0);
        QVERIFY(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Waits instead of checking at once, so the action may open the picker later through the
        // event loop.
        QTRY_VERIFY(m_picker && m_picker->isVisible());
        auto* list = new QListWidget(m_picker);
        list->setAccessibleName(QStringLiteral("Liste"));
        list->addItems({QStringLiteral("Büro"), QStringLiteral("Werk")});
        list->show();

        // The tree has to agree in both directions: child, parent and indexOfChild must name the
        // same pair, as a screen reader walks up as well as down.
        QCOMPARE(button->childCount(), 1);
        QVERIFY(button->state().expanded);
        QAccessibleInterface* picker = button->child(0);
        QVERIFY(picker);
        QCOMPARE(picker->object(), m_picker.data());
        QCOMPARE(picker->role(), QAccessible::Window);
        QCOMPARE(picker->text(QAccessible::Name), QStringLiteral("Auswahl"));
        QCOMPARE(picker->parent(), button);
        QCOMPARE(button->indexOfChild(picker), 0);
        QStringList items;
        QAccessibleInterface* listIface = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(listIface->parent(), picker);
        // The role is checked so that children of the list other than its entries do not end up in
        // the comparison.
        for (int i = 0; i < listIface->childCount(); ++i)
            if (QAccessibleInterface* item = listIface->child(i); item->role() == QAccessible::ListItem)
                items << item->text(QAccessible::Name);
        QCOMPARE(items, (QStringList{"Büro", "Werk"}));

        QTest::keyClick(m_picker, Qt::Key_Escape);
        waitGone();
        QCOMPARE(button->childCount(), 0);
    }

    // Each picker says what it picks; opened without a visible picker button (a key in a grid
    // cell, a menu command), it is a top-level window of the application, and Escape closes
    // it and gives the focus back to the field that opened it.
    void pickerWithoutButton_data()
    {
        // The number picks the class in the switch of pickerWithoutButton; 5 takes the default
        // branch, again a month picker but owned by the button on the grid.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hiddenButton");
        QTest::addColumn<QString>("name");
        QTest::newRow("date, owned by the field") << 0 << false << "Auswahl Datum";
        QTest::newRow("month, owned by a hidden button") << 1 << true << "Auswahl Monat";
        QTest::newRow("yes or no") << 2 << false << "Auswahl Ja oder Nein";
        QTest::newRow("list") << 3 << true << "Auswahl Wert";
        QTest::newRow("table") << 4 << false << "Auswahl Tabelle";
        // a grid lists its cells, not the button on its viewport
        QTest::newRow("month, owned by a button on a grid") << 5 << false << "Auswahl Monat";
    }
    void pickerWithoutButton()
    {
        QFETCH(int, kind);
        QFETCH(bool, hiddenButton);
        QFETCH(QString, name);
        m_button->setVisible(!hiddenButton);
        QWidget* owner = hiddenButton ? static_cast<QWidget*>(m_button) : m_edit;
        // Lives on the stack although it has a parent. It is destroyed at the end of this
        // function, before cleanup deletes the window, and takes itself out of the parent's
        // children, so it is not deleted twice.
        QTableWidget grid(2, 2, m_window.get());
        m_window->layout()->addWidget(&grid);
        auto* gridButton = new TPopFormButton(grid.viewport());
        gridButton->show();
        if (kind == 5) {
            QTRY_VERIFY(gridButton->isVisible());
            owner = gridButton;
        }
        m_edit->setFocus();
        QTRY_VERIFY(m_edit->hasFocus());
        QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
        // Other top-level windows may be listed already, so the checks count from here: with 1
        // before, the picker has to be at index 1 and the count 2.
        const int before = app->childCount();
        TPopUpForm* p = nullptr;
        switch (kind) {
        case 0: p = new TPopUpFormKalender(owner); break;
        case 1: p = new TPopUpFormWahlMonat(owner); break;
        case 2: p = new TPopUpFormBoolean(owner); break;
        case 3: p = new TPopUpFormWahlListe(owner); break;
        case 4: p = new TPopupFormWahlTabelle(owner); break;
        default: p = new TPopUpFormWahlMonat(owner); break;
        }
        // These pickers are created directly and not through createPicker, so they are entered
        // here for waitGone and cleanup.
        m_picker = p;
        p->move(m_edit->mapToGlobal(QPoint(0, m_edit->height())));
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p));

        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(p);
        QCOMPARE(iface->role(), QAccessible::Window);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->parent(), app);
        QCOMPARE(app->childCount(), before + 1);
        const int at = app->indexOfChild(iface);
        QVERIFY(at >= before);
        QCOMPARE(app->child(at), iface);
        QCOMPARE(QAccessible::queryAccessibleInterface(m_button)->childCount(), 0);

        // the key goes where the keyboard is: the picker's focused control, else the picker
        QWidget* target = QApplication::focusWidget();
        if (!target || !(target == p || p->isAncestorOf(target)))
            target = p;
        QTest::keyClick(target, Qt::Key_Escape);
        waitGone();
        QCOMPARE(app->childCount(), before);
        // Window activation arrives through events, so the focus may come back a little after the
        // picker has gone.
        QTRY_VERIFY(m_edit->hasFocus());
    }
};

VARODAN_TEST_MAIN(TestPopUpForm)
#include "tst_PopUpForm.moc"

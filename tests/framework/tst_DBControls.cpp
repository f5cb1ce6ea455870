// The data-aware radio group and check box: their value rules as tables of cases, then both
// controls bound to a record set under real clicks and keys (edit on change, write on
// leaving, Escape, a refused write) and the check box painted into a grid cell.

#include "DBControlRules.h"
#include "FormatSettings.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyDBCheckBox.h"
#include "MyDBRadioGroup.h"
#include "TestMain.h"

#include <QAccessible>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

// The value rules are tested first as plain function calls, with no control involved. The other
// slots build a one-row memory table, bind a control to one of its columns and compare the control
// with the field before and after the focus leaves. Between a click and that moment the control
// and the record differ on purpose, so both sides are checked. Errors from refused writes end up
// in m_messages, where a slot counts them. The table must exist before a control is bound, because
// controls get a raw pointer to it, and the window has to go before the table does.
class TestDBControls final : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through its layout, so the pointer is valid only between init() and
    // cleanup().
    QLineEdit* m_other = nullptr;
    // Owned here, while the bound controls hold a plain pointer to it. Members are destroyed in
    // reverse order, which would take the table before the window, so cleanup() resets both
    // explicitly.
    std::unique_ptr<TMemTable> m_table;
    QStringList m_messages;

    // One row: Flag (Boolean), Text, Wert (integer), Tag (date).
    void makeTable(const QVariant& flag, const QVariant& text, const QVariant& wert)
    {
        // Replaces an earlier table, so it has to run before a control is given m_table.get().
        m_table = std::make_unique<TMemTable>();
        // The order fixes the column indexes the slots use: 0 is Flag, 1 Text, 2 Wert, 3 Tag. A
        // column inserted in between would shift calls such as SetValue(2, 0) and FieldRef(1).
        for (const auto& [name, type] : {std::pair{"Flag", ColumnType::Boolean}, {"Text", ColumnType::Varchar},
                                         {"Wert", ColumnType::Integer}, {"Tag", ColumnType::Timestamp}}) {
            TMemField f;
            f.FieldName = QString::fromLatin1(name);
            f.DataType = type;
            m_table->AddField(f);
        }
        m_table->Open();
        // The values go into row 0 between Append() and Post(), so a slot starts with a finished
        // record and Editing() turns true only through what the slot does. Tag is left unset.
        m_table->Append();
        m_table->SetValueDirect(0, 0, flag);
        m_table->SetValueDirect(0, 1, text);
        m_table->SetValueDirect(0, 2, wert);
        m_table->Post();
    }

    template <class Control>
    Control* add(Control* c)
    {
        // The layout hands the widget to m_window as its parent, so callers may use a bare new and
        // need not delete.
        m_window->layout()->addWidget(c);
        return c;
    }

    void showWindow()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // A widget reports hasFocus() only in the active window, and the focus checks and key
        // presses depend on that.
        QApplication::setActiveWindow(m_window.get());
    }

    // The group shows Ja and Nein but stores 1 and 0, so a field holding 0 selects index 1.
    TMyDBRadioGroup* jaNein(const QString& field)
    {
        auto* g = add(new TMyDBRadioGroup);
        g->setTitle(QStringLiteral("Abgerechnet"));
        g->SetItems({QStringLiteral("Ja"), QStringLiteral("Nein")});
        g->SetValues({QStringLiteral("1"), QStringLiteral("0")});
        g->SetDataField(field);
        g->SetDataSource(m_table.get());
        return g;
    }

    // Moves the focus away from the control with Tab, as a user leaves it.
    void leave(QWidget* control)
    {
        QTest::keyClick(control, Qt::Key_Tab);
        // Runs the event loop until the focus has gone, so that work queued on leaving is done
        // before the caller reads the field. It suits only writes that succeed: a refused one
        // brings the focus back.
        QTRY_VERIFY(!control->hasFocus());
    }

    // On the box or circle: a wide button takes clicks only on its indicator and text.
    static void clickIndicator(QWidget* button)
    {
        // Eight pixels from the left edge at half height.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    static QString a11yName(QWidget* w)
    {
        // A widget without an accessible interface gives an empty name, which accessibleNames()
        // counts as a failure.
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        return i ? i->text(QAccessible::Name) : QString();
    }

private Q_SLOTS:
    void initTestCase() { setFormatSettings(FormatSettings()); }

    void init()
    {
        m_window = std::make_unique<QWidget>();
        new QVBoxLayout(m_window.get());
        // Gives Tab another place to go. Without a second focusable widget the check box could not
        // be left by key and its write would not be triggered.
        m_other = add(new QLineEdit);
        // accessibleNames() checks this field as well, and a line edit has no text of its own to
        // serve as a name.
        m_other->setAccessibleName(QStringLiteral("anderes Feld"));
        m_messages.clear();
        // Takes the place of the modal dialog, which would otherwise wait for a user when a write
        // is refused.
        SetMsgDlgPresenter(RecordMessages(m_messages));
    }

    void cleanup()
    {
        // The window goes first, taking the bound controls with it, while the table they point to
        // is still there.
        m_window.reset();
        m_table.reset();
    }

    void radioValues_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("value");
        const QStringList jaNein{QStringLiteral("Ja"), QStringLiteral("Nein")};
        QTest::newRow("stored value") << jaNein << QStringList{"1", "0"} << 1 << "0";
        // An empty entry counts as no value: index 1 yields its caption Nein, and Nein leads back
        // to index 1.
        QTest::newRow("empty value stores the caption") << jaNein << QStringList{"1", ""} << 1 << "Nein";
        QTest::newRow("fewer values than items") << jaNein << QStringList{"1"} << 1 << "Nein";
        // Index 2 of two items yields an empty string, which also switches off the reverse check
        // in radioValues().
        QTest::newRow("beyond the items") << jaNein << QStringList{"1", "0"} << 2 << "";
    }
    void radioValues()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, values);
        QFETCH(int, index);
        QFETCH(QString, value);
        // Tests both directions with one row: index to stored value, then stored value back to the
        // same index.
        QCOMPARE(RadioItemValue(items, values, index), value);
        if (!value.isEmpty())
            QCOMPARE(RadioIndexOfValue(items, values, value), index);
    }

    void firstLetters()
    {
        const QStringList items{QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Jein"), QStringLiteral("jetzt")};
        int start = 0;
        QList<int> chosen;
        for (QChar ch : QStringLiteral("JJJNJx"))  {
            // Each search continues where the last hit left off. After Ja (0) the second J finds
            // Jein (2), the third wraps to Ja (0), N finds Nein (1), and the J after it goes on to
            // Jein (2).
            const TRadioSearch r = RadioFirstCharSearch(items, start, ch);
            // A letter without a match gives -1, as the x at the end does, and start then stays
            // where it was.
            chosen << r.selected;
            if (r.selected >= 0)
                start = r.nextStart;
        }
        // Both "J" items in turn, then the first again; lower-case "jetzt" never for "J".
        QCOMPARE(chosen, (QList<int>{0, 2, 0, 1, 2, -1}));
    }

    void checkStates_data()
    {
        // The state column holds Qt::CheckState as a number: 0 unchecked, 1 partially checked, 2
        // checked.
        QTest::addColumn<bool>("isBoolean");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<int>("nullValue");
        QTest::addColumn<QString>("valueChecked");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("state");
        QTest::addColumn<QVariant>("written");  // what the shown state writes back
        const QString t = QStringLiteral("True"), jaJ1 = QStringLiteral("Ja;J;1");
        QTest::newRow("true") << true << false << 0 << t << QVariant(true) << 2 << QVariant(true);
        // With inverted set, false maps to checked and checked maps back to false, so the round
        // trip keeps the stored value.
        QTest::newRow("inverted false is checked") << true << true << 0 << t << QVariant(false) << 2 << QVariant(false);
        QTest::newRow("inverted true is unchecked") << true << true << 0 << t << QVariant(true) << 0 << QVariant(true);
        QTest::newRow("null shows NullValue") << true << false << 1 << t << QVariant() << 1 << QVariant();
        // This row does not return what it read: null is shown as unchecked, and unchecked writes
        // the text False.
        QTest::newRow("null unchecked by default") << false << false << 0 << t << QVariant() << 0 << QVariant("False");
        // Matching ignores case and accepts every entry of the list, but writing uses the first
        // one, so j comes back as Ja.
        QTest::newRow("Ja;J;1 takes j") << false << false << 0 << jaJ1 << QVariant("j") << 2 << QVariant("Ja");
        QTest::newRow("Ja;J;1 takes 1") << false << false << 0 << jaJ1 << QVariant("1") << 2 << QVariant("Ja");
        QTest::newRow("Ja;J;1 takes JA") << false << false << 0 << jaJ1 << QVariant("JA") << 2 << QVariant("Ja");
        QTest::newRow("unchecked text") << false << false << 0 << jaJ1 << QVariant("false") << 0 << QVariant("False");
        // A text in neither list shows as partially checked, and that state writes null instead of
        // the original text.
        QTest::newRow("neither is grayed") << false << false << 0 << jaJ1 << QVariant("vielleicht") << 1 << QVariant();
    }
    void checkStates()
    {
        QFETCH(bool, isBoolean);
        QFETCH(bool, inverted);
        QFETCH(int, nullValue);
        QFETCH(QString, valueChecked);
        QFETCH(QVariant, value);
        QFETCH(int, state);
        QFETCH(QVariant, written);
        // The text for unchecked is not set here, so the expected False in the table comes from
        // the rule's own default.
        TCheckBoxRule rule;
        rule.isBoolean = isBoolean;
        rule.inverted = inverted;
        rule.nullValue = Qt::CheckState(nullValue);
        rule.valueChecked = valueChecked;
        const Qt::CheckState shown = CheckStateOfValue(rule, value);
        QCOMPARE(int(shown), state);
        // Takes the computed state, not the expected one, so the second check follows what the
        // first function returned.
        QCOMPARE(ValueOfCheckState(rule, shown), written);
    }

    void radioWritesOnLeaving()
    {
        makeTable(false, QString(), 0);
        TMyDBRadioGroup* g = jaNein(QStringLiteral("Wert"));
        int changes = 0;
        // Counts notifications, to tell a change of the field's value from a click that has not
        // been written.
        g->OnChange = [&changes](TMyDBRadioGroup*) { ++changes; };
        showWindow();
        QCOMPARE(g->ItemIndex(), 1);  // 0 is Nein
        clickIndicator(g->Button(0));
        QVERIFY(m_table->Editing());
        // The click has put the record into edit state, yet the field still holds 0 while Value()
        // already gives 1.
        QCOMPARE(m_table->FieldValue(QStringLiteral("Wert")), QVariant(0));  // written on leaving
        QCOMPARE(g->Value(), QStringLiteral("1"));
        QCOMPARE(changes, 0);  // the clicked item holds the value already
        leave(g->Button(0));
        QCOMPARE(m_table->FieldValue(QStringLiteral("Wert")), QVariant(1));
        QVERIFY(m_messages.isEmpty());
        m_table->SetValue(2, 0);
        // Makes the group read the field again: 0 moves the selection from Ja to Nein, and this is
        // the first change reported.
        g->DataChange();
        QCOMPARE(g->ItemIndex(), 1);
        QCOMPARE(changes, 1);
        // a value of no item selects none
        m_table->SetValue(2, 7);
        g->DataChange();
        QCOMPARE(g->ItemIndex(), -1);
        // The unknown value is kept although no button shows it, so 7 is not lost for lack of an
        // item.
        QCOMPARE(g->Value(), QStringLiteral("7"));
    }

    void radioEscapeAndFirstLetters()
    {
        makeTable(false, QStringLiteral("Nein"), 0);
        auto* g = add(new TMyDBRadioGroup);
        g->setTitle(QStringLiteral("Status"));
        g->SetItems({QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Jein")});
        // The two empty entries make Ja and Nein store their captions; only Jein stores something
        // else, J/N.
        g->SetValues({QString(), QString(), QStringLiteral("J/N")});
        g->SetDataField(QStringLiteral("Text"));
        g->SetDataSource(m_table.get());
        showWindow();
        QCOMPARE(g->ItemIndex(), 1);
        g->Button(1)->setFocus();
        // The first J goes to Ja, not to Jein, which would be next after the current item. The
        // search has its own position and does not start from the selection.
        QTest::keyClick(g->Button(1), 'J');
        QCOMPARE(g->ItemIndex(), 0);
        QVERIFY(g->Button(0)->hasFocus());
        QTest::keyClick(g->Button(0), 'J');
        QCOMPARE(g->ItemIndex(), 2);
        QCOMPARE(g->Value(), QStringLiteral("J/N"));
        QVERIFY(g->Button(2)->hasFocus());
        QTest::keyClick(g->Button(2), Qt::Key_Escape);
        QCOMPARE(g->ItemIndex(), 1);  // back to the field's value
        // Escape changed the selection but the focus is still on the third button, so leaving
        // starts there. The field must hold Nein afterwards, not J/N.
        leave(g->Button(2));
        QCOMPARE(m_table->FieldValue(QStringLiteral("Text")), QVariant(QStringLiteral("Nein")));
        // read-only: a click changes nothing
        g->SetReadOnly(true);
        clickIndicator(g->Button(0));
        QCOMPARE(g->ItemIndex(), 1);
    }

    void radioRefusedWriteKeepsTheFocus()
    {
        makeTable(false, QString(), 0);
        auto* g = add(new TMyDBRadioGroup);
        g->setTitle(QStringLiteral("Termin"));
        g->SetItems({QStringLiteral("Neujahr"), QStringLiteral("Unbekannt")});
        // The second value is no date, so the timestamp column cannot take it and the write on
        // leaving fails.
        g->SetValues({QStringLiteral("01.01.2024"), QStringLiteral("kein Datum")});
        g->SetDataField(QStringLiteral("Tag"));
        g->SetDataSource(m_table.get());
        showWindow();
        clickIndicator(g->Button(0));
        // A write that succeeds first, so the last check has a known date to find unchanged.
        leave(g->Button(0));
        QCOMPARE(m_table->FieldValue(QStringLiteral("Tag")).toDateTime().date(), QDate(2024, 1, 1));
        clickIndicator(g->Button(1));
        // leave() would not do here: it waits for the focus to go, and this test expects it to
        // come back to the button.
        QTest::keyClick(g->Button(1), Qt::Key_Tab);
        QTRY_COMPARE(m_messages.size(), 1);
        QTRY_VERIFY(g->Button(1)->hasFocus());
        QCOMPARE(m_table->FieldValue(QStringLiteral("Tag")).toDateTime().date(), QDate(2024, 1, 1));
    }

    void checkBoxInvertedBoolean()
    {
        makeTable(false, QString(), 0);
        auto* c = add(new TMyDBCheckBox);
        c->setText(QStringLiteral("Nicht abrechnen"));
        c->SetInverted(true);
        c->SetDataField(QStringLiteral("Flag"));
        c->SetDataSource(m_table.get());
        showWindow();
        // Flag is false, and inverted that shows as checked.
        QCOMPARE(c->checkState(), Qt::Checked);
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Space);
        QCOMPARE(c->checkState(), Qt::Unchecked);
        QVERIFY(m_table->Editing());
        // Space has changed only the box; the field turns true in leave(), since unchecked means
        // true here.
        QCOMPARE(m_table->FieldValue(QStringLiteral("Flag")), QVariant(false));
        leave(c);
        QCOMPARE(m_table->FieldValue(QStringLiteral("Flag")), QVariant(true));
        // Escape shows the field's value again and leaving writes nothing
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Space);
        QCOMPARE(c->checkState(), Qt::Checked);
        QTest::keyClick(c, Qt::Key_Escape);
        QCOMPARE(c->checkState(), Qt::Unchecked);
        leave(c);
        QCOMPARE(m_table->FieldValue(QStringLiteral("Flag")), QVariant(true));
        // null shows NullValue
        m_table->SetValue(0, QVariant());
        c->SetNullValue(Qt::PartiallyChecked);
        // The new null value shows without a DataChange() call in this slot.
        QCOMPARE(c->checkState(), Qt::PartiallyChecked);
    }

    void checkBoxText()
    {
        makeTable(QVariant(), QStringLiteral("j"), 0);
        auto* c = add(new TMyDBCheckBox);
        c->setText(QStringLiteral("Erledigt"));
        // The field holds j, which matches the second entry. Later writes use the first entry of
        // each list, Nein and then Ja.
        c->SetValueChecked(QStringLiteral("Ja;J;1"));
        c->SetValueUnchecked(QStringLiteral("Nein;N;0"));
        c->SetDataField(QStringLiteral("Text"));
        c->SetDataSource(m_table.get());
        showWindow();
        QCOMPARE(c->checkState(), Qt::Checked);
        clickIndicator(c);
        QCOMPARE(c->checkState(), Qt::Unchecked);
        leave(c);
        QCOMPARE(m_table->FieldValue(QStringLiteral("Text")), QVariant(QStringLiteral("Nein")));
        clickIndicator(c);
        leave(c);
        QCOMPARE(m_table->FieldValue(QStringLiteral("Text")), QVariant(QStringLiteral("Ja")));
        m_table->SetValue(1, QStringLiteral("vielleicht"));
        c->DataChange();
        QCOMPARE(c->checkState(), Qt::PartiallyChecked);
        clickIndicator(c);  // grayed goes to checked
        QCOMPARE(c->checkState(), Qt::Checked);
        // a field that may not change refuses the toggle
        m_table->FieldRef(1).ReadOnly = true;
        // Ends the edit begun by the lines above, so the final Editing() check shows that the
        // refused click did not start a new one.
        m_table->Post();
        c->DataChange();
        clickIndicator(c);
        QCOMPARE(c->checkState(), Qt::PartiallyChecked);
        QVERIFY(!m_table->Editing());
    }

    void checkBoxRefusedWriteKeepsTheFocus()
    {
        makeTable(true, QString(), 0);
        auto* c = add(new TMyDBCheckBox);
        c->setText(QStringLiteral("Aktiv"));
        c->SetDataField(QStringLiteral("Flag"));
        c->SetDataSource(m_table.get());
        showWindow();
        clickIndicator(c);
        // Has to follow the click. Set earlier, it would refuse the toggle itself, as in
        // checkBoxText(), and there would be no pending value to write on Tab.
        m_table->FieldRef(0).ReadOnly = true;  // the record refuses the write now
        QTest::keyClick(c, Qt::Key_Tab);
        QTRY_COMPARE(m_messages.size(), 1);
        QTRY_VERIFY(c->hasFocus());
        QCOMPARE(m_table->FieldValue(QStringLiteral("Flag")), QVariant(true));
    }

    void checkBoxCopyInAGridCell()
    {
        makeTable(true, QString(), 0);
        // Neither shown nor put into a layout: painting a copy needs only the binding. As a local
        // it is gone before cleanup() frees the table.
        TMyDBCheckBox c;
        c.SetDataField(QStringLiteral("Flag"));
        c.SetDataSource(m_table.get());
        const auto paint = [&c](Qt::CheckState state) {
            QImage img(40, 20, QImage::Format_ARGB32);
            // The images are compared pixel by pixel, so each needs the same defined background.
            img.fill(Qt::white);
            QPainter p(&img);
            TMyDBCheckBox::PaintCheckBox(&p, img.rect(), state, &c);
            return img;
        };
        const QImage on = paint(Qt::Checked), off = paint(Qt::Unchecked), gray = paint(Qt::PartiallyChecked);
        QVERIFY(on != off);
        QVERIFY(gray != off && gray != on);
        QImage copy(40, 20, QImage::Format_ARGB32);
        copy.fill(Qt::white);
        {
            // The inner block ends the painter before the image is compared.
            QPainter p(&copy);
            // Is given no state, so it has to take it from the field: Flag is true, and the result
            // must equal the checked image.
            c.PaintCopy(&p, copy.rect());
        }
        QCOMPARE(copy, on);
    }

    void accessibleNames()
    {
        makeTable(true, QString(), 1);
        TMyDBRadioGroup* g = jaNein(QStringLiteral("Wert"));
        auto* c = add(new TMyDBCheckBox);
        c->setText(QStringLiteral("Aktiv"));
        showWindow();
        // Covers the line edit, the check box and the buttons alike; on a failure the class name
        // tells which widget has no name.
        for (QWidget* w : m_window->findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus)
                QVERIFY2(!a11yName(w).isEmpty(), w->metaObject()->className());
        QCOMPARE(a11yName(g->Button(0)), QStringLiteral("Ja"));
    }
};

// The class carries Q_OBJECT inside a source file, so its generated moc code is included right
// below.
VARODAN_TEST_MAIN(TestDBControls)
#include "tst_DBControls.moc"

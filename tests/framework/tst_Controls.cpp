/*
 * Drives the real controls with simulated keys and clicks and compares the text, focus, colours
 * and events that result. Tests that need focus put the control into a TControlsHost, a shown
 * window with a second edit, so that Tab really leaves the control. Message boxes are replaced by
 * a recorder around each test, and their texts end up in m_messages, where a test can count them.
 * Painted controls are grabbed into an image and judged by single pixels or columns. The last test
 * builds one window with many of the controls, checks their accessible names and can save a
 * picture of it.
 */
#include "Drawing.h"
#include "FontButton.h"
#include "FormatSettings.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "Hint.h"
#include "HolidayWork.h"
#include "MyArrowButton.h"
#include "MyCalendar.h"
#include "MyComboBox.h"
#include "MyHeaderPaintBox.h"
#include "MyJvColorButton.h"
#include "MyLabel.h"
#include "MyMaskEdit.h"
#include "RollOut.h"
#include "SpinEdit.h"
#include "TestMain.h"
#include "ZyrDate.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QDir>
#include <QFontInfo>
#include <QFormLayout>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with the control under test and an edit after it to tab to.
struct TControlsHost {
    QWidget window;
    QLineEdit* after = nullptr;
    // The layout makes the window the parent of the control, so the control must come from new and
    // is deleted together with the host. The edit is created after that, which places it behind
    // the control in the tab order.
    explicit TControlsHost(QWidget* control)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(control);
        after = new QLineEdit(&window);
        after->setAccessibleName(QStringLiteral("danach"));
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        // A widget has the keyboard focus only while its window is active, and a platform may
        // refuse to activate one. Tests therefore check active before they send keys.
        active = QTest::qWaitForWindowActive(&window);
        control->setFocus();
    }
    bool active = false;
};

}  // namespace

// The spin edit, combo box, font button, mask edit and small painted controls under real keys
// and clicks.
class TestControls final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setFormatSettings(FormatSettings()); }
    // Runs before each test and each data row, so a message from one row cannot count in the next.
    // The recorder also keeps a real box from waiting for a click.
    void init()
    {
        m_messages.clear();
        m_previous = SetMsgDlgPresenter(RecordMessages(m_messages));
    }
    void cleanup() { SetMsgDlgPresenter(m_previous); }

    void spinRepeatsWhileHeld()
    {
        auto* spin = new TMySpinEdit;
        spin->SetValueType(TValueType::tInteger);
        spin->SetMaxValue(99);
        TControlsHost host(spin);
        QVERIFY(host.active);
        QCOMPARE(spin->text(), QStringLiteral("0"));
        TTimerSpeedButton* up = spin->Button()->UpButton();
        QCOMPARE(up->autoRepeatDelay(), 400);
        QCOMPARE(up->autoRepeatInterval(), 100);
        QCOMPARE(up->accessibleName(), QStringLiteral("Wert erhöhen"));
        QVERIFY(!spin->Button()->DownButton()->accessibleName().isEmpty());
        // The time bounds below follow from these values, not from the defaults checked above: 300
        // ms for the first step and 300 + 2 * 100 = 500 ms for the third, each less 5 %, which
        // gives 285 and 475.
        spin->Button()->SetRepeatTimes(300, 100);

        QElapsedTimer clock;
        clock.start();
        QTest::mousePress(up, Qt::LeftButton);
        // The press alone changes nothing; the first step comes when the delay has run out.
        QCOMPARE(spin->ZahlInt(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(spin->ZahlInt(), 1, 30000);
        // lower bounds only (coarse timers may fire 5 % early; polling adds to the upper side)
        QVERIFY2(clock.elapsed() >= 285, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(spin->ZahlInt(), 3, 30000);
        QVERIFY2(clock.elapsed() >= 475, qPrintable(QString::number(clock.elapsed())));
        QTest::mouseRelease(up, Qt::LeftButton);
        // Read after the release, since further steps may have come while the check for 3 was
        // polling. The wait of 250 ms would hold two more intervals if the repeat went on.
        const int released = spin->ZahlInt();
        QTest::qWait(250);
        QCOMPARE(spin->ZahlInt(), released);  // the repeat stopped
        QVERIFY(spin->hasFocus());
    }

    void spinKeys()
    {
        auto* spin = new TMySpinEdit;
        spin->SetValueType(TValueType::tInteger);
        spin->SetMinValue(1);
        spin->SetMaxValue(99);
        TControlsHost host(spin);
        QVERIFY(host.active);
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("9a8"));
        QCOMPARE(spin->text(), QStringLiteral("98"));  // the letter is refused
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->text(), QStringLiteral("99"));
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->text(), QStringLiteral("99"));  // beyond MaxValue
        QTest::keyClick(spin, Qt::Key_Down);
        QCOMPARE(spin->text(), QStringLiteral("98"));

        spin->SetEditorEnabled(false);
        // End places the cursor last, where a typed 7 would give 987 and Backspace would leave 9.
        // With the editor disabled neither happens, while the arrow keys still step the value.
        QTest::keyClick(spin, Qt::Key_End);
        QTest::keyClicks(spin, QStringLiteral("7"));
        QTest::keyClick(spin, Qt::Key_Backspace);
        QCOMPARE(spin->text(), QStringLiteral("98"));
        QTest::keyClick(spin, Qt::Key_Down);
        QCOMPARE(spin->text(), QStringLiteral("97"));

        // Read-only goes further than a disabled editor: the arrow key and the button are refused
        // as well.
        spin->setReadOnly(true);
        QTest::keyClick(spin, Qt::Key_Down);
        QTest::mouseClick(spin->Button()->UpButton(), Qt::LeftButton);
        QCOMPARE(spin->text(), QStringLiteral("97"));
    }

    // The limits do not hinder typing, so 150 may stand in the edit until the focus leaves. It is
    // then corrected without a message. Equal limits count as no limits, and the value stays.
    void spinClampsOnLeaving_data()
    {
        QTest::addColumn<double>("minValue");
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("150 to 99") << 1.0 << 99.0 << "150" << "99";
        QTest::newRow("0 to 1") << 1.0 << 99.0 << "0" << "1";
        QTest::newRow("inside stays") << 1.0 << 99.0 << "42" << "42";
        QTest::newRow("equal limits keep it") << 0.0 << 0.0 << "150" << "150";
    }
    void spinClampsOnLeaving()
    {
        QFETCH(double, minValue);
        QFETCH(double, maxValue);
        QFETCH(QString, typed);
        auto* spin = new TMySpinEdit;
        spin->SetValueType(TValueType::tInteger);
        spin->SetMinValue(minValue);
        spin->SetMaxValue(maxValue);
        TControlsHost host(spin);
        QVERIFY(host.active);
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Tab);
        QVERIFY(host.after->hasFocus());
        QTEST(spin->text(), "shown");
        QVERIFY(m_messages.isEmpty());
    }

    // The text is no number, so the user gets one message and finds the input as it was. Clamping
    // would hide the mistake behind a value from 1 to 99.
    void spinRefusedTextIsNotClamped()
    {
        auto* spin = new TMySpinEdit;
        spin->SetMinValue(1);
        spin->SetMaxValue(99);
        TControlsHost host(spin);
        QVERIFY(host.active);
        spin->setText(QStringLiteral("1-2"));  // only code can put such a text there
        QTest::keyClick(spin, Qt::Key_Tab);
        QTRY_COMPARE(m_messages.size(), 1);
        QCOMPARE(spin->text(), QStringLiteral("1-2"));
    }

    // Typed text counts once it is confirmed: leaving with Tab reports nothing, Enter reports a
    // value, and a pick from the list reports both a change and a value.
    void comboReportsConfirmedValues()
    {
        auto* combo = new TMyComboBox;
        combo->addItems({QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")});
        // The counters stand before the host because the handlers refer to them. The combo is
        // destroyed with the host, while the counters still exist.
        int changes = 0;
        int values = 0;
        combo->OnChange = [&](QObject*) { ++changes; };
        combo->OnValueChange = [&](QObject*) { ++values; };
        TControlsHost host(combo);
        QVERIFY(host.active);

        QTest::keyClicks(combo, QStringLiteral("vier"));
        QTest::keyClick(combo, Qt::Key_Tab);
        QCOMPARE(changes, 0);
        QCOMPARE(values, 0);
        QCOMPARE(combo->count(), 3);

        combo->setFocus();
        QTest::keyClicks(combo, QStringLiteral("x"));
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(changes, 0);
        QCOMPARE(values, 1);
        QCOMPARE(combo->count(), 3);  // Enter inserts nothing

        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        // Item rectangles are given in viewport coordinates, so the click has to go to the
        // viewport and not to the view itself. Row 1 is "zwei".
        const QRect item = view->visualRect(combo->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(combo->currentText(), QStringLiteral("zwei"));
        QCOMPARE(changes, 1);
        QCOMPARE(values, 2);
    }

    void comboNumbersAndSeparator()
    {
        TMyComboBox combo;
        combo.SetZNachkomma(2);
        combo.SetZahlReal(12.5);
        QCOMPARE(combo.currentText(), QStringLiteral("12,50"));
        QCOMPARE(combo.ZahlReal(), 12.5);
        // Zero shows as an empty text until SetZNullAnzeigen is on. The value is set again after
        // that, so the test does not rely on the switch refreshing the text. The integer appears
        // as "0", without the two decimals chosen above.
        combo.SetZahlInt(0);
        QCOMPARE(combo.currentText(), QString());
        combo.SetZNullAnzeigen(true);
        combo.SetZahlInt(0);
        QCOMPARE(combo.currentText(), QStringLiteral("0"));

        combo.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Row 1 gets a fixed height of 25 design pixels scaled to the dpi of the combo, so the
        // expected value is computed instead of written as a number.
        combo.SetSeperatorItem(1);
        QAbstractItemDelegate* delegate = combo.view()->itemDelegate();
        QStyleOptionViewItem option;
        option.initFrom(combo.view());
        const int normal = delegate->sizeHint(option, combo.model()->index(0, 0)).height();
        QCOMPARE(delegate->sizeHint(option, combo.model()->index(1, 0)).height(),
                 ScaleFromDesign(25, combo.logicalDpiY()));
        QVERIFY(normal > 0);
    }

    void fontButton()
    {
        TFontButton button;
        const QString text = QStringLiteral("Liberation Sans;12;0;1;1;0;255");
        button.SetFontString(text);
        // This needs the Liberation fonts on the system, because a missing family would add
        // "(statt ...)" to the caption.
        QCOMPARE(button.text(), QStringLiteral("Liberation Sans 12"));
        QVERIFY(button.font().italic() && button.font().underline() && !button.font().bold());
        // The colour number carries red in its lowest byte, so 255 is pure red.
        QCOMPARE(button.palette().color(QPalette::ButtonText), QColor(255, 0, 0));
        QCOMPARE(button.FontString(), text);
        QCOMPARE(button.SelectedFont().pointSize(), 12);
        QVERIFY(button.SelectedFont().italic());
        QCOMPARE(button.accessibleName().isEmpty() ? button.text() : button.accessibleName(), button.text());

        button.SetFontString(QString());  // changes nothing
        QCOMPARE(button.FontString(), text);

        // FontString takes name and size from the caption and keeps the styles and colour of the
        // line set before. "Arial" names no size, so that field stays empty between its
        // semicolons.
        button.setText(QStringLiteral("Arial"));
        QCOMPARE(button.FontString(), QStringLiteral("Arial;;0;1;1;0;255"));

        QFont bold(QStringLiteral("Liberation Serif"), 9);
        bold.setBold(true);
        // A chosen font replaces the styles as a whole, so italic and underline drop to 0 and bold
        // becomes 1. A QFont has no colour, so there is none to take over.
        button.SetSelectedFont(bold);
        QCOMPARE(button.text(), QStringLiteral("Liberation Serif 9"));
        QCOMPARE(button.FontString(), QStringLiteral("Liberation Serif;9;1;0;0;0;255"));  // colour stays

        // A family this system lacks shows as the default family and says so; the stored line
        // is kept until another font is chosen.
        const QString missing = QStringLiteral("Varodan Keine Schrift;8;1;0;0;0;0");
        const QString family = QFontInfo(QGuiApplication::font()).family();
        button.SetFontString(missing);
        QCOMPARE(button.text(), family + QStringLiteral(" 8 (statt Varodan Keine Schrift)"));
        QCOMPARE(button.MissingFamily(), QStringLiteral("Varodan Keine Schrift"));
        QVERIFY(button.accessibleDescription().contains(QLatin1String("Varodan Keine Schrift")));
        QCOMPARE(button.SelectedFont().family(), family);
        // The line comes back with the missing name and not with the family shown in its place, so
        // a system without the font does not overwrite the choice.
        QCOMPARE(button.FontString(), missing);
        button.SetSelectedFont(bold);
        QCOMPARE(button.text(), QStringLiteral("Liberation Serif 9"));
        QVERIFY(button.MissingFamily().isEmpty() && button.accessibleDescription().isEmpty());
    }

    void maskEditDates()
    {
        auto* edit = new TMyMaskEdit;
        edit->SetEditMask(QStringLiteral("!99/99/0000;1;_"));
        edit->SetDoValidate(false);
        TControlsHost host(edit);
        QVERIFY(host.active);
        // A blank mask means that no date is wanted, so writing it makes the field null. An
        // impossible day, as typed further down, leaves the field alone.
        QVERIFY(edit->isEmptyDateMask());
        QDate field(2021, 5, 3);
        edit->SetTextToDateTimeField(field);
        QVERIFY(field.isNull());

        field = QDate(2021, 5, 3);
        edit->SetDateTimeFieldToText(field);
        QCOMPARE(edit->text(), QStringLiteral("03.05.2021"));
        edit->selectAll();
        // The digits fill the places of the mask and skip the dots, so eight keys make a full
        // date. The mask takes any digits; whether the day exists is decided when the text is
        // written to the field.
        QTest::keyClicks(edit, QStringLiteral("31022024"));
        QCOMPARE(edit->text(), QStringLiteral("31.02.2024"));
        edit->SetTextToDateTimeField(field);
        QCOMPARE(field, QDate(2021, 5, 3));  // no such day: the field stays
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("29022024"));
        edit->SetTextToDateTimeField(field);
        QCOMPARE(field, QDate(2024, 2, 29));
        edit->SetDateTimeFieldToText(QDate());
        QVERIFY(edit->isEmptyDateMask());
    }

    void maskEditValidation_data()
    {
        QTest::addColumn<bool>("doValidate");
        QTest::newRow("off lets an incomplete mask go") << false;
        QTest::newRow("on refuses it") << true;
    }
    // A single digit leaves the mask 09:99 incomplete, since the places after the colon demand
    // digits. With validation on, one message comes and the edit has the focus again; with it off,
    // Tab moves on as usual.
    void maskEditValidation()
    {
        QFETCH(bool, doValidate);
        auto* edit = new TMyMaskEdit;
        edit->SetEditMask(QStringLiteral("!90:00;1;_"));
        QCOMPARE(edit->inputMask(), QStringLiteral("09:99;_"));
        edit->SetDoValidate(doValidate);
        TControlsHost host(edit);
        QVERIFY(host.active);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1"));
        QTest::keyClick(edit, Qt::Key_Tab);
        QTest::qWait(20);  // a box that should not come has its chance
        QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), doValidate ? 1 : 0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(edit->hasFocus(), doValidate, 30000);
    }

    void labelStyles()
    {
        QWidget parent;
        QFont parentFont(QStringLiteral("Liberation Serif"), 11);
        parent.setFont(parentFont);
        auto* label = new TMyLabel(QStringLiteral("Projekt-Controlling"), &parent);
        label->SetLinkStyle(true);
        QVERIFY(label->font().underline());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        label->SetLinkStyle(false);
        // Switching the link style off must bring back the whole font of the parent, not merely
        // remove the underline.
        QCOMPARE(label->font(), parentFont);
        QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);

        label->SetWordWrap(true);
        // The width is measured with the label's own font, and five lines of height leave room for
        // the break. The line feed appears in ShownText alone; text() must stay as set, so that
        // callers read back what they wrote.
        label->resize(label->fontMetrics().horizontalAdvance(QStringLiteral("Controlling  ")),
                      5 * label->fontMetrics().height());
        QCOMPARE(label->ShownText(), QStringLiteral("Projekt-\nControlling"));
        QCOMPARE(label->text(), QStringLiteral("Projekt-Controlling"));
    }

    void arrowButton()
    {
        auto* button = new TMyArrowButton;
        TControlsHost host(button);
        QVERIFY(host.active);
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        const int side = ArrowGlyphSize(button->logicalDpiX());
        QCOMPARE(button->iconSize(), QSize(side, side));
        QCOMPARE(button->accessibleName(), QStringLiteral("Zurück"));
        button->SetArrowStyle(TArrowStyles::asDoubleRight);
        QCOMPARE(button->accessibleName(), QStringLiteral("Weit vor"));
        // A name given from outside wins over the one derived from the style, so a later change of
        // style must not overwrite it.
        button->setAccessibleName(QStringLiteral("Nächstes Jahr"));
        button->SetArrowStyle(TArrowStyles::asRight);
        QCOMPARE(button->accessibleName(), QStringLiteral("Nächstes Jahr"));
        // a right arrow: its base (the tallest column) lies left of its tip (the shortest)
        const QImage glyph = button->icon().pixmap(side, side).toImage();
        // Comparing column heights shows the direction of the arrow without a stored picture.
        // Pixels of half alpha or less, such as smoothed edges, do not count. shortestHeight
        // starts one above the side of the icon, so that a filled column can replace it.
        int tallest = -1;
        int shortest = -1;
        int tallestHeight = 0;
        int shortestHeight = side + 1;
        for (int x = 0; x < glyph.width(); ++x) {
            int height = 0;
            for (int y = 0; y < glyph.height(); ++y)
                height += qAlpha(glyph.pixel(x, y)) > 128 ? 1 : 0;
            if (height > tallestHeight) {
                tallestHeight = height;
                tallest = x;
            }
            if (height > 0 && height < shortestHeight) {
                shortestHeight = height;
                shortest = x;
            }
        }
        // An empty icon leaves tallest at -1 and fails here too.
        QVERIFY(tallest >= 0 && tallest < shortest);
    }

    void headerPaintBox_data()
    {
        QTest::addColumn<bool>("bottomLine");
        QTest::newRow("with line") << true;
        QTest::newRow("plain white") << false;
    }
    // The line is five pixels high, so in a box of 30 rows it covers 25 to 29. Sampling both of
    // these and the white row 24 above them fixes its position and its height.
    void headerPaintBox()
    {
        QFETCH(bool, bottomLine);
        TMyHeaderPaintBox box;
        box.resize(60, 30);
        box.SetBottomLine(bottomLine);
        const QImage image = box.grab().toImage();
        QCOMPARE(image.pixelColor(30, 10), QColor(Qt::white));
        QCOMPARE(image.pixelColor(30, 29), bottomLine ? QColor(95, 58, 116) : QColor(Qt::white));
        QCOMPARE(image.pixelColor(30, 25), bottomLine ? QColor(95, 58, 116) : QColor(Qt::white));
        QCOMPARE(image.pixelColor(30, 24), QColor(Qt::white));
    }

    void colorButton()
    {
        TMyJvColorButton button;
        int changes = 0;
        button.OnChange = [&](QObject*) { ++changes; };
        // Setting the same colour a second time is no change, so two calls run the handler once.
        button.SetColor(255);
        button.SetColor(255);
        QCOMPARE(changes, 1);
        QCOMPARE(button.accessibleName(), QStringLiteral("Farbe"));
        button.resize(40, 24);
        const QImage image = button.grab().toImage();
        QCOMPARE(image.pixelColor(20, 12), QColor(255, 0, 0));
    }

    // A window as a dialog would hold the controls: every control the user can operate has an
    // accessible name. VARODAN_GRAB_DIR keeps a picture of it for a look by eye.
    void showcaseHasAccessibleNames()
    {
        // Stands before the window so that it outlives the calendar, which is given its address.
        TZyrDate zyr;
        auto holiday = std::make_unique<THoliday>();
        holiday->work = QStringLiteral("F0601");
        holiday->Name = QStringLiteral("Heilige Drei Könige");
        zyr.AddHoliday(std::move(holiday));

        QWidget window;
        window.setWindowTitle(QStringLiteral("Steuerelemente"));
        auto* outer = new QVBoxLayout(&window);
        auto* header = new TMyHeaderPaintBox(&window);
        header->setFixedHeight(24);
        outer->addWidget(header);
        auto* form = new QFormLayout;
        outer->addLayout(form);
        auto* spin = new TMySpinEdit(&window);
        spin->SetMaxValue(99);
        // A form row makes its label the buddy of the field, and Qt can take the accessible name
        // from there. Controls added without a label need a name from another source.
        form->addRow(QStringLiteral("&Anzahl:"), spin);
        auto* combo = new TMyComboBox(&window);
        combo->addItems({QStringLiteral("Projekt"), QStringLiteral("Mitarbeiter"), QStringLiteral("Konto")});
        combo->SetSeperatorItem(1);
        form->addRow(QStringLiteral("&Gruppe:"), combo);
        auto* font = new TFontButton(&window);
        font->SetFontString(QStringLiteral("Liberation Sans;10;1;0;0;0;8388608"));
        form->addRow(QStringLiteral("&Schrift:"), font);
        auto* mask = new TMyMaskEdit(&window);
        mask->SetEditMask(QStringLiteral("!99/99/0000;1;_"));
        form->addRow(QStringLiteral("&Datum:"), mask);
        auto* colour = new TMyJvColorButton(&window);
        colour->SetColor(0x00C0FF);
        form->addRow(QStringLiteral("&Farbe:"), colour);
        auto* label = new TMyLabel(QStringLiteral("Projekt-Controlling und Zeiterfassung"), &window);
        label->SetWordWrap(true);
        label->setMinimumHeight(5 * label->fontMetrics().height());
        // This is narrower than the whole text, so the label has to wrap. The minimum height of
        // five lines gives it the room without which it would not break.
        label->setMaximumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Controlling und ")));
        form->addRow(QStringLiteral("Hinweis:"), label);
        auto* arrows = new QHBoxLayout;
        for (TArrowStyles style : {TArrowStyles::asDoubleLeft, TArrowStyles::asLeft, TArrowStyles::asRight,
                                   TArrowStyles::asDoubleRight}) {
            auto* arrow = new TMyArrowButton(&window);
            arrow->SetArrowStyle(style);
            arrows->addWidget(arrow);
        }
        arrows->addStretch();
        outer->addLayout(arrows);
        auto* calendar = new TMyCalendar(&window);
        calendar->SetShowDaysOutside(true);
        calendar->SetZyr(&zyr);
        calendar->SetCalendarDate(QDate(2021, 1, 15));
        outer->addWidget(calendar);
        auto* open = new TMyRollOut(&window);
        open->SetCaption(QStringLiteral("&Optionen"));
        open->SetButtonWidth(0);
        (new QVBoxLayout(open))->addWidget(new QLineEdit(QStringLiteral("im Bereich"), open));
        // The edit sits in a plain layout without a label to lend it a name, so it gets one here.
        // Without it the check below would fail.
        open->findChild<QLineEdit*>()->setAccessibleName(QStringLiteral("Bereich"));
        open->resize(open->width(), 60);
        outer->addWidget(open);
        auto* folded = new TMyRollOut(&window);
        folded->SetCaption(QStringLiteral("&Filter"));
        folded->Collapse();
        outer->addWidget(folded);
        window.resize(300, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto widgets = window.findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            // Buttons are checked even when they take no keyboard focus, because the mouse can
            // still operate them.
            if (w->focusPolicy() == Qt::NoFocus && !qobject_cast<QAbstractButton*>(w))
                continue;
            // Skipped are widgets hidden within the window, item views and the direct children of
            // the combo. The combo itself is still checked.
            if (!w->isVisibleTo(&window) || qobject_cast<QAbstractItemView*>(w) || w->parentWidget() == combo)
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(), w->metaObject()->className());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(calendar)->text(QAccessible::Description),
                 QStringLiteral("15.01.2021"));

        const QString dir = qEnvironmentVariable("VARODAN_GRAB_DIR");
        // Without the variable the test ends here. The directory must already exist, since save
        // creates none and returns false.
        if (!dir.isEmpty()) {
            QVERIFY(window.grab().save(QDir(dir).filePath(QStringLiteral("controls.png"))));
            THint hint;
            // The "/n" is a slash and an n in the text itself, not a C++ escape.
            hint.SetText(QStringLiteral("Heilige Drei Könige/nFeiertag"));
            hint.ShowHint();
            QVERIFY(hint.Window()->grab().save(QDir(dir).filePath(QStringLiteral("hint.png"))));
        }
    }

private:
    QStringList m_messages;
    // The presenter that was in place before the test. It has to be put back, because the recorder
    // works on m_messages of this object.
    TMsgDlgPresenter m_previous;
};

VARODAN_TEST_MAIN(TestControls)
#include "tst_Controls.moc"

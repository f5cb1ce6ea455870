// The list, yes/no, month, table and date pickers: their rules as tables of cases, then the
// windows under real keys and clicks.

#include "ChoiceRules.h"
#include "DateFunctions.h"
#include "DmTables.h"
#include "FixedPopUpForms.h"
#include "FormatSettings.h"
#include "FrameKalender.h"
#include "Global.h"
#include "KalenderPopUpForms.h"
#include "ListPopUpForms.h"
#include "MessageDlg.h"
#include "MyArrowButton.h"
#include "MyCalendar.h"
#include "ProgramInfo.h"
#include "SpinEdit.h"
#include "Sprache.h"
#include "StringgridExt.h"
#include "TableList.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// The window tests share one setting: a small window with the field that receives the result, and
// a second window to click on. Pickers are created with new and not deleted here, because they
// delete themselves after closing; a QPointer turning null is how the tests notice that.
class TestChoicePickers final : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Holds "alt" at the start of each test, so an unchanged field can be told from one that a
    // picker emptied.
    QLineEdit* m_edit = nullptr;
    // A separate top-level window, but a child object of m_window, so it goes when that is reset.
    QWidget* m_other = nullptr;
    // Filled by tablePicker() alone. The table list is built from it, so it has to live longer
    // than the list.
    std::unique_ptr<TdmTab> m_catalogue;

    // Sets the target field and the index before the picker appears, so it opens with its
    // selection made. Entries and formats that the index refers to must be set before this call.
    template <class Picker>
    Picker* show(Picker* p, const QString& index = {})
    {
        p->EditResult = m_edit;
        p->SetIndex(index);
        p->move(m_window->geometry().bottomLeft());
        p->show();
        // A warning instead of QVERIFY, since that macro returns without a value and cannot be
        // used in a function that returns something.
        if (!QTest::qWaitForWindowExposed(p))
            qWarning("picker not exposed");
        return p;
    }

    // Closes a picker the way a user does by clicking into another window. It waits until the
    // object is really gone, because closing and deleting take further turns of the event loop.
    void clickElsewhere(TPopUpForm* p)
    {
        QPointer<TPopUpForm> guard(p);
        QTest::mouseClick(m_other->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(guard.isNull());
    }

    // Item views get their mouse events on the viewport, and visualItemRect() is in its
    // coordinates. The row has to be visible for the click to hit it.
    static void clickRow(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        setFormatSettings(FormatSettings());
    }

    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto* lay = new QHBoxLayout(m_window.get());
        m_edit = new QLineEdit(QStringLiteral("alt"), m_window.get());
        m_edit->setAccessibleName(QStringLiteral("Feld"));
        lay->addWidget(m_edit);
        m_window->setGeometry(100, 100, 300, 60);
        m_window->show();
        // The window must be active before a picker opens, as the tests depend on focus and real
        // key events.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_other = new QWidget(m_window.get(), Qt::Window);
        // Placed well away from the main window, below whose left corner the pickers open, so that
        // a click here does not land on one of them.
        m_other->setGeometry(700, 500, 100, 80);
        m_other->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_other));
    }

    void cleanup()
    {
        m_window.reset();
        // Freed before the catalogue it was built from. This also runs after tests that built
        // neither, where the reset of the empty pointer does nothing.
        FreeTableList();
        m_catalogue.reset();
    }

    // --- rules

    void delimitedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("joined");
        QTest::newRow("plain") << "Alpha;Beta" << QStringList{"Alpha", "Beta"} << "Alpha;Beta";
        QTest::newRow("blanks do not separate") << "Bau Abschnitt;Beta" << QStringList{"Bau Abschnitt", "Beta"}
                                                << "Bau Abschnitt;Beta";
        QTest::newRow("quoted delimiter") << "\"a;b\";c" << QStringList{"a;b", "c"} << "\"a;b\";c";
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""} << "\"say \"\"hi\"\"\"";
        QTest::newRow("empty") << "" << QStringList{} << "";
    }
    // Checks both directions. Joining sets quotes only where an item needs them: "a;b" gets them
    // for its delimiter, c stays bare. A quote inside an item is doubled and comes back as one. An
    // empty text gives no items, not a single empty one.
    void delimitedText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(QString, joined);
        QCOMPARE(SplitDelimitedText(text, QLatin1Char(';')), items);
        QCOMPARE(JoinDelimitedText(items, QLatin1Char(';')), joined);
    }

    // Row 0 is yes, row 1 is no and -1 is no match. A format counts only with exactly two parts:
    // "1;0" makes "0" match row 1 and deliver "0", while one part or three fall back to Ja and
    // Nein.
    void booleanRules_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("result");
        QTest::newRow("true in any case") << "" << "tRuE" << 0 << "Ja";
        QTest::newRow("false") << "" << "FALSE" << 1 << "Nein";
        QTest::newRow("entry text") << "" << "nein" << 1 << "Nein";
        QTest::newRow("format parts") << "1;0" << "0" << 1 << "0";
        // The words true and false are still understood when a format is set, but the result is
        // given in the format's own text: row 0 delivers "1".
        QTest::newRow("format, true") << "1;0" << "true" << 0 << "1";
        QTest::newRow("unknown") << "" << "vielleicht" << -1 << "";
        QTest::newRow("format of one part ignored") << "nur" << "nur" << -1 << "";
        QTest::newRow("format of three parts ignored") << "a;b;c" << "Ja" << 0 << "Ja";
    }
    void booleanRules()
    {
        QFETCH(QString, format);
        QFETCH(QString, index);
        QFETCH(int, row);
        QFETCH(QString, result);
        const QStringList parts = SplitResultFormat(format);
        QCOMPARE(BooleanIndexRow(index, parts), row);
        QCOMPARE(BooleanResult(row, parts), result);
    }

    // Two-digit years split at 40: 39 means 2039, 40 means 1940. A month of 2040 could not be
    // written back in this form, so "204001" opens the current month, like an index that cannot be
    // read.
    void monthRules_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QDate>("opens");
        const QDate today(2026, 5, 17);
        QTest::newRow("03/24") << "03/24" << QDate(2024, 3, 1);
        QTest::newRow("2039 is the last year") << "12/39" << QDate(2039, 12, 1);
        QTest::newRow("40 reads back as 1940") << "01/40" << QDate(1940, 1, 1);
        QTest::newRow("yyyymm of 2040: current month") << "204001" << QDate(2026, 5, 1);
        QTest::newRow("no digits: current month") << "abc" << QDate(2026, 5, 1);
        QTest::newRow("month 13: current month") << "13/24" << QDate(2026, 5, 1);
        QTest::newRow("empty: current month") << "" << QDate(2026, 5, 1);
        Q_UNUSED(today);
    }
    void monthRules()
    {
        QFETCH(QString, index);
        QFETCH(QDate, opens);
        // The current day is passed in, so the fallback rows give 1 May 2026 whenever the test
        // runs. The result is the first day of the month in each case.
        const QDate d = MonthPickerDate(index, QDate(2026, 5, 17));
        QCOMPARE(d, opens);
        // what the picker returns reads back as the same month
        QCOMPARE(MonthStrToDate(MonthPickerResult(d.month(), d.year())), d);
    }

    void dateTexts_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDateTime>("value");
        QTest::newRow("date") << "31.12.2024" << true << QDateTime(QDate(2024, 12, 31), QTime(0, 0));
        QTest::newRow("date and time") << "31.12.2024 17:45" << true << QDateTime(QDate(2024, 12, 31), QTime(17, 45));
        QTest::newRow("no date") << "{today - 3}" << false << QDateTime();
        // A real calendar date, but day zero of Delphi-style date values, and so treated as no
        // date.
        QTest::newRow("day zero") << "30.12.1899" << false << QDateTime();
        // A wrong time spoils the whole text; the valid date in front of it is not used on its
        // own.
        QTest::newRow("bad time") << "31.12.2024 25:00" << false << QDateTime();
    }
    void dateTexts()
    {
        QFETCH(QString, index);
        QFETCH(bool, ok);
        QFETCH(QDateTime, value);
        // Starts with the opposite of the expected answer, so a function that never set the flag
        // would fail.
        bool read = !ok;
        const QDateTime d = ReadPickerDateTime(index, read);
        QCOMPARE(read, ok);
        // The returned value has no fixed meaning when reading failed, so it is compared for
        // readable texts alone.
        if (ok)
            QCOMPARE(d, value);
    }

    // The flag chooses plus or minus, and 0 days drops the number for both signs. The offset is
    // also found inside a longer expression, but a text without the today form gives 0, the same
    // as plain today.
    void todayAndTimeTexts()
    {
        QCOMPARE(KalenderTodayText(0, true), QStringLiteral("{today}"));
        QCOMPARE(KalenderTodayText(0, false), QStringLiteral("{today}"));
        QCOMPARE(KalenderTodayText(5, false), QStringLiteral("{today - 5}"));
        QCOMPARE(KalenderTodayText(12, true), QStringLiteral("{today + 12}"));
        QCOMPARE(KalenderTodayOffset(QStringLiteral("{today - 3}")), -3);
        QCOMPARE(KalenderTodayOffset(QStringLiteral("(DATUM >= {today + 7})")), 7);
        QCOMPARE(KalenderTodayOffset(QStringLiteral("31.12.2024")), 0);
        // The blank time "  :  " is valid because the field may be left empty, and
        // KalenderZeitText() turns an empty time into 00:00. A half-filled one such as "1 :30" is
        // refused.
        for (const char* t : {"00:00", "23:59", "  :  ", "07:30"})
            QVERIFY2(ValidPickerTime(QString::fromLatin1(t)), t);
        for (const char* t : {"24:00", "12:60", "1 :30", "99:99"})
            QVERIFY2(!ValidPickerTime(QString::fromLatin1(t)), t);
        QCOMPARE(KalenderZeitText(QDate(2024, 3, 5), QStringLiteral(":")), QStringLiteral("05.03.2024 00:00"));
        QCOMPARE(KalenderZeitText(QDate(2024, 3, 5), QStringLiteral("08:15")), QStringLiteral("05.03.2024 08:15"));
    }

    // --- list pickers

    void listPicker()
    {
        // The index "be" is set while the list is still empty, so it selects nothing, and adding
        // the entries later does not repeat the search. Closing then leaves the field alone.
        auto* p = show(new TPopUpFormWahlListe(m_edit), QStringLiteral("be"));
        QPointer<TPopUpForm> guard(p);
        p->SetDelimiter(QLatin1Char(';'));
        p->SetDelimitedText(QStringLiteral("Alpha;Beta;Bau Abschnitt"));
        p->close();
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_edit->text(), QStringLiteral("alt"));  // nothing selected, nothing delivered

        auto* q = new TPopUpFormWahlListe(m_edit);
        for (const char* s : {"Alpha", "Beta", "Bau Abschnitt"})
            q->Add(QString::fromLatin1(s));
        // Starts at -2, which is neither a row nor the usual -1 for none, so a missing callback
        // would show.
        int index = -2;
        q->PopUpClosedIndex = [&index](TPopUpForm*, int, int i) { index = i; };
        show(q, QStringLiteral("be"));
        guard = q;
        // "be" is enough to find "Beta": the beginning of an entry counts and case does not
        // matter.
        QCOMPARE(driver::Child<QListWidget>(q, "ListBox")->currentRow(), 1);
        clickRow(driver::Child<QListWidget>(q, "ListBox"), 2);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(index, 2);
        // With the callback set, the row goes there and the field is not written.
        QCOMPARE(m_edit->text(), QStringLiteral("alt"));
    }

    void multiListPicker()
    {
        auto* p = new TPopupFormWahlListeMulti(m_edit);
        p->Add(QStringLiteral("Alpha"));
        p->Add(QStringLiteral("Beta"));
        p->Add(QStringLiteral("Gamma;Delta"));
        // "beta" ticks "Beta" in spite of the case, and "Zeta", which has no entry, is passed
        // over.
        show(p, QStringLiteral("beta;Zeta"));
        QPointer<TPopUpForm> guard(p);
        QListWidget* list = driver::Child<QListWidget>(p, "VstAlle");
        QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(list->item(1)->checkState(), Qt::Checked);
        auto* frame = driver::Child<TFrameListeMulti>(p, "FrameListeMulti");
        QCOMPARE(frame->ItemIndex(), 1);
        // Setting the index ticks the third entry in addition; the tick on "Beta" stays, as the
        // joined text shows. "Gamma;Delta" is quoted there because it contains the delimiter.
        frame->SetItemIndex(2);
        QCOMPARE(list->item(1)->checkState(), Qt::Checked);
        QCOMPARE(frame->SelectedItems(), QStringLiteral("Beta;\"Gamma;Delta\""));
        QTest::mouseClick(driver::Child<QPushButton>(p, "BtnAlleAus"), Qt::LeftButton);
        // With no ticks left the index is -1.
        QCOMPARE(frame->ItemIndex(), -1);
        QTest::mouseClick(driver::Child<QPushButton>(p, "BtnAlleEin"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(p, "BtnOK"), Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_edit->text(), QStringLiteral("Alpha;Beta;\"Gamma;Delta\""));
        // Abbruch and a click elsewhere write nothing
        auto* q = new TPopupFormWahlListeMulti(m_edit);
        q->Add(QStringLiteral("Alpha"));
        show(q, QStringLiteral("Alpha"));
        // The ticked "Alpha" would have replaced the longer text from before if this way of
        // closing wrote anything.
        clickElsewhere(q);
        QCOMPARE(m_edit->text(), QStringLiteral("Alpha;Beta;\"Gamma;Delta\""));
    }

    // Uses the frame by itself, outside a picker. Moving the mouse over a row reports its text and
    // the number given to Add(), which is independent of the row's position.
    void frameHotRow()
    {
        TFrameListeMulti frame;
        frame.Add(QStringLiteral("eins"), 11);
        frame.Add(QStringLiteral("zwei"), 22);
        frame.Init();
        frame.resize(200, 150);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QString hotText;
        int hotTag = 0;
        frame.OnisHot = [&](QObject*, const QString& t, int tag) {
            hotText = t;
            hotTag = tag;
        };
        QListWidget* list = driver::Child<QListWidget>(&frame, "VstAlle");
        QTest::mouseMove(list->viewport(), list->visualItemRect(list->item(1)).center());
        // Polls, since the mouse move is handled in the event loop. The text is set before the
        // number in the callback, so it can be compared directly afterwards.
        QTRY_COMPARE(hotTag, 22);
        QCOMPARE(hotText, QStringLiteral("zwei"));
        QCOMPARE(frame.IndexFromNode(list->item(1)), 1);
        QCOMPARE(frame.IndexFromNode(nullptr), -1);
        QCOMPARE(frame.TextFromNode(nullptr), QString());
        // Without check boxes the selected rows count instead of the ticked ones.
        frame.SetCheckSupport(false);
        list->item(0)->setSelected(true);
        QCOMPARE(frame.SelectedItems(), QStringLiteral("eins"));
    }

    // Unlike the list pickers, this one also writes when it is closed by a click elsewhere. "true"
    // leaves "Ja", and with nothing selected the old "alt" is replaced by an empty text.
    void booleanPicker_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<QString>("edit");
        QTest::newRow("true, closed elsewhere") << "" << "true" << true << "Ja";
        QTest::newRow("format, clicked Nein") << "J;N" << "J" << false << "N";
        QTest::newRow("no selection, elsewhere") << "" << "" << true << "";
    }
    void booleanPicker()
    {
        QFETCH(QString, format);
        QFETCH(QString, index);
        QFETCH(bool, elsewhere);
        QFETCH(QString, edit);
        auto* p = new TPopUpFormBoolean(m_edit);
        // Set before the index, because "J" can be matched to a row only through the format "J;N".
        p->SetResultFormat(format);
        show(p, index);
        QPointer<TPopUpForm> guard(p);
        if (elsewhere) {
            clickElsewhere(p);
        } else {
            clickRow(driver::Child<QListWidget>(p, "ListBox"), 1);
            QTRY_VERIFY(guard.isNull());
        }
        QCOMPARE(m_edit->text(), edit);
    }

    // --- month and table

    void monthPicker_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("click");
        QTest::addColumn<QString>("result");
        const QDate today = QDate::currentDate();
        QTest::newRow("03/24, then 11") << "03/24" << 2024 << 3 << 11 << "11/24";
        QTest::newRow("2039") << "05/39" << 2039 << 5 << 1 << "01/39";
        QTest::newRow("no index") << "" << today.year() << today.month() << 2
                                  << QStringLiteral("02/%1").arg(today.year() % 100, 2, 10, QLatin1Char('0'));
        QTest::newRow("13/24") << "13/24" << today.year() << today.month() << 0 << "";
    }
    void monthPicker()
    {
        QFETCH(QString, index);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, click);
        QFETCH(QString, result);
        auto* p = show(new TPopUpFormWahlMonat(m_edit), index);
        QPointer<TPopUpForm> guard(p);
        QCOMPARE(driver::Child<TMySpinEdit>(p, "EditJahr")->ZahlInt(), year);
        QCOMPARE(p->MarkedMonth(), month);
        // The buttons count from 0 and months from 1, so March is Buttons[2]. Bold marks the month
        // that the picker opened with.
        QVERIFY(p->Buttons[month - 1]->font().bold());
        if (click == 0) {
            clickElsewhere(p);  // only a choice writes
            QCOMPARE(m_edit->text(), QStringLiteral("alt"));
            return;
        }
        QTest::mouseClick(p->Buttons[click - 1], Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_edit->text(), result);
    }

    // Follows one table through the picker: preselection by display name, a refused click on a
    // heading, and a choice by Enter. Two more pickers then show that empty space means "no table"
    // and that a click elsewhere changes nothing.
    void tablePicker()
    {
        m_catalogue = std::make_unique<TdmTab>();
        BuildTableList(*m_catalogue);
        const TTableList& list = *TableList();
        // the first visible table entry after the first heading
        const TTableItem* table = nullptr;
        // Looks for the first entry that can really be chosen: no heading, with a table behind it,
        // and visible. The catalogue decides which one that is, so no table name is fixed here.
        for (int i = 0; i < list.Count() && !table; ++i)
            if (!list.GetItem(i)->isHeader && list.GetItem(i)->Table && list.GetItem(i)->Visible && i > 0)
                table = list.GetItem(i);
        QVERIFY(table);
        QVERIFY(list.GetItem(0)->isHeader);

        auto* p = new TPopupFormWahlTabelle(m_edit);
        QStringList closed;
        p->PopUpClosedTable = [&closed](TPopUpForm*, int mr, const QString& n, const QString& d, int id) {
            // Packs the four callback values into one string. The list also shows how often the
            // callback ran, since a second call would add an entry and fail the comparison.
            closed << QStringLiteral("%1|%2|%3|%4").arg(mr).arg(n, d).arg(id);
        };
        show(p, table->DisplayName);
        QPointer<TPopUpForm> guard(p);
        QVERIFY(!driver::Child<QPushButton>(p, "btnKeine")->isEnabled());
        auto* vst = driver::Child<QTreeWidget>(p, "vst");
        QTreeWidgetItem* current = vst->currentItem();
        QVERIFY(current);
        QCOMPARE(current->text(0), table->DisplayName);
        // a heading is no choice
        QTreeWidgetItem* heading = vst->topLevelItem(0);
        // The picker must stay open with no table chosen, and the current row must go back to the
        // table selected before.
        QTest::mouseClick(vst->viewport(), Qt::LeftButton, {}, vst->visualItemRect(heading).center());
        QVERIFY(guard);
        QVERIFY(!p->TabGewaehlt());
        QCOMPARE(vst->currentItem()->text(0), table->DisplayName);
        // Enter chooses the selected row, delivered with no modal result
        vst->setFocus();
        QTest::keyClick(vst, Qt::Key_Return);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(closed, QStringList{QStringLiteral("0|%1|%2|%3").arg(table->Name, table->DisplayName).arg(table->ID)});

        // empty space below the rows: no table, even with "Keine Tabelle" disabled
        auto* q = show(new TPopupFormWahlTabelle(m_edit), QStringLiteral("no such table"));
        guard = q;
        auto* vstQ = driver::Child<QTreeWidget>(q, "vst");
        // Folding the groups shortens the tree, so that the point just above the lower edge lies
        // below the last row.
        vstQ->collapseAll();
        vstQ->scrollToTop();
        QTest::mouseClick(vstQ->viewport(), Qt::LeftButton, {}, QPoint(10, vstQ->viewport()->height() - 3));
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_edit->text(), QString());

        // closed elsewhere without a choice: the field stays
        m_edit->setText(QStringLiteral("alt"));
        // Opened without an index, so the picker itself decides which row is current; it must not
        // be a heading, which the item data marks with true.
        auto* r = show(new TPopupFormWahlTabelle(m_edit));
        // first focus skips the heading
        QVERIFY(!driver::Child<QTreeWidget>(r, "vst")->currentItem()->data(0, Qt::UserRole + 1).toBool());
        clickElsewhere(r);
        QCOMPARE(m_edit->text(), QStringLiteral("alt"));
    }

    // --- dates

    void calendarFrame()
    {
        TFrameKalender frame;
        frame.resize(251, 187);
        frame.SetShowWeekNumber(true);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* weekNumbers = driver::Child<TStringgridExt>(&frame, "sgWeekNumber");
        QVERIFY(weekNumbers->isVisible());
        auto* calendar = driver::Child<TMyCalendar>(&frame, "Calendar");
        calendar->SetCalendarDate(QDate(2021, 1, 20));
        QCOMPARE(weekNumbers->Cells(0, 0), QStringLiteral("KW"));
        // 1 January 2021 was a Friday and belongs to ISO week 53 of the year before; the next row
        // begins on Monday the 4th with week 1. Row 0 holds the heading.
        QCOMPARE(weekNumbers->Cells(0, 1), QStringLiteral("53"));
        QCOMPARE(weekNumbers->Cells(0, 2), QStringLiteral("1"));
        QTest::mouseClick(driver::Child<QToolButton>(&frame, "Btn4Wo"), Qt::LeftButton);
        // The date moves on by 21 days, from 20 January to 10 February, and Btn2Wo below adds 14
        // more. Changing the month must also renew the caption and the week column, where 1
        // February starts week 5.
        QCOMPARE(calendar->CalendarDate(), QDate(2021, 2, 10));
        QCOMPARE(frame.Caption(), GetMonthName(QDate(2021, 2, 10), true));
        QCOMPARE(weekNumbers->Cells(0, 1), QStringLiteral("5"));
        QTest::mouseClick(driver::Child<QToolButton>(&frame, "Btn2Wo"), Qt::LeftButton);
        QCOMPARE(calendar->CalendarDate(), QDate(2021, 2, 24));
        QTest::mouseClick(driver::Child<TMyArrowButton>(&frame, "BtnNextYear"), Qt::LeftButton);
        QCOMPARE(calendar->CalendarDate().year(), 2022);
        QTest::mouseClick(driver::Child<QToolButton>(&frame, "BtnHeute"), Qt::LeftButton);
        QCOMPARE(calendar->CalendarDate(), QDate::currentDate());
        frame.SetWeekButtons(false);
        QVERIFY(!driver::Child<QToolButton>(&frame, "Btn2Wo")->isVisible());
    }

    void datePicker_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QDate>("opens");
        QTest::addColumn<QString>("indexAfter");
        QTest::newRow("last day of 2024") << "31.12.2024" << QDate(2024, 12, 31) << "31.12.2024";
        // A text that is no date opens on today, and the index is emptied, so it cannot be handed
        // back later.
        QTest::newRow("no date") << "kein Datum" << QDate::currentDate() << "";
    }
    void datePicker()
    {
        QFETCH(QString, index);
        QFETCH(QDate, opens);
        QFETCH(QString, indexAfter);
        auto* p = show(new TPopUpFormKalender(m_edit), index);
        QPointer<TPopUpForm> guard(p);
        QCOMPARE(driver::Child<TMyCalendar>(p, "Calendar")->CalendarDate(), opens);
        QCOMPARE(p->Index(), indexAfter);
        // a click on a day chooses it
        TMyCalendar* cal = driver::Child<TMyCalendar>(p, "Calendar");
        int col = -1, row = -1;
        // Row 0 holds the names of the weekdays, so the search starts at row 1. The six rows have
        // 42 cells, and with at least 28 days in the month at most 14 belong to the next one. The
        // text "15" can therefore occur once at most, even if neighbouring days are shown.
        for (int r = 1; r < 7 && col < 0; ++r)
            for (int c = 0; c < 7; ++c)
                if (cal->CellText(c, r) == QLatin1String("15")) {
                    col = c;
                    row = r;
                    break;
                }
        QVERIFY(col >= 0);
        QTest::mouseClick(cal, Qt::LeftButton, {}, cal->CellRect(col, row).center());
        QTRY_VERIFY(guard.isNull());
        // Only the day changes: a picker opened on 31.12.2024 delivers 15.12.2024.
        QCOMPARE(m_edit->text(), DateToStrLocal(QDate(opens.year(), opens.month(), 15)));
    }

    // The sign of the index sets the radio button, its number the day field. A plain date has
    // neither, so the form keeps its design values, minus and 5. With 0 days the sign is dropped
    // and the result is {today}.
    void todayPicker_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("minus");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("setDays");
        QTest::addColumn<QString>("result");
        QTest::newRow("three days back") << "{today - 3}" << true << 3 << 3 << "{today - 3}";
        QTest::newRow("ahead, OK with 0 days") << "{today + 2}" << false << 2 << 0 << "{today}";
        QTest::newRow("a date: design values") << "01.02.2024" << true << 5 << 5 << "{today - 5}";
    }
    void todayPicker()
    {
        QFETCH(QString, index);
        QFETCH(bool, minus);
        QFETCH(int, days);
        QFETCH(int, setDays);
        QFETCH(QString, result);
        auto* p = show(new TPopUpFormKalenderToday(m_edit), index);
        QPointer<TPopUpForm> guard(p);
        QCOMPARE(driver::Child<QRadioButton>(p, "rbMinus")->isChecked(), minus);
        auto* editTage = driver::Child<TMySpinEdit>(p, "EditTage");
        QCOMPARE(editTage->ZahlInt(), days);
        editTage->SetZahlInt(setDays);
        QTest::mouseClick(driver::Child<QPushButton>(p, "Button1"), Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_edit->text(), result);
    }

    // An empty "typed" keeps the shown time and "clear" just empties the field; other texts are
    // typed into it. "2561" becomes 25:61, which OK refuses, so the picker stays open and the
    // field keeps "alt".
    void timePicker_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("typed");  // empty: keep the shown time
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("result");
        QTest::newRow("shown time") << "05.03.2024 08:15" << "" << true << "05.03.2024 08:15";
        QTest::newRow("empty time") << "05.03.2024 08:15" << "clear" << true << "05.03.2024 00:00";
        QTest::newRow("time beyond the day") << "05.03.2024 08:15" << "2561" << false << "alt";
    }
    void timePicker()
    {
        QFETCH(QString, index);
        QFETCH(QString, typed);
        QFETCH(bool, closes);
        QFETCH(QString, result);
        auto* p = show(new TPopUpFormKalenderZeit(m_edit), index);
        QPointer<TPopUpForm> guard(p);
        auto* editZeit = driver::Child<QLineEdit>(p, "EditZeit");
        QCOMPARE(editZeit->text(), QStringLiteral("08:15"));
        if (!typed.isEmpty()) {
            editZeit->setFocus();
            editZeit->selectAll();
            QTest::keyClick(editZeit, Qt::Key_Delete);
            if (typed != QLatin1String("clear")) {
                // Puts the cursor at the first position, so the digits fill hours and minutes in
                // order; the colon is not typed.
                editZeit->home(false);
                QTest::keyClicks(editZeit, typed);
            }
        }
        // Enter and Escape in the time field do not close
        editZeit->setFocus();
        QTest::keyClick(editZeit, Qt::Key_Escape);
        QTest::keyClick(editZeit, Qt::Key_Return);
        // Without this rule, Enter in the time field would close the picker and Escape would throw
        // it away before OK could be tried.
        QVERIFY(p->isVisible());
        QTest::mouseClick(driver::Child<QPushButton>(p, "btnOK"), Qt::LeftButton);
        if (closes) {
            QTRY_VERIFY(guard.isNull());
        } else {
            QVERIFY(p->isVisible());
            clickElsewhere(p);  // nor is a time outside the day written that way
        }
        QCOMPARE(m_edit->text(), result);
    }

    // Here Btn4Wo is used to clear the date and is labelled "Entfernen"; the other week button is
    // hidden. The click closes the picker with an empty text and not with the date it was opened
    // on.
    void emptyDatePicker()
    {
        auto* p = show(new TPopUpFormKalenderLeer(m_edit), QStringLiteral("05.03.2024"));
        QPointer<TPopUpForm> guard(p);
        QVERIFY(!driver::Child<QToolButton>(p, "Btn2Wo")->isVisible());
        auto* btn4Wo = driver::Child<QToolButton>(p, "Btn4Wo");
        QCOMPARE(btn4Wo->text(), QStringLiteral("Entfernen"));
        QTest::mouseClick(btn4Wo, Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_edit->text(), QString());
    }

    void accessibleNames()
    {
        // The pickers open one after another, and one that loses the focus may close and delete
        // itself. QPointer makes that visible, and the loop skips those that are gone.
        QList<QPointer<QWidget>> pickers{show(new TPopUpFormKalenderToday(m_edit)), show(new TPopUpFormKalenderZeit(m_edit)),
                                         show(new TPopupFormWahlListeMulti(m_edit)), show(new TPopUpFormWahlMonat(m_edit)),
                                         show(new TPopupFormWahlTabelle(m_edit))};
        for (const QPointer<QWidget>& p : pickers) {
            if (!p)
                continue;
            // Looks at the controls a screen reader would announce: buttons, line edits, item
            // views and the calendar. Disabled ones, header views and parts inside an item view
            // may go without a name. The failure text gives object name and class, as the loop
            // covers many widgets.
            for (QWidget* w : p->findChildren<QWidget*>()) {
                if (w->inherits("QAbstractButton") || w->inherits("QLineEdit") || w->inherits("QAbstractItemView") ||
                    w->inherits("TMyCalendar"))
                    QVERIFY2(!w->accessibleName().isEmpty() || !w->isEnabled() || w->inherits("QHeaderView") ||
                                 w->parent()->inherits("QAbstractItemView"),
                             qPrintable(w->objectName() + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className())));
            }
            p->close();
        }
    }
};

// Needs the main with a GUI, since QWidget requires a QApplication. The generated moc code is
// included below because the Q_OBJECT class is declared in this .cpp and not in a header.
VARODAN_TEST_MAIN(TestChoicePickers)
#include "tst_ChoicePickers.moc"

// The period frame: its button steps and month texts as tables of cases, the span of "Alles"
// over an empty and a filled Zeiten on both engines, then the frame under clicks with a fixed
// clock.

#include "DateFunctions.h"
#include "FixedPopUpForms.h"
#include "FormatSettings.h"
#include "FrameZeitraum.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Lets the two enums travel through the QVariant cells of the test tables, for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(TWahlZeitraumTyp)
Q_DECLARE_METATYPE(TZeitraumButton)

namespace {

// An empty text gives the null date, which the tables use for "nothing entered". A mistyped date
// gives an invalid one too, so check new rows for typing errors.
QDate zrDay(const char* text) { return text[0] ? QDate::fromString(QLatin1String(text), QStringLiteral("dd.MM.yyyy")) : QDate(); }

}  // namespace

// Three layers are tested from the inside out: the free functions ZeitraumStep and ReadZeitenSpan
// without a widget, then a frame that is never shown, then a shown frame under mouse clicks. The
// database and the message list last for the whole run; init empties both before each row, so a
// test inserts its own entries before it clicks.
class TestFrameZeitraum final : public QObject {
    Q_OBJECT

    TestDatabase m_fixture;
    // Message boxes end up here instead of on the screen, where they would block the run. A test
    // expects the list to be empty or counts its entries.
    QStringList m_messages;

    QSqlDatabase db() const { return m_fixture.db(); }

    // Binds the value as a parameter, so the driver writes the date for its engine; an empty
    // QVariant becomes NULL.
    void insertZeit(const QVariant& datum)
    {
        ExecQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, Datum) VALUES ('AB', :d)"), {{QStringLiteral(":d"), datum}});
    }

    // A frame in the mode, shown, with the clock on 15.05.2024.
    std::unique_ptr<TFrameWahlZeitraum> frame(TWahlZeitraumTyp typ)
    {
        // The mode is set before the frame is shown, and the clock is replaced before any click,
        // so "current" and "last" give the same result on any day.
        auto f = std::make_unique<TFrameWahlZeitraum>();
        f->SetTyp(typ);
        f->Today = [] { return QDate(2024, 5, 15); };
        f->show();
        // QVERIFY contains a plain return and does not compile in a function that returns a value,
        // hence the warning.
        if (!QTest::qWaitForWindowExposed(f.get()))
            qWarning("frame not exposed");
        return f;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setFormatSettings(FormatSettings());
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const QString& sql : m_fixture.dialect().createTableStatements(*FindTableDef(u"Zeiten"), false))
            ExecSql(db(), sql);
        // The recorder writes into the member list, which outlives every frame of this class.
        SetMsgDlgPresenter(RecordMessages(m_messages));
    }

    void init()
    {
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten"));
        m_messages.clear();
    }

    // von and bis go in, newVon and newBis come out. In months mode both ends are the first day of
    // a month, so a whole year ends on 01.12.; in days mode the end is the real last day.
    void step_data()
    {
        QTest::addColumn<TWahlZeitraumTyp>("typ");
        QTest::addColumn<TZeitraumButton>("button");
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("newVon");
        QTest::addColumn<QDate>("newBis");
        const auto M = TWahlZeitraumTyp::twzMonths;
        const auto D = TWahlZeitraumTyp::twzDays;
        using B = TZeitraumButton;
        const QDate today = zrDay("15.05.2024");
        QTest::newRow("months current year") << M << B::Akt << QDate() << QDate() << today << zrDay("01.01.2024") << zrDay("01.12.2024");
        QTest::newRow("months last year") << M << B::Last << QDate() << QDate() << today << zrDay("01.01.2023") << zrDay("01.12.2023");
        // The start goes from 2022 to January 2021 and the end from 2023 to December 2022. A span
        // over two years keeps its length in years.
        QTest::newRow("months back a year, each end its own") << M << B::Prev << zrDay("01.03.2022") << zrDay("01.06.2023") << today
                                                              << zrDay("01.01.2021") << zrDay("01.12.2022");
        QTest::newRow("months on a year") << M << B::Next << zrDay("01.03.2022") << zrDay("01.06.2022") << today
                                          << zrDay("01.01.2023") << zrDay("01.12.2023");
        // An end without a start reads as 01/00, that is 01.01.2000. Stepping treats it like any
        // other date and lands in 1999.
        QTest::newRow("months open start from 01/00") << M << B::Prev << zrDay("01.01.2000") << zrDay("01.03.2024") << today
                                                      << zrDay("01.01.1999") << zrDay("01.12.2023");
        // Without dates there is no year to step from, so the result is the same as for Last.
        QTest::newRow("months back from nothing: last year") << M << B::Prev << QDate() << QDate() << today
                                                             << zrDay("01.01.2023") << zrDay("01.12.2023");
        // February of a leap year, so the end cannot be a fixed 28.
        QTest::newRow("days current month") << D << B::Akt << QDate() << QDate() << zrDay("15.02.2024") << zrDay("01.02.2024") << zrDay("29.02.2024");
        QTest::newRow("days last month over the year") << D << B::Last << QDate() << QDate() << zrDay("15.01.2024")
                                                       << zrDay("01.12.2023") << zrDay("31.12.2023");
        // The new end is the new start plus a month less a day: 01.04. gives 01.05. and so 30.04.
        // Moving the old end is not what counts.
        QTest::newRow("days next month ends the day before") << D << B::Next << zrDay("01.03.2024") << zrDay("31.03.2024") << today
                                                             << zrDay("01.04.2024") << zrDay("30.04.2024");
        // The same rule backwards: 01.02. plus a month is 01.03., less a day 29.02.
        QTest::newRow("days previous month ends after its start") << D << B::Prev << zrDay("01.03.2024") << zrDay("31.03.2024") << today
                                                                  << zrDay("01.02.2024") << zrDay("29.02.2024");
        // 31.01. plus a month is cut to 29.02., the last day there is. Another month gives 29.03.,
        // less a day 28.03., so the end follows the shortened start and not the end of March.
        QTest::newRow("days from the 31st into February") << D << B::Next << zrDay("31.01.2024") << zrDay("29.02.2024") << today
                                                          << zrDay("29.02.2024") << zrDay("28.03.2024");
    }
    void step()
    {
        QFETCH(TWahlZeitraumTyp, typ);
        QFETCH(TZeitraumButton, button);
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        QFETCH(QDate, today);
        // The day comes in as an argument, so no clock and no frame are involved.
        const TZeitraum z = ZeitraumStep(typ, button, {von, bis}, today);
        QTEST(z.von, "newVon");
        QTEST(z.bis, "newBis");
    }

    void monatTexts_data()
    {
        QTest::addColumn<QString>("editVon");
        QTest::addColumn<QString>("editBis");
        QTest::addColumn<QString>("monatVon");
        QTest::addColumn<QString>("monatBis");
        QTest::addColumn<QDate>("dateVon");
        QTest::addColumn<QDate>("dateBis");
        // The end month counts in full: 03/24 gives 31.03.2024 as a date.
        QTest::newRow("both") << "01/24" << "03/24" << "01/24" << "03/24" << zrDay("01.01.2024") << zrDay("31.03.2024");
        // A missing start is filled with 01/00, which reads as 01.01.2000.
        QTest::newRow("only the end: open start") << "" << "03/24" << "01/00" << "03/24" << zrDay("01.01.2000") << zrDay("31.03.2024");
        // A missing end takes the start month, so 02/24 alone covers 01.02. to 29.02.2024.
        QTest::newRow("only the start: a single month") << "02/24" << "" << "02/24" << "02/24" << zrDay("01.02.2024") << zrDay("29.02.2024");
        QTest::newRow("none") << "" << "" << "" << "" << QDate() << QDate();
    }
    void monatTexts()
    {
        QFETCH(QString, editVon);
        QFETCH(QString, editBis);
        // A new frame for each row, in the months mode it starts with; text and getters need no
        // shown window.
        TFrameWahlZeitraum f;
        driver::Child<QLineEdit>(&f, "EditVon")->setText(editVon);
        driver::Child<QLineEdit>(&f, "EditBis")->setText(editBis);
        QTEST(f.MonatVon(), "monatVon");
        QTEST(f.MonatBis(), "monatBis");
        QTEST(f.DateVon(), "dateVon");
        QTEST(f.DateBis(), "dateBis");
        // Two empty edits mean "Alles", one filled edit is enough to end it.
        QCOMPARE(f.ZeitraumAlles(), editVon.isEmpty() && editBis.isEmpty());
    }

    void dateModeReads()
    {
        TFrameWahlZeitraum f;
        f.SetTyp(TWahlZeitraumTyp::twzDays);
        // The month getters give nothing in date mode, even before a date is entered.
        QVERIFY(f.MonatVon().isEmpty());
        f.SetDateVon(zrDay("01.03.2024"));
        f.SetDateBis(zrDay("31.03.2024"));
        QCOMPARE(driver::Child<QLineEdit>(&f, "EditVon")->text(), QStringLiteral("01.03.2024"));
        QCOMPARE(f.DateBis(), zrDay("31.03.2024"));
        f.SetMonatVon(QStringLiteral("05/24"));  // month texts do not apply in date mode
        QCOMPARE(driver::Child<QLineEdit>(&f, "EditVon")->text(), QStringLiteral("01.03.2024"));
        driver::Child<QLineEdit>(&f, "EditVon")->clear();
        // An empty edit is an error in date mode, whereas in months mode it stands for an open
        // start or no period at all.
        QVERIFY_THROWS_EXCEPTION(ConvertError, f.DateVon());
    }

    void zeitenSpan()
    {
        QCOMPARE(ReadZeitenSpan(db()).von, QDate());
        QCOMPARE(ReadZeitenSpan(db()).bis, QDate());
        insertZeit(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));  // the zero date is no entry
        insertZeit(QVariant());
        // Neither the zero date nor NULL counts, so the table still gives a null span.
        QCOMPARE(ReadZeitenSpan(db()).von, QDate());
        // The later entry goes in first, so the span has to come from the smallest and largest
        // date and not from the row order. The times of day are dropped.
        insertZeit(QDateTime(QDate(2024, 2, 10), QTime(17, 30)));
        insertZeit(QDateTime(QDate(2023, 3, 15), QTime(8, 0)));
        const TZeitraum span = ReadZeitenSpan(db());
        QCOMPARE(span.von, zrDay("15.03.2023"));
        QCOMPARE(span.bis, zrDay("10.02.2024"));
    }

    void buttons_data()
    {
        QTest::addColumn<TWahlZeitraumTyp>("typ");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("newVon");
        QTest::addColumn<QString>("newBis");
        const auto M = TWahlZeitraumTyp::twzMonths;
        const auto D = TWahlZeitraumTyp::twzDays;
        QTest::newRow("months current") << M << "BtnAkt" << "" << "" << "aktuelles Jahr" << "01/24" << "12/24";
        QTest::newRow("months last") << M << "BtnLast" << "" << "" << "letztes Jahr" << "01/23" << "12/23";
        QTest::newRow("months back") << M << "BtnPrev" << "03/22" << "06/23" << "< Jahr" << "01/21" << "12/22";
        // With a start alone both ends step from 2022, so the whole of 2023 comes out.
        QTest::newRow("months on") << M << "BtnNext" << "03/22" << "" << "Jahr >" << "01/23" << "12/23";
        // The days rows without input are counted from the fixed clock, 15.05.2024: May is
        // current, April is last.
        QTest::newRow("days current") << D << "BtnAkt" << "" << "" << "aktueller Monat" << "01.05.2024" << "31.05.2024";
        QTest::newRow("days last") << D << "BtnLast" << "" << "" << "letzter Monat" << "01.04.2024" << "30.04.2024";
        QTest::newRow("days back") << D << "BtnPrev" << "01.03.2024" << "31.03.2024" << "< Monat" << "01.02.2024" << "29.02.2024";
        QTest::newRow("days on") << D << "BtnNext" << "01.03.2024" << "31.03.2024" << "Monat >" << "01.04.2024" << "30.04.2024";
    }
    void buttons()
    {
        QFETCH(TWahlZeitraumTyp, typ);
        QFETCH(QString, button);
        QFETCH(QString, von);
        QFETCH(QString, bis);
        auto f = frame(typ);
        driver::Child<QLineEdit>(f, "EditVon")->setText(von);
        driver::Child<QLineEdit>(f, "EditBis")->setText(bis);
        // The name comes from the table, so a wrong one is caught here before the pointer is used.
        auto* b = f->findChild<QPushButton*>(button);
        QVERIFY(b);
        QTEST(b->text(), "caption");
        // The captions change with the mode, and the accessible name has to change with them.
        QCOMPARE(b->accessibleName(), b->text());
        QTest::mouseClick(b, Qt::LeftButton);
        QTEST(driver::Child<QLineEdit>(f, "EditVon")->text(), "newVon");
        QTEST(driver::Child<QLineEdit>(f, "EditBis")->text(), "newBis");
        QVERIFY(!f->ZeitraumAlles());
        QVERIFY(m_messages.isEmpty());
    }

    void stepOverABadDateShowsTheError()
    {
        auto f = frame(TWahlZeitraumTyp::twzDays);
        // This day does not exist, so reading the start fails. The click has to turn that into a
        // single message, let no exception out and leave the typed text for correction.
        driver::Child<QLineEdit>(f, "EditVon")->setText(QStringLiteral("31.02.2024"));
        driver::Child<QLineEdit>(f, "EditBis")->setText(QStringLiteral("31.03.2024"));
        QTest::mouseClick(driver::Child<QPushButton>(f, "BtnNext"), Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(driver::Child<QLineEdit>(f, "EditVon")->text(), QStringLiteral("31.02.2024"));
    }

    void alles_data()
    {
        QTest::addColumn<TWahlZeitraumTyp>("typ");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QDate>("dateBis");
        QTest::newRow("months, no entries") << TWahlZeitraumTyp::twzMonths << false << "" << "" << QDate();
        QTest::newRow("days, no entries") << TWahlZeitraumTyp::twzDays << false << "" << "" << QDate();
        QTest::newRow("months") << TWahlZeitraumTyp::twzMonths << true << "03/23" << "02/24" << zrDay("29.02.2024");
        // The start is the day of the first entry, but the end is extended from 10.02. to the last
        // day of that month.
        QTest::newRow("days to the end of the last month") << TWahlZeitraumTyp::twzDays << true << "15.03.2023" << "29.02.2024"
                                                           << zrDay("29.02.2024");
    }
    void alles()
    {
        QFETCH(TWahlZeitraumTyp, typ);
        QFETCH(bool, filled);
        if (filled) {
            insertZeit(QDateTime(QDate(2024, 2, 10), QTime(17, 30)));
            insertZeit(QDateTime(QDate(2023, 3, 15), QTime(8, 0)));
        }
        auto f = frame(typ);
        // Leftover text that the click has to replace, even with blanks if there are no entries.
        // In months mode it is not a month text, and that must not raise a message.
        driver::Child<QLineEdit>(f, "EditVon")->setText(QStringLiteral("01.01.2020"));
        QTest::mouseClick(driver::Child<QPushButton>(f, "BtnAlles"), Qt::LeftButton);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
        QTEST(driver::Child<QLineEdit>(f, "EditVon")->text(), "von");
        QTEST(driver::Child<QLineEdit>(f, "EditBis")->text(), "bis");
        // Holds with filled edits too: after the button "Alles" is a state of its own and does not
        // depend on empty edits.
        QVERIFY(f->ZeitraumAlles());
        if (filled)
            QTEST(f->DateBis(), "dateBis");
        // Any other choice ends "Alles".
        QTest::mouseClick(driver::Child<QPushButton>(f, "BtnAkt"), Qt::LeftButton);
        QVERIFY(!f->ZeitraumAlles());
    }

    void showAllesHidesTheButton()
    {
        auto f = frame(TWahlZeitraumTyp::twzMonths);
        QVERIFY(driver::Child<QPushButton>(f, "BtnAlles")->isVisible());
        // Taken while the button is still visible, as the place its neighbour should move to.
        const int allesX = driver::Child<QPushButton>(f, "BtnAlles")->x();
        f->SetShowAlles(false);
        QVERIFY(!driver::Child<QPushButton>(f, "BtnAlles")->isVisible());
        // The layout moves the buttons only when events are processed, so the check has to wait.
        QTRY_COMPARE(driver::Child<QPushButton>(f, "BtnNext")->x(), allesX);  // the next button closes the gap
    }

    void monthPickerWritesTheStart()
    {
        insertZeit(QDateTime(QDate(2023, 3, 15), QTime(8, 0)));
        auto f = frame(TWahlZeitraumTyp::twzMonths);
        QTest::mouseClick(driver::Child<QPushButton>(f, "BtnAlles"), Qt::LeftButton);
        QVERIFY(f->ZeitraumAlles());
        QTest::mouseClick(driver::Child<TPopFormButton>(f, "pfbVon"), Qt::LeftButton);
        QPointer<TPopUpForm> picker = driver::Child<TPopFormButton>(f, "pfbVon")->PaletteForm();
        QVERIFY(qobject_cast<TPopUpFormWahlMonat*>(picker.data()));
        // Opening the picker already ends "Alles", before a month is chosen.
        QVERIFY(!f->ZeitraumAlles());
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        // The type was checked above, so the static_cast holds. The buttons count from 0, so index
        // 4 is May; the year is that of the start, 03/23, which gives 05/23.
        QTest::mouseClick(static_cast<TPopUpFormWahlMonat*>(picker.data())->Buttons[4], Qt::LeftButton);
        // The QPointer turns null when the form is deleted, which may happen only after the click
        // has returned.
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(driver::Child<QLineEdit>(f, "EditVon")->text(), QStringLiteral("05/23"));
    }

    void accessibleNames()
    {
        // Both modes are walked because captions and names depend on the mode.
        for (auto typ : {TWahlZeitraumTyp::twzMonths, TWahlZeitraumTyp::twzDays}) {
            auto f = frame(typ);
            for (QWidget* w : f->findChildren<QWidget*>())
                if (w->focusPolicy() != Qt::NoFocus)
                    QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }
};

VARODAN_TEST_MAIN(TestFrameZeitraum)
#include "tst_FrameZeitraum.moc"

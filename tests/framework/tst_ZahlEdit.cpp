/*
 * Checks number fields at three levels: the bare text check, an edit or spin box used from code,
 * and the same widgets in a shown dialog where keys, clicks and loss of focus decide. The init()
 * function puts a recording presenter in place of the message boxes and cleanup() puts the former
 * one back, so a refusal shows up as one more entry in m_messages. Tests with a table read their
 * rows from the function of the same name ending in _data. The dialog tests need an active window
 * first, since focus can't move without one.
 */
#include "FormatSettings.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "TestMain.h"
#include "ZahlEdit.h"
#include "ZahlText.h"

#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// The numeric edit: formats, tolerant reading, keys and the check of typed text.
class TestZahlEdit final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once ahead of all tests; expected texts such as "1.234,50" depend on this setting.
    void initTestCase() { setFormatSettings(FormatSettings()); }  // German separators
    void init()
    {
        // The dialog tests compare absolute message counts, so the list has to start empty for
        // each of them.
        m_messages.clear();
        // The call hands back the presenter that was in force, which cleanup() needs.
        m_previous = SetMsgDlgPresenter(RecordMessages(m_messages));
    }
    // QTest calls this after a failed check too, so the recorder doesn't stay installed for
    // whatever runs next.
    void cleanup() { SetMsgDlgPresenter(m_previous); }

    void writeReal_data()
    {
        // The sign of nachkomma selects the mode: 2 writes two decimals in any case, -2 writes at
        // most two and drops trailing zeros, -1 allows up to twenty, 0 writes none.
        QTest::addColumn<int>("nachkomma");
        QTest::addColumn<bool>("nullAnzeigen");
        QTest::addColumn<bool>("thousand");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // A hidden zero leaves the field empty instead of writing "0,00".
        QTest::newRow("zero hidden") << 2 << false << false << 0.0 << QString();
        QTest::newRow("zero shown") << 2 << true << false << 0.0 << QStringLiteral("0,00");
        QTest::newRow("two decimals") << 2 << false << false << 1234.5 << QStringLiteral("1234,50");
        QTest::newRow("thousands") << 2 << false << true << 1234.5 << QStringLiteral("1.234,50");
        QTest::newRow("negative thousands") << 2 << false << true << -1234567.0 << QStringLiteral("-1.234.567,00");
        // With -2 the value 1234.5 loses the filling zero and becomes "1234,5"; 3.0 in the next
        // row loses the separator as well.
        QTest::newRow("cut") << -2 << false << false << 1234.5 << QStringLiteral("1234,5");
        QTest::newRow("cut whole") << -2 << false << false << 3.0 << QStringLiteral("3");
        // 0.125 is exact in binary, so even twenty allowed decimals bring up no stray digits
        // behind it.
        QTest::newRow("up to 20") << -1 << false << false << 0.125 << QStringLiteral("0,125");
        QTest::newRow("none") << 0 << false << false << 2.4 << QStringLiteral("2");
    }
    void writeReal()
    {
        QFETCH(int, nachkomma);
        QFETCH(bool, nullAnzeigen);
        QFETCH(bool, thousand);
        QFETCH(double, value);
        QFETCH(QString, text);
        TZahlEdit edit;
        edit.SetZNullAnzeigen(nullAnzeigen);
        edit.SetZUseThousandSep(thousand);
        edit.SetZNachkomma(nachkomma);
        // Set after the three options, so the text compared next was written with all of them in
        // force.
        edit.SetZahlReal(value);
        QCOMPARE(edit.text(), text);
        // Reads the written text back. Without decimals the fraction is gone from the text, so 2.4
        // comes back as 2.0; that literal fits the one row with nachkomma 0, and another such row
        // would need its own expected value.
        if (!text.isEmpty())
            QCOMPARE(edit.ZahlReal(), nachkomma == 0 ? 2.0 : value);
    }

    void intValues()
    {
        // Zero is hidden by default, so setting 0 gives an empty text, and an empty text reads as
        // 0 again.
        TZahlEdit edit;
        edit.SetZahlInt(0);
        QCOMPARE(edit.text(), QString());
        QCOMPARE(edit.ZahlInt(), 0);
        edit.SetZahlInt(-42);
        QCOMPARE(edit.text(), QStringLiteral("-42"));
        edit.setText(QStringLiteral("12a"));
        QCOMPARE(edit.ZahlInt(), 12);  // code keeps the tolerant reading
        edit.setText(QStringLiteral("x"));
        QCOMPARE(edit.ZahlInt(), 0);
        // The last value set in code is -42, yet switching the zero display on over an empty text
        // shows "0".
        edit.setText(QString());
        edit.SetZNullAnzeigen(true);
        QCOMPARE(edit.text(), QStringLiteral("0"));
        edit.SetZahlInt(0);
        QCOMPARE(edit.text(), QStringLiteral("0"));
    }

    void readingSeparators()
    {
        TZahlEdit edit;
        // Turning the comma into a point gives "1.234.5", which is no number, so the reading falls
        // back to 0.
        edit.setText(QStringLiteral("1.234,5"));
        QCOMPARE(edit.ZahlReal(), 0.0);  // without the option only the first comma turns into a point
        edit.SetZUseThousandSep(true);      // rewrites the last value set in code
        QCOMPARE(edit.text(), QString());
        // The option change above replaced the text, so it has to be entered again. Now the point
        // counts as a thousand separator and the same text reads as 1234.5.
        edit.setText(QStringLiteral("1.234,5"));
        QCOMPARE(edit.ZahlReal(), 1234.5);
    }

    void formatChangeReplacesTypedText()
    {
        TZahlEdit edit;
        // A change of format writes the value set in code anew and drops what was typed: 7.75 with
        // one decimal becomes "7,8", and the "99" is lost.
        edit.SetZahlReal(7.75);
        edit.setText(QStringLiteral("99"));
        edit.SetZNachkomma(1);
        QCOMPARE(edit.text(), QStringLiteral("7,8"));
        edit.SetZLaenge(10);  // only stored
        QCOMPARE(edit.text(), QStringLiteral("7,8"));
    }

    void acceptedTexts_data()
    {
        // An accepted text is blank, or has digits with an optional sign in front and at most one
        // decimal separator, comma or point. Thousand points need the option and must stand
        // between leading digits and the decimals.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("thousand");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QString() << false << true;
        QTest::newRow("blanks") << QStringLiteral("  ") << false << true;
        QTest::newRow("integer") << QStringLiteral("12") << false << true;
        QTest::newRow("signed") << QStringLiteral("-12,5") << false << true;
        QTest::newRow("plus") << QStringLiteral("+3") << false << true;
        QTest::newRow("padded") << QStringLiteral("   3,50") << false << true;
        QTest::newRow("point as decimal") << QStringLiteral("1.5") << false << true;
        // A digit on one side of the separator is enough, here before it and in the next row after
        // it.
        QTest::newRow("trailing separator") << QStringLiteral("5,") << false << true;
        QTest::newRow("leading separator") << QStringLiteral(",5") << false << true;
        QTest::newRow("letter") << QStringLiteral("12a") << false << false;
        QTest::newRow("word") << QStringLiteral("x") << false << false;
        QTest::newRow("sign alone") << QStringLiteral("-") << false << false;
        QTest::newRow("two separators") << QStringLiteral("1,2,3") << false << false;
        QTest::newRow("thousands without the option") << QStringLiteral("1.234,5") << false << false;
        QTest::newRow("thousands with the option") << QStringLiteral("1.234,5") << true << true;
        // Once the decimal comma has been passed, a point can't be a thousand separator any more.
        QTest::newRow("thousands after decimals") << QStringLiteral("1,234.5") << true << false;
        // A thousand point needs a digit ahead of it.
        QTest::newRow("thousands at the start") << QStringLiteral(".234") << true << false;
        QTest::newRow("sign inside") << QStringLiteral("1-2") << false << false;
    }
    void acceptedTexts()
    {
        // Calls the check without a widget. It is stricter than the reading in code: "12a" fails
        // here, while ZahlInt() in intValues() makes 12 of it.
        QFETCH(QString, text);
        QFETCH(bool, thousand);
        QFETCH(bool, valid);
        QCOMPARE(IsZahlText(text, thousand), valid);
    }

    // Every kind of number field under the German format, the workstation's locale left aside:
    // the edit with and without thousand points, the spin box with and without them (hours,
    // the order sum). "Taken" is what leaving the field keeps; the rest is refused.
    void everyFieldReadsGerman_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("value");
        // Four fields times six texts give 24 rows. The ending "thousands" carries the option and
        // the beginning "edit" the widget type, and the test function reads both from the name, so
        // a new field name must keep to this pattern.
        const QStringList fields{QStringLiteral("edit"), QStringLiteral("edit thousands"), QStringLiteral("spin"),
                                 QStringLiteral("spin thousands")};
        for (const QString& f : fields) {
            const bool thousands = f.endsWith(QLatin1String("thousands"));
            // Builds row names such as "spin thousands: decimal point". For a refused text the
            // value column isn't used.
            const auto row = [&](const char* name, const char* text, bool taken, double value) {
                QTest::addRow("%s: %s", qPrintable(f), name) << f << QString::fromUtf8(text) << taken << value;
            };
            row("decimal comma", "7,5", true, 7.5);
            // a point is the decimal point where it is no thousand separator, else refused: never 75
            row("decimal point", "7.5", !thousands, 7.5);
            row("thousand point", "1.916,00", thousands, 1916.0);
            row("empty", "", true, 0.0);
            row("letters", "abc", false, 0.0);
            row("two decimal separators", "1,2,3", false, 0.0);
        }
    }
    void everyFieldReadsGerman()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(double, value);
        // the workstation's own locale must not matter
        const QLocale before;
        // The C locale has the point as decimal separator, so a field that followed the default
        // locale would fail on "7,5". The old default had to be fetched before this call.
        QLocale::setDefault(QLocale::c());
        // A failing QCOMPARE returns from the function at once; the guard restores the locale on
        // that way out too.
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        const bool thousands = field.endsWith(QLatin1String("thousands"));
        if (field.startsWith(QLatin1String("edit"))) {
            TZahlEdit edit;
            edit.SetZUseThousandSep(thousands);
            edit.setText(text);
            QCOMPARE(edit.IsValidText(), taken);
            // The number is compared for accepted texts alone, because the tolerant reading may
            // still find one in a refused text.
            if (taken)
                QCOMPARE(edit.ZahlReal(), value);
            return;
        }
        TZahlSpinBox spin;
        // The default maximum of a QDoubleSpinBox is 99.99, too low for the 1916 of the thousand
        // row.
        spin.setRange(0, 1e6);
        spin.setDecimals(2);
        spin.setGroupSeparatorShown(thousands);
        // QAbstractSpinBox::validate() takes text and cursor position by reference and may change
        // them, so it gets a copy and the original stays usable below.
        QString input = text;
        int pos = int(input.size());
        const QValidator::State state = spin.validate(input, pos);
        // Intermediate counts as refused here, just like Invalid.
        QCOMPARE(state == QValidator::Acceptable, taken);
        if (taken)
            QCOMPARE(spin.valueFromText(text), value);
        // Gives the box a known last good value. A refused text must leave this 1.0 in place,
        // while an accepted one replaces it.
        spin.setValue(1.0);
        spin.findChild<QLineEdit*>()->setText(text);  // as typed, without the keys
        QCOMPARE(spin.IsValidText(), taken);
        QCOMPARE(spin.value(), taken ? value : 1.0);
    }

    // Typed into a spin box: "7.5" is seven and a half, a letter is not taken, and a text of
    // number characters that is no number is refused on leaving, kept and selected.
    void spinBoxTyped()
    {
        QDialog dialog;
        auto* spin = new TZahlSpinBox(&dialog);
        // The upper limit of 24 is what the last part of this test exceeds.
        spin->setRange(0, 24);
        spin->setDecimals(2);
        // The second widget gives Tab somewhere to go; without it the spin box wouldn't lose the
        // focus and nothing would be checked.
        auto* other = new QPushButton(QStringLiteral("OK"), &dialog);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(spin);
        layout->addWidget(other);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        spin->setFocus();
        QTRY_VERIFY(spin->hasFocus());
        spin->selectAll();
        // The "x" is stopped at the key, and the value already follows the text before the field
        // is left.
        QTest::keyClicks(spin, QStringLiteral("7.5x"));
        QCOMPARE(spin->text(), QStringLiteral("7.5"));
        QCOMPARE(spin->value(), 7.5);
        QTest::keyClick(spin, Qt::Key_Tab);
        // Leaving the field rewrites the accepted text in the set format, with a comma and two
        // decimals.
        QTRY_COMPARE(spin->text(), QStringLiteral("7,50"));
        QVERIFY(m_messages.isEmpty());

        spin->setFocus();
        QTRY_VERIFY(spin->hasFocus());
        spin->selectAll();
        // Every character here may occur in a number, so the keys pass and the text is judged when
        // Tab leaves the field.
        QTest::keyClicks(spin, QStringLiteral("1,2,3"));
        QTest::keyClick(spin, Qt::Key_Tab);
        QTRY_COMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(QStringLiteral("1,2,3")));
        QTRY_VERIFY(spin->hasFocus());
        QCOMPARE(spin->text(), QStringLiteral("1,2,3"));

        // beyond the limit: refused as well, not the "2" typed on the way
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("25"));
        // Return triggers the check without the focus moving away. 25 is above the maximum of 24,
        // so the message names the range.
        QTest::keyClick(spin, Qt::Key_Return);
        QTRY_COMPARE(m_messages.size(), 2);
        QVERIFY2(m_messages.last().contains(QStringLiteral("zwischen 0,00 und 24,00")), qPrintable(m_messages.last()));
        QCOMPARE(spin->text(), QStringLiteral("25"));
    }

    void droppedKeys()
    {
        TZahlEdit edit;
        edit.show();
        // "&" and "(" are dropped while the digits pass, so "1&(2" leaves "12".
        QTest::keyClicks(&edit, QStringLiteral("1&(2"));
        QCOMPARE(edit.text(), QStringLiteral("12"));
        int returns = 0;
        // Counts the signal to show that Return is swallowed until SetReturnBeep(true) lets it
        // through: 0 after the first key, 1 after the second.
        connect(&edit, &QLineEdit::returnPressed, this, [&returns] { ++returns; });
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(returns, 0);
        edit.SetReturnBeep(true);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(returns, 1);
    }

    void refusedTextKeepsDialogOpen()
    {
        QDialog dialog;
        auto* edit = new TZahlEdit(&dialog);
        edit->setAccessibleName(QStringLiteral("Betrag"));
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(ok);
        // With accept() on the button, a click that got past the check would close the dialog.
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());

        // All three characters arrive in the edit; unlike the spin box above it does not stop a
        // letter at the key.
        QTest::keyClicks(edit, QStringLiteral("12a"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(QStringLiteral("12a")));
        QVERIFY(dialog.isVisible());
        // Rejected is also the result a dialog starts with, so this check means something only
        // together with the visible dialog above.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QTRY_VERIFY(edit->hasFocus());
        // The whole text is selected, so the next key typed replaces it.
        QCOMPARE(edit->selectedText(), QStringLiteral("12a"));

        // Enter refuses as well and leaves the dialog open.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(dialog.isVisible());

        // A number passes: the click reaches the button.
        edit->setText(QStringLiteral("12"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Still 2: accepting the number brought up no further message.
        QCOMPARE(m_messages.size(), 2);
    }

    void nextClickAfterRefusalWorks()
    {
        QDialog dialog;
        auto* edit = new TZahlEdit(&dialog);
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(ok);
        // Counts clicks that reach the button. It must be 0 after the refusal and exactly 1 at the
        // end, so the refused click is neither delivered late nor does it block the next one.
        int clicks = 0;
        connect(ok, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("x"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE(m_messages.size(), 1);
        QCOMPARE(clicks, 0);
        edit->setText(QString());  // empty is 0
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    void aktivColours()
    {
        TZahlEdit edit;
        edit.SetAktiv(false);
        QVERIFY(!edit.isEnabled());
        // The greys are looked up in the Disabled group, which Qt paints with while the edit is
        // disabled; after SetAktiv(true) the Active group counts.
        QCOMPARE(edit.palette().color(QPalette::Disabled, QPalette::Base), QColor(192, 192, 192));
        QCOMPARE(edit.palette().color(QPalette::Disabled, QPalette::Text), QColor(128, 128, 128));
        edit.SetAktiv(true);
        QVERIFY(edit.isEnabled());
        QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    }

private:
    QStringList m_messages;
    // Holds the presenter to restore, filled by init() and used up by cleanup().
    TMsgDlgPresenter m_previous;
};

VARODAN_TEST_MAIN(TestZahlEdit)
#include "tst_ZahlEdit.moc"

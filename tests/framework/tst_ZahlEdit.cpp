#include "FormatSettings.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "TestMain.h"
#include "ZahlEdit.h"
#include "ZahlText.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// The numeric edit: formats, tolerant reading, keys and the check of typed text.
class TestZahlEdit final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setFormatSettings(FormatSettings()); }  // German separators
    void init()
    {
        m_messages.clear();
        m_previous = SetMsgDlgPresenter(RecordMessages(m_messages));
    }
    void cleanup() { SetMsgDlgPresenter(m_previous); }

    void writeReal_data()
    {
        QTest::addColumn<int>("nachkomma");
        QTest::addColumn<bool>("nullAnzeigen");
        QTest::addColumn<bool>("thousand");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero hidden") << 2 << false << false << 0.0 << QString();
        QTest::newRow("zero shown") << 2 << true << false << 0.0 << QStringLiteral("0,00");
        QTest::newRow("two decimals") << 2 << false << false << 1234.5 << QStringLiteral("1234,50");
        QTest::newRow("thousands") << 2 << false << true << 1234.5 << QStringLiteral("1.234,50");
        QTest::newRow("negative thousands") << 2 << false << true << -1234567.0 << QStringLiteral("-1.234.567,00");
        QTest::newRow("cut") << -2 << false << false << 1234.5 << QStringLiteral("1234,5");
        QTest::newRow("cut whole") << -2 << false << false << 3.0 << QStringLiteral("3");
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
        edit.SetZahlReal(value);
        QCOMPARE(edit.text(), text);
        if (!text.isEmpty())
            QCOMPARE(edit.ZahlReal(), nachkomma == 0 ? 2.0 : value);
    }

    void intValues()
    {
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
        edit.setText(QString());
        edit.SetZNullAnzeigen(true);
        QCOMPARE(edit.text(), QStringLiteral("0"));
        edit.SetZahlInt(0);
        QCOMPARE(edit.text(), QStringLiteral("0"));
    }

    void readingSeparators()
    {
        TZahlEdit edit;
        edit.setText(QStringLiteral("1.234,5"));
        QCOMPARE(edit.ZahlReal(), 0.0);  // without the option only the first comma turns into a point
        edit.SetZUseThousandSep(true);      // rewrites the last value set in code
        QCOMPARE(edit.text(), QString());
        edit.setText(QStringLiteral("1.234,5"));
        QCOMPARE(edit.ZahlReal(), 1234.5);
    }

    void formatChangeReplacesTypedText()
    {
        TZahlEdit edit;
        edit.SetZahlReal(7.75);
        edit.setText(QStringLiteral("99"));
        edit.SetZNachkomma(1);
        QCOMPARE(edit.text(), QStringLiteral("7,8"));
        edit.SetZLaenge(10);  // only stored
        QCOMPARE(edit.text(), QStringLiteral("7,8"));
    }

    void acceptedTexts_data()
    {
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
        QTest::newRow("trailing separator") << QStringLiteral("5,") << false << true;
        QTest::newRow("leading separator") << QStringLiteral(",5") << false << true;
        QTest::newRow("letter") << QStringLiteral("12a") << false << false;
        QTest::newRow("word") << QStringLiteral("x") << false << false;
        QTest::newRow("sign alone") << QStringLiteral("-") << false << false;
        QTest::newRow("two separators") << QStringLiteral("1,2,3") << false << false;
        QTest::newRow("thousands without the option") << QStringLiteral("1.234,5") << false << false;
        QTest::newRow("thousands with the option") << QStringLiteral("1.234,5") << true << true;
        QTest::newRow("thousands after decimals") << QStringLiteral("1,234.5") << true << false;
        QTest::newRow("thousands at the start") << QStringLiteral(".234") << true << false;
        QTest::newRow("sign inside") << QStringLiteral("1-2") << false << false;
    }
    void acceptedTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, thousand);
        QFETCH(bool, valid);
        QCOMPARE(IsZahlText(text, thousand), valid);
    }

    void droppedKeys()
    {
        TZahlEdit edit;
        edit.show();
        QTest::keyClicks(&edit, QStringLiteral("1&(2"));
        QCOMPARE(edit.text(), QStringLiteral("12"));
        int returns = 0;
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
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());

        QTest::keyClicks(edit, QStringLiteral("12a"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(QStringLiteral("12a")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QTRY_VERIFY(edit->hasFocus());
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
        QCOMPARE(edit.palette().color(QPalette::Disabled, QPalette::Base), QColor(192, 192, 192));
        QCOMPARE(edit.palette().color(QPalette::Disabled, QPalette::Text), QColor(128, 128, 128));
        edit.SetAktiv(true);
        QVERIFY(edit.isEnabled());
        QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    }

private:
    QStringList m_messages;
    TMsgDlgPresenter m_previous;
};

VARODAN_TEST_MAIN(TestZahlEdit)
#include "tst_ZahlEdit.moc"

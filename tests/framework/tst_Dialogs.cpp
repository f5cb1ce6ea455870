/*
 * Checks the SQL error box, the problem dialog and the standard dialog while they are open
 * modally, and the clipboard text of an SQL error on its own. A test registers its checks with
 * whenModal and then makes the blocking call; a polling timer finds the dialog and runs them
 * inside its event loop. Messages the dialogs raise go to a recorder installed for the whole run,
 * which fills m_shownTexts instead of opening another window.
 */
#include "DialogRechenfehler.h"
#include "HelpSystem.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MsgboxSQLError.h"
#include "StdDialog.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs act on the modal dialog once it is shown (exec blocks the test until it closes).
template <class D>
void whenModal(std::function<void(D*)> act)
{
    // Polls because the dialog may be created inside the function under test, so there is no
    // object to attach to beforehand. The timer has no parent and frees itself after the first
    // match.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // The cast gives null when no modal window is open or it is of another type; polling then
        // goes on.
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, because act may process events, and another timeout would
            // then start it a second time.
            timer->stop();
            timer->deleteLater();
            act(d);
            if (d->isVisible())  // a failed check returned early: do not hang in exec
                d->reject();
        }
    });
    timer->start();
}

}  // namespace

class TestDialogs : public QObject {
    Q_OBJECT
    QStringList m_shownTexts;
    // The presenter that was active before the tests, put back by cleanupTestCase.
    TMsgDlgPresenter m_oldPresenter;

private Q_SLOTS:
    void initTestCase()
    {
        m_oldPresenter = SetMsgDlgPresenter(RecordMessages(m_shownTexts));
    }
    void cleanupTestCase() { SetMsgDlgPresenter(m_oldPresenter); }
    // Runs before every data row too. The tests compare the whole list, so a message left from an
    // earlier row of stdDialog would break the next one.
    void init() { m_shownTexts.clear(); }

    void sqlErrorClipboardText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        // The format is the message, a line break, an empty line, then each statement line with
        // its own line break. Without a statement, "failed" therefore still ends in two line
        // breaks.
        QTest::newRow("message, empty line, statement lines")
            << "QSqlError: no such table" << QStringList{"SELECT *", "FROM Zeiten", "WHERE ID = ?"}
            << "QSqlError: no such table\n\nSELECT *\nFROM Zeiten\nWHERE ID = ?\n";
        QTest::newRow("no statement") << "failed" << QStringList{} << "failed\n\n";
        QTest::newRow("empty lines of the statement stay") << "m" << QStringList{"a", "", "b"} << "m\n\na\n\nb\n";
    }
    void sqlErrorClipboardText()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        QCOMPARE(SQLErrorClipboardText(message, lines), text);
    }

    void sqlErrorBox()
    {
        const QString message = QStringLiteral("<b>Fehler</b> in Spalte x");
        const QStringList sql{QStringLiteral("SELECT <i>a</i>, b"), QStringLiteral("  FROM Kostenstellen")};
        // A failed check inside the lambda only leaves the lambda, and a lambda that never ran
        // would fail nothing. The flag, set before the first check, proves that the dialog came
        // up.
        bool seen = false;
        whenModal<TMsgboxSQLError>([&](TMsgboxSQLError* box) {
            seen = true;
            auto* labelError = driver::Child<QLabel>(box, "LabelError");
            auto* memo = driver::Child<QPlainTextEdit>(box, "Memo1");
            auto* btnCopy = driver::Child<QPushButton>(box, "btnCopy");
            QCOMPARE(box->windowTitle(), QStringLiteral("Fehler"));
            // Text of the engine and of the caller is never read as markup.
            QCOMPARE(labelError->textFormat(), Qt::PlainText);
            QCOMPARE(labelError->text(), message);
            QVERIFY(memo->isReadOnly());
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
            QCOMPARE(memo->toPlainText(), sql.join(QLatin1Char('\n')));
            // The casts give the list one element type, which the braces need to deduce it.
            for (QWidget* w : {static_cast<QWidget*>(btnCopy),
                               static_cast<QWidget*>(driver::Child<QPushButton>(box, "Button1")),
                               static_cast<QWidget*>(memo)})
                QVERIFY(!w->accessibleName().isEmpty());
            // Emptied first so that text left from earlier cannot pass for the copy.
            QGuiApplication::clipboard()->clear();
            QTest::mouseClick(btnCopy, Qt::LeftButton);
            QCOMPARE(QGuiApplication::clipboard()->text(),
                     message + QStringLiteral("\n\nSELECT <i>a</i>, b\n  FROM Kostenstellen\n"));
            // Copying must not close the box; the Return key below does that and lets ShowSQLError
            // come back.
            QVERIFY(box->isVisible());
            QTest::keyClick(box, Qt::Key_Return);  // OK is the default button
        });
        ShowSQLError(sql, message);
        QVERIFY(seen);
    }

    void problemDialog()
    {
        bool seen = false;
        whenModal<TDialogRechenfehler>([&](TDialogRechenfehler* dlg) {
            seen = true;
            auto* labelText = driver::Child<QLabel>(dlg, "LabelText");
            auto* btnHelp = driver::Child<QPushButton>(dlg, "BtnHelp");
            auto* button1 = driver::Child<QPushButton>(dlg, "Button1");
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Es ist ein Problem aufgetreten."));
            QCOMPARE(labelText->text(), QStringLiteral("Server meldet <Fehler 7>"));
            QCOMPARE(labelText->textFormat(), Qt::PlainText);
            QCOMPARE(dlg->HelpContext(), 4711);
            QVERIFY(!driver::Child<QLabel>(dlg, "Image")->pixmap().isNull());
            QTest::mouseClick(btnHelp, Qt::LeftButton);
            // One entry exactly: the help button reported through the recorder, so no second modal
            // window blocks the click.
            QCOMPARE(m_shownTexts, QStringList{HelpNotAvailableText()});
            QVERIFY(dlg->isVisible());
            QVERIFY(!btnHelp->accessibleName().isEmpty() && !button1->accessibleName().isEmpty());
            QTest::mouseClick(button1, Qt::LeftButton);
        });
        // Returns only after the lambda has closed the dialog with Button1.
        ShowRechenfehler(QStringLiteral("Server meldet <Fehler 7>"), 4711);
        QVERIFY(seen);
    }

    void stdDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "OK" << int(QDialog::Accepted);
        QTest::newRow("Abbrechen") << "Abbrechen" << int(QDialog::Rejected);
        // Names no button, so stdDialog takes its last branch and presses the key instead.
        QTest::newRow("Escape") << "" << int(QDialog::Rejected);
    }
    void stdDialog()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        TStdDialog dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Dialog"));
        whenModal<TStdDialog>([&](TStdDialog* d) {
            QTest::mouseClick(driver::Child<QPushButton>(d, "HelpBtn"), Qt::LeftButton);  // says so and stays open
            QCOMPARE(m_shownTexts, QStringList{HelpNotAvailableText()});
            QVERIFY(d->isVisible());
            if (button == QLatin1String("OK"))
                QTest::mouseClick(driver::Child<QPushButton>(d, "OKBtn"), Qt::LeftButton);
            else if (button == QLatin1String("Abbrechen"))
                QTest::mouseClick(driver::Child<QPushButton>(d, "CancelBtn"), Qt::LeftButton);
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(dlg.exec(), result);
        // The dialog lives on the stack and is only hidden after exec, so its children can still
        // be examined.
        for (const char* name : {"OKBtn", "CancelBtn", "HelpBtn"}) {
            QPushButton* b = driver::Child<QPushButton>(&dlg, name);
            QVERIFY(!b->accessibleName().isEmpty());
        }
    }
};

VARODAN_TEST_MAIN(TestDialogs)
#include "tst_Dialogs.moc"

/*
 * Runs message boxes without a user and checks what the program's dialog shows and returns. A
 * responder gets the dialog while ShowMessageDlg is running, reads its buttons and texts into
 * locals of the test and ends it by a click, a key or reject; the checks follow once the call has
 * returned. initTestCase installs the dialog before the tests run. The last test goes through
 * MessageBoxRecorder instead, with and without the real dialog. Presenter and captions are shared
 * state, so a test that changes them puts them back.
 */
#include "MessageBoxRecorder.h"
#include "MessageDialog.h"
#include "MessageDlg.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// How the responder answers: a button bit, or 0 for Escape, -1 for the close box.
class TestMessageDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallMessageDialog(); }
    // The responders capture locals of their test by reference, so a test sets its own before its
    // first box, and the last one is removed here.
    void cleanupTestCase() { SetMessageDialogResponder(nullptr); }

    void buttonsOrderAndResults_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaults");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("defaultCaption");
        QTest::addColumn<int>("result");
        const QStringList ync{QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Abbrechen")};
        // Button sets are bit masks: 3 is Yes and No, 4 is OK, 8 is Cancel and 48 is Retry and
        // Abort, so 11 = 3 + 8 and 63 is all six. The int() casts matter, because Qt Test wants
        // the type of a value to match its column.
        QTest::newRow("OK") << int(mbOK) << 0 << int(mbOK) << QStringList{QStringLiteral("OK")} << "" << int(mrOk);
        // Escape gives mrCancel although no Cancel button is offered; the close box does the same
        // for Yes and No below.
        QTest::newRow("OK, Escape") << int(mbOK) << 0 << 0 << QStringList{QStringLiteral("OK")} << "" << int(mrCancel);
        QTest::newRow("Yes No Cancel, No default") << 11 << int(mbNo) << int(mbNo) << ync << "Nein" << int(mrNo);
        QTest::newRow("Yes No Cancel, Yes") << 11 << 0 << int(mbYes) << ync << "" << int(mrYes);
        QTest::newRow("Yes No Cancel, Cancel") << 11 << 0 << int(mbCancel) << ync << "" << int(mrCancel);
        QTest::newRow("Yes No, close box") << 3 << int(mbYes) << -1 << QStringList{ync.mid(0, 2)} << "Ja" << int(mrCancel);
        QTest::newRow("Yes No, Escape") << 3 << 0 << 0 << QStringList{ync.mid(0, 2)} << "" << int(mrCancel);
        QTest::newRow("Retry Abort, Abort") << 48 << 0 << int(mbAbort)
                                          << QStringList{QStringLiteral("Wiederholen"), QStringLiteral("Abbrechen")} << ""
                                          << int(mrAbort);
        QTest::newRow("Retry Abort, Retry") << 48 << 0 << int(mbRetry)
                                          << QStringList{QStringLiteral("Wiederholen"), QStringLiteral("Abbrechen")} << ""
                                          << int(mrRetry);
        // Cancel and Abort both read "Abbrechen", so a caption could not tell them apart; the
        // responder finds its button by bit.
        QTest::newRow("all six in fixed order") << 63 << 0 << int(mbOK)
            << QStringList{QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("OK"),
                           QStringLiteral("Wiederholen"), QStringLiteral("Abbrechen"), QStringLiteral("Abbrechen")}
            << "" << int(mrOk);
        QTest::newRow("no buttons, Escape") << 0 << 0 << 0 << QStringList{} << "" << int(mrCancel);
    }
    void buttonsOrderAndResults()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaults);
        QFETCH(int, answer);
        QFETCH(QStringList, captions);
        QFETCH(QString, defaultCaption);
        QFETCH(int, result);
        QStringList seen;
        QString seenDefault;
        SetMessageDialogResponder([&](TMessageDialog& dlg) {
            // Read before show(), since a shown QDialog can make the focused auto-default button
            // its default; seenDefault stays empty if no button is marked.
            for (QAbstractButton* b : dlg.Buttons()) {
                seen.append(b->text());
                if (static_cast<QPushButton*>(b)->isDefault())
                    seenDefault = b->text();
            }
            // QDialog turns close() into reject() only while it is visible, so the close box case
            // needs the dialog shown.
            dlg.show();
            if (answer > 0)
                dlg.Button(answer)->click();
            else if (answer == 0)
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else
                dlg.close();
        });
        QCOMPARE(ShowMessageDlg(QStringLiteral("Text"), mtConfirmation, buttons, 0, -1, -1, QString(), defaults), result);
        QCOMPARE(seen, captions);
        QCOMPARE(seenDefault, defaultCaption);
    }

    void captionAndPlainTextByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("warning") << int(mtWarning) << "Warnung";
        QTest::newRow("error") << int(mtError) << "Fehler";
        QTest::newRow("information") << int(mtInformation) << "Information";
        QTest::newRow("confirmation") << int(mtConfirmation) << "Bestätigen";
        QTest::newRow("custom") << int(mtCustom) << "Information";
    }
    void captionAndPlainTextByKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QString title;
        QString text;
        // Starts at a value other than PlainText, so the check fails if no label with the message
        // is found.
        Qt::TextFormat format = Qt::AutoText;
        SetMessageDialogResponder([&](TMessageDialog& dlg) {
            title = dlg.windowTitle();
            text = dlg.Text();
            for (QLabel* l : dlg.findChildren<QLabel*>())
                if (l->text() == dlg.Text())
                    format = l->textFormat();
            dlg.Button(mbOK)->click();
        });
        // The tags and the & must come through as typed, and the pair \n\r becomes a single \n.
        ShowMessageDlg(QStringLiteral("<b>A & B</b>\n\rnext"), kind, mbOK);
        QCOMPARE(title, caption);
        QCOMPARE(text, QStringLiteral("<b>A & B</b>\nnext"));
        QCOMPARE(format, Qt::PlainText);
    }

    void shorthands()
    {
        // One entry per box, in call order: the mask of its buttons and the mask of its default
        // button, 0 for none.
        QList<int> buttons;
        QList<int> defaults;
        SetMessageDialogResponder([&](TMessageDialog& dlg) {
            int all = 0;
            int def = 0;
            for (QAbstractButton* b : dlg.Buttons()) {
                const int bit = b->property("msgDlgBit").toInt();
                all |= bit;
                if (static_cast<QPushButton*>(b)->isDefault())
                    def |= bit;
            }
            buttons.append(all);
            defaults.append(def);
            dlg.reject();
        });
        // The second argument is the index of the default button: 1 makes it No, 0 makes it Yes.
        AskYesNo(QStringLiteral("?"), 1);
        AskYesNo(QStringLiteral("?"), 0);
        AskYesNoCancel(QStringLiteral("?"));
        AskRetryAbort(QStringLiteral("?"));
        ShowInfoMsg(QStringLiteral("i"));
        ShowErrorMsg(QStringLiteral("e"));
        QCOMPARE(buttons, (QList<int>{3, 3, 11, 48, 4, 4}));
        QCOMPARE(defaults, (QList<int>{int(mbNo), int(mbYes), 0, 0, 0, 0}));
    }

    void captionsFollowTheLanguage()
    {
        // Kept as a copy, because SetMsgDlgStrings replaces the captions for later boxes too and
        // other tests expect the German ones.
        const TMsgDlgStrings german = MsgDlgStrings();
        // The fourth string, for Cancel, is left empty: its button then shows no text rather than
        // a fallback.
        SetMsgDlgStrings(QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("OK"), QString(),
                         QStringLiteral("Information"), QStringLiteral("Error"), QStringLiteral("Confirm"),
                         QStringLiteral("Warning"), QStringLiteral("Retry"));
        QStringList seen;
        SetMessageDialogResponder([&](TMessageDialog& dlg) {
            for (QAbstractButton* b : dlg.Buttons())
                seen.append(b->text());
            seen.append(dlg.windowTitle());
            dlg.reject();
        });
        ShowMessageDlg(QStringLiteral("x"), mtConfirmation, mbYes | mbCancel);
        // Restored before the check, because a failing QCOMPARE leaves the test at once.
        SetMsgDlgStrings(german.sYes, german.sNo, german.sOK, german.sCancel, german.sInformation, german.sError,
                         german.sConfirmation, german.sWarning, german.sRetry);
        QCOMPARE(seen, (QStringList{QStringLiteral("Yes"), QString(), QStringLiteral("Confirm")}));
    }
    // The tests' recorder answers each box from its queue, then its answering function, then
    // the first rule its text matches, then its default (a result the box does not offer
    // clicks the first button on the real dialog); it keeps the boxes whole, the same in
    // place of the presenter and on the program's dialog, and puts back what was there.
    void recorderAnswers_data()
    {
        QTest::addColumn<bool>("realDialog");
        QTest::addColumn<QList<int>>("queued");
        QTest::addColumn<bool>("byCaption");  // the answering function picks "Nein"
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<QList<int>>("results");  // of "Frage 1", "Frage 2", "Hinweis"
        for (const bool real : {false, true}) {
            const char* via = real ? "dialog, " : "presenter, ";
            // Both questions contain "Frage", so the first rule answers mrYes twice and the later
            // rule for "Frage 2" is not reached; "Hinweis" matches no rule and gets the default.
            QTest::addRow("%srule, default", via) << real << QList<int>{} << false << int(mrOk)
                                                 << QList<int>{mrYes, mrYes, mrOk};
            // The one queued answer is used up by "Frage 1"; "Frage 2" falls back to the rules.
            QTest::addRow("%squeue first", via) << real << QList<int>{mrNo} << false << int(mrOk)
                                               << QList<int>{mrNo, mrYes, mrOk};
            // "Hinweis" has no "Nein" button, so the function finds nothing to pick and the
            // default mrOk stands.
            QTest::addRow("%sfunction before rules", via) << real << QList<int>{} << true << int(mrOk)
                                                         << QList<int>{mrNo, mrNo, mrOk};
        }
        // the information box offers OK only: the presenter's stand-in returns the answer as it
        // is, the dialog is closed with its first button
        QTest::newRow("presenter, not offered") << false << QList<int>{} << false << int(mrAbort)
                                                << QList<int>{mrYes, mrYes, mrAbort};
        QTest::newRow("dialog, not offered") << true << QList<int>{} << false << int(mrAbort)
                                             << QList<int>{mrYes, mrYes, mrOk};
    }
    void recorderAnswers()
    {
        QFETCH(bool, realDialog);
        QFETCH(QList<int>, queued);
        QFETCH(bool, byCaption);
        QFETCH(int, defaultAnswer);
        QFETCH(QList<int>, results);
        // Plays the presenter that was there before the recorder. mrRetry is in no row's results,
        // so seeing it later proves that this presenter is back.
        const TMsgDlgPresenter installed = SetMsgDlgPresenter([](const TMsgDlgRequest&) { return int(mrRetry); });
        if (realDialog)
            InstallMessageDialog();
        QList<int> answered;
        QList<TMsgDlgRequest> requests;
        {
            // The recorder lives in this inner block, so what it replaced is back before the
            // checks below; requests is copied out because the recorder is gone by then.
            MessageBoxRecorder boxes(defaultAnswer, realDialog ? MessageBoxRecorder::RealDialog : MessageBoxRecorder::Presenter);
            boxes.queued = queued;
            // Rules are tried in the order added: the broader one wins for "Frage 2" too, and an
            // mrCancel among the answers would show a wrong order.
            boxes.answerWhen(QStringLiteral("Frage"), mrYes).answerWhen(QStringLiteral("Frage 2"), mrCancel);
            if (byCaption)
                boxes.answerBy = [](const TMsgDlgRequest& r) { return MessageBoxRecorder::resultOf(r, QStringLiteral("Nein")); };
            for (const char* text : {"Frage 1", "Frage 2"})
                answered << ShowMessageDlg(QString::fromLatin1(text), mtConfirmation, mbYes | mbNo | mbCancel);
            answered << ShowMessageDlg(QStringLiteral("Hinweis"), mtInformation, mbOK);
            requests = boxes.requests;
            QCOMPARE(boxes.texts(), (QStringList{"Frage 1", "Frage 2", "Hinweis"}));
        }
        QCOMPARE(answered, results);
        QCOMPARE(requests.size(), 3);
        QStringList captions;
        for (const TMsgDlgButton& b : requests.first().buttonList)
            captions << b.caption;
        QCOMPARE(captions, (QStringList{"Ja", "Nein", "Abbrechen"}));
        // These rows left the mrRetry presenter in place; the others put the program's dialog
        // there instead.
        if (!realDialog) {
            QCOMPARE(requests.first().kind, int(mtConfirmation));
            // the presenter before is back
            QCOMPARE(ShowMessageDlg(QStringLiteral("danach"), mtInformation, mbOK), int(mrRetry));
        }
        SetMsgDlgPresenter(installed);
    }
};

VARODAN_TEST_MAIN(TestMessageDialog)
#include "tst_MessageDialog.moc"

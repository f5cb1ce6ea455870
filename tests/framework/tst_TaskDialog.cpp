// The task dialog under QTest with real clicks: the result of each kind of button, the check
// box, radio buttons, VerifySave on both paths; and its text rules.
#include "MessageBoxRecorder.h"
#include "MessageDialog.h"
#include "MessageDlg.h"
#include "TaskDialog.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>

#include <optional>

namespace {

// Clicks the button with that caption (command links: their first line).
void clickCaption(TTaskDialogWindow& w, const QString& caption)
{
    // The caption must match exactly, including the & that marks the shortcut key.
    for (QAbstractButton* b : w.Buttons())
        if (b->text() == caption) {
            QTest::mouseClick(b, Qt::LeftButton);
            // The click may end the dialog, so the loop stops at once and does not touch the other
            // buttons.
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no button ") + caption));
}

}  // namespace

// Two kinds of tests. The dialog tests install a responder that receives the window while Execute
// is running and has to end it by a click or key. The others feed the text functions from data
// tables without opening a window.
class TstTaskDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void results_data();
    void results();
    void checkBoxAndRadio();
    void escape();
    void verifySave_data();
    void verifySave();
    void classicFallback();
    void auswahlWrapper();
    void progress();
    void lineBreaks_data();
    void lineBreaks();
    void buttonCaption_data();
    void buttonCaption();
    void content_data();
    void content();
    void linkAllowed_data();
    void linkAllowed();
    void progressText_data();
    void progressText();
};

void TstTaskDialog::cleanup()
{
    // Both settings outlive a test. The responders capture local variables by reference, so one
    // left behind after a failed check would reach into a finished function.
    SetTaskDialogResponder(nullptr);
    TQorvTaskDialog::SetTestNonVista(false);
}

void TstTaskDialog::results_data()
{
    QTest::addColumn<int>("common");
    QTest::addColumn<QStringList>("custom");
    QTest::addColumn<bool>("links");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("result");

    // A dialog without buttons could not be answered, so an OK button is added and gives 1.
    QTest::newRow("no buttons shows OK") << 0 << QStringList{} << false << "&OK" << 1;
    QTest::newRow("help gives -1") << int(tcbOK | tcbHelp) << QStringList{} << false << "&Hilfe" << -1;
    QTest::newRow("yes") << int(tcbYes | tcbNo) << QStringList{} << false << "&Ja" << 6;
    QTest::newRow("no") << int(tcbYes | tcbNo) << QStringList{} << false << "&Nein" << 7;
    QTest::newRow("cancel") << int(tcbOK | tcbCancel) << QStringList{} << false << "&Abbruch" << 2;
    QTest::newRow("retry") << int(tcbRetry | tcbAbort) << QStringList{} << false << "&Wiederholen" << 4;
    QTest::newRow("yes to all") << int(tcbYesToAll | tcbNoToAll) << QStringList{} << false << "Ja &für alle" << 14;
    // The literal holds a backslash followed by an n, not a line break. The part before it is the
    // caption to click, the part after it the note of the link.
    QTest::newRow("first link") << 0 << QStringList{"Ja\\nAnpassung der Auftragssumme an die gestellten Rechnungen",
                                                    "Nein\\nAbbruch"}
                                << true << "Ja" << 100;
    // Custom buttons are numbered from 100 in the order they were added, so the second gives 101.
    QTest::newRow("second link") << 0 << QStringList{"Ja\\nAnpassung", "Nein\\nAbbruch"} << true << "Nein" << 101;
    // Plain push buttons use the same numbering as links, also beside a common button.
    QTest::newRow("custom push button") << int(tcbCancel) << QStringList{"Weiter", "Zurück"} << false << "Zurück" << 101;
}

void TstTaskDialog::results()
{
    QFETCH(int, common);
    QFETCH(QStringList, custom);
    QFETCH(bool, links);
    QFETCH(QString, click);
    QFETCH(int, result);
    QStringList notes;
    SetTaskDialogResponder([&](TTaskDialogWindow& w) {
        // The notes are collected before the click, since the buttons belong to a window that the
        // click brings to its end.
        for (QAbstractButton* b : w.Buttons())
            if (auto* link = qobject_cast<QCommandLinkButton*>(b))
                notes << link->description();
        clickCaption(w, click);
    });
    TQorvTaskDialog dlg;
    dlg.Title = QStringLiteral("Test");
    dlg.Instruction = QStringLiteral("Frage");
    dlg.CommonButtons = common;
    if (links)
        dlg.Options |= doCommandLinks;
    for (const QString& c : custom)
        dlg.AddCustombutton(c);
    QCOMPARE(dlg.Execute(), result);
    // section with index 1 takes the text after the first separator. For "Ja" that is the sentence
    // about the order total, which must appear as the description of the link.
    if (links)
        QCOMPARE(notes.value(0), QString(custom.value(0)).section(QStringLiteral("\\n"), 1));
    // Buttons are cleared by Execute.
    QCOMPARE(dlg.CustomButtonCount(), 0);
    // A dialog object can be used again, but its buttons must be set anew before each Execute, as
    // the escape test does.
    QCOMPARE(dlg.CommonButtons, 0);
}

void TstTaskDialog::checkBoxAndRadio()
{
    SetTaskDialogResponder([](TTaskDialogWindow& w) {
        QVERIFY(w.VerificationBox());
        QVERIFY(!w.VerificationBox()->isChecked());
        // Clicks near the left edge, where the box itself is. The widget can be wider than its
        // text, and then its centre would miss the clickable part.
        QTest::mouseClick(w.VerificationBox(), Qt::LeftButton, {}, QPoint(5, w.VerificationBox()->height() / 2));
        QVERIFY(w.RadioButton(201));
        // Radio buttons are numbered from 200, and the first is selected until another is clicked.
        QVERIFY(w.RadioButton(200)->isChecked());
        QTest::mouseClick(w.RadioButton(201), Qt::LeftButton, {}, QPoint(5, w.RadioButton(201)->height() / 2));
        clickCaption(w, QStringLiteral("&OK"));
    });
    TQorvTaskDialog dlg;
    dlg.Verificationtext = QStringLiteral("Nicht mehr anzeigen");
    dlg.AddRadiobutton(QStringLiteral("Alle"));
    dlg.AddRadiobutton(QStringLiteral("Nur diese"));
    dlg.CommonButtons = tcbOK;
    QCOMPARE(dlg.Execute(), 1);
    // The states of the check box and radio buttons are copied into the dialog object, so they can
    // be read after the window is gone.
    QVERIFY(dlg.VerifyResult);
    QCOMPARE(dlg.RadioButtonResult, 201);

    // The check box starts from DefaultCheckboxChecked; the details fold out.
    SetTaskDialogResponder([](TTaskDialogWindow& w) {
        QVERIFY(w.VerificationBox()->isChecked());
        // isHidden tells whether the label itself was hidden. isVisible would also be false while
        // the window is not on screen.
        QVERIFY(w.DetailsLabel()->isHidden());
        QTest::mouseClick(w.DetailsSwitch(), Qt::LeftButton);
        QVERIFY(!w.DetailsLabel()->isHidden());
        QCOMPARE(w.DetailsSwitch()->text(), QStringLiteral("Details verbergen"));
        QTest::mouseClick(w.VerificationBox(), Qt::LeftButton, {}, QPoint(5, w.VerificationBox()->height() / 2));
        clickCaption(w, QStringLiteral("&OK"));
    });
    // Works in both directions: true ticks the box at the start, and the state at the end is
    // written back, here false after the click.
    bool checked = true;
    QCOMPARE(TaskDialogHinweis(nullptr, QStringLiteral("Hinweis"), QStringLiteral("Text"), QStringLiteral("Mehr"),
                               QStringLiteral("Dieses Fenster beim Start anzeigen"), checked),
             1);
    QVERIFY(!checked);
}

void TstTaskDialog::escape()
{
    // Escape ends the dialog only when it may be cancelled.
    SetTaskDialogResponder([](TTaskDialogWindow& w) {
        // The window is shown explicitly, because the key press and the visibility check need it
        // on screen.
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        // Yes and No offer no way to cancel, so Escape was ignored and a button has to end
        // Execute.
        clickCaption(w, QStringLiteral("&Ja"));
    });
    TQorvTaskDialog dlg;
    dlg.CommonButtons = tcbYes | tcbNo;
    QCOMPARE(dlg.Execute(), 6);
    SetTaskDialogResponder([](TTaskDialogWindow& w) {
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    // Execute cleared the buttons. With Cancel among them, Escape now ends the dialog and gives
    // the same 2 as a click on it.
    dlg.CommonButtons = tcbYes | tcbCancel;
    QCOMPARE(dlg.Execute(), 2);
}

void TstTaskDialog::verifySave_data()
{
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("result");
    // The captions are special, but the results are those of Yes, No and Cancel: 6, 7 and 2.
    QTest::newRow("save") << "&Save" << 6;
    QTest::newRow("don't save") << "&Don't save" << 7;
    QTest::newRow("cancel") << "&Cancel" << 2;
}

void TstTaskDialog::verifySave()
{
    QFETCH(QString, click);
    QFETCH(int, result);
    SetTaskDialogResponder([&](TTaskDialogWindow& w) { clickCaption(w, click); });
    TQorvTaskDialog dlg;
    QCOMPARE(dlg.VerifySave(QStringLiteral("Speichern")), result);
}

void TstTaskDialog::classicFallback()
{
    // Without the own dialog VerifySave is a classic Yes/No/Cancel question.
    TQorvTaskDialog::SetTestNonVista(true);
    // Held in an optional so that it can be ended in the middle of the test, before the second
    // recorder takes over.
    std::optional<MessageBoxRecorder> question(std::in_place, mrNo, MessageBoxRecorder::RealDialog);
    // Only a guard: if the own dialog opened in spite of the setting, the test would fail here.
    SetTaskDialogResponder([](TTaskDialogWindow&) { QFAIL("own dialog shown"); });
    InstallMessageDialog();
    TQorvTaskDialog dlg;
    QCOMPARE(dlg.VerifySave(QStringLiteral("Speichern")), int(mrNo));
    QCOMPARE(question->requests.size(), 1);
    QStringList captions;
    for (const TMsgDlgButton& b : question->requests.first().buttonList)
        captions << b.caption;
    QCOMPARE(captions, (QStringList{"Ja", "Nein", "Abbrechen"}));
    QVERIFY(question->lastText().contains(QStringLiteral("save")));
    // Ends the first recorder, so that the two are not active at the same time.
    question.reset();

    // The old style: instruction and content in one text, OK when no common button is set.
    TQorvTaskDialog::SetTestNonVista(false);
    MessageBoxRecorder boxes(mrOk, MessageBoxRecorder::RealDialog);
    TQorvTaskDialog old;
    // Chooses the message box for this one object, although the own dialog is available again.
    old.UseOldDialogStyle = true;
    old.Instruction = QStringLiteral("Titel");
    old.Content = QStringLiteral("Zeile\\nzwei");
    QCOMPARE(old.Execute(), int(mrOk));
    // Instruction and content are joined with an empty line between them, and the written \n in
    // the content becomes a real line break.
    QCOMPARE(boxes.lastText(), QStringLiteral("Titel\n\nZeile\nzwei"));
}

void TstTaskDialog::auswahlWrapper()
{
    QStringList links;
    SetTaskDialogResponder([&](TTaskDialogWindow& w) {
        for (QAbstractButton* b : w.Buttons())
            links << b->text();
        clickCaption(w, QStringLiteral("Nein"));
    });
    // One string describes both links. A real line break separates the buttons, a written \n
    // separates a caption from its note. "Nein" is the second button and gives 101.
    QCOMPARE(TaskDialogAuswahl(nullptr, QStringLiteral("Rechnung"), QStringLiteral("Inhalt"), QString(),
                               QStringLiteral("Auftragssumme anpassen?"),
                               QStringLiteral("Ja\\nAnpassung der Auftragssumme an die gestellten Rechnungen\nNein\\nAbbruch"),
                               false),
             101);
    QCOMPARE(links, (QStringList{"Ja", "Nein"}));
}

void TstTaskDialog::progress()
{
    // The progress event is asked on the timer; its position is clamped and shown as a percentage.
    int asked = 0;
    SetTaskDialogResponder([&](TTaskDialogWindow& w) {
        QVERIFY(w.ProgressBar());
        // The bar moves only when the timer has run, so the test polls. The event asks for 250,
        // which is limited to the maximum of 100.
        QTRY_COMPARE_WITH_TIMEOUT(w.ProgressBar()->value(), 100, 30000);
        QCOMPARE(w.ContentLabel()->text(), QStringLiteral("100% done"));
        clickCaption(w, QStringLiteral("&Abbruch"));
    });
    TQorvTaskDialog dlg;
    const int result = dlg.ProgressDialog(QStringLiteral("Berechnung"), QStringLiteral("Bitte warten"),
                                          [&](TQorvTaskDialog&, int& position, TTaskDialogProgressState&) {
                                              ++asked;
                                              position = 250;
                                          });
    // The dialog is ended by the click on Cancel, which gives 2.
    QCOMPARE(result, 2);
    QVERIFY(asked > 0);
    TQorvTaskDialog::SetTestNonVista(true);
    // Without the own dialog there is no progress window: the call returns -1 at once, and no
    // event is needed.
    QCOMPARE(dlg.ProgressDialog(QStringLiteral("x"), QStringLiteral("y"), nullptr), -1);
}

void TstTaskDialog::lineBreaks_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("break") << "a\\nb" << "a\nb";
    QTest::newRow("upper case") << "a\\Nb" << "a\nb";
    // Doubling the backslash keeps it as text: one backslash and the n remain, and no line break
    // is made.
    QTest::newRow("doubled backslash") << "a\\\\nb" << "a\\nb";
    // Only a backslash followed by n counts, so the \t in this path is left alone.
    QTest::newRow("plain") << "C:\\temp" << "C:\\temp";
}

void TstTaskDialog::lineBreaks()
{
    QFETCH(QString, in);
    QTEST(TaskDialogLineBreaks(in), "out");
}

void TstTaskDialog::buttonCaption_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("note") << "Ja\\nmit Notiz" << "Ja\nmit Notiz";
    // Unlike TaskDialogLineBreaks, a doubled backslash stays doubled here, and the caption is not
    // split.
    QTest::newRow("escaped") << "a\\\\nb" << "a\\\\nb";
    QTest::newRow("none") << "OK" << "OK";
}

void TstTaskDialog::buttonCaption()
{
    QFETCH(QString, in);
    QTEST(TaskDialogButtonCaption(in), "out");
}

void TstTaskDialog::content_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<bool>("links");
    QTest::addColumn<QString>("out");
    // Even when links are allowed, other tags are shown as typed.
    QTest::newRow("markup is text") << "<b>fett</b> & <i>x</i>" << true << "&lt;b&gt;fett&lt;/b&gt; &amp; &lt;i&gt;x&lt;/i&gt;";
    // The link survives, but the & inside its address is escaped to be valid in rich text.
    QTest::newRow("link kept") << "Siehe <a href=\"https://example.org/a?b=1&c=2\">Hilfe</a>." << true
                               << "Siehe <a href=\"https://example.org/a?b=1&amp;c=2\">Hilfe</a>.";
    // Only the anchor itself is kept; markup inside its text is escaped like any other.
    QTest::newRow("link text stays plain") << "<a href=\"http://x\"><img src=x></a>" << true
                                           << "<a href=\"http://x\">&lt;img src=x&gt;</a>";
    // With links turned off the anchor becomes plain text too, including its quotation marks.
    QTest::newRow("no hyperlinks") << "<a href=\"http://x\">y</a>" << false << "&lt;a href=&quot;http://x&quot;&gt;y&lt;/a&gt;";
    QTest::newRow("line break") << "a\nb" << true << "a<br>b";
}

void TstTaskDialog::content()
{
    QFETCH(QString, in);
    QFETCH(bool, links);
    QTEST(TaskDialogRichContent(in, links), "out");
}

void TstTaskDialog::linkAllowed_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << "https://example.org" << true;
    // The scheme is compared without regard to case.
    QTest::newRow("http") << "HTTP://example.org" << true;
    QTest::newRow("mailto") << "mailto:info@example.org" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    // An address without a scheme is refused, since only http, https and mailto pass in these
    // rows.
    QTest::newRow("relative") << "setup.exe" << false;
}

void TstTaskDialog::linkAllowed()
{
    QFETCH(QString, href);
    QTEST(TaskDialogLinkAllowed(href), "allowed");
}

void TstTaskDialog::progressText_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << 50 << 0 << 100 << "50% done";
    QTest::newRow("clamped") << 150 << 0 << 100 << "100% done";
    // The share is cut off, not rounded: 2 of 3 is 66.67 percent and shows as 66.
    QTest::newRow("truncated") << 2 << 0 << 3 << "66% done";
    // Minimum and maximum are equal, so there is no share to work out and the text stays empty.
    QTest::newRow("empty range") << 5 << 10 << 10 << "";
}

void TstTaskDialog::progressText()
{
    QFETCH(int, position);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QTEST(TaskDialogProgressText(position, minimum, maximum), "text");
}

VARODAN_TEST_MAIN(TstTaskDialog)
#include "tst_TaskDialog.moc"

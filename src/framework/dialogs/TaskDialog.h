#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class QWidget;

// Options of the task dialog.
enum TOption : int {
    doCommandLinks = 0x01,
    doProgressBar = 0x02,
    doHyperlinks = 0x04,
    doPositionRelativeToWindow = 0x08,
    doCanBeMinimized = 0x10,
    doAllowEscape = 0x20,
    doOpenExpanded = 0x40,
};
using TOptions = int;

enum TTaskDialogProgressState { psNormal, psErrors, psPaused };

// Common buttons: bits 0..10 of CommonButtons.
enum TTaskDialogCommonButton : int {
    tcbYes = 0x001,
    tcbNo = 0x002,
    tcbOK = 0x004,
    tcbCancel = 0x008,
    tcbAbort = 0x010,
    tcbRetry = 0x020,
    tcbIgnore = 0x040,
    tcbAll = 0x080,
    tcbNoToAll = 0x100,
    tcbYesToAll = 0x200,
    tcbHelp = 0x400,
};

// Results of the common buttons (the message-dialog result codes).
enum TTaskDialogResult : int {
    tdrOK = 1, tdrCancel = 2, tdrAbort = 3, tdrRetry = 4, tdrIgnore = 5, tdrYes = 6, tdrNo = 7,
    tdrHelp = 10, tdrAll = 12, tdrNoToAll = 13, tdrYesToAll = 14,
};

// Icon ids as the callers pass them.
enum TTaskDialogIcon : int {
    tdiNone = 0,
    tdiQuestion = 32514,
    tdiShield = 65532,
    tdiInformation = 65533,
    tdiError = 65534,
    tdiWarning = 65535,
};

// One common button: its bit, result id and caption, in the order they are shown.
struct TTaskDialogCommon {
    int bit;
    int id;
    const char* caption;
};
const QList<TTaskDialogCommon>& TaskDialogCommonButtons();

// Text rules of the dialog, free of widgets.
// Instruction, content and details: backslash + "n" (either case) becomes a line break; a
// doubled backslash before it leaves one backslash and no break.
QString TaskDialogLineBreaks(const QString& text);
// Button captions: backslash + "n" becomes a line feed (caption, then the link's note), except
// after a backslash.
QString TaskDialogButtonCaption(const QString& caption);
// The content as shown: plain text, except <a href="...">text</a> links (kept only with
// hyperlinks on). Everything else is escaped.
QString TaskDialogRichContent(const QString& content, bool hyperlinks);
// Only http, https and mailto links are opened.
bool TaskDialogLinkAllowed(const QString& href);
// The progress text of a timer tick: the clamped position as a percentage of the range.
QString TaskDialogProgressText(int position, int minimum, int maximum);

class TTaskDialogWindow;

// The program's task dialog: title, main instruction, content, details that fold out, a check
// box, radio buttons, common buttons and custom buttons (as command links when asked).
// Execute gives the id of the pressed button: custom buttons 100, 101, ... in the order added,
// the common buttons their result ids, -1 for Help or on failure. UseOldDialogStyle and
// TestNonVista take the classic message box instead.
class TQorvTaskDialog final : public QObject {
    Q_OBJECT
public:
    using ProgressEvent = std::function<void(TQorvTaskDialog& sender, int& position, TTaskDialogProgressState& state)>;

    explicit TQorvTaskDialog(QObject* owner = nullptr);
    ~TQorvTaskDialog() override;

    bool EmulateVistaOnNonVista = true;
    bool UseOldDialogStyle = false;
    QString Title, Instruction, Content, Expandedtext, Verificationtext, Footer;
    QString ExpandControlText, CollapseControlText;
    int CommonButtons = 0;  // TTaskDialogCommonButton bits
    int DefaultButton = -1;
    int DefaultRadioButton = -1;
    bool DefaultCheckboxChecked = false;
    bool VerifyResult = false;
    bool ForceTopMost = false;
    int Icon = tdiNone;
    int Footericon = tdiNone;
    int Helpcontext = 0;
    int RadioButtonResult = -1;
    TOptions Options = doHyperlinks;
    ProgressEvent OnDialogProgress;
    QWidget* ParentWindow = nullptr;

    // Process-wide: behave as if the system had no task dialog.
    static bool TestNonVista();
    static void SetTestNonVista(bool on);
    // Process-wide progress range.
    static int MinProgressBar();
    static int MaxProgressBar();
    static void SetProgressRange(int minimum, int maximum);

    int Execute();
    void AddCustombutton(const QString& caption);
    void AddRadiobutton(const QString& caption);
    void AssignCustomButtons(const QStringList& captions) { m_custom = captions; }
    void AssignRadioButtons(const QStringList& captions) { m_radio = captions; }
    void ClearCommonButtons() { CommonButtons = 0; }
    void ClearCustomButtons() { m_custom.clear(); }
    void ClearRadioButtons() { m_radio.clear(); }
    void ClearAll();
    int CustomButtonCount() const { return int(m_custom.size()); }

    // While the dialog is shown; nothing otherwise.
    void ClickButton(int id);
    void EnableButton(int id, bool enabled);

    int TaskDialog(int icon, const QString& title, const QString& instruction, const QString& content,
                   const QString& details, int commonButtons, const QStringList& customButtons,
                   int footerIcon, const QString& footer);
    int ShowMessage(const QString& instruction, const QString& content, const QString& details,
                    const QString& footer);
    int ShowInfoMessage(const QString& instruction, const QString& content, const QString& details);
    int ShowErrorMessage(const QString& instruction, const QString& content, const QString& details);
    int ShowWarningMessage(const QString& instruction, const QString& content, const QString& details);
    int ShowConfirmMessage(const QString& instruction, const QString& content, const QString& details);
    int VerifyYesNo(const QString& title, const QString& instruction, const QString& content);
    int VerifyYesNoCancel(const QString& title, const QString& instruction, const QString& content);
    int VerifySave(const QString& title);
    // Own dialog only (-1 with the classic style).
    int ProgressDialog(const QString& title, const QString& instruction, ProgressEvent progress);

    // The own dialog is used (neither the old style nor TestNonVista).
    bool OwnDialogAvailable() const;

private:
    int RunOwnDialog();
    int RunClassic();

    QStringList m_custom;
    QStringList m_radio;
    TTaskDialogWindow* m_window = nullptr;
};

// The dialog window of TQorvTaskDialog (tests reach its controls through the responder).
class TTaskDialogWindow final : public QDialog {
    Q_OBJECT
public:
    QAbstractButton* Button(int id) const;  // null when there is none
    QList<QAbstractButton*> Buttons() const { return m_buttons; }
    QRadioButton* RadioButton(int id) const;
    QCheckBox* VerificationBox() const { return m_check; }
    QAbstractButton* DetailsSwitch() const { return m_detailsSwitch; }
    QLabel* DetailsLabel() const { return m_details; }
    QLabel* ContentLabel() const { return m_content; }
    QProgressBar* ProgressBar() const { return m_progress; }
    int PressedId() const { return m_pressed; }

protected:
    void reject() override;

private:
    friend class TQorvTaskDialog;
    explicit TTaskDialogWindow(QWidget* parent);
    void press(int id);

    QList<QAbstractButton*> m_buttons;
    QList<QRadioButton*> m_radios;
    QCheckBox* m_check = nullptr;
    QAbstractButton* m_detailsSwitch = nullptr;
    QLabel* m_details = nullptr;
    QLabel* m_content = nullptr;
    QProgressBar* m_progress = nullptr;
    int m_pressed = -1;
    int m_escapeId = -1;  // the id Escape and the close box give; -1: they do nothing
};

// Tests: when set, each own dialog is built and handed to the responder instead of being shown
// modally; the responder clicks a control (which closes the dialog) and Execute returns.
using TTaskDialogResponder = std::function<void(TTaskDialogWindow&)>;
void SetTaskDialogResponder(TTaskDialogResponder responder);

// Wrappers, each with a dialog of its own for one call.
// Button lines separated by line breaks become command links 100, 101, ...
int TaskDialogAuswahl(QWidget* parent, const QString& title, const QString& content, const QString& details,
                      const QString& instruction, const QString& buttons, bool openExpanded);
int TaskDialogAuswahlExt(QWidget* parent, const QString& title, const QString& content, const QString& details,
                         const QString& instruction, const QString& buttons, const QString& checkText,
                         bool& checked, bool openExpanded);
int TaskDialogInfo(QWidget* parent, const QString& instruction, const QString& content, const QString& details,
                   bool openExpanded);
int TaskDialogHinweis(QWidget* parent, const QString& instruction, const QString& content, const QString& details,
                      const QString& checkText, bool& checked);

/*
 * Shows configurable task dialogs and returns the id of the chosen button. The component's fields
 * are filled first, then Execute picks RunOwnDialog, which builds a TTaskDialogWindow from them,
 * or RunClassic, which reduces them to a plain message box. A button's id travels as a widget
 * property into press(), which stores it and ends the dialog; RunOwnDialog then reads back the id,
 * the check box and the radio choice. Progress position, progress range and the test flag are
 * shared by the whole program, not kept per component. The free functions at the end wrap a single
 * call with preset fields.
 */
#include "TaskDialog.h"

#include "DialogRunner.h"
#include "MessageDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// While this is on, OwnDialogAvailable answers false for every component, so Execute takes the
// message box path.
bool& testNonVista()
{
    static bool on = false;
    return on;
}
int& minProgress()
{
    static int v = 0;
    return v;
}
int& maxProgress()
{
    static int v = 100;
    return v;
}
// Carries the position from one timer tick to the next; Execute sets it back to 0 before a dialog
// starts.
int& progressPosition()
{
    static int v = 0;
    return v;
}
// When set, this is called with the finished window in place of the modal loop.
TTaskDialogResponder& responder()
{
    static TTaskDialogResponder r;
    return r;
}

// Longer texts are cut off without notice: 1024 characters for texts, 60 for the details switch,
// 1000 for button captions.
constexpr int kTextLimit = 1024;
constexpr int kSwitchLimit = 60;
constexpr int kButtonLimit = 1000;
// Custom buttons are numbered from here in the order they were added, so the third one returns
// 102. Callers such as VerifySave compare against these numbers.
constexpr int kFirstCustom = 100;
constexpr int kFirstRadio = 200;

// Name of the dynamic property that holds a button's or radio button's id; lookup, click handling
// and the result all read it.
const char* const kIdProperty = "taskDialogId";

// Anything not listed, tdiNone included, gives the information picture, so callers test for
// tdiNone before they ask for an icon.
QStyle::StandardPixmap pixmapOf(int icon)
{
    switch (icon) {
    case tdiWarning: return QStyle::SP_MessageBoxWarning;
    case tdiError: return QStyle::SP_MessageBoxCritical;
    case tdiQuestion: return QStyle::SP_MessageBoxQuestion;
    case tdiShield: return QStyle::SP_VistaShield;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

// Unlike pixmapOf, an icon without a counterpart here, such as tdiShield or tdiNone, becomes
// mtCustom and not information.
int msgDlgKindOf(int icon)
{
    switch (icon) {
    case tdiError: return mtError;
    case tdiQuestion: return mtConfirmation;
    case tdiWarning: return mtWarning;
    case tdiInformation: return mtInformation;
    default: return mtCustom;
    }
}

QLabel* iconLabel(int icon, QWidget* parent, int size)
{
    auto* label = new QLabel(parent);
    label->setPixmap(parent->style()->standardIcon(pixmapOf(icon), nullptr, parent).pixmap(size, size));
    label->setAlignment(Qt::AlignTop);
    return label;
}

// For texts that must appear literally: tags in an instruction, the details or the footer are
// shown as typed, and the user can select the text with the mouse.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

// Ties each common button's bit to its result id and caption. The order of the rows is also the
// order of the buttons on screen, whatever order the bits have.
const QList<TTaskDialogCommon>& TaskDialogCommonButtons()
{
    static const QList<TTaskDialogCommon> buttons{
        {tcbYes, tdrYes, "&Ja"},
        {tcbNo, tdrNo, "&Nein"},
        {tcbOK, tdrOK, "&OK"},
        {tcbCancel, tdrCancel, "&Abbruch"},
        {tcbAbort, tdrAbort, "Stop"},
        {tcbRetry, tdrRetry, "&Wiederholen"},
        {tcbIgnore, tdrIgnore, "&Ignorieren"},
        {tcbAll, tdrAll, "&Alle"},
        {tcbNoToAll, tdrNoToAll, "N&ein für alle"},
        {tcbYesToAll, tdrYesToAll, "Ja &für alle"},
        {tcbHelp, tdrHelp, "&Hilfe"},
    };
    return buttons;
}

// Turns a typed backslash and n, in either case, into a real line break. A doubled backslash
// before the n is the way to write it literally: C:\\new becomes C:\new, while C:\new would break
// after the colon.
QString TaskDialogLineBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The doubled form is tested first; otherwise its first backslash would be copied and the
        // second one, together with the n, would become a break.
        if (c == QLatin1Char('\\') && i + 2 < text.size() && text.at(i + 1) == QLatin1Char('\\')
            && text.at(i + 2).toLower() == QLatin1Char('n')) {
            out += QLatin1Char('\\');
            out += text.at(i + 2);
            // Together with the loop's own step this passes all three characters.
            i += 2;
        } else if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1).toLower() == QLatin1Char('n')) {
            out += QLatin1Char('\n');
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Differs from TaskDialogLineBreaks: only a small n counts, and a doubled backslash before it is
// kept as it is, with both backslashes. RunOwnDialog later splits or joins the caption at the
// resulting breaks.
QString TaskDialogButtonCaption(const QString& caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == QLatin1Char('\\') && i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('n')
            && (i == 0 || caption.at(i - 1) != QLatin1Char('\\'))) {
            out += QLatin1Char('\n');
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Decides which link targets may be handed to the desktop. A target without a scheme, such as a
// relative path, and one with another scheme, such as file, are refused.
bool TaskDialogLinkAllowed(const QString& href)
{
    const QUrl url(href.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

// Produces the HTML for the content label. All text is escaped, and only anchors that match the
// pattern are written back as links; other tags show up as visible text. With hyperlinks off,
// anchors are shown literally too.
QString TaskDialogRichContent(const QString& content, bool hyperlinks)
{
    auto escape = [](const QString& s) {
        // Escape first, then insert the breaks: the other way round the br tags would be escaped
        // and shown as text.
        return s.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    };
    if (!hyperlinks)
        return escape(content);
    // The link text is matched as short as possible, so two links in one content stay two matches.
    // It may span lines. An anchor with further attributes does not match and stays plain text.
    static const QRegularExpression link(
        QStringLiteral(R"re(<a\s+href\s*=\s*"([^"]*)"\s*>(.*?)</a>)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype pos = 0;
    auto it = link.globalMatch(content);
    while (it.hasNext()) {
        const auto m = it.next();
        // Text between the previous match and this one; pos is where the last match ended.
        out += escape(content.mid(pos, m.capturedStart() - pos));
        // Passing both values in one arg call matters: a %2 inside the target is not replaced a
        // second time.
        const QString href = m.captured(1);
        // The link text stays plain; the target is kept as an attribute only.
        out += QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), escape(m.captured(2)));
        pos = m.capturedEnd();
    }
    // The rest after the last link, or the whole content when no link was found.
    out += escape(content.mid(pos));
    return out;
}

QString TaskDialogProgressText(int position, int minimum, int maximum)
{
    // An empty or reversed range gives an empty text, which also keeps the division below away
    // from zero.
    if (minimum >= maximum)
        return {};
    const int clamped = qBound(minimum, position, maximum);
    const int percent = int(double(clamped) / double(maximum - minimum) * 100.0);
    return QString::number(percent) + QStringLiteral("% done");
}

// An empty function brings back the normal modal run through RunDialog.
void SetTaskDialogResponder(TTaskDialogResponder r) { responder() = std::move(r); }

// ---- the window

TTaskDialogWindow::TTaskDialogWindow(QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
}

// Finds a command link or push button by its id; null when the dialog has no such button. Radio
// buttons are kept in their own list and are not found here.
QAbstractButton* TTaskDialogWindow::Button(int id) const
{
    for (QAbstractButton* b : m_buttons)
        if (b->property(kIdProperty).toInt() == id)
            return b;
    return nullptr;
}

QRadioButton* TTaskDialogWindow::RadioButton(int id) const
{
    for (QRadioButton* b : m_radios)
        if (b->property(kIdProperty).toInt() == id)
            return b;
    return nullptr;
}

// The single way to end the dialog with a result. The id has to be stored before done(), because
// RunOwnDialog reads m_pressed once the dialog has ended.
void TTaskDialogWindow::press(int id)
{
    m_pressed = id;
    done(QDialog::Accepted);
}

// Escape and the window's close button both arrive here. With an escape id the dialog ends as if
// that button had been pressed; without one the call is swallowed and the dialog stays open, so
// the user has to choose a button.
void TTaskDialogWindow::reject()
{
    if (m_escapeId >= 0)
        press(m_escapeId);
}

// ---- the component

TQorvTaskDialog::TQorvTaskDialog(QObject* owner)
    : QObject(owner)
{
}

TQorvTaskDialog::~TQorvTaskDialog() = default;

bool TQorvTaskDialog::TestNonVista() { return testNonVista(); }
void TQorvTaskDialog::SetTestNonVista(bool on) { testNonVista() = on; }
int TQorvTaskDialog::MinProgressBar() { return minProgress(); }
int TQorvTaskDialog::MaxProgressBar() { return maxProgress(); }
// Changes the range for the whole program, and ClearAll puts it back to 0 to 100, so a range set
// before ClearAll is lost.
void TQorvTaskDialog::SetProgressRange(int minimum, int maximum)
{
    minProgress() = minimum;
    maxProgress() = maximum;
}

bool TQorvTaskDialog::OwnDialogAvailable() const { return !UseOldDialogStyle && !testNonVista(); }

void TQorvTaskDialog::AddCustombutton(const QString& caption) { m_custom.append(caption); }
void TQorvTaskDialog::AddRadiobutton(const QString& caption) { m_radio.append(caption); }

// Resets texts, buttons, options and results, and also the shared progress range. ParentWindow,
// UseOldDialogStyle and EmulateVistaOnNonVista are left alone, so these choices survive the calls
// that clear first.
void TQorvTaskDialog::ClearAll()
{
    Title.clear();
    Instruction.clear();
    Content.clear();
    Expandedtext.clear();
    Verificationtext.clear();
    Footer.clear();
    ExpandControlText.clear();
    CollapseControlText.clear();
    CommonButtons = 0;
    DefaultButton = -1;
    DefaultRadioButton = -1;
    DefaultCheckboxChecked = false;
    VerifyResult = false;
    ForceTopMost = false;
    Icon = tdiNone;
    Footericon = tdiNone;
    Helpcontext = 0;
    RadioButtonResult = -1;
    // The cleared state still has links switched on, so callers add further options with |= to
    // keep them.
    Options = doHyperlinks;
    OnDialogProgress = nullptr;
    m_custom.clear();
    m_radio.clear();
    SetProgressRange(0, 100);
}

// Runs the dialog once and returns the pressed id, or -1 on an exception. The buttons are used up
// by the call: a second Execute needs its custom, radio and common buttons set again, while texts
// and options stay.
int TQorvTaskDialog::Execute()
{
    progressPosition() = 0;
    // Preset here so that VerifyResult has a meaningful value when the message box path or an
    // exception never reaches the check box.
    VerifyResult = DefaultCheckboxChecked;
    int result = -1;
    try {
        result = OwnDialogAvailable() ? RunOwnDialog() : RunClassic();
    } catch (...) {
        // No exception leaves Execute; the caller sees a failed dialog.
        result = -1;
    }
    m_radio.clear();
    m_custom.clear();
    CommonButtons = 0;
    return result;
}

// Shows instruction and content in one message box, separated by an empty line when both are
// there. Title, details, footer, check box, radio and custom buttons have no place in it and are
// left out.
int TQorvTaskDialog::RunClassic()
{
    const QString instruction = TaskDialogLineBreaks(Instruction);
    const QString content = TaskDialogLineBreaks(Content);
    QString text;
    if (instruction.isEmpty())
        text = content;
    else if (content.isEmpty())
        text = instruction;
    else
        text = instruction + QStringLiteral("\n\n") + content;
    // The message box knows Yes, No, OK, Cancel, Abort and Retry: their bits are the same.
    int buttons = CommonButtons & (mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry);
    // Reached when no bits were set or only ones the box doesn't know, for example tcbYesToAll
    // alone; the user then gets an OK button.
    if (buttons == 0)
        buttons = mbOK;
    return ShowMessageDlg(text, msgDlgKindOf(Icon), buttons, Helpcontext);
}

// Builds the window from top to bottom, wires the buttons, runs it and collects the results. The
// window and its widgets exist only during this call, so everything the caller needs is copied
// into fields or returned.
int TQorvTaskDialog::RunOwnDialog()
{
    QWidget* parent = ParentWindow ? ParentWindow : QApplication::activeWindow();
    TTaskDialogWindow dialog(parent);
    // Lets ClickButton and EnableButton reach the window while it runs. It points to a local
    // object and is therefore set back to null before the return.
    m_window = &dialog;
    const QString title = Title.left(kTextLimit);
    dialog.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    if (ForceTopMost)
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto* layout = new QVBoxLayout(&dialog);
    const int iconSize = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);

    auto* top = new QHBoxLayout;
    if (Icon != tdiNone)
        top->addWidget(iconLabel(Icon, &dialog, iconSize));
    auto* texts = new QVBoxLayout;
    const QString instruction = TaskDialogLineBreaks(Instruction).left(kTextLimit);
    if (!instruction.isEmpty()) {
        QLabel* label = plainLabel(instruction, &dialog);
        QFont f = label->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        label->setFont(f);
        texts->addWidget(label);
    }
    // Cut before the conversion to HTML, so the limit never splits a tag or an entity that
    // TaskDialogRichContent produced.
    const QString content = TaskDialogLineBreaks(Content).left(kTextLimit);
    if (!content.isEmpty() || (Options & doProgressBar)) {  // the progress shows its percentage there
        auto* label = new QLabel(TaskDialogRichContent(content, Options & doHyperlinks), &dialog);
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        // With this off the label reports a click through linkActivated, which is where
        // TaskDialogLinkAllowed gets to check the target before it is opened.
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                       | Qt::LinksAccessibleByKeyboard);
        // Takes the plain content so that a screen reader is not given the HTML.
        label->setAccessibleName(content);
        QObject::connect(label, &QLabel::linkActivated, label, [](const QString& href) {
            if (TaskDialogLinkAllowed(href))
                QDesktopServices::openUrl(QUrl(href.trimmed()));
        });
        texts->addWidget(label);
        dialog.m_content = label;
    }

    // Radio buttons 200, 201, ...
    if (!m_radio.isEmpty()) {
        auto* group = new QButtonGroup(&dialog);
        for (int i = 0; i < m_radio.size(); ++i) {
            auto* radio = new QRadioButton(TaskDialogButtonCaption(m_radio.at(i).left(kButtonLimit)), &dialog);
            radio->setProperty(kIdProperty, kFirstRadio + i);
            group->addButton(radio);
            // Without a default the first radio button is checked. DefaultRadioButton 201 checks
            // the second one; an id that doesn't exist, such as 250 with three buttons, leaves all
            // unchecked.
            if (DefaultRadioButton == kFirstRadio + i || (DefaultRadioButton < 0 && i == 0))
                radio->setChecked(true);
            texts->addWidget(radio);
            dialog.m_radios.append(radio);
        }
    }

    // Command links or push buttons for the custom buttons (100, 101, ...).
    QList<QPair<int, QString>> rowButtons;
    const bool links = Options & doCommandLinks;
    for (int i = 0; i < m_custom.size(); ++i) {
        const int id = kFirstCustom + i;
        const QString caption = TaskDialogButtonCaption(m_custom.at(i).left(kButtonLimit));
        if (links) {
            // The first break separates the link's heading from its description: "Save" and
            // "Writes the file" on two lines become heading and smaller text. Without a break the
            // description is empty.
            const qsizetype nl = caption.indexOf(QLatin1Char('\n'));
            auto* button = new QCommandLinkButton(nl < 0 ? caption : caption.left(nl),
                                                  nl < 0 ? QString() : caption.mid(nl + 1), &dialog);
            button->setProperty(kIdProperty, id);
            button->setAccessibleName(button->text());
            texts->addWidget(button);
            dialog.m_buttons.append(button);
        } else {
            // Push buttons go to the bottom row later and show one line, so breaks turn into
            // spaces.
            rowButtons.append({id, QString(caption).replace(QLatin1Char('\n'), QLatin1Char(' '))});
        }
    }
    top->addLayout(texts, 1);
    layout->addLayout(top);

    // Details that fold out.
    const QString details = TaskDialogLineBreaks(Expandedtext).left(kTextLimit);
    if (!details.isEmpty()) {
        auto* sw = new QToolButton(&dialog);
        sw->setCheckable(true);
        sw->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The names follow the state, not the action: ExpandControlText is the caption while the
        // details are open, CollapseControlText the one while they are closed.
        const QString open = ExpandControlText.isEmpty() ? QStringLiteral("Details verbergen") : ExpandControlText.left(kSwitchLimit);
        const QString closed = CollapseControlText.isEmpty() ? QStringLiteral("Details anzeigen") : CollapseControlText.left(kSwitchLimit);
        QLabel* label = plainLabel(details, &dialog);
        auto apply = [sw, label, open, closed](bool expanded) {
            sw->setText(expanded ? open : closed);
            sw->setAccessibleName(expanded ? open : closed);
            sw->setArrowType(expanded ? Qt::UpArrow : Qt::DownArrow);
            label->setVisible(expanded);
        };
        const bool expanded = Options & doOpenExpanded;
        sw->setChecked(expanded);
        // Called by hand because the signal is connected only afterwards, and setting an unchecked
        // switch to unchecked would not emit it anyway.
        apply(expanded);
        QObject::connect(sw, &QToolButton::toggled, &dialog, apply);
        layout->addWidget(sw, 0, Qt::AlignLeft);
        layout->addWidget(label);
        dialog.m_detailsSwitch = sw;
        dialog.m_details = label;
    }

    if (Options & doProgressBar) {
        auto* bar = new QProgressBar(&dialog);
        bar->setRange(minProgress(), maxProgress());
        bar->setAccessibleName(QStringLiteral("Fortschritt"));
        layout->addWidget(bar);
        dialog.m_progress = bar;
    }

    // Bottom row: check box, common buttons in their fixed order, then plain custom buttons.
    auto* bottom = new QHBoxLayout;
    if (!Verificationtext.isEmpty()) {
        auto* check = new QCheckBox(Verificationtext.left(kTextLimit), &dialog);
        check->setChecked(DefaultCheckboxChecked);
        bottom->addWidget(check);
        dialog.m_check = check;
    }
    bottom->addStretch();
    // A local copy, so the OK added below for a dialog without buttons does not change the field.
    // It also decides about Escape further down.
    int common = CommonButtons;
    if (common == 0 && m_custom.isEmpty())
        common = tcbOK;  // a dialog always has a way out
    for (const TTaskDialogCommon& c : TaskDialogCommonButtons()) {
        if (common & c.bit)
            rowButtons.append({c.id, QString::fromUtf8(c.caption)});
    }
    // Custom push buttons come before the common ones as the system orders them.
    std::stable_sort(rowButtons.begin(), rowButtons.end(), [](const auto& a, const auto& b) {
        // Compares only the group, not the id: ids from 100 on come first. The stable sort keeps
        // the order inside each group, for example 100, 101, Yes, No.
        return (a.first >= kFirstCustom) > (b.first >= kFirstCustom);
    });
    for (const auto& [id, caption] : rowButtons) {
        auto* button = new QPushButton(caption, &dialog);
        button->setProperty(kIdProperty, id);
        // Keeps a button from becoming the default one merely through focus; only the button named
        // by DefaultButton is made the default.
        button->setAutoDefault(false);
        bottom->addWidget(button);
        dialog.m_buttons.append(button);
    }
    layout->addLayout(bottom);
    if (!Footer.isEmpty()) {
        auto* footer = new QHBoxLayout;
        if (Footericon != tdiNone)
            footer->addWidget(iconLabel(Footericon, &dialog, iconSize / 2));
        footer->addWidget(plainLabel(Footer.left(kTextLimit), &dialog), 1);
        layout->addLayout(footer);
    }

    for (QAbstractButton* b : dialog.m_buttons) {
        const int id = b->property(kIdProperty).toInt();
        // The id is captured by value, the dialog by reference; the buttons are the dialog's
        // children and cannot outlive it.
        QObject::connect(b, &QAbstractButton::clicked, &dialog, [&dialog, id] { dialog.press(id); });
        if (id == DefaultButton) {
            // A command link is a push button too and passes this cast.
            if (auto* push = qobject_cast<QPushButton*>(b))
                push->setDefault(true);
            b->setFocus();
        }
    }
    // The list starts with the command links and goes on with the bottom row, so a command link
    // gets the focus when there is one.
    if (DefaultButton < 0 && !dialog.m_buttons.isEmpty())
        dialog.m_buttons.first()->setFocus();
    // Escape answers with the Cancel id. With doAllowEscape this happens even when no Cancel
    // button is shown, so callers must expect that result.
    if ((Options & doAllowEscape) || (common & tcbCancel))
        dialog.m_escapeId = tdrCancel;

    QTimer timer;
    if (dialog.m_progress) {
        TTaskDialogProgressState state = psNormal;
        // Runs on each tick of the timer: fetch the position, let OnDialogProgress work on it,
        // clamp it, then update bar and text. The state lives in the lambda and is kept from tick
        // to tick.
        QObject::connect(&timer, &QTimer::timeout, &dialog, [this, &dialog, state]() mutable {
            int position = progressPosition();
            if (OnDialogProgress) {
                try {
                    OnDialogProgress(*this, position, state);
                } catch (...) {
                    // a failing progress source must not end the dialog
                }
            }
            // A position outside the range is pulled to its nearest end, for example 130 to 100 in
            // the range 0 to 100, and the next tick starts from the clamped value.
            position = qBound(minProgress(), position, maxProgress());
            progressPosition() = position;
            dialog.m_progress->setValue(position);
            // The percentage takes the place of the content, so a text given as Content is visible
            // only until the first tick.
            if (dialog.m_content)
                dialog.m_content->setText(TaskDialogProgressText(position, minProgress(), maxProgress()).toHtmlEscaped());
        });
        // The first update comes after 200 ms, since the timer does not fire at once.
        timer.start(200);
    }

    // A responder has to press a button on the window itself; nothing else ends or answers the
    // dialog on this path.
    if (responder())
        responder()(dialog);
    else
        RunDialog(dialog);
    timer.stop();
    m_window = nullptr;

    if (dialog.m_check)
        VerifyResult = dialog.m_check->isChecked();
    RadioButtonResult = -1;
    // The radio choice is recorded whichever button ended the dialog, Cancel included. It stays -1
    // when there are no radio buttons or none is checked.
    for (QRadioButton* r : dialog.m_radios)
        if (r->isChecked())
            RadioButtonResult = r->property(kIdProperty).toInt();
    const int pressed = dialog.m_pressed;
    // Help closes the dialog like any other button but is reported as -1, the same value Execute
    // gives for a failed dialog.
    return pressed == tdrHelp ? -1 : pressed;
}

// Ends the running dialog from code, for example from OnDialogProgress, which receives the
// component. An id without a button is pressed directly and becomes the result. Outside a run of
// RunOwnDialog nothing happens.
void TQorvTaskDialog::ClickButton(int id)
{
    if (!m_window)
        return;
    if (QAbstractButton* b = m_window->Button(id))
        b->click();
    else
        m_window->press(id);
    // The dialog has its answer, so later ClickButton and EnableButton calls have no effect.
    m_window = nullptr;
}

// An id without a button is ignored here, while ClickButton would still use it as the result.
void TQorvTaskDialog::EnableButton(int id, bool enabled)
{
    if (!m_window)
        return;
    if (QAbstractButton* b = m_window->Button(id))
        b->setEnabled(enabled);
}

// Common entry of the Show and Verify methods. It replaces what was set on the component before,
// so options or a check box cannot be prepared for it. Don't pass the component's own fields as
// arguments: they come in by reference and ClearAll empties them before they are read.
int TQorvTaskDialog::TaskDialog(int icon, const QString& title, const QString& instruction, const QString& content,
                                const QString& details, int commonButtons, const QStringList& customButtons,
                                int footerIcon, const QString& footer)
{
    // This branch goes straight to the message box and sets just the fields RunClassic reads;
    // title, details, custom buttons and footer are not shown. It does not pass through Execute,
    // so an exception reaches the caller.
    if (UseOldDialogStyle || (!OwnDialogAvailable() && !EmulateVistaOnNonVista)) {
        Instruction = instruction;
        Content = content;
        Icon = icon;
        CommonButtons = commonButtons;
        Helpcontext = 0;
        const int result = RunClassic();
        CommonButtons = 0;
        return result;
    }
    ClearAll();
    Title = title.trimmed().isEmpty() ? QApplication::applicationName() : title.trimmed();
    Icon = icon;
    CommonButtons = commonButtons;
    m_custom = customButtons;
    Instruction = instruction;
    Content = content;
    Expandedtext = details;
    Footericon = footerIcon;
    Footer = footer;
    return Execute();
}

// No buttons are passed here or in the Show methods below; both dialog paths then supply OK by
// themselves.
int TQorvTaskDialog::ShowMessage(const QString& instruction, const QString& content, const QString& details,
                                 const QString& footer)
{
    return TaskDialog(tdiInformation, QString(), instruction, content, details, 0, {}, tdiNone, footer);
}

int TQorvTaskDialog::ShowInfoMessage(const QString& instruction, const QString& content, const QString& details)
{
    return TaskDialog(tdiInformation, QString(), instruction, content, details, 0, {}, tdiNone, QString());
}

int TQorvTaskDialog::ShowErrorMessage(const QString& instruction, const QString& content, const QString& details)
{
    return TaskDialog(tdiError, QString(), instruction, content, details, 0, {}, tdiNone, QString());
}

int TQorvTaskDialog::ShowWarningMessage(const QString& instruction, const QString& content, const QString& details)
{
    return TaskDialog(tdiWarning, QString(), instruction, content, details, 0, {}, tdiNone, QString());
}

int TQorvTaskDialog::ShowConfirmMessage(const QString& instruction, const QString& content, const QString& details)
{
    return TaskDialog(tdiQuestion, QString(), instruction, content, details, 0, {}, tdiNone, QString());
}

int TQorvTaskDialog::VerifyYesNo(const QString& title, const QString& instruction, const QString& content)
{
    return TaskDialog(tdiQuestion, title, instruction, content, QString(), tcbYes | tcbNo, {}, tdiNone, QString());
}

int TQorvTaskDialog::VerifyYesNoCancel(const QString& title, const QString& instruction, const QString& content)
{
    return TaskDialog(tdiQuestion, title, instruction, content, QString(), tcbYes | tcbNo | tcbCancel, {}, tdiNone,
                      QString());
}

int TQorvTaskDialog::VerifySave(const QString& title)
{
    const QString instruction = QStringLiteral("Do you want to save your work?");
    const QString content = QStringLiteral("If you wish to keep any changes you should save your work.");
    // The message box cannot show custom captions, so the question falls back to Yes, No and
    // Cancel, whose ids already are the results promised to the caller.
    if (!OwnDialogAvailable())
        return TaskDialog(tdiQuestion, title, instruction, content, QString(), tcbYes | tcbNo | tcbCancel, {},
                          tdiNone, QString());
    const int r = TaskDialog(tdiQuestion, title, instruction, content, QString(), 0,
                             {QStringLiteral("&Save"), QStringLiteral("&Don't save"), QStringLiteral("&Cancel")},
                             tdiNone, QString());
    // Maps the custom ids to the standard results, so callers see the same answers on both paths:
    // 100 for Save becomes tdrYes. Other values, such as -1 for a failure, pass through.
    switch (r) {
    case 100: return tdrYes;
    case 101: return tdrNo;
    case 102: return tdrCancel;
    default: return r;
    }
}

// Returns -1 at once when only the message box is available, since that has no progress bar.
// Otherwise it runs until Cancel, Escape or a ClickButton from the progress callback.
int TQorvTaskDialog::ProgressDialog(const QString& title, const QString& instruction, ProgressEvent progress)
{
    if (!OwnDialogAvailable())
        return -1;
    // Has to come first: it also resets Options and OnDialogProgress, which are set below.
    ClearAll();
    Title = title;
    Instruction = instruction;
    Options |= doProgressBar;
    CommonButtons = tcbCancel;
    OnDialogProgress = std::move(progress);
    return Execute();
}

// ---- wrappers

int TaskDialogAuswahlExt(QWidget* parent, const QString& title, const QString& content, const QString& details,
                         const QString& instruction, const QString& buttons, const QString& checkText,
                         bool& checked, bool openExpanded)
{
    TQorvTaskDialog dlg;
    dlg.ParentWindow = parent;
    dlg.Title = title;
    dlg.Instruction = instruction;
    dlg.Content = content;
    dlg.Expandedtext = details;
    dlg.ExpandControlText = QStringLiteral("Details verbergen");
    dlg.CollapseControlText = QStringLiteral("Details anzeigen");
    // Assigned as a whole, so Escape is not allowed here: the user has to pick one of the choices.
    dlg.Options = doCommandLinks | doHyperlinks | (openExpanded ? doOpenExpanded : 0);
    dlg.Verificationtext = checkText;
    dlg.DefaultCheckboxChecked = checked;
    dlg.ClearCommonButtons();
    dlg.ClearCustomButtons();
    QString lines = buttons;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each non-empty line becomes one command link. "Open", an empty line and "Delete" give the
    // ids 100 and 101, as empty lines use up no number.
    for (const QString& line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        dlg.AddCustombutton(line);
    const int result = dlg.Execute();
    // Without a check text no box was shown, and the caller's flag is left untouched.
    if (!checkText.isEmpty())
        checked = dlg.VerifyResult;
    return result;
}

int TaskDialogAuswahl(QWidget* parent, const QString& title, const QString& content, const QString& details,
                      const QString& instruction, const QString& buttons, bool openExpanded)
{
    // Only satisfies the reference parameter; with the empty check text it is never written back.
    bool checked = false;
    return TaskDialogAuswahlExt(parent, title, content, details, instruction, buttons, QString(), checked,
                                openExpanded);
}

int TaskDialogInfo(QWidget* parent, const QString& instruction, const QString& content, const QString& details,
                   bool openExpanded)
{
    TQorvTaskDialog dlg;
    dlg.ParentWindow = parent;
    if (!dlg.OwnDialogAvailable())
        return dlg.ShowInfoMessage(instruction, content, details);
    dlg.ClearAll();
    dlg.Title = QApplication::applicationName();
    dlg.Icon = tdiInformation;
    dlg.Instruction = instruction;
    dlg.Content = content;
    dlg.Expandedtext = details;
    // Must follow ClearAll, which sets Options anew; with |= the links stay switched on.
    if (openExpanded)
        dlg.Options |= doOpenExpanded;
    return dlg.Execute();
}

int TaskDialogHinweis(QWidget* parent, const QString& instruction, const QString& content, const QString& details,
                      const QString& checkText, bool& checked)
{
    TQorvTaskDialog dlg;
    dlg.ParentWindow = parent;
    dlg.Title = QStringLiteral("Hinweis");
    dlg.Instruction = instruction;
    dlg.Content = content;
    dlg.Expandedtext = details;
    dlg.ExpandControlText = QStringLiteral("Details verbergen");
    dlg.CollapseControlText = QStringLiteral("Details anzeigen");
    dlg.Options = doHyperlinks;
    dlg.Verificationtext = checkText;
    dlg.DefaultCheckboxChecked = checked;
    dlg.CommonButtons = tcbOK;
    const int result = dlg.Execute();
    // On the message box path or after a failure VerifyResult still holds the value passed in, so
    // the caller's flag does not change then.
    checked = dlg.VerifyResult;
    return result;
}

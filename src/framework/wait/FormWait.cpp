/*
 * Implements the wait window behind the TWaitWindow and TWaitPresenter interfaces. The presenter
 * builds a TFormWait, sets its cancel options, shows it and returns a handle that owns it; texts,
 * progress and the cancel flag pass through that handle. The dialog does not close itself: Escape,
 * the close box and the button set abgebrochen and call OnCancel, and the work in progress has to
 * read the flag. Destroying the handle removes the window.
 */
#include "FormWait.h"

#include "Drawing.h"
#include "ExceptionText.h"
#include "MessageDlg.h"
#include "WaitDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <exception>

namespace {

int screenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 96 dpi is the fallback when there is no screen.
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

// One open wait window.
class TFormWaitWindow final : public TWaitWindow {
public:
    // Takes ownership of the form. A popup parent may delete it earlier, as Qt parents delete
    // their children; the QPointer then turns null, setters do nothing and getters return 0, false
    // or null.
    explicit TFormWaitWindow(TFormWait* form) : m_form(form) {}
    ~TFormWaitWindow() override
    {
        if (m_form) {
            m_form->hide();
            delete m_form.data();
        }
    }
    TFormWaitWindow(const TFormWaitWindow&) = delete;
    TFormWaitWindow& operator=(const TFormWaitWindow&) = delete;

    void SetText1(const QString& text) override
    {
        if (m_form)
            m_form->SetMessage1(text);
    }
    void SetText2(const QString& text) override
    {
        if (m_form)
            m_form->SetMessage2(text);
    }
    void SetProgress(int bar, int position) override
    {
        if (m_form)
            m_form->SetProgress(bar, position);
    }
    int Progress(int bar) const override
    {
        return m_form ? m_form->Progress(bar) : 0;
    }
    bool Abgebrochen() const override { return m_form && m_form->abgebrochen; }
    void SetAbgebrochen(bool value) override
    {
        if (m_form)
            m_form->abgebrochen = value;
    }
    bool IsVisible() const override { return m_form && m_form->isVisible(); }
    void SetCaption(const QString& text) override
    {
        if (m_form)
            m_form->setWindowTitle(text);
    }
    void SetCancelButtonCaption(const QString& text) override
    {
        if (m_form) {
            m_form->SetCancelCaption(text);
        }
    }
    void SetPopupParent(QObject* parent) override
    {
        if (!m_form)
            return;
        // Null or an object that is no widget leaves the form without a parent.
        auto* widget = qobject_cast<QWidget*>(parent);
        const bool visible = m_form->isVisible();
        // The flags are passed along because setParent without them would turn the dialog into an
        // embedded child widget. Reparenting also hides it, hence the show() below for a form that
        // was visible.
        m_form->setParent(widget, m_form->windowFlags());
        if (visible)
            m_form->show();
    }
    QObject* PopupParent() const override { return m_form ? m_form->parentWidget() : nullptr; }
    void ProcessEvents() override { QCoreApplication::processEvents(); }

private:
    QPointer<TFormWait> m_form;
};

class TFormWaitPresenter final : public TWaitPresenter {
public:
    std::unique_ptr<TWaitWindow> OpenWindow(const TWaitWindowSetup& setup) override
    {
        auto* form = new TFormWait(screenDpi(), setup.progressBar, setup.progressBar2, setup.designHeight);
        // Must be set before show(), because showEvent reads it to decide whether the button
        // appears.
        form->CancelButton = setup.cancelButton;
        form->OnCancel = setup.onCancel;
        form->show();
        return std::make_unique<TFormWaitWindow>(form);
    }
    void RestoreCursor() override
    {
        // Override cursors form a stack, and one restore removes one entry; the loop runs until
        // none is left.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
};

}  // namespace

// Lays out the dialog from design pixels that s() scales to the given dpi. Both bars exist even
// when hidden, so SetProgress works on either. The size is fixed, so no layout is needed.
TFormWait::TFormWait(int dpi, bool progressBar, bool progressBar2, int designHeight, QWidget* parent)
    : QDialog(parent)
{
    const auto s = [dpi](int px) { return ScaleFromDesign(px, dpi); };
    setObjectName(QStringLiteral("FormWait"));
    setWindowTitle(QStringLiteral("Bitte warten"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(s(440), s(designHeight));
    setCursor(Qt::WaitCursor);

    MessageText1 = new QLabel(this);
    MessageText1->setObjectName(QStringLiteral("MessageText1"));
    // Plain text, so that markup characters in a message appear as they are.
    MessageText1->setTextFormat(Qt::PlainText);
    MessageText1->setAlignment(Qt::AlignCenter);
    MessageText1->setGeometry(s(7), s(20), s(426), s(21));
    MessageText2 = new QLabel(this);
    MessageText2->setObjectName(QStringLiteral("MessageText2"));
    MessageText2->setTextFormat(Qt::PlainText);
    MessageText2->setAlignment(Qt::AlignCenter);
    MessageText2->setGeometry(s(7), s(50), s(426), s(21));

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setAccessibleName(QStringLiteral("Fortschritt"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setGeometry(s(4), s(85), s(431), s(17));
    ProgressBar->setVisible(progressBar);
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setAccessibleName(QStringLiteral("Fortschritt 2"));
    ProgressBar2->setTextVisible(false);
    ProgressBar2->setGeometry(s(4), s(115), s(431), s(17));
    ProgressBar2->setVisible(progressBar2);

    BtnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAccessibleName(QStringLiteral("Abbrechen"));
    // The button would otherwise inherit the wait cursor of the dialog.
    BtnCancel->setCursor(Qt::ArrowCursor);
    // Anchored to the bottom: 112 of the designed 184.
    BtnCancel->setGeometry(s(170), s(designHeight - 72), s(89), s(26));
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        // Set before the callback, so OnCancel already sees the flag, and it stays set if the
        // callback throws. The exception is caught here because Qt does not support exceptions
        // leaving a slot.
        abgebrochen = true;
        try {
            if (OnCancel)
                OnCancel();
        } catch (const std::exception& e) {
            ShowErrorMsg(ExceptionText(e));
        }
    });
}

void TFormWait::reject()
{
    // Escape and the close box act as the cancel button; only EndWait closes the window.
    if (CancelButton)
        BtnCancel->click();
}

// The event is refused first, so the window stays open whether or not cancelling is offered.
void TFormWait::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

void TFormWait::showEvent(QShowEvent* event)
{
    BtnCancel->setVisible(CancelButton);
    // Centred on the part of the primary screen that is free of task bars. With 1920 x 1040
    // available from 0,0 and a form of 440 x 184, the centres 959,519 and 219,91 give the position
    // 740,428. It runs on each show, so also after a change of parent.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

// Creates just the presenter; a form is built when OpenWindow is called.
void InstallWaitDialog() { SetWaitPresenter(std::make_unique<TFormWaitPresenter>()); }

void TFormWait::SetMessage1(const QString& text) { MessageText1->setText(text); }
void TFormWait::SetMessage2(const QString& text) { MessageText2->setText(text); }

void TFormWait::SetCancelCaption(const QString& text)
{
    BtnCancel->setText(text);
    // The accessible name was set explicitly in the constructor and would not follow the new text.
    BtnCancel->setAccessibleName(text);
}

// A negative position switches to the busy bar, and the next one from 0 up restores the range 0 to
// 100. QProgressBar ignores values outside its range, so 120 leaves the bar where it was. A bar
// number that progressBar does not know has no effect.
void TFormWait::SetProgress(int bar, int position)
{
    if (QProgressBar* b = progressBar(bar)) {
        // a range of 0 .. 0 is the style's busy bar
        b->setRange(0, position < 0 ? 0 : 100);
        if (position >= 0)
            b->setValue(position);
        // Painted at once, since the caller may be busy and not return to the event loop soon.
        b->repaint();
    }
}

int TFormWait::Progress(int bar) const
{
    const QProgressBar* b = progressBar(bar);
    return b ? b->value() : 0;
}

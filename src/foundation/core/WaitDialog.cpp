/*
 * Passes texts, progress and cancel state from busy code to a wait window opened by a replaceable
 * presenter. The presenter lives in one process-wide slot. BeginWait asks it for a window, which
 * m_window then owns until EndWait or the dialog's destruction. While m_window is null, the two
 * text setters still store their text, but the other setters here drop the value and the getters
 * answer 0, false or null.
 */
#include "WaitDialog.h"

namespace {

// As a local static the slot is built on first use, so it is ready even for code that runs during
// static initialization.
std::unique_ptr<TWaitPresenter>& presenterSlot()
{
    static std::unique_ptr<TWaitPresenter> presenter;
    return presenter;
}

}  // namespace

std::unique_ptr<TWaitPresenter> SetWaitPresenter(std::unique_ptr<TWaitPresenter> presenter)
{
    std::unique_ptr<TWaitPresenter> previous = std::move(presenterSlot());
    presenterSlot() = std::move(presenter);
    return previous;
}

TWaitPresenter* WaitPresenter() { return presenterSlot().get(); }

TWaitDialog::TWaitDialog() = default;

TWaitDialog::~TWaitDialog() = default;

// Calls do not nest: a second call while the window is open is dropped together with its message,
// and the first EndWait closes the window.
void TWaitDialog::BeginWait(const QString& msg)
{
    if (!m_enabled || m_window || !WaitPresenter())
        return;
    TWaitWindowSetup setup;
    setup.cancelButton = m_cancelButton;
    setup.progressBar = m_progressBar;
    setup.progressBar2 = m_progressBar2;
    setup.designHeight = m_progressBar2 ? 219 : 184;
    // This is a copy, so a handler given to SetOnCancel later reaches only the next window.
    setup.onCancel = m_onCancel;
    m_window = WaitPresenter()->OpenWindow(setup);
    if (!m_window)
        return;
    SetText1(msg);
    m_window->SetAbgebrochen(false);
}

void TWaitDialog::EndWait()
{
    if (!m_enabled)
        return;
    // The cursor is restored even when no window was open, as long as a presenter is installed.
    if (TWaitPresenter* presenter = WaitPresenter())
        presenter->RestoreCursor();
    m_window.reset();
}

void TWaitDialog::SetText1(const QString& text)
{
    m_text1 = text;
    if (m_window) {
        m_window->SetText1(text);
        m_window->ProcessEvents();
    }
}

void TWaitDialog::SetText2(const QString& text)
{
    m_text2 = text;
    if (m_window) {
        m_window->SetText2(text);
        m_window->ProcessEvents();
    }
}

int TWaitDialog::ProgressBarPosition() const { return m_window ? m_window->Progress(1) : 0; }

int TWaitDialog::ProgressBarPosition2() const { return m_window ? m_window->Progress(2) : 0; }

void TWaitDialog::SetProgressBarPosition(quint16 value)
{
    if (m_window)
        m_window->SetProgress(1, value);
}

void TWaitDialog::SetProgressBarBusy()
{
    // Busy needs its own method: the position setters take a quint16 and so can never pass the
    // negative value that stands for it.
    if (m_window)
        m_window->SetProgress(1, -1);
}

void TWaitDialog::SetProgressBarPosition2(quint16 value)
{
    if (m_window)
        m_window->SetProgress(2, value);
}

bool TWaitDialog::Cancel() const { return m_window && m_window->Abgebrochen(); }

void TWaitDialog::SetCancel(bool value)
{
    if (m_window)
        m_window->SetAbgebrochen(value);
}

bool TWaitDialog::Visible() const { return m_window && m_window->IsVisible(); }

void TWaitDialog::SetCaption(const QString& text)
{
    if (m_window)
        m_window->SetCaption(text);
}

void TWaitDialog::SetCancelButtonCaption(const QString& text)
{
    if (m_window)
        m_window->SetCancelButtonCaption(text);
}

void TWaitDialog::SetPopupParent(QObject* parent)
{
    if (m_window)
        m_window->SetPopupParent(parent);
}

QObject* TWaitDialog::PopupParent() const { return m_window ? m_window->PopupParent() : nullptr; }

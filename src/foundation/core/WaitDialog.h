#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;

// What the wait window is opened with.
struct TWaitWindowSetup {
    bool cancelButton = true;
    bool progressBar = false;
    bool progressBar2 = false;
    int designHeight = 184;  // pixels at 96 dpi; the presenter scales it to the screen
    std::function<void()> onCancel;
};

// One open wait window, drawn by the presenter.
class TWaitWindow {
public:
    virtual ~TWaitWindow() = default;
    virtual void SetText1(const QString& text) = 0;
    virtual void SetText2(const QString& text) = 0;
    // bar 1 or 2; the bar is repainted at once. A position below 0 shows the bar busy, for work
    // that cannot tell how far it got; the next position at or above 0 ends that.
    virtual void SetProgress(int bar, int position) = 0;
    virtual int Progress(int bar) const = 0;
    // The cancel button was pressed ("abgebrochen").
    virtual bool Abgebrochen() const = 0;
    virtual void SetAbgebrochen(bool value) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetCaption(const QString& text) = 0;
    virtual void SetCancelButtonCaption(const QString& text) = 0;
    virtual void SetPopupParent(QObject* parent) = 0;
    virtual QObject* PopupParent() const = 0;
    // Lets pending events through so the window repaints and its cancel button can be
    // pressed while the caller stays busy.
    virtual void ProcessEvents() = 0;
};

// Opens wait windows; the framework installs its widget presenter, tests a recording one.
class TWaitPresenter {
public:
    virtual ~TWaitPresenter() = default;
    // Creates the window and shows it modelessly.
    virtual std::unique_ptr<TWaitWindow> OpenWindow(const TWaitWindowSetup& setup) = 0;
    // The screen cursor goes back to the default.
    virtual void RestoreCursor() = 0;
};

// Installs the presenter and returns the one installed before. Without a presenter BeginWait
// shows nothing.
std::unique_ptr<TWaitPresenter> SetWaitPresenter(std::unique_ptr<TWaitPresenter> presenter);
TWaitPresenter* WaitPresenter();

// Shows that the program is busy: between BeginWait and EndWait a small window with two lines
// of text, up to two progress bars and a cancel button whose state the busy code polls.
class TWaitDialog final {
public:
    TWaitDialog();
    ~TWaitDialog();
    TWaitDialog(const TWaitDialog&) = delete;
    TWaitDialog& operator=(const TWaitDialog&) = delete;

    // Nothing when disabled or already open.
    void BeginWait(const QString& msg);
    // Nothing when disabled; otherwise the cursor goes back to the default and the window closes.
    void EndWait();

    QString Text1() const { return m_text1; }
    QString Text2() const { return m_text2; }
    // Stored; an open window shows the text at once.
    void SetText1(const QString& text);
    void SetText2(const QString& text);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    bool ProgressBar() const { return m_progressBar; }
    void SetProgressBar(bool value) { m_progressBar = value; }
    bool ProgressBar2() const { return m_progressBar2; }
    void SetProgressBar2(bool value) { m_progressBar2 = value; }
    bool CancelButton() const { return m_cancelButton; }
    void SetCancelButton(bool value) { m_cancelButton = value; }
    void SetOnCancel(std::function<void()> handler) { m_onCancel = std::move(handler); }

    // 0 without a window.
    int ProgressBarPosition() const;
    int ProgressBarPosition2() const;
    void SetProgressBarPosition(quint16 value);
    void SetProgressBarPosition2(quint16 value);
    void ResetProgress() { SetProgressBarPosition(0); }
    // The first bar busy (no share known) until the next position.
    void SetProgressBarBusy();

    // The cancel button was pressed; false without a window.
    bool Cancel() const;
    void SetCancel(bool value);
    bool Cancelled() const { return Cancel(); }
    bool Visible() const;
    // Without a window these do nothing (PopupParent gives null).
    void SetCaption(const QString& text);
    void SetCancelButtonCaption(const QString& text);
    void SetPopupParent(QObject* parent);
    QObject* PopupParent() const;

    // Progress events of the database layer; Continue is never touched.
    void OnProgress(quint16 percentDone) { SetProgressBarPosition(percentDone); }
    void OnEDBProgress(quint16 percentDone) { SetProgressBarPosition(percentDone); }
    void OnEDBProgress2(quint16 percentDone) { SetProgressBarPosition2(percentDone); }

private:
    QString m_text1;
    QString m_text2;
    bool m_progressBar = false;
    bool m_progressBar2 = false;
    bool m_enabled = true;
    bool m_cancelButton = true;
    std::function<void()> m_onCancel;
    std::unique_ptr<TWaitWindow> m_window;
};

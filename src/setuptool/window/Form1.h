#pragma once

#include "SetupView.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;
class TSetupRun;

// The set-up tool's one window: two status lines and a progress bar. Once shown, its timer
// runs all steps of the run and the window reports the exit code through finished().
class TForm1 final : public QWidget, public TSetupView {
    Q_OBJECT
public:
    // The window becomes the run's view while it lives.
    explicit TForm1(TSetupRun& run, QWidget* parent = nullptr);
    ~TForm1() override;

    QLabel* MessageText1() const { return m_message1; }
    QLabel* MessageText2() const { return m_message2; }
    QProgressBar* ProgressBar() const { return m_progress; }
    int ExitCode() const { return m_exitCode; }

    void SetCaption(const QString& text) override;
    void SetMessage1(const QString& text) override;
    void SetMessage2(const QString& text) override;
    void SetProgress(int percent) override;
    bool AskYesNo(const QString& question) override;
    void OpenCleanUp() override;
    bool CanAsk() const override { return true; }
    void ShowError(const QString& text) override;
    void ProcessEvents() override;

Q_SIGNALS:
    void finished(int exitCode);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();

    TSetupRun& m_run;
    QLabel* m_message1 = nullptr;
    QLabel* m_message2 = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_timer1 = nullptr;
    int m_exitCode = 0;
};

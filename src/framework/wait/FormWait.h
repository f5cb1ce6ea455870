#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The wait window "Bitte warten": two lines of text, up to two progress bars and a cancel
// button. It is shown modelessly but application-modal, so the events processed while the
// busy code runs can only reach its cancel button.
class TFormWait final : public QDialog {
    Q_OBJECT
public:
    // designHeight: pixels at 96 dpi, scaled to dpi.
    TFormWait(int dpi, bool progressBar, bool progressBar2, int designHeight, QWidget* parent = nullptr);

    bool abgebrochen = false;  // the cancel button was pressed
    bool CancelButton = true;  // show the cancel button
    std::function<void()> OnCancel;

    void reject() override;

    void SetMessage1(const QString& text);
    void SetMessage2(const QString& text);
    void SetCancelCaption(const QString& text);
    // bar 2: the second bar; any other: the first.
    void SetProgress(int bar, int position);
    int Progress(int bar) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* progressBar(int bar) const { return bar == 2 ? ProgressBar2 : ProgressBar; }

    QLabel* MessageText1 = nullptr;
    QLabel* MessageText2 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QPushButton* BtnCancel = nullptr;
};

// Makes TFormWait the presenter of TWaitDialog; the program calls it once at start.
void InstallWaitDialog();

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

    QLabel* MessageText1 = nullptr;
    QLabel* MessageText2 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QPushButton* BtnCancel = nullptr;

    bool abgebrochen = false;  // the cancel button was pressed
    bool CancelButton = true;  // show the cancel button
    std::function<void()> OnCancel;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// Makes TFormWait the presenter of TWaitDialog; the program calls it once at start.
void InstallWaitDialog();

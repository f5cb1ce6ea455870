#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;

// The generic OK / Cancel / Help dialog; the program creates one at start.
class TStdDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TStdDialog(QWidget* parent = nullptr);

    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }

private:
    int m_helpContext = 0;

    QGroupBox* GroupBox1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};

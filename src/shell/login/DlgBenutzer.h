#pragma once

#include <QDialog>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTcpSocket;

// "Benutzer": the computers working with the program, as the program's server lists them over
// the shell's link; without a connected link only this computer.
class TDlgBenutzer final : public QDialog {
    Q_OBJECT
public:
    // link: the shell's server link (may be null or unconnected); not owned.
    explicit TDlgBenutzer(QTcpSocket* link, QWidget* parent = nullptr);

    // Fills the list again (done on showing and by "Liste Aktualisieren").
    void FillList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* GroupBox = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* BtnAktualisieren = nullptr;
    QPushButton* BtnPruefen = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnHilfe = nullptr;

    void checkClicked();

    QTcpSocket* m_link;
};

// Shows the dialog modally over the link; the modal result.
int RunDlgBenutzer(QTcpSocket* link, QWidget* parent);

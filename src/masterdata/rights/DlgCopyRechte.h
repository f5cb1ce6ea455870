#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TPopFormButton;
class TPopUpForm;
class TRechteWork;

// "Rechte übertragen": copies the rights of one employee to others. OK needs the full right on
// the employee window; the copy is one transaction (see RechteKopieren).
class TDialogCopyRechte final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogCopyRechte(TRechteWork& rw, QWidget* parent = nullptr);

    QString VonMa() const;
    void SetVonMa(const QString& kuerzel);
    QString NachMa() const;
    void SetNachMa(const QString& kuerzel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPopUpForm* createVonPicker(QWidget* owner);
    TPopUpForm* createNachPicker(QWidget* owner);
    void namenZeigen();
    void ok();

    TRechteWork& m_rw;
    QString m_popUpKey;

    QLineEdit* EditVon = nullptr;
    QLineEdit* EditNach = nullptr;
    TPopFormButton* BtnVon = nullptr;
    TPopFormButton* BtnNach = nullptr;
    QLabel* LabelVonName = nullptr;
    QLabel* LabelNachName = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

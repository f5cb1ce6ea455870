#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TPopFormButton;
class TPopUpForm;

// "Wahl Mitarbeiter": the employee a full-day absence is written for, typed or picked.
class TDialogWahlMA final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogWahlMA(QWidget* parent = nullptr);

    QString Kuerzel() const;
    void SetKuerzel(const QString& kuerzel);
    void SetHeadertext(const QString& text);

private:
    TPopUpForm* createPicker(QWidget* owner);

    QString fHeaderText;

    QLabel* lbHeader = nullptr;
    QLineEdit* EditMA = nullptr;
    TPopFormButton* PopFormBtnUser = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

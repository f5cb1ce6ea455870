#pragma once

#include "PopUpForm.h"

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;

// The level picker of the project windows: "Voll", "nur Lesen", "Nein" and a box that takes
// the order sum (type 0) or the overview (type 1) away from the two first levels.
class TPopUpFormWahlPrjRechte final : public TPopUpForm {
    Q_OBJECT
public:
    enum TTyp { tProjekt = 0, tResPlan = 1 };
    TPopUpFormWahlPrjRechte(QWidget* owner, TTyp typ);

    void SetWert(int value);
    int Wert() const;
    QString ResultText() const override { return QString::number(Wert()); }
    TPopupAccept AcceptRule() const override { return TPopupAccept::OnlyOk; }

protected:
    bool FormKeyPress(QKeyEvent* event) override;

private:
    QListWidget* ListBox = nullptr;
    QCheckBox* cbOhne = nullptr;
    QPushButton* BtnOK = nullptr;
};

// The project-overview picker: "Voll", "nur Einstellungen", "Nein" and the parts of the
// overview the user may see.
class TPopUpFormWahlPrjUebersRechte final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopUpFormWahlPrjUebersRechte(QWidget* owner);

    void SetWert(int value);
    int Wert() const;
    QString ResultText() const override { return QString::number(Wert()); }
    TPopupAccept AcceptRule() const override { return TPopupAccept::OnlyOk; }

protected:
    bool FormKeyPress(QKeyEvent* event) override;

private:
    void enableBoxes();
    QList<QPair<QCheckBox*, int>> boxes() const;

    QListWidget* ListBox = nullptr;
    QGroupBox* GroupBereiche = nullptr;
    QCheckBox* cbMain = nullptr;
    QCheckBox* cbKostVert = nullptr;
    QCheckBox* cbColKosten = nullptr;
    QCheckBox* cbChartK = nullptr;
    QCheckBox* cbChartV = nullptr;
    QCheckBox* cbChartR = nullptr;
    QCheckBox* cbBudget = nullptr;
    QPushButton* BtnOK = nullptr;
};

#pragma once

#include "PopUpForm.h"

#include <QHash>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class TFavWorkPrj;
class TFrameWahlProjekt;
class TPrjTreeItem;

// The search bar, closed-projects box and remembered search options the project pickers share.
class TPrjPopUpFormCustom : public TPopUpForm {
    Q_OBJECT
public:
    TPrjPopUpFormCustom(QWidget* AOwner, const QString& aFilter, const QString& formName, const QSize& designSize);

    QString Filter;  // the caller's condition
    bool ShowCheckboxAbgeschl() const { return fShowCheckboxAbgeschl; }
    void SetShowCheckboxAbgeschl(bool on) { fShowCheckboxAbgeschl = on; }
    bool ShowAbgeschl() const { return fShowAbgeschl; }
    void SetShowAbgeschl(bool on) { fShowAbgeschl = on; }
    void SetIndex(const QString& value) override;

protected:
    // Both pickers: search fields, options, closed projects, the tree and its preselection.
    void showSearchAndTree();
    bool FormKeyPress(QKeyEvent* event) override;
    void LoadPopupSettings(TExtIniFile& ini) override;
    void SavePopupSettings(TExtIniFile& ini) override;
    QWidget* searchBar() const { return m_searchBar; }

    bool fSearchOnlyFromStart = false;
    bool fAllwaysShowSubProj = false;
    int SuchFeldIndex = 0;
    bool DocbAbgeschlClick = false;  // the box reacts only once the picker is shown
    bool fShowCheckboxAbgeschl = false;
    bool fShowAbgeschl = false;
    bool m_alwaysSaveShowAbgeschl = true;

private:
    void runSearch();

    QWidget* m_searchBar = nullptr;

protected:
    TFrameWahlProjekt* FrameWahlProjekt = nullptr;
    QCheckBox* cbAbgeschl = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label14 = nullptr;
    QComboBox* cbSuchFeld = nullptr;
    QLabel* Label17 = nullptr;
    QLineEdit* EditSuch = nullptr;
    QPushButton* btnCloseSuche = nullptr;
    QPushButton* btnOpt = nullptr;
    QMenu* pmSuch = nullptr;
    QAction* mpGanz = nullptr;
    QAction* mpAnfang = nullptr;
    QAction* mpUnterPrj = nullptr;
};

// Chooses one project; with favourites they come first on their own tab. The chosen project
// goes to the head of the user's last-used list.
class TPopUpFormWahlPrjTree final : public TPrjPopUpFormCustom {
    Q_OBJECT
public:
    TPopUpFormWahlPrjTree(QWidget* AOwner, const QString& aFilter);

    // The chosen project after the close; a node of the process-wide tree.
    TPrjTreeItem* SelectedPrj() const { return fSelectedPrj; }
    const TFavWorkPrj* fw() const;
    void SetFw(TFavWorkPrj* value);  // not owned
    // A closed project as the current value shows closed projects, so that it is found.
    void SetIndexToPopupKey(const QString& aIndex, const QString& aPopUpKey) override;
    QString ResultText() const override;

protected:
    void FormShow() override;
    void LoadPopupSettings(TExtIniFile& ini) override;
    void SavePopupSettings(TExtIniFile& ini) override;
    void DeliverResult() override;

private:
    TPrjTreeItem* chosen() const;

    TPrjTreeItem* fSelectedPrj = nullptr;
    TFavWorkPrj* fFavWorkSave = nullptr;

    QLabel* LabelProjBez = nullptr;  // shows the chosen project's description when set
    QTabBar* TabControl = nullptr;
    QPushButton* btnAktualisieren = nullptr;
};

// Checks several projects ("Wahl Projekte") and returns their numbers comma-separated.
class TPopUpFormWahlPrjTreeMulti final : public TPrjPopUpFormCustom {
    Q_OBJECT
public:
    TPopUpFormWahlPrjTreeMulti(QWidget* AOwner, const QString& aFilter);

    bool UseSelectedPrj() const { return fUseSelectedPrj; }
    void SetUseSelectedPrj(bool on) { fUseSelectedPrj = on; }
    const TFavWorkPrj* fw() const;
    void SetFw(const TFavWorkPrj* value);
    const QHash<QString, bool>& ChangedList() const;
    QString SelectedPrj() const;
    void SetSelectedPrj(const QString& text);
    void FillChangedList();
    QString ResultText() const override;

protected:
    void FormShow() override;
    void DeliverResult() override;

private:
    bool fUseSelectedPrj = true;

    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnOK = nullptr;
};

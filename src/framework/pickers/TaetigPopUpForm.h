#pragma once

#include "PopUpForm.h"
#include "TaetigItem.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class TFavWorkTaetig;
class TFrameGridTaetigkeiten;

// Chooses an activity from the grouped activity list, searched by description or remark,
// optionally from the user's favourites. It returns the description or the abbreviation,
// whichever the caller's field holds; with abbreviations a group may be chosen as well. The
// chosen activity goes to the head of the user's last-used list.
class TPopUpFormWahlTaetig final : public TPopUpForm {
    Q_OBJECT
public:
    TPopUpFormWahlTaetig(QWidget* AOwner, const QString& aFilter);

    bool CloseOnClick = true;
    QString Filter;        // the caller's condition on the activities
    bool Expanded = true;  // groups shown expanded
    TFavWorkTaetig* fw = nullptr;  // not owned; set before the picker is shown

    TPopupTaetigTyp PopUpTaetigTyp() const { return m_popUpTaetigTyp; }
    void SetPopUpTaetigTyp(TPopupTaetigTyp typ) { m_popUpTaetigTyp = typ; }
    // Of the chosen activity; empty when the selected row is no valid choice.
    QString Bezeich() const;
    QString Bemerkung() const;
    QString ResultText() const override;

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent* event) override;
    void LoadPopupSettings(TExtIniFile& ini) override;
    void SavePopupSettings(TExtIniFile& ini) override;
    void DeliverResult() override;

private:
    // The selected row when it may be chosen, else null.
    const TTaetigItem* validSelection() const;
    bool hasFavourites() const;
    void loadGrid(bool favourites);
    void searchChanged();
    void setSearchFromStart(bool on);
    void treeMouseUp(const QPoint& pos);

    TPopupTaetigTyp m_popUpTaetigTyp = pttBezeich;
    bool m_searchOnlyFromStart = false;
    int m_searchFieldIndex = 0;

    QTabBar* TabControl = nullptr;
    TFrameGridTaetigkeiten* FrameGridTaetig = nullptr;
    QPushButton* btnExpandAll = nullptr;
    QPushButton* btnCollapseAll = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label14 = nullptr;
    QComboBox* cbSuchFeld = nullptr;
    QLabel* Label17 = nullptr;
    QLineEdit* EditSuchNr = nullptr;
    QPushButton* btnCloseSuche = nullptr;
    QPushButton* btnOpt = nullptr;
    QMenu* pmSuch = nullptr;
    QAction* mpGanz = nullptr;
    QAction* mpAnfang = nullptr;
};

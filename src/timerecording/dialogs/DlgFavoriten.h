#pragma once

#include "FavWork.h"

#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTreeView;
class TFrameGridTaetigkeiten;
class TFrameWahlProjekt;
class TPopFormButton;
class TPopUpForm;
class TPrjTreeModel;
class TPrjTreePopup;

// "Favoriten": for one user at a time, which projects and which activities the pickers offer
// (none, by filter, ticked one by one, or the last used), with a preview of each picker.
// Nothing is stored before OK or a confirmed switch to another user.
class TDialogFavoriten final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogFavoriten(QWidget* parent = nullptr);
    ~TDialogFavoriten() override;

    QString RechteFilterR;
    QString RechteFilterW;
    QString PrjFilter;
    QString TaetigFilter;

    QString Ma() const { return m_ma; }
    bool Changed() const { return m_changed; }
    TFavWorkPrj& FwPrj() const { return *m_fwPrj; }
    TFavWorkTaetig& FwTaetig() const { return *m_fwTaetig; }

    // The projects the preview shows, in view order.
    QStringList PreviewPrj() const;
    // After the employee picker chose another user: asks about unsaved changes, then loads the
    // user's favourites. False when the change was refused (saving failed).
    bool SwitchUser(const QString& kuerzel);
    // Both areas for the user, after the write-filter check; false (text 2278) when refused.
    bool SaveFavoriten();

    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage(int area, QWidget* page);
    void loadUser();
    void showTyp(int area, TFavtyp typ);
    void kindClicked(int area, TFavtyp typ);
    void fillPrjPreview();
    void fillTaetigPreview();
    void waehlen(int area);
    void showName();
    TFavWorkList& fw(int area) const;
    TPopUpForm* createUserPicker(QWidget* owner);

    QString m_ma;
    QString m_popUpKey;
    std::unique_ptr<TFavWorkPrj> m_fwPrj;
    std::unique_ptr<TFavWorkTaetig> m_fwTaetig;
    std::unique_ptr<TPrjTreePopup> m_preview;
    std::unique_ptr<TPrjTreeModel> m_previewModel;
    bool m_changed = false;
    bool m_shown = false;
    bool m_suppressChecks = false;

    QLineEdit* EditMa = nullptr;
    TPopFormButton* PopFormBtnUser = nullptr;
    QLabel* LabelName = nullptr;
    QTabWidget* PageControlFavBereich = nullptr;
    // per area (fbPrj, fbTaetig): the kind buttons in TFavtyp order and the sheets
    std::array<std::array<QRadioButton*, 4>, 2> rbFav{};
    std::array<QStackedWidget*, 2> PageControlTyp{};
    std::array<QPlainTextEdit*, 2> MemoFilter{};
    std::array<QPushButton*, 2> BtnWaehlen{};
    std::array<QSpinBox*, 2> EditMaxLast{};
    TFrameWahlProjekt* FrameWahlProjekt = nullptr;
    TFrameGridTaetigkeiten* fgtAlle = nullptr;
    QTreeView* vstPrjFav = nullptr;
    TFrameGridTaetigkeiten* fgtFav = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbrechen = nullptr;
    QPushButton* BtnHilfe = nullptr;
};

// Runs the dialog for the favourites command: mrOk after OK.
int RunDlgFavoriten(QWidget* parent, const QString& rechteFilterR, const QString& rechteFilterW,
                    const QString& prjFilter, const QString& taetigFilter);
// The favourites command: the filters from the rights of "FrmFav" (without an entry the user's
// own favourites), "FrmProj" and "FrmTaet", then the dialog.
int RunDlgFavoritenCommand(QWidget* parent);

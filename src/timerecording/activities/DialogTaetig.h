#pragma once

#include "VroChildForm.h"
#include "WindowTable.h"

class QAction;
class QComboBox;
class QEventLoop;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TFrameGridTaetigkeiten;

// The activities window "Tätigkeiten" around the activities grid: buttons that edit the list,
// a search bar, the window filter and the save on OK. Docked through the dispatcher, modal
// from the entry dialogs (ExecModal with a new description), or made only for its filter field.
class TDialogTaetig final : public TvroChildForm {
    Q_OBJECT
public:
    explicit TDialogTaetig(const TWindowRequest& request);
    ~TDialogTaetig() override;

    // The description of an activity the showing adds.
    void AddTaetig(const QString& taetig) { m_newTaetig = taetig; }
    QString GesamtFilter() const { return m_gesamtFilter; }
    bool Expanded() const { return m_expanded; }
    // Shows the window as a modal dialog; mrOk or mrCancel.
    int ExecModal();
    int ModalResult() const { return m_modalResult; }

    int GetDefaultWidth() override;
    int GetDefaultHeight() override;
    int GetFilterFieldsCount() override { return 1; }
    TFilterField* GetFilterField(int nr) override;
    void ApplyFilter() override;
    void DeleteFilter() override;
    void GroesseLesen2(TExtIniFile& RegIniFile) override;
    void GroesseSpeichern2(TExtIniFile& RegIniFile) override;
    void GroesseSpeichern(TExtIniTyp typ, const QString& FileName) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void formShow();
    void loadList();
    void refill();
    void newRow(bool insert);
    void okClicked();
    void closeWith(int result);
    void focusRow(const class TVstGridDataCustom* item, bool select);

    QString m_newTaetig;
    QString m_gesamtFilter;
    bool m_expanded = true;
    bool m_shown = false;
    int m_modalResult = 0;
    QEventLoop* m_loop = nullptr;

    TFrameGridTaetigkeiten* FrameGridTaetigkeiten = nullptr;
    QPushButton* BtnUp = nullptr;
    QPushButton* BtnDown = nullptr;
    QPushButton* BtnGruppe = nullptr;
    QPushButton* BtnSort = nullptr;
    QPushButton* BtnZeileAnf = nullptr;
    QPushButton* BtnZeileEinf = nullptr;
    QPushButton* BtnZeileLoeschen = nullptr;
    QPushButton* BtnExpand = nullptr;
    QPushButton* BtnCollapse = nullptr;
    QComboBox* cbSuchFeld = nullptr;
    QLineEdit* EditSuchNr = nullptr;
    QToolButton* btnCloseSuche = nullptr;
    QToolButton* btnOpt = nullptr;
    QMenu* pmSuch = nullptr;
    QAction* mpGanz = nullptr;
    QAction* mpAnfang = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbrechen = nullptr;
    QPushButton* BtnHilfe = nullptr;
};

// The entry dialog's "add activity": the activities window as a modal dialog centred on
// parent with the description added, the list under the activities' read filter; true after OK.
bool AddTaetigModal(QWidget* parent, const QString& taetig, const QString& readFilter = {});

// Registers "FrmTaet" in the window table.
void RegisterTaetigkeiten();

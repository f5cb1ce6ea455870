#pragma once

#include "StdUebersGrid.h"
#include "StdUebersQuery.h"
#include "VroChildForm.h"
#include "WindowTable.h"

#include <QTimer>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TDialogEinstCustom;
class TFrameWahlZeitraum;
class TPopFormButton;
class TPopUpForm;
class TSaveDlgValues;
class TZahlEdit;

// What "&Drucken" hands on: the filled tree (read, not owned) and the report's fields. The
// table report of the hours overview sets it at start; without it printing says it is missing.
using TStdUebersPrintHook = std::function<void(const TStdUebers& tree, const TStdUebersReportFelder& felder)>;
void SetStdUebersPrintHook(TStdUebersPrintHook hook);

// The hours overview "Stundenübersicht": recorded hours or costs summed per project or employee
// and month, with target hours and difference for one employee. Showing does not compute.
class TDialogStundenuebersicht final : public TvroChildForm {
    Q_OBJECT
public:
    explicit TDialogStundenuebersicht(const TWindowRequest& request);
    ~TDialogStundenuebersicht() override;

    const TStdUebers& StdUebers() const { return *m_stdUebers; }
    int LeftCellCol() const { return m_cells.leftCellCol; }
    QString KstNr() const { return m_kstNr; }
    // The choices as the query takes them.
    TStdUebersParams Params() const;
    // The day leavers are counted from; tests put in a fixed one.
    std::function<QDate()> Today;
    // How long a computation runs before the wait window opens (ms).
    int WaitDelayMs = 300;

    TChildCommands SupportedCommands() const override { return TChildCommand::Reload | TChildCommand::PrintPreview; }
    void Reload(const QString& PrjNr = {}) override;
    void PrintPreview() override;
    void Compute();

    int GetDefaultWidth() override;
    int GetDefaultHeight() override;
    void GroesseLesen2(TExtIniFile& RegIniFile) override;
    void GroesseSpeichern2(TExtIniFile& RegIniFile) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void formShow();
    void enableChoices();
    void fillGrids();
    // 0 .. 100, or busy (StdUebersBusy)
    void showProgress(int percent);
    void sendCommandStates();
    TPopUpForm* createMaPicker(QWidget* owner);
    TPopUpForm* createPrjPicker(QWidget* owner);

    std::unique_ptr<TStdUebers> m_stdUebers;
    std::unique_ptr<TSaveDlgValues> m_saveValues;
    std::unique_ptr<TDialogEinstCustom> m_einst;
    TStdUebersCells m_cells;
    QString m_kstNr;
    bool m_shown = false;
    // A typed employee computes once the key's event is handled: the key (or a screen reader's
    // change of the text) gets its answer at once, and several keys in a row compute once.
    QTimer m_typedCompute;
    bool m_computing = false;
    bool m_computeAgain = false;
    bool m_kuerzelFest = false;

    TFrameWahlZeitraum* FrameZeitraum = nullptr;
    QWidget* PanelEinst = nullptr;  // holds the settings-profile bar
    QTabWidget* PageControl = nullptr;
    QGroupBox* GroupLinks = nullptr;
    QRadioButton* rbLeftColProj = nullptr;
    QRadioButton* rbLeftColMa = nullptr;
    QCheckBox* cbBezeich = nullptr;
    QGroupBox* GroupProjekt = nullptr;
    QRadioButton* rbAlleProj = nullptr;
    QRadioButton* rbEinProj = nullptr;
    QLineEdit* EditProjekt = nullptr;
    TPopFormButton* pfbPrj = nullptr;
    QCheckBox* cbSubProj = nullptr;
    QGroupBox* GroupMa = nullptr;
    QRadioButton* rbAlleMa = nullptr;
    QRadioButton* rbEinMa = nullptr;
    QLineEdit* EditMa = nullptr;
    TPopFormButton* pfbMa = nullptr;
    QCheckBox* cbAusgeschiedene = nullptr;
    QGroupBox* GroupInhalt = nullptr;
    QRadioButton* rbInhaltStd = nullptr;
    QRadioButton* rbInhaltKosten = nullptr;
    QPushButton* btnStart = nullptr;
    QLineEdit* EditReportTitel = nullptr;
    QLineEdit* EditReportSubTitel = nullptr;
    TZahlEdit* EditBreiteBez = nullptr;
    TZahlEdit* EditBreiteMon = nullptr;
    TZahlEdit* EditBreiteLinks = nullptr;
    QRadioButton* RbHoch = nullptr;
    QRadioButton* RbQuer = nullptr;
    TStdUebersGrid* Stringgrid = nullptr;  // the result grid
    QTableWidget* StringgridSum = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* BtnDrucken = nullptr;
    QPushButton* BtnOK = nullptr;
};

// Registers "FrmStd1" in the window table.
void RegisterStundenuebersicht();

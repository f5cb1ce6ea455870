#pragma once

#include "DlgPlannerItemCustom.h"
#include "VroTypes.h"

#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QRadioButton;
class TFrameProjektparameter;
class TMySpinButton;
class TProjParamValues;
class TSaveDlgValues;
class TZeitAufw;

// The dialog in which one calendar entry is entered or edited: its kind, the pause inside a
// work entry, the task, the time parameters and which inputs a new entry keeps from the last
// one. OK checks the fields, naming the one at fault, then asks before an entry crosses
// midnight and runs the caller's OnSave while the dialog is still open; the calendar saves
// there and writes the parameters read before (ParameterValues) inside its own transaction, so
// that the entry and its parameters are written together.
class TDialogPlannerItemZeit : public TDialogPlannerItemCustom {
    Q_OBJECT
public:
    explicit TDialogPlannerItemZeit(QWidget* parent = nullptr);
    ~TDialogPlannerItemZeit() override;

    TZeitTyp Typ() const { return fTyp; }
    void SetTyp(TZeitTyp value);
    bool ParameterVisible() const { return fParameterVisible; }
    void SetParameterVisible(bool on);
    // The budget comparison does not exist in this program: always false.
    bool BudgetVisible() const { return false; }
    void SetBudgetVisible(bool) {}
    int ItemID() const { return fItemID; }
    void SetItemID(int id) { fItemID = id; }
    // Hours of the pause edit; a text that is no time gives 0.
    double PauseStd() const;
    void SetPauseStd(double hours);
    // Time of day of the pause start; null when the pause lies in the middle of the entry.
    QTime PauseStart() const;
    void SetPauseStart(const QTime& time);
    QDate AktDate() const { return fAktDate; }
    void SetAktDate(const QDate& date) { fAktDate = date; }
    TZeitAufw* Zaw() const { return fZaw; }
    void SetZaw(TZeitAufw* zaw) { fZaw = zaw; }
    int LastParamID() const { return fLastParamID; }
    QString Vorgang() const;
    void SetVorgang(const QString& number);
    bool BesLeist() const;
    void SetBesLeist(bool on);

    void SetPrjNr(const QString& number) override;
    // Whether the dialog empties that field (TMerkenFeld) when it is shown.
    virtual bool MustClearField(int index) const;
    // Set by the caller: saves the checked entry while the dialog is still open; false keeps
    // the dialog open with its input (the hook has told the user why).
    std::function<bool()> OnSave;

    // The time parameters in three steps, for a save that must not call back into the dialog
    // inside its transaction: the values the grid holds, read and checked before the save
    // (ConvertError, EPflichtParam; none when nothing is written); their write for an entry
    // (TKalenderKern::WriteZeitParamValues, inside the save's transaction); and, after the save,
    // ItemID, LastParamID and the grid taking the written values.
    std::unique_ptr<TProjParamValues> ParameterValues() const;
    void ParametersWritten(int id, std::unique_ptr<TProjParamValues> values);

protected:
    void FormShow() override;
    void FormClose() override;
    // The checks of OK; the dropped-appointment dialog adds the end check.
    virtual TEntryCheck EntryCheck() const;
    // The time fields read and checked first on OK: the date-range dialog checks its dates.
    virtual TEntryInputResult CheckInputFields() const;
    // Asked after every check: whether the entry may be saved as it is (over midnight).
    virtual bool ConfirmEntry();
    // Shows the refusal and puts the focus on the field it names.
    void refuseInput(const TEntryInputResult& result);
    void OKBtnClick();
    void typClick();
    void setPauseStartEnabled();
    // Up or down by a quarter of an hour on the duration (or the pause); the text is selected.
    virtual void spinDauer(bool up);
    void spinPause(bool up);

    TZeitTyp OldTyp = ztArbeit;
    TZeitTyp fTyp = ztArbeit;
    bool fParameterVisible = false;
    int fItemID = -1;
    std::unique_ptr<TSaveDlgValues> SaveDlg;
    QDate fAktDate;
    TZeitAufw* fZaw = nullptr;
    int fLastParamID = -1;
    // The project field holds a number that names no project: not kept for the next entry.
    bool m_unknownPrj = false;

private:
    void applyStandardPause(bool& applied);
    void loadParameters();
    void readRemembered();

protected:
    QGroupBox* GroupBoxTyp = nullptr;
    QRadioButton* rbTypArbeit = nullptr;
    QRadioButton* rbTypPause = nullptr;
    QRadioButton* rbTypUeberst = nullptr;
    QRadioButton* rbTypSonst = nullptr;
    QRadioButton* rbTypUnbez = nullptr;
    QWidget* PausePanel = nullptr;
    TMyMaskEdit* EditPauseStart = nullptr;
    TPopFormButton* PopFormButtonPause = nullptr;
    TMyMaskEdit* EditPauseDauer = nullptr;
    TMySpinButton* SpinBtnPause = nullptr;
    QCheckBox* cbPauseMitte = nullptr;
    TMySpinButton* SpinBtnDauer = nullptr;
    QLabel* lbVorgang = nullptr;
    QLineEdit* EditVorg = nullptr;
    TPopFormButton* PopFormBtnVorg = nullptr;
    QLabel* lbVorgBez = nullptr;
    QCheckBox* cbBesLeist = nullptr;
    QGroupBox* GroupBoxParameter = nullptr;
    TFrameProjektparameter* FrameParameter = nullptr;
    QCheckBox* cbSaveControlsValues = nullptr;
    QPushButton* btnParam = nullptr;
};

#pragma once

#include "PlannerItemRules.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>

#include <memory>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TBemerkMemo;
class TFavWorkPrj;
class TFavWorkTaetig;
class TMyMaskEdit;
class TPopFormButton;
class TPopUpForm;
class TPrjTreeItem;
class TRechteWork;

// The modal dialog of one calendar entry: employee, start and end with the duration between
// them, project, partial service, activity and a remark. It keeps the three time fields
// consistent, opens the picker behind each field (also by typing into the field) and refuses
// a locked project; it writes nothing itself: the calendar fills it, shows it and reads the
// values back.
class TDialogPlannerItemCustom : public QDialog {
    Q_OBJECT
public:
    explicit TDialogPlannerItemCustom(QWidget* parent = nullptr);
    ~TDialogPlannerItemCustom() override;

    // The times of the edits on the days set; a text that is no time throws ConvertError.
    virtual QDateTime GetStartDateTime() const;
    virtual QDateTime GetEndDateTime() const;
    virtual void SetStartDateTime(const QDateTime& value);
    virtual void SetEndDateTime(const QDateTime& value);
    QDateTime StartDateTime() const { return GetStartDateTime(); }
    QDateTime EndDateTime() const { return GetEndDateTime(); }

    bool ReadOnly() const { return fReadOnly; }
    virtual void SetReadOnly(bool value);
    QString PrjNr() const;
    virtual void SetPrjNr(const QString& number);
    QString PrjBez() const;
    void SetPrjBez(const QString& text);
    QString Teillst() const;
    void SetTeillst(const QString& kuerzel);
    QString Taetig() const;
    void SetTaetig(const QString& text);
    QString Bemerk() const;
    void SetBemerk(const QString& text);
    QString Ma() const;
    void SetMa(const QString& kuerzel);
    // The employee may be changed (off: one employee is shown alone).
    void SetMaEnabled(bool on);
    // The "+" beside the activity shows and runs add (it sets OnAddTaetig).
    void SetAddTaetig(std::function<void(const QString& taetig)> add);
    // The project field takes the focus once the dialog shows.
    void FocusPrjOnShow();
    bool DatumChanged() const { return fDatumChanged; }
    bool MaChanged() const { return fMaChanged; }
    TPrjTreeItem* SelectedPti() const { return m_selectedPti; }

    // Whether the partial service belongs to the project and is offered in pickers.
    static bool TeillstAllowed(const QString& prjNr, const QString& teillst);
    // Whether a project of that number is stored (engine errors pass to the caller).
    static bool ProjectExists(const QString& prjNr);

    // Adds the activity typed into the activity field to the list of activities (the button
    // beside the field): refused when empty or already listed, asked first, and explained
    // when the user's rights filter on activities reaches into other tables.
    void btnTaetigHinzuClick();
    // Opens the activities window with the new activity; set by the window that offers it.
    std::function<void(const QString& taetig)> OnAddTaetig;
    // The read filter of the activities window for the current user.
    const QString& TaetigFilter() const { return TaetigRechteFilter; }

    // Set by the caller before the dialog is shown.
    QString RechteFilter;     // the employee picker's condition
    QString PrjRechteFilter;  // the project picker's condition
    TFavWorkPrj* fwPrj = nullptr;
    TFavWorkTaetig* fwTaetig = nullptr;

protected:
    // Each time the dialog opens, before it is drawn; and when it closes.
    virtual void FormShow();
    virtual void FormClose();
    virtual void UpdateDauer() { m_timeLink.UpdateDauer(); }
    virtual void UpdateEndTime() { m_timeLink.UpdateEndTime(); }

    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A label and its field in the time grid (row) or the project panel.
    QLabel* timeLabel(const QString& caption, int row);
    QLabel* prjLabel(const QString& caption, int row);
    // A row of the project panel: label, field, picker button and the description beside it.
    QLabel* prjRow(int row, const QString& caption, const char* editName, const char* buttonName, const char* bezName,
                   QLineEdit*& edit, TPopFormButton*& button, QLabel*& bez);
    // Typing a character into the field opens its picker (none: the key is dropped).
    void addTypeAheadField(QLineEdit* edit, TPopFormButton* button);
    // The small button that opens a field's picker.
    static TPopFormButton* NewPickerButton(QWidget* parent, const char* name, const QString& accessibleName);
    // Entering the edit selects its text.
    void selectOnFocus(QLineEdit* edit);
    void markDatumChanged()
    {
        if (FormVisible)
            fDatumChanged = true;
    }
    // Shows a language text, information or error.
    static void showText(int id, const QString& arg1 = {}, const QString& arg2 = {}, bool info = false);

    QVBoxLayout* m_topSlot = nullptr;        // above the time fields
    QGridLayout* m_timeGrid = nullptr;       // rows 0 employee, 1 start, 2 end, 3 duration
    QHBoxLayout* m_timeRow[4] = {};          // the fields of those rows, left to right
    QVBoxLayout* m_afterTimesSlot = nullptr;
    QGridLayout* m_prjGrid = nullptr;        // rows 0 project, 1 partial service, 2 activity
    QVBoxLayout* m_bottomSlot = nullptr;     // below the memo
    QHBoxLayout* m_mainRow = nullptr;        // the fields' column, then what derived dialogs add
    QHBoxLayout* m_buttonRow = nullptr;

    TEntryTimeLink m_timeLink;
    bool FormVisible = false;
    QDate fStartDay;
    QDate fEndDay;
    int RechtTaetig = -1;
    QString TaetigRechteFilter;
    QString PopUpKey;
    std::unique_ptr<TRechteWork> m_rechte;

private:
    TPopUpForm* createMaPicker(QWidget* owner);
    TPopUpForm* createPrjPicker(QWidget* owner);
    TPopUpForm* createTeillstPicker(QWidget* owner);
    TPopUpForm* createTaetigPicker(QWidget* owner);
    TPopUpForm* createTimePicker(QWidget* owner, QLineEdit* edit);
    void prjChosen(TPrjTreeItem* pti);
    void showLockedMessage();

    bool fDatumChanged = false;
    bool fMaChanged = false;
    bool fReadOnly = false;
    TPrjTreeItem* m_selectedPti = nullptr;
    QString m_lockedText;
    QHash<QLineEdit*, TPopFormButton*> m_typeAhead;
    QList<QLineEdit*> m_selectOnFocus;

protected:
    QLineEdit* EditMa = nullptr;
    TPopFormButton* PopFormBtnMa = nullptr;
    TMyMaskEdit* EditStart = nullptr;
    TPopFormButton* PopFormButtonStart = nullptr;
    TMyMaskEdit* EditEnd = nullptr;
    TPopFormButton* PopFormButtonEnd = nullptr;
    TMyMaskEdit* EditDauer = nullptr;
    QLabel* LabelDauer = nullptr;
    TBemerkMemo* Memo = nullptr;
    QToolButton* spbShowParagraphs = nullptr;
    QWidget* PanelPause = nullptr;
    QLineEdit* EditPrj = nullptr;
    TPopFormButton* PopFormBtnPrj = nullptr;
    QLabel* lbProjBez = nullptr;
    QLineEdit* EditTeillst = nullptr;
    TPopFormButton* PopFormBtnTeillst = nullptr;
    QLabel* lbTlBez = nullptr;
    QLineEdit* EditTaetig = nullptr;
    TPopFormButton* PopFormBtnTaetig = nullptr;
    QPushButton* btnTaetigHinzu = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QTimer* TimerShowMessage = nullptr;
};

#pragma once

#include "DialogEinstCustom.h"

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class TFilterConditions;
class TFilterField;
class TFilterFrame;
class TPopFormButton;
class TPopUpForm;

// The filter of a window edited as condition rows and kept as settings profiles. OK builds
// the condition; brackets that do not pair (132), a missing link (133) or a refused value keep
// the dialog open with their message.
class TFilterDialog : public TDialogEinstCustom {
    Q_OBJECT
public:
    explicit TFilterDialog(QWidget* parent = nullptr);
    ~TFilterDialog() override;

    QString FormName;  // window whose filter is edited
    // The current profile's name (empty without one); writing puts the text into the name
    // edit without detaching the current profile.
    QString FilterName() const;
    void SetFilterName(const QString& name);
    int StandardFilterID() const { return fStandardFilterID; }
    void SetStandardFilterID(int id) { fStandardFilterID = id; }
    int StandardFilterFavID() const { return fStandardFilterFavID; }
    void SetStandardFilterFavID(int id) { fStandardFilterFavID = id; }
    // "Filter " + the window caption: the root of the profile tree.
    void SetRootName(const QString& name);

    // The fields the conditions may name; the dialog owns them.
    void AddFilterField(TFilterField* field);
    TFilterConditions& Conditions() const;
    // The condition as stored (SQL) and as shown to the user.
    QString Filter() const;
    QString FilterDisplay() const;
    void SetFilter(const QString& filter);
    void SetFilterDisplay(const QString& display);
    // Builds the condition from the rows (TSetFilterStrResult).
    int SetFilterString();

    // Applies a profile: the rows are cleared first, SQL words left in the grid are shown as
    // condition words, and a profile that holds only SQL text is read from it.
    void EinstellungenLesen() override;
    // Builds the condition; false (message shown) when the dialog must stay open.
    bool CheckFilter();
    // Prepares the grid for showing: from the readable text when set, else from the SQL text.
    void FillGrid();

protected:
    void showEvent(QShowEvent* event) override;
    void FrameEinstellungenSpeichern(TFrame* frame, QStringList& lines) override;
    void FrameEinstellungenLesen(TFrame* frame, const QString& prop, const QString& value) override;
    QWidget* GetFrameComponent(TFrame* frame, const QString& compo, const QString& prop) override;
    virtual void ProfileApplied() {}

    QHBoxLayout* ButtonRow = nullptr;  // row buttons; subclasses add theirs
    int fStandardFilterID = -1;
    int fStandardFilterFavID = -1;

private:
    void filterChange();
    bool m_shownOnce = false;

protected:
    TFilterFrame* FilterFrame = nullptr;  // the condition grid ("fg")
    QWidget* FilterFrameHost = nullptr;   // its profile frame ("FilterFrame")
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QPushButton* BtnZeileLoeschen = nullptr;
    QPushButton* BtnZeileEinf = nullptr;
};

// The filter dialog with a value picker for the value cells, chosen by the field's type and
// name.
class TNKFilterDialog : public TFilterDialog {
    Q_OBJECT
public:
    explicit TNKFilterDialog(QWidget* parent = nullptr);

    bool MaSelf = false;         // the employee picker offers the logged-in user
    bool KalenderToday = false;  // the date picker offers the today placeholder

    // The picker for the value cell of a grid row; none for "is null" and unknown fields.
    TPopUpForm* CreateValuePicker(int row, QWidget* owner);
    // Refocuses the grid; unless the picker was cancelled the value goes into the current cell.
    virtual void PopUpClosed(TPopUpForm* picker, int modalResult, const QString& value);

private:
    int m_pickerRow = -1;

protected:
    TPopFormButton* PopFormBtnXg = nullptr;
};

// The filter dialog of a window with the user's standard filter of that window.
class TFilterDialogFrm : public TNKFilterDialog {
    Q_OBJECT
public:
    explicit TFilterDialogFrm(QWidget* parent = nullptr);

    void SetStandard();
    void DelStandard();
    void RefreshStandard();

protected:
    void ProfileApplied() override { RefreshStandard(); }

private:
    QLabel* lbStandard = nullptr;
    QPushButton* BtnSetStandard = nullptr;
    QPushButton* BtnDelStandard = nullptr;
};

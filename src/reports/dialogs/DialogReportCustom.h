#pragma once

#include "DialogEinstCustom.h"
#include "DialogRunner.h"
#include "ReportInterfaces.h"
#include "ReportLayout.h"

#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTabBar;
class TFilterField;
class TFontButton;
class TMyJvColorButton;
class TPopFormButton;
class TPopUpForm;
class TZahlEdit;

// Base of the printable reports' settings dialogs: a data page with an optional advanced
// filter over the report's filterable fields, and a layout page (heights, fonts, frames and
// colours of four kinds of rows, page margins) that becomes the report's TReportLayout.
class TDialogReportCustom : public TDialogEinstCustom, public virtual TReportSettingsDialog {
    Q_OBJECT
public:
    TDialogReportCustom(const QString& name, const QString& caption, QWidget* parent = nullptr);
    ~TDialogReportCustom() override;

    // Set by the descendant when it is created.
    QString FilterFieldsString;
    bool FilterFieldsMitParam = false;
    bool FormVisible = false;

    // Fills the layout object from the layout page; the same object on every call.
    virtual TReportLayout& GetLayout();
    virtual void RahmenPopUpClosed(TPopUpForm* sender, int modalResult, const QString& frame);
    virtual void SetFilterFields(const QString& fields, bool mitParam);
    void RefreshFilterFields() { SetFilterFields(FilterFieldsString, FilterFieldsMitParam); }
    int GetReportFilterFieldsCount() const { return int(FieldList.size()); }
    TFilterField* GetReportFilterField(int index) const { return FieldList.at(size_t(index)).get(); }
    bool AdvFilter() const;
    QString ReportRechteFilter() const { return m_reportRechteFilter; }
    QString PrjRechteFilter() const { return m_prjRechteFilter; }

    // TReportSettingsDialog
    QString DlgName() const override { return TDialogEinstCustom::DlgName(); }
    QString Caption() const override { return windowTitle(); }
    void SetReportRechteFilter(const QString& filter) override { m_reportRechteFilter = filter; }
    void SetPrjRechteFilter(const QString& filter) override { m_prjRechteFilter = filter; }
    void SetStandardGelesen(bool read) override { TDialogEinstCustom::SetStandardGelesen(read); }
    int GetEinstByName(const QString& name) override;
    int AktEinstDBID() const override { return TDialogEinstCustom::AktEinstDBID(); }
    void SetAktEinstDBID(int id) override { TDialogEinstCustom::SetAktEinstDBID(id); }
    void EinstellungenLesen() override;
    // After a setting was applied: one from before the group header colour existed, without
    // alternating colours, gets a white detail colour; the frame pictures follow the frames.
    void AlteEinstellungAnpassen();
    void SetProperties() override {}
    void SetLoadingEinst(bool loading) override { m_loadingEinst = loading; }
    bool ShowModalOk() override { return RunDialog(*this) == QDialog::Accepted; }
    TReportSetup Setup() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void BtnFilterClick();
    void OKBtnClick();
    // The frame text edit of a frame button's tag (0, 10, 20, 30); none for another.
    QLineEdit* FrameEditOfTag(int tag) const;
    void RedrawFrameButtons();

private:
    TPopUpForm* createFramePopup(QWidget* owner);

    std::vector<std::unique_ptr<TFilterField>> FieldList;
    TReportLayout aLayout;
    QString m_reportRechteFilter;
    QString m_prjRechteFilter;
    bool m_loadingEinst = false;

protected:
    QTabBar* PageControl = nullptr;
    QStackedWidget* Pages = nullptr;  // the pages of PageControl
    QCheckBox* CBAdvQuery = nullptr;
    QStackedWidget* Page95Control = nullptr;
    QWidget* TabNormal = nullptr;
    QWidget* TabAdvanced = nullptr;
    QPlainTextEdit* MemoFilter = nullptr;
    QPushButton* BtnFilter = nullptr;
    QLineEdit* EditFilterString = nullptr;
    TZahlEdit *EditHDetail = nullptr, *EditHGrp = nullptr, *EditHSum = nullptr, *EditHGes = nullptr;
    QLineEdit *EditRiDetail = nullptr, *EditRiGrp = nullptr, *EditRiSum = nullptr, *EditRiGes = nullptr;
    TPopFormButton *pfBtnRahmDetail = nullptr, *pfBtnRahmGrp = nullptr, *pfBtnRahmSum = nullptr,
                   *pfBtnRahmGes = nullptr;
    TFontButton *BtnFDetail = nullptr, *BtnFGrp = nullptr, *BtnFSumm = nullptr, *BtnFGes = nullptr;
    TMyJvColorButton *ColorButton = nullptr, *ColButtonGrp = nullptr, *ColButtonSum = nullptr,
                     *ColButtonGes = nullptr;
    QCheckBox* CBGrau = nullptr;
    TZahlEdit *EditRandOben = nullptr, *EditRandUnten = nullptr, *EditRandLinks = nullptr,
              *EditRandRechts = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};

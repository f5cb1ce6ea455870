#pragma once

#include "PopUpForm.h"

class QStandardItemModel;
class QTreeView;
class TEinstData;
class TEinstWork;

// The picker of settings profiles: the profile tree of a store; a click on a profile chooses
// it. Expanding a folder does not choose (the next click on a profile does).
class TPopupFormWahlDlgEinst final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopupFormWahlDlgEinst(QWidget* owner);
    ~TPopupFormWahlDlgEinst() override;

    TEinstWork* EinstWork = nullptr;  // set by the caller, not owned
    TEinstData* SelectedEinst = nullptr;
    bool CloseOnClick() const { return m_closeOnClick; }
    QTreeView* Tree() const { return m_vst; }
    TEinstData* FocusedEinst() const;

    // The profile's name.
    QString ResultText() const override;

protected:
    void FormShow() override;
    void DeliverResult() override;

private:
    QTreeView* m_vst = nullptr;
    QStandardItemModel* m_model = nullptr;
    bool m_closeOnClick = true;
};

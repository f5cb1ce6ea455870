#pragma once

#include "DialogPassword.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class TSaveDlgValues;

// The start-up's login dialog: the login of TDialogPassword plus the firm of the mobile
// account and "Passwort speichern". A user the database does not know, or whose password it
// refuses, is checked against the mobile service, and after its OK the new-employee wizard is
// offered (see MobileLogin). A typed key does not open the user picker here.
class TDialogPasswordMobile final : public TDialogPassword {
    Q_OBJECT
public:
    explicit TDialogPasswordMobile(TShellRights& rights, QWidget* parent = nullptr);
    ~TDialogPasswordMobile() override;

    QLineEdit* EditFirma() const { return m_editFirma; }
    QCheckBox* SavePasswordBox() const { return m_cbSavePassword; }
    QLabel* HintPanel() const { return m_hint; }

    void done(int r) override;

protected:
    void okClicked() override;

private:
    QLineEdit* m_editFirma = nullptr;
    QCheckBox* m_cbSavePassword = nullptr;
    QLabel* m_hint = nullptr;
    std::unique_ptr<TSaveDlgValues> m_saveDlg;
};

/*
 * Extends the login dialog by the firm of the mobile account and a box for saving the password. OK
 * checks the login locally first. If that is refused and a firm is given, the mobile service is
 * asked, and after its OK a second local check decides. The steps are chained through the
 * callbacks of checkLogin(), so the typed values are carried along as copies. The tick of the box
 * is read on opening and written in done().
 */
#include "DialogPasswordMobile.h"

#include "DatabaseError.h"
#include "DlgNeuMA.h"
#include "ExceptionText.h"
#include "GlobalLookups.h"
#include "Http.h"
#include "LoginWork.h"
#include "MessageDlg.h"
#include "PrgData.h"
#include "SaveDlgValues.h"
#include "VarodanError.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kSavePassword = QStringLiteral("SavePassword");

}  // namespace

TDialogPasswordMobile::TDialogPasswordMobile(TShellRights& rights, QWidget* parent)
    : TDialogPassword(rights, Mode::Login, parent)
{
    // Set before m_saveDlg is created below, which takes this object name as its own.
    setObjectName(QStringLiteral("DialogPasswordMobile"));
    // The base class has already installed its key filter; this flag makes it let typed keys
    // through to the user field.
    m_keyOpensPicker = false;

    m_hint = new QLabel(QStringLiteral("Geben Sie hier Ihre Zugangsdaten für die mobile Zeiterfassung ein."), this);
    m_hint->setWordWrap(true);
    m_hint->setFrameShape(QFrame::StyledPanel);
    m_hint->setAccessibleName(QStringLiteral("Hinweis"));
    m_hint->hide();
    // Index 0 is the heading, so the hint stands between it and the form.
    mainLayout()->insertWidget(1, m_hint);

    m_editFirma = new QLineEdit(this);
    m_editFirma->setAccessibleName(QStringLiteral("Firma"));
    m_editFirma->setToolTip(QStringLiteral("Geben Sie hier den Firmennamen aus Ihrem Account für Pellix ein."));
    auto* firmaLabel = new QLabel(QStringLiteral("Firma:"), this);
    firmaLabel->setBuddy(m_editFirma);
    form()->insertRow(0, firmaLabel, m_editFirma);

    m_cbSavePassword = new QCheckBox(QStringLiteral("Passwort speichern"), this);
    m_cbSavePassword->setAccessibleName(QStringLiteral("Passwort speichern"));
    mainLayout()->insertWidget(mainLayout()->indexOf(AutoLoginBox()), m_cbSavePassword);

    // the firm first, then the base dialog's order
    setTabOrder(m_editFirma, EditMa());
    setTabOrder(EditMa(), EditPassword());
    setTabOrder(EditPassword(), m_cbSavePassword);
    setTabOrder(m_cbSavePassword, AutoLoginBox());

    m_saveDlg = std::make_unique<TSaveDlgValues>(objectName());
    try {
        m_saveDlg->Open();
        m_cbSavePassword->setChecked(m_saveDlg->ReadBool(kSavePassword, false));
        m_saveDlg->Close();
    } catch (const VarodanError&) {
        // the box starts unticked
    }

    TPrgData& settings = PrgData();
    // Settings that are already loaded are kept and not read again.
    if (!settings.Loaded())
        settings.Load();
    m_editFirma->setText(settings.Firma);
    // the account's user when one is stored, else the last user the base dialog put there
    if (!settings.Username.isEmpty() && settings.Username != EditMa()->text()) {
        EditMa()->setText(settings.Username);
        try {
            NameLabel()->setText(GetBezeichByKuerzel(settings.Username));
        } catch (const DatabaseError&) {
            NameLabel()->clear();
        }
    }
    if (m_cbSavePassword->isChecked())
        EditPassword()->setText(settings.Password);
    // Without a stored firm the account has not been entered yet, so the hint appears and the
    // input starts at the firm.
    if (settings.Firma.isEmpty()) {
        m_hint->show();
        m_editFirma->setFocus();
    } else {
        EditPassword()->setFocus();
    }
}

// Defined here because unique_ptr needs the complete TSaveDlgValues to delete it, and the header
// only declares that class.
TDialogPasswordMobile::~TDialogPasswordMobile() = default;

void TDialogPasswordMobile::okClicked()
{
    // No exception may leave a slot: every failure is shown and the dialog stays open.
    try {
        const QString firma = m_editFirma->text().trimmed();
        const QString user = EditMa()->text().trimmed();
        const QString password = EditPassword()->text();
        // The local check first, silent when the service may still be asked (see MobileLogin).
        const QString scrambled = ScrambledPassword(password);
        // The callback runs after this method has returned, so it takes copies; edits made
        // meanwhile do not mix into the later steps. Without a firm this refusal is final and its
        // message is shown. With one it stays silent, because the service is still to be asked.
        checkLogin(user, scrambled, firma.isEmpty(), [this, firma, user, password, scrambled](bool ok) {
            if (ok) {
                accept();
                return;
            }
            if (firma.isEmpty()) {
                retryPassword();
                return;
            }
            QString kuerzel;
            // This needs its own try: the callback usually runs from the event loop, where the
            // outer one no longer applies.
            try {
                ok = MobileServiceLogin(PrgData(), firma, user, password,
                                        [this](const QString& k, const QString& name, const QString& pw) {
                                            return ExecuteNeuMa(k, name, pw, this);
                                        },
                                        kuerzel, [](const QString& text) { ShowErrorMsg(text); });
            } catch (const THttpCancelled&) {
                // Cancelled in the wait window: no login, no box; the typed values stay.
                EditPassword()->setFocus();
                return;
            } catch (const std::exception& e) {
                ShowMessageDlg(ExceptionText(e), mtError, mbOK);
                ok = false;
            }
            if (!ok) {
                retryPassword();
                return;
            }
            // the last local check as the first: hashed off the GUI thread, a refusal on a timer
            checkLogin(kuerzel, scrambled, true, [this](bool loggedIn) {
                if (loggedIn)
                    accept();
                else
                    retryPassword();
            });
        });
    } catch (const std::exception& e) {
        ShowMessageDlg(ExceptionText(e), mtError, mbOK);
    }
}

// QDialog's accept() and reject() both end here, so the tick is saved after a cancel as well. A
// failed write is reported, but the dialog still closes.
void TDialogPasswordMobile::done(int r)
{
    try {
        m_saveDlg->Open();
        m_saveDlg->WriteBool(kSavePassword, m_cbSavePassword->isChecked());
        m_saveDlg->Close();
    } catch (const VarodanError& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    TDialogPassword::done(r);
}

/*
 * Shows which computers are working with the program. The list comes from the server over the
 * shell's link each time the dialog is shown or refreshed, and without a connected link it holds
 * only this computer's name. A second button has the server ask the workstations; nothing from
 * that question is written into the list here. The link is only borrowed and must outlive the
 * dialog.
 */
#include "DlgBenutzer.h"

#include "DatabaseErrorBox.h"
#include "DialogRunner.h"
#include "Diverse.h"
#include "EngineErrorNotice.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "NetUtil.h"
#include "Sprache.h"
#include "VarodanError.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QVBoxLayout>

namespace {

constexpr int kBenutzerHelp = 2150;

// Accepts a null link. A socket that is still connecting or already closing counts as not
// connected.
bool linkConnected(const QTcpSocket* link)
{
    return link && link->state() == QAbstractSocket::ConnectedState;
}

}  // namespace

TDlgBenutzer::TDlgBenutzer(QTcpSocket* link, QWidget* parent) : QDialog(parent), m_link(link)
{
    setObjectName(QStringLiteral("DlgBenutzer"));
    setWindowTitle(QStringLiteral("Benutzer"));
    auto* layout = new QVBoxLayout(this);
    // Without the string table the box has no title, but the dialog still works.
    GroupBox = new QGroupBox(SprachStrings() ? SprachStrings()->LoadStr(2150) : QString(), this);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    auto* groupLayout = new QVBoxLayout(GroupBox);
    Memo = new QPlainTextEdit(GroupBox);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setAccessibleName(QStringLiteral("Benutzerliste"));
    groupLayout->addWidget(Memo);
    // The stretch factor gives the list all the extra height when the window grows.
    layout->addWidget(GroupBox, 1);

    auto* buttons = new QHBoxLayout;
    BtnAktualisieren = new QPushButton(QStringLiteral("Liste Aktualisieren"), this);
    BtnPruefen = new QPushButton(QStringLiteral("Benutzer prüfen"), this);
    BtnOk = new QPushButton(QStringLiteral("&OK"), this);
    BtnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    BtnAktualisieren->setObjectName(QStringLiteral("BtnAktualisieren"));
    BtnPruefen->setObjectName(QStringLiteral("BtnPruefen"));
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    BtnAktualisieren->setAccessibleName(QStringLiteral("Liste Aktualisieren"));
    BtnPruefen->setAccessibleName(QStringLiteral("Benutzer prüfen"));
    BtnOk->setAccessibleName(QStringLiteral("OK"));
    BtnHilfe->setAccessibleName(QStringLiteral("Hilfe"));
    BtnOk->setDefault(true);
    for (QPushButton* b : {BtnAktualisieren, BtnPruefen})
        buttons->addWidget(b);
    // The stretch keeps the two list buttons on the left and pushes OK and help to the right.
    buttons->addStretch(1);
    for (QPushButton* b : {BtnOk, BtnHilfe})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(BtnAktualisieren, &QPushButton::clicked, this, [this] { FillList(); });
    connect(BtnPruefen, &QPushButton::clicked, this, [this] { checkClicked(); });
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(kBenutzerHelp); });
    resize(360, 300);
}

// The list is read here and not in the constructor, so creating the dialog causes no traffic on
// the link. Qt also sends this event when a minimized window is restored, which reads the list
// again.
void TDlgBenutzer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FillList();
}

void TDlgBenutzer::FillList()
{
    // Cleared before anything can fail, so an error never leaves the previous list standing as if
    // it were current.
    Memo->clear();
    // No exception may leave a slot: a broken link is shown and the list stays empty.
    try {
        if (!linkConnected(m_link)) {
            Memo->setPlainText(GetComputerNameStr());
            return;
        }
        QStringList list;
        GetServerUserList(m_link, list);
        // Written only after the whole list has arrived. Each entry gets a line of its own: "PC1"
        // and "PC2" become two lines.
        Memo->setPlainText(list.join(QLatin1Char('\n')));
    } catch (const std::exception& e) {
        ShowActionError(e, ActionFailedText(14203, "Die Liste der angemeldeten Benutzer konnte nicht gelesen werden."));
    }
}

// Does nothing without a connected link, since there is no server to ask. That test also
// guarantees that m_link is not null when the error text is read below.
void TDlgBenutzer::checkClicked()
{
    if (!linkConnected(m_link))
        return;
    // the server asks every workstation; the shell answers its own question
    if (!SendServerLine(m_link, QStringLiteral("CHECKNOCHDA")))
        ShowMessageDlg(m_link->errorString(), mtError, mbOK);
}

// Blocks until the dialog is closed, so the caller only has to keep the link alive for the length
// of this call.
int RunDlgBenutzer(QTcpSocket* link, QWidget* parent)
{
    TDlgBenutzer dialog(link, parent);
    return RunDialog(dialog);
}

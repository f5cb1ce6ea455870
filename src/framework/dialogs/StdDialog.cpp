/*
 * Builds a dialog with a group box above OK, Cancel and Help buttons. OK accepts, Cancel rejects,
 * and Help passes the stored context to ShowHelpContext without closing the dialog.
 */
#include "StdDialog.h"

#include "HelpSystem.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TStdDialog::TStdDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StdDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    GroupBox1 = new QGroupBox(this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAccessibleName(QStringLiteral("Abbrechen"));
    // An auto-default button would take over Enter from OK as soon as it has the focus.
    CancelBtn->setAutoDefault(false);
    HelpBtn = new QPushButton(QStringLiteral("&Hilfe"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setAccessibleName(QStringLiteral("Hilfe"));
    HelpBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The context is read at the click, not at the connect, so a SetHelpContext after construction
    // still counts.
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpContext(m_helpContext); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(GroupBox1, 1);
    lay->addLayout(buttons);
}

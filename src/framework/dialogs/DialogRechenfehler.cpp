/*
 * Shows a problem text beside the critical icon, with one button that closes the box and one that
 * asks for help on a context number. ShowRechenfehler is the way in: it first looks for an
 * installed presenter and builds a window only when there is none. The presenter is a single value
 * for the whole process, so it stays in force until it is replaced.
 */
#include "DialogRechenfehler.h"

#include "DialogRunner.h"
#include "HelpSystem.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

TDialogRechenfehler::TDialogRechenfehler(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogRechenfehler"));
    setWindowTitle(QStringLiteral("Es ist ein Problem aufgetreten."));
    resize(476, 141);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(size, size));
    LabelText = new QLabel(this);
    LabelText->setObjectName(QStringLiteral("LabelText"));
    // Markup characters in the message appear as typed instead of being rendered.
    LabelText->setTextFormat(Qt::PlainText);
    LabelText->setWordWrap(true);

    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(QStringLiteral("OK"));
    Button1->setDefault(true);
    BtnHelp = new QPushButton(QStringLiteral("nähere Informationen"), this);
    BtnHelp->setObjectName(QStringLiteral("BtnHelp"));
    BtnHelp->setAccessibleName(QStringLiteral("nähere Informationen"));
    BtnHelp->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // The context is read at the click, so SetHelpContext may follow construction. The box stays
    // open, as nothing here accepts or rejects it.
    connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowHelpContext(m_helpContext); });

    auto* top = new QHBoxLayout;
    top->addWidget(Image, 0, Qt::AlignTop);
    top->addWidget(LabelText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(BtnHelp);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addLayout(buttons);
}

void TDialogRechenfehler::SetText(const QString& text) { LabelText->setText(text); }

namespace {
// Created at its first use, so it is ready whenever it is first asked for; it starts empty.
TRechenfehlerPresenter& rechenfehlerPresenter()
{
    static TRechenfehlerPresenter presenter;
    return presenter;
}
}  // namespace

// Pass the returned presenter back in to restore the earlier state.
TRechenfehlerPresenter SetRechenfehlerPresenter(TRechenfehlerPresenter presenter)
{
    return std::exchange(rechenfehlerPresenter(), std::move(presenter));
}

void ShowRechenfehler(const QString& text, int helpContext)
{
    if (rechenfehlerPresenter()) {
        rechenfehlerPresenter()(text, helpContext);
        return;
    }
    // Without an active window the parent is null and the box stands alone. The result of
    // RunDialog is not needed, since there is nothing to choose.
    TDialogRechenfehler dlg(QApplication::activeWindow());
    dlg.SetText(text);
    dlg.SetHelpContext(helpContext);
    RunDialog(dlg);
}

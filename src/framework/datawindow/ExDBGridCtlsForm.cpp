/*
 * Shows a text in a plain editor and ends as accepted or rejected. It stores nothing itself: the
 * caller sets BlobCaption and the text, runs the dialog and fetches MemoText only if it was
 * accepted.
 */
#include "ExDBGridCtlsForm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TExDBGridCtlsForm::TExDBGridCtlsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExDBGridCtlsForm"));
    setWindowFlags(windowFlags() | Qt::Tool);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Text"));
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAccessibleName(QStringLiteral("Ok"));
    btnAbbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    btnAbbruch->setObjectName(QStringLiteral("btnAbbruch"));
    btnAbbruch->setAccessibleName(QStringLiteral("Abbruch"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAbbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 300);
}

// Set as plain text, so markup in the field is shown literally and not interpreted.
void TExDBGridCtlsForm::SetMemoText(const QString& text) { Memo1->setPlainText(text); }

QString TExDBGridCtlsForm::MemoText() const { return Memo1->toPlainText(); }

void TExDBGridCtlsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The caption is applied here and not in the constructor because callers assign BlobCaption
    // after construction; a change made while the window is visible has no effect until it is
    // shown again.
    setWindowTitle(BlobCaption);
    Memo1->setFocus();
}

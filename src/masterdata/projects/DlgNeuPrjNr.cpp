/*
 * Asks for the number of a duplicate project and whether its sub-projects come along; the
 * duplicating is left to the caller. The edit starts with a number proposed by the tree, and
 * accept() checks the entry against the same tree, so OK closes the dialog only with a number that
 * passes. The tree is held by reference and has to outlive the dialog.
 */
#include "DlgNeuPrjNr.h"

#include "DialogRunner.h"
#include "MessageDlg.h"
#include "PrjMoveWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDialogNeuPrjNr::TDialogNeuPrjNr(const TPrjTree& tree, const TPrjTreeItem& pti, QWidget* parent)
    : QDialog(parent), m_tree(tree)
{
    setObjectName(QStringLiteral("DialogNeuPrjNr"));
    setWindowTitle(QStringLiteral("Neue Projektnummer"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Proj.-Nr:"), this);
    EditNeuNr = new QLineEdit(tree.FindNewPrjNrFrom(pti.PrjNr()), this);
    EditNeuNr->setObjectName(QStringLiteral("EditNeuNr"));
    EditNeuNr->setAccessibleName(QStringLiteral("Proj.-Nr"));
    label->setBuddy(EditNeuNr);
    row->addWidget(label);
    row->addWidget(EditNeuNr, 1);
    layout->addLayout(row);
    cbMitUnterPrj = new QCheckBox(QStringLiteral("mit Unterprojekten"), this);
    cbMitUnterPrj->setObjectName(QStringLiteral("cbMitUnterPrj"));
    cbMitUnterPrj->setAccessibleName(QStringLiteral("mit Unterprojekten"));
    // Without a child there is nothing to take along, so the box is greyed.
    cbMitUnterPrj->setEnabled(pti.FirstChild() != nullptr);
    layout->addWidget(cbMitUnterPrj);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAccessibleName(QStringLiteral("OK"));
    BtnOK->setDefault(true);
    BtnAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    BtnAbbrechen->setAccessibleName(QStringLiteral("Abbrechen"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    layout->addLayout(buttons);
    // accept is virtual, so this connection reaches the override with its check.
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    EditNeuNr->setFocus();
    // The proposal is selected as a whole, so the first typed character replaces it.
    EditNeuNr->selectAll();
}

QString TDialogNeuPrjNr::GetNeuNr() const { return EditNeuNr->text(); }
// A greyed box counts as no, whatever its tick says.
bool TDialogNeuPrjNr::GetMitUnterPrj() const { return cbMitUnterPrj->isEnabled() && cbMitUnterPrj->isChecked(); }

void TDialogNeuPrjNr::accept()
{
    const QString nr = GetNeuNr();
    // A blank number skips the tree search and goes in as not found, leaving PrjDuplikatNrFehler
    // to judge the number itself. An empty answer means no objection. Trimming serves the blank
    // test only; the number is searched and returned as typed.
    const QString fehler = PrjDuplikatNrFehler(nr, !nr.trimmed().isEmpty() && m_tree.FindPrjByNr(nr));
    if (!fehler.isEmpty()) {
        ShowInfoMsg(fehler);
        EditNeuNr->setFocus();
        return;
    }
    QDialog::accept();
}

// On cancel neuNr and mitUnterPrj keep their old values.
bool PrjDuplizierenDialog(QWidget* parent, const TPrjTree& tree, const TPrjTreeItem& pti, QString& neuNr,
                          bool& mitUnterPrj)
{
    TDialogNeuPrjNr dlg(tree, pti, parent);
    if (RunDialog(dlg) != QDialog::Accepted)
        return false;
    neuNr = dlg.GetNeuNr();
    mitUnterPrj = dlg.GetMitUnterPrj();
    return true;
}

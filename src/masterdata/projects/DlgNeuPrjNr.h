#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TPrjTree;
class TPrjTreeItem;

// "Neue Projektnummer": the number of a duplicate and whether its sub-projects come along. OK
// refuses, with its reason, a number that is empty, too long or already there.
class TDialogNeuPrjNr final : public QDialog {
    Q_OBJECT
public:
    TDialogNeuPrjNr(const TPrjTree& tree, const TPrjTreeItem& pti, QWidget* parent = nullptr);

    QString GetNeuNr() const;
    bool GetMitUnterPrj() const;
    void accept() override;

private:
    const TPrjTree& m_tree;

    QLineEdit* EditNeuNr = nullptr;
    QCheckBox* cbMitUnterPrj = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbrechen = nullptr;
};

// The duplicate dialog for the project: true on OK with the new number and the sub-project
// choice.
bool PrjDuplizierenDialog(QWidget* parent, const TPrjTree& tree, const TPrjTreeItem& pti, QString& neuNr,
                          bool& mitUnterPrj);

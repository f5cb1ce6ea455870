#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TPopFormButton;
class TPopUpForm;
class TPrjTreeItem;

// "Projekt verschieben": the moved project and its new parent, chosen in the project-tree
// picker (a key typed into the target edit opens it). OK is enabled once a target is picked.
class TDialogMovePrj final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogMovePrj(QWidget* parent = nullptr);

    void SetPrjAlt(const TPrjTreeItem* pti);
    // The picked target (null: none); shows its number and description.
    void SetPrjZiel(const TPrjTreeItem* pti);
    const TPrjTreeItem* PrjZiel() const { return fPrjZiel; }

    QString PopUpKey;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPopUpForm* createPicker(QWidget* owner);

    const TPrjTreeItem* fPrjAlt = nullptr;
    const TPrjTreeItem* fPrjZiel = nullptr;

    QLabel* LabelPrj = nullptr;
    QLineEdit* EditZiel = nullptr;
    TPopFormButton* PopFormBtnZiel = nullptr;
    QLabel* LabelZielBez = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbrechen = nullptr;
};

// The move dialog for the project: the number of the picked new parent, or empty when the
// dialog was cancelled or the target is the project itself (nothing is to move).
QString PrjVerschiebenDialog(QWidget* parent, const TPrjTreeItem* pti);

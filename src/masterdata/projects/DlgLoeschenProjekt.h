#pragma once

#include "PrjDeleteWork.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class TPrjTree;

// "Projekt löschen": the question and what goes with the project; Yes (6) / No (7). The
// smaller editions ask only about the working times, the other two boxes stay ticked hidden.
class TDialogLoeschenProjekt final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogLoeschenProjekt(QWidget* parent = nullptr);

    void SetFrage(const QString& text);
    bool GetAufwLoeschen() const;
    bool GetRgLoeschen() const;
    bool GetVorgLoeschen() const;

private:
    QLabel* LabelFrage = nullptr;
    QCheckBox* cbAufw = nullptr;
    QCheckBox* cbRg = nullptr;
    QCheckBox* cbVorg = nullptr;
    QPushButton* BtnJa = nullptr;
    QPushButton* BtnNein = nullptr;
};

// The window's delete question (question id 100 or 101) for the project: the dialog's modal
// result; umfang takes its check boxes. Without a project the result is 2 (Cancel) and nothing
// is asked.
int PrjLoeschDialog(QWidget* parent, int frageId, const QString& prjNr, TPrjLoeschUmfang& umfang);

// The window's delete step after a Yes: the wait text 2303 with the number while PrjLoeschen
// runs (its errors pass on).
bool PrjLoeschenMitWarten(TPrjTree& tree, const QString& prjNr, const TPrjLoeschUmfang& umfang,
                          const std::function<void()>& vorFreigabe = {});

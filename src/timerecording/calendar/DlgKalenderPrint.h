#pragma once

#include <QDialog>

class QRadioButton;
class QTimeEdit;

// "Kalender drucken": the hours of the day and the orientation of a calendar print.
class TDialogKalenderPrint final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogKalenderPrint(QWidget* parent = nullptr);

    // Hours of the day and orientation (0 portrait, 1 landscape).
    void SetWerte(double startHour, double endHour, int orientation);
    double StartHour() const;
    double EndHour() const;
    int Orientation() const;

private:
    QTimeEdit* EditVon = nullptr;
    QTimeEdit* EditBis = nullptr;
    QRadioButton* rbHoch = nullptr;
    QRadioButton* rbQuer = nullptr;
};

// Shows the dialog with the values (hours; orientation 0 portrait, 1 landscape); OK takes the
// dialog's values, Cancel leaves them as they were.
void ShowDialogKalenderPrint(QWidget* parent, double& startHour, double& endHour, int& orientation);

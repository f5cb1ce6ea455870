#pragma once

#include "PopUpForm.h"
#include "ReportSpalte.h"

#include <QWidget>

class QLabel;
class QListWidget;

// The group function of a report column as a single choice of eight, with two help lines for
// the entry under the mouse or focus.
class TFrameWahlGrpFunc final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameWahlGrpFunc(QWidget* parent = nullptr);

    void Init(TGrpFunc grpFunc);
    TGrpFunc GrpFunc() const;
    // Entry i shows language text 3050 + i.
    static QString GrpFuncText(int index);

Q_SIGNALS:
    void clicked(int index);

private:
    void showHelp(int index);

    QListWidget* ListGrpFunc = nullptr;
    QLabel* LabelHilfe1 = nullptr;
    QLabel* LabelHilfe2 = nullptr;
};

// The group function picker of the designer's grid: its index and result are display texts,
// "none" as language text 1005.
class TPopUpFormWahlGrpFunc final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopUpFormWahlGrpFunc(QWidget* owner);

    void SetIndex(const QString& value) override;

private:
    TFrameWahlGrpFunc* Frame = nullptr;
};

#pragma once
// The new-employee wizard that the first-employee form opens, answered as a user would: a
// region of the new database's standard holidays, then "&Weiter >>" to the end.
#include "DlgNeuMA.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

inline void FinishFirstEmployeeWizard(TDialogNeuMa& w)
{
    w.show();
    w.EditRegion->setText(QStringLiteral("D-BY"));
    QTest::mouseClick(w.BtnWeiter, Qt::LeftButton);
    QTest::mouseClick(w.BtnWeiter, Qt::LeftButton);
}

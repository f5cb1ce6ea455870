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
    w.findChild<QLineEdit*>(QStringLiteral("EditRegion"))->setText(QStringLiteral("D-BY"));
    auto* weiter = w.findChild<QPushButton*>(QStringLiteral("BtnWeiter"));
    QTest::mouseClick(weiter, Qt::LeftButton);
    QTest::mouseClick(weiter, Qt::LeftButton);
}

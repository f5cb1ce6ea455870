#pragma once

#include "MessageDialog.h"

#include <QAbstractButton>
#include <QStringList>
#include <QTest>

// Answers the message boxes of a test: records each text and clicks the button whose text
// (without "&") is Answer, else the first.
struct TMasterdataAnswers {
    QStringList Messages;
    QString Answer;

    void Install()
    {
        InstallMessageDialog();
        SetMessageDialogResponder([this](TMessageDialog& d) {
            Messages << d.Text();
            for (QAbstractButton* b : d.Buttons())
                if (b->text().remove(QLatin1Char('&')) == Answer) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            QTest::mouseClick(d.Buttons().first(), Qt::LeftButton);
        });
    }
    static void Uninstall() { SetMessageDialogResponder(nullptr); }
    void Clear()
    {
        Messages.clear();
        Answer.clear();
    }
};

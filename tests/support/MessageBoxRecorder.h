#pragma once

#include "MessageDlg.h"

#include <QStringList>

// Stands in for the message box in a test: each box's text is appended to texts, and the box
// is answered with OK, or with the current value of answer, a variable the test sets. Install
// the presenter with SetMsgDlgPresenter.
inline TMsgDlgPresenter RecordMessages(QStringList& texts)
{
    return [&texts](const TMsgDlgRequest& r) {
        texts << r.text;
        return int(mrOk);
    };
}

inline TMsgDlgPresenter RecordMessages(QStringList& texts, const int& answer)
{
    return [&texts, &answer](const TMsgDlgRequest& r) {
        texts << r.text;
        return answer;
    };
}

// A temporary answer would be gone before the first box.
TMsgDlgPresenter RecordMessages(QStringList& texts, const int&& answer) = delete;

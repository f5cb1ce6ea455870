#pragma once

#include "MessageBoxRecorder.h"

#include <QString>
#include <QStringList>

#include <optional>

// Answers the message boxes of a test: records each text and clicks the button whose text
// (without "&") is Answer, else the first.
struct TMasterdataAnswers {
    QStringList Messages;
    QString Answer;

    void Install()
    {
        m_recorder.emplace(MessageBoxRecorder::RealDialog, &Messages);
        m_recorder->answerBy = [this](const TMsgDlgRequest& r) { return MessageBoxRecorder::resultOf(r, Answer); };
    }
    void Uninstall() { m_recorder.reset(); }
    void Clear()
    {
        Messages.clear();
        Answer.clear();
    }

private:
    std::optional<MessageBoxRecorder> m_recorder;
};

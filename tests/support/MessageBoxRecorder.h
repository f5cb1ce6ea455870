#pragma once

#include "MessageDlg.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

#if __has_include("MessageDialog.h")
#include "MessageDialog.h"

#include <QAbstractButton>
#define VARODAN_RECORDER_DIALOG 1
#endif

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

// The message boxes of a test, kept whole, while the recorder lives (it puts back what was
// installed before). Each box is answered by the first of: the queued answers (one each),
// answerBy when set, the first rule whose text part the box's text contains, the default
// answer. An answer is a modal result, or FirstButton. Either it stands in for the presenter
// (no dialog is built), or, with RealDialog, the program's message dialog is built and the
// answer's button clicked, so captions and buttons are those the user sees (the box's kind is
// not seen there). A test that keeps its own list of texts hands it over as sink.
class MessageBoxRecorder {
public:
    static constexpr int FirstButton = -1;
    enum Mode { Presenter, RealDialog };

    explicit MessageBoxRecorder(int defaultAnswer = mrOk, Mode mode = Presenter, QStringList* sink = nullptr)
        : answer(defaultAnswer), m_mode(mode), m_sink(sink)
    {
        if (mode == Presenter) {
            m_previous = SetMsgDlgPresenter([this](const TMsgDlgRequest& r) { return take(r); });
            return;
        }
#ifdef VARODAN_RECORDER_DIALOG
        InstallMessageDialog();
        SetMessageDialogResponder([this](TMessageDialog& d) { respond(d); });
#endif
    }
    explicit MessageBoxRecorder(Mode mode, QStringList* sink = nullptr)
        : MessageBoxRecorder(mode == RealDialog ? FirstButton : int(mrOk), mode, sink)
    {
    }
    ~MessageBoxRecorder()
    {
        if (m_mode == Presenter) {
            SetMsgDlgPresenter(m_previous);
            return;
        }
#ifdef VARODAN_RECORDER_DIALOG
        SetMessageDialogResponder(nullptr);
#endif
    }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    QList<TMsgDlgRequest> requests;  // every box in turn
    int answer;                      // the default answer
    QList<int> queued;               // answers for the next boxes, one each
    // Answers a box by what it says or offers (resultOf finds a button by its caption).
    std::function<int(const TMsgDlgRequest&)> answerBy;
    // Seen before the box is answered (the state of the program while its box is up).
    std::function<void(const TMsgDlgRequest&)> onBox;

    QStringList texts() const
    {
        QStringList t;
        for (const TMsgDlgRequest& r : requests)
            t << r.text;
        return t;
    }
    QString lastText() const { return requests.isEmpty() ? QString() : requests.last().text; }
    // Boxes whose text contains part are answered with result (rules are tried in order).
    MessageBoxRecorder& answerWhen(const QString& part, int result)
    {
        m_rules.append({part, result});
        return *this;
    }
    // Forgets the boxes, the queue and the rules; the default answer stays.
    void clear()
    {
        requests.clear();
        queued.clear();
        m_rules.clear();
    }

    // The modal result of the box's button of that caption ("&" ignored); FirstButton when the
    // box has none.
    static int resultOf(const TMsgDlgRequest& r, const QString& caption)
    {
        for (const TMsgDlgButton& b : r.buttonList)
            if (QString(b.caption).remove(QLatin1Char('&')) == caption)
                return b.modalResult;
        return FirstButton;
    }

private:
    int take(const TMsgDlgRequest& r)
    {
        requests << r;
        if (m_sink)
            *m_sink << r.text;
        if (onBox)
            onBox(r);
        int result = answer;
        if (!queued.isEmpty()) {
            result = queued.takeFirst();
        } else if (answerBy) {
            result = answerBy(r);
        } else {
            for (const auto& [part, ruled] : m_rules)
                if (r.text.contains(part)) {
                    result = ruled;
                    break;
                }
        }
        if (result == FirstButton && !r.buttonList.isEmpty())
            result = r.buttonList.first().modalResult;
        return result;
    }

#ifdef VARODAN_RECORDER_DIALOG
    // The request as the dialog shows it: its text, caption and buttons.
    static TMsgDlgRequest requestOf(const TMessageDialog& d)
    {
        int bits = 0;
        for (int bit = mbYes; bit <= mbRetry; bit <<= 1)
            if (d.Button(bit))
                bits |= bit;
        TMsgDlgRequest r = MakeMsgDlgRequest(d.Text(), mtInformation, bits, 0);
        r.caption = d.windowTitle();
        for (TMsgDlgButton& b : r.buttonList)
            b.caption = d.Button(b.bit)->text();
        return r;
    }
    void respond(TMessageDialog& d)
    {
        const TMsgDlgRequest r = requestOf(d);
        const int result = take(r);
        for (const TMsgDlgButton& b : r.buttonList)
            if (b.modalResult == result) {
                d.Button(b.bit)->click();
                return;
            }
        if (!d.Buttons().isEmpty())
            d.Buttons().first()->click();
    }
#endif

    Mode m_mode;
    QStringList* m_sink;
    TMsgDlgPresenter m_previous;
    QList<QPair<QString, int>> m_rules;
};

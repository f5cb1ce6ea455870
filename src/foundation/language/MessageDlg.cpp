/*
 * Builds message boxes from a text, a kind and button bits and passes them to a replaceable
 * presenter function. The Show and Ask helpers all end in ShowMessageDlg, which lets
 * MakeMsgDlgRequest fill in captions and buttons and then calls the presenter in the main thread.
 * Captions and presenter are process-wide, and a request copies its captions when it is made.
 */
#include "MessageDlg.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <QtDebug>

namespace {

TMsgDlgStrings& strings()
{
    static TMsgDlgStrings s;
    return s;
}

TMsgDlgPresenter& presenter()
{
    static TMsgDlgPresenter p;
    return p;
}

}  // namespace

const TMsgDlgStrings& MsgDlgStrings() { return strings(); }

void SetMsgDlgStrings(const QString& Yes, const QString& No, const QString& OK, const QString& Cancel,
                      const QString& Information, const QString& Error, const QString& Confirmation,
                      const QString& Warning, const QString& Retry)
{
    strings() = TMsgDlgStrings{Yes, No, OK, Cancel, Information, Error, Confirmation, Warning, Retry};
}

TMsgDlgRequest MakeMsgDlgRequest(const QString& text, int kind, int buttons, int defaultButtons)
{
    const TMsgDlgStrings& s = strings();
    TMsgDlgRequest r;
    r.text = text;
    r.kind = kind;
    r.buttons = buttons;
    r.defaultButtons = defaultButtons;
    // Kinds without a case of their own, such as mtCustom, get the information caption.
    switch (kind) {
    case mtWarning: r.caption = s.sWarning; break;
    case mtError: r.caption = s.sError; break;
    case mtConfirmation: r.caption = s.sConfirmation; break;
    default: r.caption = s.sInformation; break;
    }
    // Fixed order; Abort carries the Cancel caption.
    const TMsgDlgButton order[] = {
        {mbYes, s.sYes, mrYes, false},       {mbNo, s.sNo, mrNo, false},
        {mbOK, s.sOK, mrOk, false},          {mbRetry, s.sRetry, mrRetry, false},
        {mbCancel, s.sCancel, mrCancel, false}, {mbAbort, s.sCancel, mrAbort, false},
    };
    // The bits only select; the order comes from the array. For mbYes | mbNo | mbCancel (1 + 2 + 8
    // = 11) the list is Yes, No, Cancel.
    for (TMsgDlgButton b : order) {
        if (!(buttons & b.bit))
            continue;
        b.isDefault = (defaultButtons & b.bit) != 0;
        r.buttonList.append(b);
    }
    return r;
}

TMsgDlgPresenter SetMsgDlgPresenter(TMsgDlgPresenter p)
{
    TMsgDlgPresenter old = std::move(presenter());
    presenter() = std::move(p);
    return old;
}

int ShowMessageDlg(const QString& text, int kind, int buttons, int helpContext, int, int, const QString&,
                   int defaultButtons)
{
    TMsgDlgRequest r = MakeMsgDlgRequest(text, kind, buttons, defaultButtons);
    r.helpContext = helpContext;
    if (!presenter()) {
        qWarning().noquote() << r.caption + QStringLiteral(": ") + text;
        return mrCancel;
    }
    // A box asked for by a worker thread is shown by the main thread, which owns the windows.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        int result = mrCancel;
        // The call blocks until the main thread has run the lambda, so capturing locals by
        // reference is valid. The main thread must be processing events and must not be waiting
        // for this worker, or both stand still.
        QMetaObject::invokeMethod(app, [&] { result = presenter()(r); }, Qt::BlockingQueuedConnection);
        return result;
    }
    return presenter()(r);
}

void ShowInfoMsg(const QString& text) { ShowMessageDlg(text, mtInformation, mbOK); }
void ShowErrorMsg(const QString& text) { ShowMessageDlg(text, mtError, mbOK); }
int AskYesNoCancel(const QString& text) { return ShowMessageDlg(text, mtConfirmation, mbYes | mbNo | mbCancel); }

int AskYesNo(const QString& text, int def)
{
    // The position becomes a button bit: 0 gives 1 (mbYes), 1 gives 2 (mbNo). The limit of 6
    // matches the highest bit, mbRetry = 1 << 5; other values mean no default button.
    const int defaultButtons = (def >= 0 && def < 6) ? 1 << def : 0;
    return ShowMessageDlg(text, mtConfirmation, mbYes | mbNo, 0, -1, -1, QString(), defaultButtons);
}

int AskRetryAbort(const QString& text) { return ShowMessageDlg(text, mtWarning, mbRetry | mbAbort); }

#pragma once

#include <QList>
#include <QString>

#include <functional>

// The central message box: every message, warning and question of the system goes through
// ShowMessageDlg. This GUI-free part holds the captions, the button bits and results and hands
// each box to the presenter installed by the program (the dialog of foundation_gui) or by a
// test. Without a presenter no box can be shown and the result is mrCancel.

// Message kinds.
enum TMsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Button bits (also used for the default buttons).
enum TMsgDlgBtn : int { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32 };

// Modal results.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrYes = 6, mrNo = 7 };

struct TMsgDlgStrings {
    QString sYes = QStringLiteral("Ja");
    QString sNo = QStringLiteral("Nein");
    QString sOK = QStringLiteral("OK");
    QString sCancel = QStringLiteral("Abbrechen");
    QString sInformation = QStringLiteral("Information");
    QString sError = QStringLiteral("Fehler");
    QString sConfirmation = QStringLiteral("Bestätigen");
    QString sWarning = QStringLiteral("Warnung");
    QString sRetry = QStringLiteral("Wiederholen");
};

const TMsgDlgStrings& MsgDlgStrings();
void SetMsgDlgStrings(const QString& Yes, const QString& No, const QString& OK, const QString& Cancel,
                      const QString& Information, const QString& Error, const QString& Confirmation,
                      const QString& Warning, const QString& Retry);

// One button of a box, in the order shown.
struct TMsgDlgButton {
    int bit = 0;
    QString caption;
    int modalResult = mrNone;
    bool isDefault = false;
};

// Everything a presenter needs to draw a box: window caption and buttons by kind and bits.
struct TMsgDlgRequest {
    QString text;
    int kind = mtInformation;
    int buttons = mbOK;
    int defaultButtons = 0;
    int helpContext = 0;
    QString caption;
    QList<TMsgDlgButton> buttonList;  // Yes, No, OK, Retry, Cancel, Abort as far as set
};

TMsgDlgRequest MakeMsgDlgRequest(const QString& text, int kind, int buttons, int defaultButtons);

// Shows the box and returns its modal result (mrCancel when closed without a button).
using TMsgDlgPresenter = std::function<int(const TMsgDlgRequest&)>;
// Installs the presenter and returns the one installed before.
TMsgDlgPresenter SetMsgDlgPresenter(TMsgDlgPresenter presenter);

// x, y and helpFile are accepted and not used.
int ShowMessageDlg(const QString& text, int kind, int buttons, int helpContext = 0, int x = -1, int y = -1,
                   const QString& helpFile = QString(), int defaultButtons = 0);
void ShowInfoMsg(const QString& text);
void ShowErrorMsg(const QString& text);
int AskYesNoCancel(const QString& text);
// def: 0 makes Yes the default button, 1 makes No the default.
int AskYesNo(const QString& text, int def);
int AskRetryAbort(const QString& text);

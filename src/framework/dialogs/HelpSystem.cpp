/*
 * Answers a help request with a fixed notice, passing the context number along.
 */
#include "HelpSystem.h"

#include "MessageDlg.h"

QString HelpNotAvailableText() { return QStringLiteral("Die Hilfe ist hier nicht verfügbar."); }

void ShowHelpContext(int helpContext)
{
    ShowMessageDlg(HelpNotAvailableText(), mtInformation, mbOK, helpContext);
}

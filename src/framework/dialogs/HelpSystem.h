#pragma once

#include <QString>

// There is no program help on this platform: every help request says so in a message box,
// and the callers (help buttons, "more information" links) keep working.
QString HelpNotAvailableText();
// Shows the program help at a help context; here it reports that help is not available.
void ShowHelpContext(int helpContext);

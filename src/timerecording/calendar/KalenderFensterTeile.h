#pragma once

#include "ControlDescription.h"
#include "ExceptionText.h"
#include "KalenderTeile.h"

#include <QList>
#include <QString>

#include <exception>
#include <vector>

struct TKalenderStatus;
struct TKalenderWindowState;

// Where the calendar window builds a list of controls: the two bars above the planner (the
// views and commands; the period and the time unit), the totals below it, and the planner's
// menus on empty cells and on an entry.
enum class TKalenderBereich { Leisten, Summen, ZellenMenue, EintragMenue };

// The controls of an area in the order of their boxes or menu; each command is a TKalenderBefehl.
std::vector<TControlDescription> KalenderTeile(TKalenderBereich bereich);
// A control's command.
inline TKalenderBefehl KalenderBefehlVon(const TControlDescription& teil) { return TKalenderBefehl(teil.command); }

// The view's buttons, the one of the view pressed, and the period's text.
QList<TControlValue> KalenderAnsichtWerte(int ansicht, const QString& periodText);
// The pause check's button: shown from the moment the check shows, pressed while it shows.
QList<TControlValue> CheckPausenKnopfWerte(bool show);
// The totals below the planner on their labels: the figures, each figure's accessible name read
// with its label, and the month shown (for MonthSumStale).
QList<TControlValue> KalenderSummenWerte(const TKalenderStatus& s, int month);
// The window's kept state on its buttons: the navigator shown, the zoom.
QList<TControlValue> KalenderZustandWerte(const TKalenderWindowState& s);

// The value a dialog's widget gives through read. A text that is no input (an error of kind
// Error) leaves the dialog's refusal, the error in words of text, in refusal and no value; any
// other error is no answer of the user's and passes on.
template <typename Error, typename Read>
auto ReadDialogValue(const Read& read, QString* refusal, QString (*text)(const std::exception&) = ExceptionText)
    -> decltype(read())
{
    try {
        return read();
    } catch (const Error& e) {
        *refusal = text(e);
        return {};
    }
}

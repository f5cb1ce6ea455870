#pragma once

#include "ControlDescription.h"
#include "KalenderTeile.h"

#include <QList>
#include <QString>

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

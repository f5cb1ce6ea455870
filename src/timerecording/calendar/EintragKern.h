#pragma once

#include "Outcome.h"

#include <QString>

class TRechteWork;

// What the entry dialogs ask of the database, without widgets: whether a project and a
// partial service exist for the entry, whether a typed activity may be added to the list, and
// the parameter row of a saved entry. The dialogs keep their methods, delegating here.
class TEintragKern final {
public:
    // Whether the partial service belongs to the project and is offered in pickers.
    static bool TeillstAllowed(const QString& prjNr, const QString& teillst);
    // Whether a project of that number is stored (engine errors pass to the caller).
    static bool ProjectExists(const QString& prjNr);
    // The activity typed into the dialog, before it is added to the list of activities.
    // Refused (info): 5310 nothing typed, 5311 already listed; refused 5313 (message 5314):
    // the user's read filter on activities reaches into other tables, so the activities window
    // could not show the new one; refused 0: a failed read, with its text. Question 5312:
    // ask whether to add it. rechte answers for user.
    static TOutcome CheckNewTaetig(const QString& taetig, TRechteWork& rechte, const QString& user);
    // The id of the entry's row in ZeitParam; -1 when it has none (engine errors pass).
    static int ParamIdOf(int zeitId);
};

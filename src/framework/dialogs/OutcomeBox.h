#pragma once

#include "Outcome.h"

// Shows what a core's outcome says went wrong, and answers whether the command goes on (false
// for a refusal or a failure, true for every other kind: a question is the caller's to ask).
// A refusal: the failed step it carries first; the database's refusal in error said in German,
// unless the core's own sentence (a message without a language text) tells it; then the message
// in the box of its severity, where it says more than the engine's text. A failure: the box of
// its error, with a language text as the failed action; without an error, the message.
bool ShowOutcome(const TOutcome& outcome);

#pragma once

#include <QString>

#include <exception>
#include <functional>

// A failed action for its caller to say: an engine error under the action's sentence, as
// ShowEngineError says it, any other error by text.
struct TActionFailure {
    std::exception_ptr error;
    QString action;  // the sentence in front of an engine error
    QString text;    // the whole text of any other error
};

class DriverError;

// The language text of a failed action's sentence ("Die Feiertage konnten nicht importiert
// werden."), or the fallback when the texts are not loaded.
QString ActionFailedText(int number, const char* fallback);

// Says an engine error (DriverError) met by an action and answers true; any other error is
// left to the caller, who keeps its own text (false). The program's windows install a presenter
// that says it in German with the engine's text under "Details"; without one a plain German
// message is shown and the engine's text goes to the log only.
bool ShowEngineError(const std::exception& e, const QString& action);

using TEngineErrorPresenter = std::function<void(const DriverError& error, const QString& action)>;
// Installs the presenter and returns the one installed before.
TEngineErrorPresenter SetEngineErrorPresenter(TEngineErrorPresenter presenter);

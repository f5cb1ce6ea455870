#pragma once

#include "VarodanError.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

// A failed action for its caller to say: an engine error under the action's sentence, as
// ShowEngineError says it, any other error by text.
struct TActionFailure {
    std::exception_ptr error;
    QString action;  // the sentence in front of an engine error
    QString text;    // the whole text of any other error
};

class DriverError;

// A refusal that follows a failed step (a rename inside a save): the window says the step's
// failure first, then the refusal, as the step itself did when it still showed its own box.
class TFailedStepError final : public VarodanError {
public:
    TFailedStepError(const QString& message, int textNumber, std::optional<TActionFailure> step)
        : VarodanError(message, textNumber), m_step(std::move(step))
    {
    }
    const std::optional<TActionFailure>& step() const { return m_step; }

private:
    std::optional<TActionFailure> m_step;
};

// The language text of a failed action's sentence ("Die Feiertage konnten nicht importiert
// werden."), or the fallback when the texts are not loaded.
QString ActionFailedText(int number, const char* fallback);

// Says an engine error (DriverError) met by an action through the presenter the program
// installed and answers true; any other error is left to the caller, who keeps its own text
// (false). Pellix's presenter says it in German with the engine's text under "Details"; a
// program without one gets the engine's text in the log only: the domain shows no box.
bool ShowEngineError(const std::exception& e, const QString& action);
// The same for a failure the domain answered: true when its error is an engine error and was
// said; otherwise the caller says failure.text its own way.
bool ShowEngineFailure(const TActionFailure& failure);
// For a caller with no window to hand a failure to (a worker thread, a core without a message
// road): an engine error through the presenter, any other error's text to the log.
void ShowEngineFailureOrLog(const std::optional<TActionFailure>& failure);

using TEngineErrorPresenter = std::function<void(const DriverError& error, const QString& action)>;
// Installs the presenter and returns the one installed before.
TEngineErrorPresenter SetEngineErrorPresenter(TEngineErrorPresenter presenter);
// The presenter of a program without a window for the details (Tolvane): the engine's text
// goes to the log, say gets the action's sentence and that the details are in the log.
TEngineErrorPresenter LoggingEngineErrorPresenter(std::function<void(const QString& text)> say);

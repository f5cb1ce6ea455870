/*
 * Turns an outcome into the boxes it needs and tells the caller whether to go on. A failure goes
 * to the action error box or to showMessage; a refusal can show the failed step, the engine's
 * error and the message, in that order.
 */
#include "OutcomeBox.h"

#include "DatabaseErrorBox.h"
#include "DriverError.h"
#include "MessageDlg.h"

namespace {

void showMessage(const TOutcome& outcome)
{
    if (outcome.message.isEmpty())
        return;
    switch (outcome.severity) {
    case TOutcome::Severity::Error: ShowMessageDlg(outcome.message, mtError, mbOK); break;
    case TOutcome::Severity::Warning: ShowMessageDlg(outcome.message, mtWarning, mbOK); break;
    case TOutcome::Severity::Info: ShowMessageDlg(outcome.message, mtInformation, mbOK); break;
    }
}

}  // namespace

bool ShowOutcome(const TOutcome& outcome)
{
    if (outcome.kind == TOutcome::Kind::Failed) {
        if (!outcome.error) {
            showMessage(outcome);
            return false;
        }
        // Rethrowing gives access to the stored exception's type; one not derived from
        // std::exception falls back to the message.
        try {
            std::rethrow_exception(outcome.error);
        } catch (const std::exception& e) {
            ShowActionError(e, outcome.textNumber ? outcome.message : QString());
        } catch (...) {
            showMessage(outcome);
        }
        return false;
    }
    if (outcome.kind != TOutcome::Kind::Refused)
        return true;
    ShowFailedStep(outcome.error);
    const std::shared_ptr<const DriverError> engine = outcome.engine();
    // When the message is the engine's own text, only the database box shows it.
    const bool repeatsEngine = engine && outcome.message == engine->message();
    if (engine && (outcome.textNumber || outcome.message.isEmpty() || repeatsEngine))
        ShowDatabaseError(*engine);
    if (!repeatsEngine)
        showMessage(outcome);
    return false;
}

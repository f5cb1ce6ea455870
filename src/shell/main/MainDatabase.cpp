/*
 * Creates a database behind a wait window and reports the result as an outcome. The folder check
 * can be asked alone beforehand; the creation repeats it before the wait window appears.
 */
#include "MainDatabase.h"

#include "ExceptionText.h"
#include "ExtrasWork.h"
#include "WaitDialog.h"

#include <exception>

QString CreateDatabaseRefusal(const TNewDatabase& input)
{
    return input.folder.isEmpty() ? QString() : NewDbFolderRefusal(input.folder);
}

TOutcome CreateDatabase(const TNewDatabase& input, const QString& waitText)
{
    if (const QString refusal = CreateDatabaseRefusal(input); !refusal.isEmpty())
        return TOutcome::Refuse(0, refusal);
    TWaitDialog wait;
    wait.BeginWait(waitText);
    TOutcome outcome = TOutcome::Of(TOutcome::Kind::Done);
    try {
        if (const QString refusal = CreateNewDatabaseAt(input.name, input.description, input.folder, input.defaultData);
            !refusal.isEmpty())
            outcome = TOutcome::Refuse(0, refusal);
    } catch (const std::exception& e) {
        outcome = TOutcome::Of(TOutcome::Kind::Failed);
        outcome.message = ExceptionText(e);
        outcome.error = std::current_exception();
    } catch (...) {
        outcome = TOutcome::Of(TOutcome::Kind::Failed);
        outcome.message = QStringLiteral("Unbekannter Fehler");
        outcome.error = std::current_exception();
    }
    // Success, refusal and exception all come through here, because the handlers just fill
    // outcome; a return inside the try block would skip this call.
    wait.EndWait();
    return outcome;
}


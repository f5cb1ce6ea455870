/*
 * Builds the outcomes a core answers with, and digs the database's refusal out of the exception
 * that one of them may carry.
 */
#include "Outcome.h"

#include "DriverError.h"

std::shared_ptr<const DriverError> TOutcome::engine() const
{
    if (!error)
        return nullptr;
    try {
        // Rethrowing is how the type behind an exception_ptr is found out; any other type ends in
        // the catch-all and so as null.
        std::rethrow_exception(error);
    } catch (const DriverError& e) {
        return std::make_shared<const DriverError>(e);
    } catch (...) {
    }
    return nullptr;
}

TOutcome TOutcome::Of(Kind kind)
{
    TOutcome o;
    o.kind = kind;
    return o;
}

TOutcome TOutcome::Refuse(int textNumber, const QString& message, const QString& field, Severity severity)
{
    TOutcome o = Of(Kind::Refused);
    o.textNumber = textNumber;
    o.message = message;
    o.field = field;
    o.severity = severity;
    return o;
}

TOutcome TOutcome::Ask(int textNumber, const QString& message)
{
    TOutcome o = Of(Kind::Question);
    o.textNumber = textNumber;
    o.message = message;
    return o;
}

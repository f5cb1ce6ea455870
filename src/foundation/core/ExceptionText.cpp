/*
 * Picks a text that makes sense to a user for a caught exception, trying the specific types first
 * and falling back to a general sentence when what() says nothing useful.
 */
#include "ExceptionText.h"

#include "VarodanError.h"

#include <QRegularExpression>

#include <new>

QString ExceptionText(const std::exception& e)
{
    if (const auto* v = dynamic_cast<const VarodanError*>(&e))
        return v->message();
    // Tested before the pattern below, which would match a what() such as "std::bad_alloc" and
    // give the general sentence.
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("Nicht genug Arbeitsspeicher für diesen Vorgang; er wurde abgebrochen.");
    const QString what = QString::fromUtf8(e.what());
    // the library's own exceptions name only their class ("std::bad_cast", "bad_function_call"),
    // which tells a user nothing
    static const QRegularExpression className(QStringLiteral("^(std::)?(\\w+::)*(bad_\\w+|exception)$"));
    if (what.isEmpty() || className.match(what).hasMatch())
        return QStringLiteral("Interner Programmfehler; der Vorgang wurde abgebrochen.");
    return what;
}

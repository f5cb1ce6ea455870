/*
 * Reports database errors through one presenter function shared by the whole process.
 * ShowEngineFailure and ShowEngineFailureOrLog unpack a stored exception and pass it to
 * ShowEngineError, which handles DriverError and leaves other errors to its caller.
 */
#include "EngineErrorNotice.h"

#include "DriverError.h"
#include "Sprache.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

namespace {

TEngineErrorPresenter& engineErrorPresenter()
{
    static TEngineErrorPresenter p;
    return p;
}

}  // namespace

QString ActionFailedText(int number, const char* fallback)
{
    const QString text = SprachStrings() ? SprachStrings()->LoadStr(number) : QString();
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// Handing back the previous presenter lets a caller restore it later.
TEngineErrorPresenter SetEngineErrorPresenter(TEngineErrorPresenter presenter)
{
    return std::exchange(engineErrorPresenter(), std::move(presenter));
}

bool ShowEngineError(const std::exception& e, const QString& action)
{
    const auto* driver = dynamic_cast<const DriverError*>(&e);
    if (!driver)
        return false;
    if (!engineErrorPresenter()) {
        // no program said how: the engine's words are not lost
        qWarning("Datenbankfehler: %s\n%s", qUtf8Printable(action), qUtf8Printable(driver->driverText()));
        return true;
    }
    // asked for by a worker thread, the box is shown by the main thread, which owns the windows
    QCoreApplication* app = QCoreApplication::instance();
    // The blocking call waits until the box is done, so the lambda may capture error and action by
    // reference. Used on the main thread itself it would deadlock, hence the thread test.
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, [&] { engineErrorPresenter()(*driver, action); }, Qt::BlockingQueuedConnection);
    else
        engineErrorPresenter()(*driver, action);
    return true;
}

bool ShowEngineFailure(const TActionFailure& failure)
{
    if (!failure.error)
        return false;
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr; anything not derived
        // from std::exception ends in false.
        std::rethrow_exception(failure.error);
    } catch (const std::exception& e) {
        return ShowEngineError(e, failure.action);
    } catch (...) {
    }
    return false;
}

void ShowEngineFailureOrLog(const std::optional<TActionFailure>& failure)
{
    if (failure && !ShowEngineFailure(*failure))
        qWarning("%s", qUtf8Printable(failure->text));
}

TEngineErrorPresenter LoggingEngineErrorPresenter(std::function<void(const QString& text)> say)
{
    return [say = std::move(say)](const DriverError& error, const QString& action) {
        qWarning("Datenbankfehler: %s", qUtf8Printable(error.driverText()));
        // An empty say is allowed; the log entry is written either way.
        if (say)
            say(action + QLatin1Char('\n')
                + ActionFailedText(14190, "Die Datenbank hat einen Fehler gemeldet; die Einzelheiten stehen im "
                                          "Protokoll."));
    };
}

#include "EngineErrorNotice.h"

#include "DriverError.h"
#include "MessageDlg.h"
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

TEngineErrorPresenter SetEngineErrorPresenter(TEngineErrorPresenter presenter)
{
    return std::exchange(engineErrorPresenter(), std::move(presenter));
}

bool ShowEngineError(const std::exception& e, const QString& action)
{
    const auto* driver = dynamic_cast<const DriverError*>(&e);
    if (!driver)
        return false;
    if (engineErrorPresenter()) {
        // asked for by a worker thread, the box is shown by the main thread, which owns the windows
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread())
            QMetaObject::invokeMethod(app, [&] { engineErrorPresenter()(*driver, action); }, Qt::BlockingQueuedConnection);
        else
            engineErrorPresenter()(*driver, action);
        return true;
    }
    // no window to hold the details: the engine's words go to the log
    qWarning("Datenbankfehler: %s", qUtf8Printable(driver->driverText()));
    ShowErrorMsg(action + QLatin1Char('\n')
                 + ActionFailedText(14190, "Die Datenbank hat einen Fehler gemeldet; die Einzelheiten stehen im "
                                           "Protokoll."));
    return true;
}

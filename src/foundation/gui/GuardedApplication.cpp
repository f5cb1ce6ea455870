#include "GuardedApplication.h"

#include "ExceptionText.h"
#include "MessageDlg.h"
#include "VarodanError.h"

#include <QEvent>
#include <QMetaObject>

#include <exception>

namespace {

QString receiverName(QObject* receiver)
{
    if (!receiver)
        return QString();
    const QString name = receiver->objectName();
    const QString cls = QString::fromLatin1(receiver->metaObject()->className());
    return name.isEmpty() ? cls : cls + QLatin1Char(' ') + name;
}

// A box shown while reporting runs a nested event loop; an exception escaping from there is
// only logged, so that a fault in the box cannot stack boxes without end.
int g_reporting = 0;

void reportEscaped(const QString& kind, const QString& message, QObject* receiver)
{
    // the log names the kind of error; the box says what happened without it
    const QString text = EscapedExceptionText(message, receiverName(receiver));
    qCritical("%s (%s)", qUtf8Printable(text), qUtf8Printable(kind));
    if (g_reporting > 0)
        return;
    ++g_reporting;
    try {
        ShowErrorMsg(text);
    } catch (...) {
        qCritical("Die Fehlermeldung konnte nicht angezeigt werden.");
    }
    --g_reporting;
}

}  // namespace

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const VarodanError& e) {
        reportEscaped(QStringLiteral("VarodanError"), e.message(), receiver);
    } catch (const std::exception& e) {
        reportEscaped(QStringLiteral("Exception"), ExceptionText(e), receiver);
    } catch (...) {
        reportEscaped(QStringLiteral("Exception"), QStringLiteral("unbekannter Fehler"), receiver);
    }
    return false;
}

QString EscapedExceptionText(const QString& message, const QString& receiver)
{
    QString text = QStringLiteral("Unerwarteter Fehler: %1").arg(message);
    if (!receiver.isEmpty())
        text += QStringLiteral("\nbei: ") + receiver;
    return text + QStringLiteral("\nDas Programm läuft weiter. Bitte prüfen Sie die zuletzt bearbeiteten Daten.");
}

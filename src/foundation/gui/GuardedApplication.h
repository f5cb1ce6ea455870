#pragma once

#include <QApplication>
#include <QString>

// The application object of the programs' windows. An exception that a slot or an event
// handler lets escape would otherwise end the program and lose the open windows' unsaved work:
// notify() catches it, logs it (the Qt message log) and shows it in the error box, and the
// event loop goes on.
class TGuardedApplication final : public QApplication {
    Q_OBJECT
public:
    TGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The text shown and logged for an exception that reached the event loop; the box names no
// exception class (the log line adds it).
QString EscapedExceptionText(const QString& message, const QString& receiver);

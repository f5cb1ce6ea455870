#pragma once

#include <QMetaType>
#include <QString>

#include <exception>
#include <memory>

class DriverError;

// What a command or check of a core came to. The window shows it with ShowOutcome (the
// framework's widgets); no core shows a box. An area that answers more derives from it.
struct TOutcome {
    enum class Kind {
        Allowed,       // the check passed: go on
        Nothing,       // nothing to do, nothing to tell
        Done,          // written, read, moved or shown
        Refused,       // refused; message says why (empty: said by error alone, or not at all)
        Question,      // the user must answer message before the command goes on
        Failed,        // a store, the database or a window failed; error holds why
        NotSupported,  // the receiver does not know the command; message for the status line
    };
    // The box a refusal's message is shown in.
    enum class Severity { Error, Warning, Info };

    Kind kind = Kind::Allowed;
    int textNumber = 0;  // the language text behind message; 0 for an error's own text
    QString message;     // as the user reads it
    QString field;       // what a refusal is about: a record set's field, a project number, an entry id, a control
    Severity severity = Severity::Error;
    std::exception_ptr error;  // the error behind a refusal or failure (a database's refusal among them)

    bool allowed() const { return kind == Kind::Allowed; }
    bool done() const { return kind == Kind::Done; }
    bool refused() const { return kind == Kind::Refused; }
    // Neither refused, failed nor waiting for an answer.
    bool ok() const { return kind == Kind::Allowed || kind == Kind::Nothing || kind == Kind::Done; }
    // The database's refusal error holds; none for another error.
    std::shared_ptr<const DriverError> engine() const;

    static TOutcome Of(Kind kind);
    static TOutcome Refuse(int textNumber, const QString& message, const QString& field = {},
                           Severity severity = Severity::Error);
    static TOutcome Ask(int textNumber, const QString& message);
};

// Kinds and severities travel in QVariants (data rows, queued signals).
Q_DECLARE_METATYPE(TOutcome::Kind)
Q_DECLARE_METATYPE(TOutcome::Severity)

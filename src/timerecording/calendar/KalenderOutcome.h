#pragma once

#include <QString>

#include <exception>

// What a calendar command or check came to. The window turns it into boxes: the core shows none.
struct TKalenderOutcome {
    enum class Kind {
        Allowed,   // the check passed: go on
        Nothing,   // nothing to do, nothing to tell
        Done,      // written
        Refused,   // refused; message says why (empty: the user is not told)
        Question,  // the user must answer message before the command goes on
    };
    Kind kind = Kind::Allowed;
    int textNumber = 0;  // the language text behind message; 0 for an error's own text
    QString message;     // as the user reads it
    QString field;       // what a refusal is about: a project number, an entry id
    bool info = false;   // an information box rather than an error box
    std::exception_ptr error;  // the error behind a refusal, for a caller that shows its details

    bool allowed() const { return kind == Kind::Allowed; }
    bool refused() const { return kind == Kind::Refused; }
    static TKalenderOutcome Refuse(int textNumber, const QString& message, const QString& field = {}, bool info = false)
    {
        TKalenderOutcome o;
        o.kind = Kind::Refused;
        o.textNumber = textNumber;
        o.message = message;
        o.field = field;
        o.info = info;
        return o;
    }
};

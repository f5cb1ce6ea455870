#pragma once

#include "DatabaseError.h"

// An error the engine reported. Its own text (English, with the statement) is kept apart for
// the log and a details part; what the user reads first is said by its kind.
class DriverError final : public DatabaseError {
public:
    DriverError(const QString& message, DbErrorKind kind, const QString& driverText)
        : DatabaseError(message, kind), m_driverText(driverText)
    {
    }
    const QString& driverText() const { return m_driverText; }

private:
    QString m_driverText;
};

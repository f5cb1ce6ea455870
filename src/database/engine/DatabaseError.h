#pragma once

#include "VarodanError.h"

class QSqlError;

// What callers may react to; everything else is Other.
enum class DbErrorKind {
    Other,
    Locked,           // busy or locked by another connection; worth a retry
    MissingTable,
    UniqueViolation,
    Connection,       // could not connect or the connection was refused
    Authentication,   // the server wants a password for the role or refused the one given
    LocalFile,        // a local database file is missing, no database, read-only or no file
    ValueTooLong,     // a text longer than its column allows
};

// An engine error or a refusal of the database layer.
class DatabaseError : public VarodanError {
public:
    explicit DatabaseError(const QString& message, DbErrorKind kind = DbErrorKind::Other,
                           int textNumber = 0);

    DbErrorKind kind() const { return m_kind; }

private:
    DbErrorKind m_kind = DbErrorKind::Other;
};

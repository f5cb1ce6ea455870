/*
 * Hands the message and text number to the base class and keeps the kind.
 */
#include "DatabaseError.h"

DatabaseError::DatabaseError(const QString& message, DbErrorKind kind, int textNumber)
    : VarodanError(message, textNumber), m_kind(kind)
{
}

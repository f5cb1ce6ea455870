/*
 * Keeps the message as UTF-8 for what() and as QString for message().
 */
#include "VarodanError.h"

VarodanError::VarodanError(const QString& message, int textNumber)
    : std::runtime_error(message.toStdString()), m_message(message), m_textNumber(textNumber)
{
}

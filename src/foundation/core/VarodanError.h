#pragma once

#include <QString>
#include <stdexcept>

// Base of every exception the system raises. It may carry the number of a language text
// (0 = none) so a handler can show the text in the user's language.
class VarodanError : public std::runtime_error {
public:
    explicit VarodanError(const QString& message, int textNumber = 0);

    QString message() const { return m_message; }
    int textNumber() const { return m_textNumber; }

private:
    QString m_message;
    int m_textNumber = 0;
};

#pragma once

#include <QString>

#include <exception>

// The text of any exception for a message box or the log: the message of the system's own
// errors (VarodanError and its kinds, the database's included), else what() read as UTF-8.
QString ExceptionText(const std::exception& e);

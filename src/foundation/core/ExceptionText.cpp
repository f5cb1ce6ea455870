#include "ExceptionText.h"

#include "VarodanError.h"

QString ExceptionText(const std::exception& e)
{
    if (const auto* v = dynamic_cast<const VarodanError*>(&e))
        return v->message();
    return QString::fromUtf8(e.what());
}

/*
 * Keeps the packed frame number and its four side digits in step: setCode splits a number into
 * sides, and text input goes through it as well.
 */
#include "CellRahmenWork.h"

#include "DateFunctions.h"

// Code 1203 gives left 1, right 2, top 0 and bottom 3.
void TCellRahmen::setCode(int code)
{
    m_code = code;
    m_l = code / 1000;
    m_r = (code % 1000) / 100;
    m_o = (code % 100) / 10;
    m_u = code % 10;
}

// The padding also keeps small codes off the one-digit path when read back: 1 is written as
// "0001".
QString TCellRahmen::RahmenTypAsString() const { return QString::asprintf("%.4d", m_code); }

void TCellRahmen::SetRahmenTypAsString(const QString& text)
{
    if (text.size() == 1) {
        // codes of the one-digit era: 0 none, 1 all thin, 2 bottom thin, ... 7 top and bottom thick
        static const int kOldCodes[] = {0, 1, 10, 11, 3, 2, 20, 22};
        const QChar c = text.at(0);
        if (!c.isDigit() || c.unicode() > '9')
            throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        const int digit = c.unicode() - '0';
        if (digit < 8)
            setCode(kOldCodes[digit]);
        return;
    }
    if (text.isEmpty()) {
        setCode(0);
        return;
    }
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    setCode(code);
}

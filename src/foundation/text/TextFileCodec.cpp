/*
 * Finds out the encoding of a file's bytes, turns them into text and cuts the text into lines.
 * DecodeTextFile walks the bytes once, weighing well-formed UTF-8 sequences against bytes that fit
 * none, and then decodes the whole body one way. SplitTextLines keeps each line end beside its
 * line, so joining text and eol of all lines gives the input again.
 */
#include "TextFileCodec.h"

#include <QByteArray>
#include <QDebug>

namespace {

// Length of the well-formed UTF-8 sequence of more than one byte at pos, 0 when there is none.
int utf8SequenceAt(const QByteArray& bytes, qsizetype pos)
{
    // The cast matters where char is signed: bytes from 0x80 up would compare as negative numbers.
    const auto at = [&bytes](qsizetype i) { return uchar(bytes.at(i)); };
    const uchar b = at(pos);
    int len = 0;
    // These bounds hold for the second byte only, which rules out overlong forms, surrogates and
    // too large codes; later bytes may be 0x80..0xBF.
    uchar lo = 0x80;
    uchar hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0)
            lo = 0xA0;  // overlong
        else if (b == 0xED)
            hi = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0)
            lo = 0x90;  // overlong
        else if (b == 0xF4)
            hi = 0x8F;  // beyond U+10FFFF
    } else {
        // Continuation bytes without a start, 0xC0, 0xC1 (always overlong) and 0xF5 upwards end
        // here.
        return 0;
    }
    // A sequence cut off by the end of the data counts as none; the test also keeps the reads
    // below inside the array.
    if (pos + len > bytes.size())
        return 0;
    if (at(pos + 1) < lo || at(pos + 1) > hi)
        return 0;
    for (int k = 2; k < len; ++k)
        if (at(pos + k) < 0x80 || at(pos + k) > 0xBF)
            return 0;
    return len;
}

QString fromWindows1252(const QByteArray& bytes)
{
    // 0x80..0x9F; the unassigned 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep their own code.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        // Outside the table the byte value is the Unicode value: 0xE4 is "ä", while 0x80 goes
        // through high[0] to "€".
        const uchar b = uchar(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

}  // namespace

TDecodedText DecodeTextFile(const QByteArray& bytes, const QString& fileName)
{
    TDecodedText result;
    result.bom = bytes.startsWith("\xEF\xBB\xBF");
    // The mark is cut off so it does not become the first character of the text.
    const QByteArray body = result.bom ? bytes.mid(3) : bytes;
    // A stray 0xFC beside one good "ä" (C3 A4) gives 1 bad to 1 sequence and stays UTF-8; 0xFC
    // alone gives 1 to 0 and is read as Windows-1252. Pure ASCII counts nothing and passes as
    // UTF-8.
    int sequences = 0;
    int bad = 0;
    for (qsizetype i = 0; i < body.size();) {
        if (uchar(body.at(i)) < 0x80) {
            ++i;
            continue;
        }
        const int len = utf8SequenceAt(body, i);
        if (len > 0) {
            ++sequences;
            i += len;
        } else {
            ++bad;
            // One byte only, so that a good sequence starting right behind it is still found.
            ++i;
        }
    }
    // A Windows-1252 file hardly ever holds a well-formed UTF-8 sequence; a UTF-8 file with
    // umlauts holds many. Bad bytes that are no more than the good sequences are damage.
    if (result.bom || bad == 0 || (sequences > 0 && bad <= sequences)) {
        result.text = QString::fromUtf8(body);
        result.replaced = bad;
        if (bad > 0)
            qWarning().noquote() << QStringLiteral("%1: %2 ungültige UTF-8-Bytes durch U+FFFD ersetzt")
                                        .arg(fileName)
                                        .arg(bad);
        return result;
    }
    result.text = fromWindows1252(body);
    return result;
}

QList<TTextLine> SplitTextLines(const QString& text)
{
    QList<TTextLine> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        qsizetype eolLen = 1;
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            eolLen = 2;
        lines.append(TTextLine{text.mid(start, i - start), text.mid(i, eolLen)});
        // The loop adds the last step itself: for "a\r\nb" i goes from 1 to 2 and start becomes 3.
        i += eolLen - 1;
        start = i + 1;
    }
    // A text ending in a line end gets no extra empty line, and an empty text gives no lines.
    if (start < n)
        lines.append(TTextLine{text.mid(start), QString()});
    return lines;
}

/*
 * Scrambles texts by exclusive or with a shared key and writes the resulting bytes as decimal code
 * text. EncodeSchl goes from text to Windows-1252 bytes, scrambles them and writes the code text;
 * DecodeSchl checks the form first and then takes the same steps backwards. Both use the key set
 * at the time of the call, so a stored text comes back right when the key is the one it was
 * written with.
 */
#include "Schl.h"

#include "VarodanError.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace {

// The mutex guards key: SchlKey and SetSchlKey touch it only while holding the lock.
struct KeyStore {
    QMutex mutex;
    QByteArray key = DefaultSchlKey();
};

KeyStore& keyStore()
{
    static KeyStore store;
    return store;
}

// Byte i meets key byte i % key.size(), so with a 20-byte key byte 20 uses key byte 0 again. The
// key must not be empty, as the remainder would divide by zero; SetSchlKey refuses such a key.
void scramble(QByteArray& bytes, const QByteArray& key)
{
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes.at(i) ^ key.at(i % key.size()));
}

QByteArray toAnsi(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    QByteArray bytes = encoder.encode(text);
    // Has to be asked after encode(): the encoder puts a substitute for a character it cannot
    // represent and only reports it here.
    if (encoder.hasError())
        throw VarodanError(QStringLiteral("Der Text enthält Zeichen, die nicht gespeichert werden können."));
    return bytes;
}

QString fromAnsi(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);  // every byte has a character in this code page
}

QString codeText(const QByteArray& bytes)
{
    QString result;
    // Four characters are the longest form of a byte, "#255".
    result.reserve(bytes.size() * 4);
    for (const char c : bytes)
        result += QLatin1Char('#') + QString::number(uchar(c));
    return result;
}

QByteArray readCodeText(const QString& s)
{
    QByteArray bytes;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            ++i;
            continue;
        }
        // In "#97#98" the first number starts at 1 and ends at 3, giving "97"; the "#" at 3 is
        // then skipped as a non-digit.
        qsizetype end = s.indexOf(QLatin1Char('#'), i);
        if (end < 0)
            end = s.size();
        const QString item = s.mid(i, end - i);
        bool ok = true;
        // Checked digit by digit because toInt() alone would accept white space around the number.
        for (const QChar d : item)
            ok = ok && d >= QLatin1Char('0') && d <= QLatin1Char('9');
        // A number too large for int also clears ok and ends in the exception below.
        const int value = ok ? item.toInt(&ok) : 0;
        if (!ok)
            throw VarodanError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(item));
        // 300 gives 300 & 0xFF = 44.
        bytes += char(value & 0xFF);
        i = end;
    }
    return bytes;
}

}  // namespace

QByteArray DefaultSchlKey()
{
    static const unsigned char table[20] = {0x5A, 0xC3, 0x17, 0x8E, 0x2B, 0xF4, 0x61, 0x9D, 0x3C, 0xA7,
                                            0x48, 0xE1, 0x06, 0x7F, 0xB2, 0x95, 0x1E, 0xD8, 0x63, 0x2A};
    return QByteArray(reinterpret_cast<const char*>(table), sizeof table);
}

// Returns a copy taken under the lock, so a running scramble keeps its key when SetSchlKey is
// called meanwhile.
QByteArray SchlKey()
{
    KeyStore& store = keyStore();
    QMutexLocker lock(&store.mutex);
    return store.key;
}

void SetSchlKey(const QByteArray& key)
{
    if (key.isEmpty())
        throw VarodanError(QStringLiteral("Der Schlüssel zum Verschlüsseln darf nicht leer sein."));
    KeyStore& store = keyStore();
    QMutexLocker lock(&store.mutex);
    store.key = key;
}

void TSchlWork::VerschluesselnAnsiString(QByteArray& txt) { scramble(txt, SchlKey()); }

void TSchlWork::VerschluesselnExt(QString& txt)
{
    QByteArray bytes = toAnsi(txt);
    VerschluesselnAnsiString(bytes);
    txt = fromAnsi(bytes);
}

QString TSchlWork::StringToChr(const QString& s) { return codeText(toAnsi(s)); }

QString TSchlWork::ChrToString(const QString& s) { return fromAnsi(readCodeText(s)); }

// Both directions work on the bytes directly, so no code-page round trip stands between the
// scrambled bytes and their code text.
QString TSchlWork::EncodeSchl(const QString& txt)
{
    QByteArray bytes = toAnsi(txt);
    VerschluesselnAnsiString(bytes);
    return codeText(bytes);
}

QString TSchlWork::DecodeSchl(const QString& txt)
{
    // Only the exact form EncodeSchl writes: a damaged or cut stored text is an error, never
    // a different password.
    static const QRegularExpression stored(QRegularExpression::anchoredPattern(
        QStringLiteral("(#(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9]))*")));
    // An empty text matches with no repetition and decodes to an empty password, as EncodeSchl
    // writes one. "#300" and "#065" do not match.
    if (!stored.match(txt).hasMatch())
        throw VarodanError(QStringLiteral("Das gespeicherte Kennwort ist beschädigt."));
    QByteArray bytes = readCodeText(txt);
    VerschluesselnAnsiString(bytes);
    return fromAnsi(bytes);
}

bool TSchlWork::IsSchlCode(const QString& txt)
{
    // The form alone decides (not a decoding with the current key): "#" and 0..255 in the
    // shortest decimal form, per byte.
    if (!txt.startsWith(QLatin1Char('#')))
        return false;
    // "#" alone, a doubled "#" or one at the end leaves an empty item, which the loop rejects.
    const QStringList items = txt.mid(1).split(QLatin1Char('#'));
    for (const QString& item : items) {
        // At most three digits, so toInt() below cannot overflow.
        if (item.isEmpty() || item.size() > 3 || (item.size() > 1 && item.startsWith(QLatin1Char('0'))))
            return false;
        for (const QChar d : item)
            if (d < QLatin1Char('0') || d > QLatin1Char('9'))
                return false;
        if (item.toInt() > 255)
            return false;
    }
    return true;
}

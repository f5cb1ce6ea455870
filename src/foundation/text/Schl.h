#pragma once

#include <QByteArray>
#include <QString>

// Reversible scrambling of secrets that must be stored (web-service password and the like):
// the Windows-1252 bytes of the text are combined by exclusive or with a key, cycling over the
// key, and stored as code text of "#" plus the decimal byte value per byte ("abc" unscrambled
// is "#97#98#99"). Scrambling twice gives the original bytes.
//
// The key is a setting; DefaultSchlKey() is the value every stored text of the system was
// written with.
QByteArray DefaultSchlKey();  // 20 bytes
QByteArray SchlKey();
void SetSchlKey(const QByteArray& key);  // throws VarodanError for an empty key

class TSchlWork final {
public:
    static void VerschluesselnAnsiString(QByteArray& txt);
    // Text -> Windows-1252 -> scrambled -> text. Throws VarodanError when the text holds
    // characters Windows-1252 cannot represent (they would be lost).
    static void VerschluesselnExt(QString& txt);
    // "#nn" code text of the text's Windows-1252 bytes; throws like VerschluesselnExt.
    static QString StringToChr(const QString& s);
    // Reads the code text: characters before a number are skipped, a number runs up to the next
    // "#", its low 8 bits give one byte. Throws VarodanError when a number holds a non-digit.
    static QString ChrToString(const QString& s);
    static QString EncodeSchl(const QString& txt);  // the stored form of a password
    static QString DecodeSchl(const QString& txt);  // the stored form back to the password
    // True only for a text in the form EncodeSchl writes: "#" and a decimal byte value without
    // leading zeros, per byte. A clear password such as "#300" or "#065" is not.
    static bool IsSchlCode(const QString& txt);
};

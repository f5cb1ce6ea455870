/*
 * Hashes a text with libsodium at its lowest cost limits and returns the string form, or throws
 * when the library does not start or the hashing fails.
 */
#include "TestPasswordHash.h"

#include <QByteArray>

#include <sodium.h>

#include <stdexcept>

QString CheapPasswordHash(const QString& scrambled)
{
    // Returns 1 when the library was started before, so only a negative value is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium did not start");
    const QByteArray secret = scrambled.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, secret.constData(), quint64(secret.size()), crypto_pwhash_OPSLIMIT_MIN,
                              crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password not hashed");
    return QString::fromLatin1(hash);
}

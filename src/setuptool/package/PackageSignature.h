#pragma once

#include "VarodanError.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A package that must not be extracted or cannot be signed: no key, a bad signature, a
// changed or added record, a path that leaves the extraction folder. Ends the run with exit 2.
class PackageRefused : public VarodanError {
public:
    using VarodanError::VarodanError;
};

// One record of the package as the signature covers it. fileDate and size are the texts of
// the stored values (empty for none); hash is the BLAKE2b hash of the record's data.
struct TManifestRecord {
    QString dest;
    QString name;
    QString fileDate;
    QString size;
    QByteArray hash;
};

QByteArray PackageDataHash(const QByteArray& data);
// Every record in (Dest, Name) order, each field length-prefixed, so no text of one field
// can pass for another.
QByteArray PackageManifest(QList<TManifestRecord> records);

// Ed25519 keys of the package signature (libsodium).
struct TSigningKeys {
    QByteArray publicKey;  // 32 bytes
    QByteArray secretKey;  // 64 bytes
};
TSigningKeys NewSigningKeys();
// Base64 text of a public key, as [Update] "PublicKey" holds it; empty bytes for bad text.
QString PublicKeyText(const QByteArray& publicKey);
QByteArray PublicKeyFromText(const QString& text);

// The secret key file: one line of Base64, mode 0600. Writing refuses an existing file;
// reading refuses a link, a file others may read and anything that is no key (PackageRefused).
void WriteSecretKeyFile(const QString& fileName, const QByteArray& secretKey);
QByteArray ReadSecretKeyFile(const QString& fileName);

QByteArray SignManifest(const QByteArray& manifest, const QByteArray& secretKey);
bool VerifyManifest(const QByteArray& manifest, const QByteArray& signature, const QByteArray& publicKey);

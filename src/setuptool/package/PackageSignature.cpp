/*
 * Hashes the data of package records, builds one canonical text from the records, and signs or
 * checks that text with libsodium. Signer and checker must arrive at the same bytes, so the order
 * and form of the fields in PackageManifest are part of what is signed: a change there makes
 * earlier signatures fail. The other functions make a key pair and carry its halves as Base64, the
 * public one as text, the secret one through a file only its owner may read.
 */
#include "PackageSignature.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void initSodium()
{
    // sodium_init gives 1 when the library is already running, so each function that needs it can
    // call this again.
    if (sodium_init() < 0)
        throw VarodanError(QStringLiteral("Die Signaturbibliothek lässt sich nicht starten."));
}

void appendField(QByteArray& out, const QByteArray& field)
{
    // The size counts UTF-8 bytes, not characters: "abc" gives 3:abc and "ü" gives 2:ü. An empty
    // field still takes its place as "0:".
    out += QByteArray::number(field.size());
    out += ':';
    out += field;
    out += '\n';
}

}  // namespace

QByteArray PackageDataHash(const QByteArray& data)
{
    initSodium();
    QByteArray hash(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), size_t(hash.size()),
                       reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()), nullptr, 0);
    return hash;
}

QByteArray PackageManifest(QList<TManifestRecord> records)
{
    // Plain code unit order, the same under any locale: "B" comes before "a", and an empty dest
    // before all others.
    std::sort(records.begin(), records.end(), [](const TManifestRecord& a, const TManifestRecord& b) {
        const int c = QString::compare(a.dest, b.dest, Qt::CaseSensitive);
        return c != 0 ? c < 0 : QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    QByteArray out("varodan-package 1\n");
    for (const TManifestRecord& r : std::as_const(records)) {
        appendField(out, r.dest.toUtf8());
        appendField(out, r.name.toUtf8());
        appendField(out, r.fileDate.toUtf8());
        appendField(out, r.size.toUtf8());
        appendField(out, r.hash.toHex());
    }
    return out;
}

TSigningKeys NewSigningKeys()
{
    initSodium();
    TSigningKeys keys;
    keys.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    keys.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(keys.publicKey.data()),
                        reinterpret_cast<unsigned char*>(keys.secretKey.data()));
    return keys;
}

QString PublicKeyText(const QByteArray& publicKey)
{
    return QString::fromLatin1(publicKey.toBase64());
}

QByteArray PublicKeyFromText(const QString& text)
{
    // Without the abort option stray characters would be skipped, and a damaged text could still
    // decode to something.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        return {};
    return decoded.decoded;
}

void WriteSecretKeyFile(const QString& fileName, const QByteArray& secretKey)
{
    const QByteArray path = QFile::encodeName(fileName);
    // O_EXCL makes the test for an existing file and the creation one step. The mode given here
    // applies from the creation on, so the key never lies on disk with wider rights.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw VarodanError(QStringLiteral("Die Schlüsseldatei %1 kann nicht angelegt werden (besteht sie schon?).")
                               .arg(fileName));
    QByteArray text = secretKey.toBase64() + '\n';
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    // An ordinary fill could be optimised away, because text is not read again.
    sodium_memzero(text.data(), size_t(text.size()));
    // close stands first so that it also runs after a failed write. The incomplete file is
    // removed, or O_EXCL would refuse the next try.
    if (::close(fd) != 0 || !ok) {
        ::unlink(path.constData());
        throw VarodanError(QStringLiteral("Die Schlüsseldatei %1 kann nicht geschrieben werden.").arg(fileName));
    }
}

QByteArray ReadSecretKeyFile(const QString& fileName)
{
    if (fileName.isEmpty())
        throw PackageRefused(QStringLiteral("Kein Signaturschlüssel: [Update] SignKeyFile ist nicht gesetzt."));
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw PackageRefused(QStringLiteral("Die Schlüsseldatei %1 lässt sich nicht öffnen.").arg(fileName));
    struct stat st {};
    // A 64-byte key makes 88 Base64 characters, so 200 bytes leave room for the line break.
    QByteArray text(200, '\0');
    ssize_t got = -1;
    // Asks the open descriptor, not the path, so the file examined is the one that is read.
    const bool statOk = ::fstat(fd, &st) == 0;
    if (statOk && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0)
        got = ::read(fd, text.data(), size_t(text.size()));
    ::close(fd);
    // The test is repeated after the close so that the throw leaves no descriptor open. Mode 0640
    // & 077 is 040 and is refused; 0600 gives 0.
    if (!statOk || !S_ISREG(st.st_mode) || (st.st_mode & 077) != 0)
        throw PackageRefused(QStringLiteral("Die Schlüsseldatei %1 darf nur ihrem Besitzer lesbar sein (Modus 0600).")
                                 .arg(fileName));
    // A failed read left -1; it becomes empty text, which fails the size test below.
    text.truncate(std::max<ssize_t>(got, 0));
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    sodium_memzero(text.data(), size_t(text.size()));
    if (!decoded || decoded.decoded.size() != crypto_sign_SECRETKEYBYTES)
        throw PackageRefused(QStringLiteral("Die Schlüsseldatei %1 enthält keinen Signaturschlüssel.").arg(fileName));
    return decoded.decoded;
}

QByteArray SignManifest(const QByteArray& manifest, const QByteArray& secretKey)
{
    initSodium();
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        throw PackageRefused(QStringLiteral("Ungültiger Signaturschlüssel."));
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(manifest.constData()),
                         static_cast<unsigned long long>(manifest.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

bool VerifyManifest(const QByteArray& manifest, const QByteArray& signature, const QByteArray& publicKey)
{
    initSodium();
    // A missing signature or key gives false like a wrong one. The sizes are tested first because
    // the library takes bare pointers and reads fixed lengths from them.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(manifest.constData()),
                                       static_cast<unsigned long long>(manifest.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData()))
        == 0;
}

/*
 * Signs a program file and checks such a file, which is laid out as program bytes, a detached
 * Ed25519 signature over them, and a fixed tag at the very end. Signing, checking and key
 * generation first pass through one shared libsodium initialisation and report failure if it did
 * not succeed. The key for checking is kept as hex text in an ini file in the program's directory.
 */
#include "acquisition/engine/UpdateSignature.h"

#include "core/AppPaths.h"

#include <QSettings>

#include <cctype>

#include <sodium.h>

namespace UpdateSignature {
namespace {
bool sodiumReady()
{
    // sodium_init returns 1 when the library was already initialised, so just a negative value
    // counts as failure. The static keeps the first result for later calls.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

qint64 VerifiedPayloadSize(const QByteArray &file, const QByteArray &publicKey)
{
    if (!sodiumReady() || publicKey.size() != kPublicKeyBytes || file.size() < kTrailerBytes)
        return -1;
    // The size test above keeps this from going negative. A payload of 0 is a valid result, so
    // callers must compare with -1.
    const qint64 payload = file.size() - kTrailerBytes;
    if (file.mid(payload + kSignatureBytes, kTagBytes) != QByteArray(kTag, kTagBytes))
        return -1;
    const auto *sig = reinterpret_cast<const unsigned char *>(file.constData() + payload);
    const auto *msg = reinterpret_cast<const unsigned char *>(file.constData());
    const auto *key = reinterpret_cast<const unsigned char *>(publicKey.constData());
    if (crypto_sign_verify_detached(sig, msg, static_cast<unsigned long long>(payload), key) != 0)
        return -1;
    return payload;
}

QByteArray Sign(const QByteArray &program, const QByteArray &secretKey)
{
    if (!sodiumReady() || secretKey.size() != kSecretKeyBytes)
        return {};
    QByteArray sig(kSignatureBytes, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(program.constData()),
                         static_cast<unsigned long long>(program.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return program + sig + QByteArray(kTag, kTagBytes);
}

bool GenerateKeyPair(QByteArray *publicKey, QByteArray *secretKey)
{
    if (!sodiumReady() || !publicKey || !secretKey)
        return false;
    publicKey->resize(kPublicKeyBytes);
    secretKey->resize(kSecretKeyBytes);
    return crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey->data()),
                               reinterpret_cast<unsigned char *>(secretKey->data())) == 0;
}

QString SettingsPath() { return AppPaths::inProgramDir(QStringLiteral("UpdateKey.ini")); }

QByteArray PublicKeyFromSettings()
{
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    const QByteArray hex = settings.value(QStringLiteral("Update/PublicKey")).toString().trimmed().toLatin1();
    // Length and digits are checked first because fromHex skips characters that are not hex and
    // would return a shorter key. The empty result then fails VerifiedPayloadSize's key-size test.
    if (hex.size() != 2 * kPublicKeyBytes)
        return {};
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    }
    return QByteArray::fromHex(hex);
}
} // namespace UpdateSignature

/*
 * Signs programs and checks the signatures with libsodium, and reads the public key and the update
 * limits from an INI file. A signed file is the program, its signature and a tag, in that order.
 * Sign builds it; both verifying functions pass the file's bytes to verifyBytes, which gives the
 * program's size or -1. The settings functions open the INI file at each call and fall back to an
 * empty key or a default when a value does not fit.
 */
#include "core/UpdateSignature.h"

#include "core/AppPaths.h"

#include <QFile>
#include <QSettings>

#include <cstring>

#include <cctype>

#include <sodium.h>

namespace UpdateSignature {
namespace {
bool sodiumReady()
{
    // sodium_init gives 1 when the library is already initialised, so only a negative result is a
    // failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

namespace {
qint64 verifyBytes(const uchar *file, qint64 size, const QByteArray &publicKey)
{
    if (!sodiumReady() || publicKey.size() != kPublicKeyBytes || size < kTrailerBytes)
        return -1;
    // Zero or more, thanks to the size check above.
    const qint64 payload = size - kTrailerBytes;
    if (memcmp(file + payload + kSignatureBytes, kTag, kTagBytes) != 0)
        return -1;
    const auto *key = reinterpret_cast<const unsigned char *>(publicKey.constData());
    // The signature covers the program's bytes only; the tag behind it is compared separately
    // above.
    if (crypto_sign_verify_detached(file + payload, file, static_cast<unsigned long long>(payload), key) != 0)
        return -1;
    return payload;
}
} // namespace

qint64 VerifiedPayloadSize(const QByteArray &file, const QByteArray &publicKey)
{
    return verifyBytes(reinterpret_cast<const uchar *>(file.constData()), file.size(), publicKey);
}

qint64 VerifiedFileSize(const QString &path, const QByteArray &publicKey)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kTrailerBytes)
        return -1;
    const qint64 size = file.size();
    const uchar *bytes = file.map(0, size);
    if (!bytes)
        return -1;
    const qint64 payload = verifyBytes(bytes, size, publicKey);
    // The mapped bytes are gone after this; only the size is handed on.
    file.unmap(const_cast<uchar *>(bytes));
    return payload;
}

QByteArray Sign(const QByteArray &program, const QByteArray &secretKey)
{
    // The library takes the key as a bare pointer and reads a fixed length, so a shorter key would
    // be read past its end.
    if (!sodiumReady() || secretKey.size() != kSecretKeyBytes)
        return {};
    QByteArray sig(kSignatureBytes, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(program.constData()),
                         static_cast<unsigned long long>(program.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    // verifyBytes finds the signature and the tag by counting back from the end, so this order
    // must stay the same in both.
    return program + sig + QByteArray(kTag, kTagBytes);
}

bool GenerateKeyPair(QByteArray *publicKey, QByteArray *secretKey)
{
    if (!sodiumReady() || !publicKey || !secretKey)
        return false;
    // Sized first, because the library writes both keys through raw pointers.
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
    if (hex.size() != 2 * kPublicKeyBytes)
        return {};
    // fromHex skips characters that are not hex digits, so a mistyped key would otherwise come out
    // shorter instead of being refused.
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    }
    return QByteArray::fromHex(hex);
}
qint64 MaxBytesFromSettings()
{
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    bool ok = false;
    const qint64 v = settings.value(QStringLiteral("Update/MaxBytes")).toLongLong(&ok);
    // The upper limit, 1073741824 bytes, is itself accepted; a missing or non-numeric value leaves
    // ok false and gives the default.
    return ok && v > kTrailerBytes && v <= (1LL << 30) ? v : kDefaultMaxBytes;
}

int IdleSecondsFromSettings()
{
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    bool ok = false;
    const int v = settings.value(QStringLiteral("Update/IdleSeconds")).toInt(&ok);
    // 1 and 600 are accepted; 0 or 601 gives the default.
    return ok && v >= 1 && v <= 600 ? v : kDefaultIdleSeconds;
}
} // namespace UpdateSignature

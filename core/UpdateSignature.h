#pragma once
// Signed program updates, for the update receiver and the software update's download alike. A
// signed update file is the program's bytes followed by a trailer: the 64-byte Ed25519 signature of
// those bytes and the 8-byte tag "VOKSIGN1". The signature rides inside the file, so the receiver's
// transfer ("VOKS" .. "VOKE") is the same for signed and unsigned files and a download needs no
// second file. The instrument holds only the public key, as a setting.
#include <QByteArray>
#include <QString>

namespace UpdateSignature {
constexpr int kPublicKeyBytes = 32;
constexpr int kSecretKeyBytes = 64;
constexpr int kSignatureBytes = 64;
constexpr char kTag[] = "VOKSIGN1";
constexpr int kTagBytes = 8;
constexpr int kTrailerBytes = kSignatureBytes + kTagBytes;

// Number of program bytes of a file whose trailer verifies under the key; -1 when the file has no
// trailer, the signature does not match or the key is not a valid public key.
qint64 VerifiedPayloadSize(const QByteArray &file, const QByteArray &publicKey);
// The same for a file on disk, verified from the mapped file (never read whole into memory); -1 also
// when the file cannot be opened or mapped.
qint64 VerifiedFileSize(const QString &path, const QByteArray &publicKey);

// The program with its trailer appended (for the signing tool and tests); empty on a bad key.
QByteArray Sign(const QByteArray &program, const QByteArray &secretKey);
// A fresh key pair; false when the crypto library cannot start.
bool GenerateKeyPair(QByteArray *publicKey, QByteArray *secretKey);

// The public key of the setting "Update/PublicKey" (64 hex digits) in the file UpdateKey.ini of the
// program's directory; empty when none is set (then no update is accepted).
QByteArray PublicKeyFromSettings();
QString SettingsPath();

// Limits of one transfer, from the same file: "Update/MaxBytes" (default 64 MiB, at most 1 GiB) and
// "Update/IdleSeconds" (default 30, 1-600): a transfer that grows beyond the size, or stays silent
// longer than the idle time, is refused and its partial file deleted.
constexpr qint64 kDefaultMaxBytes = 64LL * 1024 * 1024;
constexpr int kDefaultIdleSeconds = 30;
qint64 MaxBytesFromSettings();
int IdleSecondsFromSettings();
} // namespace UpdateSignature

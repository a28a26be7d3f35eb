/*
 * Reads and writes the network list as a binary stream in which each key is sealed by libsodium's
 * secretbox. DeviceSecret supplies the secret that Serialise passes to SealKey and Parse to
 * OpenKey, so both directions need the same secret file. Parse and Serialise must keep the same
 * field order and stream version. Save writes both the list and the secret, replacing the old file
 * only on commit.
 */
#include "connectivity/WifiIni.h"

#include "core/AppPaths.h"
#include "core/PlatformCommands.h"
#include "core/SafeSave.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

namespace {
const QString kSealMarker = QStringLiteral("VOKSEAL1:");
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// sodium_init may be called repeatedly: it returns 1 when already initialised and a negative value
// only on failure.
bool sodiumReady() { return sodium_init() >= 0; }
} // namespace

QString WifiIni::Path()
{
    return PlatformCommands::onDevice() ? QStringLiteral("/opt/wifi.ini") : AppPaths::inProgramDir(QStringLiteral("wifi.ini"));
}

QString WifiIni::SecretPath()
{
    return PlatformCommands::onDevice() ? QStringLiteral("/opt/.wifi.secret")
                                        : AppPaths::inProgramDir(QStringLiteral(".wifi.secret"));
}

bool WifiIni::IsSealed(const QString &field) { return field.startsWith(kSealMarker); }

QByteArray WifiIni::SealKey(const QString &key, const QByteArray &secret)
{
    if (!sodiumReady() || secret.size() != crypto_secretbox_KEYBYTES)
        return QByteArray();
    const QByteArray plain = key.toUtf8();
    // Nonce (24 bytes), authentication tag (16) and ciphertext share one buffer. An 8-byte key
    // gives 48 bytes, 64 Base64 characters, and 73 with the marker.
    QByteArray box(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A fresh nonce each time is what secretbox requires under one secret; the same key therefore
    // seals to a different text at each save.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          quint64(plain.size()), nonce, reinterpret_cast<const unsigned char *>(secret.constData()));
    return kSealMarker.toLatin1() + box.toBase64();
}

QString WifiIni::OpenKey(const QString &field, const QByteArray &secret)
{
    if (!IsSealed(field))
        return field;
    if (!sodiumReady() || secret.size() != crypto_secretbox_KEYBYTES)
        return QString();
    const QByteArray box = QByteArray::fromBase64(field.mid(kSealMarker.size()).toLatin1());
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // A shorter box would give the buffer below a negative size. Exactly 40 bytes is valid and
    // holds an empty key.
    if (box.size() < overhead)
        return QString();
    QByteArray plain(box.size() - overhead, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(box.size() - int(crypto_secretbox_NONCEBYTES)), nonce,
                                   reinterpret_cast<const unsigned char *>(secret.constData()))
        != 0)
        return QString();
    return QString::fromUtf8(plain);
}

QByteArray WifiIni::DeviceSecret()
{
    const QString path = SecretPath();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        // One byte more than needed is requested, so that an overlong file shows up as 33 bytes
        // and is refused.
        const QByteArray s = f.read(crypto_secretbox_KEYBYTES + 1);
        if (s.size() == int(crypto_secretbox_KEYBYTES))
            return s;
        return QByteArray();   // a damaged secret is not replaced: the keys sealed with it would be lost
    }
    // A file that exists but cannot be opened is not replaced either, for the same reason.
    if (QFileInfo::exists(path) || !sodiumReady())
        return QByteArray();
    QByteArray s(int(crypto_secretbox_KEYBYTES), '\0');
    randombytes_buf(s.data(), size_t(s.size()));
    // A secret that was not stored is not handed out: keys sealed with it could not be opened
    // after a restart.
    return Save(path, s) ? s : QByteArray();
}

bool WifiIni::Save(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Set while the file is still empty, so the contents are not readable by others during the
    // write.
    f.setPermissions(kOwnerOnly);
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    if (!SafeSave::commit(f).ok)
        return false;
    // A failure here comes after the commit: the result is false although the new contents are in
    // place.
    return QFile::setPermissions(path, kOwnerOnly);
}

WifiIni::Read WifiIni::Parse(const QByteArray &bytes, const QByteArray &secret, QList<WifiInfo> *list,
                             WifiInfo *current)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_0);
    QString version;
    in >> version;
    if (in.status() != QDataStream::Ok || version != QLatin1String(kVersion))
        return Read::WrongVersion;
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return Read::Ok;
    list->clear();
    // The count comes from the file, so the end of the stream also limits the loop; a negative
    // count reads no network.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok && !in.atEnd(); ++i) {
        WifiInfo w;
        QString key;
        in >> w.name >> key;
        if (in.status() != QDataStream::Ok)
            break;
        w.key = OpenKey(key, secret);
        list->append(w);
    }
    WifiInfo cur;
    QString key;
    in >> cur.name;
    // Also reached when the list broke off, as the stream keeps its error status: the networks
    // read so far stay and current is untouched.
    if (in.status() != QDataStream::Ok)
        return Read::Ok;
    in >> key;
    cur.key = OpenKey(key, secret);
    in >> cur.third >> cur.fourth;
    QTime t;
    in >> t;
    if (in.status() == QDataStream::Ok)
        cur.time = t;
    *current = cur;
    return Read::Ok;
}

QByteArray WifiIni::Serialise(const QList<WifiInfo> &list, const WifiInfo &current, const QByteArray &secret)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    auto text = [](const QString &s) { return s.isNull() ? QString(QLatin1String("")) : s; };
    // The version takes 22 bytes (a 4-byte length and 9 UTF-16 characters) and the count 4, so the
    // first network starts at byte 26.
    out << QString::fromLatin1(kVersion) << qint32(list.size());
    for (const WifiInfo &w : list)
        out << text(w.name) << QString::fromLatin1(SealKey(w.key, secret));
    out << text(current.name) << QString::fromLatin1(SealKey(current.key, secret)) << text(current.third)
        << text(current.fourth) << current.time;
    return bytes;
}

#pragma once
// The list of known Wi-Fi networks (wifi.ini): a version-7 serialisation stream (big-endian) of the
// version text, the count, each network's name and key, then the current network's name, key, two
// further texts and a time of day. Keys are stored sealed with a per-device secret kept in a file of
// its own (mode 0600); a key field without the seal marker is read as the key itself.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTime>

struct WifiInfo {
    QString name;
    QString key;
    QString third;
    QString fourth;
    QTime time;   // null in this system
};

namespace WifiIni {
inline constexpr char kVersion[] = "1.0.20421";
// "/opt/wifi.ini" on the instrument; in the program's directory on a desktop.
QString Path();
// The device secret's file, beside the list.
QString SecretPath();

enum class Read { Ok, Missing, WrongVersion };
// Reads a whole file image into list and current; fields missing at the end stay as they were
// (current is reset to empty first, list emptied once the count is read).
Read Parse(const QByteArray &bytes, const QByteArray &secret, QList<WifiInfo> *list, WifiInfo *current);
QByteArray Serialise(const QList<WifiInfo> &list, const WifiInfo &current, const QByteArray &secret);

// The sealed form of a key: the marker, then Base64 of nonce and box.
QByteArray SealKey(const QString &key, const QByteArray &secret);
// The key of a stored field: opened when sealed (empty when it does not open), else the field.
QString OpenKey(const QString &field, const QByteArray &secret);
bool IsSealed(const QString &field);

// The device secret, made at first use (32 random bytes, mode 0600). Empty when it can be neither
// read nor made: keys are then not stored at all.
QByteArray DeviceSecret();

// Writes the file whole (write, check, commit) with mode 0600.
bool Save(const QString &path, const QByteArray &bytes);
} // namespace WifiIni

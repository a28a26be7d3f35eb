/*
 * Resolves a peer's setting from three layers: an override set at run time, then an environment
 * variable, then the default in kPeers. PeerAddress::value gives the first one found as text, and
 * port turns that text into a checked number. Nothing is cached, so a changed override takes
 * effect at the next call.
 */
#include "core/PeerAddress.h"

#include <QMutex>
#include <QMutexLocker>
#include <QHash>

namespace {
// Rows are looked up by int(Peer), so their order must follow the enum; the assertion below
// compares only the count.
const PeerEntry kPeers[] = {
    {Peer::UnitHost, "acquisition unit address", "ZEPW_UNIT_HOST", "192.168.0.176"},
    {Peer::UnitPort, "acquisition unit port", "ZEPW_UNIT_PORT", "6543"},
    {Peer::UnitProgramPort, "acquisition unit program port", "ZEPW_UNIT_PROGRAM_PORT", "7755"},
    {Peer::WinchHost, "winch controller address", "ZEPW_WINCH_HOST", "192.168.0.128"},
    {Peer::WinchPort, "winch controller port", "ZEPW_WINCH_PORT", "2000"},
    {Peer::PhonePort, "phone upload port", "ZEPW_PHONE_PORT", "5005"},
    {Peer::PhoneHost, "phone address before discovery", "ZEPW_PHONE_HOST", ""},
    {Peer::DiscoveryBroadcast, "phone discovery broadcast address", "ZEPW_DISCOVERY_BROADCAST", "255.255.255.255"},
    {Peer::DiscoveryUdpPort, "phone discovery UDP port", "ZEPW_DISCOVERY_UDP_PORT", "9001"},
    {Peer::DiscoveryTcpPort, "phone link TCP server port", "ZEPW_DISCOVERY_TCP_PORT", "9002"},
    {Peer::WebHost, "web service address", "ZEPW_WEB_HOST", ""},
    {Peer::WebPort, "web service port", "ZEPW_WEB_PORT", "8580"},
    {Peer::WebPath, "web service path", "ZEPW_WEB_PATH", "/qmtv/services"},
    {Peer::WebNamespace, "web service namespace", "ZEPW_WEB_NAMESPACE", "http://service.qmtv"},
};
static_assert(sizeof(kPeers) / sizeof(kPeers[0]) == int(Peer::Count), "one row per peer");

QMutex overrideLock;
// Callers hold overrideLock for as long as they use the returned reference or an iterator into it.
QHash<int, QString> &overrides()
{
    static QHash<int, QString> h;
    return h;
}
} // namespace

const PeerEntry *PeerAddress::table() { return kPeers; }
int PeerAddress::tableSize() { return int(Peer::Count); }

QString PeerAddress::value(Peer p)
{
    {
        QMutexLocker lock(&overrideLock);
        const auto it = overrides().constFind(int(p));
        if (it != overrides().constEnd())
            return *it;
    }
    const PeerEntry &e = kPeers[int(p)];
    const QByteArray env = qgetenv(e.envVar);
    // A variable set to nothing counts as unset. Surrounding blanks are trimmed here, but not from
    // an override.
    if (!env.isEmpty())
        return QString::fromUtf8(env).trimmed();
    return QString::fromLatin1(e.defaultValue);
}

quint16 PeerAddress::port(Peer p)
{
    bool ok = false;
    const uint v = value(p).toUInt(&ok);
    // Zero, non-numeric text and anything above 65535 fall through to the table: "70000" for
    // UnitPort gives 6543. A bad override goes straight to that default, without trying the
    // environment variable.
    if (ok && v > 0 && v <= 65535)
        return quint16(v);
    return quint16(QByteArray(kPeers[int(p)].defaultValue).toUInt());
}

void PeerAddress::setOverride(Peer p, const QString &v)
{
    QMutexLocker lock(&overrideLock);
    // Empty text lifts the override, so the lower layers apply again.
    if (v.isEmpty())
        overrides().remove(int(p));
    else
        overrides().insert(int(p), v);
}

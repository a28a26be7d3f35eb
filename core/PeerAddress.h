#pragma once
// Addresses of every peer the instrument talks to. Each has the instrument's default and an
// environment variable that overrides it, so tests and the desktop run point everything at loopback.
#include <QString>

enum class Peer {
    UnitHost,            // acquisition unit of the probe
    UnitPort,
    UnitProgramPort,     // program-file transfer to the acquisition unit
    WinchHost,
    WinchPort,
    PhonePort,           // JSON upload to the paired phone
    PhoneHost,           // only used when no phone has been found yet (normally found by discovery)
    DiscoveryBroadcast,  // UDP phone discovery
    DiscoveryUdpPort,
    DiscoveryTcpPort,    // our TCP server the phone connects back to
    WebHost,             // web service that offers new programs (the software update server)
    WebPort,
    WebPath,
    WebNamespace,        // namespace URI of the web service's methods
    Count
};

struct PeerEntry {
    Peer peer;
    const char *name;
    const char *envVar;
    const char *defaultValue;
};

namespace PeerAddress {
// The whole table, in the order of the enum.
const PeerEntry *table();
int tableSize();

QString value(Peer p);
quint16 port(Peer p);
// Tests: override a value in-process (empty string restores the environment/default).
void setOverride(Peer p, const QString &value);

inline QString unitHost() { return value(Peer::UnitHost); }
inline quint16 unitPort() { return port(Peer::UnitPort); }
inline quint16 unitProgramPort() { return port(Peer::UnitProgramPort); }
inline QString winchHost() { return value(Peer::WinchHost); }
inline quint16 winchPort() { return port(Peer::WinchPort); }
inline quint16 phonePort() { return port(Peer::PhonePort); }
} // namespace PeerAddress

#pragma once
// A loopback port that nothing listens on (TCP) or has bound (UDP) at the moment of the call: the
// address of a peer that is not there, or a port for a server of the program under test. The
// system hands out the port and takes it back at once.
#include <QHostAddress>
#include <QTcpServer>
#include <QUdpSocket>

namespace FreePort {
inline quint16 tcp()
{
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

inline quint16 udp()
{
    QUdpSocket s;
    return s.bind(QHostAddress::LocalHost, 0) ? s.localPort() : 0;
}
} // namespace FreePort

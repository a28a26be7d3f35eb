#include "acquisition/WinchCtrl.h"

#include "acquisition/AcqLog.h"
#include "acquisition/SocketSend.h"
#include "core/PeerAddress.h"
#include "core/PlatformCommands.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpSocket>

#include <cstring>

namespace {
void putI32(QByteArray &b, int offset, qint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((quint32(v) >> (8 * i)) & 0xFF);
}

qint32 getI32(const QByteArray &b, int offset)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(b.at(offset + i))) << (8 * i);
    return qint32(v);
}
} // namespace

CWinchCtrl::CWinchCtrl()
    : CLoopThread(kSendPeriodMs, kLinkCheckMs, nullptr), m_SendBuf(2052, '\0'),
      m_StateFrame(kStateFrameLen, '\0'), m_CmdFrame(DefaultCmdFrame())
{
    setObjectName(QStringLiteral("WinchLink"));
}

CWinchCtrl::~CWinchCtrl()
{
    // The loop calls into this object: it ends before the object goes.
    StopAndWait(3000);
}

QByteArray CWinchCtrl::DefaultCmdFrame()
{
    QByteArray f(kCmdFrameLen, '\0');
    f[0] = 'S';
    putI32(f, 1, kCmdFrameLen);
    f[31] = 'E';
    return f;
}

bool CWinchCtrl::IsStateFrame(const QByteArray &read)
{
    return read.size() >= kStateFrameLen && read.at(0) == 'G' && getI32(read, 1) == kStateFrameLen
        && read.at(38) == 'E';
}

void CWinchCtrl::SetPeer(int noSend, const QString &host, int port)
{
    m_bNoSend = noSend;
    m_bPeerFromSettings = false;
    m_strHost = host;
    m_nPort = port;
}

void CWinchCtrl::SetPeerFromSettings(int noSend)
{
    SetPeer(noSend, PeerAddress::winchHost(), PeerAddress::winchPort());
    m_bPeerFromSettings = true;
}

QByteArray CWinchCtrl::CmdFrame() const
{
    QMutexLocker l(&m_frameLock);
    return m_CmdFrame;
}

void CWinchCtrl::SetCmdFrame(const QByteArray &frame)
{
    QMutexLocker l(&m_frameLock);
    const int n = qMin(int(frame.size()), kCmdFrameLen);
    std::memcpy(m_CmdFrame.data(), frame.constData(), size_t(n));
}

void CWinchCtrl::SetCmdByte(int offset, quint8 value)
{
    if (offset < 0 || offset >= kCmdFrameLen)
        return;
    QMutexLocker l(&m_frameLock);
    m_CmdFrame[offset] = char(value);
}

QByteArray CWinchCtrl::StateFrame() const
{
    QMutexLocker l(&m_frameLock);
    return m_StateFrame;
}

void CWinchCtrl::Step() { SendCmdFrame(); }

void CWinchCtrl::LoopEnded()
{
    if (tcpSocket) {
        tcpSocket->disconnect(this);
        tcpSocket->abort();
        delete tcpSocket;
        tcpSocket = nullptr;
    }
}

bool CWinchCtrl::SendCmdFrame()
{
    if (!tcpSocket) {
        ReLink();
        return false;
    }
    if (m_bRelink) {
        m_bRelink = false;
        ReLink();
    }
    bool sent = false;
    if (!m_bNoSend) {
        {
            QMutexLocker l(&m_frameLock);
            std::memcpy(m_SendBuf.data(), m_CmdFrame.constData(), kCmdFrameLen);
        }
        if (tcpSocket->isWritable() && tcpSocket->state() == QAbstractSocket::ConnectedState) {
            SocketSend::SendNow(tcpSocket, m_SendBuf.constData(), kCmdFrameLen);
            // Only what the kernel could not take at once waits in the toolkit's buffer.
            if (tcpSocket->bytesToWrite() > 0)
                tcpSocket->waitForBytesWritten(300);
            sent = true;
        }
    }
    // Without an event loop the socket delivers only inside a wait; take in what has come.
    if (tcpSocket->state() == QAbstractSocket::ConnectedState && tcpSocket->bytesAvailable() == 0)
        tcpSocket->waitForReadyRead(0);
    if (tcpSocket->bytesAvailable() > 0)
        readyReadSlot();
    // A closed connection is a lost link at once, not only at the next link check: the panel must
    // not take commands that cannot reach the winch. The reconnection still waits for the check.
    if (tcpSocket->state() != QAbstractSocket::ConnectedState)
        SetConnectState(false);
    return sent;
}

void CWinchCtrl::readyReadSlot()
{
    if (!tcpSocket) {
        qCDebug(lcAcq) << "readyReadSlot E:tcpSocket is NULL";
        return;
    }
    if (!tcpSocket->isReadable()) {
        qCDebug(lcAcq) << "readyReadSlot E:isUnReadable";
        return;
    }
    if (tcpSocket->bytesAvailable() <= 0)
        return;
    TakeRead(tcpSocket->readAll());
}

void CWinchCtrl::TakeRead(const QByteArray &read)
{
    if (read.isEmpty())
        return;
    m_nRecvBytes += int(read.size());
    SetConnectState(true);
    if (!m_bNoSend && IsStateFrame(read)) {
        {
            QMutexLocker l(&m_frameLock);
            std::memcpy(m_StateFrame.data(), read.constData(), kStateFrameLen);
        }
        emit StateChanged();
    }
}

void CWinchCtrl::CheckLink()
{
    // Bytes read before the connection closed do not make a closed connection a live link.
    const bool open = tcpSocket && tcpSocket->state() == QAbstractSocket::ConnectedState;
    if (m_nRecvBytes > 0 && open) {
        SetConnectState(true);
    } else {
        SetConnectState(false);
        ReLinkWifi();
        if (tcpSocket)
            ReLink();
    }
    m_nRecvBytes = 0;
}

void CWinchCtrl::ReLink()
{
    if (!tcpSocket)
        tcpSocket = new QTcpSocket(this);
    tcpSocket->disconnect();
    if (m_bPeerFromSettings) {
        m_strHost = PeerAddress::winchHost();
        m_nPort = PeerAddress::winchPort();
    }
    if (m_strHost.isEmpty())
        return;
    connect(tcpSocket, &QTcpSocket::readyRead, this, &CWinchCtrl::readyReadSlot, Qt::DirectConnection);
    ACQ_TRACE() << " [Sub]ReLink IP:" << QStringLiteral("\"%1\"").arg(m_strHost);
    const auto state = tcpSocket->state();
    if (state == QAbstractSocket::ConnectedState || state == QAbstractSocket::ConnectingState
        || state == QAbstractSocket::HostLookupState)
        return;
    tcpSocket->connectToHost(QHostAddress(m_strHost), quint16(m_nPort), QIODevice::ReadWrite);
    tcpSocket->waitForConnected(2000);
}

void CWinchCtrl::ReLinkWifi()
{
    // No network-session classes any more: ask the platform's Wi-Fi supplicant to re-join the
    // configured networks (the winch's own "VOK-ZEP..." network among them). On a desktop the
    // platform layer only logs it.
    QElapsedTimer t;
    t.start();
    ACQ_TRACE() << "<WIFI> Connecting to" << "\"VOK-ZEP\"";
    const int rc = Platform::run(QStringLiteral("wpa_cli"),
                                 {QStringLiteral("-i"), QStringLiteral("wlan0"), QStringLiteral("reconnect")},
                                 5000);
    ACQ_TRACE() << "<WIFI> Connection state:" << rc;
    ACQ_TRACE() << "<WIFI> re link wifi use time :" << t.elapsed();
}

void CWinchCtrl::SetConnectState(bool connected)
{
    if (m_bConnected.exchange(connected) != connected)
        emit ConnectStateChanged();
}

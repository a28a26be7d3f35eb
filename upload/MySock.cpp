/*
 * Carries one binary frame at a time over a TCP socket and hands the answer back, blocking the
 * calling thread. SendAndRecv goes through Connect, which keeps a link that has already answered
 * and otherwise dials again, then writes, waits in slices and copies what one read returns. Send
 * and Receive dial only when the calling thread has no socket. SetHost clears the link flag, an
 * answered exchange sets it, and Connect decides by it.
 */
#include "upload/MySock.h"

#include "upload/UploadLog.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cstring>

// The empty branch with its else keeps the macro one statement under a caller's own if, and skips
// evaluating the streamed operands while tracing is off.
#define SOCK_TRACE() \
    if (!m_bTrace || !UploadLog::tracing()) {} else qCDebug(lcUpload).noquote()

CMySock::CMySock() { SetHost(QString(), 0); }

CMySock::~CMySock()
{
    if (m_pSocket)
        SOCK_TRACE() << "~CMySock:disconnectFromHost";
    DropSocket();
}

void CMySock::SetHost(const QString &host, int port)
{
    // The open socket is left alone here; with the flag cleared, the next Connect drops it and
    // dials the new address.
    m_strHost = host;
    m_nPort = port;
    m_bLinked = false;
}

int CMySock::State() const { return m_pSocket ? int(m_pSocket->state()) : 0; }

qint64 CMySock::BytesWaiting() const { return m_pSocket ? m_pSocket->bytesAvailable() : 0; }

void CMySock::DropSocket()
{
    if (!m_pSocket)
        return;
    m_pSocket->disconnectFromHost();
    m_pSocket->abort();
    m_pSocket->close();
    delete m_pSocket;
    m_pSocket = nullptr;
}

// A socket serves only the thread that made it: a caller from another thread gets a fresh one.
bool CMySock::EnsureSocketHere()
{
    if (m_pSocket && m_pSocket->thread() != QThread::currentThread()) {
        // Its own thread may still be watching it: only that thread may close and delete it.
        m_pSocket->deleteLater();
        m_pSocket = nullptr;
        m_bLinked = false;
    }
    return m_pSocket != nullptr;
}

void CMySock::Connect()
{
    EnsureSocketHere();
    // Only a link that has answered is reused, without a look at its present state; ResetLink or
    // SetHost forces a fresh dial. A socket that never answered is dropped and dialled again.
    if (m_bLinked && m_pSocket)
        return;
    DropSocket();
    m_pSocket = new QTcpSocket;
    // Parses numeric addresses only: a host name gives a null address and the socket stays
    // unconnected, which callers see from its state.
    const QHostAddress address(m_strHost);
    SOCK_TRACE() << "connectToHost:" << ('"' + m_strHost + '"') << " Port:" << m_nPort;
    if (address.isNull() || m_nPort <= 0 || m_nPort > 65535)
        return;   // stays unconnected
    m_pSocket->connectToHost(address, quint16(m_nPort), QIODevice::ReadWrite);
    m_pSocket->waitForConnected(5000);
}

int CMySock::SendAndRecv(const char *frame, int length, char *reply, int capacity, int &replyLength,
                         int timeoutMs)
{
    replyLength = 0;
    bool expected = false;
    if (!m_bBusy.compare_exchange_strong(expected, true)) {
        SOCK_TRACE() << "Waiting";
        return 0;
    }
    QMutexLocker lock(&m_mutex);
    // Each return after the busy flag is taken must go through done; a plain return would leave
    // the flag set and turn away later exchanges.
    auto done = [&](int result) {
        m_bBusy = false;
        return result;
    };
    Connect();
    qCDebug(lcUpload).noquote() << QStringLiteral("Send:%1").arg(length);
    if (!m_pSocket || m_pSocket->state() != QAbstractSocket::ConnectedState)
        return done(-1);
    if (!m_pSocket->isWritable()) {
        SOCK_TRACE() << "N0 Writable";
        return done(0);
    }
    if (frame && length > 0)
        m_pSocket->write(frame, length);
    m_pSocket->waitForBytesWritten(300);

    // A time-out of 1000 allows 3000 ms, counted from after the write; dialling may take up to 5 s
    // before that. Zero or less gives up at once.
    const qint64 allowed = 3 * qint64(std::max(timeoutMs, 0));
    QElapsedTimer clock;
    clock.start();
    SOCK_TRACE() << "Reading1:";
    for (;;) {
        if (m_pAbort && m_pAbort->load()) {
            SOCK_TRACE() << "Abort";
            return done(0);
        }
        const qint64 left = allowed - clock.elapsed();
        if (left <= 0) {
            SOCK_TRACE() << QStringLiteral("Faild Len:%1").arg(replyLength);
            return done(0);
        }
        // Bytes may have been buffered during the write wait, and waitForReadyRead reports only
        // new ones, so the buffer is checked first. Slices of at most 500 ms bring the loop back
        // to the abort flag.
        if (m_pSocket->bytesAvailable() > 0 || m_pSocket->waitForReadyRead(int(std::min<qint64>(500, left))))
            break;
        if (m_pSocket->bytesAvailable() > 1) {
            SOCK_TRACE() << QStringLiteral("[New]bytesAvailable() >1:%1").arg(m_pSocket->bytesAvailable());
            break;
        }
        // A peer that went away sends nothing more: no use waiting out the deadline.
        if (m_pSocket->state() != QAbstractSocket::ConnectedState) {
            SOCK_TRACE() << "Faild Len:0";
            return done(0);
        }
        SOCK_TRACE() << " No Reading:";
    }
    SOCK_TRACE() << QStringLiteral("bytesAvailable():%1").arg(m_pSocket->bytesAvailable());
    // One read is the whole answer: a frame that arrives in pieces is not joined.
    const QByteArray data = m_pSocket->readAll();
    // 12000 bytes into a capacity of 4096 copy 4096; the rest is gone, as readAll has emptied the
    // socket.
    const int copied = std::min({int(data.size()), std::max(capacity, 0), kMaxReply});
    if (reply && copied > 0)
        std::memcpy(reply, data.constData(), size_t(copied));
    replyLength = reply ? copied : 0;
    for (int i = 0; i < replyLength; ++i)
        SOCK_TRACE() << QStringLiteral("%1:%2,%3").arg(i).arg(quint8(reply[i]), 2, 16, QLatin1Char('0'))
                            .arg(QChar::fromLatin1(reply[i]));
    SOCK_TRACE() << QStringLiteral("OK Len:%1").arg(replyLength);
    m_bLinked = true;
    return done(1);
}

int CMySock::Send(const char *frame, int length)
{
    // An existing socket that has lost its peer is not dialled again here; the call then returns
    // -1.
    if (!EnsureSocketHere())
        Connect();
    SOCK_TRACE() << QStringLiteral("State:%1").arg(State());
    if (!m_pSocket || m_pSocket->state() != QAbstractSocket::ConnectedState) {
        SOCK_TRACE() << "N0 ConnectedState";
        return -1;
    }
    if (!m_pSocket->isWritable()) {
        SOCK_TRACE() << "N0 Writable";
        return 0;
    }
    m_pSocket->write(frame, std::max(length, 0));
    m_pSocket->waitForBytesWritten(3000);
    return 1;
}

int CMySock::Receive(char *buffer, int capacity)
{
    if (!EnsureSocketHere())
        Connect();
    if (!m_pSocket || m_pSocket->state() != QAbstractSocket::ConnectedState || !m_pSocket->isReadable()
        || m_pSocket->bytesAvailable() <= 0)
        return 0;
    SOCK_TRACE() << "bytesAvailable:" << m_pSocket->bytesAvailable();
    const QByteArray data = m_pSocket->readAll();
    const int n = std::min({int(data.size()), std::max(capacity, 0), kMaxReply});
    if (buffer && n > 0)
        std::memcpy(buffer, data.constData(), size_t(n));
    return buffer ? n : 0;
}

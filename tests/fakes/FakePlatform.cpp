/*
 * Answers request frames on a loopback port with scripted replies. onBytes collects what the
 * client sends, frameLength finds where a frame ends, and answer logs it, takes the next queued
 * reply or asks the default function, and lets the current fault decide how the bytes go out.
 * Replies held back wait in m_held until releaseHeld. The script and logs are shared with the test
 * under m_lock, while m_buffer is used in the fake's thread.
 */
#include "fakes/FakePlatform.h"

#include "fakes/OneClientServer.h"

#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>

FakePlatform::FakePlatform()
{
    m_default = [](const QByteArray &) { return codeReply("VOKsok"); };
}

FakePlatform::~FakePlatform() { stopThread(); }

void FakePlatform::shutdownInFake()
{
    delete m_server;
    m_server = nullptr;
}

bool FakePlatform::listen(quint16 port)
{
    bool ok = false;
    runInFake([&] {
        m_server = new OneClientServer(this);
        // Half a frame from one client must not be joined to the first bytes of the next.
        connect(m_server, &OneClientServer::clientChanged, this, [this] { m_buffer.clear(); });
        connect(m_server, &OneClientServer::bytes, this, &FakePlatform::onBytes);
        ok = m_server->listen(port);
        QMutexLocker l(&m_lock);
        m_port = m_server->port();
    });
    return ok;
}

quint16 FakePlatform::port() const
{
    QMutexLocker l(&m_lock);
    return m_port;
}

void FakePlatform::setFault(PlatformFault fault, int arg)
{
    QMutexLocker l(&m_lock);
    m_fault = fault;
    m_faultArg = arg;
}

void FakePlatform::queueReplies(const QList<QByteArray> &replies)
{
    QMutexLocker l(&m_lock);
    m_queue.append(replies);
}

void FakePlatform::setDefaultReply(std::function<QByteArray(const QByteArray &)> reply)
{
    QMutexLocker l(&m_lock);
    m_default = std::move(reply);
}

void FakePlatform::releaseHeld()
{
    runInFake([this] {
        QList<QByteArray> held;
        {
            // Swapped out under the lock and written in order without it. The fault stays as it
            // is, so under Held later replies are still held.
            QMutexLocker l(&m_lock);
            held.swap(m_held);
        }
        for (const QByteArray &reply : held)
            m_server->write(reply);
    });
}

QList<QByteArray> FakePlatform::frames() const
{
    QMutexLocker l(&m_lock);
    return m_frames;
}

int FakePlatform::connectionCount() const
{
    QMutexLocker l(&m_lock);
    // clearLog stores the server's count as a base: 3 connections at that time and 5 now give 2.
    return (m_server ? m_server->connections() : 0) - m_connectionsCleared;
}

void FakePlatform::clearLog()
{
    QMutexLocker l(&m_lock);
    m_frames.clear();
    m_connectionsCleared = m_server ? m_server->connections() : 0;
}

// Builds 32 bytes, zero except for "VOK" at 0, the code from 15 on and 'F' at 30. "VOKsok" fills
// 15 to 20; a longer code is cut to six bytes, so the size stays 32.
QByteArray FakePlatform::codeReply(const QByteArray &code)
{
    QByteArray r(32, '\0');
    r.replace(0, 3, "VOK");
    r.replace(15, qMin(int(code.size()), 6), code.left(6));
    r[30] = 'F';
    return r;
}

QByteArray FakePlatform::shortReply(quint8 linkCode)
{
    // The explicit size keeps the zero byte, which would otherwise end the literal. The result has
    // 9 bytes with linkCode at index 5.
    QByteArray r("VOK\x10\x00", 5);
    r.append(char(linkCode)).append(QByteArray(3, '\0'));
    return r;
}

// Returns the size of the first frame in the buffer, or 0 while more bytes are needed.
int FakePlatform::frameLength(const QByteArray &buf)
{
    if (buf.size() < 7)
        return 0;
    if (!buf.startsWith("VOK"))
        return int(buf.size());   // not ours: taken as it came
    if (quint8(buf[3]) == 0x68) {
        // Byte 4 counts the part between a 7-byte head and 2 closing bytes: a value of 5 gives 14.
        const int total = 3 + 4 + quint8(buf[4]) + 2;
        return buf.size() >= total ? total : 0;
    }
    quint32 len = 0;
    for (int i = 0; i < 4; ++i)
        len |= quint32(quint8(buf[3 + i])) << (8 * i);
    // An impossible length takes the whole buffer as one frame; a length of 0 would otherwise read
    // as "wait for more" and stall the link.
    if (len < 7 || len > 1 << 20)
        return int(buf.size());
    return buf.size() >= int(len) ? int(len) : 0;
}

void FakePlatform::onBytes()
{
    if (!m_server->client())
        return;
    m_buffer.append(m_server->client()->readAll());
    for (;;) {
        const int n = frameLength(m_buffer);
        if (n <= 0)
            break;
        const QByteArray frame = m_buffer.left(n);
        m_buffer.remove(0, n);
        answer(frame);
        if (!m_server->client())
            break;
    }
}

void FakePlatform::answer(const QByteArray &frame)
{
    PlatformFault fault;
    int arg;
    QByteArray reply;
    {
        QMutexLocker l(&m_lock);
        m_frames << frame;
        fault = m_fault;
        arg = m_faultArg;
        // A reply is used up even if the fault then discards it. The default function runs with
        // m_lock held, so it must not call methods of this class that lock it.
        reply = m_queue.isEmpty() ? (m_default ? m_default(frame) : QByteArray()) : m_queue.takeFirst();
        // These two faults apply to one request; the others last until setFault changes them.
        if (fault == PlatformFault::Disconnect || fault == PlatformFault::CloseMidReply)
            m_fault = PlatformFault::None;
    }
    switch (fault) {
    case PlatformFault::Silent:
        return;
    case PlatformFault::Held: {
        QMutexLocker l(&m_lock);
        m_held << reply;
        return;
    }
    case PlatformFault::SplitHeld: {
        // A reply of 9 bytes sends 4 now and holds 5.
        const int half = int(reply.size()) / 2;
        m_server->write(reply.left(half));
        QMutexLocker l(&m_lock);
        m_held << reply.mid(half);
        return;
    }
    case PlatformFault::Disconnect:
        m_buffer.clear();
        m_server->disconnectClient();
        return;
    case PlatformFault::Slow:
        writeLater(reply, arg, false);
        return;
    case PlatformFault::Split: {
        const int half = int(reply.size()) / 2;
        m_server->write(reply.left(half));
        writeLater(reply.mid(half), arg > 0 ? arg : 100, false);
        return;
    }
    case PlatformFault::CloseMidReply:
        // Requests already buffered behind this one are dropped, so nothing follows the cut reply
        // before the link closes 50 ms later.
        m_buffer.clear();
        m_server->write(reply.left(arg > 0 ? arg : 5));
        writeLater(QByteArray(), 50, true);
        return;
    case PlatformFault::None:
        break;
    }
    if (!reply.isEmpty())
        m_server->write(reply);
}

void FakePlatform::writeLater(const QByteArray &bytes, int delayMs, bool closeAfter)
{
    // The answer goes to whoever is the client then.
    QTimer::singleShot(delayMs, this, [this, bytes, closeAfter] {
        // shutdownInFake sets the pointer to null, which a timer still pending has to respect.
        if (!m_server)
            return;
        if (!bytes.isEmpty())
            m_server->write(bytes);
        if (closeAfter)
            m_server->disconnectClient();
    });
}

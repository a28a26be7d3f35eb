/*
 * Plays the phone's side of the upload link over TCP, with an optional UDP discovery listener
 * beside it. Bytes from each link gather in a buffer of its own, onBytes cuts checked frames out
 * of it, and handle logs the frame, decides whether it is new to the current test and sends,
 * delays, holds or drops the answer as the fault says. Sockets, buffers and held answers belong to
 * the fake's thread, while the fault, logs and counters shared with the test are guarded by
 * m_lock. That mutex is not recursive, so sockets with a connected disconnect handler are aborted
 * without it.
 */
#include "fakes/FakePhone.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <cstring>

namespace {
// Reads four bytes, lowest first, so 13 00 00 00 (hex) gives 19. The cast through quint8 stops a
// byte above 0x7F from being sign-extended over the higher ones. The caller makes sure that four
// bytes are there.
quint32 le32(const QByteArray &b, int at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(b[at + i])) << (8 * i);
    return v;
}
} // namespace

FakePhone::FakePhone() = default;

// The thread has to stop here: once this destructor is over, the virtual shutdownInFake would
// resolve to the empty one in the base.
FakePhone::~FakePhone() { stopThread(); }

// Layout: "VOK", the total length twice, "008", the type, the JSON, 0x16 and a checksum. The parts
// around the JSON take 15 + 2 = 17 bytes, so "{}" makes a frame of 19 bytes and both length fields
// hold 19, lowest byte first.
QByteArray FakePhone::frame(int type, const QByteArray &json)
{
    const int n = int(json.size());
    QByteArray f;
    f.append("VOK");
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 4; ++i)
            f.append(char(((n + 17) >> (8 * i)) & 0xFF));
    f.append("008");
    f.append(char(type));
    f.append(json);
    f.append(char(0x16));
    // The checksum is the sum modulo 256 of every byte before it, the 0x16 included; onBytes
    // checks it the same way.
    quint8 sum = 0;
    for (char c : f)
        sum = quint8(sum + quint8(c));
    f.append(char(sum));
    return f;
}

bool FakePhone::listen(quint16 port)
{
    bool ok = false;
    runInFake([&] {
        // Created inside the fake's thread so that the server and its sockets get their events
        // there. The port is copied to m_port for port(), which then needn't touch the server from
        // another thread.
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &FakePhone::onConnection);
        ok = m_server->listen(QHostAddress::LocalHost, port);
        m_clock.start();
        QMutexLocker lock(&m_lock);
        m_port = m_server->serverPort();
    });
    return ok;
}

quint16 FakePhone::port() const
{
    QMutexLocker lock(&m_lock);
    return m_port;
}

bool FakePhone::ended() const
{
    QMutexLocker lock(&m_lock);
    return m_ended;
}

void FakePhone::setFault(PhoneFault fault, int arg)
{
    QMutexLocker lock(&m_lock);
    m_fault = fault;
    m_faultArg = arg;
    // Counting starts afresh with each fault: "after arg packets" means packets kept since this
    // call, and m_dropped lets a one-time fault fire again.
    m_dropped = false;
    m_kept = 0;
}

void FakePhone::resume()
{
    runInFake([this] {
        {
            QMutexLocker lock(&m_lock);
            if (m_fault == PhoneFault::Stopped)
                m_fault = PhoneFault::None;
        }
        // Each held send locks m_lock itself, so the block above must have released it. The fault
        // is cleared first, and frames that arrive after this job are answered directly.
        const QList<std::function<void()>> held = m_held;
        m_held.clear();
        for (const auto &send : held)
            send();
    });
}

int FakePhone::packetsReceived() const
{
    QMutexLocker lock(&m_lock);
    int n = 0;
    for (const PhoneFrame &f : m_frames)
        n += f.type != 10 ? 1 : 0;
    return n;
}

void FakePhone::setPosition(double longitude, double latitude)
{
    QMutexLocker lock(&m_lock);
    m_hasPosition = true;
    m_lon = longitude;
    m_lat = latitude;
}

QList<PhoneFrame> FakePhone::frames() const
{
    QMutexLocker lock(&m_lock);
    return m_frames;
}

QList<QList<PhoneFrame>> FakePhone::tests() const
{
    QMutexLocker lock(&m_lock);
    return m_tests;
}

QList<PhoneFrame> FakePhone::currentTest() const
{
    QMutexLocker lock(&m_lock);
    return m_tests.isEmpty() ? QList<PhoneFrame>() : m_tests.last();
}

int FakePhone::badFrames() const
{
    QMutexLocker lock(&m_lock);
    return m_bad;
}

int FakePhone::connectionCount() const
{
    QMutexLocker lock(&m_lock);
    return m_connections;
}

int FakePhone::openConnections() const
{
    QMutexLocker lock(&m_lock);
    return m_open;
}

// Looks at the newest test alone, so a packet of an earlier test doesn't count, and neither does a
// heartbeat, which is not kept. With a timeout of 0 the deadline has already expired and the
// result is false without a look.
bool FakePhone::waitForPacket(int type, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        {
            QMutexLocker lock(&m_lock);
            if (!m_tests.isEmpty())
                for (const PhoneFrame &f : m_tests.last())
                    if (f.type == type)
                        return true;
        }
        // The lock is released by now; holding it here would block the fake's thread from storing
        // the packet being waited for.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return false;
}

void FakePhone::onConnection()
{
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        {
            QMutexLocker lock(&m_lock);
            ++m_connections;
            // A refused link still uses up a connection number but gets no id and isn't counted as
            // open. Its disconnect handler isn't connected yet, so abort under the lock can't
            // deadlock.
            if (m_fault == PhoneFault::Refuses) {
                s->abort();
                s->deleteLater();
                continue;
            }
            m_ids[s] = m_connections;
            ++m_open;
        }
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onBytes(s); });
        // Runs inside abort() too, and takes m_lock. The socket is deleted later because it may
        // still be in use further up the call stack, as in onBytes.
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            {
                QMutexLocker lock(&m_lock);
                --m_open;
                m_ids.remove(s);
            }
            m_buffers.remove(s);
            s->deleteLater();
        });
    }
}

void FakePhone::onBytes(QTcpSocket *s)
{
    m_buffers[s].append(s->readAll());
    // A frame may close the links (the drop faults), which forgets this buffer: look it up each time.
    while (m_buffers.contains(s) && m_buffers[s].size() >= 17) {
        QByteArray &buf = m_buffers[s];
        // Without the magic or a believable length there is no way to tell where the next frame
        // starts, so everything buffered is thrown away and counted as one bad frame.
        if (!buf.startsWith("VOK")) {
            QMutexLocker lock(&m_lock);
            ++m_bad;
            buf.clear();
            return;
        }
        const quint32 len = le32(buf, 3);
        if (len < 17 || len > 20000 || le32(buf, 7) != len) {
            QMutexLocker lock(&m_lock);
            ++m_bad;
            buf.clear();
            return;
        }
        // An incomplete frame stays in the buffer until more bytes arrive.
        if (quint32(buf.size()) < len)
            return;
        const QByteArray f = buf.left(int(len));
        buf.remove(0, int(len));
        quint8 sum = 0;
        for (int i = 0; i < int(len) - 1; ++i)
            sum = quint8(sum + quint8(f[i]));
        // The length was plausible here, so just this frame is dropped and the loop goes on with
        // the one behind it.
        if (f.mid(11, 3) != "008" || quint8(f[int(len) - 2]) != 0x16 || sum != quint8(f[int(len) - 1])) {
            QMutexLocker lock(&m_lock);
            ++m_bad;
            continue;
        }
        // For a length of 19 the JSON is the 2 bytes at 15 and 16, followed by 0x16 at 17 and the
        // checksum at 18.
        handle(s, quint8(f[14]), f.mid(15, int(len) - 17));
    }
}

// Names what makes a packet the same one within a test. Channel 3 at depth 1.25 gives "12:3:1.25",
// so depths equal to two decimals count as a repeat. Types without a case are kept once per test,
// whatever their content.
QString FakePhone::keyOf(int type, const QJsonObject &o) const
{
    switch (type) {
    case 12:
        return QStringLiteral("12:%1:%2").arg(o.value(QStringLiteral("通道号")).toInt())
            .arg(o.value(QStringLiteral("深度")).toDouble(), 0, 'f', 2);
    case 107:
    case 110:
        return QStringLiteral("%1:%2").arg(type).arg(o.value(QStringLiteral("文件名")).toString());
    case 108:
        return QStringLiteral("108:%1:%2").arg(o.value(QStringLiteral("文件名")).toString())
            .arg(o.value(QStringLiteral("数据序号")).toInt());
    default:
        return QString::number(type);
    }
}

void FakePhone::handle(QTcpSocket *s, int type, const QByteArray &json)
{
    PhoneFrame f;
    f.type = type;
    f.json = json;
    f.object = QJsonDocument::fromJson(json).object();
    f.arrivedMs = m_clock.elapsed();

    QJsonObject reply;
    QString code = QStringLiteral("VOKsok");
    int index = 0;
    bool answer = true;
    bool drop = false;
    bool hold = false;
    int delay = 0;
    int again = -1;   // ms after which the answer goes a second time
    bool late = false;          // this answer waits for the packet's repeat
    bool lateNow = false;       // the repeat came: the answer held goes after its own
    {
        QMutexLocker lock(&m_lock);
        f.connection = m_ids.value(s);
        // Compared before this packet is counted: with arg 2 the first two packets are answered
        // and the next frame is held, even if it is a heartbeat.
        const PhoneFault fault = m_fault;
        // Stopped after arg packets kept: from this frame on every answer waits for resume().
        if (fault == PhoneFault::Stopped && m_kept >= m_faultArg)
            m_dropped = true;
        hold = fault == PhoneFault::Stopped && m_dropped;
        if (type != 10 && fault != PhoneFault::Silent && fault != PhoneFault::WrongReply) {
            const QString key = keyOf(type, f.object);
            // A type 11 packet with the same JSON as the test's first one is a repeat and stays in
            // that test. Different JSON, or a current test that didn't begin with type 11, opens a
            // new list together with its own set of keys.
            const bool newTest = type == 11 && (m_tests.isEmpty() || m_tests.last().isEmpty()
                                                || m_tests.last().first().type != 11
                                                || m_tests.last().first().json != json);
            if (newTest || m_tests.isEmpty()) {
                m_tests.append(QList<PhoneFrame>());
                m_keys.append(QStringList());
            }
            // Tested before the duplicate check, so a repeat can end the phone as well. An arg of
            // 0 counts as 1.
            if (fault == PhoneFault::EndsAfter && !m_dropped && m_kept >= qMax(1, m_faultArg)) {
                // The program ends as this packet arrives: it is never kept.
                m_dropped = true;
                drop = true;
            } else if (m_keys.last().contains(key)) {
                f.duplicate = true;
                code = QStringLiteral("VOKe09");
                lateNow = m_late && key == m_lateKey;
            } else {
                m_keys.last().append(key);
                // This copy goes in before any answer, and send stamps repliedMs in m_frames
                // alone, so answer times are to be read from frames().
                m_tests.last().append(f);
                ++m_kept;
                const bool nth = !m_dropped && m_kept >= qMax(1, m_faultArg);
                if (fault == PhoneFault::DropAfter && nth) {
                    m_dropped = true;
                    drop = true;
                }
                if (fault == PhoneFault::AnswersTwice && nth) {
                    m_dropped = true;
                    again = 300;
                }
                if (fault == PhoneFault::AnswersLate && nth) {
                    m_dropped = true;
                    late = true;
                    m_lateKey = key;
                }
            }
        }
        if (fault == PhoneFault::Silent)
            answer = false;
        if (fault == PhoneFault::WrongReply)
            code = QStringLiteral("VOKe05");
        if (fault == PhoneFault::Duplicate)
            code = QStringLiteral("VOKe09");
        if (fault == PhoneFault::Slow)
            delay = m_faultArg > 0 ? m_faultArg : 2500;
        if (type == 10 && m_hasPosition) {
            reply.insert(QStringLiteral("经度"), m_lon);
            reply.insert(QStringLiteral("纬度"), m_lat);
        }
        // The position in the log lets send find this frame again; m_frames just grows, so the
        // index stays valid.
        index = int(m_frames.size());
        m_frames.append(f);
    }
    if (drop) {
        // The packet was kept but its answer is lost with the links.
        QList<QTcpSocket *> links;
        {
            // Copied first, because each abort runs the disconnect handler, which locks m_lock and
            // removes the link from m_ids.
            QMutexLocker lock(&m_lock);
            links = m_ids.keys();
        }
        for (QTcpSocket *c : links)
            c->abort();
        QMutexLocker lock(&m_lock);
        if (m_fault == PhoneFault::EndsAfter && m_server) {
            m_server->close();
            m_ended = true;
        }
        return;
    }
    if (!answer)
        return;
    reply.insert(QStringLiteral("结果"), code);
    if (type == 12) {
        reply.insert(QStringLiteral("通道号"), f.object.value(QStringLiteral("通道号")));
        reply.insert(QStringLiteral("深度"), f.object.value(QStringLiteral("深度")));
    } else if (type == 108) {
        reply.insert(QStringLiteral("数据序号"), f.object.value(QStringLiteral("数据序号")));
    }
    const QByteArray bytes = frame(type, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    // May run long after this call, so it checks that the link still exists and is connected. A
    // second answer leaves the first answer time in place.
    auto send = [this, link = QPointer<QTcpSocket>(s), bytes, index] {
        QMutexLocker lock(&m_lock);
        if (!link || !m_ids.contains(link.data()) || link->state() != QAbstractSocket::ConnectedState)
            return;
        link->write(bytes);
        if (m_frames[index].repliedMs < 0)
            m_frames[index].repliedMs = m_clock.elapsed();
    };
    if (hold) {
        // The link may be gone by the time the phone goes on: send looks for it then.
        m_held.append(send);
        return;
    }
    // No timer here: the answer waits in m_late until a packet with the same key arrives.
    if (late) {
        m_late = send;
        return;
    }
    if (delay > 0)
        QTimer::singleShot(delay, s, send);
    else
        send();
    // The socket is the timer's context, so a pending answer is dropped when its link is deleted.
    if (again >= 0)
        QTimer::singleShot(again, s, send);
    if (lateNow) {
        // After the repeat's answer, apart from it: the instrument is on its next packet by then.
        QTimer::singleShot(300, s, m_late);
        m_late = nullptr;
    }
}

bool FakePhone::listenDiscovery(quint16 udpPort, quint16 answerPort, const QString &sourceAddress)
{
    bool ok = false;
    runInFake([&] {
        m_answerPort = answerPort;
        m_source = sourceAddress;
        m_udp = new QUdpSocket(this);
        ok = m_udp->bind(QHostAddress::AnyIPv4, udpPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        connect(m_udp, &QUdpSocket::readyRead, this, [this] {
            while (m_udp->hasPendingDatagrams()) {
                QByteArray bytes(int(m_udp->pendingDatagramSize()), '\0');
                QHostAddress from;
                m_udp->readDatagram(bytes.data(), bytes.size(), &from);
                {
                    QMutexLocker lock(&m_lock);
                    m_datagrams << bytes;
                }
                if (bytes != "BROADCAST")
                    continue;
                // The phone answers by connecting back; the connection is left to the instrument.
                auto *back = new QTcpSocket(this);
                connect(back, &QTcpSocket::disconnected, back, &QObject::deleteLater);
                connect(back, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
                    if (state != QAbstractSocket::UnconnectedState)
                        return;
                    QMutexLocker lock(&m_lock);
                    ++m_answersEnded;
                });
                // Port 0 lets the system choose the local port; the source address is what the
                // instrument sees as the phone's.
                back->bind(QHostAddress(m_source), 0);
                back->connectToHost(QHostAddress(from.toIPv4Address()), m_answerPort);
                // Locked after connectToHost, since a state change during that call would run the
                // handler above, which takes the same lock. Attempts are counted, so a refused one
                // adds to both m_answers and m_answersEnded.
                QMutexLocker lock(&m_lock);
                ++m_answers;
            }
        });
    });
    return ok;
}

QList<QByteArray> FakePhone::datagrams() const
{
    QMutexLocker lock(&m_lock);
    return m_datagrams;
}

int FakePhone::answers() const
{
    QMutexLocker lock(&m_lock);
    return m_answers;
}

int FakePhone::answersEnded() const
{
    QMutexLocker lock(&m_lock);
    return m_answersEnded;
}

void FakePhone::shutdownInFake()
{
    delete m_udp;
    m_udp = nullptr;
    QList<QTcpSocket *> links;
    {
        QMutexLocker lock(&m_lock);
        links = m_ids.keys();
    }
    // Aborted while the server still exists, so that the disconnect handlers can update the ids
    // and buffers before the server deletes its sockets.
    for (QTcpSocket *c : links)
        c->abort();
    delete m_server;
    m_server = nullptr;
}

/*
 * Plays the winch controller: onBytes() cuts the client's stream into command frames, logs them
 * and hands them to the world if there is one, and sendState() answers with a state frame bent by
 * the current fault. With a period set, a timer sends the states and commands go unanswered.
 * Server, timer and receive buffer are set up and used in the fake's thread, while the script and
 * the log are shared with the test under m_lock.
 */
#include "fakes/FakeWinch.h"

#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Low byte first, through quint32 so that the shifts of negative values are well defined: 39 gives
// 27 00 00 00 in hex and -2 gives FE FF FF FF.
void put32(QByteArray &b, int o, qint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[o + i] = char((quint32(v) >> (8 * i)) & 0xFF);
}

qint32 get32(const QByteArray &b, int o)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(b.at(o + i))) << (8 * i);
    return qint32(v);
}
} // namespace

FakeWinch::FakeWinch(InstrumentWorld *world) : m_world(world) {}

FakeWinch::~FakeWinch() { stopThread(); }

void FakeWinch::shutdownInFake()
{
    // The timer goes before the server because its callback uses m_server.
    delete m_period;
    m_period = nullptr;
    delete m_server;
    m_server = nullptr;
}

bool FakeWinch::listen(quint16 port)
{
    bool ok = false;
    runInFake([&] {
        m_server = new OneClientServer(this);
        // Half a frame from the last client must not be joined to the first bytes of the next one.
        connect(m_server, &OneClientServer::clientChanged, this, [this] { m_buffer.clear(); });
        connect(m_server, &OneClientServer::bytes, this, &FakeWinch::onBytes);
        ok = m_server->listen(port);
        m_clock.start();
        m_lastTick = 0;
        m_period = new QTimer(this);
        connect(m_period, &QTimer::timeout, this, [this] {
            int period;
            {
                QMutexLocker l(&m_lock);
                period = m_periodMs;
            }
            const qint64 now = m_clock.elapsed();
            // The timer ticks about every 10 ms and the period is compared with the clock, so a
            // period of 25 ms sends about every 30 ms. The period is read afresh at each tick, so
            // a change takes effect without a restart.
            if (period > 0 && m_server->client() && now - m_lastTick >= period) {
                m_lastTick = now;
                sendState();
            }
        });
        m_period->start(10);
    });
    return ok;
}

quint16 FakeWinch::port() const { return m_server ? m_server->port() : 0; }

void FakeWinch::setFault(WinchFault fault, int arg)
{
    QMutexLocker l(&m_lock);
    m_fault = fault;
    m_faultArg = arg;
}

void FakeWinch::setFields(const WinchStateFields &fields)
{
    QMutexLocker l(&m_lock);
    m_fields = fields;
}

void FakeWinch::setStatePeriod(int periodMs)
{
    QMutexLocker l(&m_lock);
    m_periodMs = periodMs;
}

void FakeWinch::disconnectClient()
{
    runInFake([this] {
        if (m_server)
            m_server->disconnectClient();
    });
}

int FakeWinch::commandCount() const
{
    QMutexLocker l(&m_lock);
    return m_commands;
}

QByteArray FakeWinch::lastCommand() const
{
    // A copy that shares nothing: the fake's thread replaces the frame while the test holds it.
    QMutexLocker l(&m_lock);
    return QByteArray(m_lastCommand.constData(), m_lastCommand.size());
}

QList<qint64> FakeWinch::commandTimes() const
{
    QMutexLocker l(&m_lock);
    return m_times;
}

int FakeWinch::stateFramesSent() const
{
    QMutexLocker l(&m_lock);
    return m_statesSent;
}

int FakeWinch::connectionCount() const { return m_server ? m_server->connections() : 0; }

void FakeWinch::clearLog()
{
    QMutexLocker l(&m_lock);
    // The last command and the count of state frames are kept.
    m_commands = 0;
    m_times.clear();
    m_directions.clear();
}

QList<quint8> FakeWinch::commandDirections() const
{
    QMutexLocker l(&m_lock);
    return m_directions;
}

QByteArray FakeWinch::stateFrame(const WinchStateFields &f)
{
    // All bytes start at zero, and those not set below stay so.
    QByteArray b(39, '\0');
    b[0] = 'G';
    put32(b, 1, 39);
    put32(b, 9, f.encoder1);
    put32(b, 13, f.encoder2);
    b[22] = char(f.version[0]);
    b[23] = char(f.version[1]);
    b[24] = char(f.version[2]);
    b[25] = f.top1 ? 1 : 0;
    b[26] = f.top2 ? 1 : 0;
    b[27] = f.emergencyStop ? 1 : 0;
    b[28] = f.countersCleared ? 1 : 0;
    b[30] = f.stall1 ? 1 : 0;
    b[31] = f.stall2 ? 1 : 0;
    b[32] = char(f.state);
    // Speeds go low byte first: 300 is 0x2C at byte 33 and 0x01 at byte 34.
    b[33] = char(f.speed1 & 0xFF);
    b[34] = char(f.speed1 >> 8);
    b[35] = char(f.speed2 & 0xFF);
    b[36] = char(f.speed2 >> 8);
    b[38] = 'E';
    return b;
}

WinchStateFields FakeWinch::currentFields() const
{
    WinchStateFields f;
    {
        QMutexLocker l(&m_lock);
        f = m_fields;
    }
    // The world overrides the scripted values except the version and the emergency stop. It is
    // asked after m_lock is released, so its own lock is never taken inside this one.
    if (m_world) {
        f.encoder1 = m_world->encoder(1);
        f.encoder2 = m_world->encoder(2);
        f.top1 = m_world->topSwitchClosed(1);
        f.top2 = m_world->topSwitchClosed(2);
        f.stall1 = m_world->motorStalled(1);
        f.stall2 = m_world->motorStalled(2);
        f.countersCleared = m_world->countersCleared();
        f.speed1 = m_world->measuredSpeed(1);
        f.speed2 = m_world->measuredSpeed(2);
        f.state = m_world->winchDirection() == 0 ? 0 : 2;
    }
    return f;
}

void FakeWinch::sendState()
{
    QTcpSocket *conn = m_server->client();
    if (!conn)
        return;
    WinchFault fault;
    int arg;
    {
        QMutexLocker l(&m_lock);
        fault = m_fault;
        arg = m_faultArg;
    }
    QByteArray frame = stateFrame(currentFields());
    // A silent controller returns before the count, so m_statesSent grows only when something is
    // written.
    if (fault == WinchFault::Silent)
        return;
    {
        QMutexLocker l(&m_lock);
        ++m_statesSent;
    }
    switch (fault) {
    case WinchFault::WrongTrailer:
        frame[38] = 'X';
        break;
    case WinchFault::WrongLength:
        // The field claims 40 while the frame keeps its 39 bytes.
        put32(frame, 1, 40);
        break;
    case WinchFault::Merged:
        frame += frame;
        break;
    case WinchFault::Split: {
        conn->write(frame.left(20));
        // Without the flush both parts could leave in one write. The first carries 20 bytes, the
        // second 19.
        conn->flush();
        const QByteArray rest = frame.mid(20);
        // With the socket as context the timer's callback is dropped if the socket is destroyed
        // before it fires.
        QTimer::singleShot(arg > 0 ? arg : 100, conn, [conn, rest] {
            conn->write(rest);
            conn->flush();
        });
        return;
    }
    default:
        break;
    }
    m_server->write(frame);
}

void FakeWinch::onBytes()
{
    QTcpSocket *conn = m_server->client();
    if (!conn)
        return;
    m_buffer += conn->readAll();
    // A read may hold part of a command or several, so each whole one is handled and the remainder
    // waits for more bytes.
    while (m_buffer.size() >= 32) {
        if (m_buffer.at(0) != 'S' || get32(m_buffer, 1) != 32 || m_buffer.at(31) != 'E') {
            // One byte is dropped at a time until start, length and end all fit: three stray bytes
            // before a command cost three rounds, and the command is still found.
            m_buffer.remove(0, 1);   // resynchronise
            continue;
        }
        const QByteArray cmd = m_buffer.left(32);
        m_buffer.remove(0, 32);
        bool disconnectNow = false;
        int period;
        {
            QMutexLocker l(&m_lock);
            ++m_commands;
            m_lastCommand = cmd;
            m_times.append(m_clock.elapsed());
            m_directions.append(quint8(cmd.at(9)));
            // Both lists lose their oldest entry together, so an index means the same command in
            // each. m_commands counts on past the limit.
            if (m_times.size() > 10000) {
                m_times.removeFirst();
                m_directions.removeFirst();
            }
            if (m_fault == WinchFault::Disconnect) {
                // The fault clears itself, so a client that connects again is served normally.
                m_fault = WinchFault::None;
                disconnectNow = true;
            }
            period = m_periodMs;
        }
        // The world takes the command before the reply is built, so the state frame already shows
        // the new direction and speeds. A command that triggers the disconnect reaches the world
        // too.
        if (m_world)
            m_world->setWinchCommand(quint8(cmd.at(9)), get32(cmd, 10), get32(cmd, 14), cmd.at(26) == 1);
        if (disconnectNow) {
            conn->disconnectFromHost();
            return;
        }
        if (period <= 0)
            sendState();
    }
}

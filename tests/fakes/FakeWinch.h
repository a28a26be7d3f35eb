#pragma once
// A scriptable winch controller on loopback: takes 32-byte command frames and answers each with a
// 39-byte state frame (or sends them on a period of its own). Named faults shape the state frames.
// With an InstrumentWorld attached the commands drive the simulated drums.
#include "fakes/FakePeer.h"
#include "fakes/InstrumentWorld.h"
#include "fakes/OneClientServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>

class QTimer;

enum class WinchFault {
    None,
    Silent,        // no state frames (the connection stays)
    Split,         // each state frame in two writes, arg ms apart (default 100)
    Merged,        // two state frames in one write
    WrongTrailer,  // byte 38 not 'E'
    WrongLength,   // length field not 39
    Disconnect,    // closes the connection at the next command frame (once)
};

struct WinchStateFields {
    qint32 encoder1 = 0, encoder2 = 0;
    quint8 version[3] = {1, 2, 3};
    bool top1 = false, top2 = false;
    bool emergencyStop = false;
    bool countersCleared = false;
    bool stall1 = false, stall2 = false;
    quint8 state = 0;
    quint16 speed1 = 0, speed2 = 0;
};

class FakeWinch : public FakePeer
{
    Q_OBJECT
public:
    explicit FakeWinch(InstrumentWorld *world = nullptr);
    ~FakeWinch() override;

    bool listen(quint16 port = 0);
    quint16 port() const;

    // ---- scripting ----
    void setFault(WinchFault fault, int arg = 0);
    void setFields(const WinchStateFields &fields);   // used without a world
    // 0: one state frame per command frame; > 0: a state frame every periodMs instead.
    void setStatePeriod(int periodMs);
    void disconnectClient();

    // ---- what the fake saw ----
    int commandCount() const;
    QByteArray lastCommand() const;
    QList<qint64> commandTimes() const;    // ms since listen(), one per command frame
    QList<quint8> commandDirections() const;   // byte 9 (wanted direction) of each command frame
    int connectionCount() const;
    int stateFramesSent() const;           // state frames written (whole or in part) since listen()
    void clearLog();

    static QByteArray stateFrame(const WinchStateFields &f);

private:
    void shutdownInFake() override;
    void onBytes();
    void sendState();
    WinchStateFields currentFields() const;

    InstrumentWorld *m_world;
    OneClientServer *m_server = nullptr;
    QTimer *m_period = nullptr;
    QByteArray m_buffer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;

    mutable QMutex m_lock;
    WinchFault m_fault = WinchFault::None;
    int m_faultArg = 0;
    WinchStateFields m_fields;
    int m_periodMs = 0;
    int m_commands = 0;
    int m_statesSent = 0;
    QByteArray m_lastCommand;
    QList<qint64> m_times;
    QList<quint8> m_directions;
};

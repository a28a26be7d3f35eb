#pragma once
// The paired phone on loopback: takes the JSON upload frames on any number of connections, keeps
// the packets of the current test once each and answers the way the phone does: "VOKsok" for a new
// packet, "VOKe09" for one it already has, with the channel and depth of a data packet and the
// number of a picture piece echoed, and its position in heartbeat answers. A new parameter packet
// that differs from the current test's starts a new test. Every frame is logged with its connection
// and its arrival and answer times. Named faults shape the answers.
#include "fakes/FakePeer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

enum class PhoneFault {
    None,
    Silent,       // logs the frames, keeps nothing and never answers
    Slow,         // answers arg ms late (default 2500)
    DropAfter,    // after arg packets kept: the arg-th goes unanswered and every link is closed (once)
    WrongReply,   // answers "VOKe05" and keeps nothing
    Duplicate,    // answers "VOKe09" to everything (keeps what is new)
    EndsAfter,    // after arg packets kept, the next is lost (neither kept nor answered), every link
                  // is closed and the phone listens no more (its program ended); a new phone may
                  // take the port
    Refuses,      // takes each connection and closes it at once, reading nothing
    AnswersTwice, // the arg-th packet kept is answered at once and again 300 ms later (once)
    AnswersLate,  // the arg-th packet kept is answered only once the instrument has given up
                  // waiting and sent it again: 300 ms after the repeat's own answer (once)
    Stopped,      // after arg packets kept its program is stopped: frames are still taken in and
                  // kept, but nothing is answered until resume(), which sends every answer held,
                  // in order
};

struct PhoneFrame {
    int type = 0;
    QByteArray json;
    QJsonObject object;
    int connection = 0;        // 1, 2, ... in the order the links came
    qint64 arrivedMs = 0;      // since listen()
    qint64 repliedMs = -1;     // -1: not answered
    bool duplicate = false;    // already kept before
};

class FakePhone : public FakePeer
{
    Q_OBJECT
public:
    FakePhone();
    ~FakePhone() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    // True once an EndsAfter phone has ended.
    bool ended() const;

    void setFault(PhoneFault fault, int arg = 0);
    // A Stopped phone goes on: the answers held go out, and it answers at once from now on.
    void resume();
    // Frames of types other than heartbeats that arrived in all, repeats included.
    int packetsReceived() const;
    // Heartbeat answers carry these from now on.
    void setPosition(double longitude, double latitude);

    // Every well-formed frame, heartbeats included, in arrival order.
    QList<PhoneFrame> frames() const;
    // The tests received, each a list of the packets kept (no heartbeats), in arrival order.
    QList<QList<PhoneFrame>> tests() const;
    QList<PhoneFrame> currentTest() const;
    int badFrames() const;
    int connectionCount() const;
    int openConnections() const;
    // Waits (events of the calling thread processed) until a kept packet of the type has arrived.
    bool waitForPacket(int type, int timeoutMs) const;

    static QByteArray frame(int type, const QByteArray &json);

    // ---- discovery ----
    // Listens for datagrams on udpPort; each "BROADCAST" is answered by connecting, from
    // sourceAddress, to the sender's answerPort (the instrument's phone-link server).
    bool listenDiscovery(quint16 udpPort, quint16 answerPort, const QString &sourceAddress = QStringLiteral("127.0.0.1"));
    // Every datagram received, in order.
    QList<QByteArray> datagrams() const;
    // Answers made (connections opened to the instrument).
    int answers() const;
    // Answers whose connection is over again (the instrument closed or refused it).
    int answersEnded() const;

private slots:
    void onConnection();

private:
    void shutdownInFake() override;
    void onBytes(QTcpSocket *s);
    void handle(QTcpSocket *s, int type, const QByteArray &json);
    QString keyOf(int type, const QJsonObject &o) const;

    QTcpServer *m_server = nullptr;
    QUdpSocket *m_udp = nullptr;
    quint16 m_answerPort = 0;
    QString m_source;
    QList<QByteArray> m_datagrams;
    int m_answers = 0;
    int m_answersEnded = 0;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QTcpSocket *, int> m_ids;
    QList<std::function<void()>> m_held;   // the Stopped phone's answers, in order
    std::function<void()> m_late;          // the AnswersLate phone's answer held
    QString m_lateKey;                     // ... and the packet it answers
    QElapsedTimer m_clock;

    mutable QMutex m_lock;
    PhoneFault m_fault = PhoneFault::None;
    int m_faultArg = 0;
    bool m_dropped = false;
    bool m_ended = false;
    bool m_hasPosition = false;
    double m_lon = 0.0, m_lat = 0.0;
    QList<PhoneFrame> m_frames;
    QList<QList<PhoneFrame>> m_tests;
    QList<QStringList> m_keys;
    int m_kept = 0;
    int m_bad = 0;
    int m_connections = 0;
    int m_open = 0;
    quint16 m_port = 0;
};

#pragma once
// The field data terminal with the upload platform behind it, on loopback: takes fixed-frame packets
// and terminal command frames and answers each with a reply record of the platform's reply table
// ("VOK", a result code at byte 15, 'F' at byte 30, 32 bytes) or the terminal's 9-byte short reply.
// A test scripts the answers (queued per frame, then the default) and names the fault it wants.
#include "fakes/FakePeer.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <functional>

class OneClientServer;

enum class PlatformFault {
    None,
    Silent,         // no answers (the connection stays)
    Slow,           // each answer arg ms late
    Split,          // each answer in two writes, arg ms apart (default 100)
    CloseMidReply,  // the first arg bytes of the next answer (default 5), then the connection closes
    Disconnect,     // closes the connection at the next frame, without an answer (once)
    Held,           // answers kept back until releaseHeld()
    SplitHeld,      // the first half of each answer at once, the second half kept back until releaseHeld()
};

class FakePlatform : public FakePeer
{
    Q_OBJECT
public:
    FakePlatform();
    ~FakePlatform() override;

    bool listen(quint16 port = 0);
    quint16 port() const;

    // ---- scripting ----
    void setFault(PlatformFault fault, int arg = 0);
    // Answers for the next frames, in order; after them the default answer.
    void queueReplies(const QList<QByteArray> &replies);
    // The answer to a frame when nothing is queued; by default a "VOKsok" record.
    void setDefaultReply(std::function<QByteArray(const QByteArray &frame)> reply);
    // Sends what the Held and SplitHeld faults kept back, in order.
    void releaseHeld();

    // ---- what the fake saw ----
    QList<QByteArray> frames() const;
    int connectionCount() const;
    void clearLog();

    // A 32-byte reply record carrying the code.
    static QByteArray codeReply(const QByteArray &code);
    // The terminal's 9-byte short reply with the link code at byte 5.
    static QByteArray shortReply(quint8 linkCode);
    // Bytes of a whole frame at the start of buf: by the length at offset 3 for fixed frames, by L for
    // terminal frames ("VOK" 0x68 L L 0x68 ... 0x16); 0 while incomplete.
    static int frameLength(const QByteArray &buf);

private:
    void shutdownInFake() override;
    void onBytes();
    void answer(const QByteArray &frame);
    void writeLater(const QByteArray &bytes, int delayMs, bool closeAfter);

    OneClientServer *m_server = nullptr;
    QByteArray m_buffer;

    mutable QMutex m_lock;
    quint16 m_port = 0;
    PlatformFault m_fault = PlatformFault::None;
    int m_faultArg = 0;
    QList<QByteArray> m_queue;
    QList<QByteArray> m_held;
    std::function<QByteArray(const QByteArray &)> m_default;
    QList<QByteArray> m_frames;
    int m_connectionsCleared = 0;
};

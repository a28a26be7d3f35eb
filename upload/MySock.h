#pragma once
// The blocking TCP client through which the instrument exchanges binary frames with the field data
// terminal. One exchange: connect if needed, write one frame, wait for the answer, copy it into the
// caller's buffer. It knows nothing of frame contents. One exchange at a time: a second caller is
// turned away at once through the busy flag instead of waiting. The program's one transport lives
// in the terminal link's own thread (TerminalLink.h); only that thread calls it.
#include <QMutex>
#include <QString>

#include <atomic>

class QTcpSocket;

class CMySock
{
public:
    // Most bytes one answer copies.
    static constexpr int kMaxReply = 10240;

    CMySock();
    ~CMySock();
    CMySock(const CMySock &) = delete;
    CMySock &operator=(const CMySock &) = delete;

    void SetHost(const QString &host, int port);
    void ResetLink() { m_bLinked = false; }
    // The toolkit's number of a connected socket, as State reports it.
    static constexpr int kStateConnected = 3;
    // The socket's state in the toolkit's numbering (kStateConnected when connected); 0 without a socket.
    int State() const;
    // Bytes that came after the last read and wait in the socket; 0 without a socket.
    qint64 BytesWaiting() const;
    void Connect();

    // 1 an answer was read (replyLength = bytes copied into reply, at most capacity and kMaxReply);
    // 0 busy, not writable or no answer within three times the time-out; -1 not connected.
    int SendAndRecv(const char *frame, int length, char *reply, int capacity, int &replyLength,
                    int timeoutMs);
    // 1 written, 0 not writable, -1 not connected; takes neither the lock nor the busy flag.
    int Send(const char *frame, int length);
    // Bytes read into buffer (at most capacity and kMaxReply); 0 when nothing could be read.
    int Receive(char *buffer, int capacity);

    bool IsBusy() const { return m_bBusy.load(); }
    // A flag that, once set, ends an exchange waiting for its answer at its next look (within 500 ms)
    // with no answer: its owner is stopping.
    void SetAbortFlag(const std::atomic<bool> *flag) { m_pAbort = flag; }
    bool IsLinked() const { return m_bLinked; }

private:
    void DropSocket();
    bool EnsureSocketHere();

    QTcpSocket *m_pSocket = nullptr;
    QMutex m_mutex;
    QString m_strHost;
    int m_nPort = 0;
    std::atomic<bool> m_bLinked{false};
    std::atomic<bool> m_bBusy{false};
    bool m_bTrace = true;
    const std::atomic<bool> *m_pAbort = nullptr;
};


#pragma once
// The JSON uploader's threads: the master keeps a seventh connection to the phone for heartbeats,
// reports state, progress and the end to the screens; six senders carry the packets of the upload
// item over their own connections. None of them has an event loop: sockets wait blocking, in
// slices, so that a stop request ends every wait within about 100 ms.
#include <QElapsedTimer>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "core/LoopThread.h"
#include "upload/UploadItem.h"

class QTcpSocket;

// One connection to the phone, used only by the thread that owns it. A reply answers the packet it
// belongs to: what an earlier exchange left in the socket (a late answer, an answer to a repeat)
// answers no other packet, and is dropped when the next exchange finds it.
class CUploadLink
{
public:
    explicit CUploadLink(const QString &address);
    ~CUploadLink();

    // Stores the address (setting the relink flag when it changed) and the port. Any thread. An
    // empty address or a port out of range keeps the one set before (the configured phone until one
    // is found).
    void SetServer(const QString &address, int port);
    QString Address() const;
    int Port() const;
    std::atomic<bool> relink{true};

    // ---- the owner's thread only ----
    bool HasSocket() const { return bool(m_socket); }
    bool Connected() const;
    // Makes the socket when there is none; connects when it is neither connecting nor connected to
    // the address and port set (a link to an address set before is closed first), waiting up to
    // 5000 ms or until stop() says so.
    void ReLink(const std::function<bool()> &stop, const QString &logName);
    // Says whether a whole reply frame answers the packet being sent.
    using ReplyFilter = std::function<bool(const QByteArray &frame)>;
    // Writes the frame and waits for it to go (writeMs) and for a reply that `answers` (readMs);
    // replies to other packets, left from exchanges that are over, are dropped as they come. A late
    // answer to this same packet, already there, answers it without sending it once more. False
    // when the link is down.
    bool Send(const char *frame, int length, int writeMs, int readMs, const std::function<bool()> &stop,
              const ReplyFilter &answers);
    // The reply Send waited for; without one, every whole frame that has arrived. Empty when none
    // (or without a socket).
    QByteArray ReadAll(bool *readable);
    void Drop();
    // Bytes read from the phone since the owner last cleared it.
    int received = 0;

private:
    QByteArray ReadSocket();
    // Takes the first whole reply that answers; drops the ones before it.
    bool TakeAnswer(const ReplyFilter &answers);

    mutable QMutex m_lock;
    QString m_address;
    int m_port;
    std::unique_ptr<QTcpSocket> m_socket;
    // Where the socket connects or is connected to.
    QString m_linkedAddress;
    int m_linkedPort = 0;
    QByteArray m_pending;   // bytes read that make no whole reply yet
    QByteArray m_reply;     // the reply that answered the last packet sent
};

class CUploadThreadSub : public CLoopThread
{
    Q_OBJECT
public:
    CUploadThreadSub(CUploadItem *item, QObject *parent = nullptr);
    ~CUploadThreadSub() override;

    void SetName(const QString &name);
    QString Name() const;
    void SetServer(const QString &address, int port);
    QString ServerAddress() const { return m_link.Address(); }
    int ServerPort() const { return m_link.Port(); }
    bool RelinkPending() const { return m_link.relink.load(); }
    void ResetPacket();
    UploadPacketInfo Packet() const;

protected:
    void Step() override;
    void CheckLink() override;
    void run() override;

private:
    bool GetNextPacket();
    bool ReadReply();
    void Log(const QString &text, bool withTime) const;

    CUploadItem *m_item;
    int m_slot = -1;
    QString m_name;
    mutable QMutex m_nameLock;
    CUploadLink m_link;
    UploadPacketInfo m_sent;
    char m_frame[UploadFrame::kBufferSize];
};

class CUploadThreadCtrl : public CLoopThread
{
    Q_OBJECT
public:
    explicit CUploadThreadCtrl(QObject *parent = nullptr);
    ~CUploadThreadCtrl() override;

    // Starts the master (also right after a Stop) and starts or releases every sender.
    void Start();
    // Holds the senders and asks the master to end.
    void Stop();
    void PauseSubs();
    void ResetSubs();
    void StartSubs();
    void SetServer(const QString &address, int port);
    QString ServerAddress() const { return m_link.Address(); }
    int ServerPort() const { return m_link.Port(); }
    // The phone the senders link to once SetServer is given `found`: it, or the one set before when
    // it is empty (the configured phone until one is found).
    QString AddressFor(const QString &found) const;

    bool IsRunning() const { return isRunning() && !StopRequested(); }
    QString StateText() const;
    bool IsConnected() const { return m_bConnected.load(); }
    const QList<CUploadThreadSub *> &Subs() const { return m_subs; }
    // Tests: a shorter link check for the master and the senders.
    void SetLinkCheckInterval(int ms);
    // How long an upload may go without an accepted packet before eStalled (ms).
    void SetStallLimit(int ms) { m_iStallMs = ms; }
    int StallLimit() const { return m_iStallMs.load(); }
    static constexpr int kStallMs = 20000;

    CUploadItem m_uploadItem;

signals:
    void StateChanged();
    void ConnectStateChanged();
    void eFinished();
    void eProgressValueChanged(int value);
    // The phone took no packet of the upload for the stall limit (gone, refusing or silent). Once
    // per stall; the upload itself goes on until its owner ends it.
    void eStalled();

public slots:
    void readyReadSlot();

protected:
    void Step() override;
    void CheckLink() override;
    void run() override;

private:
    bool SendHeart(int type);
    bool ReadReply();
    void SetConnected(bool on);
    void UpdateStateText();
    void SetStateText(const QString &text);
    void WatchStall();

    QList<CUploadThreadSub *> m_subs;
    CUploadLink m_link;
    std::atomic<bool> m_bConnected{false};
    std::atomic<int> m_iLastProgress{0};
    std::atomic<int> m_iStallMs{kStallMs};
    // The master's thread only.
    int m_iSeenAccepted = -1;
    qint64 m_stallSince = -1;
    bool m_bStallReported = false;
    QElapsedTimer m_stallClock;
    mutable QMutex m_textLock;
    QString m_strState;
    char m_frame[UploadFrame::kBufferSize];
};

#pragma once
// The link to the winch controller: a 32-byte command frame every 50 ms, 39-byte state frames back,
// a link check after 5 s without a byte (then the winch's Wi-Fi is re-joined and the socket
// reconnected). The loop is the workers' shared one: the object lives in its own thread, run() has
// no event loop, a step sends the command frame and the periodic check is the link check.
#include "core/LoopThread.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <atomic>

class QTcpSocket;

class CWinchCtrl : public CLoopThread
{
    Q_OBJECT
public:
    static constexpr int kCmdFrameLen = 32;
    static constexpr int kStateFrameLen = 39;
    static constexpr int kSendPeriodMs = 50;
    static constexpr int kLinkCheckMs = 5000;

    CWinchCtrl();
    ~CWinchCtrl() override;

    // Before the thread starts.
    void SetPeer(int noSend, const QString &host, int port);
    // The same, with the winch's address as the settings give it at each connection (the device
    // model's link, which lives for the process while the settings may change).
    void SetPeerFromSettings(int noSend);
    // Stopped: starts the thread; held: releases it; running: nothing.
    void StartThread() { Start(); }
    // The loop ends at its next check (StopAndWait also waits for it).
    void StopThread() { Stop(); }

    // ---- frames, exchanged whole under one lock ----
    QByteArray CmdFrame() const;
    void SetCmdFrame(const QByteArray &frame);   // first 32 bytes taken
    void SetCmdByte(int offset, quint8 value);
    QByteArray StateFrame() const;               // the last valid state frame (zero until one came)

    bool IsConnected() const { return m_bConnected; }

    // Takes in one read of the link: counts it for the link check and stores its state frame.
    // readyReadSlot hands every read here; tests feed reads directly.
    void TakeRead(const QByteArray &read);

    // Pure check of one read: true when its first 39 bytes are a state frame.
    static bool IsStateFrame(const QByteArray &read);
    // The command frame after construction: 'S', length 32, zeros, 'E'.
    static QByteArray DefaultCmdFrame();

signals:
    void StateChanged();
    void ConnectStateChanged();

protected:
    void Step() override;
    void CheckLink() override;
    // The socket belongs to the loop's thread: it goes with the loop; the next start makes a new one.
    void LoopEnded() override;

public slots:
    void readyReadSlot();

private:
    bool SendCmdFrame();
    void ReLink();
    void ReLinkWifi();
    void SetConnectState(bool connected);

    QTcpSocket *tcpSocket = nullptr;
    bool m_bRelink = true;
    std::atomic<bool> m_bConnected{false};
    std::atomic<int> m_nRecvBytes{0};
    int m_bNoSend = 0;
    bool m_bPeerFromSettings = false;
    QString m_strHost = QStringLiteral("192.168.0.25");
    int m_nPort = 9125;
    QByteArray m_SendBuf;
    mutable QMutex m_frameLock;
    QByteArray m_StateFrame;
    QByteArray m_CmdFrame;
};

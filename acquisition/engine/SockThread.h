#pragma once
// The update receiver: the receiving side of the program-file transfer ("VOKS", file bytes, "VOKE").
// It accepts a program only when the file carries a valid signature under the public key of the
// settings, makes that one file executable, lets it prove that it starts, installs it as the
// application and restarts the instrument. Every command goes through the platform layer with an
// argument list. It listens only on the address it is given. No screen starts it.
#include "acquisition/engine/UpdateFraming.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QString>
#include <QThread>

class QTcpServer;
class QTcpSocket;
class QTimer;

class SockThread : public QThread
{
    Q_OBJECT
public:
    static constexpr quint16 kDataPort = 6543;
    static constexpr quint16 kFilePort = 7755;
    // Name of the installed application in the program's directory.
    static constexpr const char *kAppName = "ZEPC_MUR";

    SockThread();
    ~SockThread() override;

    // StartServers, then starts the thread (whose run returns at once: the servers work through the
    // event loop of the thread that owns this object). False when the servers could not listen.
    bool Start(const QHostAddress &address, quint16 dataPort = kDataPort, quint16 filePort = kFilePort);
    // Listens on the given address only; an unspecified address (every interface) is refused.
    bool StartServers(const QHostAddress &address, quint16 dataPort = kDataPort,
                      quint16 filePort = kFilePort);

    // Ports actually listened on (0 before StartServers); tests listen on port 0.
    quint16 DataPort() const;
    quint16 FilePort() const;
    QString UpdatePath() const { return m_strUpdatePath; }

    // Replaces the key taken from the settings at StartServers (32 raw bytes).
    void SetPublicKey(const QByteArray &key)
    {
        m_publicKey = key;
        m_keySet = true;
    }
    // Replaces the size cap and the idle time taken from the settings at StartServers; pauseMs is
    // the quiet time after which a bare marker at the end of the stream counts.
    void SetLimits(qint64 maxBytes, int idleMs, int pauseMs = kMarkerPauseMs)
    {
        m_maxBytes = maxBytes;
        m_idleMs = idleMs;
        m_pauseMs = pauseMs;
        m_limitsSet = true;
    }
    static constexpr int kMarkerPauseMs = 200;

public slots:
    void AcceptDataConnection();
    void AcceptFileConnection();
    void SockData();
    void WriteData();

protected:
    // Returns at once; what the thread did while starting (the toolkit names it after the class)
    // is ordered before the destructor's wait for the sanitizer.
    void run() override;

private:
    void Answer(const char *text);
    void Handle(const QList<UpdateFraming::Item> &items);
    void BeginTransfer();
    // Refuses the transfer in progress: partial file deleted, "VOKE0", connection closed.
    void AbortTransfer(const char *why);
    void ArmTimers();
    void Install();

    QTcpServer *m_pDataServer = nullptr;
    QTcpSocket *m_pDataConn = nullptr;
    QTcpServer *m_pFileServer = nullptr;
    QTcpSocket *m_pFileConn = nullptr;
    QFile m_fileUpdate;
    UpdateFraming m_framing;
    QTimer *m_pIdleTimer = nullptr;
    QTimer *m_pPauseTimer = nullptr;
    qint64 m_received = 0;
    qint64 m_maxBytes = 0;
    int m_idleMs = 0;
    int m_pauseMs = kMarkerPauseMs;
    bool m_limitsSet = false;
    QString m_strUpdatePath;
    QByteArray m_publicKey;
    bool m_keySet = false;
};

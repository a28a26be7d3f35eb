/*
 * Receives a program update over TCP and puts it in place. Bytes from the file port go through
 * m_framing, whose Start, Data and End items open, fill and close the update file; Install then
 * proves it, moves it in and reboots. The servers, sockets and timers are children of this object
 * and their slots run from the event loop of the thread it lives in, not in run(). Every change of
 * the framing state is followed by ArmTimers, so a stalled transfer is dropped by timeout.
 */
#include "acquisition/engine/SockThread.h"

#include "acquisition/engine/EngineClock.h"
#include "acquisition/engine/EngineLog.h"
#include "core/UpdateSignature.h"
#include "core/AppPaths.h"
#include "core/NewProgram.h"
#include "core/PlatformCommands.h"
#include "core/TsanAnnotations.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

SockThread::SockThread() = default;

SockThread::~SockThread()
{
    if (m_fileUpdate.isOpen())
        m_fileUpdate.close();
    // The toolkit's wait orders the thread's start-up before this point, unseen by the sanitizer.
    if (wait(500))
        TsanAcquire(this);
}

// Returns at once; the release pairs with the acquire in the destructor.
void SockThread::run() { TsanRelease(this); }

// The servers listen first, so a refused address or a busy port leaves the thread unstarted.
bool SockThread::Start(const QHostAddress &address, quint16 dataPort, quint16 filePort)
{
    if (!StartServers(address, dataPort, filePort))
        return false;
    start();
    return true;
}

bool SockThread::StartServers(const QHostAddress &address, quint16 dataPort, quint16 filePort)
{
    // Listening on every interface would offer the installer to any network the instrument joins.
    if (address.isNull() || address == QHostAddress(QHostAddress::Any)
        || address == QHostAddress(QHostAddress::AnyIPv4) || address == QHostAddress(QHostAddress::AnyIPv6))
        return false;
    // A second call fails while servers exist. After a failed listen both pointers are null again,
    // so another attempt is possible.
    if (m_pDataServer || m_pFileServer)
        return false;

    m_strUpdatePath = AppPaths::inProgramDir(QStringLiteral("update"));
    if (!m_keySet)
        m_publicKey = UpdateSignature::PublicKeyFromSettings();
    if (!m_limitsSet) {
        // The setting is in seconds and the timer takes milliseconds: 30 becomes 30000.
        m_maxBytes = UpdateSignature::MaxBytesFromSettings();
        m_idleMs = UpdateSignature::IdleSecondsFromSettings() * 1000;
    }
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setSingleShot(true);
    connect(m_pIdleTimer, &QTimer::timeout, this, [this] { AbortTransfer("idle"); });
    m_pPauseTimer = new QTimer(this);
    m_pPauseTimer->setSingleShot(true);
    // Silence on the line is input to the framing too: pause() may yield items, handled just like
    // those from feed().
    connect(m_pPauseTimer, &QTimer::timeout, this, [this] {
        Handle(m_framing.pause());
        ArmTimers();
    });

    m_pDataServer = new QTcpServer(this);
    m_pFileServer = new QTcpServer(this);
    connect(m_pDataServer, &QTcpServer::newConnection, this, &SockThread::AcceptDataConnection);
    connect(m_pFileServer, &QTcpServer::newConnection, this, &SockThread::AcceptFileConnection);
    // Both ports or none: if the second listen fails, the first server is deleted as well.
    if (!m_pDataServer->listen(address, dataPort) || !m_pFileServer->listen(address, filePort)) {
        qCWarning(lcEngine) << "SockThread: cannot listen on" << address.toString();
        delete m_pDataServer;
        delete m_pFileServer;
        m_pDataServer = m_pFileServer = nullptr;
        return false;
    }
    return true;
}

// Gives the port really bound, which matters when 0 was asked for and the system chose one; 0
// means not listening.
quint16 SockThread::DataPort() const { return m_pDataServer ? m_pDataServer->serverPort() : 0; }
quint16 SockThread::FilePort() const { return m_pFileServer ? m_pFileServer->serverPort() : 0; }

void SockThread::AcceptDataConnection()
{
    while (QTcpSocket *conn = m_pDataServer->nextPendingConnection()) {
        // Only the most recent connection is served.
        if (m_pDataConn) {
            // Disconnected before abort(), so the old socket's last signals no longer reach this
            // object.
            m_pDataConn->disconnect(this);
            m_pDataConn->abort();
            m_pDataConn->deleteLater();
        }
        m_pDataConn = conn;
        connect(conn, &QTcpSocket::readyRead, this, &SockThread::SockData);
    }
}

void SockThread::AcceptFileConnection()
{
    while (QTcpSocket *conn = m_pFileServer->nextPendingConnection()) {
        if (m_pFileConn) {
            m_pFileConn->disconnect(this);
            m_pFileConn->abort();
            m_pFileConn->deleteLater();
        }
        m_pFileConn = conn;
        // A new connection is a new transfer: what an older one left is dropped.
        if (m_fileUpdate.isOpen())
            m_fileUpdate.close();
        // Asked before reset() below, which forgets whether a transfer was under way.
        if (m_framing.receiving())
            QFile::remove(m_strUpdatePath);
        m_framing.reset();
        ArmTimers();
        connect(conn, &QTcpSocket::readyRead, this, &SockThread::WriteData);
    }
}

void SockThread::SockData()
{
    // Connections on the command port are accepted, their data not used.
    if (m_pDataConn)
        m_pDataConn->readAll();
}

// Sends exactly five bytes, so a text must have at least five characters. VOKS1 accepts a start,
// VOKE1 reports an installed update, VOKE0 a refusal.
void SockThread::Answer(const char *text)
{
    if (!m_pFileConn)
        return;
    m_pFileConn->write(text, 5);
    m_pFileConn->flush();
}

void SockThread::WriteData()
{
    if (!m_pFileConn)
        return;
    // TCP may split or join what the sender wrote, so the framing keeps its state from one call to
    // the next.
    Handle(m_framing.feed(m_pFileConn->readAll()));
    ArmTimers();
}

void SockThread::ArmTimers()
{
    if (!m_pIdleTimer)
        return;
    // start() on a running timer begins it anew, so the limit is on silence, not on total
    // duration: with 30000 ms, chunks 20 s apart never expire.
    if (m_framing.receiving())
        m_pIdleTimer->start(m_idleMs);
    else
        m_pIdleTimer->stop();
    if (m_framing.waitsForPause())
        m_pPauseTimer->start(m_pauseMs);
    else
        m_pPauseTimer->stop();
}

void SockThread::BeginTransfer()
{
    // Start (or restart) of a transfer: an empty update file.
    if (m_fileUpdate.isOpen())
        m_fileUpdate.close();
    QFile::remove(m_strUpdatePath);
    m_received = 0;
    m_fileUpdate.setFileName(m_strUpdatePath);
    // A failed open is noticed at the first Data item, where isOpen() is false.
    m_fileUpdate.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    Answer("VOKS1");
}

void SockThread::Handle(const QList<UpdateFraming::Item> &items)
{
    for (const UpdateFraming::Item &item : items) {
        switch (item.event) {
        case UpdateFraming::Event::Start:
            BeginTransfer();
            break;
        case UpdateFraming::Event::Data:
            m_received += item.data.size();
            // Checked before writing, so the file never exceeds m_maxBytes. The end marker counts
            // too: with a limit of 1000, byte 1001 refuses the transfer.
            if (m_received > m_maxBytes) {
                AbortTransfer("larger than the limit");
                // The remaining items belong to the transfer just dropped, whose file is gone.
                return;
            }
            if (!m_fileUpdate.isOpen() || m_fileUpdate.write(item.data) != item.data.size()) {
                AbortTransfer("cannot write the update file");
                return;
            }
            break;
        case UpdateFraming::Event::End: {
            m_fileUpdate.close();
            // The marker went into the file with the bytes before it.
            QFile received(m_strUpdatePath);
            // The size test keeps resize() from a negative length.
            if (received.size() < UpdateFraming::kMarkerBytes
                || !received.resize(received.size() - UpdateFraming::kMarkerBytes)) {
                AbortTransfer("cannot trim the end marker");
                return;
            }
            Install();
            break;
        }
        }
    }
}

void SockThread::AbortTransfer(const char *why)
{
    qCWarning(lcEngine) << "SockThread: transfer refused:" << why;
    if (m_fileUpdate.isOpen())
        m_fileUpdate.close();
    QFile::remove(m_strUpdatePath);
    m_framing.reset();
    // Must precede the block below, which clears the m_pFileConn that Answer writes to.
    Answer("VOKE0");
    if (QTcpSocket *conn = m_pFileConn) {
        m_pFileConn = nullptr;
        conn->disconnect(this);
        conn->disconnectFromHost();
        // Deferred, because this may be running inside the socket's own readyRead.
        conn->deleteLater();
    }
    ArmTimers();
}

void SockThread::Install()
{
    // Signed, executable, and its test start passed (refused ones are deleted).
    if (NewProgram::Prove(m_strUpdatePath, m_publicKey) != NewProgram::Verdict::Passed
        || !NewProgram::PutInPlace(m_strUpdatePath, AppPaths::inProgramDir(QString::fromLatin1(kAppName)))) {
        qCWarning(lcEngine) << "SockThread: update refused";
        // Unlike AbortTransfer, this keeps the connection open, so the sender can start again on
        // it.
        Answer("VOKE0");
        return;
    }
    // reboot -f skips the orderly shutdown, so the new program has to be on disk before it.
    Platform::sync();
    Answer("VOKE1");
    QCoreApplication::processEvents();
    DelayMs(1000, 1);
    Platform::run(QStringLiteral("reboot"), {QStringLiteral("-f")});
}

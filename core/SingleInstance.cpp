/*
 * Lets a later start pass a message to the running instance over a local socket whose name both
 * derive from the same id, user and scope. sendMessage writes a length-prefixed frame and waits
 * for one acknowledging byte. On the other side onNewConnection gathers the bytes, TakeMessage
 * decodes them, and the answer goes out before messageReceived is emitted. Sending blocks up to a
 * deadline; receiving is driven by socket signals and needs a running event loop.
 */
#include "core/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <memory>

#include <unistd.h>

namespace {
// A message larger than this is not one of ours.
constexpr quint32 kMaxMessageBytes = 64 * 1024;
constexpr char kAck = '\x01';
} // namespace

CSingleInstance::CSingleInstance(const QString &appId, const QString &scope, QObject *parent)
    : QObject(parent)
{
    // The id holds blanks and brackets; the socket name keeps only a readable prefix of it, and a hash
    // of id, user and scope so that users and installations do not collide.
    QString prefix;
    for (QChar c : appId) {
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))
            prefix += c;
    }
    // The zero bytes keep the fields apart: without them id "app1" with user 0 and id "app" with
    // user 10 would both begin "app10".
    const QByteArray key = appId.toUtf8() + '\0' + QByteArray::number(qulonglong(::getuid())) + '\0' + scope.toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
    m_serverName = prefix.left(40) + QLatin1Char('-') + QString::fromLatin1(hash);
}

CSingleInstance::~CSingleInstance()
{
    if (m_server)
        m_server->close();
}

bool CSingleInstance::sendMessage(const QString &message, int timeoutMs)
{
    // One deadline covers connecting, writing and the answer, so each wait gets only what the
    // earlier ones left.
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(int(qMax<qint64>(0, deadline.remainingTime()))))
        return false;
    const QByteArray payload = message.toUtf8();
    QByteArray frame;
    QDataStream(&frame, QIODevice::WriteOnly) << quint32(payload.size());
    frame += payload;
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        // Each wait is given at least 1 ms, even when the time is used up, so hasExpired has to
        // end the loop.
        if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))) || deadline.hasExpired())
            return false;
    }
    // The running instance answers once it has taken the message.
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    char ack = 0;
    return socket.getChar(&ack) && ack == kAck;
}

bool CSingleInstance::listen()
{
    if (m_server && m_server->isListening())
        return true;
    // A live instance accepts a connection: never take its name. A name left behind by one that did
    // not end cleanly is taken over.
    {
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(500))
            return false;
    }
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::onNewConnection);
    }
    if (m_server->listen(m_serverName))
        return true;
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // The probe has to fail before this: removing a live instance's name would leave it out of
        // reach of later starts.
        QLocalServer::removeServer(m_serverName);
        return m_server->listen(m_serverName);
    }
    return false;
}

bool CSingleInstance::isListening() const { return m_server && m_server->isListening(); }

// Looks at all bytes received so far and removes none, so it can be asked again as more arrive.
// "Hi" travels as 00 00 00 02 48 69: five of these bytes are Incomplete, all six Complete.
CSingleInstance::Frame CSingleInstance::TakeMessage(const QByteArray &bytes, QString *message)
{
    if (bytes.size() < 4)
        return Frame::Incomplete;
    quint32 length = 0;
    QDataStream(bytes) >> length;
    // Checked before the sum below, which could wrap: 0xFFFFFFFF + 4 is 3 in 32 bits, and the
    // frame would pass as complete.
    if (length > kMaxMessageBytes)
        return Frame::Refused;
    if (quint32(bytes.size()) < 4 + length)
        return Frame::Incomplete;
    if (message)
        *message = QString::fromUtf8(bytes.mid(4, int(length)));
    return Frame::Complete;
}

void CSingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<QLocalSocket> guard(socket);
        // Shared with the handler below, so a message split over several readyRead signals adds
        // up.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, guard, buffer] {
            if (!guard)
                return;
            *buffer += guard->readAll();
            QString message;
            const Frame frame = TakeMessage(*buffer, &message);
            if (frame == Frame::Refused) {
                // Closes without an acknowledgement, so the sender's sendMessage returns false.
                guard->abort();
                return;
            }
            if (frame == Frame::Incomplete)
                return;
            buffer->clear();
            guard->write(&kAck, 1);
            guard->flush();
            // Answered and closed before the signal, so that slots called directly by it do not
            // keep the sender waiting.
            guard->disconnectFromServer();
            emit messageReceived(message);
        });
    }
}

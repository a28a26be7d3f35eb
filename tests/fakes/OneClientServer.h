#pragma once
// The server side every fake peer shares: listens on 127.0.0.1 only and serves one client at a time.
// A new connection replaces the current one (the old one is dropped at once and its bytes go
// nowhere); every accepted connection is counted; a client that goes away leaves no connection
// behind. The object lives in the thread that makes it (the fake's thread, see FakePeer) and is used
// there; port() and connections() may be read from any thread.
//
// Use: make it in the fake's thread, connect clientChanged (reset per-client state) and bytes (read
// client()->readAll()), then listen(). write() and disconnectClient() act on the current client.
#include <QObject>

#include <atomic>

class QTcpServer;
class QTcpSocket;

class OneClientServer : public QObject
{
    Q_OBJECT
public:
    explicit OneClientServer(QObject *parent = nullptr);
    // Drops the client and closes the server.
    ~OneClientServer() override;

    // 0 picks a free port.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port.load(); }
    // Connections accepted since construction.
    int connections() const { return m_connections.load(); }

    // The current client, or null.
    QTcpSocket *client() const { return m_client; }
    // Writes and flushes to the current client; nothing without one.
    void write(const QByteArray &bytes);
    // Closes the current client's connection gracefully (pending bytes go first).
    void disconnectClient();

signals:
    // A new client took over (per-client state such as a receive buffer starts afresh).
    void clientChanged();
    // The current client has bytes to read.
    void bytes();

private:
    void onConnection();

    QTcpServer *m_server = nullptr;
    QTcpSocket *m_client = nullptr;
    std::atomic<int> m_connections{0};
    std::atomic<quint16> m_port{0};
};

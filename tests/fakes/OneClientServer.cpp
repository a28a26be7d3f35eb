/*
 * Accepts connections and keeps the newest as the current client, with handlers that check which
 * socket they belong to so that a replaced one cannot disturb its successor.
 */
#include "fakes/OneClientServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

OneClientServer::OneClientServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &OneClientServer::onConnection);
}

OneClientServer::~OneClientServer()
{
    if (m_client) {
        // Cut first, or deleting an open socket could emit disconnected and run the handler below
        // during destruction.
        m_client->disconnect(this);
        delete m_client;
        m_client = nullptr;
    }
    delete m_server;
}

bool OneClientServer::listen(quint16 port)
{
    const bool ok = m_server->listen(QHostAddress::LocalHost, port);
    m_port = m_server->serverPort();
    return ok;
}

void OneClientServer::write(const QByteArray &bytes)
{
    if (!m_client)
        return;
    m_client->write(bytes);
    m_client->flush();
}

void OneClientServer::disconnectClient()
{
    if (m_client)
        m_client->disconnectFromHost();
}

void OneClientServer::onConnection()
{
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        // The peer serves one client: the newest one.
        if (m_client) {
            // abort() emits disconnected at once; a handler still attached would null m_client
            // before the deleteLater() call.
            m_client->disconnect(this);
            m_client->abort();
            m_client->deleteLater();
        }
        m_client = s;
        ++m_connections;
        // Emitted before readyRead is connected, so per-client state is reset ahead of the first
        // bytes().
        emit clientChanged();
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            if (m_client == s)
                emit bytes();
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            if (m_client == s)
                m_client = nullptr;
            s->deleteLater();
        });
    }
}

#pragma once
// One running instance of the program. The first start listens on a local socket named after the
// application id; a later start hands its message ("Wake up!") to it and ends. Local IPC only.
#include <QObject>
#include <QString>

class QLocalServer;

class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    // scope separates installations: instances of different program directories do not meet.
    explicit CSingleInstance(const QString &appId, const QString &scope, QObject *parent = nullptr);
    ~CSingleInstance() override;

    // Sends the message to a running instance; true when one took it within timeoutMs.
    bool sendMessage(const QString &message, int timeoutMs);
    // Becomes the running instance. False when the name could not be taken.
    bool listen();
    bool isListening() const;
    QString serverName() const { return m_serverName; }

    // A later start's bytes as they have come: a 4-byte big-endian length, then that many bytes of
    // UTF-8. Refused when the length is beyond the limit.
    enum class Frame { Incomplete, Complete, Refused };
    static Frame TakeMessage(const QByteArray &bytes, QString *message);

signals:
    // A later start's message, in the running instance.
    void messageReceived(const QString &message);

private:
    void onNewConnection();
    QString m_serverName;
    QLocalServer *m_server = nullptr;
};

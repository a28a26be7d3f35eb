#pragma once
// A loopback HTTP service in the test's own thread (the client under test waits in a local event
// loop, which serves it): SOAP posts get the scripted answer, GETs of a known path get its bytes.
// Named faults: silent (never answers), fault (a SOAP fault), not SOAP (a text that is no
// envelope), closed (the connection closed without an answer).
#include <atomic>
#include <thread>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

class FakeWebService : public QObject
{
    Q_OBJECT
public:
    enum class Fault { None, Silent, SoapFault, NotSoap, Closed };
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;   // names in lower case
        QByteArray body;
    };

    FakeWebService();
    ~FakeWebService() override;
    bool listen();
    quint16 port() const;

    // The return value of the next SOAP answers (a JSON text).
    void setReturnValue(const QString &text) { m_returnValue = text; }
    void setFault(Fault f) { m_fault = f; }
    // Bytes a GET of the path returns.
    void setFile(const QByteArray &path, const QByteArray &bytes) { m_files.insert(path, bytes); }
    // A GET of the path announces the bytes' length, sends the first `sent` of them and then
    // nothing more, the connection left open (a download that stalls).
    void setStalled(const QByteArray &path, const QByteArray &bytes, qint64 sent)
    {
        m_files.insert(path, bytes);
        m_stallAt.insert(path, sent);
    }

    QList<Request> requests() const { return m_requests; }

private:
    void onConnection();
    void onBytes(QTcpSocket *s);
    void answer(QTcpSocket *s, const Request &r);

    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QString m_returnValue;
    Fault m_fault = Fault::None;
    QHash<QByteArray, QByteArray> m_files;
    QHash<QByteArray, qint64> m_stallAt;
    QList<Request> m_requests;
};

// A download server on a thread of its own: it answers every GET with `length` bytes made on the
// fly, as fast as the client's socket takes them (it never waits for the client's event loop), with
// or without announcing the length (without: the end of the connection ends it). Stops at once
// when the client goes; the destructor ends the thread.
class FakeStreamServer
{
public:
    FakeStreamServer(qint64 length, bool announceLength);
    ~FakeStreamServer();
    bool ok() const { return m_listen >= 0; }
    quint16 port() const { return m_port; }
    // Bytes the client's socket took so far.
    qint64 sent() const { return m_sent.load(); }

private:
    void serve();

    qint64 m_length;
    bool m_announce;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};

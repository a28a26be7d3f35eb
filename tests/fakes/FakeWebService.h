#pragma once
// A loopback HTTP service in the test's own thread (the client under test waits in a local event
// loop, which serves it): SOAP posts get the scripted answer, GETs of a known path get its bytes.
// Named faults: silent (never answers), fault (a SOAP fault), not SOAP (a text that is no
// envelope), closed (the connection closed without an answer).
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
    QList<Request> m_requests;
};

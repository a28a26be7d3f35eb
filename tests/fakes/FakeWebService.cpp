#include "fakes/FakeWebService.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray httpReply(int status, const QByteArray &type, const QByteArray &body)
{
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Internal Server Error";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}
} // namespace

FakeWebService::FakeWebService() : m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeWebService::onConnection);
}

FakeWebService::~FakeWebService() = default;

bool FakeWebService::listen() { return m_server->listen(QHostAddress::LocalHost, 0); }

quint16 FakeWebService::port() const { return m_server->serverPort(); }

void FakeWebService::onConnection()
{
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onBytes(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_buffers.remove(s);
            s->deleteLater();
        });
    }
}

void FakeWebService::onBytes(QTcpSocket *s)
{
    QByteArray &buf = m_buffers[s];
    buf += s->readAll();
    const qsizetype end = buf.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    Request r;
    const QList<QByteArray> lines = buf.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            r.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    const qsizetype length = r.headers.value("content-length", "0").toLongLong();
    if (buf.size() < end + 4 + length)
        return;
    r.body = buf.mid(end + 4, length);
    buf.clear();
    m_requests.append(r);
    answer(s, r);
}

void FakeWebService::answer(QTcpSocket *s, const Request &r)
{
    if (r.method == "GET") {
        if (m_files.contains(r.path))
            s->write(httpReply(200, "application/octet-stream", m_files.value(r.path)));
        else
            s->write(httpReply(404, "text/plain", "no such file"));
        s->disconnectFromHost();
        return;
    }
    switch (m_fault) {
    case Fault::Silent:
        return;
    case Fault::Closed:
        s->abort();
        return;
    case Fault::NotSoap:
        s->write(httpReply(200, "text/xml", "<html>not soap</html>"));
        s->disconnectFromHost();
        return;
    case Fault::SoapFault:
        s->write(httpReply(500, "text/xml;charset=utf-8",
                           "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                           "<soapenv:Body><soapenv:Fault><faultcode>soapenv:Server</faultcode>"
                           "<faultstring>no such method</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>"));
        s->disconnectFromHost();
        return;
    case Fault::None:
        break;
    }
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope xmlns:soapenv="
                           "\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><ns1:getUploadAddrResponse "
                           "xmlns:ns1=\"http://service.example\"><getUploadAddrReturn>"
        + escaped(m_returnValue) + "</getUploadAddrReturn></ns1:getUploadAddrResponse></soapenv:Body></soapenv:Envelope>";
    s->write(httpReply(200, "text/xml;charset=utf-8", xml));
    s->disconnectFromHost();
}

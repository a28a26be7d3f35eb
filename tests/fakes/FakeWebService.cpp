/*
 * Serves HTTP on loopback in two ways. The event-driven service gathers each connection's bytes in
 * m_buffers until a request is whole, logs it, then answers by method, path and fault; it needs
 * listen() first and a running event loop. The stream server works on raw sockets in its own
 * thread, which the constructor starts, so ok() tells whether there is a port to use. The two
 * share no state.
 */
#include "fakes/FakeWebService.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray httpReply(int status, const QByteArray &type, const QByteArray &body)
{
    // Every status other than 200 and 404 gets the text of a 500.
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
    // One newConnection signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onBytes(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            // The buffer is keyed by the socket's address; left behind, its bytes would be taken
            // for the start of a request by a later socket at the same address.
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
    // An early return keeps the bytes, and the next readyRead parses the request again from its
    // start.
    if (end < 0)
        return;
    Request r;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes off.
    // value() gives an empty array where a malformed request line has too few parts.
    const QList<QByteArray> lines = buf.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            r.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    // A request without the header counts as having no body, so a GET is whole at its blank line.
    // With the blank line at 100 and a length of 20, 124 bytes must be there.
    const qsizetype length = r.headers.value("content-length", "0").toLongLong();
    if (buf.size() < end + 4 + length)
        return;
    r.body = buf.mid(end + 4, length);
    // Cleared before answer(), because an abort there emits disconnected at once, which removes
    // this entry and leaves buf dangling.
    buf.clear();
    m_requests.append(r);
    answer(s, r);
}

void FakeWebService::answer(QTcpSocket *s, const Request &r)
{
    // GETs are served from the file table whatever fault is set; the faults shape the answers to
    // the other methods.
    if (r.method == "GET") {
        if (m_stallAt.contains(r.path)) {
            const QByteArray reply = httpReply(200, "application/octet-stream", m_files.value(r.path));
            // This is the size of the header part. With 120 header bytes, a file of 1000 and a
            // stall at 300, 420 bytes go out while the header promises a body of 1000.
            const qint64 body = reply.size() - m_files.value(r.path).size();
            s->write(reply.left(body + m_stallAt.value(r.path)));
            return;
        }
        if (m_files.contains(r.path))
            s->write(httpReply(200, "application/octet-stream", m_files.value(r.path)));
        else
            s->write(httpReply(404, "text/plain", "no such file"));
        // disconnectFromHost() still sends what was written before it closes, unlike the abort()
        // of the Closed fault.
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
    // The return value is text inside XML, so its quotes and angle brackets are escaped, or a JSON
    // value could break the envelope.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope xmlns:soapenv="
                           "\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><ns1:getUploadAddrResponse "
                           "xmlns:ns1=\"http://service.example\"><getUploadAddrReturn>"
        + escaped(m_returnValue) + "</getUploadAddrReturn></ns1:getUploadAddrResponse></soapenv:Body></soapenv:Envelope>";
    s->write(httpReply(200, "text/xml;charset=utf-8", xml));
    s->disconnectFromHost();
}

FakeStreamServer::FakeStreamServer(qint64 length, bool announceLength) : m_length(length), m_announce(announceLength)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port in the zeroed address is 0, so the system picks a free one at bind() and
    // getsockname() tells which.
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 4) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        if (m_listen >= 0)
            ::close(m_listen);
        m_listen = -1;
        return;
    }
    m_port = ntohs(a.sin_port);
    // Started last, since serve() reads m_listen from its first step.
    m_thread = std::thread([this] { serve(); });
}

FakeStreamServer::~FakeStreamServer()
{
    // Stop, join, then close: the descriptor must stay open while the thread may still poll it.
    // After a failed constructor there is no thread to join.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

void FakeStreamServer::serve()
{
    // Every wait is a short poll, so that the destructor's stop is seen at once.
    const auto wait = [this](int fd, short events) {
        while (!m_stop) {
            pollfd p{fd, events, 0};
            const int n = ::poll(&p, 1, 50);
            // A hang-up with the wanted event still counts as ready, so that bytes sent before the
            // client closed can be read; an error or hang-up alone ends the wait.
            if (n > 0)
                return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0 || (p.revents & events);
            if (n < 0)
                return false;
        }
        return false;
    };
    // Clients are served one after another: the next is accepted when the current one has taken
    // everything or gone.
    while (!m_stop) {
        if (!wait(m_listen, POLLIN))
            continue;
        const int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            continue;
        QByteArray request;
        char buf[4096];
        while (!request.contains("\r\n\r\n") && wait(c, POLLIN)) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            request.append(buf, n);
        }
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        if (m_announce)
            head += "Content-Length: " + QByteArray::number(m_length) + "\r\n";
        head += "Connection: close\r\n\r\n";
        // MSG_NOSIGNAL turns a write to a client that has gone into an error return; otherwise
        // SIGPIPE would end the test process.
        bool alive = ::send(c, head.constData(), size_t(head.size()), MSG_NOSIGNAL) == head.size();
        static const QByteArray chunk(64 * 1024, 'z');
        qint64 left = m_length;
        while (alive && left > 0 && wait(c, POLLOUT)) {
            const ssize_t n = ::send(c, chunk.constData(), size_t(qMin<qint64>(left, chunk.size())), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            // send() may take less than it was offered, so the count goes down by what it took.
            // For 100000 bytes the first offer is 65536, and if all is taken the next is 34464.
            left -= n;
            m_sent += n;
        }
        ::close(c);
    }
}

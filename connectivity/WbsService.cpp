/*
 * Asks a web service for its upload entries over SOAP and picks out the one with a given name.
 * GetUploadAddr clears the last result, posts an envelope and waits in a local event loop until
 * getResponse has stored the answer or the time is up. The stored number tells the cases apart:
 * negative values mean no usable answer, 1 means a text was received. That text is a JSON array
 * whose matching item holds a second JSON text in its param member, which has to be unescaped
 * before its fields can be read.
 */
#include "connectivity/WbsService.h"

#include "connectivity/JsonUtils.h"
#include "core/PeerAddress.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

QDomElement firstElementChild(const QDomNode &parent)
{
    for (QDomNode n = parent.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement())
            return n.toElement();
    }
    return QDomElement();
}
} // namespace

int CWBSService::s_waitMs = 5000;

// Builds an envelope whose body holds one empty element, such as "ns:getUploadAddr", bound to the
// given namespace; no arguments are sent. The -1 writes the document without added line breaks or
// indentation.
QString Soap::RequestEnvelope(const QString &method, const QString &ns)
{
    QDomDocument doc;
    QDomElement env = doc.createElementNS(kEnvelopeNs, QStringLiteral("SOAP-ENV:Envelope"));
    doc.appendChild(env);
    QDomElement body = doc.createElementNS(kEnvelopeNs, QStringLiteral("SOAP-ENV:Body"));
    env.appendChild(body);
    body.appendChild(doc.createElementNS(ns, QStringLiteral("ns:") + method));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + doc.toString(-1);
}

// True puts the return value in text; false puts an error there, either the fixed "Invalid SOAP
// response" or the fault's own message. getResponse compares against that fixed wording, so the
// two must change together.
bool Soap::ReadResponse(const QByteArray &xml, QString *text)
{
    QDomDocument doc;
    // Namespace processing has to be on: localName() and namespaceURI() are empty without it, and
    // each envelope would be refused.
    if (!doc.setContent(xml, true)) {
        *text = QStringLiteral("Invalid SOAP response");
        return false;
    }
    const QDomElement env = doc.documentElement();
    if (env.localName() != QLatin1String("Envelope") || env.namespaceURI() != kEnvelopeNs) {
        *text = QStringLiteral("Invalid SOAP response");
        return false;
    }
    QDomElement body;
    // Other children of the envelope, such as a header, are passed over.
    for (QDomElement e = firstElementChild(env); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() == QLatin1String("Body") && e.namespaceURI() == kEnvelopeNs) {
            body = e;
            break;
        }
    }
    // A missing body is a null element and has no children, so this one test covers both a missing
    // and an empty body.
    const QDomElement first = firstElementChild(body);
    if (first.isNull()) {
        *text = QStringLiteral("Invalid SOAP response");
        return false;
    }
    if (first.localName() == QLatin1String("Fault") && first.namespaceURI() == kEnvelopeNs) {
        *text = first.firstChildElement(QStringLiteral("faultstring")).text();
        return false;
    }
    // The method's response element holds the return value as its first element.
    *text = firstElementChild(first).text();
    return true;
}

CWBS::CWBS(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

CWBS::~CWBS()
{
    // Disconnected first, since abort() emits finished and would call getResponse on an object
    // being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void CWBS::ClearResponse()
{
    // Negative, so a wait that times out reads as a failure in GetUploadAddr.
    m_iResult = -99999;
    m_strResponse.clear();
}

// Only one request is kept at a time: a pending one is dropped without responseArrived being
// emitted for it.
void CWBS::Post(const QString &method, const QString &ns, const QString &host, quint16 port, const QString &path)
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml;charset=utf-8"));
    // The action is never set: the header goes out with an empty value (a null one would drop it).
    request.setRawHeader("SOAPAction", QByteArrayLiteral(""));
    QString xml = Soap::RequestEnvelope(method, ns);
    // Works on the finished envelope, so the piece also disappears from the namespace if it occurs
    // there.
    xml.remove(QStringLiteral("plumtq-java"));
    m_reply = m_manager->post(request, xml.toUtf8());
    connect(m_reply, &QNetworkReply::finished, this, &CWBS::getResponse);
}

void CWBS::getResponse()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Cleared before the signal goes out, so a receiver may post again without aborting this
    // finished reply.
    m_reply = nullptr;
    reply->deleteLater();
    // A SOAP fault comes with status 500 and a body: read the body whatever the status.
    const QByteArray body = reply->readAll();
    QString text;
    bool ok = false;
    if (!body.isEmpty())
        ok = Soap::ReadResponse(body, &text);
    // A fault sent with status 500 keeps its own message, and an unreadable body with no network
    // error stays "Invalid SOAP response". The transport error replaces the text only for an empty
    // body, or an unreadable one that came with an error.
    if (body.isEmpty() || (!ok && reply->error() != QNetworkReply::NoError && text == QLatin1String("Invalid SOAP response")))
        text = QStringLiteral("Network transport error (%1): %2").arg(int(reply->error())).arg(reply->errorString());
    if (ok) {
        m_strResponse = text;
        // A valid answer with a blank value gives -1, a failure below gives -2; GetUploadAddr
        // treats both as no answer.
        m_iResult = text.trimmed().isEmpty() ? -1 : 1;
    } else {
        m_strResponse = QString::fromLatin1(text.toLatin1());
        m_iResult = -2;
    }
    emit responseArrived();
}

// Returns when the answer has been handled or after ms milliseconds. A time-out does not cancel
// the request: its answer can still arrive later and change the stored result. Other events of
// this thread are handled during the wait, so callers can be re-entered.
void CWBS::WaitForResponse(int ms)
{
    // With nothing pending no responseArrived would come, and the loop would sit out the full
    // time.
    if (!m_reply)
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &CWBS::responseArrived, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec();
}

bool CWBS::TestLink()
{
    // The link test has no host or path in this system: it sends nothing and fails at once.
    return false;
}

UploadAddrReply CWBSService::GetUploadAddr(const QString &name)
{
    UploadAddrReply r;
    // Without this, a time-out would leave the previous answer to be read as the new one.
    ClearResponse();
    const QString host = PeerAddress::value(Peer::WebHost);
    if (host.trimmed().isEmpty())
        return r;
    Post(QStringLiteral("getUploadAddr"), PeerAddress::value(Peer::WebNamespace), host,
         PeerAddress::port(Peer::WebPort), PeerAddress::value(Peer::WebPath));
    WaitForResponse(s_waitMs);
    if (m_iResult < 0 || m_strResponse.isEmpty())
        return r;
    return ReadUploadAddr(m_strResponse, name);
}

// Takes the first item whose name matches exactly, case included; later items with the same name
// are ignored. With no match the caller gets a default reply.
UploadAddrReply CWBSService::ReadUploadAddr(const QString &answer, const QString &name)
{
    UploadAddrReply r;
    for (const QString &item : CJsonUtils::SplitArray(answer)) {
        const QString itemName = CJsonUtils::GetValueString(item, QStringLiteral("name"), QString());
        if (itemName != name)
            continue;
        r.strName = itemName;
        QString param = CJsonUtils::GetValueString(item, QStringLiteral("param"), QString());
        // The param member is JSON inside a JSON string, and its escapes arrive undecoded:
        // {\"ver\":3} has to become {"ver":3} before its members can be found. This must precede
        // the field reads below.
        param.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        param.replace(QStringLiteral("\\\\/"), QStringLiteral("/"));
        param.replace(QStringLiteral("\\\\n"), QStringLiteral("\n"));
        // A quote inside one of param's own strings is escaped once more than param's quotes.
        const auto text = [&param](const char *key, const QString &def) {
            return CJsonUtils::GetValueString(param, QLatin1String(key), def).replace(QStringLiteral("\\\\\""),
                                                                                  QStringLiteral("\""));
        };
        // Each field passes its present value as the default, so a member absent from param leaves
        // the reply's initial value in place.
        r.strParamName = text("name", r.strParamName);
        r.nVer = CJsonUtils::GetValueInt(param, QStringLiteral("ver"), r.nVer);
        r.strVer = text("strVer", r.strVer);
        r.strLog = text("log", r.strLog);
        r.strJson = text("json", r.strJson);
        r.strUrl = text("url", r.strUrl);
        r.nSize = CJsonUtils::GetValueInt(param, QStringLiteral("size"), r.nSize);
        r.strMsg = text("msg", r.strMsg);
        // The switches travel as numbers: 0 is off and any other value is on.
        r.bSendLogExp = CJsonUtils::GetValueInt(param, QStringLiteral("bSendLogExp"), r.bSendLogExp ? 1 : 0) != 0;
        r.bSendLogError = CJsonUtils::GetValueInt(param, QStringLiteral("bSendLogError"), r.bSendLogError ? 1 : 0) != 0;
        r.bSendLogDebug = CJsonUtils::GetValueInt(param, QStringLiteral("bSendLogDebug"), r.bSendLogDebug ? 1 : 0) != 0;
        return r;
    }
    return UploadAddrReply();
}

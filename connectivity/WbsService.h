#pragma once
// A blocking SOAP 1.1 client of the instrument's web service on the toolkit's network access and
// XML classes: the envelope, the (empty) action header and the answer's return value or fault, no
// more. CWBSService makes the one call the system needs, getUploadAddr, and reads its JSON answer.
// The service's address, port, path and namespace are peer settings (core/PeerAddress).
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

struct UploadAddrReply {
    QString strName;
    QString strParamName;
    qint32 nVer = 0;
    QString strVer;
    QString strLog;
    QString strUrl;
    qint32 nSize = 0;
    QString strMsg;
    bool bSendLogExp = false;
    bool bSendLogError = false;
    bool bSendLogDebug = false;
    QString strJson = QStringLiteral(" ");
    qint32 nUpdateState = 0;
};

namespace Soap {
// The request envelope of a method without arguments in the namespace, without indentation.
QString RequestEnvelope(const QString &method, const QString &ns);
// The answer: true with the return value's text, or false with the fault string (a text that is
// no SOAP envelope is a fault too).
bool ReadResponse(const QByteArray &xml, QString *text);
} // namespace Soap

class CWBS : public QObject
{
    Q_OBJECT
public:
    explicit CWBS(QObject *parent = nullptr);
    ~CWBS() override;

    void ClearResponse();
    // Blocks in a local event loop until the posted request ends or ms pass.
    void WaitForResponse(int ms);
    bool TestLink();

    int m_iResult = -99999;
    QString m_strResponse;

protected:
    // Posts the method call to http://host:port/path; the answer arrives in getResponse().
    void Post(const QString &method, const QString &ns, const QString &host, quint16 port, const QString &path);

signals:
    void responseArrived();

private slots:
    void getResponse();

private:
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
};

class CWBSService : public CWBS
{
    Q_OBJECT
public:
    explicit CWBSService(QObject *parent = nullptr) : CWBS(parent) {}
    UploadAddrReply GetUploadAddr(const QString &name);
    // The entry of the name in the service's answer (a JSON array of {"name", "param"} objects); the
    // starting record when there is none.
    static UploadAddrReply ReadUploadAddr(const QString &answer, const QString &name);
    // The wait of one call (the service's answer window, 5000 ms).
    static int s_waitMs;
};

// The web-service client against the loopback service: the request it posts, the answer table,
// faults and silence, and the version check by number.
#include "connectivity/SysUtils.h"
#include "connectivity/WbsService.h"
#include "core/PeerAddress.h"
#include "fakes/FakeWebService.h"

#include <QtTest>

namespace {
// One item of the service's answer: the param object written as a JSON string.
QString item(const QString &name, const QString &param)
{
    // Backslashes pass through unescaped, so a param whose own strings hold escapes must bring
    // them doubled already. For a simple param, {"size":1} becomes {\"size\":1} and reads back as
    // the object after one parse.
    QString p = param;
    p.replace(QStringLiteral("\""), QStringLiteral("\\\""));
    // The two-argument arg() fills both places in one pass, so a %1 inside param would stay as
    // text.
    return QStringLiteral("{\"name\":\"%1\",\"param\":\"%2\"}").arg(name, p);
}
} // namespace

// QtTest runs init() and cleanup() around each test function and each data row, so a row gets its
// own server with an empty request list. The client finds that server through the PeerAddress
// overrides, which are static and would otherwise outlast the row.
class TstWebService : public QObject
{
    Q_OBJECT

    FakeWebService *m_web = nullptr;

private slots:
    void init()
    {
        m_web = new FakeWebService;
        // Listening comes first, because the port handed to the client below is the one the server
        // really got.
        QVERIFY(m_web->listen());
        PeerAddress::setOverride(Peer::WebHost, QStringLiteral("127.0.0.1"));
        PeerAddress::setOverride(Peer::WebPort, QString::number(m_web->port()));
        // The wait is static and failures() shortens it to 800 ms; setting it here keeps that from
        // reaching the next row.
        CWBSService::s_waitMs = 5000;
    }
    // This also runs after a failed check, so an override made inside a test, such as the
    // namespace or a blank host, does not leak into the next one.
    void cleanup()
    {
        delete m_web;
        PeerAddress::setOverride(Peer::WebHost, QString());
        PeerAddress::setOverride(Peer::WebPort, QString());
        PeerAddress::setOverride(Peer::WebNamespace, QString());
    }

    // The request is a SOAP 1.1 call of getUploadAddr in the service namespace, posted to the path.
    void requestIsASoapCall()
    {
        // The namespace is chosen to hold the very text that must be missing from the posted body.
        PeerAddress::setOverride(Peer::WebNamespace, QStringLiteral("http://plumtq-java.service.example"));
        m_web->setReturnValue(QStringLiteral("[]"));
        CSysUtils::QueryUploadAddr(QStringLiteral("ZEP"));
        // One query makes one post, with no retry or earlier fetch. The check also guards first(),
        // which needs a non-empty list.
        QCOMPARE(m_web->requests().size(), 1);
        const FakeWebService::Request r = m_web->requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/qmtv/services"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("text/xml;charset=utf-8"));
        QVERIFY(r.headers.contains("soapaction"));
        QVERIFY2(r.body.contains("Envelope") && r.body.contains("getUploadAddr"), r.body.constData());
        QVERIFY2(r.body.contains("http://schemas.xmlsoap.org/soap/envelope/"), r.body.constData());
        // The one difference from a plain SOAP post: that text never goes out.
        QVERIFY(!r.body.contains("plumtq-java"));
        QVERIFY(r.body.contains("http://.service.example"));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("answer");
        // This column is both the name asked for and the strName expected back; an empty one means
        // that nothing matches.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("strVer");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("sendLogExp");
        QTest::addColumn<QString>("json");
        const QString a = item("A", "{\"strVer\":\"1.0.1\",\"url\":\"http://x/a\",\"size\":1}");
        // The url's slashes are escaped at the inner level: the param holds \\/ here, the outer
        // parse leaves \/ and the inner parse gives /. The param's own name "pb" differs from the
        // item's name "B" on purpose.
        const QString b = item("B", "{\"name\":\"pb\",\"ver\":2,\"strVer\":\"1.0.10\",\"log\":\"fixes\","
                                    "\"url\":\"http:\\\\/\\\\/host\\\\/b.bin\",\"size\":4096,\"bSendLogExp\":1,\"json\":\"j\"}");
        // B stands second, so taking the first item would fail; strName must be the item's "B",
        // not the "pb" inside its param.
        QTest::newRow("second item by name") << ("[" + a + "," + b + "]") << "B" << "1.0.10" << "http://host/b.bin"
                                             << 4096 << true << "j";
        // A's param has no flag and no json, so those fields keep their starting values, false and
        // a single space.
        QTest::newRow("first item by name") << ("[" + a + "," + b + "]") << "A" << "1.0.1" << "http://x/a" << 1
                                            << false << " ";
        // The flag counts when it is the number 1, as in item B; the word true leaves it false.
        // The missing url and size stay empty and 0.
        QTest::newRow("flag as a JSON word") << ("[" + item("C", "{\"bSendLogExp\":true,\"strVer\":\"2\"}") + "]")
                                             << "C" << "2" << "" << 0 << false << " ";
        QTest::newRow("no such name") << ("[" + a + "]") << "" << "" << "" << 0 << false << " ";
        QTest::newRow("not an array") << "nonsense" << "" << "" << "" << 0 << false << " ";
    }
    void answers()
    {
        QFETCH(QString, answer);
        QFETCH(QString, name);
        m_web->setReturnValue(answer);
        // A row without an expected name asks for "Z", which no table here holds, so the reply
        // must still be the starting record.
        const UploadAddrReply r = CSysUtils::QueryUploadAddr(name.isEmpty() ? QStringLiteral("Z") : name);
        QCOMPARE(r.strName, name);
        QTEST(r.strVer, "strVer");
        QTEST(r.strUrl, "url");
        // QTEST fetches the column by the type of its first argument, so the size is cast to the
        // column's int.
        QTEST(int(r.nSize), "size");
        QTEST(r.bSendLogExp, "sendLogExp");
        QTEST(r.strJson, "json");
    }

    // The notes as the service writes them (item() then escapes param's quotes once more): a quote,
    // a slash and a line end inside param's own strings carry two backslashes; the operator reads
    // them as they were written.
    void notesAsWritten_data()
    {
        QTest::addColumn<QString>("served");
        QTest::addColumn<QString>("shown");
        // Traced: the param holds \\" and item() makes it \\\"; the outer parse gives \" and the
        // inner parse a plain quote.
        QTest::newRow("quotes") << "say \\\\\"hi\\\\\"" << "say \"hi\"";
        // The escaped quote stands right before the one that closes the string, where a wrong
        // unescape would end the text early or run on into strVer.
        QTest::newRow("quote at the end") << "size 3\\\\\"" << "size 3\"";
        QTest::newRow("slash and line end") << "1\\\\/2\\\\nok" << "1/2\nok";
        QTest::newRow("plain") << "fixes" << "fixes";
    }
    void notesAsWritten()
    {
        QFETCH(QString, served);
        const QString answer = "[" + item("P", "{\"log\":\"" + served + "\",\"strVer\":\"1.2\"}") + "]";
        // The table is parsed directly, without the server. strVer follows log in the param, so
        // its check shows that reading went on correctly after the escapes.
        const UploadAddrReply r = CWBSService::ReadUploadAddr(answer, "P");
        QTEST(r.strLog, "shown");
        QCOMPARE(r.strVer, QStringLiteral("1.2"));
    }

    void versionCheck_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<int>("state");
        // As text "1.0.10" sorts before "1.0.9"; by number the last part is 10 against 9, so the
        // offer is newer and the state is 1.
        QTest::newRow("newer by number, not by text") << "1.0.9" << "1.0.10" << 1;
        QTest::newRow("older") << "1.0.10" << "1.0.9" << 0;
        QTest::newRow("same") << "1.0.20421" << "1.0.20421" << 0;
        // The V must not spoil the first part: 2 and 1 are equal, then 240720 is above 240719. The
        // next row lowers the offer to 240718 and gets 0.
        QTest::newRow("current with a prefix") << "V2.1.240719" << "2.1.240720" << 1;
        QTest::newRow("current with a prefix, newer than offered") << "V2.1.240719" << "2.1.240718" << 0;
        QTest::newRow("more parts") << "1.0" << "1.0.1" << 1;
        QTest::newRow("leading zeros") << "1.02" << "1.10" << 1;
        // An offer that is no plain version gives -1, the state of a failed query, and not 0,
        // which would mean up to date.
        QTest::newRow("version text with a path in it") << "1.0" << "9/../../x" << -1;
        QTest::newRow("version text too long") << "1.0" << QString(33, '9') << -1;
    }
    void versionCheck()
    {
        QFETCH(QString, current);
        QFETCH(QString, offered);
        // The item carries the name that the check asks for; under another name the state would
        // come from a missing item and not from the versions.
        m_web->setReturnValue("[" + item("ZEP", "{\"strVer\":\"" + offered + "\",\"url\":\"http://h/u\",\"size\":1}") + "]");
        QTEST(int(CSysUtils::CheckVersion(QStringLiteral("ZEP"), current).nUpdateState), "state");
    }

    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("9 before 10") << "1.0.9" << "1.0.10" << -1;
        QTest::newRow("equal") << "2.1" << "2.1" << 0;
        // The shorter version is filled up with zeros, so 2.1 equals 2.1.0, while 1.0 is below
        // 1.0.1 in the table above.
        QTest::newRow("missing part is 0") << "2.1" << "2.1.0" << 0;
        QTest::newRow("both normalised") << "V1.2" << "v1.2" << 0;
        // The larger part does not fit a signed 64-bit integer, so the comparison must not depend
        // on converting parts to one.
        QTest::newRow("long numbers") << "1.99999999999999999999" << "1.100000000000000000000" << -1;
        QTest::newRow("empty is lowest") << "" << "0.1" << -1;
    }
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(CSysUtils::CompareVersions(a, b), order);
        // Swapping the arguments must flip the sign. This covers the "greater" result, which no
        // row lists, and keeps equal rows at 0.
        QCOMPARE(CSysUtils::CompareVersions(b, a), -order);
    }

    void failures_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("SOAP fault") << int(FakeWebService::Fault::SoapFault);
        QTest::newRow("not SOAP") << int(FakeWebService::Fault::NotSoap);
        QTest::newRow("connection closed") << int(FakeWebService::Fault::Closed);
        QTest::newRow("silent") << int(FakeWebService::Fault::Silent);
    }
    // Every failure gives the starting record, which the check reports as no answer.
    void failures()
    {
        QFETCH(int, fault);
        m_web->setFault(FakeWebService::Fault(fault));
        // A silent service is given up: after a short wait here, so that the row is quick.
        CWBSService::s_waitMs = 800;
        // The check is used instead of the bare query because nUpdateState is what tells a failure
        // (-1) from "nothing newer" (0).
        const UploadAddrReply r = CSysUtils::CheckVersion(QStringLiteral("ZEP"), QStringLiteral("1.0"));
        QCOMPARE(r.nUpdateState, -1);
        QVERIFY(r.strName.isEmpty());
        QCOMPARE(r.strJson, QStringLiteral(" "));
    }

    void faultTextIsKept()
    {
        m_web->setFault(FakeWebService::Fault::SoapFault);
        CWBSService s;
        // The result is put to its cleared value first, so the -2 below must come from the call
        // itself.
        s.ClearResponse();
        QCOMPARE(s.m_iResult, -99999);
        s.GetUploadAddr(QStringLiteral("ZEP"));
        QCOMPARE(s.m_iResult, -2);
        // After a SOAP fault the response holds the fault's text, so the caller can still see the
        // reason beside the code.
        QCOMPARE(s.m_strResponse, QStringLiteral("no such method"));
    }

    void noServiceAddressSendsNothing()
    {
        // A blank host counts as no address. The fake keeps listening on its port, so a client
        // that fell back to loopback would show up in its request list.
        PeerAddress::setOverride(Peer::WebHost, QStringLiteral(" "));
        QCOMPARE(int(CSysUtils::HasNewVersion(QStringLiteral("ZEP"), QStringLiteral("1.0"))), -1);
        QVERIFY(m_web->requests().isEmpty());
        CWBS link;
        QVERIFY(!link.TestLink());
    }
};

QTEST_GUILESS_MAIN(TstWebService)
#include "tst_webservice.moc"

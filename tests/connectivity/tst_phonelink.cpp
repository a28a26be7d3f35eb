// The worker's link state from the WLAN interface, and phone discovery against the fake phone on
// loopback: the broadcast, the phone's connection back, and the connections that are refused.
#include "connectivity/NetFacts.h"
#include "connectivity/WifiCtrl.h"
#include "core/AppPaths.h"
#include "core/PeerAddress.h"
#include "fakes/FakePhone.h"
#include "fakes/FreePort.h"

#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

Q_DECLARE_METATYPE(InterfaceFacts)

namespace {
InterfaceFacts gFacts;
InterfaceFacts facts(bool present, bool up, const QString &address, int prefix = 8)
{
    InterfaceFacts f;
    f.present = present;
    f.up = up;
    f.address = address;
    f.prefix = prefix;
    return f;
}
} // namespace

class TestPhoneLink : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
private slots:
    void initTestCase()
    {
        // Every peer is on loopback. A UDP socket would otherwise ask the system's proxy settings,
        // which the toolkit looks up on a helper thread of its own and hands back unseen by the
        // thread checker (tools/tsan-engine.sh).
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        AppPaths::setProgramDir(m_dir.path());
        NetFacts::SetQuery([](const QString &name) { return name == QLatin1String("WLAN") ? gFacts : InterfaceFacts(); });
    }
    void init()
    {
        gFacts = facts(true, true, QStringLiteral("127.0.0.1"));
        PhoneLink::SetMobileIP(QString());
        PeerAddress::setOverride(Peer::DiscoveryUdpPort, QString::number(FreePort::udp()));
        PeerAddress::setOverride(Peer::DiscoveryTcpPort, QString::number(FreePort::tcp()));
    }
    void cleanupTestCase() { NetFacts::SetQuery({}); }

    void linkStateFollowsTheInterface_data()
    {
        QTest::addColumn<InterfaceFacts>("before");
        QTest::addColumn<InterfaceFacts>("after");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("emitted");
        QTest::newRow("no address") << facts(true, true, "") << facts(true, true, "") << 0 << 4 << 0;
        QTest::newRow("address") << facts(true, true, "") << facts(true, true, "10.0.0.5") << 1 << 0 << 1;
        QTest::newRow("address lost") << facts(true, true, "10.0.0.5") << facts(true, true, "") << 0 << 4 << 2;
        QTest::newRow("interface down") << facts(true, true, "10.0.0.5") << facts(true, false, "10.0.0.5") << 0 << 4 << 2;
        QTest::newRow("no interface") << facts(true, true, "10.0.0.5") << facts(false, false, "") << 0 << 2 << 2;
    }
    void linkStateFollowsTheInterface()
    {
        QFETCH(InterfaceFacts, before);
        QFETCH(InterfaceFacts, after);
        QFETCH(int, state);
        QFETCH(int, error);
        QFETCH(int, emitted);
        QWifiCtrl w;
        QSignalSpy changed(&w, &QWifiCtrl::WifiConnectStateChanged);
        gFacts = before;
        w.UpdateTime();
        gFacts = after;
        w.UpdateTime();
        QCOMPARE(gWifiLinkState.load(), state);
        QCOMPARE(w.ErrorCode(), error);
        QCOMPARE(changed.count(), emitted);
        QCOMPARE(PhoneLink::LocalIP(), after.up ? after.address : QString());
        QCOMPARE(w.RefreshLinkState(), state == 1);
        if (state == 0)
            QVERIFY(!w.GetErrorText().isEmpty());
    }

    void aJoinThatNothingPerformsFails()
    {
        QWifiCtrl w;
        QSignalSpy info(&w, &QWifiCtrl::UpdateStateInfo);
        w.UpdateTime();
        QVERIFY(!w.LinkWifi());   // a desktop joins nothing
        QCOMPARE(gWifiLinkState.load(), 0);
        QVERIFY(!info.isEmpty());
        QCOMPARE(info.last().at(0).toBool(), false);
        for (const QList<QVariant> &i : info)
            QVERIFY(!i.at(1).toString().contains(QStringLiteral("已成功连接")));
    }

    void discoveryFindsThePhone()
    {
        FakePhone phone;
        QVERIFY(phone.listenDiscovery(PeerAddress::port(Peer::DiscoveryUdpPort), PeerAddress::port(Peer::DiscoveryTcpPort)));
        QWifiCtrl w;
        // A window of a minute: the phone's answer may come as late as a busy machine makes it, and
        // a search that went on after it would send a datagram every 200 ms of it.
        w.m_iDiscoveryMs = 60000;
        w.UpdateTime();
        QCOMPARE(gWifiLinkState.load(), 1);
        QSignalSpy found(&w, &QWifiCtrl::NewMobileConnection);
        QVERIFY(w.BroadcastGetIp());
        // A busy machine makes every round longer, so fewer datagrams, never more.
        QVERIFY2(phone.datagrams().size() < w.m_iDiscoveryMs / 200 / 2, "the search ends with the first answer");
        QCOMPARE(PhoneLink::MobileIP(), QStringLiteral("127.0.0.1"));
        QCOMPARE(found.count(), 1);
        QVERIFY(!phone.datagrams().isEmpty());
        for (const QByteArray &d : phone.datagrams())
            QCOMPARE(d, QByteArray("BROADCAST"));

        // Afterwards nobody is taken: a connector that was not asked for is refused.
        PhoneLink::SetMobileIP(QStringLiteral("127.0.0.1"));
        QTcpSocket stranger;
        stranger.connectToHost(QHostAddress::LocalHost, PeerAddress::port(Peer::DiscoveryTcpPort));
        QVERIFY(stranger.waitForConnected(30000));
        QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QAbstractSocket::UnconnectedState, 30000);
        QCOMPARE(found.count(), 1);
        QCOMPARE(PhoneLink::MobileIPList(), QStringList{"127.0.0.1"});
    }

    void discoveryRefuses_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("prefix");
        QTest::newRow("outside the WLAN subnet") << "127.0.0.2" << 32;
    }
    void discoveryRefuses()
    {
        QFETCH(QString, source);
        QFETCH(int, prefix);
        gFacts = facts(true, true, QStringLiteral("127.0.0.1"), prefix);
        FakePhone phone;
        QVERIFY(phone.listenDiscovery(PeerAddress::port(Peer::DiscoveryUdpPort), PeerAddress::port(Peer::DiscoveryTcpPort), source));
        QWifiCtrl w;
        w.m_iDiscoveryMs = 60000;   // a backstop: the window is closed once the answer was refused
        w.UpdateTime();
        QSignalSpy found(&w, &QWifiCtrl::NewMobileConnection);
        // The search takes events between its rounds: once the phone's connection was taken and
        // closed, the decision on it is made and the window may close.
        QTimer refused;
        connect(&refused, &QTimer::timeout, &refused, [&] {
            if (phone.answersEnded() > 0)
                w.m_iDiscoveryMs = 0;
        });
        refused.start(20);
        QVERIFY(!w.BroadcastGetIp());
        QVERIFY(phone.answers() > 0);
        QVERIFY(phone.answersEnded() > 0);
        QCOMPARE(found.count(), 0);
        QVERIFY(PhoneLink::MobileIP().isEmpty());
    }

    void discoveryWithoutALink()
    {
        FakePhone phone;
        QVERIFY(phone.listenDiscovery(PeerAddress::port(Peer::DiscoveryUdpPort), PeerAddress::port(Peer::DiscoveryTcpPort)));
        gFacts = facts(true, true, "");
        QWifiCtrl w;
        w.UpdateTime();
        QVERIFY(!w.BroadcastGetIp());
        // The switch off: success at once, nothing sent.
        gFacts = facts(true, true, QStringLiteral("127.0.0.1"));
        w.UpdateTime();
        w.m_bDiscovery = false;
        QVERIFY(w.BroadcastGetIp());
        QVERIFY(PhoneLink::MobileIP().isEmpty());
        // A datagram sent now from the same socket arrives after anything sent before it: once it
        // is there, it is the only one.
        w.SendBroadcastTo(QStringLiteral("127.0.0.1"));
        QTRY_VERIFY_WITH_TIMEOUT(!phone.datagrams().isEmpty(), 30000);
        QCOMPARE(phone.datagrams().size(), 1);
    }

    void typedAddressAndHeldWorker()
    {
        FakePhone phone;
        QVERIFY(phone.listenDiscovery(PeerAddress::port(Peer::DiscoveryUdpPort), PeerAddress::port(Peer::DiscoveryTcpPort)));
        QWifiCtrl w;
        w.UpdateTime();
        QSignalSpy found(&w, &QWifiCtrl::NewMobileConnection);
        // The typed address becomes the phone's at once; held by the dialog, the phone's answer is taken.
        w.SetRunning(false);
        w.SendBroadcastTo(QStringLiteral("127.0.0.1"));
        QCOMPARE(PhoneLink::MobileIP(), QStringLiteral("127.0.0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(found.count(), 1, 30000);
        QCOMPARE(phone.datagrams(), QList<QByteArray>{"BROADCAST"});
        w.SetRunning(true);
        w.StopAndWait(30000);
        // Not a valid address: no datagram, the text is kept.
        w.SendBroadcastTo(QStringLiteral("not-an-ip"));
        QCOMPARE(PhoneLink::MobileIP(), QStringLiteral("not-an-ip"));
    }

    void datagramParser_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("discovery");
        QTest::newRow("exact") << QByteArray("BROADCAST") << true;
        QTest::newRow("terminated") << QByteArray("BROADCAST\0", 10) << false;
        QTest::newRow("lower case") << QByteArray("broadcast") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void datagramParser()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, discovery);
        QCOMPARE(Discovery::IsDiscoveryDatagram(bytes), discovery);
    }
};

QTEST_GUILESS_MAIN(TestPhoneLink)
#include "tst_phonelink.moc"

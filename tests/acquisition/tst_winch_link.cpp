// The winch link against the fake winch on loopback: command cadence and bytes, state frames,
// the no-send switch, the link check after silence and the re-link.
#include "acquisition/WinchCtrl.h"
#include "core/PeerAddress.h"
#include "fakes/FakeWinch.h"
#include "fakes/RecordingCommands.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
struct Counter : QObject {
    int states = 0;
    int links = 0;
    QList<bool> linkStates;
};

void watch(CWinchCtrl &w, Counter &c)
{
    QObject::connect(&w, &CWinchCtrl::StateChanged, &c, [&c] { ++c.states; });
    QObject::connect(&w, &CWinchCtrl::ConnectStateChanged, &c, [&c, &w] {
        ++c.links;
        c.linkStates << w.IsConnected();
    });
}

WinchStateFields someFields(qint32 e1)
{
    WinchStateFields f;
    f.encoder1 = e1;
    f.encoder2 = e1 + 5;
    f.top2 = true;
    f.state = 3;
    f.speed1 = 900;
    return f;
}
} // namespace

class TestWinchLink : public QObject
{
    Q_OBJECT
private slots:
    // Even when started by hand, outside the test environment, the peers stay on loopback.
    void initTestCase()
    {
        PeerAddress::setOverride(Peer::UnitHost, QStringLiteral("127.0.0.1"));
        PeerAddress::setOverride(Peer::WinchHost, QStringLiteral("127.0.0.1"));
    }
    void commandFramesNoFasterThanTwentyPerSecond()
    {
        // The times are those the fake read the frames at: a busy machine can hold one frame back
        // in the fake and so shorten the gap after it, but not the span of many frames, which only
        // a link that sends faster than its period makes short.
        FakeWinch fake;
        QVERIFY(fake.listen());
        CWinchCtrl link;
        link.SetPeer(0, PeerAddress::winchHost(), fake.port());
        link.StartThread();
        QTRY_VERIFY_WITH_TIMEOUT(fake.commandCount() > 0, 30000);
        fake.clearLog();
        const int frames = 40;
        QTRY_VERIFY_WITH_TIMEOUT(fake.commandCount() >= frames, 60000);
        const QList<qint64> times = fake.commandTimes();
        const qint64 span = times.last() - times.first();
        QVERIFY2(span >= qint64(times.size() - 1) * (CWinchCtrl::kSendPeriodMs - 10),
                 qPrintable(QStringLiteral("%1 frames in %2 ms").arg(times.size()).arg(span)));
        QCOMPARE(fake.lastCommand(), CWinchCtrl::DefaultCmdFrame());
        QCOMPARE(fake.lastCommand(), QByteArray("S\x20\x00\x00\x00", 5) + QByteArray(26, '\0') + "E");
        QVERIFY(link.StopAndWait(30000));
        QCOMPARE(link.State(), 1);
    }

    void commandFrameChangesAreSentWhole()
    {
        FakeWinch fake;
        QVERIFY(fake.listen());
        CWinchCtrl link;
        link.SetPeer(0, PeerAddress::winchHost(), fake.port());
        link.StartThread();
        QByteArray cmd = CWinchCtrl::DefaultCmdFrame();
        cmd[8] = 1;
        cmd[9] = 2;
        cmd[10] = char(0xE8);
        cmd[11] = 0x03;
        link.SetCmdFrame(cmd);
        QTRY_COMPARE_WITH_TIMEOUT(fake.lastCommand(), cmd, 30000);
    }

    void stateReads_data()
    {
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<bool>("stored");
        const QByteArray a = FakeWinch::stateFrame(someFields(1000));
        const QByteArray b = FakeWinch::stateFrame(someFields(2000));
        QByteArray trailer = a;
        trailer[38] = 'X';
        QByteArray length = a;
        length[1] = 40;
        QTest::newRow("valid") << a << true;
        QTest::newRow("two frames: the first") << a + b << true;
        QTest::newRow("first half") << a.left(20) << false;
        QTest::newRow("second half") << a.mid(20) << false;
        QTest::newRow("wrong trailer") << trailer << false;
        QTest::newRow("wrong length field") << length << false;
        QTest::newRow("one byte short") << a.left(38) << false;
        QTest::newRow("garbage") << QByteArray(64, 'G') << false;
    }
    void stateReads()
    {
        QFETCH(QByteArray, read);
        QFETCH(bool, stored);
        CWinchCtrl link;
        Counter c;
        watch(link, c);
        link.TakeRead(read);
        QCoreApplication::processEvents();
        QTRY_COMPARE_WITH_TIMEOUT(c.links, 1, 30000);   // any byte keeps the link alive
        QVERIFY(link.IsConnected());
        QCOMPARE(c.states, stored ? 1 : 0);
        QCOMPARE(link.StateFrame(), stored ? read.left(39) : QByteArray(39, '\0'));
    }

    void stateFramesOverTheLink_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("stored");
        QTest::newRow("valid") << int(WinchFault::None) << true;
        QTest::newRow("split") << int(WinchFault::Split) << false;
        QTest::newRow("merged") << int(WinchFault::Merged) << true;
        QTest::newRow("wrong trailer") << int(WinchFault::WrongTrailer) << false;
        QTest::newRow("wrong length") << int(WinchFault::WrongLength) << false;
    }
    void stateFramesOverTheLink()
    {
        QFETCH(int, fault);
        QFETCH(bool, stored);
        FakeWinch fake;
        QVERIFY(fake.listen());
        fake.setFields(someFields(777));
        // Frames on a period of their own, so split halves of two frames never interleave.
        fake.setStatePeriod(300);
        fake.setFault(WinchFault(fault), 100);
        CWinchCtrl link;
        Counter c;
        QByteArray firstStored;
        QObject::connect(&link, &CWinchCtrl::StateChanged, &c, [&] {
            if (firstStored.isEmpty())
                firstStored = link.StateFrame();
        });
        watch(link, c);
        link.SetPeer(0, PeerAddress::winchHost(), fake.port());
        link.StartThread();
        QTRY_VERIFY_WITH_TIMEOUT(link.IsConnected(), 10000);
        // Three frames of the row's kind, then well-formed frames of other fields: the first frame
        // the link stores tells whether the row's frames were stored.
        QTRY_VERIFY_WITH_TIMEOUT(fake.stateFramesSent() >= 3, 30000);
        fake.setFields(someFields(778));
        fake.setFault(WinchFault::None);
        QTRY_VERIFY_WITH_TIMEOUT(!firstStored.isEmpty(), 30000);
        QCOMPARE(firstStored, FakeWinch::stateFrame(someFields(stored ? 777 : 778)));
        // The link's last queued signals reach the counter before it goes, not freed with it.
        QVERIFY(link.StopAndWait(30000));
        QCoreApplication::sendPostedEvents();
    }

    void noSendSendsNothingAndIgnoresFrames()
    {
        FakeWinch fake;
        QVERIFY(fake.listen());
        fake.setFields(someFields(5));
        fake.setStatePeriod(100);
        CWinchCtrl link;
        Counter c;
        watch(link, c);
        link.SetPeer(1, PeerAddress::winchHost(), fake.port());
        link.StartThread();
        QTRY_VERIFY_WITH_TIMEOUT(link.IsConnected(), 10000);
        // Frames keep coming and the link keeps reading (each read keeps it connected) while it
        // sends nothing and stores none.
        QTRY_VERIFY_WITH_TIMEOUT(fake.stateFramesSent() >= 5, 30000);
        const int sent = fake.stateFramesSent();
        QTRY_VERIFY_WITH_TIMEOUT(fake.stateFramesSent() >= sent + 3, 30000);
        QVERIFY(link.IsConnected());
        QCOMPARE(fake.commandCount(), 0);
        QCOMPARE(c.states, 0);
        QVERIFY(fake.connectionCount() >= 1);
    }

    void silenceReportsTheLinkLostOnceThenRelinks_data()
    {
        // A silent controller is found by the 5 s link check; a closed connection at the next
        // command frame. The re-join and the reconnection wait for the link check in both cases.
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<int>("lostAfterMin");
        QTest::addColumn<int>("lostAfterMax");
        QTest::newRow("silent, connection kept") << false << 4000 << 30000;
        QTest::newRow("connection closed") << true << 0 << 4000;
    }
    void silenceReportsTheLinkLostOnceThenRelinks()
    {
        QFETCH(bool, dropped);
        QFETCH(int, lostAfterMin);
        QFETCH(int, lostAfterMax);
        RecordingCommands platform;
        FakeWinch fake;
        QVERIFY(fake.listen());
        fake.setFields(someFields(1));
        CWinchCtrl link;
        Counter c;
        watch(link, c);
        link.SetPeer(0, PeerAddress::winchHost(), fake.port());
        link.StartThread();
        QTRY_COMPARE_WITH_TIMEOUT(c.links, 1, 30000);
        QCOMPARE(c.linkStates.last(), true);
        const int connections = fake.connectionCount();

        // The controller goes quiet, and drops the connection or keeps it.
        fake.setFault(WinchFault::Silent);
        if (dropped)
            fake.disconnectClient();
        QElapsedTimer quiet;
        quiet.start();
        QTRY_COMPARE_WITH_TIMEOUT(c.links, 2, 30000);
        QVERIFY2(quiet.elapsed() >= lostAfterMin && quiet.elapsed() <= lostAfterMax,
                 qPrintable(QString::number(quiet.elapsed())));
        QCOMPARE(c.linkStates.last(), false);
        QTRY_VERIFY_WITH_TIMEOUT(platform.lines().contains(QStringLiteral("wpa_cli -i wlan0 reconnect")), 12000);
        if (dropped) {
            QTRY_VERIFY_WITH_TIMEOUT(fake.connectionCount() > connections, 30000);
            QVERIFY2(quiet.elapsed() > 4000, qPrintable(QString::number(quiet.elapsed())));
        }
        // Still one report of the loss: the frames sent over the closed connection repeat nothing.
        QCOMPARE(c.links, 2);

        // Back to life: reported once more.
        fake.setFault(WinchFault::None);
        QTRY_COMPARE_WITH_TIMEOUT(c.links, 3, 30000);
        QCOMPARE(c.linkStates.last(), true);
        QVERIFY(link.StopAndWait(30000));
    }

    void startStopStart()
    {
        FakeWinch fake;
        QVERIFY(fake.listen());
        CWinchCtrl link;
        link.SetPeer(0, PeerAddress::winchHost(), fake.port());
        link.StartThread();
        QTRY_VERIFY_WITH_TIMEOUT(link.State() == 0, 30000);
        link.StartThread();   // running: nothing
        QVERIFY(link.StopAndWait(30000));
        QCOMPARE(link.State(), 1);
        fake.clearLog();
        link.StartThread();
        QTRY_VERIFY_WITH_TIMEOUT(fake.commandCount() > 3, 30000);
    }
};

QTEST_GUILESS_MAIN(TestWinchLink)
#include "tst_winch_link.moc"

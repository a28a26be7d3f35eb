// The blocking transport to the field data terminal against the fake platform on loopback.
#include "fakes/FakePlatform.h"
#include "upload/MySock.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {
const QByteArray kFrame = QByteArray("VOK\x10\x00\x00\x00", 7) + QByteArray(9, 'x');   // 16 bytes, length field 16
QByteArray frame16()
{
    QByteArray f = kFrame;
    f[3] = 16;
    return f;
}
// The fake platform on loopback and a transport pointed at it.
struct Link {
    FakePlatform fake;
    CMySock sock;
    Link()
    {
        if (fake.listen())
            sock.SetHost("127.0.0.1", fake.port());
    }
};
} // namespace

class TestMySock : public QObject
{
    Q_OBJECT
private slots:
    void firstExchangeOpensFreshConnectionThenReuses()
    {
        Link link;
        FakePlatform &fake = link.fake;
        CMySock &sock = link.sock;
        QVERIFY(fake.port() != 0);
        sock.ResetLink();
        sock.Connect();
        QCOMPARE(sock.State(), 3);
        QTRY_COMPARE(fake.connectionCount(), 1);
        char reply[512];
        int len = -1;
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, 1000), 1);
        QCOMPARE(fake.connectionCount(), 2);
        QCOMPARE(QByteArray(reply, len), FakePlatform::codeReply("VOKsok"));
        QCOMPARE(fake.frames().last(), frame16());
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, 1000), 1);
        QCOMPARE(fake.connectionCount(), 2);
        sock.SetHost("127.0.0.1", fake.port());
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, 1000), 1);
        QCOMPARE(fake.connectionCount(), 3);
    }

    void peerThatClosesIsNotNoticedUntilReset_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("firstResult");
        QTest::addColumn<int>("firstLength");
        QTest::newRow("closes without an answer") << int(PlatformFault::Disconnect) << 0 << 0;
        QTest::newRow("closes mid-reply: the bytes that came are the answer") << int(PlatformFault::CloseMidReply) << 1 << 5;
    }
    void peerThatClosesIsNotNoticedUntilReset()
    {
        QFETCH(int, fault);
        QFETCH(int, firstResult);
        QFETCH(int, firstLength);
        Link link;
        FakePlatform &fake = link.fake;
        CMySock &sock = link.sock;
        QVERIFY(fake.port() != 0);
        char reply[512];
        int len = -1;
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, 1000), 1);
        fake.setFault(PlatformFault(fault), 5);
        QElapsedTimer t;
        t.start();
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, 1000), firstResult);
        QCOMPARE(len, firstLength);
        QVERIFY2(t.elapsed() < 2500, "a closed peer is not waited out");
        if (firstLength)
            QCOMPARE(QByteArray(reply, len), FakePlatform::codeReply("VOKsok").left(5));
        QTest::qWait(100);
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, 1000), -1);
        QVERIFY(!sock.IsBusy());
        sock.ResetLink();
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, 1000), 1);
        QCOMPARE(len, 32);
    }

    void answerIsCutAtCapacityAndReportsWhatWasCopied()
    {
        Link link;
        FakePlatform &fake = link.fake;
        CMySock &sock = link.sock;
        QVERIFY(fake.port() != 0);
        QByteArray big(20000, '\0');
        for (int i = 0; i < big.size(); ++i)
            big[i] = char(i % 251);
        fake.setDefaultReply([big](const QByteArray &) { return big; });
        QByteArray small(512 + 16, char(0x5A));
        int len = -1;
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, small.data(), 512, len, 1000), 1);
        QCOMPARE(len, 512);
        QCOMPARE(small.left(512), big.left(512));
        QCOMPARE(small.mid(512), QByteArray(16, char(0x5A)));
        QTest::qWait(200);   // the rest of the answer arrives and is dropped with the next read
        QByteArray large(16384 + 16, char(0x5A));
        sock.SendAndRecv(frame16().constData(), 16, large.data(), 16384, len, 1000);
        QVERIFY(len > 0 && len <= CMySock::kMaxReply);
        QCOMPARE(large.mid(len), QByteArray(large.size() - len, char(0x5A)));
    }

    void deadlineIsThreeTimesTheTimeout_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("result");
        QTest::newRow("answer at 2/3 of the deadline is read") << 400 << 1;
        QTest::newRow("answer after the deadline is not") << 900 << 0;
    }
    void deadlineIsThreeTimesTheTimeout()
    {
        QFETCH(int, delay);
        QFETCH(int, result);
        Link link;
        FakePlatform &fake = link.fake;
        CMySock &sock = link.sock;
        QVERIFY(fake.port() != 0);
        fake.setFault(PlatformFault::Slow, delay);
        char reply[64];
        int len = -1;
        QElapsedTimer t;
        t.start();
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, 200), result);
        if (result == 0) {
            QVERIFY(t.elapsed() >= 590);
            QVERIFY(t.elapsed() < 890);
            QCOMPARE(len, 0);
        } else {
            QCOMPARE(len, 32);
        }
    }

    void splitAnswerIsNotJoined()
    {
        Link link;
        FakePlatform &fake = link.fake;
        CMySock &sock = link.sock;
        QVERIFY(fake.port() != 0);
        fake.setFault(PlatformFault::Split, 300);
        char reply[64];
        int len = -1;
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, 1000), 1);
        QCOMPARE(len, 16);
    }

    void secondCallerIsTurnedAwayAtOnce()
    {
        Link link;
        FakePlatform &fake = link.fake;
        CMySock &sock = link.sock;
        QVERIFY(fake.port() != 0);
        fake.setFault(PlatformFault::Slow, 600);
        std::atomic<int> first{-2};
        QThread *worker = QThread::create([&] {
            char reply[64];
            int len = 0;
            first = sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, 1000);
        });
        worker->start();
        QTRY_VERIFY(sock.IsBusy());
        char reply[64];
        int len = -1;
        QElapsedTimer t;
        t.start();
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, 1000), 0);
        QVERIFY(t.elapsed() < 100);
        QVERIFY(worker->wait(5000));
        delete worker;
        QCOMPARE(first.load(), 1);
    }

    void badAddressIsNotConnected_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("empty") << "" << 5005;
        QTest::newRow("malformed") << "999.1.1.1" << 5005;
        QTest::newRow("a name, not an address") << "localhost" << 5005;
        QTest::newRow("port out of range") << "127.0.0.1" << 70000;
        QTest::newRow("nobody listening") << "127.0.0.1" << 1;
    }
    void badAddressIsNotConnected()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        CMySock sock;
        QCOMPARE(sock.State(), 0);
        sock.SetHost(host, port);
        sock.Connect();
        QVERIFY(sock.State() != 3);
        char reply[16];
        int len = -1;
        QCOMPARE(sock.SendAndRecv("VOK", 3, reply, sizeof reply, len, 100), -1);
        QCOMPARE(len, 0);
        QVERIFY(!sock.IsBusy());
    }
};

QTEST_GUILESS_MAIN(TestMySock)
#include "tst_mysock.moc"

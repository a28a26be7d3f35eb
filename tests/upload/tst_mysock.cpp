// The blocking transport to the field data terminal against the fake platform on loopback.
#include "fakes/FakePlatform.h"
#include "upload/MySock.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {
// An exchange's time-out where the answer comes at once: three times it is the backstop of a busy
// machine, never the thing looked at.
constexpr int kAmple = 10000;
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
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, kAmple), 1);
        QCOMPARE(fake.connectionCount(), 2);
        QCOMPARE(QByteArray(reply, len), FakePlatform::codeReply("VOKsok"));
        QCOMPARE(fake.frames().last(), frame16());
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, kAmple), 1);
        QCOMPARE(fake.connectionCount(), 2);
        sock.SetHost("127.0.0.1", fake.port());
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, kAmple), 1);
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
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, kAmple), 1);
        fake.setFault(PlatformFault(fault), 5);
        // The deadline is a minute: an exchange that waited for it instead of seeing the close
        // takes twice the bound below, however busy the machine.
        constexpr int kLongTimeout = 20000;
        QElapsedTimer t;
        t.start();
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, kLongTimeout), firstResult);
        QCOMPARE(len, firstLength);
        QVERIFY2(t.elapsed() < 3 * kLongTimeout / 2, "a closed peer is not waited out");
        if (firstLength)
            QCOMPARE(QByteArray(reply, len), FakePlatform::codeReply("VOKsok").left(5));
        // The close reaches the socket (after the partial answer it comes a little later).
        QTRY_VERIFY_WITH_TIMEOUT(sock.State() != CMySock::kStateConnected, 30000);
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, kAmple), -1);
        QVERIFY(!sock.IsBusy());
        sock.ResetLink();
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, kAmple), 1);
        QCOMPARE(len, 32);
    }

    // One read is one answer: at most the caller's capacity and the most one answer copies are
    // copied, the rest of what was read is dropped, and nothing beyond the copy is touched.
    void answerIsCutAtCapacityAndReportsWhatWasCopied()
    {
        Link link;
        FakePlatform &fake = link.fake;
        CMySock &sock = link.sock;
        QVERIFY(fake.port() != 0);
        QByteArray big(40000, '\0');
        for (int i = 0; i < big.size(); ++i)
            big[i] = char(i % 251);
        fake.setDefaultReply([big](const QByteArray &) { return big; });
        fake.setFault(PlatformFault::SplitHeld);
        QByteArray small(512 + 16, char(0x5A));
        int len = -1;
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, small.data(), 512, len, kAmple), 1);
        QCOMPARE(len, 512);
        QCOMPARE(small.left(512), big.left(512));
        QCOMPARE(small.mid(512), QByteArray(16, char(0x5A)));
        // The second half arrives after that read: the next read finds more than one answer copies.
        fake.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(sock.BytesWaiting() >= big.size() / 2, 30000);
        QByteArray large(16384 + 16, char(0x5A));
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, large.data(), 16384, len, kAmple), 1);
        QCOMPARE(len, CMySock::kMaxReply);
        // A run of the answer's bytes, in order.
        for (int i = 1; i < len; ++i)
            QCOMPARE(quint8(large[i]), quint8((quint8(large[0]) + i) % 251));
        QCOMPARE(large.mid(len), QByteArray(large.size() - len, char(0x5A)));
    }

    // An answer that comes after one time-out is still read; with none the exchange gives up no
    // sooner than three time-outs, and before an answer that comes after four.
    void deadlineIsThreeTimesTheTimeout_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("result");
        // Seconds between the deadline and the answers on either side of it: room for a busy machine.
        QTest::newRow("answer after one time-out is read") << 4000 << 4500 << 1;
        QTest::newRow("answer after the deadline is not") << 1000 << 4000 << 0;
    }
    void deadlineIsThreeTimesTheTimeout()
    {
        QFETCH(int, timeout);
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
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, timeout), result);
        if (result == 0) {
            // Given up before the late answer came (a busy machine only makes it later).
            QVERIFY(t.elapsed() >= 3 * timeout);
            QCOMPARE(len, 0);
        } else {
            QVERIFY(t.elapsed() >= timeout);
            QCOMPARE(len, 32);
        }
    }

    void splitAnswerIsNotJoined()
    {
        Link link;
        FakePlatform &fake = link.fake;
        CMySock &sock = link.sock;
        QVERIFY(fake.port() != 0);
        // The second half comes only long after the exchange ended.
        fake.setFault(PlatformFault::Split, 60000);
        char reply[64];
        int len = -1;
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, kAmple), 1);
        QCOMPARE(len, 16);
    }

    // While one exchange waits for its answer, a second caller gets "busy" back without waiting
    // for the first: the first answer is held until the second caller has had its refusal.
    void secondCallerIsTurnedAwayAtOnce()
    {
        Link link;
        FakePlatform &fake = link.fake;
        CMySock &sock = link.sock;
        QVERIFY(fake.port() != 0);
        fake.setFault(PlatformFault::Held);
        std::atomic<int> first{-2};
        QThread *worker = QThread::create([&] {
            char reply[64];
            int len = 0;
            first = sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, kAmple);
        });
        worker->start();
        QTRY_COMPARE_WITH_TIMEOUT(fake.frames().size(), 1, 30000);
        QVERIFY(sock.IsBusy());
        char reply[64];
        int len = -1;
        QCOMPARE(sock.SendAndRecv(frame16().constData(), 16, reply, sizeof reply, len, kAmple), 0);
        QCOMPARE(len, 0);
        QCOMPARE(first.load(), -2);
        QVERIFY(sock.IsBusy());
        QCOMPARE(fake.frames().size(), 1);   // nothing of the second caller went out
        fake.releaseHeld();
        QVERIFY(worker->wait(60000));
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

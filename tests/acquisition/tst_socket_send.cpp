// The direct send of a frame: every byte reaches the peer once and in order, whether the kernel
// takes the frame whole or only its start (the rest then waits in the toolkit's buffer, and a
// later frame must queue behind it).
#include "acquisition/SocketSend.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

class TestSocketSend : public QObject
{
    Q_OBJECT

    static QByteArray pattern(int len, int seed)
    {
        QByteArray b(len, '\0');
        for (int i = 0; i < len; ++i)
            b[i] = char((i * 7 + seed) & 0xFF);
        return b;
    }

private slots:
    void framesArriveWholeAndInOrder_data()
    {
        QTest::addColumn<int>("firstLen");
        QTest::addColumn<int>("secondLen");
        QTest::newRow("two short frames") << 6 << 204;
        // Far beyond what the kernel's buffers hold while the peer is not reading.
        QTest::newRow("a frame larger than the send buffer, then a short one") << 32 * 1024 * 1024 << 32;
    }

    void framesArriveWholeAndInOrder()
    {
        QFETCH(int, firstLen);
        QFETCH(int, secondLen);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QTcpSocket sender;
        sender.connectToHost(QHostAddress::LocalHost, server.serverPort());
        QVERIFY(sender.waitForConnected(10000));
        QVERIFY(server.waitForNewConnection(10000));
        std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
        QVERIFY(peer);

        const QByteArray first = pattern(firstLen, 1), second = pattern(secondLen, 2);
        QCOMPARE(SocketSend::SendNow(&sender, first.constData(), first.size()), qint64(first.size()));
        QCOMPARE(SocketSend::SendNow(&sender, second.constData(), second.size()), qint64(second.size()));

        const QByteArray expected = first + second;
        QByteArray received;
        QElapsedTimer t;
        t.start();
        while (received.size() < expected.size() && t.elapsed() < 60000) {
            sender.waitForBytesWritten(0);
            if (peer->bytesAvailable() == 0)
                peer->waitForReadyRead(50);
            received += peer->readAll();
        }
        QCOMPARE(received.size(), expected.size());
        QVERIFY(received == expected);
    }

    void unconnectedSocketTakesNothing()
    {
        QTcpSocket sender;
        const QByteArray frame = pattern(6, 3);
        QVERIFY(SocketSend::SendNow(&sender, frame.constData(), frame.size()) != qint64(frame.size()));
    }
};

QTEST_GUILESS_MAIN(TestSocketSend)
#include "tst_socket_send.moc"

// The command client of the acquisition unit against the scriptable fake on loopback: answer
// window, bounded copies, the busy rule across threads, queued stop, program-file transfer.
#include "acquisition/MyTcpSock.h"
#include "core/PeerAddress.h"
#include "fakes/FakeAcquisitionUnit.h"
#include "fakes/FreePort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>
#include <vector>

namespace {
QByteArray request(char letter, int length = 6)
{
    QByteArray b(length, '\0');
    b[0] = 'V';
    b[1] = 'O';
    b[2] = 'K';
    b[3] = letter;
    b[4] = char(length & 0xFF);
    b[5] = char(length >> 8);
    return b;
}

QByteArray answerOf(char letter, int length)
{
    QByteArray b = request(letter, length);
    for (int i = 6; i < length; ++i)
        b[i] = char(i);
    return b;
}
} // namespace

class TestUnitClient : public QObject
{
    Q_OBJECT
private:
    FakeAcquisitionUnit *m_fake = nullptr;
    CMyTcpSock *m_sock = nullptr;

    int exchange(char letter, QByteArray &out, int expected, qint64 *elapsed = nullptr)
    {
        const QByteArray req = request(letter);
        std::vector<char> buf(size_t(qMax(expected, 200)));
        int len = expected;
        QElapsedTimer t;
        t.start();
        const int rc = m_sock->GetData(req.constData(), int(req.size()), buf.data(), len);
        if (elapsed)
            *elapsed = t.elapsed();
        out = QByteArray(buf.data(), rc > 0 ? len : 0);
        return rc;
    }

private slots:
    // Even when started by hand, outside the test environment, the peers stay on loopback.
    void initTestCase()
    {
        PeerAddress::setOverride(Peer::UnitHost, QStringLiteral("127.0.0.1"));
        PeerAddress::setOverride(Peer::WinchHost, QStringLiteral("127.0.0.1"));
    }
    void init()
    {
        m_fake = new FakeAcquisitionUnit();
        QVERIFY(m_fake->listen());
        m_sock = new CMyTcpSock();
        m_sock->SetHost(PeerAddress::unitHost(), m_fake->commandPort());
        m_sock->ClearAnswered();
        m_sock->ConnectToHost();
        QCOMPARE(m_sock->ConnectionState(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->connectionCount(), 1, 30000);
    }
    void cleanup()
    {
        delete m_sock;
        m_sock = nullptr;
        delete m_fake;
        m_fake = nullptr;
    }

    void exactLengthIsTakenAtOnce()
    {
        // A long window: an answer taken at once returns long before it ends, however busy the
        // machine; one taken only at the end of the window takes all of it.
        constexpr int window = 60000;
        m_sock->SetAnswerWindow(window);
        m_fake->setRawAnswer('C', answerOf('C', 40));
        QByteArray out;
        qint64 ms = 0;
        QCOMPARE(exchange('C', out, 40, &ms), 1);
        QCOMPARE(out, answerOf('C', 40));
        QVERIFY2(ms < window, qPrintable(QString::number(ms)));
    }

    void oneByteShortIsNeverTaken()
    {
        m_fake->setRawAnswer('C', answerOf('C', 39));
        QByteArray out;
        qint64 ms = 0;
        const QByteArray req = request('C');
        char buf[200];
        int len = 40;
        QElapsedTimer t;
        t.start();
        QCOMPARE(m_sock->GetData(req.constData(), 6, buf, len), 0);
        ms = t.elapsed();
        QCOMPARE(len, 0);
        QVERIFY2(ms >= CMyTcpSock::kAnswerWindowMs - 20, qPrintable(QString::number(ms)));
    }

    // An answer whose length its own bytes tell: taken at the told length once the bytes are
    // there, or when the window ends, and never beyond the room given.
    void lengthToldByTheAnswer_data()
    {
        QTest::addColumn<int>("rule");   // 0 whole at once, 1 only when the window ends, 2 never
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("askedAtTheEnd");
        QTest::newRow("told at once") << 0 << 200 << 1 << false;
        QTest::newRow("told when the window ends") << 1 << 200 << 1 << true;
        QTest::newRow("longer than the room") << 0 << 30 << 0 << true;
        QTest::newRow("never told") << 2 << 200 << 0 << true;
    }
    void lengthToldByTheAnswer()
    {
        QFETCH(int, rule);
        QFETCH(int, room);
        QFETCH(int, result);
        QFETCH(bool, askedAtTheEnd);
        // A long window where the answer must be taken before it ends, however busy the machine.
        if (!askedAtTheEnd)
            m_sock->SetAnswerWindow(60000);
        m_fake->setRawAnswer('C', answerOf('C', 40));
        bool atTheEnd = false;
        const QByteArray req = request('C');
        std::vector<char> buf(static_cast<size_t>(room));
        int len = room;
        const auto length = [&](const char *, int have, bool windowOver) {
            atTheEnd = atTheEnd || windowOver;
            if (rule == 2 || (rule == 1 && !windowOver))
                return 0;
            return have >= 40 ? 40 : 0;
        };
        const int rc = m_sock->GetData(req.constData(), 6, buf.data(), len, length);
        QCOMPARE(rc, result);
        QCOMPARE(len, result ? 40 : 0);
        if (result)
            QCOMPARE(QByteArray(buf.data(), 40), answerOf('C', 40));
        QCOMPARE(atTheEnd, askedAtTheEnd);
    }

    void copiesStayWithinTheExpectedLength()
    {
        // Two answers in one read and a longer frame: only the expected bytes land in a buffer of
        // exactly that size (the sanitizer guards the bound).
        m_fake->setFault('C', UnitFault::Merged, 0, 1);
        const QByteArray req = request('C');
        std::vector<char> exact(8);
        int len = 8;
        QCOMPARE(m_sock->GetData(req.constData(), 6, exact.data(), len), 1);
        QCOMPARE(len, 8);
        QCOMPARE(QByteArray(exact.data(), 8), FakeAcquisitionUnit::statusAnswer('C', 1));
        // The rest of that read is dropped before the next request.
        QByteArray out;
        QCOMPARE(exchange('B', out, 0), 1);
        QCOMPARE(out, FakeAcquisitionUnit::statusAnswer('B', 1));
    }

    void unsizedAnswerIsCappedAt200()
    {
        m_fake->setRawAnswer('C', answerOf('C', 260));
        QByteArray out;
        QCOMPARE(exchange('C', out, 0), 1);
        QCOMPARE(out.size(), 200);
        QCOMPARE(out, answerOf('C', 260).left(200));
    }

    void unsizedAnswerInTwoPiecesYieldsTheFirst()
    {
        m_fake->setFault('C', UnitFault::Split, 200, 1);
        QByteArray out;
        QCOMPARE(exchange('C', out, 0), 1);
        QCOMPARE(out, FakeAcquisitionUnit::statusAnswer('C', 1).left(4));
    }

    void sizedAnswerSplitAcrossReadsIsAssembled()
    {
        // A long window: the second half comes after a pause, long before the window ends.
        m_sock->SetAnswerWindow(60000);
        m_fake->setFault('C', UnitFault::Split, 100, 1);
        QByteArray out;
        QCOMPARE(exchange('C', out, 8), 1);
        QCOMPARE(out, FakeAcquisitionUnit::statusAnswer('C', 1));
    }

    void busyClientRefusesAtOnceAndSendsNothing()
    {
        // The other cycle waits for an answer that comes only when the test sends it: the refusal
        // comes while that cycle still runs, not after it.
        m_sock->SetAnswerWindow(60000);
        m_fake->setFault('H', UnitFault::Silent, 0, 1);
        // A standard thread: its join orders what it did before the test goes on.
        int otherResult = -2;
        QByteArray otherAnswer;
        std::thread other([this, &otherResult, &otherAnswer] { otherResult = exchange('H', otherAnswer, 0); });
        QVERIFY(m_fake->waitForRequests('H', 1, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(m_sock->IsBusy(), 10000);
        const QByteArray req = request('C');
        char buf[200];
        int len = 17;
        QCOMPARE(m_sock->GetData(req.constData(), 6, buf, len), 0);
        QVERIFY(m_sock->IsBusy());
        QCOMPARE(len, 17);
        const QByteArray late = FakeAcquisitionUnit::statusAnswer('H', 1);
        m_fake->sendUnasked(late);
        other.join();
        QCOMPARE(otherResult, 1);
        QCOMPARE(otherAnswer, late);
        QCOMPARE(m_fake->requestCount('C'), 0);
    }

    void queuedRequestWaitsForTheRunningCycle()
    {
        // The GUI's stop must not be lost while the acquisition thread waits for an answer.
        m_fake->setFault('S', UnitFault::Delay, 300, 1);
        // A standard thread: its join orders what it did before the test goes on.
        std::thread other([this] {
            QByteArray out;
            exchange('S', out, 0);
        });
        QVERIFY(m_fake->waitForRequests('S', 1, 30000));
        const QByteArray req = request('X');
        char buf[200];
        int len = 0;
        QCOMPARE(m_sock->GetData(req.constData(), 6, buf, len, CMyTcpSock::WhenBusy::Queue), 1);
        QCOMPARE(QByteArray(buf, len).left(4), QByteArray("VOKX"));
        other.join();
        const QList<QByteArray> seen = m_fake->requests();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(1).at(3), 'X');
    }

    void unconnectedGivesMinusOneAndKeepsTheLength()
    {
        const quint16 deadPort = FreePort::tcp();
        QVERIFY(deadPort != 0);
        CMyTcpSock sock;
        sock.SetHost(PeerAddress::unitHost(), deadPort);
        sock.ConnectToHost();
        QVERIFY(sock.ConnectionState() != 3);
        const QByteArray req = request('C');
        char buf[200];
        int len = 33;
        QCOMPARE(sock.GetData(req.constData(), 6, buf, len), -1);
        QCOMPARE(len, 33);
    }

    void droppedLinkIsReportedUntilRelinked()
    {
        m_fake->setFault('C', UnitFault::Disconnect, 0, 1);
        QByteArray out;
        QCOMPARE(exchange('C', out, 0), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_sock->ConnectionState(), 0, 30000);
        QCOMPARE(exchange('C', out, 0), -1);   // no reconnect of its own: the watchdog re-links
        m_sock->ClearAnswered();
        m_sock->ConnectToHost();
        QCOMPARE(m_sock->ConnectionState(), 3);
        QCOMPARE(exchange('C', out, 0), 1);
        QCOMPARE(out, FakeAcquisitionUnit::statusAnswer('C', 1));
    }

    void answeredSocketIsKeptByConnect()
    {
        QByteArray out;
        QCOMPARE(exchange('C', out, 0), 1);
        m_sock->ConnectToHost();   // an answer came through it: kept
        m_sock->ClearAnswered();
        m_sock->ConnectToHost();   // fresh connection
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->connectionCount(), 2, 10000);
        // An answer over the newest connection: the fake has taken every connection made before
        // it, and there were two.
        QCOMPARE(exchange('C', out, 0), 1);
        QCOMPARE(m_fake->connectionCount(), 2);
    }

    void bytesBetweenRequestsAreCountedNotAnswered()
    {
        const int before = gRecvByteCount;
        m_fake->sendUnasked(QByteArray("VOKC\x08\x00\x07E", 8));
        QTRY_COMPARE_WITH_TIMEOUT(gRecvByteCount.load(), before + 8, 30000);
        QByteArray out;
        QCOMPARE(exchange('C', out, 0), 1);
        QCOMPARE(out, FakeAcquisitionUnit::statusAnswer('C', 1));
    }

    // The unit's answer on the program port, cut anywhere by TCP: the part before the cut gives no
    // answer and stays; the read that completes it gives the answer at once, nothing left over.
    void programAnswerSplitAnywhere_data()
    {
        using A = CMyTcpSock::ProgramPortAnswer;
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("expected");
        const QList<QPair<QByteArray, A>> answers = {
            {"VOKS1", A::SendFile}, {"VOKS0", A::Refused}, {"VOKE1", A::Accepted}, {"VOKE0", A::Failed}};
        for (const auto &a : answers)
            for (int cut = 0; cut <= a.first.size(); ++cut)
                QTest::addRow("%s cut at %d", a.first.constData(), cut) << a.first << cut << int(a.second);
    }
    void programAnswerSplitAnywhere()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, cut);
        QFETCH(int, expected);
        using A = CMyTcpSock::ProgramPortAnswer;
        QByteArray pending = answer.left(cut);
        const A first = CMyTcpSock::ReadProgramPortAnswer(pending);
        if (cut < answer.size()) {
            QCOMPARE(int(first), int(A::None));
            QCOMPARE(pending, answer.left(cut));
            pending += answer.mid(cut);
            QCOMPARE(int(CMyTcpSock::ReadProgramPortAnswer(pending)), expected);
        } else {
            QCOMPARE(int(first), expected);
        }
        QVERIFY(pending.isEmpty());
        QCOMPARE(int(CMyTcpSock::ReadProgramPortAnswer(pending)), int(A::None));
    }

    // Reads that join answers or carry an unknown letter.
    void programAnswerReads_data()
    {
        using A = CMyTcpSock::ProgramPortAnswer;
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("two answers in one read") << QByteArray("VOKS1VOKE1")
                                                 << QList<int>{int(A::SendFile), int(A::Accepted)} << QByteArray();
        QTest::newRow("an answer and the start of the next") << QByteArray("VOKS1VO")
                                                             << QList<int>{int(A::SendFile)} << QByteArray("VO");
        QTest::newRow("unknown letter dropped whole") << QByteArray("VOKX1VOKE0")
                                                      << QList<int>{int(A::Failed)} << QByteArray();
        QTest::newRow("four bytes wait") << QByteArray("VOKE") << QList<int>{} << QByteArray("VOKE");
    }
    void programAnswerReads()
    {
        QFETCH(QByteArray, received);
        QFETCH(QList<int>, answers);
        QFETCH(QByteArray, left);
        QByteArray pending = received;
        QList<int> got;
        for (;;) {
            const CMyTcpSock::ProgramPortAnswer a = CMyTcpSock::ReadProgramPortAnswer(pending);
            if (a == CMyTcpSock::ProgramPortAnswer::None)
                break;
            got << int(a);
        }
        QCOMPARE(got, answers);
        QCOMPARE(pending, left);
    }

    // The whole transfer with both of the unit's answers cut in two writes: the verdict comes, not
    // the end of the verdict window.
    void programTransferWithSplitAnswers_data()
    {
        QTest::addColumn<int>("cut");
        for (int cut = 1; cut < CMyTcpSock::kProgramAnswerLen; ++cut)
            QTest::addRow("cut at %d", cut) << cut;
    }
    void programTransferWithSplitAnswers()
    {
        QFETCH(int, cut);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("firmware.bin"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(QByteArray(5000, 'p')) == 5000);
        }
        m_fake->setProgramVerdict(ProgramVerdict::Accept);
        m_fake->setProgramAnswerSplit(cut);
        PeerAddress::setOverride(Peer::UnitProgramPort, QString::number(m_fake->programPort()));
        m_sock->SetFileVerdictWindow(30000);   // a generous bound: the verdict comes long before
        QCOMPARE(m_sock->SendFile(path), 1);
        QCOMPARE(m_fake->receivedProgram(), QByteArray(5000, 'p'));
        PeerAddress::setOverride(Peer::UnitProgramPort, QString());
    }

    void programTransfer_data()
    {
        QTest::addColumn<int>("verdict");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<int>("result");
        QTest::newRow("accepted") << int(ProgramVerdict::Accept) << true << 1;
        QTest::newRow("refused at the end") << int(ProgramVerdict::Refuse) << true << 0;
        QTest::newRow("refused at the start") << int(ProgramVerdict::RefuseStart) << true << 0;
        QTest::newRow("no verdict") << int(ProgramVerdict::Silent) << true << -1;
        QTest::newRow("missing file") << int(ProgramVerdict::Accept) << false << -1;
    }
    void programTransfer()
    {
        QFETCH(int, verdict);
        QFETCH(bool, fileExists);
        QFETCH(int, result);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("firmware.bin"));
        QByteArray content;
        for (int i = 0; i < 70000; ++i)
            content += char((i * 7) & 0xFF);
        if (fileExists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        m_fake->setProgramVerdict(ProgramVerdict(verdict));
        PeerAddress::setOverride(Peer::UnitProgramPort, QString::number(m_fake->programPort()));
        m_sock->SetFileVerdictWindow(1500);
        QCOMPARE(m_sock->SendFile(path), result);
        if (result == 1)
            QCOMPARE(m_fake->receivedProgram(), content);
        PeerAddress::setOverride(Peer::UnitProgramPort, QString());
    }
};

QTEST_GUILESS_MAIN(TestUnitClient)
#include "tst_unit_client.moc"

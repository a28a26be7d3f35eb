// The owner of the transport to the field data terminal against the fake platform on loopback:
// exchanges from several threads at once are run one after another in the link's own thread, each
// caller getting the answer to its own frame; the stop at quit is bounded and ends a waiting
// exchange; a failed link leaves no transport.
#include "core/Workers.h"
#include "fakes/FakePlatform.h"
#include "upload/TerminalLink.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

namespace {
// A 16-byte fixed frame (length at offset 3) carrying the caller and its count.
QByteArray taggedFrame(int caller, int n)
{
    QByteArray f = QByteArray("VOK", 3) + char(16) + QByteArray(3, '\0') + QByteArray(9, 'x');
    f[8] = char(caller);
    f[9] = char(n);
    return f;
}
QByteArray answerTo(const QByteArray &frame) { return QByteArray("ANS") + frame; }
} // namespace

class TestTerminalLink : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TerminalLink::Drop(); }

    void failedLinkLeavesNoTransport()
    {
        QVERIFY(!TerminalLink::Link("127.0.0.1", 1));
        QVERIFY(!TerminalLink::HasTransport());
        QCOMPARE(TerminalLink::State(), 0);
        QByteArray reply("old");
        QCOMPARE(TerminalLink::Exchange(taggedFrame(0, 0), reply, 512, 1000), TerminalLink::kNoTransport);
        QVERIFY(reply.isEmpty());
        TerminalLink::Relink("127.0.0.1", 1);   // nothing to link again
        QVERIFY(!TerminalLink::HasTransport());
    }

    void callersAtOnceAreServedOneAfterAnother()
    {
        FakePlatform fake;
        QVERIFY(fake.listen());
        fake.setDefaultReply([](const QByteArray &f) { return answerTo(f); });
        QVERIFY(TerminalLink::Link("127.0.0.1", fake.port()));
        QVERIFY(TerminalLink::HasTransport());

        constexpr int kCallers = 4, kEach = 10;
        std::atomic<int> wrong{0};
        std::atomic<bool> go{false};
        std::vector<std::unique_ptr<QThread>> callers;
        for (int c = 0; c < kCallers; ++c) {
            callers.emplace_back(QThread::create([c, &wrong, &go] {
                while (!go)
                    QThread::yieldCurrentThread();
                for (int n = 0; n < kEach; ++n) {
                    QByteArray reply;
                    const QByteArray frame = taggedFrame(c, n);
                    if (TerminalLink::Exchange(frame, reply, 512, 2000) != 1 || reply != answerTo(frame))
                        ++wrong;
                }
            }));
            callers.back()->start();
        }
        go = true;
        for (auto &t : callers)
            QVERIFY(t->wait(60000));
        QCOMPARE(wrong.load(), 0);

        // Every frame arrived whole and once; each caller's in its own order.
        const QList<QByteArray> seen = fake.frames();
        QCOMPARE(seen.size(), kCallers * kEach);
        QList<int> next(kCallers, 0);
        for (const QByteArray &f : seen) {
            QCOMPARE(f.size(), 16);
            const int c = f[8], n = f[9];
            QVERIFY(c >= 0 && c < kCallers);
            QCOMPARE(f, taggedFrame(c, next[c]));
            QCOMPARE(n, next[c]);
            ++next[c];
        }
        QCOMPARE(TerminalLink::ForeignSocketCalls(), 0);
    }

    void stopAtQuitIsBoundedAndEndsAWaitingExchange()
    {
        FakePlatform fake;
        QVERIFY(fake.listen());
        QVERIFY(TerminalLink::Link("127.0.0.1", fake.port()));
        fake.setFault(PlatformFault::Silent);
        std::atomic<int> result{-9};
        std::unique_ptr<QThread> caller(QThread::create([&result] {
            QByteArray reply;
            result = TerminalLink::Exchange(taggedFrame(1, 1), reply, 512, 40000);   // would wait 2 minutes
        }));
        caller->start();
        QTRY_COMPARE_WITH_TIMEOUT(fake.frames().size(), 1, 30000);
        // The stop ends the waiting exchange long before its deadline; the bound is a busy machine's.
        QVERIFY(Workers::StopAll(30000));
        QVERIFY(caller->wait(30000));
        QCOMPARE(result.load(), 0);
        QCOMPARE(Workers::RunningCount(), 0);

        // The stop closed the transport; the next request starts the link again.
        QVERIFY(!TerminalLink::HasTransport());
        fake.setFault(PlatformFault::None);
        QVERIFY(TerminalLink::Link("127.0.0.1", fake.port()));
        QByteArray reply;
        QCOMPARE(TerminalLink::Exchange(taggedFrame(2, 2), reply, 512, 1000), 1);
        QCOMPARE(reply, FakePlatform::codeReply("VOKsok"));
    }
};

QTEST_GUILESS_MAIN(TestTerminalLink)
#include "tst_terminallink.moc"

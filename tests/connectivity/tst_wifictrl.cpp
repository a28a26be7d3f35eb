// The worker pattern behind QWifiCtrl: its state word, start/pause/stop, and the one shutdown path.
#include "connectivity/WifiCtrl.h"
#include "core/CtrlInfo.h"
#include "core/PeerAddress.h"
#include "core/Workers.h"

#include <QtTest>

#include <atomic>

namespace {
class CountingLoop : public CLoopThread
{
public:
    CountingLoop() : CLoopThread(5, 40) {}
    ~CountingLoop() override { StopAndWait(2000); }
    std::atomic<int> steps{0};
    std::atomic<int> checks{0};

protected:
    void Step() override { ++steps; }
    void CheckLink() override { ++checks; }
};
} // namespace

class TestWifiCtrl : public QObject
{
    Q_OBJECT
private slots:
    void stateWord()
    {
        CountingLoop w;
        QCOMPARE(w.State(), 1);
        QVERIFY(!w.isRunning());
        w.Start();
        QCOMPARE(w.State(), 0);
        QTRY_VERIFY(w.steps.load() > 3);
        QTRY_VERIFY(w.checks.load() > 0);
        // Paused: no more steps until released. A step under way when the hold came may still end,
        // however late a busy machine lets it; after it the loop only holds (a loop that went on
        // would take dozens of steps while this test looks).
        w.Pause();
        QCOMPARE(w.State(), 2);
        const int held = w.steps.load();
        QTest::qWait(200);
        QVERIFY2(w.steps.load() <= held + 1, qPrintable(QStringLiteral("%1 -> %2").arg(held).arg(w.steps.load())));
        w.Start();
        QCOMPARE(w.State(), 0);
        QTRY_VERIFY(w.steps.load() > held);
        // A second start while it runs changes nothing.
        w.Start();
        QCOMPARE(w.State(), 0);
        QVERIFY(w.StopAndWait(30000));
        QCOMPARE(w.State(), 1);
        // A stopped worker starts again.
        w.Start();
        QTRY_COMPARE(w.State(), 0);
        QVERIFY(w.isRunning());
        QVERIFY(w.StopAndWait(30000));
    }

    void stopDuringHoldIsBounded()
    {
        CountingLoop w;
        w.Start();
        w.Pause();
        // A hold looks for the stop every 100 ms; one that waited for the next Start would never end.
        QVERIFY(w.StopAndWait(5000));
        QCOMPARE(w.State(), 1);
    }

    void wifiWorkerOfARecord()
    {
        gMobilePort = 0;
        auto *wifi = new QWifiCtrl(nullptr);
        QCOMPARE(gMobilePort.load(), 5005);
        QCOMPARE(wifi->CheckInterval(), 3000);
        QCOMPARE(wifi->thread(), static_cast<QThread *>(wifi)); // lives in its own thread
        QCOMPARE(wifi->State(), 1);
        wifi->Start();
        QCOMPARE(wifi->State(), 0);
        QVERIFY(Workers::RunningCount() >= 1);
        // The shutdown path stops every registered worker.
        QVERIFY(Workers::StopAll(2000));
        QVERIFY(!wifi->isRunning());
        QCOMPARE(wifi->State(), 1);
        delete wifi;
    }

    // The phone's upload port is the peer setting (the instrument's 5005 unless configured).
    void phonePortFollowsTheSetting()
    {
        PeerAddress::setOverride(Peer::PhonePort, QStringLiteral("6001"));
        {
            QWifiCtrl wifi(nullptr);
            QCOMPARE(gMobilePort.load(), 6001);
        }
        PeerAddress::setOverride(Peer::PhonePort, QString());
        QWifiCtrl wifi(nullptr);
        QCOMPARE(gMobilePort.load(), 5005);
    }

    void recordsShareOneRunningWorker()
    {
        int built = 0;
        CCtrlInfo::InstallWorkerFactory([&built] {
            ++built;
            auto *w = new QWifiCtrl(nullptr);
            w->Start();
            return w;
        });
        QVERIFY(gCtrlInfo.pWifiCtrl);
        QCOMPARE(gCtrlInfoBak.pWifiCtrl, gCtrlInfo.pWifiCtrl);
        // The upload item's record, its copies and the restores after a load all keep that worker.
        CCtrlInfo uploadItemRecord;
        QCOMPARE(uploadItemRecord.pWifiCtrl, gCtrlInfo.pWifiCtrl);
        gCtrlInfoBak = gCtrlInfo;
        uploadItemRecord = gCtrlInfo;
        gCtrlInfo = gCtrlInfoBak;
        QCOMPARE(gCtrlInfo.pWifiCtrl->State(), 0);
        QCOMPARE(built, 1);
        QCOMPARE(Workers::RunningCount(), 1);
        CCtrlInfo::RemoveWorkerFactory();
        QVERIFY(Workers::StopAll(2000));
        QCOMPARE(Workers::RunningCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWifiCtrl)
#include "tst_wifictrl.moc"

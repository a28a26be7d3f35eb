// The acquisition thread runs against the fake unit while the GUI side paints from the lists, pauses
// the thread and rebuilds the lists, as the sample and new-test buttons do. Built with
// ThreadSanitizer (tools/tsan-engine.sh) this shows any access that the lists' lock or the atomic
// words do not order; in any build it shows that no pass writes into freed or rebuilt lists.
#include "StepFixture.h"
#include "TestClock.h"
#include "acquisition/SampleProtocol.h"
#include "acquisition/engine/QueryThread.h"
#include "core/PeerAddress.h"
#include "core/TsanAnnotations.h"
#include "fakes/FakeAcquisitionUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

namespace {
class Receiver : public QObject
{
public:
    int events = 0;
    int paints = 0;
    bool event(QEvent *e) override
    {
        TsanAcquire(e);   // as the main window does: the thread released the event it posted
        if (e->type() == QEvent::Type(EVT_RUN_STATE) || e->type() == QEvent::Type(EVT_PROGRESS)) {
            ++events;
            (void)GetRunState();
            (void)gProgressValue.load();
            return true;
        }
        return QObject::event(e);
    }
    // What a view does after updateWaveData: read the current nodes and the channel waves.
    void paint()
    {
        SampleListsLocker lock;
        long sum = 0;
        for (int k = 0; k < kSectionCount; ++k) {
            if (CSampleDataList *list = gSampleData[k]) {
                for (int i = 0; i < list->SampleTotal; i += 7) {
                    if (const SampleNode *node = list->GetNode(i))
                        sum += node->SamData ? node->SamData[0] : 0;
                }
                if (const SampleNode *cur = list->GetCurNode())
                    sum += cur->ArrivalIndex + int(cur->Amplitude);
            }
            for (int i = 0; i < kChannelWaveLen; i += 64)
                sum += gChannelWave[k][i];
        }
        sum += gStepCount + gStoredSteps;
        ++paints;
        QVERIFY(sum >= 0);
    }
};
} // namespace

class TestEngineThreads : public QObject
{
    Q_OBJECT
private slots:
    void threadAgainstGuiRebuildingLists();
};

void TestEngineThreads::threadAgainstGuiRebuildingLists()
{
    // Ends of threads are awaited through the toolkit, which the sanitizer cannot see: the clock
    // outlives every thread of the test.
    static TestClock *clock = new TestClock;
    (void)clock;
    FakeAcquisitionUnit unit;
    QVERIFY(unit.listen(0, 0));
    PeerAddress::setOverride(Peer::UnitHost, "127.0.0.1");
    PeerAddress::setOverride(Peer::UnitPort, QString::number(unit.commandPort()));
    StepFixture fixture;
    gCtrlInfo.m_iWaveLen = 512;
    gCtrlInfo.m_bDigitalFilter = true;
    gEnhanceLevel[0] = 2;

    Receiver gui;
    QueryThread thread;
    thread.SetDlgMain(&gui);
    connect(&thread, &QueryThread::updateWaveData, &gui, [&gui] { gui.paint(); });
    connect(&thread, &QueryThread::HandleLeakPoint, &gui, [] { gLeakHandled = true; });
    connect(&thread, &QueryThread::QueryThreadFinish, &gui, [&thread] { thread.StopSample(false); });

    StepFixture::NewLists();
    SetRunState(RUN_START);
    thread.StartQuery();

    QElapsedTimer run;
    run.start();
    int heightCm = 0, rebuilds = 0;
    QElapsedTimer sinceRebuild;
    sinceRebuild.start();
    // Until the run has seen its rebuilds and paints (about 4 s on an idle machine); the minute is
    // only a backstop for a machine that gives this loop little time.
    while ((rebuilds < 16 || gui.paints <= 100 || gui.events == 0) && run.elapsed() < 60000) {
        heightCm = (heightCm + 3) % 2100;
        unit.setHeight(quint16(heightCm));
        QCoreApplication::processEvents();
        gui.paint();
        if (sinceRebuild.elapsed() > 250) {
            // The sample button: pause, then the lists are rebuilt for a new run and the thread resumed.
            thread.PauseSample();
            StepFixture::NewLists();
            heightCm = 0;
            unit.setHeight(0);
            SetRunState(rebuilds % 3 == 2 ? RUN_PREVIEW : RUN_START);
            thread.Resume();
            ++rebuilds;
            sinceRebuild.restart();
        }
        QThread::msleep(2);
    }
    thread.StopSample(true);
    QVERIFY(thread.wait(30000));
    // The loop's last act is this atomic store; reading it orders everything the loop did before
    // the fixture puts the record back.
    QVERIFY(!thread.IsRunning());
    QCoreApplication::processEvents();
    QVERIFY(rebuilds >= 16);
    QVERIFY(gui.paints > 100);
    QVERIFY(gui.events > 0);
    qInfo() << "rebuilds" << rebuilds << "paints" << gui.paints << "events" << gui.events;
    ShutdownSampleLink();
}

QTEST_GUILESS_MAIN(TestEngineThreads)
#include "tst_enginethreads.moc"

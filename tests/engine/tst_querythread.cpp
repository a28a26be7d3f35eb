// The run-state rules of the acquisition loop, driven pass by pass against the fake acquisition unit
// on loopback; the link watchdog and the pause rule with the thread itself.
#include "StepFixture.h"
#include "TestClock.h"
#include "acquisition/MyTcpSock.h"
#include "acquisition/SampleProtocol.h"
#include "acquisition/engine/LinkThread.h"
#include "acquisition/engine/QueryThread.h"
#include "core/TsanAnnotations.h"
#include "core/PeerAddress.h"
#include "fakes/FakeAcquisitionUnit.h"

#include <QCoreApplication>
#include <QMutex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <memory>

namespace {

class EventCounter : public QObject
{
public:
    int runState = 0, progress = 0;
    bool event(QEvent *e) override
    {
        TsanAcquire(e);   // as the main window does: the thread released the event it posted
        if (e->type() == QEvent::Type(EVT_RUN_STATE))
            ++runState;
        else if (e->type() == QEvent::Type(EVT_PROGRESS))
            ++progress;
        else
            return QObject::event(e);
        return true;
    }
};

struct Leak {
    int cur, expected;
};

} // namespace

class TestQueryThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pollSleep_data();
    void pollSleep();
    void delayMs();
    void linkPoller();
    void forcedHeightsAndClear();
    void startRules_data();
    void startRules();
    void firstStepMissedStaysUntilTheProbeIsBack();
    void autoRules_data();
    void autoRules();
    void fixedRules_data();
    void fixedRules();
    void missedStepWaitsAtMost30s();
    void dropBackDropsStepsAndReturnsToStart();
    void scriptedLift_data();
    void scriptedLift();
    void progressOnEveryPassWithAHeight();
    void unreadableAnswersAreReported_data();
    void unreadableAnswersAreReported();
    void watchdog_data();
    void watchdog();
    void listsRebuiltAfterPauseAreNotWritten();
    void stopEndsTheLoopWhereverItWaits_data();
    void stopEndsTheLoopWhereverItWaits();

private:
    void newTest(quint32 state);
    // Steps at 0 (start step) and every depth step up to lastMm, as a run would have stored them.
    void storedUpTo(int lastMm);
    void setHeight(int mm);
    QueryThread::Pass pass(int mm);

    TestClock *m_clock = nullptr;
    FakeAcquisitionUnit *m_unit = nullptr;
    StepFixture *m_fx = nullptr;
    QueryThread *m_q = nullptr;
    EventCounter *m_events = nullptr;
    QList<Leak> m_leaks;
    std::atomic<int> m_leakReports{0};
    std::atomic<bool> m_answerLeaks{true};
};

void TestQueryThread::initTestCase()
{
    m_clock = new TestClock;
    m_unit = new FakeAcquisitionUnit;
    QVERIFY(m_unit->listen(0, 0));
    PeerAddress::setOverride(Peer::UnitHost, "127.0.0.1");
    PeerAddress::setOverride(Peer::UnitPort, QString::number(m_unit->commandPort()));
    PeerAddress::setOverride(Peer::UnitProgramPort, QString::number(m_unit->programPort()));
    MakeSampleLink();
    QTRY_VERIFY(gSampleSock && gSampleSock->ConnectionState() == 3);
}

void TestQueryThread::cleanupTestCase()
{
    ShutdownSampleLink();
    delete m_unit;
    delete m_clock;
}

void TestQueryThread::init()
{
    m_unit->clearFaults();
    m_unit->clearLog();
    m_unit->setHeight(0);
    m_fx = new StepFixture;
    m_events = new EventCounter;
    m_q = new QueryThread;
    m_q->SetDlgMain(m_events);
    m_leaks.clear();
    m_leakReports = 0;
    m_answerLeaks = true;
    // As the main window does: take the missed step up at once (it runs queued in the GUI thread;
    // here the report arrives in the thread that runs the pass).
    connect(m_q, &QueryThread::HandleLeakPoint, this, [this](int cur, int expected) {
        m_leaks.append({cur, expected});
        ++m_leakReports;
        if (m_answerLeaks)
            gLeakHandled = true;
    }, Qt::DirectConnection);
    gCtrlInfo.m_iWaveLen = 512;   // short waves keep the passes quick
    ClearCurHeight();
    gWinchHeight = 0;
}

void TestQueryThread::cleanup()
{
    delete m_q;
    m_q = nullptr;
    delete m_events;
    delete m_fx;
}

void TestQueryThread::newTest(quint32 state)
{
    StepFixture::NewLists();
    gSendClear = false;
    gForceHeightZero = false;
    gForceHeightStep = false;
    SetRunState(state);
    m_q->ClearPauseAndStop();
    m_q->BeginRun();
}

void TestQueryThread::storedUpTo(int lastMm)
{
    std::vector<qint16> buf(size_t(6) * gCtrlInfo.m_iWaveLen, 2048);
    SampleListsLocker lock;
    const quint32 state = SetRunState(RUN_START);
    StoreSamples(buf.data(), int(buf.size()), 0, true);
    SetRunState(RUN_AUTO);
    for (int h = gCtrlInfo.m_iStep; h <= lastMm; h += gCtrlInfo.m_iStep)
        StoreSamples(buf.data(), int(buf.size()), h, false);
    SetRunState(state);
}

void TestQueryThread::setHeight(int mm)
{
    const int cm = mm / 10;
    if (gCtrlInfo.m_strLiftMode == QObject::tr("无线自动提升") || gCtrlInfo.m_strLiftMode == QObject::tr("手动提升"))
        gWinchHeight = cm;
    else if (gCtrlInfo.m_bTimedLift || gCtrlInfo.m_strLiftMode == QObject::tr("模拟提升"))
        SetCurHeight(cm);
    else
        m_unit->setHeight(quint16(cm));
}

QueryThread::Pass TestQueryThread::pass(int mm)
{
    setHeight(mm);
    const QueryThread::Pass result = m_q->RunPass();
    QCoreApplication::sendPostedEvents(m_events);
    return result;
}

void TestQueryThread::pollSleep_data()
{
    QTest::addColumn<quint32>("state");
    QTest::addColumn<bool>("sort");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<int>("ms");
    QTest::newRow("preview sorted") << RUN_PREVIEW << true << false << false << 2 << 8;
    QTest::newRow("start unsorted") << RUN_START << false << false << false << 2 << 20;
    QTest::newRow("auto sorted") << RUN_AUTO << true << false << false << 2 << 12;
    QTest::newRow("fixed unsorted") << RUN_FIXED << false << false << false << 2 << 32;
    QTest::newRow("ready") << (RUN_READY | RUN_SUB_PAUSED) << true << false << false << 2 << 15;
    QTest::newRow("auto traced") << RUN_AUTO << true << true << false << 2 << 120;
    QTest::newRow("auto traced, dialog open") << RUN_AUTO << true << true << true << 2 << 12;
    QTest::newRow("missed step") << (RUN_AUTO | RUN_SUB_LEAK) << true << false << false << 2 << 42;
    QTest::newRow("missed step, mode 3") << (RUN_FIXED | RUN_SUB_LEAK) << true << false << false << 3 << 62;
}

void TestQueryThread::pollSleep()
{
    QFETCH(quint32, state);
    QFETCH(bool, sort);
    QFETCH(bool, debug);
    QFETCH(bool, dialog);
    QFETCH(int, displayMode);
    QFETCH(int, ms);
    CCtrlInfo info;
    info.m_bSortChannels = sort;
    info.m_bDebug = debug;
    info.m_bDlgOpen = dialog;
    info.m_iDisplayMode = displayMode;
    QCOMPARE(QueryThread::PollSleepMs(state, info), ms);
    QCOMPARE(QueryThread::HalfStep(100), 50);
    QCOMPARE(QueryThread::StepWindow(100), 300);
    QCOMPARE(QueryThread::StepWindow(1000), 500);
}

void TestQueryThread::delayMs()
{
    const qint64 t0 = m_clock->monotonicMs();
    DelayMs(0, 1);
    DelayMs(-5, 0);
    QVERIFY(m_clock->monotonicMs() - t0 < 50);
    DelayMs(250, 1);
    QVERIFY(m_clock->monotonicMs() - t0 >= 250);
    bool fired = false;
    QTimer::singleShot(0, this, [&fired] { fired = true; });
    const qint64 t1 = m_clock->monotonicMs();
    DelayMs(150, 0);   // keeps the calling thread's events going
    QVERIFY(fired);
    QVERIFY(m_clock->monotonicMs() - t1 >= 150);
    QElapsedTimer real;
    real.start();
    DelayMs(5, 2);
    QVERIFY(real.elapsed() >= 4);
}

void TestQueryThread::linkPoller()
{
    LinkThread poller;
    QVERIFY(!poller.IsRunning());
    m_unit->clearLog();
    poller.Start();
    QVERIFY(m_unit->waitForRequests('A', 5, 30000));
    QVERIFY(poller.IsRunning());
    poller.Stop();
    QVERIFY(poller.wait(30000));
    QVERIFY(!poller.IsRunning());
}

void TestQueryThread::forcedHeightsAndClear()
{
    newTest(RUN_START);
    gForceHeightZero = true;
    gSendClear = true;
    m_unit->clearLog();
    QCOMPARE(pass(160), QueryThread::Pass::Done);   // taken as the start point
    QCOMPARE(GetRunState(), RUN_START);
    QVERIFY(!gForceHeightZero);
    QVERIFY(!gSendClear);
    QCOMPARE(m_unit->requestCount('C'), 1);
    QCOMPARE(m_unit->requestCount('S'), 1);
    QVERIFY(m_leaks.isEmpty());
    QCOMPARE(pass(160), QueryThread::Pass::Done);   // the flags are used once
    QCOMPARE(GetRunState(), RUN_AUTO | RUN_SUB_LEAK);
    QCOMPARE(m_unit->requestCount('C'), 1);

    SetRunState(RUN_AUTO);
    gForceHeightStep = true;
    QCOMPARE(pass(100), QueryThread::Pass::Done);
    QVERIFY(!gForceHeightStep);
}

void TestQueryThread::startRules_data()
{
    QTest::addColumn<bool>("autoRecord");
    QTest::addColumn<int>("height");
    QTest::addColumn<quint32>("state");
    QTest::addColumn<int>("leaks");
    QTest::addColumn<int>("runStateEvents");
    QTest::newRow("40 mm: still at the start") << true << 40 << RUN_START << 0 << 0;
    QTest::newRow("120 mm: recording") << true << 120 << RUN_AUTO << 0 << 1;
    QTest::newRow("160 mm: first step missed") << true << 160 << (RUN_AUTO | RUN_SUB_LEAK) << 1 << 1;
    QTest::newRow("fixed, 120 mm") << false << 120 << RUN_FIXED << 0 << 1;
    QTest::newRow("fixed, 160 mm") << false << 160 << (RUN_FIXED | RUN_SUB_LEAK) << 1 << 1;
}

void TestQueryThread::startRules()
{
    QFETCH(bool, autoRecord);
    QFETCH(int, height);
    QFETCH(quint32, state);
    QFETCH(int, leaks);
    QFETCH(int, runStateEvents);
    gCtrlInfo.m_bAutoRecord = autoRecord;
    newTest(RUN_START);
    QSignalSpy caption(m_q, &QueryThread::BtnTextByState);
    QCOMPARE(pass(0), QueryThread::Pass::Done);   // the start step
    m_unit->clearLog();
    QCOMPARE(pass(height), QueryThread::Pass::Done);
    QCOMPARE(GetRunState(), state);
    QCOMPARE(m_leaks.size(), leaks);
    if (leaks)
        QCOMPARE(m_leaks[0].expected, 100);
    QCOMPARE(m_events->runState, runStateEvents);
    QCOMPARE(caption.size(), runStateEvents);
    if (runStateEvents)
        QCOMPARE(caption.at(0).at(0).toUInt(), RunFamily(state));
    // Only at the start point are waves taken (and kept as the start step).
    QCOMPARE(m_unit->requestCount('S'), height <= 50 ? 1 : 0);
    QCOMPARE(gSampleData[0]->SampleTotal, 1);
    const QueryThread::Loop v = m_q->LoopState();
    QCOMPARE(v.e, 100);
    QCOMPARE(v.l, 0);
}

// A test resumed with the probe already past its first step (it was started paused while the winch
// lowered): the missed point stays until the probe is back at the step, reported once, and then the
// step is taken.
void TestQueryThread::firstStepMissedStaysUntilTheProbeIsBack()
{
    newTest(RUN_START);
    gForceHeightZero = true;   // as the new-test button leaves them
    gForceHeightStep = true;
    QSignalSpy over(m_q, &QueryThread::HandleQuitLeakPoint);
    QCOMPARE(pass(0), QueryThread::Pass::Done);   // the start step
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(pass(1040), QueryThread::Pass::Done);
        QCOMPARE(GetRunState(), RUN_AUTO | RUN_SUB_LEAK);
    }
    QCOMPARE(over.size(), 0);
    QCOMPARE(m_leaks.size(), 1);
    QCOMPARE(pass(110), QueryThread::Pass::Done);
    QCOMPARE(GetRunState(), RUN_AUTO);
    QCOMPARE(over.size(), 1);
    QCOMPARE(pass(110), QueryThread::Pass::Done);
    QCOMPARE(gSampleData[0]->SampleTotal, 2);
    QCOMPARE(m_leaks.size(), 1);
}

void TestQueryThread::autoRules_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("liftMode");
    QTest::addColumn<bool>("autoFill");
    QTest::addColumn<int>("lastAutoFill");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("missed");
    QTest::addColumn<int>("nextExpected");

    const QString automatic = QObject::tr("自动提升");
    QTest::newRow("460: due, stored at 500") << 100 << automatic << true << 0 << 460 << true << false << 600;
    QTest::newRow("790: still inside T") << 100 << automatic << true << 0 << 790 << true << false << 600;
    QTest::newRow("810: passed, filled") << 100 << automatic << true << 0 << 810 << true << false << 600;
    QTest::newRow("810: passed, not filled") << 100 << automatic << false << 0 << 810 << false << false << 600;
    QTest::newRow("810 after 400 was passed") << 100 << automatic << true << 400 << 810 << false << true << 500;
    QTest::newRow("step 250, 810: missed") << 250 << automatic << true << 0 << 810 << false << true << 500;
    QTest::newRow("430: not yet due") << 100 << automatic << true << 0 << 430 << false << false << 500;
    QTest::newRow("timed lifting never misses") << 100 << QObject::tr("手动(4s/m)") << true << 400 << 5000 << true
                                                << false << 600;
    QTest::newRow("simulated lifting never misses") << 100 << QObject::tr("模拟提升") << true << 400 << 5000
                                                    << true << false << 600;
}

void TestQueryThread::autoRules()
{
    QFETCH(int, step);
    QFETCH(QString, liftMode);
    QFETCH(bool, autoFill);
    QFETCH(int, lastAutoFill);
    QFETCH(int, height);
    QFETCH(bool, stored);
    QFETCH(bool, missed);
    QFETCH(int, nextExpected);
    gCtrlInfo.m_iStep = step;
    gCtrlInfo.m_strLiftMode = liftMode;
    gCtrlInfo.m_bTimedLift = liftMode != QObject::tr("自动提升");
    newTest(RUN_AUTO);
    storedUpTo(500 - step);
    gAutoFill = autoFill;
    QueryThread::Loop v = m_q->LoopState();
    v.e = 500;
    v.l = 500 - step;
    v.lastAutoFill = lastAutoFill;
    m_q->SetLoopState(v);
    const int before = gSampleData[0]->SampleTotal;

    QCOMPARE(pass(height), QueryThread::Pass::Done);
    QCOMPARE(gSampleData[0]->SampleTotal, before + (stored ? 1 : 0));
    if (stored)
        QVERIFY(std::fabs(gSampleData[0]->GetCurNode()->Depth - 19.5f) < 1e-4);
    QCOMPARE(GetRunState(), missed ? (RUN_AUTO | RUN_SUB_LEAK) : RUN_AUTO);
    QCOMPARE(m_leaks.size(), missed ? 1 : 0);
    if (missed) {
        QCOMPARE(m_leaks[0].cur, height);
        QCOMPARE(m_leaks[0].expected, 500);
    }
    QCOMPARE(m_q->LoopState().e, nextExpected);
    QCOMPARE(m_events->runState, 0);
}

void TestQueryThread::fixedRules_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("missed");
    QTest::addColumn<int>("samples");   // 'S' requests: waves are taken only when a step is due
    QTest::newRow("430: waiting") << 430 << false << false << 0;
    QTest::newRow("460: due") << 460 << true << false << 1;
    QTest::newRow("790: due") << 790 << true << false << 1;
    QTest::newRow("810: missed") << 810 << false << true << 0;
}

void TestQueryThread::fixedRules()
{
    QFETCH(int, height);
    QFETCH(bool, stored);
    QFETCH(bool, missed);
    QFETCH(int, samples);
    gCtrlInfo.m_bAutoRecord = false;
    newTest(RUN_FIXED);
    storedUpTo(400);
    QueryThread::Loop v = m_q->LoopState();
    v.e = 500;
    v.l = 400;
    m_q->SetLoopState(v);
    m_unit->clearLog();
    QCOMPARE(pass(height), QueryThread::Pass::Done);
    QCOMPARE(m_unit->requestCount('S'), samples);
    QCOMPARE(gSampleData[0]->SampleTotal, stored ? 6 : 5);
    QCOMPARE(GetRunState(), missed ? (RUN_FIXED | RUN_SUB_LEAK) : RUN_FIXED);
    QCOMPARE(m_leaks.size(), missed ? 1 : 0);

    if (missed) {
        // Back within t of the expected step: the missed step is over.
        QSignalSpy over(m_q, &QueryThread::HandleQuitLeakPoint);
        QCOMPARE(pass(530), QueryThread::Pass::Done);
        QCOMPARE(over.size(), 1);
        QCOMPARE(GetRunState(), RUN_FIXED);
    }
}

void TestQueryThread::missedStepWaitsAtMost30s()
{
    newTest(RUN_AUTO);
    storedUpTo(400);
    QueryThread::Loop v = m_q->LoopState();
    v.e = 500;
    v.l = 400;
    v.lastAutoFill = 400;
    m_q->SetLoopState(v);
    m_answerLeaks = false;   // nobody takes the missed step up
    const qint64 t0 = m_clock->monotonicMs();
    QCOMPARE(pass(900), QueryThread::Pass::Done);
    const qint64 waited = m_clock->monotonicMs() - t0;
    QVERIFY2(waited >= 30000 && waited < 32000, qPrintable(QString::number(waited)));
    QVERIFY(!gLeakHandled);

    // While it is pending, the current and expected heights are reported; nothing is stored.
    QSignalSpy heights(m_q, &QueryThread::HandleCurHeightLeakPoint);
    QCOMPARE(pass(900), QueryThread::Pass::Done);
    QCOMPARE(heights.size(), 1);
    QCOMPARE(heights.at(0).at(0).toInt(), 900);
    QCOMPARE(heights.at(0).at(1).toInt(), 500);
    QCOMPARE(gSampleData[0]->SampleTotal, 5);
}

void TestQueryThread::dropBackDropsStepsAndReturnsToStart()
{
    newTest(RUN_AUTO);
    storedUpTo(500);
    QueryThread::Loop v = m_q->LoopState();
    v.e = 600;
    v.l = 500;
    m_q->SetLoopState(v);
    QCOMPARE(gSampleData[0]->SampleTotal, 6);

    QCOMPARE(pass(380), QueryThread::Pass::Done);   // below 500: that step goes
    QCOMPARE(gSampleData[0]->SampleTotal, 5);
    QCOMPARE(m_q->LoopState().l, 400);
    QCOMPARE(m_q->LoopState().e, 500);
    QCOMPARE(GetRunState(), RUN_AUTO);

    QCOMPARE(pass(400), QueryThread::Pass::Done);   // back at the last step: stored again
    QCOMPARE(gSampleData[0]->SampleTotal, 5);
    QVERIFY(std::fabs(gSampleData[0]->GetCurNode()->Depth - 19.6f) < 1e-4);

    QCOMPARE(pass(20), QueryThread::Pass::Done);    // driven back to the start
    QCOMPARE(GetRunState(), RUN_START);
    for (int k = 0; k < kSectionCount; ++k) {
        QCOMPARE(gSampleData[k]->SampleTotal, 1);
        QCOMPARE(gSampleData[k]->GetCurNode(), gSampleData[k]->HeadNode);
    }
    QCOMPARE(gStoredSteps.load(), 1);

    QCOMPARE(pass(20), QueryThread::Pass::Done);    // the start step is kept current
    QCOMPARE(gSampleData[0]->SampleTotal, 1);
    QCOMPARE(pass(120), QueryThread::Pass::Done);
    QCOMPARE(GetRunState(), RUN_AUTO);
    QCOMPARE(m_events->runState, 1);
    QCOMPARE(pass(120), QueryThread::Pass::Done);
    QCOMPARE(gSampleData[0]->SampleTotal, 2);
    QCOMPARE(gSampleData[0]->GetNode(1), gSampleData[0]->HeadNode->Next);
}

void TestQueryThread::scriptedLift_data()
{
    QTest::addColumn<float>("holeDepth");
    QTest::addColumn<bool>("autoRecord");
    QTest::addColumn<int>("sampleDown");
    QTest::addColumn<QString>("liftMode");
    QTest::addColumn<int>("steps");

    const QString automatic = QObject::tr("自动提升");
    QTest::newRow("automatic, 20 m") << 20.0f << true << 0 << automatic << 201;
    QTest::newRow("automatic, 20.05 m") << 20.05f << true << 0 << automatic << 202;
    QTest::newRow("fixed, 20 m") << 20.0f << false << 0 << automatic << 201;
    QTest::newRow("fixed, 20.05 m") << 20.05f << false << 0 << automatic << 202;
    QTest::newRow("lowering, 20 m") << 20.0f << true << 1 << automatic << 201;
    QTest::newRow("winch height, 20 m") << 20.0f << true << 0 << QObject::tr("无线自动提升") << 201;
    QTest::newRow("simulated, 20 m") << 20.0f << true << 0 << QObject::tr("模拟提升") << 201;
}

void TestQueryThread::scriptedLift()
{
    QFETCH(float, holeDepth);
    QFETCH(bool, autoRecord);
    QFETCH(int, sampleDown);
    QFETCH(QString, liftMode);
    QFETCH(int, steps);
    gCtrlInfo.m_fHoleDepth = gCtrlInfo.m_fPipeDepth = holeDepth;
    gCtrlInfo.m_bAutoRecord = autoRecord;
    gCtrlInfo.m_iSampleDown = sampleDown;
    gCtrlInfo.m_strLiftMode = liftMode;
    gCtrlInfo.m_bTimedLift = liftMode == QObject::tr("模拟提升");
    gCtrlInfo.m_bDigitalFilter = true;
    newTest(RUN_START);
    gSendClear = true;   // as the new-test button leaves it
    QSignalSpy finished(m_q, &QueryThread::QueryThreadFinish);

    const int endMm = int(std::lround(holeDepth * 1000.0f));
    for (int h = 0; h <= endMm; h += 50)
        QCOMPARE(pass(h), QueryThread::Pass::Done);
    QCOMPARE(GetRunState(), autoRecord ? RUN_AUTO_END : RUN_FIXED_END);
    QVERIFY(m_leaks.isEmpty());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(pass(endMm), QueryThread::Pass::Done);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QVERIFY(m_q->IsPaused());
    QCOMPARE(pass(endMm), QueryThread::Pass::Abandoned);   // paused until the main window acts
    m_q->ClearPauseAndStop();
    QCOMPARE(pass(endMm), QueryThread::Pass::Done);
    QCOMPARE(finished.size(), 1);   // the end is declared once
    QCOMPARE(m_events->runState, 1);   // only for leaving the start point, not for the end

    for (int k = 0; k < kSectionCount; ++k) {
        CSampleDataList *list = gSampleData[k];
        QCOMPARE(list->SampleTotal, steps);
        for (int i = 0; i < steps; ++i) {
            const int heightMm = std::min(i * 100, endMm);
            const float depth = sampleDown ? heightMm / 1000.0f : holeDepth - heightMm / 1000.0f;
            const SampleNode *node = list->GetNode(i);
            QVERIFY(node && node->SamData);
            QVERIFY2(std::fabs(node->Depth - depth) < 1e-3,
                     qPrintable(QString("section %1 step %2: %3 instead of %4").arg(k).arg(i).arg(node->Depth).arg(depth)));
        }
    }
    QCOMPARE(gStepCount.load(), steps);
    QCOMPARE(gOrgSampleData[0]->SampleTotal, steps);
}

void TestQueryThread::unreadableAnswersAreReported_data()
{
    const int n = QueryThread::kUnreadableLimit;
    QTest::addColumn<quint32>("state");
    QTest::addColumn<QList<int>>("failures");   // failed wave answers before each pass's good one
    QTest::addColumn<QList<int>>("reports");
    QTest::addColumn<int>("steps");   // steps the lists count after the passes
    QTest::newRow("at the bound") << RUN_START << QList<int>{n} << QList<int>{n} << 1;
    QTest::newRow("below it") << RUN_START << QList<int>{n - 1} << QList<int>{} << 1;
    QTest::newRow("again at each bound") << RUN_START << QList<int>{2 * n + 1} << QList<int>{n, 2 * n} << 1;
    QTest::newRow("recording automatically") << RUN_AUTO << QList<int>{n} << QList<int>{n} << 7;
    QTest::newRow("counted from the last answer read") << RUN_START << QList<int>{n - 1, n - 1} << QList<int>{} << 1;
    QTest::newRow("no test running") << RUN_PREVIEW << QList<int>{n} << QList<int>{} << 0;
}

void TestQueryThread::unreadableAnswersAreReported()
{
    QFETCH(quint32, state);
    QFETCH(QList<int>, failures);
    QFETCH(QList<int>, reports);
    QFETCH(int, steps);
    gCtrlInfo.m_iStep = 100;
    gCtrlInfo.m_strLiftMode = QObject::tr("自动提升");
    gCtrlInfo.m_bTimedLift = false;
    newTest(state);
    if (state == RUN_AUTO) {
        storedUpTo(500);
        QueryThread::Loop v = m_q->LoopState();
        v.e = 600;
        v.l = 500;
        m_q->SetLoopState(v);
    }
    QSignalSpy told(m_q, &QueryThread::SampleAnswersUnreadable);
    for (int f : failures) {
        m_unit->setFault('S', UnitFault::WrongMagic, 0, f);
        // The pass waits for an answer it can read, however many fail before it.
        QCOMPARE(pass(state == RUN_AUTO ? 600 : 0), QueryThread::Pass::Done);
    }
    QList<int> got;
    for (const QList<QVariant> &args : told)
        got << args.at(0).toInt();
    QCOMPARE(got, reports);
    SampleListsLocker lock;
    QCOMPARE(gSampleData[0]->SampleTotal, steps);
}

void TestQueryThread::progressOnEveryPassWithAHeight()
{
    newTest(RUN_START);
    m_unit->setHeight(0, 37);
    QCOMPARE(m_q->RunPass(), QueryThread::Pass::Done);
    QCoreApplication::sendPostedEvents(m_events);
    QCOMPARE(gProgressValue.load(), 37);
    QCOMPARE(m_events->progress, 1);
    m_unit->setFault('B', UnitFault::StatusZero, 0, 1);   // this pass ends before the height
    QCOMPARE(m_q->RunPass(), QueryThread::Pass::Abandoned);
    QCoreApplication::sendPostedEvents(m_events);
    QCOMPARE(m_events->progress, 1);
    m_unit->setFault('H', UnitFault::StatusZero, 0, 3);   // retried until the height comes
    QCOMPARE(m_q->RunPass(), QueryThread::Pass::Done);
    QCoreApplication::sendPostedEvents(m_events);
    QCOMPARE(m_events->progress, 2);
    QCOMPARE(m_events->runState, 0);
    // The null receiver is allowed: nothing is posted.
    m_q->SetDlgMain(nullptr);
    QCOMPARE(m_q->RunPass(), QueryThread::Pass::Done);
}

void TestQueryThread::watchdog_data()
{
    // dropsAfterRelink: how many re-linked connections the unit closes again at their first request.
    // downFor: virtual time (ms after the drop) over which the link must show down; upBy: by when it
    // must be up again (the first answer over a new connection).
    QTest::addColumn<int>("dropsAfterRelink");
    QTest::addColumn<int>("relinks");
    QTest::addColumn<qint64>("downFor");
    QTest::addColumn<qint64>("upBy");
    QTest::newRow("one drop, unit back at once") << 0 << 1 << qint64(5900) << qint64(13000);
    QTest::newRow("every new connection dropped twice") << 2 << 3 << qint64(5900 + 2 * 5900) << qint64(13000 + 2 * 12400);
}

void TestQueryThread::watchdog()
{
    QFETCH(int, dropsAfterRelink);
    QFETCH(int, relinks);
    QFETCH(qint64, downFor);
    QFETCH(qint64, upBy);
    struct Report {
        bool linked;
        qint64 at;
    };
    // Engine time only: the watchdog's periods and the re-links are counted in the loop's own
    // sleeps, whatever the machine's load makes of them in real time.
    m_clock->setVirtual(true);
    const auto realAgain = qScopeGuard([this] {
        m_q->StopSample(true);
        m_q->wait(10000);
        m_clock->setVirtual(false);
    });
    QMutex lock;
    QList<Report> reports;
    connect(m_q, &QueryThread::ConnectStateChanged, this, [&] {
        QMutexLocker l(&lock);
        reports.append({m_q->IsLinked(), m_clock->monotonicMs()});
    }, Qt::DirectConnection);
    newTest(RUN_READY | RUN_SUB_PAUSED);
    m_q->StartQuery();
    m_q->PauseSample();   // idles: 'P' and 'A' every 50 ms
    // The thread says it is linked before it reports so: the first link's report is in before the
    // reports are cleared.
    const auto reported = [&] {
        QMutexLocker l(&lock);
        return reports;
    };
    QTRY_VERIFY_WITH_TIMEOUT(m_q->IsLinked() && !reported().isEmpty() && reported().last().linked, 30000);
    {
        QMutexLocker l(&lock);
        reports.clear();
    }

    // The unit closes the connection at the next request, and each re-linked one as often as the
    // row says; then it answers again.
    m_unit->setFault('P', UnitFault::Disconnect, 0, 1 + dropsAfterRelink);
    const qint64 dropFrom = m_clock->monotonicMs();
    const int connections = m_unit->connectionCount();
    QList<qint64> relinkTimes;
    QTRY_VERIFY_WITH_TIMEOUT(!m_q->IsLinked(), 30000);
    // A generous bound in rounds of this poll; the engine's time is what the checks below measure.
    for (int i = 0; i < 100000 && !m_q->IsLinked(); ++i) {
        QTest::qWait(2);
        if (m_unit->connectionCount() > connections + relinkTimes.size())
            relinkTimes.append(m_clock->monotonicMs() - dropFrom);
    }
    QVERIFY(m_q->IsLinked());
    if (m_unit->connectionCount() > connections + relinkTimes.size())
        relinkTimes.append(m_clock->monotonicMs() - dropFrom);
    QCOMPARE(relinkTimes.size(), relinks);

    // Again the report is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(!reported().isEmpty() && reported().last().linked, 30000);
    const QList<Report> seen = reported();
    // Down from the drop (found at the next request, not only by the watchdog) through every
    // re-link, up once after the first answer over the last connection: one report each way.
    QCOMPARE(seen.size(), 2);
    QVERIFY(!seen[0].linked);
    QVERIFY2(seen[0].at - dropFrom < 600, qPrintable(QString::number(seen[0].at - dropFrom)));
    QVERIFY(seen[1].linked);
    const qint64 upAt = seen[1].at - dropFrom;
    QString times;
    for (qint64 t : relinkTimes)
        times += QString::number(t) + QLatin1Char(' ');
    QVERIFY2(upAt >= downFor && upAt <= upBy, qPrintable(QString::number(upAt) + QStringLiteral(" after re-links at ") + times));
    // (the re-links are seen by polling here, a little after they happen)
    QVERIFY(upAt >= relinkTimes.last() - 500);
    // The re-links keep the watchdog's pace: each one a whole quiet period after the last bytes
    // (an answer that came over a connection before it was dropped again puts it off by a period).
    QVERIFY2(relinkTimes[0] >= 5900 && relinkTimes[0] <= 12300, qPrintable(QString::number(relinkTimes[0])));
    for (int i = 1; i < relinkTimes.size(); ++i) {
        const qint64 gap = relinkTimes[i] - relinkTimes[i - 1];
        QVERIFY2(gap >= 5900 && gap <= 12400, qPrintable(QString::number(gap)));
    }
    m_q->StopSample(true);
    QVERIFY(m_q->wait(30000));
    QVERIFY(!m_q->IsRunning());
}

void TestQueryThread::listsRebuiltAfterPauseAreNotWritten()
{
    newTest(RUN_PREVIEW);
    QueryThread &q = *m_q;
    std::unique_ptr<SampleListsLocker> gui(new SampleListsLocker);   // a paint in progress
    m_unit->clearLog();
    q.StartQuery();
    // The loop has its waves and now waits for the lists.
    QVERIFY(m_unit->waitForRequests('S', 1, 30000));
    // A moment for the loop to reach the lists' lock: a busy machine may pause it before, which
    // tries the plainer case and fails nothing sound.
    QTest::qWait(50);
    q.PauseSample();
    // The GUI rebuilds the lists right after the pause, as the sample button does.
    StepFixture::NewLists();
    CSampleDataList *fresh = gSampleData[0];
    const int idleRounds = m_unit->requestCount('A');
    gui.reset();
    // The loop idles again (its info requests come): the pass that was under way is over.
    QTRY_VERIFY_WITH_TIMEOUT(m_unit->requestCount('A') >= idleRounds + 2, 30000);
    {
        SampleListsLocker lock;
        QCOMPARE(gSampleData[0], fresh);
        for (int k = 0; k < kSectionCount; ++k) {
            QCOMPARE(gSampleData[k]->SampleTotal, 0);
            const SampleNode *head = gSampleData[k]->HeadNode;
            QVERIFY(head && head->SamData);
            QCOMPARE(int(head->SamData[0]), 2048);   // still the pre-allocated mid-scale wave
        }
    }
    q.StopSample(true);
    QVERIFY(q.wait(30000));
}

void TestQueryThread::stopEndsTheLoopWhereverItWaits_data()
{
    QTest::addColumn<int>("where");
    QTest::newRow("paused") << 0;
    QTest::newRow("paused, unit silent") << 1;
    QTest::newRow("link down") << 2;
    QTest::newRow("waves not coming") << 3;
    QTest::newRow("waiting for the missed-step handler") << 4;
}

void TestQueryThread::stopEndsTheLoopWhereverItWaits()
{
    QFETCH(int, where);
    // Real time: the thread waits as it does on the instrument, where the main window's quit gives
    // it half a second after StopSample.
    EngineClock::setInstance(nullptr);
    const auto restore = qScopeGuard([this] {
        EngineClock::setInstance(m_clock);
        m_unit->clearFaults();
        ReLink();
    });
    m_answerLeaks = false;
    gCtrlInfo.m_bAutoRecord = true;
    m_unit->clearLog();
    switch (where) {
    case 0:
    case 1:
        newTest(RUN_READY | RUN_SUB_PAUSED);
        m_q->StartQuery();
        m_q->PauseSample();
        QVERIFY(m_unit->waitForRequests('A', 2, 30000));
        if (where == 1) {
            m_unit->setFault('P', UnitFault::Silent);
            m_unit->setFault('A', UnitFault::Silent);
            QTest::qWait(700);   // inside an unanswered request
        }
        break;
    case 2:
        newTest(RUN_PREVIEW);
        m_unit->setFault('F', UnitFault::Disconnect);
        m_q->StartQuery();
        QVERIFY(m_unit->waitForRequests('F', 1, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(gSampleSock->ConnectionState() != 3, 30000);
        QTest::qWait(200);   // retrying 'F' on a closed link
        break;
    case 3:
        newTest(RUN_PREVIEW);
        m_unit->setFault('S', UnitFault::Silent);
        m_q->StartQuery();
        QVERIFY(m_unit->waitForRequests('S', 2, 30000));
        break;
    case 4:
        newTest(RUN_START);
        m_unit->setHeight(16);   // 160 mm: past the first step at once
        m_q->StartQuery();
        QTRY_VERIFY_WITH_TIMEOUT(m_leakReports > 0, 30000);
        QTest::qWait(200);
        break;
    }
    QVERIFY(m_q->IsRunning());
    m_q->StopSample(true);
    // Half a second on an idle machine (at most one answer window); a busy one stretches it.
    QVERIFY(m_q->wait(10000));
    QVERIFY(!m_q->IsRunning());
}

QTEST_GUILESS_MAIN(TestQueryThread)
#include "tst_querythread.moc"

#include "acquisition/engine/QueryThread.h"

#include "acquisition/AppModel.h"
#include "acquisition/MyTcpSock.h"
#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "acquisition/engine/AcqStep.h"
#include "acquisition/engine/EngineClock.h"
#include "acquisition/engine/EngineLog.h"
#include "acquisition/engine/LoopFlags.h"
#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "core/SampleDataList.h"
#include "core/TsanAnnotations.h"

#include <QCoreApplication>
#include <QEvent>

#include <cmath>
#include <random>

std::atomic<int> gProgressValue{0};
std::atomic<bool> gSendClear{false};
std::atomic<bool> gForceHeightZero{false};
std::atomic<bool> gForceHeightStep{false};
std::atomic<bool> gFinishSignalled{false};
std::atomic<bool> gRunFinished{false};
std::atomic<bool> gLeakHandled{false};
std::atomic<bool> gAutoFill{false};
qint16 *gSampleBuf = nullptr;
int gSampleBufLen = 0;

namespace {
// The test-parameter dialog's save may change these words in any state in which the thread polls:
// read under the acquisition lock.
int Step()
{
    int step = 1;
    WithAcquisitionLock([&step] { step = gCtrlInfo.m_iStep; });
    return qMax(1, step);
}
float HoleDepthMm()
{
    float depth = 0.0f;
    WithAcquisitionLock([&depth] { depth = gCtrlInfo.m_fHoleDepth; });
    return 1000.0f * depth;
}
QString LiftMode()
{
    QString mode;
    WithAcquisitionLock([&mode] { mode = gCtrlInfo.m_strLiftMode; });
    return mode;
}
} // namespace

QueryThread::QueryThread()
{
    m_linkTime = EngineClock::instance()->monotonicMs();
    std::fill(&gChannelWave[0][0], &gChannelWave[0][0] + 5 * kChannelWaveLen, quint16(0));
}

QueryThread::~QueryThread()
{
    m_bPause = true;
    m_bStop = true;
    if (!wait(3000) || m_bRunning)
        qCWarning(lcEngine) << "QueryThread: the loop did not end in time";
}

void QueryThread::StartQuery()
{
    m_bPause = false;
    m_bStop = false;
    if (m_bRunning.exchange(true))
        return;
    if (isRunning())
        wait(1000);   // a run that has just left its loop
    if (!isRunning())
        start(QThread::InheritPriority);
}

void QueryThread::Resume() { m_bPause = false; }

void QueryThread::PauseSample()
{
    SendStopCmd(false);
    m_bPause = true;
    {
        // A pass that was filing waves when the flag was set finishes first; later ones see the flag.
        SampleListsLocker sync(2000);
    }
    emit HandleQuitLeakPoint();
}

void QueryThread::StopSample(bool stop)
{
    SendStopCmd(stop);
    m_bPause = true;
    m_bStop = stop;
    {
        SampleListsLocker sync(2000);
    }
    emit HandleQuitLeakPoint();
    SendStopCmd(stop);
}

int QueryThread::PollSleepMs(quint32 runState, const CCtrlInfo &info)
{
    return PollSleepMs(runState, info, LiveWords::Of(info));
}

int QueryThread::PollSleepMs(quint32 runState, const CCtrlInfo &info, const LiveWords &live)
{
    const int b = info.m_bDebug && !live.dlgOpen ? 10 : 1;
    int ms;
    switch (RunFamily(runState)) {
    case RUN_PREVIEW:
    case RUN_START:
        ms = (info.m_bSortChannels ? 8 : 20) * b;
        break;
    case RUN_AUTO:
    case RUN_FIXED:
        ms = (info.m_bSortChannels ? 12 : 32) * b;
        break;
    default:
        ms = 15 * b;
        break;
    }
    if ((runState & RUN_SUB_MASK) == RUN_SUB_LEAK)
        ms += live.displayMode == 3 ? 50 : 30;
    return ms;
}

bool QueryThread::Simulated() const { return LiftMode() == QObject::tr("模拟提升"); }

bool QueryThread::WinchHeight() const
{
    const QString mode = LiftMode();
    return mode == QObject::tr("无线自动提升") || mode == QObject::tr("手动提升");
}

bool QueryThread::TimedLift() const
{
    const QString mode = LiftMode();
    return mode == QObject::tr("手动(4s/m)") || mode == QObject::tr("手动(6s/m)") || Simulated();
}

bool QueryThread::GetHeight(int &heightCm, int &secondCm)
{
    if (WinchHeight()) {
        heightCm = gWinchHeight;
        secondCm = 0;
        return true;
    }
    if (Simulated()) {
        heightCm = GetCurHeight();
        secondCm = 0;
        return true;
    }
    quint16 height = 0, second = 0;
    const quint8 status = GetSampleHeightSock(height, second, gCtrlInfo.m_bTimedLift, GetRunState());
    heightCm = height;
    secondCm = second;
    return status != 0;
}

bool QueryThread::GetSamples(int &heightCm)
{
    bool ok;
    if (Simulated()) {
        std::minstd_rand rng(quint32(EngineClock::instance()->epochMs()));
        rng();
        rng();
        for (int i = 0; i < gSampleBufLen; ++i)
            gSampleBuf[i] = qint16(rng() % 2000);
        heightCm = GetCurHeight();
        ok = true;
    } else {
        quint16 height = 0;
        bool initialised = false;
        const int bytes = 2 * gSampleBufLen;
        ok = ReadSampleDataSock(quint16(bytes), gSampleBuf, height, gCtrlInfo.m_bTimedLift, initialised, bytes)
             != 0;
        heightCm = height;
    }
    if (WinchHeight())
        heightCm = gWinchHeight;
    CheckLink();
    return ok;
}

QueryThread::Got QueryThread::Acquire()
{
    EngineClock *clock = EngineClock::instance();
    for (;;) {
        int heightCm = 0;
        if (GetSamples(heightCm)) {
            m_failedSamples = 0;
            m_loop.h = heightCm * 10;
            return Got::Ok;
        }
        CountFailedSample();
        clock->sleepMs(2);
        if (m_bStop)
            return Got::Leave;
        if (m_bPause)
            return Got::Abandoned;
    }
}

// Answers that keep failing over a link that is up would let the winch pass the whole hole with
// nothing recorded and nothing said; a link that is down is told by the link's own report.
void QueryThread::CountFailedSample()
{
    const quint32 family = RunFamily(m_loop.s);
    if (Simulated() || (family != RUN_START && family != RUN_AUTO && family != RUN_FIXED) || !SampleLinkConnected())
        return;
    if (++m_failedSamples % kUnreadableLimit == 0)
        emit SampleAnswersUnreadable(m_failedSamples);
}

void QueryThread::SetLinked(bool linked)
{
    if (m_bLinked.exchange(linked) != linked)
        emit ConnectStateChanged();
}

void QueryThread::CheckLink()
{
    if (Simulated())
        return;
    // The link shows as down from the moment the connection is found closed until an answer has
    // come over a new one: otherwise a drop shows only for the instant of the re-link while the
    // depth stands still for the whole watchdog period. The re-link itself still waits for the
    // watchdog. Bytes counted before a drop never bring the link back: the counter starts again at
    // the re-link and only bytes over a connected socket count.
    const bool connected = SampleLinkConnected();
    if (!connected)
        SetLinked(false);
    else if (gRecvByteCount > 0)
        SetLinked(true);
    const qint64 now = EngineClock::instance()->monotonicMs();
    if (std::llabs(now - m_linkTime) <= kLinkTimeoutMs)
        return;
    m_linkTime = now;
    if (gRecvByteCount.exchange(0) == 0) {
        SetLinked(false);
        // A reconnection may wait seconds for an unreachable unit; a loop that is asked to end
        // leaves it to the next start.
        if (!m_bStop)
            ReLink();
    } else if (connected) {
        SetLinked(true);
    }
}

void QueryThread::ReportLeak(int h, int e)
{
    gLeakHandled = false;
    emit HandleLeakPoint(h, e);
    EngineClock *clock = EngineClock::instance();
    for (int i = 0; i < kLeakWaitRounds && !gLeakHandled && !m_bStop; ++i) {
        QCoreApplication::processEvents();
        clock->sleepMs(100);
    }
}

void QueryThread::Post(int type)
{
    if (QObject *receiver = m_pDlgMain.load()) {
        // The receiver acquires the event (the toolkit's queue hands it over unseen by the
        // thread sanitizer).
        auto *event = new QEvent(QEvent::Type(type));
        TsanRelease(event);
        QCoreApplication::postEvent(receiver, event);
    }
}

void QueryThread::EnsureBuffer()
{
    const int waveLen = qMax(1, gCtrlInfo.m_iWaveLen);
    if (gSampleBuf && waveLen == m_bufWaveLen)
        return;
    delete[] gSampleBuf;
    gSampleBufLen = waveLen * 6;
    gSampleBuf = new qint16[size_t(gSampleBufLen)]();
    m_bufWaveLen = waveLen;
}

void QueryThread::BeginRun()
{
    m_loop = Loop();
    m_failedSamples = 0;
    EnsureBuffer();
    gFinishSignalled = false;
    gRunFinished = false;
    gSendClear = false;
    if (!Simulated())
        SendClearCmd();
}

void QueryThread::EndRun()
{
    delete[] gSampleBuf;
    gSampleBuf = nullptr;
    gSampleBufLen = 0;
    m_bufWaveLen = 0;
    m_bRunning = false;
}

void QueryThread::IdleOnce()
{
    // Each request may take a whole answer window from a silent unit: the stop flag is looked at
    // between them, so quitting waits for one window at most.
    SendStopCmd(false);
    if (m_bStop)
        return;
    CheckLink();
    if (m_bStop)
        return;
    GetSampleBoxInfo();
    if (m_bStop)
        return;
    EngineClock::instance()->sleepMs(50);
}

void QueryThread::run()
{
    m_bRunning = true;
    BeginRun();
    while (!m_bStop) {
        while (m_bPause && !m_bStop)
            IdleOnce();
        if (m_bStop || RunPass() == Pass::Leave)
            break;
    }
    EndRun();
}

int QueryThread::HoleEnd() const { return int(std::floor(HoleDepthMm())); }

int QueryThread::NextExpected(int e) const
{
    const int next = e + Step();
    return float(next) >= HoleDepthMm() ? HoleEnd() : next;
}

QueryThread::Pass QueryThread::RunPass()
{
    EngineClock *clock = EngineClock::instance();
    m_passEnded = false;
    CheckLink();
    EnsureBuffer();
    m_loop.s = GetRunState();

    const bool simulated = Simulated();
    if (!simulated) {
        while (SendSampleParam() == 0) {
            CheckLink();
            clock->sleepMs(10);
            if (m_bStop || m_bPause)
                return Pass::Abandoned;
        }
        if (m_bStop || m_bPause)
            return Pass::Abandoned;
        if (SendBeginCmd() == 0 || m_bStop || m_bPause)
            return Pass::Abandoned;
    }
    int heightCm = 0, secondCm = 0;
    while (!GetHeight(heightCm, secondCm)) {
        CheckLink();
        clock->sleepMs(10);
        if (m_bStop || m_bPause)
            return Pass::Abandoned;
    }
    if (m_bStop || m_bPause)
        return Pass::Abandoned;

    m_loop.h = heightCm * 10;
    m_loop.second = secondCm;
    if (gSendClear) {
        SendClearCmd();
        m_loop.h = 0;
        gSendClear = false;
    }
    gProgressValue = secondCm;
    Post(EVT_PROGRESS);
    m_loop.t = HalfStep(Step());
    m_loop.T = StepWindow(Step());

    switch (RunFamily(m_loop.s)) {
    case RUN_WHEEL_AMEND:
        emit HandleCurHeightLeakPoint(0, m_loop.h);
        break;
    case RUN_AUTO_END:
    case RUN_FIXED_END:
        if (!gFinishSignalled) {
            // Paused until the main window acts. The stop flag is already clear here; writing it
            // would swallow a quit that came in during this pass.
            m_bPause = true;
            gFinishSignalled = true;
            emit QueryThreadFinish(0);
        }
        break;
    case RUN_PREVIEW: {
        std::optional<SampleListsLocker> lock;
        if (AcquireAndLock(lock)) {
            RearrangeChannels(gSampleBuf, gSampleBufLen / 6);
            StoreAndProcess(0, true);
            Show(true, true);
        }
        break;
    }
    case RUN_START:
        HandleStart();
        break;
    case RUN_AUTO:
        HandleAuto();
        break;
    case RUN_FIXED:
        HandleFixed();
        break;
    default:
        break;
    }
    if (m_bStop)
        return Pass::Leave;
    if (m_passAbandoned) {
        m_passAbandoned = false;
        return Pass::Abandoned;
    }
    clock->sleepMs(PollSleepMs(GetRunState(), gCtrlInfo, TakeLiveWords()));
    return Pass::Done;
}

bool QueryThread::Abandon()
{
    m_passAbandoned = true;
    return false;
}

bool QueryThread::AcquireAndLock(std::optional<SampleListsLocker> &lock)
{
    if (Acquire() != Got::Ok)
        return Abandon();
    return Lock(lock);
}

bool QueryThread::Lock(std::optional<SampleListsLocker> &lock)
{
    if (!lock)
        lock.emplace();
    // Lists rebuilt after a pause must not receive the waves of a pass that was under way.
    if (m_bPause || m_bStop) {
        lock.reset();
        return Abandon();
    }
    return true;
}

void QueryThread::Show(bool isWave, bool isSeg) { emit updateWaveData(isWave, isSeg); }

void QueryThread::StoreAndProcess(int heightMm, bool overwrite)
{
    StoreSamples(gSampleBuf, gSampleBufLen, heightMm, overwrite);
    ProcessStep(gCtrlInfo.m_bDigitalFilter, true);
}

void QueryThread::HandleStart()
{
    Loop &v = m_loop;
    if (gForceHeightZero.exchange(false))
        v.h = 0;
    const quint32 family = gCtrlInfo.m_bAutoRecord ? RUN_AUTO : RUN_FIXED;
    const int step = Step();
    v.e = step;
    v.l = 0;
    if (v.h <= v.t) {
        std::optional<SampleListsLocker> lock;
        if (!AcquireAndLock(lock))
            return;
        RearrangeChannels(gSampleBuf, gSampleBufLen / 6);
        StoreAndProcess(0, true);
        Show(true, true);
    } else if (v.t + step < v.h) {
        // Already past the first step: recording starts with that step missed. The one-step
        // height stands for a probe that has just left the start; this one is farther, and taken
        // for one step it would end the missed point at once and report it again.
        gForceHeightStep = false;
        SetRunState(family | RUN_SUB_LEAK);
        ReportLeak(v.h, v.e);
        Post(EVT_RUN_STATE);
        emit BtnTextByState(family);
    } else {
        SetRunState(family);
        Post(EVT_RUN_STATE);
        emit BtnTextByState(family);
    }
}

// A missed step is pending: once the probe is back within the window of the expected height the
// test goes on in its family; until then the moving height is reported. False when the pass was
// abandoned.
bool QueryThread::HandlePendingLeak(quint32 resumeState, bool trace)
{
    Loop &v = m_loop;
    if (v.h < v.e + v.t) {
        emit HandleQuitLeakPoint();
        SetRunState(resumeState);
        return true;
    }
    if (Acquire() != Got::Ok) {
        Abandon();
        return false;
    }
    emit HandleCurHeightLeakPoint(v.h, v.e);
    if (trace)
        ENGINE_TRACE << "HandleCurHeightLeakPoint:" << v.h << " ExpectedHeight:" << v.e;
    return true;
}

void QueryThread::HandleAuto()
{
    Loop &v = m_loop;
    if (gForceHeightStep.exchange(false))
        v.h = Step();
    const int step = Step();
    const float D = HoleDepthMm();
    const quint32 sub = v.s & RUN_SUB_MASK;
    bool leak = false;
    std::optional<SampleListsLocker> lock;

    if (sub == RUN_SUB_LEAK) {
        if (!HandlePendingLeak(RUN_AUTO, false))
            return;
    } else if (sub == 0) {
        if (!AcquireAndLock(lock))
            return;
        RearrangeChannels(gSampleBuf, gSampleBufLen / 6);
        if (v.h < v.e - v.t && v.h < v.l - v.t) {
            // Driven back below the last stored step: drop steps until the probe is at one again.
            while (v.h <= v.l - v.t) {
                DropSteps(v.l);
                ProcessStep(gCtrlInfo.m_bDigitalFilter, false);
                Show(true, true);
                const int x = v.l - step;
                if (float(x) < 1000.0f * gCtrlInfo.m_fPipeDepth)
                    gFinishSignalled = false;
                v.e = v.l;
                if (x < 1) {
                    SetRunState(RUN_START);
                    v.l = 0;
                    m_passEnded = true;
                    break;
                }
                v.l = x;
                if (m_bPause || m_bStop)
                    break;
            }
        } else if (v.h < v.e - v.t && v.l - v.t <= v.h && v.h <= v.l + v.t) {
            StoreAndProcess(v.l, true);
            Show(true, false);
        } else if (v.h < v.e - v.t) {
            Show(true, true);
        } else {
            ENGINE_TRACE << "curCorderHeight:" << v.h << " ExpectedHeight:" << v.e;
            if (TimedLift() && v.h >= v.e + v.t)
                v.h = v.e;   // timed and simulated lifting never miss a step
            if (v.h < v.e + v.T) {
                StoreAndProcess(v.e, false);
                Show(true, true);
                v.l = v.e;
                v.e = NextExpected(v.e);
            } else if (D < float(v.e)) {
                // the end lies behind
            } else if (step <= 200 && v.h < v.e + step + 2 * v.T && v.lastAutoFill + step < v.e) {
                if (gAutoFill) {
                    WithAcquisitionLock([] {
                        if (gCtrlInfoBak.m_bDigitalFilter)
                            gCtrlInfo.m_bDigitalFilter = true;
                    });
                    StoreAndProcess(v.e, false);
                    Show(true, true);
                }
                v.lastAutoFill = v.e;
                v.l = v.e;
                v.e = NextExpected(v.e);
            } else {
                SetRunState(RUN_AUTO | RUN_SUB_LEAK);
                leak = true;
            }
        }
    }
    CloseModePass(lock, sub, leak, true, RUN_AUTO_END);
}

void QueryThread::HandleFixed()
{
    Loop &v = m_loop;
    const int step = Step();
    const float D = HoleDepthMm();
    const quint32 sub = v.s & RUN_SUB_MASK;
    bool leak = false;
    std::optional<SampleListsLocker> lock;

    if (sub == RUN_SUB_LEAK) {
        if (!HandlePendingLeak(RUN_FIXED, true))
            return;
    } else if (sub == 0) {
        if (v.h < v.e - v.t && v.h < v.l - v.t) {
            if (!Lock(lock))
                return;
            for (;;) {
                DropSteps(v.l);
                ProcessStep(gCtrlInfo.m_bDigitalFilter, false);
                Show(true, true);
                const int x = v.l - step;
                if (float(x) < 1000.0f * gCtrlInfo.m_fPipeDepth)
                    gFinishSignalled = false;
                if (x <= 0) {
                    SetRunState(RUN_START);
                    v.e = v.l;
                    v.l = 0;
                    m_passEnded = true;
                    break;
                }
                if (v.h < x - v.t) {
                    v.l = x;
                    continue;
                }
                v.e = v.l;
                v.l = x;
                break;
            }
        } else if (v.h < v.e - v.t) {
            // waiting for the next step
        } else if (v.h < v.e + v.T) {
            if (!AcquireAndLock(lock))
                return;
            RearrangeChannels(gSampleBuf, gSampleBufLen / 6);
            StoreAndProcess(v.e, false);
            Show(true, true);
            if (float(v.e) < D) {
                v.l = v.e;
                // Never beyond the end of the hole, as in the automatic mode.
                v.e = NextExpected(v.e);
            } else {
                v.l = v.e = HoleEnd();
            }
        } else if (!(D < float(v.e))) {
            SetRunState(RUN_FIXED | RUN_SUB_LEAK);
            leak = true;
        }
    }
    CloseModePass(lock, sub, leak, false, RUN_FIXED_END);
}

void QueryThread::CloseModePass(std::optional<SampleListsLocker> &lock, quint32 sub, bool leak, bool storeLast,
                                quint32 endState)
{
    if (sub == 0 && !m_passEnded && !leak && (GetRunState() & RUN_SUB_MASK) != RUN_SUB_LEAK)
        EndTest(lock, storeLast, endState);
    lock.reset();
    if (leak)
        ReportLeak(m_loop.h, m_loop.e);
}

void QueryThread::EndTest(std::optional<SampleListsLocker> &lock, bool storeLast, quint32 endState)
{
    const Loop &v = m_loop;
    const int step = Step();
    const float D = HoleDepthMm();
    if (!(float(v.l) - ((D - float(step)) + float(v.t)) > 0.0f))
        return;
    int r = int(std::floor(double(D) + 0.0001)) % step;
    if (r == 0)
        r = v.t;
    if (!(D - float(v.h) < float(r)) || gRunFinished)
        return;
    if (!Lock(lock))
        return;
    if (storeLast) {
        const SampleNode *last = nullptr;
        const LiveWords live = TakeLiveWords();
        for (int k = 0; k < kSectionCount && !last; ++k) {
            CSampleDataList *list = gSampleData[k];
            if (live.show[k] && list && list->SampleTotal > 0)
                last = list->GetCurNode();
        }
        if (last) {
            const bool atEnd = gCtrlInfo.m_iSampleDown == 0 ? last->Depth <= 0.0005f
                                                            : last->Depth >= gCtrlInfo.m_fHoleDepth - 0.0005f;
            if (!atEnd) {
                StoreAndProcess(int(std::floor(D)), false);
                Show(true, true);
            }
        }
    }
    SetRunState(endState);
    gFinishSignalled = false;
    gRunFinished = true;
}

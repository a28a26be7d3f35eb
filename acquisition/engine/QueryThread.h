#pragma once
// The acquisition thread: polls the probe's acquisition unit, works out the probe height, and by the
// run state shows the waves, stores them at the next depth step, stores them again over the last
// step, drops steps when the probe is driven back, or reports missed steps. It reports through
// queued signals and the custom events 1004 and 1005 posted to the registered main window.
//
// The loop holds the sample lists' lock from storing the waves of an answer until the step is
// processed (never around network waits or the wait for the missed-step handler) and checks the
// pause flag again once it holds it, so lists rebuilt after PauseSample are never written by a pass
// that was under way. PauseSample returns only after any such pass has let go of the lists.
#include <QObject>
#include <QThread>

#include "core/SampleDataList.h"

#include <atomic>
#include <optional>

class CCtrlInfo;
struct LiveWords;

class QueryThread : public QThread
{
    Q_OBJECT
public:
    QueryThread();
    // Stops the loop and waits for it (bounded).
    ~QueryThread() override;

    // Receiver of events 1004 and 1005 (the main window); may be null. Clear it before the receiver
    // is destroyed.
    void SetDlgMain(QObject *receiver) { m_pDlgMain = receiver; }
    QObject *DlgMain() const { return m_pDlgMain; }

    // Clears pause and stop; starts the thread unless run is executing.
    void StartQuery();
    // Clears pause.
    void Resume();
    // Sends 'P', sets pause, emits HandleQuitLeakPoint. On return no pass touches the sample lists
    // until the thread is resumed.
    void PauseSample();
    // Sends 'X' (stop) or 'P', sets pause and the stop flag, emits HandleQuitLeakPoint, sends again.
    void StopSample(bool stop);
    bool IsRunning() const { return m_bRunning; }
    bool IsPaused() const { return m_bPause; }
    bool IsLinked() const { return m_bLinked; }

    // Sleep after a pass for a run state (ms).
    static int PollSleepMs(quint32 runState, const CCtrlInfo &info);
    // The same with the fast-poll flag and the display mode taken from a copy of the live words.
    static int PollSleepMs(quint32 runState, const CCtrlInfo &info, const LiveWords &live);
    // Tolerances of a depth step: t = half a step, T = max(t, 300).
    static int HalfStep(int stepMm) { return int(0.5 * stepMm); }
    static int StepWindow(int stepMm) { return qMax(HalfStep(stepMm), 300); }

    // ---- the loop in pieces, so tests can drive it without the thread ----
    enum class Pass { Done, Abandoned, Leave };
    // Clears pause and stop without starting the thread, for passes driven by the caller.
    void ClearPauseAndStop()
    {
        m_bPause = false;
        m_bStop = false;
    }
    // The run's opening: buffers, flags, 'C'.
    void BeginRun();
    // One pass of the loop (link check, sample parameters and start, height, the step due and its
    // waves), without the paused idle.
    Pass RunPass();
    // One round of the paused idle ('P', link check, 'A', 50 ms).
    void IdleOnce();
    // The run's closing, after the loop.
    void EndRun();

    // Loop variables, in mm.
    struct Loop {
        int h = 0;            // probe height of this pass
        int second = 0;       // second word of the height answer
        int e = 0;            // height at which the next step is due
        int l = 0;            // last stored height
        int lastAutoFill = 0; // last height the automatic mode passed
        quint32 s = 0;        // run state at the start of the pass
        int t = 0, T = 0;
    };
    Loop LoopState() const { return m_loop; }
    void SetLoopState(const Loop &loop) { m_loop = loop; }

    static constexpr int kLinkTimeoutMs = 6000;
    static constexpr int kLeakWaitRounds = 300;   // x 100 ms
    // Wave requests of a running test that may fail in a row over a connected link before the
    // operator is told that the unit's answers cannot be read (each at most one answer window).
    static constexpr int kUnreadableLimit = 10;

signals:
    void updateWaveData(bool isWave = true, bool isSeg = true);
    void BtnTextByState(uint curState);
    void HandleLeakPoint(int curHeight, int lHeight);
    void HandleCurHeightLeakPoint(int curHeight, int lHeight);
    void HandleQuitLeakPoint();
    void QueryThreadFinish(int type);
    void ConnectStateChanged();
    // The wave requests of a running test have failed `failures` times in a row over a connected
    // link: emitted at every kUnreadableLimit of them until an answer is read again.
    void SampleAnswersUnreadable(int failures);

protected:
    void run() override;

private:
    enum class Got { Ok, Abandoned, Leave };
    bool Simulated() const;
    bool WinchHeight() const;
    bool TimedLift() const;
    bool GetHeight(int &heightCm, int &secondCm);
    bool GetSamples(int &heightCm);
    Got Acquire();
    // Acquire, then the lists' lock; false (pass abandoned) when pause or stop came meanwhile.
    bool AcquireAndLock(std::optional<SampleListsLocker> &lock);
    bool Lock(std::optional<SampleListsLocker> &lock);
    bool Abandon();
    void Show(bool isWave, bool isSeg);
    void StoreAndProcess(int heightMm, bool overwrite);
    void CheckLink();
    void CountFailedSample();
    void SetLinked(bool linked);
    void ReportLeak(int h, int e);
    void Post(int type);
    void EnsureBuffer();

    void HandleStart();
    bool HandlePendingLeak(quint32 resumeState, bool trace);
    void HandleAuto();
    void HandleFixed();
    void EndTest(std::optional<SampleListsLocker> &lock, bool storeLast, quint32 endState);
    // The end of an automatic or fixed-step pass: the test's end where it was reached (unless a missed
    // point is pending), the lists released, then a missed point reported.
    void CloseModePass(std::optional<SampleListsLocker> &lock, quint32 sub, bool leak, bool storeLast,
                       quint32 endState);
    int HoleEnd() const;
    int NextExpected(int e) const;

    std::atomic<QObject *> m_pDlgMain{nullptr};
    qint64 m_linkTime = 0;
    std::atomic<bool> m_bPause{true};
    std::atomic<bool> m_bStop{true};
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bLinked{false};

    Loop m_loop;
    int m_bufWaveLen = 0;
    int m_failedSamples = 0;       // wave requests of a running test failed in a row
    bool m_passEnded = false;      // the pass ended inside its handling (back to RUN_START)
    bool m_passAbandoned = false;  // pause or stop cut the handling short
};

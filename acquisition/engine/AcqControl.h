#pragma once
// What the screens do to the acquisition thread and the words its loop shares with them, behind one
// small interface: the main window's test flow and the save prompt both drive the thread through it,
// so a test can install a recording control and see every call in order. `CQueryThreadControl` is
// the control of the real thread.
class QueryThread;

class CAcqControl
{
public:
    virtual ~CAcqControl() = default;

    // The window's progress event (the receiver reads the progress word).
    static constexpr int ProgressEvent = 1005;

    // ---- the thread ----
    virtual void StartQuery() = 0;
    virtual void PauseSample() = 0;
    virtual void Resume() = 0;
    virtual void StopSample(bool stop) = 0;
    virtual bool IsRunning() const = 0;

    // ---- loop flags of the run ----
    // The next pass sends 'C' and starts the height from zero.
    virtual void RequestRestart() = 0;
    // The two first-pass flags: height 0 in the start state, one step in the automatic state.
    virtual void SetFirstPassFlags() = 0;
    // The automatic mode may no longer fill a passed step (the run is being finished).
    virtual void ClearSampleStoring() = 0;
    // Fresh lists: restart request, first-pass and sample-storing flags set, end-of-run flags and
    // the run's counters cleared.
    virtual void ResetRunVariables() = 0;
    // Steps stored in the run.
    virtual void ClearNodeCounter() = 0;

    // ---- words the save prompt sets; they always reach the loop's words, a test may also record ----
    // The automatic mode may (again) fill a passed step.
    virtual void SetSampleStoring(bool on);
    // Back to a running test: neither first-pass height is forced any more.
    virtual void ClearForcedHeights();
    // The operator has taken up the missed step.
    virtual void MarkLeakHandled();
    // The unit's progress word back to 0 (before the progress event is posted).
    virtual void ClearProgress();

    // A control of no thread: only the shared words (the save prompt without a thread).
    static CAcqControl &WordsOnly();

    // The tilt angle the run started with (the data file keeps it).
    static float RunStartAngle();
};

// The control of the real acquisition thread and the loop's shared words.
class CQueryThreadControl : public CAcqControl
{
public:
    explicit CQueryThreadControl(QueryThread *thread) : m_thread(thread) {}
    void StartQuery() override;
    void PauseSample() override;
    void Resume() override;
    void StopSample(bool stop) override;
    bool IsRunning() const override;
    void RequestRestart() override;
    void SetFirstPassFlags() override;
    void ClearSampleStoring() override;
    void ResetRunVariables() override;
    void ClearNodeCounter() override;

private:
    QueryThread *m_thread;
};

#pragma once
// What the test flow of the main window does to the acquisition thread and its loop flags, behind
// one small interface so that a test can record the calls in order. The window uses the wrapper of
// its own QueryThread unless a test installs another control.
class QueryThread;

class CAcqControl
{
public:
    virtual ~CAcqControl() = default;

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

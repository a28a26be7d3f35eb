#pragma once
// The fixed-frame uploader's life as one state: what its loop is doing, and what each call or step of
// the loop makes of it. Pure: no thread and no widget, so the whole table is tested alone.

namespace FixedUpload {

enum class State {
    Idle,       // built, or its loop has ended: no loop; reads as paused and finished
    Starting,   // the upload was started, its thread has not reached its loop yet
    Running,    // the loop passes
    Holding,    // asked to hold; it holds at the top of its next pass
    Paused,     // holding at the top of a pass
    Finishing,  // told to finish: every loop and sender ends at its next check
};

enum class Event {
    Start,            // the upload is started
    TransportFailed,  // the start found no transport: the thread is not started
    LoopBegun,        // the thread entered its loop
    Pause,            // asked to hold
    Continue,         // asked to go on
    Hold,             // the loop reached the top of a pass
    Finish,           // asked to finish, or a step of the upload failed or ended it
    LoopEnded,        // the loop has ended
};

constexpr State Next(State s, Event e)
{
    switch (e) {
    case Event::Start:
        return s == State::Idle ? State::Starting : s;
    case Event::TransportFailed:
        // Only the start reports it, before any loop exists.
        return (s == State::Starting || s == State::Holding || s == State::Finishing) ? State::Idle : s;
    case Event::LoopBegun:
        return s == State::Starting ? State::Running : s;
    case Event::Pause:
        // A hold asked before the loop begins is kept for its first pass.
        return (s == State::Starting || s == State::Running) ? State::Holding : s;
    case Event::Continue:
        return (s == State::Holding || s == State::Paused) ? State::Running : s;
    case Event::Hold:
        return s == State::Holding ? State::Paused : s;
    case Event::Finish:
        return s == State::Idle ? State::Idle : State::Finishing;
    case Event::LoopEnded:
        return State::Idle;
    }
    return s;
}

// The loop is between its start and its end (or is about to leave it).
constexpr bool IsRunning(State s)
{
    return s == State::Running || s == State::Holding || s == State::Paused || s == State::Finishing;
}
// No pass is under way: not started, holding, or not yet in the loop.
constexpr bool IsPaused(State s) { return s == State::Idle || s == State::Starting || s == State::Paused; }
// Every loop and sender is to end.
constexpr bool IsFinished(State s) { return s == State::Idle || s == State::Finishing; }

} // namespace FixedUpload

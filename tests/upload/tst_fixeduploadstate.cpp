// The fixed-frame uploader's states: every state under every event, and what each state reads as.
#include "upload/FixedUploadState.h"

#include <QtTest>

using namespace FixedUpload;

Q_DECLARE_METATYPE(FixedUpload::State)
Q_DECLARE_METATYPE(FixedUpload::Event)

namespace {
const char *Name(State s)
{
    switch (s) {
    case State::Idle: return "idle";
    case State::Starting: return "starting";
    case State::Running: return "running";
    case State::Holding: return "holding";
    case State::Paused: return "paused";
    case State::Finishing: return "finishing";
    }
    return "?";
}
const char *Name(Event e)
{
    switch (e) {
    case Event::Start: return "start";
    case Event::TransportFailed: return "transport failed";
    case Event::LoopBegun: return "loop begun";
    case Event::Pause: return "pause";
    case Event::Continue: return "continue";
    case Event::Hold: return "hold";
    case Event::Finish: return "finish";
    case Event::LoopEnded: return "loop ended";
    }
    return "?";
}
constexpr State I = State::Idle, S = State::Starting, R = State::Running, H = State::Holding, P = State::Paused,
                F = State::Finishing;
constexpr Event kEvents[] = {Event::Start, Event::TransportFailed, Event::LoopBegun, Event::Pause,
                             Event::Continue, Event::Hold, Event::Finish, Event::LoopEnded};
} // namespace

class TestFixedUploadState : public QObject
{
    Q_OBJECT
private slots:
    void everyStateUnderEveryEvent_data()
    {
        QTest::addColumn<State>("from");
        QTest::addColumn<Event>("event");
        QTest::addColumn<State>("to");
        // One line per state; the columns follow kEvents:
        //   start, transport failed, loop begun, pause, continue, hold, finish, loop ended
        const struct {
            State from;
            State to[8];
        } table[] = {
            // Built or ended: only a start moves it; a pause or continue leaves it paused and finished.
            {I, {S, I, I, I, I, I, I, I}},
            // Started: no second start; a failed transport or the end of the loop leaves it idle; a
            // pause asked now holds the first pass.
            {S, {S, I, R, H, S, S, F, I}},
            {R, {R, R, R, H, R, R, F, I}},
            // Asked to hold: the loop's next top holds; continue before that cancels the hold.
            {H, {H, I, H, H, R, P, F, I}},
            {P, {P, P, P, P, R, P, F, I}},
            // Told to finish: nothing but the end of the loop (or a start that found no transport).
            {F, {F, I, F, F, F, F, F, I}},
        };
        for (const auto &row : table)
            for (int e = 0; e < 8; ++e)
                QTest::addRow("%s, %s", Name(row.from), Name(kEvents[e])) << row.from << kEvents[e] << row.to[e];
    }
    void everyStateUnderEveryEvent()
    {
        QFETCH(State, from);
        QFETCH(Event, event);
        QFETCH(State, to);
        QCOMPARE(int(Next(from, event)), int(to));
    }

    void whatEachStateReadsAs_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("finished");
        QTest::newRow("idle") << I << false << true << true;
        QTest::newRow("starting") << S << false << true << false;
        QTest::newRow("running") << R << true << false << false;
        QTest::newRow("holding: not yet held") << H << true << false << false;
        QTest::newRow("paused") << P << true << true << false;
        QTest::newRow("finishing") << F << true << false << true;
    }
    void whatEachStateReadsAs()
    {
        QFETCH(State, state);
        QFETCH(bool, running);
        QFETCH(bool, paused);
        QFETCH(bool, finished);
        QCOMPARE(IsRunning(state), running);
        QCOMPARE(IsPaused(state), paused);
        QCOMPARE(IsFinished(state), finished);
    }
};

QTEST_APPLESS_MAIN(TestFixedUploadState)
#include "tst_fixeduploadstate.moc"

// The device model: depth from encoder counts, the winch speed rules, top and bottom decisions,
// tilt, the winch log and the winch simulator.
#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "core/CtrlInfo.h"
#include "fakes/FakeWinch.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Reads four bytes, low byte first, as a signed value: E8 03 00 00 gives 1000. The quint8 cast
// keeps a byte of 80 or more from sign-extending over the others, and the unsigned accumulator
// lets the top byte be shifted into the sign bit.
qint32 i32(const QByteArray &b, int o)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(b.at(o + i))) << (8 * i);
    return qint32(v);
}

// Serves as the context object of a lambda connection as well as the store for what the signal
// delivered. It declares no signals or slots of its own, so it needs no Q_OBJECT.
struct TiltSpy : QObject {
    QList<float> tilts;
};
} // namespace

// All tests share one CAppModel instance, and init() puts its state back before each test and each
// data row. A typical test feeds a state frame, lets UpdateWinchState() carry it into m_ctrlParam,
// then lets UpdateWinchCmd() turn m_ctrlParam into the command frame that is checked. Feeding
// alone does not change the depth, so these calls must keep that order.
class TestDeviceModel : public QObject
{
    Q_OBJECT
private:
    CAppModel *m = nullptr;
    // Copy of gCtrlInfo taken before the first test, so that init() can undo what a test changes
    // in the global, such as the pipe depth or the data file.
    CCtrlInfo m_defaultInfo;
    // Time in milliseconds that the model sees through SetClock(). It moves only when a test
    // assigns it, which makes the 500 ms rest rule exact.
    qint64 m_now = 0;

    void feed(const WinchStateFields &f)
    {
        m->m_winchCtrl.TakeRead(FakeWinch::stateFrame(f));
    }
    // Places the cable at a depth through the simulator counter (exact metres).
    void atDepth(double metres, qint32 e1 = 0, qint32 e2 = 0, bool top1 = false, bool top2 = false)
    {
        // With the simulator on, the depth comes from the counter and not from the encoders, so a
        // row can choose the encoder counts freely to exercise drum matching at a fixed depth.
        m->m_bWinchSimulator = true;
        // The counter holds millimetres: 19.5 m becomes 19500 and -0.1 m becomes -100. Rounding
        // keeps a product that lands just under a whole number from losing a count.
        m->m_nSimCounter = qint32(qRound(metres * 1000.0));
        WinchStateFields f;
        f.encoder1 = e1;
        f.encoder2 = e2;
        f.top1 = top1;
        f.top2 = top2;
        feed(f);
        m->UpdateWinchState();
    }
    // The two drum speeds as they stand in the outgoing frame, drum 1 from byte 10 and drum 2 from
    // byte 14. Call UpdateWinchCmd() first, otherwise these are the speeds of the previous frame.
    QPair<int, int> speeds() const
    {
        const QByteArray cmd = m->m_winchCtrl.CmdFrame();
        return {i32(cmd, 10), i32(cmd, 14)};
    }

private slots:
    void initTestCase()
    {
        m = CAppModel::Instance();
        QCOMPARE(gAppModel, m);
        m_defaultInfo = gCtrlInfo;
        m->SetClock([this] { return m_now; });
    }
    void init()
    {
        // The model and gCtrlInfo outlive each test, so everything a test may have touched is put
        // back here: settings, parameters, simulator, both frames, run state and clock.
        gCtrlInfo = m_defaultInfo;
        m->m_ctrlParam = ControlParam();
        m->m_bWinchSimulator = false;
        m->m_nSimCounter = 0;
        m->m_winchCtrl.SetCmdFrame(CWinchCtrl::DefaultCmdFrame());
        feed(WinchStateFields());
        // Rest count and tilt back to zero.
        m->m_ctrlParam.nIsArrialToBotTrigValue = 0;
        // A trigger value of 0 turns rest counting off and forces the count to 0, so this one
        // reading clears it whatever the earlier test left. The value is then set to 5000 to arm
        // the counting again.
        m->UpdateProbeState(0, 0, 0, 0, 0, 0);
        m->m_ctrlParam.nIsArrialToBotTrigValue = 5000;
        SetRunState(RUN_READY);
        m_now = 0;
    }

    void firstCommandFrameCarriesTheDefaults()
    {
        // What the model's construction leaves for the first frame: command 1, the default PID
        // values, both top switches in use, the 300 cap of the first 0.8 m.
        m->UpdateWinchCmd();
        QByteArray want = CWinchCtrl::DefaultCmdFrame();
        want[8] = 1;
        const char pid[8] = {'\x77', '\x75', '\xBC', '\x02', '\xBC', '\x02', '\x4C', '\x04'};
        for (int i = 0; i < 8; ++i)
            want[18 + i] = pid[i];
        // 300 is 0x012C, stored low byte first as 2C 01. The upper two bytes of each speed stay as
        // the default frame has them.
        want[10] = char(300 & 0xFF);
        want[11] = char(300 >> 8);
        want[14] = char(300 & 0xFF);
        want[15] = char(300 >> 8);
        QCOMPARE(m->m_winchCtrl.CmdFrame(), want);
    }

    // One turn is 1024 counts and pays out pi x (63 + 10) mm = 229.34 mm, so ten turns are 2.2934
    // m. Counts below zero give a negative depth.
    void encoderDepth_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("metres");
        QTest::newRow("10 turns") << 10240 << 2.2934;
        QTest::newRow("zero") << 0 << 0.0;
        QTest::newRow("one turn back") << -1024 << -0.2293;
    }
    void encoderDepth()
    {
        QFETCH(int, count);
        QFETCH(double, metres);
        // Both sides are brought to four decimals, because the float result would not equal the
        // decimal literal exactly.
        QCOMPARE(qRound(CAppModel::EncoderDepth(count, 63.0f, 10.0f) * 10000.0) / 10000.0, metres);
    }

    void depthFromTheStateFrame()
    {
        WinchStateFields f;
        f.encoder1 = 10240;
        feed(f);
        QVERIFY(m->UpdateWinchState());
        QCOMPARE(qRound(m->m_ctrlParam.fWinchDepth * 10000.0f), 22934);
        QCOMPARE(m->m_ctrlParam.nEncoder1, 10240);
        // 17 counts are 3.8 mm: jitter that changes nothing.
        f.encoder1 = 10240 + 17;
        feed(f);
        // UpdateWinchState() returns whether the report changed anything, and a movement this
        // small does not count as a change.
        QVERIFY(!m->UpdateWinchState());
        QCOMPARE(qRound(m->m_ctrlParam.fWinchDepth * 10000.0f), 22934);
    }

    // With top switch 1 out of use the depth follows encoder 2. Encoder 1 would give 0.2293 m
    // here, so the two drums cannot be confused.
    void secondDrumCountsWhenTheFirstSwitchIsOff()
    {
        m->m_ctrlParam.bEnabledTouchTop1 = false;
        WinchStateFields f;
        f.encoder1 = 1024;
        f.encoder2 = 10240;
        feed(f);
        m->UpdateWinchState();
        QCOMPARE(qRound(m->m_ctrlParam.fWinchDepth * 10000.0f), 22934);
    }

    // The height is in centimetres, measured from the start depth along the sampling direction:
    // lifting gives (10 - 4) x 100 = 600, lowering (4.5 - 1) x 100 = 350. It is signed, so a probe
    // still above its start when lowering gives -50.
    void sampleHeight_data()
    {
        QTest::addColumn<int>("sampleDown");
        QTest::addColumn<float>("start");
        QTest::addColumn<double>("depth");
        QTest::addColumn<int>("winchHeight");
        QTest::newRow("lifting from 10 m to 4 m") << 0 << 10.0f << 4.0 << 600;
        QTest::newRow("lowering from 1 m to 4.5 m") << 1 << 1.0f << 4.5 << 350;
        QTest::newRow("lowering above the start") << 1 << 2.0f << 1.5 << -50;
    }
    void sampleHeight()
    {
        QFETCH(int, sampleDown);
        QFETCH(float, start);
        QFETCH(double, depth);
        QFETCH(int, winchHeight);
        gCtrlInfo.m_iSampleDown = sampleDown;
        // Must be set before atDepth(), since the height is worked out from it while the state
        // report is taken over.
        m->m_ctrlParam.fStartDepth = start;
        atDepth(depth);
        QCOMPARE(gWinchHeight.load(), winchHeight);
    }

    // Direction 1 lowers and 2 lifts; selection 0 runs both drums, 1 or 2 a single one. The rows
    // combine the base speed, the 300 cap near either end, the correction of 50 for uneven drums,
    // and the switches that stop a drum.
    void speedRules_data()
    {
        QTest::addColumn<int>("dir");
        QTest::addColumn<int>("sel");
        QTest::addColumn<bool>("emergency");
        QTest::addColumn<double>("depth");
        QTest::addColumn<uint>("runState");
        QTest::addColumn<int>("e1");
        QTest::addColumn<int>("e2");
        QTest::addColumn<bool>("top1");
        QTest::addColumn<bool>("top2");
        QTest::addColumn<int>("v1");
        QTest::addColumn<int>("v2");
        QTest::newRow("lowering while ready") << 1 << 0 << false << 3.0 << RUN_READY << 0 << 0 << false << false << 500 << 500;
        QTest::newRow("lowering while sampling") << 1 << 0 << false << 3.0 << RUN_START << 0 << 0 << false << false << 1000 << 1000;
        QTest::newRow("lowering in auto") << 1 << 0 << false << 3.0 << (RUN_AUTO | RUN_SUB_PAUSED) << 0 << 0 << false << false << 1000 << 1000;
        QTest::newRow("near the top") << 1 << 0 << false << 0.5 << RUN_START << 0 << 0 << false << false << 300 << 300;
        QTest::newRow("above the mouth") << 1 << 0 << false << -0.1 << RUN_START << 0 << 0 << false << false << 300 << 300;
        QTest::newRow("near the bottom") << 1 << 0 << false << 19.5 << RUN_START << 0 << 0 << false << false << 300 << 300;
        QTest::newRow("emergency at 5 m") << 2 << 0 << true << 5.0 << RUN_READY << 0 << 0 << false << false << 2000 << 2000;
        // The cap near the top holds even for an emergency lift, which otherwise runs at 2000.
        QTest::newRow("emergency at 0.5 m") << 2 << 0 << true << 0.5 << RUN_READY << 0 << 0 << false << false << 300 << 300;
        QTest::newRow("emergency while lowering") << 1 << 0 << true << 5.0 << RUN_START << 0 << 0 << false << false << 1000 << 1000;
        // The drums differ by 400 counts. When lowering, the drum with less cable out gains 50,
        // here drum 1.
        QTest::newRow("matching starts, lowering") << 1 << 0 << false << 5.0 << RUN_START << 1000 << 1400 << false << false << 1050 << 1000;
        // When lifting, the drum with less cable out loses 50 instead, so that the other one can
        // catch up.
        QTest::newRow("matching starts, lifting") << 2 << 0 << false << 5.0 << RUN_AUTO << 1400 << 1000 << false << false << 1000 << 950;
        // The correction comes after the cap, so a matched drum may run at 350 where 300 is the
        // limit for the base speed.
        QTest::newRow("matching on a capped speed") << 1 << 0 << false << 0.5 << RUN_START << 1400 << 1000 << false << false << 300 << 350;
        // A closed top switch stops its own drum only; the other one goes on lifting until its
        // switch closes too.
        QTest::newRow("lifting, switch 1 closed") << 2 << 0 << false << 5.0 << RUN_AUTO << 0 << 0 << true << false << 0 << 1000;
        QTest::newRow("lowering ignores the switches") << 1 << 0 << false << 5.0 << RUN_AUTO << 0 << 0 << true << true << 1000 << 1000;
        QTest::newRow("winch 1 alone") << 1 << 1 << false << 5.0 << RUN_READY << 10240 << 0 << false << false << 1000 << 0;
        // For a single winch the cap follows the count of drum 1, whichever winch is selected.
        // 1000 counts are 0.22 m, inside the first 0.8 m, so winch 2 gets 300; with 10240 counts,
        // 2.29 m, it gets 1000.
        QTest::newRow("winch 2 alone, drum 1 near the top") << 1 << 2 << false << 5.0 << RUN_READY << 1000 << 50000 << false << false << 0 << 300;
        QTest::newRow("winch 2 alone, drum 1 deep") << 1 << 2 << false << 5.0 << RUN_READY << 10240 << 0 << false << false << 0 << 1000;
        QTest::newRow("winch 1 alone, lifting into its switch") << 2 << 1 << false << 5.0 << RUN_READY << 10240 << 0 << true << false << 0 << 0;
    }
    void speedRules()
    {
        QFETCH(int, dir);
        QFETCH(int, sel);
        QFETCH(bool, emergency);
        QFETCH(double, depth);
        QFETCH(uint, runState);
        QFETCH(int, e1);
        QFETCH(int, e2);
        QFETCH(bool, top1);
        QFETCH(bool, top2);
        QFETCH(int, v1);
        QFETCH(int, v2);
        // The run state and the parameters have to be in place before UpdateWinchCmd(), which
        // picks the speeds from them.
        SetRunState(runState);
        ControlParam &c = m->m_ctrlParam;
        c.nWindDir = dir;
        c.nWindSel = sel;
        c.bEmergencyUp = emergency;
        atDepth(depth, e1, e2, top1, top2);
        m->UpdateWinchCmd();
        QCOMPARE(speeds(), qMakePair(v1, v2));
        QCOMPARE(int(m->m_winchCtrl.CmdFrame().at(9)), dir);
    }

    // bAdjustingEncoder carries over from one command to the next, so the same difference of 200
    // counts is corrected while matching is on and ignored once it is off. The steps therefore
    // depend on their order: 400 turns matching on, 200 and 50 keep it on, 49 turns it off.
    void matchingHasHysteresis()
    {
        SetRunState(RUN_START);
        m->m_ctrlParam.nWindDir = 1;
        atDepth(5.0, 1000, 1400);
        m->UpdateWinchCmd();
        QVERIFY(m->m_ctrlParam.bAdjustingEncoder);
        QCOMPARE(speeds(), qMakePair(1050, 1000));
        atDepth(5.0, 1000, 1200);   // below the start difference: still matching
        m->UpdateWinchCmd();
        QCOMPARE(speeds(), qMakePair(1050, 1000));
        atDepth(5.0, 1000, 1050);   // exactly the stop difference: on, no correction
        m->UpdateWinchCmd();
        QVERIFY(m->m_ctrlParam.bAdjustingEncoder);
        QCOMPARE(speeds(), qMakePair(1000, 1000));
        atDepth(5.0, 1000, 1049);
        m->UpdateWinchCmd();
        QVERIFY(!m->m_ctrlParam.bAdjustingEncoder);
        atDepth(5.0, 1000, 1200);   // off again: no correction below the start difference
        m->UpdateWinchCmd();
        QCOMPARE(speeds(), qMakePair(1000, 1000));
    }

    void commandFlags()
    {
        ControlParam &c = m->m_ctrlParam;
        c.bEnabledTouchTop2 = false;
        c.nWindDir = 1;
        WinchStateFields f;
        f.stall2 = true;
        feed(f);
        QVERIFY(m->UpdateWinchState());
        QVERIFY(c.bMotorStall);
        m->UpdateWinchCmd();
        QByteArray cmd = m->m_winchCtrl.CmdFrame();
        // Byte 27 passes the stall on to the controller, here while lowering. Bytes 28 and 29 are
        // inverted flags for the top switches: 1 means that the switch is not in use.
        QCOMPARE(int(cmd.at(27)), 1);
        QCOMPARE(int(cmd.at(28)), 0);
        QCOMPARE(int(cmd.at(29)), 1);
        c.nWindDir = 0;
        m->UpdateWinchCmd();
        // With direction 0 the stall is no longer signalled, although no new state report has come
        // in.
        QCOMPARE(int(m->m_winchCtrl.CmdFrame().at(27)), 0);
    }

    // The clear request stays in byte 26 of the command frame across state reports until one
    // confirms it with countersCleared.
    void counterClearLastsUntilAnswered()
    {
        m->RequestCounterClear();
        m->UpdateWinchCmd();
        QCOMPARE(int(m->m_winchCtrl.CmdFrame().at(26)), 1);
        feed(WinchStateFields());
        m->UpdateWinchState();
        QCOMPARE(int(m->m_winchCtrl.CmdFrame().at(26)), 1);
        WinchStateFields f;
        f.countersCleared = true;
        feed(f);
        m->UpdateWinchState();
        // UpdateWinchState() takes the request out of the command frame itself; no
        // UpdateWinchCmd() is needed in between.
        QCOMPARE(int(m->m_winchCtrl.CmdFrame().at(26)), 0);
    }

    void stateReport()
    {
        ControlParam &c = m->m_ctrlParam;
        WinchStateFields f;
        f.version[0] = 2;
        f.version[1] = 10;
        f.version[2] = 7;
        f.emergencyStop = true;
        f.speed1 = 1234;
        f.speed2 = 60000;
        f.state = 1;
        feed(f);
        QVERIFY(m->UpdateWinchState());
        // The three version numbers are joined without separators, so 2, 10 and 7 read as 2107.
        QCOMPARE(c.strWinchVersion, QStringLiteral("V:2107"));
        QVERIFY(c.bEmergencyStop);
        QCOMPARE(int(c.nGetV1), 1234);
        // 60000 checks that the speed is read as unsigned; as a signed 16-bit value it would come
        // out as -5536.
        QCOMPARE(int(c.nGetV2), 60000);
        QCOMPARE(int(c.nWinchState), 1);
        QVERIFY(!c.bEnabledTouchTop1);
        QVERIFY(!c.bEnabledTouchTop2);
        // The same frame taken a second time changes nothing, so the result is false.
        QVERIFY(!m->UpdateWinchState());
    }

    // At the top means lifting, with each switch in use closed. Zero depth decides only with a
    // single drum or with no switch in use, and then only if the zero stop is on. With two drums
    // an open switch that is in use wins over a depth of 0.
    void probeAtTop_data()
    {
        QTest::addColumn<bool>("doubleWind");
        QTest::addColumn<bool>("use1");
        QTest::addColumn<bool>("use2");
        QTest::addColumn<bool>("closed1");
        QTest::addColumn<bool>("closed2");
        QTest::addColumn<int>("dir");
        QTest::addColumn<bool>("stopAtZero");
        QTest::addColumn<double>("depth");
        QTest::addColumn<bool>("atTop");
        QTest::newRow("both switches closed") << true << true << true << true << true << 2 << true << 3.0 << true;
        QTest::newRow("only switch 1 closed") << true << true << true << true << false << 2 << true << 0.0 << false;
        QTest::newRow("switch 2 alone in use, closed") << true << false << true << false << true << 2 << true << 3.0 << true;
        QTest::newRow("switch 1 alone in use, open") << true << true << false << false << true << 2 << true << 0.0 << false;
        QTest::newRow("lowering") << true << true << true << true << true << 1 << true << 0.0 << false;
        QTest::newRow("one drum at zero") << false << true << true << false << false << 2 << true << 0.00005 << true;
        QTest::newRow("one drum, zero stop off") << false << true << true << false << false << 2 << false << 0.0 << false;
        QTest::newRow("no switch in use, at zero") << true << false << false << false << false << 2 << true << 0.0 << true;
        QTest::newRow("one drum, below zero depth") << false << true << true << false << false << 2 << true << 0.01 << false;
    }
    void probeAtTop()
    {
        QFETCH(bool, doubleWind);
        QFETCH(bool, use1);
        QFETCH(bool, use2);
        QFETCH(bool, closed1);
        QFETCH(bool, closed2);
        QFETCH(int, dir);
        QFETCH(bool, stopAtZero);
        QFETCH(double, depth);
        QFETCH(bool, atTop);
        ControlParam &c = m->m_ctrlParam;
        c.bDoubleWind = doubleWind;
        c.bEnabledTouchTop1 = use1;
        c.bEnabledTouchTop2 = use2;
        c.nWindDir = dir;
        c.bStopAtZeroDepth = stopAtZero;
        WinchStateFields f;
        f.top1 = closed1;
        f.top2 = closed2;
        feed(f);
        // Written by hand after the frame, with no UpdateWinchState() call that would replace it
        // by the encoder depth. IsProbeAtTop() still sees the switches of the frame just fed.
        c.fWinchDepth = float(depth);
        QCOMPARE(m->IsProbeAtTop(), atTop);
    }

    void tilt()
    {
        TiltSpy spy;
        // A direct connection runs the lambda inside UpdateProbeState(), so the list can be
        // checked right after the call without an event loop.
        connect(m, &CAppModel::eProbeTiltChanged, &spy, [&spy](float t) { spy.tilts << t; },
                Qt::DirectConnection);
        // The raw angle spans 180 degrees over 32768 steps: 2048 x 180 / 32768 = 11.25.
        QCOMPARE(CAppModel::TiltOf(2048, 0), 11.25f);
        QCOMPARE(CAppModel::TiltOf(0, 0), 0.0f);
        m->UpdateProbeState(0, 0, 0, 2048, 0, 0);
        QVERIFY(spy.tilts.isEmpty());      // a jump of more than a degree waits for confirmation
        // The whole-degree value follows at once; only the signal waits for a second reading that
        // agrees.
        QCOMPARE(m->m_nTilt.load(), 11);
        m->UpdateProbeState(0, 0, 0, 2048, 0, 0);
        QCOMPARE(spy.tilts.size(), 1);
        QCOMPARE(spy.tilts.first(), 11.25f);
        // The model outlives this test, and the lambda holds a reference to the local spy.
        disconnect(m, &CAppModel::eProbeTiltChanged, &spy, nullptr);
    }

    // Resting at the bottom takes quiet readings while lowering, within five metres of the pipe
    // depth, that last 500 ms. After five readings only 400 ms have passed (1000 to 1400), so the
    // count alone is not enough.
    void restCount()
    {
        ControlParam &c = m->m_ctrlParam;
        gCtrlInfo.m_fPipeDepth = 32.0f;
        c.nWindDir = 1;
        c.fWinchDepth = 30.0f;
        c.fSampleHeight = 30.0f;
        for (int i = 0; i < 5; ++i) {
            m_now = 1000 + 100 * i;
            m->UpdateProbeState(100, 0, 0, 0, 0, 0);   // accX does not count: only accY and accZ
        }
        QCOMPARE(m->BotTrigCount(), 5);
        QVERIFY(!m->IsProbeAtBottom());
        m_now = 1500;
        m->UpdateProbeState(0, 0, 0, 0, 0, 0);
        QCOMPARE(m->BotTrigCount(), 6);
        QVERIFY(m->IsProbeAtBottom());                    // 500 ms since the first quiet reading
        m_now = 1600;
        // 16384 raw steps are 1000 units, so a single step is 1000 / 16384 = 0.061, already above
        // the limit.
        m->UpdateProbeState(0, 1, 0, 0, 0, 0);           // 0.06 > 0.05: moving again
        QCOMPARE(m->BotTrigCount(), 0);
        QVERIFY(!m->IsProbeAtBottom());
    }

    // Counting starts at 32 - 5 = 27 m, so at 20 m even eight quiet readings over 700 ms leave the
    // count at 0.
    void restCountNeedsTheLastFiveMetres()
    {
        ControlParam &c = m->m_ctrlParam;
        gCtrlInfo.m_fPipeDepth = 32.0f;
        c.nWindDir = 1;
        c.fWinchDepth = 20.0f;
        c.fSampleHeight = 20.0f;
        for (int i = 0; i < 8; ++i) {
            m_now = 100 * i;
            m->UpdateProbeState(0, 0, 0, 0, 0, 0);
        }
        QCOMPARE(m->BotTrigCount(), 0);
        QVERIFY(!m->IsProbeAtBottom());
    }

    void restCountOffAndDirectionChange()
    {
        ControlParam &c = m->m_ctrlParam;
        gCtrlInfo.m_fPipeDepth = 4.0f;   // a short hole is armed everywhere
        c.nWindDir = 1;
        c.fWinchDepth = 3.0f;
        // Puts direction 1 into the command frame before counting begins. The count is reset when
        // the direction in the frame changes, not when nWindDir is assigned.
        m->UpdateWinchCmd();
        for (int i = 0; i < 3; ++i)
            m->UpdateProbeState(0, 0, 0, 0, 0, 0);
        QCOMPARE(m->BotTrigCount(), 3);
        c.nWindDir = 2;
        m->UpdateProbeState(0, 0, 0, 0, 0, 0);
        QCOMPARE(m->BotTrigCount(), 3);   // not lowering: unchanged
        m->UpdateWinchCmd();              // the direction changes in the frame: count reset
        QCOMPARE(m->BotTrigCount(), 0);
        c.nWindDir = 1;
        // A trigger value of 0 switches the rest count off, so quiet readings while lowering no
        // longer add to it.
        c.nIsArrialToBotTrigValue = 0;
        for (int i = 0; i < 8; ++i)
            m->UpdateProbeState(0, 0, 0, 0, 0, 0);
        QCOMPARE(m->BotTrigCount(), 0);
    }

    // A strongly tilted probe counts as lying on the bottom, but not in the first stretch of the
    // hole: 0.9 m is too shallow and 2 m is enough. bAutoRunWind lifts that depth limit.
    void bottomByTilt_data()
    {
        QTest::addColumn<double>("depth");
        QTest::addColumn<bool>("autoRun");
        QTest::addColumn<bool>("atBottom");
        QTest::newRow("2 m") << 2.0 << false << true;
        QTest::newRow("0.9 m") << 0.9 << false << false;
        QTest::newRow("0.9 m in the burn-in test") << 0.9 << true << true;
    }
    void bottomByTilt()
    {
        QFETCH(double, depth);
        QFETCH(bool, autoRun);
        QFETCH(bool, atBottom);
        ControlParam &c = m->m_ctrlParam;
        c.nWindDir = 1;
        c.bAutoRunWind = autoRun;
        c.fWinchDepth = float(depth);
        // Turns the rest count off, so that only the tilt can decide the result.
        c.nIsArrialToBotTrigValue = 0;
        m->UpdateProbeState(0, 0, 0, 11000, 0, 0);   // 60.4 degrees
        QCOMPARE(m->m_nTilt.load(), 60);
        QCOMPARE(m->IsProbeAtBottom(), atBottom);
    }

    void winchLog()
    {
        QTemporaryDir dir;
        gCtrlInfo.m_strDataFile = dir.filePath(QStringLiteral("P1.LMO"));
        ControlParam &c = m->m_ctrlParam;
        WinchStateFields f;
        f.encoder1 = 4096;   // 0.92 m
        f.encoder2 = 4100;
        feed(f);
        m->UpdateWinchState();
        c.nWindDir = 1;
        // Fills the set speeds for the log: 500 on both drums, because the state is ready and 0.92
        // m lies below the capped stretch. The difference of 4 counts is too small to start
        // matching.
        m->UpdateWinchCmd();
        m->OpenWinchLog();
        // Opening the log also takes the current depth as the start depth of the run.
        QCOMPARE(qRound(c.fStartDepth * 100.0f), 92);
        // Each probe reading writes one log line. 16384 and -8192 appear there as 1000.0000 and
        // -500.0000.
        m->UpdateProbeState(16384, -8192, 0, 0, 0, 0);
        m->UpdateProbeState(0, 0, 0, 0, 0, 0);
        // Closed before reading, so that buffered lines are in the file and the temporary
        // directory can be removed.
        m->CloseWinchLog();
        QFile log(dir.filePath(QStringLiteral("P1.CSV")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(log.readAll()).split('\n');
        QCOMPARE(lines.size(), 4);   // header, two lines, the empty rest after the last break
        QCOMPARE(lines[0], QStringLiteral("time,sampleH,winchH,E1,E2,Set_V1,Set_V2,Get_V1,Get_V2,"
                                          "windState,acc_x,acc_y,acc_z,angle,accTrgCnt"));
        const QStringList v = lines[1].split(',');
        QCOMPARE(v.size(), 15);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{8}-\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3}$")).match(v[0]).hasMatch());
        QCOMPARE(v.mid(1), QStringList({"0.92", "0.92", "4096", "4100", "500", "500", "0", "0", "go",
                                        "1000.0000", "-500.0000", "0.0000", "0.00", "0"}));
        QCOMPARE(lines[2].split(',').last(), QStringLiteral("0"));
        QCOMPARE(lines[3], QString());
    }

    // Only an upper-case .LMO ending is replaced; any other name gets .CSV appended whole.
    void winchLogPath_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("log");
        QTest::newRow("plain") << "/d/P1.LMO" << "/d/P1.CSV";
        QTest::newRow("lower case kept") << "/d/P1.lmo" << "/d/P1.lmo.CSV";
        QTest::newRow("no extension") << "/d/P1" << "/d/P1.CSV";
    }
    void winchLogPath()
    {
        QFETCH(QString, data);
        QFETCH(QString, log);
        QCOMPARE(CAppModel::WinchLogPath(data), log);
    }

    void simulator()
    {
        QTemporaryDir dir;
        gCtrlInfo.m_strDataFile = dir.filePath(QStringLiteral("S.LMO"));
        // Must be set before OpenWinchLog(), which starts the 100 ms simulator timer.
        m->m_bWinchSimulator = true;
        m->OpenWinchLog();
        QVERIFY(m->m_simTimer.isActive());
        QCOMPARE(m->m_simTimer.interval(), 100);
        m->m_ctrlParam.nWindDir = 1;
        // The timer slot is called directly, so no real time passes. Each tick moves the counter
        // by 30, that is 0.3 m in ten ticks, and the same step is subtracted when lifting: 300 -
        // 30 = 270.
        for (int i = 0; i < 10; ++i)
            m->onWinchTimerOut();   // one second of lowering
        QCOMPARE(m->m_nSimCounter, 300);
        QCOMPARE(m->m_ctrlParam.fWinchDepth.load(), 0.0f);   // taken over only with a state report
        feed(WinchStateFields());
        m->UpdateWinchState();
        QCOMPARE(m->m_ctrlParam.fWinchDepth.load(), 0.3f);
        m->m_ctrlParam.nWindDir = 2;
        m->onWinchTimerOut();
        QCOMPARE(m->m_nSimCounter, 270);
        // The timer belongs to the shared model, so it would not end with this test's local
        // objects.
        m->m_simTimer.stop();
        m->CloseWinchLog();
    }
};

// Timers and signals need only a core application, so no display is required. The test class is
// defined in this .cpp, which is why its moc output is included at the end.
QTEST_GUILESS_MAIN(TestDeviceModel)
#include "tst_device_model.moc"

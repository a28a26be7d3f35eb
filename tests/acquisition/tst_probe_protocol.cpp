// The probe command protocol against the scriptable fake unit: the 'F' frame, the pairing of
// transducers, answer validation for every command, heights and both sample forms.
#include "acquisition/AppModel.h"
#include "acquisition/MyTcpSock.h"
#include "acquisition/SampleProtocol.h"
#include "core/CtrlInfo.h"
#include "core/PeerAddress.h"
#include "fakes/FakeAcquisitionUnit.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <vector>

namespace {
// Stores v low byte first at offset o, the byte order of the 16-bit fields in these frames: 630 is
// 0x0276, so 0x76 goes to o and 0x02 to o + 1. Bits above the sixteenth are dropped, and callers
// size the array beforehand.
void put16(QByteArray &b, int o, int v)
{
    b[o] = char(v & 0xFF);
    b[o + 1] = char((v >> 8) & 0xFF);
}

// Member order is the order of the five 16-bit words in a receiver entry, and the brace lists in
// paramFrameOfTheDefaultRecord rely on it; reordering the members would silently swap expected
// values.
struct Rx {
    int rx, delay, gain, lowCut, highCut;
};
// One sender with the receivers that listen to it. The frame has room for four receivers per
// sender, and expectedParamFrame does not check the list's size.
struct Tx {
    int tx;
    QList<Rx> rx;
};

// The 'F' frame as the layout table gives it.
QByteArray expectedParamFrame(int lift, int samplesBy512, int transducers, int pulse, int spacing,
                              int cable, int wheel, int interval, int highVoltage, const QList<Tx> &blocks)
{
    // The zero fill is part of the expectation, because the frame is compared as a whole: bytes 12
    // to 15 and 24 to 25, the two bytes after each sender number, and unused sender or receiver
    // entries must arrive as 0.
    QByteArray b(204, '\0');
    b[0] = 'V';
    b[1] = 'O';
    b[2] = 'K';
    b[3] = 'F';
    put16(b, 4, 204);
    b[6] = char(lift);
    b[7] = char(samplesBy512);
    put16(b, 8, transducers);
    put16(b, 10, pulse);
    put16(b, 16, spacing);
    put16(b, 18, cable);
    put16(b, 20, wheel);
    put16(b, 22, interval);
    put16(b, 26, highVoltage);
    for (int t = 0; t < blocks.size(); ++t) {
        // A sender block takes 44 bytes: its number, two bytes left at 0, then four receiver
        // entries of 10 bytes. Four blocks from offset 28 end at 28 + 4 * 44 = 204, the frame
        // length written at offset 4. The second receiver of the second sender, for example,
        // starts at 28 + 44 + 4 + 10 = 86.
        const int base = 28 + 44 * t;
        put16(b, base, blocks[t].tx);
        for (int r = 0; r < blocks[t].rx.size(); ++r) {
            const int o = base + 4 + 10 * r;
            const Rx &x = blocks[t].rx[r];
            put16(b, o, x.rx);
            put16(b, o + 2, x.delay);
            put16(b, o + 4, x.gain);
            put16(b, o + 6, x.lowCut);
            put16(b, o + 8, x.highCut);
        }
    }
    return b;
}

// Makes the length word at bytes 4-5 agree with the array's real size. Tests that cut an answer
// short pass it through here, so the answer is consistent in itself and just the missing bytes
// decide the outcome.
QByteArray withLength(QByteArray b)
{
    put16(b, 4, int(b.size()));
    return b;
}
} // namespace

// The tests share one fake unit, the global gCtrlInfo and the CAppModel singleton. A typical test
// scripts the fake's next answer, calls the real command function, then checks the returned
// status, the outputs and the request the fake logged. init() puts back faults, log, sample form
// and control record before each row; other state, such as the recorded height or the known
// version, carries over, so a test that depends on it sets it first.
class TestProbeProtocol : public QObject
{
    Q_OBJECT
private:
    FakeAcquisitionUnit m_fake;
    // Copy of gCtrlInfo as it stood before the first test. init() restores the global from it, and
    // tests of MakeSampleParam change a local copy of it instead of the global.
    CCtrlInfo m_default;

private slots:
    void initTestCase()
    {
        // Even when started by hand, outside the test environment, the unit stays on loopback.
        PeerAddress::setOverride(Peer::UnitHost, QStringLiteral("127.0.0.1"));
        // Listening comes before the port override below, which passes on the port the fake
        // reports; both overrides have to be in place before the first command is sent.
        QVERIFY(m_fake.listen());
        PeerAddress::setOverride(Peer::UnitPort, QString::number(m_fake.commandPort()));
        m_default = gCtrlInfo;
    }
    void init()
    {
        // Qt Test calls this before every data row as well as before every plain test, so a fault
        // left unused by one row does not reach the next.
        m_fake.clearFaults();
        m_fake.clearLog();
        m_fake.setFourWaveForm(false);
        gCtrlInfo = m_default;
        // The sample tests change this switch, and reading an answer can change it too. Each row
        // therefore starts as if no four-wave answer had been seen.
        CAppModel::Instance()->m_bSampleHead25 = false;
    }

    void paramFrameOfTheDefaultRecord()
    {
        // Builds the parameters from the global record that init() has just restored;
        // SendSampleParam takes no argument, so this call has to come first.
        BuildSampleParam();
        QCOMPARE(int(SendSampleParam()), 1);
        const QByteArray sent = m_fake.lastParamFrame();
        // Transducer 1 sends to 2, 3, 4 (sections 0, 1, 2), 2 to 3, 4 (sections 3, 4), 3 to 4: the
        // sixth pair has no section and carries zero gain and delay.
        const QList<Tx> blocks = {
            {1, {{2, 0, 200, 500, 500}, {3, 0, 200, 500, 500}, {4, 0, 200, 500, 500}}},
            {2, {{3, 0, 200, 500, 500}, {4, 0, 200, 500, 500}}},
            {3, {{4, 0, 0, 500, 500}}},
        };
        QCOMPARE(sent, expectedParamFrame(0, 4, 4, 3, 100, 100, 630, 200, 0, blocks));
        // These checks read single fields straight from their offsets, without put16, so an error
        // in that helper could not hide on both sides. The quint8 casts matter where char is
        // signed: 200 travels as 0xC8, which would otherwise read as -56.
        QCOMPARE(int(quint8(sent.at(7))), 4);
        QCOMPARE(int(quint8(sent.at(18))) | (int(quint8(sent.at(19))) << 8), 100);
        QCOMPARE(int(quint8(sent.at(20))) | (int(quint8(sent.at(21))) << 8), 630);
        QCOMPARE(int(quint8(sent.at(22))) | (int(quint8(sent.at(23))) << 8), 200);
    }

    void pairing_data()
    {
        QTest::addColumn<int>("usedMask");   // bit k: pipeInfo entry k in use
        QTest::addColumn<bool>("sort");
        QTest::addColumn<QString>("blocks"); // "tx:rx/section,rx/section;..."
        // Used transducers are taken in ascending order, each one sends to the used ones after it,
        // and sections are numbered through the pairs in that order. Mask 0xB is binary 1011, so
        // transducers 1, 2 and 4 give the pairs 1-2, 1-4 and 2-4 with sections 0, 1 and 2.
        QTest::newRow("all four") << 0xF << true << "1:2/0,3/1,4/2;2:3/3,4/4;3:4/5";
        QTest::newRow("2, 3, 4") << 0xE << true << "2:3/0,4/1;3:4/2";
        QTest::newRow("1, 3") << 0x5 << true << "1:3/0";
        QTest::newRow("1, 2, 4") << 0xB << true << "1:2/0,4/1;2:4/2";
        QTest::newRow("none") << 0x0 << true << "";
        // With the switch clear no pair is formed, yet pairing() still expects a transducer count
        // of 4, since the count follows the mask alone.
        QTest::newRow("sort switch clear") << 0xF << false << "";
    }
    void pairing()
    {
        QFETCH(int, usedMask);
        QFETCH(bool, sort);
        QFETCH(QString, blocks);
        CCtrlInfo info = m_default;
        for (int k = 0; k < 4; ++k)
            info.pipeInfo[k].bUse = (usedMask >> k) & 1;
        info.m_bSortChannels = sort;
        // Entry m gets gain 100 + m, so a gain found in the result names the section it came from:
        // "4/2" must show receiver 4 with gain 102.
        for (int m = 0; m < 5; ++m)
            info.ctrlProInfo[m].gain = 100 + m;   // tells the sections apart
        const SampleParam p = MakeSampleParam(info);
        QCOMPARE(p.nTransducers, qPopulationCount(quint32(usedMask)));
        // Splitting an empty string would give a list with one empty entry, and parts[1] below
        // would then be out of range. The empty list makes each of the four blocks go through the
        // "must be zero" branch instead.
        const QStringList txs = blocks.isEmpty() ? QStringList() : blocks.split(';');
        for (int b = 0; b < 4; ++b) {
            if (b >= txs.size()) {
                QCOMPARE(int(p.tx[b].byTx), 0);
                for (int r = 0; r < 4; ++r) {
                    QCOMPARE(int(p.tx[b].rx[r].byRx), 0);
                    QCOMPARE(p.tx[b].rx[r].nGain, 0);
                }
                continue;
            }
            const QStringList parts = txs[b].split(':');
            QCOMPARE(int(p.tx[b].byTx), parts[0].toInt());
            const QStringList rxs = parts[1].split(',');
            for (int r = 0; r < 4; ++r) {
                // Receiver slots behind the expected ones must hold 0, so a surplus pair fails the
                // test just as a missing one does.
                if (r >= rxs.size()) {
                    QCOMPARE(int(p.tx[b].rx[r].byRx), 0);
                    continue;
                }
                const int rx = rxs[r].section('/', 0, 0).toInt();
                const int section = rxs[r].section('/', 1, 1).toInt();
                QCOMPARE(int(p.tx[b].rx[r].byRx), rx);
                // Four transducers give six pairs but there are gains for five sections; section 5
                // must therefore come out with gain 0 while its receiver number is still set.
                QCOMPARE(p.tx[b].rx[r].nGain, section < 5 ? 100 + section : 0);
            }
        }
    }

    void delaysAndFilterEdges_data()
    {
        QTest::addColumn<float>("delay");
        QTest::addColumn<float>("offset");
        QTest::addColumn<float>("zero");
        QTest::addColumn<bool>("autoZero");
        QTest::addColumn<float>("highPass");
        QTest::addColumn<int>("nDelay");
        QTest::addColumn<int>("nLowCut");
        // The delay rows fix the order of the steps. A delay of 10 alone gives 5, and offsets 1
        // and 3 raise that to 7. With -5 the same offsets give 2, so the negative delay becomes 0
        // before the offsets are added; limiting the sum afterwards would give 0.
        QTest::newRow("negative delay sent as 0") << -5.0f << 0.0f << 0.0f << false << 0.5f << 0 << 500;
        QTest::newRow("negative delay plus offsets") << -5.0f << 1.0f << 3.0f << false << 0.5f << 2 << 500;
        QTest::newRow("offsets added") << 10.0f << 1.0f << 3.0f << false << 0.5f << 7 << 500;
        QTest::newRow("automatic zero ignores offsets") << 10.0f << 1.0f << 3.0f << true << 0.5f << 5 << 500;
        // A plain factor of 1000 turns 0.5 into 500 and 1 into 1000, but would turn 0.01 into 10.
        // The expected 100 shows that small values are raised to a lower bound.
        QTest::newRow("high-pass 0.01 kHz") << 0.0f << 0.0f << 0.0f << false << 0.01f << 0 << 100;
        QTest::newRow("high-pass 1 kHz") << 0.0f << 0.0f << 0.0f << false << 1.0f << 0 << 1000;
    }
    void delaysAndFilterEdges()
    {
        QFETCH(float, delay);
        QFETCH(float, offset);
        QFETCH(float, zero);
        QFETCH(bool, autoZero);
        QFETCH(float, highPass);
        QFETCH(int, nDelay);
        QFETCH(int, nLowCut);
        CCtrlInfo info = m_default;
        info.ctrlProInfo[0].delay = delay;
        info.m_fDelayOffset = offset;
        info.m_fZeroDelay[0] = zero;
        info.m_bAutoZero = autoZero;
        info.m_fHighPass = highPass;
        const SampleParam p = MakeSampleParam(info);
        // The first pair belongs to section 0, which is why the test sets entry 0 of the delay
        // arrays. The high cut is expected at 500 in each row, even where the low cut is 1000, so
        // it does not follow m_fHighPass.
        QCOMPARE(p.tx[0].rx[0].nDelay, nDelay);
        QCOMPARE(p.tx[0].rx[0].nLowCut, nLowCut);
        QCOMPARE(p.tx[0].rx[0].nHighCut, 500);
    }

    void liftingAndHighVoltage()
    {
        CCtrlInfo info = m_default;
        // The lift flag is the inverse of this setting: 0 here must give 1 in the parameters and
        // in byte 6 of the frame.
        info.m_iSampleDown = 0;
        // Needs more than one byte, and must still come out as 1 both in the parameter and in byte
        // 26 of the frame.
        info.m_iHighVoltage = 0x101;
        const SampleParam p = MakeSampleParam(info);
        QCOMPARE(int(p.bLiftSample), 1);
        QCOMPARE(int(p.byHighVoltage), 1);
        const QByteArray f = ProbeFrame::ParamFrame(p);
        QCOMPARE(int(f.at(6)), 1);
        QCOMPARE(int(f.at(26)), 1);
    }

    void requestFrames()
    {
        // The explicit sizes are needed because the frames contain zero bytes, at which a plain
        // string literal would end. The literals are split before "E" and the digits because a hex
        // escape takes in every hex digit that follows: "\xf7E" would be one escape, not two
        // bytes.
        QCOMPARE(ProbeFrame::ShortFrame('C'), QByteArray("VOKC\x06\x00", 6));
        QCOMPARE(ProbeFrame::HeightFrame(0xF7000004u), QByteArray("VOKH\x0b\x00\x04\x00\x00\xf7" "E", 11));
        // The byte count follows the 1 at offset 6, low byte first: 24576 is 0x6000 and appears as
        // 00 60 00 00. It is the size of six waves of 2048 two-byte samples.
        QCOMPARE(ProbeFrame::SampleFrame(24576), QByteArray("VOKS\x0c\x00\x01\x00\x60\x00\x00" "E", 12));
        QCOMPARE(ProbeFrame::InfoFrame("20240117"), QByteArray("VOKA\x10\x00" "20240117" "\x00" "E", 16));
    }

    void statusAnswers_data()
    {
        QTest::addColumn<char>("letter");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("result");
        for (char c : {'F', 'C', 'B'}) {
            // Status 7 rather than 1 shows that the command functions hand back the unit's status
            // byte itself, with 0 left to mean a refused or failed command. Each copy below spoils
            // one thing, so a row fails for one reason.
            const QByteArray ok = FakeAcquisitionUnit::statusAnswer(c, 7);
            QByteArray magic = ok;
            magic[1] = 'X';
            QByteArray letter = ok;
            letter[3] = 'Q';
            QByteArray zero = ok;
            zero[6] = 0;
            QTest::addRow("%c valid", c) << c << ok << 7;
            QTest::addRow("%c wrong magic", c) << c << magic << 0;
            QTest::addRow("%c wrong letter", c) << c << letter << 0;
            QTest::addRow("%c status 0", c) << c << zero << 0;
            // The status sits at byte 6 and is still present in seven bytes, so this answer is
            // refused for its length alone.
            QTest::addRow("%c 7 bytes", c) << c << withLength(ok.left(7)) << 0;
        }
        // Pause and stop answers can carry probe words as well, but the plain 8-byte status answer
        // must be accepted for them too.
        for (char c : {'P', 'X'}) {
            QByteArray magic = FakeAcquisitionUnit::stopAnswer(c, 3, ProbeWords());
            magic[0] = 'W';
            QTest::addRow("%c of 8 bytes", c) << c << FakeAcquisitionUnit::statusAnswer(c, 3) << 3;
            QTest::addRow("%c wrong magic", c) << c << magic << 0;
        }
    }
    void statusAnswers()
    {
        QFETCH(char, letter);
        QFETCH(QByteArray, answer);
        QFETCH(int, result);
        m_fake.setRawAnswer(letter, answer, 1);
        quint8 got = 0;
        switch (letter) {
        case 'F': got = SendSampleParam(); break;
        case 'C': got = SendClearCmd(); break;
        case 'B': got = SendBeginCmd(); break;
        case 'P': got = SendStopCmd(false); break;
        case 'X': got = SendStopCmd(true); break;
        }
        // QCOMPARE wants both sides of the same type, and the cast to int also makes a failure
        // print a number instead of a character.
        QCOMPARE(int(got), result);
        // Exactly one request, also in the rows with a bad answer: a refused command is reported
        // to the caller and not repeated.
        QCOMPARE(m_fake.requestCount(letter), 1);
        // What went on the wire: the six-byte frames exactly, the parameter frame at its length.
        const QByteArray sent = m_fake.requests().last();
        if (letter == 'F')
            QCOMPARE(sent.size(), 204);
        else
            QCOMPARE(sent, QByteArray("VOK") + letter + QByteArray("\x06\x00", 2));
    }

    void versionAnswer_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("version");
        // One byte decides whether the version is taken, while the status is returned for both
        // lengths; a non-zero result therefore does not prove that the version was refreshed.
        QTest::newRow("13 bytes set the version") << 13 << "V1.0.98765";
        QTest::newRow("12 bytes leave it") << 12 << "V1.0.11111";
    }
    void versionAnswer()
    {
        QFETCH(int, length);
        QFETCH(QString, version);
        // A known version first.
        m_fake.setRawAnswer('A', FakeAcquisitionUnit::infoAnswer(1, "11111"), 1);
        // Puts a known version in place first. Without it the 12-byte row could not tell "left
        // alone" from a value kept from an earlier test.
        QCOMPARE(int(GetSampleBoxInfo()), 1);
        QCOMPARE(GetSampleBoxVersion(false), QStringLiteral("V1.0.11111"));

        m_fake.setRawAnswer('A', withLength(FakeAcquisitionUnit::infoAnswer(5, "98765").left(length)), 1);
        QCOMPARE(int(GetSampleBoxInfo()), 5);
        QCOMPARE(GetSampleBoxVersion(false), version);
        QCOMPARE(CAppModel::Instance()->ProbeVersion(), version);
        const QByteArray req = m_fake.requests().last();
        QCOMPARE(req.size(), 16);
        QCOMPARE(req.mid(6, 8), QDate::currentDate().toString("yyyyMMdd").toLatin1());
    }

    void pauseAnswerHandsOverTheProbeWords_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("taken");
        // With the last byte missing none of the probe words is taken over, not even those that
        // arrived complete, while the status 9 is still returned.
        QTest::newRow("19 bytes") << 19 << false;
        QTest::newRow("20 bytes") << 20 << true;
    }
    void pauseAnswerHandsOverTheProbeWords()
    {
        QFETCH(int, length);
        QFETCH(bool, taken);
        CAppModel *m = CAppModel::Instance();
        // Zeroes the stored values so that "not taken" can be seen as 0. The negative inputs below
        // check that the sign survives the way through the frame.
        m->UpdateProbeState(0, 0, 0, 0, 0, 0);
        ProbeWords w;
        w.accX = 11;
        w.accY = -22;
        w.accZ = 33;
        w.angleX = 2048;
        w.angleY = -44;
        w.rotate = 4096;
        m_fake.setRawAnswer('P', withLength(FakeAcquisitionUnit::stopAnswer('P', 9, w).left(length)), 1);
        QCOMPARE(int(SendStopCmd(false)), 9);
        QCOMPARE(int(m->m_nAccX), taken ? 11 : 0);
        QCOMPARE(int(m->m_nAccY), taken ? -22 : 0);
        QCOMPARE(int(m->m_nAngleX), taken ? 2048 : 0);
        QCOMPARE(int(m->m_nAngleY), taken ? -44 : 0);
        QCOMPARE(int(m->m_nRotate), taken ? 4096 : 0);
    }

    void stopIsQueuedBehindARunningRequest()
    {
        // Holds back the sample answer so that the worker thread is still inside its request when
        // the stop is sent from this thread.
        m_fake.setFault('S', UnitFault::Delay, 300, 1);
        QThread *acq = QThread::create([] {
            std::vector<qint16> buf(6 * 64);
            quint16 h = 0;
            bool init = false;
            ReadSampleDataSock(quint16(buf.size() * 2), buf.data(), h, false, init);
        });
        acq->start();
        // Waits until the unit has seen the sample request. Sending the stop earlier could put it
        // ahead of the read, and nothing would be queued.
        QVERIFY(m_fake.waitForRequests('S', 1, 30000));
        QCOMPARE(int(SendStopCmd(true)), 1);
        // The thread must have finished before it is deleted. Its buffer lives inside the lambda,
        // so nothing here has to outlive the read.
        QVERIFY(acq->wait(30000));
        delete acq;
        QCOMPARE(m_fake.requestCount('X'), 1);
    }

    void heightAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("second");
        // The status word 0x0102 must come back as 2, its low byte. In the rows below, -1 stands
        // for an output that has to keep its starting value.
        const QByteArray ok = FakeAcquisitionUnit::heightAnswer(0x0102, 1234, 77);
        QByteArray magic = ok;
        magic[2] = 'Q';
        QTest::newRow("valid") << ok << false << 2 << 1234 << 77;
        QTest::newRow("valid, recorded height") << ok << true << 2 << 555 << 0;
        QTest::newRow("12 bytes") << withLength(ok.left(12)) << false << 2 << 1234 << 77;
        QTest::newRow("11 bytes: untouched") << withLength(ok.left(11)) << false << 0 << -1 << -1;
        QTest::newRow("wrong magic: untouched") << magic << false << 0 << -1 << -1;
        // The recorded height does not depend on the unit: it is delivered, with second 0, even
        // though the result 0 reports a failed request.
        QTest::newRow("no answer, recorded height") << QByteArray() << true << 0 << 555 << 0;
        QTest::newRow("no answer: untouched") << QByteArray() << false << 0 << -1 << -1;
    }
    void heightAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, recorded);
        QFETCH(int, result);
        QFETCH(int, height);
        QFETCH(int, second);
        if (answer.isEmpty())
            m_fake.setFault('H', UnitFault::Silent, 0, 1);
        else
            m_fake.setRawAnswer('H', answer, 1);
        SetCurHeight(555);
        // 0xFFFF differs from the values the rows expect to be written, so an output that was left
        // alone can be recognised.
        quint16 h = 0xFFFF, s = 0xFFFF;
        QCOMPARE(int(GetSampleHeightSock(h, s, recorded, 0xFA000000u)), result);
        QCOMPARE(int(h), height < 0 ? 0xFFFF : height);
        QCOMPARE(int(s), second < 0 ? 0xFFFF : second);
        const QByteArray req = m_fake.requests().last();
        QCOMPARE(req, ProbeFrame::HeightFrame(0xFA000000u));
    }

    void recordedHeight()
    {
        // Earlier rows leave 555 recorded, and AddCurHeight adds to what is there. From 0, the two
        // calls add 10 cm each and give 20.
        ClearCurHeight();
        AddCurHeight(105);   // mm, whole centimetres kept
        AddCurHeight(100);
        QCOMPARE(GetCurHeight(), 20);
        // A negative height is stored as it is and not limited to 0.
        SetCurHeight(-3);
        QCOMPARE(GetCurHeight(), -3);
    }

    void sixWaveSample_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<bool>("initialised");
        QTest::newRow("valid") << int(UnitFault::None) << 1 << true << true;
        // Success and initialisation are separate outputs: init starts as false in the test and
        // must be true in each row, even where the answer is refused and no sample is copied.
        QTest::newRow("status 0") << int(UnitFault::StatusZero) << 0 << false << true;
        QTest::newRow("short") << int(UnitFault::Short) << 0 << false << true;
        QTest::newRow("wrong magic") << int(UnitFault::WrongMagic) << 0 << false << true;
        QTest::newRow("split is waited for") << int(UnitFault::Split) << 1 << true << true;
    }
    void sixWaveSample()
    {
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(bool, copied);
        QFETCH(bool, initialised);
        const int samples = 256;
        // The request counts bytes for six waves, here 6 * 256 * 2 = 3072. The parameter is 16
        // bits wide, so the product must stay below 65536.
        const quint16 bytes = quint16(6 * samples * 2);
        if (UnitFault(fault) != UnitFault::None)
            m_fake.setFault('S', UnitFault(fault), 0, 1);
        ProbeWords w;
        w.rotate = 1234;
        m_fake.setProbeWords(w);
        m_fake.setHeight(4321);
        // -7 marks untouched places, which lets the rows without a copy check that the buffer was
        // left alone.
        std::vector<qint16> dest(6 * samples, -7);
        quint16 h = 0;
        bool init = false;
        QElapsedTimer t;
        t.start();
        QCOMPARE(int(ReadSampleDataSock(bytes, dest.data(), h, false, init)), result);
        // A short answer can be given up only when the answer window has run out, because the rest
        // might still arrive. The 20 ms allow for timer tolerance.
        if (UnitFault(fault) == UnitFault::Short)
            QVERIFY(t.elapsed() >= CMyTcpSock::kAnswerWindowMs - 20);
        QCOMPARE(init, initialised);
        for (int p = 0; p < 6; ++p) {
            for (int i : {0, 1, samples - 1}) {
                // Waves lie one after another, not interleaved: sample i of wave p is at p *
                // samples + i, so the last sample of wave 2 is at 2 * 256 + 255 = 767.
                const int want = copied ? FakeAcquisitionUnit::patternSample(p, i) : -7;
                QCOMPARE(int(dest[size_t(p * samples + i)]), want);
            }
        }
        // An answer with status 0 is otherwise well formed, so its height and probe words are
        // taken although its samples are not.
        if (result != 0 || UnitFault(fault) == UnitFault::StatusZero) {
            QCOMPARE(int(h), 4321);
            QCOMPARE(int(CAppModel::Instance()->m_nRotate), 1234);
        }
    }

    void shortSampleStillReportsTheRecordedHeight()
    {
        m_fake.setFault('S', UnitFault::Short, 1, 1);
        SetCurHeight(987);
        std::vector<qint16> dest(6 * 16);
        quint16 h = 0;
        bool init = false;
        QCOMPARE(int(ReadSampleDataSock(quint16(dest.size() * 2), dest.data(), h, true, init)), 0);
        QCOMPARE(int(h), 987);
    }

    void initialisationWord_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("initialised");
        QTest::newRow("1") << 1 << true;
        QTest::newRow("0") << 0 << false;
        // A word other than 0 counts as initialised, not just 1.
        QTest::newRow("2") << 2 << true;
    }
    void initialisationWord()
    {
        QFETCH(int, word);
        QFETCH(bool, initialised);
        m_fake.setInitWord(qint16(word));
        std::vector<qint16> dest(6 * 16);
        quint16 h = 0;
        // Starts at the opposite of the expected value, so the test fails if the function does not
        // write the flag at all.
        bool init = !initialised;
        ReadSampleDataSock(quint16(dest.size() * 2), dest.data(), h, false, init);
        QCOMPARE(init, initialised);
        // init() does not set this word, so it is put back to 1 here for the tests that follow.
        m_fake.setInitWord(1);
    }

    void fourWaveSample_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("copied");
        QTest::newRow("valid") << int(UnitFault::None) << 1 << true;
        // Returns the status 1 although nothing is copied: a caller cannot conclude from a
        // non-zero result that the buffer holds new samples.
        QTest::newRow("missing trailing E") << int(UnitFault::NoTrailer) << 1 << false;
        QTest::newRow("status 0") << int(UnitFault::StatusZero) << 0 << false;
    }
    void fourWaveSample()
    {
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(bool, copied);
        // Marks the four-wave form as already seen. Without the trailing E a four-wave answer gets
        // a length only in that case, as the rows of sampleAnswerLength show; otherwise it would
        // pass for an unfinished six-wave one.
        CAppModel::Instance()->m_bSampleHead25 = true;
        m_fake.setFourWaveForm(true);
        if (UnitFault(fault) != UnitFault::None)
            m_fake.setFault('S', UnitFault(fault), 0, 1);
        const int samples = 120;
        // The request is still sized for six waves, 1440 bytes, while the four-wave answer brings
        // 4 * 120 * 2 = 960 bytes of samples.
        const quint16 bytes = quint16(6 * samples * 2);
        std::vector<qint16> dest(6 * samples, -7);
        quint16 h = 0;
        bool init = false;
        QCOMPARE(int(ReadSampleDataSock(bytes, dest.data(), h, false, init)), result);
        for (int p = 0; p < 4; ++p) {
            const int want = copied ? FakeAcquisitionUnit::patternSample(p, samples - 1) : -7;
            QCOMPARE(int(dest[size_t(p * samples + samples - 1)]), want);
        }
        // Four blocks only: nothing written behind them.
        QCOMPARE(int(dest[size_t(4 * samples)]), -7);
    }

    // Whichever form the unit sends is read without a setting; the switch keeps the form of its
    // last answer.
    void eitherFormIsRead_data()
    {
        QTest::addColumn<bool>("unitFourWave");
        QTest::addColumn<bool>("switchBefore");
        QTest::addColumn<bool>("ownLengthWord");   // false: the answer's bytes 4-5 say 0
        QTest::newRow("six-wave unit") << false << false << true;
        QTest::newRow("four-wave unit") << true << false << true;
        QTest::newRow("four-wave unit seen before") << true << true << true;
        QTest::newRow("six-wave unit after a four-wave one") << false << true << true;
        QTest::newRow("four-wave answer with another length word") << true << false << false;
    }
    void eitherFormIsRead()
    {
        QFETCH(bool, unitFourWave);
        QFETCH(bool, switchBefore);
        QFETCH(bool, ownLengthWord);
        const int samples = 120;
        const quint16 bytes = quint16(6 * samples * 2);
        CAppModel::Instance()->m_bSampleHead25 = switchBefore;
        m_fake.setFourWaveForm(unitFourWave);
        // Builds the answer by hand because its length word has to be falsified. With 0 there and
        // the switch clear, the form can be told just from the size and the closing E once the
        // answer window is over.
        if (!ownLengthWord) {
            QByteArray data;
            for (int p = 0; p < 4; ++p)
                for (int i = 0; i < samples; ++i) {
                    const qint16 v = FakeAcquisitionUnit::patternSample(p, i);
                    data.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
                }
            QByteArray raw = FakeAcquisitionUnit::sampleAnswer(1, 4321, ProbeWords(), 1, data, true);
            put16(raw, 4, 0);
            m_fake.setRawAnswer('S', raw, 1);
        }
        m_fake.setHeight(4321);
        std::vector<qint16> dest(6 * samples, -7);
        quint16 h = 0;
        bool init = false;
        QCOMPARE(int(ReadSampleDataSock(bytes, dest.data(), h, false, init)), 1);
        QCOMPARE(int(h), 4321);
        // A four-wave answer leaves the last two of the six blocks at -7, so stale samples stay in
        // the caller's buffer there.
        const int blocks = unitFourWave ? 4 : 6;
        for (int p = 0; p < 6; ++p)
            for (int i : {0, samples - 1})
                QCOMPARE(int(dest[size_t(p * samples + i)]),
                         p < blocks ? int(FakeAcquisitionUnit::patternSample(p, i)) : -7);
        QCOMPARE(CAppModel::Instance()->m_bSampleHead25.load(), unitFourWave);
    }

    // The length of an 'S' answer told from its first bytes: 72 data bytes asked, so 96 bytes in
    // the six-wave form, 73 in the four-wave form (its 'E' at 72).
    void sampleAnswerLength_data()
    {
        QTest::addColumn<int>("have");
        QTest::addColumn<bool>("markAt72");
        QTest::addColumn<int>("lengthWord");
        QTest::addColumn<bool>("windowOver");
        QTest::addColumn<bool>("fourWaveSeen");
        QTest::addColumn<int>("length");
        QTest::newRow("nothing yet") << 0 << false << 0 << true << true << 0;
        QTest::newRow("six-wave, whole") << 96 << false << 96 << false << false << 96;
        QTest::newRow("six-wave, part") << 80 << false << 96 << true << false << 0;
        // The byte at index 72 can be sample data that happens to equal 'E'. The length word 96
        // announces the longer form, so the reader has to go on waiting, and even after the window
        // this must not pass as four-wave.
        QTest::newRow("six-wave part with an E where four-wave ends") << 73 << true << 96 << false << false << 0;
        QTest::newRow("six-wave part with an E where four-wave ends, window over")
            << 73 << true << 96 << true << false << 0;
        QTest::newRow("four-wave, says so") << 73 << true << 73 << false << false << 73;
        // While the window is open, an E with a length word that fits neither form is not enough:
        // more bytes may follow. The next two rows show what settles it, the end of the window or
        // a four-wave answer seen before.
        QTest::newRow("four-wave, other length word") << 73 << true << 0 << false << false << 0;
        QTest::newRow("four-wave, other length word, window over") << 73 << true << 0 << true << false << 73;
        QTest::newRow("four-wave seen, other length word") << 73 << true << 0 << false << true << 73;
        QTest::newRow("four-wave seen, no E, window on") << 73 << false << 73 << false << true << 0;
        QTest::newRow("four-wave seen, no E, window over") << 73 << false << 73 << true << true << 73;
        QTest::newRow("four-wave not seen, no E, window over") << 73 << false << 73 << true << false << 0;
        // 80 bytes are too many for the four-wave form and too few for the six-wave one, so no
        // length is given.
        QTest::newRow("more than four-wave, not seen") << 80 << true << 0 << true << false << 0;
    }
    void sampleAnswerLength()
    {
        QFETCH(int, have);
        QFETCH(bool, markAt72);
        QFETCH(int, lengthWord);
        QFETCH(bool, windowOver);
        QFETCH(bool, fourWaveSeen);
        QFETCH(int, length);
        // The buffer always has its full 96 bytes; have says how many of them count as received.
        // The filler 0x11 differs from 'E', so the mark at 72 is there just when a row asks for
        // it.
        QByteArray b(96, '\x11');
        b[0] = 'V';
        b[1] = 'O';
        b[2] = 'K';
        b[3] = 'S';
        put16(b, 4, lengthWord);
        b[72] = markAt72 ? 'E' : '\x11';
        QCOMPARE(ProbeFrame::SampleAnswerLengthOf(b.constData(), have, windowOver, 72, fourWaveSeen), length);
    }

    void destinationBoundIsKept()
    {
        // A caller with a smaller buffer than the request says gets no more than it holds.
        const int samples = 64;
        std::vector<qint16> dest(samples, -7);
        quint16 h = 0;
        bool init = false;
        // The request asks for 768 bytes, but the last argument limits the copy to the 128 bytes
        // dest can hold. The call still reports success.
        QCOMPARE(int(ReadSampleDataSock(quint16(6 * samples * 2), dest.data(), h, false, init,
                                        int(dest.size() * 2))),
                 1);
        // The last element must be filled, so the limit is used to the full and not cut one sample
        // short.
        QCOMPARE(int(dest.back()), int(FakeAcquisitionUnit::patternSample(0, samples - 1)));
    }

    void hexDump()
    {
        // The length is passed separately because the data starts with a zero byte. Each byte is
        // followed by a blank, the last one too, so the blank at the end belongs to the format.
        QCOMPARE(HexDumpText("\x00\x0f\xff", 3), QStringLiteral("RecvLen=3 : 00 0f ff "));
        QCOMPARE(HexDumpText("", 0), QStringLiteral("RecvLen=0 : "));
    }
};

// Creates a QCoreApplication without any GUI, which is enough for sockets and threads. The moc
// include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestProbeProtocol)
#include "tst_probe_protocol.moc"

// The simulated instrument: the synthetic hole's truth, waves whose first arrival sits where that
// truth puts it, and the standalone simulator driven with one request of every letter and a winch
// that moves the probe.
#include "acquisition/AppModel.h"
#include "acquisition/MyTcpSock.h"
#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "acquisition/WinchCtrl.h"
#include "core/CtrlInfo.h"
#include "core/PeerAddress.h"
#include "fakes/FakeAcquisitionUnit.h"
#include "fakes/InstrumentWorld.h"
#include "fakes/SyntheticHole.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <vector>

namespace {
// First sample after the transmit ring-down that leaves the noise band.
int firstDeparture(const qint16 *wave, int n, int threshold = 60)
{
    for (int i = 30; i < n; ++i)
        if (std::abs(wave[i] - 2048) > threshold)
            return i;
    return -1;
}
} // namespace

class TestInstrumentSimulator : public QObject
{
    Q_OBJECT
private:
    QProcess m_sim;
    quint16 m_unitPort = 0, m_programPort = 0, m_winchPort = 0;

private slots:
    // Even when started by hand, outside the test environment, the peers stay on loopback.
    void initTestCase()
    {
        PeerAddress::setOverride(Peer::UnitHost, QStringLiteral("127.0.0.1"));
        PeerAddress::setOverride(Peer::WinchHost, QStringLiteral("127.0.0.1"));
    }
    void holeShape()
    {
        SyntheticHole hole;
        const double r0 = hole.radiusMm(2.0);
        QCOMPARE(r0, 1000.0);
        QVERIFY(hole.radiusMm(7.25) > 1100.0);   // the bulge
        QVERIFY(hole.radiusMm(13.75) < 910.0);   // the neck
        // The hole leans towards +X: its +X wall moves away from the plumb probe, the -X wall nearer.
        QVERIFY(hole.wallDistanceMm(0, 18.0) - hole.wallDistanceMm(1, 18.0) > 100.0);
        QVERIFY(std::fabs(hole.diameterMm(0, 2.0) - 2000.0) < 15.0);
        // Roughness is small and smooth over a depth step.
        HoleShape smoothShape;
        smoothShape.roughnessMm = 0.0;
        const SyntheticHole smooth(smoothShape);
        for (double z = 0.0; z < 20.0; z += 0.1) {
            const double r = hole.wallDistanceMm(2, z) - smooth.wallDistanceMm(2, z);
            const double next = hole.wallDistanceMm(2, z + 0.1) - smooth.wallDistanceMm(2, z + 0.1);
            QVERIFY(std::fabs(r) <= 5.0);
            QVERIFY(std::fabs(r - next) < 7.0);
        }
        // Travel time at the mud sound speed: there and back.
        QCOMPARE(hole.firstArrivalUs(0, 0.0, 1.5), 2.0 * hole.wallDistanceMm(0, 0.0) / 1.5);
    }

    void firstArrivalSitsAtTheTruth_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<double>("depth");
        QTest::addColumn<int>("delay");
        for (int ch = 0; ch < 4; ++ch) {
            QTest::addRow("channel %d at 3 m", ch) << ch << 3.0 << 0;
            QTest::addRow("channel %d in the bulge", ch) << ch << 7.25 << 0;
            QTest::addRow("channel %d in the neck, delayed", ch) << ch << 13.75 << 200;
        }
    }
    void firstArrivalSitsAtTheTruth()
    {
        QFETCH(int, channel);
        QFETCH(double, depth);
        QFETCH(int, delay);
        SyntheticHole hole;
        WaveSetup setup;
        setup.delaySamples = delay;
        quint32 rng = 77;
        const QVector<qint16> w = hole.wave(channel, depth, setup, rng);
        QCOMPARE(w.size(), 2048);
        const double truth = hole.arrivalSample(channel, depth, setup);
        const int seen = firstDeparture(w.constData(), w.size());
        QVERIFY2(seen >= truth && seen <= truth + 4, qPrintable(QStringLiteral("%1 vs %2").arg(seen).arg(truth)));
        // Distance back from the index with the program's rule: d = (I (i + 1) + delay) v, half of it.
        const double d = (setup.intervalUs * (truth + 1.0) + delay * setup.intervalUs) * setup.mudSpeedKmS / 2.0;
        QVERIFY(std::fabs(d - hole.wallDistanceMm(channel, depth)) < 1e-6);
    }

    // The controller runs its drums for a second after the last command, however the world's time
    // comes in: in small slices, in one late slice, or in slices that straddle the second.
    void winchRunsASecondAfterTheLastCommand_data()
    {
        QTest::addColumn<double>("slice");
        QTest::addColumn<int>("slices");
        QTest::newRow("small slices") << 0.02 << 150;
        QTest::newRow("one late slice") << 3.0 << 1;
        QTest::newRow("straddling slices") << 0.7 << 4;
    }
    void winchRunsASecondAfterTheLastCommand()
    {
        QFETCH(double, slice);
        QFETCH(int, slices);
        InstrumentWorld world;
        world.setWinchCommand(1, 1000, 1000, false);
        for (int i = 0; i < slices; ++i)
            world.advance(slice);
        QVERIFY2(std::fabs(world.probeDepthM() - 0.2) < 0.005, qPrintable(QString::number(world.probeDepthM())));
    }

    void worldMovesTheProbeWithTheWinch()
    {
        InstrumentWorld world;
        world.setWinchCommand(1, 1000, 1000, false);
        for (int i = 0; i < 50; ++i)
            world.advance(0.02);   // one second at 0.2 m/s
        QVERIFY(std::fabs(world.probeDepthM() - 0.2) < 0.01);
        QVERIFY(world.encoder(2) > world.encoder(1));   // drum 2 runs a little fast
        QCOMPARE(world.unitHeightCm(), quint16(20));
        // Down to the bottom: the probe rests there, quiet, and the motors stall on slack cable.
        world.placeProbe(19.9);
        world.setWinchCommand(1, 2000, 2000, false);
        for (int i = 0; i < 200; ++i) {
            world.setWinchCommand(1, 2000, 2000, false);
            world.advance(0.02);
        }
        QCOMPARE(world.probeDepthM(), 20.0);
        QVERIFY(world.motorStalled(1));
        const ProbeWords w = world.probeWords();
        QCOMPARE(int(w.accY), 0);
        QCOMPARE(int(w.accZ), 0);
        // Lifting to the mouth closes the top switches.
        world.placeProbe(0.05);
        world.setWinchCommand(2, 1000, 1000, false);
        for (int i = 0; i < 50; ++i)
            world.advance(0.02);
        QVERIFY(world.topSwitchClosed(1));
        QCOMPARE(world.probeDepthM(), 0.0);
    }

    void startTheSimulator()
    {
        m_sim.setProgram(QStringLiteral(INSTRUMENT_SIMULATOR));
        m_sim.setArguments({"--unit-port", "0", "--program-port", "0", "--winch-port", "0", "--start-depth", "5"});
        m_sim.setProcessChannelMode(QProcess::SeparateChannels);
        m_sim.start();
        QVERIFY(m_sim.waitForStarted(30000));
        QByteArray err;
        const QRegularExpression re(QStringLiteral("unit 127\\.0\\.0\\.1:(\\d+) \\(program (\\d+)\\), winch 127\\.0\\.0\\.1:(\\d+)"));
        QRegularExpressionMatch match;
        for (int i = 0; i < 100 && !match.hasMatch(); ++i) {
            m_sim.waitForReadyRead(100);
            err += m_sim.readAllStandardError();
            match = re.match(QString::fromLatin1(err));
        }
        QVERIFY2(match.hasMatch(), err.constData());
        m_unitPort = quint16(match.captured(1).toUInt());
        m_programPort = quint16(match.captured(2).toUInt());
        m_winchPort = quint16(match.captured(3).toUInt());
        QVERIFY(m_unitPort && m_programPort && m_winchPort);
        PeerAddress::setOverride(Peer::UnitPort, QString::number(m_unitPort));
        PeerAddress::setOverride(Peer::UnitProgramPort, QString::number(m_programPort));
    }

    void everyLetterThroughTheSimulator()
    {
        QVERIFY(m_unitPort);
        BuildSampleParam();
        QCOMPARE(int(SendSampleParam()), 1);                   // F
        QCOMPARE(int(GetSampleBoxInfo()), 1);                  // A
        QVERIFY(GetSampleBoxVersion(false).startsWith(QStringLiteral("V1.0.")));
        QCOMPARE(int(SendClearCmd()), 1);                      // C
        QCOMPARE(int(SendBeginCmd()), 1);                      // B
        quint16 height = 0, second = 0;
        QCOMPARE(int(GetSampleHeightSock(height, second, false, GetRunState())), 1);   // H
        QVERIFY2(height >= 500 && height < 560, qPrintable(QString::number(height)));  // 5 m, moving down
        const int n = gCtrlInfo.m_iWaveLen;
        std::vector<qint16> buf(size_t(6 * n), 0);
        bool init = false;
        quint16 sampleHeight = 0;
        QCOMPARE(int(ReadSampleDataSock(quint16(buf.size() * 2), buf.data(), sampleHeight, false, init)), 1);   // S
        QVERIFY(init);
        // The first arrival of every channel sits where the hole puts it (the probe moves slowly,
        // so the depth of the answer is known to a few millimetres).
        SyntheticHole hole;
        WaveSetup setup;
        for (int ch = 0; ch < 4; ++ch) {
            const double truth = hole.arrivalSample(ch, sampleHeight / 100.0, setup);
            const int seen = firstDeparture(buf.data() + size_t(ch) * size_t(n), n);
            QVERIFY2(seen >= truth - 3 && seen <= truth + 6,
                     qPrintable(QStringLiteral("channel %1: %2 vs %3").arg(ch).arg(seen).arg(truth)));
        }
        QCOMPARE(int(SendStopCmd(false)), 1);                  // P
        QCOMPARE(int(SendStopCmd(true)), 1);                   // X
    }

    void programFileThroughTheSimulator()
    {
        QVERIFY(m_programPort);
        const QString path = QDir::temp().filePath(QStringLiteral("sim_program_%1.bin").arg(QCoreApplication::applicationPid()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'p'));
        f.close();
        gSampleSock->SetFileVerdictWindow(5000);
        QCOMPARE(SendSampleBoxProgram(path), 1);
        QFile::remove(path);
    }

    void winchDrivesTheProbe()
    {
        QVERIFY(m_winchPort);
        CWinchCtrl link;
        link.SetPeer(0, PeerAddress::winchHost(), m_winchPort);
        int states = 0;
        QObject counter;
        connect(&link, &CWinchCtrl::StateChanged, &counter, [&states] { ++states; });
        QByteArray cmd = CWinchCtrl::DefaultCmdFrame();
        cmd[8] = 1;
        cmd[9] = 1;                 // lower
        cmd[10] = char(0xE8);       // 1000 on both drums
        cmd[11] = 0x03;
        cmd[14] = char(0xE8);
        cmd[15] = 0x03;
        link.SetCmdFrame(cmd);
        link.StartThread();
        QTRY_VERIFY_WITH_TIMEOUT(states > 0, 30000);
        auto encoder1 = [&link] {
            const QByteArray s = link.StateFrame();
            return qint32(quint8(s.at(9)) | (quint8(s.at(10)) << 8) | (quint8(s.at(11)) << 16)
                          | (quint8(s.at(12)) << 24));
        };
        const qint32 first = encoder1();
        QTRY_VERIFY2_WITH_TIMEOUT(encoder1() > first + 100, qPrintable(QStringLiteral("%1 -> %2").arg(first).arg(encoder1())),
                                  30000);
        const qint32 later = encoder1();
        // About 5 m of cable paid out: the probe started there.
        const float depth = CAppModel::EncoderDepth(later, 63.0f, 10.0f);
        QVERIFY2(depth > 5.0f && depth < 6.0f, qPrintable(QString::number(depth)));
        QVERIFY(link.StopAndWait(30000));
    }

    void cleanupTestCase()
    {
        if (m_sim.state() != QProcess::NotRunning) {
            m_sim.terminate();
            if (!m_sim.waitForFinished(5000)) {
                m_sim.kill();
                m_sim.waitForFinished(2000);
            }
        }
        ShutdownSampleLink();
    }
};

QTEST_GUILESS_MAIN(TestInstrumentSimulator)
#include "tst_instrument_simulator.moc"

// Reading data files for analysis: files built byte by byte from the layout, files saved by the
// acquisition side's writer, and hostile files, which must leave the object as it was.
#include "AnaTestUtil.h"
#include "HoleFileBuilder.h"
#include "datafiles/RunFixture.h"

#include "analysis/AnaParam.h"
#include "analysis/HoleDataFile.h"
#include "analysis/TraceAlign.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "datafiles/PileFileWriter.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using HoleFileBuilder::Spec;

// Builds data files in a temporary directory, opens them through the suffix-driven reader and
// compares the resulting CHoleDataFile with the formulas that generated the file. Most tests
// change a Spec, have HoleFileBuilder turn it into bytes, pass these to readBytes and then inspect
// the panes. Refusal tests first load a good file, take a fingerprint and expect the same one
// after the failed read. The reader also writes to the global gAnaParam, which lives on from test
// to test, so a test that checks a reset there sets the opposite value first.
class TstHoleDataFileRead : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Places the name inside the temporary directory, which QTemporaryDir deletes with the test
    // object. A test may reuse a name, since each read works on the bytes just written.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Goes through a real file because the readers work from a path. The suffix of the name picks
    // the reader, so a test for another kind of file has to pass its own name. Results are 1 for a
    // file read, 0 for one refused and -1 for a suffix not recognised.
    int readBytes(CHoleDataFile &o, const QByteArray &bytes, const QString &name = QStringLiteral("in.LMO"))
    {
        // A failed write gives -2, which no test expects, so a disk problem cannot pass for a
        // refused file.
        if (!writeFile(path(name), bytes))
            return -2;
        return readBySuffix(o, path(name));
    }

    // Everything a refused read must leave alone.
    static QString fingerprint(const CHoleDataFile &o)
    {
        // Joins the values into one string so that a single comparison covers them all. Each pane
        // adds its own part, so a changed number of panes changes the string too.
        QString s = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8").arg(o.m_strHoleNo).arg(o.m_nTraceCount).arg(o.m_nPaneCount)
                        .arg(o.m_nSample).arg(o.m_fdtus).arg(o.m_nLoaded).arg(o.m_strProjectName).arg(o.m_fElevation);
        // Per pane it takes the channel, the number of stored samples, the first wall index and
        // the last depth. Empty arrays give -9 and -1 instead of being indexed, so the function
        // also works on an object whose panes hold no traces.
        for (const CChannelPane &p : o.m_pPanes)
            s += QStringLiteral("|%1:%2:%3:%4").arg(p.m_cChannel).arg(qulonglong(p.m_pOrgWave.size())).arg(p.m_pWallIndex.empty() ? -9 : p.m_pWallIndex[0])
                     .arg(p.m_pDepth.empty() ? -1.0f : p.m_pDepth.back());
        return s;
    }

private slots:
    // Qt Test runs this once before the other slots. A failed check here skips them all, which is
    // wanted because each needs the directory. The program directory is pointed at the same place,
    // so program paths do not lead outside it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        gAnaParam.m_nCodecFlag = 1;
    }

    // Four channels, interleaved or grouped, written while lowering or lifting: trace 0 is always
    // the shallowest, every pane holds its own channel's records.
    void layoutsAndDepthOrder_data()
    {
        QTest::addColumn<bool>("interleaved");
        QTest::addColumn<bool>("falling");
        QTest::newRow("interleaved, rising") << true << false;
        QTest::newRow("interleaved, falling") << true << true;
        QTest::newRow("grouped, rising") << false << false;
        QTest::newRow("grouped, falling") << false << true;
    }
    // The t of the Spec functions counts from the shallowest trace, not in file order. The
    // expected values are therefore the same for all four rows: a falling file that was not turned
    // round would show the values of trace 3 in trace 0.
    void layoutsAndDepthOrder()
    {
        QFETCH(bool, interleaved);
        QFETCH(bool, falling);
        Spec s;
        s.interleaved = interleaved;
        s.falling = falling;
        s.traces = 4;
        s.samples = 256;
        CHoleDataFile o;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(s)), 1);
        QCOMPARE(o.m_nPaneCount, 4);
        QCOMPARE(int(o.m_pPanes.size()), 4);
        QCOMPARE(o.m_nTraceCount, 4);
        // Records are counted over the whole file, 4 channels x 4 traces = 16, while the pane
        // values below count one pane: 4 traces x 256 samples = 1024.
        QCOMPARE(o.m_nRecordCount, 16);
        QCOMPARE(o.m_nPaneValues, 4 * 256);
        for (int c = 0; c < 4; ++c) {
            const CChannelPane &p = o.m_pPanes[size_t(c)];
            QCOMPARE(int(p.m_cChannel), c);
            QCOMPARE(p.m_nDepth, 4);
            for (int t = 0; t < 4; ++t) {
                // Each record keeps the channel code it was filed by, so a record put into the
                // wrong pane shows here before its values are compared.
                QCOMPARE(int(p.m_pTraceChannel[size_t(t)]), c);
                QCOMPARE(p.m_pDepth[size_t(t)], 1.0f + 0.1f * t);
                QCOMPARE(p.m_pRecValue5[size_t(t)], 1000 * c + t);
                QCOMPARE(p.m_pGain[size_t(t)], 10.0f + t);
                QCOMPARE(p.m_pRecValue8[size_t(t)], 0.5f * t);
                QCOMPARE(p.m_pPickTime2[size_t(t)], 7.0f + t);
                QCOMPARE(p.m_pWallTime[size_t(t)], 200.0f + 10.0f * c + 2.0f * t);
                // The index is the wall time over the 2 us interval: channel 3, trace 3 has 236 us
                // and so index 118. The original index starts out equal to the working one.
                QCOMPARE(p.m_pWallIndex[size_t(t)], 100 + 5 * c + t);
                QCOMPARE(p.m_pWallIndexOrg[size_t(t)], 100 + 5 * c + t);
                // The block of the record as it was in the file, for the writers: the correction's
                // direction and distance first.
                QCOMPARE(int(p.m_pRecBlock.size()), 4 * 40);
                QCOMPARE(qFromLittleEndian<qint32>(p.m_pRecBlock.data() + size_t(t) * 40), 100 + t);
                // The block has a stride of 40 bytes per trace and is turned round with the
                // traces. The number at offset 4 depends on the channel and the one at offset 0 on
                // the trace, so a mix-up in either direction is seen.
                QCOMPARE(qFromLittleEndian<qint32>(p.m_pRecBlock.data() + size_t(t) * 40 + 4), 200 + c);
                QCOMPARE(int(quint8(p.m_pRecBlock[size_t(t) * 40 + 20])), HoleFileBuilder::blockByte(c, t, 20));
                for (int k = 0; k < 256; ++k) {
                    // Samples are checked twice, through the float accessor and in the stored
                    // integers, whose rows lie one after another: sample k of trace t is at t *
                    // 256 + k.
                    QCOMPARE(p.Sample(t, k), float(s.sample(c, t, k)));
                    QCOMPARE(int(p.m_pOrgWave[size_t(t * 256 + k)]), s.sample(c, t, k));
                }
            }
            // The pane's range is the depth of its first and last trace, 1.0 and 1.0 + 3 x 0.1 =
            // 1.3 m. The file's own range further down must agree with it.
            QCOMPARE(p.m_fDepthStart, 1.0f);
            QCOMPARE(p.m_fDepthEnd, 1.3f);
        }
        QCOMPARE(o.m_fFirstDepth, 1.0f);
        QCOMPARE(o.m_fLastDepth, 1.3f);
    }

    // Equal depths in the first two records of one channel count as a file written upwards.
    void equalDepthsAreReversed()
    {
        Spec s;
        s.traces = 3;
        // With one depth for all records the order cannot be told from the depths, so the reader
        // needs a fixed rule for a tie.
        s.depth = [](int, int) { return 5.0f; };
        CHoleDataFile o;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(s)), 1);
        // Channel 1 is written with the values 1000, 1001, 1002 and must come out as 1002, 1001,
        // 1000. A reader that turned the file round just for strictly falling depths would leave
        // them as written.
        for (int t = 0; t < 3; ++t)
            QCOMPARE(o.m_pPanes[1].m_pRecValue5[size_t(t)], 1000 + (2 - t));
    }

    // Header sections into the members, results into the display record.
    void headerValues()
    {
        Spec s;
        s.samples = 64;
        // The flags are raised beforehand so that the zeros checked after the read prove that
        // opening an .LMO file clears them. Without this a reader that never touched them would
        // pass.
        gAnaParam.m_bCrossLine = gAnaParam.m_bDefect_Line = 1;
        gAnaParam.m_bAnalysed = 1;
        CHoleDataFile o;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(s)), 1);
        QCOMPARE(o.m_strFileVersion, QStringLiteral("2.0.1"));
        QCOMPARE(o.m_strFileDate, QStringLiteral("20150715"));
        QCOMPARE(o.m_strProjectName, QStringLiteral("桩基工程"));
        QCOMPARE(o.m_strHoleNo, QStringLiteral("P1"));
        QCOMPARE(o.m_strTester, QStringLiteral("张三"));
        QCOMPARE(o.m_strTestDate, QStringLiteral("2024-05-06"));
        QCOMPARE(o.m_strTestTime, QStringLiteral("07:08:09"));
        QCOMPARE(o.m_strStandard, QStringLiteral("规范"));
        QCOMPARE(o.m_fHoleDepth, 20.0f);
        QCOMPARE(o.m_nHoleDiameter, 2000);
        QCOMPARE(o.m_fTestDepth, 19.5f);
        QCOMPARE(o.m_fElevation, 3.25f);
        QCOMPARE(int(o.m_cPipeNum), 4);
        QCOMPARE(o.m_fMoveStep, 100.0f);
        QCOMPARE(o.m_nOffsetAngle, 15);
        QCOMPARE(int(o.m_cLiftMode), 5);
        QCOMPARE(o.m_fMudDensityComp, 0.75f);
        QCOMPARE(int(o.m_cPickMethod), 2);
        QCOMPARE(o.m_fJudgePara3, 3.75f);
        QCOMPARE(o.m_nJudgePara4, 17);
        QCOMPARE(int(o.m_cLiftSampling), 1);
        QCOMPARE(o.m_nRunValue, 0x12345678);
        QCOMPARE(o.m_fdtus, 2.0f);
        QCOMPARE(o.m_nSample, 64);
        QCOMPARE(o.m_fFilterHigh, 500.0f);
        QCOMPARE(o.m_fPulseWidth, 8.0f);
        QCOMPARE(int(o.m_cHighVoltage), 2);
        QCOMPARE(o.m_fWheelDiameter, 63.0f);
        QCOMPARE(o.m_fInstrCoef, 1.5f);
        QCOMPARE(o.m_fLongitude, 113.25f);
        QCOMPARE(o.m_strUploadText2, QStringLiteral("00000042"));
        QCOMPARE(o.m_strUploadText3, QStringLiteral("10.0.0.9"));
        QCOMPARE(o.m_nUploadValue, 6000);
        QCOMPARE(o.m_pPanes[2].m_nChannelPara1, 2002);
        // Entry 11 of the section table is the test data; the refusal rows use the same index to
        // take that section away.
        QCOMPARE(o.m_nSectionOffset[11], 948);
        QCOMPARE(o.m_fMudVelocity, 1.5f);
        QCOMPARE(o.m_fDisplayGain, 3.0f);
        QCOMPARE(o.m_nLoaded, 1);
        // An .LMO file counts as loaded but not analysed, and the display record has to say the
        // same as the object.
        QCOMPARE(o.m_nAnalysed, 0);
        QCOMPARE(gAnaParam.m_bAnalysed, 0);
        QCOMPARE(int(gAnaParam.m_bCrossLine), 0);
        QCOMPARE(int(gAnaParam.m_bDefect_Line), 0);
        // The display record takes its design values from the hole's depth and diameter in the
        // header, the diameter turned from a whole number into a float.
        QCOMPARE(gAnaParam.m_fDesignDepth, 20.0f);
        QCOMPARE(gAnaParam.m_fDesignDiameter, 2000.0f);
        QCOMPARE(gAnaParam.m_fMudVel, 1.5f);
        const QStringList names = {"X", "X'", "Y", "Y'"};
        for (int c = 0; c < 4; ++c) {
            const CChannelPane &p = o.m_pPanes[size_t(c)];
            QCOMPARE(p.m_strName, names[c]);
            QCOMPARE(p.m_nMinIndex, 46);  // 135 mm at 1.5 km/s and 2 us per sample
            QCOMPARE(p.m_fGain, 3.0f);
            QCOMPARE(p.m_fVelocity, 1.5f);
            QCOMPARE(p.m_nSpan, 2000);
            QCOMPARE(p.m_fDesignDepth, 20.0f);
            QCOMPARE(p.m_fMoveStep, 100.0f);
            // The scale comes from the amplitude range of the whole file and not from that of the
            // pane, so the four panes can be drawn to one scale.
            QCOMPARE(p.m_fAbsMax, std::max(std::fabs(o.m_fAmpMin), std::fabs(o.m_fAmpMax)));
        }
        // One diameter is kept for each trace, and this Spec leaves the number of traces at three.
        QCOMPARE(int(o.m_pDiameter.size()), 3);
    }

    // Every pane is named by the section its entry records, whatever entries are in use and
    // whichever reader opened the file; the report pictures and geometry find panes by that code.
    void panesNamedBySection_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QStringList>("names");
        // The last layout lists code 3 before code 0: panes stay in the order of their entries and
        // are not sorted by code, so the names come out as Y' and then X.
        const QList<std::pair<QList<int>, QStringList>> layouts = {
            {{0, 1, 2, 3}, {"X", "X'", "Y", "Y'"}}, {{0, 2}, {"X", "Y"}},   {{1, 3}, {"X'", "Y'"}},
            {{2, 3}, {"Y", "Y'"}},                   {{1}, {"X'"}},          {{3}, {"Y'"}},
            {{0, 2, 3}, {"X", "Y", "Y'"}},           {{3, 0}, {"Y'", "X"}}};
        // Three suffixes by eight layouts give 24 rows. The suffix goes into the row name because
        // the same layout appears once for each reader.
        for (const char *suffix : {"LMO", "LMD", "LMS"})
            for (const auto &[codes, names] : layouts)
                QTest::addRow("%s %s", suffix, qPrintable(names.join(QLatin1Char('+'))))
                    << QString::fromLatin1(suffix) << codes << names;
    }
    void panesNamedBySection()
    {
        QFETCH(QString, suffix);
        QFETCH(QList<int>, codes);
        QFETCH(QStringList, names);
        Spec s;
        s.codes.assign(codes.begin(), codes.end());
        // An .LMD file needs its own id, since that reader refuses the id of an .LMO file. The
        // result section is added for this kind alone.
        s.resultSection = suffix == QLatin1String("LMD");
        if (s.resultSection)
            s.id = "VOK-ZEP-2.0.1-20150715";
        CHoleDataFile o;
        const QByteArray bytes = suffix == QLatin1String("LMS") ? HoleFileBuilder::lms(s) : HoleFileBuilder::container(s);
        QCOMPARE(readBytes(o, bytes, QStringLiteral("in.") + suffix), 1);
        QCOMPARE(int(o.m_pPanes.size()), int(codes.size()));
        for (int i = 0; i < codes.size(); ++i) {
            QCOMPARE(int(o.m_pPanes[size_t(i)].m_cChannel), codes[i]);
            QCOMPARE(o.m_pPanes[size_t(i)].m_strName, names[i]);
            // Compares addresses, so the lookup has to return the pane inside the object, and it
            // has to search by code: for the layout {3, 0} code 0 is found at position 1.
            QCOMPARE(o.PaneOfChannel(codes[i]), &o.m_pPanes[size_t(i)]);
        }
    }

    // A trace recorded at a lower velocity is re-sampled onto the file's largest, its wall with it;
    // one within 0.01 stays as it is.
    void velocityAlignment()
    {
        Spec s;
        s.samples = 256;
        s.traces = 3;
        // Trace 1 of channel 0 is well below the file's 1.5 km/s and must be re-sampled. Trace 2
        // of channel 1 differs by 0.005, inside the tolerance, and must keep its samples.
        s.velocity = [](int c, int t) { return c == 0 && t == 1 ? 1.2f : c == 1 && t == 2 ? 1.495f : 1.5f; };
        // Each value tells its channel, trace and position, so an expected sample can be read off
        // directly: 112 is channel 0, trace 1, sample 12.
        s.sample = [](int c, int t, int k) { return c * 1000 + t * 100 + k; };
        CHoleDataFile o;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(s)), 1);
        QCOMPARE(o.m_fMudVelocity, 1.5f);
        const CChannelPane &x = o.m_pPanes[0];
        // The slower trace covers less distance, so it fills fewer samples at the larger velocity:
        // 1.2 x 256 / 1.5 = 204.8, cut to 204. From there on the trace is zero.
        const int m = int(1.2f * 256.0f / 1.5f);  // 204
        for (int j = 0; j < 256; ++j) {
            // Takes the old sample at the same distance, rounded down without interpolation: new
            // sample 10 comes from 1.5 x 10 / 1.2 = 12.5, so old sample 12 with the value 112. The
            // limit of 255 keeps the source inside the trace.
            const int old = std::min(int(1.5f * float(j) / 1.2f), 255);
            QCOMPARE(x.Sample(1, j), j < m ? float(100 + old) : 0.0f);
            QCOMPARE(int(x.m_pOrgWave[size_t(256 + j)]), j < m ? 100 + old : 0);
            QCOMPARE(x.Sample(0, j), float(j));
        }
        // Wall 202 us at 1.2 km/s is 151.5 mm, 161.6 us at 1.5 km/s.
        QCOMPARE(x.m_pWallTime[1], 202.0f * 1.2f / 1.5f);
        // The index is worked out again from the moved time, 161.6 / 2 = 80.8, cut to 80. Left at
        // its old 101 it would no longer point at the echo.
        QCOMPARE(x.m_pWallIndex[1], int(202.0f * 1.2f / 1.5f / 2.0f));
        // After the alignment each trace carries the file's velocity, so later distance
        // calculations can use one value for the pane.
        for (int t = 0; t < 3; ++t)
            QCOMPARE(x.m_pVelocity[size_t(t)], 1.5f);
        for (int j = 0; j < 256; ++j)
            QCOMPARE(o.m_pPanes[1].Sample(2, j), float(1000 + 200 + j));
    }

    // A trace recorded 5 % slow behind a delay of 100 us: after re-sampling its echo lies where the
    // re-sampled wall line says, in every channel whatever its zero time.
    void resampledEchoOnItsWall_data()
    {
        QTest::addColumn<float>("delay");
        QTest::addColumn<float>("zero");
        QTest::newRow("no delay") << 0.0f << 0.0f;
        QTest::newRow("100 us delay") << 100.0f << 0.0f;
        QTest::newRow("100 us delay, zero time 4 us") << 100.0f << 4.0f;
        QTest::newRow("zero time beyond the delay") << 0.0f << 12.0f;
    }
    // The samples and the wall line are moved by separate steps, re-sampling and delay for the
    // one, a change of time for the other. The test finds the echo in the samples and asks whether
    // both steps ended at the same place.
    void resampledEchoOnItsWall()
    {
        QFETCH(float, delay);
        QFETCH(float, zero);
        constexpr int n = 1024;
        constexpr float wall = 400.0f;
        Spec s;
        s.samples = n;
        s.traces = 2;
        // With an interval of 1 us, times and sample numbers are the same figures, which keeps the
        // sums below easy to follow.
        s.dt = 1.0f;
        s.entryZero = {zero, zero, zero, zero};
        // Channel 0 is recorded at 0.95 x 1.5 = 1.425 km/s. Channel 1 stays at the file's velocity
        // and shows the effect of delay and zero time without re-sampling.
        s.velocity = [](int c, int) { return c == 0 ? 1.425f : 1.5f; };
        s.delay = [delay](int, int) { return delay; };
        s.wall = [](int, int) { return wall; };
        // An echo five samples wide around the wall: raw sample k lies at k + delay - zero.
        const int echo = int(wall - delay + zero);
        // With delay 100 and zero time 4 the echo is centred on raw sample 400 - 100 + 4 = 304.
        // The delay then moves it to 404 in channel 1, while in channel 0 it belongs near 380 + 4
        // = 384.
        s.sample = [echo](int, int, int k) { return std::abs(k - echo) <= 2 ? 1000 : 0; };
        CHoleDataFile o;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(s)), 1);
        QCOMPARE(o.m_fMudVelocity, 1.5f);
        for (int c = 0; c < 2; ++c) {
            const CChannelPane &p = o.m_pPanes[size_t(c)];
            // The samples around the echo are exactly zero, so the first and last non-zero samples
            // are its edges. A first of -1 after the loop means that the echo was lost.
            int first = -1, last = -1;
            for (int k = 0; k < n; ++k)
                if (p.Sample(1, k) != 0.0f) {
                    first = first < 0 ? k : first;
                    last = k;
                }
            QVERIFY(first >= 0);
            const int centre = (first + last) / 2;
            // One sample of tolerance is needed because the re-sampled position, the centre and
            // the wall index are each cut to whole numbers.
            QVERIFY2(std::abs(centre - p.m_pWallIndex[1]) <= 1,
                     qPrintable(QStringLiteral("channel %1: echo at %2, wall at %3").arg(c).arg(centre).arg(p.m_pWallIndex[1])));
        }
        // 400 us at 1.425 km/s is 380 us at 1.5 km/s.
        QVERIFY(std::abs(o.m_pPanes[0].m_pWallIndex[1] - int(380.0f + zero)) <= 1);
    }

    // Every trace moves later by its own delay; a delay of the whole trace or more leaves nothing.
    void delayAlignment_data()
    {
        QTest::addColumn<float>("delay");
        QTest::addColumn<int>("shift");
        QTest::newRow("10 us at 2 us") << 10.0f << 5;
        QTest::newRow("earlier") << -4.0f << -2;
        QTest::newRow("less than a sample") << 1.5f << 0;
        QTest::newRow("whole trace") << 32.0f << 16;
        QTest::newRow("beyond") << 1.0e6f << 16;
        QTest::newRow("far earlier") << -1.0e6f << -16;
    }
    // The shift is the delay over 2 us, cut towards zero and held within the 16 samples of the
    // trace: 1.5 us gives 0, and a million gives 16 instead of an index far outside the array.
    void delayAlignment()
    {
        QFETCH(float, delay);
        QFETCH(int, shift);
        Spec s;
        // One trace alone gets a delay, so the move has to follow the record's own value and not
        // one value for the pane.
        s.delay = [delay](int c, int t) { return c == 2 && t == 1 ? delay : 0.0f; };
        // Values start at 10, so a real sample cannot be mistaken for the zeros that fill the gap.
        s.sample = [](int, int, int k) { return 10 + k; };
        // The channel entry has a delay of its own, 3 us. It must not add to the shift: 10 us
        // still gives 5 samples, where 13 us would give 6.
        s.entryDelay = {0, 0, 3.0f, 0};
        CHoleDataFile o;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(s)), 1);
        const CChannelPane &y = o.m_pPanes[2];
        for (int k = 0; k < 16; ++k) {
            // For a shift of 5, samples 0 to 4 are zero and sample 5 holds the old sample 0, which
            // is 10. For -2, sample 0 holds 12 and samples 14 and 15 are zero.
            const int from = k - shift;
            const float want = from >= 0 && from < 16 ? float(10 + from) : 0.0f;
            QCOMPARE(y.Sample(1, k), want);
            QCOMPARE(float(y.m_pOrgWave[size_t(16 + k)]), want);
        }
        // Once the samples have moved, the delay of the trace and that of the pane are both zero,
        // so a later calculation does not take it off a second time.
        QCOMPARE(y.m_pTraceDelay[1], 0.0f);
        QCOMPARE(y.m_fDelay, 0.0f);
    }

    // Re-sampling and delay together, in every layout, give what re-sampling and then moving each
    // trace as floats gives; the amplitude range is that of the aligned traces (samples re-sampled
    // or moved away do not count), and the float traces are not made by the opening.
    void alignedAsFloats_data() { layoutsAndDepthOrder_data(); }
    // The expected traces are made here with the TraceAlign functions on plain float rows, one
    // trace at a time. The read must give the same values for each file order, though it keeps the
    // samples as integers.
    void alignedAsFloats()
    {
        QFETCH(bool, interleaved);
        QFETCH(bool, falling);
        constexpr int n = 128, T = 6;
        Spec s;
        s.interleaved = interleaved;
        s.falling = falling;
        s.traces = T;
        s.samples = n;
        // Mixes the cases: traces 1 and 4 of channel 0 are slow, channel 1 lies within the
        // tolerance, one trace of channel 2 is slower still, and one of channel 3 has a negative
        // velocity that cannot be used for re-sampling.
        s.velocity = [](int c, int t) {
            return c == 0 && t % 3 == 1 ? 1.2f : c == 1 ? 1.495f : c == 2 && t == 2 ? 1.0f : c == 3 && t == 0 ? -1.0f : 1.5f;
        };
        // Two delays are far beyond the trace, one each way, and empty it. The rest run from -4 to
        // 4 us, or -2 to 2 samples: channel 0, trace 1 has -2 us and moves one sample earlier.
        s.delay = [](int c, int t) {
            return c == 3 && t == 3 ? 1.0e6f : c == 2 && t == 0 ? -1.0e6f : 2.0f * float((c * 3 + t) % 5 - 2);
        };
        // Ordinary samples lie between -1000 and 999. The two marked ones stand far outside and
        // both disappear in the alignment, so a range taken from the raw samples would be noticed.
        s.sample = [](int c, int t, int k) {
            if (c == 0 && t == 1 && k == 0)
                return 5000;  // re-sampled away (new sample 0 lies before it)
            if (c == 2 && t == 0 && k == 0)
                return -6000;  // moved away
            return (c * 300 + t * 40 + k * 7) % 2000 - 1000;
        };
        CHoleDataFile o;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(s)), 1);
        QCOMPARE(o.m_fMudVelocity, 1.5f);
        // The range starts from the first aligned sample, not from zero, hence the flag: starting
        // at zero would be wrong for data lying wholly on one side of it.
        float lo = 0.0f, hi = 0.0f;
        bool first = true;
        for (int c = 0; c < 4; ++c) {
            const CChannelPane &p = o.m_pPanes[size_t(c)];
            // Checked before this pane's samples are asked for, because the statement is about the
            // opening alone. The pane must still report that it has traces, though no float copy
            // exists yet.
            QVERIFY(!p.WaveMade());
            QVERIFY(p.HasTraces());
            for (int t = 0; t < T; ++t) {
                std::vector<float> row(n);
                for (int k = 0; k < n; ++k)
                    row[size_t(k)] = float(s.sample(c, t, k));
                const float a = s.velocity(c, t);
                // A velocity of zero or less gives no usable ratio, so such a trace skips the
                // re-sampling and is just moved.
                if (a > 0.0f)
                    TraceAlign::Resample(row.data(), n, a, 1.5f, s.delay(c, t) / 2.0f);
                // The move comes second because re-sampling works on the trace as recorded and is
                // given the delay in samples to place it. Moving first would count the delay
                // twice.
                TraceAlign::Shift(row.data(), n, TraceAlign::ShiftSamples(s.delay(c, t), 0.0f, 2.0f));
                for (int k = 0; k < n; ++k) {
                    QCOMPARE(p.Sample(t, k), row[size_t(k)]);
                    QCOMPARE(float(p.m_pOrgWave[size_t(t * n + k)]), row[size_t(k)]);
                    lo = first ? row[size_t(k)] : std::min(lo, row[size_t(k)]);
                    hi = first ? row[size_t(k)] : std::max(hi, row[size_t(k)]);
                    first = false;
                }
                QCOMPARE(p.m_pVelocity[size_t(t)], 1.5f);
                QCOMPARE(p.m_pTraceDelay[size_t(t)], 0.0f);
            }
        }
        // Makes sure that both marked samples are really gone from the expected traces; otherwise
        // the range comparison below would not show whether the reader leaves them out.
        QVERIFY2(hi < 5000.0f && lo > -6000.0f, qPrintable(QStringLiteral("%1 %2").arg(lo).arg(hi)));
        QCOMPARE(o.m_fAmpMin, lo);
        QCOMPARE(o.m_fAmpMax, hi);
        // Each pane gets the range of the whole file, not its own, and the scale is the larger of
        // the two distances from zero.
        for (const CChannelPane &p : o.m_pPanes) {
            QCOMPARE(p.m_fMinValue, lo);
            QCOMPARE(p.m_fMaxValue, hi);
            QCOMPARE(p.m_fAbsMax, std::max(std::fabs(lo), std::fabs(hi)));
        }
        // The re-sampled trace's wall moved with it.
        QCOMPARE(o.m_pPanes[0].m_pWallTime[1], s.wall(0, 1) * 1.2f / 1.5f);
    }

    // The wall line is kept between the shortest echo path and the end of the trace.
    void wallClamped()
    {
        Spec s;
        s.samples = 64;
        // At 2 us per sample, -100 us falls below the lower limit of 46, 1000 us would be index
        // 500 and is held at the last sample, 63, and 120 us is index 60, which lies between the
        // limits and stays.
        s.wall = [](int, int t) { return t == 0 ? -100.0f : t == 1 ? 1000.0f : 120.0f; };
        CHoleDataFile o;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(s)), 1);
        QCOMPARE(o.m_pPanes[0].m_pWallIndex[0], 46);
        QCOMPARE(o.m_pPanes[0].m_pWallIndex[1], 63);
        QCOMPARE(o.m_pPanes[0].m_pWallIndex[2], 60);
        // The original index is limited in the same way, so going back to it cannot give an index
        // outside the trace.
        QCOMPARE(o.m_pPanes[0].m_pWallIndexOrg[1], 63);
    }

    // .LMD: the analysis kind, analysed after reading, stored results in force when present.
    void lmdFiles_data()
    {
        QTest::addColumn<bool>("results");
        QTest::newRow("with results") << true;
        QTest::newRow("without results") << false;
    }
    void lmdFiles()
    {
        QFETCH(bool, results);
        Spec s;
        s.id = "VOK-ZEP-2.0.1-20150715";
        s.samples = 256;
        s.resultSection = results;
        // Delay and zero time differ on purpose: (302 - 4 + 2) / 2 = 150, while leaving out either
        // one, or swapping their signs, gives another index.
        s.entryDelay = {4.0f, 4.0f, 4.0f, 4.0f};
        s.entryZero = {2.0f, 2.0f, 2.0f, 2.0f};
        s.wall = [](int, int) { return 302.0f; };
        CHoleDataFile o;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(s), QStringLiteral("in.LMD")), 1);
        QCOMPARE(o.m_strFileVersion, QStringLiteral("2.0.1"));
        QCOMPARE(o.m_nAnalysed, 1);
        // Opening an .LMD file sets the state that an .LMO file clears: analysed in the object and
        // the display record, with both line flags on.
        QCOMPARE(gAnaParam.m_bAnalysed, 1);
        QCOMPARE(int(gAnaParam.m_bCrossLine), 1);
        QCOMPARE(int(gAnaParam.m_bDefect_Line), 1);
        // Wall index from the time less the delay plus the zero time.
        QCOMPARE(o.m_pPanes[0].m_pWallIndex[0], 150);
        // The delay is kept as stored, unlike in an .LMO file, where it is worked into the samples
        // and then set to zero.
        QCOMPARE(o.m_pPanes[0].m_fDelay, 4.0f);
        if (results) {
            QCOMPARE(o.m_fDiaMax, 1980.5f);
            QCOMPARE(o.m_fDiaMin, 1890.25f);
            QCOMPARE(o.m_fDiaMean, 1950.75f);
            QCOMPARE(o.m_fEccentricity, 12.5f);
            QCOMPARE(o.m_fSediment, 0.25f);
            QCOMPARE(o.m_fVerticality, 0.125f);
            // The stored mean must reach the display record as well as the object. It is far from
            // the 453 that the walls give, so a recalculated value would be noticed.
            QCOMPARE(gAnaParam.m_fDiaMean, 1950.75f);
            QCOMPARE(o.m_strResultText1, QStringLiteral("C30"));
            QCOMPARE(o.m_nResultBlockSize, 46);
        } else {
            // Four walls at 302 us x 0.75 mm/us: a 226.5 mm radius everywhere.
            QCOMPARE(o.m_fDiaMean, 453.0f);
            // Opposite walls are equally far away in both directions, so the centre does not
            // wander and the eccentricity is zero. The diameter comes from the full 302 us,
            // whereas the wall index takes the delay into account.
            QCOMPARE(o.m_fEccentricity, 0.0f);
        }
    }

    // Files refused as they stand: the message names a format error, the object keeps its file.
    void refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // Each row starts from a fresh Spec that would be readable and changes what the row is
        // about, so the refusal can be put down to that change.
        const auto file = [](const std::function<void(Spec &)> &change) {
            Spec s;
            change(s);
            return HoleFileBuilder::container(s);
        };
        const qreal nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("shorter than the header") << "a.LMO" << file([](Spec &) {}).left(87);
        QTest::newRow("other kind of id") << "a.LMO" << file([](Spec &s) { s.id = "VOK-ZEP-2.0.1-20150715"; });
        QTest::newRow("LMD with an LMO id") << "a.LMD" << file([](Spec &) {});
        QTest::newRow("no basic section") << "a.LMO" << file([](Spec &s) { s.fieldOffset[1] = 0; });
        QTest::newRow("no instrument section") << "a.LMO" << file([](Spec &s) { s.fieldOffset[2] = 0; });
        QTest::newRow("no channel section") << "a.LMO" << file([](Spec &s) { s.fieldOffset[3] = 0; });
        QTest::newRow("no test data") << "a.LMO" << file([](Spec &s) { s.fieldOffset[11] = 0; });
        QTest::newRow("negative section") << "a.LMO" << file([](Spec &s) { s.fieldOffset[2] = -706; });
        QTest::newRow("section beyond the end") << "a.LMO" << file([](Spec &s) { s.fieldOffset[4] = 100000; });
        QTest::newRow("section across the end") << "a.LMO" << file([](Spec &s) { s.fieldOffset[0] = 2000; });
        QTest::newRow("no channels") << "a.LMO" << file([](Spec &s) { s.paneCountByte = 0; });
        QTest::newRow("six channels") << "a.LMO" << file([](Spec &s) { s.paneCountByte = 6; });
        // The byte 0xFF is -1 as a signed number and 255 as an unsigned one; neither is an
        // acceptable count.
        QTest::newRow("negative channel count") << "a.LMO" << file([](Spec &s) { s.paneCountByte = 0xFF; });
        QTest::newRow("no samples") << "a.LMO" << file([](Spec &s) { s.samples = 0; });
        QTest::newRow("2049 samples") << "a.LMO" << file([](Spec &s) { s.samples = 2049; s.traces = 1; });
        QTest::newRow("interval 0") << "a.LMO" << file([](Spec &s) { s.dt = 0.0f; });
        QTest::newRow("negative interval") << "a.LMO" << file([](Spec &s) { s.dt = -2.0f; });
        // NaN compares false with everything, so a test for an interval of zero or less does not
        // catch it. Infinity in the next row passes a test for a positive interval, so both need a
        // check that the number is finite.
        QTest::newRow("interval NaN") << "a.LMO" << file([nan](Spec &s) { s.dt = float(nan); });
        QTest::newRow("interval infinite") << "a.LMO" << file([](Spec &s) { s.dt = std::numeric_limits<float>::infinity(); });
        QTest::newRow("no steps") << "a.LMO" << file([](Spec &s) { s.traceCountField = 0; });
        QTest::newRow("negative steps") << "a.LMO" << file([](Spec &s) { s.traceCountField = -5; });
        QTest::newRow("more steps than records") << "a.LMO" << file([](Spec &s) { s.traceCountField = 4; });
        // Multiplied by the record size this count no longer fits 32 bits. The size check has to
        // survive that, or a wrapped product could look small enough for the file.
        QTest::newRow("huge step count") << "a.LMO" << file([](Spec &s) { s.traceCountField = 0x7FFFFFFF; });
        // One byte short: 16 samples of 2 bytes take 32, so a record needs 33 + 40 + 32 = 105
        // bytes and gets 104.
        QTest::newRow("record smaller than head, block and samples")
            << "a.LMO" << file([](Spec &s) { s.recordSize = 33 + 40 + 31; });
        // The file still holds records of code 3, but with three entries there is no pane they
        // could go to.
        QTest::newRow("record code without an entry") << "a.LMO" << file([](Spec &s) { s.paneCountByte = 3; });
        // With code 1 listed twice a record of that channel would fit two panes, and the one for
        // code 2 would be missing.
        QTest::newRow("two entries of one channel") << "a.LMO" << file([](Spec &s) { s.codes = {0, 1, 1, 3}; });
        QTest::newRow("hole depth 0") << "a.LMO" << file([](Spec &s) { s.holeDepth = 0.0f; });
        QTest::newRow("diameter 0") << "a.LMO" << file([](Spec &s) { s.diameter = 0; });
        QTest::newRow("depth step 0") << "a.LMO" << file([](Spec &s) { s.moveStep = 0.0f; });
        // The bad depth sits in a single record of channel 2, the third trace, so looking at the
        // first records is not enough.
        QTest::newRow("record depth NaN")
            << "a.LMO" << file([nan](Spec &s) { s.depth = [nan](int c, int t) { return c == 2 && t == 2 ? float(nan) : 1.0f + t; }; });
        QTest::newRow("wall time infinite") << "a.LMO" << file([](Spec &s) {
            s.wall = [](int c, int) { return c == 3 ? std::numeric_limits<float>::infinity() : 200.0f; };
        });
        QTest::newRow("entry delay NaN") << "a.LMO" << file([nan](Spec &s) { s.entryDelay = {0, float(nan)}; });
    }
    void refused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        CHoleDataFile o;
        // The good file differs from the Spec behind the refused rows in hole name and number of
        // traces, so values taken over from a refused file would show in the fingerprint.
        Spec good;
        good.hole = QStringLiteral("GOOD");
        good.traces = 5;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(good), QStringLiteral("good.LMO")), 1);
        const QString before = fingerprint(o);
        RecordingPrompter prompter;
        QCOMPARE(readBytes(o, bytes, name), 0);
        // The list is compared whole, so exactly one message is expected: a reader that reported
        // the same failure twice would not pass.
        QCOMPARE(prompter.titles, QStringList{QStringLiteral("文件格式错误！")});
        QVERIFY(prompter.texts.value(0).startsWith(QStringLiteral("不能打开数据文件：")));
        QVERIFY(prompter.texts.value(0).endsWith(name));
        QCOMPARE(fingerprint(o), before);
        QCOMPARE(o.m_strFileName, name);  // the window set the path; the data stay
    }

    // Sets the path and calls the reader directly, since readBytes would create the file. A file
    // that cannot be opened has its own title, different from that of a format error, and a new
    // object stays unloaded and without panes.
    void missingFile()
    {
        CHoleDataFile o;
        RecordingPrompter prompter;
        o.SetPath(path("nowhere.LMO"));
        QCOMPARE(o.ReadLMOFile(), 0);
        QCOMPARE(prompter.titles, QStringList{QStringLiteral("读文件错误！")});
        QCOMPARE(o.m_nLoaded, 0);
        QVERIFY(o.m_pPanes.empty());
    }

    // Every prefix of a valid file of each kind is refused without touching the object.
    void truncatedAtEveryByte_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        Spec s;
        // Two channels, two traces and four samples keep the file short, because the test writes
        // and reads it once for each of its bytes.
        s.codes = {0, 1};
        s.traces = 2;
        s.samples = 4;
        QTest::newRow("LMO") << "t.LMO" << HoleFileBuilder::container(s);
        s.id = "VOK-ZEP-2.0.1-20150715";
        s.resultSection = true;
        QTest::newRow("LMD") << "t.LMD" << HoleFileBuilder::container(s);
        QTest::newRow("LMS") << "t.LMS" << HoleFileBuilder::lms(s);
    }
    void truncatedAtEveryByte()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // Each refused prefix could log a warning and bury the result. The guard puts the filter
        // rules back on every way out, including the early return inside QFAIL.
        QLoggingCategory::setFilterRules(QStringLiteral("zepw.analysis.warning=false"));
        const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        RecordingPrompter prompter;
        CHoleDataFile o;
        Spec good;
        good.hole = QStringLiteral("KEEP");
        QCOMPARE(readBytes(o, HoleFileBuilder::container(good), QStringLiteral("keep.LMO")), 1);
        const QString before = fingerprint(o);
        // Starts with an empty file and ends one byte short of the whole. The object is compared
        // after each step, so a prefix that did damage is named by its length.
        for (int n = 0; n < bytes.size(); ++n) {
            if (readBytes(o, bytes.left(n), name) != 0)
                QFAIL(qPrintable(QStringLiteral("a prefix of %1 bytes was read").arg(n)));
            if (fingerprint(o) != before)
                QFAIL(qPrintable(QStringLiteral("a prefix of %1 bytes changed the object").arg(n)));
        }
        // The whole file must be read at the end, which shows that the prefixes were refused for
        // their length and not for some other fault. The trace count changes to 2, so the new data
        // did replace the old.
        QCOMPARE(readBytes(o, bytes, name), 1);
        QCOMPARE(o.m_nTraceCount, 2);
    }

    // A run with X and Y only: records find their panes by channel code.
    void channelsByCode()
    {
        Spec s;
        s.codes = {0, 2};
        CHoleDataFile o;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(s)), 1);
        QCOMPARE(int(o.m_pPanes.size()), 2);
        QCOMPARE(int(o.m_pPanes[1].m_cChannel), 2);
        QCOMPARE(int(o.m_pPanes[1].m_pTraceChannel[2]), 2);
        // The value is 1002 and not 2002 because the first argument of the Spec functions is the
        // position of the entry, here 1, while the record carries the code 2.
        QCOMPARE(o.m_pPanes[1].m_pRecValue5[2], 1002);
        QVERIFY(o.PaneOfChannel(2) == &o.m_pPanes[1]);
        // A channel that is not in the file gives a null pointer, so callers have to test the
        // result before using it.
        QVERIFY(!o.PaneOfChannel(1));
    }

    // The real road: a run saved by the acquisition side's writer opens for analysis, whichever
    // sections were in use (the writer keeps all five entries in their own order).
    void fileOfTheAcquisitionWriter_data()
    {
        QTest::addColumn<std::vector<bool>>("use");
        QTest::addColumn<std::vector<int>>("codes");
        QTest::newRow("all four") << std::vector<bool>{true, true, true, true} << std::vector<int>{0, 1, 2, 3};
        QTest::newRow("X and Y") << std::vector<bool>{true, false, true, false} << std::vector<int>{0, 2};
        QTest::newRow("Y and Y'") << std::vector<bool>{false, false, true, true} << std::vector<int>{2, 3};
        QTest::newRow("X' alone") << std::vector<bool>{false, true, false, false} << std::vector<int>{1};
    }
    void fileOfTheAcquisitionWriter()
    {
        QFETCH(std::vector<bool>, use);
        QFETCH(std::vector<int>, codes);
        CCtrlInfo info;
        info.m_iSampleDown = 0;
        info.m_strProject = QStringLiteral("长江 大桥");
        info.m_strHoleName = QStringLiteral("12#");
        info.m_fPipeDepth = 30.0f;
        info.m_iHoleDiameter = 1500;
        info.m_iStep = 100;
        info.m_fInterval = 2.0f;
        RunFixture::makeRun(info, use, 6, 128);
        QVERIFY(PileFile::Save(info, path("acq"), true, nullptr, false, 0));
        // Empties the lists of the run once it is saved, so what is checked afterwards comes from
        // the file.
        RunFixture::clearLists();

        CHoleDataFile o;
        QCOMPARE(readBySuffix(o, path("acq.LMO")), 1);
        QCOMPARE(o.m_strProjectName, QStringLiteral("长江 大桥"));
        QCOMPARE(o.m_strHoleNo, QStringLiteral("12#"));
        QCOMPARE(o.m_fHoleDepth, 30.0f);
        QCOMPARE(o.m_nHoleDiameter, 1500);
        QCOMPARE(o.m_nSample, 128);
        // Panes are made for the sections in use and not for every entry the writer stores, so X'
        // alone gives one pane.
        QCOMPARE(o.m_nPaneCount, int(codes.size()));
        QCOMPARE(o.m_nTraceCount, 6);
        // The fixture's velocities grow by 0.01 km/s per step: the largest is the file's.
        QCOMPARE(o.m_fMudVelocity, 1.5f + 0.01f * 5);
        for (size_t i = 0; i < codes.size(); ++i) {
            const int c = codes[i];
            const CChannelPane &p = o.m_pPanes[i];
            QCOMPARE(int(p.m_cChannel), c);
            QCOMPARE(int(p.m_bSelected), 1);
            for (int t = 1; t < 6; ++t)
                QVERIFY(p.m_pDepth[size_t(t)] > p.m_pDepth[size_t(t - 1)]);
            // Depths fall from 10 m by 0.1 m per step: the shallowest trace is the last step.
            QCOMPARE(p.m_pDepth[0], 10.0f - 0.1f * 5);
            // The number 5 is the last step of the run, which shows that the record values were
            // turned round together with the depths.
            QCOMPARE(p.m_pRecValue5[0], 400 + 10 * c + 5);
            // The shallowest step was recorded at the file's velocity with the delay 3.5 us + c: it
            // moves later by whole samples.
            const int shift = int((3.5f + c) / 2.0f);
            // The shift is 1 sample for channel 0 (3.5 / 2 = 1.75), 2 for channels 1 and 2 and 3
            // for channel 3. The samples before it are zero, and the rest are the acquisition's
            // values less 2047, which centres them around zero.
            for (int k = 0; k < 128; ++k)
                QCOMPARE(p.Sample(0, k), k < shift ? 0.0f : float(int(RunFixture::sampleAt(c, 5, k - shift, false)) - 2047));
            // The block as the acquisition wrote it: correction direction and distance, seconds.
            QCOMPARE(qFromLittleEndian<qint32>(p.m_pRecBlock.data()), 90 * c);
            QCOMPARE(qFromLittleEndian<qint32>(p.m_pRecBlock.data() + 4), 7 + c);
            QCOMPARE(qFromLittleEndian<quint16>(p.m_pRecBlock.data() + 12), quint16(3 * 5 + c));
        }
    }

    // A second file replaces the first whole.
    void secondFileReplacesTheFirst()
    {
        CHoleDataFile o;
        Spec a;
        a.traces = 3;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(a)), 1);
        // Gain and cursor are changed as if someone had worked with the first file; opening
        // another has to put them back to their starting values.
        o.m_fDisplayGain = 7.0f;
        o.m_nCurTrace = 2;
        o.m_nCurSample = 9;
        Spec b;
        // The second file has fewer channels but more and longer traces, so arrays that kept an
        // old size or old contents would not match in either direction.
        b.codes = {0, 1};
        b.traces = 5;
        b.samples = 32;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(b), QStringLiteral("b.LMO")), 1);
        QCOMPARE(int(o.m_pPanes.size()), 2);
        QCOMPARE(o.m_nTraceCount, 5);
        QCOMPARE(int(o.m_pPanes[1].m_pOrgWave.size()), 5 * 32);
        QCOMPARE(int(o.m_pDiameter.size()), 5);
        QCOMPARE(o.m_fDisplayGain, 3.0f);
        QCOMPARE(o.m_nCurTrace, 0);
        QCOMPARE(o.m_nCurSample, 0);
        QCOMPARE(o.m_pPanes[0].m_nCurTrace, 0);
    }

    void suffixes()
    {
        Spec s;
        CHoleDataFile o;
        QCOMPARE(readBytes(o, HoleFileBuilder::container(s), QStringLiteral("lower.lmo")), 1);
        // Suffixes in capitals or small letters are accepted, but not a mixture. The result is -1,
        // different from the 0 of a refused file, because no reader was chosen.
        QCOMPARE(readBytes(o, HoleFileBuilder::container(s), QStringLiteral("mixed.Lmo")), -1);
        // Splitting the path needs no existing file. The base name ends at the first dot and the
        // suffix begins after the last, so the 2 belongs to neither. The result path puts an S
        // before the base name, giving SP1.LMD in the same directory.
        o.SetPath(QStringLiteral("/a/b/P1.2.LMO"));
        QCOMPARE(o.m_strBaseName, QStringLiteral("P1"));
        QCOMPARE(o.m_strSuffix, QStringLiteral("LMO"));
        QCOMPARE(o.m_strFileDir, QStringLiteral("/a/b"));
        QCOMPARE(o.ResultPath("LMD"), QStringLiteral("/a/b/SP1.LMD"));
    }

    // .LMS: entries E bytes apart, deepest first is turned round; after an analysed .LMD the object is
    // not analysed and keeps nothing of the earlier hole's project.
    void lmsFiles()
    {
        CHoleDataFile o;
        Spec d;
        d.id = "VOK-ZEP-2.0.1-20150715";
        // The .LMD file is read first to leave project data and the analysed state behind, which
        // the .LMS file must then clear.
        QCOMPARE(readBytes(o, HoleFileBuilder::container(d), QStringLiteral("d.LMD")), 1);
        QCOMPARE(o.m_nAnalysed, 1);
        Spec s;
        s.falling = true;
        s.traces = 4;
        s.samples = 256;
        s.entryDelay = {2.0f, 2.0f, 2.0f, 2.0f};
        // Entries are written 20 bytes apart, and the reader has to find that distance itself, as
        // the check of the entry size shows.
        QCOMPARE(readBytes(o, HoleFileBuilder::lms(s, 20), QStringLiteral("c.LMS")), 1);
        QCOMPARE(o.m_nAnalysed, 0);
        QCOMPARE(gAnaParam.m_bAnalysed, 0);
        QCOMPARE(o.m_strProjectName, QString());
        QCOMPARE(o.m_strHoleNo, QString());
        QCOMPARE(o.m_fElevation, 0.0f);
        QCOMPARE(o.m_nChannelEntrySize, 20);
        for (int c = 0; c < 4; ++c) {
            const CChannelPane &p = o.m_pPanes[size_t(c)];
            QCOMPARE(int(p.m_cChannel), c);
            QCOMPARE(p.m_fDelay, 2.0f);  // taken as stored: no shift
            for (int t = 0; t < 4; ++t) {
                QCOMPARE(p.m_pDepth[size_t(t)], 1.0f + 0.1f * t);
                // The delay is taken off the wall time instead of moving the samples: channel 0,
                // trace 0 has (200 - 2) / 2 = 99.
                QCOMPARE(p.m_pWallIndex[size_t(t)], int((s.wall(c, t) - 2.0f) / 2.0f));
                // Sample 3 is still sample 3, while working in the delay of 2 us would have moved
                // it by one.
                QCOMPARE(p.Sample(t, 3), float(s.sample(c, t, 3)));
            }
        }
    }
};

// Starts the tests on a core application without a window system, so they can run on a machine
// with no display.
QTEST_GUILESS_MAIN(TstHoleDataFileRead)
#include "tst_holedatafile_read.moc"

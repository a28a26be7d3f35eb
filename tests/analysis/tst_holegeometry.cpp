// Hole geometry from the four wall distances, and the two trace helpers of the loading alignment.
#include "AnaTestUtil.h"
#include "HoleFileBuilder.h"

#include "analysis/AnaParam.h"
#include "analysis/HoleDataFile.h"
#include "analysis/TraceAlign.h"

#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cmath>
#include <vector>

using HoleFileBuilder::Spec;
using Distances = std::vector<std::array<float, 4>>;  // X, X', Y, Y' in mm, per depth
// Writes walls at chosen distances into an .LMO file, reads it and checks the diameter,
// eccentricity and verticality that CalHoleGeometry() derives; two further tests call ShiftTrace()
// and ResampleTrace() directly on plain arrays. The distances go in as echo times, so reader and
// geometry are tested together. The channel pair is chosen through the global gAnaParam, which
// also receives results; cleanup() puts the choice back to 0 so that one test does not steer the
// next. Distances is registered here because QTest data columns need a type known to the meta-type
// system.
Q_DECLARE_METATYPE(Distances)

class TstHoleGeometry : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A loaded file whose walls lie at the given distances (at 1.5 km/s), depths 0, 10, 20 ... m.
    bool load(CHoleDataFile &o, const Distances &d, const std::vector<int> &codes = {0, 1, 2, 3})
    {
        Spec s;
        s.codes = codes;
        s.traces = int(d.size());
        s.samples = 2048;
        s.depth = [](int, int t) { return 10.0f * t; };
        // Time there and back: 1.5 km/s is 1.5 mm per microsecond, so 500 mm gives 500 x 2 / 1.5 =
        // 666.7. The distance is looked up by direction code, not by position: with codes {0, 2}
        // the second pane reads column 2, which is Y.
        s.wall = [&d, &codes](int c, int t) { return d[size_t(t)][size_t(codes[size_t(c)])] * 2.0f / 1.5f; };
        const QString path = m_dir.filePath(QStringLiteral("g.LMO"));
        if (!writeFile(path, HoleFileBuilder::container(s)))
            return false;
        o.SetPath(path);
        return o.ReadLMOFile() == 1;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // Qt runs this after each data row as well, also when the row has failed.
    void cleanup() { gAnaParam.m_nChannelPair = 0; }

    void geometry_data()
    {
        QTest::addColumn<int>("pair");
        QTest::addColumn<Distances>("distances");
        QTest::addColumn<float>("lastDiameter");
        QTest::addColumn<float>("eccentricity");
        QTest::addColumn<float>("verticality");
        // Centred at both depths, so each choice of pair must give 500 + 500 and no offset.
        const Distances equal = {{500, 500, 500, 500}, {500, 500, 500, 500}};
        QTest::newRow("equal, both pairs") << 0 << equal << 1000.0f << 0.0f << 0.0f;
        QTest::newRow("equal, X pair") << 1 << equal << 1000.0f << 0.0f << 0.0f;
        QTest::newRow("equal, Y pair") << 2 << equal << 1000.0f << 0.0f << 0.0f;
        // Off centre along X at 10 m: 600 / 400 gives 1000 mm and a centre 100 mm away.
        const Distances offX = {{500, 500, 500, 500}, {600, 400, 500, 500}};
        // The eccentricity is half the difference, (600 - 400) / 2 = 100 mm; the verticality is
        // that offset in percent of the depth, 10000 mm.
        QTest::newRow("X pair 600/400") << 1 << offX << 1000.0f << 100.0f << 100.0f / 10000.0f * 100.0f;
        // Both pairs: 0.5 x 1000 + 0.5 x sqrt(200^2 + 1000^2).
        QTest::newRow("both pairs, off along X") << 0 << offX << 1009.90f << 100.0f << 1.0f;
        // 490 / 510 at 10 m: 10 mm, 0.1 %.
        QTest::newRow("490/510 at 10 m") << 0 << Distances{{500, 500, 500, 500}, {490, 510, 500, 500}} << 1000.0f
                                         << 10.0f << 0.1f;
        // A straight leaning hole: the centre moves 20 mm per 10 m along Y.
        QTest::newRow("leaning line") << 0
                                      << Distances{{500, 500, 500, 500}, {500, 500, 520, 480}, {500, 500, 540, 460},
                                                   {500, 500, 560, 440}}
                                      << 1003.59f << 60.0f << 0.2f;
    }
    // Checks the last, deepest trace. In the leaning row 560 / 440 at 30 m puts the centre 60 mm
    // off, 60 / 30000 is 0.2 %, and the diameter is 0.5 x 1000 + 0.5 x sqrt(120^2 + 1000^2) =
    // 1003.59.
    void geometry()
    {
        QFETCH(int, pair);
        QFETCH(Distances, distances);
        QFETCH(float, lastDiameter);
        QFETCH(float, eccentricity);
        QFETCH(float, verticality);
        CHoleDataFile o;
        QVERIFY(load(o, distances));
        // The calculation reads this choice, so it has to be set before the call.
        gAnaParam.m_nChannelPair = pair;
        QCOMPARE(o.CalHoleGeometry(), 1);
        const int T = int(distances.size());
        // The tolerance also covers the 490/510 row, where the formula for both pairs gives 1000.1
        // and the table says 1000.
        QVERIFY(std::fabs(o.m_pDiameter[size_t(T - 1)] - lastDiameter) < 0.5f);
        QVERIFY2(std::fabs(o.m_fEccentricity - eccentricity) < 0.5f, qPrintable(QString::number(o.m_fEccentricity)));
        QVERIFY2(std::fabs(o.m_fVerticality - verticality) < 0.005f, qPrintable(QString::number(o.m_fVerticality)));
        // Verticality divides by the depth, so the trace at the top needs a plain 0 in place of
        // the quotient.
        QCOMPARE(o.m_pVerticality[0], 0.0f);  // depth 0
        QCOMPARE(o.m_fSediment, 0.0f);
        QCOMPARE(o.m_nAnalysed, 1);
        QCOMPARE(gAnaParam.m_bAnalysed, 1);
        // The results are also put into the global parameters, where they must agree with the
        // object's.
        QCOMPARE(gAnaParam.m_fEccentricity, o.m_fEccentricity);
        QCOMPARE(gAnaParam.m_fDesignDiameter, 2000.0f);
        // The panes outside the chosen pair carry the hole's diameter too.
        for (const CChannelPane &p : o.m_pPanes)
            QCOMPARE(p.m_pHoleDiameter[size_t(T - 1)], o.m_pDiameter[size_t(T - 1)]);
        QVERIFY(o.m_strMissingSections.isEmpty());
    }

    // Smallest, largest and mean over the depths.
    void extremes()
    {
        CHoleDataFile o;
        // The X pair sums to 1000, 900 and 1100 mm, so the smallest and the largest are not at the
        // first depth and the mean is 1000.
        QVERIFY(load(o, {{500, 500, 500, 500}, {450, 450, 500, 500}, {550, 550, 500, 500}}));
        gAnaParam.m_nChannelPair = 1;
        QCOMPARE(o.CalHoleGeometry(), 1);
        QVERIFY(std::fabs(o.m_fDiaMin - 900.0f) < 0.5f);
        QVERIFY(std::fabs(o.m_fDiaMax - 1100.0f) < 0.5f);
        QVERIFY(std::fabs(o.m_fDiaMean - 1000.0f) < 0.5f);
    }

    // Runs without a direction: only the pairs present, and the missing sections named.
    void missingSections_data()
    {
        QTest::addColumn<std::vector<int>>("codes");
        QTest::addColumn<int>("pair");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("missing");
        // Falls back to the complete pair and succeeds, yet still names the section it had to do
        // without.
        QTest::newRow("no Y', both pairs: X pair") << std::vector<int>{0, 1, 2} << 0 << 1 << QStringList{"Y'"};
        QTest::newRow("no Y', Y pair") << std::vector<int>{0, 1, 2} << 2 << 0 << QStringList{"Y'"};
        // Y' is absent here too, but the X pair does not use it, so nothing is named.
        QTest::newRow("no Y', X pair") << std::vector<int>{0, 1, 2} << 1 << 1 << QStringList{};
        // Neither direction has its opposite, so no diameter can be formed.
        QTest::newRow("X and Y only") << std::vector<int>{0, 2} << 0 << 0 << QStringList{"X'", "Y'"};
    }
    void missingSections()
    {
        QFETCH(std::vector<int>, codes);
        QFETCH(int, pair);
        QFETCH(int, result);
        QFETCH(QStringList, missing);
        CHoleDataFile o;
        QVERIFY(load(o, {{500, 500, 500, 500}, {600, 400, 500, 500}}, codes));
        gAnaParam.m_nChannelPair = pair;
        QCOMPARE(o.CalHoleGeometry(), result);
        QCOMPARE(o.m_strMissingSections, missing);
        QCOMPARE(o.m_nAnalysed, result);
        // 600 + 400 = 1000. With the Y pair mixed in it would be 1009.90, as in geometry(), and
        // outside the tolerance.
        if (result)
            QVERIFY(std::fabs(o.m_pDiameter[1] - 1000.0f) < 0.5f);
    }

    // One hole whose centre drifts 3 mm per metre along X, recorded lowering (shallowest first) and
    // lifting (deepest first, and once with the probe settling 5 cm at the first step, so the
    // records do not start falling and the traces stay in the order they were taken): the same
    // eccentricity and verticality, those of the deepest trace against the shallowest, and each
    // trace's verticality that of its depth.
    void liftedAsLowered_data()
    {
        QTest::addColumn<bool>("falling");
        QTest::addColumn<std::vector<float>>("depths");   // by position in the builder
        // The last step is only 5 cm, so the two deepest traces differ by 0.15 mm of drift: 24.00
        // mm at 8 m and 24.15 mm at 8.05 m.
        const std::vector<float> down = {0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 8.05f};
        QTest::newRow("lowered") << false << down;
        QTest::newRow("lifted") << true << down;
        // Falling files start with the last position here: 8.0, then 8.05, then 6.0, so the first
        // step goes deeper before the lift begins.
        QTest::newRow("lifted, settling at the first step") << true
                                                            << std::vector<float>{0.0f, 2.0f, 4.0f, 6.0f, 8.05f, 8.0f};
    }
    void liftedAsLowered()
    {
        QFETCH(bool, falling);
        QFETCH(std::vector<float>, depths);
        Spec s;
        s.traces = int(depths.size());
        s.samples = 2048;
        s.falling = falling;
        s.depth = [&depths](int, int t) { return depths[size_t(t)]; };
        // X and X' move by opposite amounts, 524.15 and 475.85 mm at 8.05 m: their sum stays 1000
        // and half their difference is the drift. Y and Y' stay at 500.
        s.wall = [&depths](int c, int t) {
            const float drift = 3.0f * depths[size_t(t)];
            return (c == 0 ? 500.0f + drift : c == 1 ? 500.0f - drift : 500.0f) * 2.0f / 1.5f;
        };
        const QString path = m_dir.filePath(QStringLiteral("run.LMO"));
        QVERIFY(writeFile(path, HoleFileBuilder::container(s)));
        CHoleDataFile o;
        o.SetPath(path);
        QCOMPARE(o.ReadLMOFile(), 1);
        // The Y pair alone is left out, because its walls do not move and it would see no drift.
        for (int pair : {0, 1}) {
            gAnaParam.m_nChannelPair = pair;
            QCOMPARE(o.CalHoleGeometry(), 1);
            // The tolerance is tighter than the 0.15 mm between the two deepest traces, so taking
            // the 8 m trace for the deepest would fail.
            QVERIFY2(std::fabs(o.m_fEccentricity - 24.15f) < 0.01f, qPrintable(QString::number(o.m_fEccentricity)));
            // 24.15 mm over 8050 mm is 0.3 %.
            QVERIFY2(std::fabs(o.m_fVerticality - 0.3f) < 0.0005f, qPrintable(QString::number(o.m_fVerticality)));
            QCOMPARE(gAnaParam.m_fVerticality, o.m_fVerticality);
            for (int j = 0; j < o.m_nTraceCount; ++j) {
                // Uses the depth stored with the trace, because position j can run from either end
                // of the hole.
                const float d = o.m_pPanes[0].m_pDepth[size_t(j)];
                // Comes to 0.3 % at each depth except 0, where the quotient would be 0 / 0.
                QVERIFY(std::fabs(o.m_pVerticality[size_t(j)] - (d == 0.0f ? 0.0f : 3.0f * d / (d * 1000.0f) * 100.0f))
                        < 0.0005f);
            }
        }
    }

    // With no traces the result is 0 and the hole stays unmarked.
    void nothingLoaded()
    {
        CHoleDataFile o;
        QCOMPARE(o.CalHoleGeometry(), 0);
        QCOMPARE(o.m_nAnalysed, 0);
    }

    // A pair choice outside 0 to 2 keeps the last results and still marks the hole analysed.
    void otherChoiceKeepsResults()
    {
        CHoleDataFile o;
        QVERIFY(load(o, {{500, 500, 500, 500}, {600, 400, 500, 500}}));
        QCOMPARE(o.CalHoleGeometry(), 1);
        // This is 100 mm, so a reset to 0 under the unknown choice would be noticed.
        const float e = o.m_fEccentricity;
        gAnaParam.m_nChannelPair = 7;
        QCOMPARE(o.CalHoleGeometry(), 1);
        QCOMPARE(o.m_fEccentricity, e);
        QCOMPARE(o.m_nAnalysed, 1);
    }

    void shift_data()
    {
        QTest::addColumn<int>("s");
        QTest::addColumn<std::vector<float>>("expected");
        QTest::newRow("none") << 0 << std::vector<float>{1, 2, 3, 4, 5};
        QTest::newRow("later 2") << 2 << std::vector<float>{0, 0, 1, 2, 3};
        QTest::newRow("earlier 1") << -1 << std::vector<float>{2, 3, 4, 5, 0};
        QTest::newRow("whole length later") << 5 << std::vector<float>{0, 0, 0, 0, 0};
        // Goes beyond the row of five, so there is no sample left to move and only zeros remain.
        QTest::newRow("whole length earlier") << -7 << std::vector<float>{0, 0, 0, 0, 0};
    }
    void shift()
    {
        QFETCH(int, s);
        QFETCH(std::vector<float>, expected);
        std::vector<float> row = {1, 2, 3, 4, 5};
        CHoleDataFile o;
        o.m_fdtus = 2.0f;
        // With 2 time units per sample, the extra half unit is a quarter sample away from zero and
        // must not count: 4.5 / 2 = 2.25 moves by 2, and -2.5 / 2 = -1.25 moves by -1, where
        // rounding down would give -2.
        o.ShiftTrace(row.data(), 5, 2.0f * s + 0.5f * (s >= 0 ? 1 : -1), 0.0f);
        QCOMPARE(row, expected);
    }

    void resample_data()
    {
        QTest::addColumn<float>("a");
        QTest::addColumn<float>("b");
        QTest::addColumn<bool>("changed");
        QTest::newRow("within 0.01") << 1.495f << 1.5f << false;
        // int(1.2 x 100 / 1.5) = 80 samples are filled and the last 20 become zero.
        QTest::newRow("lower velocity") << 1.2f << 1.5f << true;
        QTest::newRow("higher velocity") << 1.6f << 1.5f << false;
        // The velocities differ by more than 0.01, but the row would shrink by only 4 samples, so
        // it stays as it is.
        QTest::newRow("nine samples or fewer") << 1.45f << 1.5f << false;  // 100 x 1.45 / 1.5 = 96
    }
    void resample()
    {
        QFETCH(float, a);
        QFETCH(float, b);
        QFETCH(bool, changed);
        std::vector<float> row(100);
        // A ramp: each value is its own index, so the result shows which source sample was taken.
        for (int i = 0; i < 100; ++i)
            row[size_t(i)] = float(i);
        const std::vector<float> before = row;
        CHoleDataFile o;
        o.ResampleTrace(row.data(), 100, a, b);
        if (!changed) {
            QCOMPARE(row, before);
            return;
        }
        // The expected row takes whole samples without interpolation: for 1.2 against 1.5,
        // position 10 takes sample int(12.5) = 12. The limit of 99 keeps the index inside the row.
        const int m = int(a * 100.0f / b);
        for (int j = 0; j < 100; ++j)
            QCOMPARE(row[size_t(j)], j < m ? float(std::min(int(b * float(j) / a), 99)) : 0.0f);
    }
};

QTEST_GUILESS_MAIN(TstHoleGeometry)
#include "tst_holegeometry.moc"

// The re-analysis of the calculation step: each wall-line method applied exactly once, a changed
// velocity brought into the panes, no figures without a complete pair, the calculation re-run when
// the lines were traced again since; the pair the figures came from; the dialog's texts and velocity
// steps.
#include "AnaTestUtil.h"
#include "HoleFileBuilder.h"

#include "analysis/AnaCalc.h"
#include "analysis/AnaParam.h"
#include "analysis/HoleDataFile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <vector>

using Line = std::vector<qint32>;
Q_DECLARE_METATYPE(Line)

namespace {
// Eleven traces whose walls lie at sample 100 (150 mm at 1.5 km/s), with a spike to 150 at trace 5.
constexpr int kTraces = 11;
float wallTime(int, int t) { return t == 5 ? 300.0f : 200.0f; }
} // namespace

class TstAnaCalc : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    bool load(CHoleDataFile &o, const std::vector<int> &codes = {0, 1, 2, 3})
    {
        HoleFileBuilder::Spec s;
        s.codes = codes;
        s.traces = kTraces;
        s.samples = 512;
        s.depth = [](int, int t) { return 1.0f * t; };
        s.wall = wallTime;
        const QString path = m_dir.filePath(QStringLiteral("c.LMO"));
        if (!writeFile(path, HoleFileBuilder::container(s)))
            return false;
        o.SetPath(path);
        if (o.ReadLMOFile() != 1)
            return false;
        o.m_nLoaded = 1;
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        gAnaParam.m_nKBXMethod = 3;
        gAnaParam.m_nChannelPair = 0;
        gAnaParam.m_nSmoothWin = 5;
    }

    void methodAppliedOnce_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<Line>("expected");
        QTest::newRow("smooth: the spike spread over five traces")
            << 0 << Line{100, 100, 100, 110, 110, 110, 110, 110, 100, 100, 100};
        QTest::newRow("out one sample") << 1 << Line{101, 101, 101, 101, 101, 151, 101, 101, 101, 101, 101};
        QTest::newRow("in one sample") << 2 << Line{99, 99, 99, 99, 99, 149, 99, 99, 99, 99, 99};
        QTest::newRow("unchanged") << 3 << Line{100, 100, 100, 100, 100, 150, 100, 100, 100, 100, 100};
    }
    void methodAppliedOnce()
    {
        QFETCH(int, method);
        QFETCH(Line, expected);
        CHoleDataFile o;
        QVERIFY(load(o));
        gAnaParam.m_fMudVel = o.m_fMudVelocity;
        gAnaParam.m_nKBXMethod = method;
        QCOMPARE(AnaCalc::ReAnalyse(o), AnaCalc::Outcome::Analysed);
        for (const CChannelPane &p : o.m_pPanes) {
            QCOMPARE(p.m_pWallIndex, expected);
            for (int t = 0; t < kTraces; ++t)
                QCOMPARE(p.m_pWallTime[size_t(t)], float(expected[size_t(t)]) * 2.0f);
        }
        // Four equal radii of 0.5 x 1.5 x 2 x index: the diameter is twice that.
        const float d0 = 2.0f * 0.5f * 1.5f * 2.0f * float(expected[0]);
        QCOMPARE(o.m_pDiameter[0], d0);
        QCOMPARE(o.m_nAnalysed, 1);
        QCOMPARE(gAnaParam.m_bAnalysed, 1);
        QCOMPARE(gAnaParam.m_fDiaMin, o.m_fDiaMin);
        QCOMPARE(gAnaParam.m_fDiaMax, o.m_fDiaMax);
        QCOMPARE(gAnaParam.m_fDiaMean, o.m_fDiaMean);
        QCOMPARE(gAnaParam.m_fDesignDiameter, 2000.0f);
        QCOMPARE(gAnaParam.m_fSediment, 0.0f);
        QVERIFY(!AnaCalc::WallChangedSinceCalculation(o));
    }

    // A new velocity reaches the file, every pane and every trace, and rebuilds the pictures; the
    // same velocity rebuilds nothing.
    void velocity_data()
    {
        QTest::addColumn<float>("velocity");
        QTest::newRow("changed") << 2.0f;
        QTest::newRow("same") << 1.5f;
    }
    void velocity()
    {
        QFETCH(float, velocity);
        CHoleDataFile o;
        QVERIFY(load(o));
        QCOMPARE(o.m_fMudVelocity, 1.5f);
        for (CChannelPane &p : o.m_pPanes)
            p.m_pImage.reset();
        gAnaParam.m_fMudVel = velocity;
        QCOMPARE(AnaCalc::ReAnalyse(o), AnaCalc::Outcome::Analysed);
        QCOMPARE(o.m_fMudVelocity, velocity);
        const bool changed = velocity != 1.5f;
        for (const CChannelPane &p : o.m_pPanes) {
            QCOMPARE(p.m_fVelocity, velocity);
            for (float v : p.m_pVelocity)
                QCOMPARE(v, velocity);
            QCOMPARE(p.m_pImage != nullptr, changed);
        }
        QCOMPARE(o.m_pDiameter[0], 2.0f * 0.5f * velocity * 200.0f);
    }

    void nothingToDo()
    {
        CHoleDataFile empty;
        QCOMPARE(AnaCalc::ReAnalyse(empty), AnaCalc::Outcome::NotLoaded);
        QCOMPARE(empty.m_nAnalysed, 0);

        CHoleDataFile o;
        QVERIFY(load(o));
        gAnaParam.m_fMudVel = 1.5f;
        gAnaParam.m_bAnalysed = 0;
        gAnaParam.m_nKBXMethod = 7;
        const Line before = o.m_pPanes[0].m_pWallIndex;
        QCOMPARE(AnaCalc::ReAnalyse(o), AnaCalc::Outcome::NoMethod);
        QCOMPARE(o.m_pPanes[0].m_pWallIndex, before);
        QCOMPARE(o.m_nAnalysed, 0);
        QCOMPARE(gAnaParam.m_bAnalysed, 0);
    }

    // A file with X and Y only has no complete pair: the figures are not marked valid.
    void noCompletePair()
    {
        CHoleDataFile o;
        QVERIFY(load(o, {0, 2}));
        gAnaParam.m_fMudVel = o.m_fMudVelocity;
        gAnaParam.m_bAnalysed = 1;
        QCOMPARE(AnaCalc::ReAnalyse(o), AnaCalc::Outcome::NoFigures);
        QCOMPARE(o.m_nAnalysed, 0);
        QCOMPARE(gAnaParam.m_bAnalysed, 0);
        QCOMPARE(AnaCalc::ResultTexts(gAnaParam)[2], QStringLiteral("平均孔径(mm) = 未计算"));
    }

    // Each set of sections in use with each pair choice: the pair named with the figures is the
    // pair they were computed from (a groove's width is never shown as a hole's diameter), and a
    // section the choice lacked is named. X 600 / X' 402 mm gives 1002 mm across X, Y = Y' = 549 mm
    // gives 1098 mm across Y, and both pairs 501 + 0.5 x sqrt(198^2 + 1098^2).
    void pairShownIsPairComputed_data()
    {
        QTest::addColumn<std::vector<int>>("codes");
        QTest::addColumn<int>("pair");
        QTest::addColumn<float>("mean");   // 0: no figures
        QTest::addColumn<QString>("text");
        const std::vector<int> all = {0, 1, 2, 3}, xs = {0, 1}, ys = {2, 3};
        const float both = 501.0f + 0.5f * std::sqrt(198.0f * 198.0f + 1098.0f * 1098.0f);
        QTest::newRow("four, both pairs") << all << 0 << both << QStringLiteral("计算通道 = x-x' y-y'");
        QTest::newRow("four, x-x'") << all << 1 << 1002.0f << QStringLiteral("计算通道 = x-x'");
        QTest::newRow("four, y-y'") << all << 2 << 1098.0f << QStringLiteral("计算通道 = y-y'");
        QTest::newRow("X+X', both pairs") << xs << 0 << 1002.0f << QStringLiteral("计算通道 = x-x'（缺少 Y Y'）");
        QTest::newRow("X+X', x-x'") << xs << 1 << 1002.0f << QStringLiteral("计算通道 = x-x'");
        QTest::newRow("X+X', y-y'") << xs << 2 << 0.0f << QStringLiteral("计算通道 = 未计算（缺少 Y Y'）");
        QTest::newRow("Y+Y', both pairs") << ys << 0 << 1098.0f << QStringLiteral("计算通道 = y-y'（缺少 X X'）");
        QTest::newRow("Y+Y', x-x'") << ys << 1 << 0.0f << QStringLiteral("计算通道 = 未计算（缺少 X X'）");
        QTest::newRow("Y+Y', y-y'") << ys << 2 << 1098.0f << QStringLiteral("计算通道 = y-y'");
    }
    void pairShownIsPairComputed()
    {
        QFETCH(std::vector<int>, codes);
        QFETCH(int, pair);
        QFETCH(float, mean);
        QFETCH(QString, text);
        HoleFileBuilder::Spec s;
        s.codes = codes;
        s.traces = 4;
        s.samples = 512;
        s.depth = [](int, int t) { return 2.0f * t; };
        static const float kWall[4] = {600.0f, 402.0f, 549.0f, 549.0f};   // mm at 1.5 km/s, by channel
        s.wall = [&codes](int c, int) { return kWall[codes[size_t(c)]] * 2.0f / 1.5f; };
        const QString path = m_dir.filePath(QStringLiteral("pair.LMO"));
        QVERIFY(writeFile(path, HoleFileBuilder::container(s)));
        CHoleDataFile o;
        o.SetPath(path);
        QCOMPARE(o.ReadLMOFile(), 1);
        QCOMPARE(AnaCalc::PairText(o), QString());   // nothing computed yet
        gAnaParam.m_fMudVel = o.m_fMudVelocity;
        gAnaParam.m_nChannelPair = pair;
        QCOMPARE(AnaCalc::ReAnalyse(o), mean > 0.0f ? AnaCalc::Outcome::Analysed : AnaCalc::Outcome::NoFigures);
        QCOMPARE(AnaCalc::PairText(o), text);
        QCOMPARE(gAnaParam.m_nChannelPair, pair);   // the operator's choice stays as chosen
        if (mean > 0.0f)
            QVERIFY2(std::fabs(gAnaParam.m_fDiaMean - mean) < 0.01f, qPrintable(QString::number(gAnaParam.m_fDiaMean)));
    }

    // An .LMD's stored figures name no pair (the file does not say which one made them); one without
    // stored figures shows those computed on reading, with their pair.
    void storedFiguresNameNoPair_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("stored figures") << true << QString();
        QTest::newRow("computed on reading") << false << QStringLiteral("计算通道 = y-y'（缺少 X X'）");
    }
    void storedFiguresNameNoPair()
    {
        QFETCH(bool, stored);
        QFETCH(QString, text);
        HoleFileBuilder::Spec s;
        s.id = "VOK-ZEP-2.0.1-20150715";
        s.codes = {2, 3};
        s.resultSection = stored;
        const QString path = m_dir.filePath(QStringLiteral("r.LMD"));
        QVERIFY(writeFile(path, HoleFileBuilder::container(s)));
        CHoleDataFile o;
        o.SetPath(path);
        QCOMPARE(o.ReadLMDFile(), 1);
        QCOMPARE(o.m_nAnalysed, 1);
        QCOMPARE(AnaCalc::PairText(o), text);
    }

    // Tracing after a calculation marks the figures stale; the refresh computes them again over the
    // new lines with the pair of that calculation.
    void wallChangedSinceCalculation()
    {
        CHoleDataFile o;
        QVERIFY(load(o));
        gAnaParam.m_fMudVel = o.m_fMudVelocity;
        gAnaParam.m_nChannelPair = 1;
        QCOMPARE(AnaCalc::ReAnalyse(o), AnaCalc::Outcome::Analysed);
        QCOMPARE(o.m_pDiameter[3], 300.0f);
        QVERIFY(AnaCalc::RefreshIfWallChanged(o));
        QCOMPARE(o.m_pDiameter[3], 300.0f);

        gAnaParam.m_nChannelPair = 0;
        o.m_pPanes[1].m_pWallIndex[3] += 20;  // X' 40 us later: 30 mm farther
        o.m_pPanes[1].WallToTime();
        QVERIFY(AnaCalc::WallChangedSinceCalculation(o));
        QVERIFY(AnaCalc::RefreshIfWallChanged(o));
        QVERIFY(!AnaCalc::WallChangedSinceCalculation(o));
        QCOMPARE(o.m_pDiameter[3], 330.0f);
        QCOMPARE(o.m_pCentreY[3], 0.0f);
        QCOMPARE(o.m_fDiaMean, (9.0f * 300.0f + 450.0f + 330.0f) / 11.0f);
        QCOMPARE(gAnaParam.m_fDiaMean, o.m_fDiaMean);
        QCOMPARE(gAnaParam.m_nChannelPair, 0);

        // A file read since has other lines: stale as well.
        CHoleDataFile other;
        QVERIFY(load(other));
        other.m_nAnalysed = 1;
        QVERIFY(AnaCalc::WallChangedSinceCalculation(other));
    }

    void resultTexts()
    {
        CAnaParam a;
        a.m_fDesignDepth = 35.5f;
        a.m_fDesignDiameter = 1200.0f;
        const QStringList before = AnaCalc::ResultTexts(a);
        const QStringList unknown = {QStringLiteral("设计井深 = 35.5 (m)"),   QStringLiteral("设计孔径 = 1200 (mm)"),
                                     QStringLiteral("平均孔径(mm) = 未计算"), QStringLiteral("最小孔径(mm) = 未计算"),
                                     QStringLiteral("最大孔径(mm) = 未计算"), QStringLiteral("偏心距(mm) = 未计算"),
                                     QStringLiteral("沉渣厚度(m) = 未计算"),  QStringLiteral("垂直度(%)   = 未计算")};
        QCOMPARE(before, unknown);
        a.m_bAnalysed = 1;
        a.m_fDiaMean = 1234.56f;
        a.m_fDiaMin = 1100.04f;
        a.m_fDiaMax = 1300.0f;
        a.m_fEccentricity = 12.24f;
        a.m_fSediment = 0.0f;
        a.m_fVerticality = 0.0f;
        const QStringList analysed = {QStringLiteral("设计井深 = 35.5 (m)"),      QStringLiteral("设计孔径 = 1200 (mm)"),
                                      QStringLiteral("平均孔径 = 1234.6 (mm)"),   QStringLiteral("最小孔径 = 1100.0 (mm)"),
                                      QStringLiteral("最大孔径 = 1300.0 (mm)"),   QStringLiteral("偏 心 距  = 12.2 (mm)"),
                                      QStringLiteral("沉渣厚度 = 0.000 (m)"),     QStringLiteral("垂 直 度  = 0.00%")};
        QCOMPARE(AnaCalc::ResultTexts(a), analysed);
    }

    void velocitySteps_data()
    {
        QTest::addColumn<float>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<float>("to");
        QTest::addColumn<QString>("label");
        QTest::newRow("down from 1.5") << 1.5f << -1 << 1.49f << QStringLiteral("泥浆速度：1.49 (km/s)");
        QTest::newRow("up from 1.5") << 1.5f << 1 << 1.51f << QStringLiteral("泥浆速度：1.51 km/s");
        QTest::newRow("down at 0.1") << 0.1f << -1 << 0.1f << QStringLiteral("泥浆速度：0.1 (km/s)");
        QTest::newRow("up at 6.0") << 6.0f << 1 << 6.0f << QStringLiteral("泥浆速度：6 km/s");
        QTest::newRow("file's 8.0 down") << 8.0f << -1 << 6.0f << QStringLiteral("泥浆速度：6 (km/s)");
    }
    void velocitySteps()
    {
        QFETCH(float, from);
        QFETCH(int, direction);
        QFETCH(float, to);
        QFETCH(QString, label);
        const float v = AnaCalc::StepVelocity(from, direction);
        QCOMPARE(v, to);
        QCOMPARE(AnaCalc::VelocityText(v, direction < 0), label);
    }
};

QTEST_GUILESS_MAIN(TstAnaCalc)
#include "tst_anacalc.moc"

// The cross-hole painters of the older height view: axis ticks, cross-hole velocity and clamping as
// tables, the grade strip's bands and range on a small list, and the painted strip probed pixel by
// pixel against its plan.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "legacy/CAnaVAHeightShow.h"
#include "legacy/LegacyGeometry.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace Legacy;

namespace {
// Nine nodes from 9 m (node 0) up to 1 m, one metre apart.
QVector<float> nineDepths()
{
    QVector<float> d;
    for (int i = 0; i < 9; ++i)
        d << 9.0f - i;
    return d;
}
const int kGrades[9] = {1, 2, 3, 4, 1, 2, 3, 4, 2};

void makeList(int section, const QVector<float> &depths)
{
    DeleteSampleLists(gSampleData, kSectionCount);
    quint16 wave[16] = {};
    gSampleData[section] = new CSampleDataList;
    gSampleData[section]->SetSampleLen(16);
    for (float d : depths)
        gSampleData[section]->AddWaveNode(wave, d, 30.0f, 0.0f, 200.0f, 16);
    gSampleData[section]->FirstIndex = 0;
    gSampleData[section]->LastIndex = int(depths.size()) - 1;
}
} // namespace

class TestLegacyHeightPainters : public QObject
{
    Q_OBJECT
private slots:
    void init() { gCtrlInfo = CCtrlInfo(); }
    void cleanup() { DeleteSampleLists(gSampleData, kSectionCount); }

    void axes_data()
    {
        QTest::addColumn<bool>("velocity");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QVector<int>>("xs");
        QTest::newRow("velocity 0..6") << true << 0 << 6 << QVector<int>{25, 72, 120, 168, 216, 264, 312};
        QTest::newRow("velocity, empty range") << true << 3 << 3 << QVector<int>{};
        QTest::newRow("velocity, turned range") << true << 6 << 0 << QVector<int>{};
        QTest::newRow("amplitude 150..0 dB") << false << 0 << 150 << QVector<int>{25, 121, 218, 315};
        QTest::newRow("amplitude, empty range") << false << 150 << 150 << QVector<int>{};
    }
    void axes()
    {
        QFETCH(bool, velocity);
        QFETCH(int, min);
        QFETCH(int, max);
        const QRect plot(QPoint(25, 25), QPoint(340, 600));
        QTEST(velocity ? VelocityAxisXs(plot, 25, min, max) : AmpAxisXs(plot, 25, min, max), "xs");
    }

    void crossVelocity_data()
    {
        QTest::addColumn<int>("arrival");
        QTest::addColumn<float>("zeroTime");
        QTest::addColumn<int>("span");
        QTest::addColumn<float>("velocity");
        QTest::newRow("no arrival time") << 0 << 0.0f << 2000 << 0.0f;
        QTest::newRow("200 us over 2000 mm") << 100 << 0.0f << 2000 << 10000.0f;
        QTest::newRow("zero time counts") << 90 << 20.0f << 2000 << 10000.0f;
    }
    void crossVelocity()
    {
        QFETCH(int, arrival);
        QFETCH(float, zeroTime);
        QFETCH(int, span);
        gCtrlInfo.m_fInterval = 2.0f;
        gCtrlInfo.ctrlProInfo[1].diameter = span;
        SampleNode n;
        n.ArrivalIndex = arrival;
        n.ZeroTime = zeroTime;
        QTEST(CAnaVAHeightShow::CalcCrossVelocity(n, 1), "velocity");
    }

    void velocityArrayGrowsWithTheList()
    {
        gCtrlInfo.m_fInterval = 2.0f;
        gCtrlInfo.ctrlProInfo[2].diameter = 1000;
        makeList(2, nineDepths());
        int i = 0;
        for (SampleNode *n = gSampleData[2]->GetHeadNode(); n && i < 9; n = n->Next, ++i)
            n->ArrivalIndex = i * 50;
        CAnaVAHeightShow v;
        v.BuildVelocityArray(2);
        QCOMPARE(int(v.m_pVelocity.size()), 9);
        QCOMPARE(v.m_pVelocity[0], 0.0f);
        QCOMPARE(v.m_pVelocity[5], 1000.0f * 1000.0f / 500.0f);
    }

    void clamp_data()
    {
        QTest::addColumn<float>("v");
        QTest::addColumn<float>("clamped");
        QTest::newRow("inside") << 2.5f << 2.5f;
        QTest::newRow("at the maximum") << 6.0f << 6.0f;
        QTest::newRow("above") << 9.0f << 6.0f;
        QTest::newRow("at the minimum") << 0.0f << 0.0f;
        QTest::newRow("below") << -1.0f << 0.0f;
    }
    void clamp()
    {
        QFETCH(float, v);
        QTEST(CAnaVAHeightShow::Clamp(v, 6, 0), "clamped");
    }

    // r 40 x 100 over a 10 m pile: 10 pixels a metre; steps of 1 m give bands 10 pixels high.
    void stripPlan()
    {
        const QRect r(QPoint(0, 0), QPoint(39, 99));
        const GradeStripPlan g = PlanGradeStrip(r, kGrades, nineDepths(), 0, 8, 9, 10.0f, 1000, 4);
        QVERIFY(g.ranged && g.framed);
        QCOMPARE(g.strip, QRect(QPoint(9, 0), QPoint(30, 99)));
        QCOMPARE(g.yF, 90);
        QCOMPARE(g.yE, 10);
        QCOMPARE(g.bands.size(), 9);
        // The shallow end first, from its row down to halfway to the next.
        QCOMPARE(g.bands[0].top, 10);
        QCOMPARE(g.bands[0].bottom, 15);
        QCOMPARE(g.bands[0].grade, 2);
        QCOMPARE(g.bands[1].top, 15);
        QCOMPARE(g.bands[1].bottom, 25);
        // The deep end stops at its own row.
        QCOMPARE(g.bands[8].top, 85);
        QCOMPARE(g.bands[8].bottom, 90);
        QCOMPARE(g.bands[8].grade, 1);
        QCOMPARE(g.cursorY, 50);
        QCOMPARE(g.rangeStrip, QRect(QPoint(9, 10), QPoint(30, 90)));
        QCOMPARE(g.handles, QRect(QPoint(30, 10), QPoint(39, 90)));
    }

    void stripDeepEndAtDepthZero()
    {
        QVector<float> d = nineDepths();
        d[0] = 0.0f;
        const GradeStripPlan g = PlanGradeStrip(QRect(QPoint(0, 0), QPoint(39, 99)), kGrades, d, 0, 8, 9, 10.0f, 1000, -1);
        QCOMPARE(g.yF, 80); // node 1's depth, 8 m
        QCOMPARE(g.cursorY, -1);
    }

    void stripWithoutWhatItNeeds_data()
    {
        QTest::addColumn<bool>("grades");
        QTest::addColumn<float>("pileLength");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("framed");
        QTest::newRow("no grades") << false << 10.0f << 0 << 8 << true;
        QTest::newRow("pile length 0") << true << 0.0f << 0 << 8 << true;
        QTest::newRow("range past the list") << true << 10.0f << 0 << 9 << true;
        QTest::newRow("turned range: not even the frame") << true << 10.0f << 8 << 8 << false;
    }
    void stripWithoutWhatItNeeds()
    {
        QFETCH(bool, grades);
        QFETCH(float, pileLength);
        QFETCH(int, first);
        QFETCH(int, last);
        QVector<float> d = nineDepths();
        if (QByteArray(QTest::currentDataTag()).startsWith("turned")) {
            // Depths rising with the index put the deep end above the shallow one.
            d.clear();
            for (int i = 0; i < 9; ++i)
                d << 1.0f + i;
            first = 0;
        }
        const GradeStripPlan g = PlanGradeStrip(QRect(QPoint(0, 0), QPoint(39, 99)), grades ? kGrades : nullptr, d,
                                                first, last, 9, pileLength, 1000, -1);
        QVERIFY(!g.ranged);
        QTEST(g.framed, "framed");
    }

    void stripPainted()
    {
        gCtrlInfo.m_fHoleDepth = 10.0f;
        gCtrlInfo.m_iStep = 1000;
        makeList(1, nineDepths());
        CAnaVAHeightShow v;
        QImage img(60, 110, QImage::Format_RGB32);
        img.fill(Qt::cyan);
        const QRect r(QPoint(0, 0), QPoint(39, 99));
        {
            QPainter p(&img);
            v.DrawGradeStrip(p, r, kGrades, 1, 4);
        }
        const GradeStripPlan g = PlanGradeStrip(r, kGrades, nineDepths(), 0, 8, 9, 10.0f, 1000, 4);
        // Every band's middle row in the strip carries its grade's colour.
        for (const GradeBand &b : g.bands) {
            const int y = (b.top + b.bottom + 1) / 2;
            if (y == g.cursorY)
                continue;
            QCOMPARE(img.pixelColor(20, y), GradeColour(b.grade));
        }
        // Outside the strip, inside r: white; beyond r untouched.
        QCOMPARE(img.pixelColor(3, 30), QColor(255, 255, 255));
        QCOMPARE(img.pixelColor(50, 30), QColor(Qt::cyan));
        // The current node's line left of the strip, the handle at the shallow end, the frame.
        QCOMPARE(img.pixelColor(2, 50), QColor(0, 0, 0));
        QCOMPARE(img.pixelColor(35, 14), QColor(0, 0, 0));
        QCOMPARE(img.pixelColor(0, 60), QColor(0, 0, 0));
        QCOMPARE(v.m_rcStrip, g.rangeStrip);
        QCOMPARE(v.m_rcHandles, g.handles);
        // Above the range white again.
        QCOMPARE(img.pixelColor(20, 5), QColor(255, 255, 255));
    }

    void gradeColumn()
    {
        const QRect r(QPoint(400, 25), QPoint(484, 124)); // 100 rows over a 10 m pile
        const float grades[3] = {1.0f, 4.0f, 2.0f};
        const QVector<QPoint> pts = GradeColumnPoints(r, 425, grades, {9.0f, 5.0f, 1.0f}, 10.0f);
        // Node 2 first; grade 4 at xg, grade 2 halfway, grade 1 three quarters across.
        QCOMPARE(pts, (QVector<QPoint>{QPoint(455, 35), QPoint(425, 75), QPoint(470, 115)}));
        QCOMPARE(GradeScaleXs(425, 482), (QVector<int>{423, 438, 453, 468}));
        QVERIFY(GradeColumnPoints(r, 425, grades, {9.0f, 5.0f, 1.0f}, 0.0f).isEmpty());
    }

    void criterionOverlayDrawsItsLines()
    {
        gCtrlInfo.m_fHoleDepth = 10.0f;
        makeList(0, nineDepths());
        gSampleData[0]->SpeedCritical = 3.0f;
        gSampleData[0]->AmpCritical = 75.0f;
        CAnaVAHeightShow v;
        v.m_rcPlot = QRect(QPoint(0, 0), QPoint(119, 99));
        QImage img(130, 110, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            v.DrawLaneCriterion(0, p);
            v.DrawLaneCriterion(-1, p);
        }
        QCOMPARE(img.pixelColor(60, 50), QColor(0, 0, 255)); // amplitude line at 120 - 60 (drawn after velocity)
        QCOMPARE(img.pixelColor(60, 99), QColor(0, 0, 255));
        QCOMPARE(img.pixelColor(120, 50), QColor(0, 0, 255)); // the placeholder curve at 1 dB, right of the plot
        QCOMPARE(img.pixelColor(0, 50), QColor(0, 255, 0));   // the third curve over the velocity placeholder
        QCOMPARE(img.pixelColor(30, 50), QColor(255, 255, 255));
    }
};

QTEST_MAIN(TestLegacyHeightPainters)
#include "tst_legacy_height_painters.moc"

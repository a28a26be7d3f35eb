// Hole-geometry summary from the wall distances of the run lists.
#include "RunFixture.h"

#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "datafiles/HoleSummary.h"

#include <QtTest>

namespace {
// Sets step m of list s to a wall distance of d mm: with an interval of 1 us, no zero time and a
// sound speed of 1 km/s the distance is (ArrivalIndex + 1) / 2.
void setDistance(int s, int m, int d) { gSampleData[s]->GetNode(m)->ArrivalIndex = 2 * d - 1; }
void setDepth(int m, float depth) { gSampleData[0]->GetNode(m)->Depth = depth; }
} // namespace

class TstHoleSummary : public QObject
{
    Q_OBJECT

    CCtrlInfo m_info;

    void run(const std::vector<bool> &use, int steps)
    {
        m_info = CCtrlInfo();
        RunFixture::makeRun(m_info, use, steps, 4);
        m_info.m_fInterval = 1.0f;
        m_info.m_fMudSpeed = 1.0f;
        for (int s = 0; s < 5; ++s)
            for (SampleNode *p = gSampleData[s]->HeadNode; p; p = p->Next)
                p->ZeroTime = 0.0f;
    }

private slots:
    void cleanup() { RunFixture::clearLists(); }

    void fullSectionRound()
    {
        run({true, true, true, true}, 4);
        for (int m = 0; m < 4; ++m)
            for (int s = 0; s < 4; ++s)
                setDistance(s, m, 500);
        QVERIFY(LogAnalysisResult(m_info));
        QCOMPARE(m_info.m_fMeanD, 1000.0f);
        QCOMPARE(m_info.m_fMinD, 1000.0f);
        QCOMPARE(m_info.m_fMaxD, 1000.0f);
        QCOMPARE(m_info.m_fEccentricity, 0.0f);
        QCOMPARE(m_info.m_fVerticality, 0.0f);
        QCOMPARE(m_info.m_fAnaSpeed, 1.0f);
        QCOMPARE(m_info.m_fSediment, 0.0f);
        QCOMPARE(m_info.m_iSummaryDone, 1);
    }

    // Centred at the first step, 100 mm toward X on the last two; verticality from the second-to-last.
    void xPairOffCentre()
    {
        run({true, true, false, true}, 3);
        for (int m = 0; m < 3; ++m) {
            setDistance(0, m, m == 0 ? 500 : 600);
            setDistance(1, m, m == 0 ? 500 : 400);
        }
        setDepth(1, 10.0f);
        setDepth(2, 20.0f);
        QVERIFY(LogAnalysisResult(m_info));
        QCOMPARE(m_info.m_fMeanD, 1000.0f);
        QCOMPARE(m_info.m_fEccentricity, 100.0f);
        QCOMPARE(m_info.m_fVerticality, 1.0f);  // 100 / 10000 x 100
    }

    void yPairWhenXIncomplete()
    {
        run({true, false, true, true}, 2);
        setDistance(2, 0, 300);
        setDistance(3, 0, 300);
        setDistance(2, 1, 350);
        setDistance(3, 1, 250);
        QVERIFY(LogAnalysisResult(m_info));
        QCOMPARE(m_info.m_fMinD, 600.0f);
        QCOMPARE(m_info.m_fMaxD, 600.0f);
        QCOMPARE(m_info.m_fEccentricity, 50.0f);
    }

    void shallowStepHasNoVerticality()
    {
        run({true, true}, 3);
        setDistance(0, 1, 600);
        setDistance(1, 1, 400);
        setDepth(1, 0.005f);
        QVERIFY(LogAnalysisResult(m_info));
        QCOMPARE(m_info.m_fVerticality, 0.0f);
    }

    // With a single step there is no second-to-last one: the first step's value stands.
    void singleStep()
    {
        run({true, true}, 1);
        setDepth(0, 5.0f);
        QVERIFY(LogAnalysisResult(m_info));
        QCOMPARE(m_info.m_fVerticality, 0.0f);
        QCOMPARE(m_info.m_fMinD, m_info.m_fMaxD);
    }

    void noStepsInFirstList()
    {
        run({false, false, true, true}, 3);
        DeleteSampleLists(gSampleData, 1);
        gSampleData[0] = new CSampleDataList;
        m_info.m_fMeanD = 7.0f;
        QVERIFY(!LogAnalysisResult(m_info));
        QCOMPARE(m_info.m_fMeanD, 7.0f);
        QCOMPARE(m_info.m_iSummaryDone, 0);
        DeleteSampleLists(gSampleData, 1);
        QVERIFY(!LogAnalysisResult(m_info));
    }
};

QTEST_GUILESS_MAIN(TstHoleSummary)
#include "tst_holesummary.moc"

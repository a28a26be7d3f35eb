// The criterion summary of the fixed-frame upload: values by testing code, and the live lists left
// as they were.
#include "algorithms/Criteria.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "datafiles/RunFixture.h"
#include "upload/FixedFrameAnalysis.h"

#include <QCryptographicHash>
#include <QtTest>

#include <memory>

namespace {

// Everything of the lists a reader could see: nodes, waves, counters, cursors, arrays.
QByteArray listsState()
{
    // AmpCritical, SpeedCritical and their two upload counterparts are left out of the hash, so a
    // test can see CountAnalysisInfo write those fields and still demand an equal state.
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (CSampleDataList *l : gSampleData) {
        if (!l)
            continue;
        // Pointers go in as addresses: an array rebuilt at another place or a moved cursor changes
        // the hash, while what the four arrays hold is not looked at. With qint64 for all the
        // elements there is no padding that could bring random bytes in.
        const qint64 v[] = {l->SampleTotal, l->FirstIndex, l->LastIndex, l->SectionIndex,
                            qint64(quintptr(l->CurNode)), qint64(quintptr(l->IterNode)),
                            qint64(quintptr(l->AmpArray)), qint64(quintptr(l->VelocityArray)),
                            qint64(quintptr(l->TimeArray)), qint64(quintptr(l->GradeArray))};
        h.addData(QByteArrayView(reinterpret_cast<const char *>(v), sizeof v));
        for (const SampleNode *p = l->HeadNode; p; p = p->Next) {
            const float f[] = {p->Depth, p->ZeroTime, p->Gain, p->Velocity, p->Amplitude};
            const qint32 i[] = {p->ArrivalIndex, p->PeakIndex, p->Distance};
            h.addData(QByteArrayView(reinterpret_cast<const char *>(f), sizeof f));
            h.addData(QByteArrayView(reinterpret_cast<const char *>(i), sizeof i));
            if (p->SamData)
                h.addData(QByteArrayView(reinterpret_cast<const char *>(p->SamData), 2 * l->SampleLen));
        }
    }
    return h.result();
}

// Amplitudes run from 60 to 70 and arrival indexes from 100 to 116, varying with step and section.
// Step 2 of section 1 gets 60 + (14 + 3) % 11 = 66 and 100 + (26 + 1) % 17 = 110.
void makeRun(const std::vector<bool> &use, int steps, const QString &standard)
{
    // Starts from defaults so that nothing set for an earlier run stays behind. Standard and
    // interval follow the fixture call, so they stand whatever it wrote.
    gCtrlInfo = CCtrlInfo();
    RunFixture::makeRun(gCtrlInfo, use, steps, 256);
    gCtrlInfo.m_strStandard = standard;
    gCtrlInfo.m_fInterval = 0.5f;
    // All five lists must exist here, including those of sections that are not selected.
    for (int s = 0; s < 5; ++s) {
        int i = 0;
        for (SampleNode *p = gSampleData[s]->HeadNode; p; p = p->Next, ++i) {
            p->Amplitude = 60.0f + float((i * 7 + s * 3) % 11);
            p->ArrivalIndex = 100 + (i * 13 + s) % 17;
        }
    }
}

} // namespace

// Each test builds a run with makeRun, plants marker values, calls CountAnalysisInfo and checks
// the returned criteria, the fields of the lists, or both. Where listsState is compared, the first
// hash has to come after the last setup change, or the setup itself would count as a difference.
class TestFixedFrameAnalysis : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function, failed ones too. The lists and gCtrlInfo are
    // global and would otherwise reach into the next test.
    void cleanup() { RunFixture::clearLists(); gCtrlInfo = CCtrlInfo(); }

    void highwayCarriesTheFirstSectionsSpeedCritical()
    {
        // Section 1 is the first one selected, so its 3.75 must reach both sections as 3.75 *
        // 1000000 = 3750000. The 1.0 in section 2 would show up if a section used its own value.
        makeRun({false, true, true, false, false}, 30, "公路");
        gSampleData[1]->SpeedCritical = 3.75f;
        gSampleData[2]->SpeedCritical = 1.0f;
        gSampleData[1]->AmpCritical = 55.0f;
        // A shorter second section: its amplitude criterion counts its own steps.
        for (int i = 0; i < 5; ++i)
            gSampleData[2]->RemoveCurTail();
        const int total2 = gSampleData[2]->SampleTotal;
        const QByteArray before = listsState();
        const FixedFrameCriteria c = CountAnalysisInfo();
        QVERIFY(c.ok);
        QCOMPARE(c.firstSection, 1);
        QCOMPARE(listsState(), before);
        for (int k : {1, 2}) {
            QCOMPARE(c.uploadSpeed[k], 3750000.0f);
            QCOMPARE(gSampleData[k]->SpeedCritical2, 3750000.0f);
            // The expected amplitude comes from zeros, one for each step of the section, and not
            // from the amplitudes makeRun stored.
            const std::vector<float> zeros(size_t(gSampleData[k]->SampleTotal), 0.0f);
            const float amp = CAlgorithm_JTGF81012004().CalcAmpCritical(zeros.data(), int(zeros.size()), k, 0);
            QCOMPARE(c.uploadAmp[k], amp);
            QCOMPARE(gSampleData[k]->AmpCritical2, amp);
        }
        QCOMPARE(gSampleData[2]->SampleTotal, total2);
        QCOMPARE(gSampleData[1]->AmpCritical, 55.0f);   // other codes leave the section values alone
        QCOMPARE(gSampleData[0]->SpeedCritical2, 0.0f); // a section not selected is not touched
    }

    void guangdongComputesOnCopies()
    {
        makeRun({true, true, true, true, false}, 40, "广东建筑");
        // The lists carry stale indexes of their own; the summary must not rely on or change them.
        for (CSampleDataList *l : gSampleData) {
            l->FirstIndex = 3;
            l->LastIndex = 7;
            l->SectionIndex = 4;
        }
        const QByteArray before = listsState();
        const FixedFrameCriteria c = CountAnalysisInfo();
        QVERIFY(c.ok);
        QCOMPARE(listsState(), before);

        // The same steps done in place on the lists give the values the summary reported.
        std::unique_ptr<CAlgorithm> alg(NewCriterionForStandard("广东建筑"));
        // The lists are changed from here on, so this must stay behind the state comparison.
        // Indexes 0 to 39 cover the 40 steps, and the arrays of all four lists are built before
        // the first criterion is calculated.
        for (int k = 0; k < 4; ++k) {
            CSampleDataList *l = gSampleData[k];
            l->LastIndex = 39;
            l->FirstIndex = 0;
            l->SectionIndex = k;
            l->UpdateSampleTotal();
            l->BuildTimeArray();
            l->BuildVelocityArray();
            l->BuildAmpArray();
        }
        for (int k = 0; k < 4; ++k) {
            CSampleDataList *l = gSampleData[k];
            int n = 0;
            const float *a = l->GetAmpArray(n);
            const float amp = alg->CalcAmpCritical(a, n, k, 0);
            const float *v = l->GetVelocityArray(n);
            const float speed = alg->CalcSpeedCritical(v, n, k, 0);
            QCOMPARE(c.ampCritical[k], amp);
            QCOMPARE(c.speedCritical[k], speed);
            QCOMPARE(l->AmpCritical, amp);
            QCOMPARE(l->SpeedCritical, speed);
            QCOMPARE(c.grades[k].size(), 40);
            // Section 0 is the first selected, so section 2, for example, reports a million times
            // speedCritical[0] and not its own speed.
            QCOMPARE(c.uploadSpeed[k], 1000000.0f * c.speedCritical[0]);
        }
        // With zeros on both sides the comparisons above could pass without anything having been
        // calculated.
        QVERIFY(c.speedCritical[0] != 0.0f || c.ampCritical[0] != 0.0f);
    }

    // One selected section without a current node is enough: section 0 still has its own, yet it
    // keeps 12.5 and gets no grades. The call succeeds all the same, and the stored 2.5 is
    // uploaded for section 1 as 2500000.
    void guangdongWithoutCurrentWaveKeepsValues()
    {
        makeRun({true, true, false, false, false}, 20, "广东建筑");
        gSampleData[1]->CurNode = nullptr;
        gSampleData[0]->AmpCritical = 12.5f;
        gSampleData[0]->SpeedCritical = 2.5f;
        const FixedFrameCriteria c = CountAnalysisInfo();
        QVERIFY(c.ok);
        QCOMPARE(gSampleData[0]->AmpCritical, 12.5f);
        QCOMPARE(c.uploadSpeed[1], 2500000.0f);
        QVERIFY(c.grades[0].isEmpty());
    }

    // Section 2 comes first in the selection. The lists are replaced after makeRun, so the marker
    // 9.0 has to be set after that; it sits in section 3, which is selected too, to show that a
    // failed call writes nothing there.
    void firstSectionWithoutStepsChangesNothing()
    {
        makeRun({false, false, true, true, false}, 10, "公路");
        RunFixture::newLists(gSampleData, 256);
        gSampleData[3]->AmpCritical2 = 9.0f;
        const FixedFrameCriteria c = CountAnalysisInfo();
        QVERIFY(!c.ok);
        QCOMPARE(gSampleData[3]->AmpCritical2, 9.0f);
    }

    // An empty selection is no failure: firstSection falls back to 0, but no list receives an
    // upload speed.
    void noSectionSelectedStandsOnSectionZero()
    {
        makeRun({false, false, false, false, false}, 10, "铁路");
        const QByteArray before = listsState();
        const FixedFrameCriteria c = CountAnalysisInfo();
        QVERIFY(c.ok);
        QCOMPARE(c.firstSection, 0);
        QCOMPARE(listsState(), before);
        for (CSampleDataList *l : gSampleData)
            QCOMPARE(l->SpeedCritical2, 0.0f);
    }
};

QTEST_GUILESS_MAIN(TestFixedFrameAnalysis)
#include "tst_fixedframe_analysis.moc"

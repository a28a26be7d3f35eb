/*
 * Computes, under the section lists' lock, an amplitude and a velocity criterion for each selected
 * section, and for one standard also fresh critical values and a grade per step. The live lists
 * are first copied cheaply, the copies then stand in gSampleData while the criterion object chosen
 * by the standard's name runs, and the live pointers come back before any result is stored. That
 * order matters, since the write-back at the end goes through gSampleData and must reach the live
 * lists, not the copies. The lock is held from the choice of sections to the last write.
 */
#include "upload/FixedFrameAnalysis.h"

#include "algorithms/Criteria.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "upload/UploadLog.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The standard's name is compared in its translated form, so the stored name must be in the
// language in force when the comparison runs.
QString Tr(const char *text) { return QCoreApplication::translate("UploadThread", text); }

// The caller owns the result. A name that matches none of the three tests gets the last criterion,
// so the result is never null.
CAlgorithm *NewCriterion(const QString &standard)
{
    if (standard == Tr("公路"))
        return new CAlgorithm_JTGF81012004;
    if (standard == Tr("铁路"))
        return new CAlgorithm_TB10218_2008;
    if (standard == Tr("广东建筑"))
        return new CAlgorithm_DBJ15_60_2008;
    return new CAlgorithm_JGJ106_2003;
}

// A copy of a list for the criteria: every node with its values, but of its wave only the sample at
// the amplitude index (all the grades read), so a copy costs little.
std::unique_ptr<CSampleDataList> CopyForAnalysis(const CSampleDataList &src)
{
    auto copy = std::make_unique<CSampleDataList>();
    copy->SampleLen = 1;
    copy->Spacing = src.Spacing;
    copy->Interval = src.Interval;
    SampleNode *cur = nullptr;
    for (const SampleNode *p = src.HeadNode; p; p = p->Next) {
        auto *n = new SampleNode(*p);
        // The links and wave pointers taken over from the live node are cleared at once, so the
        // copy refers neither to the live node's neighbours nor to its buffers.
        n->Next = n->Prev = nullptr;
        n->SamData = nullptr;
        n->SharedWave = nullptr;
        n->SamData2 = nullptr;
        n->SamLen = 0;
        if (p->SamData) {
            const int cap = SampleNodeCapacity(p, src.SampleLen);
            // With a capacity of 1024, a PeakIndex of 300 puts sample 300 into slot 0 and the
            // copy's PeakIndex becomes 0. A PeakIndex of 1024 or -1 lies outside the wave: the
            // slot gets 2048 and the index -1.
            const bool inWave = p->PeakIndex >= 0 && p->PeakIndex < cap;
            n->SamData = new quint16[1];
            n->SamData[0] = inWave ? p->SamData[p->PeakIndex] : 2048;
            n->SamLen = 1;
            n->PeakIndex = inWave ? 0 : -1;
        }
        copy->AppendNode(n);
        if (p == src.CurNode)
            cur = n;
    }
    // Points at the twin of the live current node. If the live list has none, the head is taken,
    // which is null for an empty list.
    copy->CurNode = cur ? cur : copy->HeadNode;
    // Set after the appends, so the source's total and indexes stand whatever AppendNode did to
    // them.
    copy->SampleTotal = src.SampleTotal;
    copy->FirstIndex = src.FirstIndex;
    copy->LastIndex = src.LastIndex;
    copy->SectionIndex = src.SectionIndex;
    copy->AmpCritical = src.AmpCritical;
    copy->SpeedCritical = src.SpeedCritical;
    return copy;
}

// Puts the copies in place of the live lists while the criteria run (they read gSampleData), and
// the live lists back when it goes out of scope. Only under the lists' lock.
class SwappedLists
{
public:
    // Takes the array by reference and owns nothing: the copies must outlive this object. A
    // section without a copy keeps its live list in place.
    explicit SwappedLists(std::unique_ptr<CSampleDataList> (&copies)[kSectionCount])
    {
        for (int k = 0; k < kSectionCount; ++k) {
            m_live[k] = gSampleData[k];
            if (copies[k])
                gSampleData[k] = copies[k].get();
        }
    }
    ~SwappedLists()
    {
        for (int k = 0; k < kSectionCount; ++k)
            gSampleData[k] = m_live[k];
    }
    SwappedLists(const SwappedLists &) = delete;
    SwappedLists &operator=(const SwappedLists &) = delete;

private:
    CSampleDataList *m_live[kSectionCount];
};

} // namespace

FixedFrameCriteria CountAnalysisInfo()
{
    FixedFrameCriteria out;
    UP_TRACE() << "CountAnalysisInfo:0";
    SampleListsLocker lock;

    // A section counts as selected only if it is in use and has a list, while f is the first one
    // in use, list or not. With sections 1 and 2 in use and no list for 1, f is 1, n is 0 and the
    // function returns with ok false.
    bool selected[kSectionCount];
    int f = -1;
    for (int k = 0; k < kSectionCount; ++k) {
        selected[k] = gCtrlInfo.ctrlProInfo[k].bUse && gSampleData[k];
        if (gCtrlInfo.ctrlProInfo[k].bUse && f < 0)
            f = k;
    }
    if (f < 0)
        f = 0;
    out.firstSection = f;
    // The uploader sends SampleTotal steps, in an open file and in a running test alike.
    const int n = gSampleData[f] ? int(gSampleData[f]->SampleTotal) : 0;
    UP_TRACE() << "CountAnalysisInfo:1";
    if (n < 1)
        return out;

    int kept[kSectionCount] = {};
    std::unique_ptr<CSampleDataList> copies[kSectionCount];
    // One selected section whose current node is missing or has no wave turns off the per-section
    // calculation for all of them.
    bool complete = true;
    for (int k = 0; k < kSectionCount; ++k) {
        if (!selected[k])
            continue;
        kept[k] = gSampleData[k]->SampleTotal;
        copies[k] = CopyForAnalysis(*gSampleData[k]);
        const SampleNode *cur = gSampleData[k]->GetCurNode();
        if (!cur || !cur->SamData)
            complete = false;
    }
    UP_TRACE() << "CountAnalysisInfo:3";

    std::unique_ptr<CAlgorithm> criterion(NewCriterion(gCtrlInfo.m_strStandard));
    criterion->SkipCount = 0;
    UP_TRACE() << "CountAnalysisInfo:6";
    UP_TRACE() << "CountAnalysisInfo:7";

    {
        // The inner block ends this object's life before the results are written back.
        SwappedLists swapped(copies);
        if (complete && gCtrlInfo.m_strStandard == Tr("广东建筑")) {
            // Every copy gets its arrays before the first criterion runs, because the criteria can
            // look through gSampleData at other sections. The range 0 to n - 1 comes from the
            // first section and is used for each.
            for (int k = 0; k < kSectionCount; ++k) {
                if (!selected[k])
                    continue;
                CSampleDataList *c = copies[k].get();
                c->LastIndex = n - 1;
                c->FirstIndex = 0;
                c->SectionIndex = k;
                c->UpdateSampleTotal();
                c->BuildTimeArray();
                c->BuildVelocityArray();
                c->BuildAmpArray();
            }
            UP_TRACE() << "CountAnalysisInfo:8";
            for (int k = 0; k < kSectionCount; ++k) {
                if (!selected[k])
                    continue;
                CSampleDataList *c = copies[k].get();
                int count = 0;
                const float *amps = c->GetAmpArray(count);
                c->AmpCritical = criterion->CalcAmpCritical(amps, count, k, 0);
                const float *velocities = c->GetVelocityArray(count);
                c->SpeedCritical = criterion->CalcSpeedCritical(velocities, count, k, 0);
                // Grading needs both critical values of the section, so it comes after them.
                c->BuildGradeArray(c->SpeedCritical, c->AmpCritical);
                const float *grades = c->GetGradeArray(count);
                for (int i = 0; grades && i < count; ++i)
                    out.grades[k].append(grades[i]);
                out.ampCritical[k] = c->AmpCritical;
                out.speedCritical[k] = c->SpeedCritical;
            }
        }
        UP_TRACE() << "CountAnalysisInfo:9";
        // The first section's velocity value serves every selected section: 0.0035 becomes 3500 in
        // uploadSpeed.
        const float speedF = copies[f] ? copies[f]->SpeedCritical
                                       : (gSampleData[f] ? gSampleData[f]->SpeedCritical : 0.0f);
        for (int k = 0; k < kSectionCount; ++k) {
            if (!selected[k])
                continue;
            out.uploadSpeed[k] = 1000000.0f * speedF;
            // One zero per step of the live section. The lower bound keeps a negative total from
            // turning into a huge size in the cast.
            const std::vector<float> zeros(size_t(std::max(kept[k], 0)), 0.0f);
            out.uploadAmp[k] = criterion->CalcAmpCritical(zeros.data(), int(zeros.size()), k, 0);
        }
        UP_TRACE() << "CountAnalysisInfo:10";
    }
    criterion.reset();
    UP_TRACE() << "CountAnalysisInfo:11";

    // Only the critical values go back into the live lists.
    const bool guangdong = complete && gCtrlInfo.m_strStandard == Tr("广东建筑");
    for (int k = 0; k < kSectionCount; ++k) {
        if (!selected[k])
            continue;
        if (guangdong) {
            gSampleData[k]->AmpCritical = out.ampCritical[k];
            gSampleData[k]->SpeedCritical = out.speedCritical[k];
        } else {
            // Without the per-section calculation the result reports the values the live lists
            // already hold.
            out.ampCritical[k] = gSampleData[k]->AmpCritical;
            out.speedCritical[k] = gSampleData[k]->SpeedCritical;
        }
        gSampleData[k]->AmpCritical2 = out.uploadAmp[k];
        gSampleData[k]->SpeedCritical2 = out.uploadSpeed[k];
    }
    out.ok = true;
    return out;
}

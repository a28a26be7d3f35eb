// Per-step arrays, velocity, amplitude in mV and dB and the grades of a sample list.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace {

// Turns the raw steps of a sample list into times, velocities, amplitudes and grades, and merges
// section grades into one per step. Each Build method gets a fresh array from RebuildArray and
// fills it step by step through GetNode; the matching getter then hands out that array itself with
// a count. Grades rest on CalcVelocity and GetAmplitudeDb, and CombineGrades reads finished grade
// arrays, so BuildGradeArray must run first. The builders and CombineGrades move list cursors, so
// the caller holds the lists lock.
constexpr double kAmpFloor = 2.5e-8;   // volts that read 0 dB

// dB of a millivolt value. The magnitude is held within the floor and the largest float before the
// logarithm, so no sample, gain or index can make the value non-finite.
float MvToDb(double mv)
{
    double v = std::fabs(mv / 1000.0);
    // Written as a negated test so that NaN leaves here along with zero.
    if (!(v > 0.0))
        return 0.0f;
    v = std::min(std::max(v, kAmpFloor), double(FLT_MAX));
    return float(20.0 * std::log(v / kAmpFloor) / 2.3025851);
}

bool HasWave(const SampleNode *node)
{
    return node && node->SamData;
}

} // namespace

// The arrival index counts from 0, hence the + 1: index 99 at interval 0.5 with ZeroTime 2 gives 2
// + 0.5 * 100 = 52. The node must not be null.
float CSampleDataList::WaveTime(const SampleNode *node) const
{
    return node->ZeroTime + gCtrlInfo.m_fInterval * float(double(node->ArrivalIndex) + 1.0);
}

// Frees the old array first, so a pointer taken earlier from a getter dangles after a rebuild. An
// empty list still gets a one-element array with count 0, so null means only that memory ran out.
float *CSampleDataList::RebuildArray(float *&array, int &builtCount)
{
    delete[] array;
    array = nullptr;
    builtCount = 0;
    const int n = std::max(int(SampleTotal), 0);
    array = new (std::nothrow) float[size_t(std::max(n, 1))];
    if (!array)
        return nullptr;
    builtCount = n;
    CurToIndex(0);
    return array;
}

// Steps may also have been removed since the build, so the smaller number wins: 50 built and 45
// left gives 45.
int CSampleDataList::ArrayCount(const float *array, int builtCount) const
{
    if (!array)
        return 0;
    // Steps stored after the build are not in the array.
    return std::min(std::max(int(SampleTotal), 0), builtCount);
}

float *CSampleDataList::GetTimeArray(int &count) const
{
    count = ArrayCount(TimeArray, m_timeCount);
    return TimeArray;
}

float *CSampleDataList::GetVelocityArray(int &count) const
{
    count = ArrayCount(VelocityArray, m_velocityCount);
    return VelocityArray;
}

float *CSampleDataList::GetAmpArray(int &count) const
{
    count = ArrayCount(AmpArray, m_ampCount);
    return AmpArray;
}

float *CSampleDataList::GetGradeArray(int &count) const
{
    count = ArrayCount(GradeArray, m_gradeCount);
    return GradeArray;
}

void CSampleDataList::BuildTimeArray()
{
    float *a = RebuildArray(TimeArray, m_timeCount);
    for (int i = 0; a && i < m_timeCount; ++i)
        a[i] = GetNodeTime(GetNode(i));
}

void CSampleDataList::BuildVelocityArray()
{
    float *a = RebuildArray(VelocityArray, m_velocityCount);
    for (int i = 0; a && i < m_velocityCount; ++i)
        a[i] = CalcVelocity(GetNode(i));
}

void CSampleDataList::BuildAmpArray()
{
    float *a = RebuildArray(AmpArray, m_ampCount);
    for (int i = 0; a && i < m_ampCount; ++i) {
        const SampleNode *node = GetNode(i);
        a[i] = node ? node->Amplitude : 0.0f;
    }
}

// Shares AmpArray with BuildAmpArray, so whichever ran last decides whether it holds dB or the raw
// amplitude word.
void CSampleDataList::BuildAmpDbArray()
{
    float *a = RebuildArray(AmpArray, m_ampCount);
    for (int i = 0; a && i < m_ampCount; ++i)
        a[i] = GetAmplitudeDb(GetNode(i));
}

void CSampleDataList::BuildGradeArray(float speedCritical, float ampCritical)
{
    float *a = RebuildArray(GradeArray, m_gradeCount);
    for (int i = 0; a && i < m_gradeCount; ++i) {
        const SampleNode *node = GetNode(i);
        a[i] = node ? float(GradeNode(speedCritical, ampCritical, CalcVelocity(node), GetAmplitudeDb(node)))
                    : 0.0f;
    }
}

float CSampleDataList::GetNodeTime(const SampleNode *node) const
{
    return HasWave(node) ? WaveTime(node) : 0.0f;
}

// Unlike WaveTime this adds no extra interval to the index, and it needs no wave, only the node.
float CSampleDataList::GetNodePeakTime(const SampleNode *node) const
{
    if (!node)
        return 0.0f;
    return float(double(node->PeakIndex)) * gCtrlInfo.m_fInterval + node->ZeroTime;
}

// Uses the section's diameter as the path: 800 over a time of 200 gives 4.0. The node's stored
// Velocity is neither read nor changed; 0 means unknown.
float CSampleDataList::CalcVelocity(const SampleNode *node) const
{
    if (!HasWave(node) || SectionIndex < 0 || SectionIndex >= kSectionCount)
        return 0.0f;
    const float t = WaveTime(node);
    if (t == 0.0f)
        return 0.0f;
    const float d = float(gCtrlInfo.ctrlProInfo[SectionIndex].diameter);
    return 1000.0f * ((d / 1000.0f) / t);
}

// Works from the list's own Spacing and Interval, not the control record, and stores the result in
// the node. Spacing 100, Interval 1, ArrivalIndex 49 and ZeroTime 0 give 200 / 50 = 4.
float CSampleDataList::CalcNodeVelocity(SampleNode *node) const
{
    if (!node)
        return 0.0f;
    const float t = float(double(node->ArrivalIndex) + 1.0) * Interval + node->ZeroTime;
    // A zero time would give an infinite speed; it is as unknown as a negative one.
    float v = t != 0.0f ? 2.0f * float(Spacing) / t : 0.0f;
    if (!(v >= 0.0f) || !std::isfinite(v))
        v = 0.0f;
    node->Velocity = v;
    return v;
}

void CSampleDataList::CalcAllNodeVelocity()
{
    for (SampleNode *p = HeadNode; p; p = p->Next)
        CalcNodeVelocity(p);
}

float CSampleDataList::GetAmplitudeMv(const SampleNode *node, int index) const
{
    // The index is checked against the wave as well: a peak index read from a file can lie anywhere.
    if (HasWave(node) && index >= 0 && index < SampleNodeCapacity(node, SampleLen) && node->Gain != 0.0f) {
        // The result keeps its sign around mid-scale: sample 3072 at gain 10 gives 100 mV, sample
        // 1024 gives -100 mV.
        const double mv = 1000.0 * ((double(node->SamData[index]) - 2048.0) * 2.0 * 0.00048828125
                                    / double(node->Gain));
        // A tiny gain can push the double beyond float range, so it is clamped before the cast.
        // NaN passes through, and MvToDb reads it as 0 dB.
        return std::isnan(mv) ? float(mv) : float(std::clamp(mv, -double(FLT_MAX), double(FLT_MAX)));
    }
    // An unreadable sample yields the floor voltage in mV, which MvToDb turns into about 0 dB.
    return float(kAmpFloor * 1000.0);
}

float CSampleDataList::GetAmplitudeDb(const SampleNode *node) const
{
    return node ? MvToDb(GetAmplitudeMv(node, node->PeakIndex)) : 0.0f;
}

float CSampleDataList::GetSampleDb(const SampleNode *node, int index) const
{
    return MvToDb(GetAmplitudeMv(node, index));
}

// Grade 1 is best and 4 worst, and the worse of the two grades counts. With a critical speed of
// 4.0, above 3.7 is 1, above 3.4 is 2, above 3.0 is 3, and 3.0 or less is 4.
int CSampleDataList::GradeNode(float speedCritical, float ampCritical, float velocity, float ampDb)
{
    const float vc = speedCritical;
    int speedGrade;
    if (velocity <= 0.75f * vc)
        speedGrade = 4;
    else if (double(velocity) > 0.925 * double(vc))
        speedGrade = 1;
    else if (double(velocity) > 0.85 * double(vc))
        speedGrade = 2;
    else
        speedGrade = 3;

    // With a critical amplitude of 80 dB, above 76 is 1, above 72 is 2, above 68 is 3, and the
    // rest is 4.
    const float ac = ampCritical;
    int ampGrade;
    if (ampDb > ac - 4.0f)
        ampGrade = 1;
    else if (ampDb > ac - 8.0f)
        ampGrade = 2;
    else if (ampDb > ac - 12.0f)
        ampGrade = 3;
    else
        ampGrade = 4;
    return std::max(speedGrade, ampGrade);
}

// `grades` needs room for stepCount entries and stays untouched when false is returned.
bool CSampleDataList::CombineGrades(CSampleDataList *const lists[5], int stepCount, float *grades)
{
    if (!lists || !grades || stepCount < 0)
        return false;
    int used[kSectionCount];
    int usedCount = 0;
    for (int k = 0; k < kSectionCount; ++k) {
        if (gCtrlInfo.ctrlProInfo[k].bUse)
            used[usedCount++] = k;
    }
    // This also keeps usedCount within the three slots of g below.
    if (usedCount != 1 && usedCount != 3)
        return false;

    // Truncated grade of a section's step, or -1 when the section lacks it.
    auto gradeOf = [](CSampleDataList *list, int step) -> int {
        if (!list || step > list->LastIndex)
            return -1;
        const SampleNode *node = list->GetNode(step);
        if (!HasWave(node))
            return -1;
        const qint64 at = qint64(list->FirstIndex) + step;
        if (!list->GradeArray || at < 0 || at >= list->m_gradeCount)
            return -1;
        const float g = list->GradeArray[at];
        // Clamped because converting a float outside the int range is undefined.
        return std::isfinite(g) ? int(std::clamp(g, -1.0e6f, 1.0e6f)) : -1;
    };

    for (int j = 0; j < stepCount; ++j) {
        int g[3] = {0, 0, 0};
        bool lacking = false;
        for (int u = 0; u < usedCount; ++u) {
            g[u] = gradeOf(lists[used[u]], j);
            if (g[u] < 0)
                lacking = true;
        }
        // One section without a grade is enough to give the step the worst grade, whatever the
        // others hold.
        if (lacking) {
            grades[j] = 4.0f;
        } else if (usedCount == 1) {
            grades[j] = float(g[0]);
        } else {
            const int hi = std::max({g[0], g[1], g[2]});
            const int lo = std::min({g[0], g[1], g[2]});
            const int sum = g[0] + g[1] + g[2];
            // Close grades take the mean rounded up: 1, 2, 2 gives int(7 / 3) = 2. With a spread
            // of 2 or more even a whole mean moves up one: 1, 1, 4 has mean 2 and gives 3.
            grades[j] = hi - lo >= 2 ? float(int(float(sum) / 3.0f) + 1) : float(int(float(sum + 2) / 3.0f));
        }
    }
    return true;
}

void CSampleDataList::RemoveToDepth(float depth)
{
    if (depth > gCtrlInfo.m_fHoleDepth)
        return;
    // With 5.0, 4.5 and 4.0 from head to current, a depth of 4.5 removes 4.0 and 4.5 and stops at
    // 5.0. The loop advances only because UnlinkNode moves CurNode, so unlinking must come before
    // the delete.
    while (CurNode && depth >= CurNode->Depth) {
        SampleNode *node = CurNode;
        UnlinkNode(node);   // the previous node becomes current
        DeleteNode(node);
        UncountNode();
    }
}

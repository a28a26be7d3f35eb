/*
 * Computes critical velocities and amplitudes for a pile section under several testing codes. The
 * criteria that take a series copy it, drop the steps without a wave, then apply either a
 * statistical exclusion or a plain mean formula. The exclusions sort in descending order and
 * shrink an index window until the remaining values agree with their own limits. The Guangdong
 * velocity instead gathers its series from the shared sample lists of the used sections, under
 * their lock, and averages the lower limits. Failures travel as the sentinel results below, which
 * callers compare by exact value.
 */
#include "algorithms/Criteria.h"

#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Compared with a strict less-than, so a value of exactly -9.99e20 still counts as a real reading.
constexpr float kMissing = -9.99e20f;
constexpr float kTooFew = -998.0f;
constexpr float kRanOut = -999.0f;

struct LambdaEntry
{
    float n;
    float lambda;
};

// Must stay ascending in n, because Lambda returns the first entry that reaches the count. The
// building code sees only the first 60 entries, ending at n = 280, so inserting a row shifts its
// cap.
const LambdaEntry kLambda[Criteria::kGuangdongLambdaCount] = {
    {20, 1.64f},  {22, 1.69f},  {24, 1.73f},  {26, 1.77f},  {28, 1.80f},  {30, 1.83f},  {32, 1.86f},
    {34, 1.89f},  {36, 1.91f},  {38, 1.94f},  {40, 1.96f},  {42, 1.98f},  {44, 2.00f},  {46, 2.02f},
    {48, 2.04f},  {50, 2.05f},  {52, 2.07f},  {54, 2.09f},  {56, 2.10f},  {58, 2.11f},  {60, 2.13f},
    {62, 2.14f},  {64, 2.15f},  {66, 2.17f},  {68, 2.18f},  {70, 2.19f},  {72, 2.20f},  {74, 2.21f},
    {76, 2.22f},  {78, 2.23f},  {80, 2.24f},  {82, 2.25f},  {84, 2.26f},  {86, 2.27f},  {88, 2.28f},
    {90, 2.29f},  {92, 2.29f},  {94, 2.30f},  {96, 2.31f},  {98, 2.32f},  {100, 2.33f}, {105, 2.34f},
    {110, 2.36f}, {115, 2.38f}, {120, 2.39f}, {125, 2.41f}, {130, 2.42f}, {135, 2.43f}, {140, 2.45f},
    {145, 2.46f}, {150, 2.47f}, {160, 2.50f}, {170, 2.52f}, {180, 2.54f}, {190, 2.56f}, {200, 2.58f},
    {220, 2.61f}, {240, 2.64f}, {260, 2.67f}, {280, 2.69f}, {300, 2.72f}, {320, 2.74f}, {340, 2.76f},
    {360, 2.77f}, {380, 2.79f}, {400, 2.81f}, {420, 2.82f}, {440, 2.84f}, {460, 2.86f}, {480, 2.88f},
};

// Both ends are inclusive and last must not be below first, otherwise the divisor is zero.
long double MeanOf(const float *v, int first, int last)
{
    long double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += v[i];
    return sum / (last - first + 1);
}

// sqrt(sum of (v - mean)^2 / divisor), as a float before it is multiplied.
float DeviationOf(const float *v, int first, int last, long double mean, int divisor)
{
    long double sum = 0;
    for (int i = first; i <= last; ++i) {
        const long double d = v[i] - mean;
        sum += d * d;
    }
    return float(std::sqrt(double(sum / divisor)));
}

// The criteria work on this copy because compaction and sorting rewrite the array, while the
// caller's values must stay unchanged.
std::vector<float> CopyOf(const float *values, int count)
{
    if (!values || count <= 0)
        return {};
    return std::vector<float>(values, values + count);
}

// Takes n separately since the vector keeps its old size after compaction; only the first n
// entries are valid, and n must be above 0.
float MeanMinusSix(const std::vector<float> &v, int n)
{
    return float(MeanOf(v.data(), 0, n - 1) - 6.0L);
}

// Both scans stop on values equal to the pivot, so neither runs through a block of duplicates.
// After the partition lo..j holds values not below the pivot and i..hi values not above it. For
// {1, 3, 2} the pivot 3 gives {3, 1, 2}, and the second pass over the last two gives {3, 2, 1}.
void QuickSortDescending(float *v, int lo, int hi)
{
    while (lo < hi) {
        const float pivot = v[lo + (hi - lo) / 2];
        int i = lo, j = hi;
        while (i <= j) {
            while (i <= hi && v[i] > pivot)
                ++i;
            while (j >= lo && v[j] < pivot)
                --j;
            if (i <= j) {
                std::swap(v[i], v[j]);
                ++i;
                --j;
            }
        }
        // The smaller side recurses, the larger loops: the stack stays shallow on any input.
        if (j - lo < hi - i) {
            QuickSortDescending(v, lo, j);
            lo = i;
        } else {
            QuickSortDescending(v, i, hi);
            hi = j;
        }
    }
}

CSampleDataList *SectionList(int section)
{
    return section >= 0 && section < kSectionCount ? gSampleData[section] : nullptr;
}

// Matches against the translated name, so the stored standard has to be in the language of the
// currently installed translation.
bool StandardIs(const QString &standard, const char *name)
{
    return standard == QCoreApplication::translate("QObject", name);
}

} // namespace

namespace Criteria {

// Rounds the count up to the next tabulated n without interpolating: 21 uses the entry for 22,
// 1.69. Counts beyond the chosen table keep its last lambda, 2.69 for 60 entries and 2.88 for 70.
float Lambda(int count, int tableSize)
{
    tableSize = std::clamp(tableSize, 1, kGuangdongLambdaCount);
    if (count <= 20)
        return kLambda[0].lambda;
    if (float(count) > kLambda[tableSize - 1].n)
        return kLambda[tableSize - 1].lambda;
    for (int i = 0; i < tableSize; ++i) {
        if (kLambda[i].n >= float(count))
            return kLambda[i].lambda;
    }
    return kLambda[tableSize - 1].lambda;
}

void SortDescending(float *values, int count)
{
    if (values && count > 1)
        QuickSortDescending(values, 0, count - 1);
}

// With factor 2, nine values of 4.5 and one of 3.0 have mean 4.35 and s about 0.474, so the limit
// is about 3.40 and 3.0 is dropped. The nine left have s = 0, and the limit 4.5 is accepted
// because equality passes.
float OneSidedExclusion(float *v, int n, float factor)
{
    if (!v || n <= 0)
        return kTooFew;
    SortDescending(v, n);
    if (n == 1)
        return kTooFew;
    // Missing values sort to the end, so trimming the tail removes them all. Reaching index 0
    // leaves at most one usable value, too few for a deviation.
    int i = n - 1;
    while (v[i] < kMissing) {
        --i;
        if (i == 0)
            return kTooFew;
    }
    for (;;) {
        // Mean, deviation and lambda are all recomputed for the values still in 0..i; the divisor
        // i is the number of values minus one.
        const int k = i + 1;
        const long double mean = MeanOf(v, 0, i);
        const float s = DeviationOf(v, 0, i, mean, i);
        const float f = factor > 0.0f ? factor : Lambda(k, kBuildingLambdaCount);
        const float limit = float(mean - (long double)(f * s));
        if (limit <= v[i])
            return limit;
        // Moves i to the highest-placed value at or below the limit, so one round excludes all
        // such values together; the decrement after the loop drops that one too.
        while (v[i - 1] <= limit) {
            --i;
            if (i == 0)
                return kTooFew;
        }
        --i;
        if (i <= 0)
            return kRanOut;
    }
}

// Narrows the window lo..hi without altering the array, which must already be sorted. lower and
// upper keep the limits of the last round computed, so they mean something only when the result is
// 1 or 0.
float TwoSidedExclusion(const float *v, int n, float &lower, float &upper)
{
    lower = upper = 0.0f;
    if (!v || n <= 0)
        return kRanOut;
    if (n == 1)
        return kTooFew;
    int hi = n - 1;
    while (v[hi] < kMissing) {
        --hi;
        if (hi == 0)
            return kTooFew;
    }
    int lo = 0;
    for (;;) {
        if (lo > hi)
            return kTooFew;   // every value has been excluded
        const float lambda = Lambda(hi + 1, kGuangdongLambdaCount);
        // A lone value has no deviation, so it becomes both limits; the 0 returned here is a
        // usable result, not a failure.
        if (lo == hi) {
            lower = upper = v[lo];
            return 0.0f;
        }
        const long double mean = MeanOf(v, lo, hi);
        const float s = DeviationOf(v, lo, hi, mean, hi - lo);
        lower = float(mean - (long double)(lambda * s));
        upper = float(mean + (long double)(lambda * s));
        // Both tests are strict, unlike the one-sided exclusion: a value lying exactly on a limit
        // is not accepted.
        if (v[hi] > lower && v[lo] < upper)
            return 1.0f;
        const int e = v[hi] <= lower ? hi : hi + 1;
        if (v[lo] >= upper)
            ++lo;
        if (e < lo)
            return kTooFew;
        --hi;
        if (hi <= 0)
            return kRanOut;
    }
}

// Compacts in place, which is safe because kept never passes j. An unknown section empties the
// series. With FirstIndex 0, LastIndex 40 and 41 values that all have waves, 41 are kept and then
// the last is dropped, leaving 40.
void GuangdongReduce(float *values, int &count, int section, int mode)
{
    if (mode > 0 || !values)
        return;
    SampleListsLocker lock;
    CSampleDataList *list = SectionList(section);
    if (!list) {
        count = 0;
        return;
    }
    const int incoming = count;
    const int steps = list->LastIndex - list->FirstIndex + 1;
    int kept = 0;
    for (int j = 0; j < steps && j < incoming; ++j) {
        const SampleNode *node = list->GetNode(j);
        if (node && node->SamData)
            values[kept++] = values[j];
    }
    if (kept > 0 && incoming == list->LastIndex + 1) {
        const SampleNode *last = list->GetNode(list->LastIndex);
        if (last && last->SamData)
            --kept;
    }
    count = kept;
}

} // namespace Criteria

// ---------------------------------------------------------------------------------------------------

float CAlgorithm_JGJ106_2003::CalcSpeedCritical(const float *values, int count, int section, int mode)
{
    // Compaction comes before the exclusion so that steps without a wave affect neither the mean
    // nor the count that selects lambda. The factor 0 asks for that lookup.
    std::vector<float> v = CopyOf(values, count);
    int n = int(v.size());
    CompactByValid(v.data(), n, section, mode);
    return Criteria::OneSidedExclusion(v.data(), n, 0.0f);
}

float CAlgorithm_JGJ106_2003::CalcAmpCritical(const float *values, int count, int section, int mode)
{
    std::vector<float> v = CopyOf(values, count);
    int n = int(v.size());
    CompactByValid(v.data(), n, section, mode);
    return n <= 0 ? kTooFew : MeanMinusSix(v, n);
}

float CAlgorithm_TB10218_2008::CalcSpeedCritical(const float *values, int count, int section, int mode)
{
    std::vector<float> v = CopyOf(values, count);
    int n = int(v.size());
    CompactByValid(v.data(), n, section, mode);
    if (n <= 0)
        return kTooFew;
    // A single value would make the n - 1 divisor zero, hence the early 0.
    if (n == 1)
        return 0.0f;
    const long double mean = MeanOf(v.data(), 0, n - 1);
    const float s = DeviationOf(v.data(), 0, n - 1, mean, n - 1);
    return float(mean - (long double)(2.0f * s));
}

float CAlgorithm_TB10218_2008::CalcAmpCritical(const float *values, int count, int section, int mode)
{
    std::vector<float> v = CopyOf(values, count);
    int n = int(v.size());
    CompactByValid(v.data(), n, section, mode);
    return Criteria::OneSidedExclusion(v.data(), n, 2.0f);
}

float CAlgorithm_JTGF81012004::CalcSpeedCritical(const float *values, int count, int section, int mode)
{
    std::vector<float> v = CopyOf(values, count);
    int n = int(v.size());
    CompactByValid(v.data(), n, section, mode);
    return Criteria::OneSidedExclusion(v.data(), n, 2.0f);
}

float CAlgorithm_JTGF81012004::CalcAmpCritical(const float *values, int count, int section, int mode)
{
    std::vector<float> v = CopyOf(values, count);
    int n = int(v.size());
    CompactByValid(v.data(), n, section, mode);
    // Unlike the building code, fewer than two values give 0 here rather than -998.
    return n >= 2 ? MeanMinusSix(v, n) : 0.0f;
}

float CAlgorithm_DBJ15_60_2008::CalcSpeedCritical(const float *, int, int, int mode)
{
    // Held for the whole loop because the array returned by GetVelocityArray is read after the
    // call. GuangdongReduce takes the same locker again, so it must allow nesting on one thread.
    SampleListsLocker lock;
    std::vector<float> lowers;
    bool failed = false;
    // Each used section contributes its lower limit, with velocities capped at 9.999 before the
    // statistics. A used section with no list or no remaining values keeps -998 and counts as
    // failed.
    for (int k = 0; k < kSectionCount; ++k) {
        if (!gCtrlInfo.ctrlProInfo[k].bUse)
            continue;
        CSampleDataList *list = gSampleData[k];
        float result = kTooFew;
        float lower = 0.0f, upper = 0.0f;
        if (list) {
            list->SectionIndex = k;
            int built = 0;
            const float *velocities = list->GetVelocityArray(built);
            const int first = list->FirstIndex;
            const int wanted = list->LastIndex - list->FirstIndex + 1;
            std::vector<float> v;
            // Only the entries the array really holds are copied.
            for (int j = 0; velocities && j < wanted && first >= 0 && first + j < built; ++j)
                v.push_back(std::min(velocities[first + j], 9.999f));
            int n = int(v.size());
            Criteria::GuangdongReduce(v.data(), n, k, mode);
            if (n > 0) {
                Criteria::SortDescending(v.data(), n);
                result = Criteria::TwoSidedExclusion(v.data(), n, lower, upper);
            }
        }
        if (result == kTooFew || result == kRanOut)
            failed = true;
        lowers.push_back(lower);
    }
    // One failed section voids the whole result, so the placeholder lower limits pushed for
    // failures never reach the mean.
    if (failed)
        return 0.0f;
    return CalcMean(lowers.data(), int(lowers.size()));
}

float CAlgorithm_DBJ15_60_2008::CalcAmpCritical(const float *values, int count, int section, int mode)
{
    std::vector<float> v = CopyOf(values, count);
    int n = int(v.size());
    Criteria::GuangdongReduce(v.data(), n, section, mode);
    return n <= 0 ? kTooFew : MeanMinusSix(v, n);
}

// The caller owns the returned object. Any unrecognised name, including an empty one that matches
// no translation, falls through to the building code.
CAlgorithm *NewCriterionForStandard(const QString &standard, bool knowsGuangdong)
{
    if (StandardIs(standard, "公路"))
        return new CAlgorithm_JTGF81012004;
    if (StandardIs(standard, "铁路"))
        return new CAlgorithm_TB10218_2008;
    if (knowsGuangdong && StandardIs(standard, "广东建筑"))
        return new CAlgorithm_DBJ15_60_2008;
    return new CAlgorithm_JGJ106_2003;
}

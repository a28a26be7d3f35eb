// Core of the first-arrival pick: trend removal, zero crossings, dominant frequency, characteristic
// functions and their ratio, the choice of an earlier onset, confidence, then noise, refinement and
// the first half-wave.

#include "algorithms/pick/AutoPick.h"
#include "algorithms/pick/PickMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>

using pickmath::clampInt;
using pickmath::truncInt;

float CAutoPick::TrendWindow(float frequency, float interval)
{
    return 3.0f * 1000000.0f / (frequency * interval);
}

void CAutoPick::WindowLengths(float period, int &centred, int &before, int &after)
{
    const int len = truncInt(period + 0.5f);
    centred = 2 * (len / 2) + 1;
    before = truncInt(2.0f * period + 0.5f);
    after = len;
}

void CAutoPick::RemoveTrend(const float *wave, int first, int last, TrendMode mode, float frequency,
                            float interval, float *out)
{
    if (last < first)
        return;
    if (mode == TrendMean) {
        double sum = 0;
        for (int i = first; i <= last; ++i)
            sum += wave[i];
        const double mean = sum / (last - first + 1);
        for (int i = first; i <= last; ++i)
            out[i] = static_cast<float>(wave[i] - mean);
        return;
    }
    float w = TrendWindow(frequency, interval);
    if (!(w > 0.0f) || !std::isfinite(w)) {
        for (int i = first; i <= last; ++i)
            out[i] = wave[i];
        return;
    }
    const int k = truncInt(0.5f + 0.5f * w);
    if (w == 2.0f * static_cast<float>(k))
        w += 1.0f;
    const int n = last - first + 1;
    // Padded positions: k copies of the first sample, the range, k copies of the last sample. The
    // running sum (start over positions 0 .. trunc(w) - 1, then add position trunc(w + 0.5) + j and
    // drop position j) is taken from prefix sums of the padded wave.
    const int initial = truncInt(w);
    const int ahead = truncInt(w + 0.5f);
    const long total = static_cast<long>(n) + 2L * k;
    std::vector<double> pre(static_cast<size_t>(total) + 1);
    pre[0] = 0.0;
    for (long p = 0; p < total; ++p) {
        const double v = p < k ? wave[first] : (p >= static_cast<long>(k) + n ? wave[last] : wave[first + (p - k)]);
        pre[size_t(p + 1)] = pre[size_t(p)] + v;
    }
    const double start = pre[size_t(initial)];
    out[first] = static_cast<float>(wave[first] - start / w);
    for (int j = 0; j + 1 < n; ++j) {
        // positions ahead .. ahead + j added, 0 .. j dropped
        const double sum = start + (pre[size_t(ahead + j + 1)] - pre[size_t(ahead)]) - pre[size_t(j + 1)];
        out[first + j + 1] = static_cast<float>(wave[first + j + 1] - sum / w);
    }
}

namespace {

// x when keep, else +0.0: a select written as a bit mask so that the compiler cannot turn it into a
// branch (sign changes and strong half-waves in noise come at random and would be mispredicted).
inline float keepOrZero(float x, bool keep)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= 0u - static_cast<uint32_t>(keep);
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}

inline double keepOrZero(double x, bool keep)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= uint64_t(0) - static_cast<uint64_t>(keep);
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}

} // namespace

CAutoPick::Crossings CAutoPick::FindZeroCrossings(const float *values, int first, int last, float slope,
                                                  float offset)
{
    Crossings c;
    if (last <= first)
        return c;
    // At most one crossing per sample: fill raw storage, trim once at the end. The walk records
    // the sample of each sign change with its two values; the positions are interpolated after it,
    // one division per crossing instead of one per sample.
    const size_t room = size_t(last - first);
    c.position.resize(room);
    c.amplitude.resize(room);
    // Scratch slots are all written before they are read; they need no clearing.
    std::unique_ptr<float[]> cur(new float[room]), prevAt(new float[room]);
    std::unique_ptr<int[]> at(new int[room]);
    float *amp = c.amplitude.data();
    float *curAt = cur.get();
    float *before = prevAt.get();
    int *index = at.get();
    size_t n = 0;
    const bool zeroBaseline = slope == 0.0f && offset == 0.0f;
    auto g = [&](int i) {
        return zeroBaseline ? values[i] : values[i] - (slope * static_cast<float>(i) + offset);
    };
    float prev = g(first);
    float largest = std::fabs(prev);
    // The slot n is overwritten until a crossing keeps it.
    for (int i = first + 1; i <= last; ++i) {
        const float v = g(i);
        const bool change = (v > 0.0f) != (prev > 0.0f);
        amp[n] = largest;
        curAt[n] = v;
        before[n] = prev;
        index[n] = i;
        n += change ? 1 : 0;
        const float mag = std::fabs(v);
        largest = std::max(keepOrZero(largest, !change), mag);
        prev = v;
    }
    float *pos = c.position.data();
    for (size_t k = 0; k < n; ++k)
        pos[k] = static_cast<float>(index[k]) - curAt[k] / (curAt[k] - before[k]);
    c.position.resize(n);
    c.amplitude.resize(n);
    return c;
}

float CAutoPick::EstimateDominantFrequency(const Crossings &cr, float interval, int first, int last,
                                           int &code, float echoShare)
{
    const int n = cr.count();
    const float span = static_cast<float>(last - first);
    if (n == 0) {
        code = 6;
        return span > 0 ? 1000000.0f / (interval * 2.0f * span) : 0.0f;
    }
    if (n == 1) {
        code = 5;
        return span > 0 ? 1000000.0f / (interval * span) : 0.0f;
    }
    const float *c = cr.position.data();
    const float *a = cr.amplitude.data();
    // Every sum runs in index order as written out; half-waves that do not take part add +0.0
    // through a mask instead of a branch (which half-waves are strong is random on noise).
    std::vector<float> scratch(3 * static_cast<size_t>(n));
    float *spacing = scratch.data();
    float *e = spacing + n;
    float *strongMask = e + n;
    double eSum = 0;
    float largest = 0.0f;
    for (int i = 1; i < n; ++i) {
        spacing[i] = c[i] - c[i - 1];
        e[i] = spacing[i] * a[i];
        eSum += e[i];
        largest = a[i] > largest ? a[i] : largest;
    }
    const float eMean = static_cast<float>(eSum / (n - 1));
    double aSum = 0, dHighSum = 0;
    int high = 0;
    for (int i = 1; i < n; ++i) {
        const bool h = e[i] >= eMean;
        aSum += keepOrZero(a[i], h);
        dHighSum += keepOrZero(spacing[i], h);
        high += h;
    }
    auto fromSpacing = [&](double sp) {
        return static_cast<float>(1000000.0 / (static_cast<double>(interval) * 2.0 * sp));
    };
    if (high == 0) {
        double all = 0;
        for (int i = 1; i < n; ++i)
            all += spacing[i];
        const double mean = all / (n - 1);
        code = 4;
        return 2.0 * mean * interval > 0.001 ? fromSpacing(mean) : 1e9f;
    }
    // A strong half-wave also reaches the share of the largest one: the levels above are means
    // over every half-wave, and on a wave of mostly noise many noise half-waves pass them.
    const float aMean = static_cast<float>(aSum / high);
    const float aFloor = std::max(aMean, echoShare * largest);
    double mSum = 0;
    int k = 0;
    for (int i = 1; i < n; ++i) {
        const bool st = (e[i] >= eMean) & (a[i] >= aFloor);
        strongMask[i] = static_cast<float>(st);
        mSum += keepOrZero(spacing[i], st);
        k += st;
    }
    if (k < 2) {
        code = 3;
        return fromSpacing(dHighSum / high);
    }
    const double m = mSum / k;
    double var = 0;
    for (int i = 1; i < n; ++i) {
        const double dev = spacing[i] - m;
        var += keepOrZero(dev * dev, strongMask[i] > 0.5f);
    }
    const double sigma = std::sqrt(var / (k - 1));
    double bandSum = 0;
    int band = 0;
    for (int i = 1; i < n; ++i) {
        const double di = spacing[i];
        const bool in = (strongMask[i] > 0.5f) & (m - 2 * sigma <= di) & (di < m + 2 * sigma);
        bandSum += keepOrZero(di, in);
        band += in;
    }
    if (band > 0) {
        code = 0;
        return fromSpacing(bandSum / band);
    }
    double strongSum = 0;
    int strong = 0;
    for (int i = 1; i < n; ++i) {
        if (e[i] >= eMean && a[i] > aMean && a[i] >= echoShare * largest) {
            strongSum += spacing[i];
            ++strong;
        }
    }
    code = 1;
    // Equal spacings leave the half-open band empty; with equal amplitudes too nothing is strictly
    // stronger, and the strong mean is the spacing itself.
    return fromSpacing(strong > 0 ? strongSum / strong : m);
}

float CAutoPick::PeriodSamples(float estimate, int code, float expected, float interval,
                               float *usedFrequency)
{
    float f = estimate;
    if (code == 5 || code == 6 || !std::isfinite(f) || f < expected / 1.6f || f > expected * 1.6f)
        f = expected;
    if (usedFrequency)
        *usedFrequency = f;
    float s = 1000000.0f / f / interval;
    if (!(s == s) || truncInt(s) <= 6)
        s = 7.0f;
    return s;
}

namespace {

// Mean |value| of the e0 samples next to an edge, not counting the edge sample itself; a range of
// one sample has no neighbours and its own value stands in.
float edgeMeanAbs(const float *v, int first, int last, int e0, bool atStart)
{
    double sum = 0;
    int n = 0;
    for (int j = 1; j <= e0; ++j) {
        const int i = atStart ? first + j : last - j;
        if (i < first || i > last)
            break;
        sum += std::fabs(v[i]);
        ++n;
    }
    return n > 0 ? static_cast<float>(sum / n) : std::fabs(v[atStart ? first : last]);
}

// Prefix sums of |v| over first..last: pre[k] is the sum of the first k samples.
void prefixAbs(const float *v, int first, int last, std::vector<double> &pre)
{
    pre.resize(size_t(last - first + 2));
    pre[0] = 0.0;
    double sum = 0.0;
    for (int i = first; i <= last; ++i) {
        sum += std::fabs(v[i]);
        pre[size_t(i - first + 1)] = sum;
    }
}

// Window means from the prefix sums, for outputs first..outLast; windows reaching past the range
// take the edge means for the positions outside it.
void windowMeans(const std::vector<double> &pre, const float *v, int first, int last, int outLast, int lo,
                 int hi, float *out)
{
    const int len = hi - lo + 1;
    const int e0 = std::max(3, pickmath::truncInt(static_cast<float>(len) / 10.0f + 0.5f));
    const double startPad = edgeMeanAbs(v, first, last, e0, true);
    const double endPad = edgeMeanAbs(v, first, last, e0, false);
    const double inverse = 1.0 / len;
    const double *p0 = pre.data();   // p0[k - first] = sum of |v| over first .. k - 1
    auto p = [&](long k) { return p0[k - first]; };
    auto edge = [&](int i) {
        const long a = static_cast<long>(i) + lo, b = static_cast<long>(i) + hi;
        const long inA = std::max<long>(a, first), inB = std::min<long>(b, last);
        double sum = inB >= inA ? p(inB + 1) - p(inA) : 0.0;
        if (a < first)
            sum += static_cast<double>(std::min<long>(first, b + 1) - a) * startPad;
        if (b > last)
            sum += static_cast<double>(b - std::max<long>(last, a - 1)) * endPad;
        out[i] = static_cast<float>(sum * inverse);
    };
    // Windows wholly inside first..last need no padding.
    const long innerFrom = std::max<long>(first, static_cast<long>(first) - lo);
    const long innerTo = std::min<long>(outLast, static_cast<long>(last) - hi);
    int i = first;
    for (; i <= outLast && i < innerFrom; ++i)
        edge(i);
    if (i <= innerTo) {
        // Inner windows: one difference of prefix sums each; the arrays do not overlap.
        const double *__restrict ahead = p0 + (static_cast<long>(hi) + 1 - first);
        const double *__restrict behind = p0 + (static_cast<long>(lo) - first);
        float *__restrict o = out;
        for (long k = i; k <= innerTo; ++k)
            o[k] = static_cast<float>((ahead[k] - behind[k]) * inverse);
        i = static_cast<int>(innerTo) + 1;
    }
    for (; i <= outLast; ++i)
        edge(i);
}

// The minimum of a characteristic function held up to half a percent of its maximum, so a wave
// with a silent stretch does not give an endless dynamic range; a flat function has a range of one.
float floorMinimum(float maxV, float minV, float &dynamicRange)
{
    if (maxV < 1e-7f) {
        dynamicRange = 1.0f;
        return maxV;
    }
    if (0.005f * maxV > std::fabs(minV))
        minV = 0.005f * maxV;
    dynamicRange = maxV / minV;
    return minV;
}

} // namespace

void CAutoPick::WindowMeanAbs(const float *v, int first, int last, int lo, int hi, float *out)
{
    if (last < first || hi < lo)
        return;
    std::vector<double> pre;
    prefixAbs(v, first, last, pre);
    windowMeans(pre, v, first, last, last, lo, hi, out);
}

void CAutoPick::MeanAbsCentred(const float *v, int first, int last, int length, float *out)
{
    const int h = length / 2;
    WindowMeanAbs(v, first, last, -h, h, out);
}

void CAutoPick::MeanAbsBefore(const float *v, int first, int last, int length, float *out)
{
    WindowMeanAbs(v, first, last, -(std::max(length, 1) - 1), 0, out);
}

void CAutoPick::MeanAbsAfter(const float *v, int first, int last, int length, float *out)
{
    WindowMeanAbs(v, first, last, 0, std::max(length, 1) - 1, out);
}

void CAutoPick::FindExtremes(const float *v, int first, int last, float &maximum, int &maxIndex,
                             float &minimum, int &minIndex)
{
    maximum = minimum = v[first];
    maxIndex = minIndex = first;
    for (int i = first + 1; i <= last; ++i) {
        if (v[i] > maximum) {
            maximum = v[i];
            maxIndex = i;
        } else if (v[i] < minimum) {
            minimum = v[i];
            minIndex = i;
        }
    }
}

void CAutoPick::FindMinimum(const float *v, int first, int last, float &value, int &index)
{
    value = v[first];
    index = first;
    for (int i = first + 1; i <= last; ++i)
        if (v[i] < value) {
            value = v[i];
            index = i;
        }
}

void CAutoPick::FindMaximum(const float *v, int first, int last, float &value, int &index)
{
    value = v[first];
    index = first;
    for (int i = first + 1; i <= last; ++i)
        if (v[i] > value) {
            value = v[i];
            index = i;
        }
}

void CAutoPick::RatioCurve(const float *after, const float *before, int first, int last, float floor,
                           float *out)
{
    for (int i = first; i <= last; ++i)
        out[i] = after[i] / std::max(before[i], floor);
}

bool CAutoPick::FindEarlierCandidate(const float *ratio, int first, int main, float mainRatio, int &index,
                                     float &value, const float *eligible)
{
    int j = std::max(main - 1, first);
    while (ratio[j] >= 1.2f) {
        --j;
        if (j < first)
            return false;
    }
    const float *from = eligible ? eligible : ratio;
    float best = from[j];
    int at = j;
    for (int k = j - 1; k >= first; --k)
        if (from[k] > best) {
            best = from[k];
            at = k;
        }
    if (best < 0.0f)
        return false;
    index = at;
    value = best;
    return best > 3.0f && best >= 0.5f * mainRatio;
}

float CAutoPick::QuietLevel(const std::vector<double> &prefix, int first, int last)
{
    const int n = last - first + 1;
    if (n <= 0 || prefix.size() < size_t(n) + 1)
        return 0.0f;
    // Mean |value| over each of 16 equal blocks of the range, from the prefix sums; the fourth
    // smallest is the level of the quieter part as long as a quarter of the wave is noise.
    constexpr int kBlocks = 16;
    float means[kBlocks];
    int used = 0;
    for (int b = 0; b < kBlocks; ++b) {
        const int a = int(int64_t(n) * b / kBlocks), e = int(int64_t(n) * (b + 1) / kBlocks);
        if (e > a)
            means[used++] = static_cast<float>((prefix[size_t(e)] - prefix[size_t(a)]) / (e - a));
    }
    std::sort(means, means + used);
    return means[used / 4];
}

bool CAutoPick::FindLaterCandidate(const float *ratio, int last, int main, float mainRatio, int &index,
                                   float &value)
{
    int j = std::min(main + 1, last);
    while (ratio[j] >= 1.0f) {
        ++j;
        if (j > last)
            return false;
    }
    float best = ratio[j];
    int at = j;
    for (int k = j + 1; k <= last; ++k)
        if (ratio[k] > best) {
            best = ratio[k];
            at = k;
        }
    index = at;
    value = best;
    return best > 3.0f && best >= 0.5f * mainRatio;
}

CAutoPick::Candidates CAutoPick::FindCandidates(const float *d, int first, int last, float period,
                                                std::vector<float> &ratio)
{
    Candidates c;
    ratio.assign(size_t(last + 1), 0.0f);
    c.main = first;
    c.onsetFirst = first;
    if (last < first)
        return c;
    int centredLen, len2, len;
    WindowLengths(period, centredLen, len2, len);
    std::vector<float> centred(static_cast<size_t>(last + 1)), before(static_cast<size_t>(last + 1)),
        after(static_cast<size_t>(last + 1));
    // The three characteristic functions share one running sum of |value|.
    std::vector<double> pre;
    prefixAbs(d, first, last, pre);
    windowMeans(pre, d, first, last, last, -(centredLen / 2), centredLen / 2, centred.data());
    windowMeans(pre, d, first, last, last, -(std::max(len2, 1) - 1), 0, before.data());
    windowMeans(pre, d, first, last, last, 0, std::max(len, 1) - 1, after.data());

    float maxV, minV;
    int maxI, minI;
    FindExtremes(centred.data(), first, last, maxV, maxI, minV, minI);
    minV = floorMinimum(maxV, minV, c.dynamicRange);
    c.floor = minV;
    RatioCurve(after.data(), before.data(), first, last, std::max(minV, 1e-12f), ratio.data());

    // An onset needs a whole before window on the wave: where it is padded, it holds the first
    // samples only, and after a band filter those are its settling ones, near zero, so the ratio
    // there would beat the echo's.
    c.onsetFirst = std::min(last, first + std::max(len2, 1) - 1);
    // And it needs a signal that stands out of the wave's noise: a burst of noise after a quiet
    // stretch rises as sharply as an echo, but only an echo rises well above the level of the
    // wave's quieter part (noise on any wave that is not mostly echo). Where nothing stands out,
    // every sample may carry the onset.
    const float level = kSignalOverNoise * QuietLevel(pre, first, last);
    // The ratio where the onset may lie and -1 elsewhere (every ratio is 0 or more); the before
    // function's storage is free by now and takes it.
    float *eligible = before.data();
    const float *r = ratio.data();
    const float *af = after.data();
    int standing = 0;
    for (int i = c.onsetFirst; i <= last; ++i) {
        const bool out = af[i] >= level;
        eligible[i] = out ? r[i] : -1.0f;
        standing += out;
    }
    const float *allowed = standing > 0 ? eligible : nullptr;
    FindMaximum(allowed ? allowed : r, c.onsetFirst, last, c.mainRatio, c.main);
    c.earlierFound = FindEarlierCandidate(r, c.onsetFirst, c.main, c.mainRatio, c.earlier, c.earlierRatio,
                                          allowed);
    c.laterFound = FindLaterCandidate(ratio.data(), last, c.main, c.mainRatio, c.later, c.laterRatio);
    return c;
}

int CAutoPick::CountCrossingsBefore(const Crossings &cr, float position)
{
    int n = 0;
    for (float c : cr.position)
        if (c < position)
            ++n;
    return n;
}

std::vector<int> CAutoPick::SortRows(const std::vector<float> &keys)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    return order;
}

namespace {

CAutoPick::Regularity regularityOf(const std::vector<float> &spacing, const std::vector<float> &amp)
{
    CAutoPick::Regularity r;
    const int h = int(spacing.size());
    if (h == 0)
        return r;
    auto stats = [](const std::vector<float> &sp, const std::vector<float> &am,
                    const std::vector<int> &rows, CAutoPick::Regularity &out) {
        double s = 0, a = 0;
        for (int i : rows) {
            s += sp[size_t(i)];
            a += am[size_t(i)];
        }
        const double n = static_cast<double>(rows.size());
        const double mean = s / n;
        double var = 0;
        for (int i : rows)
            var += (sp[size_t(i)] - mean) * (sp[size_t(i)] - mean);
        out.count = int(rows.size());
        out.meanSpacing = static_cast<float>(mean);
        out.deviation = rows.size() > 1 ? static_cast<float>(std::sqrt(var / n)) : 0.0f;
        out.meanAmplitude = static_cast<float>(a / n);
    };
    std::vector<int> rows(static_cast<size_t>(h));
    std::iota(rows.begin(), rows.end(), 0);
    stats(spacing, amp, rows, r);
    if (h > 5) {
        std::vector<float> keys(static_cast<size_t>(h));
        for (int i = 0; i < h; ++i)
            keys[size_t(i)] = std::fabs(spacing[size_t(i)] - r.meanSpacing);
        std::vector<int> order = CAutoPick::SortRows(keys);
        order.resize(size_t(h - 2));
        stats(spacing, amp, order, r);
    }
    return r;
}

} // namespace

CAutoPick::Regularity CAutoPick::HalfWaveRegularity(const Crossings &cr, int k0)
{
    const int n = cr.count();
    if (k0 < 0 || n == 0 || n <= k0 + 1)
        return {};
    int e = k0 + 7;
    if (e >= n - 1)
        e = n - 2;
    if (e <= k0)
        e = k0 + 1;
    std::vector<float> spacing, amp;
    for (int j = k0 + 1; j <= e; ++j) {
        spacing.push_back(cr.position[size_t(j)] - cr.position[size_t(j - 1)]);
        amp.push_back(cr.amplitude[size_t(j)]);
    }
    return regularityOf(spacing, amp);
}

CAutoPick::Regularity CAutoPick::HalfWaveRegularityBefore(const Crossings &cr, int k0)
{
    const int n = cr.count();
    if (n < 2 || k0 < 1)
        return {};
    const int last = std::min(k0, n - 1);
    const int firstJ = std::max(1, last - 6);
    std::vector<float> spacing, amp;
    for (int j = firstJ; j <= last; ++j) {
        spacing.push_back(cr.position[size_t(j)] - cr.position[size_t(j - 1)]);
        amp.push_back(cr.amplitude[size_t(j)]);
    }
    return regularityOf(spacing, amp);
}

float CAutoPick::RegularityScore(const Regularity &r)
{
    const int mean = truncInt(r.meanSpacing);
    if (r.count <= 3 || mean <= 1)
        return 999.0f;
    return 100.0f * static_cast<float>(truncInt(r.deviation) / mean);
}

int CAutoPick::ChooseEarlierCandidate(const Crossings &cr, const Candidates &c, float period, float &ratio)
{
    ratio = c.mainRatio;
    if (!c.earlierFound)
        return c.main;
    const Regularity mainReg = HalfWaveRegularity(cr, CountCrossingsBefore(cr, static_cast<float>(c.main)));
    const float s1 = RegularityScore(mainReg);
    if (static_cast<float>(c.main - c.earlier) <= 4.0f * period)
        return c.main;
    const Regularity early = HalfWaveRegularity(cr, CountCrossingsBefore(cr, static_cast<float>(c.earlier)));
    float s2;
    const int mean = truncInt(early.meanSpacing);
    if (early.count <= 3 || mean <= 1) {
        s2 = 999.0f;
    } else {
        const float a1 = static_cast<float>(truncInt(mainReg.meanAmplitude));
        if (a1 > 1e-9f)
            s2 = 100.0f * static_cast<float>(truncInt(early.deviation)) / static_cast<float>(mean)
                 + 100.0f * (a1 - static_cast<float>(truncInt(early.meanAmplitude))) / a1;
        else
            s2 = 100.0f * static_cast<float>(truncInt(early.deviation) / mean);
    }
    if (s2 < s1) {
        ratio = c.earlierRatio;
        return c.earlier;
    }
    return c.main;
}

bool CAutoPick::FindEarlierPeak(const float *ratio, int first, int last, float period, int &candidate,
                                float &candidateRatio)
{
    if (!(0.5f * period >= 5.0f) || candidate < first || candidate > last)
        return false;
    // The smoothed curve is needed up to the candidate only.
    std::vector<float> sr(static_cast<size_t>(last + 1));
    // Outputs up to the candidate read prefix sums no further than two samples past it.
    std::vector<double> pre;
    prefixAbs(ratio, first, std::min(last, candidate + 2), pre);
    windowMeans(pre, ratio, first, last, candidate, -2, 2, sr.data());
    int t = truncInt(static_cast<float>(candidate) + 0.5f - 0.5f * period);
    int w = candidate - 2;
    if (t <= first + 1)
        t = first + 2;
    if (w <= first + 1)
        w = first + 2;
    if (w - t < 6)
        return false;
    float deepest = 1e19f;
    int valley = -1;
    for (int k = w; k >= t; --k) {
        const float v = sr[size_t(k)];
        if (v <= sr[size_t(k - 1)] && sr[size_t(k - 1)] <= sr[size_t(k - 2)] && v <= sr[size_t(k + 1)]
            && sr[size_t(k + 1)] <= sr[size_t(k + 2)] && v < deepest) {
            deepest = v;
            valley = k;
        }
    }
    if (valley < 0)
        return false;
    int g = truncInt(static_cast<float>(valley) + 0.5f - 0.5f * period);
    if (g <= first + 1)
        g = first + 2;
    if (!(valley - g > 5))
        return false;
    float highest = -1e19f;
    int peak = -1;
    for (int k = valley; k >= g; --k) {
        const float v = sr[size_t(k)];
        if (sr[size_t(k - 2)] <= sr[size_t(k - 1)] && sr[size_t(k - 1)] <= v && v >= sr[size_t(k + 1)]
            && sr[size_t(k + 1)] >= sr[size_t(k + 2)] && v > highest) {
            highest = v;
            peak = k;
        }
    }
    if (peak < 0)
        return false;
    const float q = candidateRatio, kv = highest;
    const bool take = (q > 10.0f && kv > 0.7f * q) || (q > 7.5f && kv > 0.75f * q)
                      || (q > 5.0f && kv > 0.8f * q) || (q > 3.5f && kv > 0.85f * q)
                      || (q > 2.5f && kv > 0.9f * q);
    if (!take)
        return false;
    candidate = peak;
    candidateRatio = kv;
    return true;
}

bool CAutoPick::CheckPickConfidence(float d, float q)
{
    static const float table[][2] = {
        {2.1f, 2.5f},  {2.2f, 2.0f},  {2.3f, 1.8f},  {2.4f, 1.75f}, {2.5f, 1.7f},
        {2.6f, 1.65f}, {2.7f, 1.6f},  {2.8f, 1.55f}, {3.0f, 1.5f},  {4.0f, 1.45f},
        {6.0f, 1.4f},  {8.0f, 1.35f}, {10.0f, 1.3f}, {15.0f, 1.25f}, {20.0f, 1.2f},
    };
    for (const auto &row : table)
        if (d > row[0] && q > row[1])
            return true;
    return false;
}

void CAutoPick::SlidingLineFit(const float *v, int first, int last, int halfLength, float *out)
{
    for (int i = first; i <= last; ++i) {
        const int a = std::max(first, i - halfLength);
        const int b = std::min(last, i + halfLength);
        float slope, offset;
        out[i] = b > a ? FitLine(v, a, b, slope, offset) : 0.0f;
    }
}

CAutoPick::Candidates CAutoPick::FindCandidatesByLineFit(const float *d, int first, int last,
                                                         float period, std::vector<float> &ratio)
{
    Candidates c;
    ratio.assign(size_t(last + 1), 0.0f);
    c.main = first;
    c.onsetFirst = first;
    if (last < first)
        return c;
    const int h = truncInt(0.5f * period);
    std::vector<float> rms(static_cast<size_t>(last + 1));
    SlidingLineFit(d, first, last, h, rms.data());
    float maxV, minV;
    int maxI, minI;
    FindExtremes(rms.data(), first, last, maxV, maxI, minV, minI);
    minV = floorMinimum(maxV, minV, c.dynamicRange);
    c.floor = minV;
    const float floor = std::max(minV, 1e-12f);
    // The residual one window ahead against the residual one window back.
    for (int i = first; i <= last; ++i) {
        const float ahead = rms[size_t(std::min(last, i + h))];
        const float back = rms[size_t(std::max(first, i - h))];
        ratio[size_t(i)] = ahead / std::max(back, floor);
    }
    FindMaximum(ratio.data(), first, last, c.mainRatio, c.main);
    c.earlierFound = FindEarlierCandidate(ratio.data(), first, c.main, c.mainRatio, c.earlier,
                                          c.earlierRatio);
    c.laterFound = FindLaterCandidate(ratio.data(), last, c.main, c.mainRatio, c.later, c.laterRatio);
    return c;
}

int CAutoPick::PickCore(const float *x, int count, float interval, float delay, float windowStart,
                        float windowEnd, float frequency, int polarity, CoreResult &out)
{
    out = CoreResult();
    out.thresholdFactor = 2.5f;
    if (!x || count <= 0 || !(interval > 0.0f) || !std::isfinite(interval) || !std::isfinite(delay)
        || !(frequency > 0.0f) || !std::isfinite(frequency))
        return 0;

    const int h0 = truncInt(0.5f - delay / interval);
    const int last = count - 1;
    const int iStart = clampInt(truncInt((windowStart - delay) / interval + 0.5f), 0, last);
    const int iEnd = clampInt(truncInt((windowEnd - delay) / interval + 0.5f), iStart, last);
    out.timeOrigin = h0;
    out.firstIndex = iStart;
    out.lastIndex = iEnd;

    std::vector<float> detrended(static_cast<size_t>(iEnd + 1));
    RemoveTrend(x, iStart, iEnd, TrendMovingAverage, frequency, interval, detrended.data());

    const Crossings crossings = FindZeroCrossings(detrended.data(), iStart, iEnd, 0.0f, 0.0f);
    int code = 0;
    // The echo's half-waves give the frequency: on a wave of mostly noise the noise's many small
    // half-waves would outvote the echo's few large ones.
    const float estimate = EstimateDominantFrequency(crossings, interval, iStart, iEnd, code,
                                                     kEchoHalfWaveShare);
    out.frequencyCode = code;
    const float s = PeriodSamples(estimate, code, frequency, interval, &out.dominantFrequency);
    out.period = s;

    std::vector<float> ratio;
    const Candidates cand = FindCandidates(detrended.data(), iStart, iEnd, s, ratio);
    out.mainCandidate = cand.main;
    out.dynamicRange = cand.dynamicRange;

    float q = cand.mainRatio;
    int candidate = ChooseEarlierCandidate(crossings, cand, s, q);
    FindEarlierPeak(ratio.data(), cand.onsetFirst, iEnd, s, candidate, q);
    out.candidate = candidate;
    out.candidateRatio = q;
    out.confident = CheckPickConfidence(out.dynamicRange, q);

    const NoiseWindow noise = SelectNoiseWindow(x, 2, out.dynamicRange, candidate, iStart, iEnd, s);
    out.noiseLevel = noise.level;
    out.baselineSlope = noise.slope;
    out.baselineOffset = noise.offset;

    const int L = std::max(iStart, truncInt(static_cast<float>(candidate) + 0.5f - 2.0f * s));
    const int J = std::min(iEnd, truncInt(static_cast<float>(candidate) + 0.5f + 2.0f * s));
    out.refineFirst = L;
    out.refineLast = J;
    const int refined = RefinePick(x, L, candidate, J, s, q, out.dynamicRange, noise.slope, noise.offset,
                                   noise.level, out.thresholdFactor, polarity, out.refined);
    out.refinedIndex = refined;

    const PeakInfo peak = PeakExtent(x, iEnd, refined, noise.slope, noise.offset, s, polarity);
    out.peakIndex = peak.index;
    out.arrivalPosition = peak.arrival;
    out.peakAmplitude = peak.amplitude;
    out.halfWaveWidth = peak.width;
    out.peakTime = (static_cast<float>(peak.index) - static_cast<float>(h0)) * interval;
    out.arrivalTime = (peak.arrival - static_cast<float>(h0)) * interval;
    return refined;
}

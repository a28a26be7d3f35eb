/*
 * Finds the sample at which a wave sets in, in two independent ways. AmplitudePick takes the first
 * threshold crossing and the extremum after it. VariancePickWith copies the wave into a 512-sample
 * buffer, turns it into a roughness curve with SlidingDeviation, narrows the onset down in rounds
 * of FindOnset, then has RefineVariancePick test it against a fitted baseline and
 * RefineByIntersection shift it to where lines cross. The curve steps report "nothing found" as
 * 511, the refinement as 0. The helpers of this second way take no length and may read up to
 * sample 511, so direct callers must supply 512 samples.
 */
#include "algorithms/SimplePicks.h"
#include "core/Numeric.h"

#include "core/CtrlInfo.h"

#include <QCoreApplication>

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>

namespace {

constexpr int kLast = 511;   // the variance pick sees samples 0..511

// The amplitude pick's extremum search: the first extremum after `from`, flat tops included.
int ExtremumFrom(const quint16 *wave, int count, int from, int fallback)
{
    // Three equal samples pass the falling test, so on a flat stretch the result is simply from +
    // 1. The bound keeps m + 2 at count - 2 or below.
    for (int m = from; m < count - 3; ++m) {
        const bool rising = wave[m] < wave[m + 1] && wave[m + 1] >= wave[m + 2];
        const bool falling = wave[m] >= wave[m + 1] && wave[m + 1] <= wave[m + 2];
        if (rising || falling)
            return m + 1;
    }
    return fallback;
}

} // namespace

// Copies the live settings into a value, so one pick can work with the same numbers throughout.
// varianceMode depends on a translated text, so it is true only while the stored string equals the
// translation in force.
VarianceSettings VarianceSettings::fromCtrlInfo()
{
    VarianceSettings s;
    s.factor = gCtrlInfo.m_fJudgeVar;
    s.start = gCtrlInfo.m_iJudgeStart;
    s.varianceMode = gCtrlInfo.m_strJudge == QCoreApplication::translate("QObject", "方差判读");
    return s;
}

// A first sample already at the threshold is the arrival; with no crossing at all it is the last
// sample. For threshold 2100 and samples 2048, 2090, 2150, 2200, 2120, 2060, 2040 the arrival is 2
// and the peak 3.
void AmplitudePick(const quint16 *wave, int count, float threshold, int &arrival, int &peak)
{
    if (!wave || count <= 0) {
        arrival = peak = 0;
        return;
    }
    int i = 0;
    if (!(float(wave[0]) >= threshold)) {
        i = count <= 1 ? 0 : count - 1;
        for (int j = 1; j <= count - 2; ++j) {
            if (float(wave[j]) > threshold
                && (float(wave[j - 1]) <= threshold || float(wave[j + 1]) <= threshold)) {
                i = j;
                break;
            }
        }
    }
    arrival = i;
    peak = ExtremumFrom(wave, count, i, i);
}

// True means only that start lay inside the wave: without an extremum, peak is start itself. On
// false, peak is left as it was.
bool NextExtremum(const quint16 *wave, int count, int start, int &peak)
{
    if (!wave || start >= count)
        return false;
    start = std::max(start, 0);
    peak = ExtremumFrom(wave, count, start, start);
    return true;
}

// Least-squares line over first..last, both included, returning the root mean square residual. x
// is the absolute sample index, so the intercept belongs to sample 0 and crossings computed from
// it are sample numbers. Samples 10, 12, 14 at 0..2 give slope 2, intercept 10 and residual 0.
float LineFit(const quint16 *wave, int first, int last, float &slope, float &intercept)
{
    const int n = last - first + 1;
    if (!wave || n <= 0) {
        slope = 1e10f;
        intercept = 0.0f;
        return 0.0f;
    }
    long double si = 0, sy = 0, siy = 0, sii = 0;
    for (int i = first; i <= last; ++i) {
        const long double x = i, y = wave[i];
        si += x;
        sy += y;
        siy += x * y;
        sii += x * x;
    }
    const long double d = n * sii - si * si;
    // A single sample makes d zero and gets the marker slope 1e10. The intercept and the residuals
    // use the slope already rounded to float, so they describe the very line the caller receives.
    slope = std::fabs(double(d)) > 1e-6 ? float((n * siy - si * sy) / d) : 1e10f;
    intercept = float((sy - (long double)slope * si) / n);
    long double sum = 0;
    for (int i = first; i <= last; ++i) {
        const long double r = (long double)wave[i] - (long double)slope * i - intercept;
        sum += r * r;
    }
    return float(std::sqrt(double(sum / n)));
}

// The result is a whole number, because the residuals are made integers and the division is an
// integer one: a sum of 5 over 3 samples gives 1.
float MeanAbsResidual(const quint16 *wave, int first, int last, float slope, float intercept)
{
    const int n = last - first + 1;
    if (!wave || n <= 0)
        return 0.0f;
    long long sum = 0;
    for (int i = first; i <= last; ++i) {
        const double r = double(wave[i]) - double(slope) * i - double(intercept);
        sum += std::llabs((long long)TruncToInt(r));
    }
    return float(sum / n);
}

// The two results are not symmetrical: maximum is the largest absolute value, minimum the lowest
// signed value but never above 0. For 3, -5, 2 they are 5 and -5; for 3, 4 they are 4 and 0.
void MaxAbs(const float *values, int count, float &maximum, float &minimum)
{
    maximum = 0.0f;
    minimum = 0.0f;
    for (int i = 0; values && i < count; ++i) {
        maximum = std::max(maximum, std::fabs(values[i]));
        minimum = std::min(minimum, values[i]);
    }
}

// Each output is the root mean square distance of w + 1 samples from the chord joining their ends,
// so a steady slope counts as quiet. With w = 2 the samples 10, 20, 10 give the square root of 100
// / 3, about 5.8. window is rounded down to even and handed back; above 511, out is not written.
void SlidingDeviation(const quint16 *wave, float *out, int &window)
{
    int w = window / 2 * 2;
    window = w;
    if (w > kLast || !wave || !out)
        return;
    if (w <= 0) {
        // No window to detrend over: a flat curve, on which no onset is found.
        std::fill(out, out + kLast + 1, 0.0f);
        return;
    }
    for (int i = 0; i <= kLast - w; ++i) {
        const float base = wave[i];
        const float rise = float(wave[i + w]) - base;
        long double sum = 0;
        for (int j = 0; j <= w; ++j) {
            const float r = float(wave[i + j]) - base - rise * float(j) / float(w);
            sum += (long double)r * r;
        }
        out[i] = float(std::sqrt(double(sum / (w + 1))));
    }
    // The last w positions have no full window and repeat the last computed value.
    std::fill(out + kLast - w + 1, out + kLast + 1, out[kLast - w]);
}

// Mean and sigma come from up to length + 1 curve points after the anchor, or before it when not
// forward, but the scan always runs upward from scanFrom. An onset is where the curve rises more
// than sigma * factor above the mean.
int FindOnset(const float *curve, float factor, int anchor, int scanFrom, int length, bool forward)
{
    if (!curve)
        return kLast;
    anchor = std::clamp(anchor, 0, kLast);
    length = std::clamp(length, 0, kLast + 1);
    const int lo = forward ? anchor : std::max(anchor - length, 0);
    const int hi = forward ? std::min(anchor + length, kLast) : anchor;
    long double sum = 0;
    for (int i = lo; i <= hi; ++i)
        sum += curve[i];
    const long double mean = sum / (hi - lo + 1);
    long double var = 0;
    for (int i = lo; i <= hi; ++i)
        var += (curve[i] - mean) * (curve[i] - mean);
    const float sigma = float(std::sqrt(double(var / (hi - lo + 1))));
    const float limit = sigma * factor;
    int onset = -1;
    for (int b = std::max(scanFrom, 0); b <= kLast; ++b) {
        const float above = float(curve[b] - mean);
        if (above > limit && onset < 0) {
            onset = b;
        } else if (above < limit && onset >= 0) {
            // A rise must last to count: with length 8, one from 100 to 110 is dropped and one
            // from 100 to 120 returns 100. A rise still open at the end of the curve is accepted
            // however short it is.
            if (b - onset >= 2 * length)
                return onset;
            onset = -1;
        }
    }
    return onset >= 0 ? onset : kLast;
}

// Slides a window of q + 1 samples across the pick and keeps the steepest rising and the steepest
// falling line. The pick then moves to where the chosen line meets the baseline or, outside
// variance mode, the zero level.
void RefineByIntersection(const quint16 *wave, int &pick, int width, bool positive, const VarianceSettings *settings)
{
    if (!wave)
        return;
    const VarianceSettings s = settings ? *settings : VarianceSettings::fromCtrlInfo();
    const int q = std::clamp(width, 0, kLast);
    pick = std::clamp(pick, 0, kLast);
    int winLo = 0, winHi = 0;
    float bestPos = 0.0f, bestPosIntercept = 0.0f;
    float bestNeg = 0.0f, bestNegIntercept = 0.0f;
    for (int i = -q; i <= q; ++i) {
        // The windows together span pick - q to pick + 2q, so this test holds them all within
        // samples 1 to 510.
        if (pick - q > 0 && pick + 2 * q <= 510) {
            winLo = std::clamp(pick + i, 0, kLast);
            winHi = std::clamp(pick + i + q, 0, kLast);
        }
        float k = 0.0f, a = 0.0f;
        LineFit(wave, winLo, winHi, k, a);
        if (k > bestPos) {
            bestPos = k;
            bestPosIntercept = a;
        }
        if (k < bestNeg) {
            bestNeg = k;
            bestNegIntercept = a;
        }
    }
    int c = 0;
    if (s.varianceMode) {
        float bk = 0.0f, ba = 0.0f;
        LineFit(wave, std::max(pick - 7 * q, 0), std::max(pick - q, 0), bk, ba);
        // Equates the two lines: a flat baseline at 2048 and a rise of slope 10 with intercept
        // 1048 meet at (1048 - 2048) / (0 - 10) = 100.
        if (positive && bestPos > 0.0f && std::fabs(bk - bestPos) > 1e-7f)
            c = TruncToInt((double(bestPosIntercept) - ba) / (double(bk) - bestPos));
    } else if (positive) {
        if (bestPos > 1e-7f)
            c = TruncToInt(std::fabs(double(bestPosIntercept) / bestPos));
    } else if (bestNeg < -1e-7f) {
        c = TruncToInt(std::fabs(double(bestNegIntercept) / bestNeg));
    }
    // A crossing q or more samples away is ignored and the pick stays.
    if (std::abs((long long)pick - c) < q)
        pick = c < 0 ? 0 : c;
    pick = std::clamp(pick, 0, kLast);
}

// Walks on from index with a line fitted to the 4q samples before it and looks for the first
// lasting departure from that line. Returns 0 when none is found.
int RefineVariancePick(const quint16 *wave, int width, int index, bool polarity, const VarianceSettings *settings)
{
    if (!wave || index < 0)
        return 0;
    const VarianceSettings s = settings ? *settings : VarianceSettings::fromCtrlInfo();
    // A width of 0 would let a refit stand still; one sample is the least that moves the fit on.
    const int q = std::clamp(width, 1, kLast);
    const int f = std::min(index, kLast);
    const float factor = s.factor;
    int c = std::max(f - 4 * q, 0);
    float k = 0.0f, a = 0.0f;
    float sd = LineFit(wave, c, f, k, a);
    float e = MeanAbsResidual(wave, c, f, k, a);
    int pick = 0;
    if (f <= 510) {
        float limit = factor * sd;
        float v = 2.0f * factor * e;
        // How far past the fit the line is still relied on: the distance over which it climbs two
        // deviations. With sd 4 and slope 0.5 that is 16 samples; a flat line is given 9999.
        double reach = std::fabs(k) > 1e-8f ? std::floor(std::fabs(2.0 * sd / k)) : 9999.0;
        int u = f;
        bool open = false;
        int i = f;
        while (i <= 510) {
            int next = i + 1;
            const double dev = std::fabs(double(wave[i]) - double(k) * i - double(a));
            if (dev > double(limit)) {
                // Second look at a candidate, q samples after it was opened: it stands if the
                // samples from pick on lie further from the line, on average, than v. Otherwise it
                // is dropped and the search goes on.
                if (open && i - pick < 2 * q) {
                    if (v < MeanAbsResidual(wave, pick, std::min(pick + q, kLast), k, a))
                        break;
                    pick = 0;
                    open = false;
                } else if (!open && std::fabs(double(i - u)) < reach) {
                    pick = i;
                    open = true;
                    next = i + q;
                } else {
                    // Refits 2q further on. Setting next to u can send the walk back over samples
                    // already seen, but u grows with each refit, so it still ends.
                    c = std::min(c + 2 * q, kLast);
                    u = std::min(u + 2 * q, kLast);
                    sd = LineFit(wave, c, u, k, a);
                    e = MeanAbsResidual(wave, c, u, k, a);
                    limit = factor * sd;
                    v = 2.0f * factor * e;
                    reach = std::fabs(k) > 1e-7f ? std::floor(std::fabs(1.5 * sd / k)) : 9999.0;
                    next = u;
                    if (u == kLast)
                        break;   // the fit cannot move on; the next i would be above 510
                }
            }
            i = next;
        }
    }
    // A candidate still open when the samples run out is refined like a confirmed one.
    if (pick == 0)
        return 0;
    const bool positive = wave[pick] > 0;
    RefineByIntersection(wave, pick, q, positive, &s);
    if (polarity != positive)
        RefineByIntersection(wave, pick, q, positive, &s);
    return pick;
}

int VariancePickWith(const VarianceSettings &settings, const quint16 *wave, int window, bool polarity, int count)
{
    if (!wave || count <= 0)
        return 0;
    // Only the first 512 samples are looked at; a shorter wave is padded with mid-scale so that no
    // helper reads past it.
    quint16 buf[kLast + 1];
    const int n = std::min(count, kLast + 1);
    std::copy(wave, wave + n, buf);
    std::fill(buf + n, buf + kLast + 1, quint16(2048));

    float curve[kLast + 1] = {};
    int w = std::max(window, 0);
    // Has to come before the rounds: it fills the curve they search and turns w into the even
    // width they use.
    SlidingDeviation(buf, curve, w);

    const float factor = settings.factor;
    int d = std::max(settings.start, 0);
    bool forward = true;
    int f = 0;
    // The rounds only move d; once a start repeats, the rounds would repeat for ever.
    std::bitset<kLast + 1> seenBackward;
    while (kLast - w >= d) {
        if (!forward) {
            if (seenBackward[size_t(d)])
                break;
            seenBackward[size_t(d)] = true;
        }
        int g = FindOnset(curve, factor, d, d, w, forward);
        if (g == kLast) {
            f = kLast;
            break;
        }
        // Moves g up so that a full window of w points lies before it for the backward statistics.
        if (g - w <= 0)
            g = std::min(w + 1, kLast);
        f = FindOnset(curve, factor, g, g, w, false);
        if (f == kLast)
            break;
        // Looks for a further onset at least half a window after f, against the same statistics.
        // With w = 40, f = 200 and l = 220 the two lie close together and f stands; l = 300 starts
        // another round from d = 260.
        const int l = FindOnset(curve, factor, g, std::min(f + w / 2, kLast), w, false);
        if (l == 0) {
            f = 0;
            break;
        }
        d = std::max(l - w, 0);
        forward = false;
        if (l - f < w)
            break;
    }
    // A width below 4 gives w / 4 = 0, which the refinement raises to 1. The limit that follows
    // brings a pick in the padding, or the 511 for no onset, back to the last real sample.
    int result = (f > 0 && f <= 510) ? RefineVariancePick(buf, w / 4, f, polarity, &settings) : kLast;
    if (result >= count)
        result = count - 1;
    return result;
}

// Reads the settings once and passes that copy down, so a change to gCtrlInfo during a pick cannot
// mix two sets of values.
int VariancePick(int /*section*/, const quint16 *wave, int window, bool polarity, int count)
{
    return VariancePickWith(VarianceSettings::fromCtrlInfo(), wave, window, polarity, count);
}

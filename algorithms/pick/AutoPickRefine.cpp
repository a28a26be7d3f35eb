// Half-wave refinement of the onset candidate: baseline removal, signal level, candidate half-waves
// on both sides of the candidate, and the line fits on the rising flank of the chosen one.

#include "algorithms/pick/AutoPick.h"
#include "algorithms/pick/PickMath.h"

#include <algorithm>
#include <cmath>

using pickmath::clampInt;
using pickmath::truncInt;

namespace {

// Returns 0 for an empty range, which cannot exceed a positive threshold.
float meanAbs(const float *y, int a, int b)
{
    if (b < a)
        return 0.0f;
    double sum = 0;
    for (int i = a; i <= b; ++i)
        sum += std::fabs(y[i]);
    return static_cast<float>(sum / (b - a + 1));
}

} // namespace

// Returns the amplitude level that separates signal from noise: the largest of h, the early mean
// of |y| and a small fraction of the late peak, multiplied by factor.
float CAutoPick::SignalLevel(const float *y, int L, int r, int J, float s, float q, float d, float h,
                             float factor)
{
    int earlyEnd;
    // A long lead uses the first s samples after L, well clear of r. A shorter one stops half of s
    // before r but still covers at least half of s.
    if (static_cast<float>(r - L) > 1.5f * s) {
        earlyEnd = truncInt(static_cast<float>(L) + 0.5f + s);
    } else {
        earlyEnd = truncInt(static_cast<float>(r) + 0.5f - 0.5f * s);
        earlyEnd = std::max(earlyEnd, truncInt(0.5f * s + static_cast<float>(L) + 0.5f));
    }
    const float e = meanAbs(y, L, std::min(earlyEnd, J));
    // The peak is taken from the last s samples up to J, and not from before r.
    const int lateStart = static_cast<float>(J - r) <= s
                              ? r
                              : std::max(r, truncInt(static_cast<float>(J) + 0.5f - s));
    float p = 0.0f;
    for (int i = std::max(lateStart, L); i <= J; ++i)
        p = std::max(p, std::fabs(y[i]));
    // For large q and d the share of the peak follows d: d = 80 gives 0.0125 in place of 0.005.
    const float fraction = (q > 15.0f && d >= 50.0f) ? 1.0f / d : 0.005f;
    return factor * std::max(std::max(h, fraction * p), e);
}

// Small q and d lower the bar for a half-wave. The narrower condition comes first because the
// second one includes it: q = 2 and d = 8 would otherwise get 0.6 and not 0.5.
float CAutoPick::HalfWaveThreshold(float level, float q, float d)
{
    if (q < 3.0f && d < 10.0f)
        return 0.5f * level;
    if (q < 4.0f && d < 15.0f)
        return 0.6f * level;
    return 0.7f * level;
}

// Index 0 is also returned when there is no crossing or none lies at or after r. ScanHalfWaves
// then has nothing to walk back over and begins its forward walk at the first crossing.
int CAutoPick::FirstCrossingAtOrAfter(const Crossings &cr, float r)
{
    const int n = cr.count();
    if (n == 0 || cr.position[0] >= r)
        return 0;
    for (int j = 1; j < n; ++j)
        if (cr.position[size_t(j)] >= r)
            return j;
    return 0;
}

// Puts every slot in its absent state. A candidate f uses entry 4 + f of the nine-element arrays,
// and a width of 0 there means that it does not exist.
void CAutoPick::ResetPickResult(PickResult &rec)
{
    rec.beforeCount = 0;
    rec.afterCount = 0;
    rec.weak = false;
    for (int i = 0; i < 11; ++i) {
        rec.boundA[i] = kMissingF;
        rec.boundB[i] = kMissingF;
    }
    for (int i = 0; i < 9; ++i) {
        rec.width[i] = 0.0f;
        rec.amplitude[i] = 0.0f;
        rec.peakIndex[i] = kMissing;
    }
}

// Half-wave j lies between crossings j - 1 and j. It qualifies when it is wider than minWidth and
// its mean |y| exceeds threshold, so a lone spike in a flat stretch does not pass by its peak
// alone.
bool CAutoPick::HalfWaveQualifies(const float *y, int L, int J, const Crossings &cr, int j, float minWidth,
                                  float threshold)
{
    if (j < 1 || j >= cr.count())
        return false;
    const float c0 = cr.position[size_t(j - 1)], c1 = cr.position[size_t(j)];
    if (!(c1 - c0 > minWidth))
        return false;
    // Turns the crossings into sample numbers: 10.2 and 15.3 give samples 11 to 15.
    const int a = std::max(L, truncInt(c0 + 0.5f) + 1);
    const int b = std::min(J, truncInt(c1 + 0.5f));
    if (b < a)
        return false;
    return meanAbs(y, a, b) > threshold;
}

// Walks from crossing a towards L and records half-waves that qualify. boundB[slot] holds a start
// and boundA[slot] the end of the qualifying half-wave before it. With crossings 10, 20, 30, a = 2
// and a weak half-wave from 20 to 30, boundB[4] is 30, boundA[4] is 20 and boundB[3] is 10. The
// distance from 20 to 30 is the gap that MeasureCandidates tests later.
void CAutoPick::WalkHalfWavesBack(const float *y, int L, int J, const Crossings &cr, int a, float minWidth,
                                  float threshold, PickResult &rec)
{
    static const int slots[3] = {4, 3, 2};
    int written = 0;
    if (a >= 0 && a < cr.count()) {
        for (int slot : slots) {
            const float e = cr.position[size_t(a)];
            --a;
            ++written;
            rec.boundB[slot] = e;
            if (a < 0) {
                rec.boundA[slot] = kMissingF;
                break;
            }
            bool found = false;
            while (a >= 0) {
                // On success a stays at the crossing where this half-wave starts, which the next
                // slot stores as its boundB.
                if (HalfWaveQualifies(y, L, J, cr, a + 1, minWidth, threshold)) {
                    rec.boundA[slot] = cr.position[size_t(a + 1)];
                    found = true;
                    break;
                }
                --a;
            }
            if (!found) {
                rec.boundA[slot] = kMissingF;
                break;
            }
        }
    }
    for (int k = written; k < 3; ++k) {
        rec.boundA[slots[k]] = kMissingF;
        rec.boundB[slots[k]] = kMissingF;
    }
    // Counts the starts written, including that of candidate 0, so it is one more than the number
    // of half-waves found before it.
    rec.beforeCount = written;
}

// Mirror image of the backward walk. boundA[6] is the end of candidate 0, boundB[6] the start of
// the next qualifying half-wave and boundA[7] its end. With crossings 40, 50, 60, i = 0 and a weak
// first half-wave, these become 40, 50 and 60.
void CAutoPick::WalkHalfWavesForward(const float *y, int L, int J, const Crossings &cr, int i,
                                     float minWidth, float threshold, PickResult &rec)
{
    static const int slots[3] = {6, 7, 8};
    const int n = cr.count();
    int written = 0;
    for (int slot : slots) {
        if (i < 0 || i >= n)
            break;
        const float d = cr.position[size_t(i)];
        ++i;
        ++written;
        rec.boundA[slot] = d;
        if (i >= n) {
            rec.boundB[slot] = kMissingF;
            break;
        }
        bool found = false;
        while (i < n) {
            // On success i stays at the end crossing of this half-wave, which the next slot stores
            // as its boundA.
            if (HalfWaveQualifies(y, L, J, cr, i, minWidth, threshold)) {
                rec.boundB[slot] = cr.position[size_t(i - 1)];
                found = true;
                break;
            }
            ++i;
        }
        if (!found) {
            rec.boundB[slot] = kMissingF;
            break;
        }
    }
    for (int k = written; k < 3; ++k) {
        rec.boundA[slots[k]] = kMissingF;
        rec.boundB[slots[k]] = kMissingF;
    }
    rec.afterCount = written;
}

// Crossings kr - 1 and kr enclose the candidate half-wave itself. The two walks start from them
// and go outwards with the same width and mean limits.
void CAutoPick::ScanHalfWaves(const float *y, int L, int J, const Crossings &cr, int kr, float s,
                              float level, float q, float d, PickResult &rec)
{
    const float minWidth = 0.25f * s;
    const float threshold = HalfWaveThreshold(level, q, d);
    WalkHalfWavesBack(y, L, J, cr, kr - 1, minWidth, threshold, rec);
    WalkHalfWavesForward(y, L, J, cr, kr, minWidth, threshold, rec);
    const int n = cr.count();
    rec.weak = false;
    // The enclosing half-wave is kept even if it fails the limits, but is marked weak. It can be
    // judged only with a crossing on both sides.
    if (kr > 0 && kr < n) {
        const float c0 = cr.position[size_t(kr - 1)], c1 = cr.position[size_t(kr)];
        if (!(c1 - c0 > minWidth)) {
            rec.weak = true;
        } else {
            const int a = std::max(L, truncInt(c0 + 0.5f) + 1);
            const int b = std::min(J, truncInt(c1 + 0.5f));
            rec.weak = !(meanAbs(y, a, b) > threshold);
        }
    }
}

// Used when no candidate was selected. It finds where the signal reaches level near r, takes the
// peak within half of s after that, and follows both flanks down to their lowest samples.
void CAutoPick::FallbackHalfWave(const float *y, int L, int r, int J, int polarity, float s, float level,
                                 int &start, int &end, int &peak)
{
    const int h = truncInt(0.5f * s + 0.5f);
    r = clampInt(r, L, J);
    // Polarity 1 looks at y, -1 at -y, 0 at |y|; the same search serves all three.
    auto v = [&](int i) { return polarity > 0 ? y[i] : polarity < 0 ? -y[i] : std::fabs(y[i]); };
    int anchor = L;
    // If r is already above level the rise lies behind it, so the search goes back to the last
    // sample below. Otherwise it goes forward to the first one that reaches level. If neither is
    // found the anchor stays at L.
    if (v(r) >= level) {
        for (int i = r - 1; i >= L; --i)
            if (v(i) < level) {
                anchor = i;
                break;
            }
    } else {
        for (int i = r + 1; i <= J; ++i)
            if (v(i) >= level) {
                anchor = i;
                break;
            }
    }
    peak = anchor;
    float best = v(anchor);
    const int to = std::min(anchor + h, J);
    for (int i = anchor + 1; i <= to; ++i)
        if (v(i) > best) {
            best = v(i);
            peak = i;
        }
    // The flanks run over samples of the peak's own sign.
    auto sameRun = [&](int i) {
        if (polarity > 0)
            return y[i] > 0.0f;
        if (polarity < 0)
            return y[i] < 0.0f;
        return y[peak] > 0.0f ? y[i] > 0.0f : y[i] < 0.0f;
    };
    start = end = peak;
    // A peak of zero or of the wrong sign has no flanks to follow, so start and end stay on it.
    if (sameRun(peak) && y[peak] != 0.0f) {
        float low = v(peak);
        const int from = std::max(peak - h, L);
        // The bound moves only to a strictly lower sample, so ripples on the flank are passed over
        // until the sign changes or h samples are used up. Values 1, 3, 6, 9 with the peak at 9
        // put start on the 1.
        for (int i = peak - 1; i >= from && sameRun(i); --i)
            if (v(i) < low) {
                low = v(i);
                start = i;
            }
        low = v(peak);
        const int upTo = std::min(peak + h, J);
        for (int i = peak + 1; i <= upTo && sameRun(i); ++i)
            if (v(i) < low) {
                low = v(i);
                end = i;
            }
    }
}

// Chooses the stretch a..b in which the rising flank is fitted and the length e of the line that
// slides over it. A usual stretch runs from the start to the peak, or to the middle of a flat top.
// Missing bounds are replaced by L or J.
void CAutoPick::OnsetWindow(const float *wave, int L, int J, float s, int start, int end, int pk, int &a,
                            int &b, float &e)
{
    auto atLeastTwo = [](float x) { return x < 2.0f ? 2.0f : x; };
    const bool noStart = start == kMissing, noEnd = end == kMissing;
    int p = 0, q = 0;
    if (noStart && noEnd) {
        a = L;
        b = J;
        e = atLeastTwo(static_cast<float>(truncInt(s / 5.0f + 0.5f)));
    } else if (noStart) {
        a = L;
        b = L + (end - L) / 2;
        e = atLeastTwo(static_cast<float>(truncInt(s / 5.0f + 0.5f)));
    } else if (noEnd) {
        if (!FlatTopExtent(wave, static_cast<float>(start), static_cast<float>(J), J, p, q)) {
            a = start;
            b = pk;
            e = std::max(2.0f, static_cast<float>(truncInt(0.4f * static_cast<float>(pk - start) + 0.5f)));
        } else {
            a = start;
            b = truncInt(0.5f + (static_cast<float>(p) + static_cast<float>(q)) / 2.0f);
            // On a flat top the line may not be longer than the rise to p, or it would run onto
            // the plateau. With start 10, p = 14 and q = 30, 40 percent would be 8, so 4 is used.
            const float toQ = 0.4f * static_cast<float>(q - start);
            e = toQ > static_cast<float>(p - start) ? static_cast<float>(p - start)
                                                    : static_cast<float>(truncInt(toQ + 0.5f));
            e = atLeastTwo(e);
        }
    } else {
        const float span = static_cast<float>(end - start);
        const float span04 = static_cast<float>(truncInt(0.4f * span + 0.5f));
        if (!FlatTopExtent(wave, static_cast<float>(start), static_cast<float>(end), J, p, q)) {
            const float rise = static_cast<float>(pk - start), fall = static_cast<float>(end - pk);
            float len;
            // The shorter flank sets the length if it takes up more than a third of the span;
            // otherwise, or with equal flanks, 40 percent of the span does. For 0, 8, 20 as start,
            // peak and end this gives 8. With the peak at 4 it also gives 8, which is longer than
            // the rise, so LineFitOnset then returns the start.
            if (fall >= rise)
                len = (rise < fall && rise > 0.33f * span) ? rise : span04;
            else
                len = fall > 0.33f * span ? fall : span04;
            e = atLeastTwo(len);
            a = start;
            b = pk;
        } else {
            const float mid = (static_cast<float>(p) + static_cast<float>(q)) / 2.0f;
            // The shorter outer flank is limited by the span and by the distance from the middle
            // of the top to the end. With start 0, p = 8, q = 12 and end 24 the length is 8 and b
            // is 10.
            float len = static_cast<float>(end - q) > static_cast<float>(p - start)
                            ? static_cast<float>(p - start)
                            : static_cast<float>(end - q);
            if (len > 0.4f * span)
                len = span04;
            const float v = 0.8f * (static_cast<float>(end) - mid);
            if (len > v)
                len = static_cast<float>(truncInt(v + 0.5f));
            e = atLeastTwo(len);
            a = start;
            b = truncInt(0.5f + mid);
        }
    }
}

// Slides a line of length e over the flank and extends each fit to the zero level. The latest
// acceptable zero point between a and b is the onset; without one the result is a.
float CAutoPick::LineFitOnset(const float *y, int L, int J, int a, int b, float e, int polarity)
{
    a = clampInt(a, L, J);
    b = std::min(b, J);
    float result = static_cast<float>(a);
    e = std::max(e, 2.0f);
    // The line does not fit into the stretch, so the start is the best estimate left.
    if (!(e <= static_cast<float>(b - a)))
        return result;
    const int ei = truncInt(e);
    double sum = 0;
    for (int i = a; i <= truncInt(static_cast<float>(a) + e - 2.0f); ++i)
        sum += y[i];
    // Slope and running sum must agree in sign, so the line has to lead away from zero: up on the
    // positive side or down on the negative one. A polarity of 0 admits both.
    auto accept = [&](float m, double s, float tiny) {
        const bool up = m > tiny && s > 0;
        const bool down = m < -tiny && s < 0;
        return polarity > 0 ? up : polarity < 0 ? down : (up || down);
    };
    // Longer lines are fitted by least squares; short ones are drawn through their two end
    // samples.
    if (e >= 5.0f) {
        for (int i = a + 1; i <= b - ei; ++i) {
            float m, o;
            FitLine(y, i, i + ei - 1, m, o);
            // A nearly level line has no usable zero point. The 0 put in its place cannot exceed
            // result, which starts at a non-negative sample number.
            const float u = std::fabs(m) > 1e-12f ? -o / m : 0.0f;
            sum = y[truncInt(static_cast<float>(i) + e - 1.0f)] + sum - y[i];
            if (accept(m, sum, 1e-12f) && u > result && u < static_cast<float>(b))
                result = u;
        }
    } else {
        for (int i = a; i <= b - ei; ++i) {
            const int v = truncInt(e + 0.5f + static_cast<float>(i) - 1.0f);
            const float m = (y[v] - y[i]) / e;
            const float o = y[v] - m * static_cast<float>(v);
            const float u = std::fabs(m) > 1e-6f ? -o / m : 0.0f;
            sum = y[v] + sum - y[i];
            if (accept(m, sum, 1e-6f) && u > result && u < static_cast<float>(b))
                result = u;
        }
    }
    return result;
}

// Runs the whole refinement: baseline removal, level, crossings, half-wave scan, measurement,
// selection and line fit. Returns a sample within L..J. refined tells whether a selected half-wave
// was used, and recordOut and chosenOut may be null.
int CAutoPick::RefinePick(const float *wave, int L, int r, int J, float s, float q, float d, float slope,
                          float offset, float h, float thresholdFactor, int polarity, bool &refined,
                          PickResult *recordOut, int *chosenOut)
{
    refined = false;
    if (chosenOut)
        *chosenOut = kNone;
    // The working buffer is indexed by sample number and holds kRefineBufferSize samples.
    if (!wave || L < 0 || J < L || J >= kRefineBufferSize)
        return r;
    r = clampInt(r, L, J);
    // The buffer starts at sample 0, so y and wave share their indices and no later step has to
    // shift by L.
    std::vector<float> buffer(static_cast<size_t>(J + 1));
    float *y = buffer.data();
    for (int i = L; i <= J; ++i)
        y[i] = wave[i] - (slope * static_cast<float>(i) + offset);
    const float factor = std::max(thresholdFactor, 2.0f);
    const float level = SignalLevel(y, L, r, J, s, q, d, h, factor);

    const Crossings cr = FindZeroCrossings(y, L, J, 0.0f, 0.0f);
    const int kr = FirstCrossingAtOrAfter(cr, static_cast<float>(r));

    PickResult rec;
    ResetPickResult(rec);
    // The order matters: the scan writes the bounds and counts that MeasureCandidates reads, and
    // that call adds the widths and peaks and removes candidates. Selection receives a copy, so
    // rec must be complete before it is assigned.
    ScanHalfWaves(y, L, J, cr, kr, s, level, q, d, rec);
    MeasureCandidates(y, L, J, s, level, polarity, rec);

    Selection sel;
    sel.y = y;
    sel.L = L;
    sel.J = J;
    sel.polarity = polarity;
    sel.period = s;
    sel.candidateRatio = q;
    sel.dynamicRange = d;
    sel.level = level;
    sel.record = rec;
    const int f = SelectCandidate(sel);
    if (chosenOut)
        *chosenOut = f;
    if (recordOut)
        *recordOut = rec;

    int start, end, pk;
    // Maps candidate f to its slots. For f = -1 these are boundB[3], boundA[4] and peakIndex[3].
    // Candidate 0 uses boundA[6], its unrefined end.
    if (f >= -2 && f <= 2) {
        static const int startSlot[5] = {2, 3, 4, 6, 7};
        static const int endSlot[5] = {3, 4, 6, 7, 8};
        start = truncInt(rec.boundB[startSlot[f + 2]]);
        end = truncInt(rec.boundA[endSlot[f + 2]]);
        pk = rec.peakIndex[4 + f];
        refined = true;
    } else {
        FallbackHalfWave(y, L, r, J, polarity, s, level, start, end, pk);
    }
    int a, b;
    float e;
    // The raw wave is passed because FlatTopExtent compares samples for equality, and subtracting
    // a sloped baseline would make the samples of a plateau differ.
    OnsetWindow(wave, L, J, s, start, end, pk, a, b, e);
    const float onset = LineFitOnset(y, L, J, a, b, e, polarity);
    return clampInt(truncInt(onset), L, J);
}

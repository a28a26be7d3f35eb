// Noise window before the onset candidate (level and baseline), and the first half-wave after the
// refined onset (arrival position, peak and width).

#include "algorithms/pick/AutoPick.h"
#include "algorithms/pick/PickMath.h"

#include <algorithm>
#include <cmath>

using pickmath::clampInt;
using pickmath::truncInt;

// Fits a least-squares line to v[a..b], both ends included, with the sample index itself as x, so
// offset belongs to index 0 and not to a. Returns the RMS distance of the samples from the line.
// For v = 1, 3, 5 at 0..2 the sums give den = 6, slope 2, offset 1 and a residual of 0.
float CAutoPick::FitLine(const float *v, int a, int b, float &slope, float &offset)
{
    // An empty range yields the same steep slope marker as a degenerate fit, with a zero residual,
    // and avoids a division by n = 0.
    if (b < a) {
        slope = 1e10f;
        offset = 0.0f;
        return 0.0f;
    }
    const double n = static_cast<double>(b) - a + 1;
    double si = 0, sy = 0, siy = 0, sii = 0;
    for (int i = a; i <= b; ++i) {
        const double y = v[i];
        si += i;
        sy += y;
        siy += i * y;
        sii += static_cast<double>(i) * i;
    }
    const double den = n * sii - si * si;
    // A single sample makes den zero, so no slope can be computed and 1e10 stands in for it.
    const double m = std::fabs(den) > 1e-6 ? (n * siy - sy * si) / den : 1e10;
    slope = static_cast<float>(m);
    // The offset is derived from the slope after its rounding to float, so the returned pair and
    // the residual below describe the same line.
    offset = static_cast<float>((sy - static_cast<double>(slope) * si) / n);
    double sq = 0;
    for (int i = a; i <= b; ++i) {
        const double r = v[i] - static_cast<double>(slope) * i - offset;
        sq += r * r;
    }
    return static_cast<float>(std::sqrt(sq / n));
}

// Gives the length of the long-lead noise window as a multiple of s. It shrinks by 0.5 with each
// row and column: s = 10 and d = 20 select row 2, column 1, which is 3.5.
float CAutoPick::NoiseWindowFactor(float s, float d)
{
    static const float table[5][3] = {
        {5.0f, 4.5f, 4.0f}, {4.5f, 4.0f, 3.5f}, {4.0f, 3.5f, 3.0f}, {3.5f, 3.0f, 2.5f}, {3.0f, 2.5f, 2.0f},
    };
    // A limit value of s belongs to the next row (5.0 gives row 1), while a limit value of d stays
    // in the lower column (15.0 gives column 0).
    const int row = s < 5.0f ? 0 : s < 9.0f ? 1 : s < 13.0f ? 2 : s < 17.0f ? 3 : 4;
    const int col = d <= 15.0f ? 0 : d <= 30.0f ? 1 : 2;
    return table[row][col];
}

// Slides a window over start..end, fits a line in each position and ranks the positions by
// residual and by steepness. The lowest sum of both ranks wins, so a window must be both calm and
// level to be chosen. Returns the residual of the winner and hands back its bounds and line.
float CAutoPick::FindQuietSegment(const float *wave, int start, int end, float length, int &chosenStart,
                                  int &chosenEnd, float &slope, float &offset)
{
    // Bounds are inclusive, so a window holds len + 1 samples, eight at the least.
    const int len = std::max(7, truncInt(length));
    // The range cannot hold one full window, so all of it is fitted without a search.
    if (end - start < len) {
        chosenStart = start;
        chosenEnd = end;
        return FitLine(wave, start, end, slope, offset);
    }
    // Counts the valid starts from start to end - len. It is at least 1 because shorter ranges
    // have already returned.
    const int positions = end + 1 - len - start;
    int step = 1;
    int windows = positions;
    // Limits the work to 16 fits. With start 0, end 100 and len 20 there are 81 positions, so the
    // step is 5 and the starts run from 0 to 75.
    if (positions > 16) {
        step = positions / 16;
        windows = 16;
    }
    std::vector<int> starts;
    std::vector<float> rms, absSlope, slopes, offsets;
    for (int i = 0; i < windows; ++i) {
        const int a = start + step * i;
        if (a > end - len)
            break;
        float m, o;
        rms.push_back(FitLine(wave, a, a + len, m, o));
        starts.push_back(a);
        absSlope.push_back(std::fabs(m));
        slopes.push_back(m);
        offsets.push_back(o);
    }
    const int w = int(starts.size());
    // The window next to the candidate keeps the last rank in both orderings.
    std::vector<int> rmsRank(size_t(w), w - 1), slopeRank(size_t(w), w - 1);
    // The last window is left out of the sorting, so the others share ranks 0 to w - 2. With a
    // single window both of its ranks are simply 0.
    if (w > 1) {
        const std::vector<float> r(rms.begin(), rms.end() - 1);
        const std::vector<float> sl(absSlope.begin(), absSlope.end() - 1);
        const std::vector<int> byRms = SortRows(r), bySlope = SortRows(sl);
        for (int k = 0; k < w - 1; ++k) {
            rmsRank[size_t(byRms[size_t(k)])] = k;
            slopeRank[size_t(bySlope[size_t(k)])] = k;
        }
    }
    int best = w - 1;
    for (int i = 0; i < w; ++i) {
        const int sum = rmsRank[size_t(i)] + slopeRank[size_t(i)];
        const int bestSum = rmsRank[size_t(best)] + slopeRank[size_t(best)];
        // On equal sums the flatter window wins: ranks 2 and 1 beat ranks 0 and 3, given as
        // residual and slope.
        if (sum < bestSum || (sum == bestSum && slopeRank[size_t(i)] < slopeRank[size_t(best)]))
            best = i;
    }
    chosenStart = starts[size_t(best)];
    chosenEnd = chosenStart + len;
    slope = slopes[size_t(best)];
    offset = offsets[size_t(best)];
    return rms[size_t(best)];
}

// Places a noise window ahead of r, by the length of the lead compared with s, and then measures
// baseline and level in it. Mode 2 allows a sloped baseline, from the quiet search or from one
// line fit; other modes use the plain mean.
CAutoPick::NoiseWindow CAutoPick::SelectNoiseWindow(const float *wave, int mode, float d, int r, int first,
                                                     int last, float s)
{
    NoiseWindow nw;
    // Keeps the lead length below from going negative when r lies before first.
    r = clampInt(r, first, last);
    const int len = r - first;
    int start = first;
    int end;
    bool quiet = false;
    if (len < 31 || static_cast<float>(len) <= 2.0f * s) {
        if (static_cast<float>(len) > 0.667f * s) {
            // A lead longer than s keeps half of s clear before r, a shorter one a third. With
            // first = 100, r = 130 and s = 20 the window ends at 120.
            const int cand = static_cast<float>(len) > s
                                 ? truncInt(static_cast<float>(r) + 0.5f - 0.5f * s)
                                 : r - truncInt(0.333f * s + 0.5f);
            if (cand >= first + 2) {
                end = cand;
                // With 15 or more samples of lead there is room to widen the smallest window from
                // three samples to four.
                if (end == first + 2 && len >= 15)
                    end = first + 3;
            } else {
                end = len > 9 ? first + 2 : std::max(cand, first);
            }
        } else {
            // The lead is too short for a margin taken from s, so the end follows from the lead
            // length in steps: 12 samples give first + 5.
            end = len < 2 ? first : len <= 10 ? first + 3 : len <= 15 ? first + 5 : first + 10;
        }
    } else {
        // For small s half of it would be a very thin margin, so a fixed distance of five samples
        // is kept instead.
        end = s >= 10.0f ? truncInt(static_cast<float>(r) + 0.5f - 0.5f * s) : r - 5;
        // The window extends backwards from end and is cut at first. With r = 200, first = 0, s =
        // 12 and d = 20, end is 194 and the factor 3.5 puts start at 152.
        start = std::max(first, truncInt(static_cast<float>(end) + 0.5f - NoiseWindowFactor(s, d) * s));
        quiet = end - start > 30;
    }
    // Short waves: the window never reaches past the last sample.
    end = std::min(end, last);
    nw.quietSearch = quiet && mode == 2;
    if (nw.quietSearch) {
        // The searched segment is half of s shorter than the range, which leaves it room to slide,
        // but at least 1.5 times s long. A range of 42 with s = 12 gives lambda 3.0, a segment
        // length of 36 and 7 start positions.
        const float lambda = std::max(1.5f, static_cast<float>(end - start) / s - 0.5f);
        nw.level = FindQuietSegment(wave, start, end, lambda * s, nw.start, nw.end, nw.slope, nw.offset);
        return nw;
    }
    nw.start = start;
    nw.end = end;
    // Fewer than 15 samples are too few for a slope worth using, so the baseline is taken as
    // constant.
    if (end - start < 14 || mode != 2) {
        nw.slope = 0.0f;
        // An empty window reports zero level and offset instead of dividing by its count.
        if (end < start) {
            nw.offset = 0.0f;
            nw.level = 0.0f;
            return nw;
        }
        double sum = 0;
        for (int i = start; i <= end; ++i)
            sum += wave[i];
        const double mean = sum / (end - start + 1);
        double sq = 0;
        for (int i = start; i <= end; ++i)
            sq += (wave[i] - mean) * (wave[i] - mean);
        nw.offset = static_cast<float>(mean);
        // Dividing by the full count matches FitLine, so levels from both paths can be compared.
        nw.level = static_cast<float>(std::sqrt(sq / (end - start + 1)));
        return nw;
    }
    nw.level = FitLine(wave, start, end, nw.slope, nw.offset);
    return nw;
}

// Looks for a plateau at the largest |wave| strictly between a and b. p and q become the nearest
// lower samples on either side, or the range ends if there is none. A top at 14..17 gives p = 13,
// q = 18 and true; a single peak gives a distance of 2 and false.
bool CAutoPick::FlatTopExtent(const float *wave, float a, float b, int lastValid, int &p, int &q)
{
    int lo = truncInt(a + 0.5f) + 1;
    int hi = truncInt(b + 0.5f) - 1;
    lo = clampInt(lo, 0, std::max(lastValid, 0));
    hi = clampInt(hi, 0, std::max(lastValid, 0));
    // Bounds too close together collapse to one sample, so wave[lo] can still be read.
    if (hi < lo)
        hi = lo;
    float top = std::fabs(wave[lo]);
    int at = lo;
    // The strict comparison keeps the first of several equal maxima; the search for q then has to
    // step across the rest of the plateau.
    for (int i = lo + 1; i <= hi; ++i)
        if (std::fabs(wave[i]) > top) {
            top = std::fabs(wave[i]);
            at = i;
        }
    p = lo;
    for (int i = at - 1; i >= lo; --i)
        if (std::fabs(wave[i]) < top) {
            p = i;
            break;
        }
    q = hi;
    for (int i = at + 1; i <= hi; ++i)
        if (std::fabs(wave[i]) < top) {
            q = i;
            break;
        }
    return q - p > 3;
}

// Works on the wave minus its baseline. Signs are decided on rounded values, so that residues near
// zero do not count as a swing, while crossings are interpolated. The result comes from the second
// half-wave, the first one, or a search close to r, depending on where the first sign change
// falls.
CAutoPick::PeakInfo CAutoPick::PeakExtent(const float *wave, int last, int r, float slope, float offset,
                                          float s, int polarity)
{
    PeakInfo out;
    if (last < 0)
        return out;
    r = clampInt(r, 0, last);
    auto base = [&](int k) { return wave[k] - slope * static_cast<float>(k) - offset; };
    auto b = [&](int k) { return truncInt(base(k) + 0.5f); };
    auto wanted = [&](int v) { return polarity == 1 ? v >= 1 : polarity == -1 ? v < 0 : v != 0; };
    // The crossing lies between the two samples; a rounded sample next to an unrounded one can put
    // the interpolation elsewhere, so it is held to that interval.
    auto crossing = [&](int j) {
        // With a rounded value of -2 at j and 2 at j - 1, den is -4 and the crossing lies at j -
        // 0.5.
        const float bj = static_cast<float>(b(j));
        const float den = bj - base(j - 1);
        if (den == 0.0f)
            return static_cast<float>(j);
        const float x = static_cast<float>(j) - bj / den;
        return std::min(static_cast<float>(j), std::max(static_cast<float>(j - 1), x));
    };

    int i = std::min(r, last);
    bool found = false;
    // Stopping before last guarantees one sample after i, from which the scan for the sign change
    // can start.
    for (; i < last; ++i)
        if (wanted(b(i))) {
            found = true;
            break;
        }
    // Nothing of the wanted sign follows, so the arrival stays at r, with zero amplitude and s as
    // the width.
    if (!found) {
        out.amplitude = 0.0f;
        out.index = std::min(last, truncInt(0.25f * s + 0.5f) + r);
        out.arrival = static_cast<float>(r);
        out.width = std::max(1.0f, s);
        return out;
    }

    const bool positive = b(i) > 0;
    int peak1 = i;
    int peak1Abs = std::abs(b(i));
    int j = i + 1;
    for (; j <= last; ++j) {
        const int bj = b(j);
        // Zeros do not end the half-wave; it takes a sample of the opposite sign.
        if (bj != 0 && (bj > 0) != positive)
            break;
        if (std::abs(bj) > peak1Abs) {
            peak1Abs = std::abs(bj);
            peak1 = j;
        }
    }

    // Without a sign change, or with the peak more than s behind r, the half-wave gives no usable
    // width.
    bool late = j > last || static_cast<float>(peak1 - r) > s;
    if (!late) {
        const float x1 = crossing(j);
        if (j + 1 < last) {
            int peak2 = j;
            int peak2Abs = std::abs(b(j));
            int k = j + 1;
            bool returned = false;
            for (; k <= last; ++k) {
                const int bk = b(k);
                if (std::abs(bk) > peak2Abs) {
                    peak2Abs = std::abs(bk);
                    peak2 = k;
                }
                if (bk != 0 && (bk > 0) == positive) {
                    returned = true;
                    break;
                }
            }
            const float x2 = returned ? crossing(k) : static_cast<float>(last);
            // A first half-wave that ends within a quarter of s is treated as a remainder before
            // the arrival. With r = 100, s = 20, x1 = 103 and x2 = 113 the arrival is 103 and the
            // width 20. With x1 = 110 and x2 = 120 the arrival stays 100 and the width spans both
            // half-waves.
            if (x1 - static_cast<float>(r) <= 0.25f * s) {
                out.arrival = x1;
                out.width = 2.0f * (x2 - x1);
                out.amplitude = static_cast<float>(peak2Abs);
                out.index = peak2;
            } else {
                out.arrival = static_cast<float>(r);
                out.width = x2 - static_cast<float>(r);
                out.amplitude = static_cast<float>(peak1Abs);
                out.index = peak1;
            }
        } else {
            // Too few samples follow the crossing to measure a second half-wave, so s serves as
            // the width and the peak is sought within 0.375 s of r.
            if (x1 - static_cast<float>(r) <= 0.25f * s) {
                out.arrival = x1;
                out.width = s;
                const int to = std::min(last, truncInt(static_cast<float>(r) + 0.375f * s + 0.5f));
                float best = -1.0f;
                int at = peak1;
                for (int k = r + 1; k <= to; ++k)
                    if (std::fabs(base(k)) > best) {
                        best = std::fabs(base(k));
                        at = k;
                    }
                out.amplitude = best < 0.0f ? static_cast<float>(peak1Abs) : best;
                out.index = at;
            } else {
                out.arrival = static_cast<float>(r);
                out.width = 2.0f * (x1 - static_cast<float>(r));
                out.amplitude = static_cast<float>(peak1Abs);
                out.index = peak1;
            }
        }
    } else {
        const int kEnd = std::min(last, truncInt(0.5f * s + 0.5f + static_cast<float>(r)));
        float best;
        int at = r;
        // The extreme is sought with its sign when r already has the wanted one, so the amplitude
        // from the negative branch is negative.
        if (polarity == 1 && b(r) >= 1) {
            best = -1e10f;
            for (int k = r; k <= kEnd; ++k)
                if (base(k) > best) {
                    best = base(k);
                    at = k;
                }
        } else if (polarity == -1 && b(r) < 0) {
            best = 1e10f;
            for (int k = r; k <= kEnd; ++k)
                if (base(k) < best) {
                    best = base(k);
                    at = k;
                }
        } else {
            best = -1.0f;
            for (int k = r; k <= kEnd; ++k)
                if (std::fabs(wave[k]) > best) {
                    best = std::fabs(wave[k]);
                    at = k;
                }
        }
        out.amplitude = best;
        out.index = at;
        int p = r, q = r;
        FlatTopExtent(wave, static_cast<float>(r), static_cast<float>(kEnd), last, p, q);
        // From r to the middle of the top is taken as a quarter of the width: p = 104 and q = 106
        // with r = 100 give 20.
        out.width = ((static_cast<float>(p) + static_cast<float>(q)) / 2.0f - static_cast<float>(r)) * 4.0f;
        out.arrival = static_cast<float>(r);
    }
    if (out.width < 1.0f)
        out.width = 1.0f;
    return out;
}

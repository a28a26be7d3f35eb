// Measurement of the candidate half-waves around the onset candidate and the table-driven choice of
// the half-wave that starts the echo.

#include "algorithms/pick/AutoPick.h"
#include "algorithms/pick/PickMath.h"

#include <algorithm>
#include <cmath>

using pickmath::clampInt;
using pickmath::isMissing;
using pickmath::truncInt;

namespace {

// Bound slots of candidate f: start in boundB, end in boundA.
int startSlot(int f) { return f <= 0 ? 4 + f : 5 + f; }
// Candidates -2 to 2 end in slots 3, 4, 6, 7, 8 and start in 2, 3, 4, 6, 7. Slot 5 is left out of
// both sequences; its boundA entry takes the refined end of candidate 0.
int endSlot(int f) { return f < 0 ? 5 + f : 6 + f; }

bool present(float bound, float tolerance) { return !isMissing(bound, tolerance); }

// The zero width is what makes the candidate absent for Selection::present. Its amplitude and peak
// index keep their old values.
void clearCandidate(PickResult &rec, int f)
{
    rec.boundB[startSlot(f)] = CAutoPick::kMissingF;
    rec.boundA[endSlot(f)] = CAutoPick::kMissingF;
    rec.width[4 + f] = 0.0f;
}

void clearBeforeCandidates(PickResult &rec)
{
    clearCandidate(rec, -1);
    clearCandidate(rec, -2);
}

} // namespace

// Returns the signed sample at the peak, unlike the amplitude entry, which MaxAbsIndex fills
// without a sign. A missing peak reads as 0, which passes the sign test but not an amplitude test
// against a positive level.
float CAutoPick::Selection::value(int f) const
{
    const int k = record.peakIndex[4 + f];
    if (!y || k < L || k > J)
        return 0.0f;
    return y[k];
}

// Width alone decides, so pruned candidates and a weak candidate 0 count as absent even though a
// peak was stored for them.
bool CAutoPick::Selection::present(int f) const
{
    return std::fabs(width(f)) > 1e-7f;
}

// Clips a..b to the valid range and reports the first of equal maxima. An empty range leaves index
// at kMissing and returns 0, so callers have to check the index before using it.
float CAutoPick::MaxAbsIndex(const float *y, int L, int J, int a, int b, int &index)
{
    a = std::max(a, L);
    b = std::min(b, J);
    index = kMissing;
    float best = -1.0f;
    for (int i = a; i <= b; ++i)
        if (std::fabs(y[i]) > best) {
            best = std::fabs(y[i]);
            index = i;
        }
    return best < 0.0f ? 0.0f : best;
}

// Slides short lines along both flanks of |y| and extends them to zero. The start moves to the
// latest zero point and the end to the earliest, so slow tails are cut off and the half-wave can
// only become narrower. The return value grades the new width against half of s; the caller
// discards the new bounds if it is negative.
int CAutoPick::RefineHalfWaveBounds(const float *y, int L, int J, float s, float start, float end, int pk,
                                    float &newStart, float &newEnd)
{
    const float hp = 0.5f * s;
    newStart = start;
    newEnd = end;
    // The line length grows with s but stays at 4 or more: s = 20 gives 4 and s = 30 gives 6.
    const int l4 = std::max(4, truncInt(hp / 2.5f + 0.5f));
    const int t0 = std::max(L, truncInt(start + 1.0f));
    const int tEnd = std::min(J, truncInt(end));
    auto m = [&](int t) { return std::fabs(y[t]); };
    // A line position is counted one sample before the sample it belongs to.
    auto pos = [](int t) { return static_cast<double>(t - 1); };
    float bestStart = newStart, bestEnd = newEnd;
    // A peak outside the range leaves the bounds as they were, and the width is still graded
    // below.
    if (pk >= t0 && pk <= J) {
        if (l4 == 4) {
            if (static_cast<float>(pk) - (start + 1.0f) > 4.0f && pk - 4 >= t0) {
                double sum = m(t0) + m(t0 + 1) + m(t0 + 2) + m(t0 + 3);
                for (int i = t0; i <= pk - 4; ++i) {
                    if (i > t0)
                        sum += m(i + 3) - m(i - 1);
                    // Four samples are handled without a full fit: the slope comes from the outer
                    // two, and the running sum supplies the mean.
                    const double k = (m(i + 3) - m(i)) / 3.0;
                    if (k > 1e-10) {
                        // The line passes through the mean at the centre of the window. Values 2,
                        // 4, 6, 8 from i = 11 have their centre at 11.5, mean 5 and slope 2, so
                        // zero is reached at 9.
                        const float z = static_cast<float>((pos(i) + 1.5) - (sum / 4.0) / k);
                        if (z > bestStart)
                            bestStart = z;
                    }
                }
            }
            if (end - static_cast<float>(pk) > 4.0f && pk + 4 <= tEnd) {
                double sum = 0;
                for (int i = pk + 1; i <= pk + 4; ++i)
                    sum += m(i);
                bool firstEnd = true;
                for (int i = pk + 4; i <= tEnd; ++i) {
                    // The first window is already summed in full, so the exchange of samples
                    // starts with the second.
                    if (!firstEnd)
                        sum += m(i) - m(i - 4);
                    firstEnd = false;
                    const double k = (m(i) - m(i - 3)) / 3.0;
                    // On the falling side a line has to descend, and the earliest zero point is
                    // kept.
                    if (k < -1e-10) {
                        const float z = static_cast<float>((pos(i) - 1.5) - (sum / 4.0) / k);
                        if (z < bestEnd)
                            bestEnd = z;
                    }
                }
            }
        } else {
            // Longer lines use a least-squares fit over l4 + 1 samples, with the same shifted
            // positions as the four-sample case, so both give comparable zero points.
            auto fit = [&](int a, int b, double &slope, double &offset) {
                double n = b - a + 1, si = 0, sy = 0, siy = 0, sii = 0;
                for (int t = a; t <= b; ++t) {
                    const double x = pos(t), v = m(t);
                    si += x;
                    sy += v;
                    siy += x * v;
                    sii += x * x;
                }
                const double den = n * sii - si * si;
                slope = std::fabs(den) > 1e-6 ? (n * siy - sy * si) / den : 1e10;
                offset = (sy - slope * si) / n;
            };
            for (int t = t0; t <= pk - l4; ++t) {
                double slope, offset;
                fit(t, t + l4, slope, offset);
                if (slope > 1e-10) {
                    const float z = static_cast<float>(-offset / slope);
                    if (z > bestStart)
                        bestStart = z;
                }
            }
            for (int i = std::max(pk + l4, t0 + l4); i <= tEnd; ++i) {
                double slope, offset;
                fit(i - l4, i, slope, offset);
                if (slope < -1e-10) {
                    const float z = static_cast<float>(-offset / slope);
                    if (z < bestEnd)
                        bestEnd = z;
                }
            }
        }
    }
    newStart = std::max(bestStart, start);
    newEnd = std::min(bestEnd, end);
    const float w = newEnd - newStart;
    // With s = 20 a width between 6.6 and 15 earns 2, and one between 5 and 20 earns 1.
    if (0.66f * hp < w && w < 1.5f * hp)
        return 2;
    if (0.5f * hp < w && w < 2.0f * hp)
        return 1;
    // Neither range fits. As the new width cannot exceed the old one, this holds when nothing was
    // narrowed, and then there is nothing to take over. A half-wave that was narrowed returns 0
    // and is still accepted.
    if ((end - start - hp) / hp <= (w - hp) / hp)
        return -1;
    return 0;
}

// Fills peak, amplitude and width for the candidates that the scan delimited, then drops
// candidates cut off by a wide gap. Bounds may be refined first, so the gaps are measured between
// the refined half-waves.
void CAutoPick::MeasureCandidates(const float *y, int L, int J, float s, float level, int /*polarity*/,
                                  PickResult &rec)
{
    // The largest gap that still counts as continuous. It is a larger share of s for small s: 12
    // gives 4, 20 gives 5 and 40 gives 8.
    const float wm = s > 33.0f ? s / 5.0f : (s >= 16.0f ? 0.25f * s : s / 3.0f);
    int bc = rec.beforeCount;
    const int ac = rec.afterCount;

    auto measure = [&](int f) {
        const int bs = startSlot(f), es = endSlot(f);
        const float start = rec.boundB[bs], end = rec.boundA[es];
        const int a = truncInt(start + 0.5f) + 1, b = truncInt(end + 0.5f);
        int idx;
        rec.amplitude[4 + f] = MaxAbsIndex(y, L, J, a, b, idx);
        rec.peakIndex[4 + f] = idx;
        // A weak candidate 0 keeps its peak but gets no width, so the selection treats it as
        // absent.
        rec.width[4 + f] = (f == 0 && rec.weak) ? 0.0f : end - start;
        // Refining needs enough samples for the sliding lines, so short waves and narrow
        // half-waves keep their crossings as bounds.
        if ((f != 0 || !rec.weak) && s > 10.0f && static_cast<float>(b - a) > 0.5f * s && idx != kMissing) {
            float ns, ne;
            if (RefineHalfWaveBounds(y, L, J, s, start, end, idx, ns, ne) >= 0) {
                rec.boundB[bs] = ns;
                // Candidate 0 keeps its unrefined end; the refined one goes beside it.
                rec.boundA[f == 0 ? 5 : es] = ne;
                rec.width[4 + f] = ne - ns;
            }
        }
    };
    // beforeCount includes the start of candidate 0, so 2 means that only candidate -1 exists and
    // 3 that -2 does as well.
    if (bc >= 2)
        for (int f = -1; f >= 1 - bc && f >= -2; --f)
            measure(f);
    // Candidate 0 needs a crossing on each side, one from either walk.
    if (bc > 0 && ac > 0)
        measure(0);
    // afterCount includes the end of candidate 0, so candidate 1 needs a count of 2 and candidate
    // 2 a count of 3.
    for (int f = std::min(ac - 1, 2); f >= 1; --f)
        measure(f);

    // Gap pruning: a stretch of non-qualifying half-waves before a strong one ends the echo's lead.
    auto width0 = [&]() -> float & { return rec.width[4]; };
    if (ac >= 2) {
        for (int j = std::min(ac - 1, 2); j >= 1; --j) {
            // These are the end of candidate j - 1 and the start of candidate j, so b - a is the
            // skipped stretch between them.
            const float a = rec.boundA[5 + j], b = rec.boundB[5 + j];
            if (!(present(a, 1e-7f) && present(b, 1e-7f) && b - a > wm))
                continue;
            if (j == 1 && !(width0() > 0.0f))
                break;
            // With small amplitudes on both sides of the gap, what lies before it is taken as
            // noise: candidate j becomes the earliest one left. With a level of 10 this needs less
            // than 40 after the gap and less than 20 before it. The return skips the check of the
            // earlier side, where nothing remains.
            if (rec.amplitude[4 + j] < 4.0f * level && rec.amplitude[4 + j - 1] < 2.0f * level) {
                rec.boundA[5 + j] = kMissingF;
                for (int k = j - 1; k >= 1; --k)
                    clearCandidate(rec, k);
                width0() = 0.0f;
                for (int slot = 2; slot <= 4; ++slot)
                    rec.boundA[slot] = rec.boundB[slot] = kMissingF;
                rec.width[2] = rec.width[3] = 0.0f;
                rec.beforeCount = bc;
                return;
            }
        }
    } else if (ac == 1 && bc > 0) {
        // Nothing qualifies after candidate 0. If it is sound and a wide gap separates it from
        // candidate -1, the earlier candidates are dropped and it stands alone.
        if (!rec.weak) {
            if (present(rec.boundB[4], 1e-5f) && present(rec.boundA[4], 1e-5f)
                && rec.boundB[4] - rec.boundA[4] > wm) {
                rec.boundA[4] = kMissingF;
                if (bc >= 2) {
                    clearBeforeCandidates(rec);
                    bc = 0;
                }
                rec.beforeCount = bc;
                return;
            }
        } else if (!present(rec.boundB[6], 1e-5f) || !present(rec.boundA[4], 1e-5f)
                   || rec.boundB[6] - rec.boundA[4] > wm) {
            // Candidate 0 is weak and has no qualifying successor, so it goes together with the
            // earlier ones. SelectCandidate then finds nothing, and RefinePick turns to
            // FallbackHalfWave.
            rec.boundA[6] = rec.boundB[4] = rec.boundA[4] = kMissingF;
            width0() = 0.0f;
            if (bc >= 2) {
                clearBeforeCandidates(rec);
                bc = 0;
            }
            rec.beforeCount = bc;
            return;
        }
    }
    if (bc >= 2) {
        // Checks the gaps backwards from candidate 0. The first wide one removes candidate i and
        // those before it: i = -1 clears slots 3 and 2 and both widths. Nothing further back is
        // left to test, hence the break.
        for (int i = -1; i >= 1 - bc && i >= -2; --i) {
            const float a = rec.boundA[5 + i], b = rec.boundB[5 + i];
            if (present(a, 1e-6f) && present(b, 1e-6f) && b - a > wm) {
                rec.boundA[5 + i] = kMissingF;
                for (int slot = 4 + i; slot >= 2; --slot)
                    rec.boundA[slot] = rec.boundB[slot] = kMissingF;
                for (int k = i; k >= -2; --k)
                    rec.width[4 + k] = 0.0f;
                break;
            }
        }
    }
    rec.beforeCount = bc;
}

// A higher grade selects lower amplitude limits in CandidateThresholds. The limits belong to the
// higher grade, so 40 gives 2 and 20 gives 3.
int CAutoPick::DynamicGrade(float d)
{
    return d > 40.0f ? 1 : (d > 20.0f ? 2 : 3);
}

// dg selects five amplitude limits as multiples of the level, and wg four pairs of width limits as
// multiples of half of s. Both become more tolerant with a rising grade; in the last width row the
// upper limit of 100 hardly restricts anything.
CAutoPick::Thresholds CAutoPick::CandidateThresholds(int dg, int wg)
{
    static const float k[3][5] = {
        {5.0f, 4.0f, 3.0f, 2.0f, 1.0f}, {4.0f, 2.7f, 1.8f, 1.2f, 0.8f}, {3.0f, 2.0f, 1.4f, 0.9f, 0.6f},
    };
    static const float lo[3][4] = {{0.0f, 0.5f, 0.55f, 0.6f}, {0.0f, 0.0f, 0.0f, 0.6f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    static const float hi[3][4] = {
        {2.0f, 1.82f, 1.67f, 1.5f}, {100.0f, 100.0f, 1.67f, 1.5f}, {100.0f, 100.0f, 100.0f, 100.0f},
    };
    // Callers relax a test by adding 1 or 2 to a grade. The clamp lets them do so without
    // checking, since anything above 3 uses the last row.
    const int dr = clampInt(dg, 1, 3) - 1;
    const int wr = clampInt(wg, 1, 3) - 1;
    Thresholds t;
    for (int i = 0; i < 5; ++i)
        t.k[i] = k[dr][i];
    for (int i = 0; i < 4; ++i) {
        t.low[i] = lo[wr][i];
        t.high[i] = hi[wr][i];
    }
    return t;
}

// Trades amplitude against width: the stronger the peak, the more its width may differ from half
// of s. With both grades 1, level 10 and s = 20, an amplitude of 35 is accepted at width 16,
// inside the 5.5 to 16.7 of tier 2. At width 17 it is refused, because the wider tier 1 asks for
// more than 40.
CAutoPick::Acceptance CAutoPick::CandidateAcceptable(float v, float w, int polarity, float level, float s,
                                                     const Thresholds &t)
{
    const float hp = 0.5f * s;
    const float av = std::fabs(v);
    auto inTier = [&](int tier) { return t.low[tier] * hp < w && w < t.high[tier] * hp; };
    Acceptance r;
    // A value of exactly zero has the right sign for either polarity, and polarity 0 accepts any
    // sign.
    r.signOk = polarity == 1 ? v >= 0.0f : (polarity == -1 ? v <= 0.0f : true);
    r.amplitudeOk = av > t.k[4] * level;
    r.widthOk = inTier(0);
    // Kept apart from the sign so that CheckThreeOf can recognise a strong half-wave that merely
    // swings the other way.
    r.acceptedApartFromSign = r.amplitudeOk && r.widthOk
                              && ((av > t.k[0] * level && inTier(0)) || (av > t.k[1] * level && inTier(1))
                                  || (av > t.k[2] * level && inTier(2))
                                  || (av > t.k[3] * level && inTier(3)));
    r.accepted = r.acceptedApartFromSign && r.signOk;
    return r;
}

// Returns the standard deviation of the positive widths divided by their mean; a zero stands for
// no candidate. Widths 8, 0 and 12 have mean 10 and deviation 2, which gives 0.2.
float CAutoPick::WidthVariation(float x, float y, float z)
{
    double sum = 0;
    int n = 0;
    if (x > 0) {
        sum += x;
        ++n;
    }
    if (y > 0) {
        sum += y;
        ++n;
    }
    if (z > 0) {
        sum += z;
        ++n;
    }
    // One width has no spread. The negative value lies below every limit used by the callers, so
    // it counts as perfectly even.
    if (n < 2)
        return -999.0f;
    const double mean = sum / n;
    double var = 0;
    if (std::fabs(x) > 1e-6f)
        var += (x - mean) * (x - mean);
    if (std::fabs(y) > 1e-6f)
        var += (y - mean) * (y - mean);
    if (std::fabs(z) > 1e-7f)
        var += (z - mean) * (z - mean);
    var /= n;
    return static_cast<float>(std::sqrt(var) / mean);
}

namespace {

CAutoPick::Acceptance testCandidate(const CAutoPick::Selection &sel, int f, int dg, int wg)
{
    return CAutoPick::CandidateAcceptable(sel.value(f), sel.width(f), sel.polarity, sel.level, sel.period,
                                          CAutoPick::CandidateThresholds(dg, wg));
}

} // namespace

// A lone candidate is tested with the most tolerant grades, as there is no neighbour to compare it
// with. It returns the candidate number itself, whereas the pair and triple checks return a
// position.
int CAutoPick::CheckOneCandidate(const Selection &sel, int f)
{
    return testCandidate(sel, f, 3, 3).accepted ? f : kNone;
}

int CAutoPick::CheckPairOfCandidates(const Selection &sel, int f)
{
    // A weak candidate 0 is skipped, so -1 is then paired with 1.
    return CheckPairOf(sel, f, (f == -1 && sel.record.weak) ? 1 : f + 1);
}

// Decides which of two half-waves starts the echo. The result is a position, 1 for first and 2 for
// second, which SelectCandidate converts to a candidate number.
int CAutoPick::CheckPairOf(const Selection &sel, int first, int second)
{
    if (first < -2 || second > 2 || second <= first)
        return kNone;
    const float lv = sel.level, d = sel.dynamicRange;
    const float var = WidthVariation(sel.width(first), 0.0f, sel.width(second));
    // Similar widths suggest one regular oscillation, so the width limits are relaxed as the
    // variation falls. Grade 4 uses the same row as 3.
    const int wg = var < 0.15f ? 4 : var < 0.2f ? 3 : var < 0.25f ? 2 : 1;
    const int dg = DynamicGrade(d);
    const Acceptance t1 = testCandidate(sel, first, dg, wg);
    const Acceptance t2 = testCandidate(sel, second, dg, wg);
    const float a1 = std::fabs(sel.value(first)), a2v = sel.value(second), a2 = std::fabs(a2v);

    if (!t1.accepted && t2.accepted)
        return 2;
    if (t1.accepted && t2.accepted) {
        // With a known polarity the earlier of two accepted candidates wins. Without one, it can
        // still lose to a much larger successor.
        if (sel.polarity != 0)
            return 1;
        if (d > 40.0f && a1 < 2.0f * lv && a2v < 0.2f && a2 > 5.0f * a1)
            return 2;
        // With level 10, d = 80, a1 = 20 and a2 = 150 the first is below 30 and the second above
        // 140, so the first is passed over as a precursor.
        if (d > 70.0f && a1 < 3.0f * lv && a2 > 7.0f * a1)
            return 2;
        return 1;
    }
    if (!t1.accepted && !t2.accepted) {
        // A candidate of the wrong sign cannot be rescued by relaxed grades, so only the other one
        // is tested again, at the most tolerant setting.
        if (!t1.signOk) {
            if (!t2.signOk)
                return kNone;
            return testCandidate(sel, second, 3, 3).accepted ? 2 : kNone;
        }
        if (!t2.signOk)
            return testCandidate(sel, first, 3, 3).accepted ? 1 : kNone;
        // Both have the right sign but fail, so the grades are relaxed by one step and then by
        // two. The first candidate is asked before the second in the last step, which favours the
        // earlier onset.
        const Acceptance r1 = testCandidate(sel, first, dg + 1, wg + 1);
        const Acceptance r2 = testCandidate(sel, second, dg + 1, wg + 1);
        if (!r1.accepted && r2.accepted)
            return 2;
        if (r1.accepted && r2.accepted) {
            if (d > 40.0f && a1 < 2.0f * lv && a2 > 5.0f * a1)
                return 2;
            if (d > 70.0f && a1 < 3.0f * lv && a2 > 7.0f * a1)
                return 2;
            return 1;
        }
        if (r1.accepted)
            return 1;
        if (testCandidate(sel, first, dg + 2, wg + 2).accepted)
            return 1;
        if (testCandidate(sel, second, dg + 2, wg + 2).accepted)
            return 2;
        return kNone;
    }
    return 1;
}

int CAutoPick::CheckThreeCandidates(const Selection &sel, int f)
{
    // For f = -2 the third member is candidate 0, or candidate 1 if 0 is weak.
    return CheckThreeOf(sel, f, f + 1, (f == -2 && sel.record.weak) ? 1 : f + 2);
}

// Extends the pair decision to three half-waves. Results 1, 2 and 3 stand for c0, c1 and c2. If
// all three pass, the amplitudes decide; otherwise the pattern of signs determines which of them
// are tested again and how tolerantly.
int CAutoPick::CheckThreeOf(const Selection &sel, int c0, int c1, int c2)
{
    if (c0 < -2 || c2 > 2 || !(c0 < c1 && c1 < c2))
        return kNone;
    const float lv = sel.level, d = sel.dynamicRange;
    const float var = WidthVariation(sel.width(c0), sel.width(c1), sel.width(c2));
    const int wg = var < 0.15f ? 3 : var < 0.25f ? 2 : 1;
    const int dg = DynamicGrade(d);
    const Acceptance t0 = testCandidate(sel, c0, dg, wg);
    const Acceptance t1 = testCandidate(sel, c1, dg, wg);
    const Acceptance t2 = testCandidate(sel, c2, dg, wg);
    const float v0 = sel.value(c0), v1 = sel.value(c1), v2 = sel.value(c2);
    const float a0 = std::fabs(v0), a1 = std::fabs(v1), a2 = std::fabs(v2);

    if (t0.accepted && t1.accepted && t2.accepted) {
        // The first candidate is judged at 70 percent of its amplitude, so it needs a clear margin
        // to win outright. With d = 60 and level 10 an amplitude of 40 counts as 28 and wins
        // against the limit of 25. One of 25 counts as 17.5 and loses if the later two exceed 70
        // and 90.
        const float a0s = a0 * 0.7f;
        const bool strongLater = a1 > 7.0f * lv && a2 > 9.0f * lv;
        if (d > 50.0f) {
            if (a0s < 2.0f * lv && strongLater)
                return 2;
            if (a0s >= 2.5f * lv)
                return 1;
        } else if (d > 30.0f) {
            if (a0s < 1.75f * lv && strongLater)
                return 2;
            if (a0s >= 2.0f * lv)
                return 1;
        } else if (d > 15.0f) {
            if (a0s < 1.2f * lv && strongLater)
                return 2;
            if (a0s >= 1.5f * lv)
                return 1;
        } else {
            return 0;
        }
        // The first candidate falls between the two limits. It keeps its place unless both later
        // ones exceed ten times the level.
        return (a1 > 10.0f * lv && a2 > 10.0f * lv) ? 2 : 1;
    }

    bool firstSignOk = t0.signOk;
    if (firstSignOk) {
        // Alternating signs and even widths mark a regular oscillation. A first half-wave that is
        // small beside the next two is then taken as noise ahead of it, and the second one is
        // returned.
        if (t1.accepted && t2.accepted && v0 * v1 < 0.0f && v1 * v2 < 0.0f && var < 0.2f) {
            if (a0 < 3.0f * lv && a1 > 10.0f * lv && a2 > 10.0f * lv)
                return 2;
            if (d > 50.0f && a0 < 2.5f * lv && a1 > 5.0f * lv && a2 > 7.0f * lv)
                return 2;
            if (var < 0.15f && d > 35.0f && a0 < 1.5f * lv && a1 > 5.0f * lv && a2 > 7.0f * lv)
                return 2;
            // The first half-wave was not small enough to be skipped, so it gets one more chance
            // with lower amplitude limits.
            const Acceptance retest = testCandidate(sel, c0, dg + 1, wg);
            if (retest.accepted)
                return 1;
            if (!retest.signOk)
                firstSignOk = false;
        }
    }
    if (firstSignOk) {
        if (!t1.signOk && t2.signOk) {
            // The middle half-wave swings the other way, as in a normal oscillation. It counts as
            // strong above the level if it passed apart from its sign, and above twice the level
            // if it did not.
            const float o = t1.acceptedApartFromSign ? 1.0f : 2.0f;
            if (a1 > o * lv) {
                // The first's size is judged by its amplitude entry, which carries no sign; it is
                // given the sign looked for, so that a falling echo is judged as its rising mirror.
                const float entry = sel.polarity < 0 ? -sel.amplitude(c0) : sel.amplitude(c0);
                const Acceptance byEntry = CandidateAcceptable(entry, sel.width(c0), sel.polarity, lv,
                                                               sel.period, CandidateThresholds(3, 2));
                if (byEntry.accepted)
                    return 1;
                if (t2.accepted)
                    return 3;
                return testCandidate(sel, c2, 3, 1).accepted ? 3 : kNone;
            }
            // The middle half-wave is weak, so the first is probably detached from the echo, and
            // the third is tried before it.
            if (t2.accepted)
                return 3;
            if (testCandidate(sel, c2, 3, 2).accepted)
                return 3;
            return testCandidate(sel, c0, 3, 2).accepted ? 1 : kNone;
        }
        if (!t1.signOk && !t2.signOk)
            return testCandidate(sel, c0, 3, 3).accepted ? 1 : kNone;
        // All three have the right sign, but not all passed. An accepted middle one wins at once;
        // after that the limits are relaxed in rounds, and in the later rounds the earlier
        // candidate is asked first.
        if (t1.signOk && t2.signOk) {
            if (t1.accepted)
                return 2;
            if (testCandidate(sel, c2, 1, 1).accepted)
                return 3;
            if (testCandidate(sel, c0, 2, 2).accepted)
                return 1;
            if (testCandidate(sel, c1, 2, 2).accepted)
                return 2;
            if (testCandidate(sel, c2, 2, 2).accepted)
                return 3;
            if (testCandidate(sel, c0, 3, 3).accepted)
                return 1;
            if (!testCandidate(sel, c1, 3, 3).accepted)
                return testCandidate(sel, c2, 3, 3).accepted ? 3 : kNone;
            return 2;
        }
        const int r = CheckPairOfCandidates(sel, -1);
        return r == 1 ? 1 : (r == 2 ? 2 : kNone);
    }
    if (t1.signOk && t2.signOk) {
        const int r = CheckPairOfCandidates(sel, 0);
        return r == 1 ? 2 : (r == 2 ? 3 : kNone);
    }
    // Only one candidate of the right sign is left, so it has to pass the most tolerant test
    // alone.
    if (t1.signOk)
        return testCandidate(sel, c1, 3, 3).accepted ? 2 : kNone;
    if (t2.signOk)
        return testCandidate(sel, c2, 3, 3).accepted ? 3 : kNone;
    return kNone;
}

// Looks at which candidates are present, runs the triple, pair or single check on suitable ones
// and converts the position found into a candidate number from -2 to 2. kNone makes RefinePick use
// its fallback search.
int CAutoPick::SelectCandidate(const Selection &sel)
{
    const PickResult &rec = sel.record;
    auto P = [&](int f) { return sel.present(f); };
    const float w0 = std::fabs(sel.width(0));
    const float lv = sel.level;
    // Lets kNone through untouched, so the arithmetic that converts positions is not applied to
    // it.
    auto map = [](int r, auto fn) { return r == kNone ? kNone : fn(r); };
    auto three = [&](int g) { return CheckThreeCandidates(sel, g); };
    auto pair = [&](int g) { return CheckPairOfCandidates(sel, g); };
    // Where candidate 0 is missing the results are read as candidates g, then the ones after 0;
    // the test is run on those same candidates.
    auto threeWithout0 = [&](int g) { return g == -1 ? CheckThreeOf(sel, -1, 1, 2) : CheckThreeOf(sel, -2, -1, 1); };
    // True when the refined end of candidate 0 lies within the first third of its unrefined
    // length. With start 10, refined end 18 and unrefined end 40, 9.99 exceeds 8.
    const bool shortStart = 0.333f * (rec.boundA[6] - rec.boundB[4]) > (rec.boundA[5] - rec.boundB[4]);

    int result = kNone;
    bool beforePair = false, zero = P(0), toStep4 = false;
    if (P(-2) && P(-1)) {
        if (w0 > 1e-8f && P(1)) {
            // Four candidates in a row are available but a check takes three. It begins at -2 when
            // that one is strong, when candidate 0 was cut short, or when the later three are less
            // even in width; otherwise it begins at -1.
            const bool early = shortStart || sel.amplitude(-2) > 2.0f * lv
                               || (WidthVariation(sel.width(-1), sel.width(0), sel.width(1))
                                       > WidthVariation(sel.width(-2), sel.width(-1), sel.width(0))
                                   && sel.amplitude(-2) > 0.8f * lv);
            const int g = early ? -2 : -1;
            result = map(three(g), [g](int r) { return g + r - 1; });
        } else if (w0 < 1e-6f && P(1) && P(2)) {
            // The triple is -1, 1, 2, so positions 1, 2, 3 become those numbers: below 2 the shift
            // is 2, above it 1, because 0 is left out. For the triple -2, -1, 1 in the other
            // branch only position 3 needs special treatment.
            if (sel.dynamicRange >= 10.0f || !shortStart)
                result = map(threeWithout0(-1), [](int r) { return r < 2 ? r - 2 : r - 1; });
            else
                result = map(threeWithout0(-2), [](int r) { return r == 3 ? 1 : r - 3; });
        } else if (P(0) && !P(1)) {
            result = map(three(-2), [](int r) { return r - 3; });
        } else if (!P(0) && !P(1)) {
            // Just the two earlier candidates exist, so the decision is left to the pair check
            // below.
            beforePair = true;
            zero = false;
            toStep4 = true;
        } else {
            result = map(threeWithout0(-2), [](int r) { return r == 3 ? 1 : r - 3; });
        }
    } else if (P(-2)) {
        beforePair = false;
        toStep4 = true;
    } else {
        beforePair = P(-1);
        if (P(-1) && P(0) && P(1))
            result = map(three(-1), [](int r) { return r - 2; });
        else if (P(-1) && w0 < 1e-6f && P(1) && P(2))
            result = map(threeWithout0(-1), [](int r) { return r < 2 ? r - 2 : r - 1; });
        else
            toStep4 = true;
    }

    // No triple was chosen above. The combinations are tried from larger to smaller: three from
    // candidate 0, then pairs, then a single one.
    if (toStep4) {
        bool single = false;
        if (zero && P(1) && P(2)) {
            result = map(three(0), [](int r) { return r - 1; });
        } else if (P(-2) && beforePair) {
            // Position 1 becomes candidate -2 and position 2 becomes -1.
            result = map(pair(-2), [](int r) { return r - 3; });
        } else if (!P(-2) && beforePair) {
            if (zero)
                result = map(pair(-1), [](int r) { return r - 2; });
            else if (w0 < 1e-5f && P(1))
                result = map(CheckPairOf(sel, -1, 1), [](int r) { return r == 2 ? 1 : r - 2; });
            else
                single = true;
        } else if (zero && P(1)) {
            result = map(pair(0), [](int r) { return r - 1; });
        } else if (!zero && P(1) && P(2)) {
            result = map(pair(1), [](int r) { return r; });
        } else {
            single = true;
        }
        // The earliest candidate present is tested alone; if it fails, later ones are not tried.
        if (single) {
            if (P(-2))
                result = CheckOneCandidate(sel, -2);
            else if (beforePair)
                result = CheckOneCandidate(sel, -1);
            else if (zero)
                result = CheckOneCandidate(sel, 0);
            else if (P(1))
                result = CheckOneCandidate(sel, 1);
            else if (P(2))
                result = CheckOneCandidate(sel, 2);
            else
                result = kNone;
        }
    }
    // RefinePick indexes its slot tables with f + 2, so a number outside -2 to 2 must not get
    // through.
    if (result < -2 || result > 2)
        return kNone;
    return result;
}

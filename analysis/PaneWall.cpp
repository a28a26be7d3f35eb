// The hole-wall line of a pane: wall times from indices, shifts, smoothing, automatic and local
// tracing from a pressed point, and the re-pick near the current line. Every index stays inside
// m_nMinIndex .. m_nSampleImage - 1 and inside the trace.
#include "analysis/ChannelPane.h"

#include "core/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// A search covers up to 71 samples, 35 on each side of its start and the start itself, and fewer
// near the ends of a trace.
constexpr int kSearchHalf = 35;
constexpr int kEnergyHalf = 7;
} // namespace

// The index and time arrays must each hold one entry per trace; the tracing methods index them by
// trace without further checks once this holds.
bool CChannelPane::WallReady() const
{
    const size_t T = size_t(std::max(m_nDepth, 0));
    return m_nDepth > 0 && m_nSamples > 0 && m_pWallIndex.size() == T && m_pWallTime.size() == T
           && HasTraces();
}

// Time is index x interval + delay - zero time. Shifting and smoothing change indices only, so the
// times are stale until this runs.
void CChannelPane::WallToTime()
{
    if (m_pWallTime.size() != m_pWallIndex.size())
        return;
    for (size_t i = 0; i < m_pWallIndex.size(); ++i)
        m_pWallTime[i] = float(m_pWallIndex[i]) * m_fInterval + m_fDelay - m_fZeroTime;
}

void CChannelPane::ShiftWallOut()
{
    // The test against INT32_MAX keeps w + 1 from overflowing a signed integer before KeepLowFirst
    // limits the result.
    for (qint32 &w : m_pWallIndex)
        w = KeepLowFirst(w < INT32_MAX ? w + 1 : w);
}

void CChannelPane::ShiftWallIn()
{
    for (qint32 &w : m_pWallIndex)
        w = KeepLowFirst(w > INT32_MIN ? w - 1 : w);
}

// Moving mean over h neighbours on each side, with fewer at the line's ends. A window of 5 gives h
// = 2 and five points, and so does a window of 4. A window below 2, or one not shorter than the
// line, changes nothing.
void CChannelPane::SmoothLine(std::vector<qint32> &line, int window)
{
    const int T = int(line.size());
    if (!(1 < window && window < T))
        return;
    const int h = std::max(window / 2, 1);
    // The means read this copy; reading line itself would feed already smoothed values into the
    // next mean.
    const std::vector<qint32> copy = line;
    for (int t = 0; t < T; ++t) {
        const int a = std::max(t - h, 0), b = std::min(t + h, T - 1);
        float sum = 0.0f;
        for (int s = a; s <= b; ++s)
            sum += float(copy[size_t(s)]);
        line[size_t(t)] = KeepLowFirst(TruncToInt(double(sum / float(b - a + 1))));
    }
}

void CChannelPane::SmoothWall(int window) { SmoothLine(m_pWallIndex, window); }

void CChannelPane::SmoothTraceLine(int window) { SmoothLine(m_pTraceLine, window); }

// Fills r with the mean absolute amplitude around each sample near z and with 0 elsewhere, and
// returns the value at the window's upper end. For z = 100 in a long trace that is r[65] to
// r[135], returning r[135]. A z far outside the trace leaves r all zero and returns 0.
float CChannelPane::Search(int t, int z, std::vector<float> &r, std::vector<float> &row) const
{
    const int n = m_nSamples;
    std::fill(r.begin(), r.end(), 0.0f);
    const float *x = TraceValues(t, row.data());
    const qint64 from = std::max<qint64>(qint64(z) - kSearchHalf, 0);
    const qint64 to = std::min<qint64>(qint64(z) + kSearchHalf, n - 1);
    float last = 0.0f;
    for (qint64 k = from; k <= to; ++k) {
        const int a = int(std::max<qint64>(k - kEnergyHalf, 0)), b = int(std::min<qint64>(k + kEnergyHalf, n - 1));
        float sum = 0.0f;
        for (int j = a; j <= b; ++j)
            sum += std::fabs(x[j]);
        last = sum / float(b - a + 1);
        r[size_t(k)] = last;
    }
    return last;
}

// The strict comparison keeps the earliest of equal maxima; an all-zero r gives 0.
static int firstLargest(const std::vector<float> &r)
{
    int p = 0;
    for (int k = 1; k < int(r.size()); ++k)
        if (r[size_t(k)] > r[size_t(p)])
            p = k;
    return p;
}

int CChannelPane::PeakSnap(int t, int z, std::vector<float> &r, std::vector<float> &row) const
{
    Search(t, z, r, row);
    return KeepHighFirst(firstLargest(r));
}

// Walks back from the energy peak to the first sample at or below a fifth of it: a peak of 50
// stops at 10 or less. If the walk finds none, it falls back to sample 0, or to the earliest
// sample below the window-end level R when that one is quieter than sample 0.
int CChannelPane::OnsetPick(int t, int z, std::vector<float> &r, std::vector<float> &row) const
{
    const float R = Search(t, z, r, row);
    const int p = m_nSamples < 2 ? 0 : firstLargest(r);
    const float limit = 0.2f * r[size_t(p)];
    int q = 0;
    // Means of absolute values are not negative, so this holds for a zero peak, where there is
    // nothing to walk back from.
    if (r[size_t(p)] <= limit) {
        q = p;
    } else {
        for (int k = p - 1; k >= 0; --k)
            if (r[size_t(k)] <= limit) {
                q = k;
                break;
            }
    }
    int m = p;
    for (int k = p; k >= q; --k)
        if (r[size_t(k)] < R)
            m = k;
    return KeepHighFirst(r[size_t(q)] > r[size_t(m)] ? m : q);
}

// Snaps the start trace to its peak, then goes outwards both ways, each trace searching around its
// neighbour's peak.
void CChannelPane::TraceLine(std::vector<qint32> &line, int a, int s)
{
    const int T = m_nDepth;
    std::vector<float> r(static_cast<size_t>(m_nSamples)), row(static_cast<size_t>(m_nSamples));
    line[size_t(a)] = s;
    line[size_t(a)] = PeakSnap(a, line[size_t(a)], r, row);
    for (int t = a - 1; t >= 0; --t)
        line[size_t(t)] = PeakSnap(t, line[size_t(t + 1)], r, row);
    for (int t = a + 1; t < T; ++t)
        line[size_t(t)] = PeakSnap(t, line[size_t(t - 1)], r, row);
    // Onsets replace the peaks only after both passes, because a neighbour's search has to start
    // from a peak and not from the earlier onset.
    for (int t = 0; t < T; ++t)
        line[size_t(t)] = OnsetPick(t, line[size_t(t)], r, row);
}

void CChannelPane::SetWallPoint(int trace, int sample)
{
    if (!WallReady())
        return;
    const int a = std::clamp(trace, 0, m_nDepth - 1);
    TraceLine(m_pWallIndex, a, sample);
    for (int i = 0; i < 6; ++i)
        SmoothWall(5);
    // Comes last, since the smoothing passes leave the times untouched.
    WallToTime();
}

void CChannelPane::TraceWallLocal(int trace, int sample)
{
    if (!WallReady())
        return;
    const int T = m_nDepth;
    const int from = std::clamp(trace - 10, 0, T - 1);
    const int to = std::min(trace + 10, T - 1);
    // A press too far outside the traces leaves no range: with T = 100, trace 120 gives from = to
    // = 99.
    if (from >= T || to <= 0 || from == to)
        return;
    // The whole line is traced and smoothed in m_pTraceLine, and only the stretch within ten
    // traces of the press is taken over, so the rest of the wall keeps its indices.
    m_pTraceLine = m_pWallIndex;
    TraceLine(m_pTraceLine, std::clamp(trace, 0, T - 1), sample);
    for (int i = 0; i < 6; ++i)
        SmoothTraceLine(5);
    for (int t = from; t <= to; ++t) {
        m_pWallIndex[size_t(t)] = m_pTraceLine[size_t(t)];
        m_pWallTime[size_t(t)] = float(m_pWallIndex[size_t(t)]) * m_fInterval + m_fDelay - m_fZeroTime;
    }
    m_pTraceLine = m_pWallIndex;
}

// Each pick starts from the current line and is written to m_pWallIndexOrg, which replaces the
// line at the end. The times are not updated here.
void CChannelPane::RefineWall()
{
    if (!WallReady() || m_pWallIndexOrg.size() != m_pWallIndex.size())
        return;
    const int n = m_nSamples;
    const int hw = n <= 1024 ? 35 : 205;
    const int win = n <= 1024 ? 15 : 31;
    std::vector<float> r(static_cast<size_t>(n)), row(static_cast<size_t>(n));
    for (int t = 0; t < m_nDepth; ++t) {
        const qint64 a = m_pWallIndex[size_t(t)];
        const float *x = TraceValues(t, row.data());
        std::fill(r.begin(), r.end(), 0.0f);
        for (qint64 k = std::max<qint64>(a - hw, 0); k <= std::min<qint64>(a + hw, n - 1); ++k) {
            float sum = 0.0f;
            for (qint64 j = std::max<qint64>(k - win / 2, 0); j <= std::min<qint64>(k + win / 2, n - 1); ++j)
                sum += std::fabs(x[j]);
            // Divides by the full window even where the trace end cuts it short, which lowers the
            // energy there.
            r[size_t(k)] = sum / float(win);
        }
        int p = 0;
        float best = 0.0f;
        for (int k = 1; k < n; ++k)
            if (r[size_t(k)] > best) {
                best = r[size_t(k)];
                p = k;
            }
        int e = p;
        for (int k = p; k >= 0; --k)
            if (r[size_t(k)] <= 0.382f * r[size_t(p)]) {
                e = k;
                break;
            }
        // The pick may move at most five samples from the old index: from 200, an onset at 188
        // becomes 195. The second clamp keeps it inside the trace.
        const qint64 limited = std::clamp<qint64>(e, a - 5, a + 5);
        m_pWallIndexOrg[size_t(t)] = qint32(std::clamp<qint64>(limited, 0, n - 1));
    }
    m_pWallIndex = m_pWallIndexOrg;
}

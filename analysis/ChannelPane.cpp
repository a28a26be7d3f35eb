/*
 * Holds the storage side of a probe channel: sizing its arrays, moving its traces from 16-bit
 * values to a float matrix, taking snapshots, and limiting wall indices to the usable samples.
 * m_nDepth, m_nSamples and m_nValues must be set before AllocArrays, as the sizes follow from
 * them. The readers of values pick whichever matrix is current through WaveMade, while EnsureWave
 * makes the one-way change to floats and may give up the 16-bit block.
 */
#include "analysis/ChannelPane.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"

#include "core/Numeric.h"

#include <algorithm>
#include <climits>
#include <cmath>

CChannelPane::CChannelPane() { AnaSupport::SelectCodecs(gAnaParam.m_nCodecFlag, false); }

CChannelPane::~CChannelPane() = default;
CChannelPane::CChannelPane(CChannelPane &&) noexcept = default;
CChannelPane &CChannelPane::operator=(CChannelPane &&) noexcept = default;

void CChannelPane::AllocArrays(bool zeroTraces)
{
    // Negative counts become empty arrays instead of huge sizes after the conversion to size_t.
    const size_t t = size_t(std::max(0, m_nDepth));
    const size_t v = size_t(std::max(0, m_nValues));
    m_pTraceChannel.assign(t, 0);
    m_pDepth.assign(t, 0.0f);
    m_pWallTime.assign(t, 0.0f);
    m_pVelocity.assign(t, 0.0f);
    m_pRecValue5.assign(t, 0);
    m_pGain.assign(t, 0.0f);
    m_pTraceDelay.assign(t, 0.0f);
    m_pRecValue8.assign(t, 0.0f);
    m_pPickTime2.assign(t, 0.0f);
    m_pRecBlock.clear();
    m_pWave.clear();
    m_pWave.shrink_to_fit();
    if (zeroTraces) {
        m_pOrgWave.assign(v, 0);
    } else {
        // Emptied first so that resize has no old samples to carry into a new block.
        m_pOrgWave.clear();
        m_pOrgWave.resize(v);
    }
    m_pProcWave.clear();
    m_pProcWave.shrink_to_fit();
    m_source = TraceSource();
    m_steps.clear();
    m_stepsKnown = true;
    m_snapshot = Snapshot::None;
    m_snapshotSteps.clear();
    m_pWallIndex.assign(t, -1);
    m_pWallIndexOrg.assign(t, -1);
    m_pTraceLine.assign(t, 0);
    m_pHoleDiameter.assign(t, 100000.0f);
}

namespace {
// Smallest and largest of n values by plain comparisons in one pass, which the compiler turns into
// vector min and max.
template <typename T> void minMax(const T *x, size_t n, T &lo, T &hi)
{
    // Needs n of at least 1; the callers ensure it by testing WaveMade or HasTraces first.
    lo = hi = x[0];
    for (size_t i = 0; i < n; ++i) {
        lo = x[i] < lo ? x[i] : lo;
        hi = x[i] > hi ? x[i] : hi;
    }
}
} // namespace

void CChannelPane::CalMinMax()
{
    if (WaveMade()) {
        minMax(m_pWave.data(), m_pWave.size(), m_fMinValue, m_fMaxValue);
    } else if (HasTraces()) {
        qint16 lo, hi;
        minMax(m_pOrgWave.data(), m_pOrgWave.size(), lo, hi);
        m_fMinValue = lo;
        m_fMaxValue = hi;
    } else {
        m_fMinValue = m_fMaxValue = 0.0f;
    }
}

float CChannelPane::AbsMaxValue() const
{
    if (WaveMade()) {
        float A = 0.0f;
        for (const float x : m_pWave)
            A = std::max(A, std::fabs(x));
        return A;
    }
    if (!HasTraces())
        return 0.0f;
    qint16 lo, hi;
    minMax(m_pOrgWave.data(), m_pOrgWave.size(), lo, hi);
    // Converted to float before fabs because -32768 has the magnitude 32768, which a qint16 cannot
    // hold.
    return std::max(std::fabs(float(lo)), std::fabs(float(hi)));
}

void CChannelPane::MakeWave()
{
    EnsureWave();
    // The caller may now write anything, so the recorded steps no longer describe the traces and
    // TakeSnapshot has to copy. Code that only needs the matrix calls EnsureWave, which leaves the
    // steps valid.
    m_stepsKnown = false;
}

void CChannelPane::EnsureWave()
{
    if (WaveMade() || !OrgWaveHeld())
        return;
    // Without a source file the 16-bit block is the only copy of the loaded traces, so it stays in
    // memory beside the matrix.
    if (!m_source.Valid()) {
        m_pWave.assign(m_pOrgWave.begin(), m_pOrgWave.end());
        return;
    }
    // The file holds the traces as loaded: they make way for the float matrix, page by page.
    if (!m_source.hashed) {
        // Must come before the conversion, which gives up the block's pages as it goes. Later
        // drops keep this first hash as the reference.
        m_source.hash = TracesHash(m_pOrgWave);
        m_source.hashed = true;
    }
    m_pWave.resize(m_pOrgWave.size());
    TracePages::convertReleasing(m_pOrgWave.data(), m_pWave.data(), m_pOrgWave.size());
    // Swapping with an empty block releases the storage, which clear() alone would keep.
    TraceBlock().swap(m_pOrgWave);
}

const float *CChannelPane::TraceValues(int t, float *buf) const
{
    // Widened before multiplying, so the offset is not computed in 32 bits.
    const qsizetype at = qsizetype(t) * m_nSamples;
    if (WaveMade())
        return m_pWave.data() + at;
    // buf is filled only on this path, so callers must read through the returned pointer.
    std::copy(m_pOrgWave.data() + at, m_pOrgWave.data() + at + m_nSamples, buf);
    return buf;
}

void CChannelPane::FreeReportImage() { m_pReportImage.reset(); }

void CChannelPane::TakeSnapshot()
{
    if (m_stepsKnown) {
        m_snapshot = Snapshot::Steps;
        m_snapshotSteps = m_steps;
        // Frees an earlier copy, which the step list replaces.
        std::vector<float>().swap(m_pProcWave);
        return;
    }
    EnsureWave();
    m_snapshot = Snapshot::Copy;
    m_pProcWave.assign(m_pWave.begin(), m_pWave.end());
}

// The wall range, m_nMinIndex .. m_nSampleImage - 1, further kept inside the trace: whatever the
// pane holds, a wall index never leaves 0 .. m_nSamples - 1.
static void wallRange(int lo, int hi, int n, int &low, int &high)
{
    // low is not held below high. With m_nMinIndex 20, m_nSampleImage 10 and 100 samples, low is
    // 20 and high is 9; KeepLowFirst then returns 9 and KeepHighFirst returns 20, so the order of
    // their tests matters.
    high = std::min(std::max(hi, 1), std::max(n, 1)) - 1;
    low = std::min(std::max(lo, 0), std::max(n - 1, 0));
}

int CChannelPane::KeepLowFirst(int v) const
{
    int low, high;
    wallRange(m_nMinIndex, m_nSampleImage, m_nSamples, low, high);
    if (v < low)
        v = low;
    if (v > high)
        v = high;
    return v;
}

int CChannelPane::KeepHighFirst(int v) const
{
    int low, high;
    wallRange(m_nMinIndex, m_nSampleImage, m_nSamples, low, high);
    if (v > high)
        v = high;
    if (v < low)
        v = low;
    return v;
}

void CChannelPane::CalSampleImage()
{
    const int n = m_nSamples;
    // Written as negated comparisons so that NaN is caught too; both values are divisors below.
    if (n <= 0 || !(m_fVelocity > 0.0f) || !(m_fInterval > 0.0f)) {
        m_nSampleImage = std::max(n, 0);
        return;
    }
    // Distance of the last sample: half the velocity times its travel time after the zero time.
    const float D = 0.5f * m_fVelocity * (float(n - 1) * m_fInterval + m_fDelay - m_fZeroTime);
    if (float(m_nSpan) < D) {
        // The same formula solved for the sample index. With velocity 1.5, interval 1, delay equal
        // to zero time and span 300, the index is 400, and adding one gives a count of 401
        // samples.
        int s = TruncToInt((2.0f * float(m_nSpan) / m_fVelocity - (m_fDelay - m_fZeroTime)) / m_fInterval);
        s = s < INT_MAX ? s + 1 : s;
        s = std::min(s, n);
        // At least ten columns, but never more than the trace has.
        s = std::min(std::max(s, 10), n);
        m_nSampleImage = s;
    } else {
        m_nSampleImage = n;
    }
}

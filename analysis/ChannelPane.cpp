#include "analysis/ChannelPane.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"

#include "core/Numeric.h"

#include <algorithm>
#include <climits>

CChannelPane::CChannelPane() { AnaSupport::SelectCodecs(gAnaParam.m_nCodecFlag, false); }

CChannelPane::~CChannelPane() = default;
CChannelPane::CChannelPane(CChannelPane &&) noexcept = default;
CChannelPane &CChannelPane::operator=(CChannelPane &&) noexcept = default;

void CChannelPane::AllocArrays()
{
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
    m_pExtValue1.assign(t, 0);
    m_pExtValue2.assign(t, 0);
    m_pExtValue3.assign(t, 0);
    m_pExtValue4.assign(t, 0);
    m_pRecBlock.clear();
    m_pWave.assign(v, 0.0f);
    m_pOrgWave.assign(v, 0);
    m_pProcWave.clear();
    m_pProcWave.shrink_to_fit();
    m_pWallIndex.assign(t, -1);
    m_pWallIndexOrg.assign(t, -1);
    m_pTraceLine.assign(t, 0);
    m_pHoleDiameter.assign(t, 100000.0f);
}

void CChannelPane::CalMinMax()
{
    if (m_pWave.empty()) {
        m_fMinValue = m_fMaxValue = 0.0f;
        return;
    }
    // Plain comparisons in one pass, which the compiler turns into vector min and max.
    float lo = m_pWave.front(), hi = lo;
    for (const float x : m_pWave) {
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
    }
    m_fMinValue = lo;
    m_fMaxValue = hi;
}

void CChannelPane::FreeReportImage() { m_pReportImage.reset(); }

void CChannelPane::TakeSnapshot() { m_pProcWave = m_pWave; }

// The wall range, m_nMinIndex .. m_nSampleImage - 1, further kept inside the trace: whatever the
// pane holds, a wall index never leaves 0 .. m_nSamples - 1.
static void wallRange(int lo, int hi, int n, int &low, int &high)
{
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
    if (n <= 0 || !(m_fVelocity > 0.0f) || !(m_fInterval > 0.0f)) {
        m_nSampleImage = std::max(n, 0);
        return;
    }
    const float D = 0.5f * m_fVelocity * (float(n - 1) * m_fInterval + m_fDelay - m_fZeroTime);
    if (float(m_nSpan) < D) {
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

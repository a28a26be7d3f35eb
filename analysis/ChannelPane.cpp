#include "analysis/ChannelPane.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"

#include <algorithm>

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

int CChannelPane::KeepLowFirst(int v) const
{
    if (v < m_nMinIndex)
        v = m_nMinIndex;
    if (v >= m_nSampleImage)
        v = m_nSampleImage - 1;
    return v;
}

int CChannelPane::KeepHighFirst(int v) const
{
    if (v >= m_nSampleImage)
        v = m_nSampleImage - 1;
    if (v < m_nMinIndex)
        v = m_nMinIndex;
    return v;
}

#pragma once
// Small synthetic panes for the processing, wall-line, image and painter tests.
#include "analysis/ChannelPane.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace PaneFixture {

// Every value of the current traces, trace after trace.
inline std::vector<float> values(const CChannelPane &p)
{
    std::vector<float> v;
    if (!p.HasTraces())
        return v;
    v.reserve(size_t(p.m_nValues));
    for (int t = 0; t < p.m_nDepth; ++t)
        for (int k = 0; k < p.m_nSamples; ++k)
            v.push_back(p.Sample(t, k));
    return v;
}

// A pane of T traces of n samples, 2 us per sample at 1.5 km/s, 2000 mm span, depths 0.1 m apart
// from 1 m; sample(t, k) gives the traces as loaded (truncated to 16 bits) and, where any value is
// not such a whole number, the current traces in floats too.
inline void make(CChannelPane &p, int T, int n, const std::function<float(int, int)> &sample, int channel = 0)
{
    p.m_cChannel = qint8(channel);
    p.m_nDepth = T;
    p.m_nSamples = n;
    p.m_nValues = T * n;
    p.m_fInterval = 2.0f;
    p.m_fVelocity = 1.5f;
    p.m_nSpan = 2000;
    p.m_fDesignDepth = 20.0f;
    p.m_nDirection = channel & 1;
    p.AllocArrays();
    for (int t = 0; t < T; ++t) {
        p.m_pDepth[size_t(t)] = 1.0f + 0.1f * t;
        p.m_pGain[size_t(t)] = 200.0f;
        p.m_pVelocity[size_t(t)] = 1.5f;
        p.m_pWallIndex[size_t(t)] = p.m_pWallIndexOrg[size_t(t)] = p.m_pTraceLine[size_t(t)] = 0;
        for (int k = 0; k < n; ++k)
            p.m_pOrgWave[size_t(t * n + k)] = qint16(sample(t, k));
    }
    bool whole = true;
    for (int t = 0; t < T && whole; ++t)
        for (int k = 0; k < n && whole; ++k)
            whole = sample(t, k) == float(p.m_pOrgWave[size_t(t * n + k)]);
    if (!whole) {
        p.MakeWave();
        for (int t = 0; t < T; ++t)
            for (int k = 0; k < n; ++k)
                p.m_pWave[size_t(t * n + k)] = sample(t, k);
    }
    p.m_fDepthStart = p.m_pDepth.empty() ? 0.0f : p.m_pDepth.front();
    p.m_fDepthEnd = p.m_pDepth.empty() ? 0.0f : p.m_pDepth.back();
    p.m_nMinIndex = 0;
    p.m_nSampleImage = n;
    p.CalMinMax();
    p.m_fAbsMax = std::max(std::fabs(p.m_fMinValue), std::fabs(p.m_fMaxValue));
}

// A square burst of +-amplitude, `length` samples long, from the wall sample on.
inline float burst(int k, int wall, int length = 40, float amplitude = 1000.0f)
{
    if (k < wall || k >= wall + length)
        return 0.0f;
    return (k - wall) % 2 ? -amplitude : amplitude;
}

} // namespace PaneFixture

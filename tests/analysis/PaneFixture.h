#pragma once
// Small synthetic panes for the processing, wall-line, image and painter tests.
#include "analysis/ChannelPane.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace PaneFixture {

// A pane of T traces of n samples, 2 us per sample at 1.5 km/s, 2000 mm span, depths 0.1 m apart
// from 1 m; sample(t, k) fills the current traces and the traces as loaded.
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
        for (int k = 0; k < n; ++k) {
            const float v = sample(t, k);
            p.m_pWave[size_t(t * n + k)] = v;
            p.m_pOrgWave[size_t(t * n + k)] = qint16(v);
        }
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

// Processing of a pane's current traces: normalising, balancing, background and mud-noise removal,
// restoring, and two smoothing helpers. Each step that changes the traces first takes a snapshot of
// them, which "处理数据" brings back.
#include "analysis/ChannelPane.h"

#include "analysis/AnaSupport.h"

#include <algorithm>
#include <cmath>

void CChannelPane::NormalizeWaves()
{
    if (!HasTraces())
        return;
    for (int t = 0; t < m_nDepth; ++t) {
        float *x = Trace(t);
        float P = 0.0f;
        for (int k = 0; k < m_nSamples; ++k)
            P = std::max(P, std::fabs(x[k]));
        if (P == 0.0f)
            continue;
        for (int k = 0; k < m_nSamples; ++k)
            x[k] = 2047.0f * (x[k] / P);
    }
}

void CChannelPane::BalanceWaves()
{
    if (!HasTraces())
        return;
    TakeSnapshot();
    double S = 0.0;
    for (float v : m_pWave)
        S += std::fabs(v);
    const double M = S / (double(m_nDepth) * m_nSamples);
    for (int t = 0; t < m_nDepth; ++t) {
        float *x = Trace(t);
        double sum = 0.0;
        for (int k = 0; k < m_nSamples; ++k)
            sum += std::fabs(x[k]);
        const double m = sum / m_nSamples;
        if (M == 0.0 || m == 0.0)
            continue;
        const float f = float(M / m);
        for (int k = 0; k < m_nSamples; ++k)
            x[k] *= f;
    }
}

void CChannelPane::RemoveBackground()
{
    if (!HasTraces())
        return;
    TakeSnapshot();
    const int T = m_nDepth, n = m_nSamples;
    for (int t = 0; t < T; ++t) {
        const int a = std::max(t - 1, 0), b = std::min(t + 1, T - 1);
        const float count = float(b - a + 1);
        float *x = Trace(t);
        for (int k = 0; k < n; ++k) {
            float sum = 0.0f;
            for (int s = a; s <= b; ++s)
                sum += m_pProcWave[size_t(s) * size_t(n) + size_t(k)];
            x[k] -= sum / count;
        }
    }
}

void CChannelPane::CutMudNoise()
{
    if (!HasTraces() || m_pWallIndex.size() != size_t(m_nDepth))
        return;
    TakeSnapshot();
    const qint64 n = m_nSamples;
    const double rate = double(-0.0075f);
    for (int t = 0; t < m_nDepth; ++t) {
        const qint64 w = m_pWallIndex[size_t(t)];
        float *x = Trace(t);
        const auto damp = [&](qint64 k) { x[k] *= float(std::exp(rate * double(std::llabs(k - (w + 9))))); };
        for (qint64 k = 0; k <= std::min(w + 3, n - 1); ++k)
            damp(k);
        for (qint64 k = std::max<qint64>(w + 14, 0); k < n; ++k)
            damp(k);
    }
}

void CChannelPane::RestoreOrgData()
{
    // The current traces become the traces as loaded again: the float matrix is dropped until a
    // step changes them anew.
    if (m_nValues <= 0 || m_pOrgWave.size() != size_t(m_nValues))
        return;
    m_pWave.clear();
    m_pWave.shrink_to_fit();
}

void CChannelPane::RestoreProcData()
{
    // Before the first processing step the snapshot is the traces as loaded.
    if (m_nValues > 0 && m_pProcWave.size() == size_t(m_nValues))
        m_pWave = m_pProcWave;
    else
        RestoreOrgData();
}

void CChannelPane::EnvelopeWaves()
{
    if (!HasTraces())
        return;
    TakeSnapshot();
    const int n = m_nSamples;
    for (int t = 0; t < m_nDepth; ++t) {
        const float *s = m_pProcWave.data() + size_t(t) * size_t(n);
        float *x = Trace(t);
        for (int k = 0; k < n; ++k) {
            const int a = std::max(k - 5, 0), b = std::min(k + 5, n - 1);
            float sum = 0.0f;
            for (int j = a; j <= b; ++j)
                sum += std::fabs(s[j]);
            x[k] = sum / float(b - a + 1);
        }
    }
}

void CChannelPane::BoxSmoothWaves(int nTraceWin, int nSampleWin)
{
    if (!HasTraces())
        return;
    const int h1 = std::max(nTraceWin / 2, 0), h2 = std::max(nSampleWin / 2, 0);
    ANA_TRACE() << "nm=" << nTraceWin << nSampleWin << "n1,n2=" << -h1 << h1 << "m1,m2=" << -h2 << h2;
    TakeSnapshot();
    const int T = m_nDepth, n = m_nSamples;
    for (int t = 0; t < T; ++t) {
        const int t0 = std::max(t - h1, 0), t1 = std::min(t + h1, T - 1);
        float *x = Trace(t);
        for (int k = 0; k < n; ++k) {
            const int k0 = std::max(k - h2, 0), k1 = std::min(k + h2, n - 1);
            double sum = 0.0;
            for (int s = t0; s <= t1; ++s)
                for (int j = k0; j <= k1; ++j)
                    sum += m_pProcWave[size_t(s) * size_t(n) + size_t(j)];
            x[k] = float(sum / (double(t1 - t0 + 1) * (k1 - k0 + 1)));
        }
    }
}

// Processing of a pane's current traces: normalising, balancing, background and mud-noise removal,
// restoring, and two smoothing helpers. Each step that changes the traces first takes a snapshot of
// them, which "处理数据" brings back. A step works in place on the float matrix: what it reads of
// the traces before the step (the snapshot's values) it keeps in a few rows of its own, so that
// the same step done again on the same traces gives the same floats.
#include "analysis/ChannelPane.h"

#include "analysis/AnaSupport.h"

#include <algorithm>
#include <cmath>

void CChannelPane::ApplyStep(const TraceStep &step)
{
    const int T = m_nDepth, n = m_nSamples;
    const auto row = [this, n](int t) { return m_pWave.data() + size_t(t) * size_t(n); };
    switch (step.kind) {
    case TraceStep::Normalize:
        for (int t = 0; t < T; ++t) {
            float *x = row(t);
            float P = 0.0f;
            for (int k = 0; k < n; ++k)
                P = std::max(P, std::fabs(x[k]));
            if (P == 0.0f)
                continue;
            for (int k = 0; k < n; ++k)
                x[k] = 2047.0f * (x[k] / P);
        }
        break;
    case TraceStep::Balance: {
        double S = 0.0;
        for (float v : m_pWave)
            S += std::fabs(v);
        const double M = S / (double(T) * n);
        for (int t = 0; t < T; ++t) {
            float *x = row(t);
            double sum = 0.0;
            for (int k = 0; k < n; ++k)
                sum += std::fabs(x[k]);
            const double m = sum / n;
            if (M == 0.0 || m == 0.0)
                continue;
            const float f = float(M / m);
            for (int k = 0; k < n; ++k)
                x[k] *= f;
        }
        break;
    }
    case TraceStep::RemoveBackground: {
        // Trace t - 1 as it was, and trace t as it was; t + 1 is not changed yet.
        std::vector<float> before(static_cast<size_t>(n)), self(static_cast<size_t>(n));
        for (int t = 0; t < T; ++t) {
            const int a = std::max(t - 1, 0), b = std::min(t + 1, T - 1);
            const float count = float(b - a + 1);
            float *x = row(t);
            std::copy(x, x + n, self.begin());
            const float *old[3] = {a < t ? before.data() : self.data(), a < t ? self.data() : row(b),
                                   a < t && b > t ? row(b) : nullptr};
            for (int k = 0; k < n; ++k) {
                float sum = 0.0f;
                for (int s = 0; s <= b - a; ++s)
                    sum += old[s][k];
                x[k] -= sum / count;
            }
            before.swap(self);
        }
        break;
    }
    case TraceStep::CutMudNoise: {
        const double rate = double(-0.0075f);
        const std::vector<qint32> &wall = *step.wall;
        for (int t = 0; t < T; ++t) {
            const qint64 w = wall[size_t(t)];
            float *x = row(t);
            const auto damp = [&](qint64 k) { x[k] *= float(std::exp(rate * double(std::llabs(k - (w + 9))))); };
            for (qint64 k = 0; k <= std::min<qint64>(w + 3, n - 1); ++k)
                damp(k);
            for (qint64 k = std::max<qint64>(w + 14, 0); k < n; ++k)
                damp(k);
        }
        break;
    }
    case TraceStep::Envelope: {
        std::vector<float> s(static_cast<size_t>(n));
        for (int t = 0; t < T; ++t) {
            float *x = row(t);
            std::copy(x, x + n, s.begin());
            for (int k = 0; k < n; ++k) {
                const int a = std::max(k - 5, 0), b = std::min(k + 5, n - 1);
                float sum = 0.0f;
                for (int j = a; j <= b; ++j)
                    sum += std::fabs(s[size_t(j)]);
                x[k] = sum / float(b - a + 1);
            }
        }
        break;
    }
    case TraceStep::BoxSmooth: {
        const int h1 = std::max(step.traceWin / 2, 0), h2 = std::max(step.sampleWin / 2, 0);
        // Traces t - h1 .. t as they were, in turn in a ring; later ones are not changed yet.
        const int kept = std::min(h1, T - 1) + 1;
        std::vector<float> ring(size_t(kept) * size_t(n));
        const auto old = [&](int s, int t) { return s <= t ? ring.data() + size_t(s % kept) * size_t(n) : row(s); };
        for (int t = 0; t < T; ++t) {
            const int t0 = std::max(t - h1, 0), t1 = std::min(t + h1, T - 1);
            float *x = row(t);
            std::copy(x, x + n, ring.begin() + std::ptrdiff_t(size_t(t % kept) * size_t(n)));
            for (int k = 0; k < n; ++k) {
                const int k0 = std::max(k - h2, 0), k1 = std::min(k + h2, n - 1);
                double sum = 0.0;
                for (int s = t0; s <= t1; ++s) {
                    const float *y = old(s, t);
                    for (int j = k0; j <= k1; ++j)
                        sum += y[j];
                }
                x[k] = float(sum / (double(t1 - t0 + 1) * (k1 - k0 + 1)));
            }
        }
        break;
    }
    }
}

void CChannelPane::RunStep(TraceStep step, bool snapshot)
{
    if (snapshot)
        TakeSnapshot();
    EnsureWave();
    ApplyStep(step);
    if (m_stepsKnown)
        m_steps.push_back(std::move(step));
}

void CChannelPane::NormalizeWaves()
{
    if (HasTraces())
        RunStep({TraceStep::Normalize}, false);
}

void CChannelPane::BalanceWaves()
{
    if (HasTraces())
        RunStep({TraceStep::Balance}, true);
}

void CChannelPane::RemoveBackground()
{
    if (HasTraces())
        RunStep({TraceStep::RemoveBackground}, true);
}

void CChannelPane::CutMudNoise()
{
    if (!HasTraces() || m_pWallIndex.size() != size_t(m_nDepth))
        return;
    TraceStep step{TraceStep::CutMudNoise};
    // The wall line is kept for the step done again; the two cuts of step 5 share one.
    for (auto it = m_steps.rbegin(); it != m_steps.rend() && !step.wall; ++it)
        if (it->kind == TraceStep::CutMudNoise && *it->wall == m_pWallIndex)
            step.wall = it->wall;
    if (!step.wall)
        step.wall = std::make_shared<const std::vector<qint32>>(m_pWallIndex);
    RunStep(std::move(step), true);
}

bool CChannelPane::Replay(const std::vector<TraceStep> &steps)
{
    // The traces as loaded into the float matrix: from memory, or read again.
    if (OrgWaveHeld() && WaveMade()) {
        std::copy(m_pOrgWave.begin(), m_pOrgWave.end(), m_pWave.begin());
    } else if (OrgWaveHeld()) {
        EnsureWave();
    } else {
        TraceBlock org;
        if (!WaveMade() || !m_source.Valid() || !ReadTracesAgain(m_source, m_nDepth, m_nSamples, org))
            return false;
        std::copy(org.begin(), org.end(), m_pWave.begin());
    }
    for (const TraceStep &step : steps)
        ApplyStep(step);
    m_steps = steps;
    m_stepsKnown = true;
    return true;
}

bool CChannelPane::RestoreOrgData()
{
    // The current traces become the traces as loaded again: the float matrix is dropped until a
    // step changes them anew.
    if (!HasTraces())
        return true;
    if (!OrgWaveHeld()) {
        TraceBlock org;
        if (!m_source.Valid() || !ReadTracesAgain(m_source, m_nDepth, m_nSamples, org))
            return false;
        m_pOrgWave.swap(org);
    }
    decltype(m_pWave)().swap(m_pWave);
    m_steps.clear();
    m_stepsKnown = true;
    return true;
}

bool CChannelPane::RestoreProcData()
{
    switch (m_snapshot) {
    case Snapshot::Copy:
        if (m_pProcWave.size() != size_t(m_nValues))
            break;
        EnsureWave();
        std::copy(m_pProcWave.begin(), m_pProcWave.end(), m_pWave.begin());
        m_stepsKnown = false;
        return true;
    case Snapshot::Steps:
        if (m_snapshotSteps.empty())
            break;
        // Already there: the same steps gave the same floats.
        if (WaveMade() && m_stepsKnown && m_steps == m_snapshotSteps)
            return true;
        return Replay(m_snapshotSteps);
    case Snapshot::None:
        break;
    }
    // Before the first processing step the snapshot is the traces as loaded.
    return RestoreOrgData();
}

void CChannelPane::EnvelopeWaves()
{
    if (HasTraces())
        RunStep({TraceStep::Envelope}, true);
}

void CChannelPane::BoxSmoothWaves(int nTraceWin, int nSampleWin)
{
    if (!HasTraces())
        return;
    const int h1 = std::max(nTraceWin / 2, 0), h2 = std::max(nSampleWin / 2, 0);
    ANA_TRACE() << "nm=" << nTraceWin << nSampleWin << "n1,n2=" << -h1 << h1 << "m1,m2=" << -h2 << h2;
    TraceStep step{TraceStep::BoxSmooth};
    step.traceWin = nTraceWin;
    step.sampleWin = nSampleWin;
    RunStep(std::move(step), true);
}

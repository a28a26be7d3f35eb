// Pane pictures built from the envelope of every trace: the black-and-white report image here.
// Every image owns its pixels (a picture made over a buffer that is later freed or replaced would
// read freed memory).
#include "analysis/ChannelPane.h"

#include "core/Numeric.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr qint64 kMaxPixels = qint64(1) << 26;
} // namespace

void CChannelPane::TraceEnvelope(float *out, const float *in, int n)
{
    if (!out || !in || n < 1)
        return;
    // Work lines sized by the trace, kept between calls.
    thread_local std::vector<float> U, L;
    U.assign(size_t(n), 0.0f);
    L.assign(size_t(n), 0.0f);
    U[0] = L[0] = in[0];
    U[size_t(n - 1)] = L[size_t(n - 1)] = in[n - 1];
    const auto fill = [](std::vector<float> &line, int g, int k) {
        const float a = line[size_t(g)], b = line[size_t(k)];
        for (int i = 1; i < k - g; ++i)
            line[size_t(g + i)] = a + float(i) * (b - a) / float(k - g);
    };
    int gu = 0, gl = 0;
    for (int k = 2; k <= n - 3; ++k) {
        const float x = in[k];
        if (x > 0.0f && x >= in[k - 1] && x >= in[k - 2] && x >= in[k + 1] && x >= in[k + 2]) {
            U[size_t(k)] = x;
            if (k - gu >= 2)
                fill(U, gu, k);
            gu = k;
        }
        if (x < 0.0f && x <= in[k - 1] && x <= in[k - 2] && x <= in[k + 1] && x <= in[k + 2]) {
            L[size_t(k)] = x;
            if (k - gl >= 2)
                fill(L, gl, k);
            gl = k;
        }
    }
    if (n - 1 - gu >= 2)
        fill(U, gu, n - 1);
    if (n - 1 - gl >= 2)
        fill(L, gl, n - 1);
    for (int k = 0; k < n; ++k) {
        const float d = std::fabs(U[size_t(k)] - L[size_t(k)]);
        out[k] = d > 4095.0f ? 2047.0f : std::min(float(TruncToInt(double(d * 0.5f))), 2047.0f);
    }
}

void CChannelPane::MakeReportImageBW()
{
    m_pRptRed.resize(256);
    m_pRptGreen.resize(256);
    m_pRptBlue.resize(256);
    for (int i = 0; i < 256; ++i)
        m_pRptRed[size_t(i)] = m_pRptGreen[size_t(i)] = m_pRptBlue[size_t(i)] = uchar(255 - i);
    m_pReportImage.reset();
    m_pRptImageBits.clear();

    const int n = m_nSamples;
    int cols = n;
    if (m_nSpan > 0 && m_fVelocity > 0.0f && m_fInterval > 0.0f) {
        const int inSpan = TruncToInt(double((2.0f * float(m_nSpan) / m_fVelocity - m_fDelay) / m_fInterval));
        cols = std::min(cols, inSpan);
    }
    cols = std::max(cols, 0);
    m_nRptSamples = cols;
    m_fRptOffset = m_nSpan > 0 ? 0.5f * (m_fDelay - m_fZeroTime) * m_fVelocity / float(m_nSpan) * m_fRptCellWidth : 0.0f;
    m_fRptSpan = 0.5f * m_fVelocity * m_fInterval * float(cols);
    m_nbytePerLine = (cols * 24 + 31) / 32 * 4;
    m_nbytePerImg = m_nbytePerLine * std::max(m_nDepth, 0);
    m_fRptImageWidth = m_nSpan > 0 ? m_fRptSpan / float(m_nSpan) * m_fRptCellWidth : 0.0f;
    m_fRptImageHeight = m_fDesignDepth > 0.0f ? (m_fDepthEnd - m_fDepthStart) / m_fDesignDepth * m_fRptCellHeight : 0.0f;
    if (cols < 1 || !HasTraces())
        return;

    QImage image(cols, m_nDepth, QImage::Format_RGB888);
    if (image.isNull())
        return;
    std::vector<float> e(static_cast<size_t>(n));
    std::vector<uchar> level(static_cast<size_t>(n));
    const bool odd = (m_cChannel & 1) != 0;
    for (int t = 0; t < m_nDepth; ++t) {
        TraceEnvelope(e.data(), Trace(t), n);
        float M = 0.0f;
        for (float v : e)
            M = std::max(M, v);
        for (int k = 0; k < n; ++k) {
            if (M == 0.0f) {
                level[size_t(k)] = 0;
                continue;
            }
            const float v = 255.0f + 255.0f * (std::min(m_fGain * e[size_t(k)], M) - M) / M;
            level[size_t(k)] = uchar(std::clamp(TruncToInt(double(v)), 0, 255));
        }
        uchar *row = image.scanLine(t);
        for (int j = 0; j < cols; ++j) {
            const uchar l = level[size_t(odd ? j : cols - 1 - j)];
            row[3 * j] = m_pRptRed[l];
            row[3 * j + 1] = m_pRptGreen[l];
            row[3 * j + 2] = m_pRptBlue[l];
        }
    }
    const int w = TruncToInt(double(m_fRptImageWidth)), h = TruncToInt(double(m_fRptImageHeight));
    // A picture the report cell cannot hold (a depth range far beyond the design depth) is not made.
    if (w < 1 || h < 1 || qint64(w) * h > kMaxPixels)
        return;
    m_pReportImage = std::make_unique<QImage>(image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

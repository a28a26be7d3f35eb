// Pane pictures built from the envelope of every trace: the screen picture in the pane's colour map,
// the report picture in the display record's map, and the black-and-white report picture.
// Every image owns its pixels (a picture made over a buffer that is later freed or replaced would
// read freed memory).
#include "analysis/ChannelPane.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"
#include "analysis/ColorMaps.h"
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

// Colour indices of one trace: 255 where the amplified envelope reaches the trace's largest, less
// below; all 0 for a trace without echo.
static void levels(const float *e, int n, float gain, uchar *index)
{
    float M = 0.0f;
    for (int k = 0; k < n; ++k)
        M = std::max(M, e[k]);
    for (int k = 0; k < n; ++k) {
        if (M == 0.0f) {
            index[k] = 0;
            continue;
        }
        const float v = 255.0f + 255.0f * (std::min(gain * e[k], M) - M) / M;
        index[k] = uchar(std::clamp(TruncToInt(double(v)), 0, 255));
    }
}

QImage CChannelPane::BuildImage(int cols, const uchar *red, const uchar *green, const uchar *blue) const
{
    if (cols < 1 || !HasTraces())
        return QImage();
    QImage image(cols, m_nDepth, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    const int n = m_nSamples;
    std::vector<float> e(static_cast<size_t>(n)), buf(static_cast<size_t>(n));
    std::vector<uchar> index(static_cast<size_t>(n));
    const bool odd = (m_cChannel & 1) != 0;
    for (int t = 0; t < m_nDepth; ++t) {
        TraceEnvelope(e.data(), TraceValues(t, buf.data()), n);
        levels(e.data(), n, m_fGain, index.data());
        uchar *row = image.scanLine(t);
        for (int c = 0; c < cols; ++c) {
            const uchar i = index[size_t(odd ? c : cols - 1 - c)];
            row[3 * c] = red[i];
            row[3 * c + 1] = green[i];
            row[3 * c + 2] = blue[i];
        }
    }
    return image;
}

namespace {
bool fits(int w, int h) { return w >= 1 && h >= 1 && qint64(w) * h <= kMaxPixels; }
} // namespace

void CChannelPane::MakeImage()
{
    m_pRed.assign(256, 0);
    m_pGreen.assign(256, 0);
    m_pBlue.assign(256, 0);
    ColorMaps::Fill(m_nColorMap, m_pRed.data(), m_pGreen.data(), m_pBlue.data());
    m_pImageBits.clear();
    CalSampleImage();
    const int cols = std::min(m_nSampleImage, m_nSamples);
    m_nbytePerLine = (cols * 24 + 31) / 32 * 4;
    m_nbytePerImg = m_nbytePerLine * std::max(m_nDepth, 0);
    ANA_TRACE() << "m_nSampleImage:" << m_nSampleImage << " m_nDepth:" << m_nDepth;
    ANA_TRACE() << "m_nbytePerLine:" << m_nbytePerLine << " m_nbytePerImg:" << m_nbytePerImg;

    const QImage image = BuildImage(cols, m_pRed.data(), m_pGreen.data(), m_pBlue.data());
    m_pImage = std::make_unique<QImage>();
    const PaneRect &r = m_rcProf;
    if (!(m_fDesignDepth > 0.0f) || m_nSpan <= 0 || !(m_fVelocity > 0.0f) || !(m_fInterval > 0.0f)) {
        m_rcImage = ImagePlace();
        return;
    }
    m_rcImage.height = TruncToInt(double((m_fDepthEnd - m_fDepthStart) / m_fDesignDepth * float(r.height)));
    m_rcImage.top = r.top + TruncToInt(double(m_fDepthStart * float(r.height) / m_fDesignDepth));
    const float t0 = m_fDelay - m_fZeroTime;
    const float d0 = 0.5f * t0 * m_fVelocity;
    const float d1 = 0.5f * (t0 + float(m_nSampleImage - 1) * m_fInterval) * m_fVelocity;
    const int a0 = TruncToInt(double(d0 / float(m_nSpan) * float(r.width)));
    const int a1 = TruncToInt(double(d1 / float(m_nSpan) * float(r.width)));
    m_rcImage.width = a1 - a0 + 1;
    m_rcImage.left = m_nDirection == 1 ? r.left + a0 : r.right - a1;
    m_rcImage.bottom = m_rcImage.top + m_rcImage.height - 1;
    m_rcImage.right = m_rcImage.left + m_rcImage.width - 1;
    if (!image.isNull() && fits(m_rcImage.width, m_rcImage.height))
        *m_pImage = image.scaled(m_rcImage.width, m_rcImage.height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void CChannelPane::MakeReportImage()
{
    m_pRptRed.assign(256, 0);
    m_pRptGreen.assign(256, 0);
    m_pRptBlue.assign(256, 0);
    ColorMaps::Fill(gAnaParam.m_nColorMap, m_pRptRed.data(), m_pRptGreen.data(), m_pRptBlue.data());
    BuildReportImage();
}

void CChannelPane::MakeReportImageBW()
{
    m_pRptRed.resize(256);
    m_pRptGreen.resize(256);
    m_pRptBlue.resize(256);
    for (int i = 0; i < 256; ++i)
        m_pRptRed[size_t(i)] = m_pRptGreen[size_t(i)] = m_pRptBlue[size_t(i)] = uchar(255 - i);
    BuildReportImage();
}

void CChannelPane::BuildReportImage()
{
    m_pReportImage.reset();
    m_pRptImageBits.clear();

    const int n = m_nSamples;
    int cols = n;
    if (m_nSpan > 0 && m_fVelocity > 0.0f && m_fInterval > 0.0f) {
        const int inSpan = TruncToInt(double((2.0f * float(m_nSpan) / m_fVelocity - m_fDelay) / m_fInterval));
        cols = std::min(cols, inSpan);
    }
    // A span that ends before sample 0 gives no columns (never a negative count).
    cols = std::max(cols, 0);
    m_nRptSamples = cols;
    m_fRptOffset = m_nSpan > 0 ? 0.5f * (m_fDelay - m_fZeroTime) * m_fVelocity / float(m_nSpan) * m_fRptCellWidth : 0.0f;
    m_fRptSpan = 0.5f * m_fVelocity * m_fInterval * float(cols);
    m_nbytePerLine = (cols * 24 + 31) / 32 * 4;
    m_nbytePerImg = m_nbytePerLine * std::max(m_nDepth, 0);
    m_fRptImageWidth = m_nSpan > 0 ? m_fRptSpan / float(m_nSpan) * m_fRptCellWidth : 0.0f;
    m_fRptImageHeight = m_fDesignDepth > 0.0f ? (m_fDepthEnd - m_fDepthStart) / m_fDesignDepth * m_fRptCellHeight : 0.0f;
    const QImage image = BuildImage(cols, m_pRptRed.data(), m_pRptGreen.data(), m_pRptBlue.data());
    if (image.isNull())
        return;
    const int w = TruncToInt(double(m_fRptImageWidth)), h = TruncToInt(double(m_fRptImageHeight));
    // A picture the report cell cannot hold (a depth range far beyond the design depth) is not made.
    if (!fits(w, h))
        return;
    m_pReportImage = std::make_unique<QImage>(image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// The three painters of a pane on the analysis window: the profile as wiggle traces, the profile
// as a picture, and the wave view with its read-outs. They only read the pane (apart from the
// cursor limits and the shown sample count) and leave the painter's pen, brush and font changed.
// No value of a file is divided by without a check, and none reaches an integer unless finite.
#include "analysis/ChannelPane.h"

#include "analysis/AnaParam.h"
#include "analysis/StateBytes.h"
#include "core/Numeric.h"
#include "core/PolylinePoints.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHashFunctions>
#include <QPainter>
#include <QLine>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

QString trQ(const char *s) { return QCoreApplication::translate("CChannelPane", s); }

// The span scale's title and the wave view's read-outs, in their order down the view.
const char *const kSpanTitle = "跨距(mm)";
const char *const kReadOuts[] = {"声速", "声时", "声幅", "深度", "跨距", "增益"};

// Whole pixels by truncation toward zero, for every input.
int px(double v) { return TruncToInt(v); }

QPen pen(const QColor &c, int width = 1)
{
    QPen p(c);
    p.setWidth(width);
    p.setStyle(Qt::SolidLine);
    p.setCapStyle(Qt::SquareCap);
    p.setJoinStyle(Qt::BevelJoin);
    return p;
}

QFont pixelFont(int px)
{
    QFont f;
    f.setPixelSize(px);
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    return f;
}

struct Palette {
    QColor background, frame, grid, labelBox;
    explicit Palette(bool dark)
        : background(dark ? QColor(17, 21, 31) : QColor(Qt::white)), frame(dark ? QColor(Qt::white) : QColor(Qt::black)),
          grid(dark ? QColor(222, 222, 222) : QColor(55, 129, 233)),
          labelBox(dark ? QColor(36, 70, 107) : QColor(191, 223, 253))
    {
    }
};

// Distances and columns of a pane's profile.
struct Geometry {
    const CChannelPane &p;
    float distance(double k) const
    {
        return float(0.5 * p.m_fVelocity * (k * p.m_fInterval + p.m_fDelay - p.m_fZeroTime));
    }
    int column(float d) const
    {
        const PaneRect &r = p.m_rcProf;
        const int off = p.m_nSpan > 0 ? px(double(d) / p.m_nSpan * r.width) : 0;
        return p.m_nDirection == 1 ? r.left + off : r.right - off;
    }
    int wallColumn(int t) const { return column(distance(p.m_pWallIndex[size_t(t)])); }
};

// Segments of one column that continue one another (each starting where the one before ended,
// the same way up or down, or standing still) joined into one: with an opaque pen, no antialiasing
// and square caps, the joined segment's stroke covers exactly the pixels of theirs.
std::vector<QLine> joinedColumnRuns(const std::vector<QLine> &lines)
{
    std::vector<QLine> out;
    out.reserve(lines.size());
    const auto way = [](const QLine &l) { return l.y2() > l.y1() ? 1 : l.y2() < l.y1() ? -1 : 0; };
    for (const QLine &l : lines) {
        if (!out.empty()) {
            QLine &last = out.back();
            const bool column = l.x1() == l.x2() && last.x1() == last.x2() && l.x1() == last.x1();
            if (column && l.y1() == last.y2() && way(l) * way(last) >= 0) {
                // A point adds nothing to a run; a point before a run starts where the run does.
                if (way(l) != 0)
                    last.setP2(l.p2());
                continue;
            }
        }
        out.push_back(l);
    }
    return out;
}

// Each distinct line of the list once. On a deep hole many traces share a pixel row, so the same
// segment of a line through the traces recurs thousands of times; with an opaque pen and no
// antialiasing a second stroke of a segment changes no pixel, and lines of one pen may be drawn in
// any order.
std::vector<QLine> distinctLines(const std::vector<QLine> &lines)
{
    const auto inRange = [](int v) { return v >= -32768 && v <= 32767; };
    std::vector<quint64> keys;
    std::vector<QLine> out;
    keys.reserve(lines.size());
    for (const QLine &l : lines) {
        if (inRange(l.x1()) && inRange(l.y1()) && inRange(l.x2()) && inRange(l.y2()))
            keys.push_back(quint64(quint16(l.x1())) << 48 | quint64(quint16(l.y1())) << 32
                           | quint64(quint16(l.x2())) << 16 | quint64(quint16(l.y2())));
        else
            out.push_back(l);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    out.reserve(out.size() + keys.size());
    for (const quint64 k : keys)
        out.emplace_back(qint16(k >> 48), qint16(k >> 32), qint16(k >> 16), qint16(k));
    return out;
}

void frame(QPainter *pt, const PaneRect &r, const Palette &pal)
{
    pt->setBrush(pal.background);
    pt->setPen(pen(pal.frame));
    pt->drawRect(QRect(QPoint(r.left - 1, r.top - 1), QPoint(r.left - 1 + r.width, r.top - 1 + r.height)));
}

// The span scale under a profile. titleAndValues: the colour of the title, the ticks and the values
// until the first grid line; afterGrid: their colour after it.
void spanScale(QPainter *pt, const CChannelPane &p, const Geometry &g, const QColor &titleAndValues,
               const QColor &afterGrid, const QColor &grid)
{
    const PaneRect &r = p.m_rcProf;
    pt->setFont(pixelFont(12));
    const QFontMetrics fm(pt->font());
    const int ascent = fm.ascent();
    pt->setPen(pen(titleAndValues));
    pt->drawText(gAnaParam.nPixLeft + 2, r.bottom + 9 + 2 * ascent, trQ(kSpanTitle));
    const int base = r.bottom + 7 + ascent;
    for (int i = 0; i <= 4; ++i) {
        const float v = 0.25f * float(p.m_nSpan) * float(i);
        const QString text = QString::number(px(v));
        const int x = g.column(v);
        pt->drawLine(x, r.bottom + 2, x, r.bottom + 5);
        if (gAnaParam.m_bMainGridLine) {
            pt->setPen(pen(grid));
            pt->drawLine(x, r.top, x, r.bottom);
            pt->setPen(pen(afterGrid));
        }
        const int tw = fm.horizontalAdvance(text);
        int at;
        if (i == 0)
            at = p.m_nDirection == 1 ? x : x - tw;
        else if (i == 4)
            at = p.m_nDirection == 1 ? x - 2 - tw : x + 2;
        else
            at = x - tw / 2;
        pt->drawText(at, base, text);
    }
    const int tw = fm.horizontalAdvance(p.m_strName);
    pt->drawText((r.left + r.right) / 2 - tw / 2, base + fm.height(), p.m_strName);
}

bool drawable(const CChannelPane &p)
{
    const size_t T = size_t(std::max(p.m_nDepth, 0));
    return p.HasTraces() && p.m_pWallIndex.size() == T && p.m_pDepth.size() == T && p.m_pHoleDiameter.size() == T;
}

// The marks the profile picture draws over its picture from the per-trace arrays: the wall line
// (from the wall and the depths) and the defect marks (from those and the hole diameters).
struct ProfileMarks {
    bool wallLine = false, defects = false;
};
ProfileMarks profileMarks(const CChannelPane &p)
{
    const bool lines = drawable(p) && p.m_fDesignDepth > 0.0f;
    return {lines && gAnaParam.m_bKBX_Line && p.m_nDepth >= 2, lines && gAnaParam.m_bDefect_Line};
}

} // namespace

bool CChannelPane::ProfImageUnchanged(PaintInputs &kept) const
{
    const CAnaParam &a = gAnaParam;
    QByteArray v;
    v.reserve(std::max(kept.values.size(), qsizetype(256)));
    for (const int word : {a.m_nDarkTheme, int(a.m_bImageShowFlag), int(a.m_bKBX_Line), int(a.m_bDefect_Line),
                           int(a.m_bMainGridLine), a.nPixLeft})
        StateBytes::Put(v, word);
    const bool picture = m_pImage && !m_pImage->isNull();
    StateBytes::Put(v, picture);
    StateBytes::Put(v, picture ? m_pImage->cacheKey() : qint64(0));
    StateBytes::Put(v, m_rcProf);
    StateBytes::Put(v, m_rcImage);
    StateBytes::Put(v, drawable(*this));
    for (const qint32 word : {m_nDepth, m_nSpan, m_nDirection, m_bScaleLeft, m_bScaleRight})
        StateBytes::Put(v, word);
    for (const float value : {m_fDesignDepth, m_fVelocity, m_fInterval, m_fDelay, m_fZeroTime, m_fDepthEnd})
        StateBytes::Put(v, value);
    StateBytes::Put(v, m_strName);
    StateBytes::Put(v, trQ(kSpanTitle));
    // The per-trace arrays drawn from, as their sizes and a hash of their bits, not as copies: a
    // copy kept per pane would grow with the file (the wall line's own segments are kept on a hash
    // the same way). They are drawn only by the wall line and the defect marks: those that neither
    // draws are left out (what decides it is among the values above).
    const ProfileMarks marks = profileMarks(*this);
    const bool wallAndDepth = marks.wallLine || marks.defects;
    const std::pair<const void *, size_t> arrays[] = {
        {m_pWallIndex.data(), wallAndDepth ? m_pWallIndex.size() * sizeof(qint32) : 0},
        {m_pDepth.data(), wallAndDepth ? m_pDepth.size() * sizeof(float) : 0},
        {m_pHoleDiameter.data(), marks.defects ? m_pHoleDiameter.size() * sizeof(float) : 0}};
    size_t key = 0;
    for (const auto &[data, bytes] : arrays) {
        StateBytes::Put(v, bytes);
        key = qHashBits(data, bytes, key);
    }
    StateBytes::Put(v, key);
    if (v == kept.values)
        return true;
    kept.values = v;
    return false;
}

bool CChannelPane::WaveUnchanged(PaintInputs &kept)
{
    KeepCursorInside();
    const CAnaParam &a = gAnaParam;
    QByteArray v;
    v.reserve(std::max(kept.values.size(), qsizetype(256)));
    for (const int word : {a.m_nDarkTheme, a.nPixWidthWave, a.nPixHeightWave, a.nPixWidthScreen, a.m_nDragPane,
                           a.m_nDragSample})
        StateBytes::Put(v, word);
    StateBytes::Put(v, a.m_fProbeDiameter);
    StateBytes::Put(v, m_rcWave);
    StateBytes::Put(v, m_rcProf.right);
    const bool shown = drawable(*this) && m_nSamples >= 2 && m_pGain.size() == size_t(m_nDepth);
    StateBytes::Put(v, shown);
    for (const qint32 word : {m_nSamples, m_nCurTrace, m_nDirection, qint32(m_cChannel)})
        StateBytes::Put(v, word);
    for (const float value : {m_fAbsMax, m_fGain, m_fInterval, m_fDelay, m_fZeroTime, m_fVelocity})
        StateBytes::Put(v, value);
    if (shown) {
        const size_t t = size_t(m_nCurTrace);
        StateBytes::Put(v, m_pGain[t]);
        StateBytes::Put(v, m_pWallIndex[t]);
        StateBytes::Put(v, m_pDepth[t]);
    }
    StateBytes::Put(v, m_strName);
    for (const char *name : kReadOuts)
        StateBytes::Put(v, trQ(name));
    // The shown trace's values: the only ones of the traces the view draws.
    std::vector<float> trace(shown ? size_t(m_nSamples) : 0);
    if (shown) {
        const float *x = TraceValues(m_nCurTrace, trace.data());
        if (x != trace.data())
            std::copy(x, x + m_nSamples, trace.begin());
    }
    if (v == kept.values && StateBytes::SameBits(trace, kept.trace))
        return true;
    kept.values = v;
    std::swap(kept.trace, trace);
    return false;
}

void CChannelPane::DrawProfWave(QPainter *pt, int nFirstTrace)
{
    const Palette pal(gAnaParam.m_nDarkTheme != 0);
    const Geometry g{*this};
    const PaneRect &r = m_rcProf;
    int A = gAnaParam.nPixHeightScreen - gAnaParam.nPixTop - gAnaParam.nPixHeightGap - gAnaParam.nPixBottom;
    if (gAnaParam.m_nShowMode == 0)
        A -= 2 * gAnaParam.nPixHeightWave + 1;
    const int nFit = std::max(px(A / 15.0), 0);
    frame(pt, r, pal);
    CalSampleImage();
    if (!drawable(*this)) {
        spanScale(pt, *this, g, pal.grid, Qt::white, pal.grid);
        return;
    }
    int first = std::max(nFirstTrace, 0);
    if (first > m_nDepth - nFit)
        first = m_nDepth - nFit;
    first = std::max(first, 0);
    const int last = std::min(first + nFit - 1, m_nDepth - 1);
    const auto y = [&](int row) { return r.top + 8 + 15 * row; };

    if (gAnaParam.m_bDefect_Line) {
        pt->setPen(pen(QColor(255, 255, 0, 180), 15));
        for (int t = first; t <= last; ++t) {
            if (!(m_pHoleDiameter[size_t(t)] < float(m_nSpan)))
                continue;
            const int yy = y(t - first), xw = g.wallColumn(t);
            if (m_nDirection == 1)
                pt->drawLine(r.left + 8, yy, xw - 3, yy);
            else
                pt->drawLine(r.right - 8, yy, xw + 3, yy);
        }
    }
    if (gAnaParam.m_bImageShowFlag) {
        const int shown = std::min(m_nSampleImage, m_nSamples);
        QPolygon line(shown);
        std::vector<int> cols(static_cast<size_t>(shown));
        for (int k = 0; k < shown; ++k)
            cols[size_t(k)] = g.column(g.distance(k));
        const double H = m_nDirection == 1 ? 7.0 : 10.0;
        const double scale = m_fAbsMax > 0.0f ? double(m_fGain) / m_fAbsMax * H : 0.0;
        std::vector<float> buf(static_cast<size_t>(m_nSamples));
        const auto drawRow = [&](int t) {
            const int yy = y(t - first);
            if (!(yy - 1 < r.bottom))
                return;
            const float *x = TraceValues(t, buf.data());
            for (int k = 0; k < shown; ++k)
                line.setPoint(k, cols[size_t(k)], yy - px(scale * x[k]));
            pt->drawPolyline(line);
        };
        pt->setPen(pen(pal.frame));
        for (int t = first; t <= last; ++t)
            drawRow(t);
        if (m_nCurTrace >= first && m_nCurTrace <= last) {
            pt->setPen(pen(QColor(255, 0, 0)));
            drawRow(m_nCurTrace);
        }
    }
    if (gAnaParam.m_bKBX_Line) {
        for (const QPen &mark : {pen(QColor(255, 0, 0)), pen(QColor(255, 0, 0, 128), 7)}) {
            pt->setPen(mark);
            for (int t = first; t <= last; ++t) {
                const int xw = g.wallColumn(t), yy = y(t - first);
                pt->drawLine(xw, yy - 5, xw, yy + 5);
            }
        }
    }
    pt->setFont(pixelFont(12));
    const QFontMetrics fm(pt->font());
    const int ascent = fm.ascent();
    for (int t = first; t <= last; t += 4) {
        const int yy = y(t - first);
        const QString text = QString::asprintf("%.2f", double(m_pDepth[size_t(t)])).trimmed();
        const int tw = fm.horizontalAdvance(text);
        const auto label = [&](int x0) {
            pt->setPen(pen(pal.labelBox));
            pt->setBrush(pal.labelBox);
            pt->drawRect(x0, yy - ascent / 2, tw, ascent);
            pt->setPen(pen(pal.grid));
            pt->drawText(x0, yy + ascent / 2, text);
        };
        if (m_bScaleLeft) {
            pt->setPen(pen(pal.grid));
            pt->drawLine(r.left - 2, yy, r.left - 8, yy);
            label(r.left - 24);
        }
        if (m_bScaleRight) {
            pt->setPen(pen(pal.grid));
            pt->drawLine(r.right + 1, yy, r.right + 5, yy);
            label(r.right + 24 - tw);
        }
    }
    spanScale(pt, *this, g, pal.grid, Qt::white, pal.grid);
}

void CChannelPane::DrawProfImage(QPainter *pt)
{
    const Palette pal(gAnaParam.m_nDarkTheme != 0);
    const Geometry g{*this};
    const PaneRect &r = m_rcProf;
    frame(pt, r, pal);
    if (gAnaParam.m_bImageShowFlag && m_pImage && !m_pImage->isNull())
        pt->drawImage(QPoint(m_rcImage.left, m_rcImage.top), *m_pImage);
    const ProfileMarks marks = profileMarks(*this);
    if (marks.wallLine || marks.defects) {
        const auto y = [&](int t) { return r.top + px(double(m_pDepth[size_t(t)]) / m_fDesignDepth * r.height); };
        if (marks.wallLine) {
            pt->setPen(pen(QColor(0, 255, 0), 3));
            // The line's segments are worked out again only when what places them has changed; a
            // paint otherwise draws the few hundred distinct ones whatever the file's length.
            const size_t n = size_t(m_nDepth);
            size_t key = qHashMulti(0, m_nDepth, r.top, r.left, r.right, r.bottom, r.width, r.height, m_fDesignDepth,
                                    m_nSpan, m_nDirection, m_fVelocity, m_fInterval, m_fDelay, m_fZeroTime);
            key = qHashBits(m_pWallIndex.data(), n * sizeof(qint32), key);
            key = qHashBits(m_pDepth.data(), n * sizeof(float), key);
            if (key != m_wallLinesKey || m_wallLines.empty()) {
                std::vector<QLine> lines;
                lines.reserve(n);
                int x0 = g.wallColumn(0), y0 = y(0);
                for (int t = 0; t + 1 < m_nDepth; ++t) {
                    const int x1 = g.wallColumn(t + 1), y1 = y(t + 1);
                    lines.emplace_back(x0, y0, x1, y1);
                    x0 = x1;
                    y0 = y1;
                }
                m_wallLines = distinctLines(joinedColumnRuns(lines));
                m_wallLinesKey = key;
            }
            pt->drawLines(m_wallLines.data(), int(m_wallLines.size()));
        }
        if (marks.defects) {
            pt->setPen(pen(QColor(255, 255, 0, 180)));
            for (int t = 0; t < m_nDepth; ++t) {
                if (!(m_pHoleDiameter[size_t(t)] < float(m_nSpan)))
                    continue;
                const int xw = g.wallColumn(t);
                if (m_nDirection == 1)
                    pt->drawLine(r.left, y(t), xw - 3, y(t));
                else
                    pt->drawLine(r.right, y(t), xw + 3, y(t));
            }
        }
    }
    // Depth scale by the last trace's depth.
    pt->setPen(pen(pal.grid));
    pt->setFont(pixelFont(12));
    const QFontMetrics fm(pt->font());
    const double Dmax = m_fDepthEnd;
    if (std::isfinite(Dmax) && Dmax > 0.0) {
        double S = 0.25 * Dmax;
        if (S > 1.5) {
            S = 5.0 * std::trunc(std::trunc(S) / 5.0);
            if (S == 0.0)
                S = 5.0;
        }
        const double N = std::trunc(Dmax / S + 0.5);
        const auto yd = [&](double d) { return r.top + px(d / Dmax * r.height); };
        for (int i = 0; N >= 0.0 && i <= N; ++i) {
            const double base = S * i;
            for (int j = 1; j <= 9; ++j) {
                const double p = base + S / 10.0 * j;
                if (p > Dmax)
                    break;
                if (m_bScaleLeft)
                    pt->drawLine(r.left - 2, yd(p), r.left - 4, yd(p));
                if (m_bScaleRight)
                    pt->drawLine(r.right + 1, yd(p), r.right + 3, yd(p));
            }
            if (base > Dmax)
                break;
            const QString text = QString::number(px(base));
            const int yy = yd(base);
            if (gAnaParam.m_bMainGridLine)
                pt->drawLine(r.left, yy, r.right, yy);
            const int baseLine = i == 0 ? yy + 2 + fm.height() / 2 : yy + fm.ascent() / 2;
            if (m_bScaleLeft) {
                pt->drawLine(r.left - 2, yy, r.left - 6, yy);
                pt->drawText(r.left - 6 - fm.horizontalAdvance(text), baseLine, text);
            }
            if (m_bScaleRight) {
                pt->drawLine(r.right + 1, yy, r.right + 5, yy);
                pt->drawText(r.right + 7, baseLine, text);
            }
        }
    }
    spanScale(pt, *this, g, Qt::white, Qt::white, pal.grid);
}

void CChannelPane::KeepCursorInside()
{
    m_nCurTrace = std::clamp(m_nCurTrace, 0, std::max(m_nDepth - 1, 0));
    m_nCurSample = std::clamp(m_nCurSample, 0, std::max(m_nSamples - 1, 0));
}

LaidText &CChannelPane::WaveText(int place)
{
    if (!m_waveTexts)
        m_waveTexts = std::make_unique<LaidText[]>(size_t(kWaveTexts));
    return m_waveTexts[size_t(std::clamp(place, 0, kWaveTexts - 1))];
}

void CChannelPane::PutWaveAxisValues(QByteArray &v) const
{
    const bool shown = drawable(*this) && m_nSamples >= 2 && m_pGain.size() == size_t(m_nDepth);
    StateBytes::Put(v, shown);
    for (const qint32 word : {m_nSamples, m_nDirection, gAnaParam.m_nDarkTheme, gAnaParam.nPixWidthScreen})
        StateBytes::Put(v, word);
    for (const float value : {m_fInterval, m_fDelay, m_fZeroTime})
        StateBytes::Put(v, value);
    StateBytes::Put(v, m_rcWave);
}

bool CChannelPane::WaveBelowAxis() const
{
    // The lowest three read-outs stand on lines from 3 font heights above the view's bottom; the
    // wave line and the others lie below its top.
    const PaneRect &r = m_rcWave;
    const int h = QFontMetrics(pixelFont(14)).height();
    return gAnaParam.nPixHeightWave >= 0 && r.bottom - 6 - 4 * h >= r.top - 1;
}

void CChannelPane::DrawWave(QPainter *pt, bool withAxis)
{
    const bool dark = gAnaParam.m_nDarkTheme != 0;
    const Palette pal(dark);
    const PaneRect &r = m_rcWave;
    const int n = m_nSamples;
    KeepCursorInside();
    frame(pt, r, pal);
    // A wave needs two samples to be spread across the view.
    if (!drawable(*this) || n < 2 || m_pGain.size() != size_t(m_nDepth))
        return;
    const int W = gAnaParam.nPixWidthWave;
    const int hw = gAnaParam.nPixHeightWave;
    const auto xw = [&](int k) {
        const double f = double(k) / (n - 1) * W;
        return m_nDirection == 1 ? px(r.left + f) : px(r.right - f);
    };
    std::vector<float> buf(static_cast<size_t>(n));
    const float *x = TraceValues(m_nCurTrace, buf.data());
    const int A = px(0.618 * hw);
    const double F = m_fAbsMax > 0.0f ? A / double(m_fAbsMax) * m_fGain : 0.0;
    // The samples' columns change only with the view; a new trace reuses them.
    const std::array<int, 5> columnsKey{n, W, r.left, r.right, m_nDirection};
    if (m_waveColumns.size() != size_t(n) || m_waveColumnsKey != columnsKey) {
        m_waveColumns.resize(size_t(n));
        for (int k = 0; k < n; ++k)
            m_waveColumns[size_t(k)] = xw(k);
        m_waveColumnsKey = columnsKey;
    }
    QPolygon wave(n);
    QPoint *points = wave.data();
    const int *columns = m_waveColumns.data();
    if (A >= 0) {
        // Clamped before the truncation, which then needs no saturation: the same whole pixels as
        // truncating first (the bounds are whole), a sample that is no number on the middle line.
        const double limit = A;
        for (int k = 0; k < n; ++k) {
            const double v = F * x[k];
            const double c = v > limit ? limit : v < -limit ? -limit : v;
            points[k] = QPoint(columns[k], r.top + hw - (c == c ? int(c) : 0));
        }
    } else {
        for (int k = 0; k < n; ++k)
            points[k] = QPoint(columns[k], r.top + hw - std::clamp(px(F * x[k]), -A, A));
    }
    pt->setPen(pen(pal.frame));
    // The same pixels from fewer points (the view is a few hundred columns wide) on a kept picture.
    const QRect bounds = pt->testRenderHint(QPainter::Antialiasing) ? QRect() : pictureLineBounds(*pt);
    if (bounds.isValid()) {
        QPolygon drawn(n);
        drawn.resize(straightRunPoints(wave.constData(), n, drawn.data(), bounds));
        pt->drawPolyline(drawn);
    } else {
        pt->drawPolyline(wave);
    }

    // Time axis (its ticks and numbers stand above the view).
    if (withAxis) {
        pt->setFont(pixelFont(12));
        const QFontMetrics fm(pt->font());
        const int q = n / 4;
        for (int i = 0; i <= 4; ++i) {
            const int s = q * i;
            const QString text = QString::number(px(double(s) * m_fInterval + m_fDelay - m_fZeroTime));
            const int off = px(double(s) / (n - 1) * r.width);
            const int xt = m_nDirection == 1 ? r.left + off : r.right - off;
            pt->setPen(pen(QColor(77, 138, 230)));
            pt->drawLine(xt, r.top - 2, xt, r.top - 31);
            const int tw = fm.horizontalAdvance(text);
            int at;
            if (m_nDirection == 1)
                at = i == 0 ? xt + 2 : xt - 2 - tw;
            else
                at = i == 0 ? xt - 1 - tw : xt + 2;
            pt->setPen(pen(pal.frame));
            WaveText(i).drawAt(*pt, QPoint(at, r.top - 10), text);
        }
        WaveText(5).drawAt(*pt, QPoint(5, r.top - 10), QStringLiteral("us"));
        WaveText(6).drawAt(*pt, QPoint(gAnaParam.nPixWidthScreen - 21, r.top - 10), QStringLiteral("us"));
    }

    // Cursor sample: the finger's in this pane's view, else the wall.
    int k = gAnaParam.m_nDragPane == m_cChannel + 1 ? gAnaParam.m_nDragSample : m_pWallIndex[size_t(m_nCurTrace)];
    k = std::clamp(k, 0, n - 1);
    const float t = float(k) * m_fInterval + m_fDelay - m_fZeroTime;
    const float d = std::max(t * m_fVelocity * 0.5f, 0.5f * gAnaParam.m_fProbeDiameter);

    pt->setFont(pixelFont(14));
    const QFontMetrics fm(pt->font());
    const int h = fm.height();
    const QColor valueColour(71, 163, 248);
    int place = 7;
    // Each read-out on a plate of the view's ground: where the wave's bursts reach the read-outs'
    // rows the trace passes under the text instead of through it.
    const QRect inside(QPoint(r.left, r.top), QPoint(r.left - 2 + r.width, r.top - 2 + r.height));
    size_t line = 0;
    const auto readOut = [&](const char *name, const QString &value, const QString &unit, int base) {
        int at = r.left + 2;
        const QString head = trQ(name) + QStringLiteral(": ");
        const int width = fm.horizontalAdvance(head) + fm.horizontalAdvance(value) + fm.horizontalAdvance(unit);
        const QRect plate = QRect(at - 1, base - fm.ascent() - 1, width + 2, fm.height() + 2).intersected(inside);
        m_waveReadOuts[line++] = plate;
        pt->fillRect(plate, pal.background);
        pt->setPen(pen(pal.frame));
        at += WaveText(place++).drawAt(*pt, QPoint(at, base), head);
        pt->setPen(pen(valueColour));
        at += WaveText(place++).drawAt(*pt, QPoint(at, base), value);
        pt->setPen(pen(pal.frame));
        WaveText(place++).drawAt(*pt, QPoint(at, base), unit);
    };
    readOut(kReadOuts[0], QString::number(double(m_fVelocity), 'f', 3), QStringLiteral(" (km/s)"), r.top + 2 + h);
    readOut(kReadOuts[1], QString::number(double(t), 'f', 1), QStringLiteral(" (us)"), r.top + 5 + 2 * h);
    readOut(kReadOuts[2], QString::number(double(x[k]), 'f', 0), QString(), r.top + 8 + 3 * h);
    readOut(kReadOuts[3], QString::number(double(m_pDepth[size_t(m_nCurTrace)]), 'f', 2), QStringLiteral(" (m)"),
            r.bottom - 6 - 3 * h);
    readOut(kReadOuts[4], QString::number(double(d), 'f', 1), QStringLiteral(" (mm)"), r.bottom - 4 - 2 * h);
    readOut(kReadOuts[5], QString::number(double(m_pGain[size_t(m_nCurTrace)]), 'g', 6), QString(), r.bottom - 2 - h);

    pt->setPen(pen(dark ? QColor(0, 255, 0) : QColor(0, 0, 255)));
    pt->drawLine(xw(k), r.top + 1, xw(k), r.bottom - 1);

    const int w = fm.horizontalAdvance(QLatin1Char('x'));
    const QRect box(m_rcProf.right - 2 - 5 * w, r.top + 2, 3 * w, px(1.5 * h));
    pt->setPen(pen(QColor(50, 124, 255, 128)));
    pt->setBrush(QColor(50, 124, 255, 222));
    pt->drawRect(box);
    pt->setPen(pen(Qt::white));
    pt->drawText(box, Qt::AlignCenter | Qt::TextWrapAnywhere, m_strName);
    pt->setPen(pen(Qt::black));
}

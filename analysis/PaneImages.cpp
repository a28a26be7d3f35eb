// Pane pictures built from the envelope of every trace: the screen picture in the pane's colour map,
// the report picture in the display record's map, and the black-and-white report picture.
// Every image owns its pixels (a picture made over a buffer that is later freed or replaced would
// read freed memory).
#include "analysis/ChannelPane.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"
#include "analysis/ColorMaps.h"
#include "core/Numeric.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {
constexpr qint64 kMaxPixels = qint64(1) << 26;
} // namespace

// Four lanes at a time through the compiler's vector types (SSE on a PC, NEON on the instrument);
// each lane computes exactly what the scalar code computes, so the pictures do not change.
namespace {
typedef float F4 __attribute__((vector_size(16)));
typedef int I4 __attribute__((vector_size(16)));

inline F4 load(const float *p)
{
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(float *p, F4 v) { std::memcpy(p, &v, sizeof v); }
inline F4 splat(float x) { return F4{x, x, x, x}; }
// m ? a : b, lane by lane (m all ones or all zeros).
inline F4 pick(I4 m, F4 a, F4 b) { return F4(((I4)a & m) | ((I4)b & ~m)); }
inline F4 pick(I4 m, float a, F4 b) { return pick(m, splat(a), b); }
} // namespace

namespace {
typedef short S8 __attribute__((vector_size(16)));

// The anchors of a trace at 2 .. n - 3 (bit 0: a positive maximum of the five samples around k,
// bit 1: a negative minimum): float samples four at a time, 16-bit ones eight at a time (with the
// same comparisons, every 16-bit value being exact as a float).
template <typename T> inline int anchorCode(const T *in, int k)
{
    const T x = in[k];
    const bool up = (x > T(0)) & (x >= in[k - 1]) & (x >= in[k - 2]) & (x >= in[k + 1]) & (x >= in[k + 2]);
    const bool low = (x < T(0)) & (x <= in[k - 1]) & (x <= in[k - 2]) & (x <= in[k + 1]) & (x <= in[k + 2]);
    return int(up) | int(low) << 1;
}

void findAnchors(const float *in, int n, qint32 *anchor)
{
    int k = 2;
    for (; k + 3 <= n - 3; k += 4) {
        const F4 x = load(in + k), a = load(in + k - 1), b = load(in + k - 2), c = load(in + k + 1),
                 d = load(in + k + 2);
        const I4 up = (x > splat(0.0f)) & (x >= a) & (x >= b) & (x >= c) & (x >= d);
        const I4 low = (x < splat(0.0f)) & (x <= a) & (x <= b) & (x <= c) & (x <= d);
        const I4 code = (up & I4{1, 1, 1, 1}) | (low & I4{2, 2, 2, 2});
        std::memcpy(anchor + k, &code, sizeof code);
    }
    for (; k <= n - 3; ++k)
        anchor[k] = anchorCode(in, k);
}

void findAnchors(const qint16 *in, int n, qint16 *anchor)
{
    const auto at = [in](int k) {
        S8 v;
        std::memcpy(&v, in + k, sizeof v);
        return v;
    };
    int k = 2;
    for (; k + 7 <= n - 3; k += 8) {
        const S8 x = at(k), a = at(k - 1), b = at(k - 2), c = at(k + 1), d = at(k + 2);
        const S8 zero = {0, 0, 0, 0, 0, 0, 0, 0};
        const S8 up = (x > zero) & (x >= a) & (x >= b) & (x >= c) & (x >= d);
        const S8 low = (x < zero) & (x <= a) & (x <= b) & (x <= c) & (x <= d);
        const S8 code = (up & S8{1, 1, 1, 1, 1, 1, 1, 1}) | (low & S8{2, 2, 2, 2, 2, 2, 2, 2});
        std::memcpy(anchor + k, &code, sizeof code);
    }
    for (; k <= n - 3; ++k)
        anchor[k] = qint16(anchorCode(in, k));
}

// Work lines of the envelope sized by the trace, kept by the caller between the traces it works on;
// every value of the lines is written before it is read.
template <typename A> struct EnvelopeLines {
    std::vector<float> upper, lower;
    std::vector<A> anchors;
};

// The envelope of n samples of type T (float, or the 16-bit values as loaded) into out; the
// anchors are kept as A (as wide as a sample).
template <typename T, typename A> void envelopeOf(float *out, const T *in, int n, EnvelopeLines<A> &w)
{
    if (!out || !in || n < 1)
        return;
    if (w.anchors.size() < size_t(n)) {
        w.anchors.resize(size_t(n));
        // Four spare values at the end of each line: a line's last four lanes may reach past it.
        w.upper.resize(size_t(n) + 4);
        w.lower.resize(size_t(n) + 4);
    }
    float *const U = w.upper.data();
    float *const L = w.lower.data();
    A *const anchor = w.anchors.data();
    U[0] = L[0] = float(in[0]);
    // The anchors first, then the lines between them.
    findAnchors(in, n, anchor);
    // The straight line from the anchor g to the new anchor k of value b, four values at a time;
    // lanes past k - 1 land on values that are written again later (by the next line or anchor,
    // the end value last of all), so k itself is written after them.
    // The positions i count up in the vector itself (exact below 2^24, as float(i) is).
    const auto fill = [](float *line, int g, int k, float b) {
        const float a = line[g], step = b - a, span = float(k - g);
        F4 fi = {1.0f, 2.0f, 3.0f, 4.0f};
        int i = 1;
        for (; i < k - g && i < (1 << 24) - 4; i += 4, fi += splat(4.0f))
            store(line + g + i, splat(a) + fi * splat(step) / splat(span));
        for (; i < k - g; i += 4) {
            const F4 at = {float(i), float(i + 1), float(i + 2), float(i + 3)};
            store(line + g + i, splat(a) + at * splat(step) / splat(span));
        }
        line[k] = b;
    };
    // Anchors in sixteen bytes.
    constexpr int kPerWords = int(16 / sizeof(A));
    int gu = 0, gl = 0;
    for (int k = 2; k <= n - 3; ++k) {
        // Samples without an anchor, sixteen bytes of anchors at a time.
        if (k + kPerWords <= n - 2) {
            quint64 words[2];
            std::memcpy(words, anchor + k, sizeof words);
            if ((words[0] | words[1]) == 0) {
                k += kPerWords - 1;
                continue;
            }
        }
        const A a = anchor[k];
        if (a == 0)
            continue;
        if (a & 1) {
            fill(U, gu, k, float(in[k]));
            gu = k;
        } else {
            fill(L, gl, k, float(in[k]));
            gl = k;
        }
    }
    if (n - 1 > gu)
        fill(U, gu, n - 1, float(in[n - 1]));
    if (n - 1 > gl)
        fill(L, gl, n - 1, float(in[n - 1]));
    // Half the peak-to-peak distance, truncated; 2047 above 4095; NaN gives 0.
    int k = 0;
    const I4 noSign = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    for (; k + 4 <= n; k += 4) {
        const F4 d = F4((I4)(load(U + k) - load(L + k)) & noSign);
        const F4 half = pick(d <= splat(4095.0f), d * splat(0.5f), splat(0.0f));
        store(out + k, pick(d > splat(4095.0f), 2047.0f, __builtin_convertvector(__builtin_convertvector(half, I4), F4)));
    }
    for (; k < n; ++k) {
        const float d = std::fabs(U[k] - L[k]);
        out[k] = d > 4095.0f ? 2047.0f : (d >= 0.0f ? float(int(d * 0.5f)) : 0.0f);
    }
}
} // namespace

void CChannelPane::TraceEnvelope(float *out, const float *in, int n)
{
    // Kept between one caller's traces: a trace's work lines are as large as its samples.
    thread_local EnvelopeLines<qint32> lines;
    envelopeOf(out, in, n, lines);
}

namespace {
// The largest value of an envelope e of n values (0 for none above 0).
float envelopeTop(const float *e, int n)
{
    // The envelope holds whole numbers from 0 up, so the largest is the same in any order (taken
    // four vectors at a time, so that the comparisons do not wait on each other).
    int k = 0;
    F4 top[4] = {splat(0.0f), splat(0.0f), splat(0.0f), splat(0.0f)};
    for (; k + 16 <= n; k += 16)
        for (int j = 0; j < 4; ++j) {
            const F4 v = load(e + k + 4 * j);
            top[j] = pick(v > top[j], v, top[j]);
        }
    for (; k + 4 <= n; k += 4) {
        const F4 v = load(e + k);
        top[0] = pick(v > top[0], v, top[0]);
    }
    for (int j = 1; j < 4; ++j)
        top[0] = pick(top[j] > top[0], top[j], top[0]);
    float M = std::max(std::max(top[0][0], top[0][1]), std::max(top[0][2], top[0][3]));
    for (; k < n; ++k)
        M = std::max(M, e[k]);
    return M;
}

// The colour level of an envelope value ei, with M the envelope's largest (above 0): min(gain x ei,
// M) as std::min has it, truncated into 0 .. 255 (NaN 0).
inline int levelOf(float ei, float gain, float M)
{
    const float ge = gain * ei;
    const float v = 255.0f + 255.0f * ((M < ge ? M : ge) - M) / M;
    return v >= 255.0f ? 255 : (v >= 0.0f ? int(v) : 0);
}

// Colour levels of the first cols samples of a trace from its envelope e (n values), in sample
// order: 255 where the amplified envelope reaches the trace's largest (over all its samples), less
// below; all 0 for a trace without echo.
void traceLevels(const float *e, int n, int cols, float gain, qint32 *level)
{
    const float M = envelopeTop(e, n);
    if (M == 0.0f) {
        std::fill(level, level + cols, 0);
        return;
    }
    int k = 0;
    for (; k + 4 <= cols; k += 4) {
        const F4 ge = splat(gain) * load(e + k);
        const F4 v = splat(255.0f) + splat(255.0f) * (pick(splat(M) < ge, M, ge) - splat(M)) / splat(M);
        const F4 low = pick(v >= splat(0.0f), v, splat(0.0f));
        const I4 c = __builtin_convertvector(pick(low >= splat(255.0f), 255.0f, low), I4);
        std::memcpy(level + k, &c, sizeof c);
    }
    for (; k < cols; ++k)
        level[k] = levelOf(e[k], gain, M);
}

// The same levels taken only at the samples a row of `width` pixels shows (samples[x] for pixel
// x), into row: a picture much narrower than its samples works out the levels it shows alone.
void rowLevels(const float *e, int n, float gain, const int *samples, int width, uchar *row)
{
    const float M = envelopeTop(e, n);
    if (M == 0.0f) {
        std::fill(row, row + width, uchar(0));
        return;
    }
    for (int x = 0; x < width; ++x)
        row[x] = uchar(levelOf(e[samples[x]], gain, M));
}
} // namespace

namespace {
// The work lines of a pane's envelopes, one set for each chunk of traces: freed with the chunk, not
// kept by every thread of the pool that ever worked on one.
struct PaneEnvelopeLines {
    EnvelopeLines<qint16> loaded;
    EnvelopeLines<qint32> floats;
};

// The envelope of trace t of a pane into e: straight from the 16-bit values as loaded while those
// are the current traces, else from the float matrix (buf: m_nSamples floats to work in).
void paneEnvelope(const CChannelPane &p, int t, float *buf, float *e, PaneEnvelopeLines &lines)
{
    if (const qint16 *loaded = p.LoadedTrace(t))
        envelopeOf(e, loaded, p.m_nSamples, lines.loaded);
    else
        envelopeOf(e, p.TraceValues(t, buf), p.m_nSamples, lines.floats);
}
} // namespace

namespace {
// Runs body(first, end) over 0 .. count in chunks, on the calling thread and on the threads of the
// global pool that are free at once (none is waited for to start); returns when all are done.
template <typename F> void inChunks(int count, int chunk, const F &body)
{
    std::atomic<int> next{0};
    const auto work = [&] {
        for (;;) {
            const int first = next.fetch_add(chunk);
            if (first >= count)
                return;
            body(first, std::min(count, first + chunk));
        }
    };
#if defined(__SANITIZE_THREAD__)
    // The thread checker cannot see the pool hand the work over and back (the toolkit's queue and
    // semaphore are out of its sight), so its builds share the rows out to threads of their own,
    // started and joined here.
    const int helpers = std::min(QThread::idealThreadCount() - 1, (count - 1) / chunk);
    std::vector<std::thread> threads;
    for (int i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();
#else
    QThreadPool *pool = QThreadPool::globalInstance();
    const int helpers = std::min(pool->maxThreadCount() - 1, (count - 1) / chunk);
    QSemaphore done;
    int started = 0;
    for (int i = 0; i < helpers; ++i) {
        if (!pool->tryStart([&] {
                work();
                done.release();
            }))
            break;
        ++started;
    }
    work();
    done.acquire(started);
#endif
}

constexpr int kRowsPerChunk = 32;

// The source column of every column of a picture ws wide scaled to wd with the toolkit's fast
// transformation, and the source row of every row (hs to hd), learnt from the toolkit itself on
// probes whose pixels hold their own coordinate. The toolkit takes each pixel from one source row
// and one source column, by one of two ways: its painter, or, where a direction shrinks below
// half, a mapping of its own. Each probe is scaled the way the picture is: along the map's
// direction as the picture, and across it from four pixels to one where the picture shrinks
// below half, from one to one otherwise.
bool nearestMaps(int ws, int hs, int wd, int hd, std::vector<int> &xs, std::vector<int> &ys)
{
    if (ws < 1 || hs < 1 || wd < 1 || hd < 1)
        return false;
    const int thick = qint64(wd) * 2 < ws || qint64(hd) * 2 < hs ? 4 : 1;
    const auto learn = [thick](int n, int to, bool across, std::vector<int> &map) {
        QImage probe(across ? n : thick, across ? thick : n, QImage::Format_RGB888);
        if (probe.isNull())
            return false;
        for (int j = 0; j < thick; ++j)
            for (int i = 0; i < n; ++i) {
                uchar *px = across ? probe.scanLine(j) + 3 * i : probe.scanLine(i) + 3 * j;
                px[0] = uchar(i);
                px[1] = uchar(i >> 8);
                px[2] = uchar(i >> 16);
            }
        const QImage scaled = probe.scaled(across ? to : 1, across ? 1 : to, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (scaled.size() != QSize(across ? to : 1, across ? 1 : to))
            return false;
        map.resize(size_t(to));
        for (int i = 0; i < to; ++i) {
            const uchar *px = across ? scaled.constScanLine(0) + 3 * i : scaled.constScanLine(i);
            const int at = px[0] | px[1] << 8 | px[2] << 16;
            if (at >= n)
                return false;
            map[size_t(i)] = at;
        }
        return true;
    };
    // Coordinates up to 2^24 fit in the three bytes of a probe pixel.
    return ws < (1 << 24) && hs < (1 << 24) && learn(ws, wd, true, xs) && learn(hs, hd, false, ys);
}
} // namespace

namespace {
// Asks the memory for the values of trace t of a pane (a hint: nothing is read).
void prefetchTrace(const CChannelPane &p, int t)
{
    const qint16 *loaded = p.LoadedTrace(t);
    const char *at = loaded ? reinterpret_cast<const char *>(loaded)
                            : reinterpret_cast<const char *>(p.m_pWave.data() + qsizetype(t) * p.m_nSamples);
    const qsizetype bytes = qsizetype(p.m_nSamples) * qsizetype(loaded ? sizeof(qint16) : sizeof(float));
    for (qsizetype b = 0; b < bytes; b += 64)
        __builtin_prefetch(at + b);
}
} // namespace

QImage CChannelPane::LevelImage(int cols) const
{
    if (cols < 1 || cols > m_nSamples || !HasTraces())
        return QImage();
    QImage image(cols, m_nDepth, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    const bool mirror = (m_cChannel & 1) == 0;
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    inChunks(m_nDepth, kRowsPerChunk, [&](int first, int end) {
        std::vector<float> buf(static_cast<size_t>(m_nSamples)), envelope(static_cast<size_t>(m_nSamples));
        PaneEnvelopeLines lines;
        std::vector<qint32> levels(static_cast<size_t>(cols));
        for (int t = first; t < end; ++t) {
            paneEnvelope(*this, t, buf.data(), envelope.data(), lines);
            traceLevels(envelope.data(), m_nSamples, cols, m_fGain, levels.data());
            uchar *row = bits + t * stride;
            // In column order: mirrored when distance grows to the left.
            if (mirror)
                for (int x = 0; x < cols; ++x)
                    row[x] = uchar(levels[size_t(cols - 1 - x)]);
            else
                for (int x = 0; x < cols; ++x)
                    row[x] = uchar(levels[size_t(x)]);
        }
    });
    return image;
}

QImage CChannelPane::ScaledLevelImage(int cols, int width, int height) const
{
    if (cols < 1 || cols > m_nSamples || !HasTraces() || width < 1 || height < 1)
        return QImage();
    std::vector<int> xs, ys;
    if (!nearestMaps(cols, m_nDepth, width, height, xs, ys)) {
        const QImage natural = LevelImage(cols);
        return natural.isNull() ? natural : natural.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    // Straight into the scaled picture: the levels of each trace shown, taken at the columns shown.
    QImage image(width, height, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    // The sample each column shows: mirrored when distance grows to the left.
    if ((m_cChannel & 1) == 0)
        for (int &x : xs)
            x = cols - 1 - x;
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // The levels of every sample four at a time, or of the columns shown one by one where the
    // picture shows less than a third of them.
    const bool narrow = qint64(width) * 3 < cols;
    inChunks(height, kRowsPerChunk, [&](int first, int end) {
        std::vector<float> buf(static_cast<size_t>(m_nSamples)), envelope(static_cast<size_t>(m_nSamples));
        PaneEnvelopeLines lines;
        std::vector<qint32> levels(narrow ? 0 : static_cast<size_t>(cols));
        for (int y = first; y < end; ++y) {
            uchar *row = bits + y * stride;
            const int t = ys[size_t(y)];
            if (y > first && t == ys[size_t(y - 1)]) {
                std::memcpy(row, row - stride, size_t(width));
                continue;
            }
            // The next trace shown is asked of memory while this one is worked on (far apart in
            // a deep hole, where the memory's own read-ahead does not find them).
            if (y + 1 < end)
                prefetchTrace(*this, ys[size_t(y + 1)]);
            paneEnvelope(*this, t, buf.data(), envelope.data(), lines);
            if (narrow) {
                rowLevels(envelope.data(), m_nSamples, m_fGain, xs.data(), width, row);
                continue;
            }
            traceLevels(envelope.data(), m_nSamples, cols, m_fGain, levels.data());
            for (int x = 0; x < width; ++x)
                row[x] = uchar(levels[size_t(xs[size_t(x)])]);
        }
    });
    return image;
}

QImage CChannelPane::Colourise(const QImage &levels, const uchar *red, const uchar *green, const uchar *blue,
                               QImage reuse)
{
    if (levels.isNull() || levels.format() != QImage::Format_Grayscale8)
        return QImage();
    // A picture nobody else holds any more is painted over instead of a new one being mapped in.
    QImage image = std::move(reuse);
    if (image.size() != levels.size() || image.format() != QImage::Format_RGB888 || !image.isDetached())
        image = QImage(levels.size(), QImage::Format_RGB888);
    if (image.isNull())
        return image;
    // Each colour as four bytes, stored four at a time (the fourth is overwritten by the next
    // pixel; the last pixel of a row gets its three).
    uchar rgb[256][4];
    for (int i = 0; i < 256; ++i) {
        rgb[i][0] = red[i];
        rgb[i][1] = green[i];
        rgb[i][2] = blue[i];
        rgb[i][3] = 0;
    }
    const int w = levels.width();
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    inChunks(levels.height(), kRowsPerChunk, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const uchar *s = levels.constScanLine(y);
            uchar *d = bits + y * stride;
            // Rows repeat where the picture is stretched down the page.
            if (y > first && std::memcmp(s, levels.constScanLine(y - 1), size_t(w)) == 0) {
                std::memcpy(d, d - stride, size_t(w) * 3);
                continue;
            }
            for (int x = 0; x < w - 1; ++x)
                std::memcpy(d + 3 * x, rgb[s[x]], 4);
            const uchar i = s[w - 1];
            d[3 * (w - 1)] = red[i];
            d[3 * (w - 1) + 1] = green[i];
            d[3 * (w - 1) + 2] = blue[i];
        }
    });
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
    if (!fits(m_rcImage.width, m_rcImage.height))
        return;
    // The levels are scaled (the same nearest pixels as the colour picture would take) and then
    // coloured, which touches only the pixels shown.
    const QImage levels = ScaledLevelImage(cols, m_rcImage.width, m_rcImage.height);
    if (!levels.isNull())
        *m_pImage = Colourise(levels, m_pRed.data(), m_pGreen.data(), m_pBlue.data());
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

namespace {
// The pixels of the last two report pictures of a save, painted over by later pictures once nobody
// else holds them (two: the next picture is built while the last one is still being written).
// Builds of a save run on one thread at a time per pane but on two threads in all.
class SparePictures
{
public:
    static SparePictures &instance()
    {
        static SparePictures s;
        return s;
    }
    QImage take()
    {
        QMutexLocker hold(&m_lock);
        for (QImage &p : m_kept)
            if (!p.isNull() && p.isDetached())
                return std::exchange(p, QImage());
        return QImage();
    }
    void keep(const QImage &picture)
    {
        QMutexLocker hold(&m_lock);
        m_kept[m_next] = picture;
        m_next ^= 1;
    }
    void clear()
    {
        QMutexLocker hold(&m_lock);
        m_kept[0] = m_kept[1] = QImage();
    }

private:
    QMutex m_lock;
    QImage m_kept[2];
    int m_next = 0;
};
} // namespace

void CChannelPane::KeepReportLevels(bool keep)
{
    m_bKeepRptLevels = keep;
    m_rptLevels = QImage();
    if (!keep)
        SparePictures::instance().clear();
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
    if (cols < 1 || !HasTraces())
        return;
    const int w = TruncToInt(double(m_fRptImageWidth)), h = TruncToInt(double(m_fRptImageHeight));
    // A picture the report cell cannot hold (a depth range far beyond the design depth) is not made.
    if (!fits(w, h))
        return;
    const RptLevelsKey key{cols, w, h, m_fGain};
    QImage levels;
    if (m_bKeepRptLevels && !m_rptLevels.isNull() && key == m_rptLevelsKey) {
        levels = m_rptLevels;
    } else {
        levels = ScaledLevelImage(cols, w, h);
        if (levels.isNull())
            return;
        if (m_bKeepRptLevels) {
            m_rptLevels = levels;
            m_rptLevelsKey = key;
        }
    }
    // During a save an earlier picture's pixels serve this one once the report has drawn and
    // released it (without mapping the memory in afresh every time).
    QImage picture = Colourise(levels, m_pRptRed.data(), m_pRptGreen.data(), m_pRptBlue.data(),
                               m_bKeepRptLevels ? SparePictures::instance().take() : QImage());
    if (m_bKeepRptLevels)
        SparePictures::instance().keep(picture);
    m_pReportImage = std::make_unique<QImage>(std::move(picture));
}

#include "algorithms/FastFft.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace fastfft {
namespace {

constexpr int kMaxM = 16;
constexpr double kHalfTurn = 3.14159265;   // the helper's own constant for the twiddle angles

// Four (eight) floats side by side; the compiler maps them onto the target's vector registers.
typedef float V4 __attribute__((vector_size(16)));
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FASTFFT_WIDE 1
typedef float V8 __attribute__((vector_size(32)));
#endif

// The vector helpers are always inlined, so no vector crosses a call and the ABI note is moot.
#pragma GCC diagnostic ignored "-Wpsabi"
template <typename V> inline __attribute__((always_inline)) V load(const float *p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename V> inline __attribute__((always_inline)) void store(float *p, const V &v)
{
    std::memcpy(p, &v, sizeof v);
}

// A radix-4 pass on blocks of 4q points keeps, for every eight j (four when q is 4), the twiddles
// w^j, w^2j, w^3j of span 4q as cos and (direction-signed) sin rows: 48 (24) floats per eight (four) j.
inline int rowOf(int q)
{
    return q >= 8 ? 8 : 4;
}
struct Pass
{
    int q = 0;
    size_t at = 0;
};

struct Plan
{
    int m = 0;
    std::vector<float> twiddles;   // the first radix-2 stage (odd m) then the radix-4 passes
    std::vector<Pass> passes;
    size_t firstAt = 0;            // odd m: cos row then sin row of the radix-2 stage, n/2 each
    float lastWr = 0.0f, lastWi = 0.0f;
    std::vector<int> blockAt;      // the block of four whose last-pass outputs land at c + k n/4
};

// Twiddle j of the span 2h, as the helper computes it: cos j q - i d sin j q, q = pi / h.
void twiddle(int j, int h, float d, float &wr, float &wi)
{
    const double q = kHalfTurn / h;
    wr = float(std::cos(q * j));
    wi = float(-double(d) * std::sin(q * j));
}

Plan makePlan(int m, int direction)
{
    Plan p;
    p.m = m;
    const int n = 1 << m;
    const float d = float(direction);
    int block = n;
    if (m % 2 == 1 && m > 1) {
        const int h = n / 2;
        p.firstAt = 0;
        p.twiddles.resize(size_t(2 * h));
        for (int j = 0; j < h; ++j)
            twiddle(j, h, d, p.twiddles[size_t(j)], p.twiddles[size_t(h + j)]);
        block = h;
    }
    for (int q = block / 4; q >= 4; q /= 4) {
        Pass pass;
        pass.q = q;
        pass.at = p.twiddles.size();
        p.twiddles.resize(pass.at + size_t(6 * q));
        float *t = p.twiddles.data() + pass.at;
        const int row = rowOf(q);
        for (int j0 = 0; j0 < q; j0 += row) {
            for (int k = 0; k < row; ++k) {
                const int j = j0 + k;
                twiddle(j, 2 * q, d, t[k], t[row + k]);
                twiddle(2 * j, 2 * q, d, t[2 * row + k], t[3 * row + k]);
                twiddle(3 * j, 2 * q, d, t[4 * row + k], t[5 * row + k]);
            }
            t += 6 * row;
        }
        p.passes.push_back(pass);
    }
    twiddle(1, 2, d, p.lastWr, p.lastWi);
    // The last pass writes the points in natural order: block b's outputs belong at the bit
    // reversal of 4b + k, which is the reversal of b (over m - 2 bits) plus a quarter per k.
    const int blocks = n / 4;
    p.blockAt.resize(size_t(blocks));
    for (int c = 0; c < blocks; ++c) {
        int r = 0;
        for (int bit = 1, v = c; bit < blocks; bit <<= 1, v >>= 1)
            r = (r << 1) | (v & 1);
        p.blockAt[size_t(c)] = r;
    }
    return p;
}

const Plan &planFor(int m, int direction)
{
    const int side = direction > 0 ? 0 : 1;
    static std::once_flag once[2][kMaxM + 1];
    static std::unique_ptr<Plan> plans[2][kMaxM + 1];
    std::call_once(once[side][m], [m, side, direction] {
        plans[side][m] = std::make_unique<Plan>(makePlan(m, direction));
    });
    return *plans[side][m];
}

// The first stage of an odd size: span n, half-span h (a multiple of four).
template <typename V>
inline __attribute__((always_inline)) void firstStageOf(const float *re, const float *im, float *toRe,
                                                        float *toIm, int h, const float *c, const float *s)
{
    for (int j = 0; j < h; j += int(sizeof(V) / sizeof(float))) {
        const V ar = load<V>(re + j), ai = load<V>(im + j);
        const V br = load<V>(re + h + j), bi = load<V>(im + h + j);
        const V tr = ar - br, ti = ai - bi;
        const V wr = load<V>(c + j), wi = load<V>(s + j);
        store(toRe + j, ar + br);
        store(toIm + j, ai + bi);
        store(toRe + h + j, tr * wr - ti * wi);
        store(toIm + h + j, tr * wi + ti * wr);
    }
}

// One radix-4 pass (two radix-2 stages, half-spans 2q and q, in one go) over all blocks of 4q
// points. The points come out in the order the two radix-2 stages leave them: quarter 1 holds the
// second stage's difference of the first stage's sums, quarter 2 and 3 the sum and difference of
// its differences. The quarter turn -i d of the first stage's second twiddle is taken exactly.
template <typename V>
inline __attribute__((always_inline)) void radix4Of(const float *re, const float *im, float *toRe, float *toIm,
                                                    int n, int q, const float *tw, float d)
{
    constexpr int lanes = int(sizeof(V) / sizeof(float));
    const int row = rowOf(q);
    for (int b = 0; b < n; b += 4 * q) {
        const float *x0 = re + b, *x1 = x0 + q, *x2 = x1 + q, *x3 = x2 + q;
        const float *y0 = im + b, *y1 = y0 + q, *y2 = y1 + q, *y3 = y2 + q;
        float *r0 = toRe + b, *r1 = r0 + q, *r2 = r1 + q, *r3 = r2 + q;
        float *i0 = toIm + b, *i1 = i0 + q, *i2 = i1 + q, *i3 = i2 + q;
        for (int j = 0; j < q; j += lanes) {
            const float *t = tw + (j / row) * 6 * row + j % row;
            const V x0r = load<V>(x0 + j), x0i = load<V>(y0 + j);
            const V x1r = load<V>(x1 + j), x1i = load<V>(y1 + j);
            const V x2r = load<V>(x2 + j), x2i = load<V>(y2 + j);
            const V x3r = load<V>(x3 + j), x3i = load<V>(y3 + j);
            const V ar = x0r + x2r, ai = x0i + x2i;
            const V br = x1r + x3r, bi = x1i + x3i;
            const V tr = x0r - x2r, ti = x0i - x2i;
            // (x1 - x3) times -i d
            const V ur = (x1i - x3i) * d, ui = (x3r - x1r) * d;
            store(r0 + j, ar + br);
            store(i0 + j, ai + bi);
            const V er = ar - br, ei = ai - bi;
            const V w2r = load<V>(t + 2 * row), w2i = load<V>(t + 3 * row);
            store(r1 + j, er * w2r - ei * w2i);
            store(i1 + j, er * w2i + ei * w2r);
            const V fr = tr + ur, fi = ti + ui;
            const V w1r = load<V>(t), w1i = load<V>(t + row);
            store(r2 + j, fr * w1r - fi * w1i);
            store(i2 + j, fr * w1i + fi * w1r);
            const V gr = tr - ur, gi = ti - ui;
            const V w3r = load<V>(t + 4 * row), w3i = load<V>(t + 5 * row);
            store(r3 + j, gr * w3r - gi * w3i);
            store(i3 + j, gr * w3i + gi * w3r);
        }
    }
}

void firstStage(const float *re, const float *im, float *toRe, float *toIm, int h, const float *c,
                const float *s)
{
    firstStageOf<V4>(re, im, toRe, toIm, h, c, s);
}

void radix4(const float *re, const float *im, float *toRe, float *toIm, int n, int q, const float *tw, float d)
{
    radix4Of<V4>(re, im, toRe, toIm, n, q, tw, d);
}

#ifdef FASTFFT_WIDE
// The same passes eight points at a time, for processors that have the wider registers.
__attribute__((target("avx2,fma"))) void firstStageWide(const float *re, const float *im, float *toRe,
                                                          float *toIm, int h, const float *c, const float *s)
{
    firstStageOf<V8>(re, im, toRe, toIm, h, c, s);
}

__attribute__((target("avx2,fma"))) void radix4Wide(const float *re, const float *im, float *toRe, float *toIm,
                                                      int n, int q, const float *tw, float d)
{
    radix4Of<V8>(re, im, toRe, toIm, n, q, tw, d);
}

std::atomic<bool> wideAllowed{true};

bool haveWide()
{
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide && wideAllowed.load(std::memory_order_relaxed);
}
#endif

// Point k of the four blocks at 4 blockAt[0..3] as the vector xk (a 4 x 4 transpose).
inline __attribute__((always_inline)) void pointsOf(const float *v, const int *blockAt, V4 &x0, V4 &x1, V4 &x2,
                                                    V4 &x3)
{
    const V4 a = load<V4>(v + 4 * blockAt[0]), b = load<V4>(v + 4 * blockAt[1]);
    const V4 c = load<V4>(v + 4 * blockAt[2]), d = load<V4>(v + 4 * blockAt[3]);
#if defined(__has_builtin)
#if __has_builtin(__builtin_shufflevector)
#define FASTFFT_SHUFFLE 1
#endif
#endif
#ifdef FASTFFT_SHUFFLE
    const V4 ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5), ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const V4 cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5), cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    x0 = __builtin_shufflevector(ab01, cd01, 0, 1, 4, 5);
    x1 = __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7);
    x2 = __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5);
    x3 = __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7);
#else
    x0 = V4{a[0], b[0], c[0], d[0]};
    x1 = V4{a[1], b[1], c[1], d[1]};
    x2 = V4{a[2], b[2], c[2], d[2]};
    x3 = V4{a[3], b[3], c[3], d[3]};
#endif
}

// The last two stages (half-spans 2 and 1) on blocks of four points, each point written where
// the bit reversal puts it. Four blocks whose outputs lie side by side go through at once.
void lastPass(const float *re, const float *im, float *toRe, float *toIm, int n, const int *blockAt,
              float wr, float wi)
{
    const int quarter = n / 4;
    if (quarter < 4) {
        for (int c = 0; c < quarter; ++c) {
            const int b = 4 * blockAt[c];
            const float ar = re[b] + re[b + 2], ai = im[b] + im[b + 2];
            const float cr = re[b] - re[b + 2], ci = im[b] - im[b + 2];
            const float br = re[b + 1] + re[b + 3], bi = im[b + 1] + im[b + 3];
            const float ur = re[b + 1] - re[b + 3], ui = im[b + 1] - im[b + 3];
            const float dr = ur * wr - ui * wi, di = ur * wi + ui * wr;
            toRe[c] = ar + br;
            toIm[c] = ai + bi;
            toRe[c + 2 * quarter] = ar - br;
            toIm[c + 2 * quarter] = ai - bi;
            toRe[c + quarter] = cr + dr;
            toIm[c + quarter] = ci + di;
            toRe[c + 3 * quarter] = cr - dr;
            toIm[c + 3 * quarter] = ci - di;
        }
        return;
    }
    for (int c = 0; c < quarter; c += 4) {
        V4 x0r, x1r, x2r, x3r, x0i, x1i, x2i, x3i;
        pointsOf(re, blockAt + c, x0r, x1r, x2r, x3r);
        pointsOf(im, blockAt + c, x0i, x1i, x2i, x3i);
        const V4 ar = x0r + x2r, ai = x0i + x2i;
        const V4 cr = x0r - x2r, ci = x0i - x2i;
        const V4 br = x1r + x3r, bi = x1i + x3i;
        const V4 ur = x1r - x3r, ui = x1i - x3i;
        const V4 dr = ur * wr - ui * wi, di = ur * wi + ui * wr;
        store(toRe + c, ar + br);
        store(toIm + c, ai + bi);
        store(toRe + c + 2 * quarter, ar - br);
        store(toIm + c + 2 * quarter, ai - bi);
        store(toRe + c + quarter, cr + dr);
        store(toIm + c + quarter, ci + di);
        store(toRe + c + 3 * quarter, cr - dr);
        store(toIm + c + 3 * quarter, ci - di);
    }
}

} // namespace

bool Transform(float *re, float *im, int m, int direction)
{
    if (m < 0 || m > kMaxM || (direction != 1 && direction != -1))
        return false;
    if (m == 0)
        return true;
    if (m == 1) {
        const float tr = re[0] - re[1], ti = im[0] - im[1];
        re[0] += re[1];
        im[0] += im[1];
        re[1] = tr;
        im[1] = ti;
        return true;
    }
    const Plan &p = planFor(m, direction);
    const int n = 1 << m;
    // The passes run in a scratch copy so the last one can write the natural order back in place.
    thread_local std::vector<float> scratch;
    if (scratch.size() < size_t(2 * n))
        scratch.resize(size_t(2 * n));
    float *sr = scratch.data(), *si = sr + n;
    const float *fromRe = re, *fromIm = im;
    if (m % 2 == 1) {
        const float *c = p.twiddles.data() + p.firstAt;
#ifdef FASTFFT_WIDE
        if (n / 2 >= 8 && haveWide())
            firstStageWide(re, im, sr, si, n / 2, c, c + n / 2);
        else
#endif
            firstStage(re, im, sr, si, n / 2, c, c + n / 2);
        fromRe = sr;
        fromIm = si;
    }
    for (const Pass &pass : p.passes) {
        const float *tw = p.twiddles.data() + pass.at;
#ifdef FASTFFT_WIDE
        if (pass.q >= 8 && haveWide())
            radix4Wide(fromRe, fromIm, sr, si, n, pass.q, tw, float(direction));
        else
#endif
            radix4(fromRe, fromIm, sr, si, n, pass.q, tw, float(direction));
        fromRe = sr;
        fromIm = si;
    }
    if (fromRe == re) {   // four points: nothing ran before the last pass
        std::memcpy(sr, re, sizeof(float) * size_t(n));
        std::memcpy(si, im, sizeof(float) * size_t(n));
    }
    lastPass(sr, si, re, im, n, p.blockAt.data(), p.lastWr, p.lastWi);
    return true;
}

void Power512(const float *x, float *power)
{
    // The 512 real points as 256 complex ones (even samples real, odd imaginary); one 256-point
    // transform, then each bin k is split from bins k and 256 - k.
    static const std::vector<float> turn = [] {
        std::vector<float> t(512);
        for (int k = 0; k < 256; ++k) {
            t[size_t(k)] = float(std::cos(kHalfTurn * k / 256.0));
            t[size_t(256 + k)] = float(-std::sin(kHalfTurn * k / 256.0));
        }
        return t;
    }();
    float zr[256], zi[256];
    for (int k = 0; k < 256; ++k) {
        zr[k] = x[2 * k];
        zi[k] = x[2 * k + 1];
    }
    Transform(zr, zi, 8, 1);
    const float *wr = turn.data(), *wi = turn.data() + 256;
    power[0] = (zr[0] + zi[0]) * (zr[0] + zi[0]);
    for (int k = 1; k < 256; ++k) {
        const float ar = zr[k], ai = zi[k], br = zr[256 - k], bi = -zi[256 - k];
        const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
        // (a - b) / 2i
        const float orr = 0.5f * (ai - bi), oi = -0.5f * (ar - br);
        const float xr = er + (orr * wr[k] - oi * wi[k]);
        const float xi = ei + (orr * wi[k] + oi * wr[k]);
        power[k] = xr * xr + xi * xi;
    }
}

bool AllowWidePasses(bool allowed)
{
#ifdef FASTFFT_WIDE
    return wideAllowed.exchange(allowed);
#else
    (void)allowed;
    return false;
#endif
}

const float *Window512()
{
    static const std::vector<float> window = [] {
        std::vector<float> w(512);
        for (int i = 0; i < 512; ++i)
            w[size_t(i)] = float(0.5 * (1.0 + std::cos((double(i) - 255.5) * 3.1415926 / 255.5)));
        return w;
    }();
    return window.data();
}

} // namespace fastfft

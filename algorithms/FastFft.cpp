#include "algorithms/FastFft.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace fastfft {
namespace {

constexpr int kMaxM = 16;

struct Plan
{
    int m = 0;
    // Stage s (half-span h = 2^(m - 1 - s)) keeps its h twiddles from offset[s]: cos(j q), sin(j q).
    std::vector<float> cosines, sines;
    std::vector<int> offset;
    std::vector<std::pair<int, int>> swaps;
};

Plan makePlan(int m)
{
    Plan p;
    p.m = m;
    const int n = 1 << m;
    p.offset.resize(size_t(m));
    int at = 0;
    for (int s = 0; s < m; ++s) {
        const int h = n >> (s + 1);
        p.offset[size_t(s)] = at;
        const double q = 3.14159265 / h;
        for (int j = 0; j < h; ++j) {
            p.cosines.push_back(float(std::cos(q * j)));
            p.sines.push_back(float(std::sin(q * j)));
        }
        at += h;
    }
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            p.swaps.emplace_back(i, j);
    }
    return p;
}

const Plan &planFor(int m)
{
    static std::once_flag once[kMaxM + 1];
    static std::unique_ptr<Plan> plans[kMaxM + 1];
    std::call_once(once[m], [m] { plans[m] = std::make_unique<Plan>(makePlan(m)); });
    return *plans[m];
}

// One stage of span 2h over all n points; d is the direction, so the twiddle is c - i d s.
void stage(float *__restrict re, float *__restrict im, int n, int h, const float *__restrict c,
           const float *__restrict s, float d)
{
    for (int b = 0; b < n; b += 2 * h) {
        float *__restrict ar = re + b, *__restrict ai = im + b;
        float *__restrict br = re + b + h, *__restrict bi = im + b + h;
        for (int j = 0; j < h; ++j) {
            const float tr = ar[j] - br[j];
            const float ti = ai[j] - bi[j];
            ar[j] += br[j];
            ai[j] += bi[j];
            const float wr = c[j], wi = -d * s[j];
            br[j] = tr * wr - ti * wi;
            bi[j] = tr * wi + ti * wr;
        }
    }
}

// Two stages at once (half-spans 2q and q) on one block of 4q points, given as its four quarters:
// the same butterflies as two single stages, with one pass over the points instead of two.
void blockPair(float *__restrict r0, float *__restrict r1, float *__restrict r2, float *__restrict r3,
               float *__restrict i0, float *__restrict i1, float *__restrict i2, float *__restrict i3, int q,
               const float *__restrict c1, const float *__restrict s1, const float *__restrict c1q,
               const float *__restrict s1q, const float *__restrict c2, const float *__restrict s2, float d)
{
    for (int j = 0; j < q; ++j) {
        // first stage: (0, 2) with twiddle j, (1, 3) with twiddle j + q of the half-span 2q
        const float ar = r0[j] + r2[j], ai = i0[j] + i2[j];
        const float tr = r0[j] - r2[j], ti = i0[j] - i2[j];
        const float wr = c1[j], wi = -d * s1[j];
        const float cr = tr * wr - ti * wi, ci = tr * wi + ti * wr;
        const float br = r1[j] + r3[j], bi = i1[j] + i3[j];
        const float ur = r1[j] - r3[j], ui = i1[j] - i3[j];
        const float vr = c1q[j], vi = -d * s1q[j];
        const float dr = ur * vr - ui * vi, di = ur * vi + ui * vr;
        // second stage: (0, 1) and (2, 3) with twiddle j of the half-span q
        const float xr = c2[j], xi = -d * s2[j];
        const float er = ar - br, ei = ai - bi;
        r0[j] = ar + br;
        i0[j] = ai + bi;
        r1[j] = er * xr - ei * xi;
        i1[j] = er * xi + ei * xr;
        const float fr = cr - dr, fi = ci - di;
        r2[j] = cr + dr;
        i2[j] = ci + di;
        r3[j] = fr * xr - fi * xi;
        i3[j] = fr * xi + fi * xr;
    }
}

void stagePair(float *re, float *im, int n, int q, const float *c1, const float *s1, const float *c2,
               const float *s2, float d)
{
    for (int b = 0; b < n; b += 4 * q)
        blockPair(re + b, re + b + q, re + b + 2 * q, re + b + 3 * q, im + b, im + b + q, im + b + 2 * q,
                  im + b + 3 * q, q, c1, s1, c1 + q, s1 + q, c2, s2, d);
}

// The last two stages (half-spans 2 and 1) on blocks of four points.
void lastPair(float *__restrict re, float *__restrict im, int n, float wr, float wi)
{
    for (int b = 0; b < n; b += 4) {
        const float ar = re[b] + re[b + 2], ai = im[b] + im[b + 2];
        const float cr = re[b] - re[b + 2], ci = im[b] - im[b + 2];
        const float br = re[b + 1] + re[b + 3], bi = im[b + 1] + im[b + 3];
        const float ur = re[b + 1] - re[b + 3], ui = im[b + 1] - im[b + 3];
        const float dr = ur * wr - ui * wi, di = ur * wi + ui * wr;
        re[b] = ar + br;
        im[b] = ai + bi;
        re[b + 1] = ar - br;
        im[b + 1] = ai - bi;
        re[b + 2] = cr + dr;
        im[b + 2] = ci + di;
        re[b + 3] = cr - dr;
        im[b + 3] = ci - di;
    }
}

} // namespace

bool Transform(float *re, float *im, int m, int direction)
{
    if (m < 0 || m > kMaxM || (direction != 1 && direction != -1))
        return false;
    if (m == 0)
        return true;
    const Plan &p = planFor(m);
    const int n = 1 << m;
    const float d = float(direction);
    auto cosOf = [&](int s) { return p.cosines.data() + p.offset[size_t(s)]; };
    auto sinOf = [&](int s) { return p.sines.data() + p.offset[size_t(s)]; };
    int s = 0;
    if (m % 2 == 1) {
        if (m == 1) {
            const float tr = re[0] - re[1], ti = im[0] - im[1];
            re[0] += re[1];
            im[0] += im[1];
            re[1] = tr;
            im[1] = ti;
            return true;
        }
        stage(re, im, n, n / 2, cosOf(0), sinOf(0), d);
        s = 1;
    }
    for (; s + 2 < m; s += 2)
        stagePair(re, im, n, n >> (s + 2), cosOf(s), sinOf(s), cosOf(s + 1), sinOf(s + 1), d);
    lastPair(re, im, n, cosOf(m - 2)[1], -d * sinOf(m - 2)[1]);
    for (const auto &sw : p.swaps) {
        std::swap(re[sw.first], re[sw.second]);
        std::swap(im[sw.first], im[sw.second]);
    }
    return true;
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

// Time per 2048-sample wave of the band filter and of the FFT and spectrum helpers; where the
// FFTW library is installed (libfftw3-dev), the same transforms through it as the reference.
//
//   bench_filters                       synthetic waves (fixed seed)
//   bench_filters --dump=waves.u16      writes those waves (little-endian uint16, 2048 per wave) and
//                                       exits, so other tools can be timed on the same data
//   bench_filters --waves=waves.u16     times the waves of such a file instead
//
// One wave per iteration: Google Benchmark's "Time" column is the time per wave in ns. Build with
// -DCMAKE_BUILD_TYPE=Release and without sanitizers for figures worth comparing.
#include "algorithms/Algorithm.h"

#include <benchmark/benchmark.h>
#ifdef PILE_BENCH_FFTW
#include <fftw3.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLen = 2048;
constexpr int kWaves = 64;
std::vector<std::vector<quint16>> loadedWaves;

// Noise, a decaying transmit burst and a wall echo, like the instrument's waves at 2 us.
std::vector<std::vector<quint16>> SyntheticWaves()
{
    std::mt19937 rng(20240611);
    std::normal_distribution<double> noise(0.0, 6.0);
    std::vector<std::vector<quint16>> waves;
    for (int k = 0; k < kWaves; ++k) {
        std::vector<quint16> w(kLen);
        const int echo = 300 + 13 * k;
        for (int i = 0; i < kLen; ++i) {
            double v = 2048.0 + noise(rng);
            v += 1500.0 * std::exp(-i / 25.0) * std::sin(2.0 * M_PI * 0.05 * i);
            if (i >= echo)
                v += 900.0 * std::exp(-(i - echo) / 60.0) * std::sin(2.0 * M_PI * 0.05 * (i - echo));
            w[size_t(i)] = quint16(std::lround(std::fmin(std::fmax(v, 0.0), 4095.0)));
        }
        waves.push_back(std::move(w));
    }
    return waves;
}

bool LoadWaves(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<quint16> w(kLen);
    while (in.read(reinterpret_cast<char *>(w.data()), kLen * 2))
        loadedWaves.push_back(w);
    return !loadedWaves.empty();
}

bool DumpWaves(const std::string &path)
{
    std::ofstream out(path, std::ios::binary);
    for (const auto &w : SyntheticWaves())
        out.write(reinterpret_cast<const char *>(w.data()), kLen * 2);
    return bool(out);
}

// Each line's label says what one iteration does, and for ours which reference does the same.
void SetCounters(benchmark::State &state, const char *work)
{
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(work);
}

void BM_FilterWave(benchmark::State &state)
{
    const bool highPass = state.range(0) & 1;
    const bool lowPass = state.range(0) & 2;
    std::vector<quint16> out(kLen);
    size_t k = 0;
    for (auto _ : state) {
        const auto &w = loadedWaves[k++ % loadedWaves.size()];
        CAlgorithm::FilterWave(w.data(), out.data(), 2.0f, highPass, 60000.0f, lowPass, 100000.0f, kLen);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, "per wave: high-pass (filters:1), low-pass (2) or both (3) over 2048 samples (no reference in this bench)");
}
BENCHMARK(BM_FilterWave)->Arg(3)->Arg(1)->Arg(2)->ArgName("filters");

void BM_FFT2048(benchmark::State &state)
{
    std::vector<float> re(kLen), im(kLen);
    size_t k = 0;
    for (auto _ : state) {
        const auto &w = loadedWaves[k++ % loadedWaves.size()];
        for (int i = 0; i < kLen; ++i) {
            re[size_t(i)] = float(w[size_t(i)]) - 2048.0f;
            im[size_t(i)] = 0.0f;
        }
        CAlgorithm::FFT(re.data(), im.data(), 11, 1);
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
    }
    SetCounters(state, "per wave: 2048-point complex FFT of the wave less its offset; reference BM_FFTW_FFT2048 where FFTW is built");
}
BENCHMARK(BM_FFT2048);

// The helper's 512-point spectrum: window, transform, power, peak.
void BM_Spectrum512(benchmark::State &state)
{
    std::vector<float> x(512);
    float spectrum[256];
    int peak = 0;
    size_t k = 0;
    for (auto _ : state) {
        const auto &w = loadedWaves[k++ % loadedWaves.size()];
        for (int i = 0; i < 512; ++i)
            x[size_t(i)] = float(w[size_t(i)]) - 2048.0f;
        benchmark::DoNotOptimize(CAlgorithm::Spectrum512(x.data(), 1, 256000000.0f / 1024.0f, spectrum, peak, -1));
    }
    SetCounters(state, "per wave: window, 512-point transform, power, peak; reference BM_FFTW_Spectrum512 where FFTW is built");
}
BENCHMARK(BM_Spectrum512);

#ifdef PILE_BENCH_FFTW
// The same work by the library made for it (plans made once and kept), as the reference figure.
void BM_FFTW_FFT2048(benchmark::State &state)
{
    fftwf_complex *buf = fftwf_alloc_complex(kLen);
    const fftwf_plan plan = fftwf_plan_dft_1d(kLen, buf, buf, FFTW_FORWARD, FFTW_MEASURE);
    size_t k = 0;
    for (auto _ : state) {
        const auto &w = loadedWaves[k++ % loadedWaves.size()];
        for (int i = 0; i < kLen; ++i) {
            buf[i][0] = float(w[size_t(i)]) - 2048.0f;
            buf[i][1] = 0.0f;
        }
        fftwf_execute(plan);
        benchmark::DoNotOptimize(buf);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(buf);
    SetCounters(state, "reference: FFTW, the same 2048-point complex FFT of the same wave, planned once");
}
BENCHMARK(BM_FFTW_FFT2048);

void BM_FFTW_Spectrum512(benchmark::State &state)
{
    float *in = fftwf_alloc_real(512);
    fftwf_complex *out = fftwf_alloc_complex(257);
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d(512, in, out, FFTW_MEASURE);
    std::vector<float> window(512);
    for (int i = 0; i < 512; ++i)
        window[size_t(i)] = float(0.5 * (1.0 + std::cos((double(i) - 255.5) * 3.1415926 / 255.5)));
    float spectrum[256];
    size_t k = 0;
    for (auto _ : state) {
        const auto &w = loadedWaves[k++ % loadedWaves.size()];
        for (int i = 0; i < 512; ++i)
            in[i] = (float(w[size_t(i)]) - 2048.0f) * window[size_t(i)];
        fftwf_execute(plan);
        float most = 0.0f;
        int peak = 0;
        for (int b = 0; b < 256; ++b) {
            spectrum[b] = out[b][0] * out[b][0] + out[b][1] * out[b][1];
            if (spectrum[b] > most) {
                most = spectrum[b];
                peak = b;
            }
        }
        const float scale = 466.0f / (most > 0.0f ? most : 1.0f);
        for (int b = 0; b < 256; ++b)
            spectrum[b] *= scale;
        benchmark::DoNotOptimize(spectrum);
        benchmark::DoNotOptimize(peak);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
    SetCounters(state, "reference: FFTW, the same window, real 512-point transform, power, peak, scale, planned once");
}
BENCHMARK(BM_FFTW_Spectrum512);
#endif

void BM_DominantFrequency(benchmark::State &state)
{
    float spectrum[256];
    int peak = 0;
    size_t k = 0;
    for (auto _ : state) {
        const auto &w = loadedWaves[k++ % loadedWaves.size()];
        benchmark::DoNotOptimize(CAlgorithm::DominantFrequency(w.data(), kLen, 2.0f, spectrum, peak, -1));
    }
    SetCounters(state, "per wave: low-pass, mean removed, 512-point spectrum and its peak (no reference in this bench)");
}
BENCHMARK(BM_DominantFrequency);

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (!std::strncmp(argv[i], "--dump=", 7))
            return DumpWaves(argv[i] + 7) ? 0 : 1;
        if (!std::strncmp(argv[i], "--waves=", 8)) {
            if (!LoadWaves(argv[i] + 8)) {
                std::fprintf(stderr, "no 2048-sample waves in %s\n", argv[i] + 8);
                return 1;
            }
            continue;
        }
        rest.push_back(argv[i]);
    }
    if (loadedWaves.empty())
        loadedWaves = SyntheticWaves();
    int n = int(rest.size());
#ifdef PILE_BENCH_FFTW
    benchmark::AddCustomContext("reference", "FFTW (BM_FFTW_*): the same transforms of the same waves");
#else
    benchmark::AddCustomContext("reference", "none built: FFTW's transforms need libfftw3-dev");
#endif
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

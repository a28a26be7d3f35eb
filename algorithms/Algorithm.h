#pragma once

// Wave filters, FFT and spectrum helpers, and the base of the testing-code criteria.
//
// Waves are 12-bit samples in unsigned 16-bit words with mid-scale 2048. Arithmetic is single
// precision with sums in extended precision; "rounded" means half away from zero. Every helper is
// plain computation: no state between calls, no locks (except CompactByValid, which reads gSampleData
// under the sample lists' lock), safe to call from any thread.
//
// Typical use:
//     CAlgorithm alg;
//     alg.FilterWave(wave, wave, interval, true, 60000.0f, true, 100000.0f, count);   // in place
//
//     std::unique_ptr<CAlgorithm> c(NewCriterionForStandard(gCtrlInfo.m_strStandard));
//     c->SkipCount = 0;
//     float vc = c->CalcSpeedCritical(velocities, n, section, 0);

#include <QtGlobal>

class CAlgorithm
{
public:
    CAlgorithm() = default;
    virtual ~CAlgorithm() = default;

    // Slot 0 and slot 1 of the criteria; 0 in the base class. `values` is not changed.
    virtual float CalcSpeedCritical(const float *values, int count, int section, int mode);
    virtual float CalcAmpCritical(const float *values, int count, int section, int mode);

    // Steps at the end of a list that CompactByValid leaves out.
    qint32 SkipCount = 0;

    // Least-squares slope through (i, values[i]) for i = first..last; 1e10 when undefined.
    static float CalcSlope(const float *values, int first, int last);
    // Nearest integer, halves away from zero (saturates at the int range).
    static int RoundNearest(float x);
    // x truncated toward zero to `decimals` decimals.
    static float TruncDecimals(float x, int decimals);
    // Mean; 0 for a count of 0 or less.
    static float CalcMean(const float *values, int count);

    // Second-order Butterworth low-pass (bilinear, no pre-warping). src and dst may be the same array.
    // period in seconds, corner in Hz.
    static void LowPass(const float *src, float *dst, int count, float period, float corner);
    // Second-order Butterworth high-pass (bilinear with pre-warping). src and dst may be the same.
    static void HighPass(const float *src, float *dst, int count, float period, int corner);
    // The two filters on a wave's raw samples; results truncated into signed 16-bit (saturated).
    static void LowPassWave(const quint16 *src, qint16 *dst, int count, float period, float corner);
    static void HighPassWave(const quint16 *src, qint16 *dst, int count, float period, int corner);

    // Band filter of a 12-bit wave with a straight lead-in that settles the filters. src and dst may
    // be the same buffer; interval in us, corners in Hz. Both filters off: dst = src. Outputs are not
    // limited above 4095 (they stop at 65535); below 0 they stop at 0.
    static void FilterWave(const quint16 *src, quint16 *dst, float interval, bool highPassOn,
                           float highPassHz, bool lowPassOn, float lowPassHz, int count);
    // FilterWave on several waves of `count` samples each at once (src[k] to dst[k], which may be the
    // same buffer; the waves must not overlap one another), each as it would be filtered alone;
    // cheaper than one at a time. Nothing is written unless every pointer is given.
    static void FilterWaves(const quint16 *const *src, quint16 *const *dst, int waves, float interval,
                            bool highPassOn, float highPassHz, bool lowPassOn, float lowPassHz, int count);
    // Samples of the lead-in FilterWave puts before a wave: 4 x trunc(10 / interval), held within
    // 8..32 and the sample count before multiplying; 0 with both filters off.
    static int FilterLeadIn(float interval, bool anyFilterOn, int count);

    // In-place radix-2 transform of 2^m points in natural order, not scaled; direction 1 forward,
    // -1 backward. m outside 0..24 does nothing.
    static void FFT(float *re, float *im, int m, int direction);

    // Hann-windowed power spectrum of 512 samples (`samples` must hold 512 values), taking every
    // step-th sample; spectrum[256] is scaled so that the peak reads 466. Returns
    // trunc(scale * bin / 255) of the peak bin, or of `overrideBin` when it is not -1.
    static float Spectrum512(const float *samples, int step, float scale, float *spectrum, int &peakBin,
                             int overrideBin);
    // Dominant frequency of a wave in kHz (0 for an interval of 0 or less or an empty wave).
    static float DominantFrequency(const quint16 *wave, int count, float interval, float *spectrum,
                                   int &peakBin, int overrideBin);

    // Keeps the values of the steps of gSampleData[section] that hold a wave (mode > 0: unchanged).
    void CompactByValid(float *values, int &count, int section, int mode) const;
};

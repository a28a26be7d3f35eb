#pragma once

// The two simple first-arrival picks beside the automatic one: a threshold crossing (amplitude pick)
// and the variance pick, where a detrended deviation curve leaves its baseline and straight-line fits
// refine the point. Waves are 12-bit samples in unsigned 16-bit words (mid-scale 2048); indices are
// samples. Pure functions, no state between calls.
//
// The variance pick looks at the first 512 samples only. Its helpers (SlidingDeviation, FindOnset,
// RefineVariancePick, RefineByIntersection, LineFit, MeanAbsResidual) work on a wave or curve of at
// least 512 values; VariancePick itself accepts a wave of any length (a shorter one is padded with
// mid-scale and the result kept inside it).

#include <QtGlobal>

// The control-record values the variance pick uses: m_fJudgeVar, m_iJudgeStart, and whether
// m_strJudge is the variance mode ("方差判读").
struct VarianceSettings
{
    float factor = 3.0f;
    int start = 0;
    bool varianceMode = true;
    static VarianceSettings fromCtrlInfo();
};

void AmplitudePick(const quint16 *wave, int count, float threshold, int &arrival, int &peak);
bool NextExtremum(const quint16 *wave, int count, int start, int &peak);

// `window` in samples, `polarity` the control record's m_bJudgeFlag; `section` is not used.
int VariancePick(int section, const quint16 *wave, int window, bool polarity, int count);
int VariancePickWith(const VarianceSettings &settings, const quint16 *wave, int window, bool polarity,
                     int count);

// Helpers; `settings` null means the control record's values.
void SlidingDeviation(const quint16 *wave, float *out, int &window);
int FindOnset(const float *curve, float factor, int anchor, int scanFrom, int length, bool forward);
int RefineVariancePick(const quint16 *wave, int width, int index, bool polarity,
                       const VarianceSettings *settings = nullptr);
void RefineByIntersection(const quint16 *wave, int &pick, int width, bool positive,
                          const VarianceSettings *settings = nullptr);
float LineFit(const quint16 *wave, int first, int last, float &slope, float &intercept);
float MeanAbsResidual(const quint16 *wave, int first, int last, float slope, float intercept);
void MaxAbs(const float *values, int count, float &maximum, float &minimum);

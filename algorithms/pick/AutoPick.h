#pragma once

// Automatic first-arrival pick of the wall echo on one wave.
//
// Every stage is a static operation so that it can be run and checked on its own; the class holds no
// data and nothing is kept between calls (all working arrays live inside each call). Indices are
// absolute sample numbers; each operation is told the valid index range of the arrays it reads and
// never reads or writes outside it, whatever the wave holds.

#include <cstdint>
#include <vector>

// Candidate half-waves around the onset candidate, filled by the refinement.
// Slots 4, 3, 2 of boundA/boundB belong to the first, second and third half-wave searched before the
// candidate, slots 6, 7, 8 to those after it; slot 5 of boundA takes the refined end of candidate 0.
// Per-candidate entries (width, amplitude, peakIndex) are at 4 + f for f = -2..2.
struct PickResult
{
    int32_t beforeCount = 0;
    int32_t afterCount = 0;
    float boundA[11] = {};
    float boundB[11] = {};
    bool weak = false;
    float width[9] = {};
    float amplitude[9] = {};
    int32_t peakIndex[9] = {};
};

class CAutoPick
{
public:
    static constexpr int kMissing = -999;
    static constexpr float kMissingF = -999.0f;
    static constexpr int kNone = -999;            // no candidate chosen / test failed
    static constexpr int kLeadInSamples = 512;    // lead-in of the padded copy
    static constexpr int kRefineBufferSize = 10000;
    static constexpr int kMaxSamples = kRefineBufferSize;
    static constexpr float kPickFrequency = 45000.0f;
    // Intervals outside this range are refused: no acquisition unit samples that way, and the windows
    // derived from them would no longer fit any wave.
    static constexpr float kMinInterval = 0.001f;
    static constexpr float kMaxInterval = 10000.0f;

    CAutoPick() = default;
    ~CAutoPick() = default;

    // ---- entry and filter chain ----

    // Picks the first arrival on a 12-bit wave (mid-scale 2048) and replaces the wave by the filtered
    // one. peakTime and arrivalTime are in whole microseconds after sample 0 and always lie inside the
    // wave. Returns the final candidate index (inside 0..count-1). Refused input (no wave, count
    // outside 1..kMaxSamples, an interval outside kMinInterval..kMaxInterval, a delay that is not a
    // number) leaves the wave alone, writes 0 to both times and returns 0.
    static int PickFirstArrival(unsigned short *wave, int count, float interval, float delay,
                                float frequency, int polarity, int &peakTime, int &arrivalTime,
                                bool highPassOn, float highPassHz, bool lowPassOn, float lowPassHz,
                                int startIndex);

    // Write-back of one filtered working value into the caller's wave.
    static unsigned short ToWaveSample(float working);
    // Core times (on the wave's clock) to the entry's whole microseconds: start-index forcing, no
    // negative times, and never past the last sample.
    static void PickTimes(float corePeakTime, float coreArrivalTime, float delay, float interval,
                          int count, int startIndex, int &peakTime, int &arrivalTime);

    static float LeastSquaresSlope(const float *values, int first, int last);
    static int RoundHalfAway(float x);
    // The same rounding kept as a float, for filter outputs whose size need not fit an int.
    static float RoundHalfAwayF(float x);

    static void FilterChain(const float *in, float *out, float interval, bool highOn, float highHz,
                            bool lowOn, float lowHz, int count);
    // Lead-in the filter chain puts before the wave: its length and the samples themselves.
    static int ChainLeadInLength(float interval);
    static std::vector<float> ChainLeadIn(const float *in, int count, float interval);
    static void LowPassSection(const float *in, float *out, int count, float period, float cutoff);
    static void HighPassSection(const float *in, float *out, int count, float period, int cutoff);

    // ---- core ----

    struct CoreResult
    {
        // outputs of the core
        float thresholdFactor = 2.5f;
        float dominantFrequency = 0.0f;
        bool confident = false;
        float peakTime = 0.0f;
        float arrivalTime = 0.0f;
        float peakAmplitude = 0.0f;
        float halfWaveWidth = 0.0f;
        float dynamicRange = 1.0f;
        float candidateRatio = 0.0f;
        bool refined = false;
        // stages, for inspection
        int firstIndex = 0;
        int lastIndex = 0;
        int timeOrigin = 0;
        int frequencyCode = 0;
        float period = 0.0f;
        int mainCandidate = 0;
        int candidate = 0;        // after the earlier-candidate choice and the earlier peak
        float noiseLevel = 0.0f;
        float baselineSlope = 0.0f;
        float baselineOffset = 0.0f;
        int refineFirst = 0;
        int refineLast = 0;
        int refinedIndex = 0;
        int peakIndex = 0;
        float arrivalPosition = 0.0f;
    };

    // wave holds count floats; the window times select the samples worked on. Returns the refined
    // candidate index; non-positive or non-finite interval or frequency gives index 0 and zero times.
    static int PickCore(const float *wave, int count, float interval, float delay, float windowStart,
                        float windowEnd, float frequency, int polarity, CoreResult &result);

    enum TrendMode { TrendMovingAverage = 0, TrendMean = 1 };
    // out[i] for i in first..last; out must hold at least last + 1 values.
    static void RemoveTrend(const float *wave, int first, int last, TrendMode mode, float frequency,
                            float interval, float *out);
    static float TrendWindow(float frequency, float interval);
    // Lengths of the centred, before and after windows of the characteristic functions.
    static void WindowLengths(float period, int &centred, int &before, int &after);

    struct Crossings
    {
        std::vector<float> position;   // interpolated crossing positions
        std::vector<float> amplitude;  // largest |value| of the half-wave ending at each crossing
        int count() const { return int(position.size()); }
    };
    static Crossings FindZeroCrossings(const float *values, int first, int last, float slope,
                                       float offset);

    // Half-waves below echoShare times the largest one never count as strong.
    static float EstimateDominantFrequency(const Crossings &crossings, float interval, int first,
                                           int last, int &code, float echoShare = 0.0f);
    // Share of the largest half-wave below which a half-wave counts as noise for the frequency.
    static constexpr float kEchoHalfWaveShare = 0.25f;
    // The period in samples used by the pick: frequency checked against the expected one.
    static float PeriodSamples(float estimate, int code, float expected, float interval,
                               float *usedFrequency = nullptr);

    struct Candidates
    {
        int main = 0;
        float mainRatio = 0.0f;
        bool earlierFound = false;
        int earlier = 0;
        float earlierRatio = 0.0f;
        bool laterFound = false;
        int later = 0;
        float laterRatio = 0.0f;
        float dynamicRange = 1.0f;
        float floor = 0.0f;          // floored minimum of the centred function
        int onsetFirst = 0;          // first index whose before window lies wholly on the wave
    };
    // ratio receives the ratio curve (at least last + 1 values).
    static Candidates FindCandidates(const float *detrended, int first, int last, float period,
                                     std::vector<float> &ratio);
    // Mean |value| over a window at every index first..last, the window spanning index + lo ..
    // index + hi; outside first..last the window is padded with the mean of the samples next to the
    // edge. out must hold at least last + 1 values.
    static void WindowMeanAbs(const float *values, int first, int last, int lo, int hi, float *out);
    static void MeanAbsCentred(const float *values, int first, int last, int length, float *out);
    static void MeanAbsBefore(const float *values, int first, int last, int length, float *out);
    static void MeanAbsAfter(const float *values, int first, int last, int length, float *out);
    static void FindExtremes(const float *values, int first, int last, float &maximum, int &maxIndex,
                             float &minimum, int &minIndex);
    static void RatioCurve(const float *after, const float *before, int first, int last, float floor,
                           float *out);
    // eligible (when given) holds the ratio where an earlier candidate may lie and -1 elsewhere.
    static bool FindEarlierCandidate(const float *ratio, int first, int main, float mainRatio,
                                     int &index, float &value, const float *eligible = nullptr);
    // Level of the wave's quieter part: the lower quartile of the mean |value| over 16 equal blocks
    // of first..last, from prefix sums of |value| (prefix[k]: the sum over the first k samples).
    static float QuietLevel(const std::vector<double> &prefix, int first, int last);
    // How far above that level the after window must reach for an onset.
    static constexpr float kSignalOverNoise = 3.2f;
    static bool FindLaterCandidate(const float *ratio, int last, int main, float mainRatio, int &index,
                                   float &value);
    static void FindMinimum(const float *values, int first, int last, float &value, int &index);
    static void FindMaximum(const float *values, int first, int last, float &value, int &index);

    struct Regularity
    {
        int count = 0;
        float meanSpacing = 0.0f;
        float deviation = 0.0f;
        float meanAmplitude = 0.0f;
    };
    static int CountCrossingsBefore(const Crossings &crossings, float position);
    static Regularity HalfWaveRegularity(const Crossings &crossings, int k0);
    static Regularity HalfWaveRegularityBefore(const Crossings &crossings, int k0);
    // Stable ascending order of row indices by key.
    static std::vector<int> SortRows(const std::vector<float> &keys);
    // Score of the half-waves after a candidate (smaller is more regular); 999 when too few.
    static float RegularityScore(const Regularity &r);
    // Returns the chosen candidate (main or earlier); ratio becomes the earlier's value when taken.
    static int ChooseEarlierCandidate(const Crossings &crossings, const Candidates &candidates,
                                      float period, float &ratio);
    // Replaces candidate and ratio by an earlier peak of the smoothed ratio curve when it qualifies.
    static bool FindEarlierPeak(const float *ratio, int first, int last, float period, int &candidate,
                                float &candidateRatio);
    static bool CheckPickConfidence(float dynamicRange, float candidateRatio);

    // Alternative candidate finder: RMS residual of sliding line fits as the characteristic function.
    static void SlidingLineFit(const float *values, int first, int last, int halfLength, float *out);
    static Candidates FindCandidatesByLineFit(const float *detrended, int first, int last,
                                              float period, std::vector<float> &ratio);

    // ---- noise window and first half-wave ----

    struct NoiseWindow
    {
        float level = 0.0f;   // RMS about the baseline
        int start = 0;
        int end = 0;
        float slope = 0.0f;
        float offset = 0.0f;
        bool quietSearch = false;
    };
    // last is the last valid index of wave.
    static NoiseWindow SelectNoiseWindow(const float *wave, int mode, float dynamicRange, int candidate,
                                         int first, int last, float period);
    static float NoiseWindowFactor(float period, float dynamicRange);
    static float FindQuietSegment(const float *wave, int start, int end, float length, int &chosenStart,
                                  int &chosenEnd, float &slope, float &offset);
    static float FitLine(const float *wave, int a, int b, float &slope, float &offset);

    struct PeakInfo
    {
        float amplitude = 0.0f;
        int index = 0;
        float arrival = 0.0f;
        float width = 0.0f;
    };
    static PeakInfo PeakExtent(const float *wave, int last, int candidate, float slope, float offset,
                               float period, int polarity);
    // lastValid is the last index of wave that may be read.
    static bool FlatTopExtent(const float *wave, float a, float b, int lastValid, int &p, int &q);

    // ---- half-wave refinement ----

    // Returns the refined onset index inside L..J (J must stay below kRefineBufferSize).
    static int RefinePick(const float *wave, int L, int r, int J, float period, float candidateRatio,
                          float dynamicRange, float slope, float offset, float noiseLevel,
                          float thresholdFactor, int polarity, bool &refined,
                          PickResult *record = nullptr, int *chosen = nullptr);
    static float SignalLevel(const float *y, int L, int r, int J, float period, float candidateRatio,
                             float dynamicRange, float noiseLevel, float factor);
    static float HalfWaveThreshold(float level, float candidateRatio, float dynamicRange);
    static int FirstCrossingAtOrAfter(const Crossings &crossings, float r);
    static void ResetPickResult(PickResult &record);
    static void ScanHalfWaves(const float *y, int L, int J, const Crossings &crossings, int kr,
                              float period, float level, float candidateRatio, float dynamicRange,
                              PickResult &record);
    static bool HalfWaveQualifies(const float *y, int L, int J, const Crossings &crossings, int j,
                                  float minWidth, float threshold);
    static void WalkHalfWavesBack(const float *y, int L, int J, const Crossings &crossings, int start,
                                  float minWidth, float threshold, PickResult &record);
    static void WalkHalfWavesForward(const float *y, int L, int J, const Crossings &crossings,
                                     int start, float minWidth, float threshold, PickResult &record);
    static void FallbackHalfWave(const float *y, int L, int r, int J, int polarity, float period,
                                 float level, int &start, int &end, int &peak);
    static void OnsetWindow(const float *wave, int L, int J, float period, int start, int end, int peak,
                            int &windowStart, int &windowEnd, float &fitLength);
    static float LineFitOnset(const float *y, int L, int J, int a, int b, float fitLength, int polarity);

    // ---- candidate half-wave measurement and selection ----

    struct Thresholds
    {
        float k[5] = {};
        float low[4] = {};
        float high[4] = {};
    };
    struct Acceptance
    {
        bool accepted = false;          // sign included
        bool acceptedApartFromSign = false;
        bool signOk = false;
        bool amplitudeOk = false;
        bool widthOk = false;
    };
    // What the selection needs of one refinement.
    struct Selection
    {
        const float *y = nullptr;
        int L = 0;
        int J = 0;
        int polarity = 1;
        float period = 0.0f;
        float candidateRatio = 0.0f;
        float dynamicRange = 0.0f;
        float level = 0.0f;
        PickResult record;

        float width(int f) const { return record.width[4 + f]; }
        float amplitude(int f) const { return record.amplitude[4 + f]; }
        float value(int f) const;   // signed peak value, 0 when the peak is unknown
        bool present(int f) const;
    };

    static void MeasureCandidates(const float *y, int L, int J, float period, float level,
                                  int polarity, PickResult &record);
    static int RefineHalfWaveBounds(const float *y, int L, int J, float period, float start, float end,
                                    int peak, float &newStart, float &newEnd);
    static float MaxAbsIndex(const float *y, int L, int J, int a, int b, int &index);
    static int SelectCandidate(const Selection &selection);
    static Acceptance CandidateAcceptable(float value, float width, int polarity, float level,
                                          float period, const Thresholds &thresholds);
    static Thresholds CandidateThresholds(int dynamicGrade, int widthGrade);
    static int DynamicGrade(float dynamicRange);
    static float WidthVariation(float x, float y, float z);
    static int CheckOneCandidate(const Selection &selection, int f);
    static int CheckPairOfCandidates(const Selection &selection, int f);
    static int CheckThreeCandidates(const Selection &selection, int f);
    // The same tests on named candidates; used where the selection maps the result onto candidates
    // other than f, f + 1, f + 2 (candidate 0 missing).
    static int CheckPairOf(const Selection &selection, int first, int second);
    static int CheckThreeOf(const Selection &selection, int c0, int c1, int c2);
};

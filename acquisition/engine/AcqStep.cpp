/*
 * Turns one reading of six wave blocks into a stored and processed step. RearrangeChannels brings
 * the blocks of the used transducer pairs to the front and applies negative delays, StoreSamples
 * files block k in list k, and ProcessStep then works in place on the current node of each list.
 * Its stages overwrite the waves, so their order decides what the archive, the display copy and
 * the amplitudes contain. The wave history and the enhancement curve stay in file-level arrays
 * between passes, until ResetEnhancementState clears them.
 */
#include "acquisition/engine/AcqStep.h"

#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "acquisition/engine/EngineClock.h"
#include "acquisition/engine/EngineLog.h"
#include "algorithms/Algorithm.h"
#include "algorithms/EchoSegments.h"
#include "algorithms/SimplePicks.h"
#include "algorithms/pick/AutoPick.h"
#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "core/SampleDataList.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

quint16 gChannelWave[5][kChannelWaveLen] = {};
// 0 leaves a section's wave alone; levels 1 to 5 damp it more and more away from the expected
// arrival, and higher values act as 5.
std::atomic<int> gEnhanceLevel[5] = {};
// Raised at the end of each ProcessStep. Below 2 the enhancement curve is rebuilt, and above 2 the
// difference from the previous pass is used.
std::atomic<int> gPassCount{0};
std::atomic<float> gStartAngle{0.0f};
std::atomic<int> gStepCount{0};

namespace {

constexpr int kWork = kChannelWaveLen;
float gPrevWave[5][kWork];
float gCurWave[5][kWork];
float gDiffWave[5][kWork];
float gEnhWave[5][kWork];
float gEnhCurve[kWork];
int enhCentre = 0;
int enhHalfWidth = 0;

void CopyBlock(qint16 *buf, int n, int from, int to)
{
    std::memmove(buf + size_t(to) * n, buf + size_t(from) * n, size_t(n) * sizeof(qint16));
}

// The target is always block 0. Source and target overlap when from is smaller than count, for
// example blocks 1 and 2 moving to 0 and 1, hence memmove.
void CopyBlocks(qint16 *buf, int n, int from, int count)
{
    std::memmove(buf, buf + size_t(from) * n, size_t(count) * n * sizeof(qint16));
}

// Heading of the probe from its rotation word: 32768 units are 180 degrees.
float ProbeHeading()
{
    const qint16 rot = CAppModel::Instance()->m_nRotate.load();
    // The factor is 1/32768, so a rotation word of 8192 gives 45 degrees.
    float a = 180.0f * float(rot) * 3.0517578125e-05f;
    if (a < 0.0f || a > 360.0f)
        a = float(int(a) % 360);
    return a;
}

// The role is compared with the translated word, so it matches only when the role text is held in
// that same translation.
bool IsTransmitter(const PipeInfo &pipe) { return pipe.role == QObject::tr("发射"); }

int NodeLength(const CSampleDataList *list, const SampleNode *node)
{
    // A length of 0 tells ProcessStep to leave the section out of its wave stages.
    if (!list || !node || !node->SamData)
        return 0;
    return SampleNodeCapacity(node, std::min<int>(gCtrlInfo.m_iWaveLen, list->SampleLen));
}

SampleNode *CurrentNode(int k)
{
    CSampleDataList *list = gSampleData[k];
    return list ? list->GetCurNode() : nullptr;
}

// Largest sample's index (first of equal maxima), -1 for an empty wave.
int PeakOf(const quint16 *wave, int n)
{
    if (n <= 0)
        return -1;
    return int(std::max_element(wave, wave + n) - wave);
}

} // namespace

// Numbers the six pairs of four transducers, counted from 0, in the order 0-1, 0-2, 0-3, 1-2, 1-3,
// 2-3. Only a < b gives a block: (1, 3) is 4, while (3, 1), equal or out-of-range arguments give
// -1.
int PairBlock(int a, int b)
{
    static const int table[4][4] = {{-1, 0, 1, 2}, {-1, -1, 3, 4}, {-1, -1, -1, 5}, {-1, -1, -1, -1}};
    if (a < 0 || a > 3 || b < 0 || b > 3)
        return -1;
    return table[a][b];
}

float DepthOfHeight(int heightMm)
{
    // With m_iSampleDown 0 the depth is measured down from the top: a 50 m hole and a height of
    // 12000 mm give 38 m. Otherwise the same height gives 12 m.
    const float h = float(heightMm) / 1000.0f;
    return gCtrlInfo.m_iSampleDown == 0 ? gCtrlInfo.m_fHoleDepth - h : h;
}

// The buffer must hold six blocks of n samples in PairBlock order. Two transducers leave their one
// pair in block 0; three leave their pairs in the first blocks. Other counts change nothing, and
// blocks behind the moved ones keep their old contents.
void RearrangeBlocks(qint16 *buf, int n, int transducers, const bool used[4], bool sortChannels,
                     const bool transmits[4])
{
    if (!buf || n <= 0)
        return;
    auto nextUsed = [&](int after) {
        for (int k = after + 1; k < 4; ++k) {
            if (used[k])
                return k;
        }
        return -1;
    };
    if (sortChannels) {
        if (transducers == 2) {
            int f = -1;
            for (int k = 0; k < 3 && f < 0; ++k) {
                if (used[k])
                    f = k;
            }
            if (f >= 0) {
                // With transducers 1 and 3 in use, f is 1 and p is 4, so block 4 goes to block 0.
                // A p of 0 is already in place, and -1 means there is no second transducer.
                const int p = PairBlock(f, nextUsed(f));
                if (p >= 1)
                    CopyBlock(buf, n, p, 0);
            }
        } else if (transducers == 3) {
            if (used[0] && used[1] && used[2]) {
                CopyBlock(buf, n, 3, 2);
            } else if (used[0] && used[1] && used[3]) {
                // Pairs 0-1, 0-3 and 1-3 lie in blocks 0, 2 and 4. Block 2 has to move to 1 first,
                // because the next copy overwrites it.
                CopyBlock(buf, n, 2, 1);
                CopyBlock(buf, n, 4, 2);
            } else if (used[0] && used[2] && used[3]) {
                // Pairs 0-2, 0-3 and 2-3 lie in blocks 1, 2 and 5. Going sample by sample, each
                // value is read before its place is written.
                for (int i = 0; i < n; ++i) {
                    buf[i] = buf[n + i];
                    buf[n + i] = buf[2 * n + i];
                    buf[2 * n + i] = buf[5 * n + i];
                }
            } else if (used[1] && used[2] && used[3]) {
                CopyBlocks(buf, n, 3, 3);
            }
        }
    } else {
        // Unsorted waves go by the first transducer that is both used and transmitting, so only
        // pairs starting at it are brought forward. With two transducers, a transmitter that is
        // the later one finds no partner behind it and nothing moves.
        int f = -1;
        for (int k = 0; k < 4 && f < 0; ++k) {
            if (used[k] && transmits[k])
                f = k;
        }
        if (transducers == 2) {
            if (f >= 0) {
                const int p = PairBlock(f, nextUsed(f));
                if (p >= 1)
                    CopyBlock(buf, n, p, 0);
            }
        } else if (transducers == 3) {
            // Three transducers with one transmitter need two blocks: transmitter 0 with 1 and 3
            // uses blocks 0 and 2, so 2 moves to 1. Transmitter 0 with 1 and 2 already has its
            // blocks 0 and 1 in place.
            if (f == 0 && used[1] && !used[2] && used[3])
                CopyBlock(buf, n, 2, 1);
            else if (f == 0 && !used[1] && used[2] && used[3])
                CopyBlocks(buf, n, 1, 2);
            else if (f == 1 && used[2] && used[3])
                CopyBlocks(buf, n, 3, 2);
        }
    }
}

// Delays a wave by moving it towards the end of its block; the samples pushed past the end are
// lost. The buffer must hold at least five blocks. A delay of -10 at an interval of 0.5 shifts by
// 20 samples: 0 to 14 get random values from 2022 to 2041, and 15 to 19 get 2047.
void ApplyNegativeDelays(qint16 *buf, int n, const float delays[5], float interval)
{
    // Written as a negated comparison so that a NaN interval is turned away too; the tests on the
    // delay and the shift below work the same way.
    if (!buf || n <= 0 || !(interval > 0.0f))
        return;
    std::minstd_rand rng(quint32(EngineClock::instance()->epochMs()));
    for (int k = 0; k < 5; ++k) {
        if (!(delays[k] < 0.0f))
            continue;
        const double shift = std::fabs(double(delays[k])) / double(interval);
        if (!(shift <= double(n)))
            continue;   // a shift beyond the wave leaves the block as it was
        const int a = int(shift);
        qint16 *blk = buf + size_t(k) * n;
        // Runs from the end backwards, so that no sample is overwritten before it has been moved.
        for (int i = n - 1 - a; i >= 0; --i)
            blk[i + a] = blk[i];
        // The fill ends in five samples of 2047 just before the wave; shorter shifts get fewer.
        const int marks = std::max(0, a - 5);
        for (int i = 0; i < a; ++i)
            blk[i] = i >= marks ? qint16(2047) : qint16(2022 + int(rng() % 20));
    }
}

void RearrangeChannels(qint16 *buf, int n)
{
    const SampleParam param = GetSampleParam();
    bool used[4], transmits[4];
    for (int k = 0; k < 4; ++k) {
        used[k] = gCtrlInfo.pipeInfo[k].bUse;
        transmits[k] = IsTransmitter(gCtrlInfo.pipeInfo[k]);
    }
    // The blocks are moved before the delays are applied, so that delay[k] acts on the wave that
    // ends up in block k.
    RearrangeBlocks(buf, n, param.nTransducers, used, gCtrlInfo.m_bSortChannels, transmits);
    const LiveWords live = TakeLiveWords();
    float delays[5];
    for (int k = 0; k < 5; ++k)
        delays[k] = live.delay[k];
    ApplyNegativeDelays(buf, n, delays, gCtrlInfo.m_fInterval);
}

void StoreSamples(const qint16 *buffer, int valueCount, int heightMm, bool overwrite)
{
    if (!buffer || valueCount < 6)
        return;
    const quint32 family = RunFamily(GetRunState());
    const float angle = ProbeHeading();
    // The last heading stored in the start state is the reference from which ArchiveAndCompass
    // measures the probe's turn.
    if (family == RUN_START)
        gStartAngle = angle;
    const float depth = DepthOfHeight(heightMm);
    // The buffer is always split into six equal blocks, and a remainder is dropped: 3000 values
    // give blocks of 500.
    const int blockLen = valueCount / 6;
    const LiveWords live = TakeLiveWords();
    bool counted = false;   // gStoredSteps is counted once per call, by the first list filed

    for (int k = 0; k < kSectionCount; ++k) {
        CSampleDataList *list = gSampleData[k];
        if (!list)
            continue;
        // A list with neither steps nor nodes ends the whole loop, so the sections after it are
        // not filed either.
        if (list->SampleTotal < 1 && list->NodeTotal < 1)
            break;
        // A depth within half a millimetre of the current step replaces that step instead of
        // adding a second one. Once set here, the flag stays set for the remaining sections of
        // this call.
        if (!overwrite && list->SampleTotal >= 1 && list->NodeTotal >= 1) {
            const SampleNode *cur = list->GetCurNode();
            if (cur && std::fabs(double(cur->Depth) - double(depth)) < 0.0005)
                overwrite = true;
        }
        const auto *src = reinterpret_cast<const quint16 *>(buffer + size_t(k) * blockLen);
        if (!overwrite) {
            if (!counted) {
                ++gStoredSteps;
                counted = true;
            }
            list->StoreWave(src, depth, angle, blockLen);
        } else {
            if (list->SampleTotal == 0 && list->HeadNode) {
                // The start step lives in the head node and is the first step of the run.
                const bool startStep = family == RUN_START;
                list->ToFirst(startStep);
                if (startStep && !counted) {
                    ++gStoredSteps;
                    counted = true;
                }
            }
            list->WriteWave(src, depth, angle, 0.0f, live.delay[k], float(live.gain[k]), blockLen);
        }
        if (k == 0) {
            gStepCount = list->SampleTotal;
            gUploadDepthCount = list->SampleTotal;
        }
    }
}

// Takes back the steps at or past a height, newest first. With m_iSampleDown 0 and a 50 m hole, a
// height of 12000 mm is depth 38: steps at 37.5 and 38 go, and the first one at 38.5 ends the
// loop. The 0.0005 m margin absorbs float rounding.
void DropSteps(int heightMm)
{
    const float d = DepthOfHeight(heightMm);
    int removedFirst = -1;
    for (int k = 0; k < kSectionCount; ++k) {
        CSampleDataList *list = gSampleData[k];
        if (!list || list->SampleTotal <= 0)
            continue;
        int removed = 0;
        while (list->SampleTotal > 0) {
            const SampleNode *last = list->GetCurNode();
            if (!last)
                break;
            const bool beyond = gCtrlInfo.m_iSampleDown == 0 ? last->Depth <= d + 0.0005f
                                                             : last->Depth >= d - 0.0005f;
            if (!beyond)
                break;
            list->StepBack();
            ++removed;
        }
        // StoreSamples counts a step once for all sections, so only the number removed from the
        // first non-empty list is subtracted.
        if (removedFirst < 0)
            removedFirst = removed;
    }
    if (removedFirst > 0)
        gStoredSteps -= removedFirst;
}

// Copies the wave and the readings of a node; the two nodes never share a buffer. A destination
// without a wave gets a new buffer of the given length, one with a wave keeps its own length.
// Returns false when a node, the source wave or a positive length is lacking.
bool SetSampleNode(SampleNode *dest, const SampleNode *src, int length)
{
    if (!(length > 0 && src && dest)) {
        ENGINE_TRACE << "SetSampleNode(ERROR(len > 0 && tmpNode != NULL))";
        return false;
    }
    if (!src->SamData) {
        ENGINE_TRACE << "SetSampleNode(ERROR(tmpNode->SamData != NULL))";
        return false;
    }
    if (!dest->SamData) {
        dest->SamData = new quint16[size_t(length)];
        dest->SamLen = length;
    } else if (!OwnSampleNodeWave(dest)) {
        return false;
    }
    const int destLen = dest->SamLen > 0 ? std::min<int>(dest->SamLen, length) : length;
    const int srcLen = src->SamLen > 0 ? std::min<int>(src->SamLen, destLen) : destLen;
    std::memcpy(dest->SamData, src->SamData, size_t(srcLen) * sizeof(quint16));
    // 2048 is the zero line of the samples. A 400-sample source in a 500-sample destination leaves
    // the last 100 flat.
    std::fill(dest->SamData + srcLen, dest->SamData + destLen, quint16(2048));
    dest->Depth = src->Depth;
    dest->Distance = src->Distance;
    dest->ZeroTime = src->ZeroTime;
    dest->Gain = src->Gain;
    dest->ArrivalIndex = src->ArrivalIndex;
    dest->Velocity = src->Velocity;
    dest->Angle = src->Angle;
    dest->PeakIndex = src->PeakIndex;
    dest->SpareF = src->SpareF;
    dest->JudgeAmp = src->JudgeAmp;
    dest->Amplitude = src->Amplitude;
    dest->AmendDir = src->AmendDir;
    dest->AmendDist = src->AmendDist;
    dest->Archived = src->Archived;
    dest->NoiseLevel = src->NoiseLevel;
    dest->Seconds = src->Seconds;
    return true;
}

void FreeNodeBuffers(SampleNode *node) { FreeSampleNodeBuffers(node); }

void ComputeNodeAmplitude(SampleNode *node, int length)
{
    if (!node || !node->SamData || length <= 0)
        return;
    const int idx = node->PeakIndex;
    // A peak index outside the wave reads as the zero line rather than past the buffer.
    const int sample = idx >= 0 && idx < length ? node->SamData[idx] : 2048;
    float mv = 0.0f;
    gCtrlInfo.AdcToMv(node->Gain, sample, mv);
    node->SpareF = mv;
    // The view shows amplitudes under 0.01 mV as 0.01 mV; the same floor keeps the decibels finite.
    const double a = std::max(std::fabs(double(mv)), 0.01);
    // Decibels above 0.000025 mV; dividing by 2.3025851 turns the natural logarithm into base 10.
    // The 0.01 mV floor gives about 52 dB, and 1 mV about 92 dB.
    node->Amplitude = float(20.0 * std::log(a / 0.000025) / 2.3025851);
}

namespace {

// The band filter of the waves about to be picked, in place; waves of one length are filtered
// together, which costs less than one by one and gives each the same samples.
void FilterSections(const int lengths[kSectionCount])
{
    bool done[kSectionCount] = {};
    for (int k = 0; k < kSectionCount; ++k) {
        if (!lengths[k] || done[k])
            continue;
        quint16 *waves[kSectionCount];
        int m = 0;
        // Collects the waves not yet filtered that have the same length as wave k: lengths of 500,
        // 400 and 500 make one call for the first and third and another for the second.
        for (int j = k; j < kSectionCount; ++j) {
            if (!done[j] && lengths[j] == lengths[k]) {
                waves[m++] = CurrentNode(j)->SamData;
                done[j] = true;
            }
        }
        CAlgorithm::FilterWaves(waves, waves, m, gCtrlInfo.m_fInterval, true, 60000.0f, true, 100000.0f, lengths[k]);
    }
}

// Finds the first arrival and its peak in one of three ways chosen by the judging mode: the
// automatic picker, an amplitude threshold, or the variance pick for every other mode. It then
// records the gain and delay in force, which Distances and ComputeNodeAmplitude read from the
// node.
void PickSection(int k, SampleNode *node, int n, bool automatic, CAutoPick &autoPick, const LiveWords &live)
{
    const float interval = gCtrlInfo.m_fInterval;
    if (automatic) {
        int peakTime = 0, arrivalTime = 0;
        autoPick.PickFirstArrival(node->SamData, n, interval, live.delay[k], 30000.0f, 1, peakTime, arrivalTime,
                                  false, 1000.0f * gCtrlInfo.m_fHighPass, false,
                                  1000.0f * gCtrlInfo.m_fLowPass, 0);
        // The picker answers in time, the node keeps sample indices: 120 at an interval of 0.5
        // becomes 240. Without a positive interval the old indices stay.
        if (interval > 0.0f) {
            node->ArrivalIndex = int(float(arrivalTime) / interval);
            node->PeakIndex = int(float(peakTime) / interval);
        }
    } else if (gCtrlInfo.m_strJudge == QObject::tr("幅值判读")) {
        // The threshold rises with the gain, so that it stands for the same input amplitude:
        // m_fJudgeAmp 100 at gain 2 gives 2048 + 0.1 * 0.5 * 2 * 2048 = 2252.8.
        const float threshold = 2048.0f + (gCtrlInfo.m_fJudgeAmp / 1000.0f) * 0.5f * node->Gain * 2048.0f;
        int arrival = 0, peak = 0;
        AmplitudePick(node->SamData, n, threshold, arrival, peak);
        node->ArrivalIndex = arrival;
        node->PeakIndex = peak;
    } else {
        float step = interval;
        if (step < 1.0f)
            step *= 10.0f;
        const int window = gCtrlInfo.m_fJudgeFreq > 0.0f ? int(1000000.0f / gCtrlInfo.m_fJudgeFreq) : 0;
        const int windowSamples = step > 0.0f ? int(float(window) / step) : 0;
        node->ArrivalIndex = VariancePick(k, node->SamData, windowSamples, gCtrlInfo.m_bJudgeFlag, n);
        // Passed in with its old value, so a search that sets nothing leaves the peak where it
        // was.
        int peak = node->PeakIndex;
        NextExtremum(node->SamData, n, node->ArrivalIndex, peak);
        node->PeakIndex = peak;
    }
    node->JudgeAmp = gCtrlInfo.m_fJudgeAmp;
    node->Gain = float(live.gain[k]);
    node->ZeroTime = live.delay[k];
}

// Moves the section's delay setting so that the peak stays away from the ends of the wave. With
// 500 samples, a peak at 451 or later adds 50, one at 49 or earlier takes 50 off, and one between
// leaves it. The step in hand keeps the delay from the snapshot taken before.
void AdvanceDelay(int k, const SampleNode *node, int n)
{
    const int p = PeakOf(node->SamData, n);
    // The screens may be changing the delays at the same time.
    WithAcquisitionLock([&] {
        float &delay = gCtrlInfo.ctrlProInfo[k].delay;
        if (p > 49) {
            if (p >= n - 49)
                delay += 50.0f;
        } else {
            delay -= 50.0f;
        }
        // The delay never ends below zero here: 30 less 50 becomes 0.
        if (delay < 0.0f)
            delay = 0.0f;
    });
}

// Turns arrival indices into distances, using the velocity of the fifth section's current node.
// Without that node no section is updated, and a list whose step count differs from the fifth's is
// left out, so that values of different steps do not mix.
void Distances(qint64 nowSec, const LiveWords &live)
{
    CSampleDataList *fifth = gSampleData[4];
    const SampleNode *fifthNode = fifth ? fifth->GetCurNode() : nullptr;
    if (!fifthNode)
        return;
    const float v = fifthNode->Velocity;
    for (int k = 0; k < kSectionCount; ++k) {
        CSampleDataList *list = gSampleData[k];
        SampleNode *node = list ? list->GetCurNode() : nullptr;
        if (!node || list->NodeTotal <= 0 || list->SampleTotal != fifth->SampleTotal)
            continue;
        if (k == 4) {
            node->Distance = gCtrlInfo.ctrlProInfo[4].diameter;
        } else {
            // The pulse travels from transmitter to reflector to receiver, so half the path is the
            // hypotenuse and half the spacing one leg of a right triangle. With interval 1, index
            // 199, zero time 0 and velocity 1.5 the path is 300; a spacing of 180 gives sqrt(150²
            // - 90²) = 120, to which m_iSensorD is added.
            const double d = (double(list->Interval) * (node->ArrivalIndex + 1) + node->ZeroTime) * v;
            const double spacing = gCtrlInfo.m_iTxRxSpacing;
            node->Distance = gCtrlInfo.m_iSensorD;
            // A path no longer than the spacing forms no triangle and would put a negative number
            // under the root; the distance then stays at m_iSensorD.
            if (std::fabs(spacing) < std::fabs(d)) {
                const double r = std::sqrt((0.5 * d) * (0.5 * d) - (0.5 * spacing) * (0.5 * spacing));
                node->Distance = int(r + gCtrlInfo.m_iSensorD);
            }
            node->Velocity = v;
        }
        node->AmendDir = live.amendDir;
        node->AmendDist = live.amendDist;
        node->NoiseLevel = live.noise[k];
        // The first step starts the run's clock; later steps store the seconds since then, or 0 if
        // the clock was set back.
        if (list->SampleTotal < 2) {
            WithAcquisitionLock([&] { gCtrlInfo.m_iRunStartTime = int(nowSec); });
            node->Seconds = 0;
        } else {
            const qint64 s = nowSec - gCtrlInfo.m_iRunStartTime;
            node->Seconds = quint16(s < 0 ? 0 : s);
        }
    }
}

// Keeps copies of the first four sections' waves in gOrgSampleData. The mark on section 0's node
// decides for all four: an unmarked step is appended as new nodes, while a marked one overwrites
// the current archive nodes, so processing a step again does not archive it twice.
void Archive()
{
    SampleNode *first = CurrentNode(0);
    const bool archived = first && first->Archived != 0;
    for (int k = 0; k < 4; ++k) {
        CSampleDataList *list = gSampleData[k];
        SampleNode *node = CurrentNode(k);
        CSampleDataList *org = gOrgSampleData[k];
        const int len = list ? list->SampleLen : 0;
        if (!org)
            continue;
        if (!archived) {
            if (!node || !node->SamData) {
                SetSampleNode(nullptr, node, len);
                continue;
            }
            auto *copy = new SampleNode;
            copy->Velocity = 1.5f;
            if (SetSampleNode(copy, node, len))
                org->AppendNode(copy);
            else
                delete copy;
        } else if (SampleNode *target = org->GetCurNode()) {
            SetSampleNode(target, node, len);
        }
    }
    for (int k = 0; k < 4; ++k) {
        if (SampleNode *node = CurrentNode(k))
            node->Archived = 1;
    }
}

// Weight and the two sources (indices into X, X', Y, Y') of each wave, by the heading turned since
// the start point.
struct BlendRow {
    float w;
    int src[4][2];
};

BlendRow CompassRow(float r)
{
    enum { X = 0, Xp = 1, Y = 2, Yp = 3 };
    if (r > 0.0f && r <= 90.0f)
        return {r / 90.0f, {{X, Yp}, {Xp, Y}, {Y, X}, {Yp, Xp}}};
    if (r > 90.0f && r <= 180.0f)
        return {(r - 90.0f) / 90.0f, {{Yp, Xp}, {Y, X}, {X, Yp}, {Xp, Y}}};
    if (r > 180.0f && r <= 270.0f)
        return {(r - 180.0f) / 90.0f, {{Xp, Y}, {X, Yp}, {Yp, Xp}, {Y, X}}};
    // No turn is treated as a full one: 360 degrees in the last row also gives weight 1 with the
    // same sources.
    if (r == 0.0f)
        return {1.0f, {{Y, X}, {Yp, Xp}, {Xp, Y}, {X, Yp}}};
    return {(r - 270.0f) / 90.0f, {{Y, X}, {Yp, Xp}, {Xp, Y}, {X, Yp}}};
}

// With the compass on, replaces each of the four waves by a blend of two, to undo the probe's turn
// since the start step. Unless all four waves exist and the run is automatic or fixed, it returns
// without archiving anything.
void ArchiveAndCompass()
{
    if (!gCtrlInfo.m_bCompass) {
        Archive();
        return;
    }
    const quint32 family = RunFamily(GetRunState());
    SampleNode *nodes[4];
    int len = kChannelWaveLen * 4;
    for (int k = 0; k < 4; ++k) {
        nodes[k] = CurrentNode(k);
        if (!nodes[k] || !nodes[k]->SamData)
            return;
        // The shortest of the four waves limits the blend, so that no source is read past its end.
        len = std::min(len, NodeLength(gSampleData[k], nodes[k]));
    }
    if (family != RUN_AUTO && family != RUN_FIXED)
        return;
    float angle = nodes[3]->Angle;
    const float start = gStartAngle;
    // A heading that has passed north gets a full turn added: start 350 and angle 20 give 380 -
    // 350 = 30. The small margin keeps rounding from turning an unchanged heading into a full
    // turn.
    if (angle < start - 0.000001f)
        angle += 360.0f;
    const BlendRow row = CompassRow(angle - start);

    // Each wave is a source for other sections as well as a target, so the blend reads from
    // copies. The archive is written before the blend and so keeps the waves as the probe measured
    // them, not turned back.
    SampleNode copies[4];
    for (int k = 0; k < 4; ++k)
        SetSampleNode(&copies[k], nodes[k], len);
    Archive();
    for (int k = 0; k < 4; ++k)
        CCtrlInfo::BlendWave(nodes[k]->SamData, copies[row.src[k][0]].SamData, copies[row.src[k][1]].SamData,
                             row.w, len);
    for (SampleNode &c : copies)
        FreeSampleNodeBuffers(&c);
}

void Blank(int k, SampleNode *node, int n, const LiveWords &live)
{
    const int v = live.noise[k];
    node->NoiseLevel = v;
    if (v <= 0)
        return;
    if (!node->SamData2)
        node->SamData2 = new quint16[size_t(std::max(n, int(node->SamLen)))];
    // Keeps the unblanked wave in SamData2 before its start is overwritten.
    std::memcpy(node->SamData2, node->SamData, size_t(n) * sizeof(quint16));
    const float interval = gCtrlInfo.m_fInterval;
    // Flattens the first 50 microseconds per noise step: level 2 at an interval of 0.5 blanks
    // samples 0 to 199.
    for (int i = 0; i < n && float(i) * interval < 50.0f * float(v); ++i)
        node->SamData[i] = 2047;
}

// Publishes the wave in gChannelWave, then, if the section is enhanced, replaces it by its scaled
// difference from the previous pass. The published copy is taken first and so shows the wave
// before enhancement.
void DisplayAndEnhance(int k, SampleNode *node, int N)
{
    const int n = std::min(N, kChannelWaveLen);
    quint16 *wave = node->SamData;
    std::memcpy(gChannelWave[k], wave, size_t(n) * sizeof(quint16));
    const int passes = gPassCount;
    // The difference takes the last pass's wave two samples back and two ahead, and at the last
    // sample the new one: the last pass's wave is moved aside first, so that the loop runs over
    // arrays that do not overlap.
    float *prev = gPrevWave[k];
    float *cur = gCurWave[k];
    if (n > 0)
        std::memcpy(prev, cur, size_t(n) * sizeof(float));
    if (passes > 2 && n > 0) {
        float *__restrict diff = gDiffWave[k];
        const float *__restrict last = prev;
        const quint16 *__restrict w = wave;
        const auto at = [&](int i, double ahead) {
            // A wave that does not change between passes tends to cancel out. A new sample of 2100
            // between old ones of 2040 gives 2100 - 6180 / 3 = 40.
            return float(double(w[i]) - (double(last[std::max(i - 2, 0)]) + ahead + double(w[i])) / 3.0);
        };
        int i = 0;
        for (; i < std::min(2, n - 1); ++i)
            diff[i] = at(i, double(last[std::min(i + 2, n - 1)]));
        // The middle samples need no index clamping; the loops before and after it handle the
        // ends, where the neighbour two samples away is missing.
        for (; i + 2 < n; ++i)
            diff[i] = float(double(w[i]) - (double(last[i - 2]) + double(last[i + 2]) + double(w[i])) / 3.0);
        for (; i < n - 1; ++i)
            diff[i] = at(i, double(last[n - 1]));
        diff[n - 1] = at(n - 1, double(w[n - 1]));
    }
    // Saved before the enhancement below changes the wave, so that the next pass compares with the
    // wave as it came in.
    for (int i = 0; i < n; ++i)
        cur[i] = wave[i];
    if (gEnhanceLevel[k] > 0) {
        float m = 0.0f;
        for (int i = 0; i < n; ++i)
            m = std::max(m, std::fabs(gDiffWave[k][i]));
        for (int i = 0; i < n; ++i) {
            // The largest difference is scaled to 1800 around the zero line, so results lie
            // between 248 and 3848. An all-zero difference leaves the wave unchanged.
            if (passes > 2 && m > 0.0f)
                wave[i] = quint16(int(1800.0 * gDiffWave[k][i] / m + 2048.0));
            gEnhWave[k][i] = wave[i];
        }
    }
}

// Damps the wave away from the sample where the wall echo is expected. It uses gEnhWave, which
// DisplayAndEnhance must have filled in the same pass.
void ApplyEnhancement(int k, SampleNode *node, int N)
{
    const int n = std::min(N, kChannelWaveLen);
    if (n <= 0)
        return;
    const float interval = gCtrlInfo.m_fInterval;
    double centre = 10.0;
    // Travel time across the hole in samples plus a fixed 100 microseconds: diameter 600, velocity
    // 1.5 and interval 0.5 give 800 + 200 = 1000.
    if (interval > 0.0f && node->Velocity > 0.0f)
        centre = std::floor(double(gCtrlInfo.m_iHoleDiameter) / interval / node->Velocity)
                 + std::floor(100.0 / interval);
    // The curve covers the first n samples only, so a longer wave's centre is held on it.
    int g = std::isfinite(centre) && centre < 1.0e6 ? int(centre) : n;
    if (g < 10)
        g = 10;
    if (g >= n)
        g = n - 10;
    const int w = std::max(1, std::min(g / 2, 100));
    // All sections share one curve. In the first two passes each section builds its own just
    // before using it; later passes use the one the last section left.
    if (gPassCount < 2) {
        // The curve is 1.0 near the centre and falls to 0.2 far from it. With w at 100 the flat
        // top reaches about 22 samples to each side.
        for (int j = 0; j < n; ++j)
            gEnhCurve[j] = std::min(float(std::exp(-std::fabs(double(j - g)) / w)), 0.8f) + 0.2f;
        enhCentre = g;
        enhHalfWidth = w;
    }
    const int level = gEnhanceLevel[k];
    if (level <= 0)
        return;
    for (int j = 0; j < n; ++j) {
        // Each formula keeps a weight of 1 and lowers the smaller ones further: 0.2 becomes about
        // 0.11 at level 2, 0.06 at level 3, 0.04 at level 4 and 0.008 at level 5.
        float m = gEnhCurve[j];
        if (level == 2)
            m = (4.0f * m + 5.0f * m * m) / 9.0f;
        else if (level == 3)
            m = (m + 8.0f * m * m) / 9.0f;
        else if (level == 4)
            m = m * m;
        else if (level >= 5)
            m = m * m * m;
        gEnhWave[k][j] = 2048.0f + m * (gEnhWave[k][j] - 2048.0f);
        node->SamData[j] = quint16(std::clamp(int(gEnhWave[k][j]), 0, 4095));
    }
}

// Replaces the measured wave with the data file's wave at the same depth. Samples the file does
// not supply come from a sine between 1000 and 3000.
void FileSignalSource(int k, SampleNode *node, int N, double s, double phi)
{
    const int n = std::min(N, kChannelWaveLen);
    const SampleNode *fileNode = nullptr;
    int fileLen = 0;
    if (CSampleDataList *file = gFileSampleData[k]) {
        fileNode = file->FindNodeByDepth(node->Depth);
        fileLen = fileNode ? SampleNodeCapacity(fileNode, file->SampleLen) : 0;
        ENGINE_TRACE << "SamplePoint:" << N << " gWinSamplePoint:" << file->SampleLen << "fHeight:" << node->Depth;
    }
    double q = 0.0;
    for (int i = 0; i < N; ++i) {
        if (fileNode && fileNode->SamData && i < fileLen)
            node->SamData[i] = fileNode->SamData[i];
        else
            node->SamData[i] = quint16(int(1000.0 * (std::sin(3.14159 * q / 1000.0 + phi) + 2.0)));
        q += s;
    }
    // DisplayAndEnhance published the measured wave earlier in the pass, so the display copy is
    // written again.
    std::memcpy(gChannelWave[k], node->SamData, size_t(n) * sizeof(quint16));
}

} // namespace

// Runs each stage over all sections before the next one starts, because the distances need the
// fifth section's velocity and the compass blend needs all four waves filtered. The live settings
// are read once, so every stage sees the same values.
void ProcessStep(bool filter, bool pick)
{
    const bool automatic = gCtrlInfo.m_strJudge == QObject::tr("自动判读");
    const LiveWords live = TakeLiveWords();
    CAutoPick autoPick;

    int lengths[kSectionCount];
    for (int k = 0; k < kSectionCount; ++k) {
        lengths[k] = NodeLength(gSampleData[k], CurrentNode(k));
        // The filters, the blend, the blanking and the enhancement below write into the wave.
        if (lengths[k] && !OwnSampleNodeWave(CurrentNode(k)))
            lengths[k] = 0;
    }

    // Each section's filter and pick read and write its own wave only: all waves are filtered first.
    if (pick && filter)
        FilterSections(lengths);
    for (int k = 0; k < kSectionCount; ++k) {
        SampleNode *node = CurrentNode(k);
        if (!lengths[k])
            continue;
        if (pick)
            PickSection(k, node, lengths[k], automatic, autoPick, live);
        node->Velocity = live.mudSpeed;
    }
    if (live.mudComp > 0.0f) {
        for (int k = 0; k < kSectionCount; ++k) {
            if (lengths[k])
                FindEchoSegments(CurrentNode(k)->SamData, gCtrlInfo.m_fInterval, true, lengths[k]);
        }
    }
    if (gCtrlInfo.m_bAdvanceDelay) {
        for (int k = 0; k < kSectionCount; ++k) {
            if (lengths[k])
                AdvanceDelay(k, CurrentNode(k), lengths[k]);
        }
    }
    Distances(EngineClock::instance()->epochMs() / 1000, live);
    // Runs before the blanking and the enhancement, so the archive holds neither.
    ArchiveAndCompass();
    for (int k = 0; k < 4; ++k) {
        if (lengths[k])
            Blank(k, CurrentNode(k), lengths[k], live);
    }
    for (int k = 0; k < kSectionCount; ++k) {
        if (lengths[k])
            DisplayAndEnhance(k, CurrentNode(k), lengths[k]);
    }
    for (int k = 0; k < kSectionCount; ++k) {
        if (lengths[k])
            ApplyEnhancement(k, CurrentNode(k), lengths[k]);
    }
    ++gPassCount;

    if (CAppModel::Instance()->m_bFileSignalSource) {
        std::minstd_rand rng(quint32(EngineClock::instance()->epochMs()));
        int first = int((rng() % 100) / 10);
        if (first == 0)
            first = 1;
        // The sine's step is between 5 and 45; at 5 one period takes 400 samples.
        const double s = first * 5.0;
        const double phi = double(rng() % 100) / 10.0;
        for (int k = 0; k < kSectionCount; ++k) {
            if (lengths[k])
                FileSignalSource(k, CurrentNode(k), lengths[k], s, phi);
        }
    }
    // Comes last, so the amplitude is read from the wave as the stages above left it.
    for (int k = 0; k < kSectionCount; ++k) {
        if (lengths[k])
            ComputeNodeAmplitude(CurrentNode(k), lengths[k]);
    }
}

// Leaves gPassCount alone. The cleared curve is rebuilt only while that count is below 2, so the
// count has to start again together with this reset.
void ResetEnhancementState()
{
    std::memset(gPrevWave, 0, sizeof gPrevWave);
    std::memset(gCurWave, 0, sizeof gCurWave);
    std::memset(gDiffWave, 0, sizeof gDiffWave);
    std::memset(gEnhWave, 0, sizeof gEnhWave);
    std::memset(gEnhCurve, 0, sizeof gEnhCurve);
    enhCentre = enhHalfWidth = 0;
}

// Points into the working array itself, kChannelWaveLen values long, so the contents change with
// later passes.
const float *EnhanceDiffWave(int section) { return section >= 0 && section < 5 ? gDiffWave[section] : nullptr; }
const float *EnhanceCurve() { return gEnhCurve; }

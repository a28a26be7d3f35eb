#pragma once
// The acquisition step: files the waves of one 'S' answer into the sample lists and processes the
// current step of every list (filter, first-arrival pick, echo segments, wall distance, originals,
// compass blend, blanking, display buffers, enhancement, file signal source).
//
// Threads: the acquisition thread calls these with the sample lists' lock held (SampleListsLocker);
// gChannelWave, gPassCount and the enhancement arrays are written under the same lock, so a view that
// paints under it sees whole waves.
#include <QtGlobal>

#include <atomic>

struct SampleNode;

constexpr int kChannelWaveLen = 2048;

// The last processed wave of each section as the wave view draws it.
extern quint16 gChannelWave[5][kChannelWaveLen];
// Per-section wave enhancement level 0..5: raised by the main window, reset at the end of a run.
extern std::atomic<int> gEnhanceLevel[5];
// Processing passes since the main window reset it for a new test.
extern std::atomic<int> gPassCount;
// Probe heading (degrees) taken while the run state is RUN_START; the data-file writer stores it.
extern std::atomic<float> gStartAngle;
// Counted steps of the first list after the last store.
extern std::atomic<int> gStepCount;

// Block index of transducer pair (a, b), a < b: (0,1) 0, (0,2) 1, (0,3) 2, (1,2) 3, (1,3) 4, (2,3) 5;
// any other combination -1.
int PairBlock(int a, int b);

// Depth (m) of a probe height (mm) under the control record: lifting from the bottom counts down from
// the hole depth, lowering counts up from 0.
float DepthOfHeight(int heightMm);

// Moves the pair blocks of the enabled transducers to the front (six blocks of n samples).
// sortChannels, transducers (U), used[k] and transmits[k] as in the control record and 'F' record.
void RearrangeBlocks(qint16 *buf, int n, int transducers, const bool used[4], bool sortChannels,
                     const bool transmits[4]);
// Realises negative section delays: block k moves |delay| / interval samples later; the samples
// before it are filled (the last five of them 2047, the others noise about 2031).
void ApplyNegativeDelays(qint16 *buf, int n, const float delays[5], float interval);
// Both of the above with the live record and the 'F' record.
void RearrangeChannels(qint16 *buf, int n);

// Files the buffer (six blocks of valueCount / 6 values) into the lists at the depth of the height.
// Overwrite replaces the current step; otherwise appends, unless the current step already lies at
// that depth. The start step of a run (RUN_START) is the first counted step of its list.
void StoreSamples(const qint16 *buffer, int valueCount, int heightMm, bool overwrite);
// Removes the steps at the end of every list that lie at or beyond the depth of the height.
void DropSteps(int heightMm);
// Processes the current step of every list; filter is m_bDigitalFilter, pick runs the pick.
void ProcessStep(bool filter, bool pick);

// Copies a step (wave, allocated with `length` values when missing, and the values; not the links
// and not SamData2). False, with a trace, when the source or its wave is missing.
bool SetSampleNode(SampleNode *dest, const SampleNode *src, int length);
// Frees the node's SamData and SamData2 and clears both pointers.
void FreeNodeBuffers(SampleNode *node);

// The node's amplitude at its PeakIndex: millivolts (into SpareF) and decibels (into Amplitude, the
// word the amplitude array is built from), by the wave view's formula. Computed when the step is
// processed, so views and the uploader only read them.
void ComputeNodeAmplitude(SampleNode *node, int length);

// Clears the enhancement work arrays and curve (tests; the main window resets gPassCount instead).
void ResetEnhancementState();
// Read access to the work arrays for tests.
const float *EnhanceDiffWave(int section);
const float *EnhanceCurve();

#pragma once

// The waves of a run, one doubly linked list of depth steps per section (X, X', Y, Y', fifth: 0..4).
//
// Threads: the acquisition thread writes gSampleData while the views, the uploader and the data-file
// code read it. All three list sets share ONE lock, SampleListsMutex(). Take it with
//
//     SampleListsLocker lock;            // blocks until held
//     SampleListsLocker lock(50);        // tries for 50 ms; check lock.isLocked()
//
// - the acquisition thread holds it from storing the waves of one answer until the step is processed
//   (StoreSamples/DropSteps .. ProcessStep), never around network waits;
// - a view holds it for one paint, the data-file writer for one save, the reader while it fills
//   gFileSampleData, the screen while it rebuilds a set.
// The lock is recursive, so code that already holds it may call helpers that take it again.
// The list classes themselves do not lock: GetNode, GetCurIndex and the builders move the list's own
// cursors, so two users of one list must never overlap without the lock.
//
// Buffers: SamData and SamData2 are allocated with new quint16[n] and freed with delete[]; whoever
// allocates one sets SamLen to its size so that every copy into the node stays inside it. A read
// file's waves are the exception: SamData lies in a block shared with the other list's node
// (SharedWave set, see core/SampleWaveBlock.h), so whoever writes into a node's wave calls
// OwnSampleNodeWave first.

#include <atomic>

#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QtGlobal>

#include "core/SampleWaveBlock.h"

struct SampleNode
{
    quint16 *SamData = nullptr;   // the wave, 12-bit samples, mid-scale 2048
    quint16 *SamData2 = nullptr;  // the wave before blanking; null when not used
    float Depth = 0.0f;           // m
    qint32 Distance = 0;          // mm
    float ZeroTime = 0.0f;        // us
    float Gain = 0.0f;
    qint32 ArrivalIndex = 0;
    float Velocity = 1.5f;        // km/s
    float Angle = 0.0f;           // degrees
    SampleNode *Next = nullptr;
    SampleNode *Prev = nullptr;
    qint32 PeakIndex = 0;
    float SpareF = 0.0f;
    float JudgeAmp = 0.0f;
    float Amplitude = 0.0f;       // 32-bit amplitude word, copied unchanged into AmpArray
    qint32 AmendDir = 0;
    qint32 AmendDist = 0;
    qint32 NoiseLevel = 0;
    quint16 Seconds = 0;
    quint8 Archived = 0;
    // Samples allocated in SamData (and SamData2 when set); 0 = not known, the list's SampleLen holds.
    qint32 SamLen = 0;
    // The block SamData lies in when the wave is shared (read only); null when SamData is the node's own.
    SampleWaveBlock *SharedWave = nullptr;
};

// Frees a node's wave buffers and clears the pointers (the node itself stays).
void FreeSampleNodeBuffers(SampleNode *node);

// Samples that may be written into the node's SamData for a wave of `wanted` samples.
int SampleNodeCapacity(const SampleNode *node, int wanted);

class SampleData
{
public:
    SampleData() = default;
    virtual ~SampleData();
    SampleData(const SampleData &) = delete;
    SampleData &operator=(const SampleData &) = delete;

    // Configuration and counters
    void SetSampleLen(const int &len) { SampleLen = len; }
    int GetSampleLen() const { return SampleLen; }
    void SetSpacing(const int &spacing) { Spacing = spacing; }
    void SetInterval(const float &interval) { Interval = interval; }
    int GetSpacing() const { return Spacing; }
    float GetInterval() const { return Interval; }
    void CountNode(bool countNodeTotal);
    void UncountNode();
    int GetSpareA() const { return SpareA; }
    void SetSpareA(int v) { SpareA = v; }
    int GetSpareB() const { return SpareB; }
    void SetSpareB(int v) { SpareB = v; }

    // Navigation
    SampleNode *GetCurNode() const { return CurNode; }
    SampleNode *GetCurrent() const { return CurNode; }
    SampleNode *GetIterNode() const { return IterNode; }
    SampleNode *GetFirstNode() const { return HeadNode; }
    SampleNode *GetHeadNode() const { return HeadNode; }
    SampleNode *GetTailNode() const { return TailNode; }
    SampleNode *GetLastNode() const { return LastNode; }
    void ToFirst(bool resetTotal);
    void IterFirst();
    void IterNext();
    void CurNext();
    void CurPrev();
    void SaveCur() { SavedNode = CurNode; }
    void RestoreCur() { CurNode = SavedNode; }
    SampleNode *GetNode(int index);
    SampleNode *IterToIndex(int index);
    SampleNode *CurToIndex(int index);
    int GetCurIndex();
    SampleNode *SeekByDepth(float depth);

    // Node creation. `srcLen` (optional) is the number of samples the wave really holds; fewer than
    // SampleLen are padded with mid-scale.
    SampleNode *NewNode(const quint16 *wave, float depth, int srcLen = -1);
    bool AppendWaveNode(const quint16 *wave, float depth, int srcLen = -1);
    // A node holding, without a copy, a wave of `block` (retained) of `waveLen` samples; a copy
    // padded as AppendWaveNode pads it when that is shorter than SampleLen.
    bool AppendSharedWaveNode(quint16 *wave, int waveLen, SampleWaveBlock *block, float depth);
    void AppendNode(SampleNode *node);

    // Less used helpers, kept with the list for the older views and tools
    float GetCurDepth() const;
    float GetFirstDepth() const;
    int GetCurDepthInt() const;
    bool CurMoveNext();                 // true when the current node moved
    SampleNode *CurMovePrev();          // node reached, null (cursor unchanged) when none
    SampleNode *IterMoveNext();
    SampleNode *IterMovePrev();
    void CurToLast();
    SampleNode *SeekByDepthKeep(float depth);   // like SeekByDepth, current unchanged without a match
    bool RemoveCurTail();
    // Writes the wave into the node whose depth equals `depth`, searching from the current node along
    // Next (toward larger depths, the order of a lowered probe) or along Prev.
    bool WriteWaveAtDepth(const quint16 *wave, int depth, bool towardLarger, int srcLen = -1);
    bool AppendMidNode(float depth);
    void CopyVelocityFrom(SampleData *other);
    void RecalcDistance(int base, int offset);
    void RecalcDistanceFrom(SampleData *other, int base, int offset);

    // Counted steps (public: the acquisition, the data files and the uploader read them directly)
    qint32 SampleTotal = 0;
    SampleNode *LastNode = nullptr;
    SampleNode *TailNode = nullptr;
protected:
    qint32 SpareA = 0;
    qint32 SpareB = 1;
public:
    qint32 SampleLen = 512;
    qint32 Spacing = 100;
    float Interval = 1.0f;
    SampleNode *CurNode = nullptr;
    SampleNode *SavedNode = nullptr;
    SampleNode *HeadNode = nullptr;
    SampleNode *IterNode = nullptr;
    qint32 NodeTotal = 1;

protected:
    void LinkAtTail(SampleNode *node);
    void UnlinkNode(SampleNode *node);
    // Copies up to SampleLen samples of the wave into the node, padding with mid-scale; a shared wave
    // is replaced by one of the node's own first. False only when memory runs out.
    bool CopyWaveInto(SampleNode *node, const quint16 *wave, int srcLen) const;
    static void DeleteNode(SampleNode *node);
};

class CSampleDataList : public SampleData
{
public:
    CSampleDataList() = default;
    ~CSampleDataList() override;

    // Steps of the acquisition and the file reader
    bool AddNode();
    bool AddNode(SampleNode *existing);   // resets an existing node instead of adding one
    bool AddWaveNode(const quint16 *wave, float depth, float judgeAmp, float zeroTime, float gain,
                     int srcLen = -1);
    // The same for a wave shared with another list (see AppendSharedWaveNode).
    bool AddSharedWaveNode(quint16 *wave, int waveLen, SampleWaveBlock *block, float depth, float judgeAmp,
                           float zeroTime, float gain);
    bool AddWaveNodeGZ(const quint16 *wave, float depth, float judgeAmp, float gain, float zeroTime,
                       int srcLen = -1);
    // Fills the next pre-allocated node; appends one when the chain is used up. False only when
    // memory runs out.
    bool StoreWave(const quint16 *wave, float depth, float angle, int srcLen = -1);
    bool WriteWave(const quint16 *wave, float depth, float angle, float judgeAmp, float zeroTime,
                   float gain, int srcLen = -1);
    void StepBack();
    SampleNode *FindNodeByDepth(float depth);
    // Removes nodes from the current one toward the head while `depth` is at or beyond theirs
    // (only when depth is within the hole depth of the control record).
    void RemoveToDepth(float depth);

    // Per-step statistics and grades
    float *GetTimeArray(int &count) const;
    float *GetVelocityArray(int &count) const;
    float *GetAmpArray(int &count) const;
    float *GetGradeArray(int &count) const;
    void BuildTimeArray();
    void BuildVelocityArray();
    void BuildAmpArray();
    void BuildAmpDbArray();
    void BuildGradeArray(float speedCritical, float ampCritical);
    void UpdateSampleTotal() { SampleTotal = LastIndex - FirstIndex + 1; }
    void SetSampleTotal(int count) { SampleTotal = count; }
    float CalcVelocity(const SampleNode *node) const;
    float CalcNodeVelocity(SampleNode *node) const;
    void CalcAllNodeVelocity();
    float GetAmplitudeMv(const SampleNode *node, int index) const;
    float GetAmplitudeDb(const SampleNode *node) const;
    float GetSampleDb(const SampleNode *node, int index) const;
    float GetNodeTime(const SampleNode *node) const;
    float GetNodePeakTime(const SampleNode *node) const;
    static int GradeNode(float speedCritical, float ampCritical, float velocity, float ampDb);
    // One grade per step from the sections whose bUse is set (one or three of them); false otherwise.
    static bool CombineGrades(CSampleDataList *const lists[5], int stepCount, float *grades);

    float AmpCritical = 0.0f;
    float SpeedCritical = 0.0f;
    float AmpCritical2 = 0.0f;
    float SpeedCritical2 = 0.0f;
    qint32 SectionIndex = 0;
    qint32 FirstIndex = 0;
    qint32 LastIndex = 0;
    float *AmpArray = nullptr;
    float *TimeArray = nullptr;
    float *VelocityArray = nullptr;
    float *GradeArray = nullptr;

private:
    bool EnsureWaveBuffer(SampleNode *node) const;
    void SetCurrentStepValues(float judgeAmp, float zeroTime, float gain);
    // Entries each array was built with; the getters never report more.
    int m_ampCount = 0, m_timeCount = 0, m_velocityCount = 0, m_gradeCount = 0;
    float *RebuildArray(float *&array, int &builtCount);
    int ArrayCount(const float *array, int builtCount) const;
    float WaveTime(const SampleNode *node) const;
};

// Number of sections, and so of lists per set.
constexpr int kSectionCount = 5;

extern CSampleDataList *gSampleData[kSectionCount];
extern CSampleDataList *gOrgSampleData[kSectionCount];
extern CSampleDataList *gFileSampleData[kSectionCount];

// Steps stored in this run; kept by the acquisition step and read by StoreWave and StepBack.
extern std::atomic<int> gStoredSteps;
// Depth steps of section X that the phone upload may send: the acquisition raises it after each
// stored step of that section, a new test clears it, a finished save sets the whole count.
extern std::atomic<int> gUploadDepthCount;

// The one lock of the three list sets (see the top of this file).
QRecursiveMutex &SampleListsMutex();

// ThreadSanitizer cannot see inside the (uninstrumented) recursive mutex of the toolkit; in a
// -fsanitize=thread build the locker tells it what the lock orders.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#define SAMPLE_LISTS_TSAN_ACQUIRE() __tsan_acquire(&SampleListsMutex())
#define SAMPLE_LISTS_TSAN_RELEASE() __tsan_release(&SampleListsMutex())
#else
#define SAMPLE_LISTS_TSAN_ACQUIRE() ((void)0)
#define SAMPLE_LISTS_TSAN_RELEASE() ((void)0)
#endif

class SampleListsLocker
{
public:
    SampleListsLocker() : m_locked(true)
    {
        SampleListsMutex().lock();
        SAMPLE_LISTS_TSAN_ACQUIRE();
    }
    explicit SampleListsLocker(int timeoutMs) : m_locked(SampleListsMutex().tryLock(timeoutMs))
    {
        if (m_locked)
            SAMPLE_LISTS_TSAN_ACQUIRE();
    }
    ~SampleListsLocker() { unlock(); }
    SampleListsLocker(const SampleListsLocker &) = delete;
    SampleListsLocker &operator=(const SampleListsLocker &) = delete;
    bool isLocked() const { return m_locked; }
    void unlock()
    {
        if (m_locked) {
            m_locked = false;
            SAMPLE_LISTS_TSAN_RELEASE();
            SampleListsMutex().unlock();
        }
    }
private:
    bool m_locked;
};

// Nodes to pre-allocate per list for a hole of `depthM` metres stored every `stepMm`: one per step
// from 0 to the bottom, the last partial step included, plus the head.
int SampleStepCount(float depthM, int stepMm);
// Appends n mid-scale uncounted nodes to each of the lists (null entries skipped); false when memory
// runs out.
bool PreallocateSampleLists(CSampleDataList *const lists[], int listCount, int n);
// Deletes the lists of a set and clears the pointers.
void DeleteSampleLists(CSampleDataList *lists[], int listCount);

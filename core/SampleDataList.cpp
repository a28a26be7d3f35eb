/*
 * Keeps waves in doubly linked lists, one node per depth step, with cursors that move over them. A
 * list grows by appending, or PreallocateSampleLists() builds the chain first and StoreWave()
 * fills it node by node; SampleTotal counts the steps, so it can be smaller than the chain. A node
 * owns its wave buffer or holds a reference to a shared SampleWaveBlock, and a shared wave is
 * swapped for an own buffer before it is written. CurNode is the step being worked on, IterNode a
 * second position for walking.
 */
#include "core/SampleDataList.h"

#include "core/CoreLog.h"

#include <QDebug>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

CSampleDataList *gSampleData[kSectionCount] = {};
CSampleDataList *gOrgSampleData[kSectionCount] = {};
CSampleDataList *gFileSampleData[kSectionCount] = {};
// StoreWave() and StepBack() only read this count, so it must be up to date before they are
// called: 0 makes StoreWave() begin at the head, and -1 makes StepBack() go to the tail.
std::atomic<int> gStoredSteps{0};
std::atomic<int> gUploadDepthCount{0};

namespace {

// Fills samples that have no measured value: the rest of a short wave and the whole of a blank
// node.
constexpr quint16 kMidScale = 2048;

quint16 *AllocWave(int len)
{
    // At least one element, so a length of 0 still gives a usable buffer. Null when memory runs
    // out.
    return new (std::nothrow) quint16[size_t(std::max(len, 1))];
}

// Drops the node's wave: its reference when shared, else the buffer.
void DropWave(SampleNode *node)
{
    // SharedWave decides who owns the memory: when it is set, SamData belongs to the block and
    // must not be deleted here.
    if (node->SharedWave)
        node->SharedWave->Release();
    else
        delete[] node->SamData;
    node->SharedWave = nullptr;
    node->SamData = nullptr;
}

// Gives the node a new buffer of its own for `len` samples (contents not set) in place of its wave;
// false, the node unchanged, when memory runs out.
bool ReplaceWave(SampleNode *node, int len)
{
    // Allocated before the old wave is dropped, which is what leaves the node intact on failure.
    quint16 *own = AllocWave(len);
    if (!own)
        return false;
    DropWave(node);
    node->SamData = own;
    node->SamLen = std::max(len, 1);
    return true;
}

// Truncation toward zero that saturates instead of overflowing.
qint64 TruncSaturated(double v)
{
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so these cases
    // are caught first. 123.9 gives 123, -1.5 gives -1 and 1e19 gives 9e18.
    if (std::isnan(v))
        return 0;
    if (v >= 9.0e18)
        return qint64(9000000000000000000LL);
    if (v <= -9.0e18)
        return -qint64(9000000000000000000LL);
    return qint64(v);
}

} // namespace

QRecursiveMutex &SampleListsMutex()
{
    // Recursive, so a thread that already holds it can lock it again in a nested call.
    static QRecursiveMutex mutex;
    return mutex;
}

// Frees both buffers but not the node. Pointers and length are cleared, so a second call does no
// harm and SampleNodeCapacity() then gives 0.
void FreeSampleNodeBuffers(SampleNode *node)
{
    if (!node)
        return;
    DropWave(node);
    delete[] node->SamData2;
    node->SamData2 = nullptr;
    node->SamLen = 0;
}

int SampleNodeCapacity(const SampleNode *node, int wanted)
{
    if (!node || !node->SamData || wanted <= 0)
        return 0;
    // A node without a recorded length is taken to hold the wanted count. Otherwise the smaller
    // wins: 1024 stored and 2048 wanted gives 1024.
    return node->SamLen > 0 ? std::min(wanted, int(node->SamLen)) : wanted;
}

// ---------------------------------------------------------------------------------------------------
// SampleData

SampleData::~SampleData()
{
    SampleNode *p = HeadNode;
    while (p) {
        SampleNode *next = p->Next;
        DeleteNode(p);
        p = next;
    }
    HeadNode = TailNode = LastNode = CurNode = SavedNode = IterNode = nullptr;
}

void SampleData::DeleteNode(SampleNode *node)
{
    FreeSampleNodeBuffers(node);
    delete node;
}

// countNodeTotal is false when a step fills a node that is already in the chain.
void SampleData::CountNode(bool countNodeTotal)
{
    ++SampleTotal;
    if (countNodeTotal)
        ++NodeTotal;
}

// Leaves NodeTotal alone, because a step can be taken back while its node stays linked. The count
// does not go below 0.
void SampleData::UncountNode()
{
    if (SampleTotal > 0)
        --SampleTotal;
}

void SampleData::ToFirst(bool resetTotal)
{
    if (!HeadNode)
        return;
    CurNode = HeadNode;
    // Only the head counts as a step now; the nodes after it stay linked.
    if (resetTotal)
        SampleTotal = 1;
}

void SampleData::IterFirst()
{
    if (HeadNode)
        IterNode = HeadNode;
}

void SampleData::IterNext()
{
    // Runs off the end to null, unlike IterMoveNext(), which stays on the last node.
    if (IterNode)
        IterNode = IterNode->Next;
}

void SampleData::CurNext()
{
    if (CurNode && CurNode->Next)
        CurNode = CurNode->Next;
}

void SampleData::CurPrev()
{
    if (CurNode && CurNode->Prev)
        CurNode = CurNode->Prev;
}

// Index 0 is the head. IterNode follows the walk as a side effect, but an index above SampleTotal
// returns CurNode and leaves IterNode where it was.
SampleNode *SampleData::GetNode(int index)
{
    if (SampleTotal == 0)
        return nullptr;
    if (SampleTotal < index) {
        qCDebug(lcCore) << "SampleTotal:" << SampleTotal;
        return CurNode;
    }
    IterNode = HeadNode;
    if (index <= 0)
        return HeadNode;
    SampleNode *p = HeadNode;
    for (int i = 0; i < index; ++i) {
        if (!p) {
            // The chain ended with links still to go: fall back to the head instead of following a
            // null pointer.
            IterNode = HeadNode;
            return HeadNode;
        }
        p = p->Next;
        IterNode = p;
    }
    return p;
}

SampleNode *SampleData::IterToIndex(int index)
{
    IterNode = GetNode(index);
    return IterNode;
}

SampleNode *SampleData::CurToIndex(int index)
{
    // An empty list sets CurNode to null; an index above SampleTotal leaves it unchanged.
    CurNode = GetNode(index);
    return CurNode;
}

int SampleData::GetCurIndex()
{
    IterNode = HeadNode;
    if (SampleTotal <= 0 || !HeadNode || HeadNode == CurNode)
        return 0;
    int steps = 0;
    SampleNode *p = HeadNode;
    // Counts links from the head. The walk also stops at the last node or after SampleTotal links,
    // so when CurNode is null the result is only where it stopped. IterNode is left at that place.
    while (steps < SampleTotal && p != CurNode && p->Next) {
        p = p->Next;
        ++steps;
    }
    IterNode = p;
    return steps;
}

SampleNode *SampleData::SeekByDepth(float depth)
{
    // Stores the result even when it is null, so a failed search clears CurNode, while
    // SeekByDepthKeep() alone leaves it as it was.
    CurNode = SeekByDepthKeep(depth);
    return CurNode;
}

SampleNode *SampleData::SeekByDepthKeep(float depth)
{
    // Depths are compared in whole hundredths, and the first node from the head that is not deeper
    // wins. With 20.0, 19.9 and 19.8 in the list, a search for 19.85 finds 19.8.
    const qint64 wanted = TruncSaturated(double(depth * 100.0f));
    for (SampleNode *p = HeadNode; p; p = p->Next) {
        if (TruncSaturated(double(p->Depth * 100.0f)) <= wanted) {
            CurNode = p;
            return p;
        }
    }
    return nullptr;
}

// Takes over the links of the node but leaves CurNode and the counts to the caller.
void SampleData::LinkAtTail(SampleNode *node)
{
    node->Next = nullptr;
    node->Prev = TailNode;
    if (TailNode)
        TailNode->Next = node;
    else
        HeadNode = node;
    TailNode = node;
    LastNode = node;
}

// Takes the node out without freeing it. Cursors must not keep pointing at it: CurNode falls back
// to the previous node, null at the head, and the other two are cleared.
void SampleData::UnlinkNode(SampleNode *node)
{
    if (node->Prev)
        node->Prev->Next = node->Next;
    else
        HeadNode = node->Next;
    if (node->Next)
        node->Next->Prev = node->Prev;
    else
        TailNode = node->Prev;
    LastNode = TailNode;
    if (CurNode == node)
        CurNode = node->Prev;
    if (SavedNode == node)
        SavedNode = nullptr;
    if (IterNode == node)
        IterNode = nullptr;
    node->Next = node->Prev = nullptr;
}

bool SampleData::CopyWaveInto(SampleNode *node, const quint16 *wave, int srcLen) const
{
    // Every sample is written below: a shared wave becomes a buffer of the same size, nothing copied.
    if (node->SharedWave && !ReplaceWave(node, std::max(int(node->SamLen), 1)))
        return false;
    const int cap = SampleNodeCapacity(node, std::max(int(SampleLen), 0));
    // A negative srcLen means the length is not given; the source must then hold cap samples.
    const int n = srcLen >= 0 ? std::min(cap, srcLen) : cap;
    if (n > 0)
        std::copy(wave, wave + n, node->SamData);
    // With room for 2048 samples and a source of 500, samples 500 to 2047 get the middle value.
    std::fill(node->SamData + std::max(n, 0), node->SamData + cap, kMidScale);
    return true;
}

// Makes a node with its own copy of the wave. It is not linked or counted yet, so the caller must
// link it or free it.
SampleNode *SampleData::NewNode(const quint16 *wave, float depth, int srcLen)
{
    if (!wave)
        return nullptr;
    auto *node = new (std::nothrow) SampleNode;
    if (!node)
        return nullptr;
    const int len = std::max(int(SampleLen), 0);
    node->SamData = AllocWave(len);
    if (!node->SamData) {
        delete node;
        return nullptr;
    }
    node->SamLen = std::max(len, 1);
    node->Depth = depth;
    CopyWaveInto(node, wave, srcLen);
    return node;
}

bool SampleData::AppendWaveNode(const quint16 *wave, float depth, int srcLen)
{
    SampleNode *node = NewNode(wave, depth, srcLen);
    if (!node)
        return false;
    AppendNode(node);
    return true;
}

bool SampleData::AppendSharedWaveNode(quint16 *wave, int waveLen, SampleWaveBlock *block, float depth)
{
    if (!wave || !block)
        return false;
    // A wave shorter than the list's length cannot be shared, because the node would claim samples
    // beyond its end. It is copied and padded instead.
    if (waveLen < SampleLen)
        return AppendWaveNode(wave, depth, waveLen);
    auto *node = new (std::nothrow) SampleNode;
    if (!node)
        return false;
    // The node holds its own reference, which DropWave() gives back. The wave must lie inside this
    // block to stay valid that long.
    block->Retain();
    node->SharedWave = block;
    node->SamData = wave;
    node->SamLen = std::max(int(SampleLen), 1);
    node->Depth = depth;
    AppendNode(node);
    return true;
}

// The list takes ownership of the node, makes it the current one and counts it both as a node and
// as a step.
void SampleData::AppendNode(SampleNode *node)
{
    if (!node)
        return;
    LinkAtTail(node);
    CurNode = node;
    ++NodeTotal;
    ++SampleTotal;
}

float SampleData::GetCurDepth() const
{
    return CurNode ? CurNode->Depth : 0.0f;
}

float SampleData::GetFirstDepth() const
{
    return HeadNode ? HeadNode->Depth : 0.0f;
}

int SampleData::GetCurDepthInt() const
{
    if (!CurNode)
        return 0;
    // The depth is cut toward zero and clamped, so a value too large for int gives the limit and
    // NaN gives 0.
    return int(std::clamp<qint64>(TruncSaturated(CurNode->Depth), INT_MIN, INT_MAX));
}

bool SampleData::CurMoveNext()
{
    if (!CurNode || !CurNode->Next)
        return false;
    CurNode = CurNode->Next;
    return true;
}

SampleNode *SampleData::CurMovePrev()
{
    if (!CurNode || !CurNode->Prev)
        return nullptr;
    CurNode = CurNode->Prev;
    return CurNode;
}

SampleNode *SampleData::IterMoveNext()
{
    if (!IterNode || !IterNode->Next)
        return nullptr;
    IterNode = IterNode->Next;
    return IterNode;
}

SampleNode *SampleData::IterMovePrev()
{
    if (!IterNode || !IterNode->Prev)
        return nullptr;
    IterNode = IterNode->Prev;
    return IterNode;
}

void SampleData::CurToLast()
{
    // This is the end of the chain, which in a pre-allocated list can lie beyond the last stored
    // step.
    CurNode = TailNode;
}

bool SampleData::RemoveCurTail()
{
    // Only the tail can be removed, and only while it is the current node. Afterwards the new tail
    // is current, or null when the list is empty.
    if (!CurNode || CurNode != TailNode)
        return false;
    SampleNode *node = CurNode;
    UnlinkNode(node);
    CurNode = TailNode;
    DeleteNode(node);
    UncountNode();
    return true;
}

bool SampleData::WriteWaveAtDepth(const quint16 *wave, int depth, bool towardLarger, int srcLen)
{
    if (!wave)
        return false;
    // Searches from CurNode in one direction only and does not move it; nodes on the other side
    // are not seen.
    for (SampleNode *p = CurNode; p; p = towardLarger ? p->Next : p->Prev) {
        // An exact match with a whole number: a node at 12.5 is not found by 12.
        if (p->Depth == float(depth)) {
            if (!p->SamData) {
                p->SamData = AllocWave(SampleLen);
                if (!p->SamData)
                    return false;
                p->SamLen = std::max(int(SampleLen), 1);
            }
            return CopyWaveInto(p, wave, srcLen);
        }
    }
    return false;
}

bool SampleData::AppendMidNode(float depth)
{
    const int len = std::max(int(SampleLen), 1);
    quint16 *mid = AllocWave(len);
    if (!mid)
        return false;
    std::fill(mid, mid + len, kMidScale);
    const bool ok = AppendWaveNode(mid, depth, len);
    // The appended node has its own copy, so the temporary buffer can go.
    delete[] mid;
    return ok;
}

void SampleData::CopyVelocityFrom(SampleData *other)
{
    if (!other)
        return;
    // Nodes are paired by position, not by depth; the walk stops at the end of the shorter list.
    for (SampleNode *p = HeadNode, *q = other->HeadNode; p && q; p = p->Next, q = q->Next)
        p->Velocity = q->Velocity;
}

namespace {

qint32 DistanceFromPath(int base, float path, int offset)
{
    // Right triangle with half the path as hypotenuse and half the offset as one leg; the other
    // leg is added to base. Path 100, offset 60 and base 5 give sqrt(2500 - 900) + 5 = 45.
    const double half = 0.5 * double(path);
    const double halfOffset = 0.5 * double(offset);
    const double r = half * half - halfOffset * halfOffset;
    // Written as a negation so that NaN is caught too; such a path gives just the base.
    if (!(r >= 0.0) || !std::isfinite(r))
        return base;
    return qint32(std::clamp<qint64>(TruncSaturated(double(base) + std::sqrt(r)), INT_MIN, INT_MAX));
}

} // namespace

void SampleData::RecalcDistance(int base, int offset)
{
    for (SampleNode *p = HeadNode; p; p = p->Next) {
        // Arrival index 0 already counts one interval: zero time 2, interval 0.5 and index 9 give
        // 2 + 5 = 7, which is multiplied by the velocity.
        const float path = p->Velocity * (p->ZeroTime + Interval * float(p->ArrivalIndex + 1));
        p->Distance = std::fabs(p->Velocity) > float(std::abs(offset)) ? DistanceFromPath(base, path, offset)
                                                                        : base;
    }
}

void SampleData::RecalcDistanceFrom(SampleData *other, int base, int offset)
{
    if (!other)
        return;
    for (SampleNode *p = HeadNode, *q = other->HeadNode; p && q; p = p->Next, q = q->Next) {
        // Uses the other list's velocity with this list's own times, paired by position. A path no
        // longer than the offset has no triangle and gives the base.
        const float path = q->Velocity * (p->ZeroTime + Interval * float(p->ArrivalIndex + 1));
        p->Distance = std::fabs(path) > float(std::abs(offset)) ? DistanceFromPath(base, path, offset) : base;
    }
}

// ---------------------------------------------------------------------------------------------------
// CSampleDataList: storing steps

CSampleDataList::~CSampleDataList()
{
    SampleNode *p = HeadNode;
    while (p) {
        SampleNode *next = p->Next;
        DeleteNode(p);
        p = next;
    }
    // The base destructor walks the chain after this one, so it must find the list empty.
    HeadNode = TailNode = LastNode = CurNode = SavedNode = IterNode = nullptr;
    delete[] AmpArray;
    delete[] TimeArray;
    delete[] VelocityArray;
    delete[] GradeArray;
}

bool CSampleDataList::AddNode()
{
    auto *node = new (std::nothrow) SampleNode;
    if (!node)
        return false;
    const int len = std::max(int(SampleLen), 1);
    node->SamData = AllocWave(len);
    if (!node->SamData) {
        delete node;
        return false;
    }
    node->SamLen = len;
    std::fill(node->SamData, node->SamData + len, kMidScale);
    const bool wasEmpty = HeadNode == nullptr;
    LinkAtTail(node);
    // Only the first node becomes current. Adding more blank nodes leaves the cursor alone, so a
    // pre-allocated chain is ready to be filled from its head.
    if (wasEmpty)
        CurNode = node;
    CountNode(true);
    return true;
}

// Makes a node blank for reuse and counts it; null appends a new one instead. The node is not
// linked here and keeps its place in the chain.
bool CSampleDataList::AddNode(SampleNode *existing)
{
    if (!existing)
        return AddNode();
    const int len = std::max(int(SampleLen), 1);
    // The node needs a buffer of its own that holds the full length, so a missing, shared or too
    // short wave is replaced before anything else changes.
    if ((!existing->SamData || existing->SharedWave || SampleNodeCapacity(existing, len) < len)
        && !ReplaceWave(existing, len))
        return false;
    // Links and buffers are saved because the reset below wipes every field; without this the
    // chain would break and the buffers leak.
    SampleNode *next = existing->Next;
    SampleNode *prev = existing->Prev;
    quint16 *wave = existing->SamData;
    quint16 *wave2 = existing->SamData2;
    const qint32 samLen = existing->SamLen;
    *existing = SampleNode();
    existing->Next = next;
    existing->Prev = prev;
    existing->SamData = wave;
    existing->SamData2 = wave2;
    existing->SamLen = samLen;
    std::fill(wave, wave + len, kMidScale);
    CountNode(true);
    return true;
}

bool CSampleDataList::AddWaveNode(const quint16 *wave, float depth, float judgeAmp, float zeroTime, float gain,
                                  int srcLen)
{
    if (!AppendWaveNode(wave, depth, srcLen))
        return false;
    SetCurrentStepValues(judgeAmp, zeroTime, gain);
    return true;
}

// Needs a current node. The callers run it right after an append, which has made the new node
// current.
void CSampleDataList::SetCurrentStepValues(float judgeAmp, float zeroTime, float gain)
{
    CurNode->JudgeAmp = judgeAmp;
    CurNode->ZeroTime = zeroTime;
    CurNode->Gain = gain;
}

bool CSampleDataList::AddSharedWaveNode(quint16 *wave, int waveLen, SampleWaveBlock *block, float depth,
                                        float judgeAmp, float zeroTime, float gain)
{
    if (!AppendSharedWaveNode(wave, waveLen, block, depth))
        return false;
    SetCurrentStepValues(judgeAmp, zeroTime, gain);
    return true;
}

// Same as AddWaveNode() except that gain comes before zeroTime here; both are floats, so the
// compiler does not notice a swap.
bool CSampleDataList::AddWaveNodeGZ(const quint16 *wave, float depth, float judgeAmp, float gain, float zeroTime,
                                    int srcLen)
{
    return AddWaveNode(wave, depth, judgeAmp, zeroTime, gain, srcLen);
}

// Gives a node without a wave a buffer of the list's length; false when memory runs out.
bool CSampleDataList::EnsureWaveBuffer(SampleNode *node) const
{
    if (node->SamData)
        return true;
    const int len = std::max(int(SampleLen), 1);
    node->SamData = AllocWave(len);
    if (!node->SamData)
        return false;
    node->SamLen = len;
    return true;
}

bool CSampleDataList::StoreWave(const quint16 *wave, float depth, float angle, int srcLen)
{
    if (!wave)
        return false;
    SampleNode *target = nullptr;
    // The step goes into the node after the current one, or into the head when no step is stored
    // yet.
    if (gStoredSteps == 0 || !CurNode)
        target = HeadNode;   // no current node after stepping back past the head: start again there
    else
        target = CurNode->Next;

    if (!target) {
        // The pre-allocated chain is used up (or there was none): the step gets a node of its own.
        SampleNode *node = NewNode(wave, depth, srcLen);
        if (!node)
            return false;
        node->Angle = angle;
        LinkAtTail(node);
        CurNode = node;
        CountNode(true);
        return true;
    }

    // The wave is written before depth, cursor and count change, so a failure does not count as a
    // step.
    if (!EnsureWaveBuffer(target) || !CopyWaveInto(target, wave, srcLen))
        return false;
    target->Depth = depth;
    target->Angle = angle;
    CurNode = target;
    // The node was counted when the chain was built; only the step is new.
    CountNode(false);
    return true;
}

bool CSampleDataList::WriteWave(const quint16 *wave, float depth, float angle, float judgeAmp, float zeroTime,
                                float gain, int srcLen)
{
    if (!wave)
        return false;
    // An existing current step is overwritten in place and no step is counted. judgeAmp, zeroTime
    // and gain are used only when a new node has to be appended.
    if (CurNode) {
        if (SampleLen > 2048)
            return false;
        if (!EnsureWaveBuffer(CurNode) || !CopyWaveInto(CurNode, wave, srcLen))
            return false;
        CurNode->Depth = depth;
        CurNode->Angle = angle;
        return true;
    }
    if (!AddWaveNode(wave, depth, judgeAmp, zeroTime, gain, srcLen))
        return false;
    CurNode->Angle = angle;
    return true;
}

// Takes back the last step without freeing its node, so the next StoreWave() writes over it.
// Stepping back from the head leaves CurNode null, and StoreWave() then starts at the head again.
void CSampleDataList::StepBack()
{
    if (gStoredSteps == -1)
        CurNode = TailNode;
    else if (CurNode)
        CurNode = CurNode->Prev;
    UncountNode();
}

SampleNode *CSampleDataList::FindNodeByDepth(float depth)
{
    if (depth < 0.0f)
        return CurNode;
    // Moves CurNode to the head, so a depth that is not found returns the head. A negative depth
    // returns the current node and moves nothing.
    ToFirst(false);
    for (SampleNode *p = HeadNode; p; p = p->Next) {
        if (std::fabs(double(depth - p->Depth)) <= 0.005)
            return p;
    }
    return CurNode;
}

// ---------------------------------------------------------------------------------------------------
// Sets of lists

int SampleStepCount(float depthM, int stepMm)
{
    if (stepMm <= 0 || !std::isfinite(depthM) || depthM <= 0.0f)
        return 1;
    // A small tolerance keeps float noise (20.0 stored as 19.9999...) from adding a node, while a
    // partial last step (20.05 m at 100 mm) still gets its own.
    const double steps = std::ceil(double(depthM) * 1000.0 / double(stepMm) - 1e-3);
    // One node more than there are steps, for the start point: 20 m at 100 mm gives 200 + 1 = 201,
    // and 20.05 m gives 201 + 1 = 202. The result is capped at one million.
    return int(std::clamp(steps + 1.0, 1.0, 1.0e6));
}

bool PreallocateSampleLists(CSampleDataList *const lists[], int listCount, int n)
{
    // Each round adds one node to every list present, so when memory runs out the lists differ by
    // one node at most. Nodes added before that stay.
    for (int round = 0; round < n; ++round) {
        for (int k = 0; k < listCount; ++k) {
            if (!lists[k])
                continue;
            if (!lists[k]->AddNode())
                return false;
            // AddNode() counted a step, but this node is still blank; taking it back leaves a
            // chain of nodes with no new steps.
            lists[k]->UncountNode();
        }
    }
    return true;
}

void DeleteSampleLists(CSampleDataList *lists[], int listCount)
{
    for (int k = 0; k < listCount; ++k) {
        delete lists[k];
        // Cleared so that later null checks work and a second call deletes nothing twice.
        lists[k] = nullptr;
    }
}

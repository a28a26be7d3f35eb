#pragma once

// Waves stored once for several nodes. The file reader writes the waves of a read one after the
// other into large blocks, and the run list's node and the file list's node of one step both point
// into the block: one copy of the waves instead of two, in a few large allocations instead of one
// per node. A block lives while any node refers to it.
//
// Rules (the nodes themselves are guarded by SampleListsLocker; the block's count is atomic):
// - a node whose SharedWave is set may read SamData freely but never writes into it: whoever writes
//   into a node's wave calls OwnSampleNodeWave first, which gives the node a copy of its own and
//   drops its reference, so the other node keeps the wave as it was read;
// - FreeSampleNodeBuffers drops the reference instead of deleting SamData;
// - a node copied by value (new SampleNode(*p)) refers to the block without a reference of its own:
//   clear SharedWave with SamData in the copy.

#include <QtGlobal>

#include <atomic>

struct SampleNode;

class SampleWaveBlock
{
public:
    // A block of `samples` samples with one reference, held by the caller; null when memory runs out.
    static SampleWaveBlock *Create(qsizetype samples);
    SampleWaveBlock(const SampleWaveBlock &) = delete;
    SampleWaveBlock &operator=(const SampleWaveBlock &) = delete;

    quint16 *Data() const { return m_data; }
    qsizetype Size() const { return m_size; }
    void Retain() { m_refs.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the block with its last reference.
    void Release();

private:
    SampleWaveBlock(quint16 *data, qsizetype size) : m_data(data), m_size(size) {}
    ~SampleWaveBlock();
    quint16 *m_data;
    qsizetype m_size;
    std::atomic<int> m_refs{1};
};

// Room for consecutive waves of one length, block after block (about 2 MB each).
class SampleWaveFiller
{
public:
    explicit SampleWaveFiller(int waveLen);
    ~SampleWaveFiller();
    SampleWaveFiller(const SampleWaveFiller &) = delete;
    SampleWaveFiller &operator=(const SampleWaveFiller &) = delete;

    int WaveLen() const { return m_waveLen; }
    // Room for the next wave, for the caller to write; the same room until Commit. Null when memory
    // runs out.
    quint16 *Next();
    // The block of the room Next returned (a node that takes the wave retains it).
    SampleWaveBlock *Block() const { return m_block; }
    // The room Next returned is kept; the next call to Next gives the room after it.
    void Commit();

private:
    int m_waveLen;
    qsizetype m_used = 0;
    qsizetype m_populated = 0;  // samples of the block whose pages were asked for
    SampleWaveBlock *m_block = nullptr;
};

// The node's wave, writable: a node that shares its wave first gets a copy of its own (SamLen
// samples). The node's SamData as it was when it shares nothing; null when it has no wave or memory
// runs out (then the node is unchanged).
quint16 *OwnSampleNodeWave(SampleNode *node);

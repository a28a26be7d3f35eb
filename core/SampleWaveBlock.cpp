#include "core/SampleWaveBlock.h"

#include "core/MemoryPages.h"
#include "core/SampleDataList.h"

#include <algorithm>
#include <new>

namespace {
// Samples per block: 2 MB, a size the allocator takes straight from the system.
constexpr qsizetype kBlockSamples = qsizetype(1) << 20;

// Samples whose pages are asked for at a time, ahead of the waves written into them: few enough
// that they are still in the processor's cache when the waves come.
constexpr qsizetype kPopulateSamples = qsizetype(1) << 16;
} // namespace

SampleWaveBlock *SampleWaveBlock::Create(qsizetype samples)
{
    if (samples <= 0)
        return nullptr;
    quint16 *data = new (std::nothrow) quint16[size_t(samples)];
    if (!data)
        return nullptr;
    auto *block = new (std::nothrow) SampleWaveBlock(data, samples);
    if (!block)
        delete[] data;
    return block;
}

SampleWaveBlock::~SampleWaveBlock()
{
    delete[] m_data;
}

void SampleWaveBlock::Release()
{
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

SampleWaveFiller::SampleWaveFiller(int waveLen) : m_waveLen(std::max(waveLen, 1)) {}

SampleWaveFiller::~SampleWaveFiller()
{
    if (m_block)
        m_block->Release();
}

quint16 *SampleWaveFiller::Next()
{
    if (!m_block || m_block->Size() - m_used < m_waveLen) {
        const qsizetype waves = std::max<qsizetype>(1, kBlockSamples / m_waveLen);
        SampleWaveBlock *block = SampleWaveBlock::Create(waves * m_waveLen);
        if (!block)
            return nullptr;
        if (m_block)
            m_block->Release();
        m_block = block;
        m_used = 0;
        m_populated = 0;
    }
    if (m_used + m_waveLen > m_populated) {
        const qsizetype to = std::min(m_block->Size(), std::max(m_used + m_waveLen, m_populated + kPopulateSamples));
        // Their pages in one call instead of one fault each, unless the heap's memory has them.
        MemoryPages::populateUnlessResident(m_block->Data() + m_populated, m_block->Data() + to);
        m_populated = to;
    }
    return m_block->Data() + m_used;
}

void SampleWaveFiller::Commit()
{
    if (m_block && m_block->Size() - m_used >= m_waveLen)
        m_used += m_waveLen;
}

quint16 *OwnSampleNodeWave(SampleNode *node)
{
    if (!node || !node->SamData)
        return nullptr;
    if (!node->SharedWave)
        return node->SamData;
    const int len = std::max(int(node->SamLen), 1);
    quint16 *own = new (std::nothrow) quint16[size_t(len)];
    if (!own)
        return nullptr;
    std::copy(node->SamData, node->SamData + len, own);
    node->SharedWave->Release();
    node->SharedWave = nullptr;
    node->SamData = own;
    node->SamLen = len;
    return own;
}

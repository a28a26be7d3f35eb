#pragma once
// The nodes that SampleData::GetNode would give for the indexes 0 .. count-1, found in one walk of
// the chain instead of one walk per index (a 10 000-step file would otherwise take seconds).
#include "core/SampleDataList.h"

#include <vector>

namespace ListWalk {
inline std::vector<SampleNode *> nodesByIndex(const SampleData *list, int count)
{
    std::vector<SampleNode *> out;
    if (!list || count <= 0)
        return out;
    out.assign(size_t(count), nullptr);
    const int total = list->SampleTotal;
    if (total == 0)
        return out;
    // Chain positions up to the largest index that walks the chain.
    const int reach = qMin(count - 1, total);
    std::vector<SampleNode *> chain;
    chain.reserve(size_t(reach) + 1);
    for (SampleNode *p = list->HeadNode; p && int(chain.size()) <= reach; p = p->Next)
        chain.push_back(p);
    const int chainLen = int(chain.size());
    for (int j = 0; j < count; ++j) {
        if (j > total) {
            out[size_t(j)] = list->CurNode;
        } else if (j == 0) {
            out[size_t(j)] = list->HeadNode;
        } else if (j < chainLen) {
            out[size_t(j)] = chain[size_t(j)];
        } else {
            // Walked off the chain: exactly at its end the result is null, further on the head.
            out[size_t(j)] = j == chainLen ? nullptr : list->HeadNode;
        }
    }
    return out;
}
} // namespace ListWalk

#pragma once
// Builds runs in memory for the data-file tests: the record's sections and the lists of gSampleData
// and gOrgSampleData, with values that differ per section and step so that a misplaced field shows.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"

#include <QtGlobal>
#include <vector>

namespace RunFixture {

inline void clearLists()
{
    DeleteSampleLists(gSampleData, kSectionCount);
    DeleteSampleLists(gOrgSampleData, kSectionCount);
    DeleteSampleLists(gFileSampleData, kSectionCount);
}

inline void newLists(CSampleDataList *lists[], int waveLen)
{
    DeleteSampleLists(lists, kSectionCount);
    for (int i = 0; i < kSectionCount; ++i) {
        lists[i] = new CSampleDataList;
        lists[i]->SetSampleLen(waveLen);
    }
}

// Wave sample i of step j of section s; the copy gets other values than the main lists.
inline quint16 sampleAt(int s, int j, int i, bool org)
{
    return quint16((s * 977 + j * 131 + i * 7 + (org ? 555 : 0)) % 4096);
}

// Appends `steps` steps to list s with depths falling from 10 m by 0.1 m.
inline void fillList(CSampleDataList *list, int s, int steps, int waveLen, bool org)
{
    std::vector<quint16> wave(size_t(qMax(waveLen, 1)));
    for (int j = 0; j < steps; ++j) {
        for (int i = 0; i < waveLen; ++i)
            wave[size_t(i)] = sampleAt(s, j, i, org);
        const float depth = 10.0f - 0.1f * j;
        list->AddWaveNode(wave.data(), depth, 0.0f, 3.5f + s, 100.0f + 10 * s + j, waveLen);
        SampleNode *n = list->GetCurNode();
        n->ArrivalIndex = 10 + j + s;
        n->PeakIndex = 20 + j + s;
        n->Velocity = 1.5f + 0.01f * j;
        n->Distance = 400 + 10 * s + j;
        n->Angle = 12.5f * s + j;
        n->AmendDir = 90 * (s % 4);
        n->AmendDist = 7 + s;
        n->NoiseLevel = 0;
        n->Seconds = quint16(3 * j + s);
    }
}

// A record with sections in use as given, every list of both sets filled with `steps` steps.
inline void makeRun(CCtrlInfo &info, const std::vector<bool> &use, int steps, int waveLen)
{
    info.m_iWaveLen = waveLen;
    for (int s = 0; s < 5; ++s)
        info.ctrlProInfo[s].bUse = s < int(use.size()) && use[size_t(s)];
    newLists(gSampleData, waveLen);
    newLists(gOrgSampleData, waveLen);
    for (int s = 0; s < 5; ++s) {
        fillList(gSampleData[s], s, steps, waveLen, false);
        fillList(gOrgSampleData[s], s, steps, waveLen, true);
    }
}

} // namespace RunFixture

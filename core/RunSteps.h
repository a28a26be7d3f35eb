#pragma once
// How many steps a run has: the counted steps (SampleTotal) of the list of the first section in
// use. The acquisition counts every step it stores, the start step included, and nothing else adds
// to the count: the views, the save prompt and the data-file writer all take it from here.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"

// Index of the first section whose bUse is set, -1 when none is.
inline int FirstSectionInUse(const CCtrlInfo &info)
{
    for (int s = 0; s < kSectionCount; ++s)
        if (info.ctrlProInfo[s].bUse)
            return s;
    return -1;
}

// Steps of the run held in `lists` (0 when no section is in use or its list is missing).
inline int StepsTaken(const CCtrlInfo &info, CSampleDataList *const lists[kSectionCount])
{
    const int first = FirstSectionInUse(info);
    return first >= 0 && lists[first] ? qMax(0, int(lists[first]->SampleTotal)) : 0;
}

#pragma once
// What the main window does around a run, for the engine's tests: a known control record, the sample
// lists rebuilt and pre-allocated, the loop flags of a new test. The destructor puts the live record
// back and frees the lists.
#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/engine/AcqStep.h"
#include "acquisition/engine/LoopFlags.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"

#include <QObject>

#include <vector>

class StepFixture
{
public:
    StepFixture() : m_saved(gCtrlInfo), m_savedBak(gCtrlInfoBak)
    {
        gCtrlInfo.m_iWaveLen = 2048;
        gCtrlInfo.m_fInterval = 2.0f;
        gCtrlInfo.m_fHoleDepth = 20.0f;
        gCtrlInfo.m_fPipeDepth = 20.0f;
        gCtrlInfo.m_iStep = 100;
        gCtrlInfo.m_iSampleDown = 0;
        gCtrlInfo.m_bDigitalFilter = false;
        gCtrlInfo.m_bAutoRecord = true;
        gCtrlInfo.m_strLiftMode = QObject::tr("自动提升");
        gCtrlInfo.m_bTimedLift = false;
        gCtrlInfo.m_bCompass = false;
        gCtrlInfo.m_bAdvanceDelay = false;
        gCtrlInfo.m_fWaveOption = 0.0f;
        CAppModel::Instance()->m_nRotate = 0;
        CAppModel::Instance()->m_bFileSignalSource = false;
        for (auto &level : gEnhanceLevel)
            level = 0;
        gPassCount = 0;
        ResetEnhancementState();
    }
    ~StepFixture()
    {
        SampleListsLocker lock;
        DeleteSampleLists(gSampleData, kSectionCount);
        DeleteSampleLists(gOrgSampleData, kSectionCount);
        DeleteSampleLists(gFileSampleData, kSectionCount);
        lock.unlock();
        gCtrlInfo = m_saved;
        gCtrlInfoBak = m_savedBak;
        SetRunState(RUN_READY);
        gStoredSteps = 0;
    }

    // The main window's new lists (both sets) with the wave length of the record; the run's lists
    // pre-allocated for the whole hole as the new-test button does.
    static void NewLists(bool preallocate = true)
    {
        SampleListsLocker lock;
        DeleteSampleLists(gSampleData, kSectionCount);
        DeleteSampleLists(gOrgSampleData, kSectionCount);
        for (int k = 0; k < kSectionCount; ++k) {
            for (CSampleDataList **set : {gSampleData, gOrgSampleData}) {
                set[k] = new CSampleDataList;
                set[k]->SetSampleLen(gCtrlInfo.m_iWaveLen);
                set[k]->SetInterval(gCtrlInfo.m_fInterval);
                if (k < 4)
                    set[k]->SetSpacing(gCtrlInfo.ctrlProInfo[k].diameter);
            }
        }
        gStoredSteps = 0;
        if (preallocate)
            PreallocateSampleLists(gSampleData, kSectionCount,
                                   SampleStepCount(gCtrlInfo.m_fHoleDepth, gCtrlInfo.m_iStep));
        gSendClear = true;
        gForceHeightZero = true;
        gForceHeightStep = true;
        gAutoFill = true;
        gLeakHandled = true;
        gFinishSignalled = false;
        gRunFinished = false;
        gPassCount = 0;
    }

    // Six blocks of n samples; sample i of block p is fill(p, i).
    template <typename F>
    static std::vector<qint16> Buffer(int n, F fill)
    {
        std::vector<qint16> buf(size_t(6) * n);
        for (int p = 0; p < 6; ++p)
            for (int i = 0; i < n; ++i)
                buf[size_t(p) * n + i] = qint16(fill(p, i));
        return buf;
    }

private:
    CCtrlInfo m_saved;
    CCtrlInfo m_savedBak;
};

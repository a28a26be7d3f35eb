/*
 * Gathers flags, counters and waves held on the acquisition side into small read functions for the
 * views, and defines the host pointer and calibration flag they share. Section indexes outside
 * 0..4 yield null or 0.
 */
#include "mainwindow/views/ViewSources.h"

#include "acquisition/AppModel.h"
#include "acquisition/engine/AcqStep.h"
#include "core/CtrlInfo.h"
#include "mainwindow/views/ViewHost.h"

#include <atomic>

CViewHost *gViewHost = nullptr;
bool gCalibrationMode = false;

namespace ViewSources {
unsigned shownMask()
{
    // Sections 0 and 2 shown, for example, give binary 101, so 5.
    unsigned m = 0;
    for (int s = 0; s < 5; ++s)
        if (gCtrlInfo.ctrlProInfo[s].bShow)
            m |= 1u << s;
    return m;
}

const quint16 *channelWave(int section)
{
    if (section < 0 || section >= 5)
        return nullptr;
    return gChannelWave[section];
}
bool pictureFlag() { return CAppModel::Instance()->m_bPictureFlag.load(); }
void setPictureFlag(bool on) { CAppModel::Instance()->m_bPictureFlag.store(on); }
bool fileShown() { return CAppModel::Instance()->m_ctrlParam.bFileOpened; }
int delayStep(int section) { return section >= 0 && section < 5 ? gEnhanceLevel[section].load() : 0; }
bool calibrationMode() { return gCalibrationMode; }
} // namespace ViewSources

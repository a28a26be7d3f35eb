#include "mainwindow/views/ViewSources.h"

#include "acquisition/engine/AcqStep.h"
#include "mainwindow/views/ViewHost.h"

#include <atomic>

CViewHost *gViewHost = nullptr;
bool gCalibrationMode = false;

namespace {
std::atomic<bool> gPictureFlag{false};
}

namespace ViewSources {
const quint16 *channelWave(int section)
{
    if (section < 0 || section >= 5)
        return nullptr;
    return gChannelWave[section];
}
bool pictureFlag() { return gPictureFlag.load(); }
void setPictureFlag(bool on) { gPictureFlag.store(on); }
int delayStep(int section) { return section >= 0 && section < 5 ? gEnhanceLevel[section].load() : 0; }
bool calibrationMode() { return gCalibrationMode; }
} // namespace ViewSources

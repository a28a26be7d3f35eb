#pragma once
// The few shared words of the acquisition side that the views read.
#include <QtGlobal>

namespace ViewSources {
// The acquisition step's latest processed wave of a section (2048 samples), or null.
const quint16 *channelWave(int section);
constexpr int kChannelWaveLen = 2048;
// The device model's picture flag: set only while the file manager draws upload pictures.
bool pictureFlag();
// The delay-button counter of a section (0..5).
int delayStep(int section);
// A mud sound-speed calibration is in progress.
bool calibrationMode();
} // namespace ViewSources

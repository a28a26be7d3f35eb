#pragma once
// The few shared words of the acquisition side that the views read.
#include <QtGlobal>

namespace ViewSources {
// The control record's shown sections, a bit per section (bit 0 = X).
unsigned shownMask();
// The acquisition step's latest processed wave of a section (2048 samples), or null.
const quint16 *channelWave(int section);
constexpr int kChannelWaveLen = 2048;
// The picture flag: set only while the file manager draws a saved test's upload pictures; the
// section view then uses its picture rules and the wave view the node's own wave.
bool pictureFlag();
void setPictureFlag(bool on);
// A saved file is shown (opened from the file manager): its nodes carry the waves to draw.
bool fileShown();
// The delay-button counter of a section (0..5).
int delayStep(int section);
// A mud sound-speed calibration is in progress.
bool calibrationMode();
} // namespace ViewSources

// A mud sound-speed calibration is in progress (set by the main window).
extern bool gCalibrationMode;

#include "mainwindow/views/ViewSources.h"

#include "mainwindow/views/ViewHost.h"

CViewHost *gViewHost = nullptr;

namespace ViewSources {
const quint16 *channelWave(int) { return nullptr; }
bool pictureFlag() { return false; }
int delayStep(int) { return 0; }
bool calibrationMode() { return false; }
} // namespace ViewSources

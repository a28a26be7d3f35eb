#include "core/Globals.h"

// Constant-initialised, so they hold these values before any dynamic initialiser reads them.
int gLanguage = 0;
int gStyle = 0;
int gKeyboardEnglish = 0;
int gScreenLight = 7;
bool gIsMeasure = false;
int gDeviceType = 0;
int gScreensaverLevel = 4;
int gUseDesktopRect = 0;
int gTitleBarHeight = 40;

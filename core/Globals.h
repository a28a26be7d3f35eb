#pragma once
// Process-wide settings words read by every screen. They are set once at start-up (base configuration,
// marker folders) and written only on the GUI thread afterwards.

// 1 English, anything else Chinese.
extern int gLanguage;
// Colour theme: 1 black, anything else white.
extern int gStyle;
// 1 when the on-screen keyboards take their English layout.
extern int gKeyboardEnglish;
// Screen brightness level.
extern int gScreenLight;
// Device flag kept for the base configuration; nothing else reads it.
extern bool gIsMeasure;
// Device type kept for the base configuration; nothing else reads it.
extern int gDeviceType;
// 1, 2, 3: screensaver after 60, 300, 600 s; any other value: never.
extern int gScreensaverLevel;
// When not 0, windows take their rectangle from the desktop's available geometry.
extern int gUseDesktopRect;
// Height of the drawn title bar, in pixels.
extern int gTitleBarHeight;

#pragma once
// What the live views ask of the window that holds them (the main window registers itself).
// The views are below the main window, so they reach it through this interface, never by its class.
class CViewHost
{
public:
    virtual ~CViewHost() = default;
    // Stores a section's displayed node zero time as the time axis's delay (index 0..4 only).
    virtual void SetTimeAxisDelay(int index, float value) = 0;
    // Re-lays and repaints the time axis.
    virtual void UpdateTimeAxis(bool copyDelays) = 0;
    virtual void UpdateStatusLabel() = 0;
    virtual void ShowNodeInfo(int nodeIndex, int a, int b) = 0;
    // The section-view layout argument the time axis checks (the main window keeps it at 1).
    virtual int SegLayoutArg() const { return 1; }
};

// The registered host, or null (off-screen pictures, tests).
extern CViewHost *gViewHost;

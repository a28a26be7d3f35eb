#pragma once
// The physical side of the simulated instrument: a probe on a cable wound by two winch drums,
// hanging in a synthetic hole. The fake winch drives the drums from the command frames it gets; the
// fake acquisition unit reads the probe's depth and records waves from the hole. Thread-safe.
#include "fakes/SyntheticHole.h"

#include <QMutex>
#include <QVector>

struct ProbeWords {
    qint16 accX = 0, accY = 0, accZ = 0, angleX = 0, angleY = 0, rotate = 0;
};

class InstrumentWorld
{
public:
    struct Options {
        double wheelDiameterMm = 63.0;    // pulley; with the cable gives the encoder scale
        double cableDiameterMm = 10.0;
        double mmPerSecondPerSpeedUnit = 0.2;  // speed set-point 1000 = 0.2 m/s
        double drum2SpeedFactor = 1.01;   // drum 2 runs a little fast, so drum matching has work
        double autoSpeedMS = 0.15;        // probe speed when no winch drives it (after 'B')
        double slackLimitM = 0.3;         // slack cable at the bottom before the motors stall
    };

    explicit InstrumentWorld(const HoleShape &shape = HoleShape());
    InstrumentWorld(const HoleShape &shape, const Options &options);

    const SyntheticHole &hole() const { return m_hole; }
    const Options &options() const { return m_opt; }

    // ---- winch side ----
    // direction: 0 stop, 1 lower, 2 lift; speeds: set-points of drum 1 and 2.
    void setWinchCommand(int direction, int v1, int v2, bool clearCounters);
    qint32 encoder(int drum) const;           // 1 or 2, counts since the last clear
    bool topSwitchClosed(int drum) const;
    bool motorStalled(int drum) const;
    quint16 measuredSpeed(int drum) const;    // set-point units
    int winchDirection() const;
    bool countersCleared() const;             // the last command asked for a clear

    // ---- acquisition side ----
    void setBegun(bool begun);                // 'B' starts, 'P'/'X' stop the unit's own drive
    void setLifting(bool lifting);            // from the 'F' record
    double probeDepthM() const;
    // Height the unit reports (cm): depth when lowering, height above the bottom when lifting.
    quint16 unitHeightCm() const;
    ProbeWords probeWords() const;

    // Places the probe (and both drums) at a depth, motion stopped.
    void placeProbe(double depthM);
    // Moves time on.
    void advance(double seconds);

private:
    double encoderScale() const;  // counts per mm of cable

    SyntheticHole m_hole;
    Options m_opt;
    mutable QMutex m_lock;
    double m_drumMm[2] = {0.0, 0.0};          // cable paid out by each drum
    double m_counterZeroMm[2] = {0.0, 0.0};
    int m_dir = 0;
    int m_v[2] = {0, 0};
    bool m_clear = false;
    double m_sinceCommandS = 1e9;
    bool m_begun = false;
    bool m_lifting = false;
    double m_probeDepthM = 0.0;
    double m_speedMS = 0.0;
    double m_timeS = 0.0;
    bool m_stalled[2] = {false, false};
};

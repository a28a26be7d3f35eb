#pragma once
// A synthetic bored hole and the waves a probe hanging in it would record. This is the truth that
// end-to-end tests compare the program's picks and diameters with.
//
// The probe hangs on the cable from the centre of the hole mouth; depth z (m) runs downwards from
// the mouth. The hole has a designed diameter, a bulge and a neck, a small tilt of its axis (so the
// probe drifts off-centre with depth) and a little wall roughness. Channels 0..3 look along
// +X (X), -X (X'), +Y (Y) and -Y (Y').
#include <QtGlobal>
#include <QVector>

#include <cstdint>

struct HoleShape {
    double depthM = 20.0;              // hole bottom below the mouth
    double designDiameterMm = 2000.0;
    // Bulge: radius grows by bulgeRatio (raised cosine) between bulgeTopM and bulgeBottomM.
    double bulgeTopM = 6.0, bulgeBottomM = 8.5, bulgeRatio = 0.12;
    // Neck: radius shrinks by neckRatio between neckTopM and neckBottomM.
    double neckTopM = 13.0, neckBottomM = 14.5, neckRatio = 0.10;
    // Cavity: between cavityTopM and cavityBottomM the wall stands cavityMm farther out, with sharp
    // edges (a washed-out layer), so a band of changed echoes starts and ends at known depths.
    double cavityTopM = 0.0, cavityBottomM = 0.0, cavityMm = 0.0;
    // Axis offset per metre of depth (m/m): the hole leans towards +X and +Y.
    double tiltX = 0.004, tiltY = 0.002;
    double roughnessMm = 5.0;          // amplitude of the smooth wall roughness
    quint32 seed = 20240117;
};

// What the acquisition unit does with the waves.
struct WaveSetup {
    double intervalUs = 2.0;      // sample interval
    int samples = 2048;
    double mudSpeedKmS = 1.5;     // = mm/us
    double echoKHz = 50.0;        // dominant frequency of the wall echo
    int delaySamples = 0;         // recording starts this many samples after the transmit
    int gain = 200;               // the section gain; 200 is the reference
    double noiseCounts = 6.0;     // random noise, converter counts
    int sensorOffsetMm = 0;       // distance from the probe axis to the transducer face
};

class SyntheticHole
{
public:
    explicit SyntheticHole(const HoleShape &shape = HoleShape());

    const HoleShape &shape() const { return m_shape; }

    // Radius of the hole at a depth (mm), roughness not included.
    double radiusMm(double depthM) const;
    // Centre of the hole relative to the probe axis (mm).
    double centreXMm(double depthM) const;
    double centreYMm(double depthM) const;
    // Distance from the probe axis to the wall along channel 0..3 (mm), roughness included.
    double wallDistanceMm(int channel, double depthM) const;
    // Wall-to-wall distance along X (channels 0+1) or Y (2+3), mm.
    double diameterMm(int axis, double depthM) const;
    // Two-way travel time from the transducer face to the wall and back (us).
    double firstArrivalUs(int channel, double depthM, double mudSpeedKmS, int sensorOffsetMm = 0) const;
    // Sample index at which the echo begins in a wave recorded with that setup: the program's
    // distance rule is d = (interval * (index + 1) + delay) * v.
    double arrivalSample(int channel, double depthM, const WaveSetup &setup) const;

    // One wave of channel 0..3 (mid level 2048, 12-bit range). Channel 4 (fifth section) gets a
    // fixed reference echo, any other channel only noise. rngState advances.
    QVector<qint16> wave(int channel, double depthM, const WaveSetup &setup, quint32 &rngState) const;

    // Smooth deterministic roughness in [-1, 1].
    double roughness(int channel, double depthM) const;

private:
    HoleShape m_shape;
};

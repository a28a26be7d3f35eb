/*
 * Simulates two winch drums, their cable and a probe in a hole. A winch command stores direction
 * and speeds, advance() turns elapsed time into drum travel and sets the probe depth from it, and
 * the getters convert the result into what the instruments report. Time passes only through
 * advance(), so a command moves nothing by itself. Drum positions are millimetres of cable paid
 * out, depths are metres, and m_lock guards the changing state between threads.
 */
#include "fakes/InstrumentWorld.h"

#include <QMutexLocker>
#include <QtMath>

#include <cmath>

InstrumentWorld::InstrumentWorld(const HoleShape &shape) : InstrumentWorld(shape, Options()) {}

InstrumentWorld::InstrumentWorld(const HoleShape &shape, const Options &options)
    : m_hole(shape), m_opt(options)
{
}

// Gives counts per millimetre of cable: diameters adding up to 100 mm make about 3.26. It takes no
// lock because encoder() calls it with m_lock held, and the mutex is not recursive.
double InstrumentWorld::encoderScale() const
{
    // The winch's own rule: 1024 counts per pulley turn of (pulley + cable) x pi.
    return 1024.0 / ((m_opt.wheelDiameterMm + m_opt.cableDiameterMm) * 3.1415926);
}

void InstrumentWorld::setWinchCommand(int direction, int v1, int v2, bool clearCounters)
{
    QMutexLocker l(&m_lock);
    m_dir = direction;
    // A negative speed becomes 0; which way a drum turns comes from the direction alone.
    m_v[0] = qBound(0, v1, 5000);
    m_v[1] = qBound(0, v2, 5000);
    // Only the change from off to on sets the zero point. While the flag stays on, further
    // commands leave it alone and the encoders count on from there.
    if (clearCounters && !m_clear) {
        m_counterZeroMm[0] = m_drumMm[0];
        m_counterZeroMm[1] = m_drumMm[1];
    }
    m_clear = clearCounters;
    m_sinceCommandS = 0.0;
}

qint32 InstrumentWorld::encoder(int drum) const
{
    QMutexLocker l(&m_lock);
    // Any number other than 2 means the first drum.
    const int i = drum == 2 ? 1 : 0;
    return qint32(std::lround((m_drumMm[i] - m_counterZeroMm[i]) * encoderScale()));
}

bool InstrumentWorld::topSwitchClosed(int drum) const
{
    QMutexLocker l(&m_lock);
    // advance() lets a drum wind up to 20 mm past the top, and the switch stays closed there.
    return m_drumMm[drum == 2 ? 1 : 0] <= 0.0;
}

bool InstrumentWorld::motorStalled(int drum) const
{
    QMutexLocker l(&m_lock);
    return m_stalled[drum == 2 ? 1 : 0];
}

quint16 InstrumentWorld::measuredSpeed(int drum) const
{
    QMutexLocker l(&m_lock);
    const int i = drum == 2 ? 1 : 0;
    return m_dir == 0 || m_stalled[i] ? 0 : quint16(m_v[i]);
}

int InstrumentWorld::winchDirection() const
{
    QMutexLocker l(&m_lock);
    return m_dir;
}

bool InstrumentWorld::countersCleared() const
{
    QMutexLocker l(&m_lock);
    return m_clear;
}

void InstrumentWorld::setBegun(bool begun)
{
    QMutexLocker l(&m_lock);
    m_begun = begun;
}

void InstrumentWorld::setLifting(bool lifting)
{
    QMutexLocker l(&m_lock);
    m_lifting = lifting;
}

double InstrumentWorld::probeDepthM() const
{
    QMutexLocker l(&m_lock);
    return m_probeDepthM;
}

quint16 InstrumentWorld::unitHeightCm() const
{
    QMutexLocker l(&m_lock);
    // When lifting, the height counts up from the bottom: in a 10 m hole with the probe at 7.5 m
    // it is 250 cm, otherwise 750 cm.
    const double h = m_lifting ? m_hole.shape().depthM - m_probeDepthM : m_probeDepthM;
    return quint16(qBound(0.0, std::round(h * 100.0), 65535.0));
}

ProbeWords InstrumentWorld::probeWords() const
{
    QMutexLocker l(&m_lock);
    ProbeWords w;
    // The sign of the speed matters: a probe that has just started upward is no longer resting,
    // even within the tolerance of the bottom.
    const bool resting = m_probeDepthM >= m_hole.shape().depthM - 1e-6 && m_speedMS >= 0.0;
    const bool moving = std::fabs(m_speedMS) > 1e-4 && !resting;
    // Accelerations: a moving probe shakes; a probe resting on the bottom is quiet.
    const double shake = moving ? 250.0 : (resting ? 0.0 : 12.0);
    const double t = m_timeS;
    w.accX = qint16(std::lround(shake * std::sin(t * 7.1)));
    w.accY = qint16(std::lround(shake * std::sin(t * 5.3 + 1.0)));
    w.accZ = qint16(std::lround(shake * std::sin(t * 6.7 + 2.0)));
    // The probe hangs nearly plumb and swings a little (about half a degree); 32768 = 180 degrees.
    const double swingDeg = 0.4 + (moving ? 0.3 * std::sin(t * 0.9) : 0.0);
    // 0.4 degrees gives 72.8, sent as 73.
    w.angleX = qint16(std::lround(swingDeg * 32768.0 / 180.0));
    w.angleY = qint16(std::lround(0.25 * 32768.0 / 180.0));
    // Heading drifts slowly as the cable twists.
    const double headingDeg = 10.0 + 3.0 * m_probeDepthM;
    // The heading starts again from 0 at 180 degrees: at 10 m it is 40 degrees, sent as 7282, and
    // at 60 m 190 degrees becomes 10.
    w.rotate = qint16(std::lround(std::fmod(headingDeg, 180.0) * 32768.0 / 180.0));
    return w;
}

void InstrumentWorld::placeProbe(double depthM)
{
    QMutexLocker l(&m_lock);
    const double d = qBound(0.0, depthM, m_hole.shape().depthM);
    m_probeDepthM = d;
    // Both drums are set to the same length with the counter zero at the top, so the encoders
    // agree with the new depth at once.
    m_drumMm[0] = m_drumMm[1] = d * 1000.0;
    m_counterZeroMm[0] = m_counterZeroMm[1] = 0.0;
    m_dir = 0;
    m_speedMS = 0.0;
    m_stalled[0] = m_stalled[1] = false;
}

void InstrumentWorld::advance(double seconds)
{
    if (seconds <= 0.0)
        return;
    QMutexLocker l(&m_lock);
    m_timeS += seconds;
    // A controller without commands for a second stops its drums (link lost): they run for what is
    // left of that second, however late this call comes, so a late call is no lost link.
    const double driven = qBound(0.0, 1.0 - m_sinceCommandS, seconds);
    m_sinceCommandS += seconds;
    const double bottomMm = m_hole.shape().depthM * 1000.0;
    const double before = m_probeDepthM;

    const int dir = driven > 0.0 ? m_dir : 0;
    if (dir == 1 || dir == 2) {
        for (int i = 0; i < 2; ++i) {
            double mmps = m_v[i] * m_opt.mmPerSecondPerSpeedUnit * (i == 1 ? m_opt.drum2SpeedFactor : 1.0);
            if (dir == 1) {
                // Slack is cable paid out beyond the bottom. Past the limit the drum stalls and
                // stays put until it is wound up; the test comes before the move, so the last step
                // may overshoot the limit.
                const double slackMm = m_drumMm[i] - bottomMm;
                m_stalled[i] = slackMm > m_opt.slackLimitM * 1000.0;
                if (!m_stalled[i])
                    m_drumMm[i] += mmps * driven;
            } else {
                m_stalled[i] = false;
                m_drumMm[i] = qMax(-20.0, m_drumMm[i] - mmps * driven);
            }
        }
        // The probe hangs at the mean of both cables but never below the bottom: drums at 10200
        // and 10100 mm in a 10 m hole leave it at 10 m.
        const double cable = 0.5 * (m_drumMm[0] + m_drumMm[1]);
        m_probeDepthM = qBound(0.0, cable, bottomMm) / 1000.0;
    } else if (m_sinceCommandS > 1.0 && m_begun) {
        // No winch: the unit's own drive moves the probe in the sampling direction.
        const double step = m_opt.autoSpeedMS * seconds * (m_lifting ? -1.0 : 1.0);
        m_probeDepthM = qBound(0.0, m_probeDepthM + step, m_hole.shape().depthM);
        // The drums follow the probe, so the encoders stay in step and a later winch command
        // starts from the right place.
        m_drumMm[0] = m_drumMm[1] = m_probeDepthM * 1000.0;
    } else {
        m_stalled[0] = m_stalled[1] = false;
    }
    // Taken from the depth after clamping, so it is 0 for a probe held at the bottom while cable
    // still runs out, and negative on the way up.
    m_speedMS = (m_probeDepthM - before) / seconds;
}

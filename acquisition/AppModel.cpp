/*
 * Turns the controller's state frames into depth, height and flags, and the settings into its
 * command frame. UpdateWinchState decodes a state frame into m_ctrlParam and then reapplies the
 * speed limits, because they depend on the depth just computed; UpdateWinchCmd builds the complete
 * command from the same record. Probe readings take another path: UpdateProbeState derives the
 * tilt and counts quiet readings, and IsProbeAtBottom combines both with depth and direction. The
 * quiet count and its time stamp share one lock, the log file and its stream another. OpenWinchLog
 * also fixes the start depth from which sample height is measured.
 */
#include "acquisition/AppModel.h"

#include "acquisition/AcqLog.h"
#include "acquisition/RunState.h"
#include "core/CtrlInfo.h"
#include "core/PeerAddress.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMutexLocker>

#include <cmath>
#include <cstdlib>

std::atomic<qint32> gWinchHeight{0};
CAppModel *gAppModel = nullptr;

namespace {
constexpr float kPi = 3.1415926f;

qint32 i32At(const QByteArray &b, int offset)
{
    // Little-endian: bytes 2C 01 00 00 give 300. Each byte passes through quint8 first, since a
    // negative char would otherwise fill the higher bits with ones.
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(b.at(offset + i))) << (8 * i);
    return qint32(v);
}

quint16 u16At(const QByteArray &b, int offset)
{
    return quint16(quint8(b.at(offset)) | (quint8(b.at(offset + 1)) << 8));
}

void putI32(QByteArray &b, int offset, qint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((quint32(v) >> (8 * i)) & 0xFF);
}

void putI16(QByteArray &b, int offset, qint16 v)
{
    b[offset] = char(quint16(v) & 0xFF);
    b[offset + 1] = char((quint16(v) >> 8) & 0xFF);
}

// The two drums' speeds into the command frame; lifting, a drum whose top switch is enabled and
// touched gets none.
void putSpeeds(QByteArray &cmd, const ControlParam &c, const QByteArray &state, qint32 dir, qint32 v1, qint32 v2)
{
    if (dir == 2) {
        if (c.bEnabledTouchTop1 && state.at(25) != 0)
            v1 = 0;
        if (c.bEnabledTouchTop2 && state.at(26) != 0)
            v2 = 0;
    }
    // Bytes 10 to 13 and 14 to 17, just before the four PID words that start at 18.
    putI32(cmd, 10, v1);
    putI32(cmd, 14, v2);
}

qint64 monotonicMs()
{
    // Starts on the first call, so only differences between two readings mean anything.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
} // namespace

CAppModel *CAppModel::Instance()
{
    // The function-local static builds the model once even when threads race here. gAppModel is
    // set after the constructor returns, so nothing that runs inside Init can rely on it.
    static CAppModel *instance = [] {
        auto *m = new CAppModel();
        gAppModel = m;
        return m;
    }();
    return instance;
}

CAppModel::CAppModel() : QObject(nullptr) { Init(); }

void CAppModel::Init()
{
    m_winchCtrl.SetPeerFromSettings(0);
    UpdateWinchCmd();
    m_nAccX = m_nAccY = m_nAccZ = 0;
    m_nAngleX = m_nAngleY = 0;
    m_nRotate = 0;
    m_nTilt = 0;
    m_bFileSignalSource = false;
    m_bWinchSimulator = false;
    m_nSimCounter = 0;
    // Only connected here; OpenWinchLog starts the timer, and only for the simulator.
    connect(&m_simTimer, &QTimer::timeout, this, &CAppModel::onWinchTimerOut);
}

void CAppModel::SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

qint64 CAppModel::now() const { return m_clock ? m_clock() : monotonicMs(); }

float CAppModel::EncoderDepth(qint32 count, float wheelD, float cableD)
{
    // Adding the cable's diameter measures along its centre line. One turn is 1024 counts: with
    // diameters summing to 100 mm, 1024 counts are 0.314 m of cable.
    const float circumference = (wheelD + cableD) * kPi;   // mm, single precision
    return float(double(count) / 1024.0 * double(circumference) / 1000.0);
}

qint32 CAppModel::BotTrigCount() const
{
    QMutexLocker l(&m_botLock);
    return m_nBotTrigCount;
}

void CAppModel::SetProbeVersion(const QString &version)
{
    {
        QMutexLocker l(&m_versionLock);
        if (m_ctrlParam.strProbeVersion == version)
            return;
        m_ctrlParam.strProbeVersion = version;
    }
    // Emitted after the lock is released: a directly connected slot may call ProbeVersion, which
    // takes the same non-recursive mutex.
    emit ProbeVersionChanged();
}

QString CAppModel::ProbeVersion() const
{
    QMutexLocker l(&m_versionLock);
    return m_ctrlParam.strProbeVersion;
}

void CAppModel::RequestCounterClear() { m_winchCtrl.SetCmdByte(26, 1); }

// ---- winch ----

void CAppModel::UpdateWinchCmd()
{
    ControlParam &c = m_ctrlParam;
    const QByteArray state = m_winchCtrl.StateFrame();
    // Starts from the current command, so bytes not set below, such as a pending clear request in
    // byte 26, carry over.
    QByteArray cmd = m_winchCtrl.CmdFrame();
    cmd[8] = char(c.nWinchCmd);
    for (int i = 0; i < 4; ++i)
        putI16(cmd, 18 + 2 * i, c.nPID[i]);
    // Inverted on the wire: 0 means the top switch is in use, 1 that it is ignored.
    cmd[28] = c.bEnabledTouchTop1 ? 0 : 1;
    cmd[29] = c.bEnabledTouchTop2 ? 0 : 1;
    const qint32 dir = c.nWindDir;
    // Byte 9 still holds the previous direction. On a change the quiet count restarts, so readings
    // from an earlier descent cannot report the bottom in a new one.
    if (quint8(cmd.at(9)) != quint8(dir)) {
        cmd[9] = char(dir);
        QMutexLocker l(&m_botLock);
        m_nBotTrigCount = 0;
    }
    const float l1 = EncoderDepth(c.nEncoder1, gCtrlInfo.wheelD, gCtrlInfo.m_fCableD);
    qint32 v1 = i32At(cmd, 10);
    qint32 v2 = i32At(cmd, 14);
    if (c.nWindSel == 1) {
        v1 = c.nWindSpeed1;
        v2 = 0;
        // Within 0.8 m of zero depth the speed is capped at 300: a setting of 1000 becomes 300,
        // one of 200 stays.
        if (l1 < 0.8f)
            v1 = qMin(v1, 300);
    } else if (c.nWindSel == 2) {
        v1 = 0;
        v2 = c.nWindSpeed2;
        if (l1 < 0.8f)
            v2 = qMin(v2, 300);
    } else {
        // Built on the local copy: the link thread must never send a frame that carries the new
        // direction with the speeds of the previous call.
        limitSpeeds(cmd, state);
        // Read back so that the putSpeeds call below serves all three modes. Applying its
        // top-switch rule a second time changes nothing.
        v1 = i32At(cmd, 10);
        v2 = i32At(cmd, 14);
    }
    putSpeeds(cmd, c, state, dir, v1, v2);
    cmd[27] = (c.bMotorStall && dir != 0) ? 1 : 0;
    // State byte 28 at 1 answers the clear request, so the request is withdrawn here as well as in
    // UpdateWinchState.
    if (state.at(28) == 1)
        cmd[26] = 0;
    m_winchCtrl.SetCmdFrame(cmd);
}

void CAppModel::LimitWinchSpeed()
{
    if (m_ctrlParam.nWindSel != 0)
        return;
    // Only the speed bytes change; direction and the other settings wait for the next
    // UpdateWinchCmd. Single-drum modes have left already, as their caps are applied there.
    QByteArray cmd = m_winchCtrl.CmdFrame();
    limitSpeeds(cmd, m_winchCtrl.StateFrame());
    m_winchCtrl.SetCmdFrame(cmd);
}

void CAppModel::limitSpeeds(QByteArray &cmd, const QByteArray &state)
{
    ControlParam &c = m_ctrlParam;
    if (c.nWindSel != 0)
        return;
    const qint32 dir = c.nWindDir;
    qint32 v1 = c.nWindSpeed1;
    qint32 v2 = c.nWindSpeed2;
    // Comes before the caps so that they still bind it: an emergency lift at 2000 slows to 300
    // once the depth is below 0.8 m.
    if (c.bEmergencyUp && dir == 2)
        v1 = v2 = 2000;
    if (c.fWinchDepth < 0.8f) {
        v1 = qMin(v1, 300);
        v2 = qMin(v2, 300);
    }
    const quint32 family = RunFamily(GetRunState());
    // Lowering outside the start, auto and fixed run families is held to 500. Since each cap is a
    // qMin, the lowest one that applies wins, whatever their order.
    if (dir == 1 && family != RUN_START && family != RUN_AUTO && family != RUN_FIXED) {
        v1 = qMin(v1, 500);
        v2 = qMin(v2, 500);
    }
    // Last metre before the pipe depth: with 30 m set, lowering slows once the sample height
    // passes 29 m.
    if (dir == 1 && c.fSampleHeight > gCtrlInfo.m_fPipeDepth - 1.0f) {
        v1 = qMin(v1, 300);
        v2 = qMin(v2, 300);
    }
    if (c.bDoubleWind) {
        const qint32 e1 = i32At(state, 9);
        const qint32 e2 = i32At(state, 13);
        // Hysteresis between the drums. With limits 360 and 50, a difference of 400 starts the
        // correction, 200 keeps it going and 49 ends it. The flag lives in the record, so it
        // carries over between calls. Widening to 64 bits keeps the subtraction from overflowing.
        const qint64 d = std::llabs(qint64(e1) - qint64(e2));
        if (d > c.NeedAdjustEncoderMax)
            c.bAdjustingEncoder = true;
        if (d < c.NeedAdjustEncoderMin) {
            c.bAdjustingEncoder = false;
        } else if (c.bAdjustingEncoder && d > c.NeedAdjustEncoderMin) {
            // Counts grow while lowering, so the drum with the smaller count is behind and gets
            // extra speed; when lifting, that same drum is ahead and is slowed. With e1 1000 and
            // e2 600, drum 2 gets +50 going down and -50 going up. This follows the caps, so a
            // drum held to 300 may run at 350.
            if (dir == 0 || dir == 1) {
                if (e1 > e2)
                    v2 += c.nAdjustEncoderSpeed;
                else
                    v1 += c.nAdjustEncoderSpeed;
            } else if (dir == 2) {
                if (e1 > e2)
                    v2 -= c.nAdjustEncoderSpeed;
                else
                    v1 -= c.nAdjustEncoderSpeed;
            }
        }
    }
    putSpeeds(cmd, c, state, dir, v1, v2);
}

bool CAppModel::UpdateWinchState()
{
    // The result is true for a new controller state, depth, emergency, stall or version. New
    // encoder counts or measured speeds alone do not set it.
    ControlParam &c = m_ctrlParam;
    const QByteArray s = m_winchCtrl.StateFrame();
    bool changed = false;

    const quint8 winchState = quint8(s.at(32));
    if (winchState != c.nWinchState) {
        c.nWinchState = winchState;
        changed = true;
    }
    // With both switches off in the record, IsProbeAtTop falls back to the depth and the next
    // UpdateWinchCmd tells the controller to ignore them.
    if (winchState == 1) {
        c.bEnabledTouchTop1 = false;
        c.bEnabledTouchTop2 = false;
    }
    c.nEncoder1 = i32At(s, 9);
    c.nEncoder2 = i32At(s, 13);
    // Encoder 2 gives the depth only with two drums and top switch 1 disabled.
    const qint32 e = (c.bDoubleWind && !c.bEnabledTouchTop1) ? c.nEncoder2 : c.nEncoder1;
    const float depth = m_bWinchSimulator ? float(m_nSimCounter) / 1000.0f
                                          : EncoderDepth(e, gCtrlInfo.wheelD, gCtrlInfo.m_fCableD);
    // Compared with the last accepted depth, so slow creep is not lost: from 1.000 m, 1.004 is
    // ignored and 1.006 is taken.
    if (std::fabs(depth - c.fWinchDepth) > 0.005f) {
        c.fWinchDepth = depth;
        changed = true;
    }
    // The setting picks the sign: from a start at 2 m, a depth of 5 m is +3 m when it is nonzero
    // and -3 m otherwise.
    const float sampleHeight = gCtrlInfo.m_iSampleDown != 0 ? c.fWinchDepth - c.fStartDepth
                                                            : c.fStartDepth - c.fWinchDepth;
    c.fSampleHeight = sampleHeight;
    // Whole centimetres, cut toward zero: 1.239 m gives 123.
    gWinchHeight = qint32(sampleHeight * 100.0f);
    // Must follow the depth and sample height above, which the limits read.
    LimitWinchSpeed();

    const bool emergency = s.at(27) != 0;
    if (emergency != c.bEmergencyStop) {
        c.bEmergencyStop = emergency;
        changed = true;
    }
    const bool stall = s.at(30) == 1 || s.at(31) == 1;
    if (stall != c.bMotorStall) {
        c.bMotorStall = stall;
        changed = true;
    }
    const QString version = QStringLiteral("V:%1%2%3")
                                .arg(uint(quint8(s.at(22))))
                                .arg(uint(quint8(s.at(23))))
                                .arg(uint(quint8(s.at(24))));
    if (version != c.strWinchVersion) {
        c.strWinchVersion = version;
        changed = true;
    }
    c.nGetV1 = u16At(s, 33);
    c.nGetV2 = u16At(s, 35);
    if (s.at(28) == 1)
        m_winchCtrl.SetCmdByte(26, 0);
    return changed;
}

bool CAppModel::IsProbeAtTop()
{
    const ControlParam &c = m_ctrlParam;
    if (c.nWindDir != 2)
        return false;
    // With both switches enabled both must be closed, so one drum arriving early does not end the
    // lift. Without usable switches, zero depth decides, if that stop is enabled.
    if (c.bDoubleWind && (c.bEnabledTouchTop1 || c.bEnabledTouchTop2)) {
        const QByteArray s = m_winchCtrl.StateFrame();
        const bool closed1 = s.at(25) != 0;
        const bool closed2 = s.at(26) != 0;
        if (c.bEnabledTouchTop1 && c.bEnabledTouchTop2)
            return closed1 && closed2;
        if (c.bEnabledTouchTop1)
            return closed1;
        return closed2;
    }
    return c.bStopAtZeroDepth && c.fWinchDepth <= 0.0001f;
}

bool CAppModel::IsProbeAtBottom()
{
    const ControlParam &c = m_ctrlParam;
    const float minDepth = c.bAutoRunWind ? 0.2f : 1.0f;
    if (!(c.fWinchDepth > minDepth) || c.nWindDir != 1)
        return false;
    // Tilt decides at once, without waiting for quiet readings.
    if (std::abs(m_nTilt.load()) >= c.nIsArrialToBotTiltValue)
        return true;
    QMutexLocker l(&m_botLock);
    // Needs at least six quiet readings in a row and more than 350 ms since the first. At 50 ms
    // spacing the sixth comes after 250 ms, so the time still has to run out.
    return m_nBotTrigCount > 5 && now() - m_tmBotTrig > 350;
}

// ---- probe ----

float CAppModel::TiltOf(qint16 angleX, qint16 angleY)
{
    // Full scale 32768 is 180 degrees. Two angles of 8192 are 45 degrees each; their cosines
    // multiply to 0.5, a tilt of 60 degrees.
    const float ax = float(angleX) * kPi / 32768.0f;
    const float ay = float(angleY) * kPi / 32768.0f;
    float c = std::cos(ax) * std::cos(ay);
    // Rounding can push the product just past 1, where acos would return NaN.
    c = qBound(-1.0f, c, 1.0f);
    return std::acos(c) * 180.0f / kPi;
}

void CAppModel::UpdateProbeState(qint16 accX, qint16 accY, qint16 accZ, qint16 angleX, qint16 angleY,
                                 qint16 rotate)
{
    m_nAccX = accX;
    m_nAccY = accY;
    m_nAccZ = accZ;
    m_nAngleX = angleX;
    m_nAngleY = angleY;
    m_nRotate = rotate;
    const qint64 t = now();

    const float ax = float(accX) * 2000.0f / 32768.0f;
    const float ay = float(accY) * 2000.0f / 32768.0f;
    const float az = float(accZ) * 2000.0f / 32768.0f;
    const float tilt = TiltOf(angleX, angleY);
    // A jump of more than a degree is reported only when the next reading confirms it.
    if (std::fabs(float(m_nTilt.load()) - tilt) <= 1.0f)
        emit eProbeTiltChanged(tilt);
    // Stored even when the jump was not reported, which is what lets the next reading confirm it.
    // The fraction is dropped: 10.8 is kept as 10.
    m_nTilt = qint32(tilt);

    QMutexLocker bl(&m_botLock);
    const qint32 countBefore = m_nBotTrigCount;
    // Released during the file write so that IsProbeAtBottom need not wait for the disk. The
    // logged count therefore excludes this reading.
    bl.unlock();
    writeLogLine(ax, ay, az, tilt, countBefore);
    bl.relock();

    const ControlParam &c = m_ctrlParam;
    const qint32 trig = c.nIsArrialToBotTrigValue;
    // Zero or less switches the quiet detection off, leaving tilt as the only sign of the bottom.
    if (trig <= 0) {
        m_nBotTrigCount = 0;
        m_tmBotTrig = t;
        return;
    }
    if (c.nWindDir != 1)
        return;
    const float pipeDepth = gCtrlInfo.m_fPipeDepth;
    // Counting starts in the last 5 m: above 25 m for a pipe depth of 30. Shallower pipes than 5 m
    // are armed throughout.
    const bool armed = pipeDepth < 5.0f || c.fSampleHeight > pipeDepth - 5.0f;
    // The default 5000 gives 0.05, while one raw step is 2000 / 32768 = 0.061, so at that setting
    // only raw zeros on both axes are quiet.
    const float limit = float(trig) / 100000.0f;
    const bool quiet = std::fabs(ay) <= limit && std::fabs(az) <= limit;
    if (quiet && armed) {
        if (m_nBotTrigCount == 0)
            m_tmBotTrig = t;
        ++m_nBotTrigCount;
    } else {
        m_nBotTrigCount = 0;
        m_tmBotTrig = t;
    }
}

// ---- winch log ----

QString CAppModel::WinchLogPath(const QString &dataFile)
{
    QString path = dataFile;
    // The match is case-sensitive: A.LMO becomes A.CSV, but a.lmo is left alone here and becomes
    // a.lmo.CSV below.
    path.replace(QStringLiteral(".LMO"), QStringLiteral(".CSV"), Qt::CaseSensitive);
    // Never open the data file itself for writing.
    if (path == dataFile)
        path += QStringLiteral(".CSV");
    return path;
}

QString CAppModel::WinchLogHeader()
{
    return QStringLiteral("time,sampleH,winchH,E1,E2,Set_V1,Set_V2,Get_V1,Get_V2,windState,acc_x,acc_y,"
                          "acc_z,angle,accTrgCnt\n");
}

void CAppModel::OpenWinchLog()
{
    ControlParam &c = m_ctrlParam;
    if (m_bWinchSimulator) {
        m_nSimCounter = 0;
        c.fWinchDepth = 0.0f;
        m_simTimer.start(100);
    }
    // Zero point of the sample height, set even if the log file then fails to open.
    c.fStartDepth = c.fWinchDepth;
    const QString path = WinchLogPath(gCtrlInfo.m_strDataFile);
    QMutexLocker l(&m_logLock);
    if (m_logFile.isOpen()) {
        m_logStream.flush();
        m_logFile.close();
    }
    // Detached before the file is renamed and reopened; after a failed open the stream has no
    // device and writeLogLine returns early.
    m_logStream.setDevice(nullptr);
    m_logFile.setFileName(path);
    if (!m_logFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    m_logStream.setDevice(&m_logFile);
    m_logStream << WinchLogHeader();
    m_logStream.flush();
}

void CAppModel::CloseWinchLog()
{
    QMutexLocker l(&m_logLock);
    if (!m_logFile.isOpen())
        return;
    m_logStream.flush();
    m_logStream.setDevice(nullptr);
    m_logFile.close();
}

void CAppModel::writeLogLine(float accX, float accY, float accZ, float tilt, qint32 trigCount)
{
    QMutexLocker l(&m_logLock);
    if (!m_logFile.isOpen())
        return;
    const ControlParam &c = m_ctrlParam;
    const QByteArray s = m_winchCtrl.StateFrame();
    const QByteArray cmd = m_winchCtrl.CmdFrame();
    const qint32 dir = c.nWindDir;
    const QString wind = dir == 1 ? QStringLiteral("go") : dir == 2 ? QStringLiteral("back") : QStringLiteral("stop");
    QStringList f;
    // The fifteen fields must keep the order of WinchLogHeader. Lines are not flushed one by one;
    // CloseWinchLog writes out what is still buffered.
    f << QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hh.mm.ss.zzz"))
      << QString::number(double(c.fSampleHeight.load()), 'f', 2)
      << QString::number(double(c.fWinchDepth.load()), 'f', 2) << QString::number(i32At(s, 9))
      << QString::number(i32At(s, 13)) << QString::number(i32At(cmd, 10))
      << QString::number(i32At(cmd, 14)) << QString::number(u16At(s, 33))
      << QString::number(u16At(s, 35)) << wind << QString::number(double(accX), 'f', 4)
      << QString::number(double(accY), 'f', 4) << QString::number(double(accZ), 'f', 4)
      << QString::number(double(tilt), 'f', 2) << QString::number(trigCount);
    m_logStream << f.join(QLatin1Char(',')) << '\n';
}

void CAppModel::onWinchTimerOut()
{
    // 30 mm per tick at 100 ms, or 0.3 m/s. When stopped the counter holds its value.
    const qint32 dir = m_ctrlParam.nWindDir;
    if (dir == 1)
        m_nSimCounter += 30;
    else if (dir == 2)
        m_nSimCounter -= 30;
}

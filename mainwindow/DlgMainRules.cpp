/*
 * Turns test-flow inputs such as the sampling direction, depths in metres, steps in millimetres
 * and encoder counts into prompts, heights in centimetres, texts and sizes. The functions touch no
 * widget; LiftTickMoves alone changes an argument, the caller's counter. Computed heights go
 * through Trunc, so fractions drop toward zero. The proposal functions give a height as the
 * operator reads it, and MoveResampleHeight or LeakResampleHeight turns the confirmed value back
 * into the stored height.
 */
#include "mainwindow/DlgMainRules.h"

#include "acquisition/RunState.h"
#include "core/FileNames.h"
#include "datafiles/DataPaths.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cmath>

namespace MainRules {

namespace {
QString tr(const char *text) { return QCoreApplication::translate("CDlgMain", text); }

int Trunc(double v)
{
    // Converting NaN, an infinity or an out-of-range double to int is undefined in C++, so
    // non-finite input becomes 0 and the rest is clamped to the int range first.
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}
} // namespace

// ---- lifting modes ----

LiftMode LiftModeOf(const QString &text)
{
    static const LiftMode modes[] = {LiftMode::Auto,    LiftMode::Wireless, LiftMode::Manual,
                                     LiftMode::Manual4, LiftMode::Manual6,  LiftMode::Simulated};
    for (LiftMode m : modes) {
        if (text == LiftModeText(m))
            return m;
    }
    return LiftMode::Unknown;
}

QString LiftModeText(LiftMode mode)
{
    switch (mode) {
    case LiftMode::Auto: return tr("自动提升");
    case LiftMode::Wireless: return tr("无线自动提升");
    case LiftMode::Manual: return tr("手动提升");
    case LiftMode::Manual4: return tr("手动(4s/m)");
    case LiftMode::Manual6: return tr("手动(6s/m)");
    case LiftMode::Simulated: return tr("模拟提升");
    case LiftMode::Unknown: break;
    }
    return QString();
}

bool IsWinchMode(LiftMode mode) { return mode == LiftMode::Wireless || mode == LiftMode::Manual; }

bool IsPointMovedMode(LiftMode mode)
{
    return mode == LiftMode::Manual || mode == LiftMode::Manual4 || mode == LiftMode::Manual6
        || mode == LiftMode::Simulated;
}

LiftApply LiftModeRule(LiftMode mode, int stepMm, bool fast)
{
    LiftApply a;
    switch (mode) {
    case LiftMode::Auto:
    case LiftMode::Wireless:
        a.changes = true;
        break;
    case LiftMode::Manual:
        a.changes = a.timedLift = a.showMove = true;
        break;
    case LiftMode::Manual4:
    case LiftMode::Manual6:
    case LiftMode::Simulated:
        a.changes = a.timedLift = a.showMove = true;
        // The fast flag is tested before the mode and overrides it. Milliseconds per millimetre
        // equal seconds per metre: a 50 mm step gives 200 ms in Manual4, 300 ms in Manual6 and 500
        // ms with fast.
        if (fast)
            a.timerPeriodMs = 10 * stepMm;
        else if (mode == LiftMode::Manual4)
            a.timerPeriodMs = 4 * stepMm;
        else if (mode == LiftMode::Manual6)
            a.timerPeriodMs = 6 * stepMm;
        else
            a.timerPeriodMs = 10;
        // A zero or negative period would make a busy timer; one millisecond is the fastest pace.
        a.timerPeriodMs = std::max(a.timerPeriodMs, 1);
        break;
    case LiftMode::Unknown:
        break;
    }
    return a;
}

bool LiftTickMoves(int &counter)
{
    // Counting from 0, the point moves on ticks 3, 6, 9, 12 and 15, then on every tick from the
    // 16th. Stopping at 16 keeps the counter from overflowing in a long test.
    if (counter <= 15)
        ++counter;
    return counter % 3 == 0 || counter > 15;
}

int MoveResampleProposal(int sampleDown, float pileLengthM, int stepMm, int curHeightCm)
{
    // The integer division comes first, so two steps are counted in whole centimetres: 50 mm gives
    // 10, 25 mm gives 4.
    const int s = 2 * (stepMm / 10);
    const double l100 = 100.0 * double(pileLengthM);
    if (sampleDown == 1)
        return std::max(curHeightCm - s, 0);
    // The proposal is measured from the other end of the pile. With 20 m, a 50 mm step and a
    // current height of 300 it is 2000 + 10 - 300 = 1710; at height 4 it would be 2006, which the
    // next test caps at 2000.
    int d = Trunc(l100 + s - curHeightCm);
    if (sampleDown == 0 && d > l100)
        d = Trunc(l100);
    return d;
}

int MoveResampleHeight(int sampleDown, float pileLengthM, int v, bool fileView)
{
    // Undoes the proposal's reversal: for a 20 m pile a confirmed 1710 becomes height 290, two 5
    // cm steps before 300.
    const int fromTop = Trunc(100.0 * double(pileLengthM) - v);
    if (sampleDown != 1)
        return fromTop;
    return fileView ? fromTop : v;
}

// ---- missed points ----

bool IsRecordingFamily(quint32 runState)
{
    const quint32 family = RunFamily(runState);
    return family == RUN_AUTO || family == RUN_FIXED;
}

QString LeakAdvice(int sampleDown)
{
    if (sampleDown == 1)
        return tr("请提升探头回到漏点高度，补采后再继续下放");
    return tr("请下放探头回到漏点高度，补采后再继续提升");
}

LeakPrompt LeakRule(int sampleDown, float startDepthM, int stepMm, int h, int l)
{
    // A direction other than 0 or 1 returns this default: no text, no dialog and zero heights.
    LeakPrompt p;
    const float t100 = 100.0f * startDepthM;
    const QString text = tr("出现漏点！当前高度：%1cm， 漏点高度：%2cm，请点击重采按钮！");
    const int twoSteps = 2 * StepCm(stepMm);
    if (sampleDown == 0) {
        p.message = text.arg(QString::number(double(t100 - float(h)), 'g', 6),
                             QString::number(double(t100 - float(l)), 'g', 6));
        p.dialog = true;
        // For a 20 m start depth, a 50 mm step and l = 300, the bound is 1700 and the proposal
        // 1710. Near the start the proposal is held at the start depth.
        p.bound = Trunc(double(t100) - l);
        p.proposal = std::min(Trunc(double(t100) - l + twoSteps), Trunc(double(t100)));
    } else if (sampleDown == 1) {
        p.message = text.arg(h).arg(l);
        p.dialog = true;
        p.bound = l;
        p.proposal = std::max(l - twoSteps, 0);
    }
    return p;
}

int LeakResampleHeight(int sampleDown, float startDepthM, int v)
{
    if (sampleDown == 0)
        return Trunc(double(100.0f * startDepthM) - v);
    return v;
}

QStringList LeakInfoTexts(int sampleDown, float startDepthM, int h, int l)
{
    if (sampleDown == 0) {
        return {QString::number(double(startDepthM) - h / 100.0, 'f', 2),
                QString::number(double(startDepthM) - l / 100.0, 'f', 2)};
    }
    if (sampleDown == 1)
        return {QString::number(h / 100.0, 'f', 2), QString::number(l / 100.0, 'f', 2)};
    return {QString(), QString()};
}

QString DlgLeakValue(int sampleDown, int depthRef, float startDepthM, float firstLengthM, int firstOffsetMm,
                     int x)
{
    // With x = 300, a first length of 20 m and an offset of 500 mm, direction 0 shows 17.00 for
    // depthRef 1 and 16.50 for a depthRef above 1. Direction 1 adds the offset instead and shows
    // 3.50.
    const double m = x / 100.0;
    double v = 0.0;
    if (sampleDown == 0) {
        if (depthRef == 0)
            v = double(startDepthM) - m;
        else if (depthRef == 1)
            v = double(firstLengthM) - m;
        else
            v = double(firstLengthM) - firstOffsetMm / 1000.0 - m;
    } else if (sampleDown == 1) {
        v = (depthRef == 0 || depthRef == 1) ? m : firstOffsetMm / 1000.0 + m;
    } else {
        return QString();
    }
    return QString::number(v, 'f', 2);
}

// ---- new test ----

QString PileFilePath(const QString &dataRoot, const QString &projectFolder, const QString &name,
                     const QString &suffix)
{
    // Both names are checked before they are joined, so a refused name does not reach the path
    // functions.
    if (dataRoot.isEmpty() || CheckFileName(name) != NameFault::None
        || CheckFileName(projectFolder) != NameFault::None)
        return QString();
    const QString project = QDir::cleanPath(QDir(dataRoot).filePath(projectFolder));
    const QString path = QDir::cleanPath(QDir(project).filePath(name + suffix));
    // A project folder that is a link must not lead the file outside the data root.
    if (!DataPaths::isUnderRoot(dataRoot, path))
        return QString();
    return path;
}

QString PileNumberOfPath(const QString &path)
{
    QString p = path.section(QLatin1Char('/'), -1);
    // Only the extension goes: the same letters inside the name stay.
    if (p.endsWith(QLatin1String(".LMO"), Qt::CaseInsensitive) || p.endsWith(QLatin1String(".LMD"), Qt::CaseInsensitive))
        p.chop(4);
    return p;
}

int RunStepCount(float startDepthM, int stepMm)
{
    if (!std::isfinite(startDepthM) || startDepthM < 0.0f || startDepthM > kMaxStartDepthM
        || stepMm < kMinStepMm || stepMm > kMaxStepMm)
        return -1;
    // The added 0.0001 m makes up for floats stored just below a decimal value. At 2.3 m and 100
    // mm the count is 24, where the bare float would truncate to 23. Depth 0 still gives one step.
    return Trunc((0.0001 + double(startDepthM)) * 1000.0 / stepMm + 1.0);
}

// ---- winch panel ----

int LimitWinchSpeed(int speed, bool doubleWinch)
{
    // Each kind is limited at one end: a double winch turns 2000 into 1500 but keeps 100, a single
    // one turns 800 into 1000 but keeps 5000.
    if (doubleWinch)
        return speed > 1500 ? 1500 : speed;
    return speed <= 999 ? 1000 : speed;
}

QStringList WinchSpeedChoices(bool doubleWinch)
{
    if (doubleWinch)
        return {QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("1500")};
    return {QStringLiteral("1000"), QStringLiteral("1500"), QStringLiteral("2000")};
}

int TopSwitchIndicator(bool doubleWinch, bool enabled, bool closed)
{
    if (!doubleWinch)
        return 0;
    // A switch that is not enabled reads 3 even when its contact is closed, so this test must come
    // before the contact's.
    if (!enabled)
        return 3;
    return closed ? 1 : 2;
}

double UnbalanceCableLength(int e1, int e2, double wheelMm, double cableMm)
{
    const double m = std::min(e1, e2);
    // Counts per 1024 are multiplied by a circumference taken at the pulley plus cable diameter. A
    // smaller count of 2048 with 100 mm and 5 mm gives about 0.66 m.
    return m / 1024.0 * (wheelMm + cableMm) * 3.1415926 / 1000.0;
}

bool NeedsLevelling(int e1, int e2, double wheelMm, double cableMm)
{
    // The difference is taken in 64 bits because two distant int counts could overflow. Exactly
    // 360 counts apart does not ask for levelling.
    return UnbalanceCableLength(e1, e2, wheelMm, cableMm) < 0.8 && std::abs(qint64(e1) - qint64(e2)) > 360;
}

QString CableLengthText(float depthM, bool marked)
{
    // A drum run back to its zero may read a hair below it.
    const double shown = std::fabs(double(depthM)) < 0.005 ? 0.0 : double(depthM);
    const QString text = tr("线缆长度") + QStringLiteral(":%1m").arg(shown, 0, 'f', 2);
    return marked ? QStringLiteral("*") + text : text;
}

// A speed equally far from both counts as wet.
bool IsWetSpeed(float kmPerS) { return std::fabs(kmPerS - kWetSpeed) <= std::fabs(kmPerS - kDrySpeed); }

QString WinchDebugText(qint16 y, qint16 z, int e1, int e2, int v1, int v2)
{
    // The y and z readings are scaled so that 16384 shows as 1000.0000. Their arg calls finish
    // before the second text is joined, so its markers can start at %1 again.
    return QStringLiteral("y:%1\nz:%2")
               .arg(y / 32768.0 * 2000.0, 0, 'f', 4)
               .arg(z / 32768.0 * 2000.0, 0, 'f', 4)
        + QStringLiteral("\n") + QStringLiteral("E1:%1\nE2:%2\nV1:%3\nV2:%4").arg(e1).arg(e2).arg(v1).arg(v2);
}

QRect WindowRect(const QRect &available, int titleBarHeight)
{
    const int w = available.right() - available.left() + 1;
    // QRect's bottom() is the last row inside the area, hence 9 and not 10. Rows 0 to 1039 with a
    // 30 px title bar give top 40 and height 1000, ending on row 1039.
    const int h = available.bottom() - available.top() - titleBarHeight - 9;
    return QRect(0, titleBarHeight + 10, w, h);
}

} // namespace MainRules

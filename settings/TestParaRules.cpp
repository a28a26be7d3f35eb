/*
 * Holds the rules behind the test-parameter form as functions that need no window and keep no
 * changing state. Callers pass in texts, numbers and the limits taken from a record, and get back
 * a value or a message, where an empty message means accepted. Typed delays are judged against
 * bounds built from the sample interval and wave length, and stored delays are pulled inside the
 * same kind of bounds before they are shown. The rest is arithmetic for the picture and the
 * pulley, and the vetting of a program file.
 */
#include "settings/TestParaRules.h"

#include "core/CtrlInfo.h"
#include "core/FileNames.h"
#include "core/Gbk.h"
#include "core/Numeric.h"
#include "datafiles/DataPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {
// Free functions have no tr of their own, so the texts are looked up in the CDlgSet context.
QString tr(const char *text) { return QCoreApplication::translate("CDlgSet", text); }
} // namespace

namespace TestPara {

Limits LimitsOf(const CCtrlInfo &record)
{
    Limits l;
    l.interval = record.m_fInterval;
    l.waveLen = record.m_iWaveLen;
    l.maxNegDelay = record.m_iMaxNegDelay;
    l.dataRoot = record.m_strDataRoot;
    return l;
}

// The 0.0001 absorbs rounding in the division, so the limit itself passes: with 300 intervals of 2
// us, -600 gives 300 and is accepted, while -600.1 gives 300.05 and is refused. An interval not
// above 0 skips the check and the division.
QString NegativeDelayFault(float value, const Limits &limits)
{
    // Every negative delay, however small its magnitude, is held to the number of sample
    // intervals the unit can wait back.
    if (value < 0.0f && limits.interval > 0.0f
        && std::fabs(value) / limits.interval > limits.maxNegDelay + 0.0001f)
        return QStringLiteral("修改失败,当前采集间隔下,最小可设置的负延迟为-%1")
            .arg(double(limits.maxNegDelay * limits.interval), 0, 'f', 1);
    return QString();
}

// The wave must still fit after the delay. 2048 samples at 2 us take 4096 and leave 10404, so 9999
// applies; at 4 us they take 8192 and the bound drops to 6308.
float MaxDelay(const Limits &limits)
{
    return qMin(9999.0f, 14500.0f - limits.waveLen * limits.interval);
}

// 300 intervals of 2 us give -600. Without a usable interval the bound is 0.
float MinDelay(const Limits &limits)
{
    const float neg = limits.interval > 0.0f ? -limits.maxNegDelay * limits.interval : 0.0f;
    return qMax(-9999.0f, neg);
}

// The order decides the message: at 2 us and 300 intervals, -20000 reports the interval limit, not
// the general range, because that test comes before the one for -9999.
QString DelayFault(float value, int row, const Limits &limits)
{
    const QString range = tr("延迟%1超出范围(-9999-9999)").arg(row);
    if (value > 9999.0f)
        return range;
    if (value < 0.0f && limits.interval > 0.0f
        && std::fabs(value) / limits.interval > limits.maxNegDelay + 0.0001f)
        return QStringLiteral("当前采集间隔下,最小可设置的负延迟为-%1")
            .arg(double(limits.maxNegDelay * limits.interval), 0, 'f', 1);
    if (value < -9999.0f)
        return range;
    const float upper = 14500.0f - limits.waveLen * limits.interval;
    if (value > upper)
        return QStringLiteral("修改失败,当前采集间隔和采样长度下,最大可设置的延迟为%1！").arg(double(upper));
    return QString();
}

// Stops at the first failure, so the operator gets one message at a time, roughly in field order.
// Text that is not a number parses to 0 and is refused wherever 0 lies outside the range.
QString FirstFault(const Fields &f, const Limits &limits)
{
    const auto empty = [](const QString &s) { return s.trimmed().isEmpty(); };
    if (empty(f.project))
        return tr("请输入工程名称！");
    if (empty(f.projectPath))
        return tr("请输入工程路径！");
    // The project path becomes a folder of the data root and the pile number a file in it.
    if (const NameFault n = CheckFileName(f.projectPath.trimmed()); n != NameFault::None)
        return FileNameFaultText(n, tr("工程路径"));
    if (empty(f.testUnit))
        return tr("请输入检测单位！");
    if (empty(f.buildUnit))
        return tr("请输入施工单位！");
    if (empty(f.tester))
        return tr("请输入检测人员！");
    if (empty(f.pileNo))
        return tr("请输入桩号！");
    if (const NameFault n = CheckFileName(f.pileNo.trimmed()); n != NameFault::None)
        return FileNameFaultText(n, tr("桩号"));
    // The name checks above judge each part alone; this one judges the joined path, and an empty
    // path counts as a refusal too.
    if (!limits.dataRoot.isEmpty()) {
        const QString file = DataPaths::dataFilePath(limits.dataRoot, f.projectPath.trimmed(),
                                                     f.pileNo.trimmed() + QStringLiteral(".LMO"));
        if (file.isEmpty() || !DataPaths::isUnderRoot(limits.dataRoot, file))
            return tr("工程路径不在数据目录内，请重新输入！");
    }
    if (empty(f.pipeNum))
        return tr("请输入管数！");
    if (const int n = f.pipeNum.trimmed().toInt(); n <= 0 || n > 4)
        return tr("输入管数不正确，请输入1到4的值！");
    if (empty(f.pileLen))
        return tr("请输入桩长！");
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (const float v = f.pileLen.trimmed().toFloat(); !(v > 0.0f && v <= 200.0f))
        return tr("桩长超出范围(0-200)，请重新输入！");
    if (empty(f.pileBG))
        return tr("请输入标高！");
    if (const float v = f.pileBG.trimmed().toFloat(); !(v >= 0.0f && v <= 200.0f))
        return tr("标高超出范围(0-200)，请重新输入！");
    if (empty(f.pileD))
        return tr("请输入桩径！");
    if (const int d = f.pileD.trimmed().toInt(); d <= 0 || d > 9999)
        return tr("桩径超出范围(1-9999)，请重新输入！");
    if (empty(f.move))
        return tr("请输入移距！");
    if (f.move.trimmed().toInt() <= 0)
        return tr("输入的移距的值不正确！");
    // Gains of all ticked rows are checked before any delay, so a bad gain in row 4 is reported
    // ahead of a bad delay in row 0. Rows without a tick may hold anything.
    for (int k = 0; k < 5; ++k)
        if (f.rows[k].ticked && (f.rows[k].gainIndex < 0 || f.rows[k].gainIndex > 15))
            return tr("请输入增益%1").arg(k);
    for (int k = 0; k < 5; ++k) {
        if (!f.rows[k].ticked)
            continue;
        if (empty(f.rows[k].delay))
            return tr("请输入延迟%1").arg(k);
        const QString fault = DelayFault(f.rows[k].delay.trimmed().toFloat(), k, limits);
        if (!fault.isEmpty())
            return fault;
    }
    bool any = false;
    for (const Fields::Row &r : f.rows)
        any = any || r.ticked;
    if (!any)
        return tr("请选择至少1个剖面显示数据！");
    return QString();
}

// The thresholds are inclusive: a wet hole of 1199 mm gets 1024 samples and one of 1200 mm gets
// 2048, both at 1 us; a dry hole moves from 3 us to 4 us between 999 and 1000 mm.
Suggestion SuggestSample(int d, bool wet)
{
    if (wet) {
        if (d <= 1199)
            return {1.0f, 1024};
        if (d <= 1799)
            return {1.0f, 2048};
        return {2.0f, 2048};
    }
    if (d <= 999)
        return {3.0f, 2048};
    if (d <= 1499)
        return {4.0f, 2048};
    return {5.0f, 2048};
}

bool HoldsSuggestion(float interval, int length, const Suggestion &s)
{
    return std::fabs(interval - s.interval) < 0.0001f && length == s.length;
}

QString RowCaption(int row)
{
    static const char *const kNames[5] = {"X", "X'", "Y", "Y'", "Z"};
    return row >= 0 && row < 5 ? tr(kNames[row]) : QString();
}

// An unknown name returns entryIndex unchecked, so the caller must expect a value outside 0 to 4.
int SectionRow(const QString &name, int entryIndex)
{
    for (int r = 0; r < 5; ++r)
        if (name == RowCaption(r))
            return r;
    return entryIndex;
}

// Adds whole characters until the next one would not fit, so the result is a prefix and can be
// shorter than the limit: three two-byte characters cut to 5 bytes leave two characters, 4 bytes.
QString CutToLocalBytes(const QString &text, int maxBytes)
{
    if (ToGbk(text).size() <= maxBytes)
        return text;
    QString out;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A pair of surrogates is one character.
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        const int n = int(ToGbk(ch).size());
        if (bytes + n > maxBytes)
            break;
        bytes += n;
        out += ch;
        // Skips the second half of a surrogate pair; the loop's own increment covers the first.
        i += len - 1;
    }
    return out;
}

const QVector<int> &GainSteps()
{
    static const QVector<int> steps = {1, 2, 4, 8, 20, 40, 80, 200, 400, 800, 2000, 4000, 8000};
    return steps;
}

int ShownPipeCount(int pipeNum) { return qBound(2, pipeNum, 4); }

int ShownGain(int gain) { return GainSteps().contains(gain) ? gain : 200; }

float ShownDelay(float delay, const Limits &limits)
{
    // Has to come first: NaN fails both comparisons below and would be returned unchanged.
    if (!std::isfinite(delay))
        return 0.0f;
    const float lo = MinDelay(limits);
    const float hi = MaxDelay(limits);
    // The field shows one decimal: the bound itself, rounded inwards, must pass again.
    if (delay < lo)
        return std::ceil(lo * 10.0f) / 10.0f;
    // Floor here and ceil at the lower end both round towards the inside: an upper bound of
    // 8970.45 becomes 8970.4, never 8970.5.
    if (delay > hi)
        return std::floor(hi * 10.0f) / 10.0f;
    return delay;
}

// The centre sits right of the middle, leaving the left strip to the north arrow, and the smaller
// of the two extents sets the radius. For 300 x 200, cx is 164, cy 99, r 79 and p 52. A count
// outside 1 to 5 still returns this frame, with no labels.
PipePicture PipePictureGeometry(int w, int h, int n, int offsetAngle)
{
    PipePicture pic;
    pic.cx = (w + 29) / 2;
    pic.cy = (h - 1) / 2;
    pic.r = (pic.cy < pic.cx - 29) ? (4 * pic.cy) / 5 : (4 * pic.cx - 120) / 5;
    pic.p = pic.cy - (3 * pic.r) / 5;
    if (n < 1 || n > 5)
        return pic;
    static const char *const kLabels[5] = {"X", "Y'", "X'", "Y", "H"};
    static const int kShift[4][2] = {{10, -15}, {10, 0}, {-20, 0}, {-20, -15}};
    static const int kGrow[4][2] = {{20, 0}, {20, 15}, {0, 15}, {-10, 0}};
    const int step = 360 / n;
    for (int i = 0; i < n; ++i) {
        const int a = i * step;
        const double t = double(a) + offsetAngle;
        // Angles run clockwise from the top: t = 0 lands at about (cx, cy - r) and t = 90 at about
        // (cx + r, cy).
        const int x = pic.cx + TruncToInt(pic.r * std::sin(3.14 * 2.0 * t / 360.0));
        const int y = pic.cy + TruncToInt(pic.r * std::cos(3.14 * (2.0 * t - 360.0) / 360.0));
        // The label shift follows the pipe's angle before the offset is added, so it does not
        // change as the picture turns. Three pipes at 0, 120 and 240 degrees use entries 0, 1 and
        // 2.
        const int q = qBound(0, a / 90, 3);
        PipeLabel label;
        label.text = QString::fromLatin1(kLabels[i]);
        label.point = QPoint(x, y);
        label.box = QRect(x + kShift[q][0], y + kShift[q][1], x + kGrow[q][0], y + kGrow[q][1]);
        pic.labels.append(label);
    }
    return pic;
}

// Scales the sum of both diameters by the depth ratio and takes the cable off again: 63 and 10 mm
// with 20 m of cable against 19.5 m from the encoder give 73 x 20 / 19.5 - 10, about 64.9. The
// negated test also catches a NaN encoder depth.
double CorrectedPulleyDiameter(double wheel, double cable, double cableDepth, double encoderDepth)
{
    if (!(encoderDepth > 0.0) || !std::isfinite(cableDepth))
        return wheel;
    return (wheel + cable) * (cableDepth / encoderDepth) - cable;
}

// Each early return leaves ok false and sets the message, with the name already filled in. The
// size is tested before opening, so an oversized file is not read.
ProgramFile CheckProgramFile(const QString &path, qint64 maxBytes)
{
    ProgramFile r;
    const QFileInfo info(path);
    r.name = info.fileName();
    // isFile also holds for a link that points to a file, so links need their own test.
    if (!info.exists() || !info.isFile() || info.isSymLink()) {
        r.fault = tr("所选的不是程序文件，不能更新！");
        return r;
    }
    r.size = info.size();
    if (r.size <= 0) {
        r.fault = tr("程序文件为空，不能更新！");
        return r;
    }
    if (r.size > maxBytes) {
        r.fault = tr("程序文件太大（最大%1字节），不能更新！").arg(maxBytes);
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.fault = tr("程序文件无法读取，不能更新！");
        return r;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f) || f.error() != QFileDevice::NoError) {
        r.fault = tr("程序文件无法读取，不能更新！");
        return r;
    }
    r.sha256 = hash.result().toHex();
    r.ok = true;
    return r;
}

} // namespace TestPara

// Conversions between sample indexes, times, distances, speeds and millivolts; small wave helpers.
#include "core/AppPaths.h"
#include "core/Numeric.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"

#include <QFileInfo>

#include <climits>
#include <cmath>

// Sample 0 lies one interval after zeroTime, not on it. With interval 2 and zeroTime 5, index 9
// gives (9 + 1) * 2 + 5 = 25.
float CCtrlInfo::IndexToTime(int index, int, float interval, float zeroTime)
{
    return (float(index) + 1.0f) * interval + zeroTime;
}

// Inverse of IndexToTime: time 25 with interval 2 and zeroTime 5 gives 20 / 2 - 1 = 9. Only the
// upper end is limited, so a time before the first sample can give a negative index.
int CCtrlInfo::TimeToIndex(float time, int, int count, float interval, float zeroTime)
{
    const double v = double((time - zeroTime) / interval) - 1.0;
    // NaN and infinities (a zero interval) land on the last sample like any time beyond the wave.
    if (!(v < double(count)))
        return count - 1;
    const int index = TruncToInt(v);
    return index >= count ? count - 1 : index;
}

// The time covers the way out and back, hence the half: speed 1.5 and time 1000 give 750.
// DistanceToTime doubles the distance for the same reason.
float CCtrlInfo::TimeToDistance(float speed, float time) { return speed * time * 0.5f; }

float CCtrlInfo::DistanceToTime(float speed, int distance) { return (2.0f * float(distance)) / speed; }

float CCtrlInfo::DistanceToTimeInMud(int distance) const { return (2.0f * float(distance)) / m_fMudSpeed; }

// A gain below 1 in size counts as no gain, and the sample is mapped in whole millivolts: 0 gives
// -2500, 2048 gives 0. Otherwise the distance from 2048 is divided by the gain: sample 3072 at
// gain 2 gives 625. Both results are then divided by m_fMvScale, which must not be zero.
void CCtrlInfo::AdcToMv(float gain, int sample, float &mv) const
{
    float value;
    if (std::trunc(gain) == 0.0f)
        value = float((qint64(sample) * 5000 - 10240000) / 4095);
    else
        value = float(((2.5 * (sample - 2048) * 0.00048828125) / gain) * 1000.0);
    mv = value / m_fMvScale;
}

void CCtrlInfo::SetSegScale(int size)
{
    // Goes up to the next hundred, even from an exact one: 800 becomes 900, w is 225 and the scale
    // 1012.5. Sizes of 100000 and more stay at w = 25000.
    const qint64 v = (qint64(size) / 100 + 1) * 100;
    qint64 w;
    if (v < 100)
        w = 100 / 4;
    else if (v <= 100000)
        w = v / 4;
    else
        w = 25000;
    m_fSegScale = float(4.5 * double(w));
}

float CCtrlInfo::CalcRateFactor()
{
    // The replacement is stored in the member, so later conversions use the interval of 1 too.
    if (m_fInterval <= 0.000001f)
        m_fInterval = 1.0f;
    return float((1000000.0 / m_fInterval) * 0.005024 * 0.25 * 0.5 / 1500.0);
}

int CCtrlInfo::GetStepCount() const
{
    if (m_iStep == 0)
        return 0;
    // The extra 1 counts the starting point: depth 1000 with step 100 gives 11.
    return TruncToInt(double(m_fPipeDepth / float(m_iStep)) + 1.0);
}

// Section counts from 1 and the result is the sample number, also from 1. A zeroTime of exactly -1
// selects the section's own delay. With diameter 800, interval 2 and no delay, index 199 gives
// time 400 and speed 2000000.
int CCtrlInfo::ConvertTimeSpeed(int index, int section, float &speed, float zeroTime) const
{
    if (section < 1 || section > 5) {
        speed = 0.0f;
        return index + 1;
    }
    const CtrlProInfo &s = ctrlProInfo[section - 1];
    float time = (float(index) + 1.0f) * m_fInterval + (zeroTime == -1.0f ? s.delay : zeroTime);
    if (time == 0.0f)
        time = 1.0f;
    speed = (float(s.diameter) / time) * 1000000.0f;
    return index + 1;
}

void CCtrlInfo::ConvertSample(float gain, int index, int sample, int section, float zeroTime, float &time,
                              float &mv, float &speed) const
{
    if (section < 1 || section > 5) {
        time = mv = speed = 0.0f;
        return;
    }
    const CtrlProInfo &s = ctrlProInfo[section - 1];
    float t = (float(index) + 1.0f) * m_fInterval + (zeroTime == -1.0f ? s.delay : zeroTime);
    time = t;
    AdcToMv(gain, sample, mv);
    // The substitute time is also handed out, so time and speed agree; it only keeps the division
    // finite.
    if (t == 0.0f) {
        t = 1.0f;
        time = 1.0f;
    }
    speed = (float(s.diameter) / t) * 1000000.0f;
}

int CCtrlInfo::FindPeakNear(int position, const unsigned short *wave, int count)
{
    int start = position - 100 < 0 ? 0 : position - 100;
    // A position far past the wave (a cursor beyond the drawn samples) still gives an index inside it.
    if (count > 0 && start > count - 1)
        start = count - 1;
    // The sum is made in 64 bits so that a huge position cannot overflow. With a count of 0 the
    // end is -1, and start is returned without reading a sample.
    const int end = (qint64(position) + 100 >= count) ? count - 1 : position + 100;
    int best = start;
    if (!wave)
        return best;
    // The end sample itself is not examined; ties keep the earlier index.
    for (int i = start + 1; i < end; ++i) {
        if (wave[i] > wave[best])
            best = i;
    }
    return best;
}

// Ratio 0 gives a and 1 gives b; 0.25 between 1000 and 2000 gives 1250. Each element is read
// before it is written, so dest may be the same array as a or b.
void CCtrlInfo::BlendWave(unsigned short *dest, const unsigned short *a, const unsigned short *b, float ratio,
                          int count)
{
    if (count <= 0 || !dest || !a || !b)
        return;
    for (int i = 0; i < count; ++i)
        dest[i] = (unsigned short)TruncToInt((1.0f - ratio) * float(a[i]) + ratio * float(b[i]));
}

bool CCtrlInfo::ScaleWave(unsigned short *wave, int count, int n)
{
    if (!wave || count <= 0)
        return true;
    // The first n samples shrink by 3 about the mid level, the rest grow by 3 about it.
    const int head = n < 0 ? 0 : (n > count ? count : n);
    for (int i = 0; i < head; ++i) {
        // 3047 becomes 1000 / 3 + 2047 = 2380. Zero becomes 1365, so no lower limit is needed
        // here.
        int v = (int(wave[i]) - 2047) / 3 + 2047;
        wave[i] = (unsigned short)(v > 4095 ? 4095 : v);
    }
    for (int i = head; i < count; ++i) {
        // The same as (value - 2047) * 3 + 2047: 2147 becomes 2347, while 3000 would be 4906 and
        // stops at 4095.
        int v = int(wave[i]) * 3 - 4094;
        wave[i] = (unsigned short)(v < 0 ? 0 : (v > 4095 ? 4095 : v));
    }
    return true;
}

QString CCtrlInfo::CutName(const QString &text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    // A blank in first place does not cut, so the result is empty only for an empty text.
    return blank >= 1 ? text.left(blank) : text;
}

bool CCtrlInfo::HasPinyinRes()
{
    const QString dir = AppPaths::inProgramDir(QStringLiteral("plugins/pinyininput/"));
    return QFileInfo::exists(dir + QStringLiteral("pinyinres.idx")) &&
           QFileInfo::exists(dir + QStringLiteral("pinyinres.dat"));
}

float CCtrlInfo::GetNodeTime(int section, int index) const
{
    // Section counts from 0 here, unlike in ConvertSample.
    if (section < 0 || section >= kSectionCount)
        return 0.0f;
    // Held until the return, because the node pointer leads into the list and its fields are read
    // last.
    SampleListsLocker lock;
    CSampleDataList *list = gSampleData[section];
    const SampleNode *node = list ? list->GetNode(index) : nullptr;
    if (!node)
        return 0.0f;
    return (float(node->ArrivalIndex) + 1.0f) * m_fInterval + node->ZeroTime;
}

// The JSON text of each packet to the phone. Keys, their order and the number forms are what the
// phone reads; strings go through the JSON writer so that any text of the record arrives intact.
#include "upload/UploadItem.h"

#include "core/SampleDataList.h"

#include <cJSON.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Frees a whole cJSON tree: items added to an object or array belong to it, so deleting the root
// is enough.
struct JsonDeleter {
    void operator()(cJSON *p) const { cJSON_Delete(p); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// Floating-point values are written like printf's %g (6 significant digits), whatever the locale.
QByteArray floatText(double v)
{
    // JSON has no form for NaN or infinity, so such a value goes out as null and the text still
    // parses.
    if (!std::isfinite(v))
        return QByteArrayLiteral("null");
    // Digits past the sixth are rounded away: 1234567 becomes 1.23457e+06, and 0.1f widened to
    // double still gives 0.1.
    return QByteArray::number(v, 'g', 6);
}

void addString(cJSON *obj, const char *key, const QString &value)
{
    // The UTF-8 buffer is a temporary that lives to the end of this statement; cJSON copies both
    // text and key, so nothing points into it later.
    cJSON_AddItemToObject(obj, key, cJSON_CreateString(value.toUtf8().constData()));
}

// The text goes out unquoted and unescaped, so the caller must pass a valid JSON value such as a
// number or null.
void addRaw(cJSON *obj, const char *key, const QByteArray &text)
{
    cJSON_AddItemToObject(obj, key, cJSON_CreateRaw(text.constData()));
}

void addFloat(cJSON *obj, const char *key, double v) { addRaw(obj, key, floatText(v)); }
// Raw digits keep a 64-bit value exact; a cJSON number is a double, which cannot hold every whole
// number above 2^53.
void addInt(cJSON *obj, const char *key, qint64 v) { addRaw(obj, key, QByteArray::number(v)); }

QByteArray print(cJSON *obj)
{
    char *text = cJSON_PrintUnformatted(obj);
    if (!text)
        return QByteArray();
    QByteArray out(text);
    // The text comes from cJSON's allocator, so it has to go back through cJSON_free once it is
    // copied.
    cJSON_free(text);
    return out;
}

// The values of one step, copied under the lists' lock.
struct StepCopy {
    float depth = 0, zeroTime = 0, velocity = 0, angle = 0, gain = 0;
    int arrival = 0, peak = 0, distance = 0, amendDist = 0, amendDir = 0, noise = 0;
    quint16 seconds = 0;
    std::vector<quint16> wave;   // the readable samples
};

// Returns false when the lock is not taken or the step does not exist. The node belongs to the
// list, so its values are copied under the lock and the JSON is built after the release.
bool copyStep(int channel, int index, StepCopy *out)
{
    SampleListsLocker lock(100);
    const SampleNode *n = lock.isLocked() ? UploadJson::StepToSend(channel, index) : nullptr;
    if (!n)
        return false;
    out->depth = n->Depth;
    out->zeroTime = n->ZeroTime;
    out->velocity = n->Velocity;
    out->angle = n->Angle;
    out->gain = n->Gain;
    out->arrival = n->ArrivalIndex;
    out->peak = n->PeakIndex;
    out->distance = n->Distance;
    out->amendDist = n->AmendDist;
    out->amendDir = n->AmendDir;
    out->noise = n->NoiseLevel;
    out->seconds = n->Seconds;
    // The readable count comes from the node and its list, not from the record's m_iWaveLen, so
    // BuildJsonLocked has to reconcile the two.
    const int readable = SampleNodeCapacity(n, gSampleData[channel]->GetSampleLen());
    out->wave.assign(n->SamData, n->SamData + readable);
    return true;
}

} // namespace

// Null for a channel outside 0 to 3, a missing list, or an index past the upload's depth count or
// the list's own total. It takes no lock itself: the result points into the list, so copyStep
// calls it with the lists' lock held and copies before letting go.
const SampleNode *UploadJson::StepToSend(int channel, int index)
{
    if (channel < 0 || channel > 3 || index < 0 || index >= gUploadDepthCount.load())
        return nullptr;
    CSampleDataList *list = gSampleData[channel];
    if (!list || index >= list->SampleTotal)
        return nullptr;
    return list->GetNode(index);
}

// The longest list among the channels in use sets the count: 120 and 118 steps give 120, and
// StepToSend then returns null for the last two indexes of the shorter one. No channel in use
// gives 0.
int UploadJson::StepsInUse(const CCtrlInfo &record)
{
    SampleListsLocker lock;
    int steps = 0;
    for (int c = 0; c < 4; ++c)
        if (record.ctrlProInfo[c].bUse && gSampleData[c])
            steps = qMax(steps, gSampleData[c]->SampleTotal);
    return steps;
}

int UploadJson::ChannelNumber(const QString &name)
{
    if (name == QLatin1String("X"))
        return 0;
    if (name == QLatin1String("X'"))
        return 1;
    if (name == QLatin1String("Y"))
        return 2;
    if (name == QLatin1String("Y'"))
        return 3;
    if (name == QLatin1String("Z"))
        return 4;
    if (name.isEmpty())
        return 5;
    // An unknown name shares 0 with X, whereas an empty one has its own number, 5.
    return 0;
}

QByteArray UploadJson::Base64(const QByteArray &bytes) { return bytes.toBase64(); }

// Turns the sample after the arrival into decibels relative to 0.000025: it is centred on 2048,
// scaled, and put through 20 log10 (2.3025851 is ln 10). With sample 3071 and gain 10, s is 3072,
// a is 1024 * 2 / 2048 / 10 * 1000 = 100, and the result is about 132.04.
double UploadJson::Amplitude(const quint16 *wave, int waveLen, int arrivalIndex, float gain)
{
    // The read is at arrivalIndex + 1, so -1 is allowed and waveLen - 1 is not; an empty wave
    // fails this test too.
    if (!wave || arrivalIndex < -1 || arrivalIndex >= waveLen - 1)
        return 0.0;
    const int s = qint16(quint16(wave[arrivalIndex + 1] + 1));
    double a;
    // A gain strictly between -1 and 1 takes the other formula, which keeps zero out of the
    // division. That formula divides whole numbers, so s = 2049 gives 4000 / 4095 = 0.
    if (std::trunc(gain) != 0.0f)
        a = double(s - 2048) * 2.0 / 2048.0 / double(gain) * 1000.0;
    else
        a = double(4000 * (s - 2048) / 4095);
    if (std::fabs(a) >= 0.01)
        return 20.0 * std::log(std::fabs(a) / 0.000025) / 2.3025851;
    // The floor equals the value at 0.01, 20 * log10(0.01 / 0.000025) = 52.0412, so the curve has
    // no jump there and the logarithm does not see zero.
    return 52.0412;
}

// Returns an empty array when a Data packet's step cannot be copied or printing fails. The item's
// fields are read with no lock taken here, so the caller must keep them steady.
QByteArray CUploadItem::BuildJsonLocked(const UploadPacketInfo &packet)
{
    const CCtrlInfo &ci = m_ctrlInfo;
    StepCopy step;
    if (packet.type == UploadType::Data
        && (packet.channel < 0 || packet.channel > 3 || !copyStep(packet.channel, packet.depthIndex, &step)))
        return QByteArray();

    JsonPtr root(cJSON_CreateObject());
    cJSON *o = root.get();
    addString(o, "流水号", ci.m_strSerial);
    addString(o, "测试仪编号", ci.m_strInstID);
    addString(o, "试桩编号", ci.m_strUpHoleName);
    addString(o, "设备商标识", QStringLiteral("VOK"));

    const float interval = ci.m_fInterval;
    switch (packet.type) {
    case UploadType::Heart:
        addString(o, "Heart", QStringLiteral("test"));
        break;
    case UploadType::End:
        addString(o, "End", QStringLiteral("ALL"));
        break;
    case UploadType::Para: {
        addString(o, "工程名称", ci.m_strProject);
        addString(o, "检测单位", ci.m_strTestUnit);
        addString(o, "施工单位", ci.m_strBuildUnit);
        addString(o, "检测人员", ci.m_strTester);
        addString(o, "检测日期", ci.m_strTestDate);
        addString(o, "检测时间", ci.m_strTestTime);
        addFloat(o, "孔深", double(ci.m_fHoleDepth));
        addInt(o, "孔径", ci.m_iHoleDiameter);
        addFloat(o, "始测深度", double(ci.m_fPipeDepth));
        addFloat(o, "标高", double(ci.m_fLiquidLevel));
        addInt(o, "管数", ci.m_iPipeNum);
        addInt(o, "移距", ci.m_iStep);
        addInt(o, "偏移角", ci.m_iOffsetAngle);
        addInt(o, "采集方式", 0);
        addInt(o, "数字滤波", ci.m_bDigitalFilter ? 1 : 0);
        addFloat(o, "泥浆补偿", double(ci.m_fWaveOption));
        addInt(o, "波形增强", ci.m_bWaveOption ? 1 : 0);
        addInt(o, "判读算法", 0);
        addFloat(o, "幅值参数", double(ci.m_fJudgeAmp));
        addFloat(o, "方差", double(ci.m_fJudgeVar));
        addFloat(o, "主频", double(ci.m_fJudgeFreq));
        addInt(o, "起点", ci.m_iJudgeStart);
        addInt(o, "首波方式", ci.m_bJudgeFlag ? 1 : 0);
        addString(o, "检测标准", ci.m_strStandard);
        // The value is inverted: height mode 0 goes out as 1, any other mode as 0.
        addInt(o, "采集方向", ci.m_iHeightMode == 0 ? 1 : 0);
        addInt(o, "罗盘修正", ci.m_bCompass ? 1 : 0);
        addFloat(o, "采样间隔", double(interval));
        addInt(o, "采样长度", ci.m_iWaveLen);
        addFloat(o, "高通", double(ci.m_fHighPass));
        addFloat(o, "低通", double(ci.m_fLowPass));
        addInt(o, "发射脉宽", ci.m_iPulseWidth);
        addInt(o, "发射电压", ci.m_iHighVoltage);
        addFloat(o, "滑轮直径", double(ci.wheelD));
        addFloat(o, "电缆直径", double(ci.m_fCableD));
        addInt(o, "绞车速度", m_iWinchSpeed);
        const float k = ci.m_fMvScale;
        // A factor within about 0.000005 of 1 counts as no correction, so rounding noise does not
        // raise the flag: 1.000001 gives 0, 1.01 gives 1.
        addInt(o, "是否校系", (k > 0.999995f && k < 1.000005f) ? 0 : 1);
        addFloat(o, "波幅校系", double(k));
        cJSON *sections = cJSON_CreateArray();
        // Four entries go out whether in use or not, so the position in the array matches the
        // ctrlProInfo index.
        for (int s = 0; s < 4; ++s) {
            const CtrlProInfo &p = ci.ctrlProInfo[s];
            cJSON *e = cJSON_CreateObject();
            addInt(e, "通道号", UploadJson::ChannelNumber(p.name));
            addInt(e, "状态", p.bUse ? 1 : 0);
            addInt(e, "中心距", p.diameter);
            addInt(e, "增益", p.gain);
            addFloat(e, "延时", double(p.delay));
            addFloat(e, "校零时间", double(p.zeroTime));
            cJSON_AddItemToArray(sections, e);
        }
        cJSON_AddItemToObject(o, "通道参数", sections);
        addFloat(o, "经度", double(ci.m_fLongitude));
        addFloat(o, "纬度", double(ci.m_fLatitude));
        break;
    }
    case UploadType::Data: {
        // A negative length counts as 0, which keeps the array size below valid and sends an empty
        // data string.
        const int n = qMax(ci.m_iWaveLen, 0);
        // Here the channel is the index 0 to 3, not the number that ChannelNumber makes from a
        // name for Para.
        addInt(o, "通道号", packet.channel);
        addFloat(o, "深度", double(step.depth));
        // The index counts from 0, so one is added: arrival 99, interval 0.5 and zero time 2 give
        // 52. An arrival of -1 leaves the zero time alone.
        addFloat(o, "声时", double(float(step.arrival + 1) * interval + step.zeroTime));
        addFloat(o, "泥浆声速", double(step.velocity));
        const int readable = int(step.wave.size());
        addFloat(o, "波幅",
                 UploadJson::Amplitude(readable ? step.wave.data() : nullptr, readable, step.arrival, step.gain));
        addFloat(o, "方位角", double(step.angle));
        addInt(o, "半径", step.distance);
        addFloat(o, "增益", double(step.gain));
        addFloat(o, "延时", double(step.zeroTime));
        addFloat(o, "增强声时", double(float(step.peak + 1) * interval + step.zeroTime));
        addInt(o, "修正距离", step.amendDist);
        addInt(o, "修正方向", step.amendDir);
        addInt(o, "噪声档位", step.noise);
        addInt(o, "测点时间", step.seconds);
        // A wave shorter than the record says (or none) goes out padded with zeros.
        QByteArray bytes(2 * n, '\0');
        for (int i = 0; i < n && i < readable; ++i) {
            // Low byte first, whatever the host's byte order: 0x0123 goes out as 23 01.
            bytes[2 * i] = char(step.wave[size_t(i)] & 0xFF);
            bytes[2 * i + 1] = char(step.wave[size_t(i)] >> 8);
        }
        addString(o, "数据", QString::fromLatin1(UploadJson::Base64(bytes)));
        break;
    }
    case UploadType::Result:
        addFloat(o, "设计井深", double(ci.m_fHoleDepth));
        addInt(o, "设计孔径", ci.m_iHoleDiameter);
        addFloat(o, "平均孔径", double(ci.m_fMeanD));
        addFloat(o, "最小孔径", double(ci.m_fMinD));
        addFloat(o, "最大孔径", double(ci.m_fMaxD));
        addFloat(o, "偏心距", double(ci.m_fEccentricity));
        addFloat(o, "沉渣厚度", double(ci.m_fSediment));
        addFloat(o, "垂直度", double(ci.m_fVerticality));
        break;
    case UploadType::PicInfo:
        addString(o, "文件名", m_strPicName);
        addInt(o, "图片类型", m_strPicName.indexOf(QLatin1String("+BM")) > 0 ? 2 : 1);
        addString(o, "图片格式", QStringLiteral("PNG"));
        addInt(o, "文件大小", m_iPicSize);
        addInt(o, "每个数据大小", m_iPieceSize);
        break;
    case UploadType::PicPiece: {
        addString(o, "文件名", m_strPicName);
        addInt(o, "数据序号", packet.piece);
        // Pieces count from 1: with 2500 bytes in pieces of 1000, piece 3 starts at 2000 and mid
        // returns the last 500. The product is taken in 64 bits so that it cannot overflow an int.
        // Piece 0, or one past the end, sends an empty data string.
        const qint64 from = qint64(packet.piece - 1) * m_iPieceSize;
        const QByteArray piece = (from >= 0 && from < m_picData.size()) ? m_picData.mid(from, m_iPieceSize)
                                                                        : QByteArray();
        addString(o, "数据", QString::fromLatin1(UploadJson::Base64(piece)));
        break;
    }
    case UploadType::PicEnd:
        addString(o, "文件名", m_strPicName);
        addString(o, "End", QStringLiteral("PIC"));
        break;
    // A type without a case goes out with the four common keys alone.
    default:
        break;
    }
    return print(o);
}

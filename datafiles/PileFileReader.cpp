#include "datafiles/PileFileReader.h"

#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "datafiles/ByteIO.h"
#include "datafiles/DataFileHost.h"
#include "datafiles/DataFilesLog.h"
#include "datafiles/HoleSummary.h"
#include "datafiles/PileFileCodes.h"
#include "datafiles/PileFileLayout.h"

#include <QCoreApplication>
#include <QFile>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

using namespace PileFileLayout;

namespace {

// Float to int by truncation toward zero, without undefined behaviour for values out of range.
int truncToInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    v = std::trunc(v);
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

QString idTextOf(const char *data, qint64 size)
{
    const int n = int(qMin<qint64>(size, kIdSize));
    const void *nul = std::memchr(data, 0, size_t(n));
    const int len = nul ? int(static_cast<const char *>(nul) - data) : n;
    return ByteIO::fromGbk(data, len);
}

bool acceptedModel(const QString &model)
{
    return model == QLatin1String(kModel) || model == QLatin1String("lm")
           || model.contains(QLatin1String(kAnalysisModel));
}

// Bytes pos .. pos + n - 1 of the open file, fewer at its end, none outside it: the header and each
// section are read on their own and the records through a window (below), so no buffer ever holds
// the whole file.
QByteArray readAt(QFile &f, qint64 pos, qint64 n)
{
    const qint64 size = f.size();
    if (pos < 0 || n <= 0 || pos >= size || (f.pos() != pos && !f.seek(pos)))
        return QByteArray();
    return f.read(qMin(n, size - pos));
}

// A section of the file from its offset on; every section is far shorter than this.
constexpr qint64 kSectionWindow = 4096;

QByteArray sectionAt(QFile &f, qint32 pos)
{
    return readAt(f, pos, kSectionWindow);
}

// The records through a window of the file a large piece at a time, never the whole file: with the
// file unbuffered each byte is copied once out of the system's cache, in a few hundred reads
// instead of one per record.
class RecordWindow
{
public:
    RecordWindow(QFile &f, qint64 size) : m_file(f), m_size(size) {}
    // Bytes pos .. pos + n - 1 of the file, fewer at its end, none outside it; `got` is their count.
    const char *At(qint64 pos, qint64 n, qint64 &got)
    {
        got = 0;
        if (pos < 0 || n <= 0 || pos >= m_size)
            return nullptr;
        n = qMin(n, m_size - pos);
        if (pos < m_pos || pos + n > m_pos + m_len) {
            const qint64 want = qMin(qMax(n, kPiece), m_size - pos);
            m_buffer.resize(size_t(want));
            m_pos = pos;
            m_len = 0;
            if (m_file.pos() != pos && !m_file.seek(pos))
                return nullptr;
            m_len = qMax<qint64>(0, m_file.read(m_buffer.data(), want));
        }
        got = qMin(n, m_pos + m_len - pos);
        return got > 0 ? m_buffer.data() + (pos - m_pos) : nullptr;
    }

private:
    static constexpr qint64 kPiece = qint64(1) << 18;  // stays in the processor's cache for the copy out
    QFile &m_file;
    const qint64 m_size;
    qint64 m_pos = 0, m_len = 0;
    std::vector<char> m_buffer;
};

qint32 offsetAt(const QByteArray &head, int index)
{
    ByteIO::Reader r(head.constData(), head.size());
    r.seek(kOffsetTable + 4 * index);
    qint32 v = 0;
    return r.i32(v) ? v : 0;
}

void progress(CDataFileHost *pMain, qint64 value, qint64 maximum)
{
    if (!pMain)
        return;
    const auto clampInt = [](qint64 x) {
        return int(qBound(qint64(std::numeric_limits<int>::min()), x, qint64(std::numeric_limits<int>::max())));
    };
    pMain->OnReadFileProgress(clampInt(value), clampInt(maximum));
    QCoreApplication::processEvents();
}

CSampleDataList *ensureList(CSampleDataList *lists[], int i, float interval)
{
    if (!lists[i]) {
        lists[i] = new CSampleDataList;
        lists[i]->SetInterval(interval);
    }
    return lists[i];
}

// Interval and wave length the records will be read with: the file's when it holds them, else the
// record's. Checked before anything is changed, since they size the wave buffer and the indexes.
bool acquisitionSane(const CCtrlInfo &info, QFile &f, const QByteArray &head)
{
    float interval = info.m_fInterval;
    qint32 waveLen = info.m_iWaveLen;
    const qint32 pos = offsetAt(head, SecInstrument);
    if (pos > 0) {
        const QByteArray section = sectionAt(f, pos);
        ByteIO::Reader r(section.constData(), section.size());
        float f;
        qint32 i;
        if (r.seek(Instrument::kInterval).f32(f)) {
            interval = f;
            if (r.seek(Instrument::kWaveLen).i32(i))
                waveLen = i;
        }
    }
    if (!std::isfinite(interval) || interval <= 0.0f) {
        qCWarning(lcDataFiles) << "refused: sample interval" << interval;
        return false;
    }
    if (waveLen < 1 || waveLen > kMaxWaveLen) {
        qCWarning(lcDataFiles) << "refused: wave length" << waveLen;
        return false;
    }
    return true;
}

// Each section reader takes the fields at their offsets from the section's start, in the order they
// lie; a field that does not fit ends the section, and every later field keeps its old value.
void readProject(ByteIO::Reader &r, CCtrlInfo &info)
{
    using namespace Project;
    QString t;
    const std::pair<int, QString *> cut[] = {{kName, &info.m_strProject}, {kHole, &info.m_strHoleName},
                                             {kTestUnit, &info.m_strTestUnit}, {kBuildUnit, &info.m_strBuildUnit},
                                             {kTester, &info.m_strTester}};
    for (const auto &field : cut) {
        if (!r.seek(field.first).text(kTextWide, t))
            return;
        *field.second = CCtrlInfo::CutName(t);
    }
    if (!r.seek(kDate).text(kDateSize, t))
        return;
    info.m_strTestDate = t;
    if (!r.seek(kTime).text(kTimeSize, t))
        return;
    info.m_strTestTime = t;
}

void readTestBasic(ByteIO::Reader &r, CCtrlInfo &info, bool version201)
{
    using namespace TestBasic;
    float f;
    qint32 i;
    quint8 b;
    QString t;
    if (!r.seek(kPipeDepth).f32(f)) return;
    info.m_fPipeDepth = f;
    if (!r.seek(kHoleDiameter).i32(i)) return;
    info.m_iHoleDiameter = i;
    if (!r.seek(kHoleDepth).f32(f)) return;
    info.m_fHoleDepth = f;
    if (!r.seek(kLiquidLevel).f32(f)) return;
    info.m_fLiquidLevel = f;
    if (info.m_fLiquidLevel >= info.m_fPipeDepth - 1.0f)
        info.m_fLiquidLevel = 0.0f;
    if (!r.seek(kPipeCount).u8(b)) return;
    info.m_iPipeNum = b;
    if (!r.seek(kStep).f32(f)) return;
    // A step of zero or less would divide by zero wherever the run is laid out: keep the old one.
    if (truncToInt(f) > 0)
        info.m_iStep = truncToInt(f);
    if (!r.seek(kOffsetAngle).i32(i)) return;
    info.m_iOffsetAngle = i;
    if (!r.seek(kLiftMode).u8(b)) return;
    info.m_strLiftMode = PileFileCodes::liftModeFromCode(b);
    if (!r.seek(kDigitalFilter).u8(b)) return;
    info.m_bDigitalFilter = b != 0;
    if (!r.seek(kWaveValue).f32(f)) return;
    info.m_fWaveOption = f;
    if (!r.seek(kWaveFlag).u8(b)) return;
    info.m_bWaveOption = b != 0;
    if (!r.seek(kJudgeMethod).u8(b)) return;
    const QString judge = PileFileCodes::judgeFromCode(b);
    if (!judge.isEmpty())
        info.m_strJudge = judge;
    if (!r.seek(kJudgeAmp).f32(f)) return;
    info.m_fJudgeAmp = f;
    if (!r.seek(kJudgeVar).f32(f)) return;
    info.m_fJudgeVar = f;
    if (!r.seek(kJudgeFreq).f32(f)) return;
    info.m_fJudgeFreq = f;
    if (!r.seek(kJudgeStart).i32(i)) return;
    info.m_iJudgeStart = i;
    if (!r.seek(kJudgeFlag).u8(b)) return;
    info.m_bJudgeFlag = b != 0;
    if (!r.seek(kStandard).text(kTextWide, t)) return;
    info.m_strStandard = CCtrlInfo::CutName(t);
    if (!version201)
        return;
    for (int at : {kLiftSampling, kCompass}) {
        if (!r.seek(at).u8(b)) return;
        DF_TRACE() << "flag:" << b;
    }
    r.seek(kStartAngle).f32(f);  // heading at the start of the run: not kept
}

void readInstrument(ByteIO::Reader &r, CCtrlInfo &info)
{
    using namespace Instrument;
    float f;
    qint32 i;
    quint8 b;
    if (!r.seek(kInterval).f32(f)) return;
    info.m_fInterval = f;
    if (!r.seek(kWaveLen).i32(i)) return;
    info.m_iWaveLen = i;
    info.m_iWaveLen2 = i;
    if (!r.seek(kHighPass).f32(f)) return;
    info.m_fHighPass = f;
    if (!r.seek(kLowPass).f32(f)) return;
    info.m_fLowPass = f;
    if (!r.seek(kPulseWidth).i32(i)) return;
    info.m_iPulseWidth = i;
    if (!r.seek(kHighVoltage).u8(b)) return;
    info.m_iHighVoltage = b;
    if (!r.seek(kWheelDiameter).f32(f)) return;
    info.wheelD = f;
    if (!r.seek(kCableDiameter).f32(f)) return;
    info.m_fCableD = f;
    if (!r.seek(kFileFlag).u8(b)) return;
    info.m_iFileFlag = b;
}

void readChannels(ByteIO::Reader &r, CCtrlInfo &info, int codes[5])
{
    quint8 b;
    qint32 entrySize = 0;
    if (!r.seek(Channels::kInUse).u8(b))
        return;
    // At most five sections exist; a larger count would only drive loops past them.
    info.m_iSectionNum = qMin<int>(b, kChannelEntries);
    if (!r.seek(Channels::kEntrySize).i32(entrySize))
        entrySize = 0;
    r.seek(Channels::kEntries);
    // An entry is read within its stated size; the next one begins where the fields of this one
    // that fitted end.
    for (int e = 0; e < kChannelEntries; ++e) {
        const qint64 start = r.pos();
        r.setLimit(start + qMax<qint64>(0, entrySize));
        CtrlProInfo &entry = info.ctrlProInfo[e];
        qint32 i;
        float f;
        if (r.seek(start + Entry::kCode).u8(b)) {
            codes[e] = b;
            const QString name = PileFileCodes::sectionNameFromCode(b);
            if (!name.isEmpty())
                entry.name = name;
            if (r.seek(start + Entry::kUse).u8(b)) {
                entry.bUse = b != 0;
                entry.bShow = entry.bUse;
                if (r.seek(start + Entry::kDiameter).i32(i)) {
                    entry.diameter = info.m_iHoleDiameter;
                    if (r.seek(start + Entry::kGain).i32(i)) {
                        entry.gain = qMin(i, kMaxGain);
                        if (r.seek(start + Entry::kDelay).f32(f)) {
                            entry.delay = f;
                            if (r.seek(start + Entry::kZeroTime).f32(f))
                                entry.zeroTime = f;
                        }
                    }
                }
            }
        }
        r.clearLimit();
    }
}

void readUpload(ByteIO::Reader &r, CCtrlInfo &info)
{
    using namespace Upload;
    float f;
    qint32 i;
    QString t;
    if (!r.seek(kLongitude).f32(f)) return;
    info.m_fLongitude = f;
    if (!r.seek(kLatitude).f32(f)) return;
    info.m_fLatitude = f;
    if (!r.seek(kInstId).text(kTextMid, t)) return;
    info.m_strInstID = t;
    if (!r.seek(kSerial).text(kTextMid, t)) return;
    info.m_strSerial = t;
    if (!r.seek(kTermIp).text(kTextShort, t)) return;
    info.m_strTermIP = t;
    if (!r.seek(kTermPort).i32(i)) return;
    info.m_iTermPort = i;
}

void readAnalysis(const QByteArray &section, CCtrlInfo &info)
{
    ByteIO::Reader r(section.constData(), section.size());
    using namespace Analysis;
    const std::pair<int, float *> fields[] = {{kMaxD, &info.m_fMaxD},
                                              {kMinD, &info.m_fMinD},
                                              {kMeanD, &info.m_fMeanD},
                                              {kEccentricity, &info.m_fEccentricity},
                                              {kSediment, &info.m_fSediment},
                                              {kVerticality, &info.m_fVerticality}};
    float f;
    for (const auto &field : fields) {
        if (!r.seek(field.first).f32(f))
            break;
        *field.second = f;
    }
    DF_TRACE() << "分析结果段：";
    DF_TRACE() << "平均孔径(mm) = " << info.m_fMeanD;
    DF_TRACE() << "最小孔径(mm) = " << info.m_fMinD;
    DF_TRACE() << "最大孔径(mm) = " << info.m_fMaxD;
    DF_TRACE() << "垂直度(%) = " << info.m_fVerticality;
    DF_TRACE() << "偏心距(mm) = " << info.m_fEccentricity;
    DF_TRACE() << "沉渣厚度 = " << info.m_fSediment;
}

// The fields of one step record; a field that does not fit keeps the previous record's value.
struct StepFields {
    float depth = 0, t1 = 0, velocity = 0, gain = 0, zeroTime = 0, angle = 0, t2 = 0;
    qint32 distance = 0, amendDir = 0, amendDist = 0, noise = 0;
    quint16 seconds = 0;
};

int indexOf(float t, float zeroTime, float interval, int n)
{
    const int i = truncToInt(double((t - zeroTime) / interval) - 1.0);
    return qBound(0, i, n - 1);
}

} // namespace

QString PileFile::ReadFileName(const QString &path)
{
    if (path.endsWith(QLatin1String(".LMO"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".LMD"), Qt::CaseInsensitive))
        return path;
    return path + QLatin1String(".LMO");
}

bool PileFile::ParseId(const char *data, qint64 size, IdParts *parts)
{
    const QString id = idTextOf(data, size);
    if (!id.startsWith(QLatin1String("VOK")) && !id.startsWith(QLatin1String("vok")))
        return false;
    if (parts) {
        const QString rest = id.trimmed().mid(4);
        const int dash1 = rest.indexOf(QLatin1Char('-'));
        parts->brand = id.left(3);
        parts->model = (dash1 < 0 ? rest : rest.left(dash1)).trimmed();
        const QString afterModel = dash1 < 0 ? QString() : rest.mid(dash1 + 1);
        const int dash2 = afterModel.indexOf(QLatin1Char('-'));
        parts->version = (dash2 < 0 ? afterModel : afterModel.left(dash2)).trimmed();
        parts->date = (dash2 < 0 ? QString() : afterModel.mid(dash2 + 1)).trimmed();
    }
    return true;
}

bool PileFile::IdAccepted(const char *data, qint64 size)
{
    IdParts parts;
    return ParseId(data, size, &parts) && acceptedModel(parts.model);
}

bool ReadPileFile(CCtrlInfo &info, const QString &strPath, CDataFileHost *pMain)
{
    const QString path = PileFile::ReadFileName(strPath);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const qint64 size = f.size();
    const QByteArray head = readAt(f, 0, kHeaderSize);

    PileFile::IdParts id;
    if (!PileFile::ParseId(head.constData(), head.size(), &id) || !acceptedModel(id.model))
        return false;
    if (!acquisitionSane(info, f, head))
        return false;
    const bool version201 = id.version == QLatin1String(kVersion);

    SampleListsLocker lock;
    DeleteSampleLists(gFileSampleData, ::kSectionCount);
    for (int i = 0; i < ::kSectionCount; ++i) {
        CSampleDataList *l = new CSampleDataList;
        l->SetSampleLen(2048);
        l->SetInterval(info.m_fInterval);
        if (i < 4)
            l->SetSpacing(info.ctrlProInfo[i].diameter);
        gFileSampleData[i] = l;
    }

    qint32 pos[kOffsetCount];
    for (int i = 0; i < kOffsetCount; ++i)
        pos[i] = offsetAt(head, i);

    // Each section through a reader of its own bytes.
    const auto withSection = [&f](qint32 at, const auto &read) {
        const QByteArray section = sectionAt(f, at);
        ByteIO::Reader r(section.constData(), section.size());
        read(r);
    };
    int codes[5] = {0xFF, 0, 0, 0, 0};
    if (pos[SecProject] > 0)
        withSection(pos[SecProject], [&](ByteIO::Reader &r) { readProject(r, info); });
    if (pos[SecTestBasic] > 0)
        withSection(pos[SecTestBasic], [&](ByteIO::Reader &r) { readTestBasic(r, info, version201); });
    if (pos[SecInstrument] > 0)
        withSection(pos[SecInstrument], [&](ByteIO::Reader &r) { readInstrument(r, info); });
    if (pos[SecChannels] > 0) {
        withSection(pos[SecChannels], [&](ByteIO::Reader &r) { readChannels(r, info, codes); });
        for (int i = 0; i < ::kSectionCount; ++i) {
            const int spacing = info.ctrlProInfo[i].diameter;
            CSampleDataList *run = ensureList(gSampleData, i, info.m_fInterval);
            run->SetInterval(info.m_fInterval);
            run->SetSpacing(spacing);
            CSampleDataList *fl = gFileSampleData[i];
            fl->SetInterval(info.m_fInterval);
            fl->SetSampleLen(info.m_iWaveLen);
            fl->SetSpacing(spacing);
        }
        info.SetSegScale(info.ctrlProInfo[0].diameter);
    }
    if (pos[SecUpload] > 0)
        withSection(pos[SecUpload], [&](ByteIO::Reader &r) { readUpload(r, info); });
    DF_TRACE() << "pos[5]:" << pos[SecAnalysis];
    if (pos[SecAnalysis] > 0)
        readAnalysis(sectionAt(f, pos[SecAnalysis]), info);

    if (pMain)
        pMain->InitSampleDataList(info.m_iWaveLen);

    if (pos[SecTestData] <= 0)
        return false;

    const QByteArray counts = readAt(f, pos[SecTestData], TestData::kRecords);
    ByteIO::Reader countReader(counts.constData(), counts.size());
    qint32 n = 0, recSize = 0;
    if (!countReader.seek(TestData::kCount).i32(n))
        n = 0;
    if (!countReader.seek(TestData::kRecordSize).i32(recSize))
        recSize = 0;
    const qint64 total = qint64(n) * info.m_iSectionNum;
    progress(pMain, 0, total);

    // Wave length and interval were checked before anything was read.
    const int waveLen = info.m_iWaveLen;
    const float interval = info.m_fInterval;
    const qint64 waveBytes = 2 * qint64(waveLen);
    const qint64 fieldBytes = version201 ? Record::kWave : Record::kHeadSize;
    for (int i = 0; i < ::kSectionCount; ++i) {
        // The waves are copied with the file's length, whatever the lists held before.
        ensureList(gSampleData, i, interval)->SetSampleLen(waveLen);
        gFileSampleData[i]->SetSampleLen(waveLen);
    }

    // Each wave is converted once, into a block both lists' nodes share.
    SampleWaveFiller waves(waveLen);
    StepFields s;
    int section = 0;
    // A record is read into a buffer of its own: its stated size, cut at the file end and at the
    // most its fields and wave can take.
    const qint64 recordRead = qMin<qint64>(qMax<qint32>(0, recSize), 1 + fieldBytes + waveBytes);
    qint64 at = qint64(pos[SecTestData]) + countReader.pos();
    RecordWindow records(f, size);
    for (qint64 k = 0; k < total && at < size; ++k) {
        const qint64 start = at;
        qint64 got = 0;
        const char *record = records.At(start, recordRead, got);
        ByteIO::Reader r(record, got);
        quint8 code = 0;
        const bool codeRead = recSize > 0 && r.seek(Record::kCode).u8(code);
        if (!codeRead)
            code = 0;
        progress(pMain, k, total);
        if (code > 10)
            break;

        // Fields in order; after the first that does not fit, none of the later ones is read.
        bool fits = codeRead;
        float fv;
        qint32 iv;
        const auto f32 = [&](int offset, float &dst) {
            if (fits && (fits = r.seek(offset).f32(fv)))
                dst = fv;
        };
        const auto i32 = [&](int offset, qint32 &dst) {
            if (fits && (fits = r.seek(offset).i32(iv)))
                dst = iv;
        };
        f32(Record::kDepth, s.depth);
        f32(Record::kArrival, s.t1);
        f32(Record::kVelocity, s.velocity);
        i32(Record::kDistance, s.distance);
        f32(Record::kGain, s.gain);
        f32(Record::kZeroTime, s.zeroTime);
        f32(Record::kAngle, s.angle);
        f32(Record::kPeak, s.t2);
        if (version201) {
            i32(Record::kAmendDir, s.amendDir);
            i32(Record::kAmendDist, s.amendDist);
            qint32 noise = s.noise;
            i32(Record::kNoiseLevel, noise);
            s.noise = quint32(noise) > kMaxNoiseLevel ? 0 : noise;
            // The step's seconds, then the reserved bytes.
            if (fits && (fits = r.seek(Record::kSeconds).fits(Record::kWave - Record::kSeconds))) {
                quint16 seconds = 0;
                r.u16(seconds);
                s.seconds = seconds;
            }
        }
        const bool haveWave = fits && r.seek(fieldBytes).fits(waveBytes);
        quint16 *wave = nullptr;
        if (haveWave) {
            wave = waves.Next();
            const uchar *p = reinterpret_cast<const uchar *>(r.at());
            for (int i = 0; wave && i < waveLen; ++i)
                wave[i] = quint16(qFromLittleEndian<qint16>(p + 2 * i) + kSampleShift);
            r.skip(waveBytes);
        }
        // Records are kept in step when the stated size covers the fields read.
        at = recSize >= fieldBytes + waveBytes ? start + recSize : start + r.pos();
        if (at <= start)
            break;  // nothing left that could be read

        if (!wave || s.depth < 0.0f)
            continue;
        const double blankUntil = double(s.noise) * 50.0;
        for (int i = 0; i < waveLen && double(i) * interval < blankUntil; ++i)
            wave[i] = quint16(kSampleShift);

        for (int e = 0; e < 5; ++e) {
            if (codes[e] == code) {
                section = e;
                break;
            }
        }
        CSampleDataList *run = gSampleData[section];
        const SampleNode *cur = run->GetCurNode();
        if (cur && !(s.depth < cur->Depth))
            continue;  // within a section the depths must decrease

        waves.Commit();
        for (CSampleDataList *list : {run, gFileSampleData[section]}) {
            if (!list->AddSharedWaveNode(wave, waveLen, waves.Block(), s.depth, 0.0f, s.zeroTime, s.gain))
                continue;
            SampleNode *node = list->GetCurNode();
            node->Distance = truncToInt(double(s.t1 * s.velocity * 0.5f));
            node->ZeroTime = s.zeroTime;
            node->ArrivalIndex = indexOf(s.t1, s.zeroTime, interval, waveLen);
            node->PeakIndex = indexOf(s.t2, s.zeroTime, interval, waveLen);
            node->Velocity = s.velocity;
            node->Angle = s.angle;
            node->AmendDir = s.amendDir;
            node->AmendDist = s.amendDist;
            node->NoiseLevel = s.noise;
            node->Seconds = s.seconds;
        }
        // A record's velocity outside 0.3-10 km/s (0, negative, not a number, huge) never becomes
        // the live sound speed; the last usable one stays.
        if (s.velocity > 0.3f && s.velocity < 10.0f)
            info.m_fMudSpeed = s.velocity;
    }
    if (s.velocity > 0.3f && s.velocity < 10.0f)
        info.m_fMudSpeed = s.velocity;
    progress(pMain, total, total);

    if (pos[SecAnalysis] <= 0)
        LogAnalysisResult(info);
    return true;
}

bool CheckPileFileHead(CCtrlInfo &info, const QString &strPath)
{
    QFile f(strPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = readAt(f, 0, kHeaderSize);
    PileFile::IdParts id;
    if (!PileFile::ParseId(head.constData(), head.size(), &id))
        return false;
    if (id.version != QLatin1String("AP") && id.version != QLatin1String("ap"))
        return false;
    ByteIO::Reader h(head.constData(), head.size());
    h.seek(kOffsetTable);
    qint32 pos = 0;
    QString project, hole;
    if (!h.i32(pos) || pos < 0)
        return false;
    const QByteArray section = sectionAt(f, pos);
    ByteIO::Reader r(section.constData(), section.size());
    if (!r.seek(Project::kName).text(kTextWide, project) || !r.seek(Project::kHole).text(kTextWide, hole))
        return false;
    info.m_strProject = project;
    info.m_strHoleName = hole;
    return true;
}

// Readers of the data files for analysis: the container (.LMO from the acquisition, .LMD from the
// analysis) and the compact .LMS file. Each works on a copy of the header values and on new panes and
// changes the object only after the whole file was read and checked.
#include "analysis/HoleDataFile.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"
#include "analysis/TraceAlign.h"
#include "core/Numeric.h"
#include "datafiles/PileFileLayout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QTextCodec>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

QString trQ(const char *s) { return QCoreApplication::translate("CHoleDataFile", s); }

namespace L = PileFileLayout;

constexpr int kMaxPanes = 5;
constexpr int kMaxSamples = 2048;
constexpr int kHeadSize = L::Record::kHeadSize;
constexpr int kBlockSize = L::Record::kBlockSize;
constexpr int kEntrySize = L::Entry::kSize;

float f32(const char *p)
{
    const quint32 u = qFromLittleEndian<quint32>(p);
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}
qint32 i32(const char *p) { return qFromLittleEndian<qint32>(p); }
qint8 s8(const char *p) { return qint8(*p); }

// A fixed-width text: bytes up to the first zero, decoded, trimmed.
QString text(const char *p, int width, QTextCodec *codec)
{
    const void *nul = std::memchr(p, 0, size_t(width));
    const int n = nul ? int(static_cast<const char *>(nul) - p) : width;
    return codec->toUnicode(p, n).trimmed();
}

bool finitePositive(float v) { return std::isfinite(v) && v > 0.0f; }

// Reads byte ranges of a file after checking that they lie inside it.
class FileBytes
{
public:
    explicit FileBytes(QFile &f) : m_f(f), m_size(f.size()) {}
    qint64 size() const { return m_size; }
    bool inside(qint64 pos, qint64 n) const { return pos >= 0 && n >= 0 && pos <= m_size && n <= m_size - pos; }
    bool read(qint64 pos, qint64 n, QByteArray &out)
    {
        if (!inside(pos, n))
            return false;
        out.resize(n);
        return m_f.seek(pos) && m_f.read(out.data(), n) == n;
    }

private:
    QFile &m_f;
    qint64 m_size;
};

// Reads consecutive records in chunks.
class RecordStream
{
public:
    RecordStream(QFile &f, qint64 start, qint64 recordSize, qint64 count)
        : m_f(f), m_size(recordSize), m_left(count)
    {
        m_chunk = std::max<qint64>(1, (qint64(1) << 20) / recordSize);
        m_ok = m_f.seek(start);
    }
    // The next record, or null when the file could not be read.
    const char *next()
    {
        if (!m_ok)
            return nullptr;
        if (m_at >= m_have) {
            const qint64 k = std::min(m_chunk, m_left);
            if (k <= 0)
                return nullptr;
            m_buf.resize(k * m_size);
            if (m_f.read(m_buf.data(), k * m_size) != k * m_size) {
                m_ok = false;
                return nullptr;
            }
            m_left -= k;
            m_have = k;
            m_at = 0;
        }
        return m_buf.constData() + (m_at++) * m_size;
    }

private:
    QFile &m_f;
    qint64 m_size, m_left, m_chunk = 1, m_have = 0, m_at = 0;
    QByteArray m_buf;
    bool m_ok = true;
};

enum class Kind { Lmo, Lmd, Lms };

// One opened file being read: the copy of the header, the new panes, and the reason of a refusal.
struct ReadState {
    HoleDataHeader h;
    std::vector<CChannelPane> panes;
    std::vector<char> velocityValid[kMaxPanes]; // per trace: the record carried a usable velocity
    // Per trace: the smallest and largest sample as placed, and the record's number in the file.
    std::vector<qint16> lo[kMaxPanes], hi[kMaxPanes];
    std::vector<qint32> record[kMaxPanes];
    float results[6] = {};                       // max, min, mean, eccentricity, sediment, verticality
    bool haveResults = false;
};

// Sizes the panes from the header and makes their arrays.
void makePanes(ReadState &s)
{
    HoleDataHeader &h = s.h;
    h.m_nRecordCount = h.m_nPaneCount * h.m_nTraceCount;
    h.m_nPaneValues = h.m_nSample * h.m_nTraceCount;
    h.m_nCurTrace = 0;
    h.m_nCurSample = 0;
    for (int i = 0; i < h.m_nPaneCount; ++i) {
        CChannelPane &p = s.panes[size_t(i)];
        p.m_nDepth = h.m_nTraceCount;
        p.m_nRecords = h.m_nRecordCount;
        p.m_nValues = h.m_nPaneValues;
        p.m_nSamples = h.m_nSample;
        p.m_nPanes = h.m_nPaneCount;
        p.m_fDesignDepth = h.m_fHoleDepth;
        p.m_fMoveStep = h.m_fMoveStep;
        p.m_nSpan = h.m_nHoleDiameter;
        p.m_fInterval = h.m_fdtus;
        p.m_nCurTrace = 0;
        p.m_nCurSample = 0;
        // Every sample of every trace is written by its record (each pane gets exactly its trace
        // count of records, or the file is refused).
        p.AllocArrays(false);
        s.velocityValid[i].assign(size_t(h.m_nTraceCount), 0);
        s.lo[i].assign(size_t(h.m_nTraceCount), 0);
        s.hi[i].assign(size_t(h.m_nTraceCount), 0);
        s.record[i].assign(size_t(h.m_nTraceCount), 0);
    }
    h.m_fMudVelocity = 0.0f;
}

// Channel entry of 18 bytes into a pane; false for values no trace arithmetic can use.
bool readEntry(const char *e, CChannelPane &p)
{
    p.m_cChannel = s8(e + L::Entry::kCode);
    p.m_bSelected = s8(e + L::Entry::kUse);
    p.m_nChannelPara1 = i32(e + L::Entry::kDiameter);
    p.m_nChannelPara2 = i32(e + L::Entry::kGain);
    p.m_fDelay = f32(e + L::Entry::kDelay);
    p.m_fZeroTime = f32(e + L::Entry::kZeroTime);
    return std::isfinite(p.m_fDelay) && std::isfinite(p.m_fZeroTime);
}

// Entries of 18 bytes each: how many have their in-use byte set, whether the first n all have,
// and those in use alone, in their order.
constexpr int kAcqChannelEntries = L::kChannelEntries;
int entriesInUse(const QByteArray &b, int n)
{
    int used = 0;
    for (int i = 0; i < n; ++i)
        used += b.at(kEntrySize * i + L::Entry::kUse) != 0 ? 1 : 0;
    return used;
}
bool firstEntriesInUse(const QByteArray &b, int n) { return entriesInUse(b, n) == n; }
QByteArray entriesInUseOnly(const QByteArray &b, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        if (b.at(kEntrySize * i + L::Entry::kUse) != 0)
            out += b.mid(kEntrySize * i, kEntrySize);
    return out;
}

bool distinctChannels(const std::vector<CChannelPane> &panes)
{
    for (size_t i = 0; i < panes.size(); ++i)
        for (size_t j = i + 1; j < panes.size(); ++j)
            if (panes[i].m_cChannel == panes[j].m_cChannel)
                return false;
    return true;
}

int paneOfCode(const std::vector<CChannelPane> &panes, qint8 code)
{
    for (size_t i = 0; i < panes.size(); ++i)
        if (panes[i].m_cChannel == code)
            return int(i);
    return -1;
}

enum class Block { None, V01, V02 };

// Smallest and largest of the n samples of a row (plain comparisons, which become vector min/max).
void rowMinMax(const qint16 *x, int n, qint16 &lo, qint16 &hi)
{
    qint16 a = x[0], b = x[0];
    for (int k = 0; k < n; ++k) {
        a = x[k] < a ? x[k] : a;
        b = x[k] > b ? x[k] : b;
    }
    lo = a;
    hi = b;
}

// The n samples of a record into its row, moved later by shift samples (the .LMO delay; 0 for the
// others).
void placeSamples(const char *smp, qint16 *row, int n, int shift, qint16 *scratch)
{
    if (shift == 0) {
        qFromLittleEndian<qint16>(smp, n, row);
        return;
    }
    qFromLittleEndian<qint16>(smp, n, scratch);
    TraceAlign::ShiftedCopy(scratch, row, n, shift);
}

// The records of the test data: records in file order, each put at its pane by its channel code and
// at its trace position by its order within that channel (reversed when the depths fall). The .LMO
// delay moves every trace as it is placed, so that sample 0 lies at emission; the smallest and
// largest sample of every trace are taken on the way.
bool readRecords(QFile &f, ReadState &s, qint64 start, Kind kind, Block block)
{
    HoleDataHeader &h = s.h;
    const int N = h.m_nPaneCount, T = h.m_nTraceCount, n = h.m_nSample;
    const qint64 R = h.m_nRecordSize;
    const qint64 total = qint64(N) * T;
    const int headEnd = kHeadSize + (block == Block::None ? 0 : kBlockSize);

    // Layout and depth order from the first records.
    bool reverse = false;
    {
        QByteArray r0, r1;
        f.seek(start);
        r0 = f.read(kHeadSize);
        if (r0.size() != kHeadSize)
            return false;
        bool grouped = true;
        if (total >= 2) {
            f.seek(start + R);
            r1 = f.read(1);
            if (r1.size() != 1)
                return false;
            grouped = r0[0] == r1[0];
        }
        if (T >= 2) {
            const qint64 other = grouped ? 1 : N;
            f.seek(start + other * R + L::Record::kDepth);
            const QByteArray d = f.read(4);
            if (d.size() != 4)
                return false;
            const float d1 = f32(r0.constData() + L::Record::kDepth), d2 = f32(d.constData());
            reverse = !(d2 > d1);
        }
        ANA_TRACE() << "grouped =" << grouped << "reverse =" << reverse;
    }

    std::vector<int> seen(size_t(N), 0);
    if (block != Block::None)
        for (CChannelPane &p : s.panes)
            p.m_pRecBlock.assign(size_t(T) * kBlockSize, 0);
    std::vector<qint16> scratch(static_cast<size_t>(n));

    RecordStream in(f, start, R, total);
    for (qint64 r = 0; r < total; ++r) {
        const char *rec = in.next();
        if (!rec)
            return false;
        const int pi = paneOfCode(s.panes, s8(rec + L::Record::kCode));
        if (pi < 0 || seen[size_t(pi)] >= T)
            return false;
        const int k = seen[size_t(pi)]++;
        const int t = reverse ? T - 1 - k : k;
        CChannelPane &p = s.panes[size_t(pi)];
        const float depth = f32(rec + L::Record::kDepth), wall = f32(rec + L::Record::kArrival),
                    vel = f32(rec + L::Record::kVelocity), delay = f32(rec + L::Record::kZeroTime);
        if (!std::isfinite(depth) || !std::isfinite(wall) || !std::isfinite(delay))
            return false;
        p.m_pTraceChannel[size_t(t)] = s8(rec + L::Record::kCode);
        p.m_pDepth[size_t(t)] = depth;
        p.m_pWallTime[size_t(t)] = wall;
        p.m_pVelocity[size_t(t)] = vel;
        p.m_pRecValue5[size_t(t)] = i32(rec + L::Record::kDistance);
        p.m_pGain[size_t(t)] = f32(rec + L::Record::kGain);
        p.m_pTraceDelay[size_t(t)] = delay;
        p.m_pRecValue8[size_t(t)] = f32(rec + L::Record::kAngle);
        p.m_pPickTime2[size_t(t)] = f32(rec + L::Record::kPeak);
        if (finitePositive(vel)) {
            s.velocityValid[pi][size_t(t)] = 1;
            h.m_fMudVelocity = std::max(h.m_fMudVelocity, vel);
        }
        if (block != Block::None) {
            const char *b = rec + kHeadSize;
            std::memcpy(p.m_pRecBlock.data() + size_t(t) * kBlockSize, b, kBlockSize);
        }
        // Wall line as picked: the .LMO wall time counts from emission, the others from sample 0.
        const float idx = kind == Kind::Lmo ? (wall + p.m_fZeroTime) / h.m_fdtus
                                            : (wall - p.m_fDelay + p.m_fZeroTime) / h.m_fdtus;
        p.m_pWallIndex[size_t(t)] = p.m_pWallIndexOrg[size_t(t)] = TruncToInt(idx);
        const int shift = kind == Kind::Lmo ? TraceAlign::ShiftSamples(delay, 0.0f, h.m_fdtus) : 0;
        qint16 *row = p.m_pOrgWave.data() + size_t(t) * size_t(n);
        placeSamples(rec + headEnd, row, n, shift, scratch.data());
        rowMinMax(row, n, s.lo[pi][size_t(t)], s.hi[pi][size_t(t)]);
        s.record[pi][size_t(t)] = qint32(r);
    }
    return true;
}

// The rest of the .LMO alignment, once the file's largest velocity is known: every trace recorded
// at a lower velocity is re-sampled onto it. The delay has already moved the placed samples, and
// re-sampling comes before that move, so such a trace is read again from its record (rare: the
// velocity is a setting of the run).
bool alignTraces(QFile &f, ReadState &s, qint64 start, Block block)
{
    HoleDataHeader &h = s.h;
    const int n = h.m_nSample;
    const float mud = h.m_fMudVelocity;
    const qint64 headEnd = kHeadSize + (block == Block::None ? 0 : kBlockSize);
    QByteArray bytes;
    std::vector<qint16> raw(static_cast<size_t>(n));
    for (int pi = 0; pi < h.m_nPaneCount; ++pi) {
        CChannelPane &p = s.panes[size_t(pi)];
        for (int t = 0; t < h.m_nTraceCount; ++t) {
            const float a = p.m_pVelocity[size_t(t)];
            p.m_pVelocity[size_t(t)] = mud;
            if (!s.velocityValid[pi][size_t(t)] || !TraceAlign::ResampleMoves(n, a, mud))
                continue;
            const qint64 at = start + qint64(s.record[pi][size_t(t)]) * h.m_nRecordSize + headEnd;
            if (!f.seek(at))
                return false;
            bytes = f.read(2 * qint64(n));
            if (bytes.size() != 2 * qint64(n))
                return false;
            qFromLittleEndian<qint16>(bytes.constData(), n, raw.data());
            // The wall time scales by a / mud from its origin, so the samples scale about the same origin.
            const float lead = (p.m_pTraceDelay[size_t(t)] - p.m_fZeroTime) / h.m_fdtus;
            TraceAlign::Resample(raw.data(), n, a, mud, std::isfinite(lead) ? lead : 0.0f);
            qint16 *row = p.m_pOrgWave.data() + size_t(t) * size_t(n);
            TraceAlign::ShiftedCopy(raw.data(), row, n, TraceAlign::ShiftSamples(p.m_pTraceDelay[size_t(t)], 0.0f, h.m_fdtus));
            rowMinMax(row, n, s.lo[pi][size_t(t)], s.hi[pi][size_t(t)]);
            // The wall moves with the samples: same distance, time at the common velocity.
            const float wall = p.m_pWallTime[size_t(t)] * a / mud;
            p.m_pWallTime[size_t(t)] = wall;
            p.m_pWallIndex[size_t(t)] = p.m_pWallIndexOrg[size_t(t)] = TruncToInt((wall + p.m_fZeroTime) / h.m_fdtus);
        }
        std::fill(p.m_pTraceDelay.begin(), p.m_pTraceDelay.end(), 0.0f);
        p.m_fDelay = 0.0f;
    }
    return true;
}

// Where every pane's traces lie in the file and how they were placed, so that they can be read
// again as they were.
void noteSources(ReadState &s, qint64 fileSize, qint64 start, int samplesAt, bool aligned)
{
    const HoleDataHeader &h = s.h;
    for (size_t i = 0; i < s.panes.size(); ++i) {
        CChannelPane &p = s.panes[i];
        TraceSource &src = p.m_source;
        src.path = QFileInfo(h.m_strFilePath).absoluteFilePath();
        src.fileSize = fileSize;
        src.start = start;
        src.recordSize = h.m_nRecordSize;
        src.samplesAt = samplesAt;
        src.aligned = aligned;
        src.dtus = h.m_fdtus;
        src.mud = h.m_fMudVelocity;
        src.zeroTime = p.m_fZeroTime;
        src.code = p.m_cChannel;
        src.record = std::move(s.record[i]);
    }
}

// The steps every reader ends with, still on the copy.
void completeRead(ReadState &s)
{
    HoleDataHeader &h = s.h;
    for (CChannelPane &p : s.panes) {
        p.m_fVelocity = h.m_fMudVelocity;
        const int m = TruncToInt((h.m_fMinEchoPath / h.m_fMudVelocity - (p.m_fDelay - p.m_fZeroTime)) / h.m_fdtus);
        p.m_nMinIndex = m >= 0 ? (m < INT_MAX ? m + 1 : m) : 0;
        for (int t = 0; t < h.m_nTraceCount; ++t) {
            int &w = p.m_pWallIndex[size_t(t)];
            if (w < p.m_nMinIndex)
                w = p.m_nMinIndex;
            if (w >= h.m_nSample)
                w = h.m_nSample - 1;
            p.m_pWallIndexOrg[size_t(t)] = w;
            p.m_pTraceLine[size_t(t)] = w;
        }
    }
    const CChannelPane &first = s.panes.front();
    h.m_fFirstDepth = first.m_pDepth.front();
    h.m_fLastDepth = first.m_pDepth.back();
    h.m_fDisplayGain = 3.0f;
    for (CChannelPane &p : s.panes) {
        p.m_nColorMap = h.m_nColorMap;
        p.m_fGain = h.m_fDisplayGain;
        p.m_fDepthStart = h.m_fFirstDepth;
        p.m_fDepthEnd = h.m_fLastDepth;
        const size_t i = size_t(&p - s.panes.data());
        p.m_fMinValue = *std::min_element(s.lo[i].begin(), s.lo[i].end());
        p.m_fMaxValue = *std::max_element(s.hi[i].begin(), s.hi[i].end());
        // The wall operations need the shown sample count before any picture has been made.
        p.CalSampleImage();
    }
    h.m_fAmpMin = s.panes.front().m_fMinValue;
    h.m_fAmpMax = s.panes.front().m_fMaxValue;
    for (const CChannelPane &p : s.panes) {
        h.m_fAmpMin = std::min(h.m_fAmpMin, p.m_fMinValue);
        h.m_fAmpMax = std::max(h.m_fAmpMax, p.m_fMaxValue);
    }
    h.m_fAmpAbsMax = std::fabs(h.m_fAmpMax) <= std::fabs(h.m_fAmpMin) ? std::fabs(h.m_fAmpMin) : std::fabs(h.m_fAmpMax);
    // A pane is named by the section its entry records, not by its place among the entries in use
    // (a file of X and Y holds Y as its second pane).
    static const char *const kNames[] = {"X", "X'", "Y", "Y'", "Z"};
    for (CChannelPane &p : s.panes) {
        p.m_fMinValue = h.m_fAmpMin;
        p.m_fMaxValue = h.m_fAmpMax;
        p.m_fAbsMax = h.m_fAmpAbsMax;
        p.m_strName = p.m_cChannel >= 0 && p.m_cChannel < 5 ? QString::fromUtf8(kNames[p.m_cChannel]) : QString();
    }
    h.m_nLoaded = 1;
}

// Velocity of a file whose records carry none that can be used.
constexpr float kDefaultVelocity = 1.5f;

} // namespace

// Texts of the messages.
namespace {
void tellCannotOpen(CHoleDataFile &o)
{
    o.m_strLastError = trQ("读文件错误！");
    AnaSupport::Message(o.m_strLastError, trQ("不能打开数据文件：") + o.m_strFileName);
}
int refuse(CHoleDataFile &o, const char *why)
{
    qCWarning(lcAnalysis).noquote() << o.m_strFilePath << why;
    o.m_strLastError = trQ("文件格式错误！");
    AnaSupport::Message(o.m_strLastError, trQ("不能打开数据文件：") + o.m_strFileName);
    return 0;
}

// A read that passed every check replaces the object's file: header, panes, fresh result arrays,
// and the display record's design values.
void adoptRead(CHoleDataFile &file, ReadState &s)
{
    static_cast<HoleDataHeader &>(file) = std::move(s.h);
    file.m_pPanes = std::move(s.panes);
    const size_t T = size_t(file.m_nTraceCount);
    file.m_pDiameter.assign(T, 0.0f);
    file.m_pVerticality.assign(T, 0.0f);
    file.m_pCentreX.assign(T, 0.0f);
    file.m_pCentreY.assign(T, 0.0f);
    file.m_strLastError.clear();
    file.m_strMissingSections.clear();
    file.m_nFiguresPair = -1;
    gAnaParam.m_fDesignDepth = file.m_fHoleDepth;
    gAnaParam.m_fDesignDiameter = float(file.m_nHoleDiameter);
    gAnaParam.m_fMudVel = file.m_fMudVelocity;
}
} // namespace

int CHoleDataFile::ReadLMOFile() { return ReadContainer(false); }
int CHoleDataFile::ReadLMDFile() { return ReadContainer(true); }

// Readers of the container's sections, each from the section's offset into the copy being read. A
// reader gives null, or why the file is refused.
namespace {
using Refusal = const char *;

// The project texts and the top elevation belong to one hole: never keep the previous file's.
void clearProject(HoleDataHeader &h)
{
    h.m_strProjectName.clear();
    h.m_strHoleNo.clear();
    h.m_strTestUnit.clear();
    h.m_strBuildUnit.clear();
    h.m_strTester.clear();
    h.m_strTestDate.clear();
    h.m_strTestTime.clear();
    h.m_fElevation = 0.0f;
}

Refusal readProjectSection(FileBytes &fb, qint32 at, QTextCodec *codec, HoleDataHeader &h)
{
    clearProject(h);
    if (at <= 0)
        return nullptr;
    using namespace L::Project;
    QByteArray b;
    if (!fb.read(at, kSize, b))
        return "project section outside the file";
    const char *p = b.constData();
    h.m_strProjectName = text(p + kName, L::kTextWide, codec);
    h.m_strHoleNo = text(p + kHole, L::kTextWide, codec);
    h.m_strTestUnit = text(p + kTestUnit, L::kTextWide, codec);
    h.m_strBuildUnit = text(p + kBuildUnit, L::kTextWide, codec);
    h.m_strTester = text(p + kTester, L::kTextWide, codec);
    h.m_strTestDate = text(p + kDate, L::kDateSize, codec);
    h.m_strTestTime = text(p + kTime, L::kTimeSize, codec);
    return nullptr;
}

Refusal readTestBasicSection(FileBytes &fb, qint32 at, bool versioned, QTextCodec *codec, HoleDataHeader &h)
{
    using namespace L::TestBasic;
    QByteArray b;
    if (!fb.read(at, versioned ? kSize : kSizeOld, b))
        return "basic section outside the file";
    const char *p = b.constData();
    h.m_fHoleDepth = f32(p + kPipeDepth);
    h.m_nHoleDiameter = i32(p + kHoleDiameter);
    h.m_fTestDepth = f32(p + kHoleDepth);
    h.m_fElevation = f32(p + kLiquidLevel);
    h.m_cPipeNum = s8(p + kPipeCount);
    h.m_fMoveStep = f32(p + kStep);
    h.m_nOffsetAngle = i32(p + kOffsetAngle);
    h.m_cLiftMode = s8(p + kLiftMode);
    h.m_bDigitalFilter = s8(p + kDigitalFilter);
    h.m_fMudDensityComp = f32(p + kWaveValue);
    h.m_bWaveEnhance = s8(p + kWaveFlag);
    h.m_cPickMethod = s8(p + kJudgeMethod);
    h.m_fJudgePara1 = f32(p + kJudgeAmp);
    h.m_fJudgePara2 = f32(p + kJudgeVar);
    h.m_fJudgePara3 = f32(p + kJudgeFreq);
    h.m_nJudgePara4 = i32(p + kJudgeStart);
    h.m_bJudgePara5 = s8(p + kJudgeFlag);
    h.m_strStandard = text(p + kStandard, L::kTextWide, codec);
    if (versioned) {
        h.m_cLiftSampling = s8(p + kLiftSampling);
        h.m_bAmendCompass = s8(p + kCompass);
        h.m_nRunValue = i32(p + kStartAngle);
    }
    ANA_TRACE() << "管数:" << h.m_cPipeNum;
    if (!finitePositive(h.m_fHoleDepth) || h.m_nHoleDiameter <= 0 || !finitePositive(h.m_fMoveStep))
        return "hole depth, diameter or step unusable";
    return nullptr;
}

Refusal readInstrumentSection(FileBytes &fb, qint32 at, HoleDataHeader &h)
{
    using namespace L::Instrument;
    QByteArray b;
    if (!fb.read(at, kSize, b))
        return "instrument section outside the file";
    const char *p = b.constData();
    h.m_fdtus = f32(p + kInterval);
    h.m_nSample = i32(p + kWaveLen);
    h.m_fFilterLow = f32(p + kHighPass);
    h.m_fFilterHigh = f32(p + kLowPass);
    h.m_fPulseWidth = f32(p + kPulseWidth);
    h.m_cHighVoltage = s8(p + kHighVoltage);
    h.m_fWheelDiameter = f32(p + kWheelDiameter);
    h.m_fCableDiameter = f32(p + kCableDiameter);
    h.m_cInstrFlag = s8(p + kFileFlag);
    h.m_cCoefFlag = s8(p + kScaleFlag);
    h.m_fInstrCoef = f32(p + kScale);
    if (!finitePositive(h.m_fdtus) || h.m_nSample < 1 || h.m_nSample > kMaxSamples)
        return "sample interval or count unusable";
    return nullptr;
}

// The channel section gives the panes; dataAt is where the test data begins.
Refusal readChannelSection(FileBytes &fb, qint32 at, qint32 dataAt, ReadState &s)
{
    HoleDataHeader &h = s.h;
    QByteArray b;
    if (!fb.read(at, L::Channels::kEntries, b))
        return "channel section outside the file";
    h.m_cPaneCount = s8(b.constData() + L::Channels::kInUse);
    h.m_nPaneCount = h.m_cPaneCount;
    h.m_nChannelEntrySize = i32(b.constData() + L::Channels::kEntrySize);
    if (h.m_nPaneCount < 1 || h.m_nPaneCount > kMaxPanes)
        return "channel count unusable";
    const qint64 entries = qint64(at) + L::Channels::kEntries;
    if (!fb.read(entries, kEntrySize * h.m_nPaneCount, b))
        return "channel entries outside the file";
    // The acquisition side stores all five entries in their own order with the count of those
    // in use: a run of X and Y alone has X, X', Y, Y', Z and a count of 2. When the first
    // entries are not the ones in use but the section holds all five, the panes are the
    // entries in use, so every record finds its own.
    QByteArray all;
    const qint64 allEnd = entries + kEntrySize * kAcqChannelEntries;
    if (!firstEntriesInUse(b, h.m_nPaneCount) && (dataAt <= at || allEnd <= dataAt)
        && fb.read(entries, kEntrySize * kAcqChannelEntries, all)
        && entriesInUse(all, kAcqChannelEntries) == h.m_nPaneCount)
        b = entriesInUseOnly(all, kAcqChannelEntries);
    s.panes.resize(size_t(h.m_nPaneCount));
    for (int i = 0; i < h.m_nPaneCount; ++i)
        if (!readEntry(b.constData() + kEntrySize * i, s.panes[size_t(i)]))
            return "channel entry unusable";
    if (!distinctChannels(s.panes))
        return "two channel entries of one channel";
    return nullptr;
}

Refusal readUploadSection(FileBytes &fb, qint32 at, QTextCodec *codec, HoleDataHeader &h)
{
    if (at <= 0)
        return nullptr;
    using namespace L::Upload;
    QByteArray b;
    if (!fb.read(at, kSize, b))
        return "upload section outside the file";
    const char *p = b.constData();
    h.m_fLongitude = f32(p + kLongitude);
    h.m_fLatitude = f32(p + kLatitude);
    h.m_strUploadText1 = text(p + kInstId, L::kTextMid, codec);
    h.m_strUploadText2 = text(p + kSerial, L::kTextMid, codec);
    h.m_strUploadText3 = text(p + kTermIp, L::kTextShort, codec);
    h.m_nUploadValue = i32(p + kTermPort);
    return nullptr;
}

Refusal readResultSection(FileBytes &fb, qint32 at, QTextCodec *codec, ReadState &s)
{
    if (at <= 0)
        return nullptr;
    using namespace L::Analysis;
    HoleDataHeader &h = s.h;
    QByteArray b;
    if (!fb.read(at, kSize, b))
        return "result section outside the file";
    const char *p = b.constData();
    h.m_nResultPara1 = i32(p + kPara1);
    h.m_nResultPara2 = i32(p + kPara2);
    h.m_nResultPara3 = i32(p + kPara3);
    h.m_strResultDate = text(p + kDate, kTime - kDate, codec);
    h.m_strResultTime = text(p + kTime, kText1 - kTime, codec);
    h.m_strResultText1 = text(p + kText1, kText2 - kText1, codec);
    h.m_strResultText2 = text(p + kText2, kText3 - kText2, codec);
    h.m_strResultText3 = text(p + kText3, kText4 - kText3, codec);
    h.m_strResultText4 = text(p + kText4, kText5 - kText4, codec);
    h.m_strResultText5 = text(p + kText5, kFlag - kText5, codec);
    h.m_cResultFlag = s8(p + kFlag);
    const int fields[6] = {kMaxD, kMinD, kMeanD, kEccentricity, kSediment, kVerticality};
    for (int i = 0; i < 6; ++i)
        s.results[i] = f32(p + fields[i]);
    h.m_nResultBlockSize = i32(p + kChannelBlockSize);
    s.haveResults = true;
    return nullptr;
}

// The test data: the counts, then the records into new panes; the .LMO traces are aligned to the
// file's largest velocity.
Refusal readTestDataSection(QFile &f, FileBytes &fb, qint32 at, Kind kind, Block block, ReadState &s)
{
    HoleDataHeader &h = s.h;
    QByteArray b;
    if (!fb.read(at, L::TestData::kRecords, b))
        return "test-data section outside the file";
    h.m_nTraceCount = i32(b.constData() + L::TestData::kCount);
    h.m_nRecordSize = i32(b.constData() + L::TestData::kRecordSize);
    ANA_TRACE() << "波形总数 =" << h.m_nTraceCount << h.m_nSample;
    const qint64 minRecord = kHeadSize + (block == Block::None ? 0 : kBlockSize) + 2 * qint64(h.m_nSample);
    if (h.m_nTraceCount < 1 || h.m_nRecordSize < minRecord)
        return "trace count or record size unusable";
    const qint64 records = qint64(h.m_nPaneCount) * h.m_nTraceCount;
    const qint64 start = qint64(at) + L::TestData::kRecords;
    if (records > INT_MAX || qint64(h.m_nSample) * h.m_nTraceCount > INT_MAX
        || records > (fb.size() - std::min(start, fb.size())) / h.m_nRecordSize)
        return "records outside the file";

    makePanes(s);
    if (!readRecords(f, s, start, kind, block))
        return "a trace record is unusable";
    if (!(h.m_fMudVelocity > 0.0f))
        h.m_fMudVelocity = kDefaultVelocity;
    if (kind == Kind::Lmo && !alignTraces(f, s, start, block))
        return "a trace record is unusable";
    noteSources(s, fb.size(), start, kHeadSize + (block == Block::None ? 0 : kBlockSize), kind == Kind::Lmo);
    return nullptr;
}

// The whole container after its header, section by section.
Refusal readSections(QFile &f, FileBytes &fb, bool lmd, bool versioned, Block block, QTextCodec *codec,
                     ReadState &s)
{
    HoleDataHeader &h = s.h;
    const qint32 *off = h.m_nSectionOffset;
    if (off[L::SecTestBasic] <= 0 || off[L::SecInstrument] <= 0 || off[L::SecChannels] <= 0
        || off[L::SecTestData] <= 0)
        return "a needed section is missing";
    Refusal why = readProjectSection(fb, off[L::SecProject], codec, h);
    if (!why)
        why = readTestBasicSection(fb, off[L::SecTestBasic], versioned, codec, h);
    if (!why)
        why = readInstrumentSection(fb, off[L::SecInstrument], h);
    if (!why)
        why = readChannelSection(fb, off[L::SecChannels], off[L::SecTestData], s);
    if (!why)
        why = readUploadSection(fb, off[L::SecUpload], codec, h);
    if (!why && lmd)
        why = readResultSection(fb, off[L::SecAnalysis], codec, s);
    if (why)
        return why;
    for (int i = L::SecAnalysis + 1; i < L::SecTestData; ++i)
        ANA_TRACE() << "section" << i << "at" << off[i];
    return readTestDataSection(f, fb, off[L::SecTestData], lmd ? Kind::Lmd : Kind::Lmo, block, s);
}
} // namespace

int CHoleDataFile::ReadContainer(bool lmd)
{
    AnaSupport::SelectCodecs(gAnaParam.m_nCodecFlag, true);
    QTextCodec *codec = AnaSupport::FileCodec();
    ANA_TRACE() << m_strFilePath;
    QFile f(m_strFilePath);
    if (!f.open(QIODevice::ReadOnly)) {
        tellCannotOpen(*this);
        return 0;
    }
    FileBytes fb(f);
    ANA_TRACE() << "filelength =" << fb.size();
    QByteArray b;
    if (!fb.read(0, L::kHeaderSize, b))
        return refuse(*this, "shorter than its header");
    const QString id = codec->toUnicode(b.constData(), L::kIdSize);
    if (!id.startsWith(QLatin1String(lmd ? "VOK-ZEP" : "VOK-LM-")))
        return refuse(*this, "not a data file of this kind");

    ReadState s;
    HoleDataHeader &h = s.h;
    h = *this;
    h.m_strFileVersion = lmd ? id.mid(8, 5) : id.mid(7, 5);
    h.m_strFileDate = lmd ? id.mid(14, 8) : id.mid(13, 8);
    for (int i = 0; i < L::kOffsetCount; ++i)
        h.m_nSectionOffset[i] = i32(b.constData() + L::kOffsetTable + 4 * i);
    const bool versioned = h.m_strFileVersion.endsWith(QLatin1String("0.1")) || h.m_strFileVersion.endsWith(QLatin1String("0.2"));
    const Block block = !versioned ? Block::None
                        : h.m_strFileVersion.endsWith(QLatin1String("0.1")) ? Block::V01 : Block::V02;
    if (Refusal why = readSections(f, fb, lmd, versioned, block, codec, s))
        return refuse(*this, why);
    f.close();
    completeRead(s);

    // Everything checked: the file replaces the previous one.
    adoptRead(*this, s);
    if (!lmd) {
        m_nAnalysed = 0;
        gAnaParam.m_bAnalysed = 0;
        gAnaParam.m_bCrossLine = 0;
        gAnaParam.m_bDefect_Line = 0;
        return 1;
    }
    CalHoleGeometry();
    if (s.haveResults) {
        // The stored figures do not say which pair they came from.
        m_nFiguresPair = -1;
        m_strMissingSections.clear();
        m_fDiaMax = s.results[0];
        m_fDiaMin = s.results[1];
        m_fDiaMean = s.results[2];
        m_fEccentricity = s.results[3];
        m_fSediment = s.results[4];
        m_fVerticality = s.results[5];
        gAnaParam.m_fDiaMax = m_fDiaMax;
        gAnaParam.m_fDiaMin = m_fDiaMin;
        gAnaParam.m_fDiaMean = m_fDiaMean;
        gAnaParam.m_fEccentricity = m_fEccentricity;
        gAnaParam.m_fSediment = m_fSediment;
        gAnaParam.m_fVerticality = m_fVerticality;
    }
    m_nAnalysed = 1;
    gAnaParam.m_bAnalysed = 1;
    gAnaParam.m_bCrossLine = 1;
    gAnaParam.m_bDefect_Line = 1;
    gAnaParam.m_fDesignDiameter = float(m_nHoleDiameter);
    return 1;
}

int CHoleDataFile::ReadLMSFile()
{
    AnaSupport::SelectCodecs(gAnaParam.m_nCodecFlag, true);
    QElapsedTimer clock;
    clock.start();
    QFile f(m_strFilePath);
    if (!f.open(QIODevice::ReadOnly)) {
        tellCannotOpen(*this);
        return 0;
    }
    FileBytes fb(f);
    QByteArray b;
    if (!fb.read(0, 25, b))
        return refuse(*this, "shorter than its header");
    ReadState s;
    HoleDataHeader &h = s.h;
    h = *this;
    const char *p = b.constData();
    h.m_fHoleDepth = f32(p);
    h.m_nHoleDiameter = i32(p + 4);
    h.m_fMoveStep = f32(p + 8);
    h.m_fdtus = f32(p + 12);
    h.m_nSample = i32(p + 16);
    h.m_cPaneCount = s8(p + 20);
    h.m_nPaneCount = h.m_cPaneCount;
    h.m_nChannelEntrySize = i32(p + 21);
    ANA_TRACE() << "孔深 =" << h.m_fHoleDepth << "m" << "孔径 =" << h.m_nHoleDiameter << "mm"
                << "移距 =" << h.m_fMoveStep << "mm" << "采样时间 =" << h.m_fdtus << "us"
                << "采样点数 =" << h.m_nSample;
    if (!finitePositive(h.m_fHoleDepth) || h.m_nHoleDiameter <= 0 || !finitePositive(h.m_fMoveStep)
        || !finitePositive(h.m_fdtus) || h.m_nSample < 1 || h.m_nSample > kMaxSamples
        || h.m_nPaneCount < 1 || h.m_nPaneCount > kMaxPanes || h.m_nChannelEntrySize < 18
        || h.m_nChannelEntrySize > (1 << 20))
        return refuse(*this, "header values unusable");
    const qint64 E = h.m_nChannelEntrySize;
    const qint64 N = h.m_nPaneCount;
    s.panes.resize(size_t(N));
    for (int i = 0; i < N; ++i) {
        if (!fb.read(25 + i * E, 18, b))
            return refuse(*this, "channel entry outside the file");
        if (!readEntry(b.constData(), s.panes[size_t(i)]))
            return refuse(*this, "channel entry unusable");
    }
    if (!distinctChannels(s.panes))
        return refuse(*this, "two channel entries of one channel");
    if (!fb.read(25 + N * E, 8, b))
        return refuse(*this, "trace count outside the file");
    h.m_nTraceCount = i32(b.constData());
    h.m_nRecordSize = i32(b.constData() + 4);
    const qint64 start = 33 + N * E;
    const qint64 records = N * h.m_nTraceCount;
    if (h.m_nTraceCount < 1 || h.m_nRecordSize < kHeadSize + 2 * qint64(h.m_nSample) || records > INT_MAX
        || qint64(h.m_nSample) * h.m_nTraceCount > INT_MAX
        || records > (fb.size() - std::min(start, fb.size())) / h.m_nRecordSize)
        return refuse(*this, "records outside the file");
    makePanes(s);
    if (!readRecords(f, s, start, Kind::Lms, Block::None))
        return refuse(*this, "a trace record is unusable");
    f.close();
    if (h.m_fMudVelocity <= 0.0f)
        h.m_fMudVelocity = kDefaultVelocity;
    noteSources(s, fb.size(), start, kHeadSize, false);
    h.m_nAnalysed = 0;
    clearProject(h);
    completeRead(s);
    ANA_TRACE() << "elapsed time (ms):" << clock.elapsed();

    adoptRead(*this, s);
    gAnaParam.m_bAnalysed = 0;
    gAnaParam.m_bCrossLine = 0;
    gAnaParam.m_bDefect_Line = 0;
    return 1;
}

size_t TracesHash(const TraceBlock &block)
{
    return qHashBits(block.data(), block.size() * sizeof(qint16), size_t(0x5bd1e995));
}

bool ReadTracesAgain(const TraceSource &src, int traces, int samples, TraceBlock &block)
{
    const QString name = QFileInfo(src.path).fileName();
    const auto cannotRead = [&] {
        qCWarning(lcAnalysis).noquote() << src.path << "cannot be read again";
        AnaSupport::Message(trQ("读文件错误！"), trQ("不能打开数据文件：") + name);
        return false;
    };
    const auto changed = [&](const char *why) {
        qCWarning(lcAnalysis).noquote() << src.path << "changed since it was opened:" << why;
        AnaSupport::Message(trQ("读文件错误！"), trQ("数据文件已被改变，不能再读出它的原始数据：") + name);
        return false;
    };
    // One read a record, straight into its buffer: a pane's records lie apart in most files.
    QFile f(src.path);
    if (!src.Valid() || !f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return cannotRead();
    const int T = traces, n = samples;
    if (!src.hashed || T < 1 || n < 1 || n > kMaxSamples || src.record.size() != size_t(T) || src.samplesAt < kHeadSize
        || src.recordSize < src.samplesAt + 2 * qint64(n))
        return changed("nothing to compare with");
    if (f.size() != src.fileSize)
        return changed("another size");
    block.clear();
    block.resize(size_t(T) * size_t(n));
    const qint64 len = src.samplesAt + 2 * qint64(n);
    QByteArray rec(len, Qt::Uninitialized);
    std::vector<qint16> raw(static_cast<size_t>(n));
    for (int t = 0; t < T; ++t) {
        const qint64 at = src.start + qint64(src.record[size_t(t)]) * src.recordSize;
        if (!f.seek(at) || f.read(rec.data(), len) != len)
            return cannotRead();
        const char *r = rec.constData();
        if (s8(r + L::Record::kCode) != src.code)
            return changed("a record of another section");
        qint16 *row = block.data() + size_t(t) * size_t(n);
        // As the reader placed them: the .LMO trace moved by its delay, after re-sampling when it
        // was recorded at a lower velocity than the file's.
        int shift = 0;
        if (src.aligned) {
            const float vel = f32(r + L::Record::kVelocity), delay = f32(r + L::Record::kZeroTime);
            if (!std::isfinite(delay))
                return changed("a record unusable");
            shift = TraceAlign::ShiftSamples(delay, 0.0f, src.dtus);
            if (finitePositive(vel) && TraceAlign::ResampleMoves(n, vel, src.mud)) {
                qFromLittleEndian<qint16>(r + src.samplesAt, n, raw.data());
                const float lead = (delay - src.zeroTime) / src.dtus;
                TraceAlign::Resample(raw.data(), n, vel, src.mud, std::isfinite(lead) ? lead : 0.0f);
                TraceAlign::ShiftedCopy(raw.data(), row, n, shift);
                continue;
            }
        }
        placeSamples(r + src.samplesAt, row, n, shift, raw.data());
    }
    if (TracesHash(block) != src.hash)
        return changed("other samples");
    return true;
}

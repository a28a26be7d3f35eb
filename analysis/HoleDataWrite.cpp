// Writers of the processed data files: "S" + base name + ".LMO" (the container with the current
// traces and wall times), ".LMD" (the same with the analysis results) and ".LMS" (the compact file).
// Each writes to a temporary file, checks every write and the flush, and only then replaces the
// final name, so a failed save leaves an older file of that name as it was.
#include "analysis/HoleDataFile.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"
#include "core/Numeric.h"
#include "core/SafeSave.h"
#include "datafiles/PileFileLayout.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

QString trQ(const char *s) { return QCoreApplication::translate("CHoleDataFile", s); }

namespace L = PileFileLayout;

constexpr int kBlockSize = L::Record::kBlockSize;

// Little-endian fields into a buffer that goes to the file in large pieces; the first failed write
// is kept.
class Out
{
public:
    explicit Out(QSaveFile &f) : m_f(f) { m_buf.reserve(kChunk + 8192); }
    void u8(int v) { m_buf.append(char(quint8(v))); }
    void i16(qint16 v) { put(v); }
    void i32(qint32 v) { put(v); }
    void f32(float v)
    {
        quint32 u;
        std::memcpy(&u, &v, 4);
        put(u);
    }
    void zeros(int n) { m_buf.append(n, '\0'); }
    void raw(const char *p, int n) { m_buf.append(p, n); }
    // Text bytes cut at the width and padded with blanks.
    void text(const QByteArray &bytes, int width)
    {
        const int n = std::min<int>(int(bytes.size()), width);
        m_buf.append(bytes.constData(), n);
        m_buf.append(width - n, ' ');
    }
    qint64 pos() const { return m_written + m_buf.size(); }
    void maybeFlush()
    {
        if (m_buf.size() >= kChunk)
            flush();
    }
    bool flush()
    {
        if (m_ok && !m_buf.isEmpty()) {
            const qint64 n = m_f.write(m_buf);
            m_ok = n == m_buf.size();
            // A write cut short sets no error; the rest, tried once, fails with the system's reason.
            if (n >= 0 && !m_ok)
                m_f.write(m_buf.constData() + n, m_buf.size() - n);
        }
        m_written += m_buf.size();
        m_buf.clear();
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    template <typename T> void put(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian<T>(v, b);
        m_buf.append(b, int(sizeof(T)));
    }
    static constexpr int kChunk = 1 << 20;
    QSaveFile &m_f;
    QByteArray m_buf;
    qint64 m_written = 0;
    bool m_ok = true;
};

// The member trimmed, or its default when that is empty; the member keeps the result.
QByteArray field(QString &member, const QString &fallback, QTextCodec *codec)
{
    member = member.trimmed();
    if (member.isEmpty() && !fallback.isNull())
        member = fallback;
    return codec->fromUnicode(member);
}

qint16 scaled(float x, float A, double full)
{
    if (!(A > 0.0f))
        return 0;
    return qint16(qBound(-32768, TruncToInt(x / A * full), 32767));
}

void settle(int &counter)
{
    if ((++counter & 255) == 0)
        QCoreApplication::processEvents();
}

void writeEntry(Out &o, const CChannelPane &p)
{
    o.u8(p.m_cChannel);
    o.u8(p.m_bSelected);
    o.i32(p.m_nChannelPara1);
    o.i32(p.m_nChannelPara2);
    o.f32(p.m_fDelay);
    o.f32(p.m_fZeroTime);
}

void writeHead(Out &o, const CChannelPane &p, int t)
{
    const size_t i = size_t(t);
    o.u8(p.m_pTraceChannel[i]);
    o.f32(p.m_pDepth[i]);
    o.f32(p.m_pWallTime[i]);
    o.f32(p.m_pVelocity[i]);
    o.i32(p.m_pRecValue5[i]);
    o.f32(p.m_pGain[i]);
    o.f32(p.m_pTraceDelay[i]);
    o.f32(p.m_pRecValue8[i]);
    o.f32(p.m_pPickTime2[i]);
}

} // namespace

namespace {
// Text defaults of the identity fields, as the container writer stores them.
const char *const kDefaultHoleNo = "1";
const char *const kDefaultTestDate = "2017-08-14";
const char *const kDefaultTestTime = "10:00:00";

// A text as it reads back from a field of the given width: encoded, cut, decoded and trimmed.
QString storedText(const QByteArray &bytes, int width, QTextCodec *codec)
{
    QByteArray b = bytes.left(width);
    const int nul = b.indexOf('\0');
    if (nul >= 0)
        b.truncate(nul);
    return codec->toUnicode(b).trimmed();
}

QString depthText(float d) { return QString::number(double(d), 'g', 9); }

// What identifies the source of a stored result: the hole number, test date and time, and the run
// it holds (trace count, and the depths of its first and last records). A file made from the .LMS of
// another hole that shares the base name has no project texts, but not the same run.
QStringList identityOf(const QString &path, QTextCodec *codec)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < L::kHeaderSize)
        return {};
    const QByteArray head = f.read(L::kHeaderSize);
    const qint32 off = qFromLittleEndian<qint32>(head.constData() + L::kOffsetTable + 4 * L::SecProject);
    const qint32 data = qFromLittleEndian<qint32>(head.constData() + L::kOffsetTable + 4 * L::SecTestData);
    if (off <= 0 || off > f.size() - L::Project::kSize || !f.seek(off))
        return {};
    const QByteArray p = f.read(L::Project::kSize);
    if (p.size() != L::Project::kSize)
        return {};
    QStringList id = {storedText(p.mid(L::Project::kHole, L::kTextWide), L::kTextWide, codec),
                      storedText(p.mid(L::Project::kDate, L::kDateSize), L::kDateSize, codec),
                      storedText(p.mid(L::Project::kTime, L::kTimeSize), L::kTimeSize, codec)};
    if (data <= 0 || data > f.size() - L::TestData::kRecords || !f.seek(data))
        return id;
    const QByteArray counts = f.read(L::TestData::kRecords);
    const qint32 traces = qFromLittleEndian<qint32>(counts.constData() + L::TestData::kCount);
    const qint32 record = qFromLittleEndian<qint32>(counts.constData() + L::TestData::kRecordSize);
    // A record up to the end of its depth.
    constexpr int kDepthEnd = L::Record::kDepth + 4;
    id << QString::number(traces);
    if (traces < 1 || record < kDepthEnd || (f.size() - data - L::TestData::kRecords) / record < traces)
        return id;
    QByteArray first, last;
    if (f.seek(data + L::TestData::kRecords))
        first = f.read(kDepthEnd);
    if (f.seek(data + L::TestData::kRecords + qint64(traces - 1) * record))
        last = f.read(kDepthEnd);
    if (first.size() == kDepthEnd && last.size() == kDepthEnd) {
        const auto depth = [](const QByteArray &r) {
            const quint32 u = qFromLittleEndian<quint32>(r.constData() + L::Record::kDepth);
            float d;
            std::memcpy(&d, &u, 4);
            return depthText(d);
        };
        id << depth(first) << depth(last);
    }
    return id;
}

// The same of the object, as its container would store it.
QStringList identityOf(const CHoleDataFile &o, QTextCodec *codec)
{
    const auto text = [codec](const QString &member, const char *fallback, int width) {
        const QString t = member.trimmed();
        return storedText(codec->fromUnicode(t.isEmpty() ? QString::fromLatin1(fallback) : t), width, codec);
    };
    QStringList id = {text(o.m_strHoleNo, kDefaultHoleNo, 80), text(o.m_strTestDate, kDefaultTestDate, 10),
                      text(o.m_strTestTime, kDefaultTestTime, 8), QString::number(o.m_nTraceCount)};
    if (!o.m_pPanes.empty() && !o.m_pPanes.front().m_pDepth.empty())
        id << depthText(o.m_pPanes.front().m_pDepth.back()) << depthText(o.m_pPanes.front().m_pDepth.front());
    return id;
}

// A result file of the same name made from another data file (a name that differs only after its
// first dot) is replaced only when the operator says so.
bool mayReplace(const CHoleDataFile &o, const QStringList &paths, QTextCodec *codec, QString &why)
{
    QString other;
    for (const QString &path : paths)
        if (QFileInfo(path).isFile() && identityOf(path, codec) != identityOf(o, codec)) {
            other = path;
            break;
        }
    if (other.isEmpty())
        return true;
    if (AnaSupport::Ask(trQ("%1 已由另一个数据文件生成，是否替换？").arg(QFileInfo(other).fileName())))
        return true;
    why = trQ("未替换 %1").arg(QFileInfo(other).fileName());
    return false;
}

// The operator's message; a write that failed on the card names its cause first (error: the cause
// and the file's own text, as SafeSave gives them).
bool failWrite(CHoleDataFile &o, const QString &path, const QString &error = QString())
{
    o.m_strLastError = trQ("写入文件错误！");
    const QString where = trQ("不能写到数据文件：") + path;
    AnaSupport::Message(o.m_strLastError, error.isEmpty() ? where : error + QLatin1Char('\n') + where);
    return false;
}

// The file's own error text with the card's cause (full, read-only, not writable) in front.
QString causeOf(const QString &path, qint64 needBytes, QString error)
{
    SafeSave::isHopeless(path, needBytes, error);
    return error;
}

bool failOpen(CHoleDataFile &o, const QSaveFile &f, const QString &path)
{
    return failWrite(o, path, causeOf(path, 0, f.errorString()));
}

bool finish(CHoleDataFile &o, QSaveFile &f, Out &out, const QString &path)
{
    if (!out.flush()) {
        const QString error = causeOf(path, out.pos(), f.errorString());
        f.cancelWriting();
        return failWrite(o, path, error);
    }
    const SafeSave::Result committed = SafeSave::commit(f);
    if (!committed.ok)
        return failWrite(o, path, committed.error);
    ANA_TRACE() << "保存数据成功！";
    o.m_strLastError.clear();
    return true;
}

void setProgressText(const QString &base, const char *suffixText)
{
    gAnaParam.m_strSaveInfo = trQ("当前日期 ")
                              + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ddd "))
                              + trQ("正在保存 S") + base + trQ(suffixText);
}

float largestAbs(const std::vector<CChannelPane> &panes)
{
    float A = 0.0f;
    for (const CChannelPane &p : panes)
        A = std::max(A, p.AbsMaxValue());
    return A;
}
} // namespace

bool CHoleDataFile::WriteLMOFile() { return WriteContainer(false); }

bool CHoleDataFile::MayReplaceResults(const QStringList &paths)
{
    AnaSupport::SelectCodecs(gAnaParam.m_nCodecFlag, true);
    QString why;
    if (mayReplace(*this, paths, AnaSupport::FileCodec(), why))
        return true;
    m_strLastError = why;
    return false;
}

QStringList CHoleDataFile::ResultIdentity(const QString &path)
{
    AnaSupport::SelectCodecs(gAnaParam.m_nCodecFlag, true);
    return identityOf(path, AnaSupport::FileCodec());
}

bool CHoleDataFile::WriteLMDFile()
{
    if (!m_nAnalysed)
        return false;
    return WriteContainer(true);
}

bool CHoleDataFile::WriteContainer(bool lmd)
{
    CHoleDataFile &o = *this;
    AnaSupport::SelectCodecs(gAnaParam.m_nCodecFlag, true);
    QTextCodec *codec = AnaSupport::FileCodec();
    const QString path = o.ResultPath(lmd ? "LMD" : "LMO");
    setProgressText(o.m_strBaseName, lmd ? ".LMD 文件中..." : ".LMO 文件中...");
    ANA_TRACE() << "开始保存数据..." << "文件版本号:" << "2.0.1";
    const int N = int(o.m_pPanes.size());
    if (N < 1 || N > 5 || o.m_nTraceCount < 1)
        return failWrite(o, path);
    QString why;
    if (!o.m_bReplaceAgreed && !mayReplace(o, {path}, codec, why)) {
        o.m_strLastError = why;
        return false;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return failOpen(o, f, path);
    Out out(f);

    // The .LMO keeps the acquisition's places; the .LMD has only its panes' entries, then the
    // result section with one block per pane.
    qint32 offs[L::kOffsetCount] = {};
    offs[L::SecProject] = L::kProjectStart;
    offs[L::SecTestBasic] = L::kTestBasicStart;
    offs[L::SecInstrument] = L::kInstrumentStart;
    offs[L::SecChannels] = L::kChannelsStart;
    offs[L::SecUpload] = L::kUploadStart;
    offs[L::SecTestData] = L::kTestDataStart;
    if (lmd) {
        offs[L::SecUpload] = L::kChannelsStart + L::Channels::kEntries + L::Entry::kSize * N;
        offs[L::SecAnalysis] = offs[L::SecUpload] + L::Upload::kSize;
        offs[L::SecTestData] = offs[L::SecAnalysis] + L::Analysis::kSize + L::Analysis::kChannelBlock * N;
    }
    std::copy(offs, offs + L::kOffsetCount, o.m_nSectionOffset);
    QByteArray id(lmd ? "VOK-ZEP-2.0.1-20150715" : "VOK-LM-2.0.1-20150715");
    id.append('\0');
    out.text(id, L::kIdSize);
    for (qint32 v : offs)
        out.i32(v);

    // Project information.
    out.text(field(o.m_strProjectName, QStringLiteral("Korvanta"), codec), 80);
    out.text(field(o.m_strHoleNo, QString::fromLatin1(kDefaultHoleNo), codec), 80);
    out.text(field(o.m_strTestUnit, QStringLiteral("Korvanta"), codec), 80);
    out.text(field(o.m_strBuildUnit, QStringLiteral("Korvanta"), codec), 80);
    out.text(field(o.m_strTester, QStringLiteral("Korvanta"), codec), 80);
    out.text(field(o.m_strTestDate, QString::fromLatin1(kDefaultTestDate), codec), 10);
    out.text(field(o.m_strTestTime, QString::fromLatin1(kDefaultTestTime), codec), 8);
    QCoreApplication::processEvents();

    // Basic parameters, with the version block.
    out.f32(o.m_fHoleDepth);
    out.i32(o.m_nHoleDiameter);
    out.f32(o.m_fTestDepth);
    out.f32(o.m_fElevation);
    out.u8(o.m_cPipeNum);
    out.f32(o.m_fMoveStep);
    out.i32(o.m_nOffsetAngle);
    out.u8(o.m_cLiftMode);
    out.u8(o.m_bDigitalFilter);
    out.f32(o.m_fMudDensityComp);
    out.u8(o.m_bWaveEnhance);
    out.u8(o.m_cPickMethod);
    out.f32(o.m_fJudgePara1);
    out.f32(o.m_fJudgePara2);
    out.f32(o.m_fJudgePara3);
    out.i32(o.m_nJudgePara4);
    out.u8(o.m_bJudgePara5);
    out.text(field(o.m_strStandard, trQ("公路、铁路、建筑、广东规范等"), codec), 80);
    out.u8(o.m_cLiftSampling);
    out.u8(o.m_bAmendCompass);
    out.i32(o.m_nRunValue);
    out.zeros(64);
    ANA_TRACE() << "管数:" << o.m_cPipeNum;
    QCoreApplication::processEvents();

    // Instrument.
    out.f32(o.m_fdtus);
    out.i32(o.m_nSample);
    out.f32(o.m_fFilterLow);
    out.f32(o.m_fFilterHigh);
    out.f32(o.m_fPulseWidth);
    out.u8(o.m_cHighVoltage);
    out.f32(o.m_fWheelDiameter);
    out.f32(o.m_fCableDiameter);
    out.u8(o.m_cInstrFlag);
    out.u8(o.m_cCoefFlag);
    out.f32(o.m_fInstrCoef);

    // Channels: the .LMO section always has five entries.
    out.u8(N);
    out.i32(L::Entry::kSize);
    o.m_nChannelEntrySize = L::Entry::kSize;
    for (const CChannelPane &p : o.m_pPanes)
        writeEntry(out, p);
    if (!lmd)
        for (int k = N; k < 5; ++k) {
            out.u8(k);
            out.u8(0);
            out.zeros(16);
        }

    // Upload.
    out.f32(o.m_fLongitude);
    out.f32(o.m_fLatitude);
    out.text(field(o.m_strUploadText1, QStringLiteral("1"), codec), 40);
    out.text(field(o.m_strUploadText2, QStringLiteral("00000001"), codec), 40);
    out.text(field(o.m_strUploadText3, QStringLiteral("1"), codec), 20);
    out.i32(o.m_nUploadValue);

    if (lmd) {
        out.i32(o.m_nResultPara1);
        out.i32(o.m_nResultPara2);
        out.i32(o.m_nResultPara3);
        out.text(field(o.m_strResultDate, QString(), codec), 10);
        out.text(field(o.m_strResultTime, QString(), codec), 8);
        out.text(field(o.m_strResultText1, QStringLiteral("C80"), codec), 10);
        out.text(field(o.m_strResultText2, trQ("Ⅰ"), codec), 10);
        out.text(field(o.m_strResultText3, QString(), codec), 100);
        out.text(field(o.m_strResultText4, QString(), codec), 100);
        out.text(field(o.m_strResultText5, QString(), codec), 20);
        out.u8(o.m_cResultFlag);
        out.f32(o.m_fDiaMax);
        out.f32(o.m_fDiaMin);
        out.f32(o.m_fDiaMean);
        out.f32(o.m_fEccentricity);
        out.f32(o.m_fSediment);
        out.f32(o.m_fVerticality);
        out.i32(L::Analysis::kChannelBlock);
        o.m_nResultBlockSize = L::Analysis::kChannelBlock;
        for (int k = 0; k < N; ++k) {
            out.u8(k);
            out.u8(0);
            out.zeros(44);
        }
    }
    if (out.pos() != offs[11])
        return failWrite(o, path);

    // Test data: pane by pane, each from its last trace to its first.
    const int n = o.m_nSample;
    const qint32 R = qint32(L::recordSize(n));
    out.i32(o.m_nTraceCount);
    out.i32(R);
    o.m_nRecordSize = R;
    ANA_TRACE() << "每个测点段长 =" << R;
    const float A = largestAbs(o.m_pPanes);
    std::vector<float> row(static_cast<size_t>(n));
    int counter = 0;
    for (const CChannelPane &p : o.m_pPanes) {
        if (p.m_nSamples != n || p.m_nDepth != o.m_nTraceCount || size_t(p.m_nValues) != size_t(n) * size_t(p.m_nDepth)
            || !p.HasTraces())
            return failWrite(o, path);
        for (int t = p.m_nDepth - 1; t >= 0; --t) {
            writeHead(out, p, t);
            if (p.m_pRecBlock.size() == size_t(p.m_nDepth) * kBlockSize) {
                out.raw(p.m_pRecBlock.data() + size_t(t) * kBlockSize, kBlockSize);
            } else {
                // Read without a block: the correction and the rest unknown.
                out.zeros(kBlockSize);
            }
            const float *x = p.TraceValues(t, row.data());
            for (int k = 0; k < n; ++k)
                out.i16(scaled(x[k], A, 2047.0));
            out.maybeFlush();
            settle(counter);
        }
    }
    return finish(o, f, out, path);
}

bool CHoleDataFile::WriteLMSFile()
{
    AnaSupport::SelectCodecs(gAnaParam.m_nCodecFlag, true);
    const QString path = ResultPath("LMS");
    setProgressText(m_strBaseName, ".LMS 文件中...");
    const int N = int(m_pPanes.size());
    const int n = m_nSample;
    if (N < 1 || m_nTraceCount < 1)
        return failWrite(*this, path);
    for (const CChannelPane &p : m_pPanes)
        if (p.m_nSamples != n || p.m_nDepth != m_nTraceCount || size_t(p.m_nValues) != size_t(n) * size_t(p.m_nDepth)
            || !p.HasTraces())
            return failWrite(*this, path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return failOpen(*this, f, path);
    Out out(f);
    out.f32(m_fHoleDepth);
    out.i32(m_nHoleDiameter);
    out.f32(m_fMoveStep);
    out.f32(m_fdtus);
    out.i32(n);
    out.u8(N);
    out.i32(18);
    m_nChannelEntrySize = 18;
    for (const CChannelPane &p : m_pPanes)
        writeEntry(out, p);
    out.i32(m_nTraceCount);
    out.i32(2 * n + 33);
    const float A = largestAbs(m_pPanes);
    std::vector<float> row(static_cast<size_t>(n));
    int counter = 0;
    for (int t = 0; t < m_nTraceCount; ++t) {
        for (const CChannelPane &p : m_pPanes) {
            writeHead(out, p, t);
            const float *x = p.TraceValues(t, row.data());
            for (int k = 0; k < n; ++k)
                out.i16(scaled(x[k], A, 32767.0));
        }
        out.maybeFlush();
        settle(counter);
    }
    return finish(*this, f, out, path);
}

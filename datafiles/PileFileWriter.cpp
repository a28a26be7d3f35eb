#include "datafiles/PileFileWriter.h"

#include "core/CtrlInfo.h"
#include "core/PlatformCommands.h"
#include "core/RunSteps.h"
#include "core/SafeSave.h"
#include "core/SampleDataList.h"
#include "datafiles/ByteIO.h"
#include "datafiles/DataFileHost.h"
#include "datafiles/DataFilesLog.h"
#include "datafiles/ListWalk.h"
#include "datafiles/PileFileCodes.h"
#include "datafiles/PileFileLayout.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <QTime>
#include <QtEndian>

#include <cstring>

using namespace PileFileLayout;

namespace {

constexpr int kChunkBytes = 1 << 20;

// Buffered output that remembers the first failed write.
class Output
{
public:
    explicit Output(QSaveFile &file) : m_file(file) { m_buf.reserve(kChunkBytes + 65536); }

    QByteArray &buffer() { return m_buf; }
    void maybeFlush()
    {
        if (m_buf.size() >= kChunkBytes)
            flush();
    }
    bool flush()
    {
        if (!m_buf.isEmpty()) {
            if (m_ok && m_file.write(m_buf) != m_buf.size())
                m_ok = false;
            m_buf.clear();
        }
        return m_ok;
    }
    // Overwrites bytes already written (the brand and the offset table at the end).
    bool patch(qint64 at, const QByteArray &bytes)
    {
        if (!flush())
            return false;
        const qint64 end = m_file.pos();
        if (!m_file.seek(at) || m_file.write(bytes) != bytes.size() || !m_file.seek(end))
            m_ok = false;
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    QSaveFile &m_file;
    QByteArray m_buf;
    bool m_ok = true;
};

QString idText(const CCtrlInfo &info)
{
    return QStringLiteral("%1-%2-%3-%4").arg(QLatin1String(kBrand), QLatin1String(kModel),
                                              QLatin1String(kVersion), info.m_strDataVer);
}

void writeProject(ByteIO::Writer &w, const CCtrlInfo &info)
{
    w.text(info.m_strProject, kTextWide);
    w.text(info.m_strHoleName, kTextWide);
    w.text(info.m_strTestUnit, kTextWide);
    w.text(info.m_strBuildUnit, kTextWide);
    w.text(info.m_strTester, kTextWide);
    w.text(info.m_strTestDate, kDateSize, '\0');
    w.text(info.m_strTestTime, kTimeSize, '\0');
}

void writeTestBasic(ByteIO::Writer &w, const CCtrlInfo &info, bool bOrg, const PileFile::SaveEnv &env)
{
    w.f32(info.m_fPipeDepth);
    w.i32(info.m_iHoleDiameter);
    w.f32(info.m_fHoleDepth);
    w.f32(info.m_fLiquidLevel);
    w.u8(info.m_iPipeNum);
    w.f32(float(info.m_iStep));
    w.i32(info.m_iOffsetAngle);
    w.u8(PileFileCodes::liftModeCode(info.m_strLiftMode));
    w.u8(info.m_bDigitalFilter ? 1 : 0);
    w.f32(info.m_fWaveOption);
    w.u8(info.m_bWaveOption ? 1 : 0);
    w.u8(PileFileCodes::judgeCode(info.m_strJudge));
    w.f32(info.m_fJudgeAmp);
    w.f32(info.m_fJudgeVar);
    w.f32(info.m_fJudgeFreq);
    w.i32(info.m_iJudgeStart);
    w.u8(info.m_bJudgeFlag ? 1 : 0);
    w.text(info.m_strStandard, kTextWide);
    // version block
    w.u8(info.m_iSampleDown == 0 ? 1 : 0);
    w.u8(!bOrg && info.m_bCompass ? 1 : 0);
    w.f32(env.startAngle);
    w.zeros(kTestBasicReserved);
}

void writeInstrument(ByteIO::Writer &w, const CCtrlInfo &info)
{
    w.f32(info.m_fInterval);
    w.i32(info.m_iWaveLen);
    w.f32(info.m_fHighPass);
    w.f32(info.m_fLowPass);
    w.i32(info.m_iPulseWidth);
    w.u8(info.m_iHighVoltage);
    w.f32(info.wheelD);
    w.f32(info.m_fCableD);
    w.u8(info.m_iFileFlag);
    const double scale = info.m_fMvScale;
    w.u8(scale > 0.999995 && scale < 1.000005 ? 0 : 1);
    w.f32(info.m_fMvScale);
}

void writeChannels(ByteIO::Writer &w, const CCtrlInfo &info, int inUse)
{
    w.u8(inUse);
    w.i32(kChannelEntrySize);
    for (const CtrlProInfo &e : info.ctrlProInfo) {
        w.u8(PileFileCodes::sectionCode(e.name));
        w.u8(e.bUse ? 1 : 0);
        w.i32(e.diameter);
        w.i32(e.gain);
        w.f32(e.delay);
        w.f32(e.zeroTime);
    }
}

void writeUpload(ByteIO::Writer &w, const CCtrlInfo &info)
{
    w.f32(info.m_fLongitude);
    w.f32(info.m_fLatitude);
    w.text(info.m_strInstID, kTextMid);
    w.text(info.m_strSerial, kTextMid);
    w.text(info.m_strTermIP, kTextShort);
    w.i32(info.m_iTermPort);
}

inline void putF32(char *p, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    qToLittleEndian<quint32>(bits, p);
}
inline void putI32(char *p, qint32 v) { qToLittleEndian<qint32>(v, p); }

// Appends one step record of 2 N + 73 bytes.
void appendRecord(QByteArray &out, const SampleNode &node, int code, int waveLen, int listLen,
                  float interval, bool bOrg)
{
    const qint64 at = out.size();
    out.resize(at + recordSize(waveLen));
    char *p = out.data() + at;
    std::memset(p, 0, size_t(kRecordFixed));
    p[0] = char(quint8(code));
    putF32(p + 1, node.Depth);
    putF32(p + 5, float(qint64(node.ArrivalIndex) + 1) * interval + node.ZeroTime);
    putF32(p + 9, node.Velocity);
    putI32(p + 13, node.Distance);
    putF32(p + 17, node.Gain);
    putF32(p + 21, node.ZeroTime);
    putF32(p + 25, node.Angle);
    putF32(p + 29, float(qint64(node.PeakIndex) + 1) * interval + node.ZeroTime);
    putI32(p + 33, node.AmendDir);
    putI32(p + 37, node.AmendDist);
    const bool noiseStored = !bOrg && quint32(node.NoiseLevel) <= kMaxNoiseLevel;
    putI32(p + 41, noiseStored ? node.NoiseLevel : 0);
    qToLittleEndian<quint16>(node.Seconds, p + 45);

    // The main file keeps the wave as received before blanking when there is one.
    const quint16 *wave = (!bOrg && node.NoiseLevel > 0 && node.SamData2) ? node.SamData2 : node.SamData;
    int have = node.SamLen > 0 ? node.SamLen : listLen;
    if (!wave)
        have = 0;
    have = qBound(0, have, waveLen);
    char *s = p + kRecordFixed;
    for (int i = 0; i < have; ++i)
        qToLittleEndian<qint16>(qint16(int(wave[i]) - kSampleShift), s + 2 * i);
    // A wave shorter than the file's wave length is completed with mid-scale.
    for (int i = have; i < waveLen; ++i)
        qToLittleEndian<qint16>(qint16(2048 - kSampleShift), s + 2 * i);
}

void reportProgress(CPileFileProgress *pDlg, int value)
{
    if (!pDlg)
        return;
    pDlg->SetProgress(value);
    QThread::msleep(10);
    QCoreApplication::processEvents();
}

void syncTimes(int count, bool sleepAfterLast)
{
    for (int i = 0; i < count; ++i) {
        Platform::sync();
        if (i + 1 < count || sleepAfterLast)
            QThread::msleep(100);
    }
}

} // namespace

QString PileFile::MainFileName(const QString &path)
{
    if (path.endsWith(QLatin1String(".LMO"), Qt::CaseInsensitive))
        return path;
    return path + QLatin1String(".LMO");
}

QString PileFile::CopyFileName(const QString &path)
{
    QString p = path;
    if (p.endsWith(QLatin1String(".LMO"), Qt::CaseInsensitive))
        p += QLatin1Char('T');
    if (!p.toUpper().endsWith(QLatin1String(".LMOT")))
        p += QLatin1String(".LMOT");
    return p;
}

namespace {

// NotOpened: the file could not even be begun; another attempt would meet the same.
enum class Attempt { Written, Failed, Hopeless, NotOpened };

// Every section in use must give a counted node for each of the run's n steps; a file that
// declares more steps than it holds is never written.
bool nodesComplete(const CCtrlInfo &info, CSampleDataList *const *lists, qint32 n, QString *why)
{
    for (int s = 0; s < 5; ++s) {
        if (!info.ctrlProInfo[s].bUse || n <= 0)
            continue;
        const CSampleDataList *list = lists[s];
        if (!list || list->SampleTotal < n) {
            *why = QStringLiteral("section %1 holds %2 of %3 steps").arg(s).arg(list ? list->SampleTotal : 0).arg(n);
            return false;
        }
        const std::vector<SampleNode *> nodes = ListWalk::nodesByIndex(list, n);
        for (qint32 j = 0; j < n; ++j) {
            if (!nodes[size_t(j)]) {
                *why = QStringLiteral("section %1 has no node for step %2 of %3").arg(s).arg(j).arg(n);
                return false;
            }
        }
    }
    return true;
}

// Whether another attempt can help: not on a full or read-only file system, nor in a folder that
// may not be written; the cause then leads the error text.
Attempt classify(const QString &path, qint64 needBytes, QString &error)
{
    return SafeSave::isHopeless(path, needBytes, error) ? Attempt::Hopeless : Attempt::Failed;
}

Attempt writeOnce(CCtrlInfo &info, const QString &path, bool bNoSync, CPileFileProgress *pDlg, bool bOrg,
                  CSampleDataList *const *lists, qint32 n, const PileFile::SaveEnv &env,
                  PileFile::SaveReport *report, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return classify(path, 0, error) == Attempt::Hopeless ? Attempt::Hopeless : Attempt::NotOpened;
    }
    Output out(file);
    ByteIO::Writer w(out.buffer());

    // Header: marked bad until everything behind it is on disk.
    w.text(idText(info), kIdSize);
    std::memcpy(out.buffer().data(), kBadBrand, 3);
    w.zeros(kOffsetCount * 4);
    qint32 offsets[kOffsetCount] = {};
    offsets[SecProject] = kProjectStart;
    offsets[SecTestBasic] = kTestBasicStart;
    offsets[SecInstrument] = kInstrumentStart;
    offsets[SecChannels] = kChannelsStart;
    offsets[SecUpload] = kUploadStart;
    offsets[SecTestData] = kTestDataStart;

    info.m_strTestDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    info.m_strTestTime = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    int inUse = 0;
    for (int s = 0; s < 5; ++s)
        if (info.ctrlProInfo[s].bUse)
            ++inUse;
    info.m_iSectionNum = inUse;

    writeProject(w, info);
    writeTestBasic(w, info, bOrg, env);
    writeInstrument(w, info);
    writeChannels(w, info, inUse);
    writeUpload(w, info);

    const int waveLen = qMax(0, info.m_iWaveLen);
    w.i32(n);
    w.i32(qint32(recordSize(waveLen)));

    const bool reverse = info.m_iSampleDown == 1 && !env.fileOpened;
    const bool trace = DataFilesLog::tracing();
    qint64 records = 0;
    int done = 0;
    for (int s = 0; s < 5; ++s) {
        if (!info.ctrlProInfo[s].bUse)
            continue;
        const CSampleDataList *list = lists[s];
        if (list) {
            const int code = PileFileCodes::sectionCode(info.ctrlProInfo[s].name);
            const std::vector<SampleNode *> nodes = ListWalk::nodesByIndex(list, n);
            for (qint32 j = 0; j < n; ++j) {
                if (trace)
                    DF_TRACE() << "IsOpen:" << (env.fileOpened ? "true" : "false") << " num:" << j
                               << " total :" << n;
                const SampleNode *node = nodes[size_t(reverse ? n - 1 - j : j)];
                appendRecord(out.buffer(), *node, code, waveLen, list->SampleLen, info.m_fInterval, bOrg);
                ++records;
                out.maybeFlush();
            }
        }
        ++done;
        reportProgress(pDlg, done * 25 / inUse + (bOrg ? 50 : 75));
    }

    // Complete: brand and offset table.
    QByteArray table;
    ByteIO::Writer tw(table);
    for (qint32 o : offsets)
        tw.i32(o);
    out.patch(kIdOffset, QByteArray(kBrand, 3));
    out.patch(kOffsetTable, table);
    out.flush();

    const qint64 expected = fileSize(records, waveLen);
    if (report) {
        report->records = records;
        report->expectedSize = expected;
    }
    if (!out.ok() || file.size() != expected) {
        error = out.ok() ? QStringLiteral("%1 bytes instead of %2").arg(file.size()).arg(expected)
                         : file.errorString();
        file.cancelWriting();
        return classify(path, expected, error);
    }
    const SafeSave::Result committed = SafeSave::commit(file);
    DF_TRACE() << "write File.NED";
    if (!committed.ok) {
        error = committed.error;
        return committed.hopeless ? Attempt::Hopeless : Attempt::Failed;
    }
    if (report)
        report->written = true;

    // Size on disk after the flushes: exactly what the run must give.
    if (!bNoSync)
        syncTimes(3, false);
    if (QFileInfo(path).size() == expected)
        return Attempt::Written;
    syncTimes(4, false);
    if (QFileInfo(path).size() == expected)
        return Attempt::Written;
    error = QStringLiteral("%1 bytes on disk instead of %2").arg(QFileInfo(path).size()).arg(expected);
    return Attempt::Failed;
}

} // namespace

bool PileFile::Save(CCtrlInfo &info, const QString &strPath, bool bNoSync, CPileFileProgress *pDlg,
                    bool bOrg, int nRetry, const SaveEnv &env, SaveReport *report)
{
    DF_TRACE() << "write File.Start";
    const QString path = bOrg ? CopyFileName(strPath) : MainFileName(strPath);
    if (bOrg)
        DF_TRACE() << "Write Org File:" << QStringLiteral("\"%1\"").arg(path);
    if (report)
        report->path = path;

    SampleListsLocker lock;
    CSampleDataList *const *lists = bOrg ? gOrgSampleData : gSampleData;
    if (bOrg && (!lists[0] || lists[0]->SampleTotal < 1))
        return false;
    const qint32 n = StepsTaken(info, lists);
    QString error;
    if (!nodesComplete(info, lists, n, &error)) {
        qCWarning(lcDataFiles).noquote() << "文件保存失败!" << path << error;
        if (report)
            report->error = error;
        return false;
    }

    // One attempt and nRetry further ones, none once the file system is full or read-only.
    for (int attempt = nRetry; ; --attempt) {
        if (report)
            ++report->attempts;
        const Attempt r = writeOnce(info, path, bNoSync, pDlg, bOrg, lists, n, env, report, error);
        if (r == Attempt::Written)
            return true;
        qCWarning(lcDataFiles).noquote() << "文件保存失败!" << path << error;
        if (report) {
            report->error = error;
            report->hopeless = r == Attempt::Hopeless;
        }
        if (r != Attempt::Failed || attempt <= 0)
            return false;
    }
}

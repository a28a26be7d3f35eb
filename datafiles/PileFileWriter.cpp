/*
 * Saves a measuring run as a ".LMO" file or, for the original data, as a ".LMOT" copy. Save picks
 * the path and the lists, takes the lists' lock, refuses a run with gaps and then calls writeOnce
 * until a try succeeds or another cannot help. writeOnce stamps date, time and section count into
 * the record, builds the fixed sections and the step records in an Output buffer that flushes into
 * a QSaveFile, and patches brand and offset table last. Since the sections are appended and not
 * placed by seeking, their order must match the offset constants. A try counts as written once the
 * committed file has exactly the computed size.
 */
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
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <QTime>
#include <QtEndian>

#include <atomic>
#include <cstring>

using namespace PileFileLayout;

namespace {

constexpr int kChunkBytes = 1 << 20;

// Buffered output that remembers the first failed write.
class Output
{
public:
    // The spare 64 KiB lets the record that crosses the flush threshold fit without a
    // reallocation; a larger record merely makes the buffer grow.
    explicit Output(QSaveFile &file) : m_file(file) { m_buf.reserve(kChunkBytes + 65536); }

    QByteArray &buffer() { return m_buf; }
    // The result of the flush is dropped here because a failure stays in m_ok, which writeOnce
    // tests before it commits.
    void maybeFlush()
    {
        if (m_buf.size() >= kChunkBytes)
            flush();
    }
    bool flush()
    {
        if (!m_buf.isEmpty()) {
            // A short write counts as a failure. Once m_ok is false nothing more is written, but
            // the buffer is still emptied, so a failed save does not pile up records in memory.
            if (m_ok && m_file.write(m_buf) != m_buf.size())
                m_ok = false;
            m_buf.clear();
        }
        return m_ok;
    }
    // Overwrites bytes already written (the brand and the offset table at the end).
    bool patch(qint64 at, const QByteArray &bytes)
    {
        // Pending bytes go out first: the range to overwrite may still be in the buffer, and pos()
        // gives the true end of the data only after the flush.
        if (!flush())
            return false;
        const qint64 end = m_file.pos();
        // The last seek returns to the end, so that a later flush appends instead of overwriting
        // what follows the patch.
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

// The sections are written back to back from the end of the header.
static_assert(kProjectStart == kHeaderSize, "project section follows the header");
// If a section's size changes without its neighbour's start, the offset table would point into the
// wrong section; these checks stop the build instead.
static_assert(kTestBasicStart == kProjectStart + Project::kSize, "sections back to back");
static_assert(kInstrumentStart == kTestBasicStart + TestBasic::kSize, "sections back to back");
static_assert(kChannelsStart == kInstrumentStart + Instrument::kSize, "sections back to back");
static_assert(kUploadStart == kChannelsStart + Channels::kEntries + kChannelEntries * Entry::kSize,
              "sections back to back");
static_assert(kTestDataStart == kUploadStart + Upload::kSize, "sections back to back");

// Reads the test date and time from the record, so writeOnce must have stamped them before this is
// called.
QByteArray projectSection(const CCtrlInfo &info)
{
    using namespace Project;
    ByteIO::Block b(kSize);
    b.text(kName, info.m_strProject, kTextWide);
    b.text(kHole, info.m_strHoleName, kTextWide);
    b.text(kTestUnit, info.m_strTestUnit, kTextWide);
    b.text(kBuildUnit, info.m_strBuildUnit, kTextWide);
    b.text(kTester, info.m_strTester, kTextWide);
    b.text(kDate, info.m_strTestDate, kDateSize, '\0');
    b.text(kTime, info.m_strTestTime, kTimeSize, '\0');
    return b.bytes();
}

QByteArray testBasicSection(const CCtrlInfo &info, bool bOrg, const PileFile::SaveEnv &env)
{
    using namespace TestBasic;
    ByteIO::Block b(kSize);
    b.f32(kPipeDepth, info.m_fPipeDepth);
    b.i32(kHoleDiameter, info.m_iHoleDiameter);
    b.f32(kHoleDepth, info.m_fHoleDepth);
    b.f32(kLiquidLevel, info.m_fLiquidLevel);
    b.u8(kPipeCount, info.m_iPipeNum);
    b.f32(kStep, float(info.m_iStep));
    b.i32(kOffsetAngle, info.m_iOffsetAngle);
    b.u8(kLiftMode, PileFileCodes::liftModeCode(info.m_strLiftMode));
    b.u8(kDigitalFilter, info.m_bDigitalFilter ? 1 : 0);
    b.f32(kWaveValue, info.m_fWaveOption);
    b.u8(kWaveFlag, info.m_bWaveOption ? 1 : 0);
    b.u8(kJudgeMethod, PileFileCodes::judgeCode(info.m_strJudge));
    b.f32(kJudgeAmp, info.m_fJudgeAmp);
    b.f32(kJudgeVar, info.m_fJudgeVar);
    b.f32(kJudgeFreq, info.m_fJudgeFreq);
    b.i32(kJudgeStart, info.m_iJudgeStart);
    b.u8(kJudgeFlag, info.m_bJudgeFlag ? 1 : 0);
    b.text(kStandard, info.m_strStandard, kTextWide);
    // version block; its reserved bytes stay zero
    b.u8(kLiftSampling, info.m_iSampleDown == 0 ? 1 : 0);
    // The original copy is stored as taken without compass, whatever the record says.
    b.u8(kCompass, !bOrg && info.m_bCompass ? 1 : 0);
    b.f32(kStartAngle, env.startAngle);
    return b.bytes();
}

QByteArray instrumentSection(const CCtrlInfo &info)
{
    using namespace Instrument;
    ByteIO::Block b(kSize);
    b.f32(kInterval, info.m_fInterval);
    b.i32(kWaveLen, info.m_iWaveLen);
    b.f32(kHighPass, info.m_fHighPass);
    b.f32(kLowPass, info.m_fLowPass);
    b.i32(kPulseWidth, info.m_iPulseWidth);
    b.u8(kHighVoltage, info.m_iHighVoltage);
    b.f32(kWheelDiameter, info.wheelD);
    b.f32(kCableDiameter, info.m_fCableD);
    b.u8(kFileFlag, info.m_iFileFlag);
    const double scale = info.m_fMvScale;
    // A scale within 0.000005 of 1 counts as unscaled: 1.000002 gives flag 0, 1.00002 gives flag
    // 1. The value itself is written in both cases.
    b.u8(kScaleFlag, scale > 0.999995 && scale < 1.000005 ? 0 : 1);
    b.f32(kScale, info.m_fMvScale);
    return b.bytes();
}

QByteArray channelsSection(const CCtrlInfo &info, int inUse)
{
    ByteIO::Block b(Channels::kEntries + kChannelEntries * Entry::kSize);
    b.u8(Channels::kInUse, inUse);
    b.i32(Channels::kEntrySize, Entry::kSize);
    // Unused entries are written too, with their use byte 0, because the section has a fixed size
    // and the upload section must start right behind it.
    for (int n = 0; n < kChannelEntries; ++n) {
        const CtrlProInfo &e = info.ctrlProInfo[n];
        const int at = Channels::kEntries + n * Entry::kSize;
        b.u8(at + Entry::kCode, PileFileCodes::sectionCode(e.name));
        b.u8(at + Entry::kUse, e.bUse ? 1 : 0);
        b.i32(at + Entry::kDiameter, e.diameter);
        b.i32(at + Entry::kGain, e.gain);
        b.f32(at + Entry::kDelay, e.delay);
        b.f32(at + Entry::kZeroTime, e.zeroTime);
    }
    return b.bytes();
}

QByteArray uploadSection(const CCtrlInfo &info)
{
    using namespace Upload;
    ByteIO::Block b(kSize);
    b.f32(kLongitude, info.m_fLongitude);
    b.f32(kLatitude, info.m_fLatitude);
    b.text(kInstId, info.m_strInstID, kTextMid);
    b.text(kSerial, info.m_strSerial, kTextMid);
    b.text(kTermIp, info.m_strTermIP, kTextShort);
    b.i32(kTermPort, info.m_iTermPort);
    return b.bytes();
}

// Copies the bits instead of casting the pointer, which keeps to the aliasing rules, and stores
// them little-endian on any host. The target need not be aligned.
inline void putF32(char *p, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    qToLittleEndian<quint32>(bits, p);
}
inline void putI32(char *p, qint32 v) { qToLittleEndian<qint32>(v, p); }

// Appends one step record: its fields, then the wave.
void appendRecord(QByteArray &out, const SampleNode &node, int code, int waveLen, int listLen,
                  float interval, bool bOrg)
{
    // The old size is kept as an offset because resize may move the buffer; a pointer into it is
    // valid only when taken afterwards.
    const qint64 at = out.size();
    out.resize(at + recordSize(waveLen));
    char *p = out.data() + at;
    // resize leaves the new bytes uninitialised. Clearing the head zeroes the gaps between its
    // fields; the wave part needs no clearing, as the two loops below fill it completely.
    std::memset(p, 0, size_t(Record::kWave));
    p[Record::kCode] = char(quint8(code));
    putF32(p + Record::kDepth, node.Depth);
    // Turns a zero-based sample index into a time: index 99 at interval 0.5 with zero time 3 gives
    // 100 * 0.5 + 3 = 53. Widening to 64 bits keeps the + 1 from overflowing at the largest index.
    putF32(p + Record::kArrival, float(qint64(node.ArrivalIndex) + 1) * interval + node.ZeroTime);
    putF32(p + Record::kVelocity, node.Velocity);
    putI32(p + Record::kDistance, node.Distance);
    putF32(p + Record::kGain, node.Gain);
    putF32(p + Record::kZeroTime, node.ZeroTime);
    putF32(p + Record::kAngle, node.Angle);
    putF32(p + Record::kPeak, float(qint64(node.PeakIndex) + 1) * interval + node.ZeroTime);
    putI32(p + Record::kAmendDir, node.AmendDir);
    putI32(p + Record::kAmendDist, node.AmendDist);
    // The unsigned cast tests both ends at once: a negative level becomes a number above two
    // billion, fails the limit and is stored as 0.
    const bool noiseStored = !bOrg && quint32(node.NoiseLevel) <= kMaxNoiseLevel;
    putI32(p + Record::kNoiseLevel, noiseStored ? node.NoiseLevel : 0);
    qToLittleEndian<quint16>(node.Seconds, p + Record::kSeconds);

    // The main file keeps the wave as received before blanking when there is one.
    const quint16 *wave = (!bOrg && node.NoiseLevel > 0 && node.SamData2) ? node.SamData2 : node.SamData;
    // A node without a length of its own uses that of its list.
    int have = node.SamLen > 0 ? node.SamLen : listLen;
    if (!wave)
        have = 0;
    // Cuts a wave that is longer than the file's wave length, so the copy stays inside the record.
    // With 1024 samples and a wave length of 512, the first 512 are kept and no filler is added.
    have = qBound(0, have, waveLen);
    char *s = p + Record::kWave;
    for (int i = 0; i < have; ++i)
        qToLittleEndian<qint16>(qint16(int(wave[i]) - kSampleShift), s + 2 * i);
    // A wave shorter than the file's wave length is completed with mid-scale.
    for (int i = have; i < waveLen; ++i)
        qToLittleEndian<qint16>(qint16(2048 - kSampleShift), s + 2 * i);
}

// Handlers of pending events run inside this call, while Save still holds the lists' lock and the
// file is unfinished. Without a dialog there is neither the pause nor the event handling.
void reportProgress(CPileFileProgress *pDlg, int value)
{
    if (!pDlg)
        return;
    pDlg->SetProgress(value);
    QThread::msleep(10);
    QCoreApplication::processEvents();
}

// Pauses 100 ms between syncs: a count of 3 with false gives three syncs and two pauses, about 200
// ms plus the syncs themselves.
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

// "p1" and "p1.LMO" both become "p1.LMOT", and "p1.LMOT" stays as it is. "p1.lmo" becomes
// "p1.lmoT", which the upper-case test accepts, so no second ending is added.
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

// Test switch: while it is on, writeOnce cuts one byte off the committed file, so that the size
// check on disk fails and the retries can be exercised.
std::atomic<bool> gShortOnDisk{false};

// NotOpened: the file could not even be begun; another attempt would meet the same.
enum class Attempt { Written, Failed, Hopeless, NotOpened };

// Every section in use must give a counted node for each of the run's n steps; a file that
// declares more steps than it holds is never written.
bool nodesComplete(const CCtrlInfo &info, CSampleDataList *const *lists, qint32 n, QString *why)
{
    for (int s = 0; s < 5; ++s) {
        // With no steps there is nothing to check, so an empty run passes and gives a file with
        // zero records.
        if (!info.ctrlProInfo[s].bUse || n <= 0)
            continue;
        const CSampleDataList *list = lists[s];
        if (!list || list->SampleTotal < n) {
            *why = QStringLiteral("section %1 holds %2 of %3 steps").arg(s).arg(list ? list->SampleTotal : 0).arg(n);
            return false;
        }
        // The total alone does not prove that each index is present, so the slots are checked one
        // by one. writeOnce dereferences these nodes without a test of its own and relies on this.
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

// Makes one complete try. The data goes to QSaveFile's temporary file, so an earlier file at the
// path stays untouched until the commit. The record is changed even when the try fails: date, time
// and section count are set on the way.
Attempt writeOnce(CCtrlInfo &info, const QString &path, bool bNoSync, CPileFileProgress *pDlg, bool bOrg,
                  CSampleDataList *const *lists, qint32 n, const PileFile::SaveEnv &env,
                  PileFile::SaveReport *report, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        // Both results end the loop in Save; Hopeless also sets the flag in the report.
        return classify(path, 0, error) == Attempt::Hopeless ? Attempt::Hopeless : Attempt::NotOpened;
    }
    Output out(file);
    ByteIO::Writer w(out.buffer());

    // Header: marked bad until everything behind it is on disk.
    w.text(idText(info), kIdSize);
    // Works directly in memory because nothing has been flushed yet and the id is still at the
    // front of the buffer. The patch near the end restores the real brand.
    std::memcpy(out.buffer().data(), kBadBrand, 3);
    // Reserves room for the offset table, so that the sections start at their fixed offsets; the
    // values are patched in after the records.
    w.zeros(kOffsetCount * 4);
    qint32 offsets[kOffsetCount] = {};
    offsets[SecProject] = kProjectStart;
    offsets[SecTestBasic] = kTestBasicStart;
    offsets[SecInstrument] = kInstrumentStart;
    offsets[SecChannels] = kChannelsStart;
    offsets[SecUpload] = kUploadStart;
    offsets[SecTestData] = kTestDataStart;

    // Must come before projectSection, which stores both texts. Each retry stamps the time anew.
    info.m_strTestDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    info.m_strTestTime = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    int inUse = 0;
    for (int s = 0; s < 5; ++s)
        if (info.ctrlProInfo[s].bUse)
            ++inUse;
    info.m_iSectionNum = inUse;

    // The sections one after the other, each where the offset table says.
    out.buffer().append(projectSection(info));
    out.buffer().append(testBasicSection(info, bOrg, env));
    out.buffer().append(instrumentSection(info));
    out.buffer().append(channelsSection(info, inUse));
    out.buffer().append(uploadSection(info));

    // A negative wave length is treated as 0, giving records without samples; appendRecord needs a
    // length that is not negative.
    const int waveLen = qMax(0, info.m_iWaveLen);
    // The count is the number of steps per section, not of records: 100 steps with three sections
    // in use store 100 here, followed by 300 records.
    ByteIO::Block counts(TestData::kRecords);
    counts.i32(TestData::kCount, n);
    counts.i32(TestData::kRecordSize, qint32(recordSize(waveLen)));
    out.buffer().append(counts.bytes());

    // A run sampled downwards is written from its last node to its first, unless it came from an
    // opened file. With n = 4, step 0 takes node 3 and step 3 takes node 0.
    const bool reverse = info.m_iSampleDown == 1 && !env.fileOpened;
    const bool trace = DataFilesLog::tracing();
    qint64 records = 0;
    int done = 0;
    for (int s = 0; s < 5; ++s) {
        if (!info.ctrlProInfo[s].bUse)
            continue;
        const CSampleDataList *list = lists[s];
        // The list can be null only when n is not positive, since nodesComplete refuses it
        // otherwise.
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
        // The copy reports from 50 up to 75 and the main file from 75 up to 100. With three
        // sections the main file gives 83, 91 and 100. inUse cannot be 0 here, because the loop
        // body is reached only for a section in use.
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

    // Worked out from the records really appended, so lost or extra bytes show up in the
    // comparisons below.
    const qint64 expected = fileSize(records, waveLen);
    if (report) {
        report->records = records;
        report->expectedSize = expected;
    }
    // Checked before the commit, so that a short or failed write never replaces an existing file.
    // The error text is taken before cancelWriting, and the expected size lets classify judge
    // whether there is room for the file.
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
    // Tells that a commit went through, not that the save succeeded: the size check on disk can
    // still fail this try, and the flag then stays set.
    if (report)
        report->written = true;
    if (gShortOnDisk.load()) {
        QFile shortened(path);
        shortened.resize(expected - 1);
    }

    // Size on disk after the flushes: exactly what the run must give.
    if (!bNoSync)
        syncTimes(3, false);
    if (QFileInfo(path).size() == expected)
        return Attempt::Written;
    // A wrong size gets a second look after four more syncs, even when the caller asked for no
    // sync. A new QFileInfo is built for each look, so no cached size is compared.
    syncTimes(4, false);
    if (QFileInfo(path).size() == expected)
        return Attempt::Written;
    error = QStringLiteral("%1 bytes on disk instead of %2").arg(QFileInfo(path).size()).arg(expected);
    return Attempt::Failed;
}

} // namespace

void PileFile::shortOnDiskForTests(bool on) { gShortOnDisk = on; }

bool PileFile::Save(CCtrlInfo &info, const QString &strPath, bool bNoSync, CPileFileProgress *pDlg,
                    bool bOrg, int nRetry, const SaveEnv &env, SaveReport *report)
{
    DF_TRACE() << "write File.Start";
    const QString path = bOrg ? CopyFileName(strPath) : MainFileName(strPath);
    if (bOrg)
        DF_TRACE() << "Write Org File:" << QStringLiteral("\"%1\"").arg(path);
    if (report)
        report->path = path;

    // Held from the count of the steps to the last retry, so the nodes that were checked are the
    // ones written.
    SampleListsLocker lock;
    CSampleDataList *const *lists = bOrg ? gOrgSampleData : gSampleData;
    // A copy without any original steps ends here, before a file is touched; the report then has
    // the path but no error text.
    if (bOrg && (!lists[0] || lists[0]->SampleTotal < 1))
        return false;
    const qint32 n = StepsTaken(info, lists);
    QString error;
    // An incomplete run is refused before the first try, as no retry could fill the gap.
    if (!nodesComplete(info, lists, n, &error)) {
        qCWarning(lcDataFiles).noquote() << "文件保存失败!" << path << error;
        if (report)
            report->error = error;
        return false;
    }

    // Tried again with one retry fewer until a try with none left (below 0) has failed: nRetry 3
    // writes a file at most five times. None once the file system is full or read-only.
    for (int attempt = nRetry; ; --attempt) {
        if (report)
            ++report->attempts;
        const Attempt r = writeOnce(info, path, bNoSync, pDlg, bOrg, lists, n, env, report, error);
        // After an earlier failed try the report still holds that try's error text, so success is
        // told by the return value.
        if (r == Attempt::Written)
            return true;
        qCWarning(lcDataFiles).noquote() << "文件保存失败!" << path << error;
        if (report) {
            report->error = error;
            report->hopeless = r == Attempt::Hopeless;
        }
        // Only Failed is worth repeating. The test comes before the decrement, so nRetry 0 still
        // allows two tries, with attempt at 0 and then at -1.
        if (r != Attempt::Failed || attempt < 0)
            return false;
    }
}

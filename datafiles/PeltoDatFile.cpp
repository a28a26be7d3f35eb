/*
 * Exports a test as a GB2312 text file and a binary file of its waves. The calls go OpenFiles,
 * WriteHead, WriteRecord for each step in order, then CloseFiles. Text passes through write into
 * m_pending, and flushText hands it to the file; waves go straight to the record file. The Seek
 * column of each text row gives the place of that row's wave in the record file, so both rest on
 * the running m_iSeekPos. Both are QSaveFile objects, so nothing appears under the final names
 * until CloseFiles commits them.
 */
#include "datafiles/PeltoDatFile.h"

#include "core/CtrlInfo.h"
#include "core/SafeSave.h"
#include "core/SampleDataList.h"
#include "datafiles/DataFilesLog.h"
#include "datafiles/DataPaths.h"
#include "datafiles/PileFileLayout.h"

#include <QDate>
#include <QTextCodec>
#include <QtEndian>

#include <vector>

using Pelto::fixed;
using Pelto::integer;

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QTextCodec *gb2312()
{
    static QTextCodec *const codec = QTextCodec::codecForName("GB2312");
    return codec;
}

// The result indexes m_strChName and m_bChUsed: 0 to 4 for the named channels, 5 for an empty
// name, which matches the empty last slot, and -1 for an unknown name, which the caller must not
// use as an index.
int channelOfName(const QString &name)
{
    static const char *const names[] = {"X", "X'", "Y", "Y'", "Z"};
    if (name.isEmpty())
        return 5;
    for (int k = 0; k < 5; ++k)
        if (name == QLatin1String(names[k]))
            return k;
    return -1;
}
} // namespace

CPeltoDatFile::CPeltoDatFile(const CCtrlInfo *info) : m_info(info) {}

// Destruction commits files still open; it does not discard them.
CPeltoDatFile::~CPeltoDatFile() { CloseFiles(); }

// Without a record of its own the object follows the live one, looked up again at each call, so
// its settings should not change between WriteHead and the last WriteRecord.
const CCtrlInfo &CPeltoDatFile::info() const { return m_info ? *m_info : gCtrlInfo; }

// An explicit second path wins. Otherwise the name is derived from the data file: A.LMO gives
// A.TXT, while a name with another ending keeps it, as in A.DAT.TXT. Empty when neither path is
// set.
QString CPeltoDatFile::TextFilePath(const CCtrlInfo &info)
{
    if (!info.m_strDataFile2.isEmpty())
        return info.m_strDataFile2;
    if (info.m_strDataFile.isEmpty())
        return QString();
    QString base = info.m_strDataFile;
    if (base.endsWith(QLatin1String(".LMO"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QLatin1String(".TXT");
}

QString CPeltoDatFile::RecordFilePath(const QString &textPath)
{
    if (textPath.isEmpty())
        return QString();
    QString base = textPath;
    if (base.endsWith(QLatin1String(".TXT"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QLatin1String(".REC");
}

void CPeltoDatFile::OpenFiles()
{
    const CCtrlInfo &ci = info();
    // Commits what an earlier run left open before its pointers are replaced.
    CloseFiles();
    // Bytes of one wave, two per sample; WriteRecord moves the Seek value on by this much for each
    // row.
    m_iRecLen = ci.m_iWaveLen * 2;
    DataPaths::makeProjectFolder(ci.m_strDataRoot, ci.m_strProject);

    const QString textPath = TextFilePath(ci);
    // Neither file may ever take the binary data file's place.
    const auto isDataFile = [&](const QString &p) {
        // An empty path counts as taken too, so one test covers both reasons to leave a file out.
        // Case is ignored because some file systems treat A.LMO and a.lmo as the same file.
        return p.isEmpty() || p.compare(ci.m_strDataFile, Qt::CaseInsensitive) == 0;
    };
    if (!isDataFile(textPath)) {
        m_fileText = std::make_unique<QSaveFile>(textPath);
        if (!m_fileText->open(QIODevice::WriteOnly)) {
            qCWarning(lcDataFiles).noquote() << "cannot open" << textPath;
            // A null pointer marks the file as absent: its output is skipped from here on while
            // the other file is still written.
            m_fileText.reset();
        }
    }
    const QString wavePath = RecordFilePath(textPath);
    if (!isDataFile(wavePath)) {
        m_fileWave = std::make_unique<QSaveFile>(wavePath);
        if (!m_fileWave->open(QIODevice::WriteOnly)) {
            qCWarning(lcDataFiles).noquote() << "cannot open" << wavePath;
            m_fileWave.reset();
        }
    }
}

void CPeltoDatFile::write(const QString &text)
{
    // Text is dropped until WriteHead has set m_streamBound, and after CloseFiles has cleared it.
    if (!m_streamBound || !m_fileText)
        return;
    QTextCodec *c = gb2312();
    m_pending += c ? c->fromUnicode(text) : text.toLocal8Bit();
}

void CPeltoDatFile::flushText()
{
    if (m_fileText && !m_pending.isEmpty()) {
        if (m_fileText->write(m_pending) != m_pending.size())
            qCWarning(lcDataFiles) << "text data file: write failed";
    }
    // Cleared after a failed write as well, so the same bytes are never sent twice.
    m_pending.clear();
}

void CPeltoDatFile::WriteHead()
{
    const CCtrlInfo &ci = info();
    // The number of pairs among the pipes: 3 pipes form 3 and 4 form 6. Other counts are written
    // as one section.
    switch (ci.m_iPipeNum) {
    case 3: m_iSectNum = 3; break;
    case 4: m_iSectNum = 6; break;
    default: m_iSectNum = 1; break;
    }
    static const char *const names[] = {"X", "X'", "Y", "Y'", "Z", ""};
    for (int k = 0; k < 6; ++k) {
        m_strChName[k] = QLatin1String(names[k]);
        m_iChSI[k] = k;
        m_bChUsed[k] = false;
    }
    // Only the first m_iSectionNum entries, at most five, can mark a channel as used; WriteRecord
    // skips the channels left unmarked.
    const int shown = qBound(0, ci.m_iSectionNum, 5);
    for (int e = 0; e < shown; ++e) {
        const int k = channelOfName(ci.ctrlProInfo[e].name);
        if (k >= 0)
            m_bChUsed[k] = true;
    }
    // Must come before the section writers, whose text write would otherwise drop.
    m_streamBound = true;
    WriteDatFormat();
    WritePilePipePara();
    WriteSection();
    WriteDefectPara();
    WriteSectionPara();
    WriteRayParaTitle();
    // Positions count from 1, so the first wave is at 1 and WriteRecord takes 1 off before it
    // seeks.
    m_iSeekPos = 1;
}

void CPeltoDatFile::WriteDatFormat()
{
    const CCtrlInfo &ci = info();
    PeltoDatFormat &r = m_datFormat;
    r.Reset();
    const QDate today = QDate::currentDate();
    // Values are appended to what Reset leaves in each field, so Reset has to run first.
    r.f[PeltoDatFormat::Site] += ci.m_strProject;
    r.f[PeltoDatFormat::Date] += QStringLiteral("%1-%2-%3")
                                     .arg(fixed(today.year(), 4, 0), fixed(today.month(), 2, 0),
                                          fixed(today.day(), 2, 0));
    r.f[PeltoDatFormat::Unit] += ci.m_strTestUnit;
    r.f[PeltoDatFormat::Person] += ci.m_strTester;
    r.f[PeltoDatFormat::PileId] += ci.m_strHoleName;
    r.f[PeltoDatFormat::WheelD] += Pelto::fixedNoFill(ci.wheelD, 1);
    r.f[PeltoDatFormat::LineD] += Pelto::fixedNoFill(ci.m_fCableD, 1);
    // The option flag follows the number with no separator: 0.5 with the option on is written as
    // 0.51.
    r.f[PeltoDatFormat::FiltAmp] += QString::number(double(ci.m_fWaveOption), 'g', 6)
                                    + (ci.m_bWaveOption ? QLatin1Char('1') : QLatin1Char('0'));
    write(r.Text() + kCrLf);
    flushText();
}

void CPeltoDatFile::WritePilePipePara()
{
    const CCtrlInfo &ci = info();
    PeltoPilePipePara &r = m_pilePipePara;
    r.Reset();
    const CtrlProInfo &first = ci.ctrlProInfo[0];
    // Mode 0 takes the hole depth. Other modes take the first entry's base height less its sensor
    // offset, converted from mm to m: 30 m with 500 mm gives 29.5.
    const double pileLen = ci.m_iHeightMode == 0 ? double(ci.m_fHoleDepth)
                                                 : double(first.baseHeight) - first.sensorOffset / 1000.0;
    r.f[PeltoPilePipePara::PileD] = QStringLiteral("PILED  mm:%1").arg(fixed(ci.m_iHoleDiameter, 8, 2));
    r.f[PeltoPilePipePara::PileLen] = QStringLiteral("PILELen m:%1").arg(fixed(pileLen, 8, 2));
    r.f[PeltoPilePipePara::PileL] = QStringLiteral("PILEL   m:%1").arg(fixed(0.0, 8, 2));
    r.f[PeltoPilePipePara::PileV] = QStringLiteral("PILEV m/s:%1").arg(fixed(double(ci.m_fPileV) * 1000.0, 8, 0));
    r.f[PeltoPilePipePara::PileW] = QStringLiteral("PILEW  mm:%1").arg(fixed(ci.m_iPileW, 8, 0));
    r.f[PeltoPilePipePara::PipeD] = QStringLiteral("PIPED  mm:%1").arg(fixed(ci.m_iPipeD, 8, 0));
    r.f[PeltoPilePipePara::SensorD] = QStringLiteral("SENSORDmm:%1").arg(fixed(ci.m_iSensorD, 8, 0));
    r.f[PeltoPilePipePara::AporeDeg] = QStringLiteral("APoreDeg :%1").arg(fixed(ci.m_iOffsetAngle, 8, 0));
    r.f[PeltoPilePipePara::PipeNum] = QStringLiteral("PIPENUM  :%1").arg(fixed(ci.m_iPipeNum, 8, 0));
    // The record has room for eight pipes.
    const int pipes = qBound(0, ci.m_iPipeNum, 8);
    // Every pipe gets the same depth, as the record holds a single value.
    for (int n = 1; n <= pipes; ++n)
        r.f[PeltoPilePipePara::Pipe0 + n - 1] =
            QStringLiteral("Pipe%1Dp  :%2").arg(n).arg(fixed(ci.m_fPipeDepth, 8, 2));
    write(r.Text() + kCrLf);
    flushText();
}

void CPeltoDatFile::WriteSection()
{
    PeltoSection &r = m_section;
    r.Reset();
    r.f[PeltoSection::SectNum] = QStringLiteral("SectNum  :%1").arg(integer(m_iSectNum, 8));
    for (int k = 0; k < m_iSectNum && k < 10; ++k) {
        const QString name = QStringLiteral("%1").arg(k < 6 ? m_strChName[k] : QString(), 8);
        r.f[PeltoSection::Group0 + 3 * k] = QStringLiteral("SectID%1  :%2").arg(k).arg(name);
        r.f[PeltoSection::Group0 + 3 * k + 1] = QStringLiteral("SourPipe%1:%2").arg(k).arg(name);
        r.f[PeltoSection::Group0 + 3 * k + 2] = QStringLiteral("DestPipe%1:%2").arg(k).arg(name);
    }
    write(r.f[PeltoSection::Tag] + kCrLf + r.f[PeltoSection::SectNum] + kCrLf);
    flushText();
    // All ten groups are written whatever the section count, so the lines that follow keep their
    // position in the file.
    for (int g = 0; g < 10; ++g) {
        for (int i = 0; i < 3; ++i)
            write(r.f[PeltoSection::Group0 + 3 * g + i] + kCrLf);
        flushText();
    }
    for (int i = PeltoSection::Temp0; i < PeltoSection::FieldCount; ++i)
        write(r.f[i] + kCrLf);
    write(kCrLf);
    flushText();
}

void CPeltoDatFile::WriteDefectPara()
{
    PeltoDefectPara &r = m_defectPara;
    r.Reset();
    write(r.f[PeltoDefectPara::Tag] + kCrLf + r.f[PeltoDefectPara::Header] + kCrLf);
    flushText();
    for (int i = 0; i < 10; ++i) {
        // The row object is reused, so without this reset the rows past m_iSectNum would repeat
        // the values of the last real section.
        r.Reset();
        if (i < m_iSectNum) {
            r.f[PeltoDefectPara::SI] = integer(i < 6 ? m_iChSI[i] : i, -2);
            r.f[PeltoDefectPara::Num] = integer(0, 10);
            for (int d = 0; d < 10; ++d)
                r.f[PeltoDefectPara::Defect0 + d] = fixed(0.0, 8, 2);
            for (int t = PeltoDefectPara::Temp0; t < PeltoDefectPara::FieldCount; ++t)
                r.f[t] = QLatin1String(Pelto::kTempCell);
        }
        write(r.Row() + kCrLf);
        flushText();
    }
    write(kCrLf);
    flushText();
}

void CPeltoDatFile::WriteSectionPara()
{
    const CCtrlInfo &ci = info();
    PeltoSectionPara &r = m_sectionPara;
    r.Reset();
    write(r.f[PeltoSectionPara::Tag] + kCrLf + r.f[PeltoSectionPara::Header] + kCrLf);
    for (int i = 0; i < 10; ++i) {
        r.Reset();
        if (i < m_iSectNum) {
            const bool present = i < 6 && m_bChUsed[i];
            // A section without a used channel borrows the settings of the first entry; its DatLen
            // is left as Reset made it, which sets it apart from a section with data.
            const CtrlProInfo *e = &ci.ctrlProInfo[0];
            if (present) {
                for (const CtrlProInfo &c : ci.ctrlProInfo) {
                    if (c.name == m_strChName[i]) {
                        e = &c;
                        break;
                    }
                }
            }
            r.f[PeltoSectionPara::SI] = integer(i < 6 ? m_iChSI[i] : i, -2);
            r.f[PeltoSectionPara::CrossD] = fixed(e->diameter / 1000.0, 10, 3);
            r.f[PeltoSectionPara::Move] = fixed(ci.m_iStep / 1000.0, 8, 2);
            r.f[PeltoSectionPara::Gain] = integer(e->gain, 8);
            r.f[PeltoSectionPara::T0] = fixed(e->zeroTime, 8, 1);
            r.f[PeltoSectionPara::dT] = fixed(ci.m_fInterval, 8, 1);
            r.f[PeltoSectionPara::Delay] = fixed(e->delay, 8, 1);
            if (present)
                r.f[PeltoSectionPara::DatLen] = integer(ci.m_iWaveLen, 8);
            r.f[PeltoSectionPara::FiltL] = fixed(e->highCut, 8, 2);
            r.f[PeltoSectionPara::FiltH] = fixed(e->lowCut, 8, 2);
            r.f[PeltoSectionPara::SenDH] = fixed(ci.m_iHeightMode == 0 ? 0.0 : e->sensorOffset / 1000.0, 8, 2);
            for (int t = PeltoSectionPara::Temp0; t < PeltoSectionPara::FieldCount; ++t)
                r.f[t] = QLatin1String(Pelto::kTempCell);
        }
        write(r.Text() + kCrLf);
        flushText();
    }
    write(kCrLf);
    flushText();
}

void CPeltoDatFile::WriteRayParaTitle()
{
    m_rayPara.Reset();
    write(m_rayPara.f[PeltoRayPara::Tag] + kCrLf + m_rayPara.f[PeltoRayPara::Header] + kCrLf);
    flushText();
}

void CPeltoDatFile::WriteRecord(int index)
{
    const CCtrlInfo &ci = info();
    SampleListsLocker lock;
    // Indexed by entry, not by channel; the loop below maps one to the other by name. The lock
    // above must outlast every use of these pointers.
    SampleNode *nodes[5] = {};
    for (int e = 0; e < 5; ++e)
        nodes[e] = gSampleData[e] ? gSampleData[e]->GetNode(index) : nullptr;

    const int waveLen = qMax(0, ci.m_iWaveLen);
    const int blockRecords = qMax(0, ci.m_iSectionNum);
    // Room for at least five waves, since up to five channels may be copied even when
    // m_iSectionNum is smaller. The zero fill stands for channels and samples that are absent.
    std::vector<qint16> block(size_t(qMax(5, blockRecords)) * size_t(waveLen), 0);
    const int start = m_iSeekPos;
    // Each step reserves a full block, even when channels are missing. With 512 samples and 4
    // sections a block is 4096 bytes, so steps start at 1, 4097 and 8193. The place follows from
    // the number of calls, not from index.
    m_iSeekPos += waveLen * blockRecords * 2;
    int seek = start;
    int count = 0;
    QString rows;

    for (int k = 0; k < 5; ++k) {
        if (!m_bChUsed[k])
            continue;
        int e = -1;
        for (int j = 0; j < 5; ++j) {
            if (ci.ctrlProInfo[j].name == m_strChName[k]) {
                e = j;
                break;
            }
        }
        // A channel without a node gets no row and uses no slot, so the next channel moves up.
        // count and seek advance together to keep rows and waves matched.
        if (e < 0 || !nodes[e])
            continue;
        const SampleNode &node = *nodes[e];
        const CtrlProInfo &entry = ci.ctrlProInfo[e];
        const int listLen = gSampleData[e]->SampleLen;
        // A node without its own length uses the list's. Longer waves are cut at waveLen so the
        // copy stays inside its slot; shorter ones leave zeros behind them.
        const int have = node.SamData ? qBound(0, node.SamLen > 0 ? node.SamLen : listLen, waveLen) : 0;
        // Without samples both limits stay at 2047 and AbsMax becomes 0. With limits 1000 and 2500
        // it is the larger of 453 and 1047.
        int lo = have > 0 ? node.SamData[0] : 2047;
        int hi = lo;
        qint16 *dst = block.data() + size_t(count) * size_t(waveLen);
        for (int i = 0; i < have; ++i) {
            const int v = node.SamData[i];
            dst[i] = qint16(v - PileFileLayout::kSampleShift);
            lo = qMin(lo, v);
            hi = qMax(hi, v);
        }

        PeltoRayPara &r = m_rayPara;
        r.Reset();
        // Mode 0 keeps the node's depth and mode 1 adds the sensor offset, so 10 m with 500 mm
        // gives 10.5. Any other mode uses the fixed base height.
        double sourL = node.Depth;
        if (ci.m_iHeightMode == 1)
            sourL = double(node.Depth) + entry.sensorOffset / 1000.0;
        else if (ci.m_iHeightMode != 0)
            sourL = entry.baseHeight;
        r.f[PeltoRayPara::SI] = integer(m_iChSI[k], -2);
        r.f[PeltoRayPara::SourL] = fixed(sourL, 8, 2);
        r.f[PeltoRayPara::DestL] = fixed(node.Depth, 8, 2);
        r.f[PeltoRayPara::T] = fixed(0.0, 8, 1);
        r.f[PeltoRayPara::Ta] =
            fixed(CCtrlInfo::IndexToTime(node.PeakIndex, 0, ci.m_fInterval, node.ZeroTime), 8, 1);
        r.f[PeltoRayPara::A] = fixed(92.04119873046875, 8, 1);
        r.f[PeltoRayPara::AbsMax] = fixed(qMax(hi - 2047, 2047 - lo), 8, 1);
        r.f[PeltoRayPara::Seek] = integer(seek, 12);
        // The small addition lifts a gain of exactly 2.5 past the halfway point, so the result
        // does not hang on how ties are rounded.
        r.f[PeltoRayPara::Gain] = fixed(double(node.Gain) + 0.001, 8, 0);
        r.f[PeltoRayPara::Delay] = fixed(node.ZeroTime, 8, 1);
        rows += r.Text() + kCrLf;
        seek += m_iRecLen;
        ++count;
    }

    if (m_fileWave) {
        const qint64 bytes = qint64(blockRecords) * waveLen * 2;
        QByteArray out(int(bytes), '\0');
        // Samples are stored low byte first on any processor.
        for (qint64 i = 0; i < bytes / 2; ++i)
            qToLittleEndian<qint16>(block[size_t(i)], out.data() + 2 * i);
        if (!m_fileWave->seek(start - 1) || m_fileWave->write(out) != out.size())
            qCWarning(lcDataFiles) << "record file: write failed";
        m_fileWave->flush();
    }
    // The rows go out even when there is no record file; their Seek values are counted all the
    // same.
    write(rows);
    flushText();
}

void CPeltoDatFile::CloseFiles()
{
    // The waves are committed before the text that points into them. A failure is only logged, and
    // the text file is still committed.
    if (m_fileWave) {
        const SafeSave::Result r = SafeSave::commit(*m_fileWave);
        if (!r.ok)
            qCWarning(lcDataFiles) << "record file: not saved" << r.error;
        m_fileWave.reset();
    }
    // Must precede the commit, or text still pending would be missing from the saved file.
    flushText();
    if (m_fileText) {
        const SafeSave::Result r = SafeSave::commit(*m_fileText);
        if (!r.ok)
            qCWarning(lcDataFiles) << "text data file: not saved" << r.error;
        m_fileText.reset();
    }
    m_streamBound = false;
}

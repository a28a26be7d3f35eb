// The storage-service object's upload cache and its copy of a finished test to the field data
// terminal's card.
#include "upload/UploadWorkers.h"

#include "core/CtrlInfo.h"
#include "core/PlatformCommands.h"
#include "core/SampleDataList.h"
#include "upload/FixedFrame.h"
#include "upload/UploadCache.h"
#include "upload/UploadLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <memory>
#include <QMutexLocker>
#include <QtEndian>

namespace {

QString Tr(const char *text) { return QCoreApplication::translate("CBackServiceThread", text); }

// Appends everything, checking every write and the flush.
bool AppendAll(QFile &file, const QList<QByteArray> &chunks)
{
    // QFile buffers its writes, so a full disk may show up only at the flush. After a false return
    // part of the chunks may already be in the file.
    for (const QByteArray &c : chunks)
        if (file.write(c) != c.size())
            return false;
    return file.flush();
}

// The lowest section in use, or -1 when none is selected; SaveFileToWF takes its number of points
// from this section.
int FirstSelected()
{
    for (int i = 0; i < kSectionCount; ++i)
        if (gCtrlInfo.ctrlProInfo[i].bUse)
            return i;
    return -1;
}

} // namespace

void CBackServiceThread::EmitMsg(const QString &text, int iSendTo, int iSource, bool bEnableCancel)
{
    UP_TRACE() << text + QStringLiteral("-------------");
    emit SendMsgToDlgMain(text, iSendTo, iSource, bEnableCancel);
}

// On success the card stays mounted, and unmounting is left to the caller. A failure is reported
// with the text the caller supplied for that case.
bool CBackServiceThread::MountCard(const QString &missing, const QString &failed)
{
    if (!QFile::exists(m_strCardDevice)) {
        EmitMsg(missing);
        return false;
    }
    // The result is ignored, since the mount point may well be free already; the mount that
    // follows decides.
    Platform::run(QStringLiteral("umount"), {m_strCardMount});
    if (Platform::run(QStringLiteral("mount"), {m_strCardDevice, m_strCardMount}) != 0) {
        EmitMsg(failed);
        return false;
    }
    return true;
}

// Kind 1 is the local cache folder, 0 the project's folder on the card and 2 the cache folder on
// the card. The folder is created if needed, and dir stays empty on failure. The lock is held
// through the mounting, so two callers cannot remount the card under each other. StoreCachePacket
// already holds m_cacheMutex when it gets here, so code holding m_pathMutex must not wait for that
// one.
bool CBackServiceThread::GetFilePath(QString &dir, int kind)
{
    QMutexLocker lock(&m_pathMutex);
    UP_TRACE() << "CBackServiceThread::GetFilePath-------------";
    dir.clear();
    if (kind == 1) {
        const QString d = UploadCache::CacheDir();
        if (!QDir().mkpath(d))
            return false;
        dir = d;
        return true;
    }
    if (kind != 0 && kind != 2)
        return false;
    if (!MountCard(Tr("找不到WF上的SD卡!"), Tr("WF上的SD卡挂载失败!")))
        return false;
    const QString d = kind == 0 ? m_strCardMount + QStringLiteral("/VOKData/QN5L/") + gCtrlInfo.m_strProject
                                : m_strCardMount + QStringLiteral("/VOKData/QN5L/QN5_UploadFileCacheDir");
    // The project name becomes part of a path, so it has to pass the name check before a folder is
    // created from it.
    if (kind == 0 && !UploadCache::IsSafeName(gCtrlInfo.m_strProject))
        return false;
    if (!QDir().mkpath(d))
        return false;
    dir = d;
    return true;
}

// An empty folder name means the local cache and an empty suffix means "WF". When the folder
// cannot be had, list is left as the caller passed it, so pass an empty one.
void CBackServiceThread::OnGetFileList(QFileInfoList &list, const QString &dirIn, const QString &suffixIn)
{
    QString dir = dirIn;
    if (dir.isEmpty() && !GetFilePath(dir, 1))
        return;
    if (!QDir(dir).exists())
        return;
    list = UploadCache::FileList(dir, suffixIn.isEmpty() ? QStringLiteral("WF") : suffixIn);
    for (int i = 0; i < list.size(); ++i)
        UP_TRACE() << QStringLiteral("vFileList.at(%1).fileName=-------").arg(i) << list.at(i).fileName();
    UP_TRACE() << QStringLiteral("vFileList.size()=%1-------").arg(list.size());
}

// Kind 0 stores a packet, 1 saves the sending position and 2 loads a cached test. Another kind
// only tells whether the pack's file exists and can be opened.
bool CBackServiceThread::OperateCacheFile(const char *data, int length, UploadPack &pack, int kind)
{
    if (data && length > 14)
        UP_TRACE() << QStringLiteral("CBackServiceThread::OperateCacheFile    pdata[14]=%1").arg(quint8(data[14]), 0, 16);
    UP_TRACE() << QStringLiteral("CBackServiceThread   In OperateCacheFile()     type=%1!").arg(kind);
    switch (kind) {
    case 0:
        return StoreCachePacket(data, length, pack);
    case 1:
        return WriteCacheIndex(pack);
    case 2:
        return ReadCacheFile(pack);
    default:
        return CacheFileOf(pack) != nullptr;
    }
}

// Packets of the running test gather in m_cacheData and reach the disk together when the end
// packet arrives. Until then true means accepted, not saved. The same packets also go to pack when
// it is sending this very test.
bool CBackServiceThread::StoreCachePacket(const char *data, int length, UploadPack &pack)
{
    QMutexLocker lock(&m_cacheMutex);
    if (!gCtrlInfo.isUploadSampleFileMsg || gCtrlInfo.m_iSendType == CCtrlInfo::kSendTerminalCard) {
        m_cacheData.Clear();
        return false;
    }
    const QString name = gCtrlInfo.m_lastName;
    if (!UploadCache::IsSafeName(name) || !data || length < 15 || length > UploadCache::kMaxPacket)
        return false;
    QString dir;
    if (!GetFilePath(dir, 1))
        return false;
    const QString fileName = dir + QLatin1Char('/') + name + QStringLiteral(".WF");
    if (pack.dataPack.isEmpty()) {
        QFileInfoList waiting;
        OnGetFileList(waiting);
        // With no older file waiting, an empty pack takes over the running test together with the
        // packets gathered so far. Otherwise it is left free for the waiting files.
        if (waiting.isEmpty()) {
            pack.uploadFileInfo = QFileInfo(fileName);
            pack.dataPack = m_cacheData.dataPack;
            pack.curPackIndex = 0;
            pack.pileNo = gCtrlInfo.m_strHoleName;
        }
    }
    UploadPackItem item;
    item.packLen = length;
    item.bytes = QByteArray(data, length);
    // The pack may be busy with an older test, whose packets must not be mixed with these.
    // completeBaseName drops just the last suffix, so a test "P1.2" stored as "P1.2.WF" still
    // compares equal.
    const bool ours = name == pack.uploadFileInfo.completeBaseName();
    if (quint8(data[FixedFrame::kOffType]) != FixedFrame::kTypeEnd) {
        m_cacheData.dataPack.append(item);
        if (ours)
            pack.dataPack.append(item);
        return true;
    }
    QFile file(fileName);
    if (!file.exists()) {
        if (!file.open(QIODevice::ReadWrite))
            return false;
        UP_TRACE() << "CBackServiceThread   In OperateCacheFile()   creat file!";
        // The end packet is not in the gathered list yet, hence the plus one: 12 gathered packets
        // give 13.
        const QByteArray head = UploadCache::HeadLines(gCtrlInfo.m_strInstID, gCtrlInfo.m_strSerial,
                                                       gCtrlInfo.m_strHoleName, m_cacheData.dataPack.size() + 1);
        const bool ok = AppendAll(file, {head});
        file.close();
        if (!ok) {
            // A leftover file would pass the exists test on the next try and then be filled
            // without a complete head.
            QFile::remove(fileName);
            return false;
        }
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QList<QByteArray> lines;
    for (const UploadPackItem &p : m_cacheData.dataPack)
        lines << UploadCache::PacketLine(p.bytes);
    lines << UploadCache::PacketLine(item.bytes);
    if (!AppendAll(file, lines)) {
        // The collected packets stay for another try.
        file.close();
        return false;
    }
    file.close();
    // Cleared only after the flush succeeded, because until then this is the sole full copy of the
    // test.
    m_cacheData.Clear();
    if (ours)
        pack.dataPack.append(item);
    UP_TRACE() << "CBackServiceThread   In OperateCacheFile()   SavePackFileFinish!";
    return true;

}

// Returns the pack's cache file opened for reading and writing, or null. If the running test has
// no file yet, its position is kept in m_cacheData instead.
std::unique_ptr<QFile> CBackServiceThread::CacheFileOf(UploadPack &pack)
{
    const QString base = pack.uploadFileInfo.completeBaseName();
    if (base.isEmpty())
        return nullptr;
    auto file = std::make_unique<QFile>(pack.uploadFileInfo.absoluteFilePath());
    // Tested before opening, since ReadWrite would create a missing file.
    if (!file->exists()) {
        // The test in hand resumes from where the pack got to.
        if (gCtrlInfo.m_lastName == base)
            m_cacheData.curPackIndex = pack.curPackIndex;
        return nullptr;
    }
    if (!file->open(QIODevice::ReadWrite))
        return nullptr;
    return file;
}

bool CBackServiceThread::WriteCacheIndex(UploadPack &pack)
{
    QMutexLocker lock(&m_cacheMutex);
    const std::unique_ptr<QFile> file = CacheFileOf(pack);
    if (!file || pack.curPackIndex < 0)
        return false;
    // The offset counts from the start of the file, where this read begins, and the index has to
    // lie within the first 4096 bytes. A negative offset stops the write below.
    const qint64 at = UploadCache::IndexOffset(file->read(4096));
    char b[4];
    // The byte order is fixed, whatever the machine: position 258 is stored as 02 01 00 00.
    qToLittleEndian(qint32(pack.curPackIndex), b);
    // Only the four bytes of the index change; the file keeps its length.
    return at >= 0 && file->seek(at) && file->write(b, 4) == 4 && file->flush();
}

bool CBackServiceThread::ReadCacheFile(UploadPack &pack)
{
    QMutexLocker lock(&m_cacheMutex);
    const std::unique_ptr<QFile> file = CacheFileOf(pack);
    if (!file)
        return false;
    const QString path = file->fileName();
    const QByteArray bytes = file->readAll();
    file->close();
    // Parsed into a copy, so an unrecognised file leaves the caller's pack unchanged.
    UploadPack read = pack;
    read.dataPack.clear();
    if (UploadCache::ReadCacheBytes(bytes, read) == UploadCache::ReadUnrecognised) {
        EmitMsg(Tr("读取文件“") + QFileInfo(path).absoluteFilePath() + Tr("”失败！"));
        QFile::remove(path);
        return false;
    }
    pack.instId = read.instId;
    pack.serial = read.serial;
    pack.pileNo = read.pileNo;
    pack.curPackIndex = read.curPackIndex;
    // Appended, not replaced: packets already in the pack stay in front, and the position below is
    // checked against the joined list.
    pack.dataPack += read.dataPack;
    // A position equal to the size is valid and stands just past the last packet. With 5 packets 5
    // is kept, while 6 or -1 starts again from 0.
    if (pack.curPackIndex < 0 || pack.curPackIndex > pack.dataPack.size())
        pack.curPackIndex = 0;
    return true;
}

// Builds the whole test anew from the sample data in the order head, points, optional criteria,
// end, and appends it to the pile's file on the card. The lines are gathered in memory and written
// in one go.
bool CBackServiceThread::SaveFileToWF()
{
    const QString serial = gCtrlInfo.m_strSerial;
    const QString pile = gCtrlInfo.m_strHoleName;
    // Both become single path components on the card.
    if (!UploadCache::IsSafeName(serial) || !UploadCache::IsSafeName(pile))
        return false;
    if (!MountCard(Tr("找不到WF!"), Tr("WF挂载失败!")))
        return false;
    const QString dir = m_strCardMount + QStringLiteral("/KORVANTA/QN5/") + serial + QLatin1Char('/') + pile;
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + pile + QStringLiteral(".WF");
    const QFileInfo before(path);
    // Has to be known before the open, which creates a missing file. A second save to the same
    // file adds its packets without repeating the head lines.
    const bool hasHead = before.exists() && before.size() > 0;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        EmitMsg(Tr("保存到WF中的文件打开失败!"));
        return false;
    }
    EmitMsg(Tr("保存文件到WF中..."));
    QList<QByteArray> lines;
    if (!hasHead)
        lines << UploadCache::HeadLines(gCtrlInfo.m_strInstID, serial, pile, m_cacheData.dataPack.size() + 1);
    EmitMsg(Tr("正在向WF写入桩号为“%1”的文件头数据...").arg(pile));
    QByteArray packet;
    FixedFrame::PackHead(packet, 1, gCtrlInfo, gSampleData);
    lines << UploadCache::PacketLine(packet);
    int n = 0;
    {
        SampleListsLocker listLock;
        const int f = FirstSelected();
        // During a running test the last m_iBatchSize samples are left out: a total of 100 with a
        // batch of 3 writes 97. For a test opened from file the full total is written. Without a
        // selected section n stays 0 and no point is written.
        if (f >= 0 && gSampleData[f])
            n = gSampleData[f]->SampleTotal - (gCtrlInfo.isUploadInOpenFile ? 0 : m_iBatchSize);
    }
    UP_TRACE() << QStringLiteral("dataPointTotal=%1").arg(n);
    for (int i = 0; i < n; ++i) {
        FixedFrame::PackDataTable(packet, gCtrlInfo, gSampleData, i);
        lines << UploadCache::PacketLine(packet);
    }
    EmitMsg(Tr("正在向WF写入桩号为“%1”的临界值...").arg(pile));
    if (gCtrlInfo.m_bUpload6) {
        for (int g = 0; g < 2; ++g) {
            FixedFrame::PackCriterionDefect(packet, gCtrlInfo, gSampleData, g);
            lines << UploadCache::PacketLine(packet);
        }
    }
    EmitMsg(Tr("向WF写入桩号为“%1”的结束数据...").arg(pile));
    FixedFrame::PackEndData(packet, gCtrlInfo, gSampleData);
    lines << UploadCache::PacketLine(packet);
    const bool ok = AppendAll(file, lines);
    file.close();
    // Pushes buffered data out to the card before it is unmounted. Both steps come before the
    // result is looked at, so the card is released after a failed write too.
    Platform::sync();
    Platform::run(QStringLiteral("umount"), {m_strCardMount});
    if (!ok) {
        EmitMsg(Tr("保存到WF中的文件打开失败!"));
        return false;
    }
    EmitMsg(Tr("保存文件到WF成功!"));
    EmitMsg(Tr("上传信息提示栏(您可以点击波列图右侧的刻度条来关闭或打开此提示框)..."));
    return true;
}

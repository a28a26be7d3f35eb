/*
 * Writes and reads the cache file's byte format: nine text lines, two binary counts, fill lines,
 * then the packets, with CR LF after each. HeadLines and PacketLine build the bytes, IndexOffset
 * finds where the index stands, and ReadCacheBytes fills an UploadPack. Reading stops at the first
 * part that is cut short or refused and keeps what came before it.
 */
#include "upload/UploadCache.h"

#include "core/AppPaths.h"
#include "core/Gbk.h"
#include "upload/UploadLog.h"

#include <QDir>
#include <QtEndian>

#include <algorithm>

UploadPack m_cacheData;
UploadPack uploadPack;

namespace UploadCache {

namespace {

const QByteArray kCrLf("\r\n");

QByteArray Int32Line(qint32 v)
{
    // The count is raw little-endian bytes, which can themselves contain CR LF: 2573 is 0D 0A 00
    // 00. It must therefore be read by position, not with TextLine.
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4) + kCrLf;
}

// A text line at pos: its bytes up to the next CR LF; pos moves past the pair. False when none is left.
bool TextLine(const QByteArray &bytes, qint64 &pos, QByteArray &line)
{
    const qint64 end = bytes.indexOf(kCrLf, pos);
    if (end < 0)
        return false;
    line = bytes.mid(pos, end - pos);
    pos = end + 2;
    return true;
}

// A 4-byte count and its CR LF at pos.
bool CountLine(const QByteArray &bytes, qint64 &pos, qint32 &value)
{
    if (pos + 6 > bytes.size() || bytes.mid(pos + 4, 2) != kCrLf)
        return false;
    value = qFromLittleEndian<qint32>(bytes.constData() + pos);
    pos += 6;
    return true;
}

} // namespace

QString CacheDir() { return AppPaths::inProgramDir(QStringLiteral("VOK-QN5_UploadFileCacheDir")); }

bool IsSafeName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QByteArray HeadLines(const QString &instId, const QString &serial, const QString &pile, qint32 total)
{
    QByteArray h;
    h += QByteArray(kVersionLine) + kCrLf;
    h += QByteArray("002") + kCrLf;
    h += ToGbk(instId) + kCrLf;
    h += ToGbk(serial) + kCrLf;
    h += ToGbk(pile) + kCrLf;
    for (int i = 6; i <= 9; ++i)
        h += QByteArray(kFillLine) + kCrLf;
    h += Int32Line(0);
    h += Int32Line(total);
    for (int i = 12; i <= 19; ++i)
        h += QByteArray(kFillLine) + kCrLf;
    return h;
}

QByteArray PacketLine(const QByteArray &packet) { return packet + kCrLf; }

qint64 IndexOffset(const QByteArray &head)
{
    qint64 pos = 0;
    QByteArray line;
    for (int i = 1; i < kIndexLine; ++i)
        if (!TextLine(head, pos, line))
            return -1;
    return pos + 6 <= head.size() ? pos : -1;
}

static ReadResult ReadPack(const QByteArray &bytes, UploadPack &pack);

ReadResult ReadCacheBytes(const QByteArray &bytes, UploadPack &pack)
{
    const ReadResult r = ReadPack(bytes, pack);
    // ReadPack takes the index before it knows how many packets are readable, so the check waits
    // until here. With 3 packets, index 3 (past the last) stays and 5 becomes 0.
    if (pack.curPackIndex < 0 || pack.curPackIndex > pack.dataPack.size())
        pack.curPackIndex = 0;
    return r;
}

static ReadResult ReadPack(const QByteArray &bytes, UploadPack &pack)
{
    qint64 pos = 0;
    QByteArray lines[10];
    bool recognised = false;
    for (int i = 1; i <= 9; ++i) {
        if (!TextLine(bytes, pos, lines[i]))
            return recognised ? ReadOk : ReadUnrecognised;
        if (i == 1 && lines[1] == kVersionLine)
            recognised = true;
        if (i == 2 && lines[2] == "002")
            recognised = true;
        // Leaving before any text is taken keeps an unrecognised file from changing the pack's
        // names. Either of the first two lines is enough to go on.
        if (i == 3 && !recognised)
            return ReadUnrecognised;
        // Lines of fewer than 2 bytes keep the pack's value.
        if (i >= 3 && i <= 5 && lines[i].size() >= 2) {
            const QString text = FromGbk(lines[i]);
            (i == 3 ? pack.instId : i == 4 ? pack.serial : pack.pileNo) = text;
        }
    }
    qint32 index = 0, total = 0;
    if (!CountLine(bytes, pos, index))
        return ReadOk;
    pack.curPackIndex = index;
    // total is only traced; the number of packets comes from the bytes that follow.
    if (!CountLine(bytes, pos, total))
        return ReadOk;
    UP_TRACE() << QStringLiteral("CBackServiceThread OperateCacheFile()  read totle=%1;len=%2-------------")
                      .arg(total).arg(bytes.size());
    QByteArray line;
    for (int i = 12; i <= kHeadLines; ++i)
        if (!TextLine(bytes, pos, line))
            return ReadOk;
    // Packets, each by its own total length.
    while (pos + 7 <= bytes.size()) {
        // The length covers the whole packet, so 7 is the least that holds its own length field. A
        // packet of 20 bytes at 300 has its CR LF at 320, and the next starts at 322. Packet bytes
        // may contain CR LF, so a search for the pair could cut one short.
        const qint32 len = qFromLittleEndian<qint32>(bytes.constData() + pos + 3);
        if (len < 7 || len > kMaxPacket || pos + len + 2 > bytes.size()
            || bytes.mid(pos + len, 2) != kCrLf) {
            qCWarning(lcUpload) << "cache file: packet at" << pos << "refused, length" << len;
            // The next packet's start follows only from this length, so reading cannot go on
            // behind it.
            break;
        }
        UploadPackItem item;
        item.packLen = len;
        item.bytes = bytes.mid(pos, len);
        // Packets are appended, so items already in the pack stay in front.
        pack.dataPack.append(item);
        pos += len + 2;
    }
    return ReadOk;
}

QFileInfoList FileList(const QString &dir, const QString &suffix)
{
    QFileInfoList out;
    const QDir d(dir);
    if (!d.exists())
        return out;
    // QDir::Time puts the newest file first. The suffix is compared without its dot, and case
    // counts.
    for (const QFileInfo &fi : d.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time))
        if (fi.suffix() == suffix)
            out << fi;
    return out;
}

} // namespace UploadCache

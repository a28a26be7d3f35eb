#pragma once
// The upload cache of the fixed-frame upload: one file per test in the cache folder beside the
// program ("<test>.WF"), and the same format for the copy on the field data terminal's card.
//
// Cache file: lines each followed by CR LF; texts in GBK.
//   line 1        "VOK-WF 1.0"
//   line 2        "002"
//   line 3        instrument number
//   line 4        serial number
//   line 5        pile number
//   lines 6-9     "XX-XX-XX-XX-XX-XX-XX-XX-XX-XX"
//   line 10       current packet index: 4 bytes, int32 little-endian
//   line 11       packet total when the file was made: 4 bytes, int32 little-endian
//   lines 12-19   "XX-XX-XX-XX-XX-XX-XX-XX-XX-XX"
//   line 20 on    one fixed-frame packet per line, its bytes unchanged
// The two counts and the packets are binary and may hold CR LF themselves: they are read by their own
// lengths (4 bytes; a packet by the total length at its bytes 3..6), never split at CR LF.
#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>

class CCtrlInfo;

// One stored packet.
struct UploadPackItem {
    qint32 packLen = 0;
    QByteArray bytes;   // at most 1024
};

// One test to upload by fixed frames: its cache file, identity texts and packets.
struct UploadPack {
    QFileInfo uploadFileInfo;
    QString serial;
    QString instId;
    QString pileNo = QStringLiteral("《当前上传文件的桩号》");
    qint32 lastAckIndex = 0;
    qint32 curPackIndex = 0;
    QList<UploadPackItem> dataPack;
    void Clear() { *this = UploadPack(); }
};

// The packets of the test being cached, until its end packet; and the cache file being uploaded.
extern UploadPack m_cacheData;
extern UploadPack uploadPack;

namespace UploadCache {

constexpr int kMaxPacket = 1024;
constexpr int kHeadLines = 19;
constexpr int kIndexLine = 10;   // 1-based
const char kVersionLine[] = "VOK-WF 1.0";
const char kFillLine[] = "XX-XX-XX-XX-XX-XX-XX-XX-XX-XX";

// The cache folder: the program's folder + "/VOK-QN5_UploadFileCacheDir".
QString CacheDir();
// A name used as one path component: not empty, ".", "..", and no '/' or '\\'.
bool IsSafeName(const QString &name);
// The 19 head lines for a record, the index 0 and the given total.
QByteArray HeadLines(const QString &instId, const QString &serial, const QString &pile, qint32 total);
// One packet as a line.
QByteArray PacketLine(const QByteArray &packet);

enum ReadResult { ReadOk, ReadUnrecognised };
// Reads a cache file's bytes into the pack (texts, index, packets). Reading stops at a packet that
// is shorter than a frame head, longer than 1024 bytes, runs past the end or lacks its CR LF; what
// came before stays. An index below 0 or above the packet count becomes 0.
ReadResult ReadCacheBytes(const QByteArray &bytes, UploadPack &pack);
// Byte offset of line 10 (the index) in a cache file's bytes; -1 when the head is cut short.
qint64 IndexOffset(const QByteArray &head);

// Plain files of the folder with the suffix (case-sensitive), newest first.
QFileInfoList FileList(const QString &dir, const QString &suffix);

} // namespace UploadCache

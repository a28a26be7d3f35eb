/*
 * Builds the binary packets for upload into a caller's byte array and turns reply bytes into a
 * verdict. A builder starts with a zeroed buffer, has PackSegment write the head with a
 * provisional length, appends its body by adding each helper's return value to a running offset,
 * and ends in Finish, which repacks the head with the true length and adds the checksum. Section
 * names and settings are read from the live gCtrlInfo during both head passes, so the table must
 * not change while a frame is being built. Builders that read sample nodes hold a
 * SampleListsLocker throughout. ParseReply shares no state with the builders.
 */
#include "upload/FixedFrame.h"

#include "core/CtrlInfo.h"
#include "core/Gbk.h"
#include "core/SampleDataList.h"
#include "upload/UploadLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace FixedFrame {

namespace {

// Indexed by place. PlaceName uses an entry when that place is not filled, so places from
// kSectionCount up to 9 always show theirs.
const char *const kPlaceholders[kPlaces] = {"1*2", "1*3", "2*3", "1*4", "2*4",
                                            "3*4", "1*5", "2*5", "3*5", "4*5"};

// Float members of the record that the packets carry as floats; a value outside the int range of a
// converted member is written as the nearest float anyway.
float F(int v) { return float(v); }

// ---- values of the record, under the names the packets give them ----
// The lift mode of the packets (0, 1 or 2) is the record's height mode: mode 0 measures from the hole
// depth, any other from the first section's reference height, which is what the kind-2 head sends.
int LiftMode(const CCtrlInfo &info) { return info.m_iHeightMode; }
float PileLength(const CCtrlInfo &info) { return info.m_fHoleDepth; }
// The concrete speed is kept in km/s; the head carries m/s.
qint32 ConcreteSpeed(const CCtrlInfo &info)
{
    // 4.2 is held in a float as about 4.1999998, giving 4199.9998 here; the rounding below sends
    // 4200, where truncation would send 4199.
    const double v = double(info.m_fPileV) * 1000.0;
    // lround has no defined result for NaN or infinity, so these are sent as 0.
    if (!std::isfinite(v))
        return 0;
    return qint32(std::clamp(std::lround(v), long(INT32_MIN), long(INT32_MAX)));
}

// Compares whole texts, so "广东建筑" is not caught by the "建筑" test and the order of the tests does
// not matter.
int StandardCode(const QString &standard)
{
    if (standard == QStringLiteral("铁路"))
        return 2;
    if (standard == QStringLiteral("建筑"))
        return 3;
    if (standard == QStringLiteral("广东建筑"))
        return 7;
    return 1;   // "公路" and any other text
}

// Node `index` of a list as SampleData::GetNode finds it, without moving the list's cursors.
const SampleNode *NodeAt(const CSampleDataList *list, int index)
{
    // The result is null for a missing or empty list, so callers test it before reading a node.
    if (!list || !list->HeadNode)
        return nullptr;
    if (index <= 0)
        return list->HeadNode;
    // Only an index above SampleTotal ends here; an index equal to it goes through the walk. In a
    // null-terminated list of three nodes with SampleTotal 3, index 2 gives the third node, index
    // 3 runs off the end and gives the head, and index 4 gives CurNode.
    if (index > list->SampleTotal)
        return list->CurNode;
    const SampleNode *p = list->HeadNode;
    for (int i = 0; i < index; ++i) {
        p = p->Next;
        if (!p)
            return list->HeadNode;
    }
    return p;
}

// Lowest selected section, or -1 when none is selected; callers must check for -1 before using it
// as an index.
int FirstSelected()
{
    for (int i = 0; i < kSectionCount; ++i)
        if (gCtrlInfo.ctrlProInfo[i].bUse)
            return i;
    return -1;
}

// Takes the depth from the first selected section only, so one node has the same reference depth
// whichever section a packet is about. It takes no lock itself; the builders calling it already
// hold one.
float ReferenceDepth(CSampleDataList *const lists[5], int node)
{
    const int f = FirstSelected();
    if (f < 0 || !lists)
        return 0.0f;
    const SampleNode *n = NodeAt(lists[f], node);
    return n ? n->Depth : 0.0f;
}

// Ends a frame whose body ends at `pos`: 'F', the head again with the final length, the checksum.
int Finish(QByteArray &out, int pos, quint8 type, const CCtrlInfo &info, bool withProfiles,
           int secondLength = -1)
{
    char *buf = out.data();
    // `pos` then points at the checksum byte. In the kind-1 head the body ends at 283, so 'F'
    // lands at 283, the checksum at 284 and the total is 285.
    pos += FramePutByte(buf + pos, kEndMark);
    const int total = pos + 1;
    // Replaces the provisional length in both length fields. `withProfiles` must match the
    // builder's first PackSegment call, and the version falls back to the default whatever that
    // first call used.
    PackSegment(buf, total, type, info, withProfiles);
    // Has to come after PackSegment, which sets this field to the total, and before the checksum,
    // which covers it.
    if (secondLength >= 0)
        FramePutInt32(buf + kOffLength2, secondLength);
    // Summed last, because any byte changed afterwards would no longer match; the checksum byte
    // itself is not included.
    FramePutByte(buf + pos, SumBytes(buf, pos));
    // Cuts off what Prepare reserved beyond the frame.
    out.resize(total);
    return total;
}

// A zeroed buffer large enough for any frame of `bodyBytes` body bytes.
char *Prepare(QByteArray &out, int bodyBytes)
{
    // The extra two bytes hold the end mark and the checksum. Builders that pass a full frame
    // length minus kOffBody have already counted them and get two spare bytes, which Finish trims.
    // The returned pointer is good only until `out` is resized or reassigned.
    out = QByteArray(kOffBody + bodyBytes + 2, '\0');
    return out.data();
}

// Always advances three bytes: a longer name is cut and a shorter one is filled with zeros.
int PutName(char *pos, int place) { return FramePutText(pos, PlaceName(place), 3); }

int PutZeros(char *pos, int count)
{
    std::memset(pos, 0, size_t(count));
    return count;
}

// Translations are looked up by this context together with the source text, so changing either
// loses the catalogue entry and shows the source text.
QString Tr(const char *text) { return QCoreApplication::translate("UploadThread", text); }

} // namespace

// ---------------------------------------------------------------------------------------------------

int FramePutByte(char *pos, int value, int count)
{
    // Writes one byte whatever `count` says; a larger count only moves the caller on and leaves
    // the bytes between as they were. Values wrap to 8 bits, so 300 is stored as 44.
    pos[0] = char(value & 0xFF);
    return count;
}

// The low `count` bytes (at most `size`) of a value, least significant first.
static int PutLittleEndian(char *pos, quint64 v, int size, int count)
{
    // Shifting keeps the byte order independent of the host: 285 (0x11D) as four bytes becomes 1D
    // 01 00 00. With `count` above `size`, the extra bytes are skipped, not cleared, yet still
    // counted in the return value.
    for (int i = 0; i < count && i < size; ++i)
        pos[i] = char((v >> (8 * i)) & 0xFF);
    return count;
}

int FramePutInt16(char *pos, qint16 value, int count) { return PutLittleEndian(pos, quint16(value), 2, count); }

int FramePutInt32(char *pos, qint32 value, int count) { return PutLittleEndian(pos, quint32(value), 4, count); }

int FramePutFloat(char *pos, float value)
{
    // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and goes out as
    // 00 00 80 3F.
    qint32 bits;
    std::memcpy(&bits, &value, 4);
    return FramePutInt32(pos, bits, 4);
}

int FramePutInt64(char *pos, qint64 value, int count) { return PutLittleEndian(pos, quint64(value), 8, count); }

int FramePutDouble(char *pos, double value)
{
    qint64 bits;
    std::memcpy(&bits, &value, 8);
    return FramePutInt64(pos, bits, 8);
}

int FramePutText(char *pos, const QString &text, int width)
{
    const QByteArray bytes = ToGbk(text);
    // The width counts GBK bytes, not characters. A text that fills the width has no terminating
    // zero.
    const int n = std::min(int(bytes.size()), width);
    std::memcpy(pos, bytes.constData(), size_t(std::max(n, 0)));
    // Clears the rest of the field, so packing a shorter text over a longer one leaves no tail
    // behind.
    std::memset(pos + n, 0, size_t(width - n));
    return width;
}

quint8 SumBytes(const char *bytes, int length)
{
    unsigned sum = 0;
    // Only the low 8 bits are kept: bytes 200 and 100 add up to 300 and give 44. A length of 0 or
    // less gives 0.
    for (int i = 0; i < length; ++i)
        sum += quint8(bytes[i]);
    return quint8(sum & 0xFF);
}

// `length` still counts byte 0 although that byte is left out of the sum, so a length of 1 gives
// 0.
quint8 SumBytesFrom1(const char *bytes, int length)
{
    return length > 1 ? SumBytes(bytes + 1, length - 1) : 0;
}

// The range test comes first because it guards the array access. Builders also rely on it before
// indexing the five lists, since places run up to 9.
bool PlaceFilled(int place)
{
    return place >= 0 && place < kSectionCount && gCtrlInfo.ctrlProInfo[place].bUse;
}

QString PlaceName(int place)
{
    // An unselected section shows its placeholder even if the table holds a name for it.
    if (PlaceFilled(place))
        return gCtrlInfo.ctrlProInfo[place].name;
    return (place >= 0 && place < kPlaces) ? QString::fromLatin1(kPlaceholders[place]) : QString();
}

QString ProfileListText()
{
    // With nothing selected, ten entries of four characters fill the 40-byte field exactly. A
    // selected section with a name longer than three bytes shifts the later entries and pushes the
    // end of the list out of the field.
    static const char *const kFirst[kSectionCount] = {"1*2,", "1*3,", "2*3,", "1*4,", "2*4,"};
    QString list;
    for (int i = 0; i < kSectionCount; ++i)
        list += PlaceFilled(i) ? gCtrlInfo.ctrlProInfo[i].name + QLatin1Char(',') : QString::fromLatin1(kFirst[i]);
    for (int i = kSectionCount; i < kPlaces; ++i)
        list += QStringLiteral("***,");
    return list;
}

double OleDate(const QDateTime &moment)
{
    static const QDate kEpoch(1899, 12, 30);
    const QDate d = moment.date();
    // Uses the date and time as the moment itself shows them, without a zone conversion. Two days
    // after the epoch at 18:00 gives 2 + 0.75 = 2.75.
    const double days = double(kEpoch.daysTo(d));
    return days + double(moment.time().msecsSinceStartOfDay()) / 86400000.0;
}

int PackSegment(char *buf, int totalLength, quint8 type, const CCtrlInfo &info, bool withProfiles,
                const char *version)
{
    // Every field sits at a fixed offset, so the function can run twice on one buffer; Finish
    // depends on that.
    std::memcpy(buf + kOffMagic, "VOK", 3);
    FramePutInt32(buf + kOffLength, totalLength);
    // Equal to the total for now; Finish overwrites it for image pieces.
    FramePutInt32(buf + kOffLength2, totalLength);
    std::memcpy(buf + kOffVersion, version, 3);
    FramePutByte(buf + kOffType, type);
    FramePutText(buf + kOffInstId, info.m_strInstID, kInstIdWidth);
    FramePutText(buf + kOffSerial, info.m_strSerial, kSerialWidth);
    FramePutText(buf + kOffHole, info.m_strHoleName, kHoleWidth);
    UP_TRACE() << "UploadThread::PackSegment        info.pile = " << info.m_strHoleName;
    if (!withProfiles)
        return kOffProfiles;
    FramePutText(buf + kOffProfiles, ProfileListText(), kProfilesWidth);
    return kOffBody;
}

int PackHead(QByteArray &out, int kind, const CCtrlInfo &info, CSampleDataList *const lists[5])
{
    switch (kind) {
    case 1: return PackHeadBase(out, info, lists);
    case 2: return PackHeadKind2(out, info, lists);
    case 3: return PackHeadKind3(out, info, lists);
    default: out.clear(); return -1;
    }
}

// The frame head and the first three body bytes of a file head of the given kind.
static int HeadStart(char *buf, int provisionalLength, const CCtrlInfo &info, int kind)
{
    // The length given here is only a placeholder until Finish repacks the head.
    int p = PackSegment(buf, provisionalLength, kTypeHead, info, true);
    p += FramePutByte(buf + p, 0);
    // Modes 0, 1 and 2 go out as 20, 21 and 22.
    p += FramePutByte(buf + p, LiftMode(info) + 20);
    p += FramePutByte(buf + p, kind);
    return p;
}

int PackHeadBase(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5])
{
    Q_UNUSED(lists);
    char *buf = Prepare(out, kHeadKind1Length - kOffBody);
    // From here the order of the statements is the layout: adding, removing or resizing one put
    // moves every field after it.
    int p = HeadStart(buf, 105, info, 1);
    p += FramePutByte(buf + p, StandardCode(info.m_strStandard));

    const QFileInfo textFile(info.m_strDataFile2);
    // Without an existing data file the current time is used, so building the same head twice can
    // then give different bytes.
    const QDateTime fileMoment = (!info.m_strDataFile2.isEmpty() && textFile.exists())
                                     ? textFile.lastModified() : QDateTime::currentDateTime();
    const double fileDate = OleDate(fileMoment);
    // A date text without a time is that day at midnight; one with a time (or one that does not read
    // as a date) repeats the value before it.
    auto dateAfter = [](double before) {
        const QString text = gCtrlInfo.m_strTestDate;
        if (text.contains(QLatin1Char(' ')))
            return before;
        const QDateTime m = QDateTime::fromString(text + QStringLiteral(" 00:00:00"),
                                                  QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return m.isValid() ? OleDate(m) : before;
    };
    // Both calls read the same date text. A plain valid date makes test and casting date that
    // midnight; otherwise both equal the file date.
    const double testDate = dateAfter(fileDate);
    const double castDate = dateAfter(testDate);
    p += FramePutDouble(buf + p, fileDate);
    p += FramePutDouble(buf + p, testDate);
    p += FramePutDouble(buf + p, castDate);
    p += FramePutText(buf + p, info.m_lastName, kFileNameWidth);
    p += FramePutFloat(buf + p, F(info.m_iHoleDiameter));
    p += FramePutFloat(buf + p, info.m_fHoleDepth);
    p += FramePutFloat(buf + p, F(info.m_iStep));
    p += FramePutInt32(buf + p, info.m_iPipeNum);
    p += FramePutInt32(buf + p, info.m_iSectionNum);
    p += FramePutFloat(buf + p, info.m_fInterval);
    p += FramePutInt32(buf + p, info.m_iWaveLen);
    p += FramePutFloat(buf + p, info.m_fLongitude);
    p += FramePutFloat(buf + p, info.m_fLatitude);
    p += FramePutByte(buf + p, info.m_bWaveOption ? 1 : 0);
    // Truncated toward zero to 16 bits, low byte.
    const float mud = info.m_fWaveOption;
    // Converting a float outside the 16-bit range is undefined, so such values and NaN become 0.
    // 300.7 becomes 300 and is sent as its low byte 44; -1.5 becomes -1 and is sent as 0xFF.
    const qint16 mud16 = (std::isfinite(mud) && std::fabs(mud) < 32768.0f) ? qint16(mud) : 0;
    p += FramePutByte(buf + p, mud16);
    p += FramePutInt32(buf + p, ConcreteSpeed(info));
    p += FramePutFloat(buf + p, F(info.m_iPileW));
    p += FramePutFloat(buf + p, F(info.m_iPipeD));
    p += FramePutFloat(buf + p, F(info.m_iSensorD));
    p += FramePutInt32(buf + p, info.m_iOffsetAngle);
    p += FramePutFloat(buf + p, info.wheelD);
    p += FramePutFloat(buf + p, info.m_fCableD);
    p += PutZeros(buf + p, 10);

    UP_TRACE() << "PackHeadBase文件创建日期（" << fileMoment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << "）!";
    UP_TRACE() << "PackHeadBase文件名（" + info.m_lastName + "）!";
    return Finish(out, p, kTypeHead, info, true);
}

int PackHeadKind2(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5])
{
    Q_UNUSED(lists);
    char *buf = Prepare(out, kHeadKind2Length - kOffBody);
    int p = HeadStart(buf, 355, info, 2);
    // Each place takes 3 + 32 = 35 bytes, filled or not, so all ten records keep fixed offsets
    // from 122 to 471.
    for (int place = 0; place < kPlaces; ++place) {
        p += PutName(buf + p, place);
        if (!PlaceFilled(place)) {
            p += PutZeros(buf + p, 32);
            continue;
        }
        const CtrlProInfo &s = gCtrlInfo.ctrlProInfo[place];
        // In mode 0 every filled place repeats the hole depth of the record; otherwise each sends
        // its own baseHeight from the live table.
        p += FramePutFloat(buf + p, LiftMode(info) != 0 ? s.baseHeight : PileLength(info));
        p += FramePutFloat(buf + p, F(s.sensorOffset));
        p += FramePutFloat(buf + p, F(s.diameter));
        p += FramePutFloat(buf + p, F(s.gain));
        // The per-section parameter of the platform has no counterpart in this instrument.
        p += FramePutInt32(buf + p, 0);
        p += FramePutFloat(buf + p, s.delay);
        p += FramePutFloat(buf + p, s.lowCut);
        p += FramePutFloat(buf + p, s.highCut);
    }
    p += PutZeros(buf + p, 10);
    return Finish(out, p, kTypeHead, info, true);
}

int PackHeadKind3(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5])
{
    Q_UNUSED(lists);
    char *buf = Prepare(out, kHeadKind3Length - kOffBody);
    // Does not go through HeadStart, so the bytes at 119 to 121 stay 0 and carry neither lift mode
    // nor kind.
    PackSegment(buf, 237, kTypeHead, info, true);
    FramePutInt32(buf + 219, 0);
    // The body is not appended step by step, so its end is given directly: 235 for 'F' and 236 for
    // the checksum.
    return Finish(out, kHeadKind3Length - 2, kTypeHead, info, true);
}

int PackDataTable(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5], int node)
{
    // Must stay in scope until the frame is finished, as NodeAt and ReferenceDepth follow node
    // pointers without locking.
    SampleListsLocker lock;
    // Reserves for ten filled records of 27 bytes; Finish cuts the frame to its real size.
    char *buf = Prepare(out, 1 + 4 + 4 + kPlaces * 27 + 10);
    int p = PackSegment(buf, 237, kTypeRecord, info, true);
    p += FramePutByte(buf + p, 1);
    // Nodes count from 0 in the code and from 1 in the packet.
    p += FramePutInt32(buf + p, node + 1);
    p += FramePutFloat(buf + p, ReferenceDepth(lists, node));
    for (int place = 0; place < kPlaces; ++place) {
        p += PutName(buf + p, place);
        if (!PlaceFilled(place)) {
            // A placeholder record is 3 + 20 = 23 bytes against 27 for a filled one, so later
            // records shift with the selection. Two filled places give 370 + 2 x 4 = 378 bytes.
            p += PutZeros(buf + p, 20);
            continue;
        }
        const CtrlProInfo &s = gCtrlInfo.ctrlProInfo[place];
        const SampleNode *n = lists ? NodeAt(lists[place], node) : nullptr;
        float arrival = 0.0f;
        // A ZeroTime of exactly -1 leaves the arrival at 0. Otherwise index 99 with interval 0.5
        // and ZeroTime 2 gives 100 x 0.5 + 2 = 52.
        if (n && n->ZeroTime != -1.0f)
            arrival = float(n->ArrivalIndex + 1) * info.m_fInterval + n->ZeroTime;
        // Divided by 1000 here and in the wave record, while the kind-2 head sends the same
        // diameter undivided.
        p += FramePutFloat(buf + p, float(s.diameter) / 1000.0f);
        p += FramePutFloat(buf + p, arrival);
        p += FramePutFloat(buf + p, 1.0f);
        p += PutZeros(buf + p, 12);
    }
    p += PutZeros(buf + p, 10);
    return Finish(out, p, kTypeRecord, info, true);
}

int WavePiecesPerSection(int samplesPerWave) { return samplesPerWave == 1024 ? 8 : 4; }

int PackWaveData(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5], int node,
                 int section, int piece)
{
    // Covers the node's sample buffer as well, which is read down to the last loop of the body.
    SampleListsLocker lock;
    char *buf = Prepare(out, kWaveFilledLength - kOffBody);
    int p = PackSegment(buf, 355, kTypeRecord, info, true);
    p += FramePutByte(buf + p, 2);
    p += FramePutInt32(buf + p, piece + 1);
    // The wave length comes from the live gCtrlInfo, not from `info`.
    const int k = WavePiecesPerSection(gCtrlInfo.m_iWaveLen);
    // Numbers run through all five sections of a node, selected or not, so skipped sections leave
    // gaps. With k = 8, node 2, section 1 and piece 3 the number is 8 x (1 + 10) + 3 + 1 = 92.
    p += FramePutInt32(buf + p, k * (section + 5 * node) + piece + 1);
    p += FramePutFloat(buf + p, ReferenceDepth(lists, node));
    p += PutName(buf + p, section);
    if (!PlaceFilled(section)) {
        // Four bytes shorter than the filled branch, which writes six 4-byte values before the
        // samples; hence 423 bytes in all instead of 427.
        p += PutZeros(buf + p, 20 + 2 * kSamplesPerWavePiece);
    } else {
        const CtrlProInfo &s = gCtrlInfo.ctrlProInfo[section];
        const CSampleDataList *list = lists ? lists[section] : nullptr;
        const SampleNode *n = NodeAt(list, node);
        p += FramePutFloat(buf + p, float(s.diameter) / 1000.0f);
        // The section's own depth at this node, which can differ from the reference depth written
        // above.
        p += FramePutFloat(buf + p, n ? n->Depth : 0.0f);
        p += FramePutInt32(buf + p, s.gain);
        p += FramePutFloat(buf + p, n ? n->ZeroTime : 0.0f);
        p += FramePutInt32(buf + p, n ? n->ArrivalIndex : 0);
        p += FramePutInt32(buf + p, n ? n->PeakIndex : 0);
        // Samples past the wave, past the node's buffer or past 1023 are sent as 0.
        const int perWave = std::min(gCtrlInfo.m_iWaveLen, 1024);
        // The smallest limit wins, and a missing node or list gives 0, which makes every sample 0
        // without touching SamData.
        const int have = (n && list) ? SampleNodeCapacity(n, std::min(perWave, int(list->SampleLen))) : 0;
        for (int i = 0; i < kSamplesPerWavePiece; ++i) {
            // Piece 3 covers samples 384 to 511; if `have` is 500, the last twelve are sent as 0.
            // A piece wholly past the wave still yields a full-size frame.
            const long pos = long(piece) * kSamplesPerWavePiece + i;
            const qint16 v = (piece >= 0 && pos < have) ? qint16(n->SamData[pos]) : qint16(0);
            p += FramePutInt16(buf + p, v);
        }
    }
    p += PutZeros(buf + p, 10);
    return Finish(out, p, kTypeRecord, info, true);
}

int PackCriterionDefect(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5], int group)
{
    SampleListsLocker lock;
    char *buf = Prepare(out, kCriterionLength - kOffBody);
    int p = PackSegment(buf, 237, kTypeRecord, info, true);
    p += FramePutByte(buf + p, 7);
    p += FramePutInt32(buf + p, group + 1);
    for (int j = 0; j < 5; ++j) {
        // Group 0 covers places 0 to 4 and group 1 places 5 to 9. No place of group 1 can be
        // filled, so its records are all zeros while the frame keeps its 306 bytes.
        const int place = group * 5 + j;
        const CSampleDataList *list = (lists && PlaceFilled(place)) ? lists[place] : nullptr;
        // PlaceFilled has to be asked before lists[place] is read, because `place` can pass the
        // end of the five lists.
        if (!list) {
            p += PutZeros(buf + p, 34);
            continue;
        }
        // The record carries no section name; its position alone tells which place it belongs to.
        // The fields add up to the 34 bytes of the empty record, which keeps those positions
        // fixed.
        p += FramePutInt32(buf + p, 0);
        p += FramePutFloat(buf + p, list->SpeedCritical2 / 1000000.0f);
        p += FramePutInt32(buf + p, 0);
        p += FramePutInt32(buf + p, 0);
        p += FramePutByte(buf + p, 0);
        p += FramePutByte(buf + p, 0);
        p += FramePutInt32(buf + p, 0);
        p += FramePutInt32(buf + p, 0);
        p += FramePutFloat(buf + p, list->AmpCritical2);
        p += FramePutInt32(buf + p, 0);
    }
    p += PutZeros(buf + p, 10);
    return Finish(out, p, kTypeRecord, info, true);
}

int PackEndData(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5])
{
    SampleListsLocker lock;
    char *buf = Prepare(out, kEndLength - kOffBody);
    int p = PackSegment(buf, 105, kTypeEnd, info, true);
    p += FramePutByte(buf + p, 0);
    p += FramePutInt32(buf + p, 1);
    p += FramePutInt32(buf + p, 0);
    p += FramePutInt32(buf + p, 0);
    const int f = FirstSelected();
    const CSampleDataList *list = (f >= 0 && lists) ? lists[f] : nullptr;
    // Depth of the first node of the first selected section, or 0 when nothing is selected or that
    // list holds no samples.
    p += FramePutFloat(buf + p, (list && list->SampleTotal >= 1 && list->HeadNode) ? list->HeadNode->Depth : 0.0f);
    std::memcpy(buf + p, "***", 3);
    p += 3;
    p += PutZeros(buf + p, 20);
    return Finish(out, p, kTypeEnd, info, true);
}

int PackImagePiece(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5],
                   int section, const QByteArray &picture, int pieceSize, int pieceLength, int piece)
{
    Q_UNUSED(lists);
    // Widened before multiplying so that a high piece number cannot overflow int.
    const qint64 start = qint64(piece) * pieceSize;
    // A start exactly at the picture's end is accepted and gives a frame with no picture bytes.
    // The section test protects the name lookup below.
    if (section < 0 || section >= kSectionCount || piece < 0 || pieceSize <= 0 || pieceLength < 0
        || start > picture.size()) {
        out.clear();
        return -1;
    }
    // A 1000-byte picture in steps of 388 has its third piece start at 776 and carry 224 bytes,
    // making a frame of 94 + 224 = 318.
    const int m = int(std::min<qint64>(pieceLength, picture.size() - start));
    // `picture` must not be the same object as `out`, which is replaced here before the picture
    // bytes are copied.
    out = QByteArray(kImagePieceOverhead + m, '\0');
    char *buf = out.data();
    int p = PackSegment(buf, 105, kTypeImagePiece, info, false);
    p += FramePutByte(buf + p, 0);
    // Takes the table name directly, so an unselected section sends its name and not a
    // placeholder.
    p += FramePutText(buf + p, gCtrlInfo.ctrlProInfo[section].name, 3);
    p += PutZeros(buf + p, 5);
    p += FramePutInt32(buf + p, piece + 1);
    std::memcpy(buf + p, picture.constData() + start, size_t(m));
    p += m;
    // `withProfiles` must be false again: repacking with the list would write 40 bytes over the
    // body, which starts at 79. `m` becomes the second length field.
    return Finish(out, p, kTypeImagePiece, info, false, m);
}

// ---------------------------------------------------------------------------------------------------

ReplyVerdict ParseReply(const char *reply, int length, int packetKind)
{
    // `text` is passed on only when `shown` is true; for the other rows it merely documents the
    // code.
    struct Code {
        const char *code;
        int result;
        const char *text;
        bool shown;
    };
    // Accepted covers more than the plain success code: a duplicate packet (e09) and absent data
    // (e11 to e13) also let the upload go on, while e01 and e08 ask for the packet again.
    static const Code kCodes[] = {
        {"VOKsok", ReplyAccepted, "数据包正常！", false},
        {"VOKe01", ReplySendAgain, "CRC效验失败！", true},
        {"VOKe02", ReplyStop, "包头错误！", true},
        {"VOKe03", ReplyStop, "设备不存在！", true},
        {"VOKe04", ReplyRenameHole, "流水号不存在或已存在该桩号的文件！", true},
        {"VOKe05", ReplyStop, "数据格式错误！", true},
        {"VOKe06", ReplyStop, "协议版本异常！", true},
        {"VOKe07", ReplyStop, "未找到对应文件(静载)！", true},
        {"VOKe08", ReplySendAgain, "有字段为空！", true},
        {"VOKe09", ReplyAccepted, "收到重复数据包！", false},
        {"VOKe10", ReplyStop, "设备正在被使用！", true},
        {"VOKe11", ReplyAccepted, "表格数据不存在！", false},
        {"VOKe12", ReplyAccepted, "表格数据存在，测点数据不存在！", false},
        {"VOKe13", ReplyAccepted, "分析数据不存在！", false},
        {"VOKe66", ReplyStop, "数据包异常(程序报错)！", true},
        {"VOKe00", ReplyStop, "未知异常！", true},
    };
    // `packetKind` appears only in this trace and has no influence on the verdict.
    UP_TRACE() << QStringLiteral("解析回包中（回包长度len=%1;packType=%2）!").arg(length).arg(packetKind);
    ReplyVerdict v;
    if (!reply || length <= 0) {
        v.result = ReplySendAgain;
    } else if (length == kShortReplyLength) {
        // memcmp is needed because the fifth byte compared is zero, where a string comparison
        // would stop. Byte 5 then selects the verdict, and any value other than 0x10 and 0x20
        // means accepted.
        if (std::memcmp(reply, "VOK\x10\x00", 5) != 0) {
            v.result = ReplySendAgain;
        } else if (quint8(reply[5]) == 0x10) {
            v.result = ReplyStop;
            v.text = Tr("蓝牙连接出错，请检查蓝牙连接！");
        } else if (quint8(reply[5]) == 0x20) {
            v.result = ReplyStop;
            v.text = Tr("网络连接出错，请检查网络连接！");
        } else {
            v.result = ReplyAccepted;
        }
    } else if (length % kReplyRecordLength == 0) {
        // The code ends at six characters or at the first zero byte.
        const char *c = reply + kReplyCodeOffset;
        // Only the first 32-byte record is read, even when the reply holds several. The search is
        // limited to offsets 15 to 20, so a code without a zero byte is cut at six characters.
        const int n = int(std::find(c, c + kReplyCodeWidth, '\0') - c);
        const QByteArray code(c, n);
        // Stands when no table row matches: an unknown code stops the upload with a general
        // message.
        v.result = ReplyStop;
        v.text = Tr("数据包异常！");
        for (const Code &k : kCodes) {
            if (code == k.code) {
                v.result = k.result;
                v.text = k.shown ? Tr(k.text) : QString();
                break;
            }
        }
    } else {
        // A length that is neither 9 nor a multiple of 32 is no complete reply, so the packet is
        // to be sent again without a message.
        v.result = ReplySendAgain;
    }
    UP_TRACE() << QStringLiteral("backValue=%1.............。。。").arg(v.result);
    return v;
}

} // namespace FixedFrame

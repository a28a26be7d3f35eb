#pragma once
// Fixed-frame packets for the upload platform behind the field data terminal, and the platform's
// replies. Every packet shares one frame (little-endian throughout):
//
//   offset  size  content
//   0       3     "VOK"
//   3       4     total length of the frame, checksum included (int32)
//   7       4     the total length again; in the image piece the number of picture bytes instead
//   11      3     protocol version "002"
//   14      1     packet type: 11 file head, 12 record, 14 end, 175 image piece
//   15      24    instrument number (fixed-width GBK text)
//   39      24    serial number
//   63      16    hole number
//   79      40    profile list (types 11, 12, 14; the image piece has none and its body starts at 79)
//   119     n     body
//   119+n   1     'F'
//   120+n   1     low 8 bits of the sum of every byte before it
//
// Fixed-width texts hold the GBK bytes of the text, cut at the width (a character may be split) or
// filled with zero bytes. The bodies, by builder:
//
//   head kind 1 (285 bytes)  119 0 | 120 lift mode + 20 | 121 1 | 122 testing-code number |
//                            123 file date | 131 test date | 139 casting date (doubles, OLE dates) |
//                            147 file name (60) | 207 hole diameter f | 211 hole depth f |
//                            215 move step f | 219 pipes i | 223 shown sections i |
//                            227 sample interval f | 231 samples per wave i | 235 longitude f |
//                            239 latitude f | 243 wave enhancement b | 244 mud compensation b |
//                            245 concrete speed m/s i | 249 pile width f | 253 pipe diameter f |
//                            257 sensor diameter f | 261 pipe offset angle i | 265 pulley f |
//                            269 cable f | 273 ten zeros
//   head kind 2 (484)        119 0 | 120 lift mode + 20 | 121 2 | 122 ten 35-byte section records |
//                            472 ten zeros
//   head kind 3 (237)        zeros, int32 0 at 219
//   data table (370 + 4 x filled places)
//                            119 1 | 120 point a + 1 | 124 reference depth | ten section records
//                            (27 bytes filled, 23 placeholder) | ten zeros
//   wave record (427 / 423)  119 2 | 120 piece b + 1 | 124 packet number | 128 reference depth |
//                            132 one record (283 filled, 279 placeholder) | ten zeros
//   criterion (306)          119 7 | 120 group + 1 | 124 five 34-byte records | 294 ten zeros
//   end (161)                119 0 | 120 1 | 124 0 | 128 0 | 132 reference depth | 136 "***" |
//                            139 five int32 zeros
//   image piece (94 + m)     79 0 | 80 section name (3) | 83 five zeros | 88 piece i + 1 |
//                            92 m picture bytes
//
// The three identification texts and the values of a body come from the record handed to the
// builder; the section table (names, selected flags, settings) and the test date always come from
// the live gCtrlInfo, and the waves from the five section lists handed in (gSampleData).
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class CCtrlInfo;
class QDateTime;
class CSampleDataList;

namespace FixedFrame {

constexpr int kOffMagic = 0;
constexpr int kOffLength = 3;
constexpr int kOffLength2 = 7;
constexpr int kOffVersion = 11;
constexpr int kOffType = 14;
constexpr int kOffInstId = 15;
constexpr int kOffSerial = 39;
constexpr int kOffHole = 63;
constexpr int kOffProfiles = 79;
constexpr int kOffBody = 119;        // with the profile list
constexpr int kOffBodyNoList = 79;   // the image piece

constexpr int kInstIdWidth = 24;
constexpr int kSerialWidth = 24;
constexpr int kHoleWidth = 16;
constexpr int kProfilesWidth = 40;
constexpr int kFileNameWidth = 60;
constexpr int kPlaces = 10;

constexpr quint8 kTypeHead = 11;
constexpr quint8 kTypeRecord = 12;
constexpr quint8 kTypeEnd = 14;
constexpr quint8 kTypeImagePiece = 175;
constexpr char kEndMark = 'F';

constexpr int kHeadKind1Length = 285;
constexpr int kHeadKind2Length = 484;
constexpr int kHeadKind3Length = 237;
constexpr int kWaveFilledLength = 427;
constexpr int kWavePlaceholderLength = 423;
constexpr int kCriterionLength = 306;
constexpr int kEndLength = 161;
constexpr int kImagePieceOverhead = 94;
constexpr int kImagePieceSize = 388;
constexpr int kSamplesPerWavePiece = 128;
// The largest packet (the kind-2 file head).
constexpr int kMaxPacketLength = kHeadKind2Length;

// ---- frame helpers: each writes at pos and returns the bytes written ----
int FramePutByte(char *pos, int value, int count = 1);
int FramePutInt16(char *pos, qint16 value, int count = 2);
int FramePutInt32(char *pos, qint32 value, int count = 4);
int FramePutFloat(char *pos, float value);
int FramePutDouble(char *pos, double value);
int FramePutInt64(char *pos, qint64 value, int count = 8);
int FramePutText(char *pos, const QString &text, int width);
quint8 SumBytes(const char *bytes, int length);
quint8 SumBytesFrom1(const char *bytes, int length);

// The profile list text (before it is cut to 40 bytes), from the live section table.
QString ProfileListText();
// Name of profile place 0..9: the section's name when the place is filled, else its placeholder.
QString PlaceName(int place);
bool PlaceFilled(int place);
// OLE Automation date of a moment: days since 1899-12-30 plus the fraction of the day.
double OleDate(const QDateTime &moment);

// Writes offsets 0..78 and, with withProfiles, the list at 79..118; returns 79 or 119.
int PackSegment(char *buf, int totalLength, quint8 type, const CCtrlInfo &info, bool withProfiles,
                const char *version = "002");

// ---- builders: each fills `out` with one frame and returns its total length ----
// kind 1, 2 or 3; any other kind leaves out empty and returns -1.
int PackHead(QByteArray &out, int kind, const CCtrlInfo &info, CSampleDataList *const lists[5]);
int PackHeadBase(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5]);
int PackHeadKind2(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5]);
int PackHeadKind3(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5]);
int PackDataTable(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5], int node);
int PackWaveData(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5], int node,
                 int section, int piece);
int PackCriterionDefect(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5],
                        int group);
int PackEndData(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5]);
// Piece `piece` of `picture`: pieceLength bytes from piece x pieceSize (cut at the picture's end).
// -1 (out empty) for a section outside 0..4 or a piece that starts past the picture.
int PackImagePiece(QByteArray &out, const CCtrlInfo &info, CSampleDataList *const lists[5],
                   int section, const QByteArray &picture, int pieceSize, int pieceLength, int piece);

// Packet numbers per node and section of the wave records: 8 pieces of 128 samples for 1024-sample
// waves, else 4.
int WavePiecesPerSection(int samplesPerWave);

// ---- replies ----
enum ReplyResult { ReplyStop = 0, ReplyAccepted = 1, ReplySendAgain = 2, ReplyRenameHole = 3 };
constexpr int kShortReplyLength = 9;
constexpr int kReplyRecordLength = 32;
constexpr int kReplyCodeOffset = 15;
constexpr int kReplyCodeWidth = 6;
constexpr int kReplyEndMarkOffset = 30;

struct ReplyVerdict {
    int result = ReplySendAgain;
    QString text;       // what the operator is told; empty when nothing is shown
};
// Reads one reply of the terminal or the platform; every byte sequence maps to one result.
ReplyVerdict ParseReply(const char *reply, int length, int packetKind);

} // namespace FixedFrame

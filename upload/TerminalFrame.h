#pragma once
// Command frames to the field data terminal (little-endian, GBK texts cut or zero-filled):
//
//   offset  size  content
//   0       3     "VOK"
//   3       1     0x68
//   4       1     L
//   5       1     L again
//   6       1     0x68
//   7       1     command
//   8       1     0x00
//   9       L-3   command data
//   L+6     1     0x00
//   L+7     1     8-bit sum of the bytes 4 .. L+6
//   L+8     1     0x16                                   (L + 9 bytes in all)
//
//   0x51 test information, L 106:  9 "002VOK-QN5L" (20) | 29 instrument number (20) | 49 serial number (20) |
//                                  69 project name (20) | 89 pile number (20) | 109 transfer flag |
//                                  110 second argument | 111 request kind (1 GPS, 2 photo)
//   0x52 upload address, L 53:     9 "a.b.c.d" (40) | 49 port as decimal text (10)
//   0x53 text, L 103:              9 text (100)
//
// The terminal's short answer: more than 7 bytes, byte 3 0x10, byte 4 0x00, byte 5 the answer code.
#include <QByteArray>
#include <QString>

class CCtrlInfo;

namespace TerminalFrame {

constexpr quint8 kCmdTestInfo = 0x51;
constexpr quint8 kCmdAddress = 0x52;
constexpr quint8 kCmdText = 0x53;
constexpr int kTestInfoL = 106;
constexpr int kAddressL = 53;
constexpr int kTextL = 103;

// A frame of the command with its data (cut or zero-filled to L - 3 bytes).
QByteArray Pack(quint8 command, int L, const QByteArray &data);
// 0 when the send type is 0 or 2, the link state 1 and the open-file upload on; else 1.
int TransferFlag(const CCtrlInfo &info);
QByteArray PackBTInfo(const CCtrlInfo &info, int requestKind, int second);
QByteArray PackAddrInfo(const CCtrlInfo &info);
QByteArray PackTextInfo(const QString &text);
// "VOK", 0x10, the byte, 0x00, 0x00, the sum of bytes 4 to 6, 0x16.
QByteArray PackAck(quint8 byte);
// The answer code of a short answer, or -1 when the answer is not one.
int ShortAnswerCode(const char *reply, int length);

} // namespace TerminalFrame

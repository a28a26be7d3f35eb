/*
 * Builds the terminal's command frames and acknowledgements as byte arrays and reads the code out
 * of its short answer; nothing is sent from here. The command functions lay out fields of fixed
 * width and hand them to Pack, which adds head, checksum and end byte.
 */
#include "upload/TerminalFrame.h"

#include "core/CtrlInfo.h"
#include "core/Gbk.h"
#include "upload/UploadLog.h"

namespace TerminalFrame {

namespace {

QByteArray Field(const QByteArray &bytes, int width)
{
    // The width counts bytes, and a text that fills it gets no closing zero.
    QByteArray f = bytes.left(width);
    f.append(QByteArray(width - f.size(), '\0'));
    return f;
}

QByteArray Text(const QString &text, int width) { return Field(ToGbk(text), width); }

} // namespace

QByteArray Pack(quint8 command, int L, const QByteArray &data)
{
    QByteArray f("VOK");
    f.append(char(0x68)).append(char(L)).append(char(L)).append(char(0x68));
    f.append(char(command)).append('\0');
    f.append(Field(data, L - 3));
    f.append('\0');
    unsigned sum = 0;
    // For L = 106 the frame holds 113 bytes here, so the sum runs from the first L byte to the
    // last one stored. L goes out as one byte and must stay within 3..255.
    for (int i = 4; i <= L + 6; ++i)
        sum += quint8(f[i]);
    f.append(char(sum & 0xFF)).append(char(0x16));
    return f;
}

int TransferFlag(const CCtrlInfo &info)
{
    const bool direct = info.m_iSendType == CCtrlInfo::kSendSerial || info.m_iSendType == CCtrlInfo::kSendTcp;
    return (direct && info.m_iLinkState == 1 && info.isUploadInOpenFile) ? 0 : 1;
}

QByteArray PackBTInfo(const CCtrlInfo &info, int requestKind, int second)
{
    // Five texts of 20 bytes and three single bytes make 103 = kTestInfoL - 3; their order fixes
    // the offsets.
    QByteArray d;
    d += Field("002VOK-QN5L", 20);
    d += Text(info.m_strInstID, 20);
    d += Text(info.m_strSerial, 20);
    d += Text(info.m_strProject, 20);
    d += Text(info.m_strHoleName, 20);
    d.append(char(TransferFlag(info))).append(char(second)).append(char(requestKind));
    UP_TRACE() << QStringLiteral("CLineState::PackBTInfo    run--isUploadInOpenFile=%1...chrType=%2..........")
                      .arg(info.isUploadInOpenFile).arg(requestKind);
    return Pack(kCmdTestInfo, kTestInfoL, d);
}

QByteArray PackAddrInfo(const CCtrlInfo &info)
{
    const unsigned char *ip = info.m_ucServerIP;
    QByteArray d = Field(QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]).toLatin1(), 40);
    d += Field(QByteArray::number(info.m_iServerPort), 10);
    return Pack(kCmdAddress, kAddressL, d);
}

QByteArray PackTextInfo(const QString &text) { return Pack(kCmdText, kTextL, Text(text, 100)); }

QByteArray PackAck(quint8 byte)
{
    QByteArray f("VOK");
    f.append(char(0x10)).append(char(byte)).append('\0').append('\0');
    // Bytes 5 and 6 are zero, so the sum equals the byte itself.
    f.append(char((quint8(f[4]) + quint8(f[5]) + quint8(f[6])) & 0xFF)).append(char(0x16));
    return f;
}

int ShortAnswerCode(const char *reply, int length)
{
    // The length test comes first because it guards the reads of bytes 3 to 5.
    if (!reply || length <= 7 || quint8(reply[3]) != 0x10 || reply[4] != 0)
        return -1;
    return quint8(reply[5]);
}

} // namespace TerminalFrame

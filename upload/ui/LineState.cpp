/*
 * Builds command frames, sends them to the terminal and turns each reply into a small result for
 * the caller. The sending methods share one path: a settings check where settings matter,
 * OpenLink, a Pack method into a local buffer, then Exchange. OpenLink comes before the packing
 * because it settles whether a terminal is involved: a send type that is neither TCP nor serial
 * ends as success with nothing sent. The settings are read from the shared gCtrlInfo, and the
 * serial object is the global myCom.
 */
#include "upload/ui/LineState.h"

#include "core/CtrlInfo.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogRunner.h"
#include "upload/FixedFrame.h"
#include "upload/SerialCom.h"
#include "upload/TerminalFrame.h"
#include "upload/TerminalLink.h"
#include "upload/UploadLog.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// The answer buffer of a command, as the terminal's answers need.
constexpr int kReplyBuffer = 512;

// The class is no QObject and has no tr() of its own, so the translation context is named by hand.
QString Tr(const char *text) { return QCoreApplication::translate("CLineState", text); }

void Trace(const QString &text)
{
    UP_TRACE() << "---begin-----------------------";
    UP_TRACE() << text;
}

// There is no length check, so the caller's buffer must hold the whole frame. The bytes are binary
// and get no closing zero: the returned count is the only measure of the length.
int Copy(char *buf, const QByteArray &frame)
{
    std::memcpy(buf, frame.constData(), size_t(frame.size()));
    return int(frame.size());
}

// The frame of the table with another command byte (its sum follows).
QByteArray WithCommand(const QByteArray &frame, int command, int L)
{
    // Byte 7 of a frame is its command. When it already matches, the sum still holds and the frame
    // can go out unchanged.
    if (quint8(frame[7]) == quint8(command))
        return frame;
    // The payload starts at byte 9 and L counts three bytes more than it: with L = 10, bytes 9 to
    // 15 are carried over. Changing byte 7 in place would leave the old sum behind.
    return TerminalFrame::Pack(quint8(command), L, frame.mid(9, L - 3));
}

} // namespace

void CLineState::Show(const QString &text, QWidget *parent)
{
    CDlgMsgBox box(text, false, parent);
    DialogRunner::exec(&box);
}

bool CLineState::CheckSetInfo(int kind, QWidget *parent)
{
    if (kind < 0 || kind > 2)
        return true;
    // Shows the fault and yields false, so a check stops at the first fault and the operator sees
    // one box at a time.
    auto fail = [&](const QString &text, bool trace) {
        if (trace)
            Trace(text);
        Show(text, parent);
        return false;
    };
    if (kind == 0 || kind == 1) {
        if (gCtrlInfo.m_strInstID.isEmpty())
            return fail(Tr("请输入设备编号！"), true);
        if (gCtrlInfo.m_strSerial.isEmpty())
            return fail(Tr("请输入流水号！"), true);
        // Kind 0 goes on to the address checks below; kind 2 starts there.
        if (kind == 1)
            return true;
    }
    if (gCtrlInfo.m_strServerName.isEmpty())
        return fail(Tr("传输选择设置异常，请重新设置！"), false);
    const unsigned char *ip = gCtrlInfo.m_ucServerIP;
    if (ip[0] == 0 && ip[1] == 0 && ip[2] == 0 && ip[3] == 0)
        return fail(Tr("输入的IP地址异常，请重新输入！"), true);
    if (gCtrlInfo.m_iServerPort < 1 || gCtrlInfo.m_iServerPort > 65535)
        return fail(Tr("输入的端口号异常，请重新输入！"), true);
    return true;
}

CLineState::LinkResult CLineState::OpenLink(QWidget *messageParent)
{
    const int type = gCtrlInfo.m_iSendType;
    if (type == CCtrlInfo::kSendTcp) {
        if (!TerminalLink::Link(gCtrlInfo.m_strTermIP, gCtrlInfo.m_iTermPort)) {
            Show(Tr("与客户端服务程序通讯失败！"), messageParent);
            return LinkFailed;
        }
        return LinkReady;
    }
    if (type == CCtrlInfo::kSendSerial) {
        // Ready here promises no answer: Exchange sends over TCP alone and returns -1 for serial.
        if (myCom)
            return LinkReady;
        // Made once and never opened: later serial commands end in the communication error.
        myCom = new CSerialCom;
        UP_TRACE() << "myCom->OpenPort(/dev/ttyS2)!";
        Trace(Tr("打开串口失败，当前串口不存在或者已被占用！"));
        return LinkFailed;
    }
    return NoTerminal;
}

int CLineState::Exchange(const QByteArray &frame, QByteArray &reply)
{
    reply.clear();
    // The link's owner runs this exchange after any of the uploader's that came first: the two never
    // mix on the connection, so the uploader goes on meanwhile.
    int result = 0;
    // For another send type result stays 0 and ends as -1 below, just like a failed exchange.
    if (gCtrlInfo.m_iSendType == CCtrlInfo::kSendTcp)
        result = TerminalLink::Exchange(frame, reply, kReplyBuffer, 5000);
    if (result != 1) {
        // Pending events run before the failure is returned, so other slots may be called in the
        // middle of the caller's command.
        QCoreApplication::processEvents();
        return -1;
    }
    // A negative code means the reply is no short answer, which gives 1. Code 1 gives 0 and code 6
    // gives 2; the code itself is not returned, so a caller that needs it reads reply again.
    const int code = TerminalFrame::ShortAnswerCode(reply.constData(), int(reply.size()));
    if (code >= 0)
        return code == 1 ? 0 : 2;
    return 1;
}

QString CLineState::AnswerText(int code)
{
    switch (code) {
    case 0: return Tr("接收失败!");
    case 1: return QString();
    case 2: return Tr("文件不存在，无法恢复继续!");
    case 3: return Tr("网络不通!");
    case 4: return Tr("GPS未获取到!");
    case 5: return Tr("流水号等没有检测到!");
    case 6: return Tr("WF没准备好,有缓存文件在传送!");
    case 7: return Tr("WF已打开了拍照，请拍照!");
    case 99: return Tr("其它异常!");
    // Spaced differently from the text of 99, so a code outside the table can be told apart on the
    // screen.
    default: return Tr("其 它 异 常!");
    }
}

int CLineState::SetTerminalAddr(QWidget *parent)
{
    // Kind 2 looks at the address settings alone: an empty instrument number does not stop this
    // command.
    if (!CheckSetInfo(2, parent))
        return -1;
    switch (OpenLink(parent)) {
    case LinkFailed: return -1;
    case NoTerminal: return 1;
    case LinkReady: break;
    }
    char buf[512];
    const int len = PackAddrInfo(buf, TerminalFrame::kCmdAddress);
    QByteArray reply;
    const int r = Exchange(QByteArray(buf, len), reply);
    if (r == -1) {
        UP_TRACE() << Tr("通信出错，请检查PDA模块！");
        Show(Tr("通信出错，请确保主机与WF的连接通畅！"), parent);
        return -1;
    }
    // Exchange results 0 and 1 both count as accepted, so a reply that is no short answer passes
    // too.
    return r == 2 ? 2 : 1;
}

bool CLineState::SendTestInfo(int requestKind, int second, QWidget *parent)
{
    UP_TRACE() << "---begin-----------------------";
    UP_TRACE() << "SendTestInfo！";
    UP_TRACE() << QString::asprintf("%02d:%02X", 0, requestKind & 0xFF);
    if (!CheckSetInfo(1, parent))
        return false;
    switch (OpenLink(parent)) {
    case LinkFailed: return false;
    case NoTerminal: return true;
    case LinkReady: break;
    }
    char buf[512];
    const int len = PackBTInfo(buf, TerminalFrame::kCmdTestInfo, requestKind, second);
    QByteArray reply;
    const int r = Exchange(QByteArray(buf, len), reply);
    if (r == -1) {
        Show(Tr("通信出错，请确保主机与WF的连接通畅！"), parent);
        return false;
    }
    if (r != 2)
        return true;
    const int code = TerminalFrame::ShortAnswerCode(reply.constData(), int(reply.size()));
    const QString text = AnswerText(code);
    UP_TRACE() << text;
    // Code 6 means the terminal is still sending cached files. With isUploadInOpenFile unset it
    // passes without a message; otherwise it is shown and the request fails.
    if (!gCtrlInfo.isUploadInOpenFile && code == 6)
        return true;
    Show(text, parent);
    return false;
}

bool CLineState::SendTextInfo(const QString &text)
{
    switch (OpenLink(nullptr)) {
    case LinkFailed: return false;
    case NoTerminal: return true;
    case LinkReady: break;
    }
    char buf[512];
    const int len = PackTextInfo(buf, TerminalFrame::kCmdText, text);
    QByteArray reply;
    // Only a missing answer fails. A short answer with another code, result 2, still returns true,
    // and the fault is traced without a message box.
    if (Exchange(QByteArray(buf, len), reply) == -1) {
        UP_TRACE() << Tr("通信出错，请检查PDA模块！");
        return false;
    }
    return true;
}

int CLineState::PackBTInfo(char *buf, int command, int requestKind, int second)
{
    // The length constant must belong to the same builder, because WithCommand cuts the payload by
    // it when the command differs.
    return Copy(buf, WithCommand(TerminalFrame::PackBTInfo(gCtrlInfo, requestKind, second), command,
                                 TerminalFrame::kTestInfoL));
}

int CLineState::PackAddrInfo(char *buf, int command)
{
    return Copy(buf, WithCommand(TerminalFrame::PackAddrInfo(gCtrlInfo), command, TerminalFrame::kAddressL));
}

int CLineState::PackTextInfo(char *buf, int command, const QString &text)
{
    return Copy(buf, WithCommand(TerminalFrame::PackTextInfo(text), command, TerminalFrame::kTextL));
}

int CLineState::PackAck(char *buf, quint8 byte) { return Copy(buf, TerminalFrame::PackAck(byte)); }

quint8 CLineState::SumBytesFrom1(const char *bytes, int length) { return FixedFrame::SumBytesFrom1(bytes, length); }

// The fixed-frame reply parser, the terminal's short answer and the serial receive parser over
// arbitrary bytes: the first byte picks the receive protocol, the rest is both a reply and a byte
// stream.
#include "upload/FixedFrame.h"
#include "upload/SerialCom.h"
#include "upload/TerminalFrame.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int kProtocols[] = {0, 1, 4, 5, 6, 7, 8, 3};
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const int n = int(size - 1);
    const FixedFrame::ReplyVerdict v = FixedFrame::ParseReply(bytes, n, data[0] & 1);
    if (v.result < 0 || v.result > 3)
        __builtin_trap();
    const int code = TerminalFrame::ShortAnswerCode(bytes, n);
    if (code < -1 || code > 255 || (code >= 0 && n <= 7))
        __builtin_trap();
    CSerialCom com;
    com.m_iProtocol = kProtocols[data[0] % 8];
    RxPacket packet;
    for (int i = 0; i < n; ++i) {
        const int r = RX_PACKET_PROCESS(&com, &packet, data[1 + i]);
        if (packet.count > RxPacket::kCapacity || (r != 0 && r != 1 && r != 2 && r != 8))
            __builtin_trap();
    }
    return 0;
}

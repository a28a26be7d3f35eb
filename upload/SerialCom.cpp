/*
 * Holds the line settings of the serial port and turns a stream of single bytes into frames.
 * RX_PACKET_PROCESS takes one byte per call and keeps its progress in the caller's RxPacket and
 * the comma count in CSerialCom, so a whole frame must be fed with the same two objects.
 * m_iProtocol selects the start bytes, the fixed positions and the end rule. After RxComplete the
 * record still holds the frame, and the caller must empty it before feeding the next byte.
 */
#include "upload/SerialCom.h"

#include "upload/UploadLog.h"

CSerialCom *myCom = nullptr;

CSerialCom::CSerialCom()
{
    // QSerialPort only remembers settings made before open() and applies them when the port is
    // opened.
    m_port.setPortName(QStringLiteral("/dev/ttyS2"));
    m_port.setBaudRate(QSerialPort::Baud115200);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
}

void CSerialCom::InitRxPacket(RxPacket &packet, quint16 expected)
{
    // Only the counters are reset; old bytes stay in the buffer, so nothing at or beyond count may
    // be taken for part of a frame.
    packet.expected = expected;
    packet.count = 0;
    packet.cursor = 0;
}

namespace {

bool IsStart(int protocol, quint8 b)
{
    switch (protocol) {
    case 1: return b == 'V' || b == 'G';
    case 4: return b == 'V';
    case 5: return b == 0xFF;
    case 6: return b == 0x68;
    case 7: return b == '$' || b == 0x10;
    default: return b == 0x68 || b == 0x10;
    }
}

const char *StartError(int protocol)
{
    switch (protocol) {
    case 1: return "Error 1:%1:%2";
    case 4: return "Error 4:%1:%2";
    case 5: return "5Error 100:%1:%2";
    default: return "Error 100:%1:%2";
    }
}

// Sum of the stored bytes from..to (inclusive); 0 for an empty range.
quint8 SumRange(const RxPacket &p, int from, int to)
{
    unsigned s = 0;
    for (int i = from; i <= to; ++i)
        s += p.buffer[i];
    // Checksums are sums modulo 256: 0xF0 + 0x20 = 0x110 gives 0x10.
    return quint8(s & 0xFF);
}

// A 0x16 after more than 4 bytes whose checksum (the byte stored last) is the sum from `from` up to
// the checksum's predecessor.
bool TerminalEnd(const RxPacket &p, quint8 b, int from)
{
    // The end byte is not stored yet, so the last stored byte is the checksum. For 56 4F 4B 10 05
    // 00 00 05 16 count is 8 at the 0x16, and bytes 4 to 6 sum to 5, which equals byte 7.
    if (b != 0x16 || p.count <= 4)
        return false;
    return p.buffer[p.count - 1] == SumRange(p, from, p.count - 2);
}

QString Hex(int count, quint8 b)
{
    // Count in decimal, byte in hexadecimal: 7 and 0x1F give "07:1F".
    return QStringLiteral("%1:%2").arg(count, 2, 10, QLatin1Char('0')).arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

int RX_PACKET_PROCESS(CSerialCom *com, RxPacket *pk, quint8 b)
{
    if (!com || !pk)
        return RxRejected;
    const int protocol = com->m_iProtocol;
    if (protocol == 8)
        return RxIgnored;
    UP_TRACE() << Hex(pk->count, b);

    if (pk->count == 0) {
        if (!IsStart(protocol, b)) {
            UP_TRACE() << QString::fromLatin1(StartError(protocol)).arg(pk->count, 2, 10, QLatin1Char('0'))
                              .arg(b, 2, 16, QLatin1Char('0'));
            return RxRejected;
        }
        if (protocol != 1 && protocol != 4 && protocol != 5 && protocol != 6 && protocol != 7)
            UP_TRACE() << "--------------------------------" << Qt::endl << "0RX_PACKET_PROCESS          " + Hex(0, b);
        pk->buffer[0] = b;
        pk->count = 1;
        pk->cursor = 1;
        // The counter lives in com, not in the record, so InitRxPacket does not clear it; a new
        // sentence has to start it at 0.
        if (protocol == 7)
            com->m_iFieldCount = 0;
        return RxTaken;
    }

    auto reset = [&] {
        pk->count = 0;
        pk->cursor = 0;
        com->m_iFieldCount = 0;
    };
    // No frame of any kind runs past the record.
    if (pk->count >= RxPacket::kCapacity || pk->cursor >= RxPacket::kCapacity) {
        reset();
        return RxRejected;
    }
    auto store = [&] {
        pk->buffer[pk->cursor++] = b;
        ++pk->count;
    };
    // The byte is stored, then the record emptied: the byte is still taken.
    auto storeAndReset = [&] {
        store();
        reset();
        return int(RxTaken);
    };
    auto complete = [&] {
        store();
        return int(RxComplete);
    };
    const int idx = pk->count;   // position this byte takes
    const quint8 first = pk->buffer[0];

    switch (protocol) {
    case 1: {
        const bool vok = first == 'V';
        if (idx == 1 && b != (vok ? 'O' : 'P'))
            return storeAndReset();
        if (idx == 2 && b != (vok ? 'K' : 'R'))
            return storeAndReset();
        // Tested before the fixed positions: a frame whose closing 0x16 falls at index 30 would
        // otherwise be dropped for not being 'F'.
        if (idx > 3 && (pk->buffer[3] == 0x10 || pk->buffer[3] == 0x68) && TerminalEnd(*pk, b, 4))
            return complete();
        // Without such an end the length is fixed: 32 bytes after 'V' with 'F' at index 30, 23
        // bytes after 'G' with 'D' at index 21. The last byte may have any value.
        if (vok) {
            if (idx == 30 && b != 'F')
                return storeAndReset();
            if (idx == 31)
                return complete();
        } else {
            if (idx == 21 && b != 'D')
                return storeAndReset();
            if (idx == 22)
                return complete();
        }
        store();
        return RxTaken;
    }
    case 4:
        if (idx == 1 && b != 'O')
            return storeAndReset();
        if (idx == 2 && b != 'K')
            return storeAndReset();
        if (idx == 3 && b != 0x10 && b != 0x68)
            return storeAndReset();
        if (TerminalEnd(*pk, b, 4))
            return complete();
        store();
        return RxTaken;
    case 5:
        // 0xFE closes a frame of 6 or 7 bytes and is plain data before index 5. Another byte at
        // index 5 is stored; at index 6 it empties the record.
        if (idx >= 5 && b == 0xFE)
            return complete();
        if (idx >= 6) {
            reset();
            return RxRejected;
        }
        store();
        return RxTaken;
    case 6: {
        // count is tested first because bytes 1 and 3 may be left over from an earlier frame.
        const bool header = pk->count > 3 && pk->buffer[0] == 0x68 && pk->buffer[1] == 0x0D && pk->buffer[3] == 0x84;
        const quint8 sum = SumRange(*pk, 1, pk->count - 1);
        UP_TRACE() << QStringLiteral("RxDataPoolCnt = %1:%2:%3:%4:%5:%6").arg(pk->count, 2, 10, QLatin1Char('0'))
                          .arg(pk->buffer[0], 2, 16, QLatin1Char('0')).arg(pk->buffer[1], 2, 16, QLatin1Char('0'))
                          .arg(pk->buffer[3], 2, 16, QLatin1Char('0')).arg(sum, 2, 16, QLatin1Char('0'))
                          .arg(b, 2, 16, QLatin1Char('0'));
        // With 13 bytes stored, bytes 1 to 12 are summed and the 14th byte must match. On a miss
        // it is stored, and the 15th gets one more try against bytes 1 to 13 before the record is
        // emptied.
        if (pk->count > 12 && header && b == sum)
            return complete();
        if (pk->count > 13) {
            reset();
            return RxRejected;
        }
        store();
        return RxTaken;
    }
    case 7:
        UP_TRACE() << "type == 7  ->  " + Hex(pk->count, b);
        if (first == '$') {
            static const char kHead[] = "GPRMC,";
            if (idx >= 1 && idx <= 6) {
                if (b != quint8(kHead[idx - 1]))
                    return storeAndReset();
                store();
                return RxTaken;
            }
            // The comma in "GPRMC," is matched above and not counted. Once 11 further commas are
            // stored, the next byte ends the frame, whatever it is.
            if (com->m_iFieldCount > 10) {
                com->m_iFieldCount = 0;
                return complete();
            }
            if (b == ',') {
                ++com->m_iFieldCount;
                // The third comma closes the status field: only a valid fix ('A') is kept.
                if (com->m_iFieldCount == 2 && pk->buffer[pk->count - 1] != 'A')
                    return storeAndReset();
            }
            store();
            return RxTaken;
        }
        if (idx == 1 && b != 'J')
            return storeAndReset();
        if (idx == 23 && b == 0x03)
            return complete();
        store();
        return RxTaken;
    default: {
        if (b == 0x16 && pk->count > 4) {
            const bool longFrame = first == 0x68;
            // A second 0x68 at index 3 closes a four-byte head that the sum leaves out, so it
            // starts at 4, otherwise at 1. The second try starts at 1 for a 0x68 frame and at 2
            // for a 0x10 frame. So 10 01 02 03 06 16 is complete, as 1 + 2 + 3 = 6.
            const int from = (longFrame && pk->buffer[3] == 0x68) ? 4 : 1;
            if (TerminalEnd(*pk, b, from) || TerminalEnd(*pk, b, longFrame ? 1 : 2))
                return complete();
        }
        store();
        return RxTaken;
    }
    }
}

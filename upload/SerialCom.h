#pragma once
// The serial port toward the field data terminal's Bluetooth module ("/dev/ttyS2") and the receive
// parser for the frame kinds that may arrive on it. The port's settings are held in a QSerialPort
// that is never opened: the senders report the port as not available (a serial send type moves no
// byte), and nothing feeds the parser but tests.
#include <QByteArray>
#include <QSerialPort>
#include <QtGlobal>

// One frame being received: byte 0 the start byte, then the frame's further bytes.
struct RxPacket {
    static constexpr int kCapacity = 300;
    quint8 buffer[kCapacity] = {};
    quint16 expected = 0;   // set by InitRxPacket; the parser does not read it
    quint16 count = 0;      // bytes stored so far; 0 = waiting for a start byte
    quint16 cursor = 0;     // where the next byte goes
};

class CSerialCom
{
public:
    CSerialCom();

    // Stores the expected length, empties the record.
    static void InitRxPacket(RxPacket &packet, quint16 expected);

    QByteArray m_receive;        // bytes read from the port
    int m_iProtocol = 0;         // which frame kind RX_PACKET_PROCESS expects
    int m_iTimeout1 = 800;       // read and write time-outs of the port, ms
    int m_iTimeout2 = 800;
    int m_iTimeout3 = 800;
    int m_iFieldCount = 0;       // commas seen in a position sentence (protocol 7)
    QSerialPort m_port;          // "/dev/ttyS2", 115200 8N1, no flow control; never opened
};

// Results of RX_PACKET_PROCESS.
enum RxResult { RxRejected = 0, RxTaken = 1, RxComplete = 2, RxIgnored = 8 };

// Feeds one received byte. A frame that would run past the record's 300 bytes is dropped: the record
// is emptied and the byte rejected.
int RX_PACKET_PROCESS(CSerialCom *com, RxPacket *packet, quint8 byte);

// The one port object; null until a sender needs it.
extern CSerialCom *myCom;

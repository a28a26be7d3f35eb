// The platform's and the terminal's replies, and the serial receive parser's protocols.
#include "upload/FixedFrame.h"
#include "upload/SerialCom.h"

#include <QtTest>

namespace {

// Builds a 32-byte reply: the magic at byte 0, the code from byte 15, F at byte 30 and zeros
// elsewhere. A code of up to 15 characters fits before the F; VOKe01 takes bytes 15 to 20.
QByteArray record(const QByteArray &code)
{
    QByteArray r(32, '\0');
    r.replace(0, 3, "VOK");
    r.replace(15, code.size(), code);
    r[30] = 'F';
    return r;
}

// Builds the nine-byte reply: three letters, the three given bytes and a fixed tail of three.
QByteArray shortReply(quint8 b3, quint8 b4, quint8 link)
{
    QByteArray r("VOK");
    r.append(char(b3)).append(char(b4)).append(char(link)).append("\x01\x02\x03", 3);
    return r;
}

// Feeds the bytes one by one and returns the results as one text, e.g. "1112".
QString feed(int protocol, const QByteArray &bytes, RxPacket *packet = nullptr, CSerialCom *com = nullptr)
{
    // Without a packet or parser from the caller, fresh ones are used, so no state carries over
    // from one call to the next. In the text 1 means the byte was taken, 2 that it completed a
    // frame and 0 that it was rejected.
    CSerialCom own;
    RxPacket ownPacket;
    CSerialCom *c = com ? com : &own;
    RxPacket *p = packet ? packet : &ownPacket;
    c->m_iProtocol = protocol;
    QString out;
    // The cast to quint8 keeps bytes from 0x80 up from arriving as negative numbers where char is
    // signed.
    for (char b : bytes)
        out += QString::number(RX_PACKET_PROCESS(c, p, quint8(b)));
    return out;
}

// The length, written twice, counts the command and the data, so data may hold at most 254 bytes.
// For command 0x51 with "abc" it is 4, and the sum 04 + 04 + 68 + 51 + 61 + 62 + 63 is 0x1E7, sent
// as 0xE7. With the magic that frame has 13 bytes.
QByteArray terminalFrame(bool withMagic, quint8 cmd, const QByteArray &data)
{
    QByteArray f;
    if (withMagic)
        f = "VOK";
    const int base = f.size();
    f.append(char(0x68)).append(char(data.size() + 1)).append(char(data.size() + 1)).append(char(0x68));
    f.append(char(cmd)).append(data);
    unsigned s = 0;
    // Starting at base + 1 leaves the magic and the first 0x68 out of the sum; the second 0x68 is
    // in it.
    for (int i = base + 1; i < f.size(); ++i)   // from the first length byte
        s += quint8(f[i]);
    f.append(char(s & 0xFF)).append(char(0x16));
    return f;
}

} // namespace

// Two table-driven tests cover reply verdicts and parser results byte by byte. The other two keep
// hold of the packet, to look at the stored bytes and at the fill count, which the result digits
// can't show.
class TestFixedFrameReplies : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this first and then runs replies() once per row. The values of a row must
    // follow the order of the columns.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("short: accepted") << shortReply(0x10, 0, 0x01) << 1 << "";
        QTest::newRow("short: Bluetooth failed") << shortReply(0x10, 0, 0x10) << 0 << "蓝牙连接出错，请检查蓝牙连接！";
        QTest::newRow("short: network failed") << shortReply(0x10, 0, 0x20) << 0 << "网络连接出错，请检查网络连接！";
        QTest::newRow("short: byte 4 not zero") << shortReply(0x10, 1, 0x01) << 2 << "";
        QTest::newRow("short: byte 3 wrong") << shortReply(0x11, 0, 0x01) << 2 << "";
        // The length is given because the literal contains zero bytes, at which the constructor
        // would otherwise stop.
        QTest::newRow("short: wrong magic") << QByteArray("VOX\x10\x00\x01\x00\x00\x00", 9) << 2 << "";
        const struct {
            const char *code;
            int result;
            const char *text;
        } codes[] = {
            {"VOKsok", 1, ""},
            {"VOKe01", 2, "CRC效验失败！"},
            {"VOKe02", 0, "包头错误！"},
            {"VOKe03", 0, "设备不存在！"},
            {"VOKe04", 3, "流水号不存在或已存在该桩号的文件！"},
            {"VOKe05", 0, "数据格式错误！"},
            {"VOKe06", 0, "协议版本异常！"},
            {"VOKe07", 0, "未找到对应文件(静载)！"},
            {"VOKe08", 2, "有字段为空！"},
            {"VOKe09", 1, ""},
            {"VOKe10", 0, "设备正在被使用！"},
            {"VOKe11", 1, ""},
            {"VOKe12", 1, ""},
            {"VOKe13", 1, ""},
            {"VOKe66", 0, "数据包异常(程序报错)！"},
            {"VOKe00", 0, "未知异常！"},
            {"VOKe99", 0, "数据包异常！"},
            {"VOKe0", 0, "数据包异常！"},   // five characters and a zero byte
        };
        // The code serves both as row name and as the content placed at byte 15 of the record.
        for (const auto &c : codes)
            QTest::newRow(c.code) << record(c.code) << c.result << QString::fromUtf8(c.text);
        QTest::newRow("64 bytes: the first record counts") << (record("VOKsok") + record("VOKe02")) << 1 << "";
        QTest::newRow("64 bytes: first record an error") << (record("VOKe02") + record("VOKsok")) << 0 << "包头错误！";
        // One byte more or less than 32 gives 2 without a text, even though the code in the record
        // is one that is accepted at full length.
        QTest::newRow("33 bytes") << record("VOKsok").append('x') << 2 << "";
        QTest::newRow("31 bytes") << record("VOKsok").left(31) << 2 << "";
        QTest::newRow("empty") << QByteArray() << 2 << "";
    }
    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QString, text);
        const FixedFrame::ReplyVerdict v = FixedFrame::ParseReply(reply.constData(), int(reply.size()), 0);
        QCOMPARE(v.result, result);
        QCOMPARE(v.text, text);
    }

    void receiveParser_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("results");
        const QByteArray t4 = terminalFrame(true, 0x51, "abc");
        QTest::newRow("4: terminal frame behind the magic")
            << 4 << t4 << QString(t4.size() - 1, '1') + "2";
        // The sum is the byte before the closing 0x16. Raised by one it no longer matches, so the
        // 0x16 does not end the frame and the parser goes on waiting.
        QByteArray bad4 = t4;
        bad4[bad4.size() - 2] = char(bad4[bad4.size() - 2] + 1);
        QTest::newRow("4: wrong sum, 0x16 stays data") << 4 << bad4 << QString(bad4.size(), '1');
        // The byte that causes this reset still reports 1, and so does the V that starts a new
        // frame.
        QTest::newRow("4: third letter wrong resets") << 4 << QByteArray("VOXV") << "1111";
        QTest::newRow("4: start byte other than V") << 4 << QByteArray("xV") << "01";
        QTest::newRow("4: byte 3 neither 0x10 nor 0x68 resets") << 4 << QByteArray("VOKAV") << "11111";
        QByteArray rec = record("VOKsok");
        QTest::newRow("1: 32-byte reply record") << 1 << rec << QString(31, '1') + "2";
        // Bytes 0 to 30 report 1, the wrong one included. The reset shows at byte 31, a zero that
        // cannot start a frame and gives 0; the V after it opens a new one.
        QByteArray recNoF = rec;
        recNoF[30] = 'x';
        QTest::newRow("1: no F at byte 30 resets") << 1 << recNoF + QByteArray("V") << QString(31, '1') + "01";
        // The D lands at byte 21, after 3 letters and 18 digits, and the frame completes with the
        // one byte that follows it.
        QByteArray gpr("GPR");
        gpr.append(QByteArray(18, '0')).append('D').append('9');
        QTest::newRow("1: GPR sentence of 23 bytes") << 1 << gpr << QString(22, '1') + "2";
        // In these three rows the end byte counts at index 5 alone: FE at index 1 passes as data,
        // and a different byte at index 5 is rejected with the next one.
        QTest::newRow("5: FF, four data, FE") << 5 << QByteArray("\xFF\x01\x02\x03\x04\xFE") << "111112";
        QTest::newRow("5: FF, six data rejected at the sixth") << 5 << QByteArray("\xFF\x01\x02\x03\x04\x05\x06") << "1111110";
        QTest::newRow("5: FE early is data") << 5 << QByteArray("\xFF\xFE\x01\x02\x03\xFE") << "111112";
        QByteArray p6("\x68\x0D\x00\x84", 4);
        p6.append(QByteArray(9, '\x01'));
        // The sum leaves out the leading 0x68: 0x0D + 0x00 + 0x84 + 9 * 0x01 = 0x9A.
        unsigned s6 = 0;
        for (int i = 1; i < p6.size(); ++i)
            s6 += quint8(p6[i]);
        QTest::newRow("6: sum after 13 bytes") << 6 << QByteArray(p6).append(char(s6)) << QString(13, '1') + "2";
        // The wrong sum 0x9B still reports 1; the rejection comes with the byte after it, once
        // that does not match either.
        QTest::newRow("6: past 13 bytes a wrong byte resets")
            << 6 << QByteArray(p6).append(char(s6 + 1)).append(char(0x55)) << QString(14, '1') + "0";
        // The third comma is byte 16 and itself reports 1. The four digits after it meet an empty
        // parser, which waits for a start byte, and give 0.
        QTest::newRow("7: invalid fix resets at the third comma")
            << 7 << QByteArray("$GPRMC,123519,V,4807") << QString(16, '1') + "0000";
        // Twelve commas: at the last the field counter has passed 10, and the next byte completes.
        const QByteArray fix("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*6A");
        // The sentence is cut one byte behind the last comma, so its closing *6A is not fed.
        const int last = int(fix.lastIndexOf(','));
        QTest::newRow("7: valid fix completes after the last field")
            << 7 << fix.left(last + 2) << QString(last + 1, '1') + "2";
        QByteArray j("\x10J", 2);
        j.append(QByteArray(21, 'x')).append('\x03');
        QTest::newRow("7: 0x10 J frame of 24 bytes") << 7 << j << QString(23, '1') + "2";
        QTest::newRow("8: ignored") << 8 << QByteArray("VOK\x68") << "8888";
        const QByteArray t0 = terminalFrame(false, 0x52, "xyz");
        QTest::newRow("other: terminal frame without the magic") << 0 << t0 << QString(t0.size() - 1, '1') + "2";
        QByteArray shortFrame("\x10\x05\x06\x07\x08", 5);
        // The second byte, 0x05, stays out of the sum: 06 + 07 + 08 = 0x15.
        unsigned s2 = 0;
        for (int i = 2; i < shortFrame.size(); ++i)
            s2 += quint8(shortFrame[i]);
        shortFrame.append(char(s2)).append(char(0x16));
        QTest::newRow("other: short frame summed from byte 2") << 0 << shortFrame << "1111112";
    }
    void receiveParser()
    {
        QFETCH(int, protocol);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, results);
        QCOMPARE(feed(protocol, bytes), results);
    }

    // The packet is still filled after the 2, with magic, sum and end byte included: 3 + 4 + 1 + 5
    // + 2 = 15 bytes. InitRxPacket then empties it and sets the expected length.
    void completedFrameIsStored()
    {
        RxPacket p;
        const QByteArray t = terminalFrame(true, 0x53, "hello");
        QVERIFY(feed(4, t, &p).endsWith('2'));
        QCOMPARE(int(p.count), int(t.size()));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(p.buffer), p.count), t);
        CSerialCom::InitRxPacket(p, 40);
        QCOMPARE(int(p.count), 0);
        QCOMPARE(int(p.expected), 40);
    }

    // A stream that never ends a frame: the record is emptied at its capacity and never overruns.
    void endlessStreamNeverOverruns()
    {
        for (int protocol : {0, 1, 4, 6, 7}) {
            // Parser and packet live through all five rounds, so later heads arrive in whatever
            // state the stream before them left.
            CSerialCom com;
            com.m_iProtocol = protocol;
            RxPacket p;
            // The head opens a frame in the given protocol; without it the filler bytes could be
            // turned away at the start and the buffer would not fill.
            const QByteArray head = protocol == 1 || protocol == 4 ? QByteArray("VOK\x68", 4)
                                    : protocol == 7 ? QByteArray("\x10J", 2) : QByteArray("\x68", 1);
            int rejected = 0;
            for (int round = 0; round < 5; ++round) {
                for (char b : head)
                    RX_PACKET_PROCESS(&com, &p, quint8(b));
                for (int i = 0; i < 1000; ++i) {
                    // The count is checked before each filler byte, and once more after the rounds
                    // to cover the last one.
                    QVERIFY(p.count <= RxPacket::kCapacity);
                    if (RX_PACKET_PROCESS(&com, &p, 0x41) == RxRejected)
                        ++rejected;
                }
            }
            // Shows that the rejection was really reached; the message names the protocol, as the
            // loop has no data rows to do so.
            QVERIFY2(rejected > 0, qPrintable(QString::number(protocol)));
            QVERIFY(p.count <= RxPacket::kCapacity);
        }
    }
};

QTEST_GUILESS_MAIN(TestFixedFrameReplies)
#include "tst_fixedframe_replies.moc"

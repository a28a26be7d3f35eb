// Command frames to the field data terminal against bytes written by hand from the layout, and the
// terminal's short answer.
#include "core/CtrlInfo.h"
#include "upload/HandFrame.h"
#include "upload/TerminalFrame.h"

#include <QtTest>

using namespace HandFrame;

namespace {

// Builds the expected frame without the code under test. L is given by the caller and must be
// data.size() + 3, for the command, the zero after it and the zero after the data; a larger L
// would make the sum read past the bytes written so far.
QByteArray terminalByHand(int cmd, int L, const QByteArray &data)
{
    Bytes f;
    f.raw("VOK").u8(0x68).u8(L).u8(L).u8(0x68).u8(cmd).u8(0).raw(data).u8(0);
    unsigned s = 0;
    // The sum starts at the first length byte, leaving out "VOK" and the first 0x68, and ends with
    // the zero after the data: for L = 106 that is bytes 4 to 112.
    for (int i = 4; i <= L + 6; ++i)
        s += quint8(f.b[i]);
    f.u8(int(s & 0xFF)).u8(0x16);
    return f.b;
}

} // namespace

class TestTerminalFrame : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { gCtrlInfo = CCtrlInfo(); }

    void framesFollowTheLayout()
    {
        gCtrlInfo.m_iSendType = 2;
        gCtrlInfo.m_strInstID = "ZEP";
        gCtrlInfo.m_strSerial = "160001";
        gCtrlInfo.m_strProject = QStringLiteral("滨江大桥工程二期主塔桩基检测项目");   // more than 20 bytes
        gCtrlInfo.m_strHoleName = "P12";
        // 254 does not fit a signed char, so an address printed from signed bytes would not match.
        const unsigned char ip[4] = {10, 1, 2, 254};
        std::copy(ip, ip + 4, gCtrlInfo.m_ucServerIP);
        gCtrlInfo.m_iServerPort = 5007;
        Bytes d;
        // Five fields of 20 bytes and three single bytes make 103, so L is 106 and the frame 115
        // bytes. The project name is cut after encoding: at two bytes a character, its first ten
        // remain.
        d.text("002VOK-QN5L", 20).text("ZEP", 20).text("160001", 20).raw(gbk(gCtrlInfo.m_strProject).left(20))
            .text("P12", 20).u8(1).u8(0).u8(1);
        const QByteArray info = TerminalFrame::PackBTInfo(gCtrlInfo, 1, 0);
        QCOMPARE(info.size(), 115);
        QCOMPARE(info, terminalByHand(0x51, 106, d.b));
        Bytes a;
        a.text("10.1.2.254", 40).text("5007", 10);
        QCOMPARE(TerminalFrame::PackAddrInfo(gCtrlInfo), terminalByHand(0x52, 53, a.b));
        // 150 characters are cut to 100, which gives L = 103.
        const QByteArray text = TerminalFrame::PackTextInfo(QString(150, 'a'));
        QCOMPARE(text, terminalByHand(0x53, 103, QByteArray(100, 'a')));
        QCOMPARE(TerminalFrame::PackAck(0x22), QByteArray("VOK\x10\x22\x00\x00\x22\x16", 9));
    }

    void transferFlag_data()
    {
        QTest::addColumn<int>("sendType");
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("openFile");
        QTest::addColumn<int>("flag");
        // The flag is 0 only when all three hold: a send type other than card copy, a link, and an
        // upload from an open file. The last three rows break one condition each.
        QTest::newRow("TCP, linked, open file") << 2 << 1 << true << 0;
        QTest::newRow("serial, linked, open file") << 0 << 1 << true << 0;
        QTest::newRow("card copy") << 1 << 1 << true << 1;
        QTest::newRow("not linked") << 2 << 0 << true << 1;
        QTest::newRow("running test") << 2 << 1 << false << 1;
    }
    void transferFlag()
    {
        QFETCH(int, sendType);
        QFETCH(int, link);
        QFETCH(bool, openFile);
        QFETCH(int, flag);
        gCtrlInfo.m_iSendType = sendType;
        gCtrlInfo.m_iLinkState = link;
        gCtrlInfo.isUploadInOpenFile = openFile;
        QCOMPARE(TerminalFrame::TransferFlag(gCtrlInfo), flag);
        // The data starts at byte 9, so the flag follows the five text fields at 9 + 5 * 20 = 109;
        // byte 111 carries the second argument.
        QCOMPARE(int(TerminalFrame::PackBTInfo(gCtrlInfo, 2, 0).at(109)), flag);
        QCOMPARE(int(TerminalFrame::PackBTInfo(gCtrlInfo, 2, 0).at(111)), 2);
    }

    void shortAnswers()
    {
        // The code is byte 5, read only if "VOK", 0x10 and 0x00 come before it. The explicit
        // length is needed because the literal contains zero bytes.
        const QByteArray ok("VOK\x10\x00\x06\x00\x00\x00", 9);
        QCOMPARE(TerminalFrame::ShortAnswerCode(ok.constData(), 9), 6);
        QCOMPARE(TerminalFrame::ShortAnswerCode(ok.constData(), 7), -1);   // exactly 7 bytes: not one
        QCOMPARE(TerminalFrame::ShortAnswerCode("VOK\x11\x00\x06\x00\x00", 8), -1);
        QCOMPARE(TerminalFrame::ShortAnswerCode("VOK\x10\x01\x06\x00\x00", 8), -1);
        QCOMPARE(TerminalFrame::ShortAnswerCode(nullptr, 0), -1);
    }
};

QTEST_GUILESS_MAIN(TestTerminalFrame)
#include "tst_terminalframe.moc"

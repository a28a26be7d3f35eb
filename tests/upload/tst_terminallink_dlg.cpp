// The command link to the field data terminal against the fake terminal on loopback: the settings
// check's first fault, the exact 0x51 and 0x52 frames the terminal sees, the answer codes, the send
// types that need no terminal or have no exchange, and commands served between the packets of a
// running upload.
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "fakes/FakeTerminal.h"
#include "ui_common/DialogRunner.h"
#include "upload/CacheFixture.h"
#include "upload/FixedFrameUploader.h"
#include "upload/SerialCom.h"
#include "upload/TerminalLink.h"
#include "upload/UploadCache.h"
#include "upload/UploadWorkers.h"
#include "upload/ui/LineState.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace {

// A terminal frame written from the layout: "VOK", 0x68, L, L, 0x68, command, 0, data, 0, sum, 0x16.
QByteArray handFrame(int command, int L, const QByteArray &data)
{
    // L counts the command byte, the two zero bytes and the data, so the data part is L - 3 bytes
    // long: longer data is cut, shorter data is filled with zeros. The whole frame then takes L +
    // 9 bytes, for example 115 for L = 106.
    QByteArray d = data.left(L - 3);
    d.append(QByteArray(L - 3 - d.size(), '\0'));
    // The length goes out twice as a single byte, so L must not exceed 255.
    QByteArray f = QByteArray("VOK") + char(0x68) + char(L) + char(L) + char(0x68) + char(command) + '\0' + d + '\0';
    unsigned sum = 0;
    // The sum starts at index 4, the first length byte. "VOK" and the first 0x68 stay out of it,
    // while both length bytes and the second 0x68 count.
    for (int i = 4; i < f.size(); ++i)
        sum += quint8(f[i]);
    return f + char(sum & 0xFF) + char(0x16);
}

QByteArray field(const QString &text, int width)
{
    // The width is in bytes, and a Chinese character takes two of them in GBK. A name of 17 such
    // characters makes 34 bytes, and a width of 20 keeps the first ten. An odd width could split a
    // character.
    QByteArray b = QTextCodec::codecForName("GBK")->fromUnicode(text).left(width);
    return b + QByteArray(width - b.size(), '\0');
}

} // namespace

// The tests that need a terminal point gCtrlInfo at a fake one, call CLineState and compare the
// frames received and the messages shown. The settings, the transport behind TerminalLink and
// myCom are global, so init() and cleanup() put them back around each test and data row. A script
// answers the dialogs, because a modal dialog that nobody closes would hang the run.
class TestTerminalLink : public QObject
{
    Q_OBJECT
    QStringList m_shown;
    // Filled by the same script call as m_shown, so entry i of both lists belongs to the same
    // dialog.
    QList<QWidget *> m_parents;
    std::unique_ptr<DialogRunner::ScopedScript> m_script;
    QTemporaryDir m_dir;

    // Call this after listen(), when the terminal has its port.
    void pointAt(const FakeTerminal &t)
    {
        gCtrlInfo.m_strTermIP = "127.0.0.1";
        gCtrlInfo.m_iTermPort = t.port();
    }

private slots:
    void init()
    {
        AppPaths::setProgramDir(m_dir.path());
        // A fresh object removes flags set by an earlier test or row, such as isUploadInOpenFile.
        // The expected frames are built from the values set below.
        gCtrlInfo = CCtrlInfo();
        gCtrlInfo.m_strInstID = "ZEP";
        gCtrlInfo.m_strSerial = "160001";
        gCtrlInfo.m_strProject = "工程一号";
        gCtrlInfo.m_strHoleName = "P7";
        gCtrlInfo.m_strServerName = "VOK";
        const unsigned char ip[4] = {10, 1, 2, 254};
        std::copy(ip, ip + 4, gCtrlInfo.m_ucServerIP);
        gCtrlInfo.m_iServerPort = 5007;
        // Type 2 reaches the terminal over the socket; linkFaults() changes to 1 and 0 for the
        // other ways.
        gCtrlInfo.m_iSendType = 2;
        m_shown.clear();
        m_parents.clear();
        // Returning 1 gives the dialog the value of QDialog::Accepted. A dialog without a labelMsg
        // is noted as "?", so the text comparison fails instead of the test reading through a null
        // pointer.
        m_script.reset(new DialogRunner::ScopedScript([this](QDialog *d) {
            auto *label = d->findChild<QLabel *>("labelMsg");
            m_shown << (label ? label->text() : QString("?"));
            m_parents << d->parentWidget();
            return 1;
        }));
    }
    void cleanup()
    {
        m_script.reset();
        // The transport outlives the CLineState objects that used it. Without the drop, the next
        // test could begin on a link to a terminal that no longer exists.
        TerminalLink::Drop();
        // linkFaults() causes this object to be made. Where it is still null, delete does nothing,
        // and the null below keeps the next test from using a freed port.
        delete myCom;
        myCom = nullptr;
        AppPaths::setProgramDir(QString());
    }

    // The kind selects the groups that are checked: 0 takes the device numbers and the address
    // settings, 1 the numbers alone, 2 the address settings alone, 3 neither.
    void checkShowsTheFirstFault_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("inst");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ipFirst");   // the other three parts are 0
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("shown");   // empty: passes
        QTest::newRow("all filled, kind 0") << 0 << "ZEP" << "160001" << "VOK" << 10 << 5007 << "";
        // Every field is bad here, so a check that went on after the first fault would leave more
        // than one text in m_shown.
        QTest::newRow("instrument before serial") << 0 << "" << "" << "" << 0 << 0 << "请输入设备编号！";
        QTest::newRow("serial") << 0 << "ZEP" << "" << "VOK" << 10 << 5007 << "请输入流水号！";
        QTest::newRow("kind 1 ignores the address") << 1 << "ZEP" << "160001" << "" << 0 << 0 << "";
        QTest::newRow("kind 1 serial") << 1 << "ZEP" << "" << "" << 0 << 0 << "请输入流水号！";
        QTest::newRow("kind 2 ignores the numbers") << 2 << "" << "" << "VOK" << 10 << 5007 << "";
        QTest::newRow("empty address name") << 2 << "ZEP" << "160001" << "" << 10 << 5007 << "传输选择设置异常，请重新设置！";
        QTest::newRow("address all zero") << 0 << "ZEP" << "160001" << "VOK" << 0 << 5007 << "输入的IP地址异常，请重新输入！";
        QTest::newRow("port 0, kind 0") << 0 << "ZEP" << "160001" << "VOK" << 10 << 0 << "输入的端口号异常，请重新输入！";
        // This row and the port 0 row lie just outside the accepted range; the two rows below hold
        // its ends, 1 and 65535.
        QTest::newRow("port 65536, kind 2") << 2 << "ZEP" << "160001" << "VOK" << 10 << 65536 << "输入的端口号异常，请重新输入！";
        QTest::newRow("port 1") << 2 << "" << "" << "VOK" << 10 << 1 << "";
        QTest::newRow("port 65535") << 0 << "ZEP" << "160001" << "VOK" << 10 << 65535 << "";
        QTest::newRow("kind 3 looks at nothing") << 3 << "" << "" << "" << 0 << 0 << "";
    }
    void checkShowsTheFirstFault()
    {
        QFETCH(int, kind);
        QFETCH(QString, inst);
        QFETCH(QString, serial);
        QFETCH(QString, name);
        QFETCH(int, ipFirst);
        QFETCH(int, port);
        QFETCH(QString, shown);
        gCtrlInfo.m_strInstID = inst;
        gCtrlInfo.m_strSerial = serial;
        gCtrlInfo.m_strServerName = name;
        const unsigned char ip[4] = {quint8(ipFirst), 0, 0, 0};
        std::copy(ip, ip + 4, gCtrlInfo.m_ucServerIP);
        gCtrlInfo.m_iServerPort = port;
        QWidget parent;
        // An empty expected text stands for a pass, so one column gives both the return value and
        // the list of messages.
        QCOMPARE(CLineState().CheckSetInfo(kind, &parent), shown.isEmpty());
        QCOMPARE(m_shown, shown.isEmpty() ? QStringList() : QStringList(shown));
        if (!shown.isEmpty())
            QCOMPARE(m_parents.first(), &parent);
    }

    void testInfoFrameAndAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("openFile");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ready") << FakePlatform::shortReply(1) << false << true << "";
        QTest::newRow("cache busy while caching") << FakePlatform::shortReply(6) << false << true << "";
        // Code 6 is the one answer whose meaning depends on the mode: it passes while caching and
        // is refused when an opened file is to be uploaded.
        QTest::newRow("cache busy, open file") << FakePlatform::shortReply(6) << true << false
                                               << "WF没准备好,有缓存文件在传送!";
        QTest::newRow("no GPS") << FakePlatform::shortReply(4) << false << false << "GPS未获取到!";
        QTest::newRow("receive failed") << FakePlatform::shortReply(0) << false << false << "接收失败!";
        QTest::newRow("99") << FakePlatform::shortReply(99) << false << false << "其它异常!";
        // This text differs from the one for 99 just by its spaces, which shows that an unlisted
        // code takes a branch of its own.
        QTest::newRow("unknown code") << FakePlatform::shortReply(42) << false << false << "其 它 异 常!";
        // The full reply with code 4 is refused two rows up. Cut to seven bytes it passes without
        // a message, so its code is not evaluated.
        QTest::newRow("seven bytes are accepted") << FakePlatform::shortReply(4).left(7) << false << true << "";
        QTest::newRow("a long record is accepted") << FakePlatform::codeReply("VOKe02") << false << true << "";
    }
    void testInfoFrameAndAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, openFile);
        QFETCH(bool, result);
        QFETCH(QString, shown);
        gCtrlInfo.isUploadInOpenFile = openFile;
        gCtrlInfo.m_strProject = "一个很长很长的工程名称超过二十字节";   // cut at 20 bytes
        FakeTerminal terminal;
        QVERIFY(terminal.listen());
        pointAt(terminal);
        terminal.queueReplies({answer});
        QWidget parent;
        QCOMPARE(CLineState().SendTestInfo(1, 0, &parent), result);
        QCOMPARE(m_shown, shown.isEmpty() ? QStringList() : QStringList(shown));

        // Five fields of 20 bytes and the three flag bytes make 103 bytes of data, which is L - 3
        // for L = 106.
        QByteArray data = field("002VOK-QN5L", 20) + field("ZEP", 20) + field("160001", 20)
                          + field(gCtrlInfo.m_strProject, 20) + field("P7", 20);
        // The middle zero has to be a QByteArray: adding plain chars would be integer arithmetic
        // and give one byte of value 2.
        data += char(1) + QByteArray(1, '\0') + char(1);   // transfer flag 1 (no link), second 0, GPS
        const QByteArray expected = handFrame(0x51, 106, data);
        QCOMPARE(expected.size(), 115);
        // Comparing the whole list also proves that a refused request is sent once and not
        // repeated.
        QCOMPARE(terminal.commandFrames(), QList<QByteArray>({expected}));
    }

    // The result is not the terminal's code: 1 stays 1, but 3 comes back as 2. A failed exchange
    // gives -1, as linkFaults() shows.
    void addressFrameAndResults_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("result");
        QTest::newRow("accepted") << 1 << 1;
        QTest::newRow("not ready") << 3 << 2;
    }
    void addressFrameAndResults()
    {
        QFETCH(int, code);
        QFETCH(int, result);
        FakeTerminal terminal;
        QVERIFY(terminal.listen());
        pointAt(terminal);
        terminal.setAnswerCode(code);
        QCOMPARE(CLineState().SetTerminalAddr(nullptr), result);
        QVERIFY(m_shown.isEmpty());
        // Address and port travel as decimal text, not as binary numbers. The fields of 40 and 10
        // bytes plus 3 give L = 53, and the frame has 53 + 9 = 62 bytes.
        const QByteArray expected = handFrame(0x52, 53, field("10.1.2.254", 40) + field("5007", 10));
        QCOMPARE(expected.size(), 62);
        QCOMPARE(terminal.commandFrames(), QList<QByteArray>({expected}));
    }

    // The steps build on each other, since they share one terminal, the global settings and the
    // transport. Each step clears m_shown or relies on it being empty, so that a message can be
    // assigned to its cause.
    void linkFaults()
    {
        FakeTerminal terminal;
        QVERIFY(terminal.listen());
        pointAt(terminal);
        QWidget parent;

        // The card copy needs no terminal: nothing moves.
        gCtrlInfo.m_iSendType = 1;
        QCOMPARE(CLineState().SetTerminalAddr(&parent), 1);
        QVERIFY(CLineState().SendTestInfo(2, 0, &parent));
        QVERIFY(CLineState().SendTextInfo("x"));
        // The three calls above report success, so the connection count is what shows that they
        // did not touch the network.
        QCOMPARE(terminal.connectionCount(), 0);
        QVERIFY(m_shown.isEmpty());

        // An empty serial number stops the request before any connection.
        gCtrlInfo.m_iSendType = 2;
        gCtrlInfo.m_strSerial.clear();
        QVERIFY(!CLineState().SendTestInfo(1, 0, &parent));
        QCOMPARE(m_shown, QStringList("请输入流水号！"));
        QCOMPARE(terminal.connectionCount(), 0);
        // Put back, or the following requests would stop at the settings check and not reach the
        // link.
        gCtrlInfo.m_strSerial = "160001";

        // A terminal that drops the link instead of answering.
        m_shown.clear();
        terminal.setFault(PlatformFault::Disconnect);
        QCOMPARE(CLineState().SetTerminalAddr(&parent), -1);
        QCOMPARE(m_shown, QStringList("通信出错，请确保主机与WF的连接通畅！"));

        // Nobody listening: the connection check fails and the transport is dropped.
        m_shown.clear();
        // The new port must make the link check fail even though an earlier step used another one.
        // The message differs from that of a lost answer, which tells the two faults apart.
        gCtrlInfo.m_iTermPort = 1;
        QVERIFY(!CLineState().SendTestInfo(1, 0, &parent));
        QCOMPARE(m_shown, QStringList("与客户端服务程序通讯失败！"));
        QVERIFY(!TerminalLink::HasTransport());
        m_shown.clear();
        QVERIFY(!CLineState().SendTextInfo("x"));
        QCOMPARE(m_shown, QStringList("与客户端服务程序通讯失败！"));
        // SendTextInfo() takes no parent, so its message box comes up without one.
        QCOMPARE(m_parents.last(), nullptr);

        // Serial: the port object is made silently, then every command is a communication error.
        m_shown.clear();
        gCtrlInfo.m_iSendType = 0;
        QVERIFY(!CLineState().SendTestInfo(1, 0, &parent));
        QVERIFY(m_shown.isEmpty());
        // The first serial request fails without a message but leaves the port object behind; the
        // second finds it and gets as far as the communication error.
        QVERIFY(myCom != nullptr);
        QVERIFY(!CLineState().SendTestInfo(1, 0, &parent));
        QCOMPARE(m_shown, QStringList("通信出错，请确保主机与WF的连接通畅！"));
    }

    void textFrameIsCutAtAHundredBytes()
    {
        FakeTerminal terminal;
        QVERIFY(terminal.listen());
        pointAt(terminal);
        // Of the 120 characters the first 100 go out, so L is 103. The single expected frame shows
        // that the other 20 are dropped and not sent in a second one.
        const QString text = QString(120, QChar('a'));
        QVERIFY(CLineState().SendTextInfo(text));
        QCOMPARE(terminal.commandFrames(), QList<QByteArray>({handFrame(0x53, 103, QByteArray(100, 'a'))}));
    }

    void commandsDuringAnUploadAreServedBetweenItsPackets()
    {
        // A finished test's cache file of thirty packets on its way to a slow platform, and the
        // operator's GPS requests meanwhile. The transport's owner serves one exchange after the
        // other: every frame arrives whole and once, each caller gets its own answer, and the
        // uploader goes on without being paused.
        CacheFixture::reset(m_dir.path());
        CBackServiceThread service;
        gBackService = &service;
        QList<QByteArray> packets;
        // The second argument runs from 150 to 626 and the third from 0 to 28, so a swapped or
        // repeated packet shows up in the comparison at the end.
        for (int i = 0; i < 29; ++i)
            packets << CacheFixture::packetWithCrLf(12, 150 + 17 * i, i);
        packets << CacheFixture::packetWithCrLf(14, 161, 3);
        UploadPack writing;
        for (const QByteArray &p : packets)
            QVERIFY(service.OperateCacheFile(p.constData(), int(p.size()), writing, 0));
        const QString path = UploadCache::CacheDir() + "/P7.WF";
        QVERIFY(QFile::exists(path));
        // The global pack is emptied so that the uploader has to take the packets from the file.
        uploadPack.Clear();
        // The stored file is P7; another current name makes it the file of a finished test, which
        // the cache loop may send.
        gCtrlInfo.m_lastName = "P8";

        // Commands get a code that no packet may take (the uploader would send that packet again),
        // packets the platform's acceptance (a command that took it would pass without a message).
        FakeTerminal terminal;
        QVERIFY(terminal.listen());
        pointAt(terminal);
        terminal.setFault(PlatformFault::Slow, 100);
        terminal.setDefaultReply([](const QByteArray &f) {
            // 0x10 is 16, a code without a text of its own, so each request that gets its own
            // answer returns false and shows the unknown-code message.
            return FakeTerminal::isCommandFrame(f) ? FakePlatform::shortReply(0x10)
                                                   : FakePlatform::codeReply("VOKsok");
        });
        UploadThread up;
        up.m_iCacheListWaitMs = 50;
        QVERIFY(up.StartUpload());
        // Two frames must have arrived before the first request, so that it falls between packets
        // and not ahead of them.
        QTRY_VERIFY(terminal.frames().size() >= 2);
        const int requests = 3;
        for (int i = 0; i < requests; ++i)
            QVERIFY(!CLineState().SendTestInfo(1, 0, nullptr));
        QCOMPARE(m_shown, QStringList(requests, "其 它 异 常!"));
        QVERIFY(up.IsRunning());
        QVERIFY(!up.IsPaused());
        // The file is deleted after the end packet has been acknowledged, so its disappearance
        // marks the end of the transfer.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(path), 30000);
        up.Finish(false);
        // The thread object is local and must have stopped before it is destroyed; Qt aborts the
        // program if a running QThread is deleted.
        QVERIFY(up.wait(30000));
        // The service is local too, so the global pointer is cleared before it goes out of scope.
        gBackService = nullptr;

        const QList<QByteArray> seen = terminal.frames();
        QList<QByteArray> relayed;
        int firstCommand = -1;
        // Splits the arrivals into packets and commands, keeping their order, and notes where the
        // first command came in.
        for (int i = 0; i < seen.size(); ++i) {
            if (!FakeTerminal::isCommandFrame(seen[i]))
                relayed << seen[i];
            else if (firstCommand < 0)
                firstCommand = i;
        }
        QCOMPARE(relayed, packets);   // whole, once each, in order
        const QList<QByteArray> commands = terminal.commandFrames();
        QCOMPARE(commands.size(), requests);
        // The settings did not change between the requests, so their frames must be equal byte for
        // byte.
        for (const QByteArray &c : commands)
            QCOMPARE(c, commands.first());
        QCOMPARE(commands.first().size(), 115);
        // 30 packets and 3 requests make 33 frames; a resent packet or a stray fragment would
        // raise the count.
        QCOMPARE(seen.size(), packets.size() + requests);   // nothing else: no piece of a frame
        // The requests went while the upload was under way, not after it.
        QVERIFY(firstCommand > 0 && firstCommand < seen.size() - 1);
        QCOMPARE(TerminalLink::ForeignSocketCalls(), 0);
    }
};

// The tests create widgets and dialogs, so they need the full application object, unlike a test
// with files alone.
QTEST_MAIN(TestTerminalLink)
#include "tst_terminallink_dlg.moc"

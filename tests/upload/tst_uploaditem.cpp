// The phone upload's item without threads or sockets: frames against hand-built bytes, the JSON of
// each packet, the reply judgement and the packet sequence as the six senders see it.
#include "core/SampleDataList.h"
#include "datafiles/RunFixture.h"
#include "fakes/FakePhone.h"
#include "upload/UploadItem.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {
// Writes v least significant byte first, the byte order of the frame's length fields: 117 becomes
// 75 00 00 00 in hex. Tests use it to build expected bytes without calling the code under test.
QByteArray le32(int v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// The phone's answer to a packet, as the phone builds it.
QByteArray answer(const UploadPacketInfo &p, const QString &code = QStringLiteral("VOKsok"))
{
    QJsonObject o{{QStringLiteral("结果"), code}};
    if (p.type == UploadType::Data) {
        o.insert(QStringLiteral("通道号"), p.channel);
        // The depth echoed is the one held in the sample list for that step. The packet's own
        // depth is used only when the list is absent or too short for the index.
        float depth = p.depth;
        if (gSampleData[p.channel] && p.depthIndex < gSampleData[p.channel]->SampleTotal)
            depth = gSampleData[p.channel]->GetNode(p.depthIndex)->Depth;
        o.insert(QStringLiteral("深度"), double(depth));
    } else if (p.type == UploadType::PicPiece) {
        o.insert(QStringLiteral("数据序号"), p.piece);
    }
    return FakePhone::frame(p.type, QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Drives the item as n registered senders would, without threads. k counts from 0 while the names
// count from 1, so ids[0] belongs to SubT-1. The struct only refers to the item, so the item must
// be declared first and outlive it.
struct Senders {
    CUploadItem &item;
    QList<int> ids;
    explicit Senders(CUploadItem &i, int n = 6) : item(i)
    {
        for (int k = 1; k <= n; ++k)
            ids << item.AddSender(QStringLiteral("SubT-%1").arg(k));
    }
    UploadPacketInfo packet(int k) const { return item.SenderPacket(ids.at(k)); }
    // Sender k's packet is answered; true when accepted. The packet is framed first, as a sender does.
    bool ack(int k, const QString &code = QStringLiteral("VOKsok"))
    {
        char buf[UploadFrame::kBufferSize];
        UploadPacketInfo sent;
        // BuildSenderFrame also reports which packet it framed. That copy shapes the phone's
        // answer and is then handed to CheckSenderReply, so the reply is judged against what was
        // sent rather than against what the sender may hold by then.
        item.BuildSenderFrame(ids.at(k), buf, &sent);
        const QByteArray r = answer(sent, code);
        return item.CheckSenderReply(ids.at(k), sent, r.constData(), int(r.size()));
    }
};

// Packs type, section and depth step into one comparable text: 12/1/0 is a data packet for section
// 1 at step 0, and a text starting with 15/ is the result packet.
QString pair(const UploadPacketInfo &p) { return QStringLiteral("%1/%2/%3").arg(p.type).arg(p.channel).arg(p.depthIndex); }
} // namespace

// Each test makes its own item and feeds it packets or reply bytes directly, so a failure points
// at the item and not at timing. Where the order of packets matters, Senders stands in for the
// threads: an accepted answer is what moves a sender to its next packet. The sample lists,
// gCtrlInfo and gUploadDepthCount are globals shared by all tests.
class TestUploadItem : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. The rebuild is needed
    // because tests alter the globals: one frees a node's buffers, another switches sections off,
    // another lowers gUploadDepthCount.
    void init()
    {
        gCtrlInfo = CCtrlInfo();
        RunFixture::makeRun(gCtrlInfo, {true, true, true, true, false}, 3, 64);
        gUploadDepthCount = 3;
    }
    // Runs once after the last test, to release the lists that the last init left behind.
    void cleanupTestCase() { RunFixture::clearLists(); }

    void framesFollowTheLayout()
    {
        CUploadItem item;
        // 100 bytes of JSON: a 117-byte frame, length twice, "008", type, text, 0x16, sum.
        const QByteArray json(100, 'a');
        // The 17 bytes around the text are 3 for VOK, 4 and 4 for the two lengths, 3 for 008, 1
        // for the type, 1 for 0x16 and 1 for the sum. The length counts all of them, so 100 bytes
        // of text give 117.
        QByteArray expected = "VOK" + le32(117) + le32(117) + "008" + char(12) + json + char(0x16);
        quint8 sum = 0;
        // The sum is taken modulo 256 over everything before it, including the head, both lengths
        // and the 0x16.
        for (char c : expected)
            sum = quint8(sum + quint8(c));
        expected.append(char(sum));
        QCOMPARE(UploadFrame::Build(12, json), expected);
        // Text that is empty or one byte over the limit gives an empty frame, so a caller must
        // check for emptiness before sending.
        QVERIFY(UploadFrame::Build(12, QByteArray()).isEmpty());
        QVERIFY(UploadFrame::Build(12, QByteArray(UploadFrame::kMaxJson + 1, 'a')).isEmpty());
        // The heartbeat frame carries the heartbeat text.
        char buf[UploadFrame::kBufferSize];
        // A default UploadPacketInfo stands for the heartbeat, which is why BuildJson needs no
        // type set here to give the same text.
        const int n = item.BuildHeartFrame(buf, 10);
        QCOMPARE(QByteArray(buf, n), FakePhone::frame(10, item.BuildJson(UploadPacketInfo()).toUtf8()));
    }

    void replyFramesAreChecked_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("accepted");
        const QByteArray ok = FakePhone::frame(14, R"({"r":"VOKsok"})");
        QTest::newRow("good") << ok << 14 << true;
        QByteArray sum = ok;
        // Only the last byte changes, so the row shows that a wrong sum by itself does not refuse
        // a frame whose other parts are right.
        sum[sum.size() - 1] = char(sum.at(sum.size() - 1) + 1);
        QTest::newRow("wrong sum alone") << sum << 14 << true;
        // Without text a frame is just its 17 bytes of framing. A reply needs at least one byte
        // more, even though this one has a matching length and sum.
        QTest::newRow("17 bytes") << FakePhone::frame(14, "") << 14 << false;
        QTest::newRow("other type") << ok << 15 << false;
        QByteArray magic = ok;
        magic[1] = 'X';
        QTest::newRow("magic") << magic << 14 << false;
        // One byte is cut off the end, so the length field claims one more byte than was handed
        // over.
        QTest::newRow("length beyond the bytes") << ok.left(ok.size() - 1) << 14 << false;
        QByteArray tail = ok;
        // The second byte from the end is the 0x16; the last one is the sum.
        tail[tail.size() - 2] = 0x17;
        QTest::newRow("no 0x16") << tail << 14 << false;
        // The stated length bounds what is judged, so bytes after the first frame neither spoil it
        // nor count towards it.
        QTest::newRow("a second frame behind") << ok + FakePhone::frame(15, "{}") << 14 << true;
        QTest::newRow("VOKe09 as a value") << FakePhone::frame(14, R"({"x":"VOKe09"})") << 14 << true;
        QTest::newRow("VOKe05") << FakePhone::frame(14, R"({"x":"VOKe05"})") << 14 << false;
        // The closing brace is missing. The accepting code is present in the text, yet the reply
        // is refused, so finding the code is not enough: the text must also parse.
        QTest::newRow("not JSON") << FakePhone::frame(14, R"({"x":"VOKsok")") << 14 << false;
        QTest::newRow("code at the start") << FakePhone::frame(14, R"(VOKsok)") << 14 << false;
    }
    void replyFramesAreChecked()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, type);
        QFETCH(bool, accepted);
        CUploadItem item;
        UploadPacketInfo p;
        p.type = type;
        p.replyOnly = true;
        QCOMPARE(item.CheckFrame(p, bytes.constData(), int(bytes.size())), accepted);
    }

    void heartbeatAndEndTexts()
    {
        CCtrlInfo ci;
        ci.m_strSerial = "A1";
        ci.m_strInstID = "B2";
        ci.m_strUpHoleName = "C3";
        CUploadItem item;
        item.SetCtrlInfo(ci);
        UploadPacketInfo p;
        // The whole text is compared, not a parsed object, because the order of the keys is part
        // of what is being fixed. The identifying fields come first and the packet's own field
        // last.
        QCOMPARE(item.BuildJson(p),
                 QStringLiteral(R"({"流水号":"A1","测试仪编号":"B2","试桩编号":"C3","设备商标识":"VOK","Heart":"test"})"));
        p.type = UploadType::End;
        QVERIFY(item.BuildJson(p).endsWith(QStringLiteral(R"("设备商标识":"VOK","End":"ALL"})")));
    }

    void textsArriveIntact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << QStringLiteral(R"(He said "go")");
        QTest::newRow("backslash") << QStringLiteral(R"(C:\pile\7)");
        QTest::newRow("newline and tab") << QStringLiteral("a\nb\tc");
        // Pasted in without escaping, this text would close its string and add a Heart key of its
        // own, leaving JSON that still parses. The key count in the test catches that, since it
        // would rise above 44.
        QTest::newRow("injection") << QStringLiteral(R"(x","Heart":"y)");
        QTest::newRow("chinese") << QStringLiteral("桥梁工程");
    }
    void textsArriveIntact()
    {
        QFETCH(QString, text);
        CCtrlInfo ci;
        ci.m_strProject = text;
        ci.m_strUpHoleName = text;
        CUploadItem item;
        item.SetCtrlInfo(ci);
        UploadPacketInfo p;
        p.type = UploadType::Para;
        QJsonParseError err;
        const QJsonObject o = QJsonDocument::fromJson(item.BuildJson(p).toUtf8(), &err).object();
        QCOMPARE(err.error, QJsonParseError::NoError);
        QCOMPARE(o.value("工程名称").toString(), text);
        QCOMPARE(o.value("试桩编号").toString(), text);
        // The number of top-level keys in a parameter packet; the sections count as one key
        // because they sit in a nested array. It matches the key list in parameterPacket, so a new
        // field changes both places.
        QCOMPARE(o.size(), 44);
    }

    void parameterPacket_data()
    {
        QTest::addColumn<float>("coefficient");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Each expected text is two literals joined by the compiler and holds three
        // comma-separated parts: the correction flag, the coefficient and the first section's
        // number. The name decides the number: Y' gives 3, Q gives 0 and an empty name gives 5.
        QTest::newRow("1.0, Y'") << 1.0f << "Y'" << R"("是否校系":0,"波幅校系":1,)" R"("通道号":3)";
        QTest::newRow("1.2, Q") << 1.2f << "Q" << R"("是否校系":1,"波幅校系":1.2,)" R"("通道号":0)";
        // A coefficient this close to 1 counts as no correction: the flag stays 0, and six
        // significant digits turn 1.000004 into 1.
        QTest::newRow("1.000004, empty") << 1.000004f << "" << R"("是否校系":0,"波幅校系":1,)" R"("通道号":5)";
    }
    void parameterPacket()
    {
        QFETCH(float, coefficient);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        CCtrlInfo ci;
        ci.m_fMvScale = coefficient;
        ci.ctrlProInfo[0].name = name;
        ci.m_fHoleDepth = 12.75f;
        // A value large enough to need an exponent in six significant digits, so the number format
        // shows in the text as 1e+06.
        ci.m_fLongitude = 1e6f;
        CUploadItem item;
        item.SetCtrlInfo(ci);
        UploadPacketInfo p;
        p.type = UploadType::Para;
        const QString json = item.BuildJson(p);
        const QStringList parts = expected.split(QLatin1Char(','));
        // The first two parts are joined again with their comma, so the flag and the coefficient
        // must stand next to each other. The third must be the first key of the first section.
        QVERIFY2(json.contains(parts.mid(0, 2).join(',')), qPrintable(json));
        QVERIFY2(json.contains(QStringLiteral(R"("通道参数":[{)") + parts.at(2)), qPrintable(json));
        QVERIFY(json.contains(QStringLiteral(R"("孔深":12.75,)")));
        QVERIFY(json.contains(QStringLiteral(R"("经度":1e+06,"纬度":0})")));
        // Keys in the order the phone reads them.
        static const char *const order[] = {"流水号", "测试仪编号", "试桩编号", "设备商标识", "工程名称", "检测单位",
            "施工单位", "检测人员", "检测日期", "检测时间", "孔深", "孔径", "始测深度", "标高", "管数", "移距", "偏移角",
            "采集方式", "数字滤波", "泥浆补偿", "波形增强", "判读算法", "幅值参数", "方差", "主频", "起点", "首波方式",
            "检测标准", "采集方向", "罗盘修正", "采样间隔", "采样长度", "高通", "低通", "发射脉宽", "发射电压", "滑轮直径",
            "电缆直径", "绞车速度", "是否校系", "波幅校系", "通道参数", "经度", "纬度"};
        // Each search starts where the previous key was found, so a key that comes too early is
        // missed and indexOf gives -1. As the position never drops below 0, a missing key and a
        // misplaced key both fail, and the message names the key.
        int at = 0;
        for (const char *key : order) {
            const int next = json.indexOf(QStringLiteral("\"%1\":").arg(QString::fromUtf8(key)), at);
            QVERIFY2(next >= at, key);
            at = next;
        }
        const QJsonArray sections = QJsonDocument::fromJson(json.toUtf8()).object().value("通道参数").toArray();
        // Only section 0 was given a name, yet four sections are written, each slot having its
        // entry whether or not it was filled in.
        QCOMPARE(sections.size(), 4);
        QCOMPARE(sections.at(1).toObject().keys().size(), 6);
    }

    void dataPacket()
    {
        CUploadItem item;
        gCtrlInfo.m_iWaveLen = 64;
        gCtrlInfo.m_fInterval = 0.5f;
        item.SetCtrlInfo(gCtrlInfo);
        UploadPacketInfo p;
        p.type = UploadType::Data;
        p.channel = 2;
        p.depthIndex = 1;
        const SampleNode *n = gSampleData[2]->GetNode(1);
        const QJsonObject o = QJsonDocument::fromJson(item.BuildJson(p).toUtf8()).object();
        QCOMPARE(o.value("通道号").toInt(), 2);
        // Depth is sent with six significant digits, so the expected value goes through the same
        // rounding. Comparing with the unrounded float could fail on digits that are never sent.
        QCOMPARE(o.value("深度").toDouble(), double(QString::number(double(n->Depth), 'g', 6).toDouble()));
        // The arrival index counts from 0 and the time from 1 sample: at 0.5 per sample, index 10
        // gives 11 x 0.5 = 5.5, to which the node's zero time is added.
        QCOMPARE(float(o.value("声时").toDouble()), float(n->ArrivalIndex + 1) * 0.5f + n->ZeroTime);
        QCOMPARE(o.value("半径").toInt(), n->Distance);
        QCOMPARE(o.value("测点时间").toInt(), int(n->Seconds));
        const QByteArray wave = QByteArray::fromBase64(o.value("数据").toString().toLatin1());
        // 64 samples of two bytes each. The loop below rebuilds each sample low byte first, which
        // fixes the byte order of the wave.
        QCOMPARE(wave.size(), 128);
        for (int i = 0; i < 64; ++i)
            QCOMPARE(quint16(quint8(wave[2 * i]) | (quint8(wave[2 * i + 1]) << 8)), n->SamData[i]);

        // A step not yet acquired (or not there) builds nothing, whatever the list holds.
        gUploadDepthCount = 1;
        // The step index must be below gUploadDepthCount. With a count of 1 only step 0 may go
        // out, so step 1 gives empty text although its node is already in the list.
        QVERIFY(item.BuildJson(p).isEmpty());
        gUploadDepthCount = 3;
        p.channel = 4;
        QVERIFY(item.BuildJson(p).isEmpty());

        // A longer record than the wave (or no wave): zeros of the stated length.
        gCtrlInfo.m_iWaveLen = 80;
        item.SetCtrlInfo(gCtrlInfo);
        p.channel = 0;
        // Leaves the node in the list but takes its wave away. The length of 80 samples must still
        // be honoured, which gives 160 zero bytes, and the amplitude falls back to 0 instead of
        // being computed from a missing wave.
        FreeSampleNodeBuffers(gSampleData[0]->GetNode(1));
        const QJsonObject none = QJsonDocument::fromJson(item.BuildJson(p).toUtf8()).object();
        QCOMPARE(QByteArray::fromBase64(none.value("数据").toString().toLatin1()), QByteArray(160, '\0'));
        QCOMPARE(none.value("波幅").toDouble(), 0.0);
    }

    void amplitude_data()
    {
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("arrival");
        QTest::addColumn<float>("gain");
        QTest::addColumn<double>("db");
        // 52.0412 is what an amplitude of 0.01 gives: 0.01 / 0.000025 = 400, and 20 x log10(400) =
        // 52.0412. A sample at or below the 2048 midline thus ends at a fixed low value, not at
        // the logarithm of zero or of a negative number.
        QTest::newRow("2047, gain 0") << 2047 << 5 << 0.0f << 52.0412;
        QTest::newRow("gain below 1 counts as 0") << 2047 << 5 << 0.9f << 52.0412;
        // 4000 x 1000 / 4095 = 976 (integer division).
        QTest::newRow("3048, gain 0") << 3048 << 5 << 0.0f << 20.0 * std::log(976.0 / 0.000025) / 2.3025851;
        // (3047 - 2048) x 2 / 2048 / 2 x 1000.
        QTest::newRow("3048, gain 2") << 3048 << 5 << 2.0f
                                      << 20.0 * std::log(1000.0 * 2.0 / 2048.0 / 2.0 * 1000.0 / 0.000025) / 2.3025851;
        // The sample read is the one after the arrival, so index 15 in a wave of 16 would need
        // index 16. Such cases give 0 dB.
        QTest::newRow("next sample past the wave") << 3047 << 15 << 2.0f << 0.0;
        QTest::newRow("arrival far out") << 3047 << 1 << 2.0f << 0.0;
        QTest::newRow("arrival negative") << 3047 << -7 << 2.0f << 0.0;
    }
    void amplitude()
    {
        QFETCH(int, sample);
        QFETCH(int, arrival);
        QFETCH(float, gain);
        QFETCH(double, db);
        quint16 wave[16];
        std::fill(std::begin(wave), std::end(wave), quint16(2048));
        wave[6] = quint16(sample - 1);   // the sample after index 5, before its +1
        // The data row's 1 is a marker for the largest int, where adding 1 before the range check
        // would overflow. The row therefore holds Amplitude to a check that works at the very end
        // of the range.
        const int at = arrival == 1 ? std::numeric_limits<int>::max() : arrival;
        // Worked for sample 3048, which is 1000 above the midline: gain 0 gives 976 and about
        // 151.8 dB; gain 2 gives 1000 x 2 / 2048 / 2 x 1000 = 488.3 and about 145.8 dB.
        QCOMPARE(UploadJson::Amplitude(wave, 16, at, gain), db);
    }

    void pictures()
    {
        QTemporaryDir dir;
        // The lambda must return nothing, because QVERIFY leaves its function with a bare return.
        auto write = [&](const QString &name, int size) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray b(size, '\0');
            for (int i = 0; i < size; ++i)
                b[i] = char(i * 7);
            f.write(b);
        };
        write("P1.LMO.PNG", 10000);
        write("P1.LMO+BM.PNG", 9000);
        write("+BMfirst.PNG", 10);
        write("empty.PNG", 0);
        CUploadItem item;
        Senders s(item, 1);
        item.SetCtrlInfo(gCtrlInfo);
        item.AddPic(dir.filePath("empty.PNG"));
        item.AddPic(dir.filePath("missing.PNG"));
        item.AddPic(dir.filePath("P1.LMO.PNG"));
        item.AddPic(dir.filePath("P1.LMO.PNG"));
        item.AddPic(dir.filePath("P1.LMO+BM.PNG"));
        item.AddPic(dir.filePath("+BMfirst.PNG"));
        // Six calls leave five entries. The repeated path is dropped, while the empty and the
        // missing file stay listed and are only passed over when their turn comes.
        QCOMPARE(item.PicList().size(), 5);
        UploadPacketInfo r;
        r.type = UploadType::Result;
        // Puts the item straight into the result phase, so the next answered heartbeat yields the
        // result packet without a run of data packets first.
        item.SetCurrentPacket(r);
        QVERIFY(s.ack(0));   // heartbeat answered: the result packet
        QCOMPARE(s.packet(0).type, int(UploadType::Result));
        QVERIFY(s.ack(0));   // result answered: the empty and the missing picture are passed over
        QCOMPARE(s.packet(0).type, int(UploadType::PicInfo));
        QStringList seen;
        QList<int> pieceBytes;
        // The limit keeps a sequence that never reaches the end packet from hanging the test.
        int guard = 0;
        while (s.packet(0).type != UploadType::End && ++guard < 100) {
            // The packet must be read before the ack at the foot of the loop, since an accepted
            // answer replaces it.
            const UploadPacketInfo p = s.packet(0);
            const QJsonObject o = QJsonDocument::fromJson(item.BuildJson(p).toUtf8()).object();
            if (p.type == UploadType::PicInfo)
                seen << QStringLiteral("%1:%2:%3").arg(o.value("文件名").toString()).arg(o.value("图片类型").toInt())
                            .arg(o.value("文件大小").toInt());
            if (p.type == UploadType::PicPiece) {
                pieceBytes << int(QByteArray::fromBase64(o.value("数据").toString().toLatin1()).size());
                if (o.value("文件名").toString() == "P1.LMO+BM.PNG" && p.piece == 3)
                    QCOMPARE(int(item.GetProgress()), 93);
                // Pieces count from 1 and the third holds what two full ones leave: 10000 - 2 x
                // 4096 = 1808 bytes. Base64 turns each started group of 3 bytes into 4 characters,
                // so 603 groups make 2412.
                if (o.value("文件名").toString() == "P1.LMO.PNG" && p.piece == 3)
                    QCOMPARE(o.value("数据").toString().size(), 2412);
            }
            QVERIFY(s.ack(0));
        }
        // The type is 2 only where +BM follows other characters; a name that begins with it stays
        // type 1.
        QCOMPARE(seen, (QStringList{"P1.LMO.PNG:1:10000", "P1.LMO+BM.PNG:2:9000", "+BMfirst.PNG:1:10"}));
        QCOMPARE(pieceBytes, (QList<int>{4096, 4096, 1808, 4096, 4096, 808, 10}));
        QVERIFY(s.ack(0));   // the end answered
        QVERIFY(item.m_bFinished);
        // 101 marks an upload whose end packet has been answered. While that packet is still
        // outstanding the progress is 99, as progressAndStateText shows.
        QCOMPARE(item.GetProgress(), 101.0f);
    }

    void sequenceHandsOutEachStepOnce_data()
    {
        QTest::addColumn<QList<bool>>("use");
        QTest::addColumn<QStringList>("expected");
        // All sections in use go out for one depth before the next depth starts, and unused
        // sections are skipped without leaving a gap.
        QTest::newRow("four sections")
            << QList<bool>{true, true, true, true}
            << QStringList{"12/0/0", "12/1/0", "12/2/0", "12/3/0", "12/0/1", "12/1/1", "12/2/1", "12/3/1"};
        QTest::newRow("X and Y") << QList<bool>{true, false, true, false}
                                 << QStringList{"12/0/0", "12/2/0", "12/0/1", "12/2/1"};
        QTest::newRow("only Y'") << QList<bool>{false, false, false, true} << QStringList{"12/3/0", "12/3/1"};
    }
    void sequenceHandsOutEachStepOnce()
    {
        QFETCH(QList<bool>, use);
        QFETCH(QStringList, expected);
        for (int c = 0; c < 4; ++c)
            gCtrlInfo.ctrlProInfo[c].bUse = use.at(c);
        CUploadItem item;
        Senders s(item);
        item.SetCtrlInfo(gCtrlInfo);
        // One less than the three steps in the lists, so the expected packets stop at step 1
        // because of the total and not because the data runs out.
        item.m_iTotalDepth = 2;
        QCOMPARE(item.GetProgress(), 0.0f);
        // All idle: the first answered heartbeat takes the parameter packet; the others wait.
        QVERIFY(s.ack(0));
        QCOMPARE(s.packet(0).type, int(UploadType::Para));
        QVERIFY(s.ack(1));
        QCOMPARE(s.packet(1).type, int(UploadType::Heart));
        QCOMPARE(item.SubState("SubT-1"), int(UploadType::Para));
        // The parameter packet answered: data, handed out in order to whoever answers.
        QStringList got;
        QVERIFY(s.ack(0));
        got << pair(s.packet(0));
        // Sender 0 already holds the first step, so the round starts at sender 1. For only Y',
        // sender 1 takes 12/3/1 at k = 1, sender 0 answers at k = 6 and sender 1 at k = 7, so the
        // result cannot appear before then. Both limits only stop a faulty sequence from looping
        // on.
        for (int k = 1; got.size() < expected.size() + 2 && k < 40; ++k) {
            const int who = k % 6;
            QVERIFY(s.ack(who));
            const UploadPacketInfo p = s.packet(who);
            // A sender that answers when nothing is left to hand out goes back to the heartbeat.
            // Those are left out, so the list holds only steps and the result.
            if (p.type != UploadType::Heart)
                got << pair(p);
            if (p.type == UploadType::Result)
                break;
        }
        // After the last step the data phase ends: the result goes out once all others are idle.
        QVERIFY2(got.last().startsWith("15/"), qPrintable(got.join(' ')));
        got.removeLast();
        QCOMPARE(got, expected);
        for (int k = 0; k < 6; ++k)
            if (s.packet(k).type != UploadType::Result)
                QCOMPARE(s.packet(k).type, int(UploadType::Heart));
    }

    void repliesThatDoNotMatchLeaveThePacket()
    {
        CUploadItem item;
        Senders s(item, 2);
        item.SetCtrlInfo(gCtrlInfo);
        item.m_iTotalDepth = 3;
        // The first answer turns the heartbeat into the parameter packet and the second turns that
        // into the first data packet.
        QVERIFY(s.ack(0));
        QVERIFY(s.ack(0));
        const UploadPacketInfo data = s.packet(0);
        QCOMPARE(pair(data), QStringLiteral("12/0/0"));
        // Another channel or depth in the answer, or the phone's own error code: sent again.
        for (const QByteArray &json : {QByteArray(R"({"r":"VOKsok","通道号":1,"深度":10})"),
                                       QByteArray(R"({"r":"VOKsok","通道号":0,"深度":9.9})"),
                                       QByteArray(R"({"r":"VOKe05","通道号":0,"深度":10})")}) {
            const QByteArray f = FakePhone::frame(12, json);
            QVERIFY(!item.CheckSenderReply(s.ids[0], data, f.constData(), int(f.size())));
            QCOMPARE(pair(s.packet(0)), QStringLiteral("12/0/0"));
        }
        // Two tolerances at once: VOKe09 counts as acceptance, and a depth of 10.001 matches 10,
        // whereas 9.9 above did not. The sender then moves on to section 1 at the same depth.
        const QByteArray good = FakePhone::frame(12, R"({"r":"VOKe09","通道号":0,"深度":10.001})");
        QVERIFY(item.CheckSenderReply(s.ids[0], data, good.constData(), int(good.size())));
        QCOMPARE(pair(s.packet(0)), QStringLiteral("12/1/0"));
    }

    // Bytes read from a link give their whole frames one at a time; what precedes a head goes, a
    // head whose length cannot be a frame goes, and an unfinished frame waits for the rest.
    void framesAreTakenOneByOne_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<QByteArray>("left");
        const QByteArray a = FakePhone::frame(12, R"({"r":"VOKsok","通道号":0,"深度":10})");
        const QByteArray b = FakePhone::frame(10, R"({"r":"VOKsok"})");
        QByteArray tooLong = "VOK" + le32(UploadFrame::kBufferSize + 1) + le32(UploadFrame::kBufferSize + 1);
        QTest::newRow("one") << a << QList<QByteArray>{a} << QByteArray();
        QTest::newRow("two back to back") << a + b << QList<QByteArray>{a, b} << QByteArray();
        // Nine bytes are the head, the first length and half of the second. They stay in the
        // buffer unchanged until more arrive.
        QTest::newRow("the second unfinished") << a + b.left(9) << QList<QByteArray>{a} << b.left(9);
        QTest::newRow("bytes before a head") << "xyVO" + a << QList<QByteArray>{a} << QByteArray();
        // VO may be the start of the next head, so it is kept, while bytes that cannot begin one
        // are thrown away as in the next row.
        QTest::newRow("a head split after VO") << a + "VO" << QList<QByteArray>{a} << QByteArray("VO");
        QTest::newRow("no head at all") << QByteArray("abcdef") << QList<QByteArray>{} << QByteArray();
        // 16 is one below the smallest possible frame. Only the bad head may be dropped: skipping
        // the 16 bytes it claims would cut into the good frame that starts 7 bytes in.
        QTest::newRow("length below a frame") << "VOK" + le32(16) + b << QList<QByteArray>{b} << QByteArray();
        QTest::newRow("length beyond a frame") << tooLong + a << QList<QByteArray>{a} << QByteArray();
    }
    void framesAreTakenOneByOne()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(QByteArray, left);
        QList<QByteArray> got;
        QByteArray f;
        // TakeFrame removes what it consumes from bytes, so the loop ends by itself and bytes then
        // holds the unfinished rest compared below.
        while (UploadFrame::TakeFrame(bytes, &f))
            got << f;
        QCOMPARE(got, frames);
        QCOMPARE(bytes, left);
    }

    // A reply answers the packet it echoes: its type, the section and depth of a data packet, the
    // number of a picture piece. A refusal of the same packet answers it too (and is judged so).
    void repliesAnswerTheirOwnPacket_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("answers");
        QTest::newRow("the step sent") << 12 << FakePhone::frame(12, R"({"r":"VOKsok","通道号":1,"深度":9.9})") << true;
        QTest::newRow("a repeat of the step before") << 12 << FakePhone::frame(12, R"({"r":"VOKe09","通道号":0,"深度":9.9})") << false;
        // The section matches and only the depth is 0.1 off, so the section alone does not make a
        // reply belong to the packet.
        QTest::newRow("the step's depth one up") << 12 << FakePhone::frame(12, R"({"r":"VOKsok","通道号":1,"深度":10})") << false;
        QTest::newRow("refused, the step sent") << 12 << FakePhone::frame(12, R"({"r":"VOKe05","通道号":1,"深度":9.9})") << true;
        QTest::newRow("a heartbeat's answer") << 12 << FakePhone::frame(10, R"({"r":"VOKsok"})") << false;
        QTest::newRow("the piece sent") << 108 << FakePhone::frame(108, R"({"r":"VOKsok","数据序号":2})") << true;
        QTest::newRow("the piece before") << 108 << FakePhone::frame(108, R"({"r":"VOKe09","数据序号":1})") << false;
        QTest::newRow("the end") << 14 << FakePhone::frame(14, R"({"r":"VOKsok"})") << true;
        QTest::newRow("the result's, for the end") << 14 << FakePhone::frame(15, R"({"r":"VOKsok"})") << false;
        QTest::newRow("not a frame") << 14 << QByteArray("VOK") << false;
    }
    void repliesAnswerTheirOwnPacket()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, reply);
        QFETCH(bool, answers);
        CUploadItem item;
        UploadPacketInfo sent;
        // One packet carries section, step and piece for all rows. The type decides which of them
        // the reply is compared with, and for the end packet the type alone is enough.
        sent.type = type;
        sent.channel = 1;
        sent.depthIndex = 1;   // 9.9 m in the run of init
        sent.piece = 2;
        // Checks the premise of the rows, which have 9.9 written into their replies. If the
        // fixture's depths change, this line fails first and shows why.
        QVERIFY(std::fabs(gSampleData[1]->GetNode(1)->Depth - 9.9f) < 1e-4f);
        QCOMPARE(item.ReplyAnswers(sent, reply), answers);
    }

    void newUploadStartsClean()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("a.PNG"));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("png") == 3);
        f.close();
        CUploadItem item;
        Senders s(item, 3);
        item.SetCtrlInfo(gCtrlInfo);
        item.AddPic(f.fileName());
        // Sender 0 goes from heartbeat to parameter packet to data, which opens the data phase.
        // Only then can sender 1's answered heartbeat bring it a data packet.
        QVERIFY(s.ack(0));
        QVERIFY(s.ack(0));
        QVERIFY(s.ack(1));
        QCOMPARE(s.packet(1).type, int(UploadType::Data));
        const UploadPacketInfo stale = s.packet(1);
        // Abandoned: the next upload finds every sender idle and no picture of the old test.
        item.SetCtrlInfo(gCtrlInfo);
        QVERIFY(item.PicList().isEmpty());
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(s.packet(k).type, int(UploadType::Heart));
            QCOMPARE(item.SubState(QStringLiteral("SubT-%1").arg(k + 1)), int(UploadType::Heart));
        }
        // A late answer to the old packet does not move the new sequence.
        const QByteArray late = answer(stale);
        // The reply matches the stale packet perfectly but is refused, because the sender now
        // holds a heartbeat. Sender 2 then gets the parameter packet, so the sequence starts from
        // its beginning.
        QVERIFY(!item.CheckSenderReply(s.ids[1], stale, late.constData(), int(late.size())));
        QVERIFY(s.ack(2));
        QCOMPARE(s.packet(2).type, int(UploadType::Para));
        item.Reset();
        QCOMPARE(s.packet(2).type, int(UploadType::Heart));
        QVERIFY(item.GetStateText().isEmpty());
    }

    void progressAndStateText()
    {
        CUploadItem item;
        item.SetCtrlInfo(gCtrlInfo);
        UploadPacketInfo p;
        p.type = UploadType::Data;
        p.depthIndex = 5;
        item.SetCurrentPacket(p);
        item.m_iTotalDepth = 0;
        // The data phase fills the first 90 percent. With a total of 0 there is nothing to divide
        // by and 90 is reported; with a total of 10, step 5 gives 5 / 10 x 90 = 45.
        QCOMPARE(item.GetProgress(), 90.0f);
        item.m_iTotalDepth = 10;
        QCOMPARE(item.GetProgress(), 45.0f);
        // The packet so far has neither a depth nor a channel set, and the text says that data is
        // still awaited. Once they are set the channel is shown counting from 1, so channel 1
        // reads as 2.
        QCOMPARE(item.GetStateText(), QStringLiteral("等待数据采集..."));
        p.depth = 2.5f;
        p.channel = 1;
        item.SetCurrentPacket(p);
        QCOMPARE(item.GetStateText(), QStringLiteral("通道:2 深度:2.5"));
        p.type = UploadType::End;
        item.SetCurrentPacket(p);
        QCOMPARE(item.GetProgress(), 99.0f);
    }

    void positionFromTheHeartbeat_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<float>("longitude");
        // A shift of 0.0001 is under the threshold and keeps the old value, while 0.002 in the
        // next row is over it.
        QTest::newRow("within 0.001") << QByteArray(R"({"r":"VOKsok","经度":114.3001,"纬度":30.5})") << false << 114.3f;
        QTest::newRow("moved") << QByteArray(R"({"r":"VOKsok","经度":114.302,"纬度":30.5})") << true << 114.302f;
        QTest::newRow("out of range") << QByteArray(R"({"r":"VOKsok","经度":514.3,"纬度":30.5})") << false << 114.3f;
        QTest::newRow("not a number") << QByteArray(R"({"r":"VOKsok","经度":"x","纬度":30.5})") << false << 114.3f;
        // 1e999 lies beyond the range of a double. As in the other rows with an unusable position,
        // the reply itself is still accepted and only the position is ignored.
        QTest::newRow("huge") << QByteArray(R"({"r":"VOKsok","经度":1e999,"纬度":30.5})") << false << 114.3f;
        QTest::newRow("no position") << QByteArray(R"({"r":"VOKsok"})") << false << 114.3f;
    }
    void positionFromTheHeartbeat()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, changed);
        QFETCH(float, longitude);
        // Set before SetCtrlInfo so that the item and the global start from the same position. The
        // checks at the end read the global, which the item has to update as well as send the
        // signal.
        gCtrlInfo.m_fLongitude = 114.3f;
        gCtrlInfo.m_fLatitude = 30.5f;
        CUploadItem item;
        item.SetCtrlInfo(gCtrlInfo);
        QSignalSpy spy(&item, &CUploadItem::GPSInfoChanged);
        UploadPacketInfo p;
        p.replyOnly = true;
        const QByteArray f = FakePhone::frame(10, json);
        QVERIFY(item.CheckFrame(p, f.constData(), int(f.size())));
        // Lets calls queued during CheckFrame run before the signal count and the global are read.
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), changed ? 1 : 0);
        QCOMPARE(gCtrlInfo.m_fLongitude, longitude);
        QCOMPARE(gCtrlInfo.m_fLatitude, 30.5f);
    }
};

// Supplies a main with a QCoreApplication, which processEvents needs, and no GUI. The moc file is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestUploadItem)
#include "tst_uploaditem.moc"

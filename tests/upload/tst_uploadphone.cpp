// Whole uploads to the fake phone on loopback: the master and its six senders against a phone that
// keeps every packet once, with the phone's faults.
#include "core/PeerAddress.h"
#include "core/SampleDataList.h"
#include "datafiles/RunFixture.h"
#include "fakes/FakePhone.h"
#include "upload/UploadThreads.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QMap>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <set>

namespace {
constexpr int kSteps = 3;
constexpr int kWave = 256;

struct Expect {
    QList<int> channels;
    QStringList pictures;
};

// How often each packet of an upload reached the phone: the frames from `from` on, heartbeats
// aside, keyed by what the packet is (the step of a data packet, the number of a piece).
QMap<QString, int> packetsSent(const QList<PhoneFrame> &frames, qsizetype from)
{
    QMap<QString, int> out;
    for (qsizetype i = from; i < frames.size(); ++i) {
        const PhoneFrame &f = frames.at(i);
        if (f.type == 10)
            continue;
        QString key = QString::number(f.type);
        if (f.type == 12)
            key += QStringLiteral(":%1:%2").arg(f.object.value("通道号").toInt())
                       .arg(f.object.value("深度").toDouble(), 0, 'f', 2);
        if (f.type == 107 || f.type == 108 || f.type == 110)
            key += QLatin1Char(':') + f.object.value("文件名").toString();
        if (f.type == 108)
            key += QStringLiteral(":%1").arg(f.object.value("数据序号").toInt());
        ++out[key];
    }
    return out;
}

// The phone has answered every frame it took (so a reply it sent twice or late is on its link).
bool allAnswered(const FakePhone &phone)
{
    const QList<PhoneFrame> frames = phone.frames();
    return std::all_of(frames.cbegin(), frames.cend(), [](const PhoneFrame &f) { return f.repliedMs >= 0; });
}

// The packet types of a finished test in the order the phone must see its phases.
QList<int> phases(const QList<PhoneFrame> &test)
{
    QList<int> out;
    for (const PhoneFrame &f : test)
        if (out.isEmpty() || out.last() != f.type || (f.type != 12 && f.type != 108))
            out << f.type;
    return out;
}
} // namespace

// The master's signals come from its own thread. The relay lives in the test's thread and repeats
// them there (queued), so the spies on it are written and read by the test's thread alone.
class MasterRelay : public QObject
{
    Q_OBJECT
public:
    explicit MasterRelay(CUploadThreadCtrl &master)
    {
        connect(&master, &CUploadThreadCtrl::eFinished, this, &MasterRelay::finished, Qt::QueuedConnection);
        connect(&master, &CUploadThreadCtrl::eStalled, this, &MasterRelay::stalled, Qt::QueuedConnection);
        connect(&master, &CUploadThreadCtrl::eProgressValueChanged, this, &MasterRelay::progress,
                Qt::QueuedConnection);
    }
signals:
    void finished();
    void stalled();
    void progress(int value);
};

class TestUploadPhone : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QStringList m_pics;

    void makePictures()
    {
        m_pics.clear();
        for (const char *suffix : {".PNG", "+BM.PNG"}) {
            QImage img(90, 70, QImage::Format_RGB32);
            QRandomGenerator rng(quint32(qstrlen(suffix)));
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    img.setPixel(x, y, rng.generate());
            const QString path = m_dir.filePath(QStringLiteral("Proj/P7.LMO") + QLatin1String(suffix));
            QVERIFY(img.save(path, "PNG"));
            m_pics << path;
        }
    }

    // Starts an upload of the run in the lists, as the end of a saved test does.
    void startUpload(CUploadThreadCtrl &master, FakePhone &phone, int steps = kSteps)
    {
        master.SetServer(QStringLiteral("127.0.0.1"), phone.port());
        master.Start();
        master.m_uploadItem.SetCtrlInfo(gCtrlInfo);
        for (const QString &p : m_pics)
            master.m_uploadItem.AddPic(p);
        gUploadDepthCount = steps;
        master.m_uploadItem.m_iTotalDepth = steps;
    }

    // Every packet of the upload that began at frame `mark` reached the phone once.
    void checkSentOnce(const FakePhone &phone, qsizetype mark)
    {
        const QMap<QString, int> sent = packetsSent(phone.frames(), mark);
        QCOMPARE(sent.size(), phone.currentTest().size());
        for (auto it = sent.cbegin(); it != sent.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(QStringLiteral("%1 sent %2 times").arg(it.key()).arg(it.value())));
    }

    // The phone's record of the test is the test: parameters, every step of every section in use
    // once with its wave, the result, each picture whole, the end.
    void checkTest(const QList<PhoneFrame> &test, const QList<int> &channels)
    {
        QList<int> expectedPhases{11, 12, 15, 107, 108, 110, 107, 108, 110, 14};
        QCOMPARE(phases(test), expectedPhases);
        const QJsonObject para = test.first().object;
        QCOMPARE(para.value("工程名称").toString(), gCtrlInfo.m_strProject);
        QCOMPARE(para.value("试桩编号").toString(), gCtrlInfo.m_strUpHoleName);
        QCOMPARE(para.value("采样长度").toInt(), kWave);
        std::set<std::pair<int, int>> seen;
        for (const PhoneFrame &f : test) {
            if (f.type != 12)
                continue;
            const int ch = f.object.value("通道号").toInt();
            QVERIFY(channels.contains(ch));
            int index = -1;
            for (int j = 0; j < kSteps; ++j)
                if (qAbs(gSampleData[ch]->GetNode(j)->Depth - f.object.value("深度").toDouble()) < 0.001)
                    index = j;
            QVERIFY(index >= 0);
            QVERIFY2(seen.insert({index, ch}).second, "a step arrived twice");
            const QByteArray wave = QByteArray::fromBase64(f.object.value("数据").toString().toLatin1());
            QCOMPARE(wave.size(), 2 * kWave);
            const SampleNode *n = gSampleData[ch]->GetNode(index);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(n->SamData), 2 * kWave), wave);
        }
        QCOMPARE(int(seen.size()), kSteps * int(channels.size()));
        // Pictures reassembled from their pieces, each piece once.
        QList<QByteArray> got;
        QMap<int, QByteArray> pieces;
        for (const PhoneFrame &f : test) {
            if (f.type == 108) {
                const int k = f.object.value("数据序号").toInt();
                QVERIFY2(!pieces.contains(k), "a piece arrived twice");
                pieces.insert(k, QByteArray::fromBase64(f.object.value("数据").toString().toLatin1()));
            }
            if (f.type == 110) {
                QByteArray whole;
                int next = 1;
                for (auto it = pieces.cbegin(); it != pieces.cend(); ++it, ++next) {
                    QCOMPARE(it.key(), next);
                    whole += it.value();
                }
                got << whole;
                pieces.clear();
            }
        }
        QCOMPARE(got.size(), m_pics.size());
        for (int i = 0; i < m_pics.size(); ++i) {
            QFile f(m_pics.at(i));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(got.at(i), f.readAll());
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath("Proj");
        makePictures();
    }
    void init()
    {
        gCtrlInfo = CCtrlInfo();
        gCtrlInfo.m_strProject = QStringLiteral("Bridge \"North\" \\ 2\nsecond line");
        gCtrlInfo.m_strUpHoleName = QStringLiteral("P7");
        RunFixture::makeRun(gCtrlInfo, {true, true, true, true, false}, kSteps, kWave);
    }
    void cleanupTestCase() { RunFixture::clearLists(); }

    void uploadsAWholeTest_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("arg");
        QTest::addColumn<QList<bool>>("use");
        QTest::newRow("four sections") << int(PhoneFault::None) << 0 << QList<bool>{true, true, true, true};
        QTest::newRow("X and Y only") << int(PhoneFault::None) << 0 << QList<bool>{true, false, true, false};
        QTest::newRow("link dropped after 6") << int(PhoneFault::DropAfter) << 6 << QList<bool>{true, true, true, true};
        QTest::newRow("phone has everything") << int(PhoneFault::Duplicate) << 0 << QList<bool>{true, true, true, true};
        QTest::newRow("slow phone") << int(PhoneFault::Slow) << 2300 << QList<bool>{true, false, false, false};
    }
    void uploadsAWholeTest()
    {
        QFETCH(int, fault);
        QFETCH(int, arg);
        QFETCH(QList<bool>, use);
        QList<int> channels;
        for (int c = 0; c < 4; ++c) {
            gCtrlInfo.ctrlProInfo[c].bUse = use.at(c);
            if (use.at(c))
                channels << c;
        }
        FakePhone phone;
        QVERIFY(phone.listen());
        phone.setFault(PhoneFault(fault), arg);
        CUploadThreadCtrl master;
        master.SetLinkCheckInterval(1000);
        MasterRelay relay(master);
        QSignalSpy finished(&relay, &MasterRelay::finished);
        QSignalSpy progress(&relay, &MasterRelay::progress);
        startUpload(master, phone);
        QVERIFY2(finished.wait(90000), qPrintable(QString::number(phone.currentTest().size())));
        // Room for a second finish or a packet after it: a busy machine may give them less time,
        // which can only let a fault pass, never fail a sound upload (it sends nothing more).
        QTest::qWait(1500);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!master.IsRunning());
        checkTest(phone.currentTest(), channels);
        QCOMPARE(phone.tests().size(), 1);
        QCOMPARE(phone.badFrames(), 0);
        for (const QList<QVariant> &p : progress)
            QVERIFY(p.at(0).toInt() >= 0 && p.at(0).toInt() <= 99);

        // Parameters, result, picture heads and ends and the end went out alone: no other
        // packet was in flight at the phone while they were.
        const QList<PhoneFrame> all = phone.frames();
        for (const PhoneFrame &e : all) {
            if (e.type == 10 || e.type == 12 || e.type == 108 || e.duplicate || e.repliedMs < 0)
                continue;
            for (const PhoneFrame &o : all) {
                if (o.type == 10 || o.duplicate || &o == &e || o.connection == e.connection || o.repliedMs < 0)
                    continue;
                const bool overlap = o.arrivedMs < e.repliedMs && e.arrivedMs < o.repliedMs;
                QVERIFY2(!overlap, qPrintable(QStringLiteral("%1 beside %2").arg(e.type).arg(o.type)));
            }
        }
    }

    // A test loaded from a file holds steps only in the sections it used; the step count is theirs.
    // Each arrives whole, every step of every section in use once, and the upload ends once.
    void sectionsInUseArriveWhole_data()
    {
        QTest::addColumn<QList<bool>>("use");
        QTest::newRow("all four") << QList<bool>{true, true, true, true};
        QTest::newRow("X and Y") << QList<bool>{true, false, true, false};
        QTest::newRow("Y and Y'") << QList<bool>{false, false, true, true};
        QTest::newRow("X' alone") << QList<bool>{false, true, false, false};
        QTest::newRow("Y' alone") << QList<bool>{false, false, false, true};
    }
    void sectionsInUseArriveWhole()
    {
        QFETCH(QList<bool>, use);
        QList<int> channels;
        for (int c = 0; c < 4; ++c) {
            gCtrlInfo.ctrlProInfo[c].bUse = use.at(c);
            if (use.at(c)) {
                channels << c;
            } else {
                // As the reader leaves a section the file does not hold.
                delete gSampleData[c];
                gSampleData[c] = new CSampleDataList;
                gSampleData[c]->SetSampleLen(kWave);
            }
        }
        QCOMPARE(UploadJson::StepsInUse(gCtrlInfo), kSteps);
        FakePhone phone;
        QVERIFY(phone.listen());
        CUploadThreadCtrl master;
        master.SetLinkCheckInterval(1000);
        MasterRelay relay(master);
        QSignalSpy finished(&relay, &MasterRelay::finished);
        startUpload(master, phone, UploadJson::StepsInUse(gCtrlInfo));
        QVERIFY2(finished.wait(90000), qPrintable(QString::number(phone.currentTest().size())));
        QTRY_VERIFY(!master.isRunning());
        QCOMPARE(finished.count(), 1);
        checkTest(phone.currentTest(), channels);
        QCOMPARE(phone.tests().size(), 1);
    }

    // Whether a data packet of a wave length fits one frame, decided before anything is sent: the
    // lengths that fit build their packets, the others are named by their length.
    void oversizedWavesAreKnownAtTheStart_data()
    {
        QTest::addColumn<int>("waveLen");
        QTest::addColumn<bool>("fits");
        QTest::newRow("256") << 256 << true;
        QTest::newRow("2048") << 2048 << true;
        QTest::newRow("4096") << 4096 << false;
        QTest::newRow("8192") << 8192 << false;
    }
    void oversizedWavesAreKnownAtTheStart()
    {
        QFETCH(int, waveLen);
        QFETCH(bool, fits);
        CCtrlInfo test = gCtrlInfo;
        RunFixture::makeRun(test, {false, false, true, true, false}, 2, waveLen);
        gUploadDepthCount = 2;
        CUploadItem item;
        item.SetCtrlInfo(gCtrlInfo);   // the item's own record stays the one it had
        QCOMPARE(item.OversizedWave(test), fits ? 0 : waveLen);
        QCOMPARE(item.CtrlInfo().ctrlProInfo[0].bUse, gCtrlInfo.ctrlProInfo[0].bUse);
        if (fits) {
            item.SetCtrlInfo(test);
            UploadPacketInfo p;
            p.type = UploadType::Data;
            p.channel = 3;
            std::vector<char> frame(UploadFrame::kBufferSize);
            QVERIFY(item.BuildFrame(p, frame.data()) > 2 * waveLen);
        }
        RunFixture::makeRun(gCtrlInfo, {true, true, true, true, false}, kSteps, kWave);
    }

    // The phone's program ends mid-upload and a phone takes the port again: the packets that were
    // out when the links went are sent again, so every step of every section reaches a phone, and
    // the upload ends once.
    void relinkSendsAgainWhatWasOut()
    {
        FakePhone first;
        QVERIFY(first.listen());
        first.setFault(PhoneFault::EndsAfter, 7);
        CUploadThreadCtrl master;
        master.SetLinkCheckInterval(500);
        MasterRelay relay(master);
        QSignalSpy finished(&relay, &MasterRelay::finished);
        QSignalSpy stalled(&relay, &MasterRelay::stalled);
        startUpload(master, first);
        QTRY_VERIFY_WITH_TIMEOUT(first.ended(), 30000);
        FakePhone second;
        QVERIFY(second.listen(first.port()));
        QVERIFY2(finished.wait(90000), qPrintable(QString::number(second.currentTest().size())));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(stalled.count(), 0);
        std::set<std::pair<int, int>> steps;
        int ends = 0;
        for (const FakePhone *phone : {&first, &second})
            for (const QList<PhoneFrame> &test : phone->tests())
                for (const PhoneFrame &f : test) {
                    if (f.type == 14)
                        ++ends;
                    if (f.type != 12)
                        continue;
                    const int ch = f.object.value("通道号").toInt();
                    for (int j = 0; j < kSteps; ++j)
                        if (qAbs(gSampleData[ch]->GetNode(j)->Depth - f.object.value("深度").toDouble()) < 0.001)
                            steps.insert({ch, j});
                }
        QCOMPARE(int(steps.size()), 4 * kSteps);
        QCOMPARE(ends, 1);
    }

    // A reply the senders never read (the phone answered one packet twice, or answered it so late
    // that it had been sent again): the upload ends whole, and the next one in the same process
    // sends every packet once.
    void aLeftoverReplyCostsTheNextUploadNothing_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("answered twice") << int(PhoneFault::AnswersTwice);
        QTest::newRow("answered late") << int(PhoneFault::AnswersLate);
    }
    void aLeftoverReplyCostsTheNextUploadNothing()
    {
        QFETCH(int, fault);
        FakePhone phone;
        QVERIFY(phone.listen());
        phone.setFault(PhoneFault(fault), 2);   // the first data packet
        CUploadThreadCtrl master;
        master.SetLinkCheckInterval(1000);
        MasterRelay relay(master);
        QSignalSpy finished(&relay, &MasterRelay::finished);
        startUpload(master, phone);
        QVERIFY(finished.wait(90000));
        checkTest(phone.currentTest(), {0, 1, 2, 3});
        // The leftover has reached its sender's socket.
        QTRY_VERIFY_WITH_TIMEOUT(allAnswered(phone), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!master.isRunning(), 30000);

        gCtrlInfo.m_strUpHoleName = QStringLiteral("P8");
        const qsizetype mark = phone.frames().size();
        startUpload(master, phone);
        QVERIFY(finished.wait(90000));
        QCOMPARE(phone.tests().size(), 2);
        checkTest(phone.currentTest(), {0, 1, 2, 3});
        checkSentOnce(phone, mark);
    }

    // The phone's program is stopped mid-upload: the owner is told and ends the upload; the phone
    // then goes on and answers everything it was sent meanwhile. The next upload sends every packet
    // once.
    void stalledThenGoingOnCostsTheNextUploadNothing()
    {
        FakePhone phone;
        QVERIFY(phone.listen());
        phone.setFault(PhoneFault::Stopped, 4);   // the parameters and three steps taken
        CUploadThreadCtrl master;
        master.SetLinkCheckInterval(1000);
        master.SetStallLimit(3000);
        MasterRelay relay(master);
        QSignalSpy finished(&relay, &MasterRelay::finished);
        QSignalSpy stalled(&relay, &MasterRelay::stalled);
        startUpload(master, phone);
        QVERIFY(stalled.wait(30000));
        // What the file manager does when the phone stops answering.
        master.PauseSubs();
        master.m_uploadItem.Reset();
        for (CUploadThreadSub *s : master.Subs())
            QTRY_COMPARE_WITH_TIMEOUT(s->State(), int(CLoopThread::StatePaused), 30000);
        // Packets beyond the four taken went out while the phone was stopped, and went again.
        QVERIFY(phone.packetsReceived() > int(phone.currentTest().size()));
        phone.resume();
        QTRY_VERIFY_WITH_TIMEOUT(allAnswered(phone), 30000);

        gCtrlInfo.m_strUpHoleName = QStringLiteral("P8");
        const qsizetype mark = phone.frames().size();
        startUpload(master, phone);
        QVERIFY(finished.wait(90000));
        checkTest(phone.currentTest(), {0, 1, 2, 3});
        checkSentOnce(phone, mark);
    }

    // Another phone chosen while the links to the first are up: every link goes to it at once.
    void anotherPhoneIsLinkedAtOnce()
    {
        FakePhone first;
        FakePhone second;
        QVERIFY(first.listen());
        QVERIFY(second.listen());
        CUploadThreadCtrl master;
        master.SetServer(QStringLiteral("127.0.0.1"), first.port());
        master.Start();
        // The master and its six senders.
        QTRY_COMPARE_WITH_TIMEOUT(first.openConnections(), 7, 30000);
        master.SetServer(QStringLiteral("127.0.0.1"), second.port());
        QTRY_COMPARE_WITH_TIMEOUT(second.openConnections(), 7, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(first.openConnections(), 0, 30000);
        // Heartbeats go to the new phone.
        const int beats = int(second.frames().size());
        QTRY_VERIFY_WITH_TIMEOUT(second.frames().size() > beats + 7, 30000);
    }

    void nextUploadAfterAnUnsavedStop()
    {
        FakePhone phone;
        QVERIFY(phone.listen());
        CUploadThreadCtrl master;
        master.SetLinkCheckInterval(1000);
        MasterRelay relay(master);
        QSignalSpy finished(&relay, &MasterRelay::finished);
        // A test under way: only its first step acquired, the count still open.
        master.SetServer(QStringLiteral("127.0.0.1"), phone.port());
        master.Start();
        gCtrlInfo.m_strUpHoleName = QStringLiteral("P6");
        master.m_uploadItem.SetCtrlInfo(gCtrlInfo);
        master.m_uploadItem.AddPic(m_pics.first());
        gUploadDepthCount = 1;
        QVERIFY(phone.waitForPacket(12, 30000));
        // The parameters and the first step of every section are in; nothing else is acquired.
        QTRY_COMPARE_WITH_TIMEOUT(int(phone.currentTest().size()), 5, 60000);
        // Ended without saving: the master stops and the item is reset.
        master.Stop();
        master.m_uploadItem.Reset();
        QTRY_VERIFY_WITH_TIMEOUT(!master.isRunning(), 30000);
        const int abandoned = int(phone.currentTest().size());
        QCOMPARE(abandoned, 5);   // parameters and the first step of four sections

        // Straight away the next test, saved: it arrives whole, and nothing of the first one.
        gCtrlInfo.m_strUpHoleName = QStringLiteral("P7");
        startUpload(master, phone);
        QVERIFY(finished.wait(60000));
        QCOMPARE(phone.tests().size(), 2);
        QCOMPARE(int(phone.tests().first().size()), abandoned);
        checkTest(phone.currentTest(), {0, 1, 2, 3});
        for (const PhoneFrame &f : phone.currentTest())
            QCOMPARE(f.object.value("试桩编号").toString(), QStringLiteral("P7"));
    }

    void faultsThatNeverFinish_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("silent") << int(PhoneFault::Silent);
        QTest::newRow("wrong reply") << int(PhoneFault::WrongReply);
        QTest::newRow("refuses") << int(PhoneFault::Refuses);
    }
    // A phone that takes nothing: nothing is handed out, the master says within its stall limit that
    // the phone stopped taking the upload, and once the phone answers again the next upload ends.
    void faultsThatNeverFinish()
    {
        QFETCH(int, fault);
        FakePhone phone;
        QVERIFY(phone.listen());
        phone.setFault(PhoneFault(fault));
        CUploadThreadCtrl master;
        master.SetLinkCheckInterval(1000);
        master.SetStallLimit(3000);
        MasterRelay relay(master);
        QSignalSpy finished(&relay, &MasterRelay::finished);
        QSignalSpy stalled(&relay, &MasterRelay::stalled);
        QElapsedTimer sinceStart;
        sinceStart.start();
        startUpload(master, phone);
        QVERIFY(stalled.wait(30000));
        // Not before the limit, and once per stall.
        QVERIFY(sinceStart.elapsed() >= 3000);
        // A second report would come with the master's next steps, a few ms apart: a busy machine
        // may give them less than this, which can only let a fault pass, never fail a sound master.
        QTest::qWait(1500);
        QCOMPARE(stalled.count(), 1);
        QCOMPARE(finished.count(), 0);
        QVERIFY(master.IsRunning());
        QVERIFY(phone.tests().isEmpty());
        // Only heartbeats went out: nothing was acknowledged, so nothing was handed out.
        for (const PhoneFrame &f : phone.frames())
            QCOMPARE(f.type, 10);
        if (PhoneFault(fault) == PhoneFault::WrongReply)
            QCOMPARE(master.StateText(), QStringLiteral("正在发送:参数信息"));
        else
            QCOMPARE(master.StateText(), QStringLiteral("连接断开,正在连接..."));

        // The owner ends the upload; with the phone answering again the next one arrives whole.
        master.PauseSubs();
        master.m_uploadItem.Reset();
        phone.setFault(PhoneFault::None);
        startUpload(master, phone);
        QVERIFY(finished.wait(90000));
        checkTest(phone.currentTest(), {0, 1, 2, 3});
        QCOMPARE(stalled.count(), 1);

        // Quit stops every thread within its bounded wait: sooner than a sender's 2 s answer window.
        QElapsedTimer t;
        t.start();
        master.Stop();
        for (CUploadThreadSub *s : master.Subs())
            s->StopAndWait(1000);
        QVERIFY(master.StopAndWait(1000));
        QVERIFY(t.elapsed() < 2000);
    }

    // Until a phone is found the discovered address is empty: the master and its senders keep the
    // configured phone, and a port out of range keeps the port.
    void emptyAddressKeepsTheConfiguredPhone()
    {
        CUploadThreadCtrl master;
        const QString configured = PeerAddress::value(Peer::PhoneHost);
        QVERIFY(!configured.isEmpty());
        QCOMPARE(master.ServerAddress(), configured);
        master.SetServer(QString(), 6001);
        master.SetServer(QString(), 0);
        QCOMPARE(master.ServerAddress(), configured);
        QCOMPARE(master.ServerPort(), 6001);
        for (CUploadThreadSub *s : master.Subs()) {
            QCOMPARE(s->ServerAddress(), configured);
            QCOMPARE(s->ServerPort(), 6001);
        }
        master.SetServer(QStringLiteral("127.0.0.2"), 6002);
        QCOMPARE(master.ServerAddress(), QStringLiteral("127.0.0.2"));
        QCOMPARE(master.Subs().first()->ServerAddress(), QStringLiteral("127.0.0.2"));
    }

    void startRightAfterStopRuns()
    {
        CUploadThreadCtrl master;
        master.Start();
        master.Stop();
        master.Start();
        // Room for a stop that wrongly outlived the second start to take effect: a busy machine may
        // give it less, which can only let a fault pass, never fail a sound start.
        QTest::qWait(300);
        QVERIFY(master.isRunning());
        QVERIFY(master.IsRunning());
        for (CUploadThreadSub *s : master.Subs())
            QCOMPARE(s->State(), int(CLoopThread::StateRunning));
    }
};

QTEST_GUILESS_MAIN(TestUploadPhone)
#include "tst_uploadphone.moc"

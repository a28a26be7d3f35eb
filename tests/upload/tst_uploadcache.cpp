// The upload cache files: writing by the end packet, the index update, reading back packets that
// hold CR LF, refusals, the file list, and the copy to the terminal's card.
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "datafiles/RunFixture.h"
#include "fakes/RecordingCommands.h"
#include "upload/FixedFrame.h"
#include "upload/CacheFixture.h"
#include "upload/HandFrame.h"
#include "upload/UploadCache.h"
#include "upload/UploadWorkers.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace HandFrame;
using CacheFixture::packetWithCrLf;

namespace {

QByteArray headLinesByHand(int total)
{
    Bytes h;
    const QByteArray fill("XX-XX-XX-XX-XX-XX-XX-XX-XX-XX\r\n");
    h.raw("VOK-WF 1.0\r\n").raw("002\r\n").raw("ZEP\r\n").raw("160001\r\n").raw("P7\r\n");
    for (int i = 0; i < 4; ++i)
        h.raw(fill);
    // Both numbers are four raw bytes followed by CR LF, not text. Their bytes can look like line
    // ends themselves, which thirtyPacketsWithCrLfReadBack() makes use of.
    h.i32(0).raw("\r\n").i32(total).raw("\r\n");
    for (int i = 0; i < 8; ++i)
        h.raw(fill);
    return h.b;
}

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The service is called directly on the test's thread, without starting it, so results and signals
// are there when a call returns. The fourth argument of OperateCacheFile() selects the work: 0
// takes a packet for storing, 1 updates the index in the file, 2 reads the file back. The settings
// and sample lists are global, and the tests share one temporary folder.
class TestUploadCache : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // storingRefusals() and fileList() expect an empty cache folder at their start, so what
        // earlier tests or rows left there has to be gone.
        CacheFixture::reset(m_dir.path());
    }
    void cleanup()
    {
        AppPaths::setProgramDir(QString());
        // The run lists are global as well; a run made by one test would otherwise reach the next.
        RunFixture::clearLists();
    }

    void endPacketWritesTheFile()
    {
        CBackServiceThread service;
        UploadPack pack;
        QList<QByteArray> packets;
        for (int i = 0; i < 3; ++i)
            packets << packetWithCrLf(12, 200 + i, i);
        packets << packetWithCrLf(14, 161, 9);
        // Packets of type 12 are held back; the one of type 14 ends the test and brings the whole
        // file to disk.
        for (const QByteArray &p : packets)
            QVERIFY(service.OperateCacheFile(p.constData(), int(p.size()), pack, 0));
        const QString path = UploadCache::CacheDir() + "/P7.WF";
        // The total in the head is 4, the end packet included, and the index begins at 0.
        QByteArray expected = headLinesByHand(4);
        for (const QByteArray &p : packets)
            expected += p + "\r\n";
        QCOMPARE(readFile(path), expected);
        // The waiting packets must be gone after the write, or the next test would store them
        // again. The caller's pack receives its own four, together with the file name.
        QVERIFY(m_cacheData.dataPack.isEmpty());
        QCOMPARE(pack.dataPack.size(), 4);
        QCOMPARE(pack.uploadFileInfo.fileName(), QString("P7.WF"));

        // A second test of the same name appends; the head and its total stay.
        for (const QByteArray &p : {packets[0], packets[3]})
            QVERIFY(service.OperateCacheFile(p.constData(), int(p.size()), pack, 0));
        // The file now holds six packets while its head still says 4, so the total cannot be used
        // to find the last packet.
        QCOMPARE(readFile(path), expected + packets[0] + "\r\n" + packets[3] + "\r\n");
    }

    void thirtyPacketsWithCrLfReadBack()
    {
        CBackServiceThread service;
        UploadPack pack;
        QList<QByteArray> packets;
        for (int i = 0; i < 29; ++i)
            packets << packetWithCrLf(12, 150 + 17 * i, i);
        packets << packetWithCrLf(14, 161, 3);
        for (const QByteArray &p : packets)
            QVERIFY(service.OperateCacheFile(p.constData(), int(p.size()), pack, 0));
        UploadPack read;
        read.uploadFileInfo = QFileInfo(UploadCache::CacheDir() + "/P7.WF");
        // Reading takes no packet, just the file named in the pack, hence the null pointer and the
        // length 0.
        QVERIFY(service.OperateCacheFile(nullptr, 0, read, 2));
        QCOMPARE(read.dataPack.size(), 30);
        for (int i = 0; i < 30; ++i) {
            // The packets contain CR LF, so a reader that split the file at line ends would return
            // pieces. Equal bytes and lengths show that it goes by the length in each packet.
            QCOMPARE(read.dataPack[i].bytes, packets[i]);
            QCOMPARE(read.dataPack[i].packLen, int(packets[i].size()));
        }
        QCOMPARE(read.instId, QString("ZEP"));
        QCOMPARE(read.serial, QString("160001"));
        QCOMPARE(read.pileNo, QString("P7"));

        // The index line follows the uploader; nothing else of the file moves.
        const QByteArray before = readFile(read.uploadFileInfo.absoluteFilePath());
        // In little-endian order this number is stored as 0D 0A 0D 0A, directly before the line's
        // own CR LF. The update to 5 that follows must still find the four index bytes.
        read.curPackIndex = 0x0a0d0a0d;   // an index whose bytes are CR LF twice
        QVERIFY(service.OperateCacheFile(nullptr, 0, read, 1));
        read.curPackIndex = 5;
        QVERIFY(service.OperateCacheFile(nullptr, 0, read, 1));
        const QByteArray after = readFile(read.uploadFileInfo.absoluteFilePath());
        // The index is overwritten in place: four bytes change, and everything before and after
        // them is compared as well.
        QCOMPARE(after.size(), before.size());
        const qint64 at = UploadCache::IndexOffset(before);
        QCOMPARE(after.left(at), before.left(at));
        QCOMPARE(qFromLittleEndian<qint32>(after.constData() + at), 5);
        QCOMPARE(after.mid(at + 4), before.mid(at + 4));
        // A new pack is used, so the 5 can have come from nowhere but the file.
        UploadPack again;
        again.uploadFileInfo = read.uploadFileInfo;
        QVERIFY(service.OperateCacheFile(nullptr, 0, again, 2));
        QCOMPARE(again.curPackIndex, 5);
    }

    void readerRefusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("packets");
        QTest::addColumn<int>("index");
        const QByteArray p1 = packetWithCrLf(12, 300, 1), p2 = packetWithCrLf(12, 200, 2);
        QByteArray head7 = headLinesByHand(2);
        // Sets the low byte of the little-endian index to 7, while the file holds two packets.
        head7[UploadCache::IndexOffset(head7)] = 7;
        QTest::newRow("index past the packets becomes 0") << head7 + p1 + "\r\n" + p2 + "\r\n" << 2 << 0;
        // The second packet breaks off after 50 bytes; the complete one before it is kept.
        QTest::newRow("truncated in the second packet") << headLinesByHand(2) + p1 + "\r\n" + p2.left(50) << 1 << 0;
        QByteArray big = p2;
        // The length stands at byte 3 of a packet, and 1025 is one above the limit. Reading stops
        // there and keeps the first packet.
        qToLittleEndian(qint32(1025), big.data() + 3);
        QTest::newRow("a packet over 1024 bytes") << headLinesByHand(2) + p1 + "\r\n" + big + "\r\n" << 1 << 0;
        // The two bytes after the first packet are not CR LF, and then that packet is not taken
        // either, although its own bytes are whole.
        QTest::newRow("a packet without its CR LF") << headLinesByHand(2) + p1 + "xx" + p2 + "\r\n" << 0 << 0;
        // Byte 200 lies 30 bytes into the first of the eight closing fill lines, so index and
        // total are present but the head is incomplete.
        QTest::newRow("head cut in the fill lines") << headLinesByHand(2).left(200) << 0 << 0;
        // "002" in the second line is enough for the file to be recognised, whatever the first
        // line says; it has no packets to give.
        QTest::newRow("second line alone recognises") << QByteArray("junk\r\n002\r\nZ\r\n") << 0 << 0;
    }
    void readerRefusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, packets);
        QFETCH(int, index);
        UploadPack pack;
        // Damage in a recognised file is not an error: the result is ReadOk with the packets that
        // could be used, possibly none.
        QCOMPARE(UploadCache::ReadCacheBytes(bytes, pack), UploadCache::ReadOk);
        QCOMPARE(pack.dataPack.size(), packets);
        QCOMPARE(pack.curPackIndex, index);
    }

    // The counterpart of the last row of readerRefusals(): here the second line is not "002". The
    // file is removed, and the operator gets one message about it.
    void unrecognisedFileIsDeleted()
    {
        QDir().mkpath(UploadCache::CacheDir());
        const QString path = UploadCache::CacheDir() + "/X.WF";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("hello\r\nworld\r\nthird\r\n");
        f.close();
        CBackServiceThread service;
        QSignalSpy spy(&service, &CBackServiceThread::SendMsgToDlgMain);
        UploadPack pack;
        pack.uploadFileInfo = QFileInfo(path);
        QVERIFY(!service.OperateCacheFile(nullptr, 0, pack, 2));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(spy.size(), 1);
        QVERIFY(spy[0][0].toString().startsWith("读取文件“"));
    }

    // Each row breaks one condition and leaves the others good, so a refusal can be traced to it.
    // The name becomes part of the file's path, which is why dots and separators are refused.
    void storingRefusals_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<int>("sendType");
        QTest::addColumn<QString>("name");
        QTest::newRow("upload off") << false << 2 << "P7";
        QTest::newRow("send type 1") << true << 1 << "P7";
        QTest::newRow("empty name") << true << 2 << "";
        QTest::newRow("dot dot") << true << 2 << "..";
        QTest::newRow("a separator") << true << 2 << "a/b";
        QTest::newRow("a backslash") << true << 2 << "a\\b";
    }
    void storingRefusals()
    {
        QFETCH(bool, upload);
        QFETCH(int, sendType);
        QFETCH(QString, name);
        gCtrlInfo.isUploadSampleFileMsg = upload;
        gCtrlInfo.m_iSendType = sendType;
        gCtrlInfo.m_lastName = name;
        CBackServiceThread service;
        UploadPack pack;
        // An end packet alone is enough to start the write, so a file that fails to appear was
        // refused and is not just waiting for more packets.
        const QByteArray end = packetWithCrLf(14, 161, 1);
        QVERIFY(!service.OperateCacheFile(end.constData(), int(end.size()), pack, 0));
        QCOMPARE(UploadCache::FileList(UploadCache::CacheDir(), "WF").size(), 0);
        // The program folder is searched too, in case a name led out of the cache folder.
        QVERIFY(QDir(m_dir.path()).entryList({"*.WF"}, QDir::Files).isEmpty());
    }

    void fileList()
    {
        CBackServiceThread service;
        QFileInfoList list;
        service.OnGetFileList(list);
        QVERIFY(list.isEmpty());
        const QString dir = UploadCache::CacheDir();
        // "b.wf" tests that the extension is compared with its case.
        for (const char *name : {"a.WF", "b.wf", "c.WF"}) {
            QFile f(dir + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.close();
            // The time can be set just on an open file, and it is set after the content has been
            // written and closed, so that the write does not replace it.
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.setFileTime(QDateTime::currentDateTime().addSecs(name[0] == 'a' ? -100 : 0), QFileDevice::FileModificationTime);
        }
        // A folder with the right ending must not be listed as a file.
        QDir().mkpath(dir + "/d.WF");
        service.OnGetFileList(list);
        QCOMPARE(list.size(), 2);
        // The newest file comes first: "a.WF" was dated 100 seconds back and therefore follows
        // "c.WF".
        QCOMPARE(list[0].fileName(), QString("c.WF"));
        QCOMPARE(list[1].fileName(), QString("a.WF"));
    }

    void copyToTheTerminalsCard()
    {
        RunFixture::makeRun(gCtrlInfo, {true, false, true, false, false}, 4, 512);
        gCtrlInfo.m_bUpload6 = true;
        QTemporaryDir card;
        // An ordinary file plays the card's device, since the copy looks for its presence; the
        // missing path further down gives the message that no card was found.
        const QString device = card.filePath("sda1");
        QFile dev(device);
        QVERIFY(dev.open(QIODevice::WriteOnly));
        dev.close();
        QDir().mkpath(card.filePath("mnt"));
        // Records the mount commands and supplies their exit codes, so the test needs no real
        // card.
        RecordingCommands commands;
        CBackServiceThread service;
        service.m_strCardDevice = device;
        service.m_strCardMount = card.filePath("mnt");
        QSignalSpy spy(&service, &CBackServiceThread::SendMsgToDlgMain);
        QVERIFY(service.SaveFileToWF());
        const QString path = card.filePath("mnt/KORVANTA/QN5/160001/P7/P7.WF");
        const QByteArray bytes = readFile(path);
        QVERIFY(bytes.startsWith(headLinesByHand(1)));
        UploadPack pack;
        QCOMPARE(UploadCache::ReadCacheBytes(bytes, pack), UploadCache::ReadOk);
        // One head packet, four data tables, two packets that m_bUpload6 adds and the end packet
        // make 8, though the file head gives 1 as its total.
        QCOMPARE(pack.dataPack.size(), 1 + 4 + 2 + 1);
        // Byte 14 holds the packet's type: 11 for the head and 14 for the end.
        QCOMPARE(quint8(pack.dataPack.first().bytes[14]), quint8(11));
        QCOMPARE(quint8(pack.dataPack.last().bytes[14]), quint8(14));
        QByteArray table;
        FixedFrame::PackDataTable(table, gCtrlInfo, gSampleData, 2);
        // The head packet takes place 0, so the table with index 2 stands at place 3.
        QCOMPARE(pack.dataPack[3].bytes, table);
        QCOMPARE(spy.last()[0].toString(), QString("上传信息提示栏(您可以点击波列图右侧的刻度条来关闭或打开此提示框)..."));
        QStringList lines;
        for (const auto &c : commands.calls())
            lines << c.line();
        // The first umount releases a card that may still be mounted, and the last one releases it
        // again after the copy.
        QCOMPARE(lines, QStringList({"umount " + service.m_strCardMount, "mount " + device + " " + service.m_strCardMount,
                                     "umount " + service.m_strCardMount}));

        // A second copy appends packets without a second head.
        QVERIFY(service.SaveFileToWF());
        UploadPack twice;
        UploadCache::ReadCacheBytes(readFile(path), twice);
        // The file is read past the total in its head: 8 packets from each copy give 16.
        QCOMPARE(twice.dataPack.size(), 16);

        // Mount failure, missing card, unsafe names.
        commands.setExitCode("mount", 1);
        QVERIFY(!service.SaveFileToWF());
        QCOMPARE(spy.last()[0].toString(), QString("WF挂载失败!"));
        service.m_strCardDevice = card.filePath("none");
        QVERIFY(!service.SaveFileToWF());
        QCOMPARE(spy.last()[0].toString(), QString("找不到WF!"));
        const int before = int(commands.calls().size());
        gCtrlInfo.m_strSerial = "..";
        QVERIFY(!service.SaveFileToWF());
        QCOMPARE(int(commands.calls().size()), before);
    }

    // The copy needs both send type 1 and uploading switched on; each of the other rows takes one
    // of them away.
    void endOfTestSaving_data()
    {
        QTest::addColumn<int>("sendType");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("copied");
        QTest::newRow("card copy") << 1 << true << true;
        QTest::newRow("card copy, uploading off") << 1 << false << false;
        QTest::newRow("TCP never copies") << 2 << true << false;
    }
    void endOfTestSaving()
    {
        QFETCH(int, sendType);
        QFETCH(bool, upload);
        QFETCH(bool, copied);
        RunFixture::makeRun(gCtrlInfo, {true, false, true, false, false}, 25, 512);
        gCtrlInfo.m_iSendType = sendType;
        gCtrlInfo.isUploadSampleFileMsg = upload;
        gCtrlInfo.m_strDataRoot = m_dir.filePath("data");
        gCtrlInfo.m_strProject = "Proj";
        gCtrlInfo.m_strDataFile = m_dir.filePath("data/Proj/P7.LMO");
        gCtrlInfo.m_strDataFile2 = m_dir.filePath("data/Proj/P7.txt");
        QTemporaryDir card;
        QFile dev(card.filePath("sda1"));
        QVERIFY(dev.open(QIODevice::WriteOnly));
        dev.close();
        QDir().mkpath(card.filePath("mnt"));
        RecordingCommands commands;
        CBackServiceThread service;
        service.m_strCardDevice = card.filePath("sda1");
        service.m_strCardMount = card.filePath("mnt");
        QList<int> done;
        // Sender and receiver live on this thread, so the slot runs inside OnSaveLast() and the
        // list is complete when it returns.
        connect(&service, &CBackServiceThread::curProg, this, [&](int d, int total) {
            QCOMPARE(total, 25);
            done << d;
        });
        service.OnSaveLast();
        // Of the 25 steps the first fifteen bring one report, at 10, and the last ten one each.
        QCOMPARE(done, QList<int>({10, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
        QVERIFY(QFile::exists(gCtrlInfo.m_strDataFile2));
        QCOMPARE(gCtrlInfo.m_strLastHole, QString("P7"));
        const QString copy = card.filePath("mnt/KORVANTA/QN5/160001/P7/P7.WF");
        QCOMPARE(QFile::exists(copy), copied);
        if (copied) {
            UploadPack pack;
            QCOMPARE(UploadCache::ReadCacheBytes(readFile(copy), pack), UploadCache::ReadOk);
            // The 25 data tables replace the four of the card test. The two extra packets depend
            // on m_bUpload6, which this test leaves as the run set it.
            QCOMPARE(pack.dataPack.size(), 1 + 25 + (gCtrlInfo.m_bUpload6 ? 2 : 0) + 1);
        }

        // A run without steps in its first selected section saves nothing.
        RunFixture::makeRun(gCtrlInfo, {false, true}, 0, 512);
        // The spy is created after the first save, so its messages come from the empty run alone.
        QSignalSpy spy(&service, &CBackServiceThread::SendMsgToDlgMain);
        // The slot is still connected to the same list, so the first run's steps are removed
        // before looking for new ones.
        done.clear();
        service.OnSaveLast();
        QVERIFY(done.isEmpty());
        QCOMPARE(spy.last()[0].toString(), QString("您本次实验没有采集数据，保存失败!"));
    }

private:
    QTemporaryDir m_dir;
};

// No widgets are used, so an application object without a GUI will do.
QTEST_GUILESS_MAIN(TestUploadCache)
#include "tst_uploadcache.moc"

// The fixed-frame uploader against the fake terminal on loopback: the cache upload of a file whose
// packets hold CR LF (index line after every acknowledgement, re-link to the phone's address after a
// lost answer, the file deleted after the end packet), the file heads with the rename answer, the
// open-file upload of a test, a serial send type that never answers, and pausing.
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "core/TsanAnnotations.h"
#include "datafiles/RunFixture.h"
#include "fakes/FakeTerminal.h"
#include "upload/FixedFrame.h"
#include "upload/FixedFrameUploader.h"
#include "upload/CacheFixture.h"
#include "upload/HandFrame.h"
#include "upload/SegWavePicture.h"
#include "upload/SerialCom.h"
#include "upload/TerminalLink.h"
#include "upload/UploadCache.h"
#include "upload/UploadWorkers.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace HandFrame;
using CacheFixture::packetWithCrLf;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the uploader told the operator, gathered on the thread that said it (the signals come
// straight from the upload thread) and read by the test's thread, both under the lock.
struct Messages {
    QMutex lock;
    QStringList texts;
    QList<int> subValues;
    QList<QPair<int, QString>> subInits;
    int count(const QString &needle)
    {
        QMutexLocker l(&lock);
        int n = 0;
        for (const QString &t : texts)
            n += t.contains(needle) ? 1 : 0;
        return n;
    }
    QList<int> values()
    {
        QMutexLocker l(&lock);
        return subValues;
    }
    QList<QPair<int, QString>> inits()
    {
        QMutexLocker l(&lock);
        return subInits;
    }
};

// Waits for the upload thread to end; what it did is then ordered before the caller's next step
// (the toolkit's wait orders it unseen by the thread checker).
bool ended(UploadThread *up, int ms)
{
    if (!up->wait(ms))
        return false;
    TsanAcquire(up);
    return true;
}

} // namespace

class TestUploader : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<UploadThread> m_up;
    std::unique_ptr<CBackServiceThread> m_service;
    Messages m_msgs;

    void watch(UploadThread *up)
    {
        connect(up, &UploadThread::SendMsgToDlgMain, this, [this](QString s, int, int, bool) {
            QMutexLocker l(&m_msgs.lock);
            m_msgs.texts << s;
        }, Qt::DirectConnection);
        connect(up, &UploadThread::SetDoubleProgressValueSub, this, [this](int v, QString, QString) {
            QMutexLocker l(&m_msgs.lock);
            m_msgs.subValues << v;
        }, Qt::DirectConnection);
        connect(up, &UploadThread::SetDoubleProgressInitSub, this, [this](int v, QString s) {
            QMutexLocker l(&m_msgs.lock);
            m_msgs.subInits << qMakePair(v, s);
        }, Qt::DirectConnection);
    }
    void stopUploader()
    {
        if (!m_up)
            return;
        m_up->Finish(false);
        QVERIFY(ended(m_up.get(), 15000));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        CacheFixture::reset(m_dir.path());
        m_service.reset(new CBackServiceThread);
        gBackService = m_service.get();
        m_up.reset(new UploadThread);
        m_up->m_iCacheListWaitMs = 100;
        watch(m_up.get());
        QMutexLocker l(&m_msgs.lock);
        m_msgs.texts.clear();
        m_msgs.subValues.clear();
        m_msgs.subInits.clear();
    }
    void cleanup()
    {
        stopUploader();
        m_up.reset();
        gBackService = nullptr;
        m_service.reset();
        TerminalLink::Drop();
        delete myCom;
        myCom = nullptr;
        SetFixedUploadHooks(FixedUploadHooks());
        AppPaths::setProgramDir(QString());
        RunFixture::clearLists();
    }

    void cacheFileOfThirtyPacketsIsSentAndDeleted()
    {
        // The cache writer stores the test: 29 records and the end packet, CR LF inside most.
        QList<QByteArray> packets;
        for (int i = 0; i < 29; ++i)
            packets << packetWithCrLf(12, 150 + 17 * i, i);
        packets << packetWithCrLf(14, 161, 3);
        UploadPack writing;
        for (const QByteArray &p : packets)
            QVERIFY(m_service->OperateCacheFile(p.constData(), int(p.size()), writing, 0));
        const QString path = UploadCache::CacheDir() + "/P7.WF";
        QVERIFY(QFile::exists(path));
        uploadPack.Clear();
        gCtrlInfo.m_lastName = "P8";   // a later test: the file is a finished one

        // The terminal answers the first packet by dropping the link; the uploader then links to the
        // phone's address, where the platform takes the rest.
        FakeTerminal terminal, phone;
        QVERIFY(terminal.listen());
        QVERIFY(phone.listen());
        terminal.setFault(PlatformFault::Disconnect);
        FixedUploadHooks hooks;
        hooks.relinkHost = [] { return QStringLiteral("127.0.0.1"); };
        const int phonePort = phone.port();
        hooks.relinkPort = [phonePort] { return phonePort; };
        SetFixedUploadHooks(hooks);
        gCtrlInfo.m_strTermIP = "127.0.0.1";
        gCtrlInfo.m_iTermPort = terminal.port();

        // The phone sees the file's index line as each packet arrives; the third packet is answered
        // with a checksum failure once and comes again.
        QList<qint32> indexSeen;
        QMutex seenLock;
        phone.queueReplies({FakePlatform::codeReply("VOKsok"), FakePlatform::codeReply("VOKsok"),
                            FakePlatform::codeReply("VOKe01")});
        phone.setDefaultReply([&](const QByteArray &) {
            const QByteArray bytes = readFile(path);
            QMutexLocker l(&seenLock);
            const qint64 at = UploadCache::IndexOffset(bytes);
            indexSeen << (at >= 0 ? qFromLittleEndian<qint32>(bytes.constData() + at) : -1);
            return FakePlatform::codeReply("VOKsok");
        });

        QVERIFY(m_up->StartUpload());
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(path), 30000);

        QCOMPARE(terminal.frames().size(), 1);
        QCOMPARE(terminal.frames().first(), packets[0]);
        QList<QByteArray> expected = packets;
        expected.insert(2, packets[2]);   // sent again after the checksum failure
        QTRY_COMPARE(phone.frames().size(), expected.size());
        QCOMPARE(phone.frames(), expected);
        QTRY_COMPARE(gCtrlInfo.m_iTermPort, phonePort);
        // Frames 0..2 came before the default answer; from frame 3 (packet 2 again) on, the line names
        // the packet being sent: the index advanced after every acknowledgement.
        {
            QMutexLocker l(&seenLock);
            QCOMPARE(indexSeen.size(), 28);
            for (int i = 0; i < indexSeen.size(); ++i)
                QCOMPARE(indexSeen[i], i + 2);
        }
        QTRY_COMPARE(m_msgs.values().size(), 30);
        const QList<int> values = m_msgs.values();
        for (int i = 0; i < 30; ++i)
            QCOMPARE(values[i], i + 1);
        QCOMPARE(m_msgs.inits().first(), qMakePair(30, QString("P7")));
        QTRY_VERIFY(m_msgs.count("桩号为“P7”的数据已发送%100.00……") == 1);
        QVERIFY(m_msgs.count("解析确认失败，重新发送！") == 1);
        {
            QMutexLocker l(&m_service->CacheMutex());   // the loop lists the folder meanwhile
            QVERIFY(uploadPack.dataPack.isEmpty());
        }
        QVERIFY(m_up->IsRunning());   // the loop lists the folder again
        stopUploader();
        QVERIFY(!m_up->IsRunning());
        QTRY_VERIFY(m_msgs.count("已结束上传！") == 1);
    }

    void fileHeadsAndTheRenameAnswer_data()
    {
        QTest::addColumn<QByteArray>("head1");
        QTest::addColumn<QByteArray>("head2");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("hole");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first head refused fifteen times") << QByteArray("VOKe04") << QByteArray("VOKsok") << 15
                                                          << "P1(14)" << "发送桩号为“P1(14)”的数据的文件头1失败，上传终止!";
        QTest::newRow("second head refused: no rename") << QByteArray("VOKsok") << QByteArray("VOKe04") << 2 << "P1"
                                                        << "注册包发送失败，不能继续上传！";
        QTest::newRow("stop code on the first head") << QByteArray("VOKe02") << QByteArray("VOKsok") << 1 << "P1"
                                                     << "注册包发送失败，不能继续上传！";
    }
    void fileHeadsAndTheRenameAnswer()
    {
        QFETCH(QByteArray, head1);
        QFETCH(QByteArray, head2);
        QFETCH(int, frames);
        QFETCH(QString, hole);
        QFETCH(QString, shown);
        RunFixture::makeRun(gCtrlInfo, {true, false, true}, 4, 1024);
        gCtrlInfo.m_strHoleName = "P1";
        gCtrlInfo.isUploadInOpenFile = true;
        FakeTerminal terminal;
        QVERIFY(terminal.listen());
        terminal.setDefaultReply([=](const QByteArray &f) {
            const int kind = quint8(f[121]);
            return FakePlatform::codeReply(kind == 1 ? head1 : head2);
        });
        gCtrlInfo.m_strTermIP = "127.0.0.1";
        gCtrlInfo.m_iTermPort = terminal.port();
        QVERIFY(m_up->StartUpload());
        QVERIFY(ended(m_up.get(), 30000));
        QCOMPARE(terminal.frames().size(), frames);
        for (int i = 0; i < frames; ++i)
            QCOMPARE(quint8(terminal.frames()[i][14]), quint8(11));
        QTRY_COMPARE(gCtrlInfo.m_strHoleName, hole);
        QTRY_VERIFY(m_msgs.count(shown) == 1);
        // Every head carries the hole number it was sent with.
        if (head1 == "VOKe04")
            QCOMPARE(QString::fromLatin1(terminal.frames()[14].mid(63, 16)).remove(QChar('\0')), QString("P1(13)"));
    }

    void openFileUploadSendsTheSelectedSections()
    {
        // X and Y selected, X' not: the pictures of X and Y only, then the end packet.
        RunFixture::makeRun(gCtrlInfo, {true, false, true}, 5, 1024);
        gCtrlInfo.ctrlProInfo[0].name = "X";
        gCtrlInfo.ctrlProInfo[1].name = "X'";
        gCtrlInfo.ctrlProInfo[2].name = "Y";
        gCtrlInfo.m_strHoleName = "P1";
        gCtrlInfo.isUploadInOpenFile = true;
        gCtrlInfo.m_bUpload6 = true;
        FakeTerminal terminal;
        QVERIFY(terminal.listen());
        gCtrlInfo.m_strTermIP = "127.0.0.1";
        gCtrlInfo.m_iTermPort = terminal.port();
        QVERIFY(m_up->StartUpload());
        m_up->SetFinishAtEnd(true);
        QVERIFY(ended(m_up.get(), 60000));

        int pieces = 0;
        for (int s : {0, 2}) {
            QByteArray png;
            QVERIFY(SegWavePicture::DrawSegWaveToPNG(gCtrlInfo, gSampleData, s, png, "a.png"));
            pieces += int((png.size() + 387) / 388);
        }
        const QList<QByteArray> f = terminal.frames();
        QCOMPARE(f.size(), 2 + 5 + 1 + pieces + 1);
        QList<int> types;
        for (const QByteArray &b : f) {
            QCOMPARE(checkFrame(b), QString());
            types << quint8(b[14]);
        }
        QCOMPARE(types.mid(0, 2), QList<int>({11, 11}));
        QCOMPARE(types.mid(2, 6), QList<int>(6, 12));   // five data tables, one criterion group
        QCOMPARE(types.mid(8, pieces), QList<int>(pieces, 175));
        QCOMPARE(types.last(), 14);
        QStringList sections;
        for (const QByteArray &b : f.mid(8, pieces))
            if (!sections.contains(QString::fromLatin1(b.mid(80, 3)).remove(QChar('\0'))))
                sections << QString::fromLatin1(b.mid(80, 3)).remove(QChar('\0'));
        QCOMPARE(sections, QStringList({"X", "Y"}));
        QCOMPARE(uploadPack.pileNo, QString("《当前上传文件的桩号》"));
        QVERIFY(!m_up->IsRunning());
    }

    void serialSendTypeResendsUntilFinished()
    {
        RunFixture::makeRun(gCtrlInfo, {true}, 3, 1024);
        gCtrlInfo.isUploadInOpenFile = true;
        gCtrlInfo.m_iSendType = 0;
        // Without the port object there is nothing to start.
        QVERIFY(!m_up->StartUpload());
        myCom = new CSerialCom;
        QVERIFY(m_up->StartUpload());
        QTRY_VERIFY_WITH_TIMEOUT(m_msgs.count("的数据的文件头1失败，重新发送....!") >= 5, 30000);
        // A resend loop that missed the finish would resend for ever, one that waited out an exchange
        // would take its 15 s.
        m_up->Finish(false);
        QVERIFY(ended(m_up.get(), 10000));
        QTRY_VERIFY(m_msgs.count("注册包发送失败，不能继续上传！") == 1);
    }

    void pauseHoldsTheLoopAndContinueReleasesIt()
    {
        gCtrlInfo.m_iSendType = 1;   // nothing to link: the cache loop only looks into the folder
        QVERIFY(!m_up->IsPaused() || !m_up->IsRunning());
        QVERIFY(m_up->StartUpload());
        QTRY_VERIFY(m_up->IsRunning());
        m_up->Pause();
        QTRY_VERIFY_WITH_TIMEOUT(m_up->IsPaused(), 30000);
        m_up->Continue();
        QVERIFY(!m_up->IsPaused());
        QTRY_VERIFY(m_msgs.count("上传信息提示栏") >= 2);
        m_up->Pause();
        QTRY_VERIFY_WITH_TIMEOUT(m_up->IsPaused(), 30000);
        // A held loop that waited for Continue would never end, one that waited out an exchange would
        // take its 15 s.
        m_up->Finish(false);
        QVERIFY(ended(m_up.get(), 10000));
    }
};

QTEST_MAIN(TestUploader)
#include "tst_uploader.moc"

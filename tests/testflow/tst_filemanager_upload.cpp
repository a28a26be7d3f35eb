// The file manager's upload of a saved test, offscreen, with the main window behind it and the fake
// phone on loopback: press a pile, choose Upload, confirm the upload settings, let the phone take the
// test (or cancel, refuse, or face a silent phone); afterwards the operator's record, the ready state,
// fresh lists and the parameter file are as before, and the two section pictures are on disk.
#include "FlowFixture.h"
#include "filemanager/OperatorAnswers.h"

#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/engine/QueryThread.h"
#include "connectivity/WifiCtrl.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/PeerAddress.h"
#include "core/SampleDataList.h"
#include "datafiles/PileFileWriter.h"
#include "datafiles/RunFixture.h"
#include "fakes/FakeAcquisitionUnit.h"
#include "fakes/FakePhone.h"
#include "fakes/FakeWinch.h"
#include "fakes/RecordingCommands.h"
#include "filemanager/CDlgExportFile.h"
#include "filemanager/CDlgFileOpt.h"
#include "mainwindow/DlgMain.h"
#include "settings/CDlgSet.h"
#include "settings/CDlgSetGPRS.h"
#include "upload/UploadThreads.h"
#include "upload/UploadWorkers.h"
#include "upload/ui/DlgPprogress.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestFileManagerUpload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_snapDir;
    RecordingCommands m_cmds;
    FakeAcquisitionUnit m_unit;
    FakeWinch m_winch;
    CDlgMain *m_win = nullptr;
    RecordingAcq m_acq;
    FakePhone *m_phone = nullptr;
    QString m_pile;

    QString root() const { return gCtrlInfo.m_strDataRoot; }

    // The record as its parameter file and the members a loaded test changes would show it.
    QByteArray snapshot(const CCtrlInfo &record)
    {
        AppPaths::setProgramDir(m_snapDir.path());
        CCtrlInfo copy = record;
        copy.SaveParaFile();
        QByteArray bytes = readAll(CCtrlInfo::GetParaFilePath());
        AppPaths::setProgramDir(m_dir.path());
        bytes += record.m_strHoleName.toUtf8() + '|' + record.m_strDataFile.toUtf8() + '|'
                 + QByteArray::number(double(record.m_fHoleDepth)) + '|' + QByteArray::number(record.m_iDisplayMode)
                 + '|' + QByteArray::number(record.m_iWaveLen) + '|' + record.m_strUpHoleName.toUtf8();
        return bytes;
    }

    CDlgExportFile *openManager()
    {
        FileManagerHost host;
        host.openFile = [this](const QString &p) { m_win->OpenFile(p); };
        host.closeFile = [this] { m_win->CloseFile(); };
        host.openFilePath = [this] { return m_win->m_strOpenFile; };
        host.upload = [this](QWidget *m, const QString &f) { m_win->UploadFromFileManager(m, f); };
        auto *dlg = new CDlgExportFile(m_win, host);
        OperatorAnswers op({"CDlgFileOpt=click:BtnOpen"});
        dlg->PressEntry(0);   // into the project
        return dlg;
    }

    // The operator confirms the settings once the link to the phone shows.
    static void okOnceLinked(QDialog *d)
    {
        if (auto *s = qobject_cast<CDlgSetGPRS *>(d))
            QTest::qWaitFor([] { return gCtrlInfo.m_iLinkState == 1; }, 15000);
        Q_UNUSED(d);
    }

    // The operator confirms the settings once the dialog itself shows the link (never pressing 检测).
    static void okOnceShown(QDialog *d)
    {
        if (auto *s = qobject_cast<CDlgSetGPRS *>(d))
            QTRY_COMPARE_WITH_TIMEOUT(s->lbSock->text(), QStringLiteral("已成功连接"), 30000);
    }

    // Saves the test of init with the sections in use and the wave length given.
    void saveTest(const std::vector<bool> &use, int waveLen)
    {
        CCtrlInfo test = gCtrlInfo;
        test.m_fHoleDepth = 9.5f;
        test.m_fPipeDepth = 10.0f;   // the start depth the steps fall from
        test.SetSampleDown(false);   // a lift: the steps' depths fall as the lists hold them
        RunFixture::makeRun(test, use, 5, waveLen);
        QVERIFY(PileFile::Save(test, m_pile, true, nullptr, false, 0));
        m_win->InitSampleDataList(gCtrlInfo.m_iWaveLen);
    }

    // One upload from the file manager, the operator answering as listed; the progress dialog, if
    // it comes, is left to the upload (a watchdog rejects it after 60 s). Whether it closed on the
    // phone's end packet goes to *closedOnEnd, the settings dialog's phone address to *addressShown.
    QStringList uploadOnce(const QStringList &answers, bool *closedOnEnd = nullptr, QString *addressShown = nullptr)
    {
        std::unique_ptr<CDlgExportFile> dlg(openManager());
        OperatorAnswers op(answers);
        bool ended = false;
        op.beforeAnswer = [&](QDialog *d) {
            okOnceShown(d);
            if (auto *s = qobject_cast<CDlgSetGPRS *>(d); s && addressShown)
                *addressShown = s->lbServerAddress->text();
            if (auto *p = qobject_cast<CDlgPprogress *>(d)) {
                QTimer::singleShot(60000, p, [p] { p->reject(); });
                connect(p, &QDialog::accepted, p, [&ended, this] {
                    const QList<PhoneFrame> t = m_phone->currentTest();
                    ended = !t.isEmpty() && t.last().type == 14;
                });
            }
        };
        dlg->PressEntry(0);
        [&] {
            QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
            QCOMPARE(op.remaining(), 0);
        }();
        if (closedOnEnd)
            *closedOnEnd = ended;
        return op.textsOf("CDlgMsgBox");
    }

    // Every step of each section in use reached the phone once, nothing of the others, one end.
    void checkWholeTest(const QList<int> &channels)
    {
        const QList<PhoneFrame> test = m_phone->currentTest();
        QVERIFY(!test.isEmpty());
        QCOMPARE(test.first().type, 11);
        QCOMPARE(test.last().type, 14);
        QSet<QString> steps;
        int ends = 0;
        for (const PhoneFrame &f : test) {
            ends += f.type == 14 ? 1 : 0;
            if (f.type != 12)
                continue;
            const int ch = f.object.value("通道号").toInt();
            QVERIFY2(channels.contains(ch), qPrintable(QString::number(ch)));
            steps.insert(QStringLiteral("%1:%2").arg(ch).arg(f.object.value("深度").toDouble(), 0, 'f', 2));
        }
        QCOMPARE(int(steps.size()), 5 * int(channels.size()));
        QCOMPARE(ends, 1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid() && m_snapDir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        QVERIFY(m_unit.listen());
        m_winch.setFault(WinchFault::Silent);
        QVERIFY(m_winch.listen());
        PeerAddress::setOverride(Peer::UnitPort, QString::number(m_unit.commandPort()));
        PeerAddress::setOverride(Peer::UnitProgramPort, QString::number(m_unit.programPort()));
        PeerAddress::setOverride(Peer::WinchPort, QString::number(m_winch.port()));
        m_win = new CDlgMain;
        m_win->m_pQueryThread->StopSample(true);
        QVERIFY(m_win->m_pQueryThread->wait(30000));
        QVERIFY(CAppModel::Instance()->m_winchCtrl.StopAndWait(5000));
        m_win->SetAcqControl(&m_acq);
        EnsureUploadMaster()->SetLinkCheckInterval(300);
    }
    void cleanupTestCase()
    {
        if (gUploadThreadCtrl) {
            gUploadThreadCtrl->Stop();
            gUploadThreadCtrl->wait(5000);
        }
        m_win->SetAcqControl(nullptr);
        delete m_win;
    }
    void init()
    {
        // A saved test of five steps in two sections, beside a processed copy.
        delete m_phone;
        m_phone = new FakePhone;
        QVERIFY(m_phone->listen());
        PhoneLink::SetMobileIP(QStringLiteral("127.0.0.1"));
        gMobilePort = m_phone->port();
        gCtrlInfo.m_strInstID = QStringLiteral("INST-7");
        gCtrlInfo.m_strSerial = QStringLiteral("LIU-9");
        gCtrlInfo.m_iLinkState = 0;
        const QString project = root() + "/Proj";
        QDir(project).removeRecursively();
        QVERIFY(QDir().mkpath(project));
        m_pile = project + "/P1.LMO";
        saveTest({true, true, false, false, false}, 64);
        gCtrlInfo.m_fHoleDepth = 17.0f;
        gCtrlInfo.m_strHoleName = QStringLiteral("LIVE");
        QVERIFY(gCtrlInfo.SaveParaFile());
    }
    void cleanup()
    {
        if (gUploadThreadCtrl)
            gUploadThreadCtrl->PauseSubs();
        delete m_phone;
        m_phone = nullptr;
    }

    // Upload to the end, with and without a file shown in the main window.
    void uploadToTheEnd_data()
    {
        QTest::addColumn<bool>("fileShown");
        QTest::newRow("nothing shown") << false;
        QTest::newRow("a file shown") << true;
    }
    void uploadToTheEnd()
    {
        QFETCH(bool, fileShown);
        const QByteArray before = snapshot(gCtrlInfo);
        const QByteArray paraFile = readAll(CCtrlInfo::GetParaFilePath());
        if (fileShown) {
            OperatorAnswers op;
            m_win->OpenFile(m_pile);
            QCOMPARE(GetRunState(), 0xF4000000u);
        }
        std::unique_ptr<CDlgExportFile> dlg(openManager());
        bool closedOnEnd = false;
        OperatorAnswers op({"CDlgFileOpt=click:BtnUpload", "CDlgSetGPRS=click:BtnOK", "CDlgPprogress=exec"});
        op.beforeAnswer = [&](QDialog *d) {
            okOnceLinked(d);
            if (auto *p = qobject_cast<CDlgPprogress *>(d)) {
                // Watchdog: a hung upload fails the test instead of hanging it.
                QTimer::singleShot(60000, p, [p] { p->reject(); });
                connect(p, &QDialog::accepted, p, [&closedOnEnd, this] {
                    const QList<PhoneFrame> t = m_phone->currentTest();
                    closedOnEnd = !t.isEmpty() && t.last().type == 14;
                });
            }
        };
        QTest::mousePress(dlg->m_btnFiles.at(0), Qt::LeftButton);
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(op.remaining(), 0);
        QVERIFY(closedOnEnd);
        // The phone has the whole test: parameters first, the end last.
        const QList<PhoneFrame> test = m_phone->currentTest();
        QCOMPARE(test.first().type, 11);
        QCOMPARE(test.last().type, 14);
        for (const char *suffix : {".PNG", "+BM.PNG"}) {
            const QImage img(m_pile + QLatin1String(suffix));
            QCOMPARE(img.size(), QSize(1024, 700));
        }
        const QString out = qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()) + "/filemanager-upload";
        QDir().mkpath(out);
        QImage(m_pile + ".PNG").save(out + "/colour.png");
        QImage(m_pile + "+BM.PNG").save(out + "/grey.png");
        QVERIFY(QImage(m_pile + ".PNG") != QImage(m_pile + "+BM.PNG"));
        QCOMPARE(snapshot(gCtrlInfo), before);
        QCOMPARE(GetRunState(), 0xF0000004u);
        QCOMPARE(gSampleData[0]->SampleTotal, 0);
        QCOMPARE(readAll(CCtrlInfo::GetParaFilePath()), paraFile);
        QCOMPARE(gUploadDepthCount.load(), 0);
        QVERIFY(m_win->m_strOpenFile.isEmpty());
        QVERIFY(!dlg->isHidden() || dlg->result() == 0);   // the file manager stays
    }

    // A saved test holds only the sections it used; whichever they are, the phone gets every step of
    // each once and the upload ends once.
    void sectionsInUse_data()
    {
        QTest::addColumn<QList<int>>("channels");
        QTest::newRow("all four") << QList<int>{0, 1, 2, 3};
        QTest::newRow("X and Y") << QList<int>{0, 2};
        QTest::newRow("Y and Y'") << QList<int>{2, 3};
        QTest::newRow("X' alone") << QList<int>{1};
        QTest::newRow("Y' alone") << QList<int>{3};
    }
    void sectionsInUse()
    {
        QFETCH(QList<int>, channels);
        std::vector<bool> use(5, false);
        for (int c : channels)
            use[size_t(c)] = true;
        saveTest(use, 64);
        bool closedOnEnd = false;
        uploadOnce({"CDlgFileOpt=click:BtnUpload", "CDlgSetGPRS=click:BtnOK", "CDlgPprogress=exec"}, &closedOnEnd);
        QVERIFY(closedOnEnd);
        checkWholeTest(channels);
    }

    // Waves longer than one packet can carry: refused before anything of the test is sent, with the
    // reason; the record comes back as after any upload.
    void wavesTooLongForAPacket()
    {
        saveTest({true, true, false, false, false}, 4096);
        const QByteArray before = snapshot(gCtrlInfo);
        const QStringList texts =
            uploadOnce({"CDlgFileOpt=click:BtnUpload", "CDlgSetGPRS=click:BtnOK", "CDlgMsgBox=1"});
        QCOMPARE(texts, QStringList{QStringLiteral("测点波形过长（每个波形4096个采样点），超出上传数据包的长度，无法上传！")});
        // Room for a packet sent all the same to arrive: a busy machine may give it less, which can
        // only let a fault pass, never fail a sound refusal (it sends nothing).
        QTest::qWait(1500);
        for (const PhoneFrame &f : m_phone->frames())
            QCOMPARE(f.type, 10);
        QCOMPARE(snapshot(gCtrlInfo), before);
        QCOMPARE(gUploadDepthCount.load(), 0);
    }

    // Two uploads in a row after one start of the program: the settings dialog shows the link as it
    // is each time, without 检测, with the master's link check at its instrument interval.
    void twoUploadsInARow()
    {
        gUploadThreadCtrl->SetLinkCheckInterval(10000);
        for (int round = 0; round < 2; ++round) {
            bool closedOnEnd = false;
            uploadOnce({"CDlgFileOpt=click:BtnUpload", "CDlgSetGPRS=click:BtnOK", "CDlgPprogress=exec"},
                       &closedOnEnd);
            QVERIFY2(closedOnEnd, qPrintable(QString::number(round)));
            checkWholeTest({0, 1});
        }
        gUploadThreadCtrl->SetLinkCheckInterval(300);
    }

    // The phone's program ends mid-upload: the operator is told within the stall limit that the
    // upload did not complete (not the watchdog's plain "not complete"), and with a phone back on
    // the port the next upload completes.
    void phoneEndsMidUpload()
    {
        gUploadThreadCtrl->SetStallLimit(3000);
        m_phone->setFault(PhoneFault::EndsAfter, 4);
        const QStringList texts = uploadOnce(
            {"CDlgFileOpt=click:BtnUpload", "CDlgSetGPRS=click:BtnOK", "CDlgPprogress=exec", "CDlgMsgBox=1"});
        QCOMPARE(texts, QStringList{QStringLiteral("手机没有应答，数据上传未完成！")});
        QVERIFY(m_phone->ended());
        const quint16 port = m_phone->port();
        delete m_phone;
        m_phone = new FakePhone;
        QVERIFY(m_phone->listen(port));
        bool closedOnEnd = false;
        uploadOnce({"CDlgFileOpt=click:BtnUpload", "CDlgSetGPRS=click:BtnOK", "CDlgPprogress=exec"}, &closedOnEnd);
        QVERIFY(closedOnEnd);
        checkWholeTest({0, 1});
        gUploadThreadCtrl->SetStallLimit(CUploadThreadCtrl::kStallMs);
    }

    // Found by discovery or not (then the configured phone, ZEPW_PHONE_HOST, on the port the
    // settings give): the settings dialog shows the phone the upload then goes to.
    void theAddressShownIsTheOneUsed_data()
    {
        QTest::addColumn<bool>("discovered");
        QTest::newRow("found by discovery") << true;
        QTest::newRow("none found") << false;
    }
    void theAddressShownIsTheOneUsed()
    {
        QFETCH(bool, discovered);
        if (!discovered)
            PhoneLink::SetMobileIP(QString());
        QCOMPARE(PeerAddress::value(Peer::PhoneHost), QStringLiteral("127.0.0.1"));
        bool closedOnEnd = false;
        QString shown;
        uploadOnce({"CDlgFileOpt=click:BtnUpload", "CDlgSetGPRS=click:BtnOK", "CDlgPprogress=exec"}, &closedOnEnd,
                   &shown);
        QVERIFY(closedOnEnd);
        checkWholeTest({0, 1});
        QCOMPARE(shown, QStringLiteral("127.0.0.1"));
        QCOMPARE(gUploadThreadCtrl->ServerAddress(), shown);
        for (CUploadThreadSub *s : gUploadThreadCtrl->Subs()) {
            QCOMPARE(s->ServerAddress(), shown);
            QCOMPARE(s->ServerPort(), int(m_phone->port()));
        }
    }

    // Cancel during the upload: the senders stop, the operator is told the upload did not complete,
    // and everything comes back as after a finished upload.
    void cancelTheUpload()
    {
        m_phone->setFault(PhoneFault::Slow, 800);
        const QByteArray before = snapshot(gCtrlInfo);
        std::unique_ptr<CDlgExportFile> dlg(openManager());
        OperatorAnswers op({"CDlgFileOpt=click:BtnUpload", "CDlgSetGPRS=click:BtnOK", "CDlgPprogress=exec",
                            "CDlgMsgQuestion=1", "CDlgMsgBox=1"});
        op.beforeAnswer = [&](QDialog *d) {
            okOnceLinked(d);
            if (auto *p = qobject_cast<CDlgPprogress *>(d)) {
                QTimer::singleShot(60000, p, [p] { p->reject(); });
                // Cancelled once the upload is under way: the phone has its first packet.
                auto *underWay = new QTimer(p);
                connect(underWay, &QTimer::timeout, p, [this, p, underWay] {
                    if (m_phone->currentTest().isEmpty())
                        return;
                    underWay->stop();
                    p->pushButton->click();
                });
                underWay->start(20);
            }
        };
        dlg->PressEntry(0);
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(op.textsOf("CDlgMsgQuestion"), QStringList{"确定取消上传！"});
        QCOMPARE(op.textsOf("CDlgMsgBox"), QStringList{"数据上传未完成！"});
        const QList<PhoneFrame> test = m_phone->currentTest();
        QVERIFY(test.isEmpty() || test.last().type != 14);
        // The upload's end: every sender held and back on heartbeats, the sequence with nothing to
        // send. From here only heartbeats can go out; what was under way at the cancel may land.
        for (CUploadThreadSub *s : gUploadThreadCtrl->Subs()) {
            QTRY_COMPARE_WITH_TIMEOUT(s->State(), int(CLoopThread::StatePaused), 30000);
            QCOMPARE(s->Packet().type, int(UploadType::Heart));
        }
        QCOMPARE(gUploadThreadCtrl->m_uploadItem.CurrentPacket().type, int(UploadType::Heart));
        QVERIFY(!gUploadThreadCtrl->m_uploadItem.m_bFinished);
        QCOMPARE(snapshot(gCtrlInfo), before);
        QCOMPARE(GetRunState(), 0xF0000004u);
    }

    // A refused settings dialog, and a phone that never answers (the settings dialog says there is
    // no link; the operator gives up): nothing is uploaded, the record comes back.
    void noUpload_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("refused") << false;
        QTest::newRow("silent phone") << true;
    }
    void noUpload()
    {
        QFETCH(bool, silent);
        if (silent)
            m_phone->setFault(PhoneFault::Silent);
        const QByteArray before = snapshot(gCtrlInfo);
        const QByteArray paraFile = readAll(CCtrlInfo::GetParaFilePath());
        std::unique_ptr<CDlgExportFile> dlg(openManager());
        QStringList answers{"CDlgFileOpt=click:BtnUpload"};
        if (silent)
            answers << "CDlgMsgBox=1";
        answers << "CDlgSetGPRS=click:BtnCancel";
        OperatorAnswers op(answers);
        op.beforeAnswer = [&](QDialog *d) {
            if (auto *s = qobject_cast<CDlgSetGPRS *>(d); s && silent) {
                // Room for a link wrongly taken as up to show: a busy machine may give it less, which
                // can only let a fault pass, never fail a dialog that shows no link.
                QTest::qWait(1500);
                QVERIFY(s->lbSock->text().contains(QStringLiteral("未连接")));
                s->BtnOK->click();
            }
        };
        dlg->PressEntry(0);
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        if (silent)
            QCOMPARE(op.textsOf("CDlgMsgBox"), QStringList{"没有连接！"});
        QVERIFY(!op.classes().contains("CDlgPprogress"));
        for (const PhoneFrame &f : m_phone->frames())
            QCOMPARE(f.type, 10);
        QCOMPARE(snapshot(gCtrlInfo), before);
        QCOMPARE(readAll(CCtrlInfo::GetParaFilePath()), paraFile);
        QCOMPARE(GetRunState(), 0xF0000004u);
    }

    // A test that does not load: the operator is told and everything comes back.
    void unreadableTest()
    {
        QFile f(m_pile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("nothing of a data file");
        f.close();
        const QByteArray before = snapshot(gCtrlInfo);
        std::unique_ptr<CDlgExportFile> dlg(openManager());
        OperatorAnswers op({"CDlgFileOpt=click:BtnUpload", "frmMessageBox=1", "CDlgMsgBox=1"});
        dlg->PressEntry(0);
        QVERIFY(op.textsOf("CDlgMsgBox").contains(QStringLiteral("加载文件失败!")));
        QCOMPARE(snapshot(gCtrlInfo), before);
        QCOMPARE(GetRunState(), 0xF0000004u);
    }

    // The test settings' upload button reaches the same dialog, in mode 0.
    void testSettingsOpenTheUploadSettings()
    {
        QVERIFY(CDlgSet::s_openUploadSettings);
        int mode = -1;
        OperatorAnswers op({"CDlgSetGPRS=click:BtnCancel"});
        op.beforeAnswer = [&mode](QDialog *d) {
            if (auto *s = qobject_cast<CDlgSetGPRS *>(d))
                mode = s->m_iMode;
        };
        CDlgSet::s_openUploadSettings(nullptr);
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(mode, 0);
    }

    // OK in the upload settings stores the dialog's upload fields into the operator's record and its
    // parameter file, not the loaded test's record.
    void settingsGoToTheOperatorsRecord()
    {
        std::unique_ptr<CDlgExportFile> dlg(openManager());
        OperatorAnswers op({"CDlgFileOpt=click:BtnUpload", "CDlgSetGPRS=click:BtnOK", "CDlgPprogress=exec"});
        op.beforeAnswer = [&](QDialog *d) {
            okOnceLinked(d);
            if (auto *s = qobject_cast<CDlgSetGPRS *>(d))
                s->edInstID->setText(QStringLiteral("INST-NEW"));
            if (auto *p = qobject_cast<CDlgPprogress *>(d))
                QTimer::singleShot(60000, p, [p] { p->reject(); });
        };
        dlg->PressEntry(0);
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(gCtrlInfo.m_strInstID, QStringLiteral("INST-NEW"));
        QCOMPARE(gCtrlInfo.m_fHoleDepth, 17.0f);
        CCtrlInfo saved;
        QCOMPARE(saved.LoadParaFile(), 1);
        QCOMPARE(saved.m_strInstID, QStringLiteral("INST-NEW"));
        QCOMPARE(saved.m_fHoleDepth, 17.0f);
    }
};

QTEST_MAIN(TestFileManagerUpload)
#include "tst_filemanager_upload.moc"

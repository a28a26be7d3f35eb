// The end-of-test save prompt, offscreen, with the operator's answers scripted.
#include "RunFixture.h"
#include "fakes/FreePort.h"
#include "fakes/RecordingCommands.h"

#include "acquisition/RunState.h"
#include "acquisition/engine/LoopFlags.h"
#include "acquisition/engine/AcqControl.h"
#include "acquisition/engine/QueryThread.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/PeerAddress.h"
#include "core/SampleDataList.h"
#include "datafiles/ui/DlgSaveMsg.h"
#include "ui_common/DialogRunner.h"

#include <memory>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Stands in for the main window: records the host calls and the events posted to it.
class Host : public QWidget, public CDataFileHost
{
public:
    // Kept in call order with the arguments in the text, so one comparison checks which calls
    // came, with what and in which sequence.
    QStringList calls;
    QList<int> events;
    void InitSampleDataList(int len) override
    {
        calls << QStringLiteral("InitSampleDataList %1").arg(len);
        RunFixture::newLists(gSampleData, len);
        RunFixture::newLists(gOrgSampleData, len);
    }
    void OnReadFileProgress(int, int) override {}
    void UploadSavedFile(bool saved) override { calls << QStringLiteral("UploadSavedFile %1").arg(saved); }
    void RestartQueryThread() override { calls << "RestartQueryThread"; }
    // Replaces the main lists only and leaves gOrgSampleData as it was. List pointers taken from
    // gSampleData earlier must not be used after this.
    void ResetAfterSave() override
    {
        calls << "ResetAfterSave";
        RunFixture::newLists(gSampleData, gCtrlInfo.m_iWaveLen);
    }

protected:
    bool event(QEvent *e) override
    {
        // QEvent::User is 1000, so this range catches application events. They are recorded and
        // swallowed; everything else goes on to QWidget.
        if (e->type() >= 1000 && e->type() < 1100) {
            events << int(e->type());
            return true;
        }
        return QWidget::event(e);
    }
};

// The texts of the dialogs the script answered, and the answer it gives.
struct Operator {
    QStringList seen;
    int answer = 1;
    // The lambda captures this, so an Operator must stay where it was built. The script is
    // declared last: seen and answer exist before it starts, and it is gone before they are
    // destroyed.
    DialogRunner::ScopedScript script{[this](QDialog *d) {
        QStringList texts;
        for (QLabel *l : d->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                texts << l->text();
        seen << QStringLiteral("%1: %2").arg(d->metaObject()->className(), texts.join('|'));
        return answer;
    }};
    bool saw(const QString &text) const
    {
        for (const QString &s : seen)
            if (s.contains(text))
                return true;
        return false;
    }
};

} // namespace

// Runs the prompt against a real run in memory and real files in a temporary data root. init()
// builds a fresh run, thread control, host and prompt for each test, and cleanup() takes them down
// and removes the root. A test then presses a button, with an Operator answering the dialogs where
// they may appear, and compares the files on disk, the host's calls and events, and the global run
// state. The globals are shared by all tests, so whatever a test changes has to be reset in init()
// or set by the test that depends on it.
class TstDlgSaveMsg : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingCommands *m_commands = nullptr;
    QueryThread *m_thread = nullptr;
    std::unique_ptr<CQueryThreadControl> m_control;
    Host *m_host = nullptr;
    CDlgSaveMsg *m_dlg = nullptr;

    QString root() const { return m_dir.filePath("ZEP_MUR-FILE"); }
    QString dataFile() const { return root() + QStringLiteral("/工程/1#.LMO"); }
    QPushButton *button(const char *name) { return m_dlg->findChild<QPushButton *>(name); }

    // Replaces the current prompt, so a test can call it again when it needs Return allowed;
    // init() has already made one without it. Deleting the null pointer left by cleanup() does
    // nothing.
    void newPrompt(bool returnAllowed)
    {
        delete m_dlg;
        m_dlg = new CDlgSaveMsg(m_host);
        m_dlg->m_pQueryThread = m_control.get();
        m_dlg->m_bReturnAllowed = returnAllowed;
        m_dlg->ResetState();
        m_dlg->show();
    }
    // Events queued with postEvent() reach Host::event() only when they are dispatched, so this is
    // called before the events list is compared.
    void flushEvents() { QCoreApplication::sendPostedEvents(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        // The acquisition unit is not there: a loopback port nobody listens on.
        const quint16 port = FreePort::tcp();
        QVERIFY(port != 0);
        PeerAddress::setOverride(Peer::UnitPort, QString::number(port));
    }

    void init()
    {
        m_commands = new RecordingCommands;
        QVERIFY(QDir().mkpath(root()));
        // Assigning a default record drops what the last test changed, so it has to come before
        // the fields below are set.
        gCtrlInfo = CCtrlInfo();
        gCtrlInfo.m_strDataRoot = root();
        gCtrlInfo.m_strProjectPath = QStringLiteral("工程");
        gCtrlInfo.m_strDataFile = dataFile();
        gCtrlInfo.m_iSampleDown = 0;
        // Two sections in use, four steps, 32 samples per wave. makeRun() fills the lists of all
        // five sections, so the file sizes also show that the unused ones are left out.
        RunFixture::makeRun(gCtrlInfo, {true, true}, 4, 32);
        gRunState = RUN_AUTO_END;
        m_thread = new QueryThread;
        m_control = std::make_unique<CQueryThreadControl>(m_thread);
        m_host = new Host;
        newPrompt(false);
    }

    void cleanup()
    {
        // The prompt goes first because it points at the control and the host, and the control
        // goes before the thread it wraps. m_dlg is set to null because newPrompt() deletes
        // whatever it holds.
        delete m_dlg;
        m_dlg = nullptr;
        delete m_host;
        m_control.reset();
        delete m_thread;
        delete m_commands;
        RunFixture::clearLists();
        QDir(root()).removeRecursively();
    }

    void saveWritesBothFilesAndStartsTheNextTest()
    {
        // Starts at a value other than 0 so that the check for 0 at the end proves a reset.
        gProgressValue = 37;
        Operator op;
        QList<int> bar;
        connect(m_dlg->findChild<QProgressBar *>("pBarProgress"), &QProgressBar::valueChanged,
                [&](int v) { bar << v; });
        QTest::mouseClick(button("BtnSave"), Qt::LeftButton);
        flushEvents();
        QVERIFY(op.seen.isEmpty());
        QCOMPARE(m_dlg->result(), int(QDialog::Accepted));
        // valueChanged fires only when the value differs from the last one. After the first 1, the
        // values fit 50 plus 12.5 for each of the four steps, cut to whole numbers: 62, 75, 87,
        // 100.
        QCOMPARE(bar, QList<int>({1, 62, 75, 87, 100}));
        // Two bytes for each of the 32 samples plus 73 other bytes make 137 per step and section.
        // With a head of 956 bytes, two sections of four steps give 956 + 8 * 137 = 2052.
        const qint64 rec = 2 * 32 + 73;
        QCOMPARE(QFileInfo(dataFile()).size(), 956 + 2 * 4 * rec);
        QCOMPARE(QFileInfo(dataFile() + "T").size(), 956 + 2 * 4 * rec);
        // Both declare the four steps they hold: the prompt adds none.
        for (const QString &f : {dataFile(), dataFile() + "T"}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The step count is a little-endian 32-bit value at offset 948, inside the 956-byte
            // head.
            QCOMPARE(qFromLittleEndian<qint32>(file.readAll().constData() + 948), 4);
        }
        // The sequence matters: the upload is requested while the run is still there, and
        // ResetAfterSave, which empties the main lists, comes last.
        QCOMPARE(m_host->calls, QStringList({"UploadSavedFile 1", "RestartQueryThread", "InitSampleDataList 32",
                                             "ResetAfterSave"}));
        QCOMPARE(m_host->events, QList<int>({1007, 1005}));
        QCOMPARE(gProgressValue.load(), 0);
        QCOMPARE(m_commands->syncCount(), 6);
        QVERIFY(!gAutoFill);
    }

    // A second press while the first save runs (the writer lets events through) writes nothing.
    void savePressedTwiceWritesOnce()
    {
        Operator op;
        bool pressed = false;
        connect(m_dlg->findChild<QProgressBar *>("pBarProgress"), &QProgressBar::valueChanged, m_dlg,
                [&](int v) {
                    // At 62 the first save is under way. The slot is invoked by name, and as both
                    // objects live in this thread it runs at once, nested in that save. The
                    // pressed flag keeps the nested call from being made again.
                    if (v == 62 && !pressed) {
                        pressed = true;
                        QMetaObject::invokeMethod(m_dlg, "on_BtnSave_clicked");
                    }
                });
        QTest::mouseClick(button("BtnSave"), Qt::LeftButton);
        flushEvents();
        // Without this check the test would also pass if the second press had never happened.
        QVERIFY(pressed);
        QVERIFY(op.seen.isEmpty());
        // The same count as for a single save, so the nested press added none.
        QCOMPARE(m_commands->syncCount(), 6);
        QCOMPARE(m_host->calls.filter("UploadSavedFile").size(), 1);
        QCOMPARE(m_host->calls.filter("ResetAfterSave").size(), 1);
        QCOMPARE(m_host->events, QList<int>({1007, 1005}));
    }

    void emptyRunAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("OK ends the test") << 1;
        QTest::newRow("Cancel stays") << 0;
    }
    void emptyRunAsks()
    {
        QFETCH(int, answer);
        // Only the main lists are emptied. gOrgSampleData still holds four steps, yet the prompt
        // has to treat the run as having no data.
        RunFixture::newLists(gSampleData, 32);
        Operator op;
        op.answer = answer;
        QTest::mouseClick(button("BtnSave"), Qt::LeftButton);
        flushEvents();
        QCOMPARE(op.seen.size(), 1);
        QVERIFY(op.saw(QStringLiteral("您本次实验没有采集数据，是否退出？")));
        QVERIFY(!QFile::exists(dataFile()));
        QVERIFY(!QFile::exists(dataFile() + "T"));
        QCOMPARE(m_dlg->isVisible(), answer == 0);
        // Ending an empty run resets the host but requests no upload, and the 1007 that a
        // completed save posts is absent.
        QCOMPARE(m_host->calls, answer ? QStringList{"ResetAfterSave"} : QStringList());
        QCOMPARE(m_host->events, answer ? QList<int>{1005} : QList<int>());
    }

    void noSectionInUseStillSaves()
    {
        // The lists still hold their steps, so this is not the empty run that raises the question:
        // the save goes through silently and writes a head of 956 bytes with no steps.
        for (CtrlProInfo &e : gCtrlInfo.ctrlProInfo)
            e.bUse = false;
        Operator op;
        QTest::mouseClick(button("BtnSave"), Qt::LeftButton);
        QVERIFY(op.seen.isEmpty());
        QCOMPARE(QFileInfo(dataFile()).size(), qint64(956));
    }

    // The data file cannot be written: the operator is told, the run and the prompt stay, nothing is
    // uploaded or reset; a later Save writes the run as it was.
    void failedWriteKeepsTheRun()
    {
        QVERIFY(QDir().mkpath(root()));
        QFile blocker(root() + QStringLiteral("/工程"));  // a file where the project folder belongs
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Kept to show that the list object itself survives, not just that an equal one is in its
        // place.
        CSampleDataList *const before = gSampleData[0];
        Operator op;
        QTest::mouseClick(button("BtnSave"), Qt::LeftButton);
        flushEvents();
        QVERIFY(op.saw(QStringLiteral("保存文件失败！")));
        QVERIFY(m_dlg->isVisible());
        // 0 is also QDialog::Rejected, so it is the visibility check above that tells an open
        // prompt from a closed one.
        QCOMPARE(m_dlg->result(), 0);
        QVERIFY(!m_dlg->m_bSaving);
        QVERIFY(button("BtnSave")->isVisible());
        QVERIFY(button("BtnNoSave")->isVisible());
        QCOMPARE(gSampleData[0], before);
        QCOMPARE(gSampleData[0]->SampleTotal, 4);
        QCOMPARE(gSampleData[1]->SampleTotal, 4);
        QVERIFY(m_host->calls.isEmpty());
        QVERIFY(m_host->events.isEmpty());

        QVERIFY(QFile::remove(root() + QStringLiteral("/工程")));
        // Forgets the failure message so that the check after the second press sees new dialogs
        // only.
        op.seen.clear();
        QTest::mouseClick(button("BtnSave"), Qt::LeftButton);
        QVERIFY(op.seen.isEmpty());
        QCOMPARE(m_dlg->result(), int(QDialog::Accepted));
        // The full 2052 bytes: the failed attempt took no step away from either section.
        QCOMPARE(QFileInfo(dataFile()).size(), 956 + 2 * 4 * (2 * 32 + 73));
    }

    void dataFileOutsideTheRootIsRefused()
    {
        // This folder exists and can be written to, so the refusal comes from the location and not
        // from a failed write.
        gCtrlInfo.m_strDataFile = m_dir.filePath("elsewhere.LMO");
        Operator op;
        QTest::mouseClick(button("BtnSave"), Qt::LeftButton);
        QVERIFY(op.saw(QStringLiteral("保存文件失败！")));
        QVERIFY(!QFile::exists(m_dir.filePath("elsewhere.LMO")));
        QVERIFY(!QFile::exists(m_dir.filePath("elsewhere.LMOT")));
        QVERIFY(m_dlg->isVisible());
    }

    // An earlier test saved under the same hole name is not this run's: No save leaves it alone.
    void noSaveKeepsEarlierFiles()
    {
        QVERIFY(QDir().mkpath(root() + QStringLiteral("/工程")));
        for (const QString &f : {dataFile(), root() + QStringLiteral("/工程/1#.PDF")}) {
            QFile old(f);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier test");
        }
        Operator op;
        QTest::mouseClick(button("BtnNoSave"), Qt::LeftButton);
        flushEvents();
        QVERIFY(op.saw(QStringLiteral("是否确认不保存?选择确定将会结束实验！")));
        QVERIFY(QFile::exists(dataFile()));
        QVERIFY(QFile::exists(root() + QStringLiteral("/工程/1#.PDF")));
        QCOMPARE(m_dlg->result(), int(QDialog::Rejected));
        // The host is told about the end of the test even when nothing was saved; the argument 0
        // marks that case.
        QCOMPARE(m_host->calls, QStringList({"UploadSavedFile 0", "ResetAfterSave"}));
        QCOMPARE(m_host->events, QList<int>({1005}));
    }

    // The copy is written but the data file is not: a run's two files go in together or not at all,
    // so an older copy of that name is back as it was and No save leaves it there.
    void failedDataFileKeepsTheOlderCopy_data()
    {
        QTest::addColumn<bool>("older");
        QTest::newRow("older copy") << true;
        QTest::newRow("no older copy") << false;
    }
    void failedDataFileKeepsTheOlderCopy()
    {
        QFETCH(bool, older);
        // The copy's name, 1#.LMOT, stays free beside this folder, so the copy can be written
        // before the data file fails.
        QVERIFY(QDir().mkpath(dataFile()));  // a folder in the data file's place: its write fails
        if (older) {
            QFile f(dataFile() + "T");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier copy");
        }
        Operator op;
        QTest::mouseClick(button("BtnSave"), Qt::LeftButton);
        QVERIFY(op.saw(QStringLiteral("保存文件失败！")));
        QCOMPARE(QFile::exists(dataFile() + "T"), older);
        if (older) {
            QFile f(dataFile() + "T");
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("earlier copy"));
        }
        QVERIFY(m_dlg->WrittenFiles().isEmpty());
        // Hidden files are counted too, so a leftover temporary or backup file would show. The
        // folder standing in for the data file is not counted, which leaves the older copy or
        // nothing.
        QCOMPARE(QDir(root() + QStringLiteral("/工程")).entryList(QDir::Files | QDir::Hidden).size(), older ? 1 : 0);
        QTest::mouseClick(button("BtnNoSave"), Qt::LeftButton);
        QCOMPARE(QFile::exists(dataFile() + "T"), older);
        // Confirming No save must not clear away the folder either, since this run did not write
        // it.
        QVERIFY(QFileInfo(dataFile()).isDir());
    }

    // Folders gone before Save (a card cleaned on a PC) are made again, the whole path.
    void vanishedFoldersAreMadeAgain_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::newRow("project folder") << QStringLiteral("/工程");
        // An empty suffix removes the root itself, so two levels have to be made again and not
        // just the project folder.
        QTest::newRow("data root") << QString();
    }
    void vanishedFoldersAreMadeAgain()
    {
        QFETCH(QString, removed);
        QVERIFY(QDir(root() + removed).removeRecursively());
        Operator op;
        QTest::mouseClick(button("BtnSave"), Qt::LeftButton);
        QVERIFY(op.seen.isEmpty());
        QCOMPARE(m_dlg->result(), int(QDialog::Accepted));
        QCOMPARE(QFileInfo(dataFile()).size(), 956 + 2 * 4 * (2 * 32 + 73));
        QCOMPARE(QFileInfo(dataFile() + "T").size(), 956 + 2 * 4 * (2 * 32 + 73));
    }

    void noSaveCancelledStays()
    {
        Operator op;
        op.answer = 0;
        QTest::mouseClick(button("BtnNoSave"), Qt::LeftButton);
        QVERIFY(m_dlg->isVisible());
        QVERIFY(button("BtnSave")->isEnabled());
        QVERIFY(m_host->calls.isEmpty());
    }

    void returnFollowsRunState_data()
    {
        QTest::addColumn<bool>("autoRecord");
        QTest::addColumn<quint32>("before");
        QTest::addColumn<quint32>("after");
        QTest::newRow("automatic end, automatic mode") << true << RUN_AUTO_END << RUN_AUTO;
        QTest::newRow("fixed end, fixed mode") << false << RUN_FIXED_END << RUN_FIXED;
        // An end state goes back to running only when it belongs to the current mode; in this row
        // and the next they disagree and the state stays as it is.
        QTest::newRow("fixed end, automatic mode") << true << RUN_FIXED_END << RUN_FIXED_END;
        QTest::newRow("automatic end, fixed mode") << false << RUN_AUTO_END << RUN_AUTO_END;
        // Not an end state: the value has to come through whole, with the paused bit still set.
        QTest::newRow("running") << true << (RUN_AUTO | RUN_SUB_PAUSED) << (RUN_AUTO | RUN_SUB_PAUSED);
    }
    void returnFollowsRunState()
    {
        QFETCH(bool, autoRecord);
        QFETCH(quint32, before);
        QFETCH(quint32, after);
        newPrompt(true);
        gCtrlInfo.m_bAutoRecord = autoRecord;
        gRunState = before;
        // This flag and the two below start opposite to what is expected, so each check proves
        // that Return changed it.
        gAutoFill = false;
        gForceHeightZero = true;
        gForceHeightStep = true;
        QVERIFY(button("BtnReturn")->isEnabled());
        QTest::mouseClick(button("BtnReturn"), Qt::LeftButton);
        QCOMPARE(gRunState.load(), after);
        QVERIFY(gAutoFill);
        QVERIFY(!gForceHeightZero);
        QVERIFY(!gForceHeightStep);
        QVERIFY(m_dlg->m_bReturned);
        QVERIFY(!m_thread->IsPaused());
        // No save also ends in Rejected, so the result alone does not identify a return;
        // m_bReturned is checked for that.
        QCOMPARE(m_dlg->result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(dataFile()));
    }

    void returnDisabledAtTheEndOfARun()
    {
        // This is the prompt from init(), made with Return not allowed.
        QVERIFY(!button("BtnReturn")->isEnabled());
        newPrompt(true);
        QVERIFY(button("BtnReturn")->isEnabled());
    }

    void withoutThreadNothingIsSaved()
    {
        m_dlg->m_pQueryThread = nullptr;
        Operator op;
        QTest::mouseClick(button("BtnSave"), Qt::LeftButton);
        // The second press covers the state the first one leaves behind: still no message, no file
        // and no host call.
        QTest::mouseClick(button("BtnSave"), Qt::LeftButton);
        QVERIFY(op.seen.isEmpty());
        QVERIFY(!QFile::exists(dataFile()));
        QVERIFY(m_dlg->isVisible());
        QVERIFY(m_host->calls.isEmpty());
    }

    void constructionReleasesAWaitingThread()
    {
        // The prompt made in init() has already been constructed, so the flag is cleared first.
        // Constructing another one must set it again, without being shown or pressed.
        gLeakHandled = false;
        CDlgSaveMsg dlg(m_host);
        QVERIFY(gLeakHandled);
    }
};

QTEST_MAIN(TstDlgSaveMsg)
#include "tst_dlgsavemsg.moc"

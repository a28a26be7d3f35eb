// The adjustment dialog while the acquisition thread runs against the fake unit: an edit reaches the
// unit's next parameter frame, and the operator's edits of gains, noise levels, delays and the
// medium, and the test-parameter dialog's saves, run beside the thread's passes (built with ThreadSanitizer through tools/tsan-engine.sh,
// this shows any word of the record the two share outside the acquisition lock).
#include "SettingsTestUtil.h"
#include "engine/StepFixture.h"
#include "engine/TestClock.h"
#include "acquisition/SampleProtocol.h"
#include "acquisition/engine/QueryThread.h"
#include "core/AppPaths.h"
#include "core/LiveSettings.h"
#include "core/PeerAddress.h"
#include "fakes/FakeAcquisitionUnit.h"
#include "settings/CDlgModal.h"
#include "settings/CDlgParaAdjust.h"
#include "settings/CDlgSet.h"
#include "settings/CDlgSetForm.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>

namespace {

using SettingsTest::press;

// Answers every pad with the next text; message boxes are closed.
struct Answers {
    QString next;
    int operator()(QDialog *d)
    {
        if (auto *sel = qobject_cast<CDlgSelKey *>(d)) {
            sel->m_strResult = next;
            return 1;
        }
        if (auto *num = qobject_cast<CDlgNumKey *>(d)) {
            num->m_strValue = next;
            num->m_fValue = next.toFloat();
            return 1;
        }
        return 1;
    }
};

QList<QByteArray> paramFrames(const FakeAcquisitionUnit &unit)
{
    QList<QByteArray> frames;
    for (const QByteArray &r : unit.requests()) {
        if (r.size() > 3 && r.at(3) == 'F')
            frames << r;
    }
    return frames;
}

class Running
{
public:
    Running()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        QVERIFY(m_unit.listen(0, 0));
        PeerAddress::setOverride(Peer::UnitHost, "127.0.0.1");
        PeerAddress::setOverride(Peer::UnitPort, QString::number(m_unit.commandPort()));
        gCtrlInfo.m_iWaveLen = 512;
        gCtrlInfo.m_fInterval = 0.5f;
        gCtrlInfo.m_bSortChannels = true;
        gCtrlInfo.m_bAutoZero = false;
        gCtrlInfo.m_bDigitalFilter = true;
        gCtrlInfo.m_strDataRoot = m_dir.filePath(QStringLiteral("ZEP_MUR-FILE"));
        QDir().mkpath(gCtrlInfo.m_strDataRoot);
        for (CtrlProInfo &p : gCtrlInfo.ctrlProInfo) {
            p.gain = 200;
            p.delay = 0.0f;
            p.bShow = true;
        }
        BuildSampleParam();
        gCtrlInfoBak = gCtrlInfo;
        QObject::connect(&m_thread, &QueryThread::HandleLeakPoint, [] { gLeakHandled = true; });
        StepFixture::NewLists();
        SetRunState(RUN_START);
        m_thread.StartQuery();
    }
    ~Running()
    {
        m_thread.StopSample(true);
        m_thread.wait(5000);
        // The loop's last act is an atomic store; reading it orders what the loop did before.
        (void)m_thread.IsRunning();
        ShutdownSampleLink();
        AppPaths::setProgramDir(QString());
    }
    FakeAcquisitionUnit &unit() { return m_unit; }

    // Waits until the unit has logged `count` more parameter frames than `before`.
    bool waitFrames(int before, int count)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            QCoreApplication::processEvents();
            if (paramFrames(m_unit).size() >= before + count)
                return true;
            QThread::msleep(2);
        }
        return false;
    }

private:
    QTemporaryDir m_dir;
    FakeAcquisitionUnit m_unit;
    StepFixture m_fixture;
    QueryThread m_thread;
};

} // namespace

class TestAdjustRunning : public QObject
{
    Q_OBJECT
    Running *m_run = nullptr;

private slots:
    void initTestCase()
    {
        // Thread ends are awaited through the toolkit: the clock outlives every thread of the test.
        static TestClock *clock = new TestClock;
        (void)clock;
        m_run = new Running;
    }
    // The command link is shut down once, at the end of the process.
    void cleanupTestCase() { delete m_run; }
    void editReachesTheNextParamFrame_data();
    void editReachesTheNextParamFrame();
    void editsBesideTheThread();
    void testParametersSavedBesideTheThread();
};

void TestAdjustRunning::editReachesTheNextParamFrame_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("answer");
    QTest::newRow("gain X") << "CBGain1" << "8000";
    QTest::newRow("gain Y'") << "CBGain4" << "2";
    QTest::newRow("delay X'") << "EDelay2" << "100";
    QTest::newRow("delay Y") << "EDelay3" << "37.5";
}

void TestAdjustRunning::editReachesTheNextParamFrame()
{
    QFETCH(QString, field);
    QFETCH(QString, answer);
    Running &run = *m_run;
    run.unit().clearLog();
    QVERIFY(run.waitFrames(0, 2));
    const QByteArray before = ProbeFrame::ParamFrame(GetSampleParam());
    QCOMPARE(paramFrames(run.unit()).last(), before);

    CDlgParaAdjust dlg;
    Answers answers{answer};
    DialogRunner::ScopedScript script(std::ref(answers));
    run.unit().clearLog();
    const int sent = 0;
    press(dlg.findChild<QWidget *>(field));
    const QByteArray after = ProbeFrame::ParamFrame(MakeSampleParam(CopyLiveRecord()));
    QVERIFY(after != before);
    QCOMPARE(ProbeFrame::ParamFrame(GetSampleParam()), after);

    // Frames already queued to the unit when the edit was published may still be old ones; from the
    // first frame built after it, every frame carries the edit.
    QVERIFY(run.waitFrames(sent, 3));
    QElapsedTimer t;
    t.start();
    while (!paramFrames(run.unit()).mid(sent).contains(after) && t.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    const int first = paramFrames(run.unit()).mid(sent).indexOf(after);
    QVERIFY(first >= 0);
    QVERIFY(run.waitFrames(sent + first + 1, 3));
    const QList<QByteArray> frames = paramFrames(run.unit()).mid(sent);
    for (int i = 0; i < frames.size(); ++i) {
        QVERIFY2(frames[i] == (i < first ? before : after),
                 qPrintable(QStringLiteral("frame %1 of %2 after the edit").arg(i).arg(frames.size())));
    }
}

void TestAdjustRunning::editsBesideTheThread()
{
    Running &run = *m_run;
    run.unit().clearLog();
    QVERIFY(run.waitFrames(0, 1));
    Answers answers;
    DialogRunner::ScopedScript script(std::ref(answers));
    const char *gains[] = {"1", "20", "400", "8000", "80"};
    const char *delays[] = {"0", "12.5", "-20", "250", "3"};
    int edits = 0, heightCm = 0;
    for (int round = 0; round < 12; ++round) {
        SetFastPoll(true);
        {
            CDlgParaAdjust dlg;
            for (int s = 0; s < 4; ++s) {
                answers.next = QString::fromLatin1(gains[(edits + s) % 5]);
                press(dlg.CBGain[s]);
                answers.next = QString::number((edits + s) % 81);
                press(dlg.CBNoise[s]);
                answers.next = QString::fromLatin1(delays[(edits + s) % 5]);
                press(dlg.EDelay[s]);
                ++edits;
            }
            (edits % 2 ? dlg.bTestInAir : dlg.bTestInWater)->click();
            answers.next = QStringLiteral("Y'");
            press(dlg.CB_AmendDirection);
            answers.next = QString::number(edits % 500);
            press(dlg.E_AmendDistance);
        }
        {
            CDlgModal modal;
            modal.InitDlg();
            (edits % 2 ? modal.rBtnGray : modal.rBtnVA)->setChecked(true);
            modal.BtnOK->click();
        }
        SetFastPoll(false);
        heightCm = (heightCm + 7) % 2000;
        run.unit().setHeight(quint16(heightCm));
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QCOMPARE(edits, 48);
    qInfo() << "edits" << edits << "frames" << paramFrames(run.unit()).size();
}

void TestAdjustRunning::testParametersSavedBesideTheThread()
{
    // The test-parameter dialog's save and what the main window then does with the record: the
    // unit's parameters rebuilt, the backup and the parameter file taken from a copy. The dialog
    // opens in the ready state, where the thread keeps polling the unit.
    Running &run = *m_run;
    SetRunState(RUN_READY);
    const auto running = qScopeGuard([] { SetRunState(RUN_START); });
    run.unit().clearLog();
    QVERIFY(run.waitFrames(0, 1));
    Answers answers;
    DialogRunner::ScopedScript script(std::ref(answers));
    int saves = 0;
    for (int round = 0; round < 8; ++round) {
        CDlgSet dlg;
        for (int r = 0; r < 4; ++r) {
            dlg.m_pComboGain[r]->setCurrentIndex((round + r) % dlg.m_pComboGain[r]->count());
            dlg.m_pEditDelay[r]->setText(QString::number(10 * ((round + r) % 7)));
        }
        dlg.ui->BtnSaveAndBack->click();
        if (dlg.result() != 1)
            continue;
        ++saves;
        BuildSampleParam();
        QVERIFY(CopyCtrlInfoToBak().SaveParaFile());
        run.unit().setHeight(quint16(round * 11));
        QCoreApplication::processEvents();
    }
    QCOMPARE(saves, 8);
    QVERIFY(run.waitFrames(0, 2));
}

QTEST_MAIN(TestAdjustRunning)
#include "tst_adjust_running.moc"

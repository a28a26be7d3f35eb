// A whole test, end to end, offscreen: the main window with its real acquisition thread and winch
// link against the simulated acquisition unit and winch on loopback. The operator names the pile,
// the winch lifts the probe through a 20 m hole sampled every 100 mm, the probe jumps past several
// steps once (a missed point: the winch stops, the operator lowers it back and lifts again), the run
// ends at the top and the test is saved. The data file, its first-received copy and the winch log are
// then read back.
#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/engine/QueryThread.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/PeerAddress.h"
#include "core/SampleDataList.h"
#include "datafiles/PileFileReader.h"
#include "datafiles/PileFileWriter.h"
#include "datafiles/ui/DlgSaveMsg.h"
#include "fakes/FakeAcquisitionUnit.h"
#include "fakes/FakeWinch.h"
#include "fakes/InstrumentWorld.h"
#include "fakes/RecordingCommands.h"
#include "mainwindow/DlgMain.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/keyboard/keyboard.h"
#include "ui_DlgMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {
InstrumentWorld::Options FastWinch()
{
    InstrumentWorld::Options o;
    o.mmPerSecondPerSpeedUnit = 0.5;   // speed 1000 lifts 0.5 m/s
    return o;
}

HoleShape Hole20()
{
    HoleShape h;
    h.depthM = 20.0;
    return h;
}

// The depths (m) of the counted steps of a list, sorted.
QList<double> StepDepths(const CSampleDataList *list)
{
    QList<double> depths;
    if (!list)
        return depths;
    int k = 0;
    for (const SampleNode *n = list->HeadNode; n && k < list->SampleTotal; n = n->Next, ++k)
        depths << double(n->Depth);
    std::sort(depths.begin(), depths.end());
    return depths;
}
} // namespace

class TestFlowEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void wholeTest();
};

void TestFlowEndToEnd::wholeTest()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AppPaths::setProgramDir(dir.path());
    RecordingCommands commands;
    InstrumentWorld world(Hole20(), FastWinch());
    world.placeProbe(20.0);
    FakeAcquisitionUnit unit(&world);
    FakeWinch winch(&world);
    QVERIFY(unit.listen());
    QVERIFY(winch.listen());
    PeerAddress::setOverride(Peer::UnitPort, QString::number(unit.commandPort()));
    PeerAddress::setOverride(Peer::UnitProgramPort, QString::number(unit.programPort()));
    PeerAddress::setOverride(Peer::WinchPort, QString::number(winch.port()));

    // Time runs for the simulated probe and drums.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        world.advance((now - last) / 1000.0);
        last = now;
    });
    ticker.start(10);

    // The operator: names the pile, saves at the end, acknowledges every notice.
    QStringList shown;
    int savePrompts = 0;
    DialogRunner::ScopedScript operatorScript([&](QDialog *d) -> int {
        const QString cls = QString::fromLatin1(d->metaObject()->className());
        shown << cls;
        if (auto *kb = qobject_cast<keyboard *>(d)) {
            kb->findChild<QLineEdit *>(QStringLiteral("valueEdit"))->setText(QStringLiteral("E2E-P1"));
            return 1;
        }
        if (cls == QLatin1String("CDlgSaveMsg")) {
            ++savePrompts;
            d->setResult(0);
            d->findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
            return d->result();
        }
        return 1;
    });

    // The device model may exist before this test set the peers: point its winch link at the fake.
    CWinchCtrl &link = CAppModel::Instance()->m_winchCtrl;
    QVERIFY(link.StopAndWait(5000));
    link.SetPeer(0, PeerAddress::winchHost(), PeerAddress::winchPort());

    CDlgMain *win = new CDlgMain;
    // Whatever happens below, the workers end before the fakes and the recorded commands go.
    struct Cleanup {
        CDlgMain *&w;
        ~Cleanup()
        {
            DialogRunner::setScript(DialogRunner::Script());
            w->m_pQueryThread->StopSample(true);
            w->m_pQueryThread->wait(5000);
            CAppModel::Instance()->m_winchCtrl.StopAndWait(5000);
            delete w;
        }
    } cleanup{win};
    gCtrlInfo.m_strLiftMode = QStringLiteral("无线自动提升");
    gCtrlInfo.m_iSampleDown = 0;
    gCtrlInfo.m_fHoleDepth = 20.0f;
    gCtrlInfo.m_fPipeDepth = 20.0f;
    gCtrlInfo.m_iStep = 100;
    gCtrlInfo.m_bAutoRecord = true;
    gCtrlInfo.m_strProjectPath = QStringLiteral("E2E");
    gCtrlInfo.m_strHoleName = QStringLiteral("P");
    gCtrlInfo.isUploadSampleFileMsg = false;
    gCtrlInfoBak = gCtrlInfo;
    win->InitLiftTimer(false);
    win->InitWinchPanel();
    ControlParam &c = CAppModel::Instance()->m_ctrlParam;
    c.nWindSpeed1 = c.nWindSpeed2 = 1000;

    // The winch reports the probe at the bottom.
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(c.fWinchDepth - 20.0f) < 0.01f, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(win->m_pQueryThread->IsLinked(), 15000);

    // New: the pile name, then the depth-stepped test runs and takes its first step at the bottom.
    win->on_BtnNew_clicked();
    QCOMPARE(shown.value(0), QStringLiteral("keyboard"));
    const QString dataFile = gCtrlInfo.m_strDataFile;
    QCOMPARE(dataFile, gCtrlInfo.m_strDataRoot + QStringLiteral("/E2E/E2E-P1.LMO"));
    QCOMPARE(GetRunState(), RUN_START);

    // Up: the winch lifts the probe and recording goes step by step.
    win->on_BtnWindBack_clicked();
    QCOMPARE(int(c.nWindDir), 2);
    QTRY_COMPARE_WITH_TIMEOUT(RunFamily(GetRunState()), RUN_AUTO, 15000);

    // Half way up the probe jumps 1.5 m (more than the automatic mode fills): a missed point.
    QTRY_VERIFY_WITH_TIMEOUT(world.probeDepthM() < 10.0, 60000);
    world.placeProbe(world.probeDepthM() - 1.5);
    QTRY_VERIFY_WITH_TIMEOUT(!win->ui->LeakInfoWidget->isHidden(), 15000);
    QCOMPARE(GetRunState() & RUN_SUB_MASK, RUN_SUB_LEAK);
    QTRY_COMPARE_WITH_TIMEOUT(int(c.nWindDir), 0, 5000);   // the window stopped the winch

    // The operator lowers the probe back to the missed step, then lifts again.
    win->on_BtnWindGo_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(win->ui->LeakInfoWidget->isHidden(), 30000);
    win->on_BtnWindStop_clicked();
    QCOMPARE(GetRunState(), RUN_AUTO);
    win->on_BtnWindBack_clicked();

    // At the top the run ends: the window stops the winch and the save prompt saves the test.
    QTRY_VERIFY_WITH_TIMEOUT(savePrompts == 1, 120000);
    QTRY_COMPARE_WITH_TIMEOUT(GetRunState(), 0xF0000004u, 15000);
    QCOMPARE(int(c.nWindDir), 0);
    qInfo() << "dialogs" << shown;
    QCOMPARE(savePrompts, 1);

    // The data file and its first-received copy read back with a step every 100 mm from 20 m to 0.
    const QString copyFile = PileFile::CopyFileName(dataFile);
    QVERIFY(QFile::exists(dataFile));
    QVERIFY(QFile::exists(copyFile));
    const QString copyAsMain = dir.path() + QStringLiteral("/copy.LMO");
    QVERIFY(QFile::copy(copyFile, copyAsMain));
    QList<double> expected;
    for (int k = 0; k <= 200; ++k)
        expected << k * 0.1;
    for (const QString &path : {dataFile, copyAsMain}) {
        CCtrlInfo info(gCtrlInfo);
        QVERIFY2(ReadPileFile(info, path, nullptr), qPrintable(path));
        SampleListsLocker lock;
        int used = 0;
        for (int s = 0; s < kSectionCount; ++s) {
            if (!info.ctrlProInfo[s].bUse)
                continue;
            ++used;
            const QList<double> depths = StepDepths(gSampleData[s]);
            QCOMPARE(depths.size(), 201);
            for (int k = 0; k <= 200; ++k)
                QVERIFY2(std::fabs(depths.at(k) - expected.at(k)) < 0.002,
                         qPrintable(QStringLiteral("%1: step %2 at %3 m").arg(path).arg(k).arg(depths.at(k))));
        }
        QVERIFY(used >= 1);
    }

    // The winch log beside the data file: its header, then one line per sample answer.
    QFile log(CAppModel::WinchLogPath(dataFile));
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(QString::fromLatin1(lines.value(0) + '\n'), CAppModel::WinchLogHeader());
    QVERIFY2(lines.size() > 100, qPrintable(QString::number(lines.size())));
}

QTEST_MAIN(TestFlowEndToEnd)
#include "tst_testflow_e2e.moc"

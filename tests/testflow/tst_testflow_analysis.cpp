// The whole road of one hole, offscreen: a lift through a 10 m synthetic hole recorded by the main
// window against the simulated acquisition unit and winch on loopback, saved, opened as the file
// manager opens it, and then opened in the analysis window by the main window's analysis button.
// The window must show four panes whose wall line follows the simulated hole's wall, channel by
// channel, in the numbers and in the painted picture.
#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/engine/QueryThread.h"
#include "analysis/AnaParam.h"
#include "analysis/ui/Widget.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/PeerAddress.h"
#include "fakes/FakeAcquisitionUnit.h"
#include "fakes/FakeWinch.h"
#include "fakes/InstrumentWorld.h"
#include "SimulatedInstrument.h"
#include "fakes/RecordingCommands.h"
#include "filemanager/CDlgExportFile.h"
#include "mainwindow/DlgMain.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/keyboard/keyboard.h"
#include "ui_DlgMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>

namespace {
QString outPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/testflow-analysis");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

bool isWallGreen(const QColor &c) { return c.green() > 150 && c.red() < 100 && c.blue() < 100; }
} // namespace

class TestFlowAnalysis : public QObject
{
    Q_OBJECT
private slots:
    void recordedHoleOpensInTheAnalysisWindow();
};

void TestFlowAnalysis::recordedHoleOpensInTheAnalysisWindow()
{
    const double holeDepth = 10.0;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AppPaths::setProgramDir(dir.path());
    RecordingCommands commands;
    HoleShape shape;
    shape.depthM = holeDepth;
    InstrumentWorld::Options fast;
    fast.mmPerSecondPerSpeedUnit = 0.5;
    SimulatedInstrument sim(shape, fast, holeDepth);
    QVERIFY(sim.start());
    const InstrumentWorld &world = sim.world;

    // The operator names the pile, saves at the end and acknowledges every notice.
    int savePrompts = 0;
    DialogRunner::ScopedScript operatorScript([&](QDialog *d) -> int {
        if (auto *kb = qobject_cast<keyboard *>(d)) {
            kb->findChild<QLineEdit *>(QStringLiteral("valueEdit"))->setText(QStringLiteral("ROAD-P1"));
            return 1;
        }
        if (QString::fromLatin1(d->metaObject()->className()) == QLatin1String("CDlgSaveMsg")) {
            ++savePrompts;
            d->setResult(0);
            d->findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
            return d->result();
        }
        return 1;
    });

    CDlgMain *win = new CDlgMain;
    win->show();
    MainWindowEnd cleanup{win};
    gCtrlInfo.m_strLiftMode = QStringLiteral("无线自动提升");
    gCtrlInfo.m_iSampleDown = 0;
    gCtrlInfo.m_fHoleDepth = float(holeDepth);
    gCtrlInfo.m_fPipeDepth = float(holeDepth);
    gCtrlInfo.m_iHoleDiameter = int(shape.designDiameterMm);
    gCtrlInfo.m_iStep = 100;
    gCtrlInfo.m_bAutoRecord = true;
    gCtrlInfo.m_strProjectPath = QStringLiteral("ROAD");
    gCtrlInfo.m_strHoleName = QStringLiteral("P");
    PrepareWindowRun(win);
    ControlParam &c = CAppModel::Instance()->m_ctrlParam;
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(c.fWinchDepth - float(holeDepth)) < 0.01f, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(win->m_pQueryThread->IsLinked(), 15000);

    // The run: the pile name, then the lift from the bottom to the mouth, saved at its end.
    win->on_BtnNew_clicked();
    const QString dataFile = gCtrlInfo.m_strDataFile;
    QVERIFY2(dataFile.endsWith(QStringLiteral("/ROAD/ROAD-P1.LMO")), qPrintable(dataFile));
    QTRY_VERIFY_WITH_TIMEOUT(RecordedSteps() >= 1, 30000);
    win->on_BtnWindBack_clicked();
    QCOMPARE(int(c.nWindDir), 2);
    QTRY_COMPARE_WITH_TIMEOUT(RunFamily(GetRunState()), RUN_AUTO, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(savePrompts == 1, 240000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dataFile), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(GetRunState(), 0xF0000004u, 15000);
    sim.ticker.stop();

    // The file manager opens the saved file; the analysis button opens it for analysis.
    gOpenFilePath = dataFile;
    win->OpenFile(dataFile);
    QVERIFY(win->ui->BtnAnalysis->isEnabled());
    win->ui->BtnAnalysis->click();
    auto *w = win->findChild<Widget *>();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    const CHoleDataFile &f = w->m_HoleFile;
    QCOMPARE(f.m_nLoaded, 1);
    QCOMPARE(f.m_nPaneCount, 4);
    QVERIFY2(f.m_nTraceCount >= 95 && f.m_nTraceCount <= 102, qPrintable(QString::number(f.m_nTraceCount)));
    for (const char *name : {"bntMapMode", "pushButtonSaveDataFile", "bntQuit"})
        QVERIFY2(!w->findChild<QAbstractButton *>(QLatin1String(name))->icon().isNull(), name);
    const QImage shot = w->grab().toImage();
    shot.save(outPath(QStringLiteral("analysis-window.png")));

    // Each pane's wall line against the hole: the wall distance of the traces within 12 mm of the
    // simulated wall on the mean and 30 mm at the worst (the pick takes the echo's onset; a channel
    // taken for its opposite is off by twice the probe's drift, some 40 mm at the bottom), and the
    // painted green line within a few pixels of the wall's column at the trace's row.
    const bool wallLine = gAnaParam.m_bKBX_Line != 0;
    for (int code = 0; code < 4; ++code) {
        const CChannelPane *p = const_cast<CHoleDataFile &>(f).PaneOfChannel(code);
        QVERIFY(p);
        QVERIFY(p->m_bShow && p->m_bShowWave && p->m_bShowProfile && p->m_bProfileImage);
        QVERIFY(p->m_pImage && !p->m_pImage->isNull());
        double worst = 0.0, sum = 0.0;
        int painted = 0, looked = 0;
        for (int t = 0; t < p->m_nDepth; ++t) {
            const double depth = p->m_pDepth[size_t(t)];
            const double truth = world.hole().wallDistanceMm(code, depth);
            const double seen = 0.5 * double(f.m_fMudVelocity) * double(p->m_pWallTime[size_t(t)]);
            worst = std::max(worst, std::fabs(seen - truth));
            sum += std::fabs(seen - truth);
            if (!wallLine || t % 10 != 5)
                continue;
            const PaneRect &r = p->m_rcProf;
            const int y = r.top + int(depth / f.m_fHoleDepth * r.height);
            const double off = truth / f.m_nHoleDiameter * r.width;
            const int x = p->m_nDirection == 1 ? r.left + int(off) : r.right - int(off);
            ++looked;
            for (int dx = -5; dx <= 5; ++dx)
                if (isWallGreen(shot.pixelColor(x + dx, y))) {
                    ++painted;
                    break;
                }
        }
        const double mean = sum / std::max(p->m_nDepth, 1);
        qInfo("channel %d: wall error mean %.1f mm, worst %.1f mm, painted %d of %d", code, mean, worst, painted, looked);
        QVERIFY2(mean < 12.0 && worst < 30.0,
                 qPrintable(QStringLiteral("channel %1: mean %2 mm, worst %3 mm").arg(code).arg(mean).arg(worst)));
        QCOMPARE(painted, looked);
    }
    // The hole is not round: the walls differ between the bulge and the straight part.
    const CChannelPane *x = const_cast<CHoleDataFile &>(f).PaneOfChannel(0);
    QVERIFY(x->m_pWallIndex.front() != x->m_pWallIndex[size_t(x->m_nDepth / 2)]
            || x->m_pWallIndex.back() != x->m_pWallIndex[size_t(x->m_nDepth / 2)]);
    w->CloseWin();
}

QTEST_MAIN(TestFlowAnalysis)
#include "tst_testflow_analysis.moc"

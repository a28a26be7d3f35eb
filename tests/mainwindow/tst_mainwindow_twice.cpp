// Main windows one after another in one process: each links to the acquisition unit and the winch
// it finds, whether the simulated instrument stays (the same peers) or a fresh one listens on other
// ports (the peers' settings changed). Nothing the first window or its links leave behind may keep
// the next one from linking.
#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/engine/QueryThread.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "fakes/RecordingCommands.h"
#include "mainwindow/DlgMain.h"
#include "mainwindow/DlgMainRules.h"
#include "testflow/SimulatedInstrument.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

class TestMainWindowTwice : public QObject
{
    Q_OBJECT

    // One window against the instrument: both links up, the winch's depth read, the unit polled.
    void openAndLink(SimulatedInstrument &sim, double depthM)
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        AppPaths::setProgramDir(dir.path());
        RecordingCommands commands;
        DialogRunner::ScopedScript acknowledge([](QDialog *) { return 1; });
        CDlgMain *win = new CDlgMain;
        MainWindowEnd cleanup{win};
        gCtrlInfo.m_strLiftMode = MainRules::LiftModeText(MainRules::LiftMode::Wireless);
        PrepareWindowRun(win);
        win->show();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        const int polledBefore = sim.unit.requestCount('A') + sim.unit.requestCount('P');
        QTRY_VERIFY_WITH_TIMEOUT(win->m_pQueryThread->IsLinked(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(CAppModel::Instance()->m_winchCtrl.IsConnected(), 30000);
        const ControlParam &c = CAppModel::Instance()->m_ctrlParam;
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(c.fWinchDepth - float(depthM)) < 0.01f, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(sim.unit.requestCount('A') + sim.unit.requestCount('P') > polledBefore, 30000);
        QCOMPARE(GetRunState(), 0xF0000004u);
    }

private slots:
    void initTestCase() { gUseDesktopRect = 1; }

    void sameInstrument()
    {
        HoleShape hole;
        SimulatedInstrument sim(hole, InstrumentWorld::Options(), 7.0);
        QVERIFY(sim.start());
        for (int window = 1; window <= 2; ++window) {
            openAndLink(sim, 7.0);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("window %1 did not link").arg(window)));
        }
    }

    void freshInstrumentEachTime()
    {
        HoleShape hole;
        for (int window = 1; window <= 2; ++window) {
            const double depth = 3.0 * window;
            auto sim = std::make_unique<SimulatedInstrument>(hole, InstrumentWorld::Options(), depth);
            QVERIFY(sim->start());
            openAndLink(*sim, depth);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("window %1 did not link").arg(window)));
        }
    }
};

QTEST_MAIN(TestMainWindowTwice)
#include "tst_mainwindow_twice.moc"

#pragma once
// The simulated instrument of the whole-test flows: a synthetic hole with the probe placed in it,
// the fake acquisition unit and winch listening on loopback with the program's peers pointed at
// them, and a clock that moves the probe and drums in real time. Also the end of a main window
// whose workers must stop before the fakes go.
#include "acquisition/AppModel.h"
#include "acquisition/engine/QueryThread.h"
#include "core/CtrlInfo.h"
#include "core/PeerAddress.h"
#include "fakes/FakeAcquisitionUnit.h"
#include "fakes/FakeWinch.h"
#include "fakes/InstrumentWorld.h"
#include "mainwindow/DlgMain.h"
#include "ui_common/DialogRunner.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

struct SimulatedInstrument {
    InstrumentWorld world;
    FakeAcquisitionUnit unit;
    FakeWinch winch;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer ticker;

    SimulatedInstrument(const HoleShape &shape, const InstrumentWorld::Options &options, double startDepthM)
        : world(shape, options), unit(&world), winch(&world)
    {
        world.placeProbe(startDepthM);
    }

    // Listens, points the peers at the fakes and starts the clock; false when a fake cannot listen.
    bool start()
    {
        if (!unit.listen() || !winch.listen())
            return false;
        PeerAddress::setOverride(Peer::UnitPort, QString::number(unit.commandPort()));
        PeerAddress::setOverride(Peer::UnitProgramPort, QString::number(unit.programPort()));
        PeerAddress::setOverride(Peer::WinchPort, QString::number(winch.port()));
        clock.start();
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            world.advance((now - last) / 1000.0);
            last = now;
        });
        ticker.start(10);
        return true;
    }
};

// The last words of the record for a run on the simulated instrument, and the window's lift timer and
// winch panel made from it; the caller has set what its own run differs in.
inline void PrepareWindowRun(CDlgMain *win)
{
    gCtrlInfo.isUploadSampleFileMsg = false;
    gCtrlInfoBak = gCtrlInfo;
    win->InitLiftTimer(false);
    win->InitWinchPanel();
    ControlParam &c = CAppModel::Instance()->m_ctrlParam;
    c.nWindSpeed1 = c.nWindSpeed2 = 1000;
}

// Whatever a test does, the main window's workers end before the fakes and recorded commands go.
struct MainWindowEnd {
    CDlgMain *&w;
    ~MainWindowEnd()
    {
        DialogRunner::setScript(DialogRunner::Script());
        w->m_pQueryThread->StopSample(true);
        w->m_pQueryThread->wait(5000);
        CAppModel::Instance()->m_winchCtrl.StopAndWait(5000);
        delete w;
    }
};

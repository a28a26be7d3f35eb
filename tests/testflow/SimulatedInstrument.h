#pragma once
// The simulated instrument of the whole-test flows: a synthetic hole with the probe placed in it,
// the fake acquisition unit and winch listening on loopback with the program's peers pointed at
// them, and a clock that moves the probe and drums in real time, but never more than 0.4 s ahead of
// the program: the world waits for the acquisition thread's next pass (its wave request, or its
// info request while idle) and the winch link's next command. A program slowed down by a busy
// machine thus never sees the probe move farther between two of its passes than 0.4 s of winch
// travel (200 mm at 0.5 m/s, inside the window of a 100 mm step), as on an idle machine where the
// passes come every few tens of milliseconds. Also the end of a main window whose workers must stop
// before the fakes go.
#include "acquisition/AppModel.h"
#include "acquisition/engine/QueryThread.h"
#include "core/CtrlInfo.h"
#include "core/PeerAddress.h"
#include "core/SampleDataList.h"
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
    static constexpr double kLeadS = 0.4;
    double worldS = 0.0;       // world time
    int unitRequests = -1, winchCommands = -1;
    double unitSeenS = 0.0, winchSeenS = 0.0;   // world time of the last request and command seen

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
            const double real = (now - last) / 1000.0;
            last = now;
            const int requests = unit.requestCount('S') + unit.requestCount('A');
            if (requests != unitRequests) {
                unitRequests = requests;
                unitSeenS = worldS;
            }
            const int commands = winch.commandCount();
            if (commands != winchCommands) {
                winchCommands = commands;
                winchSeenS = worldS;
            }
            // A run without the winch link (the unit's own drive) waits for the unit alone.
            const double seenS = winchCommands > 0 ? qMin(unitSeenS, winchSeenS) : unitSeenS;
            const double dt = qMin(real, seenS + kLeadS - worldS);
            if (dt > 0.0) {
                world.advance(dt);
                worldS += dt;
            }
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

// Steps recorded in the run. A depth-stepped run takes its first step where the probe stands: the
// winch may move the probe once it is taken (a probe already past it when the thread's first pass
// comes is a missed step, and the window stops the winch).
inline int RecordedSteps()
{
    SampleListsLocker lock;
    return gSampleData[0] ? gSampleData[0]->SampleTotal : 0;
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

// A simulated instrument for trying the program without hardware: an acquisition unit and a winch
// controller on loopback, a probe on the winch's cable in a synthetic hole.
#include "fakes/FakeAcquisitionUnit.h"
#include "fakes/FakeWinch.h"
#include "fakes/InstrumentWorld.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <csignal>

namespace {
// Runs a fake acquisition unit and a fake winch on one shared world, which holds the shape of the
// hole and the depth of the probe. The command line sets up the world first, then both servers
// must get their ports, and after that a 20 ms timer moves the world on by measured time. The
// world, servers and timers are locals of main() and do their work while app.exec() runs.
void onSignal(int) { QCoreApplication::quit(); }
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("instrument_simulator"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Simulated acquisition unit and winch on 127.0.0.1."));
    cli.addHelpOption();
    const QCommandLineOption unitPort(QStringLiteral("unit-port"), QStringLiteral("Command port."),
                                      QStringLiteral("port"), QStringLiteral("6543"));
    const QCommandLineOption programPort(QStringLiteral("program-port"), QStringLiteral("Program-file port."),
                                         QStringLiteral("port"), QStringLiteral("7755"));
    const QCommandLineOption winchPort(QStringLiteral("winch-port"), QStringLiteral("Winch port."),
                                       QStringLiteral("port"), QStringLiteral("2000"));
    const QCommandLineOption holeDepth(QStringLiteral("hole-depth"), QStringLiteral("Hole depth, m."),
                                       QStringLiteral("m"), QStringLiteral("20"));
    const QCommandLineOption diameter(QStringLiteral("diameter"), QStringLiteral("Designed diameter, mm."),
                                      QStringLiteral("mm"), QStringLiteral("2000"));
    const QCommandLineOption start(QStringLiteral("start-depth"), QStringLiteral("Probe depth at start, m."),
                                   QStringLiteral("m"), QStringLiteral("0"));
    const QCommandLineOption fourWave(QStringLiteral("four-wave"), QStringLiteral("Send the four-wave sample form."));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Print a summary every 5 s."));
    cli.addOptions({unitPort, programPort, winchPort, holeDepth, diameter, start, fourWave, verbose});
    cli.process(app);

    HoleShape shape;
    // Text that is not a number reads as 0, so the lower limits catch a mistyped option as well: a
    // hole depth of "abc" gives 1 m, and a diameter of 50 becomes 200 mm.
    shape.depthM = qMax(1.0, cli.value(holeDepth).toDouble());
    shape.designDiameterMm = qMax(200.0, cli.value(diameter).toDouble());
    // Declared ahead of the unit and the winch, which are given its address: locals are destroyed
    // in reverse order, so the world outlives both.
    InstrumentWorld world(shape);
    world.placeProbe(cli.value(start).toDouble());

    FakeAcquisitionUnit unit(&world);
    unit.setFourWaveForm(cli.isSet(fourWave));
    FakeWinch winch(&world);
    QTextStream err(stderr);
    // A failure to listen ends the program with code 1 before the event loop starts, so a caller
    // is not left with half an instrument.
    if (!unit.listen(quint16(cli.value(unitPort).toUInt()), quint16(cli.value(programPort).toUInt()))) {
        err << "instrument_simulator: cannot listen on the unit ports\n";
        return 1;
    }
    if (!winch.listen(quint16(cli.value(winchPort).toUInt()))) {
        err << "instrument_simulator: cannot listen on the winch port\n";
        return 1;
    }
    err << "instrument_simulator: unit 127.0.0.1:" << unit.commandPort() << " (program " << unit.programPort()
        << "), winch 127.0.0.1:" << winch.port() << ", hole " << shape.depthM << " m x "
        << shape.designDiameterMm << " mm\n";
    // The stream buffers its text and app.exec() returns at the end of the run, so without the
    // flush a caller waiting for this line might not see it in time.
    err.flush();

    // The physical clock of the simulated probe.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // Uses the time really passed, not the nominal 20 ms: a tick 35 ms after the previous one
        // advances the world by 0.035 s, so late ticks do not slow the probe.
        world.advance((now - last) / 1000.0);
        last = now;
    });
    tick.start(20);

    QTimer summary;
    if (cli.isSet(verbose)) {
        QObject::connect(&summary, &QTimer::timeout, [&] {
            QString counts;
            for (char c : {'F', 'A', 'C', 'B', 'P', 'X', 'H', 'S'})
                counts += QStringLiteral(" %1:%2").arg(QLatin1Char(c)).arg(unit.requestCount(c));
            err << "instrument_simulator: unit connections " << unit.connectionCount() << counts
                << "; winch connections " << winch.connectionCount() << ", commands " << winch.commandCount()
                << "; probe at " << QString::number(world.probeDepthM(), 'f', 2) << " m\n";
            err.flush();
        });
        summary.start(5000);
    }

    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    return app.exec();
}

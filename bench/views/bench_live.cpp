// The live screen's processor time: the main window offscreen at 1024x768 against the simulated
// instrument (tests/fakes/instrument_simulator, a process of its own), for a fixed time in each
// state of a run: ready, a test started with the probe standing, lifting at 100 mm steps. Beside it,
// in the same rounds, the same run with the window never shown, of which the acquisition thread's
// own time is the baseline. The acquisition's socket work is done by the threads that own its two
// links (the unit's, the winch's): the acquisition with them is printed beside it, and so is the
// whole process of that run.
// Each round starts a fresh simulator and a fresh process per run, the two kinds of run
// alternating; the figures are medians of the rounds.
//   bench_live [seconds per state] [rounds]      (10 s, 3 rounds)
// Run it inside a loopback-only namespace, like every program of the project.
#include "SimulatedInstrument.h"

#include "bench/BenchScreen.h"

#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/engine/QueryThread.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "fakes/RecordingCommands.h"
#include "mainwindow/DlgMain.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/keyboard/keyboard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The index is the state number that measure() takes. The names also go out in the child's "state"
// lines and are matched again in RunOnce, which splits those lines at blanks, so a name must stay
// one word.
const char *const kStates[3] = {"ready", "standing", "lifting"};

// User plus system time of all threads since the process began, so callers subtract two readings.
double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Processor time of the threads of this process named `name` (the acquisition thread carries its
// class name), from the kernel's per-thread figures.
double ThreadCpuSeconds(const QByteArray &name)
{
    // Sums the living threads only: one that ends between the listing and the reads is skipped,
    // and its time is missing from the total.
    double total = 0.0;
    // The kernel counts a thread's time in clock ticks. At 100 ticks per second, a utime of 150
    // and an stime of 50 give 2.0 s, and nothing finer than a tick shows.
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &tid : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        // comm ends in a newline, hence the trim. The kernel keeps at most 15 characters of a
        // thread's name, so a longer `name` would find nothing.
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The command field may itself hold blanks and parentheses, so the line is cut after the
        // last ')' before it is split.
        const QByteArray line = stat.readAll();
        // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // f.at(0) is field 3, so field n sits at n - 3: utime at 11, stime at 12.
        if (f.size() > 12)
            total += (f.at(11).toDouble() + f.at(12).toDouble()) / tick;
    }
    return total;
}

// Waits with the event loop running, so the window's timers, signals and repaints go on as in use.
// A plain sleep would stop the very work that is measured.
void Spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Tests the condition first, so one that already holds costs no wait, then again after each 20 ms
// of events. The limit is looked at between those waits and can be overrun by about one of them.
bool WaitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        Spin(20);
    }
    return true;
}

// One run in this process: the window (shown or not) through the three states.
int Child(bool shown, int unitPort, int programPort, int winchPort, int seconds)
{
    // Declared first and so destroyed last: the directory serves as the program directory and has
    // to outlive the application and the window.
    QTemporaryDir tmp;
    if (!UseInstrumentScreen(tmp.filePath(QStringLiteral("screen.json"))))
        return 1;
    // Set before the application and the window exist, so that whatever reads these while starting
    // finds the loopback addresses and this run's ports.
    qputenv("ZEPW_UNIT_HOST", "127.0.0.1");
    qputenv("ZEPW_WINCH_HOST", "127.0.0.1");
    qputenv("ZEPW_PHONE_HOST", "127.0.0.1");
    qputenv("ZEPW_WEB_HOST", "127.0.0.1");
    qputenv("ZEPW_DISCOVERY_BROADCAST", "127.255.255.255");
    qputenv("ZEPW_DEVICE", "0");
    qputenv("ZEPW_UNIT_PORT", QByteArray::number(unitPort));
    qputenv("ZEPW_UNIT_PROGRAM_PORT", QByteArray::number(programPort));
    qputenv("ZEPW_WINCH_PORT", QByteArray::number(winchPort));
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are locals
    // that outlive it. The --child arguments are not passed on to Qt.
    int argc = 1;
    char name[] = "bench_live";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("windows"));
    AppPaths::setProgramDir(tmp.path());
    RecordingCommands commands;

    // Stands in for the operator until Child returns: a keyboard dialog gets a text typed in, and
    // the answer is 1, the value of QDialog::Accepted.
    DialogRunner::ScopedScript operatorScript([](QDialog *d) -> int {
        if (auto *kb = qobject_cast<keyboard *>(d))
            kb->findChild<QLineEdit *>(QStringLiteral("valueEdit"))->setText(QStringLiteral("BENCH-1"));
        return 1;
    });

    // Has to agree with the hole and start depth of 100 that RunOnce gives the simulator, since
    // the wait for the link accepts only a winch depth within 0.05 of it.
    const double holeDepth = 100.0;
    gUseDesktopRect = 1;
    CDlgMain *win = new CDlgMain;
    // Declared after app, so at each return below it is destroyed while the QApplication still
    // exists, which widgets need.
    MainWindowEnd cleanup{win};
    gCtrlInfo.m_strLiftMode = QStringLiteral("无线自动提升");
    gCtrlInfo.m_iSampleDown = 0;
    gCtrlInfo.m_fHoleDepth = float(holeDepth);
    gCtrlInfo.m_fPipeDepth = float(holeDepth);
    gCtrlInfo.m_iStep = 100;
    gCtrlInfo.m_bAutoRecord = true;
    gCtrlInfo.m_strProjectPath = QStringLiteral("BENCH");
    gCtrlInfo.m_strHoleName = QStringLiteral("P");
    PrepareWindowRun(win);
    // The one step in which the two kinds of run differ. The unshown window exists too and gets
    // the same clicks.
    if (shown) {
        win->show();
        if (!WaitFor([win] { return win->isVisible(); }, 10000))
            return 1;
    }
    // A reference, so each poll and each depth reading below sees the current value.
    ControlParam &c = CAppModel::Instance()->m_ctrlParam;
    // The link alone does not show that a depth has arrived, so the start waits for both.
    if (!WaitFor([&] { return win->m_pQueryThread->IsLinked() && std::fabs(c.fWinchDepth - float(holeDepth)) < 0.05f; },
                 30000)) {
        std::fprintf(stderr, "bench_live: no link to the simulator\n");
        return 1;
    }

    double process[3] = {0, 0, 0}, acquisition[3] = {0, 0, 0}, links[3] = {0, 0, 0};
    const auto linkSeconds = [] { return ThreadCpuSeconds("UnitLink") + ThreadCpuSeconds("WinchLink"); };
    const auto measure = [&](int state) {
        // This second lies outside the measured time, and RunOnce adds it per state to its time
        // limit.
        Spin(1000);   // the state settles
        // The counters run from the start of the process or thread. Taking differences drops the
        // cost of start-up and of the states before.
        const double p0 = ProcessCpuSeconds(), a0 = ThreadCpuSeconds("QueryThread"), l0 = linkSeconds();
        Spin(seconds * 1000);
        process[state] = ProcessCpuSeconds() - p0;
        acquisition[state] = ThreadCpuSeconds("QueryThread") - a0;
        links[state] = linkSeconds() - l0;
    };
    // The states can only be measured in this order, because each click below takes the run on
    // from the state just measured.
    measure(0);
    win->on_BtnNew_clicked();
    // Checked without a wait: the test must be running by the time the click handler returns. The
    // lift further down gets up to 15 s instead.
    if (RunFamily(GetRunState()) != RUN_START) {
        std::fprintf(stderr, "bench_live: the test did not start\n");
        return 1;
    }
    measure(1);
    win->on_BtnWindBack_clicked();
    if (!WaitFor([] { return RunFamily(GetRunState()) == RUN_AUTO; }, 15000)) {
        std::fprintf(stderr, "bench_live: the lift did not start\n");
        return 1;
    }
    // Read before measure(2), so the lifted length includes the settling second. The depth falls
    // as the probe rises: from 100.0 to 97.5 gives 2.5.
    const double from = c.fWinchDepth;
    measure(2);
    const double lifted = from - c.fWinchDepth;
    win->on_BtnWindStop_clicked();
    // RunOnce knows these lines by their first word and their number of fields (five here, two for
    // "lifted"), so both ends must change together.
    for (int s = 0; s < 3; ++s)
        std::printf("state %s %.4f %.4f %.4f\n", kStates[s], process[s], acquisition[s], links[s]);
    std::printf("lifted %.2f\n", lifted);
    // Under RunOnce stdout is a pipe and fully buffered; the flush sends the figures before the
    // window and application are torn down.
    std::fflush(stdout);
    return 0;
}

// Takes a copy because it sorts. An even count gives the mean of the middle two: 1, 2, 4, 9 gives
// 3. An empty list gives 0.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// What RunOnce reads from one child: CPU-seconds per state, indexed like kStates, and metres
// lifted. A figure whose line never came stays 0.
struct RunFigures {
    double process[3] = {0, 0, 0}, acquisition[3] = {0, 0, 0}, links[3] = {0, 0, 0};
    double lifted = 0;
};

// `ports` is the first of three ports in a row: 21000 means unit 21000, program 21001 and winch
// 21002. `out` is filled only when the child ends with exit code 0.
bool RunOnce(const QString &self, const QString &simulator, bool shown, int ports, int seconds, RunFigures &out)
{
    QProcess sim;
    sim.setProcessChannelMode(QProcess::SeparateChannels);
    // waitForReadyRead below watches the current read channel, so this makes it wait for stderr.
    sim.setReadChannel(QProcess::StandardError);
    sim.start(simulator, {QStringLiteral("--unit-port"), QString::number(ports), QStringLiteral("--program-port"),
                          QString::number(ports + 1), QStringLiteral("--winch-port"), QString::number(ports + 2),
                          QStringLiteral("--hole-depth"), QStringLiteral("100"), QStringLiteral("--start-depth"),
                          QStringLiteral("100")});
    // A started process need not be listening yet. The first output on stderr is taken as the sign
    // that the child may connect.
    if (!sim.waitForStarted(10000) || !sim.waitForReadyRead(10000)) {
        std::fprintf(stderr, "bench_live: the simulator did not start (%s)\n", qPrintable(simulator));
        return false;
    }
    QProcess child;
    // Errors of the child show on the bench's own stderr, while its stdout is kept back for
    // parsing.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--child"), shown ? QStringLiteral("window") : QStringLiteral("alone"),
                       QString::number(ports), QString::number(ports + 1), QString::number(ports + 2),
                       QString::number(seconds)});
    // Three states with their settling seconds, plus 120 s for start-up and the waits between
    // states: 153 s at 10 s per state.
    const bool ok = child.waitForFinished((3 * (seconds + 1) + 120) * 1000) && child.exitCode() == 0;
    // Done before the result is looked at, so the simulator ends after a failed run as well.
    sim.terminate();
    if (!sim.waitForFinished(5000))
        sim.kill();
    if (!ok) {
        // After a timeout the child is still running; it is killed and waited for so that it does
        // not outlast this call.
        child.kill();
        child.waitForFinished(5000);
        std::fprintf(stderr, "bench_live: a run failed\n");
        return false;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        // Lines of another shape are passed over, so other output on stdout does no harm.
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 5 && f.at(0) == "state") {
            for (int s = 0; s < 3; ++s)
                if (f.at(1) == kStates[s]) {
                    out.process[s] = f.at(2).toDouble();
                    out.acquisition[s] = f.at(3).toDouble();
                    out.links[s] = f.at(4).toDouble();
                }
        } else if (f.size() == 2 && f.at(0) == "lifted") {
            out.lifted = f.at(1).toDouble();
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Decided before any application object is made: Child builds its own QApplication, and a
    // process can have only one. The seven arguments are the program, --child, the kind, three
    // ports and the seconds.
    if (argc == 7 && QByteArray(argv[1]) == "--child")
        return Child(QByteArray(argv[2]) == "window", atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]));

    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is no number, which is raised to 1 here and for the rounds.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString self = QCoreApplication::applicationFilePath();
    const QString simulator =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../tests/fakes/instrument_simulator");
    std::vector<RunFigures> window, alone;
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            // The order swaps each round (window first in round 1, alone first in round 2), so a
            // drift in the machine's load does not always fall on the same kind.
            const bool shown = (r + k) % 2 == 0;
            RunFigures f;
            // Each run has a block of ten ports to itself, so none waits for a port its
            // predecessor may still hold. Round 2 starts at 21020 and 21030.
            if (!RunOnce(self, simulator, shown, 21000 + 10 * (2 * r + k), seconds, f))
                return 1;
            (shown ? window : alone).push_back(f);
            std::printf("round %d %-7s ready %.3f  standing %.3f  lifting %.3f s  (acquisition thread %.3f %.3f %.3f, "
                        "links %.3f %.3f %.3f)\n",
                        r + 1, shown ? "window" : "alone", f.process[0], f.process[1], f.process[2], f.acquisition[0],
                        f.acquisition[1], f.acquisition[2], f.links[0], f.links[1], f.links[2]);
            std::fflush(stdout);
        }
    }
    // With 2.0 s for the process, 0.3 for the acquisition and 0.2 for the links, WithLinks is 0.5
    // and WindowShare 1.5.
    enum Figure { Process, Acquisition, WithLinks, WindowShare };
    // The figure is worked out per run and the median taken last, so the printed columns need not
    // add up exactly.
    const auto med = [](const std::vector<RunFigures> &runs, Figure figure, int s) {
        std::vector<double> v;
        for (const RunFigures &f : runs) {
            const double acqLinks = f.acquisition[s] + f.links[s];
            v.push_back(figure == Process ? f.process[s]
                        : figure == Acquisition ? f.acquisition[s]
                        : figure == WithLinks ? acqLinks
                                              : f.process[s] - acqLinks);
        }
        return Median(v);
    };
    std::printf("\nCPU-seconds in %d s per state, medians of %d rounds\n", seconds, rounds);
    std::printf("%-10s %13s %13s %13s %17s %17s %13s\n", "state", "window shown", "window's acq.", "the rest",
                "acquisition alone", "with its links", "no window");
    for (int s = 0; s < 3; ++s)
        std::printf("%-10s %13.3f %13.3f %13.3f %17.3f %17.3f %13.3f\n", kStates[s], med(window, Process, s),
                    med(window, Acquisition, s), med(window, WindowShare, s), med(alone, Acquisition, s),
                    med(alone, WithLinks, s), med(alone, Process, s));
    std::printf("(ours: the window shown, the whole process; reference: the same run without the window, its\n"
                "acquisition thread alone, with the two threads that own its unit and winch links, and the whole\n"
                "process; the rest: the window run less its acquisition thread and link threads)\n");
    std::vector<double> lifted;
    for (const RunFigures &f : window)
        lifted.push_back(f.lifted);
    std::printf("lifted %.2f m per lifting period (window runs)\n", Median(lifted));
    const double ready = med(window, Process, 0), standing = med(window, Process, 1), lifting = med(window, Process, 2);
    // A zero divisor gives 0.00, which then means "nothing measured" and not a good result.
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    // The goals are only printed; missing one does not change the exit code.
    std::printf("standing/lifting          %.2f   (goal <= 1; the rest alone %.2f, the acquisition alone %.2f)\n",
                ratio(standing, lifting), ratio(med(window, WindowShare, 1), med(window, WindowShare, 2)),
                ratio(med(alone, WithLinks, 1), med(alone, WithLinks, 2)));
    std::printf("lifting/acquisition alone %.2f   (goal <= 2; against the acquisition with its links %.2f, against "
                "the whole run without a window %.2f)\n",
                ratio(lifting, med(alone, Acquisition, 2)), ratio(lifting, med(alone, WithLinks, 2)),
                ratio(lifting, med(alone, Process, 2)));
    // CPU-seconds over elapsed seconds: 0.25 s in 10 s is 2.5 %. Several busy threads together
    // could pass 100.
    std::printf("ready                     %.1f %% of a core   (goal <= 3 %%)\n", 100.0 * ready / seconds);
    return 0;
}

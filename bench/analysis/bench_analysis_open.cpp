// Opens a 4-section data file of 2048 samples per wave for analysis and prints the time beside a
// plain read (like cat) of the same file, and the peak memory of the opening process beside the
// file's size. The file is made first by this program; the opening runs in a fresh process of its
// own so that its peak memory is its own.
//   bench_analysis_open [steps] [folder]      (10 000 steps; 20 000 is a 200 m hole at 10 mm)
#include "tests/analysis/HoleFileBuilder.h"

#include "analysis/AnaParam.h"
#include "analysis/HoleDataFile.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {
qint64 plainRead(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    QByteArray buf(1 << 17, '\0');
    qint64 sum = 0;
    for (qint64 n; (n = in.read(buf.data(), buf.size())) > 0;)
        sum += n;
    return sum;
}

int openOnly(const QString &path)
{
    gAnaParam.m_nCodecFlag = 1;
    int ok = 1;
    // The first opening alone sets the peak; every later one starts from a new object (re-reading
    // into a loaded object holds both files for a moment: a refused file must leave the first).
    int traces = 0, panes = 0;
    const auto open = [&] {
        CHoleDataFile o;
        o.SetPath(path);
        ok = ok && o.ReadLMOFile();
        traces = o.m_nTraceCount;
        panes = o.m_nPaneCount;
    };
    const qint64 firstNs = BestOfNs(1, open);
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    const qint64 openNs = std::min(firstNs, BestOfNs(2, open));
    const qint64 catNs = BestOfNs(3, [&] { plainRead(path); });
    const double size = double(QFileInfo(path).size());
    const double peak = double(ru.ru_maxrss) * 1024.0;
    std::printf("file             %8.1f MB, %d traces x %d panes%s\n", size / 1.0e6, traces, panes,
                ok ? "" : "  (THE OPENING FAILED)");
    std::printf("open             %8.1f ms\n", openNs / 1.0e6);
    std::printf("plain read (cat) %8.1f ms   open/cat time %.2fx\n", catNs / 1.0e6, double(openNs) / catNs);
    std::printf("peak RSS         %8.1f MB   peak/file %.2fx\n", peak / 1.0e6, peak / size);
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--open")
        return openOnly(QString::fromLocal8Bit(argv[2]));
    const int steps = argc > 1 ? atoi(argv[1]) : 10000;
    QTemporaryDir tmp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    const QString path = folder + QStringLiteral("/bench.LMO");
    {
        HoleFileBuilder::Spec s;
        s.traces = steps;
        s.samples = 2048;
        s.falling = true;  // lifted from the bottom
        s.depth = [steps](int, int t) { return 20.0f * float(t + 1) / float(steps); };
        s.velocity = [](int, int t) { return 1.5f + 0.001f * float(t % 7); };
        s.delay = [](int, int t) { return float(t % 3) * 2.0f; };
        s.sample = [](int c, int t, int k) { return (c * 977 + t * 131 + k * 7) % 4096 - 2048; };
        std::printf("building %d steps x 4 sections x 2048 samples...\n", steps);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        const QByteArray bytes = HoleFileBuilder::container(s);
        if (f.write(bytes) != bytes.size())
            return 1;
    }
    return QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), path});
}

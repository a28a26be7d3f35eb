// Opens a 4-section data file of 2048 samples per wave for analysis and prints the time beside a
// plain read (like cat) of the same file and beside a read of the whole file into one new buffer
// (the least any reader that holds the file's samples in memory does), and the peak memory of the
// opening process beside the file's size. The file is made first by this program and written to
// disk. Every run is a fresh process of its own (so that its memory is fresh and its peak its own),
// the three in turn, and each is timed inside its process; the medians are printed for two states:
//   warm: the file's pages are in the page cache (just written or read);
//   cold: this file's pages are dropped from the page cache before each run (posix_fadvise
//         DONTNEED on the file alone; the machine's other caches are left alone), so both read the
//         disk, as the instrument reads a file from a USB disk.
//   bench_analysis_open [steps] [folder] [runs]   (10 000 steps; 20 000 is a 200 m hole at 10 mm)
//   bench_analysis_open --open|--cat|--buffer FILE warm|cold   (one fresh run; prints peak RSS kB,
//                                                               ns, ok)
#include "bench/BenchMemory.h"
#include "tests/analysis/HoleFileBuilder.h"

#include "analysis/AnaParam.h"
#include "analysis/HoleDataFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {
qint64 plainRead(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    QByteArray buf(1 << 17, '\0');
    qint64 sum = 0;
    for (qint64 n; (n = in.read(buf.data(), buf.size())) > 0;)
        sum += n;
    return sum;
}

// Drops this file's pages from the page cache (they are clean: the file was synced when made).
bool evict(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && posix_fadvise(f.handle(), 0, 0, POSIX_FADV_DONTNEED) == 0;
}

// One fresh run: --open, --cat or --buffer on the file, warm or cold.
int freshChild(const char *mode, const QString &path, bool cold)
{
    gAnaParam.m_nCodecFlag = 1;
    if (cold && !evict(path))
        return 2;
    bool ok = false;
    CHoleDataFile o;  // lives on past the timing: the opening ends with the file loaded
    QElapsedTimer t;
    t.start();
    QByteArray all;
    if (!std::strcmp(mode, "--open")) {
        o.SetPath(path);
        ok = o.ReadLMOFile() == 1;
    } else if (!std::strcmp(mode, "--buffer")) {
        QFile f(path);
        ok = f.open(QIODevice::ReadOnly);
        all = QByteArray(f.size(), Qt::Uninitialized);
        ok = ok && f.read(all.data(), all.size()) == all.size();
    } else {
        ok = plainRead(path) == QFileInfo(path).size();
    }
    const qint64 ns = t.nsecsElapsed();
    std::printf("%ld %lld %d\n", peakRssKb(), (long long)ns, ok ? 1 : 0);
    return ok ? 0 : 1;
}

struct Fresh {
    long kb = -1;
    qint64 ns = -1;
};

Fresh freshRun(const char *mode, const QString &path, bool cold)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(mode), path, cold ? QStringLiteral("cold") : QStringLiteral("warm")});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return {};
    const QStringList parts = QString::fromLatin1(p.readAllStandardOutput()).simplified().split(' ');
    bool okKb = false, okNs = false;
    Fresh f;
    f.kb = parts.value(0).toLong(&okKb);
    f.ns = parts.value(1).toLongLong(&okNs);
    return okKb && okNs && parts.value(2) == QLatin1String("1") ? f : Fresh{};
}

double medianMs(std::vector<qint64> v)
{
    if (v.empty())
        return -1.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2] / 1.0e6;
}
double lowMs(const std::vector<qint64> &v) { return v.empty() ? -1.0 : *std::min_element(v.begin(), v.end()) / 1.0e6; }
double highMs(const std::vector<qint64> &v) { return v.empty() ? -1.0 : *std::max_element(v.begin(), v.end()) / 1.0e6; }
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && (!std::strcmp(argv[1], "--open") || !std::strcmp(argv[1], "--cat") || !std::strcmp(argv[1], "--buffer")))
        return freshChild(argv[1], QString::fromLocal8Bit(argv[2]), !std::strcmp(argv[3], "cold"));
    const int steps = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir tmp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 7;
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
        // On disk before the runs, so that dropping its cached pages leaves the disk to read.
        if (f.write(bytes) != bytes.size() || !f.flush() || fsync(f.handle()) != 0)
            return 1;
    }
    const double size = double(QFileInfo(path).size());
    const long emptyKb = freshRun("--cat", QStringLiteral("/dev/null"), false).kb;

    bool ok = true;
    long peakKb = -1;
    std::printf("file %.1f MB, %d steps x 4 sections x 2048 samples\n", size / 1.0e6, steps);
    std::printf("ours: the back end's opening of the file for analysis (its header checked, every record read\n"
                "into the panes); references: a plain read (cat, into one small buffer again and again) and a read\n"
                "into one new buffer as large as the file (the least any reader that holds the samples does);\n"
                "fresh processes in turn, each timed inside its process; median (min-max) of %d each:\n", runs);
    for (const bool cold : {false, true}) {
        std::vector<qint64> openNs, catNs, bufferNs;
        if (!cold)
            plainRead(path);  // the file's pages in the cache
        for (int r = 0; r < runs; ++r) {
            const Fresh o = freshRun("--open", path, cold), c = freshRun("--cat", path, cold),
                        b = freshRun("--buffer", path, cold);
            ok = ok && o.ns >= 0 && c.ns >= 0 && b.ns >= 0;
            for (const auto &[run, to] : {std::pair{o, &openNs}, std::pair{c, &catNs}, std::pair{b, &bufferNs}})
                if (run.ns >= 0)
                    to->push_back(run.ns);
            peakKb = std::max(peakKb, o.kb);
        }
        const double om = medianMs(openNs), cm = medianMs(catNs), bm = medianMs(bufferNs);
        std::printf("%s\n  open %7.1f ms (%.1f-%.1f)   cat %7.1f ms (%.1f-%.1f)   one buffer %7.1f ms (%.1f-%.1f)\n"
                    "  open/cat %.2fx   open/one buffer %.2fx\n",
                    cold ? "cold page cache (this file's pages dropped before each run, as from a USB disk):"
                         : "warm page cache (the file's pages in memory):",
                    om, lowMs(openNs), highMs(openNs), cm, lowMs(catNs), highMs(catNs), bm, lowMs(bufferNs),
                    highMs(bufferNs), cm > 0 ? om / cm : 0.0, bm > 0 ? om / bm : 0.0);
    }
    std::printf("peak RSS of an opening process %.1f MB = %.2fx the file (a fresh process that opens "
                "nothing: %.1f MB)%s\n",
                peakKb * 1024.0 / 1.0e6, peakKb * 1024.0 / size, emptyKb * 1024.0 / 1.0e6,
                ok ? "" : "   (A RUN FAILED)");
    if (argc <= 2)
        QFile::remove(path);
    return ok ? 0 : 1;
}

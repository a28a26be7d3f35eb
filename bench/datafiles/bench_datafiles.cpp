// Saves and reads a 10 000-step, 4-section data file of 2048 samples per wave and prints MB/s for
// each, beside a plain copy of the same file that also syncs it to disk at the end (like cp then
// sync: the save's commit syncs the file it renames into place) and a plain read (like cat); then the peak
// memory of a fresh process reading it, beside one that only reads it into a single buffer.
//   bench_datafiles [folder] [steps]
//   bench_datafiles --peak-read FILE | --peak-buffer FILE   (one fresh read; prints its peak RSS in kB
//                                                            and the read's time in ns)
#include "tests/datafiles/RunFixture.h"
#include "bench/BenchTiming.h"
#include "bench/BenchMemory.h"

#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "datafiles/PileFileReader.h"
#include "datafiles/PileFileWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {
double mbps(qint64 bytes, qint64 ns) { return ns > 0 ? (bytes / 1.0e6) / (ns / 1.0e9) : 0.0; }

// The same bytes written to a new file and synced to disk before it closes, as the save's commit
// syncs its temporary before renaming it: the save's own work less the file's layout and checks.
void plainCopySynced(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray buf(1 << 17, '\0');
    for (qint64 n; (n = in.read(buf.data(), buf.size())) > 0;)
        out.write(buf.constData(), n);
    out.flush();
    ::fsync(out.handle());
}

struct Fresh
{
    long kb = -1;      // peak RSS
    qint64 ns = -1;    // the read itself, timed inside the fresh process
};

// This program run afresh in one of its --peak modes on the file; -1s on failure.
Fresh freshRun(const char *mode, const QString &path)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), path});
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        return {};
    const QStringList parts = QString::fromLatin1(p.readAllStandardOutput()).simplified().split(' ');
    bool okKb = false, okNs = false;
    Fresh f;
    f.kb = parts.value(0).toLong(&okKb);
    f.ns = parts.value(1).toLongLong(&okNs);
    return okKb && okNs ? f : Fresh{};
}

qint64 median(std::vector<qint64> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && (!std::strcmp(argv[1], "--peak-read") || !std::strcmp(argv[1], "--peak-buffer"))) {
        const QString file = QString::fromLocal8Bit(argv[2]);
        bool read = false;
        QElapsedTimer t;
        t.start();
        if (!std::strcmp(argv[1], "--peak-read")) {
            CCtrlInfo r;
            RunFixture::newLists(gSampleData, 2048);
            read = ReadPileFile(r, file, nullptr);
        } else {
            QFile f(file);
            read = f.open(QIODevice::ReadOnly) && f.readAll().size() == f.size();
        }
        const qint64 ns = t.nsecsElapsed();
        std::printf("%ld %lld\n", peakRssKb(), (long long)ns);
        return read ? 0 : 1;
    }
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const int steps = argc > 2 ? atoi(argv[2]) : 10000;
    const int waveLen = 2048;

    CCtrlInfo info;
    info.m_iSampleDown = 0;
    std::printf("building %d steps x 4 sections x %d samples...\n", steps, waveLen);
    RunFixture::makeRun(info, {true, true, true, true}, steps, waveLen);
    // A hole lifted from 20 m: depths fall step by step.
    for (int s = 0; s < 4; ++s) {
        int j = 0;
        for (SampleNode *p = gSampleData[s]->HeadNode; p; p = p->Next, ++j)
            p->Depth = 20.0f * float(steps - j) / float(steps);
    }
    const QString base = folder + "/bench";
    const QString path = base + ".LMO";

    bool ok = true;
    const qint64 saveNs = BestOfNs(3, [&] { ok = ok && PileFile::Save(info, base, true, nullptr, false, 0); });
    const qint64 size = QFileInfo(path).size();
    RunFixture::clearLists();

    // Only the read is timed: the lists are made before and dropped after.
    int stepsRead = 0;
    qint64 readNs = -1;
    for (int run = 0; run < 3; ++run) {
        CCtrlInfo r;
        RunFixture::newLists(gSampleData, waveLen);
        QElapsedTimer t;
        t.start();
        ok = ok && ReadPileFile(r, path, nullptr);
        const qint64 ns = t.nsecsElapsed();
        if (readNs < 0 || ns < readNs)
            readNs = ns;
        stepsRead = 0;
        for (int s = 0; s < 4; ++s)
            stepsRead += gFileSampleData[s]->SampleTotal;
        RunFixture::clearLists();
    }
    ok = ok && stepsRead == 4 * steps;
    const qint64 copyNs = BestOfNs(3, [&] { plainCopySynced(path, folder + "/bench-copy.bin"); });
    const qint64 catNs = BestOfNs(3, [&] { plainRead(path); });

    std::printf("file: %s, %.1f MB%s\n", qPrintable(path), size / 1.0e6, ok ? "" : "  (A STEP FAILED)");
    std::printf("save (fsync at its commit)    %8.1f MB/s   %7.1f ms\n", mbps(size, saveNs), saveNs / 1.0e6);
    std::printf("plain copy + fsync (cp; sync) %7.1f MB/s   %7.1f ms   save/copy time %.2fx\n",
                mbps(size, copyNs), copyNs / 1.0e6, double(saveNs) / copyNs);
    std::printf("read into the lists           %8.1f MB/s   %7.1f ms\n", mbps(size, readNs), readNs / 1.0e6);
    std::printf("plain read (cat)              %8.1f MB/s   %7.1f ms   read/cat time %.2fx\n", mbps(size, catNs),
                catNs / 1.0e6, double(readNs) / catNs);
    const long emptyKb = freshRun("--peak-buffer", QStringLiteral("/dev/null")).kb;
    // Fresh processes in turn (the machine's load shifts), the median time of each.
    long readerKb = -1, bufferKb = -1;
    std::vector<qint64> readerNs, bufferNs;
    for (int run = 0; run < 5; ++run) {
        const Fresh reader = freshRun("--peak-read", path), buffer = freshRun("--peak-buffer", path);
        readerKb = std::max(readerKb, reader.kb);
        bufferKb = std::max(bufferKb, buffer.kb);
        if (reader.ns >= 0)
            readerNs.push_back(reader.ns);
        if (buffer.ns >= 0)
            bufferNs.push_back(buffer.ns);
    }
    const double fileKb = size / 1024.0;
    std::printf("peak RSS, fresh process: reader %ld kB (%.2fx the file), one-buffer read %ld kB (%.2fx), "
                "empty process %ld kB\n", readerKb, readerKb / fileKb, bufferKb, bufferKb / fileKb, emptyKb);
    const qint64 freshReadNs = median(readerNs), freshBufferNs = median(bufferNs);
    std::printf("fresh-process read (median of 5): reader %.1f ms, one-buffer read %.1f ms, %.2fx\n",
                freshReadNs / 1.0e6, freshBufferNs / 1.0e6, double(freshReadNs) / double(freshBufferNs));
    QFile::remove(folder + "/bench-copy.bin");
    if (argc <= 1)
        QFile::remove(path);
    return ok ? 0 : 1;
}

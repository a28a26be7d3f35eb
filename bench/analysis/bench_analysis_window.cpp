// The analysis window offscreen at 1024x768: opening a 4-section file of 2048 samples per wave to
// its first painted frame, beside the back end's opening of the same file alone (the window's share
// is the layout, the four pane pictures and the frame); one repaint of the loaded window, and one
// after the cursor moved to another trace (the wave views drawn again), beside a bare painter's
// frame of the same size (ground, four pictures copied, four polylines); one repaint after a wall
// edit (a local re-tracing of one pane's wall line) beside that bare frame drawing the same wall
// segments too; then the memory after each
// of the window's processing and restore commands in turn, against the file: the process's whole
// memory, and what it holds beyond the window before a file was opened and beyond the window with a
// file of two steps shown (now and at the peak).
//   bench_analysis_window [steps] [folder]      (10 000 steps)
#include "tests/analysis/HoleFileBuilder.h"

#include "analysis/AnaParam.h"
#include "analysis/HoleDataFile.h"
#include "analysis/ui/Widget.h"
#include "bench/BenchMemory.h"
#include "bench/BenchScreen.h"
#include "bench/BenchTiming.h"
#include "ui_common/DialogRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QTemporaryDir tmp;
    if (!UseInstrumentScreen(tmp.filePath(QStringLiteral("screen.json"))))
        return 1;
    QApplication app(argc, argv);
    const int steps = argc > 1 ? atoi(argv[1]) : 10000;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    if (steps < 1) {
        std::fprintf(stderr, "usage: bench_analysis_window [steps >= 1] [folder]\n");
        return 2;
    }
    // Nobody answers a bench: any dialog (a refused file's message) is named and closed at once.
    DialogRunner::ScopedScript noDialogs([](QDialog *d) {
        std::fprintf(stderr, "dialog closed unanswered: %s\n", qPrintable(d->windowTitle()));
        return 0;
    });
    // The bench's file, and a file of two steps of the same kind at the top and the bottom of the
    // same hole: the window that has shown it holds everything a file's showing costs that does not
    // grow with the file (the screen's and the panes' pictures at their full size, the fonts laid
    // out), so what the bench's file takes beyond it is what the file's length costs.
    const auto write = [](const QString &to, int n) {
        HoleFileBuilder::Spec s;
        s.traces = n;
        s.samples = 2048;
        s.falling = true;  // lifted from the bottom
        s.holeDepth = 20.0f;
        s.moveStep = 20000.0f / float(n);
        s.depth = [n](int, int t) { return n == 2 ? (t == 0 ? 0.01f : 20.0f) : 20.0f * float(t + 1) / float(n); };
        s.wall = [](int c, int t) { return 1300.0f + 40.0f * float(c) + 30.0f * float((t / 50) % 5); };
        s.velocity = [](int, int t) { return 1.5f + 0.001f * float(t % 7); };
        s.delay = [](int, int t) { return float(t % 3) * 2.0f; };
        s.sample = [](int c, int t, int k) { return (c * 977 + t * 131 + k * 7) % 4096 - 2048; };
        QFile f(to);
        const QByteArray bytes = HoleFileBuilder::container(s);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    const QString path = folder + QStringLiteral("/bench.LMO");
    const QString twoSteps = folder + QStringLiteral("/two.LMO");
    std::printf("building %d steps x 4 sections x 2048 samples...\n", steps);
    if (!write(path, steps) || !write(twoSteps, 2))
        return 1;
    gAnaParam.m_nCodecFlag = 1;

    // The back end alone (a fresh object reads the file) and the window (a fresh one opened and
    // painted once) in turn, seven rounds, the best of each: both are timed in the same moments
    // of a machine whose load comes and goes.
    int traces = 0;
    QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    int opened = 1;
    qint64 readNs = -1, firstFrameNs = -1;
    for (int round = 0; round < 7; ++round) {
        const qint64 read = BestOfNs(1, [&] {
            CHoleDataFile o;
            o.SetPath(path);
            o.ReadLMOFile();
            traces = o.m_nTraceCount;
        });
        const qint64 first = BestOfNs(1, [&] {
            Widget w;
            opened = opened && w.OpenDataFile(path);
            w.render(&frame);
        });
        readNs = readNs < 0 ? read : std::min(readNs, read);
        firstFrameNs = firstFrameNs < 0 ? first : std::min(firstFrameNs, first);
    }

    // One repaint of a loaded window. The bare frame's buffers are the bench's own: made first.
    std::vector<QPoint> pts(2048);
    std::vector<float> row(2048);
    QImage bare(frame.size(), frame.format());
    bare.fill(0);
    Widget w;
    // The window as it stands on the screen before a file is opened, then with the two-step file
    // shown. What the runs above freed and the allocator kept is handed back first each time, so
    // that what the process holds beyond these is the window's and then the file's.
    w.render(&frame);
    malloc_trim(0);
    const long baseKb = currentRssKb();
    opened = opened && w.OpenDataFile(twoSteps);
    w.render(&frame);
    malloc_trim(0);
    const long shownKb = currentRssKb();
    opened = opened && w.OpenDataFile(path);
    // The picture the repaint leaves, then the repaint and the bare frame timed in turn. The
    // window's work queued behind its first frame (the opening's freed memory handed back) is done
    // first, as the program's event loop would.
    w.render(&frame);
    QCoreApplication::processEvents();
    const auto pictureHash = [&frame] {
        return QCryptographicHash::hash(QByteArray(reinterpret_cast<const char *>(frame.constBits()), int(frame.sizeInBytes())),
                                        QCryptographicHash::Sha1).toHex().left(16);
    };
    const QByteArray hash = pictureHash();

    // The bare work of such a frame: ground, the four pane pictures copied, a wave of 2048 points
    // in each wave view.
    const auto bareFrame = [&] {
        QPainter p(&bare);
        p.fillRect(bare.rect(), QColor(181, 223, 253));
        for (const CChannelPane &pane : w.m_HoleFile.m_pPanes) {
            if (pane.m_pImage)
                p.drawImage(pane.m_rcImage.left, pane.m_rcImage.top, *pane.m_pImage);
            const float *x = pane.TraceValues(0, row.data());
            for (int j = 0; j < 2048; ++j)
                pts[size_t(j)] = QPoint(pane.m_rcWave.left + j * pane.m_rcWave.width / 2048,
                                        pane.m_rcWave.top + 100 + int(x[j]) / 40);
            p.drawPolyline(pts.data(), 2048);
        }
    };
    const int frames = 101;
    std::vector<double> repaints, moved, bares;
    for (int i = 0; i < frames; ++i) {
        repaints.push_back(double(BestOfNs(1, [&] { w.render(&frame); })));
        bares.push_back(double(BestOfNs(1, bareFrame)));
        for (CChannelPane &pane : w.m_HoleFile.m_pPanes)
            pane.m_nCurTrace = (traces / 3 + i) % std::max(traces, 1);
        moved.push_back(double(BestOfNs(1, [&] { w.render(&frame); })));
    }
    // The picture of the last trace the cursor moved to.
    const QByteArray movedHash = pictureHash();

    // The repaint after a wall edit, as the operator waits for it while re-tracing the wall: one
    // pane's wall line traced locally again through a press on the cursor's trace (the edit itself
    // untimed), then the frame, which draws that pane's profile picture, its wall line and the wave
    // views again. Beside it the bare work of such a frame: the bare frame above and every pane's
    // wall segments as that repaint left them, drawn with the same pen.
    const auto bareWallFrame = [&] {
        bareFrame();
        QPainter p(&bare);
        p.setPen(QPen(QBrush(QColor(0, 255, 0)), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (const CChannelPane &pane : w.m_HoleFile.m_pPanes)
            p.drawLines(pane.m_wallLines.data(), int(pane.m_wallLines.size()));
    };
    std::vector<double> walls, bareWalls;
    size_t wallSegments = 0;
    for (int i = 0; i < frames; ++i) {
        CChannelPane &pane = w.m_HoleFile.m_pPanes[size_t(i) % w.m_HoleFile.m_pPanes.size()];
        pane.TraceWallLocal(pane.m_nCurTrace, 300 + 40 * (i % 3));
        walls.push_back(double(BestOfNs(1, [&] { w.render(&frame); })));
        bareWalls.push_back(double(BestOfNs(1, bareWallFrame)));
    }
    for (const CChannelPane &pane : w.m_HoleFile.m_pPanes)
        wallSegments += pane.m_wallLines.size();
    const QByteArray wallHash = pictureHash();
    for (std::vector<double> *v : {&repaints, &moved, &bares, &walls, &bareWalls})
        std::sort(v->begin(), v->end());
    const double repaintNs = repaints[frames / 2], movedNs = moved[frames / 2], bareNs = bares[frames / 2];
    const double wallNs = walls[frames / 2], bareWallNs = bareWalls[frames / 2];

    const double size = double(QFileInfo(path).size());
    std::printf("file                          %8.1f MB, %d traces%s\n", size / 1.0e6, traces,
                opened ? "" : "  (THE OPENING FAILED)");
    std::printf("ours: open to the first frame (a new window, the file read, its 4 pictures made, one frame) %8.1f ms\n", firstFrameNs / 1.0e6);
    std::printf("reference: the back end's opening of the same file alone (a fresh object reads it) %8.1f ms   "
                "window/read %.2fx\n", readNs / 1.0e6,
                double(firstFrameNs) / double(readNs));
    std::printf("ours: one repaint                   %8.2f ms   (picture %s)\n", repaintNs / 1.0e6, hash.constData());
    std::printf("ours: repaint, cursor on a new trace %6.2f ms   (picture %s)\n", movedNs / 1.0e6, movedHash.constData());
    std::printf("reference: a bare painter's frame, the same size (fill, the 4 pictures copied, 4 waves of 2048 points) "
                "%.2f ms   repaint/bare %.2fx, cursor moved %.2fx"
                "   (medians of %d in turn)\n",
                bareNs / 1.0e6, repaintNs / bareNs, movedNs / bareNs, frames);
    std::printf("ours: repaint after a wall edit      %6.2f ms   (picture %s)\n", wallNs / 1.0e6, wallHash.constData());
    std::printf("reference: that bare frame with the same wall segments (%zu segments, 3 px) %.2f ms   "
                "wall edit/bare %.2fx   (medians of %d in turn)\n",
                wallSegments, bareWallNs / 1.0e6, wallNs / bareWallNs, frames);

    // The window's commands in turn, each followed by its frame.
    // The memory after each command, as a multiple of the file: the process's whole memory, and what
    // it holds beyond the window before a file was opened and beyond the window with the two-step
    // file shown, now and at the command's peak.
    std::printf("memory (x the file): the process now; beyond the window before any file, and beyond the window\n"
                "with a two-step file shown, now and at the peak\n");
    const auto file = [size](long kb) { return double(kb) * 1024.0 / size; };
    std::printf("  %-26s %8.1f MB now (%.2fx)   beyond %.2fx          a file shown %.2fx\n", "opened",
                currentRssKb() / 1024.0, file(currentRssKb()), file(currentRssKb() - baseKb),
                file(currentRssKb() - shownKb));
    const struct {
        const char *button, *label;
    } commands[] = {{"bntDatProc", "step 1"},          {"bntCurData", "then 处理数据"}, {"bntOrgData", "then 原始数据"},
                    {"bntCurData", "then 处理数据"},   {"bntCutMudNoise", "then step 5"}, {"bntDatProc", "then step 1"},
                    {"bntOrgData", "then 原始数据"},   {"bntDatProc", "then step 1"}};
    double worst[2] = {0.0, 0.0}, worstPeak[2] = {0.0, 0.0};
    for (const auto &c : commands) {
        QAbstractButton *b = w.findChild<QAbstractButton *>(QLatin1String(c.button));
        const bool peakKnown = resetPeakRss();
        if (!b || !b->isEnabled()) {
            std::printf("  %-26s (the button is not there or not enabled)\n", c.label);
            opened = 0;
            continue;
        }
        QElapsedTimer clock;
        clock.start();
        b->click();
        const double ms = double(clock.nsecsElapsed()) / 1.0e6;
        w.render(&frame);
        const long nowKb = currentRssKb(), peakKb = peakRssKb();
        const long bases[2] = {baseKb, shownKb};
        for (int i = 0; i < 2; ++i) {
            worst[i] = std::max(worst[i], file(nowKb - bases[i]));
            worstPeak[i] = std::max(worstPeak[i], file(peakKb - bases[i]));
        }
        std::printf("  %-26s %8.1f MB now (%.2fx)   beyond %.2fx, peak %.2fx   a file shown %.2fx, peak %.2fx%s"
                    "   %7.1f ms\n",
                    c.label, nowKb / 1024.0, file(nowKb), file(nowKb - baseKb), file(peakKb - baseKb),
                    file(nowKb - shownKb), file(peakKb - shownKb), peakKnown ? "" : " (the peak of the whole run)",
                    ms);
    }
    std::printf("after any command: at most %.2fx the file beyond the window (%.2fx at a peak), %.2fx beyond the\n"
                "window with a two-step file shown (%.2fx at a peak)\n",
                worst[0], worstPeak[0], worst[1], worstPeak[1]);
    return opened ? 0 : 1;
}

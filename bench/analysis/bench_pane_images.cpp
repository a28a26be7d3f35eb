// The envelope of every trace and the black-and-white report image of a 2000-trace pane of 2048
// samples, in ms, beside one plain pass over the pane's samples (the floor); and the screen picture
// of a 2000 x 1024 pane beside a plain fill of a picture of that size.
//   bench_pane_images [traces]
#include "tests/analysis/PaneFixture.h"

#include "analysis/ChannelPane.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
template <typename F> double bestMs(int runs, F &&f) { return BestOfNs(runs, f) / 1.0e6; }
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int traces = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    CChannelPane p;
    PaneFixture::make(p, traces, 2048, [](int t, int k) {
        return float(((t * 131 + k * 977) % 4001) - 2000) * (k > 300 + t % 50 ? 1.0f : 0.05f);
    });
    p.m_fRptCellWidth = 180.0f;
    p.m_fRptCellHeight = 900.0f;
    p.m_fDepthStart = 0.0f;
    p.m_fDepthEnd = 20.0f;

    volatile float sink = 0.0f;
    const double floorMs = bestMs(5, [&] {
        float s = 0.0f;
        for (float v : p.m_pWave)
            s += v;
        sink = s;
    });
    std::vector<float> out(2048);
    const double envMs = bestMs(5, [&] {
        for (int t = 0; t < traces; ++t)
            CChannelPane::TraceEnvelope(out.data(), p.Trace(t), 2048);
        sink = out[100];
    });
    const double bwMs = bestMs(5, [&] { p.MakeReportImageBW(); });
    // The screen picture of a 2000 x 1024 pane, beside a plain fill of a picture that size.
    CChannelPane s;
    PaneFixture::make(s, traces, 1024, [](int t, int k) {
        return float(((t * 131 + k * 977) % 4001) - 2000) * (k > 300 + t % 50 ? 1.0f : 0.05f);
    });
    s.m_rcProf = {243, 26, 265, 620, 240, 378};
    s.m_fDepthStart = 0.0f;
    s.m_fDepthEnd = 20.0f;
    const double screenMs = bestMs(5, [&] { s.MakeImage(); });
    const double fillMs = bestMs(5, [&] {
        QImage img(1024, traces, QImage::Format_RGB888);
        img.fill(Qt::blue);
        sink = float(img.constBits()[7]);
    });
    std::printf("ours: screen picture of %d traces x 1024 samples %8.2f ms; reference: a plain fill of a picture of\n"
                "that size (no samples read) %.2f ms (%.1fx)\n", traces, screenMs, fillMs, screenMs / fillMs);
    std::printf("pane %d traces x 2048 samples (%.1f MB of floats)\n", traces, p.m_pWave.size() * 4 / 1.0e6);
    std::printf("reference: one pass summing the samples  %8.2f ms\n", floorMs);
    std::printf("ours: envelope of every trace           %8.2f ms   %.1fx the pass\n", envMs, envMs / floorMs);
    std::printf("ours: black-and-white report image      %8.2f ms   %.1fx the pass\n", bwMs, bwMs / floorMs);
    return p.m_pReportImage ? 0 : 1;
}

// The four PDF reports of a hole, in ms per page, beside a bare PDF page written to a file that holds
// the same two pictures (built beforehand) and nothing else; where the difference goes: the same page
// with the frame and head texts, and the two pictures of a page built alone.
//   bench_report [traces] [samples]
#include "tests/analysis/HoleFileBuilder.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaReport.h"
#include "analysis/HoleDataFile.h"
#include "bench/BenchTiming.h"
#include "core/Fonts.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    const int traces = argc > 1 ? std::max(2, atoi(argv[1])) : 300;
    const int samples = argc > 2 ? std::clamp(atoi(argv[2]), 16, 2048) : 1024;
    QTemporaryDir dir;
    HoleFileBuilder::Spec s;
    s.traces = traces;
    s.samples = samples;
    s.holeDepth = 0.1f * float(traces) + 1.0f;
    s.depth = [](int, int t) { return 0.1f * float(t); };
    s.wall = [](int c, int t) { return 1200.0f + 10.0f * float(c) + float(t % 40); };
    const QString path = dir.filePath(QStringLiteral("B1.LMO"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(HoleFileBuilder::container(s)) < 0)
        return 1;
    f.close();
    gAnaParam.m_nCodecFlag = 1;
    CHoleDataFile o;
    o.SetPath(path);
    if (o.ReadLMOFile() != 1)
        return 1;

    CAnaReport r;
    bool ok = true;
    const double reportMs = BestOfNs(3, [&] { ok = r.PrintPdf(o) && ok; }) / 1.0e6 / 4.0;

    // The same pictures, built once, on a bare page each.
    r.SetupPage(o);
    QImage pictures[4];
    for (int c = 0; c < 4; ++c) {
        CChannelPane *p = o.PaneOfChannel(c);
        p->m_fRptCellWidth = r.m_fPicWidth;
        p->m_fRptCellHeight = r.m_fPicHeight;
        p->MakeReportImage();
        pictures[c] = *p->m_pReportImage;
        p->FreeReportImage();
    }
    qint64 bytes = 0;
    // withText: the page's frame and head texts as well (the font is embedded with them).
    const auto barePages = [&](bool withText) {
        for (int page = 0; page < 4; ++page) {
            QFile out(dir.filePath(QStringLiteral("bare.pdf")));
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            QPdfWriter pdf(&out);
            pdf.setResolution(300);
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            QPainter p(&pdf);
            if (withText) {
                r.DrawFrame(p);
                r.DrawHeadText(p);
            }
            const QImage &a = pictures[page % 2 == 0 ? 0 : 2], &b = pictures[page % 2 == 0 ? 1 : 3];
            p.drawImage(QRect(100, 560, a.width(), a.height()), a);
            p.drawImage(QRect(1300, 560, b.width(), b.height()), b);
            p.end();
            bytes = out.size();
        }
    };
    const double bareMs = BestOfNs(3, [&] { barePages(false); }) / 1.0e6 / 4.0;
    const double textMs = BestOfNs(3, [&] { barePages(true); }) / 1.0e6 / 4.0;
    const double buildMs = BestOfNs(3, [&] {
                               for (int c = 0; c < 2; ++c) {
                                   CChannelPane *p = o.PaneOfChannel(c);
                                   p->MakeReportImage();
                                   p->FreeReportImage();
                               }
                           })
                           / 1.0e6;
    std::printf("hole of %d traces x %d samples, pictures %d x %d dots\n", traces, samples, pictures[0].width(),
                pictures[0].height());
    std::printf("report page (pictures built, frame, texts, grid)  %8.2f ms\n", reportMs);
    std::printf("bare page with the same two pictures             %8.2f ms   (%lld bytes)\n", bareMs, bytes);
    std::printf("the same with the frame and head texts           %8.2f ms\n", textMs);
    std::printf("the page's two pictures built alone                %8.2f ms\n", buildMs);
    std::printf("ratio %.2fx (goal 1.5x)\n", reportMs / bareMs);
    return ok ? 0 : 1;
}

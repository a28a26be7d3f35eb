// The reports of a save as the operator makes it (all four PDFs), in ms per page, beside bare PDF
// pages holding the same pictures (built beforehand: colour on the first two, grey on the last two)
// and nothing else, each written as the report writes its files (drawn in memory, then through the checked save). The runs
// alternate (report, bare, bare with texts) and the medians are printed. For information: the bare
// pages with the frame and head texts (the font is embedded with them), and the pictures of a save
// built alone.
//   bench_report [traces samples]...   (default: 300 x 1024, then 2000 x 2048)
#include "tests/analysis/HoleFileBuilder.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaReport.h"
#include "analysis/HoleDataFile.h"
#include "core/Fonts.h"
#include "core/PdfInMemory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kRounds = 11;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F> double ms(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1.0e6;
}

bool runCase(int traces, int samples)
{
    // Temporary files under the folder the bench runs in (the build folder).
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench_report-XXXXXX"));
    HoleFileBuilder::Spec s;
    s.traces = traces;
    s.samples = samples;
    s.holeDepth = 0.1f * float(traces) + 1.0f;
    s.depth = [](int, int t) { return 0.1f * float(t); };
    s.wall = [](int c, int t) { return 1200.0f + 10.0f * float(c) + float(t % 40); };
    const QString path = dir.filePath(QStringLiteral("B1.LMO"));
    QFile f(path);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(HoleFileBuilder::container(s)) < 0)
        return false;
    f.close();
    gAnaParam.m_nCodecFlag = 1;
    CHoleDataFile o;
    o.SetPath(path);
    if (o.ReadLMOFile() != 1)
        return false;

    CAnaReport r;
    bool ok = r.PrintPdf(o);

    // The pictures of the four pages, built as a save builds them; held when colour and grey are
    // given, else each released once built (as the report releases it once drawn).
    const auto buildPictures = [&](QImage *colour, QImage *grey) {
        for (CChannelPane &p : o.m_pPanes) {
            p.m_fRptCellWidth = r.m_fPicWidth;
            p.m_fRptCellHeight = r.m_fPicHeight;
            p.KeepReportLevels(true);
        }
        for (int c = 0; c < 4; ++c) {
            CChannelPane *p = o.PaneOfChannel(c);
            p->MakeReportImage();
            if (colour)
                colour[c] = *p->m_pReportImage;
            p->FreeReportImage();
            p->MakeReportImageBW();
            if (grey)
                grey[c] = *p->m_pReportImage;
            p->FreeReportImage();
        }
        for (CChannelPane &p : o.m_pPanes)
            p.KeepReportLevels(false);
    };
    r.SetupPage(o);
    QImage colour[4], grey[4];
    buildPictures(colour, grey);
    qint64 bytes = 0;
    const auto barePages = [&](bool withText) {
        for (int page = 0; page < 4; ++page) {
            PdfInMemory pdf;
            {
                pdf.writer().setResolution(300);
                pdf.writer().setPageLayout(
                    QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
                QPainter p(&pdf.writer());
                if (withText) {
                    r.DrawFrame(p);
                    r.DrawHeadText(p);
                }
                const QImage *pictures = page < 2 ? colour : grey;
                const QImage &a = pictures[page % 2 == 0 ? 0 : 2], &b = pictures[page % 2 == 0 ? 1 : 3];
                p.drawImage(QRect(100, 560, a.width(), a.height()), a);
                p.drawImage(QRect(1300, 560, b.width(), b.height()), b);
                ok = p.end() && ok;
            }
            bytes = pdf.bytes().size();
            ok = pdf.saveAs(dir.filePath(QStringLiteral("bare.pdf"))).ok && ok;
        }
    };
    barePages(true);
    std::vector<double> report, bare, text, pictures;
    for (int round = 0; round < kRounds; ++round) {
        report.push_back(ms([&] { ok = r.PrintPdf(o) && ok; }) / 4.0);
        bare.push_back(ms([&] { barePages(false); }) / 4.0);
        text.push_back(ms([&] { barePages(true); }) / 4.0);
        pictures.push_back(ms([&] { buildPictures(nullptr, nullptr); }) / 4.0);
    }
    const double reportMs = median(report), bareMs = median(bare);
    std::printf("hole of %d traces x %d samples, pictures %d x %d dots; medians of %d alternated runs, ms per page\n",
                traces, samples, colour[0].width(), colour[0].height(), kRounds);
    std::printf("  ours: the report (the four PDFs of a save, its pictures built, laid out, written)   %8.2f\n", reportMs);
    std::printf("  reference: bare PDF pages holding the same two pictures (built beforehand), written\n"
                "  through a save file as the report's are                                            %8.2f   "
                "(last one %lld bytes)\n", bareMs, bytes);
    std::printf("  ratio %.2fx (goal 1.5x)\n", reportMs / bareMs);
    std::printf("  for information: bare page with the frame and head texts %.2f; the pictures of a save "
                "built alone %.2f\n",
                median(text), median(pictures));
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    std::vector<std::pair<int, int>> cases;
    for (int i = 1; i + 1 < argc; i += 2)
        cases.emplace_back(std::max(2, atoi(argv[i])), std::clamp(atoi(argv[i + 1]), 16, 2048));
    if (cases.empty())
        cases = {{300, 1024}, {2000, 2048}};
    bool ok = true;
    for (const auto &c : cases)
        ok = runCase(c.first, c.second) && ok;
    return ok ? 0 : 1;
}

// The older analysis dialog offscreen at 1024x768 over a synthetic run (the tests' fixture): one
// rebuild and grab of its section picture per view mode, and with a zero move step (the frame
// only), beside a grab of a bare widget of the same size (what the grab itself costs).
//   bench_legacy_section [nodes]      (100 nodes per section, as the tests have it)
#include "bench/BenchScreen.h"
#include "bench/BenchTiming.h"
#include "tests/legacy/LegacyFixture.h"

#include "acquisition/AppModel.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "legacy/CAnalysisSegShow.h"
#include "legacy/CDlgAnalysis.h"
#include "ui_common/DialogRunner.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {
double ms(qint64 ns) { return double(ns) / 1e6; }

// Rebuilds the view's picture now and grabs it, as the tests do.
QImage picture(CAnalysisSegShow *view)
{
    view->m_bRebuildPending = true;
    return view->grab().toImage();
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir tmp;
    if (!UseInstrumentScreen(tmp.filePath(QStringLiteral("screen.json"))))
        return 1;
    QApplication app(argc, argv);
    const int nodes = argc > 1 ? std::atoi(argv[1]) : LegacyFixture::kNodes;
    if (nodes < 1) {
        std::fprintf(stderr, "usage: bench_legacy_section [nodes >= 1]\n");
        return 2;
    }
    AppPaths::setProgramDir(tmp.path());
    CAppModel::Instance()->m_ctrlParam.bFileOpened = true;
    // Nobody answers a bench: any dialog is named and closed at once.
    DialogRunner::ScopedScript noDialogs([](QDialog *d) {
        std::fprintf(stderr, "dialog closed unanswered: %s\n", qPrintable(d->windowTitle()));
        return 0;
    });
    std::printf("section picture of %d nodes x 5 sections x %d samples, best of 5; ours: the picture rebuilt and\n"
                "grabbed per view mode; reference: a grab of a bare widget of the same size (the grab alone, none\n"
                "of the picture's drawing)\n", nodes, LegacyFixture::kWaveLen);

    qint64 bareNs = -1;
    const char *modes[4] = {"miniature waves", "dot-line", "colour image", "grey image"};
    for (int step = 100; step >= 0; step -= 100) {
        for (int mode = 0; mode < 4; ++mode) {
            if (step == 0 && (mode == 0 || mode == 3))
                continue;   // the zero step in the two modes the tests look at
            LegacyFixture::makeRun(nodes);
            gCtrlInfo.m_iDisplayMode = mode;
            gCtrlInfo.m_iStep = step;
            CDlgAnalysis dlg;
            QCoreApplication::processEvents();
            CAnalysisSegShow *view = dlg.SegShow;
            if (bareNs < 0) {
                QWidget bare;
                bare.resize(view->size());
                bare.setAutoFillBackground(true);
                bare.show();
                QCoreApplication::processEvents();
                bareNs = BestOfNs(5, [&] { (void)bare.grab().toImage(); });
                std::printf("  %-28s %9.2f ms   (%dx%d)\n", "reference: bare widget grab", ms(bareNs),
                            view->width(), view->height());
            }
            int width = 0;
            const qint64 ns = BestOfNs(5, [&] { width = picture(view).width(); });
            const QByteArray name = QByteArray(modes[mode]) + (step == 0 ? ", zero step" : "");
            std::printf("  %-28s %9.2f ms   %6.1f x the reference\n", name.constData(), ms(ns),
                        bareNs > 0 ? double(ns) / double(bareNs) : 0.0);
            if (width != view->width())
                return 1;
        }
    }
    DeleteSampleLists(gSampleData, kSectionCount);
    return 0;
}

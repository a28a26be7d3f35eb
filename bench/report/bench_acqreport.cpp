// Draws the acquisition-side report of a 4-section, 2000-step test (two page files) and prints ms
// per page, beside the same pages without sections (head, frame and signature row only).
//   bench_acqreport [steps]
#include "tests/datafiles/RunFixture.h"

#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "filemanager/report/AcqReport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    RunFixture::makeRun(gCtrlInfo, {true, true, true, true, false}, steps, 1024);
    gCtrlInfo.m_fHoleDepth = steps * 0.1f;
    gCtrlInfo.m_iStep = 100;
    QTemporaryDir dir;
    auto timePages = [&](const char *name) {
        QElapsedTimer t;
        t.start();
        const QStringList files = AcqReport::SaveTestReportPages(dir.filePath(QString::fromLatin1(name)), 0, false);
        const double ms = t.nsecsElapsed() / 1e6;
        return files.isEmpty() ? 0.0 : ms / files.size();
    };
    const double full = timePages("full.PDF");
    for (CtrlProInfo &s : gCtrlInfo.ctrlProInfo)
        s.bUse = false;
    const double empty = timePages("empty.PDF");
    std::printf("ours: the report of %d steps, 4 sections: %.1f ms per page\n"
                "reference: the same pages without sections (head, frame and signature row alone, none of the\n"
                "sections' drawing): %.1f ms per page\n", steps, full, empty);
    return 0;
}

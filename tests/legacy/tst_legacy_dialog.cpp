// The older analysis dialog whole, offscreen at 1024 x 768: the three views filled from a synthetic
// run with the wave view's time-scale ticks and the height view's depth ticks where their arithmetic
// puts them; viewing every node and "重读" leave the node data as it was except what a press changed;
// a press at a lane's last pixel stays inside the wave.
#include "LegacyFixture.h"

#include "acquisition/AppModel.h"
#include "core/AppPaths.h"
#include "datafiles/PileFileReader.h"
#include "fakes/RecordingCommands.h"
#include "datafiles/ui/SavePileFile.h"
#include "legacy/CAnaVAHeightShow.h"
#include "legacy/CAnalysisSegShow.h"
#include "legacy/CAnalysisWaveShow.h"
#include "legacy/CDlgAnalysis.h"
#include "legacy/LegacyGeometry.h"
#include "ui_common/DialogRunner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Legacy;

namespace {
// Colours are numbered from 1 here, so clr(5) is m_clr[4] and clr(0) would read before the array.
QColor clr(int n) { return gCtrlInfo.m_clr[n - 1]; }

// Every stored field of every node of the lists.
QByteArray nodeHash()
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (int s = 0; s < kSectionCount; ++s) {
        CSampleDataList *list = gSampleData[s];
        if (!list)
            continue;
        int i = 0;
        // Stops at the end of the chain or at SampleTotal, whichever comes first.
        for (const SampleNode *n = list->GetHeadNode(); n && i < list->SampleTotal; n = n->Next, ++i) {
            h.addData(QByteArrayView(reinterpret_cast<const char *>(&n->Depth), sizeof n->Depth));
            // The fields are grouped by type, because the pointers in one braced list must all
            // have the same type. Next and SamData are not hashed as pointers, since their
            // addresses change with each load.
            for (const auto *field : {&n->Distance, &n->ArrivalIndex, &n->PeakIndex})
                h.addData(QByteArrayView(reinterpret_cast<const char *>(field), sizeof *field));
            for (const auto *field : {&n->ZeroTime, &n->Gain, &n->Velocity, &n->SpareF, &n->Amplitude, &n->JudgeAmp})
                h.addData(QByteArrayView(reinterpret_cast<const char *>(field), sizeof *field));
            // Two bytes per sample, so 1024 samples add 2048 bytes. The buffer must hold at least
            // m_iWaveLen samples.
            if (n->SamData)
                h.addData(QByteArrayView(reinterpret_cast<const char *>(n->SamData), gCtrlInfo.m_iWaveLen * 2));
        }
    }
    return h.result();
}

} // namespace

// The tests share the global sample lists and gCtrlInfo with the dialog, so each one fills them
// before it creates a dialog. The temporary folder serves as program folder and holds the saved
// run.
class TestLegacyDialog : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        AppPaths::setProgramDir(m_dir.path());
        // Set once for the whole class. Unlike the lists and gCtrlInfo, it is not reset by
        // cleanup().
        CAppModel::Instance()->m_ctrlParam.bFileOpened = true;
    }
    void cleanup()
    {
        // Runs after each test function, also after a failed one, so lists left behind by an early
        // return are freed here.
        DeleteSampleLists(gSampleData, kSectionCount);
        gCtrlInfo = CCtrlInfo();
        CDlgAnalysis::SetOpenFileSource({});
    }

    void wholeDialog()
    {
        LegacyFixture::makeRun();
        // Leaves four sections shown, which is the N the lane arithmetic below divides by.
        gCtrlInfo.ctrlProInfo[4].bShow = false;
        gCtrlInfo.m_iDisplayMode = 1;
        CDlgAnalysis dlg;
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.SetCurNode(80);
        dlg.SegShow->m_bRebuildPending = true;
        // A fixed format without transparency, so that the rgb() values compare exactly with those
        // of the palette.
        const QImage img = dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(img.size(), QSize(1024, 768));
        LegacyFixture::savePng(img, QStringLiteral("dialog"));
        QCOMPARE(dlg.ShowWave->geometry(), QRect(0, 0, 682, 256));
        QCOMPARE(dlg.VAHShow->geometry(), QRect(682, 0, 341, 682));

        // Wave view: the time-scale ticks of the first lane.
        const QImage wave = dlg.ShowWave->grab().toImage().convertToFormat(QImage::Format_RGB32);
        CAnalysisWaveShow *w = dlg.ShowWave;
        const int N = 4;
        // The right edge is inclusive, hence the + 1: from 2 to 681 there are 680 pixels, or 170
        // for each of the four lanes.
        const int length = (w->m_iTraceRight + 1 - w->m_iTraceLeft) / N;
        const QVector<Tick> ticks = TimeScaleTicks(w->m_iTraceLeft + length, length, w->m_iPoints, N, false,
                                                   gCtrlInfo.ctrlProInfo[1].delay, gCtrlInfo.m_fInterval);
        QVERIFY(ticks.size() >= 2);
        for (const Tick &t : ticks) {
            // Ticks on the last pixel of this stretch, 2 * length - 1 from the left edge, or
            // beyond it are not probed.
            if (t.pos >= w->m_iTraceLeft + 2 * length - 1)
                continue;
            QVERIFY2(wave.pixelColor(t.pos, 22).rgb() == clr(5).rgb(), qPrintable(QString::number(t.pos)));
            // Two pixels beside the tick the background must show again, so a filled bar would not
            // pass as a tick.
            QVERIFY(wave.pixelColor(t.pos + 2, 22).rgb() == clr(7).rgb());
        }
        // The waves are drawn: the X' lane is not only background.
        int drawn = 0;
        // Covers the second lane without two pixels at each side, so that the frame is not counted
        // as wave.
        for (int x = w->m_rcPlot.left() + w->m_iLaneWidth + 2; x < w->m_rcPlot.left() + 2 * w->m_iLaneWidth - 2; ++x)
            for (int y = w->m_rcPlot.top() + 2; y < w->m_rcPlot.bottom() - 2; ++y)
                drawn += wave.pixelColor(x, y).rgb() == clr(6).rgb();
        QVERIFY2(drawn > 100, qPrintable(QString::number(drawn)));

        // Height view: the depth ticks and the span curves.
        const QImage height = dlg.VAHShow->grab().toImage().convertToFormat(QImage::Format_RGB32);
        CAnaVAHeightShow *h = dlg.VAHShow;
        const int m = h->m_iMargin;
        // QRect built from two points includes both, so the strip is m pixels wide, from 0 to m -
        // 1.
        const QVector<Tick> depth = ImageDepthTicks(QRect(QPoint(0, m), QPoint(m - 1, h->m_rcPlot.bottom() - 1)),
                                                    gCtrlInfo.m_fHoleDepth, gCtrlInfo.m_iStep);
        int probed = 0;
        for (const Tick &t : depth) {
            // The probe below also reads two rows further down. The lowest tick taken is at bottom
            // - 3, whose second probe is at bottom - 1, the last row of the strip.
            if (t.pos >= h->m_rcPlot.bottom() - 2)
                continue;
            QVERIFY2(height.pixelColor(m - 3, t.pos).rgb() == clr(5).rgb(), qPrintable(QString::number(t.pos)));
            QVERIFY(height.pixelColor(m - 3, t.pos + 2).rgb() == clr(7).rgb());
            ++probed;
        }
        // Without this the loop would pass even if it had skipped all the ticks.
        QVERIFY(probed >= 10);
        int curve = 0;
        // Starts one pixel inside the plot to leave out its edge, and counts each pixel that is
        // not white, whatever its colour.
        for (int x = h->m_rcPlot.left() + 1; x < h->m_rcPlot.right(); ++x)
            for (int y = h->m_rcPlot.top() + 1; y < h->m_rcPlot.bottom(); ++y)
                curve += height.pixelColor(x, y).rgb() != QColor(255, 255, 255).rgb();
        QVERIFY2(curve > 100, qPrintable(QString::number(curve)));
    }

    void viewingEveryNodeKeepsTheData()
    {
        LegacyFixture::makeRun(30);
        for (int s = 0; s < 5; ++s)
            gCtrlInfo.ctrlProInfo[s].bShow = s < 4;
        const QString path = m_dir.filePath(QStringLiteral("H1.LMO"));
        QVERIFY(SavePileFile(gCtrlInfo, path, true, nullptr, false, 3));
        DeleteSampleLists(gSampleData, kSectionCount);
        QVERIFY(ReadPileFile(gCtrlInfo, path, nullptr));
        // Hashed after a save and a load, not straight from makeRun, so any rounding by the file
        // format is already part of the reference.
        const QByteArray loaded = nodeHash();
        CDlgAnalysis::SetOpenFileSource([path] { return path; });
        DialogRunner::ScopedScript script([](QDialog *) { return 1; });
        {
            // The inner block ends the dialog before the lists it shows are deleted below.
            CDlgAnalysis dlg;
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            // Both wave modes: plain paint, then after a press in the plot's x range.
            for (int pass = 0; pass < 2; ++pass) {
                // Each pass starts again at node 0 and takes 30 steps, one for each node made
                // above. grab() paints at once, so each step does run the drawing code.
                dlg.SetCurNode(0);
                for (int i = 0; i < 30; ++i) {
                    dlg.ShowWave->grab();
                    dlg.VAHShow->grab();
                    dlg.btnWavePre->click();
                }
                // Written straight into the field after the first pass. No mouse event is sent, so
                // the second pass paints in the other mode without changing an arrival.
                dlg.ShowWave->m_iPressX = dlg.ShowWave->m_rcPlot.left() + 5;
            }
            QCOMPARE(nodeHash(), loaded);
            // The re-save is flushed to the card before the operator is told it is done.
            RecordingCommands commands;
            dlg.btnReread->click();
            QVERIFY(commands.syncCount() > 0);
        }
        DeleteSampleLists(gSampleData, kSectionCount);
        QVERIFY(ReadPileFile(gCtrlInfo, path, nullptr));
        // Read back from the file, so this checks what btnReread left on disk and not only what is
        // in memory.
        QCOMPARE(nodeHash(), loaded);

        // A press changes what it should: the pressed node's arrival and span, nothing else.
        {
            CDlgAnalysis dlg;
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            dlg.SetCurNode(7);
            CAnalysisWaveShow *w = dlg.ShowWave;
            // Taken after SetCurNode, so it is node 7 of the second list. The click changes that
            // node in place, which is why its old arrival is copied first.
            const SampleNode *node = gSampleData[1]->GetCurNode();
            const int before = node->ArrivalIndex;
            // One lane width plus 30 pixels from the left edge of the plot is inside the second
            // lane, which belongs to list 1.
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->m_rcPlot.left() + w->m_iLaneWidth + 30, 100));
            QVERIFY(node->ArrivalIndex != before);
            QVERIFY(nodeHash() != loaded);
            dlg.btnReread->click();
        }
        DeleteSampleLists(gSampleData, kSectionCount);
        QVERIFY(ReadPileFile(gCtrlInfo, path, nullptr));
        // The hash differs after a fresh load, so the press reached the file and was not lost with
        // the dialog.
        QVERIFY(nodeHash() != loaded);
    }

    void pressAtTheLastPixelStaysInTheWave_data()
    {
        QTest::addColumn<int>("waveLen");
        // The wave view is 682 pixels wide, so each of its four lanes has at most 170. With 1024
        // samples a pixel stands for several of them, and with 128 several pixels share one.
        QTest::newRow("samples above the lane width") << 1024;
        QTest::newRow("samples below the lane width") << 128;
    }
    void pressAtTheLastPixelStaysInTheWave()
    {
        QFETCH(int, waveLen);
        LegacyFixture::makeRun(5);
        // Must follow makeRun, which sets the length back to 1024. The nodes keep their 1024
        // samples, but only indexes below waveLen are accepted.
        gCtrlInfo.m_iWaveLen = waveLen;
        gCtrlInfo.ctrlProInfo[4].bShow = false;
        CDlgAnalysis dlg;
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.SetCurNode(2);
        CAnalysisWaveShow *w = dlg.ShowWave;
        for (int lane = 0; lane < 4; ++lane) {
            // R is already the first pixel of the next lane, so R - 1 is the last one that belongs
            // to this lane.
            const int L = w->m_rcPlot.left() + lane * w->m_iLaneWidth, R = L + w->m_iLaneWidth;
            for (int x : {L + 1, R - 1}) {
                QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(x, 100));
                const SampleNode *node = gSampleData[lane]->GetCurNode();
                // The fixture gives node 2 the arrivals 154, 194, 234 and 274. All are beyond 128,
                // so in the short row the check passes only if the arrival was replaced.
                QVERIFY2(node->ArrivalIndex >= 0 && node->ArrivalIndex < waveLen,
                         qPrintable(QStringLiteral("lane %1 x %2: %3").arg(lane).arg(x).arg(node->ArrivalIndex)));
            }
        }
        w->grab();   // painting such a node reads inside its wave
    }
};

QTEST_MAIN(TestLegacyDialog)
#include "tst_legacy_dialog.moc"

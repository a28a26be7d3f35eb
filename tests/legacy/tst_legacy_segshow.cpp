// The older analysis dialog's section view offscreen: pictures of the four view modes from a
// synthetic run, with the fifth section shown and with a zero move step, scale ticks found where
// their arithmetic puts them; the dialog over a file saved by the acquisition side; "重读".
#include "LegacyFixture.h"

#include "acquisition/AppModel.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "datafiles/PileFileReader.h"
#include "datafiles/ui/SavePileFile.h"
#include "legacy/CAnalysisSegShow.h"
#include "legacy/CDlgAnalysis.h"
#include "legacy/LegacyGeometry.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogRunner.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Legacy;

namespace {
// Colours are numbered from 1 here, so clr(5) reads m_clr[4] and 0 would index before the array.
// The value is read from gCtrlInfo at the call, so it follows the settings in force at that
// moment.
QColor clr(int n) { return gCtrlInfo.m_clr[n - 1]; }

// Rebuilds the view's picture now and grabs it.
QImage picture(CAnalysisSegShow *view)
{
    // The flag has to be up before grab(), whose repaint then builds a fresh picture instead of
    // showing an earlier one. Converting to RGB32 gives opaque pixels, which the exact rgb()
    // comparisons below rely on.
    view->m_bRebuildPending = true;
    return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}


bool isColour(const QImage &img, int x, int y, const QColor &c) { return img.pixelColor(x, y).rgb() == c.rgb(); }
} // namespace

// The tests work on the globals gCtrlInfo and gSampleData, so each one makes its own run before it
// builds a dialog over it. The temporary folder lasts for the whole class, so a file written by
// one row is still there for the next.
class TestLegacySegShow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        AppPaths::setProgramDir(m_dir.path());
        CAppModel::Instance()->m_ctrlParam.bFileOpened = true;
    }
    void cleanup()
    {
        // Runs after each data row. The lists are freed and their pointers nulled, and the
        // settings go back to their defaults, so a mode, a zero step or a hidden section can't
        // leak into the next row.
        DeleteSampleLists(gSampleData, kSectionCount);
        gCtrlInfo = CCtrlInfo();
        CAppModel::Instance()->m_ctrlParam.bFileOpened = true;
    }

    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("miniature waves") << 0;
        QTest::newRow("dot-line") << 1;
        QTest::newRow("colour image") << 2;
        QTest::newRow("grey image") << 3;
    }
    void modes()
    {
        QFETCH(int, mode);
        LegacyFixture::makeRun();
        gCtrlInfo.m_iDisplayMode = mode;
        CDlgAnalysis dlg;
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        CAnalysisSegShow *view = dlg.SegShow;
        QCOMPARE(view->size(), QSize(682, 426));
        // (its time per mode is bench/legacy's)
        const QImage img = picture(view);
        LegacyFixture::savePng(img, QStringLiteral("section-") + QString::number(mode));

        // Depth-scale ticks where the arithmetic puts them, the strip's own colour between them.
        const int m = view->m_iMargin;
        // The probe column lies three pixels left of the margin, which is why ticks shorter than 4
        // are passed over in the loop below.
        const int x = m - 3;
        QVector<Tick> ticks;
        if (mode >= 2) {
            // The image modes 2 and 3 scale the whole strip at once. Modes 0 and 1 show a page of
            // rows, so their ticks also depend on the row height, the first visible node's depth
            // and the font height.
            ticks = ImageDepthTicks(view->m_rcDepthStrip, 20.0f, 100);
        } else {
            QFont f = gCtrlInfo.m_font[7];
            ticks = PagedDepthTicks(view->m_rcPlot, view->m_fRowHeight, 100, gSampleData[0]->GetNode(view->m_iWinFirst)->Depth,
                                    20.0f, view->m_iWinFirst, view->m_iWinLast < view->m_iPageNodes,
                                    QFontMetrics(f).height());
        }
        int probed = 0;
        for (const Tick &k : ticks) {
            // The limits at both ends keep the second probe, two pixels below the tick, inside the
            // strip as well.
            if (k.length < 4 || k.pos <= 1 || k.pos >= view->m_rcDepthStrip.bottom() - 2)
                continue;
            QVERIFY2(isColour(img, x, k.pos, clr(5)), qPrintable(QStringLiteral("tick at %1").arg(k.pos)));
            QVERIFY2(isColour(img, x, k.pos + 2, clr(7)), qPrintable(QStringLiteral("beside %1").arg(k.pos)));
            ++probed;
        }
        // Without this minimum the test would pass even if the loop had skipped each tick.
        QVERIFY(probed >= 3);

        // Ruler ticks under each lane: X (mirrored) and X' read from their outer ends.
        const QRect ruler = view->m_rcRulerStrip;
        // Whole-number division into five lanes, although only the first four are probed. With a
        // margin of 32, for instance, a lane would be (682 - 32) / 5 = 130 pixels wide.
        const int w = (view->width() - m) / 5;
        for (int lane = 0; lane < 4; ++lane) {
            const QVector<Tick> r = RulerTicks(ruler.left() + lane * w, w, 0.0f, dlg.m_fLaneRange, lane == 0 || lane == 2);
            QVERIFY(r.size() >= 3);
            for (int i = 1; i < r.size(); ++i) {
                QVERIFY2(isColour(img, r[i].pos, ruler.top() + 2, clr(9)), qPrintable(QString::number(r[i].pos)));
                QVERIFY(isColour(img, r[i].pos + 3, ruler.top() + 2, clr(8)));
            }
        }
        // The profile is there: the plot of the first lane is not only background.
        int painted = 0;
        // Pixels near the lane's edges are left out of the count, so that what differs from the
        // background colour comes from inside the plot.
        for (int y = 10; y < view->m_rcPlot.bottom() - 10; ++y)
            for (int px = m + 5; px < m + view->m_iLaneWidth - 5; ++px)
                painted += img.pixelColor(px, y).rgb() != clr(2).rgb();
        QVERIFY2(painted > 50, qPrintable(QString::number(painted)));
    }

    void colourAndGreyDiffer()
    {
        LegacyFixture::makeRun();
        QImage images[2];
        for (int i = 0; i < 2; ++i) {
            gCtrlInfo.m_iDisplayMode = 2 + i;
            CDlgAnalysis dlg;
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            // The picture is a copy of its own, so it outlives the dialog, which is destroyed at
            // the end of each round before the next mode is set up.
            images[i] = picture(dlg.SegShow);
        }
        QVERIFY(images[0] != images[1]);
    }

    void zeroMoveStepDrawsTheFrameOnly_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("dot-line") << 1;
        QTest::newRow("colour image") << 2;
    }
    void zeroMoveStepDrawsTheFrameOnly()
    {
        QFETCH(int, mode);
        LegacyFixture::makeRun();
        gCtrlInfo.m_iDisplayMode = mode;
        // Set after makeRun, so the lists are full and the zero step alone has to keep the profile
        // from being drawn.
        gCtrlInfo.m_iStep = 0;
        CDlgAnalysis dlg;
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QImage img = picture(dlg.SegShow);
        LegacyFixture::savePng(img, QStringLiteral("section-") + QStringLiteral("step0-%1").arg(mode));
        // Two pixels are taken off each side to leave the frame itself out; the rest is sampled on
        // a grid of seven pixels.
        const QRect plot = dlg.SegShow->m_rcPlot.adjusted(2, 2, -2, -2);
        for (int y = plot.top(); y < plot.bottom(); y += 7)
            for (int x = plot.left(); x < plot.right(); x += 7)
                QVERIFY2(isColour(img, x, y, clr(2)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        // A page click on such settings changes nothing either.
        dlg.SegShow->MovePrePage();
    }

    void opensAFileSavedByTheAcquisition()
    {
        LegacyFixture::makeRun(40);
        for (int s = 0; s < 5; ++s)
            gCtrlInfo.ctrlProInfo[s].bShow = s < 4;
        const QString path = m_dir.filePath(QStringLiteral("P1.LMO"));
        QVERIFY(SavePileFile(gCtrlInfo, path, true, nullptr, false, 3));
        // Lists and settings are wiped after saving, so that whatever the second dialog draws can
        // only have come from the file.
        DeleteSampleLists(gSampleData, kSectionCount);
        gCtrlInfo = CCtrlInfo();
        gCtrlInfo.m_iDisplayMode = 0;
        QImage empty;
        {
            CDlgAnalysis dlg;
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            // This picture without data is the baseline. Comparing against it, rather than against
            // one background colour, keeps frame and scale lines out of the lane counts below.
            empty = picture(dlg.SegShow);
        }
        QVERIFY(ReadPileFile(gCtrlInfo, path, nullptr));
        // Set again because ReadPileFile is handed gCtrlInfo, and the two pictures are comparable
        // only in the same mode.
        gCtrlInfo.m_iDisplayMode = 0;
        CDlgAnalysis dlg;
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QImage img = picture(dlg.SegShow);
        LegacyFixture::savePng(img, QStringLiteral("section-") + QStringLiteral("from-file"));
        CAnalysisSegShow *view = dlg.SegShow;
        for (int lane = 0; lane < 4; ++lane) {
            int painted = 0;
            const int left = view->m_iMargin + lane * view->m_iLaneWidth;
            for (int y = 10; y < view->m_rcPlot.bottom() - 10; y += 2)
                for (int x = left + 3; x < left + view->m_iLaneWidth - 3; x += 2)
                    painted += img.pixelColor(x, y) != empty.pixelColor(x, y);
            QVERIFY2(painted > 20, qPrintable(QStringLiteral("lane %1: %2").arg(lane).arg(painted)));
        }
    }

    void rereadReportsAFailedWrite_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("folder missing") << false;
    }
    void rereadReportsAFailedWrite()
    {
        QFETCH(bool, writable);
        LegacyFixture::makeRun(20);
        const QString path = writable ? m_dir.filePath(QStringLiteral("R.LMO"))
                                      : m_dir.filePath(QStringLiteral("missing/R.LMO"));
        // The five bytes put here are closed at the end of the block, before the click. A final
        // size above 1000 therefore shows that the old file was replaced.
        if (writable) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("older");
        }
        CDlgAnalysis::SetOpenFileSource([path] { return path; });
        QStringList shown;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            for (QLabel *l : d->findChildren<QLabel *>())
                shown << l->text();
            return 1;
        });
        CDlgAnalysis dlg;
        dlg.btnReread->click();
        // The source is static and would serve later dialogs too, so it is cleared before the
        // checks, any of which may leave the function early.
        CDlgAnalysis::SetOpenFileSource({});
        QCOMPARE(shown.contains(QStringLiteral("文件保存失败!")), !writable);
        QVERIFY(dlg.btnMovePre->isEnabled());
        if (writable)
            QVERIFY(QFileInfo(path).size() > 1000);
    }
};

QTEST_MAIN(TestLegacySegShow)
#include "tst_legacy_segshow.moc"

// The three pane painters rendered offscreen at 1024x768 into PNG files, with pixel probes at the
// columns the drawing rules give and a control picture that must differ.
#include "PaneFixture.h"

#include "analysis/AnaParam.h"
#include "analysis/ChannelPane.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {
const QColor kGrid(55, 129, 233);
const QColor kBand(35, 146, 248);

// Two panes side by side as the window lays them out: X (distance 0 at the right) and X'.
void layOut(CChannelPane &p, int left)
{
    p.m_rcProf = {300, left, left + 199, 599, 200, 300};
    p.m_rcWave = {60, left, left + 199, 60 + 173, 200, 174};
    p.m_strName = p.m_cChannel ? QStringLiteral("X'") : QStringLiteral("X");
    for (int t = 0; t < p.m_nDepth; ++t)
        p.m_pWallIndex[size_t(t)] = 150 + t;
}

QString outPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/analysis");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}
} // namespace

class TstPanePaint : public QObject
{
    Q_OBJECT

    CChannelPane m_x, m_xp;

    QImage render(const std::function<void(QPainter &)> &draw, const QString &png)
    {
        QImage img(1024, 768, QImage::Format_RGB32);
        img.fill(kBand);
        {
            QPainter p(&img);
            draw(p);
        }
        img.save(outPath(png));
        return img;
    }

private slots:
    void initTestCase()
    {
        gAnaParam.nPixWidthScreen = 1024;
        gAnaParam.nPixHeightScreen = 768;
        gAnaParam.nPixTop = 30;
        gAnaParam.nPixBottom = 100;
        gAnaParam.nPixHeightGap = 46;
        gAnaParam.nPixHeightWave = 87;
        gAnaParam.nPixWidthWave = 200;
        gAnaParam.nPixLeft = 25;
        const auto wave = [](int t, int k) { return PaneFixture::burst(k, 150 + t, 40, 1000.0f); };
        PaneFixture::make(m_x, 20, 512, wave, 0);
        PaneFixture::make(m_xp, 20, 512, wave, 1);
        layOut(m_x, 100);
        layOut(m_xp, 320);
        m_x.m_bScaleLeft = 1;
        m_xp.m_bScaleRight = 1;
    }
    void init()
    {
        gAnaParam.m_bKBX_Line = 1;
        gAnaParam.m_bMainGridLine = 1;
        gAnaParam.m_bImageShowFlag = 1;
        gAnaParam.m_bDefect_Line = 0;
        gAnaParam.m_nDarkTheme = 0;
        gAnaParam.m_nShowMode = 0;
        gAnaParam.m_nDragPane = 0;
    }

    // Wall ticks at the wall's column, span ticks and grid lines at the quarters of the span.
    void profileAsTraces()
    {
        // Gain low enough that the wiggles stay off the marks.
        m_x.m_fGain = m_xp.m_fGain = 0.1f;
        const auto restore = qScopeGuard([&] { m_x.m_fGain = m_xp.m_fGain = 3.0f; });
        const auto draw = [&](QPainter &p) {
            m_x.DrawProfWave(&p, 0);
            m_xp.DrawProfWave(&p, 0);
        };
        const QImage img = render(draw, QStringLiteral("prof-wave.png"));
        // Trace 0's wall, 150 samples at 2 us and 1.5 km/s: 225 mm, 22 px from the origin edge.
        QCOMPARE(img.pixelColor(299 - 22, 308 - 4), QColor(255, 0, 0));
        QCOMPARE(img.pixelColor(320 + 22, 308 - 4), QColor(255, 0, 0));
        // Trace 3 one row of 15 px further down, its wall 3 samples (2 mm: 0 px) further out.
        QCOMPARE(img.pixelColor(299 - 22, 308 + 45 + 3), QColor(255, 0, 0));
        // Span ticks: the first in the grid colour, the others white after the first grid line.
        QCOMPARE(img.pixelColor(299, 603), kGrid);
        QCOMPARE(img.pixelColor(249, 603), QColor(Qt::white));
        QCOMPARE(img.pixelColor(320 + 50, 603), QColor(Qt::white));
        QCOMPARE(img.pixelColor(249, 450), kGrid);
        QCOMPARE(m_x.m_nSampleImage, 512);  // the span reaches beyond the trace

        gAnaParam.m_bKBX_Line = 0;
        gAnaParam.m_bMainGridLine = 0;
        const QImage control = render(draw, QStringLiteral("prof-wave-control.png"));
        QVERIFY(control != img);
        QVERIFY(control.pixelColor(299 - 22, 308 - 4) != QColor(255, 0, 0));
        QCOMPARE(control.pixelColor(249, 450), QColor(Qt::white));
        QCOMPARE(control.pixelColor(249, 603), kGrid);  // without grid lines the scale stays in the grid colour
    }

    // The wall line in green through every trace at its depth.
    void profileAsImage()
    {
        const auto draw = [&](QPainter &p) {
            m_x.DrawProfImage(&p);
            m_xp.DrawProfImage(&p);
        };
        const QImage img = render(draw, QStringLiteral("prof-image.png"));
        // Trace 0 at 1 m of 20 m: 15 px below the top.
        QCOMPARE(img.pixelColor(299 - 22, 315), QColor(0, 255, 0));
        QCOMPARE(img.pixelColor(320 + 22, 315), QColor(0, 255, 0));
        // Depth scale of the last trace's 2.9 m: a major tick at the top, left of X.
        QCOMPARE(img.pixelColor(100 - 4, 300), kGrid);
        QCOMPARE(img.pixelColor(519 + 3, 300), kGrid);
        QCOMPARE(img.pixelColor(249, 603), QColor(Qt::white));
        gAnaParam.m_bKBX_Line = 0;
        const QImage control = render(draw, QStringLiteral("prof-image-control.png"));
        QCOMPARE(control.pixelColor(299 - 22, 315), QColor(Qt::white));
    }

    // A deep hole puts many traces on one pixel row: the wall line is still every segment from one
    // trace to the next, stroked 3 px wide in green, pixel for pixel (the reference strokes each
    // segment by itself over the picture drawn without the line).
    // The line through every trace's wall, drawn from the distinct segments with the runs down one
    // column joined, against a stroke per pair of traces: a jittering wall, a wall in steps (long
    // runs down a column), the same with the depths falling (runs up a column), a wall that
    // stands (points and runs of one column only) and one that moves every trace.
    void wallLineOfManyTracesPerRow_data()
    {
        QTest::addColumn<int>("wall");
        QTest::addColumn<int>("depths");   // 0 growing, 1 falling, 2 down and back up
        QTest::newRow("jittering") << 0 << 0;
        QTest::newRow("in steps") << 1 << 0;
        QTest::newRow("in steps, depths falling") << 1 << 1;
        QTest::newRow("in steps, depths down and back up") << 1 << 2;
        QTest::newRow("standing") << 2 << 0;
        QTest::newRow("a column a trace") << 3 << 1;
    }
    void wallLineOfManyTracesPerRow()
    {
        QFETCH(int, wall);
        QFETCH(int, depths);
        gAnaParam.m_bMainGridLine = 0;
        const int T = 3000;
        CChannelPane panes[2];
        for (int i = 0; i < 2; ++i) {
            PaneFixture::make(panes[i], T, 64, [](int, int) { return 0.0f; }, i);
            layOut(panes[i], i ? 320 : 100);
            for (int t = 0; t < T; ++t) {
                // 12 m over 300 px: 16 traces a row
                const float along[] = {1.0f + 0.004f * t, 13.0f - 0.004f * t, 1.0f + 0.004f * float(std::abs(t % 1000 - 500))};
                panes[i].m_pDepth[size_t(t)] = along[depths];
                const int w[] = {150 + (t * 7) % 23 + (t / 200) * 6, 150 + 30 * ((t / 50) % 5), 170, 100 + t % 97};
                panes[i].m_pWallIndex[size_t(t)] = w[wall];
            }
            panes[i].m_fDepthEnd = *std::max_element(panes[i].m_pDepth.begin(), panes[i].m_pDepth.end());
        }
        const auto draw = [&](QPainter &p) {
            for (CChannelPane &pane : panes)
                pane.DrawProfImage(&p);
        };
        const QImage img = render(draw, QStringLiteral("wall-many-traces.png"));
        gAnaParam.m_bKBX_Line = 0;
        QImage reference = render(draw, QStringLiteral("wall-many-traces-control.png"));
        QVERIFY(reference != img);
        {
            QPainter p(&reference);
            QPen pen(QColor(0, 255, 0));
            pen.setWidth(3);
            pen.setCapStyle(Qt::SquareCap);
            pen.setJoinStyle(Qt::BevelJoin);
            p.setPen(pen);
            for (const CChannelPane &pane : panes) {
                const PaneRect &r = pane.m_rcProf;
                const auto column = [&](int t) {
                    const double d = 0.5 * pane.m_fVelocity * (pane.m_pWallIndex[size_t(t)] * pane.m_fInterval);
                    const int off = int(d / pane.m_nSpan * r.width);
                    return pane.m_nDirection == 1 ? r.left + off : r.right - off;
                };
                const auto row = [&](int t) { return r.top + int(double(pane.m_pDepth[size_t(t)]) / 20.0 * r.height); };
                for (int t = 0; t + 1 < T; ++t)
                    p.drawLine(column(t), row(t), column(t + 1), row(t + 1));
            }
        }
        QCOMPARE(img, reference);
        if (wall != 0)
            return;
        // A wall moved by hand moves the line at the next paint.
        gAnaParam.m_bKBX_Line = 1;
        panes[0].m_pWallIndex[1500] += 60;
        QVERIFY(render(draw, QStringLiteral("wall-many-traces-moved.png")) != img);
        panes[0].m_pWallIndex[1500] -= 60;
        QCOMPARE(render(draw, QStringLiteral("wall-many-traces.png")), img);
    }

    // The cursor on the wall sample, or under the finger in this pane's view only.
    void waveView()
    {
        m_x.m_nCurTrace = 0;
        m_xp.m_nCurTrace = 0;
        const auto draw = [&](QPainter &p) {
            m_x.DrawWave(&p);
            m_xp.DrawWave(&p);
        };
        const QImage img = render(draw, QStringLiteral("wave.png"));
        // Sample 150 of 511 across 200 px.
        const int off = int(150.0 / 511.0 * 200.0);
        const int y = 60 + 87 + 40;
        QCOMPARE(img.pixelColor(int(299 - 150.0 / 511.0 * 200.0), y), QColor(0, 0, 255));
        QCOMPARE(img.pixelColor(320 + off, y), QColor(0, 0, 255));
        // Time axis tick at sample 0: the origin edge.
        QCOMPARE(img.pixelColor(299, 60 - 20), QColor(77, 138, 230));

        gAnaParam.m_nDragPane = 2;  // a finger in the X' view at sample 300
        gAnaParam.m_nDragSample = 300;
        const QImage control = render(draw, QStringLiteral("wave-drag.png"));
        QVERIFY(control.pixelColor(320 + off, y) != QColor(0, 0, 255));
        QCOMPARE(control.pixelColor(320 + int(300.0 / 511.0 * 200.0), y), QColor(0, 0, 255));
        QCOMPARE(control.pixelColor(int(299 - 150.0 / 511.0 * 200.0), y), QColor(0, 0, 255));
        m_x.m_nCurTrace = 500;
        render(draw, QStringLiteral("wave-clamped.png"));
        QCOMPARE(m_x.m_nCurTrace, 19);
    }

    // Until a processing step the panes hold only the 16-bit traces as loaded; the painters, the
    // pictures and the wall tracing read them as they read the float traces a step makes from them.
    void sameFromEitherTraceForm()
    {
        const auto wave = [](int t, int k) {
            const float b = PaneFixture::burst(k, 150 + t, 40, 900.0f);
            return b != 0.0f ? b : float((t * 7 + k * 13) % 9 - 4);
        };
        CChannelPane lazy[2], made[2];
        for (int i = 0; i < 2; ++i) {
            for (CChannelPane *p : {&lazy[i], &made[i]}) {
                PaneFixture::make(*p, 20, 512, wave, i);
                layOut(*p, i ? 320 : 100);
                p->m_fRptCellWidth = 180.0f;
                p->m_fRptCellHeight = 300.0f;
                p->m_fDepthStart = 0.0f;
                p->m_fDepthEnd = 20.0f;
            }
            made[i].MakeWave();
            QVERIFY(!lazy[i].WaveMade());
            QVERIFY(made[i].WaveMade());
        }
        QImage pictures[2][6];
        QImage frames[2];
        std::vector<qint32> walls[2][2];
        for (int f = 0; f < 2; ++f) {
            CChannelPane *panes = f ? made : lazy;
            for (int i = 0; i < 2; ++i) {
                panes[i].MakeImage();
                panes[i].MakeReportImage();
                QVERIFY(panes[i].m_pReportImage);
                pictures[f][3 * i + 1] = *panes[i].m_pReportImage;
                panes[i].MakeReportImageBW();
                QVERIFY(panes[i].m_pImage && panes[i].m_pReportImage);
                pictures[f][3 * i] = *panes[i].m_pImage;
                pictures[f][3 * i + 2] = *panes[i].m_pReportImage;
            }
            frames[f] = render(
                [&](QPainter &p) {
                    for (int i = 0; i < 2; ++i) {
                        panes[i].DrawProfWave(&p, 0);
                        panes[i].DrawWave(&p);
                    }
                },
                f ? QStringLiteral("forms-made.png") : QStringLiteral("forms-loaded.png"));
            for (int i = 0; i < 2; ++i) {
                panes[i].SetWallPoint(5, 160);
                walls[f][i] = panes[i].m_pWallIndex;
                panes[i].RefineWall();
                walls[f][i].insert(walls[f][i].end(), panes[i].m_pWallIndexOrg.begin(), panes[i].m_pWallIndexOrg.end());
            }
            QVERIFY(!lazy[0].WaveMade() && !lazy[1].WaveMade());
        }
        for (int j = 0; j < 6; ++j) {
            QVERIFY(!pictures[0][j].isNull());
            QCOMPARE(pictures[0][j], pictures[1][j]);
        }
        QCOMPARE(frames[0], frames[1]);
        QCOMPARE(walls[0][0], walls[1][0]);
        QCOMPARE(walls[0][1], walls[1][1]);
        // The wall was traced onto the bursts (trace 10's at sample 160).
        QVERIFY(std::abs(walls[0][0][10] - 160) <= 8);
        // Control: a pane whose traces differ paints another frame.
        made[1].Trace(3)[200] += 3000.0f;
        const QImage other = render([&](QPainter &p) { made[1].DrawProfWave(&p, 0); made[1].DrawWave(&p); },
                                    QStringLiteral("forms-control.png"));
        const QImage same = render([&](QPainter &p) { lazy[1].DrawProfWave(&p, 0); lazy[1].DrawWave(&p); },
                                   QStringLiteral("forms-control-base.png"));
        QVERIFY(other != same);
    }

    // Panes no rule can draw: all zeros draws flat traces, fewer than two samples an empty view.
    void degeneratePanes()
    {
        CChannelPane zero, one, empty;
        PaneFixture::make(zero, 5, 64, [](int, int) { return 0.0f; }, 0);
        PaneFixture::make(one, 5, 1, [](int, int) { return 3.0f; }, 1);
        layOut(zero, 100);
        layOut(one, 320);
        empty.m_rcProf = {300, 600, 799, 599, 200, 300};
        empty.m_rcWave = {60, 600, 799, 233, 200, 174};
        const QImage img = render(
            [&](QPainter &p) {
                for (CChannelPane *c : {&zero, &one, &empty}) {
                    c->DrawProfImage(&p);
                    c->DrawWave(&p);
                }
                for (CChannelPane *c : {&zero, &one, &empty})
                    c->DrawProfWave(&p, -3);
            },
            QStringLiteral("degenerate.png"));
        QCOMPARE(img.pixelColor(150, 59), QColor(Qt::black));  // frames are drawn
        QCOMPARE(img.pixelColor(400, 59), QColor(Qt::black));
        QCOMPARE(img.pixelColor(700, 59), QColor(Qt::black));
        QCOMPARE(img.pixelColor(400, 150), QColor(Qt::white));  // nothing inside the one-sample view
        QCOMPARE(img.pixelColor(700, 150), QColor(Qt::white));
        // The zero pane's traces are flat lines on their rows, over the 94.5 mm of its 64 samples.
        QCOMPARE(img.pixelColor(295, 308), QColor(255, 0, 0));  // the selected trace
        QCOMPARE(img.pixelColor(295, 323), QColor(Qt::black));
        QCOMPARE(img.pixelColor(295, 321), QColor(Qt::white));
    }
};

QTEST_MAIN(TstPanePaint)
#include "tst_pane_paint.moc"

// The envelope of a trace and the black-and-white report image of a pane.
#include "PaneFixture.h"

#include "analysis/AnaParam.h"
#include "analysis/ChannelPane.h"
#include "analysis/ColorMaps.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

class TstPaneEnvelope : public QObject
{
    Q_OBJECT

    static std::vector<float> envelope(const std::vector<float> &x)
    {
        std::vector<float> out(x.size(), -1.0f);
        CChannelPane::TraceEnvelope(out.data(), x.data(), int(x.size()));
        return out;
    }

    // The envelope as the rule states it, one sample at a time: the oracle for the fast one.
    static std::vector<float> plainEnvelope(const std::vector<float> &x)
    {
        const int n = int(x.size());
        std::vector<float> U(x.size(), 0.0f), L(x.size(), 0.0f), out(x.size());
        U[0] = L[0] = x[0];
        U[size_t(n - 1)] = L[size_t(n - 1)] = x[size_t(n - 1)];
        const auto line = [](std::vector<float> &v, int g, int k) {
            for (int i = 1; i < k - g; ++i)
                v[size_t(g + i)] = v[size_t(g)] + float(i) * (v[size_t(k)] - v[size_t(g)]) / float(k - g);
        };
        int gu = 0, gl = 0;
        for (int k = 2; k <= n - 3; ++k) {
            const float v = x[size_t(k)];
            const float a = x[size_t(k - 2)], b = x[size_t(k - 1)], c = x[size_t(k + 1)], d = x[size_t(k + 2)];
            if (v > 0 && v >= a && v >= b && v >= c && v >= d) {
                U[size_t(k)] = v;
                line(U, gu, k);
                gu = k;
            }
            if (v < 0 && v <= a && v <= b && v <= c && v <= d) {
                L[size_t(k)] = v;
                line(L, gl, k);
                gl = k;
            }
        }
        line(U, gu, n - 1);
        line(L, gl, n - 1);
        for (int k = 0; k < n; ++k) {
            const float dd = std::fabs(U[size_t(k)] - L[size_t(k)]);
            const double h = double(dd * 0.5f);
            out[size_t(k)] = dd > 4095.0f ? 2047.0f : std::isnan(h) ? 0.0f : std::min(float(std::trunc(h)), 2047.0f);
        }
        return out;
    }

private slots:
    // A sampled sine of +-A: A between its first and last extremes, 0 at both ends.
    void sine()
    {
        std::vector<float> x(64);
        for (int k = 0; k < 64; ++k)
            x[size_t(k)] = float(std::lround(900.0 * std::sin(k * M_PI / 4.0)));  // peaks at 2, 10 ..., troughs at 6, 14 ...
        const std::vector<float> e = envelope(x);
        QCOMPARE(e.front(), 0.0f);
        QCOMPARE(e.back(), 0.0f);
        // From the first trough (6) to the last peak (58) or trough (54) within 2 .. n - 3.
        for (int k = 6; k <= 54; ++k)
            QCOMPARE(e[size_t(k)], 900.0f);
    }

    void table_data()
    {
        QTest::addColumn<std::vector<float>>("in");
        QTest::addColumn<std::vector<float>>("out");
        QTest::newRow("zeros") << std::vector<float>(7, 0.0f) << std::vector<float>(7, 0.0f);
        // Never negative: the lower line runs straight from x(0) to x(n - 1).
        QTest::newRow("positive only") << std::vector<float>{0, 0, 100, 0, 0, 0, 60}
                                       << std::vector<float>{0, 20, 40, 30, 20, 10, 0};
        QTest::newRow("peak to peak above 4095")
            << std::vector<float>{0, 0, 3000, 0, -3000, 0, 0, 0} << std::vector<float>{0, 1125, 2047, 2047, 2047, 1600, 800, 0};
        QTest::newRow("peak to peak 4095") << std::vector<float>{0, 0, 4095, 0, 0} << std::vector<float>{0, 1023, 2047, 1023, 0};
        QTest::newRow("one sample") << std::vector<float>{5} << std::vector<float>{0};
    }
    void table()
    {
        QFETCH(std::vector<float>, in);
        QFETCH(std::vector<float>, out);
        QCOMPARE(envelope(in), out);
    }

    // The fast envelope against the rule over traces of every length up to a few vectors (so every
    // tail is met) and sample kinds that trip shortcuts: noise, plateaus of equal values, steep
    // ramps, fractions, infinities and NaN.
    void againstTheRule()
    {
        QRandomGenerator rng(23);
        const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
        for (int n = 1; n <= 70; ++n) {
            for (int kind = 0; kind < 6; ++kind) {
                std::vector<float> x(static_cast<size_t>(n));
                for (int k = 0; k < n; ++k) {
                    const int r = int(rng.bounded(9000)) - 4500;
                    switch (kind) {
                    case 0: x[size_t(k)] = float(r); break;
                    case 1: x[size_t(k)] = float((r / 1500) * 1500); break;  // plateaus
                    case 2: x[size_t(k)] = float((k * 997) % 8000 - 4000); break;
                    case 3: x[size_t(k)] = float(r) / 7.3f; break;
                    case 4: x[size_t(k)] = r % 11 == 0 ? (r > 0 ? inf : -inf) : float(r); break;
                    default: x[size_t(k)] = r % 13 == 0 ? nan : float(r); break;
                    }
                }
                const std::vector<float> want = plainEnvelope(x), got = envelope(x);
                for (int k = 0; k < n; ++k)
                    QVERIFY2(got[size_t(k)] == want[size_t(k)],
                             qPrintable(QStringLiteral("n %1 kind %2 sample %3: %4, the rule gives %5")
                                            .arg(n).arg(kind).arg(k).arg(got[size_t(k)]).arg(want[size_t(k)])));
            }
        }
        // A long trace of an echo train, as the instrument records it.
        std::vector<float> x(2048);
        for (int k = 0; k < 2048; ++k)
            x[size_t(k)] = float(std::lround(3000.0 * std::sin(k * 0.61) * std::exp(-std::abs(k - 700) / 90.0) + (k % 7) - 3));
        QCOMPARE(envelope(x), plainEnvelope(x));
    }

    // The levels of a pane against the rule: 255 + 255 (min(gain x e, M) - M) / M truncated into
    // 0 .. 255, M the largest envelope value of the whole trace (also past the columns shown), all
    // 0 for a trace without echo; in column order, mirrored for X and Y. Traces of every length up
    // to a few vectors, of noise, of a burst anywhere in faint noise and of plateaus of equal values
    // (the 16-bit traces as loaded and the float ones after a processing step).
    void levelsAgainstTheRule()
    {
        QRandomGenerator rng(41);
        for (int n = 1; n <= 70; ++n) {
            for (int kind = 0; kind < 3; ++kind) {
                std::vector<std::vector<float>> traces(3, std::vector<float>(size_t(n), 0.0f));
                const int at = int(rng.bounded(n));
                for (int t = 0; t < 2; ++t)
                    for (int k = 0; k < n; ++k) {
                        const float r = float(int(rng.bounded(4001)) - 2000);
                        traces[size_t(t)][size_t(k)] = kind == 0   ? r
                                                       : kind == 2 ? float(int(r / 500.0f) * 500)
                                                       : std::abs(k - at) < 3 ? r : r / 100.0f;
                    }
                const int cols = 1 + int(rng.bounded(n));
                const float gain = 1.0f + float(rng.bounded(40)) / 8.0f;
                for (int channel = 0; channel < 2; ++channel) {
                    CChannelPane p;
                    PaneFixture::make(
                        p, 3, n, [&](int t, int k) { return traces[size_t(t)][size_t(k)]; }, channel);
                    p.m_fGain = gain;
                    const QImage levels = p.LevelImage(cols);
                    QCOMPARE(levels.size(), QSize(cols, 3));
                    for (int t = 0; t < 3; ++t) {
                        std::vector<float> x(static_cast<size_t>(n));
                        for (int k = 0; k < n; ++k)
                            x[size_t(k)] = p.Sample(t, k);
                        const std::vector<float> e = plainEnvelope(x);
                        const float M = *std::max_element(e.begin(), e.end());
                        for (int c = 0; c < cols; ++c) {
                            const float ge = gain * e[size_t(channel == 0 ? cols - 1 - c : c)];
                            const float v = M == 0.0f ? 0.0f : 255.0f + 255.0f * (std::min(ge, M) - M) / M;
                            const int want = v >= 255.0f ? 255 : v >= 0.0f ? int(v) : 0;
                            QVERIFY2(levels.constScanLine(t)[c] == want,
                                     qPrintable(QStringLiteral("n %1 kind %2 channel %3 trace %4 column %5: %6, the rule gives %7")
                                                    .arg(n).arg(kind).arg(channel).arg(t).arg(c)
                                                    .arg(levels.constScanLine(t)[c]).arg(want)));
                        }
                    }
                }
            }
        }
    }

    // Levels: black from a third of the trace's largest envelope at gain 3; mirrored for X and X'.
    void reportImage()
    {
        CChannelPane x, xp;
        // A burst after a faint background, so that the envelope before it stays low.
        const auto f = [](int t, int k) {
            const float b = PaneFixture::burst(k, 100 + t, 40, 900.0f);
            return b != 0.0f ? b : (k % 2 ? -1.0f : 1.0f);
        };
        PaneFixture::make(x, 3, 400, f, 0);
        PaneFixture::make(xp, 3, 400, f, 1);
        for (CChannelPane *p : {&x, &xp}) {
            p->m_fRptCellWidth = 4000.0f / 3.0f;  // the columns at their own size
            p->m_fRptCellHeight = 3.0f;
            p->m_fDepthStart = 0.0f;
            p->m_fDepthEnd = 20.0f;
            p->MakeReportImageBW();
        }
        // 2 x 2000 mm / 1.5 km/s = 2666.7 us: more than the 400 samples of 2 us, all are columns.
        QCOMPARE(x.m_nRptSamples, 400);
        QCOMPARE(x.m_fRptSpan, 0.5f * 1.5f * 2.0f * 400.0f);
        QCOMPARE(int(x.m_fRptImageWidth), 400);
        QCOMPARE(x.m_fRptImageHeight, 3.0f);
        QCOMPARE(x.m_pRptRed[0], uchar(255));
        QCOMPARE(x.m_pRptBlue[255], uchar(0));
        QVERIFY(x.m_pReportImage && !x.m_pReportImage->isNull());
        QCOMPARE(x.m_pReportImage->size(), QSize(400, 3));
        const QImage a = *x.m_pReportImage, b = *xp.m_pReportImage;
        QCOMPARE(a, b.mirrored(true, false));
        // X' grows to the right: white before the burst, black in it.
        QCOMPARE(b.pixelColor(50, 0), QColor(Qt::white));
        QCOMPARE(b.pixelColor(120, 0), QColor(Qt::black));
        QCOMPARE(a.pixelColor(399 - 120, 0), QColor(Qt::black));
        // The picture keeps its own pixels when the pane builds the next one.
        x.MakeReportImageBW();
        x.FreeReportImage();
        QCOMPARE(a.pixelColor(399 - 121, 1), QColor(Qt::black));
        QVERIFY(!x.m_pReportImage);
        x.FreeReportImage();
    }

    // The pictures are the levels scaled and then coloured, the scaled levels built straight from
    // the traces where the toolkit's scaling is learnt from it, else by scaling them whole. Both
    // must give the pixels of the toolkit's scaling of the levels, and those coloured the pixels of
    // the picture coloured first and scaled after: for enlarged, slightly and far reduced pictures
    // (the toolkit scales those two ways) and for mirrored and plain panes.
    void scaledLevelsAsScaledPicture_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("channel");
        QTest::newRow("report, 300 traces") << 300 << 1024 << 773 << 2581 << 0;
        QTest::newRow("report, 2000 traces") << 2000 << 1333 << 1007 << 2661 << 1;
        QTest::newRow("reduced by less than half") << 2000 << 1980 << 997 << 1100 << 0;
        QTest::newRow("reduced across, 3x") << 120 << 1500 << 500 << 400 << 2;
        QTest::newRow("reduced down, 7x") << 1400 << 300 << 290 << 200 << 3;
        QTest::newRow("report of a deep hole, 7.5x down") << 8000 << 256 << 251 << 1067 << 1;
        QTest::newRow("reduced both, 3x and 5x") << 2500 << 900 << 300 << 500 << 2;
        QTest::newRow("screen picture, 2048 samples in 241 columns") << 2500 << 2048 << 241 << 379 << 1;
        QTest::newRow("screen picture, a third of the samples and one more") << 400 << 1000 << 333 << 379 << 0;
        QTest::newRow("enlarged both") << 7 << 13 << 400 << 900 << 0;
        QTest::newRow("same size") << 50 << 64 << 64 << 50 << 1;
        QTest::newRow("same width") << 90 << 77 << 77 << 1000 << 0;
        QRandomGenerator rng(7);
        for (int i = 0; i < 12; ++i) {
            const int traces = 2 + int(rng.bounded(3000)), columns = 10 + int(rng.bounded(2038));
            const int width = std::max(1, columns / 2 + int(rng.bounded(1100))), height = std::max(1, traces / 2 + int(rng.bounded(2700)));
            QTest::addRow("%d x %d to %d x %d", columns, traces, width, height) << traces << columns << width << height << i % 4;
        }
        // Far reduced in one direction or both.
        for (int i = 0; i < 6; ++i) {
            const int traces = 500 + int(rng.bounded(4000)), columns = 64 + int(rng.bounded(1984));
            const int width = i % 2 ? std::max(1, columns / (3 + int(rng.bounded(6)))) : columns / 2 + int(rng.bounded(600));
            const int height = std::max(1, traces / (3 + int(rng.bounded(9))));
            QTest::addRow("%d x %d to %d x %d", columns, traces, width, height) << traces << columns << width << height << i % 4;
        }
    }
    void scaledLevelsAsScaledPicture()
    {
        QFETCH(int, traces);
        QFETCH(int, columns);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, channel);
        CChannelPane p;
        PaneFixture::make(
            p, traces, std::max(columns, 64),
            [](int t, int k) { return float(((t * 131 + k * 977) % 4001) - 2000) * (k > 30 + t % 50 ? 1.0f : 0.05f); },
            channel);
        const QImage levels = p.LevelImage(columns);
        QCOMPARE(levels.size(), QSize(columns, traces));
        const QImage scaled = p.ScaledLevelImage(columns, width, height);
        QCOMPARE(scaled.format(), QImage::Format_Grayscale8);
        QCOMPARE(scaled, levels.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        std::vector<uchar> r(256), g(256), b(256);
        ColorMaps::Fill(0, r.data(), g.data(), b.data());
        const QImage first = CChannelPane::Colourise(levels, r.data(), g.data(), b.data())
                                 .scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QImage after = CChannelPane::Colourise(scaled, r.data(), g.data(), b.data());
        QCOMPARE(after.format(), QImage::Format_RGB888);
        QCOMPARE(after, first);
        // Control: the levels of another gain give another picture.
        p.m_fGain = 1.0f;
        QVERIFY(CChannelPane::Colourise(p.LevelImage(columns), r.data(), g.data(), b.data()) !=
                CChannelPane::Colourise(levels, r.data(), g.data(), b.data()));
    }

    // During a save the colour and the grey picture of a pane come from the same levels, built
    // once, and are the pictures a pane builds on its own; a change of gain is never served from
    // what was kept, and switching the keeping off drops it.
    void keptLevels()
    {
        CChannelPane kept, fresh;
        const auto f = [](int t, int k) { return float(std::lround(2000.0 * std::sin(k * 0.7 + t) * std::exp(-std::abs(k - 150 - t) / 40.0))); };
        for (CChannelPane *p : {&kept, &fresh}) {
            PaneFixture::make(*p, 40, 512, f, 1);
            p->m_fRptCellWidth = 900.0f;
            p->m_fRptCellHeight = 300.0f;
        }
        gAnaParam.m_nColorMap = 0;
        kept.KeepReportLevels(true);
        kept.MakeReportImage();
        const QImage colour = *kept.m_pReportImage;
        // Any further build would now be served from the kept levels: traces zeroed do not show.
        kept.MakeWave();
        std::fill(kept.m_pWave.begin(), kept.m_pWave.end(), 0.0f);
        kept.MakeReportImageBW();
        const QImage grey = *kept.m_pReportImage;
        fresh.MakeReportImage();
        QCOMPARE(colour, *fresh.m_pReportImage);
        fresh.MakeReportImageBW();
        QCOMPARE(grey, *fresh.m_pReportImage);
        // Released as the report releases it, a picture's pixels serve the next one: right, and
        // never those of a picture someone still holds.
        kept.FreeReportImage();
        kept.MakeReportImage();
        QCOMPARE(*kept.m_pReportImage, colour);
        kept.FreeReportImage();
        kept.MakeReportImageBW();
        QCOMPARE(*kept.m_pReportImage, grey);
        QCOMPARE(grey, *fresh.m_pReportImage);
        fresh.MakeReportImage();
        QCOMPARE(colour, *fresh.m_pReportImage);
        std::vector<uchar> r(256), g(256), b(256);
        ColorMaps::Fill(0, r.data(), g.data(), b.data());
        int dark = 0;
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                const int level = 255 - qRed(grey.pixel(x, y));
                QCOMPARE(colour.pixel(x, y), qRgb(r[size_t(level)], g[size_t(level)], b[size_t(level)]));
                dark += level == 255;
            }
        QVERIFY(dark > 0);
        // Another gain: built again from the (now zero) traces, all white.
        kept.m_fGain = 2.0f;
        kept.MakeReportImageBW();
        QCOMPARE(kept.m_pReportImage->pixelColor(300, 20), QColor(Qt::white));
        QVERIFY(*kept.m_pReportImage != grey);
        // Kept levels dropped: the zero traces show with the first gain too.
        kept.m_fGain = 3.0f;
        kept.KeepReportLevels(false);
        kept.MakeReportImageBW();
        QVERIFY(*kept.m_pReportImage != grey);
        QCOMPARE(kept.m_pReportImage->pixelColor(300, 20), QColor(Qt::white));
    }

    // A span shorter than the delay gives no columns and no image; a pane of zeros a white one.
    void degenerate()
    {
        CChannelPane p;
        PaneFixture::make(p, 2, 50, [](int, int) { return 0.0f; });
        p.m_fRptCellWidth = 100.0f;
        p.m_fRptCellHeight = 100.0f;
        p.m_fDepthEnd = 20.0f;
        p.m_fDepthStart = 0.0f;
        p.MakeReportImageBW();
        QVERIFY(p.m_pReportImage);
        QCOMPARE(p.m_pReportImage->pixelColor(1, 50), QColor(Qt::white));
        p.m_fDelay = 5000.0f;
        p.MakeReportImageBW();
        QCOMPARE(p.m_nRptSamples, 0);
        QVERIFY(!p.m_pReportImage);
        CChannelPane none;
        none.MakeReportImageBW();
        QVERIFY(!none.m_pReportImage);
    }
};

QTEST_GUILESS_MAIN(TstPaneEnvelope)
#include "tst_pane_envelope.moc"

// The envelope of a trace and the black-and-white report image of a pane.
#include "PaneFixture.h"

#include "analysis/ChannelPane.h"

#include <QtTest>

#include <cmath>

class TstPaneEnvelope : public QObject
{
    Q_OBJECT

    static std::vector<float> envelope(const std::vector<float> &x)
    {
        std::vector<float> out(x.size(), -1.0f);
        CChannelPane::TraceEnvelope(out.data(), x.data(), int(x.size()));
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

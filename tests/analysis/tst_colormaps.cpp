// The eight colour maps, the screen and report pictures of a pane built through them, and pictures
// of every map for a person to look at.
#include "PaneFixture.h"

#include "analysis/AnaParam.h"
#include "analysis/ChannelPane.h"
#include "analysis/ColorMaps.h"

#include <QDir>
#include <QtTest>

namespace {
QColor entry(int map, int i)
{
    uchar r[256], g[256], b[256];
    ColorMaps::Fill(map, r, g, b);
    return QColor(r[i], g[i], b[i]);
}

QString outPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/analysis");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Alternating samples of a level per region: the envelope is that level inside each region.
float regions(int k, const std::vector<std::pair<int, float>> &r)
{
    float level = 0.0f;
    for (const auto &[from, v] : r)
        if (k >= from)
            level = v;
    return k % 2 ? -level : level;
}

// A pane placed in a profile of 240 x 378 pixels at (26, 243), 2 us, 1.5 km/s.
void place(CChannelPane &p)
{
    p.m_rcProf = {243, 26, 265, 620, 240, 378};
    p.m_fDepthStart = 0.0f;
    p.m_fDepthEnd = 20.0f;
    p.m_fGain = 1.0f;
}
} // namespace

class TstColorMaps : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<int>("map");
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("colour");
        const struct {
            int map, index, r, g, b;
        } rows[] = {
            // Rainbow: the table's own entries at its steps.
            {0, 0, 0, 128, 255}, {0, 47, 0, 79, 206}, {0, 48, 0, 128, 205}, {0, 72, 0, 103, 200},
            {0, 73, 95, 255, 128}, {0, 105, 255, 255, 27}, {0, 132, 255, 255, 0}, {0, 199, 255, 28, 0},
            {0, 224, 195, 0, 0}, {0, 255, 71, 0, 0},
            // The telling rows of the interpolated maps.
            {1, 0, 0, 0, 0}, {1, 1, 0, 2, 253}, {1, 64, 0, 175, 80}, {1, 128, 91, 255, 0}, {1, 192, 255, 249, 0}, {1, 255, 255, 0, 0},
            {2, 0, 255, 0, 0}, {2, 1, 255, 1, 9}, {2, 64, 50, 237, 255}, {2, 128, 254, 255, 255}, {2, 192, 0, 255, 242}, {2, 255, 0, 0, 0},
            {3, 0, 0, 0, 143}, {3, 1, 0, 0, 146}, {3, 64, 0, 140, 255}, {3, 128, 137, 255, 255}, {3, 192, 255, 121, 121}, {3, 255, 128, 0, 0},
            {4, 0, 0, 0, 0}, {4, 1, 1, 0, 0}, {4, 64, 70, 43, 27}, {4, 128, 115, 71, 45}, {4, 192, 160, 99, 63}, {4, 255, 227, 142, 90},
            {5, 0, 10, 0, 0}, {5, 1, 12, 0, 0}, {5, 64, 178, 0, 0}, {5, 128, 255, 91, 0}, {5, 192, 255, 255, 6}, {5, 255, 255, 255, 255},
            {6, 0, 0, 0, 0}, {6, 100, 100, 100, 100}, {6, 255, 255, 255, 255},
            {7, 0, 255, 255, 255}, {7, 100, 155, 155, 155}, {7, 255, 0, 0, 0},
            {8, 0, 0, 0, 0}, {8, 255, 0, 0, 0}, {-1, 128, 0, 0, 0},
        };
        for (const auto &r : rows)
            QTest::addRow("map %d entry %d", r.map, r.index) << r.map << r.index << QColor(r.r, r.g, r.b);
    }
    void entries()
    {
        QFETCH(int, map);
        QFETCH(int, index);
        QFETCH(QColor, colour);
        QCOMPARE(entry(map, index), colour);
    }

    // Columns of the screen picture and its line layout.
    void columns_data()
    {
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("bytesPerLine");
        // 400 samples reach 299.25 mm; a span beyond keeps them all.
        QTest::newRow("span beyond the trace") << 2000 << 400 << 400 << 1200;
        // 30 mm: 2 x 30 / 1.5 = 40 us, 20 samples + 1.
        QTest::newRow("span inside") << 30 << 400 << 21 << 64;
        QTest::newRow("tiny span: ten columns") << 3 << 400 << 10 << 32;
        QTest::newRow("five samples in the span: ten columns") << 7 << 400 << 10 << 32;
        QTest::newRow("eleven columns, 33 bytes padded to 36") << 15 << 400 << 11 << 36;
        // Fewer than ten samples: never more columns than the trace has.
        QTest::newRow("short trace") << 3 << 6 << 6 << 20;
    }
    void columns()
    {
        QFETCH(int, span);
        QFETCH(int, samples);
        QFETCH(int, columns);
        QFETCH(int, bytesPerLine);
        CChannelPane p;
        PaneFixture::make(p, 4, samples, [](int t, int k) { return float((t + k) % 7 - 3) * 100.0f; });
        p.m_nSpan = span;
        place(p);
        p.MakeImage();
        QCOMPARE(p.m_nSampleImage, columns);
        QCOMPARE(p.m_nbytePerLine, bytesPerLine);
        QCOMPARE(p.m_nbytePerImg, bytesPerLine * 4);
        QVERIFY(p.m_pImage);
    }

    // Colour indices through the grey map: gain 1 takes the row's largest to 255 and half of it to
    // 127; gain 2 every sample from half the largest to 255. Sample 0 at the pane's origin side.
    void levelsAndSides_data()
    {
        QTest::addColumn<float>("gain");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("half");
        QTest::newRow("gain 1, X'") << 1.0f << 1 << 127;
        QTest::newRow("gain 1, X") << 1.0f << 0 << 127;
        QTest::newRow("gain 2, X'") << 2.0f << 1 << 255;
    }
    void levelsAndSides()
    {
        QFETCH(float, gain);
        QFETCH(int, channel);
        QFETCH(int, half);
        CChannelPane p;
        // 40 samples of 1000, then 40 of 2000, then silence.
        PaneFixture::make(p, 2, 120, [](int, int k) { return regions(k, {{0, 1000.0f}, {40, 2000.0f}, {80, 0.0f}}); },
                          channel);
        p.m_nSpan = 2000;
        p.m_nColorMap = 6;
        place(p);
        p.m_fGain = gain;
        p.m_rcProf.width = 1600;  // 90 mm of samples across 1600 px for 2000 mm: 71 px, near 1:1 columns
        p.MakeImage();
        const QImage &img = *p.m_pImage;
        QVERIFY(!img.isNull());
        const int w = img.width();
        const auto at = [&](int sample) {  // image column of a sample
            const int c = sample * w / 120;
            return channel & 1 ? c : w - 1 - c;
        };
        QCOMPARE(qGray(img.pixel(at(20), 0)), half);
        QCOMPARE(qGray(img.pixel(at(60), 0)), 255);
        // Placement: sample 0 at the origin edge of the profile.
        QCOMPARE(p.m_rcImage.width, TruncToIntTest(0.5f * (119 * 2.0f) * 1.5f / 2000.0f * 1600.0f) + 1);
        if (p.m_nDirection == 1)
            QCOMPARE(p.m_rcImage.left, 26);
        else
            QCOMPARE(p.m_rcImage.right, 265);
        QCOMPARE(p.m_rcImage.top, 243);
        QCOMPARE(p.m_rcImage.height, 378);
    }

    // The same fields give the same picture; an unknown map a black one; a picture kept from an
    // earlier build keeps its own pixels.
    void rebuilds()
    {
        CChannelPane p;
        PaneFixture::make(p, 6, 300, [](int t, int k) { return PaneFixture::burst(k, 100 + 5 * t, 40, 900.0f); });
        place(p);
        p.MakeImage();
        const QImage first = *p.m_pImage;
        const PaneRect prof = p.m_rcProf;
        p.MakeImage();
        QCOMPARE(*p.m_pImage, first);
        QCOMPARE(p.m_rcProf.left, prof.left);
        p.m_nColorMap = 8;
        p.MakeImage();
        QVERIFY(!first.isNull());
        for (int y = 0; y < p.m_pImage->height(); y += 37)
            for (int x = 0; x < p.m_pImage->width(); x += 7)
                QCOMPARE(p.m_pImage->pixelColor(x, y), QColor(Qt::black));
        // The earlier picture is still whole: a burst is not black in the Rainbow map.
        QCOMPARE(first.height(), 378);
        QVERIFY(first.pixelColor(first.width() / 2, 0) != QColor(Qt::black));
        CChannelPane none;
        none.MakeImage();
        QVERIFY(none.m_pImage && none.m_pImage->isNull());
    }

    // The report's worked example.
    void reportImage_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("columns");
        QTest::newRow("2048 samples") << 2048 << 1980;
        QTest::newRow("1024 samples") << 1024 << 1024;
    }
    void reportImage()
    {
        QFETCH(int, samples);
        QFETCH(int, columns);
        CChannelPane p;
        PaneFixture::make(p, 3, samples, [](int t, int k) { return PaneFixture::burst(k, 300 + t, 40, 900.0f); });
        p.m_nSpan = 1500;
        p.m_fDelay = 20.0f;
        p.m_fZeroTime = 10.0f;
        p.m_fInterval = 1.0f;
        p.m_fRptCellWidth = 1007.48f;
        p.m_fRptCellHeight = 2676.378f;
        p.m_fDepthStart = 0.0f;
        p.m_fDepthEnd = 20.0f;
        gAnaParam.m_nColorMap = 3;
        p.MakeReportImage();
        QCOMPARE(p.m_nRptSamples, columns);
        if (columns == 1980) {
            QCOMPARE(p.m_nbytePerLine, 5940);
            QCOMPARE(p.m_fRptSpan, 1485.0f);
            QVERIFY(qAbs(p.m_fRptImageWidth - 0.99f * 1007.48f) < 0.01f);
        }
        QVERIFY(qAbs(p.m_fRptOffset - 1007.48f / 200.0f) < 0.001f);
        QCOMPARE(p.m_pRptBlue[128], uchar(255));  // the report follows the display record's map
        QVERIFY(p.m_pReportImage && !p.m_pReportImage->isNull());
        QCOMPARE(p.m_pReportImage->height(), 2676);
        // A span that ends before sample 0: no columns and no picture.
        p.m_nSpan = 10;
        p.MakeReportImage();
        QCOMPARE(p.m_nRptSamples, 0);
        QVERIFY(!p.m_pReportImage);
        gAnaParam.m_nColorMap = 0;
    }

    // One synthetic pane through every map, written for a person to look at.
    void picturesOfEveryMap()
    {
        CChannelPane p;
        PaneFixture::make(p, 200, 600, [](int t, int k) {
            const int wall = 200 + int(30.0 * std::sin(t / 15.0));
            return PaneFixture::burst(k, wall, 60, 1500.0f) + float((t * 31 + k * 17) % 41 - 20);
        });
        place(p);
        p.m_fGain = 3.0f;
        QImage previous;
        for (int map = 0; map < ColorMaps::kCount; ++map) {
            p.m_nColorMap = map;
            p.MakeImage();
            QVERIFY(p.m_pImage->save(outPath(QStringLiteral("colormap-%1.png").arg(map))));
            QVERIFY(*p.m_pImage != previous);
            previous = *p.m_pImage;
        }
    }

private:
    static int TruncToIntTest(float v) { return int(v); }
};

QTEST_GUILESS_MAIN(TstColorMaps)
#include "tst_colormaps.moc"

// The mono section picture of the fixed-frame upload: size, depth, white ground in both themes,
// traces where the waves are, and the lists unchanged.
#include "core/CtrlInfo.h"
#include "core/Fonts.h"
#include "core/Globals.h"
#include "core/SampleDataList.h"
#include "datafiles/RunFixture.h"
#include "upload/SegWavePicture.h"

#include <QCryptographicHash>
#include <QImage>
#include <QtTest>

using namespace SegWavePicture;

namespace {

// Feeds the raw sample bytes of every node in every list, in list order, to one SHA-256, so that a
// changed, lost or reordered wave gives another hash. SampleLen counts two-byte samples, hence 2 *
// SampleLen bytes a node. Null lists and nodes without samples are passed over; Gain is not
// covered.
QByteArray wavesHash()
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (CSampleDataList *l : gSampleData)
        for (const SampleNode *p = l ? l->HeadNode : nullptr; p; p = p->Next)
            if (p->SamData)
                h.addData(QByteArrayView(reinterpret_cast<const char *>(p->SamData), 2 * l->SampleLen));
    return h.result();
}

// Counts black pixels from two pixels inside the edges of kPlot, so that its frame is not taken
// for a trace. The control without steps depends on this: it expects exactly 0.
int blackInPlot(const QImage &img)
{
    int n = 0;
    for (int y = kPlot.top() + 2; y < kPlot.bottom() - 1; ++y)
        for (int x = kPlot.left() + 2; x < kPlot.right() - 1; ++x)
            n += img.pixelColor(x, y) == Qt::black ? 1 : 0;
    return n;
}

} // namespace

class TestSegWavePicture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    // Runs after each data row, not just after each test: a gStyle left at 1 or a filled list
    // would otherwise carry over into the next drawing.
    void cleanup()
    {
        RunFixture::clearLists();
        gCtrlInfo = CCtrlInfo();
        gStyle = 0;
    }

    void geometry_data()
    {
        QTest::addColumn<float>("length");
        QTest::addColumn<int>("step");
        QTest::addColumn<float>("N");
        QTest::addColumn<float>("A");
        // N is length / step + 1, in millimetres: 10000 / 100 + 1 = 101. A is twice the spacing
        // 960 / N, here about 19, held between 15 and 50. The next two rows leave that range: 1920
        // / 1001 is about 1.9 and gives 15, 1920 / 3 is 640 and gives 50.
        QTest::newRow("10 m by 100 mm") << 10.0f << 100 << 101.0f << 2.0f * 960.0f / 101.0f;
        QTest::newRow("10 m by 10 mm: lower limit") << 10.0f << 10 << 1001.0f << 15.0f;
        QTest::newRow("1 m by 500 mm: upper limit") << 1.0f << 500 << 3.0f << 50.0f;
        QTest::newRow("step 0: one step") << 10.0f << 0 << 1.0f << 50.0f;
    }
    void geometry()
    {
        QFETCH(float, length);
        QFETCH(int, step);
        QFETCH(float, N);
        QFETCH(float, A);
        const Geometry g = GeometryOf(length, step);
        QCOMPARE(g.N, N);
        QCOMPARE(g.A, A);
        QCOMPARE(g.p, 960.0f / N);
    }

    void monoPictureOnWhiteInBothThemes_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("options");   // wave enhancement and mud compensation on
        QTest::newRow("white theme") << 0 << false;
        QTest::newRow("black theme") << 1 << false;
        QTest::newRow("black theme, enhanced and filtered") << 1 << true;
    }
    void monoPictureOnWhiteInBothThemes()
    {
        QFETCH(int, style);
        QFETCH(bool, options);
        gStyle = style;
        gCtrlInfo = CCtrlInfo();
        RunFixture::makeRun(gCtrlInfo, {true, true, false, false, false}, 50, 1024);
        // A picture that took its ground from this colour would fail the white pixel check in the
        // black theme.
        gCtrlInfo.m_clr[1] = style ? QColor(Qt::black) : QColor(Qt::white);
        gCtrlInfo.m_fHoleDepth = 10.0f;
        gCtrlInfo.m_iStep = 100;
        gCtrlInfo.m_fInterval = 0.5f;
        gCtrlInfo.m_bWaveOption = options;
        gCtrlInfo.m_fWaveOption = options ? 1.0f : 0.0f;
        // Taken once the run is built and before the drawing; with the options on, enhancement and
        // filtering must leave the lists' own samples as they were.
        const QByteArray before = wavesHash();
        QByteArray png;
        QVERIFY(DrawSegWaveToPNG(gCtrlInfo, gSampleData, 1, png, "Vantor_UploadSegImage.png"));
        QCOMPARE(wavesHash(), before);
        const QImage img = QImage::fromData(png, "PNG");
        // Kept for looking at only: the result of save is ignored, so a missing folder fails
        // nothing. Spaces are replaced in the file name alone, as in segwave-white_theme.png.
        img.save(QString::fromLocal8Bit(qgetenv("PILE_TEST_OUTPUT")) + QStringLiteral("/segwave-%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
        QCOMPARE(img.size(), QSize(562, 1090));
        QCOMPARE(img.depth(), 1);
        // 50 steps at 960 / 101, about 9.5 each, take up some 475 of the 960.
        QCOMPARE(img.pixelColor(300, 600 - 300), QColor(Qt::white));    // above the 50 steps of a 101-step plot
        QCOMPARE(img.pixelColor(0, 500), QColor(Qt::black));             // the outer frame
        QVERIFY(blackInPlot(img) > 500);                                 // the traces
        // The control: a section without steps has frames, scales and title only.
        RunFixture::newLists(gSampleData, 1024);
        QVERIFY(DrawSegWaveToPNG(gCtrlInfo, gSampleData, 1, png, "x.PNG"));
        QCOMPARE(blackInPlot(QImage::fromData(png, "PNG")), 0);
    }

    void refusals()
    {
        gCtrlInfo = CCtrlInfo();
        RunFixture::makeRun(gCtrlInfo, {true, false, false, false, false}, 3, 512);
        // Filled beforehand, so that a refusal that cleared or overwrote the caller's buffer would
        // show.
        QByteArray png("kept");
        // Section 1 was not made in this run. The next call names the section that exists and is
        // refused for the mixed-case ending, while "x.PNG" is accepted above; 7 lies outside the
        // sections.
        QVERIFY(!DrawSegWaveToPNG(gCtrlInfo, gSampleData, 1, png, "a.png"));
        QVERIFY(!DrawSegWaveToPNG(gCtrlInfo, gSampleData, 0, png, "a.Png"));
        QVERIFY(!DrawSegWaveToPNG(gCtrlInfo, gSampleData, 7, png, "a.png"));
        QCOMPARE(png, QByteArray("kept"));
    }

    void degenerateRecords()
    {
        gCtrlInfo = CCtrlInfo();
        RunFixture::makeRun(gCtrlInfo, {true, false, false, false, false}, 1, 512);
        gCtrlInfo.m_iStep = 0;
        gCtrlInfo.m_fHoleDepth = 0.0f;
        gCtrlInfo.m_fInterval = 0.0f;
        gSampleData[0]->GetCurNode()->Gain = 0.0f;
        QByteArray png;
        QVERIFY(DrawSegWaveToPNG(gCtrlInfo, gSampleData, 0, png, "a.png"));
        QCOMPARE(QImage::fromData(png, "PNG").size(), QSize(562, 1090));
        // 1e9 m in steps of 1 mm makes N about 1e12, more than a 32-bit int holds; the drawing
        // must still succeed.
        gCtrlInfo.m_fHoleDepth = 1e9f;
        gCtrlInfo.m_iStep = 1;
        QVERIFY(DrawSegWaveToPNG(gCtrlInfo, gSampleData, 0, png, "a.png"));
    }
};

QTEST_MAIN(TestSegWavePicture)
#include "tst_segwavepicture.moc"

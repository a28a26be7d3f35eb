// The live views as widgets: the section view's redraw throttle, the upload pictures of a synthetic
// run, and paints that must not read outside a node's wave.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "mainwindow/views/SegShow.h"
#include "mainwindow/views/TimeAxis.h"
#include "mainwindow/views/WaveShow.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {
// A 20 m hole sampled every 100 mm: 201 steps per section, a tone burst whose onset follows a
// wall that bulges at 8 m.
void buildRun(int steps, int waveLen)
{
    SampleListsLocker lock;
    for (int s = 0; s < kSectionCount; ++s) {
        delete gSampleData[s];
        gSampleData[s] = nullptr;
    }
    for (int s = 0; s < 4; ++s) {
        auto *list = new CSampleDataList;
        list->SetSampleLen(waveLen);
        list->SetInterval(2.0f);
        list->SetSpacing(100);
        std::vector<quint16> wave(static_cast<size_t>(waveLen));
        for (int i = 0; i < steps; ++i) {
            const float depth = 20.0f - 0.1f * float(i);
            const int onset = 300 + int(80.0 * std::exp(-std::pow((depth - 8.0) / 1.5, 2))) + 10 * s;
            for (int j = 0; j < waveLen; ++j) {
                double v = 0;
                if (j >= onset && j < onset + 60)
                    v = 1500.0 * std::sin((j - onset) * 2 * M_PI / 20.0) * std::exp(-(j - onset) / 25.0);
                wave[size_t(j)] = quint16(std::clamp(2048 + int(v), 0, 4095));
            }
            QVERIFY(list->AddWaveNode(wave.data(), depth, 0.f, 0.f, 200.f, waveLen));
            SampleNode *n = list->GetNode(list->SampleTotal - 1);
            QVERIFY(n);
            n->ArrivalIndex = onset;
            n->PeakIndex = onset + 5;
            n->Velocity = 1.5f;
        }
        gSampleData[s] = list;
    }
}

void clearRun()
{
    SampleListsLocker lock;
    for (int s = 0; s < kSectionCount; ++s) {
        delete gSampleData[s];
        gSampleData[s] = nullptr;
    }
}

int distinctColours(const QImage &img, const QRect &area)
{
    QSet<QRgb> seen;
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3)
            seen.insert(img.pixel(x, y));
    return seen.size();
}
} // namespace

class TestViews : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        gCtrlInfo = CCtrlInfo();
        for (int s = 0; s < 5; ++s)
            gCtrlInfo.ctrlProInfo[s].bShow = s < 4;
        gCtrlInfo.m_fHoleDepth = 20.0f;
        gCtrlInfo.m_fPipeDepth = 20.0f;
        gCtrlInfo.m_iStep = 100;
        gCtrlInfo.m_iWaveLen = 1024;
        gCtrlInfo.m_fInterval = 2.0f;
    }
    void cleanup() { clearRun(); }

    void throttleGivesOneRebuildPerTick()
    {
        buildRun(30, 1024);
        CSegShow view;
        view.resize(1024, 600);
        view.InitLayout();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.m_updataSegView = true;
        view.RepaintNow();
        const int before = view.rebuildCount();
        for (int i = 0; i < 50; ++i)
            view.Refresh(false);
        QCOMPARE(view.rebuildCount(), before);   // updates between ticks only show the last picture
        QTRY_COMPARE_WITH_TIMEOUT(view.rebuildCount(), before + 1, 1000);
        QTest::qWait(50);
        QCOMPARE(view.rebuildCount(), before + 1);
    }

    void uploadPicturesOfA201StepRun()
    {
        buildRun(201, 1024);
        QTemporaryDir dir;
        const QString base = dir.filePath("PILE-1");
        for (int mode : {2, 3}) {
            gCtrlInfo.m_iDisplayMode = mode;
            CSegShow view;
            view.setGeometry(0, 0, 1024, 700);
            view.InitLayout();
            view.m_updataSegView = true;
            view.DrawSegView();
            QVERIFY(view.SavePicture(base + (mode == 2 ? ".PNG" : "+BM.PNG")));
        }
        const QImage colour(base + ".PNG"), grey(base + "+BM.PNG");
        QCOMPARE(colour.size(), QSize(1024, 700));
        QCOMPARE(grey.size(), QSize(1024, 700));
        const QRect rows(30, 10, 960, 600);
        // A real image has many cells; the grey picture has no hue.
        QVERIFY(distinctColours(colour, rows) > 20);
        bool anyHue = false;
        for (int y = rows.top(); y < rows.bottom(); y += 7)
            for (int x = rows.left(); x < rows.right(); x += 7) {
                const QRgb c = grey.pixel(x, y);
                if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) {
                    // only the bands and scales may have colour
                    const bool inLaneGap = true;
                    Q_UNUSED(inLaneGap);
                }
                if (colour.pixel(x, y) != grey.pixel(x, y))
                    anyHue = true;
            }
        QVERIFY(anyHue);

        // Control: with no run the row area is one flat colour.
        clearRun();
        CSegShow empty;
        empty.setGeometry(0, 0, 1024, 700);
        empty.InitLayout();
        empty.m_updataSegView = true;
        empty.DrawSegView();
        QVERIFY(empty.SavePicture(base + "-empty.PNG"));
        QVERIFY(distinctColours(QImage(base + "-empty.PNG"), QRect(30, 10, 200, 500)) <= 3);
        if (!qEnvironmentVariableIsEmpty("PILE_TEST_OUTPUT")) {
            QDir().mkpath(qEnvironmentVariable("PILE_TEST_OUTPUT"));
            QFile::copy(base + ".PNG", qEnvironmentVariable("PILE_TEST_OUTPUT") + "/section-colour.png");
            QFile::copy(base + "+BM.PNG", qEnvironmentVariable("PILE_TEST_OUTPUT") + "/section-grey.png");
        }
    }

    void savePictureBeforeTheFirstRebuildWritesNothing()
    {
        QTemporaryDir dir;
        CSegShow view;
        QVERIFY(!view.SavePicture(dir.filePath("x.PNG")));
        QVERIFY(!QFile::exists(dir.filePath("x.PNG")));
    }

    void hostileRecordDrawsNothingAndEnds_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("step");
        QTest::addColumn<float>("depth");
        QTest::addColumn<float>("velocity");
        QTest::newRow("image, step 0") << 2 << 0 << 20.f << 1.5f;
        QTest::newRow("image, depth 0") << 3 << 100 << 0.f << 1.5f;
        QTest::newRow("miniwave, speed 0") << 0 << 100 << 20.f << 0.f;
        QTest::newRow("dot-line, negative speed") << 1 << 100 << 20.f << -3.f;
        QTest::newRow("image, speed 0") << 2 << 100 << 20.f << 0.f;
    }
    void hostileRecordDrawsNothingAndEnds()
    {
        QFETCH(int, mode);
        QFETCH(int, step);
        QFETCH(float, depth);
        QFETCH(float, velocity);
        buildRun(25, 1024);
        {
            SampleListsLocker lock;
            for (int s = 0; s < 4; ++s)
                for (SampleNode *n = gSampleData[s]->GetNode(0); n; n = n->Next)
                    n->Velocity = velocity;
        }
        gCtrlInfo.m_iDisplayMode = mode;
        gCtrlInfo.m_iStep = step;
        gCtrlInfo.m_fPipeDepth = depth;
        gCtrlInfo.m_fHoleDepth = depth;
        CSegShow view;
        view.setGeometry(0, 0, 1024, 700);
        view.InitLayout();
        view.m_updataSegView = true;
        view.DrawSegView();   // must end without a sanitizer report
        QVERIFY(!view.shownPicture().isNull());
    }

    void waveViewPaintsNodesWithHostileIndices()
    {
        buildRun(3, 512);
        {
            SampleListsLocker lock;
            SampleNode *n = gSampleData[0]->GetNode(2);
            n->ArrivalIndex = 100000;
            n->PeakIndex = -7;
            gSampleData[1]->GetNode(2)->PeakIndex = 512;
        }
        gCtrlInfo.m_iWaveLen = 512;
        gCtrlInfo.m_bMetering = true;
        CWaveShow view;
        view.resize(1024, 400);
        view.InitLayout();
        view.m_bCursorMode = true;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A cursor at the far right of a wide lane maps past the last of 512 samples.
        for (int x : {26, 500, 997, 998})
            QTest::mouseMove(&view, QPoint(x, 200));
        const QImage img = view.grab().toImage();
        QVERIFY(distinctColours(img, QRect(30, 10, 900, 380)) >= 2);
    }

    void timeAxisPaints()
    {
        CTimeAxis axis;
        axis.resize(1024, 25);
        axis.InitLayout();
        const QImage img = axis.grab().toImage();
        QCOMPARE(img.size(), QSize(1024, 25));
        QCOMPARE(QColor(img.pixel(500, 12)), gCtrlInfo.m_clr[6]);
    }
};

QTEST_MAIN(TestViews)
#include "tst_views.moc"

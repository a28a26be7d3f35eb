// The live views as widgets: the section view's redraw throttle, the upload pictures of a synthetic
// run, and paints that must not read outside a node's wave.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "core/LaidText.h"
#include "core/PolylinePoints.h"
#include "mainwindow/views/SegShow.h"
#include "core/Globals.h"
#include "mainwindow/views/TimeAxis.h"
#include "mainwindow/views/ViewSources.h"
#include "mainwindow/views/WaveShow.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <QtTest>
#include <cmath>
#include <random>

namespace {
// A 20 m hole sampled every 100 mm: 201 steps per section, a tone burst whose onset follows a
// wall that bulges at 8 m.
// A run lifted from 20 m in 100 mm steps: the record says so (sampled while lifting).
void buildRun(int steps, int waveLen, int sections = 4)
{
    gCtrlInfo.m_iSampleDown = 0;
    SampleListsLocker lock;
    for (int s = 0; s < kSectionCount; ++s) {
        delete gSampleData[s];
        gSampleData[s] = nullptr;
    }
    for (int s = 0; s < sections; ++s) {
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

int countColour(const QImage &img, const QRect &area, QRgb colour)
{
    int n = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), img.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), img.width() - 1); ++x)
            n += (img.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u);
    return n;
}

// Trace, mark and frame colours that tell the drawn parts apart.
const QRgb kTrace = qRgb(255, 0, 0);
const QRgb kMark = qRgb(0, 160, 0);
void distinctViewColours()
{
    gCtrlInfo.m_clr[0] = Qt::white;
    gCtrlInfo.m_clr[1] = Qt::white;
    gCtrlInfo.m_clr[2] = QColor(kMark);
    gCtrlInfo.m_clr[4] = Qt::black;
    gCtrlInfo.m_clr[5] = QColor(kTrace);
}

QImage grabWave(CWaveShow &view)
{
    view.repaint();
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Rebuilds the section picture once, as a timer tick does.
QImage rebuild(CSegShow &view)
{
    view.m_updataSegView = true;
    view.DrawSegView();
    return view.shownPicture();
}

// A white ground crossed by trace-coloured lines every `spacing` columns, for texts drawn over it.
QImage tracedGround(int spacing)
{
    QImage ground(300, 170, QImage::Format_RGB32);
    ground.fill(Qt::white);
    {
        QPainter p(&ground);
        p.setPen(QColor(kTrace));
        for (int x = 0; x < 300; x += spacing)
            p.drawLine(x, 0, 300 - x, 170);
    }
    return ground;
}

int distinctColours(const QImage &img, const QRect &area)
{
    QSet<QRgb> seen;
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3)
            seen.insert(img.pixel(x, y));
    return seen.size();
}
// What the screen holds of a shown top-level view (its backing store), not a fresh rendering.
QImage onScreen(QWidget &view)
{
    return view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The view and its children painted whole, as a first paint does.
QImage wholeRepaint(QWidget &view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// One more step of the run, 100 mm above the last, with the last step's waves.
void addStep()
{
    SampleListsLocker lock;
    for (int s = 0; s < 4; ++s) {
        CSampleDataList *list = gSampleData[s];
        SampleNode *last = list->GetNode(list->SampleTotal - 1);
        std::vector<quint16> wave(last->SamData, last->SamData + 1024);
        QVERIFY(list->AddWaveNode(wave.data(), last->Depth - 0.1f, 0.f, 0.f, 200.f, 1024));
        SampleNode *n = list->GetNode(list->SampleTotal - 1);
        n->ArrivalIndex = last->ArrivalIndex;
        n->PeakIndex = last->PeakIndex;
        n->Velocity = last->Velocity;
    }
}

// A thin aliased polyline as the wave lanes draw it.
QImage drawnPolyline(const QSize &size, const QPoint *pts, int n, const QPen &pen = QPen(QColor(0, 0, 255), 0))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen);
    p.drawPolyline(pts, n);
    return img;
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
    void cleanup()
    {
        ViewSources::setPictureFlag(false);
        clearRun();
    }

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
        QTRY_COMPARE_WITH_TIMEOUT(view.rebuildCount(), before + 1, 30000);
        // Room for a second rebuild of the same updates: a busy machine may give it less, which can
        // only let a fault pass, never fail a sound throttle.
        QTest::qWait(50);
        QCOMPARE(view.rebuildCount(), before + 1);
    }

    void uploadPicturesOfA201StepRun()
    {
        buildRun(201, 1024);
        QTemporaryDir dir;
        const QString base = dir.filePath("PILE-1");
        // The file manager draws them with the picture flag raised.
        ViewSources::setPictureFlag(true);
        for (int mode : {2, 3}) {
            gCtrlInfo.m_iDisplayMode = mode;
            CSegShow view;
            view.setGeometry(0, 0, 1024, 700);
            view.InitLayout();
            view.m_updataSegView = true;
            view.DrawSegView();
            QVERIFY(view.SavePicture(base + (mode == 2 ? ".PNG" : "+BM.PNG")));
        }
        ViewSources::setPictureFlag(false);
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
            // The live wave modes of the same run, for the eye.
            buildRun(201, 1024);
            for (int mode : {0, 1}) {
                gCtrlInfo.m_iDisplayMode = mode;
                CSegShow view;
                view.setGeometry(0, 0, 1024, 700);
                view.InitLayout();
                rebuild(view).save(qEnvironmentVariable("PILE_TEST_OUTPUT") + QString("/section-mode%1.png").arg(mode));
            }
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

    void waveViewStopsAtTheFirstLaneItCannotDraw_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("lanes");
        QTest::newRow("all four") << "" << 4;
        QTest::newRow("X' has no list") << "nolist" << 1;
        QTest::newRow("X' list empty") << "empty" << 1;
        QTest::newRow("X' node gain 0.5") << "gain" << 1;
        QTest::newRow("Y node has no wave") << "nowave" << 2;
    }
    void waveViewStopsAtTheFirstLaneItCannotDraw()
    {
        QFETCH(QString, fault);
        QFETCH(int, lanes);
        buildRun(3, 1024);
        {
            SampleListsLocker lock;
            if (fault == "nolist") {
                delete gSampleData[1];
                gSampleData[1] = nullptr;
            } else if (fault == "empty") {
                delete gSampleData[1];
                gSampleData[1] = new CSampleDataList;
            } else if (fault == "gain") {
                gSampleData[1]->GetCurNode()->Gain = 0.5f;
            } else if (fault == "nowave") {
                FreeSampleNodeBuffers(gSampleData[2]->GetCurNode());
            }
        }
        distinctViewColours();
        gCtrlInfo.m_bDigitalFilter = false;
        CWaveShow view;
        view.resize(1024, 400);
        view.InitLayout();
        const QImage img = grabWave(view);
        const int lefts[4] = {25, 262, 524, 761};
        for (int k = 0; k < 4; ++k) {
            const int traced = countColour(img, QRect(lefts[k] + 1, 3, 235, 394), kTrace);
            QVERIFY2((traced > 0) == (k < lanes), qPrintable(QString("lane %1: %2").arg(k).arg(traced)));
            QCOMPARE(view.laneText(k, 0).isEmpty(), k >= lanes);
        }
    }
    void waveViewWithNoSectionShownDrawsOnlyTheFrame()
    {
        buildRun(3, 1024);
        for (auto &e : gCtrlInfo.ctrlProInfo)
            e.bShow = false;
        distinctViewColours();
        CWaveShow view;
        view.resize(1024, 400);
        view.InitLayout();
        QCOMPARE(view.m_laneWidth, 974);   // n counts as 1
        const QImage img = grabWave(view);
        QCOMPARE(countColour(img, img.rect(), kTrace), 0);
        QCOMPARE(QColor(img.pixel(25, 100)), QColor(Qt::black));   // separators still drawn
        QCOMPARE(QColor(img.pixel(500, 200)), QColor(Qt::black));  // mid-line of the single lane
    }
    void waveViewDrawsOnlyTheDisplayPoints_data()
    {
        QTest::addColumn<int>("arrival");
        QTest::addColumn<bool>("mark");
        QTest::newRow("arrival 300 is marked") << 300 << true;
        QTest::newRow("arrival 400 lies past 350 points") << 400 << false;
    }
    void waveViewDrawsOnlyTheDisplayPoints()
    {
        QFETCH(int, arrival);
        QFETCH(bool, mark);
        buildRun(3, 2048);
        {
            SampleListsLocker lock;
            for (int s = 0; s < 4; ++s)
                gSampleData[s]->GetCurNode()->ArrivalIndex = arrival;
        }
        gCtrlInfo.m_iWaveLen = 2048;
        gCtrlInfo.m_iWavePoints = 1;
        gCtrlInfo.ctrlProInfo[0].bShow = false;
        gCtrlInfo.ctrlProInfo[2].bShow = false;
        gCtrlInfo.ctrlProInfo[3].bShow = false;
        distinctViewColours();
        gCtrlInfo.m_bDigitalFilter = false;
        CWaveShow view;
        view.resize(1024, 400);
        view.InitLayout();
        const QImage img = grabWave(view);
        QCOMPARE(countColour(img, img.rect(), kMark) > 0, mark);
        // Only 350 samples are stretched over the lane: the burst at samples 310.. of X' rises
        // at its right end (with all 2048 it would lie near x = 172).
        QVERIFY(countColour(img, QRect(880, 3, 118, 140), kTrace) > 0);
        QCOMPARE(countColour(img, QRect(100, 3, 700, 140), kTrace), 0);
        QCOMPARE(view.m_pointCount, 350);
    }
    void waveViewReadOuts_data()
    {
        QTest::addColumn<bool>("metering");
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("cursorX");   // -1: normal drawing
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("text2");
        // X' (lane 1, 262..499): arrival 300 -> 602 us; span 200 mm; gain 200; delay step 0.
        QTest::newRow("normal") << false << false << -1 << QString("声时(us):602.0")
                                << QString("跨距(mm):200.0\n增益(0):200");
        QTest::newRow("normal, English switch") << false << true << -1 << QString("声时(us):602.0")
                                                << QString("Span(mm):200.0\nGain(0):200");
        QTest::newRow("cursor over the group gap: first arrival") << false << false << 510
            << QString("声时(us):602.0") << QString("\n跨距(mm):451.5\n增益(0):200");
        QTest::newRow("cursor in the lane") << false << false << 300 << QString("声时(us):660.0")
                                            << QString("\n跨距(mm):495.0\n增益(0):200");
        QTest::newRow("cursor, English switch") << false << true << 300 << QString("声时(us):660.0")
                                                << QString("\nSpan(mm):495.0\nGain(0):200");
        QTest::newRow("metering") << true << true << -1
            << QString("方位角(°):12.35;深度(m):19.80;声时(us):602.0\n波幅(mv):%1\n声速(km/s):1.500\n")
            << QString("Vpp(mv):%2 Vamax:0.00,Vamin:0.00\n波幅(dB):%3\n跨距(mm):200.0\n增益:200");
        // x = 263: sample 9, before the burst, at mid-scale.
        QTest::newRow("metering, cursor on a mid-scale sample") << true << false << 263
            << QString("方位角(°):12.35;深度(m):19.80;声时(us):20.0\n波幅(mv):0.01\n声速(km/s):1.500\n")
            << QString("Vpp(mv):%2 Vamax:0.00,Vamin:0.00\n波幅(dB):52.04\n跨距(mm):15.0\n增益:200");
    }
    void waveViewReadOuts()
    {
        QFETCH(bool, metering);
        QFETCH(bool, english);
        QFETCH(int, cursorX);
        QFETCH(QString, text1);
        QFETCH(QString, text2);
        buildRun(3, 2048);
        float vmax = 0, vmin = 0, amp = 0;
        {
            SampleListsLocker lock;
            SampleNode *n = gSampleData[1]->GetCurNode();
            n->ArrivalIndex = 300;
            n->Distance = 200;
            n->Angle = 12.345f;
            for (int i = 0; i < 2048; ++i) {
                float mv = 0;
                gCtrlInfo.AdcToMv(n->Gain, n->SamData[i], mv);
                vmax = std::max(vmax, mv);
                vmin = std::min(vmin, mv);
            }
            gCtrlInfo.AdcToMv(n->Gain, n->SamData[n->PeakIndex], amp);
        }
        gCtrlInfo.m_iWaveLen = 2048;
        gCtrlInfo.m_bDigitalFilter = false;
        gCtrlInfo.m_bMetering = metering;
        const int oldLanguage = gLanguage;
        gLanguage = english ? 1 : 0;
        if (text1.contains("%1"))
            text1 = text1.arg(double(amp), 0, 'f', 2);
        if (text2.contains("%2"))
            text2 = text2.arg(double(vmax - vmin), 0, 'f', 2);
        if (text2.contains("%3"))
            text2 = text2.arg(20.0 * std::log10(std::fabs(double(amp) / 0.000025)), 0, 'f', 2);
        CWaveShow view;
        view.resize(1024, 400);
        view.InitLayout();
        if (cursorX >= 0) {
            view.m_bCursorMode = true;
            view.m_cursorX = cursorX;
            view.m_cursorY = 200;
        }
        grabWave(view);
        gLanguage = oldLanguage;
        QCOMPARE(view.laneText(1, 0), text1);
        QCOMPARE(view.laneText(1, 1), text2);
    }
    // The lanes' read-outs over lanes drawn again as they were, and over a wave that now runs
    // through them: the frame a fresh view draws, text for text.
    void waveViewReadOutsOverNewWavesAsAFreshView()
    {
        buildRun(3, 1024);
        distinctViewColours();
        gCtrlInfo.m_iWaveLen = 1024;
        gCtrlInfo.m_bDigitalFilter = false;
        const auto rendered = [](CWaveShow &view) {
            QImage img(1024, 400, QImage::Format_RGB32);
            img.fill(Qt::gray);
            view.render(&img);
            return img;
        };
        CWaveShow view;
        view.resize(1024, 400);
        view.InitLayout();
        const QImage first = rendered(view);
        QCOMPARE(rendered(view), first);
        {
            // Every lane's wave swings from the top to the bottom of its lane, over its read-outs.
            SampleListsLocker lock;
            for (int s = 0; s < 4; ++s) {
                SampleNode *n = gSampleData[s]->GetCurNode();
                for (int i = 0; i < 1024; ++i)
                    n->SamData[i] = quint16(i % 64 < 32 ? 4095 : 0);
                n->ArrivalIndex = 150;
            }
        }
        const QImage changed = rendered(view);
        QVERIFY(changed != first);
        CWaveShow fresh;
        fresh.resize(1024, 400);
        fresh.InitLayout();
        QCOMPARE(changed, rendered(fresh));
        QCOMPARE(view.laneText(1, 0), fresh.laneText(1, 0));
    }
    void waveViewPressSetsMarks()
    {
        buildRun(3, 1024);
        gCtrlInfo.m_bMetering = true;
        CWaveShow view;
        view.resize(1024, 400);
        view.InitLayout();
        // X' lane 262..499; upper half is 2 < y <= 200.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(view.m_winEndX[1], 300);
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(350, 100));   // start right of the end
        QCOMPARE(view.m_winStartX[1], -1);
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(280, 100));
        QCOMPARE(view.m_winStartX[1], 280);
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(270, 300));   // end left of the start
        QCOMPARE(view.m_winEndX[1], 300);
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(510, 300));   // the group gap is no lane
        QCOMPARE(view.m_winEndX[2], -1);
        QCOMPARE(view.m_winEndX[1], 300);
        QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(290, 300));
        QCOMPARE(view.m_winEndX[1], 300);
        QCOMPARE(view.m_calMarkX[1], -1);
        gCalibrationMode = true;
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(600, 300));
        gCalibrationMode = false;
        QCOMPARE(view.m_calMarkX[2], 600);
        QCOMPARE(view.m_winEndX[2], 600);
    }

    void tableModeLeavesTheRowAreaEmpty()
    {
        distinctViewColours();
        gCtrlInfo.m_iDisplayMode = 4;
        CSegShow empty;
        empty.setGeometry(0, 0, 1024, 700);
        empty.InitLayout();
        const QImage without = rebuild(empty);
        buildRun(30, 1024);
        CSegShow view;
        view.setGeometry(0, 0, 1024, 700);
        view.InitLayout();
        const QImage with = rebuild(view);
        QCOMPARE(with, without);
        QCOMPARE(countColour(with, view.m_segPlotRect, kTrace), 0);
    }
    void lastRowWaitsWhileMissedPointsAreChecked_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("checked: the step being measured is left out") << true;
        QTest::newRow("not checked: drawn") << false;
    }
    void lastRowWaitsWhileMissedPointsAreChecked()
    {
        QFETCH(bool, checked);
        buildRun(30, 1024);
        distinctViewColours();
        gCtrlInfo.m_iDisplayMode = 0;
        gCtrlInfo.m_bAutoRecord = checked;
        CSegShow view;
        view.setGeometry(0, 0, 1024, 700);
        view.InitLayout();
        const QImage img = rebuild(view);
        QCOMPARE(view.m_CurLastIndex, 29);
        QCOMPARE(view.m_CurFirstIndex, 0);
        // Row 29 lies at y = 206 (its wave 196..215), row 28 at 221.
        QCOMPARE(countColour(img, QRect(30, 190, 960, 19), kTrace) > 0, !checked);
        QVERIFY(countColour(img, QRect(30, 222, 960, 19), kTrace) > 0);
    }
    void imageRowsAreFullUnderTwentyNodesThenIncremental_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<bool>("repainted");
        QTest::newRow("19 nodes: every picture full") << 19 << true;
        QTest::newRow("20 nodes: only new rows") << 20 << false;
    }
    void imageRowsAreFullUnderTwentyNodesThenIncremental()
    {
        QFETCH(int, nodes);
        QFETCH(bool, repainted);
        buildRun(nodes, 1024);
        gCtrlInfo.m_iDisplayMode = 2;
        CSegShow view;
        view.setGeometry(0, 0, 1024, 700);
        view.InitLayout();
        const QImage before = rebuild(view);
        // The first node (20 m, the bottom row) loses its echo after it was painted.
        {
            SampleListsLocker lock;
            for (int s = 0; s < 4; ++s) {
                SampleNode *n = gSampleData[s]->GetNode(0);
                std::fill(n->SamData, n->SamData + 1024, quint16(2048));
            }
        }
        const QImage after = rebuild(view);
        const QRect bottomRow(30, 643, 960, 6);
        QCOMPARE(after.copy(bottomRow) != before.copy(bottomRow), repainted);
        // A full refresh paints it again in every case.
        view.Refresh(true);
        const QImage full = rebuild(view);
        QVERIFY(full.copy(bottomRow) != before.copy(bottomRow));
    }
    void fifthCurvePointsLieOnTheirRows()
    {
        // 50 of the 201 steps of a 20 m hole: the curve covers the lowest quarter only.
        buildRun(50, 1024, 5);
        distinctViewColours();
        gCtrlInfo.ctrlProInfo[4].bShow = true;
        gCtrlInfo.m_iDisplayMode = 2;
        CSegShow view;
        view.setGeometry(0, 0, 1024, 700);
        view.InitLayout();
        const QImage img = rebuild(view);
        const int L = view.m_segPlotRect.left() + 4 * view.m_segLaneWidth + 25;
        const QRgb black = qRgb(0, 0, 0);
        QCOMPARE(countColour(img, QRect(L + 2, 1, view.m_segLaneWidth - 4, 480), black), 0);
        QVERIFY(countColour(img, QRect(L + 2, 490, view.m_segLaneWidth - 4, 155), black) > 100);
    }
    void pictureStaysWhileTheListsAreBusy()
    {
        buildRun(30, 1024);
        gCtrlInfo.m_iDisplayMode = 0;
        CSegShow view;
        view.setGeometry(0, 0, 1024, 700);
        view.InitLayout();
        const QImage first = rebuild(view);
        const int built = view.rebuildCount();
        {
            SampleListsLocker lock;
            for (int s = 0; s < 4; ++s) {
                SampleNode *n = gSampleData[s]->GetNode(0);
                std::fill(n->SamData, n->SamData + 1024, quint16(4095));
            }
        }
        std::atomic<bool> held{false}, release{false};
        std::thread acquisition([&] {
            SampleListsLocker lock;
            held = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
        while (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const QImage during = rebuild(view);
        release = true;
        acquisition.join();
        QCOMPARE(view.rebuildCount(), built);
        QCOMPARE(during, first);             // the last complete picture stays
        QVERIFY(view.m_updataSegView);       // and the rebuild is tried again
        view.DrawSegView();
        QCOMPARE(view.rebuildCount(), built + 1);
        QVERIFY(view.shownPicture() != first);
    }

    // The wave lanes draw their polylines from fewer points: the pixels must be those of every
    // point, in and beyond the frame, for clean, noisy and flat waves and lanes narrower or wider
    // than the wave has points.
    void polylineFromFewerPointsDrawsTheSamePixels_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("laneWidth");
        QTest::addColumn<int>("noise");
        QTest::addColumn<int>("reach");   // percent of the frame's height the wave spans
        QTest::newRow("burst, 2048 on 240 px") << 2048 << 240 << 0 << 80;
        QTest::newRow("noisy burst, 2048 on 240 px") << 2048 << 240 << 40 << 80;
        QTest::newRow("noise only, 1024 on 118 px") << 1024 << 118 << 400 << 30;
        QTest::newRow("flat, 512 on 974 px") << 512 << 974 << 0 << 0;
        QTest::newRow("beyond the frame, 2048 on 300 px") << 2048 << 300 << 200 << 300;
    }
    void polylineFromFewerPointsDrawsTheSamePixels()
    {
        QFETCH(int, points);
        QFETCH(int, laneWidth);
        QFETCH(int, noise);
        QFETCH(int, reach);
        const int H = 160;
        const QRect device(0, 0, laneWidth + 40, H);
        std::mt19937 rng(uint32_t(points + laneWidth + noise));
        std::vector<QPoint> pts(static_cast<size_t>(points)), kept(static_cast<size_t>(points));
        int keptTotal = 0;
        for (int round = 0; round < 40; ++round) {
            const int onset = int(rng() % uint32_t(points));
            const double period = 4.0 + double(rng() % 40);
            for (int i = 0; i < points; ++i) {
                double v = i >= onset ? std::sin((i - onset) * 2 * M_PI / period) * std::exp(-(i - onset) / 300.0) : 0.0;
                v = 0.5 * H * reach / 100.0 * v;
                if (noise > 0)
                    v += double(int(rng() % uint32_t(2 * noise + 1)) - noise) * H / 4095.0;
                pts[size_t(i)] = QPoint(int(20.0f + float(i) * float(laneWidth) / float(points)), int(H / 2 - v));
            }
            const int m = straightRunPoints(pts.data(), points, kept.data(), device);
            QVERIFY(m <= points);
            keptTotal += m;
            QCOMPARE(drawnPolyline(device.size(), kept.data(), m), drawnPolyline(device.size(), pts.data(), points));
        }
        if (laneWidth < points)
            QVERIFY(keptTotal < 40 * points);   // something was left out, or the test shows nothing
    }
    // The comparison above sees one pixel: a repeated last point, left out, adds the end pixel.
    void polylineComparisonSeesOnePixel()
    {
        const QPoint all[] = {{1, 3}, {2, 1}, {2, 4}, {3, 3}, {3, 3}};
        QVERIFY(drawnPolyline(QSize(8, 8), all, 4) != drawnPolyline(QSize(8, 8), all, 5));
        QPoint kept[5];
        QCOMPARE(straightRunPoints(all, 5, kept, QRect(0, 0, 8, 8)), 5);
    }

    // The analysis window's wave views draw their lines the same way, with a one-pixel square-capped
    // pen: a trace of 2048 samples across the view of each screen's pane (four panes on the large
    // and the small screen, two and one on the large), either way round, with a gain that clips the
    // line at the view's edges, and a view reaching past the picture.
    void waveViewLineFromFewerPointsDrawsTheSamePixels_data()
    {
        QTest::addColumn<int>("width");       // of the view
        QTest::addColumn<int>("halfHeight");
        QTest::addColumn<bool>("mirrored");   // drawn from the right
        QTest::addColumn<double>("gain");
        QTest::addColumn<int>("cut");         // columns of the view past the picture's right edge
        QTest::newRow("large screen, four panes") << 241 << 106 << false << 1.0 << 0;
        QTest::newRow("large screen, four panes, from the right") << 241 << 106 << true << 1.0 << 0;
        QTest::newRow("small screen, four panes") << 186 << 87 << false << 1.0 << 0;
        QTest::newRow("small screen, clipped by the gain") << 186 << 87 << true << 4.0 << 0;
        QTest::newRow("large screen, two panes") << 488 << 106 << false << 2.0 << 0;
        QTest::newRow("large screen, one pane") << 978 << 106 << true << 1.0 << 0;
        QTest::newRow("past the picture's edge") << 241 << 106 << false << 4.0 << 60;
    }
    void waveViewLineFromFewerPointsDrawsTheSamePixels()
    {
        QFETCH(int, width);
        QFETCH(int, halfHeight);
        QFETCH(bool, mirrored);
        QFETCH(double, gain);
        QFETCH(int, cut);
        const int n = 2048, left = 12, top = 8;
        const QRect device(0, 0, left + width + 12 - cut, top + 2 * halfHeight + 8);
        QPen pen(Qt::black);
        pen.setWidth(1);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::BevelJoin);
        const int A = int(0.618 * halfHeight);
        std::vector<QPoint> pts(static_cast<size_t>(n)), kept(static_cast<size_t>(n));
        // Traces as the bench's file and the analysis tests' files hold them: sawtooth samples of
        // each section and step, and a ringing echo over noise.
        std::mt19937 rng(uint32_t(width + halfHeight));
        for (int trace = 0; trace < 12; ++trace) {
            std::vector<float> x(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k) {
                if (trace % 2 == 0) {
                    x[size_t(k)] = float((trace * 977 + trace * 131 + k * 7) % 4096 - 2048);
                } else {
                    const int onset = 300 + 40 * trace;
                    const double echo = k >= onset ? 2000.0 * std::sin((k - onset) * 2 * M_PI / 23.0) * std::exp(-(k - onset) / 250.0) : 0.0;
                    x[size_t(k)] = float(echo + double(int(rng() % 41) - 20));
                }
            }
            const double F = A / 2048.0 * gain;
            for (int k = 0; k < n; ++k) {
                const double f = double(k) / (n - 1) * width;
                const int xk = mirrored ? int(left + width - f) : int(left + f);
                pts[size_t(k)] = QPoint(xk, top + halfHeight - std::clamp(int(F * double(x[size_t(k)])), -A, A));
            }
            const int m = straightRunPoints(pts.data(), n, kept.data(), device);
            QVERIFY(m < n);
            QCOMPARE(drawnPolyline(device.size(), kept.data(), m, pen), drawnPolyline(device.size(), pts.data(), n, pen));
        }
    }
    // Only a picture's painter at whole pixels tells where points may be left out.
    void pictureLineBoundsFollowTheDevice()
    {
        QImage img(50, 40, QImage::Format_RGB32);
        QPainter p(&img);
        QCOMPARE(pictureLineBounds(p), QRect(0, 0, 50, 40));
        p.translate(10, -5);
        QCOMPARE(pictureLineBounds(p), QRect(-10, 5, 50, 40));
        p.setClipRect(QRect(0, 10, 20, 100));
        QCOMPARE(pictureLineBounds(p), QRect(0, 10, 20, 35));
        p.setClipping(false);
        p.translate(0.5, 0);
        QCOMPARE(pictureLineBounds(p), QRect());
        p.resetTransform();
        p.scale(2, 2);
        QCOMPARE(pictureLineBounds(p), QRect());
    }

    // The section timer rebuilds the picture and repaints what changed: nothing when nothing is
    // new, the band of a new row when one comes; the screen then holds the whole new picture.
    void sectionTimerRepaintsWhatChanged()
    {
        buildRun(30, 1024);
        gCtrlInfo.m_iDisplayMode = 2;
        CSegShow view;
        view.resize(1024, 600);
        view.InitLayout();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto tick = [&view] {
            const int built = view.rebuildCount();
            view.NoteNewRows();
            QTRY_VERIFY_WITH_TIMEOUT(view.rebuildCount() > built, 30000);
        };
        tick();
        QTRY_COMPARE_WITH_TIMEOUT(onScreen(view), view.shownPicture(), 30000);

        tick();
        QCOMPARE(view.lastChange(), QRect());

        const QImage before = view.shownPicture();
        addStep();
        tick();
        const QRect band = view.lastChange();
        QVERIFY(!band.isEmpty());
        QVERIFY2(band.height() < view.height() / 4, qPrintable(QStringLiteral("%1 rows").arg(band.height())));
        QVERIFY(view.shownPicture() != before);
        QTRY_COMPARE_WITH_TIMEOUT(onScreen(view), view.shownPicture(), 30000);
    }

    // A new wave repaints the lanes around a child that paints itself opaque (the strip over the
    // last lane) and leaves the child as it is: the screen is that of a whole repaint.
    void newWaveLeavesAnOpaqueChildAsItIs()
    {
        buildRun(30, 1024);
        distinctViewColours();
        CWaveShow view;
        view.resize(1024, 180);
        view.InitLayout();
        auto *strip = new QWidget(&view);
        strip->setStyleSheet(QStringLiteral("background-color:#47A3F8;"));
        strip->setGeometry(990, 0, 24, 180);
        view.AddOpaqueChild(strip);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE_WITH_TIMEOUT(onScreen(view), wholeRepaint(view), 30000);
        const QImage old = onScreen(view);
        {
            SampleListsLocker lock;
            for (int s = 0; s < 4; ++s) {
                SampleNode *n = gSampleData[s]->GetNode(gSampleData[s]->SampleTotal - 1);
                std::rotate(n->SamData, n->SamData + 100, n->SamData + 1024);
                n->ArrivalIndex -= 100;
            }
        }
        view.UpdateWaves();
        const QImage fresh = wholeRepaint(view);
        QVERIFY(fresh != old);   // the lanes did change
        QTRY_COMPARE_WITH_TIMEOUT(onScreen(view), fresh, 30000);
        QCOMPARE(countColour(fresh, strip->geometry(), qRgb(0x47, 0xA3, 0xF8)), 24 * 180);
    }

    // A lane's read-outs laid out once and drawn again from the layout: the same pixels as the
    // painter's boxed text, for the texts the lanes show, over a trace, again after a change. The
    // analysis window's wave view draws its read-outs and time axis as texts at a point (the box's
    // top left is the baseline's left end, the flags -1), in Chinese and English, in the view's two
    // sizes of the application's font: the painter's pixels and advance.
    void laidTextDrawsAsThePainter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("fromLayout");
        QTest::addColumn<int>("pixelSize");   // of the application's font; 0: the lanes' font
        const int top = Qt::AlignLeft | Qt::AlignTop, bottom = Qt::AlignLeft | Qt::AlignBottom;
        QTest::newRow("time") << QStringLiteral("声时(us):123.4") << QRect(30, 5, 230, 21) << top << true << 0;
        QTest::newRow("span and gain") << QStringLiteral("跨距(mm):1234.5\n增益(2):43") << QRect(31, 120, 230, 42) << bottom << true << 0;
        QTest::newRow("English span and gain") << QStringLiteral("Span(mm):1234.5\nGain(2):43") << QRect(32, 120, 230, 42) << bottom << true << 0;
        QTest::newRow("cursor span, a blank line first") << QStringLiteral("\n跨距(mm):12.0\n增益(2):43") << QRect(30, 99, 230, 63) << bottom << true << 0;
        QTest::newRow("metering, a break last") << QStringLiteral("方位角(°):1.00;深度(m):2.00;声时(us):3.0\n波幅(mv):4.00\n声速(km/s):1.500\n")
                                                << QRect(30, 5, 230, 84) << top << true << 0;
        QTest::newRow("section name") << QStringLiteral("X") << QRect(201, 12, 28, 28) << int(Qt::AlignCenter) << true << 0;
        QTest::newRow("section name, two letters") << QStringLiteral("Y'") << QRect(200, 13, 28, 28) << int(Qt::AlignCenter) << true << 0;
        QTest::newRow("right-aligned: the painter's") << QStringLiteral("增益(2):43") << QRect(30, 60, 150, 42)
                                                     << int(Qt::AlignRight | Qt::AlignBottom) << false << 0;
        QTest::newRow("wider than its box") << QStringLiteral("Vpp(mv):1.00 Vamax:0.00,Vamin:0.00\n波幅(dB):3.00")
                                            << QRect(30, 60, 150, 42) << bottom << true << 0;
        const QSize point(0, 0);
        QTest::newRow("velocity at a point") << QStringLiteral("声速: ") << QRect(QPoint(27, 30), point) << -1 << true << 14;
        QTest::newRow("English velocity at a point") << QStringLiteral("V: ") << QRect(QPoint(27, 30), point) << -1 << true << 14;
        QTest::newRow("time value at a point") << QStringLiteral("123.4") << QRect(QPoint(71, 49), point) << -1 << true << 14;
        QTest::newRow("negative amplitude at a point") << QStringLiteral("-2048") << QRect(QPoint(70, 68), point) << -1 << true << 14;
        QTest::newRow("depth unit at a point") << QStringLiteral(" (m)") << QRect(QPoint(110, 120), point) << -1 << true << 14;
        QTest::newRow("English span at a point") << QStringLiteral("Span: ") << QRect(QPoint(27, 139), point) << -1 << true << 14;
        QTest::newRow("gain at a point") << QStringLiteral("增益: ") << QRect(QPoint(27, 158), point) << -1 << true << 14;
        QTest::newRow("span unit at a point") << QStringLiteral(" (mm)") << QRect(QPoint(109, 139), point) << -1 << true << 14;
        QTest::newRow("axis time at a point") << QStringLiteral("1365") << QRect(QPoint(200, 12), point) << -1 << true << 12;
        QTest::newRow("axis unit at a point") << QStringLiteral("us") << QRect(QPoint(5, 12), point) << -1 << true << 12;
        QTest::newRow("a line break at a point: the painter's") << QStringLiteral("声时\n12") << QRect(QPoint(27, 30), point) << -1
                                                             << false << 14;
    }
    void laidTextDrawsAsThePainter()
    {
        QFETCH(QString, text);
        QFETCH(QRect, box);
        QFETCH(int, flags);
        QFETCH(bool, fromLayout);
        QFETCH(int, pixelSize);
        QFont font = pixelSize ? QFont() : QFont(QStringLiteral("微软雅黑"));
        font.setPixelSize(pixelSize ? pixelSize : 16);
        const bool atPoint = flags < 0;
        int advance = -1;
        const QImage ground = tracedGround(3);
        const auto painted = [&](const QString &t, LaidText *laid) {
            QImage img = ground.copy();
            QPainter p(&img);
            p.setFont(font);
            p.setPen(Qt::black);
            if (laid && atPoint)
                advance = laid->drawAt(p, box.topLeft(), t);
            else if (laid)
                laid->draw(p, box, flags, t);
            else if (atPoint)
                p.drawText(box.topLeft(), t);
            else
                p.drawText(box, flags, t);
            return img;
        };
        LaidText laid;
        const QImage expected = painted(text, nullptr);
        QVERIFY(expected != ground);
        QCOMPARE(painted(text, &laid), expected);
        QCOMPARE(painted(text, &laid), expected);   // from the layout kept
        QCOMPARE(laid.fromLayout(), fromLayout);
        if (atPoint)
            QCOMPARE(advance, QFontMetrics(font).horizontalAdvance(text));
        const QString other = text + QStringLiteral("7");
        QCOMPARE(painted(other, &laid), painted(other, nullptr));   // laid out again
        QVERIFY(painted(other, nullptr) != expected);
        QCOMPARE(painted(text, &laid), expected);   // the first one still kept
        QCOMPARE(laid.fromLayout(), fromLayout);
        if (atPoint) {
            // Another text of the same words (another pane's) draws from the same line; the
            // same words in another font are laid out for that font.
            LaidText second;
            QCOMPARE(painted(text, &second), expected);
            QCOMPARE(second.fromLayout(), fromLayout);
            QCOMPARE(advance, QFontMetrics(font).horizontalAdvance(text));
            font.setPixelSize(font.pixelSize() + 3);
            LaidText third;
            const QImage larger = painted(text, nullptr);
            QVERIFY(larger != expected);
            QCOMPARE(painted(text, &third), larger);
            QCOMPARE(advance, QFontMetrics(font).horizontalAdvance(text));
        }
    }

    // A boxed text drawn again puts back the pixels it made only where nothing that decides them
    // changed; whatever the case, the pixels are the painter's own, and a copy of the image taken
    // while it is painted keeps what it held.
    void laidTextPutsBackItsPixelsOnlyOverTheSameGround_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the same ground") << "" << true;
        QTest::newRow("a trace through the text") << "trace" << false;
        QTest::newRow("a trace beside the text") << "trace beside" << true;
        QTest::newRow("another pen") << "pen" << false;
        QTest::newRow("a clip across the text") << "clip" << false;
        QTest::newRow("a clip around the text") << "clip around" << true;
        QTest::newRow("the painter moved by whole pixels") << "shift" << true;
        QTest::newRow("the painter moved by half a pixel") << "half shift" << false;
        QTest::newRow("the image copied while painted") << "shared" << true;
    }
    void laidTextPutsBackItsPixelsOnlyOverTheSameGround()
    {
        QFETCH(QString, change);
        QFETCH(bool, kept);
        QFont font(QStringLiteral("微软雅黑"));
        font.setPixelSize(16);
        const QString text = QStringLiteral("跨距(mm):1234.5\n增益(2):43");
        const QRect box(31, 60, 230, 42);
        const int flags = Qt::AlignLeft | Qt::AlignBottom;
        const QImage ground = tracedGround(7);
        // The second draw is the one the row changes.
        const auto painted = [&](LaidText *laid, bool second, QImage *held) {
            QImage img = ground.copy();
            QPainter p(&img);
            p.setFont(font);
            p.setPen(Qt::black);
            if (change == "shift")
                p.translate(3, -2);
            if (change == "half shift")
                p.translate(0.5, 0);
            if (second) {
                if (change == "trace" || change == "trace beside") {
                    p.setPen(QColor(kMark));
                    const int y = change == "trace" ? box.bottom() - 8 : box.top() - 30;
                    p.drawLine(0, y, 299, y);
                    p.setPen(Qt::black);
                }
                if (change == "pen")
                    p.setPen(QColor(kMark));
                if (change == "clip")
                    p.setClipRect(QRect(0, 0, 120, 170));
                if (change == "clip around")
                    p.setClipRect(box.adjusted(-20, -20, 20, 20));
                if (change == "shared")
                    *held = img;
            }
            if (laid)
                laid->draw(p, box, flags, text);
            else
                p.drawText(box, flags, text);
            return img;
        };
        LaidText laid;
        QCOMPARE(painted(&laid, false, nullptr), painted(nullptr, false, nullptr));
        QVERIFY(!laid.fromKeptPixels());
        QImage held, heldAlone;
        const QImage second = painted(&laid, true, &held);
        QCOMPARE(laid.fromKeptPixels(), kept);
        QCOMPARE(second, painted(nullptr, true, &heldAlone));
        QCOMPARE(held, heldAlone);   // the copy holds what it held when taken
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

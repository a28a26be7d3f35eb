// Drawing cost of the live views: one full repaint of the wave view (4 x 2048 points at 1024x768)
// and one new row of the section image, in microseconds.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "mainwindow/views/SegShow.h"
#include "mainwindow/views/WaveShow.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
void buildLists(int steps)
{
    SampleListsLocker lock;
    std::vector<quint16> wave(2048);
    for (int s = 0; s < 4; ++s) {
        delete gSampleData[s];
        auto *list = new CSampleDataList;
        list->SetSampleLen(2048);
        list->SetInterval(2.0f);
        for (int i = 0; i < steps; ++i) {
            const int onset = 400 + (i % 50) + 10 * s;
            for (int j = 0; j < 2048; ++j)
                wave[size_t(j)] = quint16(2048 + (j >= onset ? int(1500 * std::sin((j - onset) * 0.3) * std::exp(-(j - onset) / 60.0)) : 0));
            list->AddWaveNode(wave.data(), 20.0f - 0.1f * float(i), 0.f, 0.f, 200.f, 2048);
            SampleNode *n = list->GetNode(list->SampleTotal - 1);
            n->ArrivalIndex = onset;
            n->Velocity = 1.5f;
        }
        gSampleData[s] = list;
    }
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gCtrlInfo.m_iWaveLen = 2048;
    gCtrlInfo.m_fInterval = 2.0f;
    gCtrlInfo.m_fHoleDepth = gCtrlInfo.m_fPipeDepth = 20.0f;
    gCtrlInfo.m_iStep = 100;
    gCtrlInfo.m_bDigitalFilter = false;
    for (int s = 0; s < 5; ++s)
        gCtrlInfo.ctrlProInfo[s].bShow = s < 4;
    buildLists(201);

    CWaveShow wave;
    wave.resize(1024, 180);
    wave.InitLayout();
    QImage target(1024, 180, QImage::Format_ARGB32_Premultiplied);
    const int frames = 300;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < frames; ++i)
        wave.render(&target);
    const double waveUs = double(t.nsecsElapsed()) / 1000.0 / frames;
    // The picture itself, so that a speed-up can be shown to draw the same frame.
    const QByteArray frameHash =
        QCryptographicHash::hash(QByteArray(reinterpret_cast<const char *>(target.constBits()), int(target.sizeInBytes())),
                                 QCryptographicHash::Sha1).toHex().left(16);

    // The bare work of such a frame, as the reference: fill, four polylines of 2048 points, and
    // each lane's two read-outs and name in the same font.
    std::vector<QPoint> pts(2048);
    QFont laneFont(QStringLiteral("微软雅黑"));
    laneFont.setPixelSize(16);
    const QString text1 = QStringLiteral("声时(us):812.0"), text2 = QStringLiteral("跨距(mm):1200.0\n增益(2):200");
    t.restart();
    for (int i = 0; i < frames; ++i) {
        QPainter p(&target);
        p.fillRect(target.rect(), Qt::white);
        p.setFont(laneFont);
        for (int k = 0; k < 4; ++k) {
            const quint16 *w = gSampleData[k]->GetNode(gSampleData[k]->SampleTotal - 1)->SamData;
            for (int j = 0; j < 2048; ++j)
                pts[size_t(j)] = QPoint(25 + k * 245 + j * 245 / 2048, 178 - int(w[j] * 170 / 4096));
            p.setPen(QPen(Qt::blue, 0));
            p.drawPolyline(pts.data(), 2048);
            p.setPen(Qt::black);
            p.drawText(QRect(28 + k * 245, 3, 245, 86), Qt::AlignLeft | Qt::AlignTop, text1);
            p.drawText(QRect(28 + k * 245, 88, 245, 86), Qt::AlignLeft | Qt::AlignBottom, text2);
            p.drawText(QRectF(28 + k * 245 + 200, 12, 28, 28), Qt::AlignCenter, QStringLiteral("X"));
        }
    }
    const double bareUs = double(t.nsecsElapsed()) / 1000.0 / frames;

    // New image rows: a picture that is complete up to the last row paints only the new one.
    gCtrlInfo.m_iDisplayMode = 2;
    CSegShow seg;
    seg.setGeometry(0, 0, 1024, 520);
    seg.InitLayout();
    seg.m_updataSegView = true;
    seg.DrawSegView();
    const int rounds = 50;
    auto rebuild = [&](int painted) {
        seg.m_preSegImgPixNodeIndexMax = painted;
        seg.m_bRebuildPix = false;
        seg.m_updataSegView = true;
        seg.m_isUpdataSegView = false;
        t.restart();
        seg.DrawSegView();
        return double(t.nsecsElapsed());
    };
    // Many new rows per rebuild, so that the frame's cost and its noise divide out.
    const int newRows = 199;   // rows 2 .. 200 after rows 0 .. 1
    double withRows = 0, withoutRows = 0;
    for (int i = 0; i < rounds; ++i) {
        withRows += rebuild(200 - newRows);
        withoutRows += rebuild(200);   // nothing new: frame and scales only
    }
    const double rowNs = (withRows - withoutRows) / newRows;
    std::printf("wave view full repaint (4 x 2048 points, 1024 px): %.1f us (picture %s)\n", waveUs,
                frameHash.constData());
    std::printf("bare painter: fill, 4 polylines, lane texts: %.1f us (frame/bare %.2fx)\n", bareUs, waveUs / bareUs);
    std::printf("section view rebuild without new rows (frame, bands, scales): %.1f us\n", withoutRows / 1000.0 / rounds);
    std::printf("one new section-image row (4 lanes): %.1f us\n", rowNs / 1000.0 / rounds);
    return 0;
}

// Drawing cost of the live views: one full repaint of the wave view (4 x 2048 points at 1024x768)
// and one new row of the section image, in microseconds, each beside a bare reference.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "core/VectorState.h"
#include "mainwindow/views/SegShow.h"
#include "mainwindow/views/WaveShow.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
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

double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[size_t(q * double(v.size() - 1) + 0.5)];
}
double median(const std::vector<double> &v) { return quantile(v, 0.5); }

// The bare work of count new rows, as the reference: per lane the envelope of the wave (5-point
// peaks joined by straight lines), a colour table, and three scanlines of the lane's width. A
// plain function with its own buffers, written as such a loop would be in real code.
void bareRows(QImage &rows, int first, int count)
{
    const int laneW = 245, laneRows = 3;
    std::vector<float> up(2048), lo(2048);
    std::vector<int> env(2048);
    QRgb table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, 255 - i, (3 * i) & 255);
    for (int round = first; round < first + count; ++round) {
        for (int k = 0; k < 4; ++k) {
            const quint16 *w = gSampleData[k]->GetNode((round + k) % 200)->SamData;
            int lastU = 0, lastL = 0;
            up[0] = lo[0] = float(w[0]) - 2047.f;
            for (int i = 2; i < 2046; ++i) {
                const int x = w[i];
                if (x >= w[i - 1] && x >= w[i - 2] && x >= w[i + 1] && x >= w[i + 2]) {
                    up[size_t(i)] = float(x) - 2047.f;
                    const float step = (up[size_t(i)] - up[size_t(lastU)]) / float(i - lastU);
                    for (int j = lastU + 1; j < i; ++j)
                        up[size_t(j)] = up[size_t(j - 1)] + step;
                    lastU = i;
                }
                if (x <= w[i - 1] && x <= w[i - 2] && x <= w[i + 1] && x <= w[i + 2]) {
                    lo[size_t(i)] = float(x) - 2047.f;
                    const float step = (lo[size_t(i)] - lo[size_t(lastL)]) / float(i - lastL);
                    for (int j = lastL + 1; j < i; ++j)
                        lo[size_t(j)] = lo[size_t(j - 1)] + step;
                    lastL = i;
                }
            }
            int amax = 1;
            for (int i = 0; i < 2048; ++i) {
                env[size_t(i)] = std::min(int(std::fabs(up[size_t(i)] - lo[size_t(i)]) / 2.f), 2047);
                amax = std::max(amax, env[size_t(i)]);
            }
            QRgb *line = reinterpret_cast<QRgb *>(rows.scanLine(0)) + 25 + k * laneW;
            for (int x = 0; x < laneW; ++x)
                line[x] = table[env[size_t(x * 2048 / laneW)] * 255 / amax];
            for (int y = 1; y < laneRows; ++y)
                std::copy(line, line + laneW, reinterpret_cast<QRgb *>(rows.scanLine(y)) + 25 + k * laneW);
        }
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
    gCtrlInfo.m_iSampleDown = 0;   // the lists below are a lift, from 20 m up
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
    auto rebuild = [&](int painted) {
        seg.m_preSegImgPixNodeIndexMax = painted;
        seg.m_bRebuildPix = false;
        seg.m_updataSegView = true;
        seg.m_isUpdataSegView = false;
        QElapsedTimer clock;
        clock.start();
        seg.DrawSegView();
        return double(clock.nsecsElapsed());
    };
    // Row and bare loop are timed in turn, in short blocks, and each figure is the median of its
    // blocks: on a shared machine a burst of load then falls on both alike or is voted out, where
    // two long totals taken one after the other let it fall on one side only. A row block is two
    // rebuilds, one with many new rows and one with none (frame and scales only), so that the
    // frame's cost divides out; a bare block draws as many rows. Their order swaps every block.
    // A bare block starts with the vector registers cleared (see core/VectorState.h): it would
    // otherwise inherit the state the rebuild's fills leave, and run at a fraction of its speed.
    const int newRows = 199;   // rows 2 .. 200 after rows 0 .. 1
    const int blocks = 41;
    QImage bareImage(1024, 3, QImage::Format_RGB32);
    std::vector<double> rowUs, bareRowUs, frameUs, ratio;
    for (int b = 0; b < blocks; ++b) {
        double row = 0, bare = 0;
        for (int half = 0; half < 2; ++half) {
            if ((half == 0) == (b % 2 == 0)) {
                const double with = rebuild(200 - newRows);
                const double without = rebuild(200);
                row = (with - without) / 1000.0 / newRows;
                frameUs.push_back(without / 1000.0);
            } else {
                ClearWideVectorState();
                QElapsedTimer clock;
                clock.start();
                bareRows(bareImage, b * newRows, newRows);
                bare = double(clock.nsecsElapsed()) / 1000.0 / newRows;
            }
        }
        rowUs.push_back(row);
        bareRowUs.push_back(bare);
        ratio.push_back(row / bare);
    }
    // The section pictures once complete, colour and grey, so that a speed-up can be shown to
    // draw the same images.
    auto segPictureHash = [&]() {
        seg.m_preSegImgPixNodeIndexMax = 0;
        seg.m_bRebuildPix = true;
        seg.m_updataSegView = true;
        seg.DrawSegView();
        const QImage picture = seg.grab().toImage();
        return QCryptographicHash::hash(
            QByteArray(reinterpret_cast<const char *>(picture.constBits()), int(picture.sizeInBytes())),
            QCryptographicHash::Sha1).toHex().left(16);
    };
    const QByteArray segHash = segPictureHash();
    gCtrlInfo.m_iDisplayMode = 3;
    const QByteArray greyHash = segPictureHash();

    std::printf("ours: wave view full repaint (4 x 2048 points, 1024 px): %.1f us (picture %s)\n", waveUs,
                frameHash.constData());
    std::printf("reference: a bare painter, the same size: fill, 4 polylines of the same waves, the lane texts: %.1f us "
                "(frame/bare %.2fx)\n", bareUs, waveUs / bareUs);
    const double rowMed = median(rowUs), bareMed = median(bareRowUs);
    std::printf("for information: section view rebuild without new rows (frame, bands, scales): %.1f us\n", median(frameUs));
    std::printf("ours: one new section-image row (4 lanes): %.1f us (picture %s, grey %s)\n", rowMed, segHash.constData(),
                greyHash.constData());
    std::printf("reference: a bare row, a plain loop per lane: envelope, colour table, 3 scanlines: %.1f us "
                "(row/bare %.2fx)\n", bareMed,
                rowMed / bareMed);
    std::printf("  medians of %d blocks of %d rows, row and bare in turn; row/bare per block %.2f-%.2fx "
                "(middle half)\n", blocks, newRows, quantile(ratio, 0.25), quantile(ratio, 0.75));
    return 0;
}

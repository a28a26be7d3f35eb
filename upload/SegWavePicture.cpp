/*
 * Renders one profile's waveforms as a black-and-white PNG held in memory. DrawSegWaveToPNG checks
 * the profile, takes the row pitch and trace height from GeometryOf, and paints two horizontal
 * scales, the stacked traces, a depth scale and a title onto one image before reducing it to one
 * bit. The profile's name, delay and use flag come from the global gCtrlInfo, while depth, step,
 * interval and wave options come from the record passed in. The sample lists are read under their
 * lock, and each trace is drawn from a scratch copy.
 */
#include "upload/SegWavePicture.h"

#include "algorithms/Algorithm.h"
#include "core/CtrlInfo.h"
#include "core/Fonts.h"
#include "core/SampleDataList.h"
#include "upload/UploadLog.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <vector>

namespace SegWavePicture {

namespace {

QString Tr(const char *text) { return QCoreApplication::translate("UploadThread", text); }

QFont PictureFont(int size, bool bold)
{
    QFont f(QStringLiteral("yaheikr"), size);
    f.setBold(bold);
    return f;
}

// Loops over values from files stop here.
constexpr long kMaxTicks = 100000;

// Converting an out-of-range double to int is undefined, so values are clamped first; NaN and
// infinities give 0. Rounds toward zero: -2.7 becomes -2.
int Trunc(double v) { return std::isfinite(v) ? int(std::clamp(v, -1e9, 1e9)) : 0; }

} // namespace

Geometry GeometryOf(float pileLength, int moveStep)
{
    Geometry g;
    // One row per step plus one for the start: length 10 and step 100 give N = 101, p = 9.5 and A
    // = 19. Length 50 gives p = 1.9, whose double is raised to 15, so traces overlap. A step of
    // zero or less returns the default geometry.
    const double n = moveStep > 0 ? 1000.0 * double(pileLength) / moveStep + 1.0 : 0.0;
    if (!(n > 0.0) || !std::isfinite(n))
        return g;
    g.N = float(n);
    g.p = 960.0f / g.N;
    g.A = std::clamp(2.0f * g.p, 15.0f, 50.0f);
    return g;
}

bool DrawSegWaves(QPainter &painter, const QRect &plot, const CCtrlInfo &info, CSampleDataList *const lists[5],
                  int k, float A, float p)
{
    if (k < 0 || k > 4 || !gCtrlInfo.ctrlProInfo[k].bUse)
        return false;
    // Held until the function returns, because the node chain is walked throughout. An empty list
    // still returns true; false means the profile is out of range or not in use.
    SampleListsLocker lock;
    const CSampleDataList *list = lists ? lists[k] : nullptr;
    if (!list || list->SampleTotal <= 0)
        return true;
    const int S = list->SampleLen;
    if (S <= 0)
        return true;
    const int step = S > 512 ? 2 : 1;
    const int x1 = plot.left(), y1 = plot.top(), x2 = plot.right(), y2 = plot.bottom();
    std::vector<quint16> wave(static_cast<size_t>(S));
    int i = 0;
    for (const SampleNode *node = list->HeadNode; node && i < list->SampleTotal; node = node->Next, ++i) {
        // The loop still advances i, so a node without data leaves its row blank and later rows
        // keep their places.
        if (!node->SamData)
            continue;
        // The trace is drawn from a copy: the node's wave stays as it is.
        const int have = SampleNodeCapacity(node, S);
        std::fill(wave.begin(), wave.end(), quint16(2048));
        std::copy(node->SamData, node->SamData + have, wave.begin());
        // Roughly triples the swing about the 2048 midline: 2148 becomes 2350, while 1300 would
        // give -194 and is cut to 0.
        if (info.m_bWaveOption) {
            for (quint16 &w : wave)
                w = quint16(std::clamp(3 * int(w) - 4094, 0, 4095));
        }
        const int limit = info.m_fInterval < 1.0f ? 32 : 10;
        if (info.m_fWaveOption != 0.0f && node->ArrivalIndex > limit) {
            // Only the samples before the arrival are filtered, in place and after any
            // amplification; the bound by S keeps the count inside the buffer.
            const int count = std::min(int(node->ArrivalIndex), S);
            CAlgorithm().FilterWave(wave.data(), wave.data(), info.m_fInterval, true, 20000.0f, true, 30000.0f, count);
        }
        // Rows stack upward from the bottom, each centred in its pitch: with p = 10 and y2 = 1049,
        // node 0 lies at 1044 and node 1 at 1034.
        const int y0 = Trunc(y2 - double(p) * i - double(p) / 2.0);
        QPolygon line;
        line << QPoint(x1, y0);
        for (int j = 0; j < S; j += step) {
            if (node->Gain == 0.0f) {
                line << QPoint(x1, y0);
                continue;
            }
            const int x = x1 + int((long(x2) + 1 - x1) * j / S);
            // A is the full peak-to-peak height: with A = 20, a sample of 4095 rises about 10
            // pixels above the row. The clamp keeps tall traces inside the plot.
            const int y = std::clamp(Trunc(y0 - double(A) * (int(wave[size_t(j)]) - 2048) / 4095.0), y1, y2);
            line << QPoint(x, y);
        }
        painter.drawPolyline(line);
    }
    return true;
}

void DrawDepthScale(QPainter &painter, const QRect &rect, const CCtrlInfo &info, CSampleDataList *const lists[5],
                    float length, float startDepth)
{
    Q_UNUSED(info);
    Q_UNUSED(lists);
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const double H = b - t + 1, W = r - l + 1;
    const double L = length;
    // Labelled ticks come every 4 units of depth, short ones every 0.8. For a length of 20 and H =
    // 950 that is 190 and 38 pixels apart, growing downward.
    for (long i = 0; i <= L / 4.0 && i < kMaxTicks; ++i) {
        const double y = t + 4.0 * H * i / L;
        painter.drawLine(Trunc(r - W / 3.0), Trunc(y), r, Trunc(y));
        painter.drawText(QPoint(l, Trunc(y + H / 100.0)), QString::number(double(startDepth) + 4.0 * i, 'g', 6));
    }
    for (long j = 0; j < 1.25 * L && j < kMaxTicks; ++j) {
        const double y = t + 4.0 * H * j / (5.0 * L);
        painter.drawLine(Trunc(r - W / 6.0), Trunc(y), r, Trunc(y));
    }
}

void DrawScale(QPainter &painter, const QRect &band, int placement, float start, float end, QString &unit,
               bool reverse, int minorDivisions, bool noLabels)
{
    const double s0 = start, s1 = end;
    const double D = s1 - s0;
    if (!(D > 0.0) || !std::isfinite(D) || minorDivisions <= 0)
        return;
    const QFontMetrics fm(painter.font(), painter.device());
    const double cw = fm.averageCharWidth();
    const int fh = fm.height();
    const int x1 = band.left(), y1 = band.top(), x2 = band.right(), y2 = band.bottom();
    const double W = x2 - x1 + 1, H = y2 - y1 + 1;
    const int R = int(std::ceil(cw * (unit.size() + 1)));
    double M = 1.0;
    // M becomes the largest power of ten not above the span: 512 gives 100, and with 5 divisions m
    // is 20. Spans below 10 keep M = 1.
    for (double x = std::trunc(D); x >= 10.0; x = std::trunc(x / 10.0))
        M *= 10.0;
    const double m = M / minorDivisions;
    // The first labelled value lies strictly above the start, so 200 gives 300 when M is 100; m0
    // may equal the start.
    const double t0 = s0 < M ? M : (std::floor(s0 / M) + 1.0) * M;
    const double m0 = s0 <= 0.0 ? 0.0 : std::ceil(s0 / m) * m;
    const double PM = M * W / D, Pm = m * W / D;
    const bool placement1 = placement == 1;
    // Placement 0 is mirrored when reverse is set, placement 1 when it is not, and other
    // placements never.
    const bool mirrored = (placement == 0 || placement1) && (reverse != placement1);
    auto at = [&](double v) { return x1 + (v - s0) * W / D; };
    auto pos = [&](double v) { return mirrored ? x2 - (v - s0) * W / D : at(v); };
    // Settled before the loops below, which lengthen unit.
    const bool us = unit == Tr("us");
    const int width = unit == QStringLiteral("us") ? 4 : unit.isEmpty() ? 1 : 3;

    for (long i = 0; i < D / M - 1.0 && i < kMaxTicks; ++i) {
        const double v = t0 + i * M;
        const double x = pos(v);
        const int xi = Trunc(x);
        const QString label = QStringLiteral("%1").arg(v, width, 'f', 0);
        if (placement == 0) {
            painter.drawLine(xi, Trunc(y2 - H / 3.0), xi, y2);
            // A label that would run into the R pixels kept for the unit is left out, though its
            // tick stays; an empty unit reserves nothing.
            const bool fails = x2 - R < Trunc(cw * (label.size() + 2) + at(v) - 4.0 * Pm / 3.0) && !unit.isEmpty();
            if (!noLabels && !fails)
                painter.drawText(QPoint(reverse ? Trunc(x - H / 15.0 - 6) : Trunc(x - 5), Trunc(y1 + H / 2.0)), label);
        } else if (placement1) {
            painter.drawLine(xi, Trunc(y2 - 2.0 * H / 3.0), xi, y1);
            const double xt = reverse ? pos(v) : x;   // the fit test uses the mirrored place
            const double xm = reverse ? x2 - (v - s0) * W / D : x;
            const bool fails = Trunc(xm - H / 15.0) < R + x1 && !unit.isEmpty();
            if (!noLabels && !fails)
                painter.drawText(QPoint(reverse ? Trunc(xt + 35) : Trunc(x - H / 15.0 - 30), y2 - fh), label);
        } else {
            painter.drawLine(xi, y1, xi, Trunc(y2 - 2.0 * H / 3.0));
            const double xp = x - 1.5 * Pm;
            if (!noLabels && Trunc(cw * (label.size() + 2) + xp) <= x2 - R)
                painter.drawText(QPoint(Trunc(xp - 10), y2 - fh), label);
        }
    }
    // The unit text is drawn in the loop below, so ticks packed this closely drop it as well.
    if (!(Pm > 2.0))
        return;
    for (long j = 0; j <= D / m && j < kMaxTicks; ++j) {
        const double v = m0 + j * m;
        const double x = pos(v);
        const int xi = Trunc(x);
        if (placement == 0) {
            if (reverse && j != 0 && j % minorDivisions == 0)
                continue;
            painter.drawLine(xi, Trunc(y2 - H / 6.0), xi, y2);
            // A span of exactly 100 gives M = 100 and no labelled tick above, so the short ticks
            // carry their own values.
            if (D / M <= 1.0 && j > 0)
                painter.drawText(QPoint(reverse ? Trunc(x + H / 20.0 - 6) : Trunc(x - Pm / 3.0 - 10),
                                        Trunc(y1 - 10 + H / 2.0)),
                                 QStringLiteral("%1").arg(v, 2, 'f', 1));
            if (!us)
                painter.drawText(QPoint(reverse ? Trunc(x2 - PM / 4.0) : Trunc(x1 - Pm / 4.0 + 5), Trunc(y1 + H / 2.0)),
                                 QStringLiteral("%1").arg(s0, 2, 'f', 0));
            unit += QStringLiteral("  ");
            painter.drawText(QPoint(reverse ? Trunc(x1 - PM / 16.0 + 25) : Trunc(x2 - PM / 4.0 - 10), Trunc(y1 + H / 2.0)),
                             unit);
        } else if (placement1) {
            painter.drawLine(xi, Trunc(y1 + H / 6.0), xi, y1);
            const bool labelled = (D / M <= 1.0 || noLabels) && double(j) != D / m;
            if (labelled) {
                if (reverse)
                    painter.drawText(QPoint(Trunc(x - Pm / 3.0 + 35), y2 - fh), QStringLiteral("%1").arg(s0, 2, 'f', 0));
                else
                    painter.drawText(QPoint(Trunc(x + H / 20.0 - 30), y2 - fh), QStringLiteral("%1").arg(v, 3, 'f', 0));
                unit += QStringLiteral("  ");
                painter.drawText(QPoint(reverse ? Trunc(x2 - PM / 4.0 + 30) : Trunc(x1 - PM / 16.0 + 25), y2 - fh), unit);
            }
        } else {
            painter.drawLine(xi, y1, xi, Trunc(y1 + H / 6.0));
            painter.drawText(QPoint(x2 - 10 - R, y2 - fh), unit);
        }
    }
}

bool DrawSegWaveToPNG(const CCtrlInfo &info, CSampleDataList *const lists[5], int k, QByteArray &out,
                      const QString &fileName)
{
    // Fails before out is touched. The name is only tested for its ending; nothing is written
    // under it, and mixed case such as .Png is refused.
    if (k < 0 || k > 4 || !gCtrlInfo.ctrlProInfo[k].bUse
        || !(fileName.endsWith(QStringLiteral(".png")) || fileName.endsWith(QStringLiteral(".PNG")))) {
        UP_TRACE() << "UploadThread   DrawSegWaveToPNG-----false";
        return false;
    }
    InstallFontSubstitutions();
    const Geometry g = GeometryOf(info.m_fHoleDepth, info.m_iStep);
    // Drawn in full colour depth, then reduced to one bit: the picture is black on white whatever the
    // theme (a black ground would hide the black traces).
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The painter must end with this block, before the picture is converted.
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter.setBrush(Qt::white);
        painter.drawRect(kOuter);
        painter.setFont(PictureFont(13, false));
        painter.drawRect(kPlot);
        const CtrlProInfo &s = gCtrlInfo.ctrlProInfo[k];
        // A delay of 10 with 1024 samples at 0.5 ends at 522. Traces spread the list's own
        // SampleLen over the width, so the scale fits them only when both lengths agree.
        const float endValue = s.delay + float(info.m_iWaveLen) * info.m_fInterval;
        QString unit = Tr("us");
        DrawScale(painter, kUpperScale, 0, s.delay, endValue, unit, false, 5, false);
        // Set afresh because DrawScale appends spaces to the unit it was given.
        unit = Tr("us");
        DrawScale(painter, kLowerScale, 10, s.delay, endValue, unit, false, 5, false);
        DrawSegWaves(painter, kPlot, info, lists, k, g.A, g.p);
        // The scale runs from the centre of one end row to the centre of the other, which is N - 1
        // pitches. With N = 101, top is 94 and height 950.
        const int top = 90 + int(g.p / 2.0f);
        const int height = int(960.0f - g.p);
        DrawDepthScale(painter, QRect(8, top, 44 - 8 + 1, std::max(height, 1)), info, lists, info.m_fHoleDepth, 0.0f);
        painter.setFont(PictureFont(20, true));
        const QFontMetrics fm(painter.font());
        const QString title = s.name + Tr("剖面");
        painter.drawText(QPoint((512 - fm.horizontalAdvance(title)) / 2, 5 * fm.height() / 4), title);
    }
    // Thresholding turns each pixel plainly black or white, so smoothed text edges do not become
    // dot patterns.
    const QImage mono = picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    out.clear();
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    mono.save(&buffer, "PNG");
    return true;
}

} // namespace SegWavePicture

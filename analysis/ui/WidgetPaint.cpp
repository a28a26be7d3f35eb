// Painting of the analysis window: ground and bands, the panes (their own painters), then the
// operator's strokes, the cross cursor with its read-out, the side tabs, the file information box
// and, once the hole is analysed, the hole-centre lines. A paint only copies pictures and draws
// lines and text; the pictures are built when what they show changes. The ground with the profile
// pictures, and that with the wave views over it, are kept as pictures a paint copies; each is
// drawn again only when something it shows has changed.
#include "analysis/AnaLayout.h"
#include "analysis/AnaParam.h"
#include "analysis/StateBytes.h"
#include "analysis/TraceAllocator.h"
#include "analysis/ui/Widget.h"
#include "core/Numeric.h"

#include <QCoreApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

QString trO(const char *s) { return QCoreApplication::translate("QObject", s); }

QPen solidPen(const QColor &c, int width = 1) { return QPen(QBrush(c), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin); }

void filledRect(QPainter &p, const QRect &r, const QColor &line, const QColor &fill)
{
    p.setPen(solidPen(line));
    p.setBrush(fill);
    p.drawRect(r);
}

QFont pixelFont(int px, bool bold)
{
    QFont f;
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;

// The pixel format of a picture that, copied onto the painter's target at a whole-pixel offset,
// leaves exactly the pixels drawing its content there would have left (the content being opaque):
// the target's own format where it is known; Invalid otherwise.
QImage::Format copyExactFormat(QPainter &p)
{
    QPaintEngine *engine = p.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || engine->type() != QPaintEngine::Raster || device->devicePixelRatio() != 1.0)
        return QImage::Format_Invalid;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::trunc(t.dx()) || t.dy() != std::trunc(t.dy()))
        return QImage::Format_Invalid;
    QImage::Format format = QImage::Format_Invalid;
    if (device->devType() == QInternal::Image) {
        format = static_cast<const QImage *>(device)->format();
    } else if (device->devType() == QInternal::Pixmap) {
        const auto *pixmap = static_cast<const QPixmap *>(device);
        if (pixmap->depth() == 32)
            format = pixmap->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    }
    // Opaque pixels copy as they are onto a target without alpha or with premultiplied alpha.
    if (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32
        || format == QImage::Format_RGB16 || format == QImage::Format_RGB888)
        return format;
    return QImage::Format_Invalid;
}

} // namespace

namespace SpareLayers {
namespace {
// The kept pictures of the last window closed, for the next window's first paint: two pictures of
// the screen's size that need not be mapped in and faulted page by page again. Painting happens on
// the GUI thread only.
std::vector<QImage> &spares()
{
    static std::vector<QImage> kept;
    return kept;
}
constexpr size_t kKept = 2;
} // namespace

QImage take(const QSize &size, QImage::Format format)
{
    for (QImage &p : spares())
        if (!p.isNull() && p.size() == size && p.format() == format && p.isDetached())
            return std::exchange(p, QImage());
    return QImage();
}

void keep(QImage &&picture)
{
    std::vector<QImage> &kept = spares();
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const QImage &p) { return p.isNull(); }), kept.end());
    if (picture.isNull())
        return;
    if (kept.size() >= kKept)
        kept.erase(kept.begin());
    kept.push_back(std::move(picture));
}
} // namespace SpareLayers

void Widget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool wavesDrawn = DrawKeptLayers(p);
    CHoleDataFile &f = m_HoleFile;
    const bool loaded = f.m_nLoaded == 1;
    if (loaded && !f.m_pPanes.empty()) {
        for (CChannelPane &pane : f.m_pPanes)
            if (pane.m_bShow && pane.m_bShowProfile && !pane.m_bProfileImage)
                pane.DrawProfWave(&p, m_nFirstTrace);
        if (!wavesDrawn)
            DrawWaves(p);
    }
    if (!m_listPoints.isEmpty())
        DrawStrokes(p);
    if (gAnaParam.m_nShowMode != 1 && loaded && gAnaParam.m_bCrossLine)
        DrawCrossCursor(p);
    DrawSideTabs(p);
    if (gAnaParam.m_nShowInfo == 1)
        DrawInfoBox(p);
    if (gAnaParam.m_bAnalysed == 1 && loaded && gAnaParam.m_bKBX_Line)
        DrawCentreLines(p);
    if (std::exchange(m_bGiveHeapBackAfterPaint, false))
        QTimer::singleShot(0, this, [] { TracePages::giveFreeHeapBack(); });
}

void Widget::DrawGround(QPainter &p)
{
    DrawBackground(p);
    CHoleDataFile &f = m_HoleFile;
    if (f.m_nLoaded == 1)
        for (CChannelPane &pane : f.m_pPanes)
            if (pane.m_bShow && pane.m_bShowProfile && pane.m_bProfileImage)
                pane.DrawProfImage(&p);
}

void Widget::DrawWaves(QPainter &p, bool withAxes)
{
    for (CChannelPane &pane : m_HoleFile.m_pPanes)
        if (pane.m_bShow && pane.m_bShowWave)
            pane.DrawWave(&p, withAxes);
}

QRegion Widget::WavesArea(WaveRows rows) const
{
    QRegion area;
    for (const CChannelPane &pane : m_HoleFile.m_pPanes) {
        if (!(pane.m_bShow && pane.m_bShowWave))
            continue;
        const PaneRect &r = pane.m_rcWave;
        // The axis ticks reach 31 rows above the view (to the row above its frame) and its numbers
        // stand over them; the frame takes a row beyond each edge.
        const int axisTop = r.top - 40, viewTop = r.top - 1, bottom = std::max(r.bottom, r.top - 1 + r.height) + 3;
        const int top = rows == WaveRows::Views ? viewTop : axisTop;
        const int last = rows == WaveRows::Axes ? viewTop - 1 : bottom;
        area |= QRect(0, top, width(), std::max(last - top + 1, 0));
    }
    return area;
}

QByteArray Widget::WaveAxesValues(const QPainter &p) const
{
    QByteArray v;
    StateBytes::Put(v, size());
    StateBytes::Put(v, int(p.renderHints()));
    for (const CChannelPane &pane : m_HoleFile.m_pPanes) {
        const bool shown = pane.m_bShow && pane.m_bShowWave;
        StateBytes::Put(v, shown);
        if (shown)
            pane.PutWaveAxisValues(v);
    }
    return v;
}

QRegion Widget::WavesFilled() const
{
    QRegion filled;
    for (const CChannelPane &pane : m_HoleFile.m_pPanes) {
        if (!(pane.m_bShow && pane.m_bShowWave))
            continue;
        // The view's frame is an opaque rectangle with a one-pixel outline on the rows and columns
        // beside the view: what lies inside it, a pixel in from the outline, is painted over whole.
        const PaneRect &r = pane.m_rcWave;
        filled |= QRect(QPoint(r.left + 1, r.top + 1), QPoint(r.left - 3 + r.width, r.top - 3 + r.height));
    }
    return filled;
}

bool Widget::GroundUnchanged(QImage::Format format)
{
    const CAnaParam &a = gAnaParam;
    const CHoleDataFile &f = m_HoleFile;
    QByteArray v;
    StateBytes::Put(v, format);
    StateBytes::Put(v, size());
    StateBytes::Put(v, layoutDirection());
    for (const int word : {a.nPixWidthScreen, a.nPixHeightScreen, a.nPixLeft, a.nPixRight, a.nPixTop, a.nPixBottom,
                           a.nPixHeightGap, a.m_nDarkTheme, f.m_nLoaded})
        StateBytes::Put(v, word);
    StateBytes::Put(v, QFont().key());
    if (f.m_nLoaded != 1) {
        StateBytes::Put(v, a.m_fontLarge.key());
        StateBytes::Put(v, m_strInfo);
    }
    bool same = true;
    m_groundPanes.resize(f.m_pPanes.size());
    for (size_t i = 0; f.m_nLoaded == 1 && i < f.m_pPanes.size(); ++i) {
        const CChannelPane &pane = f.m_pPanes[i];
        if (pane.m_bShow && pane.m_bShowProfile && pane.m_bProfileImage) {
            StateBytes::Put(v, i);
            // Every kept state is brought up to date, also after a first difference.
            same = pane.ProfImageUnchanged(m_groundPanes[i]) && same;
        }
    }
    same = same && v == m_groundValues;
    m_groundValues = v;
    return same;
}

bool Widget::WavesUnchanged()
{
    CHoleDataFile &f = m_HoleFile;
    bool same = true;
    m_wavePanes.resize(f.m_pPanes.size());
    for (size_t i = 0; i < f.m_pPanes.size(); ++i) {
        CChannelPane &pane = f.m_pPanes[i];
        const bool shown = pane.m_bShow && pane.m_bShowWave;
        if (!shown && m_wavePanes[i].values.isEmpty())
            continue;
        if (!shown) {
            m_wavePanes[i] = CChannelPane::PaintInputs();
            same = false;
        } else {
            same = pane.WaveUnchanged(m_wavePanes[i]) && same;
        }
    }
    return same;
}

bool Widget::DrawLayer(QPainter &target, const QSize &size, QImage::Format format, const KeptLayer *below,
                       KeptLayer &layer, const std::function<void(QPainter &)> &draw, const QRegion *area,
                       const QRegion &before, const QRegion &filled)
{
    // The picture holds the one below outside its last drawing: only the areas of that drawing
    // and of this one need the picture below again.
    const bool inPart = area && below && layer.valid && layer.picture.size() == size && layer.picture.format() == format;
    layer.valid = false;
    if (layer.picture.size() != size || layer.picture.format() != format) {
        layer.picture = SpareLayers::take(size, format);
        if (layer.picture.isNull())
            layer.picture = QImage(size, format);
    }
    if (layer.picture.isNull())
        return false;
    QPainter g(&layer.picture);
    g.setRenderHints(target.renderHints());
    g.setLayoutDirection(target.layoutDirection());
    if (below) {
        g.setCompositionMode(QPainter::CompositionMode_Source);
        if (inPart) {
            // Where the drawing paints over every pixel (aliased, within its clip) the picture
            // below is not needed. The rest is copied rectangle by rectangle: a clip of many
            // rectangles would take the copy off its plain path.
            const QRegion copied = target.testRenderHint(QPainter::Antialiasing) ? *area | before
                                                                                 : (*area | before) - (filled & *area);
            for (const QRect &r : copied)
                g.drawImage(r.topLeft(), below->picture, r);
        } else {
            g.drawImage(0, 0, below->picture);
        }
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (inPart)
            g.setClipRegion(*area);
        g.setPen(below->pen);
        g.setBrush(below->brush);
        g.setFont(below->font);
    } else {
        g.setPen(target.pen());
        g.setBrush(target.brush());
    }
    draw(g);
    layer.pen = g.pen();
    layer.brush = g.brush();
    layer.font = g.font();
    layer.valid = true;
    return true;
}

void Widget::CopyLayer(QPainter &p, const KeptLayer &layer)
{
    p.drawImage(0, 0, layer.picture);
    // The painters after it find the painter as the drawing would have left it.
    p.setPen(layer.pen);
    p.setBrush(layer.brush);
    p.setFont(layer.font);
}

bool Widget::DrawKeptLayers(QPainter &p)
{
    const CAnaParam &a = gAnaParam;
    // A kept picture must be the pixels this paint would draw: drawn with the fonts the widget
    // gives (a picture's painter takes the application's), over the whole widget, in the target's
    // pixel format, copied without scaling.
    QImage::Format format = QImage::Format_Invalid;
    if (m_bKeepLayers && font() == QFont() && a.nPixWidthScreen >= width() && a.nPixHeightScreen >= height())
        format = copyExactFormat(p);
    if (format == QImage::Format_Invalid) {
        DrawGround(p);
        return false;
    }
    if (!GroundUnchanged(format) || !m_ground.valid) {
        m_groundAndWaves.valid = false;
        if (!DrawLayer(p, size(), format, nullptr, m_ground, [this](QPainter &g) { DrawGround(g); })) {
            DrawGround(p);
            return false;
        }
    }
    // The wave views go into a kept picture only when they come right after the profile pictures:
    // a profile of traces is drawn between them and may reach into a view.
    bool waves = m_HoleFile.m_nLoaded == 1;
    for (const CChannelPane &pane : m_HoleFile.m_pPanes)
        if (pane.m_bShow && pane.m_bShowProfile && !pane.m_bProfileImage)
            waves = false;
    if (!waves) {
        m_groundAndWaves.valid = false;
        CopyLayer(p, m_ground);
        return false;
    }
    if (!WavesUnchanged() || !m_groundAndWaves.valid) {
        const QRegion area = WavesArea(WaveRows::Both);
        // The time axes lie in rows of their own above the views: where no view reaches into them
        // and they are drawn as before over the same ground, the kept picture's axes stay as they
        // are and only the views' rows are drawn again.
        const QByteArray axes = WaveAxesValues(p);
        const QRegion views = WavesArea(WaveRows::Views);
        bool axesKept = m_groundAndWaves.valid && m_groundAndWaves.picture.format() == format && axes == m_wavesAxes
                        && area == m_wavesArea && !WavesArea(WaveRows::Axes).intersects(views);
        for (const CChannelPane &pane : m_HoleFile.m_pPanes)
            axesKept = axesKept && (!(pane.m_bShow && pane.m_bShowWave) || pane.WaveBelowAxis());
        m_wavesAxes.clear();
        const bool drawn = DrawLayer(
            p, size(), format, &m_ground, m_groundAndWaves, [this, axesKept](QPainter &g) { DrawWaves(g, !axesKept); },
            axesKept ? &views : &area, axesKept ? QRegion() : m_wavesArea, WavesFilled());
        if (!drawn) {
            CopyLayer(p, m_ground);
            return false;
        }
        m_wavesArea = area;
        m_wavesAxes = axes;
    }
    CopyLayer(p, m_groundAndWaves);
    return true;
}

void Widget::DrawBackground(QPainter &p)
{
    const CAnaParam &a = gAnaParam;
    const bool dark = a.m_nDarkTheme != 0;
    const int W = a.nPixWidthScreen, H = a.nPixHeightScreen, L = a.nPixLeft, R = a.nPixRight, T = a.nPixTop,
              B = a.nPixBottom, G = a.nPixHeightGap;
    filledRect(p, QRect(QPoint(0, 0), QPoint(W - 2, H - 2)), dark ? QColor(36, 70, 107) : QColor(191, 223, 253),
               dark ? QColor(36, 70, 107) : QColor(181, 223, 253));
    const QColor band = dark ? QColor(17, 21, 31) : QColor(Qt::white);
    filledRect(p, QRect(QPoint(L, H - B - G), QPoint(W - 2 - R, H - 1)), band, band);
    filledRect(p, QRect(QPoint(L, H - B - G), QPoint(W - 2 - R, H - B - 1)), QColor(35, 146, 248), QColor(35, 146, 248));
    if (m_HoleFile.m_nLoaded != 1) {
        const QRect area(QPoint(L, T), QPoint(W - 1 - R, H - 1 - B));
        filledRect(p, area, QColor(148, 201, 226), QColor(148, 201, 226));
        p.setPen(solidPen(Qt::black));
        p.setFont(a.m_fontLarge);
        p.drawText(area, Qt::AlignCenter | kTextFlags, m_strInfo);
    }
}

void Widget::DrawStrokes(QPainter &p)
{
    p.setPen(solidPen(QColor(255, 0, 0), 2));
    p.setBrush(Qt::NoBrush);
    qsizetype start = 0;
    for (const int n : std::as_const(m_listStrokeLen)) {
        if (n <= 0)
            continue;
        if (start + n > m_listPoints.size())
            break;
        if (n == 1) {
            p.drawPoint(m_listPoints.at(start));
        } else {
            QPolygon line(n);
            for (int k = 0; k < n; ++k)
                line.setPoint(k, m_listPoints.at(start + k));
            p.drawPolyline(line);
        }
        start += n;
    }
}

void Widget::DrawCrossCursor(QPainter &p)
{
    CHoleDataFile &f = m_HoleFile;
    if (f.m_nLoaded != 1 || f.m_pPanes.empty())
        return;
    // The X pane's rows and depths (every pane has the same rows; a file without X uses its first).
    const CChannelPane *x = f.PaneOfChannel(0) ? f.PaneOfChannel(0) : &f.m_pPanes.front();
    const CAnaParam &a = gAnaParam;
    p.setFont(pixelFont(14, true));
    const int y = m_nPressY;
    if (y < x->m_rcProf.top || y > x->m_rcProf.bottom)
        return;
    const int left = a.nPixLeft, right = a.nPixWidthScreen - 1 - a.nPixRight;
    p.setPen(solidPen(QColor(255, 0, 0)));
    if (a.m_nProfForm == 0)
        p.drawLine(left, y, right, y);
    const int k = f.m_nCurTrace;
    if (a.m_bAnalysed != 1 || k < 0 || k >= f.m_nTraceCount || size_t(k) >= x->m_pDepth.size()
        || size_t(k) >= f.m_pDiameter.size())
        return;
    const QString text = trO("深度：") + QString::number(double(x->m_pDepth[size_t(k)]), 'f', 2) + QStringLiteral(" m ")
                         + trO("孔径：") + QString::number(double(f.m_pDiameter[size_t(k)]), 'f', 1) + QStringLiteral(" mm");
    const QFontMetrics fm(p.font());
    const int tw = fm.horizontalAdvance(text);
    const int x0 = (left + right) / 2 - tw / 2;
    const QRect box(QPoint(x0, y), QPoint(x0 + tw + 9, y + fm.height() + 9));
    filledRect(p, box, QColor(0, 0, 255, 200), QColor(0, 0, 255, 200));
    p.setPen(solidPen(Qt::white));
    p.drawText(box, Qt::AlignCenter | kTextFlags, text);
}

void Widget::DrawSideTabs(QPainter &p)
{
    if (m_HoleFile.m_nLoaded != 1)
        return;
    const CAnaParam &a = gAnaParam;
    const int W = a.nPixWidthScreen, L = a.nPixLeft, R = a.nPixRight, T = a.nPixTop, V = a.nPixHeightWave,
              P = a.nPixHeightProf, G = a.nPixHeightGap;
    p.setFont(pixelFont(16, false));
    const QString depth = trO("深度") + QString::number(double(m_HoleFile.m_fHoleDepth), 'g', 6) + trO("米");
    const QString info = QStringLiteral("<\n") + trO("文件基本参数");
    const QColor tab(71, 163, 248);
    const auto drawTab = [&](const QRect &ground, const QRect &textRect, const QString &text) {
        filledRect(p, ground, tab, tab);
        p.setPen(solidPen(Qt::white));
        p.drawText(textRect, Qt::AlignCenter | kTextFlags, text);
    };
    // The depth in a tab one character wide: stacked or turned, never broken inside a word.
    const auto drawDepthTab = [&](const QRect &ground, const QRect &textRect) {
        filledRect(p, ground, tab, tab);
        p.setPen(solidPen(Qt::white));
        const QStringList lines = AnaLayout::UprightLines(depth, p.fontMetrics(), textRect.size());
        if (!lines.isEmpty()) {
            p.drawText(textRect, Qt::AlignCenter, lines.join(QLatin1Char('\n')));
            return;
        }
        p.save();
        p.translate(textRect.center());
        p.rotate(-90);
        const QRect along(-textRect.height() / 2, -textRect.width() / 2, textRect.height(), textRect.width());
        p.drawText(along, Qt::AlignCenter, depth);
        p.restore();
    };
    if (a.m_nShowMode == 0 || a.m_nShowMode == 1) {
        drawDepthTab(QRect(QPoint(0, T), QPoint(L - 1, T + 2 * V - 1)), QRect(QPoint(1, T + 2), QPoint(L - 2, T + 2 * V - 1)));
        drawTab(QRect(QPoint(W - 1 - R, T), QPoint(W - 2, T + 2 * V - 1)),
                QRect(QPoint(W - 1 - R, T), QPoint(W - 4, T + 2 * V - 3)), info);
    } else if (a.m_nShowMode == 2) {
        drawDepthTab(QRect(QPoint(W + 1 - R, T), QPoint(W - 1, T + P + G - 1)),
                     QRect(QPoint(W + 2 - R, T + 1), QPoint(W - 1, T + P + G - 2)));
    }
}

void Widget::DrawInfoBox(QPainter &p)
{
    const CAnaParam &a = gAnaParam;
    const bool dark = a.m_nDarkTheme != 0;
    const int W = a.nPixWidthScreen, R = a.nPixRight, T = a.nPixTop, V = a.nPixHeightWave, C = a.nPixWidthProf;
    p.setFont(pixelFont(10, true));
    const int x0 = W - R - C;
    const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
    filledRect(p, QRect(QPoint(x0, T), QPoint(W - R - 2, T + 2 * V - 2)), ink, dark ? QColor(51, 58, 77) : QColor(236, 238, 242));
    const int h = (C - 1) / 2;
    const QString sep = QStringLiteral("\n\n");
    const QString labels = trO("工程名称") + sep + trO("文件名") + sep + trO("孔号") + sep + trO("孔深")
                           + QStringLiteral("(m)\n\n") + trO("孔径") + QStringLiteral("(mm)");
    const CHoleDataFile &f = m_HoleFile;
    const QString values = f.m_strProjectName + sep + f.m_strFileName + sep + f.m_strHoleNo + sep
                           + QString::number(double(f.m_fHoleDepth), 'g', 6) + sep + QString::number(f.m_nHoleDiameter);
    p.setPen(solidPen(ink));
    p.drawText(QRect(QPoint(x0 + 10, T), QPoint(x0 + 9 + h, T + 2 * V - 2)), Qt::AlignLeft | Qt::AlignVCenter | kTextFlags, labels);
    p.drawText(QRect(QPoint(x0 + h - 14, T), QPoint(x0 + 2 * h - 15, T + 2 * V - 2)),
               Qt::AlignLeft | Qt::AlignVCenter | kTextFlags, values);
}

void Widget::DrawCentreLines(QPainter &p)
{
    CHoleDataFile &f = m_HoleFile;
    p.setPen(solidPen(QColor(128, 0, 128), 3));
    const int sel = gAnaParam.m_nChannelSel;
    const bool alongX = sel == 0 || sel == 4 || sel == 1;
    const bool alongY = sel == 0 || sel == 4 || sel == 2 || sel == 3;
    const int N = f.m_nTraceCount;
    const double D = f.m_nHoleDiameter, Z = f.m_fHoleDepth;
    if (N <= 1 || !(D > 0.0) || !(Z > 0.0))
        return;
    const auto draw = [&](int code, const std::vector<float> &offset) {
        const CChannelPane *pane = f.PaneOfChannel(code);
        if (!pane || offset.size() < size_t(N) || pane->m_pDepth.size() < size_t(N))
            return;
        const PaneRect &r = pane->m_rcProf;
        QPolygon line(N);
        for (int j = 0; j < N; ++j)
            line.setPoint(j, TruncToInt(r.left + double(offset[size_t(j)]) / D * r.width),
                          r.top + TruncToInt(double(pane->m_pDepth[size_t(j)]) / Z * r.height));
        p.drawPolyline(line);
    };
    if (alongX)
        draw(1, f.m_pCentreX);
    if (alongY)
        draw(3, f.m_pCentreY);
}

/*
 * Saves repeated drawing of a rectangle by keeping its pixels from before and after the drawing.
 * The caller asks putBack first; on true the finished pixels are already in place. On false it
 * draws as usual and then calls keep with the same painter, which stores the result for next time.
 * The copy is used only while the painter state, the key, the place and the pixels underneath are
 * unchanged.
 */
#include "core/KeptPixels.h"

#include <QPaintEngine>
#include <QRegion>
#include <QTransform>

#include <cmath>
#include <cstring>

namespace {
// Whether the image's pixels in `rect` are those of `kept` (an image of that rectangle's size).
bool sameRows(const QImage &img, const QImage &kept, const QRect &rect)
{
    // Only the pixel bytes of the rectangle count: the two images have different line lengths and
    // may have padding at the line ends.
    const size_t bytes = size_t(rect.width()) * size_t(img.depth() / 8);
    const size_t left = size_t(rect.x()) * size_t(img.depth() / 8);
    for (int y = 0; y < rect.height(); ++y)
        if (std::memcmp(img.constScanLine(rect.y() + y) + left, kept.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

// The kept image must have the format of the target, which putBack checks first.
void putRows(QImage &img, const QImage &kept, const QRect &rect)
{
    const size_t bytes = size_t(rect.width()) * size_t(img.depth() / 8);
    const size_t left = size_t(rect.x()) * size_t(img.depth() / 8);
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(img.scanLine(rect.y() + y) + left, kept.constScanLine(y), bytes);
}
} // namespace

// Gives the image under the painter and the area in its pixels, or null when direct copying could
// differ from painting.
QImage *KeptPixels::device(QPainter &p, const QRect &area, QRect *rect)
{
    QPaintEngine *engine = p.paintEngine();
    if (area.isEmpty() || !engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    auto *img = static_cast<QImage *>(engine->paintDevice());
    // Pixels written beside the painter must land in the very buffer it paints: never a shared one.
    if (img->isNull() || img->depth() < 8 || img->depth() % 8 != 0 || img->devicePixelRatio() != 1.0
        || !img->isDetached())
        return nullptr;
    const QTransform d = p.deviceTransform();
    // Only a shift by whole pixels lets the area map exactly: a shift of (10, 20) moves a corner
    // at (0, 0) to (10, 20), while 10.5 would fall between pixels.
    if (d.type() > QTransform::TxTranslate || d.dx() != std::floor(d.dx()) || d.dy() != std::floor(d.dy()))
        return nullptr;
    const QPoint shift(int(d.dx()), int(d.dy()));
    const QRect r = area.translated(shift) & img->rect();
    if (r.isEmpty())
        return nullptr;
    // Pixels the painter would leave alone must not be written: the rectangle lies in every clip.
    const QRegion system = engine->systemClip();
    if (!system.isEmpty() && !(QRegion(r) - system).isEmpty())
        return nullptr;
    // The painter's clip is in its own coordinates, so it is shifted like the area before the
    // comparison.
    if (p.hasClipping() && !(QRegion(r) - p.clipRegion().translated(shift)).isEmpty())
        return nullptr;
    *rect = r;
    return img;
}

// The key must stand for everything the drawing depends on apart from the painter state compared
// here.
bool KeptPixels::putBack(QPainter &p, const QRect &area, const QByteArray &key)
{
    // Forgets a drawing that was begun but never kept.
    m_pending = nullptr;
    QRect rect;
    QImage *img = device(p, area, &rect);
    if (!img) {
        clear();
        return false;
    }
    // The background counts only in opaque mode, since transparent mode does not paint it.
    const bool sameState = p.pen() == m_pen && p.brush() == m_brush && p.font() == m_font
                           && p.backgroundMode() == m_backgroundMode
                           && (m_backgroundMode == Qt::TransparentMode || p.background() == m_background)
                           && p.compositionMode() == m_mode && p.renderHints() == m_hints && p.opacity() == m_opacity;
    // The pixels underneath are compared last, after the cheaper tests. They matter because
    // drawing may blend with them or leave some untouched.
    if (!m_after.isNull() && sameState && rect == m_rect && img->format() == m_format && key == m_key
        && sameRows(*img, m_before, rect)) {
        putRows(*img, m_after, rect);
        return true;
    }
    clear();
    // Must be taken before the caller draws. If the copy fails, nothing is pending and the next
    // keep just clears.
    m_before = img->copy(rect);
    if (m_before.size() != rect.size())
        return false;
    m_rect = rect;
    m_format = img->format();
    m_key = key;
    m_pen = p.pen();
    m_font = p.font();
    m_brush = p.brush();
    m_background = p.background();
    m_backgroundMode = p.backgroundMode();
    m_mode = p.compositionMode();
    m_hints = p.renderHints();
    m_opacity = p.opacity();
    // Set last, so keep accepts a drawing only after its whole starting state is recorded.
    m_pending = img;
    return false;
}

void KeptPixels::keep(QPainter &p)
{
    const QPaintEngine *engine = p.paintEngine();
    const QImage *img = m_pending;
    m_pending = nullptr;
    // The remembered pointer is only compared until it proves to be the painter's current device,
    // so an image that has since gone is not touched.
    if (!img || !engine || engine->paintDevice() != static_cast<const QPaintDevice *>(img)) {
        clear();
        return;
    }
    m_after = img->copy(m_rect);
    if (m_after.size() != m_rect.size())
        clear();
}

void KeptPixels::clear()
{
    *this = KeptPixels();
}

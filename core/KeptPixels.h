#pragma once
// What a drawing that is repeated frame after frame (a read-out, a badge) did to the pixels under
// it, kept so that the same drawing over the same pixels puts those pixels back instead of drawing
// again. It holds a copy of the device's pixels in the drawing's rectangle from before and after
// the drawing, and the painter's state that decides them (pen, brush, font, background,
// composition, opacity, hints). It applies only where a painter draws on an image of its own (a
// window's backing store or a picture) at whole pixels and the rectangle lies inside every clip;
// elsewhere the caller always draws. The caller says by `key` what else the drawing depends on.
#include <QBrush>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>

class KeptPixels
{
public:
    // Before the drawing of `area` (the painter's coordinates; all the drawing may touch): true
    // when the pixels it made last time were put back, and the drawing is to be left out. False:
    // draw, then call keep().
    bool putBack(QPainter &p, const QRect &area, const QByteArray &key);
    // After a drawing that putBack() did not spare: keeps what it made.
    void keep(QPainter &p);
    void clear();

private:
    // The image the painter draws on and `area` in its pixels, when pixels can be kept there.
    static QImage *device(QPainter &p, const QRect &area, QRect *rect);

    QRect m_rect;   // in the device's pixels
    QImage::Format m_format = QImage::Format_Invalid;
    QImage m_before, m_after;
    QByteArray m_key;
    QPen m_pen;
    QFont m_font;
    QBrush m_brush, m_background;
    Qt::BGMode m_backgroundMode = Qt::TransparentMode;
    QPainter::CompositionMode m_mode = QPainter::CompositionMode_SourceOver;
    QPainter::RenderHints m_hints;
    qreal m_opacity = 1;
    // Between a putBack() that did not spare the drawing and keep(): the image drawn on (the
    // pixels before are taken, those after are to be).
    const QImage *m_pending = nullptr;
};

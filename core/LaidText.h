#pragma once
// A text the view draws on every frame in the same box: laid out once, then drawn line by line as
// the painter's own boxed text draws it (the same lines at the same places, so the same pixels).
// The last few texts of the box are kept (a read-out moving between two values is laid out twice,
// not on every frame); another box, flags, font or direction lays the text out again. Flags other
// than plain alignment (wrapping, mnemonics, right or justified alignment) are left to the painter.
// A text drawn at a point (its baseline's left end) is kept the same way, with its advance; on the
// GUI thread the line is laid out once for every text of the same words, font and direction (the
// same heads and units stand in every pane and every window).
// A boxed text also keeps the pixels it made (KeptPixels): drawn again over the same pixels with
// the same pen, it puts them back, so a read-out that stands over a ground that stands costs two
// copies, not its glyphs.
#include "core/KeptPixels.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <QVector>

#include <deque>
#include <memory>

class QPainter;

class LaidText
{
public:
    void draw(QPainter &p, const QRect &box, int flags, const QString &text);
    // The painter's text at a point: one line from `baseline`'s left end. Returns the text's
    // advance as the font's metrics give it (where a text after it starts).
    int drawAt(QPainter &p, const QPoint &baseline, const QString &text);
    // Whether the last draw came from a kept layout (false: the painter drew it).
    bool fromLayout() const { return m_fromLayout; }
    // Whether the last draw put back the pixels it had made before (no glyph was drawn).
    bool fromKeptPixels() const { return m_fromPixels; }

private:
    struct Laid {
        QString text;
        QRect box;
        int flags = 0;
        bool atPoint = false;   // a line from a baseline (box is the point), not boxed text
        int advance = 0;        // of a text at a point
        QFont font;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
        bool own = false;   // drawn from the layout (else by the painter)
        bool clip = false;
        std::shared_ptr<QTextLayout> layout;   // a line's may be another text's of the same words
        qreal yOffset = 0;
        QVector<qreal> xOffsets;
        QRect ink;   // where the lines may put ink, in the painter's coordinates
        KeptPixels pixels;
    };
    static void layOut(Laid &t);
    static void layOutLine(Laid &t);
    static void layOutOwnLine(Laid &t);
    // The kept text of this key, laid out now if it is not kept; the most recent from then on.
    Laid &kept(const QPainter &p, const QRect &box, int flags, bool atPoint, const QString &text);

    std::deque<Laid> m_kept;   // the most recent first
    bool m_fromLayout = false;
    bool m_fromPixels = false;
};

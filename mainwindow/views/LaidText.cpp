#include "mainwindow/views/LaidText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

#include <cmath>

namespace {
constexpr int kAlignFlags = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
}

void LaidText::draw(QPainter &p, const QRect &box, int flags, const QString &text)
{
    const Qt::LayoutDirection direction = p.layoutDirection();
    if (!m_valid || text != m_text || box != m_box || flags != m_flags || direction != m_direction
        || p.font() != m_font) {
        m_text = text;
        m_box = box;
        m_flags = flags;
        m_font = p.font();
        m_direction = direction;
        m_valid = true;
        m_own = layOut(m_font, direction);
    }
    // A scaled painter rounds the centred block by its scale: that case stays the painter's.
    if (!m_own || p.worldTransform().type() > QTransform::TxTranslate) {
        p.drawText(box, flags, text);
        return;
    }
    if (m_clip) {
        p.save();
        p.setClipRect(QRectF(box), Qt::IntersectClip);
    }
    for (int i = 0; i < m_layout->lineCount(); ++i)
        m_layout->lineAt(i).draw(&p, QPointF(qreal(box.x()) + m_xOffsets.at(i), qreal(box.y()) + m_yOffset));
    if (m_clip)
        p.restore();
}

// The lines as the painter's boxed text places them: one line per line break, no wrapping, the
// leading between lines, the block aligned in the box (a vertical centre on a whole pixel) and
// clipped to it when it does not fit.
bool LaidText::layOut(const QFont &font, Qt::LayoutDirection direction)
{
    m_layout.reset();
    m_xOffsets.clear();
    const bool plainAlignment = (m_flags & ~kAlignFlags) == 0 && !(m_flags & (Qt::AlignRight | Qt::AlignJustify));
    if (!plainAlignment || m_text.isEmpty())
        return false;
    QString text = m_text;
    for (QChar &c : text) {
        if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('&') || c.unicode() == 0x9c)
            return false;   // mnemonics and length variants: the painter's own rules
    }
    m_layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    const QRectF r(m_box);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading, width = 0;
    m_layout->beginLayout();
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(0x01000000);
        // Each line starts on a whole pixel; the block's height is the lines' own (not rounded).
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        if (height >= r.height())
            break;
    }
    m_layout->endLayout();
    if (m_flags & Qt::AlignBottom)
        m_yOffset = r.height() - height;
    else if (m_flags & Qt::AlignVCenter)
        m_yOffset = -std::round(-(r.height() - height) / 2);
    else
        m_yOffset = 0;
    const qreal blockX = (m_flags & Qt::AlignHCenter) ? (r.width() - width) / 2 : 0;
    // A block that leaves its box is clipped to it.
    m_clip = !r.contains(QRectF(r.x() + blockX, r.y() + m_yOffset, width, height));
    for (int i = 0; i < m_layout->lineCount(); ++i)
        m_xOffsets.append((m_flags & Qt::AlignHCenter) ? (r.width() - m_layout->lineAt(i).horizontalAdvance()) / 2 : 0);
    return true;
}

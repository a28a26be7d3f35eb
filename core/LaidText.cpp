#include "core/LaidText.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

namespace {
constexpr int kAlignFlags = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
constexpr size_t kKept = 4;

// The lines laid out at a point on the GUI thread, the most recent first, for every text of the
// same words, font and direction; let go with the application (they hold its fonts).
struct SharedLine {
    QString text;
    QFont font;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    int advance = 0;
    bool own = false;
    std::shared_ptr<QTextLayout> layout;
};
constexpr size_t kSharedLines = 64;
std::deque<SharedLine> *gSharedLines = nullptr;
void letSharedLinesGo()
{
    if (gSharedLines)
        gSharedLines->clear();
}
std::deque<SharedLine> *sharedLines()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!gSharedLines) {
        gSharedLines = new std::deque<SharedLine>;
        qAddPostRoutine(letSharedLinesGo);
    }
    return gSharedLines;
}
} // namespace

LaidText::Laid &LaidText::kept(const QPainter &p, const QRect &box, int flags, bool atPoint, const QString &text)
{
    const Qt::LayoutDirection direction = p.layoutDirection();
    const QFont &font = p.font();
    auto it = std::find_if(m_kept.begin(), m_kept.end(), [&](const Laid &t) {
        return t.atPoint == atPoint && t.text == text && t.box == box && t.flags == flags && t.direction == direction
               && t.font == font;
    });
    if (it == m_kept.end()) {
        if (m_kept.size() >= kKept)
            m_kept.pop_back();
        Laid t;
        t.text = text;
        t.box = box;
        t.flags = flags;
        t.atPoint = atPoint;
        t.font = font;
        t.direction = direction;
        if (atPoint)
            layOutLine(t);
        else
            layOut(t);
        m_kept.push_front(std::move(t));
    } else if (it != m_kept.begin()) {
        std::rotate(m_kept.begin(), it, it + 1);
    }
    return m_kept.front();
}

void LaidText::draw(QPainter &p, const QRect &box, int flags, const QString &text)
{
    Laid &t = kept(p, box, flags, false, text);
    m_fromPixels = false;
    // A scaled painter rounds the centred block by its scale: that case stays the painter's.
    m_fromLayout = t.own && p.worldTransform().type() <= QTransform::TxTranslate;
    if (!m_fromLayout) {
        p.drawText(box, flags, text);
        return;
    }
    if (t.pixels.putBack(p, t.ink, QByteArray())) {
        m_fromPixels = true;
        return;
    }
    if (t.clip) {
        p.save();
        p.setClipRect(QRectF(box), Qt::IntersectClip);
    }
    for (int i = 0; i < t.layout->lineCount(); ++i)
        t.layout->lineAt(i).draw(&p, QPointF(qreal(box.x()) + t.xOffsets.at(i), qreal(box.y()) + t.yOffset));
    if (t.clip)
        p.restore();
    t.pixels.keep(p);
}

// The lines as the painter's boxed text places them: one line per line break, no wrapping, the
// leading between lines, the block aligned in the box (a vertical centre on a whole pixel) and
// clipped to it when it does not fit.
void LaidText::layOut(Laid &t)
{
    const bool plainAlignment = (t.flags & ~kAlignFlags) == 0 && !(t.flags & (Qt::AlignRight | Qt::AlignJustify));
    t.own = false;
    if (!plainAlignment || t.text.isEmpty())
        return;
    QString text = t.text;
    for (QChar &c : text) {
        if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('&') || c.unicode() == 0x9c)
            return;   // mnemonics and length variants: the painter's own rules
    }
    t.layout = std::make_shared<QTextLayout>(text, t.font);
    QTextOption option;
    option.setTextDirection(t.direction);
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    t.layout->setTextOption(option);
    t.layout->setCacheEnabled(true);
    const QRectF r(t.box);
    const qreal leading = QFontMetricsF(t.font).leading();
    qreal height = -leading, width = 0;
    t.layout->beginLayout();
    for (;;) {
        QTextLine line = t.layout->createLine();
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
    t.layout->endLayout();
    if (t.flags & Qt::AlignBottom)
        t.yOffset = r.height() - height;
    else if (t.flags & Qt::AlignVCenter)
        t.yOffset = -std::round(-(r.height() - height) / 2);
    else
        t.yOffset = 0;
    const qreal blockX = (t.flags & Qt::AlignHCenter) ? (r.width() - width) / 2 : 0;
    // A block that leaves its box is clipped to it.
    t.clip = !r.contains(QRectF(r.x() + blockX, r.y() + t.yOffset, width, height));
    for (int i = 0; i < t.layout->lineCount(); ++i)
        t.xOffsets.append((t.flags & Qt::AlignHCenter) ? (r.width() - t.layout->lineAt(i).horizontalAdvance()) / 2 : 0);
    // Where the glyphs may put ink: the lines' rectangles with half a line around them (bearings
    // and marks above or below the line), inside the box when the block is clipped to it.
    QRectF ink;
    for (int i = 0; i < t.layout->lineCount(); ++i)
        ink |= t.layout->lineAt(i).naturalTextRect().translated(r.x() + t.xOffsets.at(i), r.y() + t.yOffset);
    const int margin = QFontMetrics(t.font).height() / 2 + 2;
    t.ink = ink.toAlignedRect().adjusted(-margin, -margin, margin, margin);
    if (t.clip)
        t.ink &= t.box;
    t.own = true;
}

int LaidText::drawAt(QPainter &p, const QPoint &baseline, const QString &text)
{
    const Laid &t = kept(p, QRect(baseline, QSize()), 0, true, text);
    m_fromPixels = false;
    m_fromLayout = t.own && p.worldTransform().type() <= QTransform::TxTranslate;
    if (!m_fromLayout) {
        p.drawText(baseline, text);
        return t.advance;
    }
    const QTextLine line = t.layout->lineAt(0);
    line.draw(&p, QPointF(baseline.x(), qreal(baseline.y()) - line.ascent()));
    return t.advance;
}

// A text at a point is one line of the text as it stands, from the baseline's left end, left to
// right; any other text (a line break, a control character, a right-to-left painter) stays the
// painter's.
void LaidText::layOutLine(Laid &t)
{
    std::deque<SharedLine> *shared = sharedLines();
    if (shared) {
        const auto same = std::find_if(shared->begin(), shared->end(), [&t](const SharedLine &l) {
            return l.text == t.text && l.direction == t.direction && l.font == t.font;
        });
        if (same != shared->end()) {
            t.advance = same->advance;
            t.own = same->own;
            t.layout = same->layout;
            std::rotate(shared->begin(), same, same + 1);
            return;
        }
    }
    layOutOwnLine(t);
    if (shared) {
        if (shared->size() >= kSharedLines)
            shared->pop_back();
        shared->push_front(SharedLine{t.text, t.font, t.direction, t.advance, t.own, t.layout});
    }
}

void LaidText::layOutOwnLine(Laid &t)
{
    t.own = false;
    t.advance = QFontMetrics(t.font).horizontalAdvance(t.text);
    if (t.text.isEmpty() || t.direction == Qt::RightToLeft)
        return;
    for (const QChar c : t.text)
        if (c.unicode() < 0x20 || c.unicode() == 0x9c || c.isNonCharacter() || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator || c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            return;
    t.layout = std::make_shared<QTextLayout>(t.text, t.font);
    QTextOption option;
    option.setTextDirection(t.direction);
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setWrapMode(QTextOption::NoWrap);
    t.layout->setTextOption(option);
    t.layout->setCacheEnabled(true);
    t.layout->beginLayout();
    QTextLine line = t.layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    t.layout->endLayout();
    t.own = t.layout->lineCount() == 1 && t.layout->lineAt(0).textLength() == t.text.size();
}

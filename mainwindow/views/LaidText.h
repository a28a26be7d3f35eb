#pragma once
// A text the view draws on every frame in the same box: laid out once, then drawn line by line as
// the painter's own boxed text draws it (the same lines at the same places, so the same pixels),
// and laid out again only when the text, box, flags, font or direction change. Flags other than
// plain alignment (wrapping, mnemonics, right or justified alignment) are left to the painter.
#include <QFont>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <QVector>

#include <memory>

class QPainter;

class LaidText
{
public:
    void draw(QPainter &p, const QRect &box, int flags, const QString &text);
    // Whether the last draw came from the layout kept (false: the painter drew it).
    bool fromLayout() const { return m_own; }

private:
    bool layOut(const QFont &font, Qt::LayoutDirection direction);

    QString m_text;
    QRect m_box;
    int m_flags = 0;
    QFont m_font;
    Qt::LayoutDirection m_direction = Qt::LayoutDirectionAuto;
    bool m_valid = false;   // a layout for the key above
    bool m_own = false;     // drawn from the layout (else by the painter)
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_yOffset = 0;
    bool m_clip = false;
    QVector<qreal> m_xOffsets;
};

/*
 * Draws a two-column colour key. LayoutFor computes the positions from the widget size alone,
 * ClassColour supplies the fills, and paintEvent recomputes the layout on each paint, so a resize
 * needs no stored state.
 */
#include "legacy/CShowTuLi.h"

#include <QPainter>

CShowTuLi::CShowTuLi(QWidget *parent) : QWidget(parent) {}

CShowTuLi::~CShowTuLi() = default;

CShowTuLi::Layout CShowTuLi::LayoutFor(int W, int H)
{
    Layout l;
    l.divider = int(0.5 * W);
    l.column[0] = W / 4 - 12;
    l.column[1] = l.column[0] + W / 2;
    for (int i = 0; i < 4; ++i)
        l.heading[i] = H / 8 + 34 * i;
    // The upper three eighths are left to the headings and the classes take one eighth each from
    // there. For W = 400 and H = 800, class 1 has its baseline at 300 and its left box spans x 88
    // to 111 and y 310 to 365.
    for (int k = 1; k <= 4; ++k) {
        const int y = (k + 2) * H / 8;
        const int next = (k + 3) * H / 8;
        l.label[k - 1] = y;
        for (int c = 0; c < 2; ++c)
            l.box[c][k - 1] = QRect(QPoint(l.column[c], y + 10), QPoint(l.column[c] + 23, next - 35));
    }
    return l;
}

// The columns differ in class 1 alone; class 4 and any unlisted class give red.
QColor CShowTuLi::ClassColour(int column, int cls)
{
    switch (cls) {
    case 1:
        return column == 0 ? QColor(0, 128, 0) : QColor(128, 128, 128);
    case 2:
        return QColor(255, 255, 0);
    case 3:
        return QColor(128, 64, 64);
    default:
        return QColor(255, 0, 0);
    }
}

void CShowTuLi::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    const int W = width(), H = height();
    const Layout l = LayoutFor(W, H);
    QPainter p(this);
    // The white brush fills the background; the loop below replaces it with the class colours.
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRect(QPoint(0, 0), QPoint(W - 1, H - 1)));
    p.drawLine(l.divider, 0, l.divider, H - 1);
    p.setFont(QFont(QStringLiteral("Times"), 24, QFont::Normal, false));
    const QString headings[2][4] = {{tr("Ｉ"), tr("值"), tr("图"), tr("例")}, {tr("K"), tr("值"), tr("图"), tr("例")}};
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 4; ++i)
            p.drawText(l.column[c], l.heading[i], headings[c][i]);
        for (int k = 1; k <= 4; ++k) {
            p.drawText(l.column[c], l.label[k - 1], tr("%1").arg(k));
            p.setBrush(ClassColour(c, k));
            // A pen-drawn rectangle covers one pixel past its right and bottom edges.
            const QRect &b = l.box[c][k - 1];
            p.drawRect(QRect(b.topLeft(), QSize(b.width() - 1, b.height() - 1)));
        }
    }
}

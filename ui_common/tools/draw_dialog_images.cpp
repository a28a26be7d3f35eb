// Draws the small pictures the shared dialog sheet names (close cross, combo arrow, check box marks)
// into resources/ui-images. Run it again after changing a drawing and commit the PNGs:
//     draw_dialog_images <source>/resources/ui-images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this fill the area around the drawing would
    // be garbage.
    img.fill(Qt::transparent);
    return img;
}

QImage closeCross()
{
    QImage img = canvas(24, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xB4, 0xB9, 0xC7), 3, Qt::SolidLine, Qt::RoundCap));
    // The pen is 3 wide with round caps, so the strokes reach 1.5 past their end points and stay
    // inside the 24 pixel canvas.
    p.drawLine(QPointF(5, 5), QPointF(19, 19));
    p.drawLine(QPointF(19, 5), QPointF(5, 19));
    return img;
}

QImage arrowDown()
{
    QImage img = canvas(15, 10);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(1, 1);
    path.lineTo(14, 1);
    // The tip lies midway between the upper corners: (1 + 14) / 2 = 7.5.
    path.lineTo(7.5, 9);
    path.closeSubpath();
    p.fillPath(path, QColor(0x47, 0xA3, 0xF8));
    return img;
}

QImage uncheck()
{
    QImage img = canvas(24, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xB4, 0xB9, 0xC7), 1.5));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle's edge, so the outline covers 0.75 to 23.25, close to
    // the filled box in checked(), and the mark hardly changes size when toggled.
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    return img;
}

QImage checked()
{
    QImage img = canvas(24, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x47, 0xA3, 0xF8));
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
    // The box was filled without a pen, so one has to be set again for the tick. The brush is
    // removed because drawPath would otherwise also fill the open path as if it were closed.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(6, 12.5);
    tick.lineTo(10.5, 17);
    tick.lineTo(18, 7.5);
    p.drawPath(tick);
    return img;
}
} // namespace

// Exits with 2 when the folder argument is missing, 1 when the folder cannot be made or a picture
// cannot be saved, and 0 on success. Pictures saved before a failure stay on disk.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path()))
        return 1;
    const struct {
        const char *name;
        QImage image;
    } pictures[] = {
        {"DlgTitleBarCloseBtn-black.png", closeCross()},
        {"arrow-down-blue.png", arrowDown()},
        {"uncheck.png", uncheck()},
        {"checked.png", checked()},
    };
    for (const auto &pic : pictures) {
        if (!pic.image.save(out.filePath(QString::fromLatin1(pic.name)), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", pic.name);
            return 1;
        }
    }
    return 0;
}

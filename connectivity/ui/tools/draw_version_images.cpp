// Draws the pictures of the software update dialog (logo, row mark, the three button icons) and the
// half-size logo of the settings dialog's small layout into resources/ui-images/version. Run it
// again after changing a drawing and commit the PNGs:
//     draw_version_images <source>/resources/ui-images/version
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {
const QColor kBlue(0x1B, 0x89, 0xCA);

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// A probe in a hole: the program's own mark, no lettering.
QImage logo()
{
    QImage img = canvas(280, 72);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(4, 8, 56, 56), 10, 10);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 14), QPointF(32, 36));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 44), 8, 8);
    p.setPen(QPen(kBlue, 6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(76 + i * 50, 36), QPointF(110 + i * 50, 36));
    return img;
}

// The same mark for the 800x600 layout, scaled from the full one so that the two never drift apart.
QImage logoSmall()
{
    const QImage full = logo();
    return full.scaled(full.width() / 2, full.height() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage sign()
{
    QImage img = canvas(30, 30);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(15, 15), 9, 9);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(15, 15), 3.5, 3.5);
    return img;
}

QImage icon(void (*draw)(QPainter &))
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xF0, 0xF0, 0xF0), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    return img;
}
void tick(QPainter &p)
{
    QPainterPath path;
    path.moveTo(6, 17);
    path.lineTo(13, 24);
    path.lineTo(26, 8);
    p.drawPath(path);
}
void cross(QPainter &p)
{
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}
void downArrow(QPainter &p)
{
    p.drawLine(QPointF(16, 5), QPointF(16, 22));
    QPainterPath head;
    head.moveTo(9, 15);
    head.lineTo(16, 22);
    head.lineTo(23, 15);
    p.drawPath(head);
    p.drawLine(QPointF(7, 27), QPointF(25, 27));
}
} // namespace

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
        {"logo.png", logo()},         {"sign.png", sign()},          {"OK.png", icon(tick)},
        {"Cancel.png", icon(cross)}, {"Update.png", icon(downArrow)}, {"logosmall.png", logoSmall()},
    };
    for (const auto &pic : pictures) {
        if (!pic.image.save(out.filePath(QString::fromLatin1(pic.name)), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", pic.name);
            return 1;
        }
    }
    return 0;
}

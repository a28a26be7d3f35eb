// Draws the pictures of the status bar, the about box and the base configuration dialog into
// resources/ui-images: the Wi-Fi icon per icon colour (wifi-black.png, wifi-white.png), the battery
// icons black/battery-10.png .. 100.png and white/..., the date buttons' calendar
// (BtnDateConfig-blue.png) and the service account's QR picture (WeiXinQRCodePic.png, a stand-in
// until the maker supplies its own). Run it again after changing a drawing and commit the PNGs:
//     draw_setup_images <source>/resources/ui-images
#include "connectivity/QrCodeImage.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// The icon colour: "white" icons go on the dark theme's bar, "black" ones on the light theme's.
QColor stroke(const QString &colour) { return colour == QLatin1String("white") ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x31, 0x31, 0x31); }

QImage wifi(const QString &theme)
{
    QImage img = canvas(32, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(stroke(theme), 2.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(16, 21);
    for (int r : {6, 11, 16})
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    p.setBrush(stroke(theme));
    p.drawEllipse(c, 1.8, 1.8);
    return img;
}

QImage battery(const QString &theme, int level)
{
    QImage img = canvas(40, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(stroke(theme), 2));
    p.drawRoundedRect(QRectF(2, 3, 32, 18), 3, 3);
    p.fillRect(QRectF(35, 8, 3, 8), stroke(theme));
    const QColor fill = level <= 20 ? QColor(0xE5, 0x48, 0x48) : QColor(0x3C, 0xC4, 0x6A);
    p.fillRect(QRectF(5, 6, 26.0 * level / 100.0, 12), fill);
    return img;
}

QImage calendar()
{
    QImage img = canvas(24, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x32, 0x7C, 0xFF);
    p.setPen(QPen(blue, 2));
    p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
    p.drawLine(QPointF(3, 10), QPointF(21, 10));
    p.drawLine(QPointF(8, 2), QPointF(8, 7));
    p.drawLine(QPointF(16, 2), QPointF(16, 7));
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRectF(6 + i * 5, 13, 3, 3), blue);
    return img;
}

bool save(const QImage &img, const QString &path)
{
    if (img.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_setup_images <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (const QString theme : {QStringLiteral("black"), QStringLiteral("white")}) {
        ok = save(wifi(theme), dir.filePath(QStringLiteral("wifi-%1.png").arg(theme))) && ok;
        dir.mkpath(theme);
        for (int level = 10; level <= 100; level += 10)
            ok = save(battery(theme, level), dir.filePath(QStringLiteral("%1/battery-%2.png").arg(theme).arg(level))) && ok;
    }
    ok = save(calendar(), dir.filePath(QStringLiteral("BtnDateConfig-blue.png"))) && ok;
    const QImage code = QrCodeImage::Make(QStringLiteral("https://service.example.com/instrument"), 147);
    ok = !code.isNull() && save(code.convertToFormat(QImage::Format_ARGB32), dir.filePath(QStringLiteral("WeiXinQRCodePic.png"))) && ok;
    return ok ? 0 : 1;
}

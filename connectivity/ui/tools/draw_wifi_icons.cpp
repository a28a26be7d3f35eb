// Draws the six Wi-Fi signal icons of the network list (WifiSignal_0.png .. WifiSignal_5.png: no
// bar to five bars) into resources/ui-images/wifi. Run it again after changing the drawing and commit
// the PNGs:
//     draw_wifi_icons <source>/resources/ui-images/wifi
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_wifi_icons <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    for (int n = 0; n <= 5; ++n) {
        QImage img(50, 50, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        for (int bar = 0; bar < 5; ++bar) {
            const int h = 8 + bar * 8;
            const QRectF r(3 + bar * 9.5, 46 - h, 7, h);
            p.fillRect(r, bar < n ? QColor(0x47, 0xA3, 0xF8) : QColor(0xC8, 0xCC, 0xD4));
        }
        p.end();
        const QString path = dir.filePath(QStringLiteral("WifiSignal_%1.png").arg(n));
        if (!img.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

// Draws the command-row icons of the main window and the analysis window (simple line glyphs in the theme colours) into
// resources/ui-images/btn/. Run once after changing a glyph: make_button_icons <resources dir>.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {
using Glyph = std::function<void(QPainter &)>;

// Like the other glyphs, this draws in a 32 by 32 field centred on (16, 16) and relies on main for
// the pen and the empty brush, so shapes come out as outlines.
void gear(QPainter &p)
{
    p.drawEllipse(QPointF(16, 16), 6, 6);
    for (int i = 0; i < 8; ++i) {
        // The teeth stand 45 degrees apart: i = 0 runs from (25, 16) to (29, 16), and i = 2 from
        // (16, 25) to (16, 29), downwards because y grows down.
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(16 + 9 * std::cos(a), 16 + 9 * std::sin(a)), QPointF(16 + 13 * std::cos(a), 16 + 13 * std::sin(a)));
    }
    // Drawn at 9.5, the ring covers the inner ends of the teeth at radius 9 and joins them up.
    p.drawEllipse(QPointF(16, 16), 9.5, 9.5);
}
void play(QPainter &p)
{
    QPainterPath path;
    path.moveTo(10, 6);
    path.lineTo(26, 16);
    path.lineTo(10, 26);
    // Closing the path gives the last corner a round join like the others.
    path.closeSubpath();
    p.drawPath(path);
}
void move(QPainter &p)
{
    p.drawLine(16, 4, 16, 28);
    p.drawLine(16, 4, 10, 10);
    p.drawLine(16, 4, 22, 10);
    p.drawLine(16, 28, 10, 22);
    p.drawLine(16, 28, 22, 22);
}
void newFile(QPainter &p)
{
    p.drawRect(QRectF(7, 4, 18, 24));
    p.drawLine(16, 10, 16, 22);
    p.drawLine(10, 16, 22, 16);
}
void modal(QPainter &p)
{
    p.drawRect(QRectF(5, 5, 9, 9));
    p.drawRect(QRectF(18, 5, 9, 9));
    p.drawRect(QRectF(5, 18, 9, 9));
    p.drawRect(QRectF(18, 18, 9, 9));
}
void adjust(QPainter &p)
{
    for (int i = 0; i < 3; ++i) {
        // The sliders stand at x = 8, 16 and 24, and their knobs step down with them, with tops at
        // y = 8, 14 and 20.
        const int x = 8 + 8 * i;
        p.drawLine(x, 4, x, 28);
        p.drawRect(QRectF(x - 3, 8 + 6 * i, 6, 5));
    }
}
void calibrate(QPainter &p)
{
    p.drawEllipse(QPointF(16, 16), 11, 11);
    p.drawEllipse(QPointF(16, 16), 5, 5);
    p.drawLine(16, 2, 16, 9);
    p.drawLine(16, 23, 16, 30);
    p.drawLine(2, 16, 9, 16);
    p.drawLine(23, 16, 30, 16);
}
void fix(QPainter &p)
{
    p.drawRect(QRectF(8, 14, 16, 13));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half of the ellipse. It ends at y = 12, where the round pen caps just reach the
    // outline of the body at y = 14.
    p.drawArc(QRectF(11, 5, 10, 14), 0, 180 * 16);
}
void analysis(QPainter &p)
{
    p.drawLine(5, 27, 28, 27);
    // Top and height of each bar must add up to the baseline at 27, as in 16 + 11.
    p.drawRect(QRectF(8, 16, 4, 11));
    p.drawRect(QRectF(15, 9, 4, 18));
    p.drawRect(QRectF(22, 13, 4, 14));
}
void folder(QPainter &p)
{
    QPainterPath path;
    path.moveTo(4, 9);
    path.lineTo(12, 9);
    path.lineTo(15, 12);
    path.lineTo(28, 12);
    path.lineTo(28, 26);
    path.lineTo(4, 26);
    path.closeSubpath();
    p.drawPath(path);
}
void back(QPainter &p)
{
    p.drawLine(6, 16, 26, 16);
    p.drawLine(6, 16, 13, 9);
    p.drawLine(6, 16, 13, 23);
}
void save(QPainter &p)
{
    // A disk: its body with a cut corner, the shutter at the top and the label below.
    QPainterPath body;
    body.moveTo(6, 6);
    body.lineTo(22, 6);
    body.lineTo(26, 10);
    body.lineTo(26, 26);
    body.lineTo(6, 26);
    body.closeSubpath();
    p.drawPath(body);
    p.drawRect(QRectF(11, 6, 9, 6));
    p.drawRect(QRectF(10, 17, 12, 9));
}
void fix2(QPainter &p)
{
    // Reuses the whole lock-shaped outline, so a change to fix() changes both icons.
    fix(p);
    p.drawLine(16, 18, 16, 23);
}
} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which loads the platform plugin as it is
    // constructed; offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources")).filePath("ui-images/btn");
    // QImage::save creates no folders, so the whole path has to exist first.
    QDir().mkpath(out);
    // A new glyph needs a row here as well as its function; the name becomes the first part of the
    // file name.
    const QList<QPair<QString, Glyph>> glyphs = {
        {"BtnSet", gear}, {"BtnSample", play}, {"BtnMove", move}, {"BtnNew", newFile}, {"BtnModal", modal},
        {"BtnAdjust", adjust}, {"BtnCalibrate", calibrate}, {"BtnFix", fix}, {"BtnAnalysis", analysis},
        {"BtnFile", folder}, {"BtnBack", back}, {"BtnFix2", fix2}, {"BtnSave", save}};
    const QList<QPair<QString, QColor>> colours = {
        {"blue", QColor("#327CFF")}, {"purple", QColor("#7B5CE6")}, {"white", Qt::white}, {"black", QColor("#232B3C")}};
    // Each glyph is drawn once per colour, 13 times 4 files, with names such as BtnSet-blue.png.
    for (const auto &g : glyphs)
        for (const auto &c : colours) {
            QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds uninitialised pixels, so it is cleared before painting.
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            // The 2.2 wide pen adds 1.1 on each side, so coordinates from 2 to 30, as in
            // calibrate(), still fit the image.
            p.setPen(QPen(c.second, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            g.second(p);
            // Painting has to be finished before the image is written.
            p.end();
            img.save(out + "/" + g.first + "-" + c.first + ".png");
        }
    // The file-information strip's arrow.
    QImage arrow(16, 16, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(Qt::transparent);
    QPainter p(&arrow);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(11, 3, 5, 8);
    p.drawLine(5, 8, 11, 13);
    p.end();
    // The parent step puts the arrow in ui-images, beside the btn folder.
    arrow.save(QDir(out).filePath("../arrow-left-white.png"));
    return 0;
}

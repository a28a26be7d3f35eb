/*
 * Turns a text into a QR symbol and paints it module by module into an indexed image; both public
 * functions encode the text afresh and release the symbol on return.
 */
#include "connectivity/QrCodeImage.h"

#include <qrencode.h>

#include <memory>

namespace {
struct SymbolFree
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};
using Symbol = std::unique_ptr<QRcode, SymbolFree>;

Symbol Encode(const QString &text)
{
    if (text.isEmpty())
        return Symbol();
    const QByteArray bytes = text.toLocal8Bit();
    return Symbol(QRcode_encodeString(bytes.constData(), 2, QR_ECLEVEL_L, QR_MODE_8, 0));
}
} // namespace

namespace QrCodeImage {

int SymbolWidth(const QString &text)
{
    const Symbol code = Encode(text);
    return code ? code->width : 0;
}

QImage Make(const QString &text, int side)
{
    const Symbol code = Encode(text);
    if (!code || code->width <= 0 || side <= 0)
        return QImage();
    const int width = code->width;
    const int modules = width + 2 * kQuietZone;
    // Whole pixels per module keep the modules square. A 25-module symbol on side 300 gives
    // modules 33, scale 9 and offset (300 - 297) / 2 + 4 * 9 = 37, so it covers pixels 37 to 261.
    // Below 33 pixels the scale stays 1 and the bounds checks cut off what does not fit.
    const int scale = qMax(1, side / modules);
    const int offset = qMax(0, (side - modules * scale) / 2) + kQuietZone * scale;
    QImage image(side, side, QImage::Format_Indexed8);
    image.setColorTable({qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 255)});
    image.fill(0);
    for (int row = 0; row < width; ++row) {
        for (int col = 0; col < width; ++col) {
            // Only the lowest bit of a libqrencode module byte tells dark from light; the others
            // describe the module's role.
            if (!(code->data[row * width + col] & 1))
                continue;
            for (int y = 0; y < scale; ++y) {
                const int py = offset + row * scale + y;
                if (py >= side)
                    break;
                uchar *line = image.scanLine(py);
                for (int x = 0; x < scale; ++x) {
                    const int px = offset + col * scale + x;
                    if (px < side)
                        line[px] = 1;
                }
            }
        }
    }
    return image;
}

} // namespace QrCodeImage

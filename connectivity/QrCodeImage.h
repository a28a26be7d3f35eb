#pragma once
// The QR-code picture of a text (libqrencode: version 2 at least, level L, 8-bit, not case-sensitive,
// the text in the local 8-bit encoding). The symbol gets a light border of four modules, which
// readers need to find it on a dark screen, and is drawn with equal square modules, centred on a
// white square of the given side.
#include <QImage>
#include <QString>

namespace QrCodeImage {
// Modules per side of the text's symbol (without the border); 0 when no symbol is made (empty text,
// or too long for the largest version).
int SymbolWidth(const QString &text);
// The picture (side x side pixels), or a null image when no symbol is made.
QImage Make(const QString &text, int side = 300);
// Light modules around the symbol.
inline constexpr int kQuietZone = 4;
} // namespace QrCodeImage

#pragma once
// A font for PDF text whose text layer reads as typed. The common CJK faces map a CJK radical
// (U+2E80..U+2FDF) and the unified ideograph it looks like onto one glyph; the PDF writer names
// every embedded glyph by the lowest code point that maps to it, so 工, 目, 人 or 高 came out of a
// report as radicals and searching or copying its text failed. The family returned here is an
// in-memory copy of the installed face with those radicals left out of its character map,
// registered as an application font; its glyphs, metrics and look are the installed face's own.
#include <QByteArray>
#include <QFont>
#include <QString>

namespace TextTrueFont {

// The code points the copy leaves out of its character map.
constexpr quint32 kFirstRadical = 0x2E80;
constexpr quint32 kLastRadical = 0x2FDF;

// The font with the family of its text-true copy (made once per installed face); the font as given
// when the face cannot be found or read, or without a GUI application. GUI thread only.
QFont Of(const QFont &font);

// The pieces, for the tests: one face of a font file (a collection's face index'th) as a font file
// of its own; its character map without the radicals and its family names changed so that it
// registers beside the original. Both return an empty array for bytes they cannot use.
QByteArray SingleFace(const QByteArray &file, int index);
QByteArray WithoutRadicals(const QByteArray &face);

} // namespace TextTrueFont

// Fuzz target: any bytes as the font file of which the reports' face is copied (the first byte picks
// the face of a collection). The face copy reads inside the file only and never grows past the file
// and its directory, however the directory's counts, offsets and sizes lie; the copy without the
// radicals keeps the face's size.
#include "core/TextTrueFont.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int index = data[0] % 4;
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QByteArray face = TextTrueFont::SingleFace(file, index);
    // The directory (at most the file) and each table once, padded to four bytes.
    if (face.size() > 2 * file.size() + 3 * 65535)
        __builtin_trap();
    const QByteArray copy = TextTrueFont::WithoutRadicals(face);
    if (!copy.isEmpty() && copy.size() != face.size())
        __builtin_trap();
    TextTrueFont::WithoutRadicals(file);
    return 0;
}

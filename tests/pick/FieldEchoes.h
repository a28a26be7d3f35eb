#pragma once

// The stored field echoes (field-echoes/README.md): 2048 little-endian unsigned 16-bit samples each.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

namespace fieldechoes {

// The wave in the fixture file, empty when it cannot be read.
inline std::vector<unsigned short> read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    std::vector<unsigned short> w(size_t(bytes.size() / 2));
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<unsigned short>(static_cast<unsigned char>(bytes[int(2 * i)])
                                           | (static_cast<unsigned char>(bytes[int(2 * i + 1)]) << 8));
    return w;
}

} // namespace fieldechoes

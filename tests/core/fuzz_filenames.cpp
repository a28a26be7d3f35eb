// The name rule on arbitrary text: an accepted name is one component that round-trips through
// UTF-8, fits the byte limit and is neither hidden nor trailing a dot or blank; the data paths built
// from it stay inside the root.
#include "core/FileNames.h"

#include <QDir>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An odd first byte reads the rest as UTF-16 so lone surrogates reach the rule too.
    QString name;
    if (size > 0 && (data[0] & 1))
        name = QString(reinterpret_cast<const QChar *>(data + 1), qsizetype((size - 1) / 2));
    else
        name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const NameFault fault = CheckFileName(name);
    if (fault == NameFault::None) {
        const QByteArray utf8 = name.toUtf8();
        if (utf8.size() > kMaxNameBytes || QString::fromUtf8(utf8) != name || name.contains(QLatin1Char('/'))
            || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('.'))
            || name.endsWith(QLatin1Char(' ')) || utf8.contains('\0'))
            __builtin_trap();
        const QString path = QDir::cleanPath(QStringLiteral("/r/p/") + name);
        if (path != QStringLiteral("/r/p/") + name)
            __builtin_trap();
    } else if (FileNameFaultText(fault, QStringLiteral("x")).isEmpty()) {
        __builtin_trap();
    }
    return 0;
}

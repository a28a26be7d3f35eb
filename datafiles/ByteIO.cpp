/*
 * Converts text to and from GBK with a codec looked up once, or with the local 8-bit encoding when
 * Qt offers no GBK.
 */
#include "datafiles/ByteIO.h"

#include <QTextCodec>

namespace {
QTextCodec *gbk()
{
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    return codec;
}
} // namespace

QByteArray ByteIO::toGbk(const QString &text)
{
    if (QTextCodec *c = gbk())
        return c->fromUnicode(text);
    return text.toLocal8Bit();
}

QString ByteIO::fromGbk(const char *data, int size)
{
    // A size of -1 would make fromLocal8Bit measure up to a NUL.
    if (size <= 0)
        return QString();
    if (QTextCodec *c = gbk())
        return c->toUnicode(data, size);
    return QString::fromLocal8Bit(data, size);
}

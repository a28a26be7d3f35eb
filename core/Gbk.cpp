/*
 * Converts between Unicode text and GBK bytes through one codec, looked up on first use and then
 * kept; without it both directions use the local 8-bit encoding.
 */
#include "core/Gbk.h"

#include <QTextCodec>

QTextCodec *GbkCodec()
{
    static QTextCodec *codec = QTextCodec::codecForName("GBK");
    return codec;
}

QByteArray ToGbk(const QString &text) { return GbkCodec() ? GbkCodec()->fromUnicode(text) : text.toLocal8Bit(); }

QString FromGbk(const QByteArray &bytes)
{
    return GbkCodec() ? GbkCodec()->toUnicode(bytes) : QString::fromLocal8Bit(bytes);
}

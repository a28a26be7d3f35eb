#pragma once
// GBK for the bytes of files and peers only; sources and every in-memory text are Unicode.
#include <QByteArray>
#include <QString>

class QTextCodec;

// The "GBK" codec (never null on a system with the Core5Compat codecs).
QTextCodec *GbkCodec();
QByteArray ToGbk(const QString &text);
QString FromGbk(const QByteArray &bytes);

#pragma once
// Fixed-frame bytes written by hand from the layout table, so the builders are compared with
// something other than themselves.
#include <QByteArray>
#include <QString>
#include <QTextCodec>
#include <QtEndian>

#include <cstring>

namespace HandFrame {

inline QByteArray gbk(const QString &s)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(s);
}

struct Bytes {
    QByteArray b;
    Bytes &u8(int v) { b.append(char(v & 0xFF)); return *this; }
    Bytes &i16(qint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); return *this; }
    Bytes &i32(qint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); return *this; }
    Bytes &f32(float v) { quint32 u; std::memcpy(&u, &v, 4); return i32(qint32(u)); }
    Bytes &f64(double v) { quint64 u; std::memcpy(&u, &v, 8); char c[8]; qToLittleEndian(u, c); b.append(c, 8); return *this; }
    Bytes &zeros(int n) { b.append(QByteArray(n, '\0')); return *this; }
    Bytes &raw(const QByteArray &a) { b.append(a); return *this; }
    // A fixed-width text: GBK bytes cut at the width, zero-filled.
    Bytes &text(const QString &s, int width)
    {
        QByteArray t = gbk(s).left(width);
        t.append(QByteArray(width - t.size(), '\0'));
        b.append(t);
        return *this;
    }
};

inline quint8 sum(const QByteArray &a, int n)
{
    unsigned s = 0;
    for (int i = 0; i < n; ++i)
        s += quint8(a[i]);
    return quint8(s);
}

// magic, total twice (or the given second length), "002", type, the three texts, the profile list
// when given, the body, 'F', checksum.
inline QByteArray frame(int type, const QString &inst, const QString &serial, const QString &hole,
                        const QString *profiles, const QByteArray &body, int secondLength = -1)
{
    const int total = 79 + (profiles ? 40 : 0) + int(body.size()) + 2;
    Bytes f;
    f.raw("VOK").i32(total).i32(secondLength >= 0 ? secondLength : total).raw("002").u8(type);
    f.text(inst, 24).text(serial, 24).text(hole, 16);
    if (profiles)
        f.text(*profiles, 40);
    f.raw(body).u8('F');
    f.u8(sum(f.b, f.b.size()));
    return f.b;
}

// What a receiver checks of any frame: magic, both lengths, version, 'F', checksum.
inline QString checkFrame(const QByteArray &f)
{
    if (f.size() < 81)
        return "short";
    if (!f.startsWith("VOK"))
        return "magic";
    const qint32 len = qFromLittleEndian<qint32>(f.constData() + 3);
    const qint32 len2 = qFromLittleEndian<qint32>(f.constData() + 7);
    if (len != f.size())
        return "length";
    const bool image = quint8(f[14]) == 175;
    if (image ? len2 != f.size() - 94 : len2 != len)
        return "second length";
    if (f.mid(11, 3) != "002")
        return "version";
    if (f[f.size() - 2] != 'F')
        return "end mark";
    if (quint8(f[f.size() - 1]) != sum(f, f.size() - 1))
        return "checksum";
    return QString();
}

} // namespace HandFrame

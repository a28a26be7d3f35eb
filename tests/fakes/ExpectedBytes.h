#pragma once
// Bytes placed at absolute positions, for building the file a run must give from the layout table
// by hand (never from the writer's own helpers).
#include <QByteArray>
#include <QString>
#include <QTextCodec>

#include <cstring>

class ExpectedBytes
{
public:
    explicit ExpectedBytes(qint64 size) : m_b(int(size), '\0') {}

    void u8(qint64 at, int v) { m_b[int(at)] = char(quint8(v)); }
    void i16(qint64 at, int v) { le(at, quint32(quint16(qint16(v))), 2); }
    void u16(qint64 at, int v) { le(at, quint32(quint16(v)), 2); }
    void i32(qint64 at, qint32 v) { le(at, quint32(v), 4); }
    void f32(qint64 at, float v)
    {
        quint32 u;
        std::memcpy(&u, &v, 4);
        le(at, u, 4);
    }
    // GBK text, cut at the width, the rest filled with pad.
    void text(qint64 at, int width, const QString &s, char pad)
    {
        const QByteArray g = QTextCodec::codecForName("GBK")->fromUnicode(s);
        for (int i = 0; i < width; ++i)
            m_b[int(at + i)] = i < g.size() ? g[i] : pad;
    }
    void raw(qint64 at, const char *s) { std::memcpy(m_b.data() + at, s, std::strlen(s)); }
    const QByteArray &bytes() const { return m_b; }

private:
    void le(qint64 at, quint32 v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_b[int(at + i)] = char((v >> (8 * i)) & 0xFF);
    }
    QByteArray m_b;
};

// Index of the first differing byte, or -1.
inline qint64 firstDifference(const QByteArray &a, const QByteArray &b)
{
    const qint64 n = qMin(a.size(), b.size());
    for (qint64 i = 0; i < n; ++i)
        if (a[int(i)] != b[int(i)])
            return i;
    return a.size() == b.size() ? -1 : n;
}

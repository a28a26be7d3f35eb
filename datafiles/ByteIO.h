#pragma once
// Little-endian field writer and bounded reader for the data files. The reader never reads outside
// its buffer: every get says whether the field fitted, so callers can stop at the first field that
// does not.
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstring>

namespace ByteIO {

// Texts in files are GBK.
QByteArray toGbk(const QString &text);
QString fromGbk(const char *data, int size);

// Appends fields to a byte array.
class Writer
{
public:
    explicit Writer(QByteArray &out) : m_out(out) {}

    void u8(int v) { m_out.append(char(quint8(v))); }
    void i16(qint16 v) { put<qint16>(v); }
    void u16(quint16 v) { put<quint16>(v); }
    void i32(qint32 v) { put<qint32>(v); }
    void f32(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        put<quint32>(bits);
    }
    void zeros(int n) { m_out.append(n, '\0'); }
    // Raw bytes cut at width and padded with pad.
    void fixed(const QByteArray &bytes, int width, char pad)
    {
        const int n = qMin<int>(bytes.size(), width);
        m_out.append(bytes.constData(), n);
        m_out.append(width - n, pad);
    }
    // A text in GBK, cut at width bytes, padded with pad.
    void text(const QString &s, int width, char pad = ' ') { fixed(toGbk(s), width, pad); }

private:
    template <typename T> void put(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian<T>(v, b);
        m_out.append(b, int(sizeof(T)));
    }
    QByteArray &m_out;
};

// Places fields at their offsets in a block of a fixed size (a section or a record laid out by its
// table); bytes nothing is placed on stay zero.
class Block
{
public:
    explicit Block(int size) : m_b(size, '\0') {}

    void u8(int at, int v) { m_b[at] = char(quint8(v)); }
    void u16(int at, quint16 v) { qToLittleEndian<quint16>(v, m_b.data() + at); }
    void i32(int at, qint32 v) { qToLittleEndian<qint32>(v, m_b.data() + at); }
    void f32(int at, float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        qToLittleEndian<quint32>(bits, m_b.data() + at);
    }
    // A text in GBK, cut at width bytes, padded with pad.
    void text(int at, const QString &s, int width, char pad = ' ')
    {
        const QByteArray bytes = toGbk(s);
        const int n = qMin<int>(bytes.size(), width);
        std::memcpy(m_b.data() + at, bytes.constData(), size_t(n));
        std::memset(m_b.data() + at + n, pad, size_t(width - n));
    }
    const QByteArray &bytes() const { return m_b; }

private:
    QByteArray m_b;
};

// Reads fields from [data, data + size) starting at a position; a field is taken only when all of
// its bytes lie inside the buffer and inside the current limit.
class Reader
{
public:
    Reader(const char *data, qint64 size) : m_data(data), m_size(size), m_limit(size) {}

    qint64 pos() const { return m_pos; }
    qint64 size() const { return m_size; }
    // Positions outside the buffer are allowed; every following field then does not fit.
    Reader &seek(qint64 pos)
    {
        m_pos = pos;
        return *this;
    }
    void skip(qint64 n) { m_pos += n; }
    // Further limit for the fields that follow (end position, absolute); the buffer end still holds.
    void setLimit(qint64 end) { m_limit = qMin(end, m_size); }
    void clearLimit() { m_limit = m_size; }
    bool fits(qint64 n) const { return n >= 0 && m_pos >= 0 && m_pos <= m_limit && n <= m_limit - m_pos; }

    bool u8(quint8 &v) { return get(v); }
    bool i32(qint32 &v) { return get(v); }
    bool u16(quint16 &v) { return get(v); }
    bool f32(float &v)
    {
        quint32 bits;
        if (!get(bits))
            return false;
        std::memcpy(&v, &bits, 4);
        return true;
    }
    // Bytes of a field of width up to its first NUL, decoded as GBK and trimmed.
    bool text(int width, QString &v)
    {
        if (!fits(width))
            return false;
        const char *p = m_data + m_pos;
        const void *nul = std::memchr(p, 0, size_t(width));
        const int n = nul ? int(static_cast<const char *>(nul) - p) : width;
        v = fromGbk(p, n).trimmed();
        m_pos += width;
        return true;
    }
    bool bytes(char *dst, qint64 n)
    {
        if (!fits(n))
            return false;
        std::memcpy(dst, m_data + m_pos, size_t(n));
        m_pos += n;
        return true;
    }
    const char *at() const { return m_data + m_pos; }

private:
    template <typename T> bool get(T &v)
    {
        if (!fits(qint64(sizeof(T))))
            return false;
        v = qFromLittleEndian<T>(m_data + m_pos);
        m_pos += qint64(sizeof(T));
        return true;
    }
    const char *m_data;
    qint64 m_size;
    qint64 m_limit;
    qint64 m_pos = 0;
};

} // namespace ByteIO

#include "core/TextTrueFont.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcTextFont, "pile.core.textfont")

namespace {

// Big-endian fields of a font file; reads outside the bytes give 0 and clear ok.
class Bytes
{
public:
    explicit Bytes(QByteArray &b) : m_b(b) {}
    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= m_b.size() - n; }
    quint32 u16(qint64 at)
    {
        if (!has(at, 2))
            return fail();
        const auto *p = reinterpret_cast<const uchar *>(m_b.constData() + at);
        return quint32(p[0]) << 8 | p[1];
    }
    quint32 u32(qint64 at)
    {
        if (!has(at, 4))
            return fail();
        const auto *p = reinterpret_cast<const uchar *>(m_b.constData() + at);
        return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
    }
    void put16(qint64 at, quint32 v)
    {
        if (!has(at, 2)) {
            fail();
            return;
        }
        m_b[at] = char(v >> 8);
        m_b[at + 1] = char(v);
    }
    void put32(qint64 at, quint32 v)
    {
        if (!has(at, 4)) {
            fail();
            return;
        }
        for (int i = 0; i < 4; ++i)
            m_b[at + i] = char(v >> (24 - 8 * i));
    }
    bool ok() const { return m_ok; }

private:
    quint32 fail()
    {
        m_ok = false;
        return 0;
    }
    QByteArray &m_b;
    bool m_ok = true;
};

constexpr quint32 tag(const char (&t)[5])
{
    return quint32(uchar(t[0])) << 24 | quint32(uchar(t[1])) << 16 | quint32(uchar(t[2])) << 8 | uchar(t[3]);
}

// Offset and length of a table of the face whose directory starts at dir; false when absent.
bool findTable(Bytes &b, qint64 dir, quint32 wanted, qint64 &offset, qint64 &length)
{
    const quint32 n = b.u16(dir + 4);
    for (quint32 i = 0; i < n && b.ok(); ++i) {
        const qint64 rec = dir + 12 + 16 * qint64(i);
        if (b.u32(rec) == wanted) {
            offset = b.u32(rec + 8);
            length = b.u32(rec + 12);
            return b.ok() && b.has(offset, length);
        }
    }
    return false;
}

constexpr quint32 L = TextTrueFont::kFirstRadical;
constexpr quint32 H = TextTrueFont::kLastRadical;

// Segment-to-delta map (format 4) of a subtable at s of n bytes.
void dropFromFormat4(Bytes &b, qint64 s, qint64 n)
{
    const quint32 segs = b.u16(s + 6) / 2;
    const qint64 ends = s + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs, ranges = deltas + 2 * segs;
    if (!b.has(s, n) || ranges + 2 * segs > s + n)
        return;
    for (quint32 i = 0; i < segs; ++i) {
        const quint32 e = b.u16(ends + 2 * i), st = b.u16(starts + 2 * i), ro = b.u16(ranges + 2 * i);
        if (e < L || st > H || st > e)
            continue;
        if (ro != 0) {
            // Glyphs listed per character: the radicals' entries become glyph 0.
            for (quint32 c = std::max(st, L); c <= std::min(e, H); ++c) {
                const qint64 at = ranges + 2 * i + ro + 2 * qint64(c - st);
                if (at >= s && at + 2 <= s + n)
                    b.put16(at, 0);
            }
        } else if (st >= L && e <= H) {
            // The segment keeps only its last character, which now maps to glyph 0.
            b.put16(starts + 2 * i, e);
            b.put16(deltas + 2 * i, (0x10000 - e) & 0xFFFF);
        } else if (st < L && e <= H) {
            b.put16(ends + 2 * i, L - 1);
        } else if (st >= L && e > H) {
            b.put16(starts + 2 * i, H + 1);
        }
    }
}

// Segmented coverage (format 12) of a subtable at s of n bytes.
void dropFromFormat12(Bytes &b, qint64 s, qint64 n)
{
    const quint32 groups = b.u32(s + 12);
    if (!b.has(s, n) || qint64(groups) > (n - 16) / 12)
        return;
    for (quint32 i = 0; i < groups; ++i) {
        const qint64 g = s + 16 + 12 * qint64(i);
        const quint32 st = b.u32(g), e = b.u32(g + 4), glyph = b.u32(g + 8);
        if (e < L || st > H || st > e)
            continue;
        if (st >= L && e <= H) {
            b.put32(g + 4, st);
            b.put32(g + 8, 0);
        } else if (st < L && e <= H) {
            b.put32(g + 4, L - 1);
        } else if (st >= L && e > H) {
            b.put32(g, H + 1);
            b.put32(g + 8, glyph + (H + 1 - st));
        }
    }
}

// The first character of every family name (family, full name, typographic family, WWS family)
// changed, so the copy registers as a family of its own; the PostScript name stays.
void renameFamilies(Bytes &b, qint64 t, qint64 n)
{
    const quint32 count = b.u16(t + 2), strings = b.u16(t + 4);
    for (quint32 i = 0; i < count && b.ok(); ++i) {
        const qint64 rec = t + 6 + 12 * qint64(i);
        const quint32 platform = b.u16(rec), id = b.u16(rec + 6), len = b.u16(rec + 8), off = b.u16(rec + 10);
        if (!(id == 1 || id == 4 || id == 16 || id == 21) || len == 0)
            continue;
        const qint64 at = t + strings + off;
        if (at + len > t + n)
            continue;
        if (platform == 1) {
            const quint32 c = b.u16(at) >> 8;
            b.put16(at, ((c == 'Z' ? 'Y' : 'Z') << 8) | (b.u16(at) & 0xFF));
        } else if (len >= 2) {
            b.put16(at, b.u16(at) == 'Z' ? 'Y' : 'Z');
        }
    }
}

struct FaceFile {
    QString path;
    int index = 0;
};

// The file of the installed face fontconfig gives for a family in its regular style.
FaceFile faceFileOf(const QString &family)
{
    FaceFile out;
    if (!FcInit())
        return out;
    FcPattern *pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return out;
    bool sameFamily = false;
    FcChar8 *value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        sameFamily = sameFamily || QString::fromUtf8(reinterpret_cast<const char *>(value)) == family;
    int index = 0;
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) {
        out.path = QString::fromUtf8(reinterpret_cast<const char *>(value));
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            out.index = index;
    }
    FcPatternDestroy(match);
    return out;
}

// True when no two of the (offset, length) ranges share a byte; empty tables share none.
bool apart(std::vector<std::pair<qint64, qint64>> ranges)
{
    std::sort(ranges.begin(), ranges.end());
    qint64 end = 0;
    for (const auto &[offset, length] : ranges) {
        if (length == 0)
            continue;
        if (offset < end)
            return false;
        end = offset + length;
    }
    return true;
}

// Font files are tens of megabytes; nothing larger is a face worth copying.
constexpr qint64 kMaxFontFile = 256ll << 20;

} // namespace

QByteArray TextTrueFont::SingleFace(const QByteArray &file, int index)
{
    QByteArray in = file;
    Bytes b(in);
    qint64 dir = 0;
    if (b.u32(0) == tag("ttcf")) {
        const quint32 faces = b.u32(8);
        if (index < 0 || quint32(index) >= faces)
            return {};
        dir = b.u32(12 + 4 * qint64(index));
    } else if (index != 0) {
        return {};
    }
    const quint32 n = b.u16(dir + 4);
    if (!b.ok() || n == 0 || !b.has(dir, 12 + 16 * qint64(n)))
        return {};
    // Every table inside the file and no two sharing a byte, so the copy is never larger than the
    // file (an entry repeated or pointing into another would copy the same bytes again and again).
    std::vector<std::pair<qint64, qint64>> tables;
    tables.reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        const qint64 rec = dir + 12 + 16 * qint64(i);
        const qint64 offset = b.u32(rec + 8), length = b.u32(rec + 12);
        if (!b.ok() || !b.has(offset, length))
            return {};
        tables.emplace_back(offset, length);
    }
    if (!apart(tables))
        return {};
    QByteArray out = in.mid(dir, 12 + 16 * qint64(n));
    Bytes o(out);
    for (quint32 i = 0; i < n; ++i) {
        const auto [offset, length] = tables[i];
        o.put32(12 + 16 * qint64(i) + 8, quint32(out.size()));
        out.append(in.constData() + offset, qsizetype(length));
        out.append((4 - out.size() % 4) % 4, '\0');
    }
    return o.ok() ? out : QByteArray();
}

QByteArray TextTrueFont::WithoutRadicals(const QByteArray &face)
{
    QByteArray out = face;
    Bytes b(out);
    qint64 cmap = 0, cmapLen = 0, name = 0, nameLen = 0;
    if (!findTable(b, 0, tag("cmap"), cmap, cmapLen) || !findTable(b, 0, tag("name"), name, nameLen))
        return {};
    const quint32 subtables = b.u16(cmap + 2);
    for (quint32 i = 0; i < subtables && b.ok(); ++i) {
        const qint64 s = cmap + b.u32(cmap + 4 + 8 * qint64(i) + 4);
        if (s >= cmap + cmapLen)
            continue;
        const quint32 format = b.u16(s);
        if (format == 4)
            dropFromFormat4(b, s, std::min<qint64>(b.u16(s + 2), cmap + cmapLen - s));
        else if (format == 12)
            dropFromFormat12(b, s, std::min<qint64>(b.u32(s + 4), cmap + cmapLen - s));
    }
    renameFamilies(b, name, nameLen);
    return b.ok() ? out : QByteArray();
}

QFont TextTrueFont::Of(const QFont &font)
{
    // Fonts can only be looked up and registered with a GUI application.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return font;
    static QHash<QString, QString> copies;   // installed family -> family of its copy ("" failed)
    const QString family = QFontInfo(font).family();
    auto it = copies.find(family);
    if (it == copies.end()) {
        QString made;
        const FaceFile face = faceFileOf(family);
        QFile f(face.path);
        if (!face.path.isEmpty() && f.open(QIODevice::ReadOnly) && f.size() <= kMaxFontFile) {
            const QByteArray copy = WithoutRadicals(SingleFace(f.readAll(), face.index));
            const int id = copy.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(copy);
            if (id >= 0)
                made = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        if (made.isEmpty())
            qCWarning(lcTextFont).noquote() << "no text-true copy of" << family << face.path;
        it = copies.insert(family, made);
    }
    if (it->isEmpty())
        return font;
    QFont out = font;
    out.setFamilies({*it});
    return out;
}

#pragma once
// What a kept drawing was made from, as bytes: plain values appended one after the other, so two
// states compare as two byte strings, and arrays compared bit for bit (a NaN equals itself, as it
// draws the same).
#include <QByteArray>
#include <QString>

#include <cstring>
#include <type_traits>
#include <vector>

namespace StateBytes {

template <typename T>
void Put(QByteArray &out, const T &v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char *>(&v), qsizetype(sizeof v));
}

inline void Put(QByteArray &out, const QString &text)
{
    Put(out, text.size());
    out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
}

template <typename T>
bool SameBits(const std::vector<T> &a, const std::vector<T> &b)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

} // namespace StateBytes

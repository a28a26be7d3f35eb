// Operator entries (keys, or anything a desktop keyboard types) through both keypads' logic: no crash,
// the entry never exceeds its length, and an accepted number is always a finite value within the
// bounds the caller asked for.
#include "ui_common/KeypadLogic.h"

#include <QDoubleValidator>
#include <QLocale>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

// Nothing of an input outlives it, but under the address checker every freed block waits in a
// quarantine of 256 MiB before it is reused, and the many small strings of each input fill it: a
// long run grew to about 1 GiB that way. A small quarantine keeps the run's memory flat and still
// catches a use after free within the same input.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=4";
}

namespace {
void require(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Byte layout: [flags][min][max] then the entry text; the same text is also replayed as key presses.
float bound(uint8_t b) { return float(int8_t(b)) * 12.5f; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const bool sign = data[0] & 1;
    const bool ranged = data[0] & 2;
    float min = ranged ? bound(data[1]) : 0.0f;
    float max = ranged ? bound(data[2]) : 0.0f;
    if (min > max)
        std::swap(min, max);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 3), int(size - 3));

    const NumKey::Check c = NumKey::check(text, min, max, sign);
    if (c.verdict == NumKey::Verdict::Accept) {
        require(std::isfinite(c.value));
        require(c.value <= NumKey::kAbsoluteMax);
        require(sign ? c.value >= NumKey::kAbsoluteMinSigned : c.value >= 0.0f);
        if (min != max)
            require(c.value >= min && c.value <= max);
    }
    (void)NumKey::message(c.verdict, text, min, max, data[0] & 4);

    // Replay as keys: digits, '.', '-', backspace ('<'), clear ('C'), anything else typed as is.
    KeypadEdit pad;
    pad.maxLength = NumKey::kMaxLength;
    pad.setText(text);
    pad.selectAll();
    bool first = true;
    QDoubleValidator validator;
    validator.setLocale(QLocale::c());
    validator.setDecimals(data[1] % 4);
    KeypadEdit small;
    small.maxLength = KeyNum::kMaxLength;
    small.setText(KeyNum::format(bound(data[2]), data[1] % 4));
    small.selectAll();
    for (QChar k : text) {
        if (k == '.')
            NumKey::dot(pad, first);
        else if (k == '-')
            NumKey::sign(pad, first);
        else if (k == '<') {
            NumKey::back(pad, first);
            KeyNum::back(small, &validator);
        } else if (k == 'C') {
            NumKey::clear(pad, first);
            KeyNum::clear(small);
        } else
            NumKey::insertText(pad, first, QString(k));
        if (k != '<' && k != 'C')
            KeyNum::insertKeyText(small, QString(k), &validator, false);
        require(pad.text.size() <= NumKey::kMaxLength);
        require(small.text.size() <= KeyNum::kMaxLength);
        require(pad.cursor >= 0 && pad.cursor <= pad.text.size());
        require(small.cursor >= 0 && small.cursor <= small.text.size());
    }
    const KeyNum::Check k = KeyNum::check(small.text, min, max, data[1] % 4, false, false);
    if (k.accepted)
        require(k.value >= min && k.value <= max);
    return 0;
}

// Fuzz target of the whole first-arrival pick. The first bytes choose the wave length (1..4096), the
// interval, delay, polarity, filters, cut-offs, start index and the kind of content; the rest feeds
// the samples. Every call must return, stay inside the wave and leave no sanitizer report.

#include "algorithms/pick/AutoPick.h"
#include "pick/ToneBurst.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Turns a byte string into one call of the pick and aborts when the result breaks its contract.
// Reader hands out the leading bytes in order as settings; what is left becomes the samples,
// directly, through a pattern or as tone burst parameters. The order of the reads is the input
// format, so moving one changes what stored inputs mean. Past the end Reader yields zeros, so even
// an empty input makes a complete call, with a wave of one sample.
struct Reader
{
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t word()
    {
        const uint16_t lo = byte();
        return static_cast<uint16_t>(lo | (byte() << 8));
    }
};

// Abort is what the fuzzer records as a crash, and unlike assert it also works in builds with
// NDEBUG.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    static const float intervals[16] = {2.0f, 1.0f, 4.0f, 0.5f, 0.25f, 8.0f, 0.001f, 10000.0f,
                                        0.0f, -1.0f, nan,  inf,  1e-4f, 3.3f, 1.7f, 20.0f};
    static const float delays[8] = {0.0f, 10.0f, -300.0f, 1e5f, nan, -1e6f, 55.5f, 2000.0f};
    static const float cutoffs[8] = {60000.0f, 100000.0f, 20000.0f, 0.0f, 250000.0f, 1e9f, nan, -5000.0f};

    Reader in{data, size};
    const int count = 1 + in.word() % 4096;
    const float interval = intervals[in.byte() % 16];
    const uint8_t flags = in.byte();
    const float delay = delays[flags % 8];
    // The shifted value still includes the filter bits, so polarity depends on them too. Flags 40
    // give delay entry 0, 5 % 3 - 1 = 1 for polarity, the high filter on and the low one off.
    const int polarity = (flags >> 3) % 3 - 1;
    const bool highOn = (flags >> 5) & 1, lowOn = (flags >> 6) & 1;
    const uint8_t cut = in.byte();
    const float highHz = cutoffs[cut % 8], lowHz = cutoffs[(cut >> 3) % 8];
    const uint8_t startMode = in.byte();
    int startIndex = 0;
    // The start may fall outside the wave: count - 6 is negative for waves under six samples, case
    // 3 reaches 496 whatever the length, and case 4 is below zero.
    switch (startMode % 5) {
    case 1: startIndex = count / 2; break;
    case 2: startIndex = count - 6; break;
    case 3: startIndex = (startMode >> 3) * 16; break;
    case 4: startIndex = -int(startMode); break;
    default: break;
    }
    const uint8_t kind = in.byte() % 8;

    std::vector<unsigned short> wave(static_cast<size_t>(count), 2048);
    const size_t rest = in.size > in.at ? in.size - in.at : 0;
    if (kind == 7) {
        // A tone burst whose parameters come from the input.
        toneburst::Burst b;
        b.count = count;
        // The generator needs a usable interval, since NaN or infinity would spread into the
        // samples. The pick below still receives the original one.
        b.interval = std::isfinite(interval) && interval > 0 ? interval : 2.0f;
        b.frequency = 20000.0f + float(in.byte()) * 200.0f;
        b.onset = double(in.word() % 4096);
        b.amplitude = float(in.word() % 2048);
        b.cycles = 1.0f + float(in.byte() % 8);
        b.snrDb = float(in.byte() % 70);
        b.seed = in.word();
        wave = toneburst::make(b);
    } else {
        for (int i = 0; i < count; ++i) {
            // The remaining bytes repeat when the wave is longer than they are. With three left,
            // sample 1 takes bytes 2 and 0.
            const uint16_t raw = rest >= 2 ? static_cast<uint16_t>(data[in.at + (2 * size_t(i)) % rest]
                                                                   | (data[in.at + (2 * size_t(i) + 1) % rest] << 8))
                                           : 2048;
            uint16_t v = raw;
            switch (kind) {
            case 1: v = raw % 4096; break;
            case 2: v = rest ? uint16_t(data[in.at] * 16) : 0; break;              // constant
            case 3: v = (i % 2) ? 4095 : 0; break;                                 // extremes
            case 4: v = (rest && i % (1 + data[in.at] % 64) == 0) ? 4095 : 2048; break;  // spikes
            case 5: v = i < count / 2 ? 0 : 4095; break;                           // step
            case 6: v = uint16_t((i * (1 + raw % 97)) % 4096); break;              // saw
            default: break;                                                        // raw 16 bits
            }
            wave[size_t(i)] = v;
        }
    }

    // Both start at -1, so the check for non-negative times also fails if the pick leaves one
    // unset.
    int peakTime = -1, arrivalTime = -1;
    const int index = CAutoPick::PickFirstArrival(wave.data(), count, interval, delay, 30000.0f, polarity,
                                                  peakTime, arrivalTime, highOn, highHz, lowOn, lowHz,
                                                  startIndex);
    check(index >= 0 && index < count);
    check(peakTime >= 0 && arrivalTime >= 0);
    // An interval outside the limits or a non-finite delay must give all zeros. Testing this first
    // also keeps the divisions below away from a zero or NaN interval.
    const bool accepted = std::isfinite(interval) && interval >= CAutoPick::kMinInterval
                          && interval <= CAutoPick::kMaxInterval && std::isfinite(delay);
    if (accepted) {
        // A time divided by the interval is a sample position again and has to lie inside the
        // wave: with 2 us and 100 samples, 198 passes and 200 fails.
        check(int(float(arrivalTime) / interval) < count);
        check(int(float(peakTime) / interval) < count);
    } else {
        check(index == 0 && peakTime == 0 && arrivalTime == 0);
    }
    return 0;
}

// Random waves through the simple picks, the segment finder and the band filter: every call must
// return, stay inside the wave and leave no sanitizer report.
#include "algorithms/Algorithm.h"
#include "algorithms/EchoSegments.h"
#include "algorithms/SimplePicks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Reader
{
    const uint8_t *data;
    size_t size;
    size_t pos = 0;
    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    uint16_t word() { return uint16_t(byte() | (byte() << 8)); }
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader in{data, size};
    const int window = int(in.word() % 700) - 50;   // negative, tiny, normal and too wide windows
    const uint8_t flags = in.byte();
    const float threshold = float(in.word());
    static const float intervals[] = {0.0f, 0.1f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 10.0f, 50.0f, -1.0f};
    const float interval = intervals[in.byte() % 10];
    VarianceSettings s;
    s.factor = float(in.byte()) / 16.0f;
    s.start = int(in.word() % 600) - 20;
    s.varianceMode = flags & 1;
    const bool polarity = flags & 2;
    // Samples: 16-bit words, or 12-bit ones when the flag says so (the instrument's range).
    std::vector<quint16> wave;
    while (in.pos + 1 < in.size && wave.size() < 4096) {
        const uint16_t v = in.word();
        wave.push_back(flags & 4 ? quint16(v & 0x0fff) : quint16(v));
    }
    const int count = int(wave.size());

    int arrival = -1, peak = -1;
    AmplitudePick(wave.data(), count, threshold, arrival, peak);
    if (count > 0) {
        check(arrival >= 0 && arrival < count);
        check(peak >= 0 && peak < count);
    }
    int next = -1;
    if (NextExtremum(wave.data(), count, arrival, next))
        check(next >= 0 && next < count);

    const int pick = VariancePickWith(s, wave.data(), window, polarity, count);
    if (count > 0)
        check(pick >= 0 && pick < count);

    if (count >= 512) {
        const int refined = RefineVariancePick(wave.data(), window / 4, std::abs(window) % 512, polarity, &s);
        check(refined >= 0 && refined <= 511);
    }

    std::vector<quint16> echo = wave;
    FindEchoSegments(echo.data(), interval, flags & 8, count);

    std::vector<quint16> filtered(wave.size());
    CAlgorithm::FilterWave(wave.data(), filtered.data(), interval, flags & 16, 60000.0f, flags & 32, 100000.0f,
                           count);
    return 0;
}

#pragma once

// The fixed set of synthetic waves the pick's benchmark and error tool run on: 2048-sample tone
// bursts of 25-60 kHz at 1, 2 and 4 us per sample with a known onset, the SNR cycling through
// 3, 5, 10, 20 and 30 dB. The same seed always gives the same waves, so other pickers can be run on
// exactly these waves through tests/pick/ToneBurst.h.

#include "pick/ToneBurst.h"

#include <vector>

namespace waveset {

constexpr unsigned kSeed = 20240611u;
constexpr float kSnrs[5] = {3.0f, 5.0f, 10.0f, 20.0f, 30.0f};

struct Wave
{
    toneburst::Burst burst;
    std::vector<unsigned short> samples;
};

inline std::vector<Wave> make(int count = 10000)
{
    std::mt19937 rng(kSeed);
    std::vector<Wave> waves;
    waves.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Wave w;
        w.burst = toneburst::random(rng, kSnrs[i % 5]);
        w.samples = toneburst::make(w.burst);
        waves.push_back(std::move(w));
    }
    return waves;
}

} // namespace waveset

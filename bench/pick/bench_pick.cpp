// Whole first-arrival pick on 10 000 synthetic 2048-sample waves; reports waves per second.
// Re-picking a 10 000-step file (40 000 waves) in under a second needs 40 000 waves/s on one core.

#include "algorithms/pick/AutoPick.h"
#include "bench/pick/WaveSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const std::vector<waveset::Wave> &waves()
{
    static const std::vector<waveset::Wave> set = waveset::make(10000);
    return set;
}

void pickAll(benchmark::State &state, bool filters)
{
    const auto &set = waves();
    std::vector<unsigned short> scratch(2048);
    for (auto _ : state) {
        for (const auto &w : set) {
            // The entry writes the filtered wave back; each pass starts from the stored wave.
            std::copy(w.samples.begin(), w.samples.end(), scratch.begin());
            int peak, arrival;
            const int r = CAutoPick::PickFirstArrival(scratch.data(), int(scratch.size()), w.burst.interval, 0.0f,
                                                      30000.0f, 1, peak, arrival, filters, 60000.0f, filters,
                                                      100000.0f, 0);
            benchmark::DoNotOptimize(r);
            benchmark::DoNotOptimize(arrival);
        }
    }
    state.counters["waves_per_second"] =
        benchmark::Counter(double(set.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(filters ? "per pass: each wave copied, band-filtered and picked" : "per pass: each wave copied and picked");
}

void BM_PickFirstArrival(benchmark::State &state) { pickAll(state, false); }
void BM_PickFirstArrivalFiltered(benchmark::State &state) { pickAll(state, true); }

} // namespace

BENCHMARK(BM_PickFirstArrival)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickFirstArrivalFiltered)->Unit(benchmark::kMillisecond);
int main(int argc, char **argv)
{
    benchmark::AddCustomContext("reference", "none: the need is 40 000 waves/s on one core (a 10 000-step file "
                                             "re-picked in a second)");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Error of the first-arrival pick in samples, by SNR, on the fixed synthetic wave set: median and
// 95th percentile of (stored arrival index - true onset). With --csv FILE every wave's row is written
// too (index, SNR, interval, frequency, onset, arrival index, peak index, error), for comparing other
// pickers on the same waves. --filters runs the entry's band filter chain (60 kHz high-pass, 100 kHz
// low-pass) as well.

#include "algorithms/pick/AutoPick.h"
#include "bench/pick/WaveSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

int main(int argc, char **argv)
{
    int count = 10000;
    const char *csvPath = nullptr;
    bool filters = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--waves") && i + 1 < argc)
            count = std::max(5, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--csv") && i + 1 < argc)
            csvPath = argv[++i];
        else if (!std::strcmp(argv[i], "--filters"))
            filters = true;
        else {
            std::fprintf(stderr, "usage: %s [--waves N] [--csv FILE] [--filters]\n", argv[0]);
            return 2;
        }
    }
    FILE *csv = csvPath ? std::fopen(csvPath, "w") : nullptr;
    if (csvPath && !csv) {
        std::fprintf(stderr, "cannot write %s\n", csvPath);
        return 1;
    }
    if (csv)
        std::fprintf(csv, "wave,snr_db,interval_us,frequency_hz,onset,arrival_index,peak_index,error\n");

    const std::vector<waveset::Wave> set = waveset::make(count);
    std::map<float, std::vector<double>> errors;
    for (size_t i = 0; i < set.size(); ++i) {
        const waveset::Wave &w = set[i];
        std::vector<unsigned short> wave = w.samples;
        int peak, arrival;
        CAutoPick::PickFirstArrival(wave.data(), int(wave.size()), w.burst.interval, 0.0f, 30000.0f, 1, peak,
                                    arrival, filters, 60000.0f, filters, 100000.0f, 0);
        // As the acquisition stores them: time / interval, truncated.
        const int arrivalIndex = int(float(arrival) / w.burst.interval);
        const int peakIndex = int(float(peak) / w.burst.interval);
        const double error = arrivalIndex - w.burst.onset;
        errors[w.burst.snrDb].push_back(error);
        if (csv)
            std::fprintf(csv, "%zu,%g,%g,%.1f,%.4f,%d,%d,%.4f\n", i, double(w.burst.snrDb),
                         double(w.burst.interval), double(w.burst.frequency), w.burst.onset, arrivalIndex,
                         peakIndex, error);
    }
    if (csv)
        std::fclose(csv);

    std::printf("first-arrival pick%s, %d waves of 2048 samples (seed %u), error in samples against the\n"
                "reference, each wave's true onset as it was made (stored arrival index - onset)\n",
                filters ? " with the band filter chain" : "", count, waveset::kSeed);
    std::printf("%8s %8s %10s %12s %14s %10s\n", "SNR dB", "waves", "median", "p95 |error|", "within 1 (%)",
                "mean");
    for (auto &entry : errors) {
        std::vector<double> e = entry.second, mag;
        for (double x : e)
            mag.push_back(std::fabs(x));
        std::sort(e.begin(), e.end());
        std::sort(mag.begin(), mag.end());
        double sum = 0;
        int within = 0;
        for (double x : e) {
            sum += x;
            within += std::fabs(x) <= 1.0 ? 1 : 0;
        }
        const size_t n = e.size();
        const double median = n % 2 ? e[n / 2] : 0.5 * (e[n / 2 - 1] + e[n / 2]);
        const double p95 = mag[std::min(n - 1, size_t(std::ceil(0.95 * double(n))) - 1)];
        std::printf("%8g %8zu %10.2f %12.2f %14.1f %10.2f\n", double(entry.first), n, median, p95,
                    100.0 * within / double(n), sum / double(n));
    }
    return 0;
}

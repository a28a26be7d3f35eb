// Runs a libFuzzer entry point without libFuzzer: every seed file, then a bounded number of
// deterministic pseudo-random inputs (fresh bytes, and mutations of the seeds). With
// --rss-growth-mb N it also fails when the resident memory grows by more than N MiB over the second
// half of the runs: an entry that keeps something of every input shows there long before it
// exhausts a long fuzzing run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

static void collect(const std::string &path, std::vector<std::vector<uint8_t>> &out)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        DIR *d = opendir(path.c_str());
        if (!d)
            return;
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            collect(path + "/" + e->d_name, out);
        }
        closedir(d);
        return;
    }
    std::ifstream f(path, std::ios::binary);
    out.emplace_back((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Resident set of this process in KiB (0 when it cannot be read).
static long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    long runs = 20000;
    size_t maxLen = 8192;
    long rssGrowthMb = -1;
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--max-len") && i + 1 < argc)
            maxLen = std::strtoul(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--rss-growth-mb") && i + 1 < argc)
            rssGrowthMb = std::atol(argv[++i]);
        else
            collect(argv[i], seeds);
    }
    for (const auto &s : seeds)
        LLVMFuzzerTestOneInput(s.data(), s.size());

    std::mt19937_64 rng(0x5eed);
    std::vector<uint8_t> buf;
    long halfwayKb = -1;
    for (long r = 0; r < runs; ++r) {
        if (r == runs / 2)
            halfwayKb = residentKb();
        const bool mutate = !seeds.empty() && (r % 2 == 0);
        if (mutate) {
            buf = seeds[rng() % seeds.size()];
            const int edits = 1 + int(rng() % 8);
            for (int e = 0; e < edits && !buf.empty(); ++e) {
                switch (rng() % 4) {
                case 0: buf[rng() % buf.size()] = uint8_t(rng()); break;
                case 1: buf.resize(rng() % (buf.size() + 1)); break;
                case 2: buf[rng() % buf.size()] ^= uint8_t(1u << (rng() % 8)); break;
                default: {
                    const size_t at = rng() % buf.size();
                    const uint8_t v = (rng() % 2) ? 0xFF : 0x00;
                    for (size_t k = at; k < buf.size() && k < at + 4; ++k) buf[k] = v;
                }
                }
            }
            if (buf.size() > maxLen)
                buf.resize(maxLen);
        } else {
            buf.resize(rng() % (maxLen + 1));
            const int style = int(rng() % 4);
            for (auto &b : buf)
                b = style == 0 ? 0 : style == 1 ? 0xFF : uint8_t(rng());
        }
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
    }
    if (rssGrowthMb >= 0 && halfwayKb >= 0) {
        const long grownKb = residentKb() - halfwayKb;
        if (grownKb > rssGrowthMb * 1024) {
            std::printf("fuzz driver: resident memory grew by %ld KiB over the last %ld inputs\n", grownKb,
                        runs - runs / 2);
            return 1;
        }
    }
    std::printf("fuzz driver: %zu seeds, %ld generated inputs, no failure\n", seeds.size(), runs);
    return 0;
}

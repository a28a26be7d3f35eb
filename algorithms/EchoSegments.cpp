/*
 * Cuts a wave into stretches around picked envelope entries and rescales those stretches in place.
 * FindEchoSegments drives the rest: it collects the loudest sample of each window, thins that list
 * with KeepEnvelopePeaks, and has BuildSegments put a start and an end around each survivor by way
 * of ExtendSegment and FindLowPoint. One forward sweep over the samples then applies the gains.
 * Segments refer to envelope entries by position, so the envelope must not change once they are
 * built.
 */
#include "algorithms/EchoSegments.h"
#include "core/Numeric.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Distance from mid-scale, so swings up and down count alike: 1948 and 2148 both give 100.
inline int Magnitude(quint16 v)
{
    return std::abs(int(v) - 2048);
}

} // namespace

int EchoWindowWidth(float interval)
{
    // The negated test also catches a NaN interval. One period lasts 6.25 us, so an interval of
    // 0.5 us gives 12.5, rounded up to 13 samples.
    if (!(interval > 0.0f))
        return 2;
    const double w = std::ceil(1000000.0 / double(interval) / 160000.0);
    // A window wider than any wave is as good as one entry per wave.
    return std::clamp(TruncToInt(w), 2, 1 << 24);
}

// Looks at the width - 1 samples beside index, leaving out index itself; among equally quiet
// samples the one nearest to index wins. With no sample on the wanted side index is returned, and
// -1 means the arguments allow no search, so callers need their own fallback.
int FindLowPoint(const quint16 *wave, int count, int index, int width, bool backward)
{
    if (!wave || index < 0 || index >= count || count < width || count == 0 || width < 2)
        return -1;
    if (backward) {
        if (index == 0)
            return 0;
        int best = index - 1;
        const int lowest = std::max(index - width + 1, 0);
        for (int i = index - 1; i >= lowest; --i) {
            if (Magnitude(wave[i]) < Magnitude(wave[best]))
                best = i;
        }
        return best;
    }
    if (index == count - 1)
        return count - 1;
    int best = index + 1;
    const long long highest = std::min<long long>((long long)index + width - 1, count - 1);
    for (int i = index + 1; i <= highest; ++i) {
        if (Magnitude(wave[i]) < Magnitude(wave[best]))
            best = i;
    }
    return best;
}

// start and end come in holding the caller's defaults, and a side with no room before the
// neighbouring echo keeps its default. Both walks hop a whole width at a time from the low point,
// so they test single samples and not whole windows.
void ExtendSegment(const quint16 *wave, int count, int width, int index, int previous, int next, int &start,
                   int &end)
{
    const long long w = width;
    // Back toward the previous echo, to the quietest sample within ten windows.
    int c = FindLowPoint(wave, count, index, width, true);
    if (c == -1)
        c = index - 1;
    if (c >= 0 && c > previous + w) {
        int smallest = 2048;
        for (long long p = c; p >= 0 && p > previous + w; p -= w) {
            if (c - p > 10 * w) {
                start = int(p);
                break;
            }
            if (Magnitude(wave[p]) < smallest) {
                smallest = Magnitude(wave[p]);
                start = int(p);
            }
        }
    }
    // Forward toward the next echo, likewise.
    int r = FindLowPoint(wave, count, index, width, false);
    if (r == -1)
        r = index + 1;
    if (r < count && r < next - w) {
        int smallest = 2048;
        long long p = r;
        for (int steps = 0;; ++steps) {
            if (steps == 11) {
                end = int(p);
                break;
            }
            if (Magnitude(wave[p]) < smallest) {
                smallest = Magnitude(wave[p]);
                end = int(p);
                if (p - index > 10 * w)
                    break;
            } else if ((long long)end - index > 10 * w) {
                end = int(p);
                break;
            }
            // The hop is tested before it is taken, which keeps wave[p] inside the wave and more
            // than one width short of the next echo.
            const long long following = p + w;
            if (following >= count || following >= next - w)
                break;
            p = following;
        }
    }
}

// Entries on the first or last sample get no segment, so there can be fewer segments than entries.
// They still serve as previous and next, and so still limit how far their neighbours may reach.
int BuildSegments(const quint16 *wave, int count, int width, const std::vector<EchoEntry> &envelope,
                  std::vector<EchoSegment> &segments)
{
    segments.clear();
    const int n = int(envelope.size());
    for (int i = 0; i < n; ++i) {
        const int d = envelope[size_t(i)].index;
        if (!(d > 0 && d < count - 1))
            continue;
        const int previous = i == 0 ? 0 : envelope[size_t(i - 1)].index;
        const int next = i == n - 1 ? count : envelope[size_t(i + 1)].index;
        int start = d < width ? 0 : d - width;
        int end = (long long)d + width > count ? d : d + width;
        ExtendSegment(wave, count, width, d, previous, next, start, end);
        if (segments.empty())
            start = 0;
        segments.push_back({start, end, i});
    }
    return int(segments.size());
}

// The comparisons are strict, so plateaus vanish: 5, 9, 9, 3 keeps nothing as maxima. out is
// cleared before in is read, so the two must be different vectors.
int KeepEnvelopePeaks(const std::vector<EchoEntry> &in, std::vector<EchoEntry> &out, bool keepMaxima)
{
    out.clear();
    const size_t n = in.size();
    if (n <= 2)
        return 0;
    // Maxima keep entries that stand above their neighbours, minima those below.
    auto above = [keepMaxima](int a, int b) { return keepMaxima ? a > b : a < b; };
    if (above(in[0].magnitude, in[1].magnitude))
        out.push_back(in[0]);
    for (size_t i = 1; i + 1 < n; ++i) {
        if (above(in[i].magnitude, in[i - 1].magnitude) && above(in[i].magnitude, in[i + 1].magnitude))
            out.push_back(in[i]);
    }
    if (above(in[n - 1].magnitude, in[n - 2].magnitude) && above(in[n - 1].magnitude, in[n - 3].magnitude))
        out.push_back(in[n - 1]);
    return int(out.size());
}

void FindEchoSegments(quint16 *wave, float interval, bool keepMaxima, int count)
{
    if (!wave || count <= 2)
        return;
    const int w = EchoWindowWidth(interval);

    std::vector<EchoEntry> envelope;
    for (long long start = 0; start < count; start += w) {
        const int stop = int(std::min<long long>(start + w, count));
        int best = int(start);
        for (int i = int(start) + 1; i < stop; ++i) {
            if (Magnitude(wave[i]) > Magnitude(wave[best]))
                best = i;
        }
        envelope.push_back({best, Magnitude(wave[best])});
    }

    // Each pass keeps the peaks among the peaks of the pass before. A result of fewer than three
    // entries is thrown away and the list before it stays in use.
    for (int pass = 0; pass < 5; ++pass) {
        std::vector<EchoEntry> thinned;
        KeepEnvelopePeaks(envelope, thinned, keepMaxima);
        if (envelope.size() < 3 || thinned.size() < 3)
            break;
        envelope.swap(thinned);
    }
    if (envelope.size() < 3)
        return;

    std::vector<EchoSegment> segments;
    BuildSegments(wave, count, w, envelope, segments);

    const int entries = int(envelope.size());
    int strongest = 0;
    for (int i = 1; i < entries; ++i) {
        if (envelope[size_t(i)].magnitude > envelope[size_t(strongest)].magnitude)
            strongest = i;
    }
    const int reference = envelope[size_t(strongest)].magnitude;
    // Picks the loudest entry after the strongest: for 300, 1500, 400, 700, 200 the strongest is
    // entry 1 and chosen is entry 3. When chosen is the last entry, which includes the strongest
    // being last, all segments after the first are raised.
    int chosen = entries - 1;
    if (strongest < entries - 1) {
        chosen = strongest + 1;
        for (int i = strongest + 2; i < entries; ++i) {
            if (envelope[size_t(i)].magnitude > envelope[size_t(chosen)].magnitude)
                chosen = i;
        }
    }
    const bool raiseEvery = chosen == entries - 1;

    // Each segment carries its own envelope entry, so a skipped entry cannot shift the numbering.
    size_t k = 0;
    float gain = 1.0f;
    bool gainSet = false;
    for (int s = 0; s < count; ++s) {
        if (k >= segments.size()) {
            wave[s] = 2048;
            continue;
        }
        const EchoSegment &seg = segments[k];
        if (s >= seg.start && s < seg.end) {
            const int value = int(wave[s]) - 2048;
            if (k == 0) {
                wave[s] = quint16(2048 + int(0.25 * value));
            } else if (seg.entry == chosen || raiseEvery) {
                if (!gainSet) {
                    const int mag = envelope[size_t(seg.entry)].magnitude;
                    // Lifts the entry to the reference: 1500 over 500 gives a gain of 3, so a
                    // sample of 2148 becomes 2348. A magnitude of 0 would divide by zero and gets
                    // a gain of 1.
                    gain = mag == 0 ? 1.0f : std::max(float(reference) / float(mag), 1.0f);
                    gainSet = true;
                }
                int p = TruncToInt(double(value) * gain);
                if (p > 2048)
                    p = 2047;
                else if (p < -2048)
                    p = -2047;
                wave[s] = quint16(2048 + p);
            }
        }
        // Past the end of a segment the next one starts; overlapped segments are passed as well.
        while (k < segments.size() && s >= segments[k].end) {
            ++k;
            gainSet = false;
        }
    }
}

float EchoReferenceFrequency()
{
    return 80000.0f;
}

// Nothing to clear, since the vectors of a run are locals of FindEchoSegments.
void ResetEchoSegments() {}

void ReleaseEchoSegments() {}

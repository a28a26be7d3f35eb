// The sample answer of the acquisition unit on arbitrary bytes: never a read or write outside the
// answer or the destination, and never a length longer than what came.
#include "acquisition/SampleProtocol.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool fourWave = data[0] & 1;
    const int roomShrink = (data[0] >> 1) & 0x1F;   // a destination smaller than the data, now and then
    std::vector<char> answer(data + 1, data + size);
    if ((data[0] & 0x40) && answer.size() >= 4) {
        // Past the magic now and then, into the header and the copy.
        answer[0] = 'V';
        answer[1] = 'O';
        answer[2] = 'K';
        answer[3] = 'S';
    }
    const int received = int(answer.size());
    // The answer as if it were exactly as long as expected, or one byte longer than what came.
    const int total = (data[0] & 0x80) ? received + 1 : received;
    std::vector<char> dest(size_t(qMax(0, received - roomShrink)));
    ProbeFrame::TakeSampleAnswer(answer.data(), received, total, fourWave, 1, dest.data(), int(dest.size()));
    // The answer's length told from its bytes, for a request of about their size: never more
    // than came.
    const quint16 asked = quint16(qMax(0, received - 24 + int(data[0] >> 5) - 3));
    const int length = ProbeFrame::SampleAnswerLengthOf(answer.data(), received, data[0] & 0x80, asked, fourWave);
    if (length < 0 || length > received)
        __builtin_trap();
    return 0;
}

// The acquisition unit's answers on arbitrary bytes: the answer of a cycle assembled from reads as
// they fall (with and without an expected length), then read as each short answer (status, info and
// version, stop and pause, height). Nothing is read or written outside the bytes taken or the buffer
// the caller gives, and each reader says valid only for an answer of its letter and length.
//
// Input: byte 0 selects the short answer's letter, bytes 1-2 the expected length (signed, little
// endian; 0 or less: any answer), then reads as [length byte][bytes].
#include "acquisition/MyTcpSock.h"
#include "acquisition/SampleProtocol.h"

#include <cstdint>
#include <vector>

namespace {
void readAsShortAnswers(const std::vector<char> &a, char statusLetter)
{
    const int n = int(a.size());
    const char *p = a.empty() ? nullptr : a.data();
    const bool magic = n > 7 && p[0] == 'V' && p[1] == 'O' && p[2] == 'K';
    if (ProbeFrame::StatusOf(p, n, statusLetter) != 0 && !(magic && p[3] == statusLetter))
        __builtin_trap();

    const ProbeFrame::InfoAnswer info = ProbeFrame::TakeInfoAnswer(p, n);
    if (info.valid != (magic && p[3] == 'A'))
        __builtin_trap();
    if (!info.version.isEmpty() && (n <= 12 || info.version.size() != 10 || !info.version.startsWith("V1.0.")))
        __builtin_trap();

    for (const char letter : {'X', 'P'}) {
        const ProbeFrame::StopAnswer stop = ProbeFrame::TakeStopAnswer(p, n, letter);
        if (stop.valid != (magic && p[3] == letter) || (stop.hasState && (!stop.valid || n < 20)))
            __builtin_trap();
    }

    const ProbeFrame::HeightAnswer h = ProbeFrame::TakeHeightAnswer(p, n);
    if (h.valid != (magic && p[3] == 'H' && n > 11))
        __builtin_trap();
    if (!h.valid && (h.status || h.height || h.second))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    static const char kLetters[] = {'F', 'C', 'B', 'A', 'X', 'P', 'H', 'S'};
    const char statusLetter = kLetters[data[0] % sizeof(kLetters)];
    const int expected = int(qint16(quint16(data[1] | (data[2] << 8))));
    // The caller's buffer: max(expected, 200) bytes, as the cycle's contract says, and not one more.
    std::vector<char> buffer(size_t(qMax(expected, CMyTcpSock::kMaxUnsizedAnswer)));

    QByteArray received;
    size_t at = 3;
    while (at < size) {
        const size_t len = qMin<size_t>(data[at], size - at - 1);
        received.append(reinterpret_cast<const char *>(data + at + 1), qsizetype(len));
        at += 1 + len;
        int answerLen = -7;
        if (!CMyTcpSock::TakeAnswer(received, expected, buffer.data(), answerLen)) {
            if (answerLen != -7)
                __builtin_trap();   // nothing taken leaves the length alone
            continue;
        }
        const int taken = expected > 0 ? expected : answerLen;
        if (taken <= 0 || taken > received.size() || (expected <= 0 && taken > CMyTcpSock::kMaxUnsizedAnswer))
            __builtin_trap();
        // The answer on a heap block of exactly its length, so a reader that looks past it is caught.
        const std::vector<char> answer(buffer.begin(), buffer.begin() + taken);
        readAsShortAnswers(answer, statusLetter);
        break;   // one cycle takes one answer
    }
    return 0;
}

// The program port's answers on arbitrary reads put together: no look outside the bytes received, no
// answer from fewer than five bytes, and nothing left over that could still make an answer.
//
// Input: reads as [length byte][bytes].
#include "acquisition/MyTcpSock.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using A = CMyTcpSock::ProgramPortAnswer;
    QByteArray pending;
    qint64 received = 0;
    qint64 answers = 0;
    size_t at = 0;
    while (at < size) {
        const size_t len = qMin<size_t>(data[at], size - at - 1);
        // Each read on a block of exactly its size (a deep copy), so a look past it is caught.
        const QByteArray read(reinterpret_cast<const char *>(data + at + 1), qsizetype(len));
        at += 1 + len;
        pending += read;
        received += read.size();
        for (;;) {
            const A a = CMyTcpSock::ReadProgramPortAnswer(pending);
            if (a == A::None)
                break;
            ++answers;
            if (answers * CMyTcpSock::kProgramAnswerLen > received)
                __builtin_trap();
        }
        if (pending.size() >= CMyTcpSock::kProgramAnswerLen)
            __builtin_trap();
    }
    return 0;
}

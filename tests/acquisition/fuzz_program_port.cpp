// The program port's answers on arbitrary reads: no look outside the read, and no verdict from fewer
// than five bytes.
//
// Input: reads as [length byte][bytes].
#include "acquisition/MyTcpSock.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using A = CMyTcpSock::ProgramPortAnswer;
    size_t at = 0;
    while (at < size) {
        const size_t len = qMin<size_t>(data[at], size - at - 1);
        // Each read on a block of exactly its size (a deep copy), so a look past it is caught.
        const QByteArray read(reinterpret_cast<const char *>(data + at + 1), qsizetype(len));
        at += 1 + len;
        const A a = CMyTcpSock::ReadProgramPortAnswer(read);
        if (read.size() <= 4 && a != A::None)
            __builtin_trap();
    }
    return 0;
}

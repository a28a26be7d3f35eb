// The single-instance link's message frames on arbitrary bytes, whole and cut at every tenth byte:
// a complete frame gives the same message however it came, never more text than bytes.
#include "core/SingleInstance.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString whole;
    const CSingleInstance::Frame all = CSingleInstance::TakeMessage(bytes, &whole);
    if (all == CSingleInstance::Frame::Complete && whole.size() > bytes.size())
        __builtin_trap();
    for (qsizetype cut = 0; cut < bytes.size(); cut += 10) {
        QString part;
        const CSingleInstance::Frame f = CSingleInstance::TakeMessage(bytes.left(cut), &part);
        // A prefix completes only with the same message the whole gives.
        if (f == CSingleInstance::Frame::Complete && (all != CSingleInstance::Frame::Complete || part != whole))
            __builtin_trap();
        if (f == CSingleInstance::Frame::Refused && all != CSingleInstance::Frame::Refused)
            __builtin_trap();
    }
    return 0;
}

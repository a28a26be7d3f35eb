// The update transfer's framing and the signature trailer check on arbitrary bytes: the first byte
// chooses how the rest is cut into reads and where pauses fall; what is passed on never exceeds what
// came, and the trailer check of every finished file stays within it.
#include "acquisition/engine/UpdateFraming.h"
#include "core/UpdateSignature.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QByteArray key(UpdateSignature::kPublicKeyBytes, '\x5a');
    const unsigned pattern = data[0];
    const QByteArray stream(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    UpdateFraming framing;
    QByteArray file;
    qint64 passed = 0;
    auto take = [&](const QList<UpdateFraming::Item> &items) {
        for (const auto &it : items) {
            if (it.event == UpdateFraming::Event::Start) {
                file.clear();
            } else if (it.event == UpdateFraming::Event::Data) {
                passed += it.data.size();
                file += it.data;
            } else {
                if (file.size() < UpdateFraming::kMarkerBytes)
                    __builtin_trap();
                file.chop(UpdateFraming::kMarkerBytes);
                const qint64 payload = UpdateSignature::VerifiedPayloadSize(file, key);
                if (payload >= file.size())
                    __builtin_trap();
                file.clear();
            }
        }
    };
    const qsizetype step = 1 + (pattern & 0x0F);
    for (qsizetype at = 0; at < stream.size(); at += step) {
        take(framing.feed(stream.mid(at, step)));
        if ((pattern & 0x10) && framing.waitsForPause())
            take(framing.pause());
    }
    take(framing.pause());
    if (passed > stream.size())
        __builtin_trap();
    return 0;
}

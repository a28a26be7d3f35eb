// The upload cache reader and the address-book reader over arbitrary bytes.
#include "upload/AddressBook.h"
#include "upload/UploadCache.h"

#include <cstddef>
#include <cstdint>

// Feeds the same bytes to the cache reader, the index lookup and the address-book reader. Broken
// limits on indexes, packet lengths or entry counts trap, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    UploadPack pack;
    UploadCache::ReadCacheBytes(bytes, pack);
    if (pack.curPackIndex < 0 || pack.curPackIndex > pack.dataPack.size())
        __builtin_trap();
    for (const UploadPackItem &p : pack.dataPack)
        if (p.packLen != p.bytes.size() || p.packLen > UploadCache::kMaxPacket)
            __builtin_trap();
    UploadCache::IndexOffset(bytes);
    QList<TSAdressInfo> book;
    AddressBook::ReadEntries(bytes, book);
    // Input of 40 bytes may yield at most 40 / 16 + 1 = 3 entries.
    if (book.size() > qsizetype(size / 16) + 1)
        __builtin_trap();
    return 0;
}

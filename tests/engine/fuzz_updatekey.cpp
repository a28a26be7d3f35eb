// The update settings file UpdateKey.ini on arbitrary bytes: a key is either absent or exactly the
// public key's size, and the transfer limits stay within their bounds.
#include "core/UpdateSignature.h"
#include "core/AppPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    AppPaths::setProgramDir(dir.path());
    {
        QFile f(UpdateSignature::SettingsPath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QByteArray key = UpdateSignature::PublicKeyFromSettings();
    if (!key.isEmpty() && key.size() != UpdateSignature::kPublicKeyBytes)
        __builtin_trap();
    const qint64 maxBytes = UpdateSignature::MaxBytesFromSettings();
    if (maxBytes <= UpdateSignature::kTrailerBytes || maxBytes > (1LL << 30))
        __builtin_trap();
    const int idle = UpdateSignature::IdleSecondsFromSettings();
    if (idle < 1 || idle > 600)
        __builtin_trap();
    return 0;
}

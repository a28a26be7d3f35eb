// Fuzz target: any bytes as the Wi-Fi list file (with and without a device secret) and as a
// discovery datagram.
#include "connectivity/WifiCtrl.h"
#include "connectivity/WifiIni.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    static const QByteArray secret(32, '\x5a');
    for (const QByteArray &s : {QByteArray(), secret}) {
        QList<WifiInfo> list;
        WifiInfo current;
        WifiIni::Parse(bytes, s, &list, &current);
        WifiIni::OpenKey(QString::fromUtf8(bytes), s);
    }
    Discovery::IsDiscoveryDatagram(bytes);
    return 0;
}

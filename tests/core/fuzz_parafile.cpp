// The parameter-file loader on arbitrary bytes. An even first byte puts the right version item in
// front, so that the fuzzer reaches the items behind it.
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    AppPaths::setProgramDir(dir.path());
    QByteArray bytes;
    if (size > 0 && (data[0] & 1) == 0) {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0);
        out << QString::fromLatin1(kParaFileVersion);
        bytes.append(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    } else {
        bytes = QByteArray(reinterpret_cast<const char *>(data), int(size));
    }
    {
        QFile f(CCtrlInfo::GetParaFilePath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    CCtrlInfo record;
    const int rc = record.LoadParaFile();
    if (rc != 1 && rc != -1)
        __builtin_trap();
    if (record.m_iStep < 1 || record.m_iWaveLen < 1 || record.m_iWaveLen > 2048 || !(record.m_fInterval > 0.0f) ||
        record.m_iSectionNum < 1 || record.m_iSectionNum > 5)
        __builtin_trap();
    return 0;
}

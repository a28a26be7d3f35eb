// Fuzz target: any bytes as an earlier result file that the replace check before a save reads for
// its identity (hole number, test date and time, then the run it holds). Whatever the offsets and
// counts say, the check reads inside the file and gives no identity, the project texts alone, the
// texts and the trace count, or all of them with the two depths.
#include "analysis/AnaParam.h"
#include "analysis/HoleDataFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QCoreApplication *gApp = nullptr;
QTemporaryDir *gDir = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    gApp = new QCoreApplication(*argc, *argv);
    gDir = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
               ? new QTemporaryDir(QStringLiteral("/dev/shm/fuzz_resultidentity-XXXXXX"))
               : new QTemporaryDir;
    std::atexit([] { delete gDir; });
    gAnaParam.m_nCodecFlag = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = gDir->filePath(QStringLiteral("SF.LMD"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        return 0;
    f.close();
    const QStringList id = CHoleDataFile::ResultIdentity(path);
    if (id.size() != 0 && id.size() != 3 && id.size() != 4 && id.size() != 6)
        std::abort();
    return 0;
}

// The base-configuration reader on arbitrary bytes.
#include "core/AppPaths.h"
#include "core/CommomUtils.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    AppPaths::setProgramDir(dir.path());
    {
        // The inner block ends before the loader runs, so that the file is flushed and closed by
        // then; truncating keeps the tail of a longer earlier input out.
        QFile f(QVOKCommomUtils::GetSysBaseConfigPath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QVOKCommomUtils::LoadSysBaseConfig();
    return 0;
}

// The device configuration reader on arbitrary bytes.
#include "acquisition/AppModel.h"
#include "core/AppPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    AppPaths::setProgramDir(dir.path());
    {
        QFile f(CAppModel::ConfigFilePath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    CAppModel *m = CAppModel::Instance();
    m->m_ctrlParam = ControlParam();
    m->LoadINIFile();
    // Whatever was read must still drive the speed rules without trouble.
    m->UpdateWinchCmd();
    return 0;
}

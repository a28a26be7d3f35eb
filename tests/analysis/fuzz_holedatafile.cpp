// Fuzz target: any bytes as an .LMO, .LMD and .LMS file, read into one object that holds a good file;
// a refused read must leave it as it was, and the traces of a loaded file, dropped by a processing
// step, must be read again exactly as they were loaded.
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

bool put(const QString &path, const uint8_t *data, size_t size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    gApp = new QCoreApplication(*argc, *argv);
    gDir = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
               ? new QTemporaryDir(QStringLiteral("/dev/shm/fuzz_holedatafile-XXXXXX"))
               : new QTemporaryDir;
    std::atexit([] { delete gDir; });
    gAnaParam.m_nCodecFlag = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const kNames[] = {"f.LMO", "f.LMD", "f.LMS"};
    for (const char *name : kNames) {
        const QString path = gDir->filePath(QLatin1String(name));
        if (!put(path, data, size))
            return 0;
        CHoleDataFile o;
        o.SetPath(path);
        const int r = name[4] == 'O' ? o.ReadLMOFile() : name[4] == 'D' ? o.ReadLMDFile() : o.ReadLMSFile();
        if (r == 0 && (o.m_nLoaded || !o.m_pPanes.empty()))
            std::abort();  // a refused read changed the object
        if (r == 1) {
            // What a loaded file promises: every pane sized by the counts, walls inside the traces.
            for (const CChannelPane &p : o.m_pPanes) {
                if (p.m_pOrgWave.size() != size_t(o.m_nSample) * size_t(o.m_nTraceCount))
                    std::abort();
                for (int w : p.m_pWallIndex)
                    if (w < 0 || w >= o.m_nSample)
                        std::abort();
            }
            o.CalHoleGeometry();
            for (CChannelPane &p : o.m_pPanes) {
                const TraceBlock loaded = p.m_pOrgWave;
                p.NormalizeWaves();
                if (p.OrgWaveHeld() || !p.RestoreOrgData() || p.m_pOrgWave != loaded)
                    std::abort();
            }
        }
    }
    return 0;
}

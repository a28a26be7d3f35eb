// Fuzz target: any bytes as a data file, read with and without a host window.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "datafiles/DataFileHost.h"
#include "datafiles/PileFileReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
struct Host : CDataFileHost {
    void InitSampleDataList(int len) override
    {
        for (CSampleDataList **set : {gSampleData, gOrgSampleData}) {
            DeleteSampleLists(set, kSectionCount);
            for (int i = 0; i < kSectionCount; ++i) {
                set[i] = new CSampleDataList;
                set[i]->SetSampleLen(len);
            }
        }
    }
    void OnReadFileProgress(int, int) override {}
    void UploadSavedFile(bool) override {}
    void RestartQueryThread() override {}
    void ResetAfterSave() override {}
};

QCoreApplication *fuzzApp = nullptr;
QTemporaryDir *fuzzDir = nullptr;
CCtrlInfo *fuzzTemplate = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApp = new QCoreApplication(*argc, *argv);
    // Memory-backed when the system has it: every input goes through a file.
    fuzzDir = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
               ? new QTemporaryDir(QStringLiteral("/dev/shm/fuzz_readpilefile-XXXXXX"))
               : new QTemporaryDir;
    std::atexit([] { delete fuzzDir; });
    fuzzTemplate = new CCtrlInfo;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzDir->filePath("f.LMO");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    CCtrlInfo info = *fuzzTemplate;
    Host host;
    // Odd sizes read without a host (the run lists then stay as they are, or are made).
    if (size % 2)
        DeleteSampleLists(gSampleData, kSectionCount);
    ReadPileFile(info, path, size % 2 ? nullptr : &host);
    CheckPileFileHead(info, path);
    DeleteSampleLists(gSampleData, kSectionCount);
    DeleteSampleLists(gOrgSampleData, kSectionCount);
    DeleteSampleLists(gFileSampleData, kSectionCount);
    return 0;
}

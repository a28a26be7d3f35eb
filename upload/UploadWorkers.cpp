#include "upload/UploadWorkers.h"

#include "core/PlatformCommands.h"
#include "core/SampleDataList.h"
#include "datafiles/PeltoDatFile.h"

CUploadThreadCtrl *gUploadThreadCtrl = nullptr;
CBackServiceThread *gBackService = nullptr;
UploadCachePack gUploadCachePack;
int gUploadNodeCountCopy = 0;
QStringList gPlatformRegions;
bool gNoUploadProgressDialog = false;

CUploadThreadCtrl *EnsureUploadMaster()
{
    if (!gUploadThreadCtrl)
        gUploadThreadCtrl = new CUploadThreadCtrl;
    return gUploadThreadCtrl;
}

CBackServiceThread::CBackServiceThread(QObject *parent) : QObject(parent), m_datFile(new CPeltoDatFile) {}

CBackServiceThread::~CBackServiceThread() = default;

void CBackServiceThread::OnSaveFileHead()
{
    m_datFile->OpenFiles();
    m_datFile->WriteHead();
}

void CBackServiceThread::OnSaveData(int, int)
{
    // The batch count is never set, so there is nothing to write here.
}

void CBackServiceThread::OnCloseFile() { m_datFile->CloseFiles(); }

void CBackServiceThread::OnLoadData(int, int) { m_datFile->LoadData(); }

void CBackServiceThread::OnOpenFile(const QString &) {}

void CBackServiceThread::OnSaveLast()
{
    int section = 0;
    for (int s = 0; s < 5; ++s)
        if (gCtrlInfo.ctrlProInfo[s].bUse) {
            section = s;
            break;
        }
    CSampleDataList *list = gSampleData[section];
    if (!list || list->SampleTotal < 1) {
        emit SendMsgToDlgMain(tr("您本次实验没有采集数据，保存失败!"), 1, 0, false);
        return;
    }
    const int total = list->SampleTotal;
    m_datFile->OpenFiles();
    m_datFile->WriteHead();
    for (int i = 0; i < total; ++i) {
        m_datFile->WriteRecord(i);
        if ((i + 1) % 20 == 0 || (i + 1 > total - 20 && i + 1 < total))
            emit curProg(i + 1, total);
    }
    m_datFile->CloseFiles();
    Platform::sync();
    gCtrlInfo.m_strLastHole = gCtrlInfo.m_strHoleName;
    emit curProg(total, total);
}

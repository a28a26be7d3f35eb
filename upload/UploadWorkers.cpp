/*
 * Defines the upload globals and writes the current test into a text data file through one
 * CPeltoDatFile object. OnSaveLast does the whole save in one call: it opens the file, writes the
 * head and then the steps, and reports progress by signal. The head, load and close slots run
 * single steps on that same object. EnsureUploadMaster builds the upload master when there is none
 * yet.
 */
#include "upload/UploadWorkers.h"

#include "core/PlatformCommands.h"
#include "core/SampleDataList.h"
#include "datafiles/PeltoDatFile.h"
#include "upload/UploadLog.h"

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
    int section = -1;
    for (int s = 0; s < kSectionCount; ++s)
        if (gCtrlInfo.ctrlProInfo[s].bUse) {
            section = s;
            break;
        }
    CSampleDataList *list = gSampleData[section >= 0 ? section : 0];
    // An empty list stops the save only when a section is in use. With none in use the list of
    // section 0 serves, and if that is missing the file gets just its head.
    if (section >= 0 && (!list || list->SampleTotal < 1)) {
        emit SendMsgToDlgMain(tr("您本次实验没有采集数据，保存失败!"), 1, 0, false);
        return;
    }
    // The records are the steps the run holds: a last index reckoned from the hole's length and the
    // current depth would repeat steps past the end of the lists or leave out the deeper ones.
    const int total = list ? list->SampleTotal : 0;
    UP_TRACE() << QStringLiteral("进行过分批保存(0)=%1-------").arg(m_iBatchSize);
    m_datFile->OpenFiles();
    m_datFile->WriteHead();
    for (int i = 0; i < total; ++i) {
        m_datFile->WriteRecord(i);
        const int done = i + 1;
        // The last step is left out here, so full progress is sent only after the file is closed,
        // synced and, where asked for, copied. With 25 steps this fires at 10 and at 16 to 24, and
        // the end sends 25.
        if ((done % 10 == 0 || total - done < 10) && done < total) {
            UP_TRACE() << QStringLiteral("进行过分批保存(1)=%1-------").arg(m_iBatchSize);
            emit curProg(done, total);
        }
    }
    m_datFile->CloseFiles();
    Platform::sync();
    gCtrlInfo.m_strLastHole = gCtrlInfo.m_strHoleName;
    UP_TRACE() << QStringLiteral("CBackServiceThread::OnSaveLast(0)  isUploadSampleFileMsg=%1:m_iSendType=%2-------------")
                      .arg(gCtrlInfo.isUploadSampleFileMsg)
                      .arg(gCtrlInfo.m_iSendType);
    if (gCtrlInfo.isUploadSampleFileMsg && gCtrlInfo.m_iSendType == CCtrlInfo::kSendTerminalCard)
        SaveFileToWF();
    emit curProg(total, total);
}

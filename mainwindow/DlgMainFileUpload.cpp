// The file manager's upload of a saved test to the phone: the test is loaded in place of the live
// record, its two section pictures are drawn off screen, the upload settings are confirmed, the JSON
// uploader sends it while the progress dialog runs, and the operator's record, the ready state and
// fresh sample lists come back whatever happened.
#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "connectivity/WifiCtrl.h"
#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "core/SampleDataList.h"
#include "filemanager/FileActions.h"
#include "mainwindow/DlgMain.h"
#include "mainwindow/views/SegShow.h"
#include "settings/CDlgSetGPRS.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogRunner.h"
#include "upload/UploadThreads.h"
#include "upload/UploadWorkers.h"
#include "upload/ui/DlgPprogress.h"

namespace {
// One picture of the loaded test in a display mode, drawn by a section view that is never shown.
void DrawUploadPicture(int displayMode, const QString &path)
{
    CSegShow view(nullptr);
    view.setGeometry(0, 0, 1024, 700);
    view.InitLayout();
    WithAcquisitionLock([displayMode] { gCtrlInfo.m_iDisplayMode = displayMode; });
    view.m_updataSegView = true;
    view.DrawSegView();
    view.SavePicture(path);
}
} // namespace

void CDlgMain::UploadFromFileManager(QWidget *manager, const QString &dataFile)
{
    // A file shown in the window is closed first: the load below replaces gCtrlInfo and the lists,
    // and the shown file's record must not become the one restored afterwards.
    CloseFile();
    const QString uploadFile = FileActions::uploadFileOf(dataFile);
    ControlParam &param = CAppModel::Instance()->m_ctrlParam;
    const bool fileOpened = param.bFileOpened;
    CUploadThreadCtrl *master = EnsureUploadMaster();
    CUploadItem &item = master->m_uploadItem;
    if (!LoadFileForUpload(uploadFile)) {
        CDlgMsgBox box(tr("加载文件失败!"), false);
        DialogRunner::exec(&box);
    } else {
        param.bFileOpened = true;
        const int displayMode = gCtrlInfo.m_iDisplayMode;
        DrawUploadPicture(2, dataFile + QStringLiteral(".PNG"));
        DrawUploadPicture(3, dataFile + QStringLiteral("+BM.PNG"));
        WithAcquisitionLock([displayMode] { gCtrlInfo.m_iDisplayMode = displayMode; });
        CDlgSetGPRS settings(1, manager);
        if (DialogRunner::exec(&settings) == 1) {
            // Every step of every section in use: a section left out of the test holds none.
            const int steps = UploadJson::StepsInUse(gCtrlInfo);
            gUploadDepthCount = steps;
            // A wave too long for one packet could never be sent: say so before anything goes out.
            if (const int samples = item.OversizedWave(gCtrlInfo)) {
                master->PauseSubs();
                CDlgMsgBox box(tr("测点波形过长（每个波形%1个采样点），超出上传数据包的长度，无法上传！").arg(samples), false);
                DialogRunner::exec(&box);
            } else {
                master->ResetSubs();
                master->Start();
                item.SetCtrlInfo(CopyLiveRecord());
                master->SetServer(PhoneLink::MobileIP(), gMobilePort.load());
                item.AddPic(dataFile + QStringLiteral(".PNG"));
                item.AddPic(dataFile + QStringLiteral("+BM.PNG"));
                item.m_iTotalDepth = steps;
                bool finished = item.m_bFinished;
                bool stalled = false;
                if (!finished) {
                    CDlgPprogress progress(nullptr);
                    connect(master, &CUploadThreadCtrl::eFinished, &progress, &CDlgPprogress::sFinished);
                    connect(master, &CUploadThreadCtrl::eStalled, &progress, &CDlgPprogress::sStalled);
                    connect(master, &CUploadThreadCtrl::eProgressValueChanged, &progress,
                            [&progress](int value) { progress.SetValue(value); });
                    progress.SetStr(QStringLiteral("请等待数据上传的完成......\n上传进度信息:") + QString(13, QLatin1Char(' ')),
                                    true);
                    finished = progress.OnInit(100, 0) == QDialog::Accepted;
                    stalled = progress.m_bStalled;
                    master->PauseSubs();
                    item.Reset();
                }
                if (!finished) {
                    // Cancelled, or the phone stopped taking packets: it holds only part of the test.
                    CDlgMsgBox box(stalled ? tr("手机没有应答，数据上传未完成！") : tr("数据上传未完成！"), false);
                    DialogRunner::exec(&box);
                }
            }
            gUploadDepthCount = 0;
        } else {
            master->PauseSubs();
        }
    }
    param.bFileOpened = fileOpened;
    // The link to the phone is the program's, not the test's: the restore keeps it as it is now.
    const int linkState = gCtrlInfo.m_iLinkState;
    RestoreLiveFromBak();
    WithAcquisitionLock([linkState] { gCtrlInfo.m_iLinkState = linkState; });
    SetRunState(RUN_READY);
    InitSampleDataList(gCtrlInfo.m_iWaveLen);
    ClearCurHeight();
}

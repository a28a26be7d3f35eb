// Saved files shown in the main window, the hand-off of a saved test to the uploader, and the
// uploaders' messages to the operator.
#include "mainwindow/DlgMain.h"
#include "mainwindow/MainWindowLog.h"

#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "core/SampleDataList.h"
#include "datafiles/HoleSummary.h"
#include "datafiles/PileFileReader.h"
#include "mainwindow/DlgMainRules.h"
#include "mainwindow/views/SegShow.h"
#include "mainwindow/views/WaveShow.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogRunner.h"
#include "upload/UploadWorkers.h"
#include "upload/ui/UploadDialogs.h"
#include "ui_DlgMain.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>

namespace {
// What a loaded data file must not change: the first seven view colours and the upload settings.
void RestoreProtectedGroup(CCtrlInfo &info, const CCtrlInfo &from)
{
    // Both callers read a file into a copy of the operator's record, and the read may overwrite
    // any field of it. This puts the listed fields back before the copy is stored as the live
    // record.
    for (int i = 0; i < 7; ++i)
        info.m_clr[i] = from.m_clr[i];
    info.m_strInstID = from.m_strInstID;
    info.m_strSerial = from.m_strSerial;
    info.m_bUpload1 = from.m_bUpload1;
    info.m_bUpload2 = from.m_bUpload2;
    info.isUploadSampleFileMsg = from.isUploadSampleFileMsg;
    info.m_bUpload4 = from.m_bUpload4;
    info.m_bUpload5 = from.m_bUpload5;
    info.m_bUpload6 = from.m_bUpload6;
    info.m_bUpload7 = from.m_bUpload7;
    info.m_iSendType = from.m_iSendType;
    info.m_strServerName = from.m_strServerName;
    info.m_iServerIndex = from.m_iServerIndex;
    info.m_iServerPort = from.m_iServerPort;
    for (int i = 0; i < 4; ++i)
        info.m_ucServerIP[i] = from.m_ucServerIP[i];
    info.m_strTermIP = from.m_strTermIP;
    info.m_iTermPort = from.m_iTermPort;
}
} // namespace

// The caption of the sample button serves as the state here: OpenFile sets the first text when it
// succeeds, and CloseFile and OpenFile ask for it. The translated texts must match exactly,
// otherwise CloseFile would return at once and a second OpenFile would overwrite the operator's
// backup.
bool CDlgMain::IsFileShownCaption() const
{
    const QString caption = ui->BtnSample->text();
    return caption == tr("关闭文件(&G)") || caption == tr("关闭(&G)");
}

// On success the copy read from the file gets the operator's protected fields back and replaces
// the live record, and the window switches to showing a file. On failure the backup becomes live
// again and the run state returns to ready. An empty path changes nothing.
void CDlgMain::OpenFile(const QString &path)
{
    if (path.isEmpty())
        return;
    m_strOpenFile = path;
    // With file A shown and B opened over it, the live record already holds A's values. Skipping
    // the copy then keeps the record from before A, which is the one RestoreLiveRecord has to
    // bring back.
    if (!IsFileShownCaption())
        CopyCtrlInfoToBak();   // the live record of before the first shown file
    SetRunState(RUN_FILE_OPEN);
    // The file is read into a copy, which then takes the live record's place as a whole.
    CCtrlInfo shown = CopyLiveRecord();
    shown.m_strDataFile = path;
    const bool read = ReadPileFile(shown, path, this);
    // Both flags may still be up from a file shown before, so they go down for either outcome;
    // only the success path raises them again.
    m_bFileShown = false;
    CAppModel::Instance()->m_ctrlParam.bFileOpened = false;
    if (!read) {
        // Nothing usable was read: back to the live record and the ready state.
        RestoreLiveFromBak();
        m_strOpenFile.clear();
        SetRunState(RUN_READY);
        // The lists are set up for the wave length of the restored record, so this has to follow
        // RestoreLiveFromBak.
        InitSampleDataList(gCtrlInfo.m_iWaveLen);
        ui->ShowWave->InitLayout();
        ui->ShowSeg->InitLayout();
        ResetSegPages();
        SetCursorMode(false);
        ui->ShowWave->update();
        ui->ShowSeg->Refresh(true);
        RefreshButtons();
        ApplyMediumCaption();
        ShowMessage(tr("加载文件失败!"));
        return;
    }
    // The protected fields come from the backup and not from the live record, which still belongs
    // to the earlier file when one was already shown.
    const CCtrlInfo operatorRecord = CopyBakRecord();
    shown.m_strHoleName = MainRules::PileNumberOfPath(path);
    RestoreProtectedGroup(shown, operatorRecord);
    shown.m_strStandard = operatorRecord.m_strStandard;
    // Worked out from the mud speed just read, so the flag fits the shown test and not the
    // operator's last setting.
    shown.m_bInWater = MainRules::IsWetSpeed(shown.m_fMudSpeed);
    StoreLiveRecord(shown);
    ApplyMediumCaption();

    ui->ShowSeg->m_bPickEnabled = true;
    ui->ShowWave->InitLayout();
    ui->ShowSeg->InitLayout();
    ResetSegPages();
    ui->ShowWave->update();
    m_bFileShown = true;
    CAppModel::Instance()->m_ctrlParam.bFileOpened = true;
    // An index chosen in an earlier record has no meaning in this one, so no node is selected.
    ui->ShowSeg->m_selNode = -1;
    ui->ShowWave->update();
    ui->ShowWave->m_bCursorMode = true;
    ui->ShowWave->ResetCursor();
    ui->ShowSeg->Refresh(true);
    SetBtnEnable(false, true, false, true, false, false, true, true, true, true, true, false);
    // From here IsFileShownCaption answers true: CloseFile takes effect, and a further OpenFile
    // leaves the backup alone.
    ui->BtnSample->setText(tr("关闭文件(&G)"));
}

void CDlgMain::RestoreLiveRecord()
{
    // The shown file's values (its lifting mode among them) must not become the next test's: the
    // operator's record put aside by the opening comes back, and the winch panel, the lifting
    // timer and the unit's parameters follow it again.
    RestoreLiveFromBak();
    BuildSampleParam();
    // InitLiftTimer takes the lifting mode and step from gCtrlInfo, so it must run after the
    // restore.
    InitLiftTimer(false);
    InitWinchPanel();
    UpdateTimeAxis(true);
    ApplyMediumCaption();
}

// The sample button's own handler does the closing, with m_bAskCloseFile down just for that call.
// The caption is tested first because the same handler also pauses and resumes a test when no file
// is shown.
void CDlgMain::CloseFile()
{
    if (!IsFileShownCaption())
        return;
    m_bAskCloseFile = false;
    on_BtnSample_clicked();
    m_bAskCloseFile = true;
}

// When this returns true, the loaded test is the live record and the operator's record lies in the
// backup, so the caller has to end with RestoreLiveFromBak. After a failed read the loaded copy is
// dropped without being stored. Unlike OpenFile, it touches no view, button or run state.
bool CDlgMain::LoadFileForUpload(const QString &path)
{
    if (path.isEmpty())
        return false;
    const CCtrlInfo operatorRecord = CopyCtrlInfoToBak();
    CCtrlInfo loaded = operatorRecord;
    loaded.m_strDataFile = path;
    if (!ReadPileFile(loaded, path, this))
        return false;
    loaded.m_strHoleName = MainRules::PileNumberOfPath(path);
    RestoreProtectedGroup(loaded, operatorRecord);
    StoreLiveRecord(loaded);
    return true;
}

void CDlgMain::OnReadFileProgress(int, int) {}

// Does nothing unless the record asks for the upload of sampled files. A failed save stops the
// uploader and drops its item; a good one adds the pictures and the step count, then waits in the
// progress dialog if there is something to wait for.
void CDlgMain::UploadSavedFile(bool saved)
{
    if (!gCtrlInfo.isUploadSampleFileMsg)
        return;
    CUploadThreadCtrl *master = EnsureUploadMaster();
    if (!saved) {
        master->Stop();
        master->m_uploadItem.Reset();
        return;
    }
    LogAnalysisResult(gCtrlInfo);
    CUploadItem &item = master->m_uploadItem;
    item.AddPic(gCtrlInfo.m_strDataFile + QStringLiteral(".PNG"));
    item.AddPic(gCtrlInfo.m_strDataFile + QStringLiteral("+BM.PNG"));
    const int steps = UploadJson::StepsInUse(gCtrlInfo);
    gUploadDepthCount = steps;
    gUploadNodeCountCopy = steps;
    item.m_iTotalDepth = steps;
    // Returning here skips the Reset below, so the item keeps its pictures and step count.
    if (item.m_bFinished || gNoUploadProgressDialog || !dlgPprogress)
        return;
    dlgPprogress->SetStr(QStringLiteral("请等待数据上传的完成......\n上传进度信息:") + QString(13, QLatin1Char(' ')),
                         true);
    dlgPprogress->OnInit(100, 0);
    item.Reset();
    // The stall is remembered by the dialog and not by the item, so the Reset just before does not
    // lose it.
    if (dlgPprogress->m_bStalled) {
        master->PauseSubs();
        CDlgMsgBox box(tr("手机没有应答，数据上传未完成！"), false);
        DialogRunner::exec(&box);
    }
}

// Two independent choices: iSource picks whose progress value goes with the text while the
// progress dialog runs, and iSendTo picks the label (1) or a modal message box (2). With another
// iSendTo the text reaches only the trace and, where it applies, the progress dialog.
void CDlgMain::PopupMsgDlg(QString str, int iSendTo, int iSource, bool bEnableCancel)
{
    MAIN_TRACE() << QStringLiteral("\"%1！;\"").arg(str);
    if (dlgPprogress && dlgPprogress->bExec) {
        MAIN_TRACE() << "CDlgMain::PopupMsgDlg   dlgPprogress.bExec   ！;";
        if (gCtrlInfo.isUploadInOpenFile && iSource == 1) {
            if (m_pUploadThread)
                dlgPprogress->OnValue(m_pUploadThread->m_iProgress,
                                      tr("请等待数据上传的完成......\n上传进度信息:") + str);
        } else if (iSource == 0) {
            if (gBackService)
                dlgPprogress->OnValue(gBackService->m_iProgress,
                                      tr("请等待缓存数据保存的完成......\n缓存进度信息:") + str);
        }
    }
    if (iSendTo == 1) {
        m_strLastLabelMsg = str;
        if (m_pUploadMsg) {
            m_pUploadMsg->setText(m_strLastLabelMsg + tr(";"));
            m_pUploadMsg->setVisible(s_bUploadMsg);
        }
        if (!gCtrlInfo.isUploadInOpenFile)
            ui->ShowSeg->Refresh(false);
    } else if (iSendTo == 2) {
        MAIN_TRACE() << "CDlgMain::PopupMsgDlg   bSendToLable=false   ！;";
        CDlgMsgBox box(str, bEnableCancel);
        DialogRunner::exec(&box);
    }
}

// Replaces the label's text only; m_strLastLabelMsg keeps the last message from PopupMsgDlg.
void CDlgMain::sUploadStateChanged()
{
    if (m_pUploadMsg && gUploadThreadCtrl)
        m_pUploadMsg->setText(gUploadThreadCtrl->StateText());
}

// Switches these buttons as one group without looking at the run state, so passing true enables
// them whatever the test is doing.
void CDlgMain::SetBeginUploadBtnEnable(bool bl)
{
    for (QPushButton *b : {ui->BtnSet, ui->BtnSample, ui->BtnMove, ui->BtnNew, ui->BtnModal, ui->BtnAdjust,
                           ui->BtnFile})
        b->setEnabled(bl);
}

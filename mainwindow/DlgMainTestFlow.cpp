// The test flow of the main window: the New and Sample commands, the sample lists of a run, the end
// of a run and the save prompt, and the way back to the ready state.
#include "mainwindow/DlgMain.h"
#include "mainwindow/MainWindowLog.h"

#include "acquisition/AppModel.h"
#include "acquisition/engine/AcqControl.h"
#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "acquisition/engine/AcqStep.h"
#include "acquisition/engine/EngineClock.h"
#include "acquisition/engine/LoopFlags.h"
#include "acquisition/engine/QueryThread.h"
#include "core/CtrlInfo.h"
#include "core/FileNames.h"
#include "core/LiveSettings.h"
#include "core/SaveTemporaries.h"
#include "datafiles/DataPaths.h"
#include "core/SampleDataList.h"
#include "datafiles/ui/DlgSaveMsg.h"
#include "mainwindow/DlgMainRules.h"
#include "mainwindow/views/SegShow.h"
#include "mainwindow/views/WaveShow.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgMsgQuestion.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/keyboard/keyboard.h"
#include "upload/UploadWorkers.h"
#include "ui_DlgMain.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace MainRules;

bool CDlgMain::s_bUploadMsg = false;

// A control set through SetAcqControl wins. Otherwise a wrapper around m_pQueryThread is made on
// first use and made again once that pointer changes, so callers should fetch it anew instead of
// keeping the result.
CAcqControl *CDlgMain::Acq()
{
    if (m_pAcq)
        return m_pAcq;
    if (!m_pOwnAcq || m_pOwnAcqThread != m_pQueryThread) {
        m_pOwnAcq = std::make_shared<CQueryThreadControl>(m_pQueryThread);
        m_pOwnAcqThread = m_pQueryThread;
    }
    return m_pOwnAcq.get();
}

// Only the pointer is stored, so the control must outlive its use here; null sends Acq() back to
// its own wrapper.
void CDlgMain::SetAcqControl(CAcqControl *control) { m_pAcq = control; }

// ---- small helpers of the flow ----

void CDlgMain::RefreshButtons()
{
    SetBtnEnableByState(GetRunState());
    SetBtnTextByState(GetRunState());
}

// Pausing turns the cursor and picking on, resuming turns them off. The cursor is reset on entry
// so that a position from an earlier pause is not carried over.
void CDlgMain::SetCursorMode(bool on)
{
    ui->ShowWave->m_bCursorMode = on;
    if (on)
        ui->ShowWave->ResetCursor();
    ui->ShowSeg->m_bPickEnabled = on;
}

void CDlgMain::ResetSegPages()
{
    CSegShow *seg = ui->ShowSeg;
    seg->m_CurFirstIndex = 0;
    seg->m_CurLastIndex = 0;
    seg->m_lastIndex = 0;
    seg->m_CurNodeIndex = 0;
}

void CDlgMain::ShowMessage(const QString &text)
{
    CDlgMsgBox box(text, false);
    DialogRunner::exec(&box);
}

namespace {
// Makes an empty list that the caller owns. Sections from 4 up get their diameter as spacing only
// when spacingForAll is set, which RemakeRunLists does for gSampleData but not for the
// first-received copies.
CSampleDataList *NewRunList(int section, int sampleLen, bool spacingForAll)
{
    auto *list = new CSampleDataList;
    list->SetSampleLen(sampleLen);
    list->SetInterval(gCtrlInfo.m_fInterval);
    list->SectionIndex = section;
    if (section < 4 || spacingForAll)
        list->SetSpacing(gCtrlInfo.ctrlProInfo[section].diameter);
    return list;
}
} // namespace

// Gives a run new lists with room for its depth steps. False means the operator has been told why
// and the run must not start; callers check this before they change the run state.
bool CDlgMain::RemakeRunLists()
{
    // The size is checked before the old lists are touched, so refused settings leave the existing
    // data in place. A 20 m depth with a 50 mm step asks for 401 entries.
    const int n = RunStepCount(gCtrlInfo.m_fPipeDepth, gCtrlInfo.m_iStep);
    if (n < 0) {
        ShowMessage(tr("始测深度或移距超出设置范围（深度0-200m，移距10-500mm），请在设置中修改后再测试！"));
        return false;
    }
    bool ok = true;
    {
        // This scope ends before the memory message below, so the lock is not held while a modal
        // dialog waits for the operator.
        SampleListsLocker lock;
        DeleteSampleLists(gSampleData, kSectionCount);
        // The first-received copies start with the run too: free-running passes before it archived
        // their waves there, and the copy would hold the start step twice.
        DeleteSampleLists(gOrgSampleData, kSectionCount);
        for (int s = 0; s < kSectionCount; ++s) {
            gSampleData[s] = NewRunList(s, gCtrlInfo.m_iWaveLen, true);
            gOrgSampleData[s] = NewRunList(s, gCtrlInfo.m_iWaveLen, false);
        }
        if (n > 0)
            ok = PreallocateSampleLists(gSampleData, kSectionCount, n);
        if (!ok) {
            // Give the memory back at once: the run does not start.
            DeleteSampleLists(gSampleData, kSectionCount);
            // Empty lists go back in after the failure, so the entries of gSampleData are not left
            // pointing at nothing.
            for (int s = 0; s < kSectionCount; ++s)
                gSampleData[s] = NewRunList(s, gCtrlInfo.m_iWaveLen, true);
        }
    }
    if (!ok)
        ShowMessage(tr("内存不足，无法为本次测试分配数据空间，测试未开始！"));
    return ok;
}

// ---- lists and the acquisition thread ----

void CDlgMain::InitSampleDataList(int sampleLen)
{
    {
        // Both sets of lists are replaced under one lock, so a reader that takes it sees either
        // the old pair or the new one.
        SampleListsLocker lock;
        DeleteSampleLists(gSampleData, kSectionCount);
        DeleteSampleLists(gOrgSampleData, kSectionCount);
        for (int s = 0; s < kSectionCount; ++s) {
            gSampleData[s] = NewRunList(s, sampleLen, false);
            gOrgSampleData[s] = NewRunList(s, sampleLen, false);
        }
    }
    // An open file keeps its state here. A caller that is closing the file must therefore set
    // RUN_READY before this call, as on_BtnSample_clicked does.
    if (GetRunState() != RUN_FILE_OPEN)
        SetRunState(RUN_READY | RUN_SUB_PAUSED);
    if (m_bSecondRow)
        on_BtnFix2_clicked();
    ClearCurHeight();
    RefreshButtons();
    Acq()->ResetRunVariables();
    m_bShowDepth = true;
    if (m_pProgress) {
        m_pProgress->setValue(0);
        m_pProgress->setStyleSheet(
            QStringLiteral("QProgressBar::chunk {background-color: #FF0000;height:7px;margin:0.5px;}"));
    }
}

// The delays of the shown sections as they stand (the delay estimate may be changing them).
void CDlgMain::SaveShownDelays()
{
    // A hidden section keeps the value saved for it earlier. on_BtnSample_clicked writes the saved
    // values back under the same lock and with the same bShow test.
    WithAcquisitionLock([this] {
        for (int i = 0; i < 5; ++i) {
            if (gCtrlInfo.ctrlProInfo[i].bShow)
                m_savedDelays[i] = gCtrlInfo.ctrlProInfo[i].delay;
        }
    });
}

// Ready is set before the thread is started, so its passes begin under that state. ResetAfterSave
// pauses the thread again right after this call.
void CDlgMain::RestartQueryThread()
{
    SetRunState(RUN_READY);
    Acq()->Resume();
    Acq()->StopSample(false);
    Acq()->StartQuery();
}

bool CDlgMain::StartNewFileUpload()
{
    if (gCtrlInfo.isUploadSampleFileMsg) {
        CUploadThreadCtrl *master = EnsureUploadMaster();
        master->Start();
        // The uploader is handed a copy of the live record, taken after on_BtnNew_clicked has
        // stored the new pile name in it.
        master->m_uploadItem.SetCtrlInfo(CopyLiveRecord());
        s_bUploadMsg = true;
        if (m_pUploadMsg)
            m_pUploadMsg->show();
    } else if (m_pUploadMsg) {
        m_pUploadMsg->hide();
    }
    return true;
}

bool CDlgMain::IsLastNameEmpty() { return gCtrlInfo.m_lastName.isEmpty(); }

// ---- Sample ----

void CDlgMain::on_BtnSample_clicked()
{
    gLeakHandled = true;
    m_bFileShown = false;
    CAppModel::Instance()->m_ctrlParam.bFileOpened = false;
    // The state at entry decides the whole click; later SetRunState calls do not change the branch
    // taken.
    const quint32 s = GetRunState();

    CWaveShow *wave = ui->ShowWave;
    for (int i = 0; i < 5; ++i) {
        wave->m_winStartX[i] = -1;
        wave->m_winEndX[i] = -1;
        wave->m_winStartIndex[i] = -1;
        wave->m_winEndIndex[i] = -1;
    }

    // The delays in force while a test is paused are those of the moment it was paused.
    const QString sampleCaption = ui->BtnSample->text();
    if (sampleCaption == tr("暂停(&P)")) {
        SaveShownDelays();
    } else if (sampleCaption == tr("采样(&S)")
               && (ui->BtnNew->text() == tr("测试完成(&W)") || ui->BtnNew->text() == tr("完成(&W)"))) {
        WithAcquisitionLock([this] {
            for (int i = 0; i < 5; ++i) {
                if (gCtrlInfo.ctrlProInfo[i].bShow)
                    gCtrlInfo.ctrlProInfo[i].delay = m_savedDelays[i];
            }
        });
    }

    const quint32 family = RunFamily(s);
    const bool paused = (s & RUN_SUB_PAUSED) != 0;
    switch (family) {
    case RUN_READY:
        BuildSampleParam();
        // On refusal the state stays RUN_READY, which is how on_BtnNew_clicked notices that the
        // preview did not start.
        if (!RemakeRunLists())
            return;
        SetRunState(RUN_PREVIEW);
        RefreshButtons();
        SetCursorMode(false);
        Acq()->StartQuery();
        break;
    case RUN_FILE_OPEN: {
        // The flags cleared at the top are set again before the question, so answering no leaves
        // the file marked as shown.
        CAppModel::Instance()->m_ctrlParam.bFileOpened = true;
        m_bFileShown = true;
        if (m_bAskCloseFile) {
            CDlgMsgQuestion q(tr("确定要关闭文件?"), false);
            if (DialogRunner::exec(&q) != 1)
                return;
        }
        // The state must leave RUN_FILE_OPEN first, or InitSampleDataList would keep it. The live
        // record then comes back before the lists are made, because they take their wave length,
        // interval and spacing from it.
        SetRunState(RUN_READY);
        m_strOpenFile.clear();
        RestoreLiveRecord();
        InitSampleDataList(gCtrlInfo.m_iWaveLen);
        ui->ShowWave->InitLayout();
        ui->ShowSeg->InitLayout();
        ResetSegPages();
        ui->ShowWave->update();
        UpdateTimeAxis(false);
        ui->ShowSeg->Refresh(true);
        m_bFileShown = false;
        CAppModel::Instance()->m_ctrlParam.bFileOpened = false;
        ClearCurHeight();
        break;
    }
    case RUN_PREVIEW:
        if (!paused) {
            // The preview keeps its other low bits and changes just the pause bit, unlike the
            // recording families below, which restart from the bare family value.
            SetRunState(s | RUN_SUB_PAUSED);
            Acq()->PauseSample();
            RefreshButtons();
            SetCursorMode(true);
        } else {
            SetRunState(s & ~RUN_SUB_PAUSED);
            RefreshButtons();
            Acq()->Resume();
            SetCursorMode(false);
        }
        break;
    case RUN_START:
        if (!paused) {
            SetRunState(RUN_START | RUN_SUB_PAUSED);
            Acq()->PauseSample();
            RefreshButtons();
            SetCursorMode(true);
        } else {
            BuildSampleParam();
            SetRunState(RUN_START);
            RefreshButtons();
            // A paused start can meet a thread that is no longer running; resuming would not be
            // enough then, so it is started.
            if (Acq()->IsRunning())
                Acq()->Resume();
            else
                Acq()->StartQuery();
            SetCursorMode(false);
        }
        break;
    case RUN_AUTO:
    case RUN_FIXED:
        if (!paused) {
            {
                // SaveCur on pausing pairs with RestoreCur on resuming. Both run under the list
                // lock, and RestoreCur comes before Resume so that the lists are back in place
                // when acquisition goes on. Unused sections and null entries are skipped in both.
                SampleListsLocker lock;
                for (int i = 0; i < kSectionCount; ++i) {
                    if (gCtrlInfo.ctrlProInfo[i].bUse && gSampleData[i])
                        gSampleData[i]->SaveCur();
                }
            }
            SetRunState(family | RUN_SUB_PAUSED);
            Acq()->PauseSample();
            RefreshButtons();
            SetCursorMode(true);
        } else {
            {
                SampleListsLocker lock;
                for (int i = 0; i < kSectionCount; ++i) {
                    if (gCtrlInfo.ctrlProInfo[i].bUse && gSampleData[i])
                        gSampleData[i]->RestoreCur();
                }
            }
            BuildSampleParam();
            SetRunState(family);
            RefreshButtons();
            Acq()->Resume();
            SetCursorMode(false);
        }
        break;
    default:
        break;
    }
}

// ---- New ----

void CDlgMain::on_BtnNew_clicked()
{
    gLeakHandled = true;
    Acq()->SetFirstPassFlags();
    const quint32 s = GetRunState();
    const quint32 family = RunFamily(s);

    // Remembers where the click came from, because cancelling must undo different things: a
    // running preview was paused here and has to be resumed, a paused one needs nothing.
    enum class From { Ready, Running, Paused } from;
    if (family == RUN_READY) {
        from = From::Ready;
    } else if (family == RUN_PREVIEW && (s & 0xFFFFu) == 0) {
        Acq()->PauseSample();
        from = From::Running;
    } else if (family == RUN_PREVIEW && (s & 0xFFFFu) == RUN_SUB_PAUSED) {
        from = From::Paused;
    } else if (family == RUN_AUTO || family == RUN_FIXED) {
        FinishTest();
        return;
    } else {
        RefreshButtons();
        return;
    }

    if (gCtrlInfo.m_strLastHole == gCtrlInfo.m_strHoleName) {
        CDlgMsgQuestion q(tr("您当前实验的桩号没有修改，是否继续该实验？"), false);
        if (DialogRunner::exec(&q) != 1) {
            if (from == From::Running)
                Acq()->Resume();
            return;
        }
    }

    if (from == From::Ready) {
        // From the ready state this starts free-running acquisition and pauses it.
        on_BtnSample_clicked();
        // The free-running start may have been refused (settings out of range, no memory).
        if (RunFamily(GetRunState()) != RUN_PREVIEW) {
            RefreshButtons();
            return;
        }
        DelayMs(100, 0);
        // This second click finds RUN_PREVIEW and pauses it, so acquisition stands still while the
        // name is typed. Cancelling from here leaves that paused preview.
        on_BtnSample_clicked();
        SaveShownDelays();
        BuildSampleParam();
    }

    const QString initial = IsLastNameEmpty() ? gCtrlInfo.m_strHoleName : gCtrlInfo.m_lastName;
    QString pile, path;
    bool accepted = false;
    // Repeats until a name passes the checks or the keyboard is cancelled. A refused name opens
    // the keyboard again with the initial text, not with what was typed.
    for (;;) {
        keyboard kb(initial, QString());
        kb.SetLangueChangeEnabled(false);
        if (DialogRunner::exec(&kb) != 1)
            break;
        pile = kb.GetText();
        // The name becomes a file of the project folder (and of FAT USB disks later).
        const NameFault fault = CheckFileName(pile);
        if (fault != NameFault::None) {
            ShowMessage(FileNameFaultText(fault, tr("桩号")));
            continue;
        }
        path = PileFilePath(gCtrlInfo.m_strDataRoot, gCtrlInfo.m_strProjectPath, pile, QStringLiteral(".LMO"));
        // The pile name has already passed its own check, so an empty path points to the data root
        // or the project folder, and the message says so.
        if (path.isEmpty()) {
            ShowMessage(tr("工程路径无效，请在设置中修改工程路径！"));
            continue;
        }
        // A test cannot take over the name of an existing file; the operator has to choose
        // another.
        if (QFile::exists(path)) {
            ShowMessage(tr("文件已存在，请重新输入！"));
            continue;
        }
        accepted = true;
        break;
    }
    if (!accepted) {
        if (from == From::Running)
            Acq()->Resume();
        return;
    }

    // The uploader's pacing reads the last name from its own thread.
    WithAcquisitionLock([&pile] { gCtrlInfo.m_lastName = pile; });
    // The upload button stays off until the file name is set and the project folder has been
    // prepared.
    SetBeginUploadBtnEnable(false);
    StartNewFileUpload();
    gCtrlInfo.m_strDataFile = path;
    MAIN_TRACE() << tr("dlgFileName文件名（%1）!").arg(gCtrlInfo.m_lastName);
    // mkdir creates a single level, so the data root has to exist before the project folder is
    // made in it. For a folder that already exists it simply returns false.
    QDir().mkpath(gCtrlInfo.m_strDataRoot);
    QDir(gCtrlInfo.m_strDataRoot).mkdir(gCtrlInfo.m_strProjectPath);
    RemoveStaleSaveTemporaries(DataPaths::projectFolder(gCtrlInfo.m_strDataRoot, gCtrlInfo.m_strProjectPath),
                               ProjectFileTargets(), ProcessStartTime());
    SetBeginUploadBtnEnable(true);

    switch (from) {
    case From::Ready:
        // The lists first: when they cannot be made, nothing of the test has been opened yet.
        if (!RemakeRunLists()) {
            Acq()->PauseSample();
            // Brings back the ready state with its pause bit, along with fresh empty lists.
            InitSampleDataList(gCtrlInfo.m_iWaveLen);
            RefreshButtons();
            return;
        }
        // The low bits come from the state at entry, not from the preview started since. With the
        // pause bit among them, the click at the end of this case takes the resume branch of
        // RUN_START and starts acquisition.
        SetRunState(RUN_START | (s & 0xFFFFu));
        Acq()->RequestRestart();
        CAppModel::Instance()->OpenWinchLog();
        m_iLiftTicks = 0;
        for (auto &level : gEnhanceLevel)
            level = 0;
        gPassCount = 0;
        ResetSegPages();
        Acq()->ClearNodeCounter();
        gUploadDepthCount = 0;
        gUploadNodeCountCopy = 0;
        on_BtnSample_clicked();
        break;
    case From::Running:
        SetRunState(RUN_START);
        Acq()->RequestRestart();
        CAppModel::Instance()->OpenWinchLog();
        m_iLiftTicks = 0;
        Acq()->StartQuery();
        break;
    case From::Paused:
        // The test stays paused; the operator's next Sample click resumes it through the RUN_START
        // branch.
        SetRunState(RUN_START | RUN_SUB_PAUSED);
        Acq()->RequestRestart();
        CAppModel::Instance()->OpenWinchLog();
        m_iLiftTicks = 0;
        break;
    }
    RefreshButtons();
}

// ---- the end of a test ----

bool CDlgMain::RunSavePrompt(bool returnAllowed)
{
    CDlgSaveMsg dlg(this, this);
    dlg.m_pQueryThread = Acq();
    dlg.m_bReturnAllowed = returnAllowed;
    dlg.ResetState();
    DialogRunner::exec(&dlg);
    return dlg.m_bReturned;
}

void CDlgMain::ClearRunCorrections()
{
    for (int i = 0; i < 5; ++i) {
        gCtrlInfo.ctrlProInfo[i].noise = 0;
        gEnhanceLevel[i] = 0;
    }
    gCtrlInfo.m_iAmendDir = 0;
    gCtrlInfo.m_iAmendDist = 0;
}

// Ends a recording test at the operator's request: acquisition stops, the save prompt runs, and
// the test is then either taken up again or its heights, corrections and counters are cleared.
void CDlgMain::FinishTest()
{
    const LiftMode mode = LiftModeOf(gCtrlInfo.m_strLiftMode);
    // In the modes with a lifting timer a running test is paused through the button, so the
    // current step is saved by SaveCur and the run state shows the pause.
    if ((mode == LiftMode::Manual4 || mode == LiftMode::Manual6 || mode == LiftMode::Simulated)
        && ui->BtnSample->text() == tr("暂停(&P)"))
        on_BtnSample_clicked();

    Acq()->ClearSampleStoring();
    Acq()->PauseSample();
    gProgressValue = 0;
    ShowProgress(0);
    ui->ShowSeg->Refresh(false);

    // One prompt at a time, whichever of New and the end of the run asked first.
    if (m_bSavePromptOpen) {
        // Acquisition is already paused at this point, so the second request has still stopped the
        // sampling although it opens no prompt.
        RefreshButtons();
        return;
    }
    m_bSavePromptOpen = true;
    on_BtnWindStop_clicked();
    const bool returned = RunSavePrompt(true);
    if (returned) {
        // The Sample caption means the test was paused, so it stays so. Otherwise the run state
        // was left as running above and acquisition just resumes.
        if (ui->BtnSample->text() == tr("采样(&S)"))
            Acq()->PauseSample();
        else
            Acq()->Resume();
    } else {
        Acq()->PauseSample();
        ClearCurHeight();
        ui->ShowWave->update();
        ui->ShowSeg->Refresh(true);
        ClearRunCorrections();
        Acq()->ClearNodeCounter();
        gUploadDepthCount = 0;
        gUploadNodeCountCopy = 0;
    }
    m_bSavePromptOpen = false;
    RefreshButtons();
}

// Handles a run whose acquisition has ended by itself. A type of 1 lets the operator return from
// the save prompt; other types do not offer it.
void CDlgMain::OnQueryThreadFinish(int type)
{
    MAIN_TRACE() << "OnQueryThreadFinish";
    Acq()->StopSample(false);
    ui->ShowSeg->Refresh(false);
    gProgressValue = 0;
    ShowProgress(0);
    on_BtnWindStop_clicked();
    // The prompt that New opened is still running and ends this run itself.
    if (m_bSavePromptOpen)
        return;
    m_bSavePromptOpen = true;
    RunSavePrompt(type == 1);
    m_bSavePromptOpen = false;
    ClearCurHeight();
    ClearRunCorrections();
    RefreshButtons();
}

// Brings the window back to the ready state once a test has been dealt with, with empty lists and
// the cursor off.
void CDlgMain::ResetAfterSave()
{
    gUploadCachePack.Clear();
    // Set after Clear(), which would otherwise be free to wipe it.
    gUploadCachePack.strPileNo = QStringLiteral("《当前上传文件的桩号》");
    // This sets RUN_READY, so InitSampleDataList below does not find an open file and can set the
    // paused ready state.
    RestartQueryThread();
    Acq()->PauseSample();
    // The record is restored before the lists are made, since their wave length, interval and
    // spacing are read from it.
    RestoreLiveFromBak();
    InitSampleDataList(gCtrlInfo.m_iWaveLen);
    ui->ShowWave->InitLayout();
    ui->ShowSeg->InitLayout();
    ResetSegPages();
    ui->ShowWave->update();
    ui->ShowSeg->Refresh(true);
    SetCursorMode(false);
    ClearCurHeight();
}

// Minimal versions of the test-flow operations that the window's construction and wiring call.
// Each is replaced by its full version in the DlgMain*.cpp file of its area; remove it here then.
#include "mainwindow/DlgMain.h"

#include "acquisition/RunState.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "mainwindow/views/SegShow.h"
#include "mainwindow/views/WaveShow.h"
#include "ui_DlgMain.h"

void CDlgMain::InitLiftTimer(int) {}

// Swaps the sample lists for fresh ones and puts the window back to its starting state. A section
// without bUse keeps a null entry in gSampleData, so readers must test the pointer.
void CDlgMain::InitSampleDataList(int sampleLen)
{
    {
        // One lock covers both the delete and the replacement, so another holder of it cannot meet
        // a freed list.
        SampleListsLocker lock;
        for (int s = 0; s < kSectionCount; ++s) {
            delete gSampleData[s];
            gSampleData[s] = nullptr;
            if (!gCtrlInfo.ctrlProInfo[s].bUse)
                continue;
            auto *list = new CSampleDataList;
            list->SetSampleLen(sampleLen);
            list->SetInterval(gCtrlInfo.m_fInterval);
            list->SetSpacing(gCtrlInfo.m_iStep);
            gSampleData[s] = list;
        }
    }
    if (m_bSecondRow) {
        // The flag is cleared before ToggleFixMode runs, so code that reads it from there already
        // sees false.
        m_bSecondRow = false;
        ToggleFixMode(false);
    }
    // The state goes first, because both button calls below read it back through GetRunState().
    SetRunState(0xF0000004u);
    SetBtnEnableByState(GetRunState());
    SetBtnTextByState(GetRunState());
}

void CDlgMain::InitWinchPanel()
{
    // The stored text is compared with the current translation, so a text saved under another
    // language may match neither mode and hide the four widgets.
    const bool panel = gCtrlInfo.m_strLiftMode == tr("无线自动提升") || gCtrlInfo.m_strLiftMode == tr("手动提升");
    ui->BtnWinchVisable->setVisible(panel);
    ui->LeftStateWgt->setVisible(panel);
    ui->ProbeStateWgt->setVisible(panel);
    ui->WinchCtrlWidget->setVisible(panel);
}

bool CDlgMain::HandleWinchKeys(QEvent *) { return false; }
void CDlgMain::ShowNodeInfo(int, int, int) {}
void CDlgMain::UploadSavedFile(bool) {}
void CDlgMain::RestartQueryThread() { SetRunState(0xF0000000u); }
void CDlgMain::ResetAfterSave() {}
void CDlgMain::OnReadFileProgress(int, int) {}
void CDlgMain::OnHandleLeakPoint(int, int) {}
void CDlgMain::OnCurHeight(int, int) {}
void CDlgMain::OnLeakOver() {}
void CDlgMain::OnQueryThreadFinish(int) {}
void CDlgMain::PopupMsgDlg(QString, int, int, bool) {}
void CDlgMain::sUploadStateChanged() {}
void CDlgMain::WinchStateChanged() {}
void CDlgMain::WinchConnectStateChanged() {}

// The commands of the main window that open other screens (settings, display mode, adjustment, file
// manager, analysis, calibration, wheel-diameter correction), the page buttons of the section view
// and the node choice of the section view.
#include "mainwindow/DlgMain.h"

#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "analysis/ui/Widget.h"
#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "core/SampleDataList.h"
#include "filemanager/CDlgExportFile.h"
#include "mainwindow/views/SegShow.h"
#include "mainwindow/views/ViewSources.h"
#include "mainwindow/views/WaveShow.h"
#include "settings/CDlgModal.h"
#include "settings/CDlgParaAdjust.h"
#include "settings/CDlgSet.h"
#include "setup/CDlgCalibrate.h"
#include "setup/CDlgWheelDiameterAmendInRunning.h"
#include "ui_common/DialogRunner.h"
#include "ui_DlgMain.h"
#include "ui_common/SettingsSave.h"

#include <QPushButton>
#include <QTimer>

// Runs the screens opened from the main window and then brings the window in line with what they
// changed. Settings and display mode are applied only when their dialog returns 1, while
// adjustment and the file manager are followed by a refresh whatever the result. The handlers
// share the live record gCtrlInfo, its backup and the flags telling which views are shown.
// Calibration takes two presses, linked by gCalibrationMode. ShowNodeInfo works the other way
// round: a node chosen in a view moves the current entry of the sample lists, and the views are
// redrawn from there.
void CDlgMain::on_BtnSet_clicked()
{
    m_bActivated = true;
    CDlgSet dlg(this);
    // Lets the dialog restart the lifting timer without knowing the window. The captured pointer
    // stays valid because the dialog is a local of this method.
    dlg.m_initLiftTimer = [this](bool fast) { InitLiftTimer(fast); };
    if (DialogRunner::exec(&dlg) != 1)
        return;
    ui->ShowWave->InitLayout();
    ui->ShowSeg->InitLayout();
    // Needs the wave length just accepted, and comes before the redraws so that they do not work
    // on lists of the old length.
    InitSampleDataList(gCtrlInfo.m_iWaveLen);
    BuildSampleParam();
    ui->ShowWave->update();
    ui->ShowSeg->Refresh(true);
    UpdateTimeAxis(true);
    // The accepted record becomes the backup as well as the saved file; otherwise a later
    // RestoreLiveFromBak would bring the old settings back.
    ReportSettingsSave(CopyCtrlInfoToBak().SaveParaFile());
    InitWinchPanel();
}

void CDlgMain::on_BtnModal_clicked()
{
    SetFastPoll(true);
    {
        CDlgModal dlg(nullptr);
        dlg.m_bWave = m_bWaveShown;
        dlg.m_bWaveList = m_bSegShown;
        dlg.m_bMudCompLocked = CAppModel::Instance()->m_ctrlParam.bFileOpened;
        CDlgModal::SectionFlagsOf(gCtrlInfo, dlg.m_bSectionShow, dlg.m_bSectionSelected);
        dlg.InitDlg();
        if (DialogRunner::exec(&dlg) == 1) {
            ui->ShowSeg->hide();
            ui->ShowWave->hide();
            if (dlg.m_bWaveList)
                ui->ShowSeg->show();
            if (dlg.m_bWave)
                ui->ShowWave->show();
            // Compared before the two flags are overwritten below; afterwards no difference could
            // be found.
            bool changed = dlg.m_bWave != m_bWaveShown || dlg.m_bWaveList != m_bSegShown;
            m_bWaveShown = dlg.m_bWave;
            m_bSegShown = dlg.m_bWaveList;
            // Sections by name: the record's entries need not stand in the order X, X', Y, Y', Z.
            CCtrlInfo edit = CopyLiveRecord();
            if (CDlgModal::StoreSectionFlags(edit, dlg.m_bSectionShow))
                changed = true;
            PublishLiveWords(edit, false);
            ui->ShowWave->InitLayout();
            ui->ShowWave->update();
            // The backup's display mode stands for the mode last laid out. With live mode 2 and
            // backup 0 the section view is rebuilt and the backup becomes 2, so confirming again
            // without a change skips the rebuild.
            if (changed || gCtrlInfo.m_iDisplayMode != gCtrlInfoBak.m_iDisplayMode) {
                ui->ShowSeg->InitLayout();
                ui->ShowSeg->Refresh(true);
                WithAcquisitionLock([] { gCtrlInfoBak.m_iDisplayMode = gCtrlInfo.m_iDisplayMode; });
            }
            UpdatePageButtons();
            UpdateTimeAxis(true);
            ui->ShowWave->update();
        }
    }
    SetFastPoll(false);
}

// Paging is offered in display modes 0 and 1 only, for an open file or a paused automatic or fixed
// test. Mode 1 in a paused automatic test shows the buttons; the same test running, or mode 2 with
// a file open, hides them.
void CDlgMain::UpdatePageButtons()
{
    const quint32 s = GetRunState();
    const quint32 family = RunFamily(s);
    const int mode = gCtrlInfo.m_iDisplayMode;
    const bool listMode = mode == 0 || mode == 1;
    const bool pausedTest = (family == RUN_AUTO || family == RUN_FIXED) && (s & RUN_SUB_PAUSED) != 0;
    const bool on = listMode && (family == RUN_FILE_OPEN || pausedTest);
    for (QPushButton *b : {ui->BtnPre, ui->BtnNext}) {
        b->setEnabled(on);
        b->setVisible(on);
    }
}

void CDlgMain::on_BtnAdjust_clicked()
{
    SetFastPoll(true);
    {
        CDlgParaAdjust dlg(nullptr);
        // The result is not examined, so the time axis and the medium caption are renewed after a
        // cancel too.
        DialogRunner::exec(&dlg);
    }
    UpdateTimeAxis(true);
    SetFastPoll(false);
    ApplyMediumCaption();
}

void CDlgMain::on_BtnFile_clicked()
{
    m_bActivated = true;
    if (ui->ShowSeg->m_pTimer)
        ui->ShowSeg->m_pTimer->stop();
    {
        // The file manager reaches the window only through these four functions. They capture this
        // window, and the dialog ends inside this block, before the refreshes below.
        FileManagerHost host;
        host.openFile = [this](const QString &path) { OpenFile(path); };
        host.closeFile = [this] { CloseFile(); };
        host.openFilePath = [this] { return m_strOpenFile; };
        host.upload = [this](QWidget *manager, const QString &file) { UploadFromFileManager(manager, file); };
        CDlgExportFile dlg(this, host);
        DialogRunner::exec(&dlg);
    }
    UpdateTimeAxis(false);
    RefreshButtons();
    ui->ShowWave->update();
    ui->ShowSeg->Refresh(true);
    ui->ShowSeg->setRefreshInterval(600);
}

void CDlgMain::on_BtnAnalysis_clicked()
{
    auto *w = new Widget(this);
    // No pointer is kept after a successful open: the widget frees itself when it is closed, or
    // goes with its parent window.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    if (!w->OpenDataFile(gOpenFilePath)) {
        w->CloseWin();
        delete w;   // at once: its close only scheduled the deletion
    }
}

// The first press starts sampling in calibration mode and turns the button into the finishing one;
// the second opens the dialog. If that is not confirmed, the mode and the caption stay, so the
// button can be pressed again.
void CDlgMain::on_BtnCalibrate_clicked()
{
    if (!gCalibrationMode) {
        // Set before the sample handler runs, just as it is cleared before the handler's second
        // call below, so the handler finds the new mode both times.
        gCalibrationMode = true;
        on_BtnSample_clicked();
        SetBtnEnable(false, false, false, false, false, false, false, false, false, false, false, false);
        ui->BtnCalibrate->setText(tr("完成(&B)"));
        FitCommandRow();
        return;
    }
    SetFastPoll(true);
    {
        CDlgCalibrate dlg(this);
        for (int i = 0; i < 4; ++i)
            dlg.m_iTime[i] = ui->ShowWave->m_calTime[i];
        dlg.ShowValues();
        dlg.Calibrate();
        if (DialogRunner::exec(&dlg) == 1) {
            gCalibrationMode = false;
            ui->BtnCalibrate->setText(tr("标定(&B)"));
            FitCommandRow();
            SetBtnEnableByState(GetRunState());
            ui->BtnCalibrate->setEnabled(false);
            on_BtnSample_clicked();
        }
    }
    SetFastPoll(false);
    ui->ShowWave->update();
}

void CDlgMain::on_BtnWheelAmend_clicked()
{
    if (!m_pWheelAmendDlg) {
        auto *dlg = new CDlgWheelDiameterAmendInRunning(this);
        dlg->SetDepth(0);
        dlg->setModal(false);
        m_pWheelAmendDlg = dlg;
    }
    // A toggle: the dialog is built once and then only shown or hidden. A new one starts hidden,
    // so the first press shows it.
    m_pWheelAmendDlg->setVisible(m_pWheelAmendDlg->isHidden());
    m_pWheelAmendDlg->update();
}

void CDlgMain::on_BtnNext_clicked()
{
    if (m_bSegShown)
        ui->ShowSeg->ShowLowerPage();
}

void CDlgMain::on_BtnPre_clicked()
{
    if (m_bSegShown)
        ui->ShowSeg->ShowHigherPage();
}

// Hidden sections keep their current entry. The list lock covers only the move and is released
// before anything is redrawn.
void CDlgMain::ShowNodeInfo(int nodeIndex, int a, int b)
{
    const bool wave = a != 0, section = b != 0;
    {
        SampleListsLocker lock;
        for (int i = 0; i < kSectionCount; ++i) {
            if (gCtrlInfo.ctrlProInfo[i].bShow && gSampleData[i])
                gSampleData[i]->CurToIndex(nodeIndex);
        }
    }
    if (wave) {
        ui->ShowWave->ResetCursor();
        ui->ShowWave->update();
        UpdateTimeAxis(false);
    }
    if (section) {
        const int mode = gCtrlInfo.m_iDisplayMode;
        // With a file open in display mode 2 or 3 the section picture is left as it is; the same
        // modes without a file are refreshed.
        if (!(CAppModel::Instance()->m_ctrlParam.bFileOpened && (mode == 2 || mode == 3)))
            ui->ShowSeg->Refresh(false);
    }
    UpdateStatusLabel();
}

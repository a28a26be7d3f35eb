// Lifting modes: the move button, the control record's move-button switch and the lifting timer that
// moves the point at a fixed pace; re-sampling from the move button.
#include "mainwindow/DlgMain.h"

#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "core/CtrlInfo.h"
#include "mainwindow/DlgMainRules.h"
#include "settings/CDlgReSample.h"
#include "ui_common/DialogRunner.h"
#include "ui_DlgMain.h"

#include <QPushButton>
#include <QTimer>

using namespace MainRules;

void CDlgMain::InitLiftTimer(bool fast)
{
    const LiftApply rule = LiftModeRule(LiftModeOf(gCtrlInfo.m_strLiftMode), gCtrlInfo.m_iStep, fast);
    if (!rule.changes)
        return;   // an unknown mode text leaves the window as it was, a running timer included
    delete m_pLiftTimer;
    m_pLiftTimer = nullptr;
    if (rule.timerPeriodMs > 0) {
        m_pLiftTimer = new QTimer(this);
        connect(m_pLiftTimer, &QTimer::timeout, this, &CDlgMain::UpdateTime);
        m_pLiftTimer->start(rule.timerPeriodMs);
    }
    gCtrlInfo.m_bTimedLift = rule.timedLift;
    ui->BtnMove->setVisible(rule.showMove);
}

void CDlgMain::UpdateTime()
{
    const quint32 s = GetRunState();
    if (RunFamily(s) != RUN_AUTO || (s & 0xFFFFu) == RUN_SUB_PAUSED)
        return;
    if (LiftTickMoves(m_iLiftTicks))
        on_BtnMove_clicked();
}

void CDlgMain::on_BtnMove_clicked()
{
    if (ui->BtnMove->text() != tr("重采(&R)")) {
        AddCurHeight(gCtrlInfo.m_iStep);
        return;
    }
    const int d = MoveResampleProposal(gCtrlInfo.m_iSampleDown, gCtrlInfo.m_fHoleDepth, gCtrlInfo.m_iStep,
                                       GetCurHeight());
    CDlgReSample dlg(d, d, nullptr);
    if (DialogRunner::exec(&dlg) != 1)
        return;
    SetCurHeight(MoveResampleHeight(gCtrlInfo.m_iSampleDown, gCtrlInfo.m_fHoleDepth, dlg.m_iReHeight,
                                    CAppModel::Instance()->m_ctrlParam.bFileOpened));
    on_BtnSample_clicked();
}

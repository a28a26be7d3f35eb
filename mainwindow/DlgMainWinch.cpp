// The winch panel of the winch-driven lifting modes and the automatic winch stops. The window never
// talks to the winch: each command sets the wanted state in the device model and has it rebuild the
// command frame that the winch link sends every 50 ms.
#include "mainwindow/DlgMain.h"

#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/WinchCtrl.h"
#include "acquisition/engine/QueryThread.h"
#include "acquisition/ui/CDlgWinchDebug.h"
#include "acquisition/ui/ProbeStateView.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "mainwindow/DlgMainRules.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/TipView.h"
#include "ui_common/frmMessageBox.h"
#include "ui_DlgMain.h"
#include "ui_common/SettingsSave.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QWidget>

#include <cstdlib>

using namespace MainRules;

namespace {
const char kActive[] = "background-color:#47A3F8;color:white;";
const char kInactiveWhite[] = "background-color:white;color:black;";
const char kInactiveBlack[] = "background-color:#333A4D;color:white;";
const char kLinkUp[] = "background-color:rgba(215,228,246,%1);color:rgb(50,124,255);font: bold 22px;";
const char kLinkDown[] = "background-color:rgba(235,84,81,%1);color:white;font: bold 22px;";

CAppModel *Model() { return CAppModel::Instance(); }
ControlParam &Param() { return CAppModel::Instance()->m_ctrlParam; }

bool AskQuestion(const QString &text)
{
    auto *box = new frmMessageBox;
    box->SetMessage(text, frmMessageBox::Question);
    return DialogRunner::exec(box) == 1;
}

void Notice(const QString &text)
{
    auto *box = new frmMessageBox;
    box->SetMessage(text, frmMessageBox::Notice);
    DialogRunner::exec(box);
}

void Tip(const QString &text, int ms)
{
    TipView tip(ms);
    tip.m_strTip = text;
    DialogRunner::exec(&tip);
}
} // namespace

bool CDlgMain::IsWinchModeApplied() const { return IsWinchMode(LiftModeOf(gCtrlInfo.m_strLiftMode)); }

void CDlgMain::InitWinchPanel()
{
    const ControlParam &c = Param();
    ui->BtnWindInfo->setVisible(c.bDebug);
    ui->BtnWindSpeed_2->setVisible(c.bDebug);
    ui->BtnWindClear->setVisible(!(c.bDoubleWind && !c.bDebug));
    ui->BtnWindLeft->setVisible(c.bDoubleWind);
    ui->BtnWindAll->setVisible(c.bDoubleWind);
    ui->BtnWindRight->setVisible(c.bDoubleWind);
    if (IsWinchModeApplied()) {
        if (ui->BtnWinchVisable->isHidden()) {
            ui->BtnWinchVisable->show();
            ui->WinchCtrlWidget->show();
            ui->ProbeStateWgt->show();
            ui->LeftStateWgt->show();
        }
        Model()->m_winchCtrl.StartThread();
        UpdateWinchPanel();
    } else {
        ui->BtnWinchVisable->hide();
        ui->WinchCtrlWidget->hide();
        ui->ProbeStateWgt->hide();
        ui->LeftStateWgt->hide();
        Model()->m_winchCtrl.StopThread();
    }
}

void CDlgMain::UpdateWinchPanel()
{
    ControlParam &c = Param();
    const bool linked = Model()->m_winchCtrl.IsConnected();
    // The link's report of a drop may come after another refresh has seen it: whichever sees it
    // first stops the winch, so the panel never shows a moving winch beside a lost link.
    if (!linked && (c.nWindDir != 0 || c.bEmergencyUp)) {
        c.nWindDir = 0;
        c.bEmergencyUp = false;
        Model()->UpdateWinchCmd();
    }
    const int alpha = ui->WinchCtrlWidget->isHidden() ? 128 : 220;
    // The winch reports several times a second: fonts and sheets are applied when they change only.
    QFont font = ui->BtnWinchVisable->font();
    if (font.family() != QStringLiteral("微软雅黑")) {
        font.setFamily(QStringLiteral("微软雅黑"));
        ui->BtnWinchVisable->setFont(font);
    }
    SetSheetIfChanged(ui->BtnWinchVisable, QString::fromUtf8(linked ? kLinkUp : kLinkDown).arg(alpha));

    const QString inactive = QString::fromLatin1(gStyle == 1 ? kInactiveBlack : kInactiveWhite);
    const QString active = QString::fromLatin1(kActive);
    auto style = [&](QPushButton *b, bool on) { SetSheetIfChanged(b, on ? active : inactive); };
    const int dir = c.nWindDir;
    style(ui->BtnEmergencyPullUp, c.bEmergencyUp);
    style(ui->BtnWindStop, dir == 0);
    style(ui->BtnWindGo, dir == 1);
    style(ui->BtnWindBack, dir == 2);
    style(ui->BtnWindAll, c.nWindSel == 0);
    style(ui->BtnWindLeft, c.nWindSel == 1);
    style(ui->BtnWindRight, c.nWindSel == 2);

    if (linked) {
        ui->strWinchVersion->setText(c.strWinchVersion);
        if (c.bMotorStall)
            ui->BtnWinchVisable->setText(tr("电机堵转"));
        else if (c.bEmergencyStop)
            ui->BtnWinchVisable->setText(tr("急停状态"));
        else
            ui->BtnWinchVisable->setText(tr("无线绞车"));
    } else {
        ui->BtnWinchVisable->setText(tr("绞车已断开"));
        ui->strWinchVersion->setText(tr("连接已断开"));
    }

    c.nWindSpeed1 = LimitWinchSpeed(c.nWindSpeed1, c.bDoubleWind);
    c.nWindSpeed2 = LimitWinchSpeed(c.nWindSpeed2, c.bDoubleWind);
    ui->BtnWindSpeed->setText(tr("速度(&V)") + (c.bDebug ? QStringLiteral("1") : QString()) + QStringLiteral("\n")
                              + QString::number(c.nWindSpeed1));
    ui->BtnWindSpeed_2->setText(tr("速度2") + QStringLiteral("\n") + QString::number(c.nWindSpeed2));
    // The small screen's grid keeps every caption whole as the speeds and link texts change.
    if (ui->WinchCtrlWidget->findChild<QGridLayout *>(QStringLiteral("compactWinchGrid"))) {
        FitCaptions(ui->WinchCtrlWidget);
        AlignWinchTitle();
    }
}

bool CDlgMain::WinchLinkedOrRefuse()
{
    if (Model()->m_winchCtrl.IsConnected())
        return true;
    // A command that cannot reach the winch is refused where the operator sees it; none is kept
    // for later, since the link sends Stop when it comes back.
    UpdateWinchPanel();
    Tip(tr("绞车已断开，命令未发送"), 1500);
    return false;
}

void CDlgMain::SendWinchCmd()
{
    Model()->UpdateWinchCmd();
    UpdateWinchPanel();
}

void CDlgMain::on_BtnWindStop_clicked()
{
    Param().nWindDir = 0;
    Param().bEmergencyUp = false;
    SendWinchCmd();
}

void CDlgMain::on_BtnWindAll_clicked()
{
    Param().nWindSel = 0;
    SendWinchCmd();
}

void CDlgMain::on_BtnWindLeft_clicked()
{
    Param().nWindSel = 1;
    SendWinchCmd();
}

void CDlgMain::on_BtnWindRight_clicked()
{
    Param().nWindSel = 2;
    SendWinchCmd();
}

void CDlgMain::on_BtnEmergencyPullUp_clicked()
{
    if (Param().bEmergencyUp) {
        on_BtnWindStop_clicked();
        return;
    }
    if (!WinchLinkedOrRefuse())
        return;
    if (!AskQuestion(tr("紧急提升过程,会加速提升探头(采集的数据无效或不进行数据采集)，确定进行紧急提升?")))
        return;
    // Nothing is recorded on the way up: the test pauses first, so that the probe coming back up
    // over its steps drops none of them; at the top the steps are offered for saving.
    if (IsRecordingFamily(GetRunState()) && (GetRunState() & RUN_SUB_PAUSED) == 0)
        on_BtnSample_clicked();
    ui->LeakInfoWidget->hide();
    Param().bEmergencyUp = true;
    Param().nWindSel = 0;
    Param().nWindDir = 2;
    SendWinchCmd();
}

void CDlgMain::on_BtnWindBack_clicked()
{
    ControlParam &c = Param();
    if (!WinchLinkedOrRefuse())
        return;
    if (c.nWindDir == 2) {
        c.bEmergencyUp = false;
        SendWinchCmd();
        return;
    }
    c.bStopAtZeroDepth = true;
    if (c.fWinchDepth <= 1e-7f && !c.bAutoRunWind
        && (!c.bDoubleWind || (!c.bEnabledTouchTop1 && !c.bEnabledTouchTop2))) {
        if (!AskQuestion(tr("当前绞车线缆深度已经小于等于0，是否继续上升?")))
            return;
        c.bStopAtZeroDepth = false;
    }
    c.nWindDir = 2;
    c.bEmergencyUp = false;
    SendWinchCmd();
}

void CDlgMain::on_BtnWindGo_clicked()
{
    ControlParam &c = Param();
    if (!WinchLinkedOrRefuse())
        return;
    if (c.bDoubleWind && c.nWindDir != 1
        && NeedsLevelling(c.nEncoder1, c.nEncoder2, gCtrlInfo.wheelD, gCtrlInfo.m_fCableD)) {
        // Auto-run comes back here with every state frame; while the question is open, the answer
        // to it decides and nothing is asked again.
        if (m_bLevellingQuestionOpen)
            return;
        bool level = false;
        {
            const QScopedValueRollback<bool> open(m_bLevellingQuestionOpen, true);
            level = AskQuestion(tr("当前探头不平衡\n【取消】:继续实验       【确定】:自动调平"));
        }
        if (level) {
            on_BtnWindBack_clicked();
            return;
        }
        Model()->RequestCounterClear();
        Model()->UpdateWinchCmd();
    }
    c.nWindDir = 1;
    c.bEmergencyUp = false;
    SendWinchCmd();
}

void CDlgMain::ChooseWinchSpeed(bool second)
{
    ControlParam &c = Param();
    CDlgSelKey pad;
    pad.m_strTitle = second ? tr("绞车收放线速度2")
                            : tr("绞车收放线速度") + (c.bDebug ? QStringLiteral("1") : QString());
    const QStringList choices = WinchSpeedChoices(c.bDoubleWind);
    for (int i = 0; i < choices.size(); ++i)
        pad.m_strItem[i + 1] = choices.at(i);
    pad.UpdateBtnText();
    // Only the speeds and Cancel: a dozen blank keys look like keys that are broken.
    for (int n = int(choices.size()) + 1; n <= 15; ++n)
        pad.button(n)->hide();
    if (DialogRunner::exec(&pad) == 1 && !pad.m_strResult.isEmpty()) {
        const int v = pad.m_strResult.toInt();
        if (second) {
            c.nWindSpeed2 = v;
        } else {
            c.nWindSpeed1 = v;
            if (!c.bDebug)
                c.nWindSpeed2 = v;
        }
        Model()->UpdateWinchCmd();
        ReportSettingsSave(Model()->SaveINIFile());
    }
    UpdateWinchPanel();
}

void CDlgMain::on_BtnWindSpeed_clicked() { ChooseWinchSpeed(false); }
void CDlgMain::on_BtnWindSpeed_2_clicked() { ChooseWinchSpeed(true); }

void CDlgMain::on_BtnWindClear_clicked()
{
    if (!WinchLinkedOrRefuse())
        return;
    if (!AskQuestion(tr("确定将绞车线缆清零？\n（建议在绞车线缆全部收回时进行清零操作）")))
        return;
    Model()->RequestCounterClear();
    Model()->UpdateWinchCmd();
}

void CDlgMain::on_BtnWinchVisable_clicked()
{
    const bool show = ui->WinchCtrlWidget->isHidden();
    ui->WinchCtrlWidget->setVisible(show);
    ui->ProbeStateWgt->setVisible(show);
    ui->LeftStateWgt->setVisible(show);
    UpdateWinchPanel();
}

void CDlgMain::WinchConnectStateChanged()
{
    if (!Model()->m_winchCtrl.IsConnected())
        on_BtnWindStop_clicked();
    UpdateWinchPanel();
}

// The unit answers but its wave answers cannot be read: the winch stops, as for a lost winch link,
// and the operator is told. What was stored stays in the lists; the test stays open, so 测试完成
// still saves it. An emergency lift goes on: it takes no data, and it is the probe's way out.
void CDlgMain::OnSampleAnswersUnreadable(int failures)
{
    const ControlParam &c = Param();
    if (c.bEmergencyUp || m_bUnreadableNoticeOpen)
        return;
    const bool moving = c.nWindDir != 0;
    if (moving)
        on_BtnWindStop_clicked();
    // Told at the first report, and again whenever the winch had been started meanwhile.
    if (!moving && failures > QueryThread::kUnreadableLimit)
        return;
    m_bUnreadableNoticeOpen = true;
    Notice(tr("采集器的应答无法读取，绞车已停止。\n已采集的测点仍保留，可按【测试完成】保存。"));
    m_bUnreadableNoticeOpen = false;
}

bool CDlgMain::HandleWinchKeys(QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !IsWinchModeApplied())
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        on_BtnWindStop_clicked();
        return true;
    case Qt::Key_Up:
        on_BtnWindBack_clicked();
        return true;
    case Qt::Key_Down:
        on_BtnWindGo_clicked();
        return true;
    case Qt::Key_T:
        OpenWinchDebug();
        return true;
    default:
        return false;
    }
}

void CDlgMain::WinchStateChanged()
{
    CAppModel *model = Model();
    ControlParam &c = model->m_ctrlParam;
    const bool stalledBefore = c.bMotorStall;
    if (model->UpdateWinchState()) {
        QLabel *cable = ui->strWinchDistance;
        // The read-out changes with every winch message while the cable moves. Held at the size
        // the panel gave it once the window is laid out, a new text repaints the label alone
        // rather than laying out the panel, the section view and the window again.
        if (cable->isVisible() && cable->minimumSize() != cable->maximumSize())
            cable->setFixedSize(cable->size());
        cable->setText(CableLengthText(c.fWinchDepth, c.nWinchState == 1));
    }
    UpdateWinchPanel();

    const QByteArray frame = model->m_winchCtrl.StateFrame();
    const bool closed1 = frame.size() > 26 && frame.at(25) != 0;
    const bool closed2 = frame.size() > 26 && frame.at(26) != 0;
    SetProbeTopSwitches(TopSwitchIndicator(c.bDoubleWind, c.bEnabledTouchTop1, closed1),
                        TopSwitchIndicator(c.bDoubleWind, c.bEnabledTouchTop2, closed2));

    if (c.bDebug)
        ui->BtnWindInfo->setText(WinchDebugText(model->m_nAccY, model->m_nAccZ, c.nEncoder1, c.nEncoder2,
                                                c.nGetV1, c.nGetV2));

    if (!stalledBefore && c.bMotorStall) {
        Tip(tr("电机发生堵转,自动停止"), 800);
        on_BtnWindStop_clicked();
    }

    if (c.bDoubleWind && c.nWindDir == 1 && c.nWindSel == 0 && c.fWinchDepth > 0.2f
        && ((c.bEnabledTouchTop1 && closed1) || (c.bEnabledTouchTop2 && closed2))) {
        const int which = (c.bEnabledTouchTop1 && closed1) ? 1 : 2;
        on_BtnWindStop_clicked();
        Notice(tr("请检查触顶限位开关是否正常，已经下放但【限位开关%1】还处于闭合状态").arg(which));
    }

    if (model->IsProbeAtBottom()) {
        c.bAutoRunWind = false;
        on_BtnWindStop_clicked();
        Notice(tr("探头已经触底\n[探头倾角:%1,%2]").arg(model->m_nTilt.load()).arg(model->BotTrigCount()));
        on_BtnWindStop_clicked();
    }

    if (model->IsProbeAtTop()) {
        const bool emergency = c.bEmergencyUp;
        c.bAutoRunWind = false;
        on_BtnWindStop_clicked();
        Tip(tr("探头已经到顶,自动停止"), 3000);
        // An emergency lift ends the test: what it recorded is saved now, before anything else can
        // run it back to its start.
        if (emergency && IsRecordingFamily(GetRunState()) && !m_bSavePromptOpen)
            FinishTest();
    }

    if (c.bAutoRunWind) {
        if (c.fWinchDepth < c.fAutoRunStartDepth)
            on_BtnWindGo_clicked();
        else if (c.fWinchDepth > c.fAutoRunEndDepth)
            on_BtnWindBack_clicked();
    }
}

void CDlgMain::SetProbeTopSwitches(int first, int second)
{
    if (auto *probe = qobject_cast<ProbeStateView *>(ui->ProbeStateWgt))
        probe->SetAngles(first, second);
}

void CDlgMain::OpenWinchDebug()
{
    if (CDlgWinchDebug::RunForModel(Model(), this)) {
        InitWinchPanel();
        WinchStateChanged();
    }
}

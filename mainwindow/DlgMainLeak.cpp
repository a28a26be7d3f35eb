// Missed points: the main window's answer to the acquisition thread's missed-point signals, the
// missed-point box LeakInfoWidget and the alert dialog CDlgLeak.
#include "mainwindow/DlgMain.h"

#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "acquisition/engine/LoopFlags.h"
#include "core/CtrlInfo.h"
#include "mainwindow/DlgLeak.h"
#include "mainwindow/DlgMainRules.h"
#include "settings/CDlgReSample.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogRunner.h"
#include "ui_DlgMain.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace MainRules;

// ---- CDlgLeak ----

CDlgLeak::CDlgLeak(QWidget *parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CDlgLeak"));
    setWindowTitle(tr("出现漏点"));
    resize(409, 211);
    auto *grid = new QGridLayout(this);
    QFont big;
    big.setPointSize(26);
    auto *l1 = new QLabel(tr("漏点高度(m)"), this);
    l1->setFont(big);
    ELeakH = new QLineEdit(this);
    ELeakH->setObjectName(QStringLiteral("ELeakH"));
    ELeakH->setReadOnly(true);
    auto *l2 = new QLabel(tr("当前高度(m)"), this);
    l2->setFont(big);
    ECurH = new QLineEdit(this);
    ECurH->setObjectName(QStringLiteral("ECurH"));
    ECurH->setReadOnly(true);
    grid->addWidget(l1, 0, 0);
    grid->addWidget(ELeakH, 0, 1);
    grid->addWidget(l2, 1, 0);
    grid->addWidget(ECurH, 1, 1);
    // Writes into both edit fields, so it can only run once they exist.
    SetLeakHeight(0, 0);
    m_bShown = false;
    // The two labels keep size 26, which was set on them explicitly; the edit fields take over the
    // dialog's font.
    setFont(gCtrlInfo.m_font[2]);
}

// Keeps the heights as passed and converts them only for display. The conversion uses the base
// height and sensor offset of the first section entry, whichever section missed the point.
void CDlgLeak::SetLeakHeight(int curHeight, int leakHeight)
{
    m_iCurHeight = curHeight;
    m_iLeakHeight = leakHeight;
    const CtrlProInfo &first = gCtrlInfo.ctrlProInfo[0];
    auto show = [&](int x) {
        return DlgLeakValue(gCtrlInfo.m_iSampleDown, gCtrlInfo.m_iHeightMode, gCtrlInfo.m_fPipeDepth,
                            first.baseHeight, first.sensorOffset, x);
    };
    ECurH->setText(show(curHeight));
    ELeakH->setText(show(leakHeight));
}

// Closing goes through accept(), because reject() is overridden without calling QDialog::reject()
// and so does not end the dialog.
void CDlgLeak::CloseLeak()
{
    m_bShown = false;
    accept();
}

void CDlgLeak::reject() { m_bShown = false; }

// ---- the main window's side ----

namespace {
// Looks at the family alone, so a paused test counts as well; callers test RUN_SUB_PAUSED
// separately.
bool IsTestState(quint32 s)
{
    const quint32 family = RunFamily(s);
    return family == RUN_START || family == RUN_AUTO || family == RUN_FIXED;
}
} // namespace

// Expects heights already divided by ten, as both callers pass them. value() gives an empty text
// if the list is shorter than expected.
void CDlgMain::ShowLeakInfo(int curHeight, int leakHeight)
{
    const QStringList texts = LeakInfoTexts(gCtrlInfo.m_iSampleDown, gCtrlInfo.m_fPipeDepth, curHeight, leakHeight);
    ui->CurHeight->setText(texts.value(0));
    ui->LeakHeight->setText(texts.value(1));
}

void CDlgMain::ShowLeakAdvice()
{
    // Two heights alone leave the operator guessing: the panel's last row says what to do.
    auto *advice = ui->LeakInfoWidget->findChild<QLabel *>(QStringLiteral("LeakAdvice"));
    // Built on first use and found by its object name afterwards, so repeated missed points do not
    // add more rows.
    if (!advice) {
        advice = new QLabel(ui->LeakInfoWidget);
        advice->setObjectName(QStringLiteral("LeakAdvice"));
        advice->setWordWrap(true);
        advice->setFont(ui->label->font());
        ui->verticalLayout_6->addWidget(advice);
    }
    // Set on each call because the sampling direction may have changed since the label was built.
    advice->setText(LeakAdvice(gCtrlInfo.m_iSampleDown));
}

// In the modes where the point is moved, the test is paused and the operator may be offered a
// height to sample again from. In the other modes the missed-point panel is filled and shown, and
// the test is not paused here.
void CDlgMain::OnHandleLeakPoint(int curHeight, int leakHeight)
{
    // The signal's heights are ten times finer than what the rules and texts below take; 1234
    // becomes 123, the remainder being dropped.
    const int h = curHeight / 10, l = leakHeight / 10;
    // Raised before the message and the dialog, which can hold this method up until the operator
    // answers.
    gLeakHandled = true;
    const LiftMode mode = LiftModeOf(gCtrlInfo.m_strLiftMode);
    // The probe must not run on past the missed point: a winch the window drives stops.
    if (IsWinchMode(mode) && CAppModel::Instance()->m_ctrlParam.nWindDir != 0)
        on_BtnWindStop_clicked();
    if (IsPointMovedMode(mode)) {
        // Pause explicitly: the Sample toggle would resume a test the operator had paused already,
        // and would start acquisition outside a test.
        if (IsTestState(GetRunState()) && (GetRunState() & RUN_SUB_PAUSED) == 0)
            on_BtnSample_clicked();
        const float t = gCtrlInfo.m_fPipeDepth;
        const LeakPrompt prompt = LeakRule(gCtrlInfo.m_iSampleDown, t, gCtrlInfo.m_iStep, h, l);
        ShowMessage(prompt.message);
        if (!prompt.dialog)
            return;
        CDlgReSample dlg(prompt.bound, prompt.proposal, nullptr);
        if (DialogRunner::exec(&dlg) != 1)
            return;   // the test stays paused, gCurHeight keeps its value
        // The new height must be in place before the test resumes, or sampling would go on from
        // the old one.
        SetCurHeight(LeakResampleHeight(gCtrlInfo.m_iSampleDown, t, dlg.m_iReHeight));
        // The state is read again because it may have changed while the dialog was open. The
        // sample button toggles, so it is pressed only if the test is still paused.
        if (IsTestState(GetRunState()) && (GetRunState() & RUN_SUB_PAUSED) != 0)
            on_BtnSample_clicked();
        return;
    }
    ShowLeakInfo(h, l);
    ShowLeakAdvice();
    ui->LeakInfoWidget->show();
}

// Renews the two heights only while an automatic or fixed test is in the missed-point sub-state,
// so late signals do not touch the panel. The start state is left out, unlike in IsTestState.
void CDlgMain::OnCurHeight(int curHeight, int leakHeight)
{
    const quint32 s = GetRunState();
    const quint32 family = RunFamily(s);
    if ((family == RUN_AUTO || family == RUN_FIXED) && (s & RUN_SUB_MASK) == RUN_SUB_LEAK)
        ShowLeakInfo(curHeight / 10, leakHeight / 10);
}

// Only hides the panel; the advice label stays in it and is used again at the next missed point.
void CDlgMain::OnLeakOver() { ui->LeakInfoWidget->hide(); }

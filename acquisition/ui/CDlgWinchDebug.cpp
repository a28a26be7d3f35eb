/*
 * Moves the winch settings between a ControlParam record and the form's widgets. The dialog keeps
 * its own copy of the four PID values, while the other fields are written straight into the record
 * when OK is pressed. RunForModel is the complete path: check the debug flag, run the dialog, copy
 * the PID values back, rebuild the winch command and save. The record must outlive the dialog,
 * which holds a bare pointer to it.
 */
#include "acquisition/ui/CDlgWinchDebug.h"

#include "acquisition/AppModel.h"
#include "ui_DlgWinchDebug.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/SettingsSave.h"

#include <QAbstractSpinBox>

// Reads exactly four values from pid. A null param is allowed: the dialog then shows and edits the
// PID values alone.
CDlgWinchDebug::CDlgWinchDebug(const qint16 pid[4], ControlParam *param, QWidget *parent)
    : QDialog(parent), m_pParam(param), ui(std::make_unique<Ui::CDlgWinchDebug>())
{
    ui->setupUi(this);
    // Finger-sized fields (the box's frame takes its share of the 40 px), and no larger than the
    // screen it opens on.
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->setMinimumHeight(44);
    resize(size().boundedTo(DialogFrame::screenRect().size()));
    for (int i = 0; i < 4; ++i)
        m_nPID[i] = pid[i];
    ShowPara();
    // The disabled box and the hidden field are still filled by ShowPara and read by GetPara, so
    // their settings stay part of the round trip.
    ui->bAutoRunWind->setEnabled(false);
    ui->fAccTrigStopValue->hide();
    ui->label_AccTrig->hide();
}

namespace {
struct PIDValues {
    qint16 v[4];
};
PIDValues fromPairs(qint32 first, qint32 second)
{
    // Going through quint32 makes the shift bring in zeros instead of sign bits. The pair
    // 0x02BC7577 gives 0x7577 = 30071 first and 0x02BC = 700 second.
    return {{qint16(quint32(first) & 0xFFFF), qint16(quint32(first) >> 16), qint16(quint32(second) & 0xFFFF),
             qint16(quint32(second) >> 16)}};
}
} // namespace

// The temporary returned by fromPairs lives until the delegated constructor has finished, so its
// array can be passed as a pointer; that constructor copies the values.
CDlgWinchDebug::CDlgWinchDebug(qint32 firstPair, qint32 secondPair, ControlParam *param, QWidget *parent)
    : CDlgWinchDebug(fromPairs(firstPair, secondPair).v, param, parent)
{
}

CDlgWinchDebug::~CDlgWinchDebug() = default;

qint32 CDlgWinchDebug::MakePIDPair(qint16 low, qint16 high)
{
    // The inner quint16 casts stop sign extension: low -1 with high 0 gives 0x0000FFFF, where a
    // direct widening would fill the high half with ones as well.
    return qint32(quint32(quint16(low)) | (quint32(quint16(high)) << 16));
}

qint32 CDlgWinchDebug::PIDPair(int index) const
{
    const int i = index == 0 ? 0 : 2;
    return MakePIDPair(m_nPID[i], m_nPID[i + 1]);
}

void CDlgWinchDebug::ShowPara()
{
    // Gains are shown unsigned, so a stored -1 appears as 65535, and GetPara's casts turn it back
    // into -1.
    ui->PID_TORQUE_I->setValue(quint16(m_nPID[0]));
    ui->PID_TORQUE_P->setValue(quint16(m_nPID[1]));
    ui->PID_VELOCITY_I->setValue(quint16(m_nPID[2]));
    ui->PID_VELOCITY_P->setValue(quint16(m_nPID[3]));
    if (!m_pParam)
        return;
    const ControlParam &p = *m_pParam;
    ui->NeedAdjustEncoderMax->setValue(p.NeedAdjustEncoderMax);
    ui->NeedAdjustEncoderMin->setValue(p.NeedAdjustEncoderMin);
    ui->nAdjustEncoderSpeed->setValue(p.nAdjustEncoderSpeed);
    ui->nIsArrialToBotTrigValue->setValue(p.nIsArrialToBotTrigValue);
    ui->nIsArrialToBotTiltValue->setValue(p.nIsArrialToBotTiltValue);
    ui->fAccTrigStopValue->setValue(p.fAccTrigStopValue);
    ui->fAutoRunStartDepth->setValue(double(p.fAutoRunStartDepth));
    ui->fAutoRunEndDepth->setValue(double(p.fAutoRunEndDepth));
    ui->bAutoRunWind->setChecked(p.bAutoRunWind);
    ui->bDebug->setChecked(p.bDebug);
    ui->bEnabledTouchTop1->setChecked(p.bEnabledTouchTop1);
    ui->bEnabledTouchTop2->setChecked(p.bEnabledTouchTop2);
}

// Overwrites the record in place with no way back, so it runs from the OK handler and not on
// cancel.
void CDlgWinchDebug::GetPara()
{
    m_nPID[0] = qint16(quint16(ui->PID_TORQUE_I->value()));
    m_nPID[1] = qint16(quint16(ui->PID_TORQUE_P->value()));
    m_nPID[2] = qint16(quint16(ui->PID_VELOCITY_I->value()));
    m_nPID[3] = qint16(quint16(ui->PID_VELOCITY_P->value()));
    if (!m_pParam)
        return;
    ControlParam &p = *m_pParam;
    p.NeedAdjustEncoderMax = ui->NeedAdjustEncoderMax->value();
    p.NeedAdjustEncoderMin = ui->NeedAdjustEncoderMin->value();
    p.nAdjustEncoderSpeed = ui->nAdjustEncoderSpeed->value();
    p.nIsArrialToBotTrigValue = ui->nIsArrialToBotTrigValue->value();
    p.nIsArrialToBotTiltValue = ui->nIsArrialToBotTiltValue->value();
    p.fAccTrigStopValue = ui->fAccTrigStopValue->value();
    p.fAutoRunStartDepth = float(ui->fAutoRunStartDepth->value());
    p.fAutoRunEndDepth = float(ui->fAutoRunEndDepth->value());
    p.bAutoRunWind = ui->bAutoRunWind->isChecked();
    p.bDebug = ui->bDebug->isChecked();
    p.bEnabledTouchTop1 = ui->bEnabledTouchTop1->isChecked();
    p.bEnabledTouchTop2 = ui->bEnabledTouchTop2->isChecked();
}

void CDlgWinchDebug::on_BtnOK_clicked()
{
    GetPara();
    accept();
}

void CDlgWinchDebug::on_Btncancel_clicked() { reject(); }

bool CDlgWinchDebug::MayOpen(const ControlParam &param) { return param.bDebug; }

bool CDlgWinchDebug::RunForModel(CAppModel *model, QWidget *parent)
{
    if (!model || !MayOpen(model->m_ctrlParam))
        return false;
    ControlParam &c = model->m_ctrlParam;
    CDlgWinchDebug dlg(c.nPID, &c, parent);
    if (DialogRunner::exec(&dlg) != QDialog::Accepted)
        return false;
    // The other settings are already in the record at this point. The PID values must follow
    // before the two calls below, or the command and the saved file would carry the old gains.
    for (int i = 0; i < 4; ++i)
        c.nPID[i] = dlg.PID()[i];
    model->UpdateWinchCmd();
    ReportSettingsSave(model->SaveINIFile());
    return true;
}

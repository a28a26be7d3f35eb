/*
 * Corrects the pulley diameter from a depth that is polled, not reported: while the panel is
 * visible, a timer copies the winch depth from the device model into the count and the display. OK
 * passes the typed depth, the count, the hole depth and the record's diameters to
 * WheelAmend::CheckInRunning, which decides between a refusal, no change and two new diameters.
 * Unlike the dialog used before a test, it leaves the run state alone.
 */
#include "setup/CDlgWheelDiameterAmendInRunning.h"

#include "acquisition/AppModel.h"
#include "acquisition/SampleProtocol.h"
#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "setup/WheelAmend.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogRunner.h"

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>

#include <cmath>

Q_LOGGING_CATEGORY(lcSetup, "zepw.setup")

CDlgWheelDiameterAmendInRunning::CDlgWheelDiameterAmendInRunning(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CDlgWheelDiameterAmendInRunning"));
    ui.Build(this, 18);
    setModal(false);
    QMetaObject::connectSlotsByName(this);
    SetCtrlSize();
    // The timer is only prepared here; showEvent starts it and hideEvent stops it, so a hidden
    // panel does not poll. 200 ms gives five readings a second.
    m_pDepthTimer = new QTimer(this);
    m_pDepthTimer->setInterval(200);
    connect(m_pDepthTimer, &QTimer::timeout, this, &CDlgWheelDiameterAmendInRunning::ReadDeviceDepth);
}

CDlgWheelDiameterAmendInRunning::~CDlgWheelDiameterAmendInRunning() = default;

void CDlgWheelDiameterAmendInRunning::SetCtrlSize()
{
    ui.SetCtrlSize();
    // The lift is already running, so there is nothing to start.
    ui.btnBegin->hide();
}

bool CDlgWheelDiameterAmendInRunning::eventFilter(QObject *watched, QEvent *event)
{
    if (ui.FilterCableDepth(this, watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CDlgWheelDiameterAmendInRunning::SetCountedDepth(float depthM)
{
    m_fCountedDepth = depthM;
    // A magnitude up to 0.0001 m (0.1 mm) counts as no depth yet; the absolute value lets negative
    // depths through as counted.
    m_bCounted = std::fabs(depthM) > 0.0001f;
    SetDepth(depthM * 100.0f);
}

void CDlgWheelDiameterAmendInRunning::ReadDeviceDepth()
{
    SetCountedDepth(CAppModel::Instance()->m_ctrlParam.fWinchDepth.load());
}

void CDlgWheelDiameterAmendInRunning::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // One reading at once, or the first depth would appear only after 200 ms.
    ReadDeviceDepth();
    m_pDepthTimer->start();
}

void CDlgWheelDiameterAmendInRunning::hideEvent(QHideEvent *event)
{
    m_pDepthTimer->stop();
    QDialog::hideEvent(event);
}

void CDlgWheelDiameterAmendInRunning::on_btnOK_clicked()
{
    const float pile = gCtrlInfo.m_fHoleDepth;
    const WheelAmend::InRunning r = WheelAmend::CheckInRunning(ui.editHeigh->text(), m_bCounted, m_fCountedDepth, pile,
                                                              gCtrlInfo.wheelD, gCtrlInfo.m_fCableD);
    qCInfo(lcSetup) << "gCtrlInfo.wheelD:" << gCtrlInfo.wheelD;
    qCInfo(lcSetup) << "PileLen:" << pile << " x1:" << m_fCountedDepth * 1000.0f << " x2"
                    << ui.editHeigh->text().toFloat() * 1000.0f;
    if (!r.message.isEmpty()) {
        CDlgMsgBox box(r.message, false);
        DialogRunner::exec(&box);
        return;
    }
    // Nothing needs correcting: close as accepted, with the record and the unit's parameters
    // untouched.
    if (!r.change) {
        accept();
        return;
    }
    qCInfo(lcSetup).noquote() << tr("gCtrlInfo.wheelD-1 = %1mm;").arg(double(r.w1), 0, 'g', 6);
    qCInfo(lcSetup).noquote() << tr("gCtrlInfo.wheelD-2 = %1mm;").arg(r.w2);
    // The unit gets the second estimate with the following parameter frames; the record keeps the
    // first.
    CCtrlInfo forUnit = CopyLiveRecord();
    forUnit.wheelD = float(r.w2);
    BuildSampleParam(forUnit);
    EditLiveRecord([&r](CCtrlInfo &rec) { rec.wheelD = r.w1; });
    accept();
}

void CDlgWheelDiameterAmendInRunning::on_btnCancel_clicked() { reject(); }

// The shared form names its button btnBegin and the class declares this slot, so a body must
// exist, though the button stays hidden.
void CDlgWheelDiameterAmendInRunning::on_btnBegin_clicked() {}

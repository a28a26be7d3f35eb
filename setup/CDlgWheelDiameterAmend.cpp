/*
 * Builds the form that two correction dialogs use, and runs the correction made before a test. The
 * start button clears the old count, switches the run state and starts the query; from then on
 * height reports arrive through the WheelAmend feed and update the shown depth. OK checks the
 * typed cable depth against the last report and keeps the ratio, while leaving in any way passes
 * through PauseAndReady once. The acquisition side is reached only through the optional hooks of
 * WheelAmend::Host.
 */
#include "setup/CDlgWheelDiameterAmend.h"

#include "acquisition/RunState.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "setup/WheelAmend.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogRunner.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// Call this once from the dialog's constructor, before connectSlotsByName, which finds the buttons
// by the object names given here. The widgets become children of the dialog, so the form's
// pointers stay valid only as long as the dialog lives.
void WheelAmendForm::Build(QDialog *dialog, int valuePointSize)
{
    const bool english = gLanguage == 1;
    dialog->resize(592, 241);
    dialog->setWindowTitle(english ? QStringLiteral("Raise Amend") : CDlgWheelDiameterAmend::tr("提升修正"));
    auto *layout = new QVBoxLayout(dialog);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *label = new QLabel(english ? QStringLiteral("Encoder Depth(m):") : CDlgWheelDiameterAmend::tr("测试完成编码器显示深度(m)："), dialog);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont value = dialog->font();
    value.setPointSize(valuePointSize);
    lbShow = new QLabel(dialog);
    lbShow->setObjectName(QStringLiteral("lbShow"));
    lbShow->setMinimumHeight(40);
    lbShow->setFont(value);
    auto *label_2 = new QLabel(english ? QStringLiteral("Cable Depth(m):") : CDlgWheelDiameterAmend::tr("测试完成电缆显示深度(m)："), dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    editHeigh = new QLineEdit(dialog);
    editHeigh->setObjectName(QStringLiteral("editHeigh"));
    editHeigh->setMinimumHeight(40);
    editHeigh->setFont(value);
    grid->addWidget(label, 0, 0);
    grid->addWidget(lbShow, 0, 1);
    grid->addWidget(label_2, 1, 0);
    grid->addWidget(editHeigh, 1, 1);
    layout->addLayout(grid);
    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout_2"));
    btnBegin = new QPushButton(english ? QStringLiteral("Start Amend") : CDlgWheelDiameterAmend::tr("开始修正"), dialog);
    btnBegin->setObjectName(QStringLiteral("btnBegin"));
    btnOK = new QPushButton(english ? QStringLiteral("Amend") : CDlgWheelDiameterAmend::tr("修正"), dialog);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(english ? QStringLiteral("Cancel") : CDlgWheelDiameterAmend::tr("取消"), dialog);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnBegin, 0, 0, 1, 2);
    buttons->addWidget(btnOK, 1, 0);
    buttons->addWidget(btnCancel, 1, 1);
    layout->addLayout(buttons);
    QWidget::setTabOrder(btnCancel, editHeigh);
    QWidget::setTabOrder(editHeigh, btnBegin);
    QWidget::setTabOrder(btnBegin, btnOK);
    // Filled through the keypad on a press only: no focus at opening, which would open the keypad.
    editHeigh->setFocusPolicy(Qt::ClickFocus);
    // The filter is the dialog itself, so its eventFilter must pass events on to FilterCableDepth
    // or the keypad never opens.
    editHeigh->installEventFilter(dialog);
    dialog->setFont(gCtrlInfo.m_font[0]);
    for (QPushButton *b : {btnBegin, btnOK, btnCancel})
        b->setFont(gCtrlInfo.m_font[2]);
    // The value fields keep their own size over the dialog font.
    lbShow->setFont(value);
    editHeigh->setFont(value);
}

void WheelAmendForm::SetCtrlSize()
{
    // The record's standard heights: value fields (entry 1) and buttons (entry 4).
    editHeigh->setFixedHeight(gCtrlInfo.m_iUiSize[1]);
    lbShow->setFixedHeight(gCtrlInfo.m_iUiSize[1]);
    for (QPushButton *b : {btnBegin, btnOK, btnCancel})
        b->setFixedHeight(gCtrlInfo.m_iUiSize[4]);
}

bool WheelAmendForm::FilterCableDepth(QDialog *dialog, QObject *watched, QEvent *event)
{
    if (watched != editHeigh || event->type() != QEvent::FocusIn)
        return false;
    // Focus leaves the field before the keypad opens. Otherwise closing the keypad could hand
    // focus back to the field and open it again, and a second press on a field that still had
    // focus would bring no new FocusIn.
    dialog->setFocus(Qt::OtherFocusReason);
    CDlgNumKey pad(gLanguage == 1 ? QStringLiteral("Cable Depth") : CDlgWheelDiameterAmend::tr("电缆深度"), editHeigh->text(),
                   0.0f, 0.0f);
    // A confirmed value is written with two decimals, so 12.3456 becomes "12.35"; leaving the
    // keypad any other way keeps the old text.
    if (DialogRunner::exec(&pad) == 1)
        editHeigh->setText(QStringLiteral("%1").arg(double(pad.m_fValue), 0, 'f', 2));
    return true;
}

void WheelAmendForm::SetDepth(float depthCm)
{
    // The depth goes in as centimetres; the record's height mode and liquid level are read at each
    // call, so a change to them shows with the next report.
    lbShow->setText(WheelAmend::ShownDepth(gCtrlInfo.m_iHeightMode, gCtrlInfo.m_fLiquidLevel, depthCm));
}

CDlgWheelDiameterAmend::CDlgWheelDiameterAmend(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CDlgWheelDiameterAmend"));
    ui.Build(this, 12);
    setWindowModality(Qt::WindowModal);
    QMetaObject::connectSlotsByName(this);
    SetCtrlSize();
    // Both diameters are taken when the dialog opens, and the check in on_btnOK_clicked uses these
    // copies even if the record changes meanwhile.
    m_fPulleyD = gCtrlInfo.wheelD;
    m_fCableD = gCtrlInfo.m_fCableD;
    connect(WheelAmend::Feed::Instance(), &WheelAmend::Feed::CountedHeight, this, &CDlgWheelDiameterAmend::OnCountedHeight);
}

CDlgWheelDiameterAmend::~CDlgWheelDiameterAmend() = default;

bool CDlgWheelDiameterAmend::eventFilter(QObject *watched, QEvent *event)
{
    if (ui.FilterCableDepth(this, watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CDlgWheelDiameterAmend::OnCountedHeight(int heightMm)
{
    // One report feeds two units: 12345 mm is kept as 12.345 m for the check and shown from 1234.5
    // cm. The flag separates a reported depth of 0 from no report at all.
    m_bCounted = true;
    m_fCountedDepth = float(heightMm) / 1000.0f;
    SetDepth(float(heightMm) / 10.0f);
}

void CDlgWheelDiameterAmend::on_btnBegin_clicked()
{
    const WheelAmend::Host &host = WheelAmend::GetHost();
    if (host.sample) {
        host.sample();
        host.sample();
    }
    // Only reports of this run count.
    m_bCounted = false;
    m_fCountedDepth = 0.0f;
    ui.lbShow->clear();
    SetRunState(RUN_WHEEL_AMEND);
    if (host.startQuery)
        host.startQuery();
}

void CDlgWheelDiameterAmend::on_btnOK_clicked()
{
    const WheelAmend::BeforeTest r = WheelAmend::CheckBeforeTest(ui.editHeigh->text(), m_bCounted, m_fCountedDepth, m_fPulleyD, m_fCableD);
    // A non-empty message means refusal: the dialog stays open and the run goes on, so the
    // operator can correct the depth and press OK again.
    if (!r.message.isEmpty()) {
        CDlgMsgBox box(r.message, false);
        DialogRunner::exec(&box);
        return;
    }
    m_fAmendRatio = r.ratio;
    m_fCableDepth = ui.editHeigh->text().toFloat();
    // accept() does not pass through reject(), so the confirmed exit has to stop the run itself.
    PauseAndReady();
    accept();
}

void CDlgWheelDiameterAmend::on_btnCancel_clicked() { reject(); }

void CDlgWheelDiameterAmend::reject()
{
    PauseAndReady();
    QDialog::reject();
}

void CDlgWheelDiameterAmend::PauseAndReady()
{
    // The first exit does the work and later calls return at once. The flag is never cleared, so
    // one dialog object serves one correction; RunWheelDiameterAmend makes a new one each time.
    if (m_bLeft)
        return;
    m_bLeft = true;
    const WheelAmend::Host &host = WheelAmend::GetHost();
    // An unset hook is skipped, and the run state still goes back to ready.
    if (host.resume)
        host.resume();
    if (host.pauseSample)
        host.pauseSample();
    SetRunState(RUN_READY);
}

bool RunWheelDiameterAmend(QWidget *parent, double &cableDepthM, double &countedDepthM)
{
    CDlgWheelDiameterAmend dlg(parent);
    // 1 is QDialog::Accepted. On any other result both output arguments keep the values the caller
    // gave them.
    if (DialogRunner::exec(&dlg) != 1)
        return false;
    cableDepthM = dlg.m_fCableDepth;
    countedDepthM = dlg.m_fCountedDepth;
    return true;
}

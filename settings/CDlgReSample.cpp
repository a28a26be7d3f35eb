/*
 * Asks for a height and lets the dialog end with 1 only if that height passes Check. The
 * constructor copies the limits out of the live record once, so a later change of the record does
 * not move them while the dialog is open. A tap on the field opens the number pad, which updates
 * both the shown text and m_iReHeight; OK judges the member, not the text. A refused height shows
 * its message and leaves the dialog open for another try.
 */
#include "settings/CDlgReSample.h"

#include "core/CtrlInfo.h"
#include "ui_common/OverlaySkeleton.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

CDlgReSample::CDlgReSample(int curHeight, int reHeight, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CDlgReSample"));
    setModal(true);
    QWidget *client = OverlaySkeleton::Build(this, tr("重采"), 560);
    auto *grid = new QGridLayout;
    auto *lbShow1 = new QLabel(tr("当前高度(cm):"), client);
    lbShow1->setObjectName(QStringLiteral("lbShow1"));
    lbCurH = new QLabel(client);
    lbCurH->setObjectName(QStringLiteral("lbCurH"));
    auto *lbShow2 = new QLabel(tr("重采高度(cm):"), client);
    lbShow2->setObjectName(QStringLiteral("lbShow2"));
    edReH = new QLineEdit(client);
    edReH->setObjectName(QStringLiteral("edReH"));
    edReH->setMinimumHeight(40);
    grid->addWidget(lbShow1, 0, 0);
    grid->addWidget(lbCurH, 0, 1);
    grid->addWidget(lbShow2, 1, 0);
    grid->addWidget(edReH, 1, 1);
    BtnCancel = new QPushButton(tr("取消"), client);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnOK = new QPushButton(tr("确定"), client);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnOK);
    auto *layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setTabOrder(edReH, BtnOK);
    QMetaObject::connectSlotsByName(this);
    DialogFrame::applyOverlay(this);

    edReH->installEventFilter(this);
    LoadFromRecord(gCtrlInfo);
    m_iReHeight = reHeight;
    m_strCurHeight = QStringLiteral("%1").arg(curHeight);
    m_iCurHeight = curHeight;
    lbCurH->setText(m_strCurHeight);
    // The field stays blank for a proposal of 0 or less.
    if (reHeight > 0)
        edReH->setText(QStringLiteral("%1").arg(reHeight));
}

CDlgReSample::~CDlgReSample() = default;

CDlgReSample::Verdict CDlgReSample::Check(int depthMode, float pileLengthM, int stepMm, int curHeight,
                                         int reHeight)
{
    Verdict v;
    // The depth counts in whole metres, rounded down: 12.7 m gives 12 and so a limit of 1200 cm.
    // NaN or infinity becomes 0, since converting such a value to int is undefined.
    const int l = std::isfinite(pileLengthM) ? int(std::trunc(double(pileLengthM))) : 0;
    // The settings offer steps of 10 mm and more; a smaller one read from a file must not divide by 0.
    const int s = qMax(int(stepMm / 10.0), 1);
    const int r = reHeight, h = curHeight;
    const QString range = tr("请输入合法重采高度，高度应在%1cm-%2cm范围内");
    const QString step = tr("请输入合法重采高度，高度应为移距%1mm的整倍数").arg(stepMm);
    if (depthMode == 0) {
        // While lifting, the new height lies between the current one and the hole depth, both ends
        // allowed. With h = 500, a depth of 12.7 m and a step of 250 mm, s is 25: 750 passes (250
        // % 25 = 0), 760 gives Step and 1225 gives Range.
        if (r < h || r > l * 100) {
            v.kind = Verdict::Range;
            v.message = range.arg(l * 100).arg(h);
        } else if ((r - h) % s != 0) {
            v.kind = Verdict::Step;
            v.message = step;
        }
    } else if (depthMode == 1) {
        // While lowering the range runs the other way, from 0 up to the current height. With h =
        // 500 and s = 25, 450 passes and 510 gives Range. The range is tested first, so a height
        // that breaks both rules reports the range.
        if (r > h || r < 0) {
            v.kind = Verdict::Range;
            v.message = range.arg(0).arg(h);
        } else if ((h - r) % s != 0) {
            v.kind = Verdict::Step;
            v.message = step;
        }
    }
    // Still Accept with an empty message if no branch objected, which includes each depth mode
    // other than 0 and 1.
    return v;
}

void CDlgReSample::LoadFromRecord(const CCtrlInfo &record)
{
    m_iDepthMode = record.m_iSampleDown;
    m_fPileLength = record.m_fHoleDepth;
    m_iStepMm = record.m_iStep;
}

CDlgReSample::Verdict CDlgReSample::CheckEntry() const
{
    return Check(m_iDepthMode, m_fPileLength, m_iStepMm, m_iCurHeight, m_iReHeight);
}

bool CDlgReSample::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == edReH && event->type() == QEvent::FocusIn) {
        // Moves the focus off the field before the pad opens. Otherwise the field would get it
        // back when the pad closes, and that new FocusIn would open the pad again.
        setFocus(Qt::OtherFocusReason);
        CDlgNumKey pad(tr("重采高度"), edReH->text(), 0.0f, 0.0f);
        if (DialogRunner::exec(&pad) == 1) {
            edReH->setText(QString::number(double(pad.m_fValue), 'f', 0));
            m_iReHeight = int(pad.m_fValue);
        }
    }
    return QDialog::eventFilter(obj, event);
}

void CDlgReSample::on_BtnCancel_clicked() { reject(); }

void CDlgReSample::on_BtnOK_clicked()
{
    const Verdict v = CheckEntry();
    if (v.kind != Verdict::Accept) {
        CDlgMsgBox box(v.message, false);
        DialogRunner::exec(&box);
        return;
    }
    // The value 1 equals QDialog::Accepted and is what the caller tests before it reads
    // m_iReHeight.
    done(1);
}

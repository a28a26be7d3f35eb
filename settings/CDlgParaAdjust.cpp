#include "settings/CDlgParaAdjust.h"

#include "acquisition/SampleProtocol.h"
#include "core/CtrlInfo.h"
#include "ui_common/OverlaySkeleton.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/SettingsSave.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

CDlgParaAdjust::CDlgParaAdjust(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CDlgParaAdjust"));
    setModal(true);
    QWidget *client = OverlaySkeleton::Build(this, tr("调整"), 760);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("增益"), client), 0, 1);
    grid->addWidget(new QLabel(tr("延迟(us)"), client), 0, 2);
    for (int s = 0; s < 4; ++s) {
        const CtrlProInfo &p = gCtrlInfo.ctrlProInfo[s];
        grid->addWidget(new QLabel(p.name, client), s + 1, 0);
        CBGain[s] = new QComboBox(client);
        CBGain[s]->setObjectName(QStringLiteral("CBGain%1").arg(s + 1));
        for (int g : kGainSteps)
            CBGain[s]->addItem(QString::number(g));
        CBGain[s]->setCurrentText(QString::number(p.gain));
        EDelay[s] = new QLineEdit(QString::number(double(p.delay)), client);
        EDelay[s]->setObjectName(QStringLiteral("EDelay%1").arg(s + 1));
        EDelay[s]->installEventFilter(this);
        grid->addWidget(CBGain[s], s + 1, 1);
        grid->addWidget(EDelay[s], s + 1, 2);
        connect(CBGain[s], qOverload<int>(&QComboBox::activated), this,
                [this, s](int index) { OnGainChosen(s, index); });
    }
    bTestInWater = new QPushButton(tr("湿孔"), client);
    bTestInWater->setObjectName(QStringLiteral("bTestInWater"));
    bTestInAir = new QPushButton(tr("干孔"), client);
    bTestInAir->setObjectName(QStringLiteral("bTestInAir"));
    BtnOK = new QPushButton(tr("确定"), client);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bTestInWater);
    buttons->addWidget(bTestInAir);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    auto *layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    QMetaObject::connectSlotsByName(this);
    DialogFrame::applyOverlay(this);
}

CDlgParaAdjust::~CDlgParaAdjust() = default;

void CDlgParaAdjust::ApplyChange()
{
    BuildSampleParam();
    ReportSettingsSave(gCtrlInfo.SaveParaFile());
    gCtrlInfoBak = gCtrlInfo;
}

bool CDlgParaAdjust::SetDelay(int section, float delay)
{
    if (section < 0 || section >= 5 || !std::isfinite(delay))
        return false;
    const float maxDelay = 14500.0f - float(gCtrlInfo.m_iWaveLen) * gCtrlInfo.m_fInterval;
    if (delay > maxDelay || delay > 9999.0f)
        return false;
    if (delay < 0.0f && gCtrlInfo.m_fInterval > 0.0f
        && std::fabs(delay) / gCtrlInfo.m_fInterval > float(gCtrlInfo.m_iMaxNegDelay) + 0.0001f)
        return false;
    gCtrlInfo.ctrlProInfo[section].delay = delay;
    ApplyChange();
    return true;
}

bool CDlgParaAdjust::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int s = 0; s < 4; ++s) {
            if (obj != EDelay[s])
                continue;
            CDlgNumKey pad(tr("延迟"), EDelay[s]->text(), 0.0f, 0.0f);
            pad.SetDotSignEnabled(true, true);
            if (DialogRunner::exec(&pad) == 1) {
                if (SetDelay(s, pad.m_fValue)) {
                    EDelay[s]->setText(QString::number(double(pad.m_fValue)));
                } else {
                    CDlgMsgBox box(tr("延迟超出当前采集参数允许的范围！"), false);
                    DialogRunner::exec(&box);
                }
            }
            return true;
        }
    }
    return QDialog::eventFilter(obj, event);
}

void CDlgParaAdjust::OnGainChosen(int section, int index)
{
    if (index < 0 || index >= 13)
        return;
    gCtrlInfo.ctrlProInfo[section].gain = kGainSteps[index];
    ApplyChange();
}

void CDlgParaAdjust::on_bTestInWater_clicked()
{
    gCtrlInfo.m_bInWater = true;
    gCtrlInfo.m_fMudSpeed = 1.58f;
    ApplyChange();
}

void CDlgParaAdjust::on_bTestInAir_clicked()
{
    gCtrlInfo.m_bInWater = false;
    gCtrlInfo.m_fMudSpeed = 0.348f;
    ApplyChange();
}

void CDlgParaAdjust::on_BtnOK_clicked() { accept(); }

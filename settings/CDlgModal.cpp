#include "settings/CDlgModal.h"

#include "core/CtrlInfo.h"
#include "ui_common/OverlaySkeleton.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

CDlgModal::CDlgModal(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CDlgModal"));
    setModal(true);
    QWidget *client = OverlaySkeleton::Build(this, tr("模式"), 820);
    auto *layout = new QVBoxLayout(client);

    auto *views = new QGroupBox(tr("波形波列显示选择"), client);
    auto *viewsRow = new QHBoxLayout(views);
    CBtnWave = new QCheckBox(tr("波形"), views);
    CBtnWave->setObjectName(QStringLiteral("CBtnWave"));
    CBtnWaveList = new QCheckBox(tr("波列"), views);
    CBtnWaveList->setObjectName(QStringLiteral("CBtnWaveList"));
    viewsRow->addWidget(CBtnWave);
    viewsRow->addWidget(CBtnWaveList);
    layout->addWidget(views);

    auto *sections = new QGroupBox(tr("剖面显示选择"), client);
    auto *sectionsRow = new QHBoxLayout(sections);
    for (int i = 0; i < 5; ++i) {
        CBSection[i] = new QCheckBox(sections);
        CBSection[i]->setObjectName(QStringLiteral("CBSection%1").arg(i + 1));
        sectionsRow->addWidget(CBSection[i]);
    }
    layout->addWidget(sections);

    auto *wave = new QGroupBox(tr("波形显示方式"), client);
    auto *waveRow = new QHBoxLayout(wave);
    CBtnWaveViewMagnify = new QCheckBox(tr("波形增强"), wave);
    CBtnWaveViewMagnify->setObjectName(QStringLiteral("CBtnWaveViewMagnify"));
    CBSlurryCompensation = new QCheckBox(tr("泥浆密度补偿"), wave);
    CBSlurryCompensation->setObjectName(QStringLiteral("CBSlurryCompensation"));
    waveRow->addWidget(CBtnWaveViewMagnify);
    waveRow->addWidget(CBSlurryCompensation);
    layout->addWidget(wave);

    auto *train = new QGroupBox(tr("波列显示方式"), client);
    auto *trainRow = new QHBoxLayout(train);
    const QString names[5] = {tr("微缩波形"), tr("点划线"), tr("彩色影像图"), tr("灰度影像图"), tr("表格")};
    for (int m = 0; m < 5; ++m) {
        rBtnMode[m] = new QRadioButton(names[m], train);
        rBtnMode[m]->setObjectName(QStringLiteral("rBtnMode%1").arg(m));
        trainRow->addWidget(rBtnMode[m]);
    }
    layout->addWidget(train);

    Btncancel = new QPushButton(tr("取消"), client);
    Btncancel->setObjectName(QStringLiteral("Btncancel"));
    BtnOK = new QPushButton(tr("确定"), client);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Btncancel);
    buttons->addWidget(BtnOK);
    layout->addLayout(buttons);
    QMetaObject::connectSlotsByName(this);
    DialogFrame::applyOverlay(this);
}

CDlgModal::~CDlgModal() = default;

void CDlgModal::InitDlg()
{
    CBtnWave->setChecked(m_bWave);
    CBtnWaveList->setChecked(m_bWaveList);
    for (int i = 0; i < 5; ++i) {
        CBSection[i]->setText(m_strSectionName[i]);
        CBSection[i]->setChecked(m_bSectionShow[i]);
        // Only the sections of the test can be shown.
        CBSection[i]->setVisible(m_bSectionShow[i] || m_bSectionSelected[i]);
    }
    CBtnWaveViewMagnify->setChecked(gCtrlInfo.m_bWaveOption);
    CBSlurryCompensation->setChecked(gCtrlInfo.m_fWaveOption > 0.0f);
    const int mode = gCtrlInfo.m_iDisplayMode;
    if (mode >= 0 && mode < 5)
        rBtnMode[mode]->setChecked(true);
}

void CDlgModal::on_BtnOK_clicked()
{
    if (!CBtnWave->isChecked() && !CBtnWaveList->isChecked()) {
        CDlgMsgBox box(tr("请至少选择波形或波列中的一种显示！"), false);
        DialogRunner::exec(&box);
        return;
    }
    m_bWave = CBtnWave->isChecked();
    m_bWaveList = CBtnWaveList->isChecked();
    for (int i = 0; i < 5; ++i)
        m_bSectionShow[i] = CBSection[i]->isHidden() ? m_bSectionShow[i] : CBSection[i]->isChecked();
    for (int m = 0; m < 5; ++m) {
        if (rBtnMode[m]->isChecked())
            gCtrlInfo.m_iDisplayMode = m;
    }
    gCtrlInfo.m_bWaveOption = CBtnWaveViewMagnify->isChecked();
    gCtrlInfo.m_fWaveOption = CBSlurryCompensation->isChecked() ? 1.0f : 0.0f;
    done(1);
}

void CDlgModal::on_Btncancel_clicked() { reject(); }

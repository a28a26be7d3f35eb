#include "settings/CDlgSet.h"

#include "core/CtrlInfo.h"
#include "core/FileNames.h"
#include "ui_common/OverlaySkeleton.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/keyboard/keyboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
const int kMoveSteps[] = {10, 50, 100, 150, 200, 250, 500};
// The lifting-mode texts live in the main window's translation context: every screen compares the
// stored text with that translation.
QString modeText(const char *text) { return QCoreApplication::translate("CDlgMain", text); }
} // namespace

CDlgSet::CDlgSet(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CDlgSet"));
    setModal(true);
    QWidget *client = OverlaySkeleton::Build(this, tr("设置"), 720);
    auto *form = new QFormLayout;
    auto edit = [client](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, client);
        e->setObjectName(QLatin1String(name));
        e->setMinimumHeight(40);
        return e;
    };
    editGCMC = edit("editGCMC", gCtrlInfo.m_strProject);
    editGCLJ = edit("editGCLJ", gCtrlInfo.m_strProjectPath);
    editPileName = edit("editPileName", gCtrlInfo.m_strHoleName);
    editPileLen = edit("editPileLen", QString::number(double(gCtrlInfo.m_fHoleDepth)));
    CBMove = new QComboBox(client);
    CBMove->setObjectName(QStringLiteral("CBMove"));
    for (int step : kMoveSteps)
        CBMove->addItem(QString::number(step));
    const int stepIndex = CBMove->findText(QString::number(gCtrlInfo.m_iStep));
    if (stepIndex >= 0)
        CBMove->setCurrentIndex(stepIndex);
    else
        CBMove->setCurrentText(QString::number(gCtrlInfo.m_iStep));
    CBSampleMode = new QComboBox(client);
    CBSampleMode->setObjectName(QStringLiteral("CBSampleMode"));
    for (const char *m : {"自动提升", "无线自动提升", "手动提升", "手动(4s/m)", "手动(6s/m)", "模拟提升"})
        CBSampleMode->addItem(modeText(m));
    const int modeIndex = CBSampleMode->findText(gCtrlInfo.m_strLiftMode);
    if (modeIndex >= 0)
        CBSampleMode->setCurrentIndex(modeIndex);
    CBZeroDepthSample = new QCheckBox(tr("下放时采集"), client);
    CBZeroDepthSample->setObjectName(QStringLiteral("CBZeroDepthSample"));
    CBZeroDepthSample->setChecked(gCtrlInfo.m_iSampleDown == 1);
    form->addRow(tr("工程名称"), editGCMC);
    form->addRow(tr("工程路径"), editGCLJ);
    form->addRow(tr("桩号"), editPileName);
    form->addRow(tr("桩长(m)"), editPileLen);
    form->addRow(tr("移距(mm)"), CBMove);
    form->addRow(tr("提升方式"), CBSampleMode);
    form->addRow(QString(), CBZeroDepthSample);
    BtnCancel = new QPushButton(tr("取消"), client);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnSaveAndBack = new QPushButton(tr("保存"), client);
    BtnSaveAndBack->setObjectName(QStringLiteral("BtnSaveAndBack"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnSaveAndBack);
    auto *layout = new QVBoxLayout(client);
    layout->addLayout(form);
    layout->addLayout(buttons);
    QMetaObject::connectSlotsByName(this);
    DialogFrame::applyOverlay(this);
    for (QLineEdit *e : {editGCMC, editGCLJ, editPileName, editPileLen})
        e->installEventFilter(this);
}

CDlgSet::~CDlgSet() = default;

bool CDlgSet::eventFilter(QObject *obj, QEvent *event)
{
    auto *e = qobject_cast<QLineEdit *>(obj);
    if (e && event->type() == QEvent::MouseButtonPress) {
        if (e == editPileLen) {
            CDlgNumKey pad(tr("桩长"), e->text(), 0.0f, 0.0f);
            if (DialogRunner::exec(&pad) == 1)
                e->setText(pad.m_strValue.isEmpty() ? QString::number(double(pad.m_fValue)) : pad.m_strValue);
        } else {
            keyboard kb(e->text(), QString());
            if (DialogRunner::exec(&kb) == 1)
                e->setText(kb.GetText());
        }
        return true;
    }
    return QDialog::eventFilter(obj, event);
}

QString CDlgSet::FirstFault() const
{
    if (editGCMC->text().trimmed().isEmpty())
        return tr("请输入工程名称！");
    if (editGCLJ->text().trimmed().isEmpty())
        return tr("请输入工程路径！");
    // The project folder becomes a folder of the data root, the pile name a file in it.
    if (const NameFault f = CheckFileName(editGCLJ->text()); f != NameFault::None)
        return FileNameFaultText(f, tr("工程路径"));
    if (editPileName->text().trimmed().isEmpty())
        return tr("请输入桩号！");
    if (const NameFault f = CheckFileName(editPileName->text()); f != NameFault::None)
        return FileNameFaultText(f, tr("桩号"));
    const QString len = editPileLen->text().trimmed();
    if (len.isEmpty())
        return tr("请输入桩长！");
    bool ok = false;
    const double v = len.toDouble(&ok);
    if (!ok || v <= 0.0 || v > 200.0)
        return tr("桩长超出范围(0-200)，请重新输入！");
    const QString move = CBMove->currentText().trimmed();
    if (move.isEmpty())
        return tr("请输入移距！");
    if (move.toInt() <= 0)
        return tr("输入的移距的值不正确！");
    return QString();
}

int CDlgSet::CheckPara()
{
    const QString fault = FirstFault();
    if (fault.isEmpty())
        return 1;
    CDlgMsgBox box(fault, false);
    DialogRunner::exec(&box);
    return 0;
}

void CDlgSet::on_BtnSaveAndBack_clicked()
{
    if (CheckPara() == 0)
        return;
    gCtrlInfo.m_strProject = editGCMC->text();
    gCtrlInfo.m_strProjectPath = editGCLJ->text();
    gCtrlInfo.m_strHoleName = editPileName->text();
    const float len = editPileLen->text().trimmed().toFloat();
    gCtrlInfo.m_fHoleDepth = len;
    gCtrlInfo.m_fPipeDepth = len;   // the start depth takes the pile length
    gCtrlInfo.m_iStep = CBMove->currentText().trimmed().toInt();
    gCtrlInfo.m_strLiftMode = CBSampleMode->currentText();
    gCtrlInfo.SetSampleDown(CBZeroDepthSample->isChecked());
    if (m_initLiftTimer)
        m_initLiftTimer(false);
    accept();
}

void CDlgSet::on_BtnCancel_clicked() { reject(); }

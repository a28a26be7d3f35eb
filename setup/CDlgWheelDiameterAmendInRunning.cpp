#include "setup/CDlgWheelDiameterAmendInRunning.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgWheelDiameterAmendInRunning::CDlgWheelDiameterAmendInRunning(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CDlgWheelDiameterAmendInRunning"));
    setModal(false);
    setWindowTitle(tr("提升修正"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("提升修正"), this));
    m_pDepth = new QLabel(this);
    m_pDepth->setObjectName(QStringLiteral("lbDepth"));
    layout->addWidget(m_pDepth);
    auto *close = new QPushButton(tr("关闭"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(close);
    SetDepth(0);
}

void CDlgWheelDiameterAmendInRunning::SetDepth(int depthCm)
{
    m_iDepth = depthCm;
    m_pDepth->setText(tr("计数深度(m): %1").arg(depthCm / 100.0, 0, 'f', 2));
}

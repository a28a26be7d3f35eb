#include "upload/ui/UploadDialogs.h"

#include "ui_common/DialogRunner.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CDlgPprogress::CDlgPprogress(QWidget *parent)
    : QDialog(parent), m_text(new QLabel(this)), m_bar(new QProgressBar(this)), m_cancel(new QPushButton(tr("取消"), this))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_text);
    l->addWidget(m_bar);
    l->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgPprogress::SetStr(const QString &text, bool enableBtnCancel)
{
    m_text->setText(text);
    m_cancel->setEnabled(enableBtnCancel);
}

int CDlgPprogress::OnInit(int value, int curValue)
{
    m_bar->setRange(0, value);
    m_bar->setValue(curValue);
    bExec = true;
    const int r = DialogRunner::exec(this);
    bExec = false;
    return r;
}

void CDlgPprogress::OnValue(int value, const QString &text)
{
    m_bar->setValue(value);
    if (!text.isEmpty())
        m_text->setText(text);
}

void CDlgPprogress::SetValue(int value) { m_bar->setValue(value); }

void CDlgPprogress::sFinished()
{
    if (isVisible())
        accept();
}

CDlgProgressDouble::CDlgProgressDouble(QWidget *parent)
    : QDialog(parent), m_mainText(new QLabel(this)), m_subText(new QLabel(this)), m_main(new QProgressBar(this)),
      m_sub(new QProgressBar(this))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_mainText->setTextFormat(Qt::PlainText);
    m_subText->setTextFormat(Qt::PlainText);
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_mainText);
    l->addWidget(m_main);
    l->addWidget(m_subText);
    l->addWidget(m_sub);
}

void CDlgProgressDouble::OnInitSub(int max, QString text)
{
    m_sub->setRange(0, max);
    m_sub->setValue(0);
    m_subText->setText(text);
}

void CDlgProgressDouble::OnValueMain(int value, QString a, QString b)
{
    m_main->setValue(value);
    m_mainText->setText(a + b);
}

void CDlgProgressDouble::OnValueSub(int value, QString a, QString b)
{
    m_sub->setValue(value);
    m_subText->setText(a + b);
}

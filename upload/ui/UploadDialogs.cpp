/*
 * Runs a frameless dialog with a text, a bar and a Cancel button. OnInit blocks and returns the
 * dialog's result, while OnValue and SetValue move the bar; Cancel rejects and sFinished accepts.
 * Reaching the maximum does not close it.
 */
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
    // True just while the modal run blocks, so it has to be set before exec.
    bExec = true;
    const int r = DialogRunner::exec(this);
    bExec = false;
    return r;
}

void CDlgPprogress::OnValue(int value, const QString &text)
{
    m_bar->setValue(value);
    // An empty text keeps the last message on show.
    if (!text.isEmpty())
        m_text->setText(text);
}

void CDlgPprogress::SetValue(int value) { m_bar->setValue(value); }

void CDlgPprogress::sFinished()
{
    // A finish reported when the dialog is not on screen is ignored.
    if (isVisible())
        accept();
}

/*
 * Shows two progress bars whose values come from the integer arithmetic in ProgressDouble.
 * OnInitMain stores the file count and blocks in the modal run; OnInitSub opens the gate
 * m_bSubInit, without which OnValueMain and OnValueSub drop what they are given. OnValueMain keeps
 * the number of files left, from which OnValueSub moves the main bar on within a file. A left
 * count of 0 shuts the gate and accepts the dialog.
 */
#include "upload/ui/DlgProgressDouble.h"

#include "core/CtrlInfo.h"
#include "ui_common/DialogRunner.h"
#include "upload/UploadLog.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ProgressDouble {

// The 64-bit product keeps value * 100 from overflowing an int. 3 of 7 gives 300 / 7 = 42; a total
// of 0 counts as done, which also avoids the division by zero.
int SubPercent(int value, int totalSub) { return totalSub == 0 ? 100 : int(qint64(value) * 100 / totalSub); }

int MainPercentWithSub(int subPercent, int total, int left)
{
    if (total == 0)
        return 100;
    // left still includes the file being sent. With total 4, left 3 and subPercent 50 this is 100
    // + 12 - 75 = 37: one file done and half of the next.
    return 100 + subPercent / total + int(-(qint64(left) * 100) / total);
}

// The negative quotient truncates towards zero, so the result rounds up: left 1 of 3 gives 100 -
// 33 = 67, not 66.
int MainPercent(int left, int total) { return total == 0 ? 100 : 100 + int(-(qint64(left) * 100) / total); }

} // namespace ProgressDouble

namespace {

QProgressBar *Bar(QWidget *parent, const char *name)
{
    auto *b = new QProgressBar(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(200, 30);
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(true);
    b->setAlignment(Qt::AlignCenter);
    return b;
}

QLabel *Label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumHeight(30);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

CDlgProgressDouble::CDlgProgressDouble(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDlgProgressDouble"));
    // These flags give a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico")));
    setWindowTitle(tr("缓存数据上传进度"));
    resize(368, 236);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *box2 = new QGroupBox(this);
    box2->setObjectName(QStringLiteral("groupBox_2"));
    auto *l1 = new QVBoxLayout(box2);
    l1->setObjectName(QStringLiteral("verticalLayout"));
    lbMain = Label(box2, "lbMain", tr("总进度"));
    lbMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pBarProgress = Bar(box2, "pBarProgress");
    l1->addWidget(lbMain);
    l1->addWidget(pBarProgress);
    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("groupBox"));
    auto *l2 = new QVBoxLayout(box);
    l2->setObjectName(QStringLiteral("verticalLayout_2"));
    lbSub = Label(box, "lbSub", tr("桩号“VOK“上传进度"));
    pSubBarProgress = Bar(box, "pSubBarProgress");
    l2->addWidget(lbSub);
    l2->addWidget(pSubBarProgress);
    lbShow = Label(this, "lbShow", tr("正在上传缓存中的文件，请确保与WF的连接畅通……"));
    lbShow->setAlignment(Qt::AlignCenter);
    column->addWidget(box2);
    column->addWidget(box);
    column->addWidget(lbShow);
    setFont(gCtrlInfo.m_font[2]);
    m_bSubInit = false;
}

CDlgProgressDouble::~CDlgProgressDouble() = default;

void CDlgProgressDouble::OnInitMain(int value, QString str)
{
    UP_TRACE() << tr("CDlgProgressDouble::OnInitMain ###### -------");
    if (!str.isEmpty())
        lbMain->setText(str);
    totalNum = value;
    // The count left is not known yet. OnValueMain supplies it and has to come before OnValueSub,
    // which works out the main bar from it.
    m_iLeftNum = 0;
    pBarProgress->setRange(0, 100);
    pBarProgress->setValue(0);
    pSubBarProgress->setRange(0, 100);
    pSubBarProgress->setValue(0);
    // Blocks until the dialog closes, so the counts and bars are reset above; later values arrive
    // through slots run by the event loop.
    DialogRunner::exec(this);
}

void CDlgProgressDouble::OnInitSub(int value, QString str)
{
    m_bSubInit = true;
    UP_TRACE() << tr("CDlgProgressDouble::OnInitSub ###### -------");
    if (!str.isEmpty())
        lbSub->setText(tr("桩号“") + str + tr("”上传进度"));
    // The divisor for OnValueSub. The bar itself stays at 0 to 100, since it is given percentages.
    totalNumSub = value;
    pSubBarProgress->setRange(0, 100);
    pSubBarProgress->setValue(0);
}

void CDlgProgressDouble::OnValueSub(int value, QString strSub, QString str)
{
    if (!m_bSubInit)
        return;
    UP_TRACE() << tr("CDlgProgressDouble::OnValueSub ###### ----totalNumSub=%1;value=%2---").arg(totalNumSub).arg(value);
    if (!strSub.isEmpty())
        lbSub->setText(tr("桩号“") + strSub + tr("”上传进度"));
    if (!str.isEmpty())
        lbShow->setText(str);
    const int s = ProgressDouble::SubPercent(value, totalNumSub);
    pSubBarProgress->setValue(s);
    pBarProgress->setValue(ProgressDouble::MainPercentWithSub(s, totalNum, m_iLeftNum));
}

void CDlgProgressDouble::OnValueMain(int value, QString strMain, QString str)
{
    if (!m_bSubInit)
        return;
    UP_TRACE() << tr("CDlgProgressDouble::OnValueMain ###### ----totalNum=%1;value=%2---").arg(totalNum).arg(value);
    // value counts the current file too, so with 4 files and 3 left the label reads 2/4.
    if (strMain.isEmpty())
        strMain = tr("总进度(%1/%2)").arg(totalNum + 1 - value).arg(totalNum);
    lbMain->setText(strMain);
    if (!str.isEmpty())
        lbShow->setText(str);
    m_iLeftNum = value;
    pBarProgress->setValue(ProgressDouble::MainPercent(value, totalNum));
    if (value == 0) {
        UP_TRACE() << tr("CDlgProgressDouble::OnValueMain ###### ----this->accept()---");
        // Values still queued after the last file are ignored from here until the next OnInitSub.
        m_bSubInit = false;
        accept();
    }
}

void CDlgProgressDouble::SetValue(int value, QString str)
{
    if (!str.isEmpty())
        lbShow->setText(str);
    // Not gated, and taken in whatever range the bar has: 0 to 100 after OnInitMain, up to 2 *
    // totalNum after SetInit().
    pBarProgress->setValue(value);
}

void CDlgProgressDouble::SetInit(QString, QString)
{
    pBarProgress->setValue(0);
    DialogRunner::exec(this);
}

void CDlgProgressDouble::SetInit()
{
    // totalNum comes from an earlier OnInitMain: 5 files give the range 0 to 10. With 0 the range
    // is 0 to 0, which Qt draws as a busy bar.
    pBarProgress->setRange(0, 2 * totalNum);
    pBarProgress->setValue(0);
    DialogRunner::exec(this);
}

void CDlgProgressDouble::OnTimer() {}

/*
 * Builds a modal chooser and turns a press into a number in m_iOpt. The constructor creates the
 * labels and buttons and wires the slots by object name; SetFileInfo then has to be called after
 * the strings and the pile flag are filled and before the dialog runs. The action buttons and the
 * return button go through choose, which stores the number and accepts, while the title bar's
 * close button rejects and leaves m_iOpt untouched.
 */
#include "filemanager/CDlgFileOpt.h"

#include "core/AppPaths.h"
#include "core/Globals.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/OverlaySkeleton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgFileOpt::CDlgFileOpt(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CDlgFileOpt"));
    setModal(true);
    QWidget *client = OverlaySkeleton::Build(this, tr("操作"), 1296);
    // The chooser's title bar also carries a close button at its right.
    auto *bar = findChild<QWidget *>(QStringLiteral("DlgTitleBar"));
    bar->layout()->setContentsMargins(54, 0, 0, 0);
    DlgTitleBarCloseBtn = new QPushButton(bar);
    DlgTitleBarCloseBtn->setObjectName(QStringLiteral("DlgTitleBarCloseBtn"));
    DlgTitleBarCloseBtn->setFixedSize(54, 54);
    DlgTitleBarCloseBtn->setFocusPolicy(Qt::NoFocus);
    bar->layout()->addWidget(DlgTitleBarCloseBtn);

    auto *clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(40, 0, 40, 40);
    auto *info = new QWidget(client);
    info->setObjectName(QStringLiteral("widget"));
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(30, 20, 10, 20);
    infoLayout->setSpacing(16);
    lbFileName = new QLabel(tr("文件名:"), info);
    lbFileName->setObjectName(QStringLiteral("lbFileName"));
    lbFileSize = new QLabel(tr("文件大小:"), info);
    lbFileSize->setObjectName(QStringLiteral("lbFileSize"));
    lbFileTime = new QLabel(tr("创建时间:"), info);
    lbFileTime->setObjectName(QStringLiteral("lbFileTime"));
    for (QLabel *l : {lbFileName, lbFileSize, lbFileTime}) {
        l->setTextFormat(Qt::PlainText);   // names come from the disk
        infoLayout->addWidget(l);
    }
    clientLayout->addWidget(info);

    auto *buttons = new QHBoxLayout;
    auto make = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, client);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(95, 60);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        buttons->addWidget(b);
        return b;
    };
    BtnOpen = make("BtnOpen", tr("打  开"));
    BtnExport = make("BtnExport", tr("导  出"));
    BtnPrint = make("BtnPrint", tr("打  印"));
    BtnUpload = make("BtnUpload", tr("上  传"));
    BtnDel = make("BtnDel", tr("删  除"));
    BtnReturn = make("BtnReturn", tr("返  回"));
    clientLayout->addLayout(buttons);

    // Matches slots such as on_BtnOpen_clicked to children by object name, so it has to run after
    // the buttons exist and are named. Renaming a button or a slot alone still compiles but leaves
    // the press without effect.
    QMetaObject::connectSlotsByName(this);
    DialogFrame::applyOverlay(this);
    // SetFileInfo does not bring these two back; their slots still answer 3 and 1 if a caller
    // shows them.
    BtnPrint->hide();
    BtnExport->hide();
    m_iOpt = -1;
    m_bIsPile = false;
    if (AppPaths::hasMarkerFolder(QStringLiteral("English.language")) || gLanguage == 1)
        BtnUpload->hide();
}

CDlgFileOpt::~CDlgFileOpt() = default;

void CDlgFileOpt::SetFileInfo()
{
    const QString *texts[] = {&m_strName, &m_strSize, &m_strTime};
    QLabel *labels[] = {lbFileName, lbFileSize, lbFileTime};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setText(*texts[i]);
        // An empty text hides its line, and nothing here shows it again when the same dialog is
        // filled a second time.
        if (texts[i]->isEmpty())
            labels[i]->hide();
    }
    // Upload is offered for piles only. This branch only hides, so a pile does not restore a
    // button that the constructor hid for the language.
    if (!m_bIsPile) {
        BtnUpload->hide();
        BtnUpload->setFixedWidth(0);
    }
}

// The number is stored before accept, which ends the run. The return button comes here with -1 as
// well, so an accepted dialog does not mean that an action was chosen: test m_iOpt.
void CDlgFileOpt::choose(int opt)
{
    m_iOpt = opt;
    accept();
}

void CDlgFileOpt::on_BtnOpen_clicked() { choose(0); }
void CDlgFileOpt::on_BtnExport_clicked() { choose(1); }
void CDlgFileOpt::on_BtnDel_clicked() { choose(2); }
void CDlgFileOpt::on_BtnPrint_clicked() { choose(3); }
void CDlgFileOpt::on_BtnUpload_clicked() { choose(4); }
void CDlgFileOpt::on_BtnReturn_clicked() { choose(-1); }
void CDlgFileOpt::on_DlgTitleBarCloseBtn_clicked() { reject(); }

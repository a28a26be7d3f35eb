/*
 * Runs one software update as a conversation: a version check, an offer with its notes, then a
 * download and install whose progress comes back as signals. CheckV stores the server's answer in
 * m_verInfo, and on_btnUpdate_clicked builds its job from that record, so a check has to succeed
 * before an update can start. UpdateInstall does the work and reports through loadProgress,
 * onInstalling and onFinished, which steer the message line and the three buttons. A failure ends
 * in failed(), which opens the buttons for another try with the same offer.
 */
#include "connectivity/ui/CDlgVersion.h"

#include "connectivity/SysUtils.h"
#include "ui_CDlgVersion.h"
#include "ui_common/DialogRunner.h"

#include <QCoreApplication>
#include <QFont>
#include <QPalette>
#include <QTimer>

int CDlgVersion::s_restartDelayMs = 5000;

CDlgVersion::CDlgVersion(const QString &strSoftName, const QString &strCurVersion, const QString &strInstallPath,
                         bool bReboot, const QString &strDeleteFile, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      ui(new Ui::CDlgVersion),
      m_strSoftName(strSoftName),
      m_strCurVersion(strCurVersion),
      m_strInstallPath(strInstallPath),
      m_strDeleteFile(strDeleteFile),
      m_bReboot(bReboot)
{
    ui->setupUi(this);
    ui->lbNow->setText(CSysUtils::GetVersionDigits(m_strCurVersion));
    SetMsg(true, QStringLiteral("正在检测软件版本中，请稍等…"));
    // The first check runs once the dialog is shown and its loop turns.
    m_pTimer = new QTimer(this);
    // A QTimer repeats by default; CheckV stops and deletes this one on entry, so it fires once.
    connect(m_pTimer, &QTimer::timeout, this, &CDlgVersion::CheckV);
    m_pTimer->start(200);
}

CDlgVersion::~CDlgVersion() { delete ui; }

void CDlgVersion::SetMsg(bool bNormal, const QString &strMsg)
{
    ui->lbQuestion->setText(strMsg);
    // palette() gives read-only access, so the colour is changed in a copy and takes effect
    // through setPalette: blue for normal messages, red for failures.
    QPalette pal = ui->lbQuestion->palette();
    pal.setColor(QPalette::WindowText, bNormal ? Qt::blue : Qt::red);
    ui->lbQuestion->setPalette(pal);
    QFont font(QStringLiteral("yaheikr"), 17);
    font.setBold(true);
    font.setItalic(false);
    ui->lbQuestion->setFont(font);
}

void CDlgVersion::CheckV()
{
    // The timer is dropped on a manual check too, so a click within the first 200 ms does not lead
    // to a second check. Later calls find a null pointer and skip this.
    if (m_pTimer) {
        m_pTimer->stop();
        delete m_pTimer;
        m_pTimer = nullptr;
    }
    SetMsg(true, QStringLiteral("正在检测软件版本中，请稍等…"));
    ui->btnUpdate->setEnabled(false);
    ui->btnCheck->setEnabled(false);
    m_verInfo = CSysUtils::CheckVersion(m_strSoftName, m_strCurVersion);
    // A negative state is a failed check, 0 means up to date, and any positive value is an offer.
    // On failure the version label keeps its earlier text and only another check is possible.
    if (m_verInfo.nUpdateState < 0) {
        SetMsg(false, QStringLiteral("获取失败，请检测网络或服务器！"));
        ui->btnCheck->setEnabled(true);
        ui->btnUpdate->setEnabled(false);
        return;
    }
    ui->lbNew->setText(m_verInfo.strVer);
    ui->btnCheck->setEnabled(true);
    if (m_verInfo.nUpdateState != 0) {
        ui->lbNewMsg->setText(m_verInfo.strLog);
        ui->btnUpdate->setEnabled(true);
        SetMsg(true, QStringLiteral("当前有新版本，是否需要更新？"));
        // Pins the dialog at its present size, so the notes just set cannot stretch it.
        setFixedSize(width(), height());
    } else {
        ui->lbNewMsg->setText(QStringLiteral("无"));
        ui->btnUpdate->setEnabled(false);
        SetMsg(true, QStringLiteral("当前已是最新版本"));
    }
}

void CDlgVersion::on_btnCheck_clicked() { CheckV(); }

void CDlgVersion::on_btnCancel_clicked()
{
    // A download given up leaves no partial file behind.
    if (m_pInstall)
        m_pInstall->Cancel();
    reject();
}

void CDlgVersion::on_btnUpdate_clicked()
{
    // Both buttons stay off during the download, so a second click cannot replace the running
    // install below. Cancel stays usable until onInstalling.
    ui->btnCheck->setEnabled(false);
    ui->btnUpdate->setEnabled(false);
    // On a retry this drops the previous attempt together with its connections; on the first click
    // the pointer is null and delete does nothing.
    delete m_pInstall;
    m_pInstall = new UpdateInstall(this);
    // The signals are connected before Start, so nothing it emits early is lost.
    connect(m_pInstall, &UpdateInstall::progress, this, &CDlgVersion::loadProgress);
    connect(m_pInstall, &UpdateInstall::installing, this, &CDlgVersion::onInstalling);
    connect(m_pInstall, &UpdateInstall::finished, this, &CDlgVersion::onFinished);
    UpdateInstall::Job job;
    job.url = m_verInfo.strUrl;
    job.version = m_verInfo.strVer;
    job.installPath = m_strInstallPath;
    job.deleteFile = m_strDeleteFile;
    job.reboot = m_bReboot;
    if (!m_pInstall->Start(job))
        failed();   // an address or version the download may not use
}

void CDlgVersion::loadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // The install starts from the finished download, not from a progress report; a server that
    // announces no size (total -1) gets no percent.
    if (bytesTotal <= 0 || bytesReceived >= bytesTotal)
        return;
    // The total is above 0 here and the received count below it. For example, 1500 of 4000 bytes
    // gives 37.50; the two decimals can still round a last report up to 100.00.
    const double percent = double(bytesReceived) / double(bytesTotal) * 100.0;
    SetMsg(true, QStringLiteral("正在下载程序文件%1%…").arg(percent, 0, 'f', 2));
}

void CDlgVersion::onInstalling()
{
    // The test start and the move cannot be taken back half-way.
    ui->btnCancel->setEnabled(false);
    SetMsg(true, QStringLiteral("已成功下载程序文件，正在安装中…"));
    // repaint() draws at once instead of queueing a paint event, so the text is visible before
    // control goes back to the installer.
    ui->lbQuestion->repaint();
}

void CDlgVersion::showLog()
{
    // Hidden and shown, so that it repaints.
    ui->lbNewMsg->setText(m_verInfo.strLog);
    ui->lbNewMsg->hide();
    ui->lbNewMsg->show();
}

// Cancel is restored as well, because onInstalling may have turned it off. m_verInfo is left
// alone, so a retry uses the same address and version without a new check.
void CDlgVersion::failed()
{
    SetMsg(false, QStringLiteral("文件下载失败，请重新下载!"));
    ui->btnCheck->setEnabled(true);
    ui->btnUpdate->setEnabled(true);
    ui->btnCancel->setEnabled(true);
    showLog();
}

void CDlgVersion::onFinished(UpdateInstall::Outcome outcome)
{
    if (outcome != UpdateInstall::Outcome::Installed && outcome != UpdateInstall::Outcome::Rebooting) {
        failed();
        return;
    }
    // A star after the first character marks a path that depends on the version. The dots go
    // first, so version 2.1.0 is passed to TargetPath as 210, and InstallPath() then returns the
    // resolved path. The stored version itself loses its dots, which VersionInfo() shows from then
    // on.
    if (m_strInstallPath.indexOf(QLatin1Char('*')) > 0) {
        m_verInfo.strVer.remove(QLatin1Char('.'));
        m_strInstallPath = UpdateInstall::TargetPath(m_strInstallPath, m_verInfo.strVer);
    }
    if (outcome == UpdateInstall::Outcome::Rebooting) {
        SetMsg(true, QStringLiteral("主机重启中,请稍候……"));
        ui->btnCancel->setEnabled(false);
        ui->btnCheck->setEnabled(false);
        ui->btnUpdate->setEnabled(false);
        showLog();
        // Handles the pending paint events, so the restart message is on the screen before the
        // pause begins.
        QCoreApplication::processEvents();
        CSysUtils::SleepMs(s_restartDelayMs);
        UpdateInstall::Restart();
        showLog();
        return;
    }
    SetMsg(true, QStringLiteral("已成功完成更新!"));
    // After a success the cancel button is the one way on, relabelled as "back". It still runs
    // on_btnCancel_clicked, so the dialog closes with a rejected result even though the update was
    // installed.
    ui->btnCancel->setText(QStringLiteral("返回"));
    ui->btnCancel->setEnabled(true);
    ui->btnCheck->setEnabled(false);
    ui->btnUpdate->setEnabled(false);
    showLog();
}

void CSysUtils::ShowVersionDialog(const QString &strSoftName, const QString &strCurVersion,
                                  const QString &strInstallPath, bool bReboot, const QString &strDeleteFile)
{
    // The dialog lives on the stack and its result is not passed on; the caller learns nothing
    // about whether an update took place.
    CDlgVersion dlg(strSoftName, strCurVersion, strInstallPath, bReboot, strDeleteFile, nullptr);
    DialogRunner::exec(&dlg);
}

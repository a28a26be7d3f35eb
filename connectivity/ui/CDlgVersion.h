#pragma once
// The software update dialog: shows the installed and the offered version with the offer's notes,
// and on request downloads, checks and installs the new program (UpdateInstall does the work). No
// screen opens it; CSysUtils::ShowVersionDialog runs it.
#include "connectivity/UpdateInstall.h"
#include "connectivity/WbsService.h"

#include <QDialog>
#include <QString>

class QTimer;

namespace Ui {
class CDlgVersion;
}

class CDlgVersion : public QDialog
{
    Q_OBJECT
public:
    CDlgVersion(const QString &strSoftName, const QString &strCurVersion, const QString &strInstallPath,
                bool bReboot, const QString &strDeleteFile, QWidget *parent = nullptr);
    ~CDlgVersion() override;

    // The pause between "restarting" on the screen and the restart itself (5000 ms; tests shorten it).
    static int s_restartDelayMs;

    QString InstallPath() const { return m_strInstallPath; }
    const UploadAddrReply &VersionInfo() const { return m_verInfo; }

public slots:
    void CheckV();
    void loadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void SetMsg(bool bNormal, const QString &strMsg);

private slots:
    void on_btnCheck_clicked();
    void on_btnCancel_clicked();
    void on_btnUpdate_clicked();

private:
    void onInstalling();
    void onFinished(UpdateInstall::Outcome outcome);
    void failed();
    void showLog();

    Ui::CDlgVersion *ui;
    QString m_strSoftName;
    QString m_strCurVersion;
    QString m_strInstallPath;
    QString m_strDeleteFile;
    bool m_bReboot = false;
    UpdateInstall *m_pInstall = nullptr;
    UploadAddrReply m_verInfo;
    QTimer *m_pTimer = nullptr;
};

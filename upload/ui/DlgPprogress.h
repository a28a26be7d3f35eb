#pragma once
// The upload progress dialog: one bar, one line of text and a Cancel button, fed by the JSON
// upload master (progress and end) while it runs modally; a busy mode cycles the bar on a timer.
// It closes itself when the value reaches the maximum, when the master reports the end, or when the
// operator confirms Cancel or the master reports that the phone stopped taking the upload (then
// rejected, so the owner can tell the upload did not complete). Painted opaque.
#include <QDialog>
#include <QString>

#include "upload/ui/UploadProgressForm.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class CDlgPprogress : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgPprogress(QWidget *parent = nullptr);
    ~CDlgPprogress() override;

    int m_iMaxValue = 100;
    bool bExec = false;
    // Set when the master reported that the phone stopped taking the upload, which closed the dialog.
    bool m_bStalled = false;
    bool m_bShowText = true;
    QTimer *m_pTimer = nullptr;
    QString m_strInfo;

    QProgressBar *pBarProgress = nullptr;
    QLabel *lbShow = nullptr;
    QPushButton *pushButton = nullptr;

signals:
    void FinishOpenFileUpload(bool bSendEndPack = false);

public slots:
    // Range 0..value at curValue, then the modal run; returns the dialog's result when it closes.
    int OnInit(int value = 100, int curValue = 0);
    void OnValue(int value, QString str);
    void OnOk();
    void SetInit();
    void SetValue(int value, QString str = QString());
    void SetStr(QString str = QString(), bool enableBtnCancel = false);
    void OnTimer();
    void SetTimerStop();
    void SetProgressState(int type);
    void sFinished();
    // The phone took nothing for the master's stall limit: the dialog closes, rejected.
    void sStalled();

private slots:
    void on_pushButton_clicked();

private:
    void ShowText(const QString &str);
    int Run();

    Ui_CDlgPprogress m_ui;
};

#pragma once
// The Wi-Fi and phone-link dialog: the phone's address (the upload target), found by discovery or
// typed part by part. Its network part (list, scan, link, details, own address and QR code) is built
// but hidden. While the dialog is open it holds the worker (its thread polls the phone server); every
// way out releases it again.
#include <QDialog>
#include <QModelIndex>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QTimer;
class QWifiCtrl;

class QDlgSetWifi : public QDialog
{
    Q_OBJECT
public:
    QDlgSetWifi(QWifiCtrl *wifi, bool phoneLink, QWidget *parent = nullptr);
    ~QDlgSetWifi() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void setVisible(bool visible) override;
    // Every exit (exit button, Escape, close, a caller's reject) lets the link checks resume.
    void done(int result) override;

    void EnableControls(bool on);
    void SetLbShow(bool ok, const QString &text);
    void ShowIPInfo();
    void ShowWifiInfo(int row);
    void FillWifiList();
    static QIcon GetSignalIcon(int level);

    QLabel *lbTitle = nullptr;
    QLineEdit *strIP[4] = {};
    QPushButton *GetMobileIPBtn = nullptr;
    QPushButton *BtnExit = nullptr;
    QWidget *widget = nullptr;
    QLabel *lbShow = nullptr;
    QListWidget *list = nullptr;
    QTextEdit *infoTextEdit = nullptr;
    QFrame *IP_frame = nullptr;
    QLabel *local_IP = nullptr;
    QPushButton *RenCodeBtn = nullptr;
    QPushButton *btnScan = nullptr;
    QPushButton *btnLink = nullptr;
    QTimer *refreshTimer() const { return m_pTimer; }

private slots:
    void on_GetMobileIPBtn_clicked();
    void on_RenCodeBtn_clicked();
    void on_list_doubleClicked(const QModelIndex &);
    void on_list_clicked(const QModelIndex &index);
    void on_btnLink_clicked();
    void on_BtnExit_clicked();
    void on_btnScan_clicked();
    void signalSetLbShow(bool ok, QString text);
    void WifiConnectStateChanged();
    void TimerOut();

private:
    void BuildForm();
    void Release();

    QWifiCtrl *m_pWifi = nullptr;
    QTimer *m_pTimer = nullptr;
    bool m_bPhoneLink = false;
    bool m_bHolding = false;
};

#pragma once
// The upload settings dialog: instrument number, serial number and hole number that name the test
// at the receiving end, the site's GPS position, and the state of the link to the paired phone,
// with a link check and the Wi-Fi and phone-link dialog. Its editors change gCtrlInfo at once; OK
// (only with the link up) stores the edits, saves the parameter file and runs the settings check.
// Mode 0: opened from the test settings; mode 1: from the file manager's upload, where gCtrlInfo
// holds the loaded test and the operator's own record waits in gCtrlInfoBak.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CCtrlInfo;

class CDlgSetGPRS : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgSetGPRS(int mode, QWidget *parent = nullptr);
    ~CDlgSetGPRS() override;

    int m_iMode = 0;

    void EnableControls(bool on);
    // The record's position and three numbers into the editors, and the editors' values back into
    // a record. An editor's accepted value goes into the live record at once, under its lock.
    void LoadFromRecord(const CCtrlInfo &record);
    void StoreToRecord(CCtrlInfo &record) const;
    // The live record's values into the editors (the three numbers only when asked).
    void ShowSettings(bool withNumbers);
    void ShowLinkState();
    // The upload fields of the parameter file, from one record into another.
    static void CopyUploadFields(const CCtrlInfo &from, CCtrlInfo &to);

    QComboBox *cbGPRSGuiFan = nullptr;
    QLabel *label_ServerSel = nullptr;
    QLineEdit *edInstID = nullptr, *edLiuID = nullptr, *edPileID = nullptr, *edX = nullptr, *edY = nullptr;
    QGroupBox *groupBoxBT = nullptr;
    QRadioButton *rBtnWifi = nullptr, *rBtnBT = nullptr, *rBtnLine = nullptr;
    QLabel *lbSock = nullptr, *lbWifi = nullptr, *lbServerAddress = nullptr, *lbShow2_2 = nullptr;
    QPushButton *btnCheck = nullptr, *btnSetWifi = nullptr, *BtnOK = nullptr, *BtnCancel = nullptr;

public slots:
    void on_btnCheck_clicked();

private slots:
    void on_btnSetWifi_clicked();
    void on_cbGPRSGuiFan_activated(const QString &) {}
    void on_BtnCancel_clicked();
    void on_BtnOK_clicked();
    void sConnectStateChanged();
    void sGPSInfoChanged();
    void WifiConnectStateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *) override {}

private:
    void BuildForm();
    void ShowPosition();
};

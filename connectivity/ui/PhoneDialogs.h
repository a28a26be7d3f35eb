#pragma once
// The two small dialogs of the phone pairing, opened only by the Wi-Fi dialog:
//   SelectWifiServerDlg - pick one of several phones that connected; the caller reads m_strServerIP
//                         however the dialog closed (preset to the first address);
//   QRCodeDlg           - the instrument's address as a QR code for the phone to scan; the caller
//                         connects the worker's NewMobileConnection() to accept() before exec().
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListView;
class QPushButton;
class QStringListModel;

class SelectWifiServerDlg : public QDialog
{
    Q_OBJECT
public:
    explicit SelectWifiServerDlg(const QStringList &addresses, QWidget *parent = nullptr);
    ~SelectWifiServerDlg() override;

    QString m_strServerIP;
    QListView *WifiServer_ListView = nullptr;
    QPushButton *OK_BTN = nullptr;

private slots:
    void on_OK_BTN_clicked();

private:
    QStringListModel *m_model = nullptr;
};

class QRCodeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit QRCodeDlg(const QString &text, QWidget *parent = nullptr);
    ~QRCodeDlg() override;

    // The text's QR-code picture, 300 pixels square; null when there is nothing to show.
    QPixmap SetQRCode(const QString &text);

    QString m_strText;
    QLabel *QRCodeView = nullptr;
    QLabel *IP_label = nullptr;
    QPushButton *OK_BTN = nullptr;

private slots:
    void on_OK_BTN_clicked();
};

// The address a pairing ends with: none for an empty list, the only one, or the one the operator
// picks through SelectWifiServerDlg (run through the dialog seam).
QString ChoosePhoneAddress(const QStringList &addresses);

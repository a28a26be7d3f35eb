#pragma once
// The 40-pixel strip across the top of the screen: date and time (every second), a caption of title
// and subtitle, a Wi-Fi icon and the battery level with its icon, in the theme's look. One for the
// program, made by Instance; nothing sets the Wi-Fi level or the battery yet.
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

class CStatusBar : public QWidget
{
    Q_OBJECT
public:
    static CStatusBar *Instance();
    explicit CStatusBar(QWidget *parent = nullptr);
    ~CStatusBar() override;

    void SetWifiIcon(int level);
    void SetBatteryLevel(int percent);
    void UpdateStyle();
    void SetTitle(const QString &text);
    void SetSubTitle(const QString &text);

    // The battery value shown for a percentage (tens, 0..100), and the icon's number (10..100).
    static int BatteryShown(int percent);
    static int BatteryIconNumber(int shown) { return shown >= 10 ? shown : 10; }

    int WifiLevel() const { return m_iWifiLevel; }
    int BatteryLevel() const { return m_iBatteryLevel; }

    QLabel *label_time = nullptr;
    QLabel *label_Title = nullptr;
    QLabel *label_SoftVersion = nullptr;
    QLabel *label_wifi = nullptr;
    QLabel *label_batteryValue = nullptr;
    QLabel *label_batteryIcon = nullptr;
    QString m_strWifiPicture;      // the pictures last set, for tests
    QString m_strBatteryPicture;

public slots:
    void TimeOut();
    void UpdateDateTime();

private:
    void ShowCaption();

    QTimer *m_pTimer = nullptr;
    int m_iWifiLevel = -1;
    int m_iBatteryLevel = -1;
    QString m_strTitle;
    QString m_strSubTitle;
};

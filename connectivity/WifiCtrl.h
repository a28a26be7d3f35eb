#pragma once
// The Wi-Fi and phone-link worker. One for the program, built and started with the first control
// record and never deleted; every record refers to it. Its thread only
// checks the link every 3000 ms; scan, link, refresh, discovery and hold are called from the GUI
// thread. The phone connection server and the discovery socket belong to the GUI thread.
//
// Phone discovery: the "BROADCAST" datagram goes to the discovery broadcast address; a phone answers
// by connecting to our server, which listens on the WLAN address only. A connection is taken only
// while a discovery runs (after its first datagram) or the Wi-Fi dialog holds the worker, and only
// from the WLAN subnet; its address is read and the connection closed.
#include "connectivity/WifiIni.h"
#include "core/LoopThread.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>

class QTcpServer;
class QUdpSocket;

// Port of the paired phone's upload.
extern std::atomic<int> gMobilePort;
// 0 not linked, 1 linked, 2 linking.
extern std::atomic<int> gWifiLinkState;

// The phone-link globals, each read and written under PhoneLink's lock through these calls.
namespace PhoneLink {
QString MobileIP();
void SetMobileIP(const QString &ip);
QStringList MobileIPList();
QString LocalIP();
QString DeviceIP();
} // namespace PhoneLink

namespace Discovery {
inline constexpr char kDatagram[] = "BROADCAST";
// True for the discovery datagram exactly (9 bytes, nothing else).
bool IsDiscoveryDatagram(const QByteArray &bytes);
} // namespace Discovery

class QWifiCtrl : public CLoopThread
{
    Q_OBJECT
public:
    explicit QWifiCtrl(QObject *parent = nullptr);
    ~QWifiCtrl() override;

    // true: Start (releases a hold); false: hold (the phone connection window stays open).
    void SetRunning(bool run);
    void Resume() { SetRunning(true); }
    // True while a dialog holds the worker (its link checks stop until released).
    bool IsHeld() const { return m_bHeld.load(); }
    void SetCheckPeriod(int ms);
    int CheckPeriod() const { return CheckInterval(); }

    // ---- link state ----
    void UpdateTime();
    // Reads the WLAN interface: linked with an address, else not linked (error 2 without the
    // interface, 4 without an address or when it is down). Returns whether linked. (The loop's own
    // periodic hook is CheckLink, which runs UpdateTime.)
    bool CheckLinkState();
    bool RefreshLinkState();
    void SetLinkState(int state);
    void SetErrorCode(int code);
    int ErrorCode() const { return m_iError.load(); }
    QString GetErrorText() const;
    void ScanWifi();
    // Joins the network again; false when the join cannot be performed or no address follows.
    bool LinkWifi();
    QString InterfaceName() const { return m_strIfName; }
    void SetInterfaceName(const QString &name) { m_strIfName = name; }
    QString CurrentNetworkName() const { return m_current.name; }
    static QString GetInterfaceIP(const QString &name);

    // ---- discovery ----
    void OpenBroadcastServer();
    bool BroadcastGetIp();
    void SendBroadcastTo(const QString &address);
    QString GetMobileIP() const { return PhoneLink::MobileIP(); }
    bool m_bDiscovery = true;
    // How long a discovery sends for, ms (3000).
    int m_iDiscoveryMs = 3000;

    // ---- the list file ----
    void LoadPsdIni();
    bool SavePsdIni();
    bool SetWifi(int row, const QString &name, const QString &key);
    QList<WifiInfo> KnownNetworks() const { return m_list; }
    // The stored key of a known network (empty when unknown).
    QString StoredKey(const QString &name) const;

signals:
    void NewMobileConnection();
    void WifiConnectStateChanged();
    void WifiConnectErrorChanged();
    void UpdateStateInfo(bool ok, QString text);

public slots:
    void processPengingDatagram();
    void broadNewConnection();
    void broadReadData() {}

protected:
    void CheckLink() override { UpdateTime(); }

private:
    void Log(const QString &text, bool withTime) const;
    bool AcceptPeer(const QString &peer) const;

    QString m_strIfName = QStringLiteral("WLAN");
    std::atomic<int> m_iError{0};
    QTcpServer *m_server = nullptr;
    QUdpSocket *m_udp = nullptr;
    QString m_strListenAddress;
    std::atomic<bool> m_bWindowOpen{false};
    std::atomic<bool> m_bHeld{false};
    QList<WifiInfo> m_list;
    WifiInfo m_current;
};

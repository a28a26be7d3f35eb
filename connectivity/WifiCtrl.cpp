/*
 * Follows the WLAN interface, joins the network, keeps the list of known networks and finds a
 * phone on the same subnet. CheckLinkState turns interface facts into the global link state and
 * error code, whose setters signal only real changes. Discovery needs link state 1: it sends
 * datagrams while incoming connections fill the phone list, and the first entry becomes the
 * phone's address. SetWifi updates the list, saves it, then links. The phone-link texts are
 * globals behind one mutex because the worker and GUI threads share them.
 */
#include "connectivity/WifiCtrl.h"

#include "connectivity/ConnectivityLog.h"
#include "connectivity/NetFacts.h"
#include "core/AppPaths.h"
#include "core/PeerAddress.h"
#include "core/PlatformCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>
#include <QUdpSocket>

Q_LOGGING_CATEGORY(lcWifi, "zepw.connectivity")

std::atomic<int> gMobilePort{5005};
std::atomic<int> gWifiLinkState{0};

namespace {
// One mutex guards the four values below. It is not recursive, so no PhoneLink function may be
// called while it is held.
QMutex gPhoneLinkLock;
QString gMobileIP;
QStringList gMobileIPList;
QString gLocalIP;
QString gDeviceIP;

void setText(QString &target, const QString &value)
{
    QMutexLocker lock(&gPhoneLinkLock);
    target = value;
}
// Takes a reference so that the read itself happens under the lock; the returned copy is complete
// before the lock is released.
QString getText(const QString &source)
{
    QMutexLocker lock(&gPhoneLinkLock);
    return source;
}
} // namespace

QString PhoneLink::MobileIP() { return getText(gMobileIP); }
void PhoneLink::SetMobileIP(const QString &ip) { setText(gMobileIP, ip); }
QStringList PhoneLink::MobileIPList()
{
    QMutexLocker lock(&gPhoneLinkLock);
    return gMobileIPList;
}
QString PhoneLink::LocalIP() { return getText(gLocalIP); }
QString PhoneLink::DeviceIP() { return getText(gDeviceIP); }

bool Discovery::IsDiscoveryDatagram(const QByteArray &bytes) { return bytes == QByteArray(kDatagram); }

// Sleeps in steps of 100 ms and checks the link every 3000 ms.
QWifiCtrl::QWifiCtrl(QObject *parent)
    : CLoopThread(100, 3000, parent)
{
    setObjectName(QStringLiteral("QWifiCtrl"));
    // The instrument's phones listen on 5005; the peer setting may say otherwise.
    gMobilePort = PeerAddress::phonePort();
    LoadPsdIni();
    SetLinkState(0);
}

// The thread is stopped before the sockets go, since its periodic check uses this object. Neither
// socket has a parent, so both are freed here.
QWifiCtrl::~QWifiCtrl()
{
    StopAndWait(2000);
    delete m_server;
    delete m_udp;
}

void QWifiCtrl::Log(const QString &text, bool withTime) const
{
    QString line = text;
    if (withTime)
        line = QStringLiteral("[") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral("] ") + line;
    qCInfo(lcWifi) << line;
}

// The hold flag does more than pause the checks: AcceptPeer reads it, so phones can connect during
// a hold even with no discovery running.
void QWifiCtrl::SetRunning(bool run)
{
    if (run) {
        m_bHeld = false;
        Start();
    } else {
        m_bHeld = true;
        Pause();
    }
}

void QWifiCtrl::SetCheckPeriod(int ms)
{
    if (ms != CheckInterval() && ms > 1000)
        SetCheckInterval(ms);
}

// ---- link state ----

QString QWifiCtrl::GetInterfaceIP(const QString &name) { return NetFacts::Query(name).address; }

bool QWifiCtrl::CheckLinkState()
{
    const InterfaceFacts facts = NetFacts::Query(m_strIfName);
    setText(gLocalIP, facts.up ? facts.address : QString());
    if (!facts.present) {
        SetErrorCode(2);
        SetLinkState(0);
        return false;
    }
    if (!facts.up || facts.address.isEmpty()) {
        SetErrorCode(4);
        SetLinkState(0);
        return false;
    }
    SetLinkState(1);
    return true;
}

void QWifiCtrl::UpdateTime()
{
    // LinkWifi set state 2 and settles it itself; a check from the worker thread now would
    // overwrite it with 0 or 1.
    if (gWifiLinkState.load() == 2)
        return;
    CheckLinkState();
}

bool QWifiCtrl::RefreshLinkState()
{
    const bool linked = CheckLinkState();
    // DeviceIP changes only here, on an explicit refresh, while LocalIP also follows the periodic
    // checks.
    setText(gDeviceIP, linked ? PhoneLink::LocalIP() : QString());
    if (linked) {
        emit UpdateStateInfo(true, tr("已成功连接") + QStringLiteral(":") + m_current.name);
        return true;
    }
    if (!m_current.name.isEmpty()) {
        emit UpdateStateInfo(false, tr("连接已断开") + QStringLiteral(":") + m_current.name);
    } else {
        // Replaces the 2 or 4 that CheckLinkState has just set: with no network chosen, that is
        // the reason to show.
        SetErrorCode(1);
        emit UpdateStateInfo(false, tr("请选择需要连接的网络"));
    }
    return false;
}

void QWifiCtrl::SetLinkState(int state)
{
    // The atomic exchange lets just the thread that really changes the state send the signal;
    // repeated checks with the same result stay silent.
    if (gWifiLinkState.exchange(state) == state)
        return;
    // Cleared before the signal, so that a directly called slot does not read the error of the
    // lost link.
    if (state == 1)
        SetErrorCode(0);
    emit WifiConnectStateChanged();
}

void QWifiCtrl::SetErrorCode(int code)
{
    if (m_iError.exchange(code) != code)
        emit WifiConnectErrorChanged();
}

QString QWifiCtrl::GetErrorText() const
{
    switch (m_iError.load()) {
    case 0:
        return QString();
    case 1:
        return tr("未选择要连接的wifi");
    case 2:
        return tr("未搜索到网卡设备");
    case 3:
        return tr("未安装网卡驱动");
    case 4:
        return tr("未获取到IP");
    default:
        return tr("未知错误");
    }
}

void QWifiCtrl::ScanWifi()
{
    emit UpdateStateInfo(true, tr("正在检测无线网卡状态……"));
    emit UpdateStateInfo(true, tr("无线网卡正常"));
    emit UpdateStateInfo(true, tr("正在搜索网络……"));
    Log(QStringLiteral("S-Scan"), true);
    Log(QStringLiteral("E-Scan"), true);
    emit UpdateStateInfo(true, QString());
}

bool QWifiCtrl::LinkWifi()
{
    SetLinkState(2);
    emit UpdateStateInfo(true, tr("正在检测无线网卡状态……"));
    emit UpdateStateInfo(true, tr("无线网卡正常"));
    emit UpdateStateInfo(true, tr("正在连接网络中……"));
    Log(QStringLiteral("S-Link"), true);
    // The supplicant re-joins its configured network; on a desktop nothing joins, and that is a
    // failure, not a link.
    bool joined = false;
    if (PlatformCommands::onDevice())
        joined = Platform::run(QStringLiteral("wpa_cli"), {QStringLiteral("-i"), QStringLiteral("wlan0"), QStringLiteral("reconnect")}, 10000) == 0;
    m_current.name = QStringLiteral("Korvanta-Work");
    // CheckLinkState runs only after a successful join, so an address the interface still holds
    // does not turn a failed join into a link.
    const bool linked = joined && CheckLinkState();
    if (!linked) {
        SetLinkState(0);
        // An error already set, such as 2 for a missing interface, is kept; 4 is filled in only
        // when there is none.
        if (ErrorCode() == 0)
            SetErrorCode(4);
        emit UpdateStateInfo(false, tr("连接已断开") + QStringLiteral(":") + m_current.name);
    }
    Log(QStringLiteral("E-Link"), true);
    return linked;
}

// ---- discovery ----

void QWifiCtrl::OpenBroadcastServer()
{
    const InterfaceFacts facts = NetFacts::Query(m_strIfName);
    if (!m_server) {
        m_server = new QTcpServer;
        m_server->setMaxPendingConnections(4);
        m_udp = new QUdpSocket;
        if (QCoreApplication::instance()) {
            m_server->moveToThread(QCoreApplication::instance()->thread());
            m_udp->moveToThread(QCoreApplication::instance()->thread());
        }
        // The server is the context: handled in the GUI thread, as soon as a phone connects.
        connect(m_server, &QTcpServer::newConnection, m_server, [this] { broadNewConnection(); });
    }
    // Listen on the WLAN address only, again when that address changed.
    if (facts.address != m_strListenAddress || !m_server->isListening()) {
        // QTcpServer refuses to listen while already listening, so it is closed first. Without an
        // address it stays closed and the next call tries again.
        m_server->close();
        m_strListenAddress = facts.address;
        if (!facts.address.isEmpty() && !m_server->listen(QHostAddress(facts.address), PeerAddress::port(Peer::DiscoveryTcpPort)))
            qCWarning(lcWifi) << "phone link server:" << m_server->errorString();
    }
}

bool QWifiCtrl::AcceptPeer(const QString &peer) const
{
    if (!m_bWindowOpen.load() && !m_bHeld.load())
        return false;
    const InterfaceFacts facts = NetFacts::Query(m_strIfName);
    if (facts.address.isEmpty())
        return false;
    // An unusable prefix becomes 32, the narrowest subnet: with -1 or 40 only the interface's own
    // address matches, while 24 admits peers that share its first three parts.
    const int prefix = facts.prefix >= 0 && facts.prefix <= 32 ? facts.prefix : 32;
    return QHostAddress(peer).isInSubnet(QHostAddress(facts.address), prefix);
}

void QWifiCtrl::broadNewConnection()
{
    if (!m_server)
        return;
    QTcpSocket *s = m_server->nextPendingConnection();
    if (!s)
        return;
    // Read before the abort, after which the socket no longer reports its peer.
    QHostAddress peer = s->peerAddress();
    bool mapped = false;
    const quint32 v4 = peer.toIPv4Address(&mapped);
    // An IPv4 peer can arrive in IPv6-mapped form; plain IPv4 gives the subnet test and the
    // duplicate check one spelling of it.
    if (mapped)
        peer = QHostAddress(v4);
    const QString text = peer.toString();
    // Only the address is wanted: the connection goes at once.
    s->abort();
    s->deleteLater();
    if (text.isEmpty())
        return;
    if (!AcceptPeer(text)) {
        qCInfo(lcWifi) << "refused connection:" << text;
        return;
    }
    {
        // The lock ends with this block, before the signal: a directly called slot that asks for
        // MobileIPList would otherwise block on the same mutex.
        QMutexLocker lock(&gPhoneLinkLock);
        if (!gMobileIPList.contains(text))
            gMobileIPList.append(text);
    }
    qCInfo(lcWifi) << "new connection:" << text;
    emit NewMobileConnection();
}

bool QWifiCtrl::BroadcastGetIp()
{
    if (gWifiLinkState.load() != 1)
        return false;
    Log(QStringLiteral("S-BroadcastGetIp"), true);
    if (!m_bDiscovery)
        return true;
    OpenBroadcastServer();
    {
        QMutexLocker lock(&gPhoneLinkLock);
        // Answers of an earlier run must go, or the first pass would count them as found.
        gMobileIPList.clear();
    }
    const QString broadcast = PeerAddress::value(Peer::DiscoveryBroadcast);
    const quint16 udpPort = PeerAddress::port(Peer::DiscoveryUdpPort);
    Log(QStringLiteral("   strBroadcastIP:") + broadcast, false);
    const QByteArray datagram(Discovery::kDatagram);
    QElapsedTimer t;
    t.start();
    bool found = false;
    // A pass takes at least 200 ms, so 3000 ms gives about 15 datagrams at most. The time is
    // tested only between passes.
    while (!found && t.elapsed() < m_iDiscoveryMs) {
        m_udp->writeDatagram(datagram, QHostAddress(broadcast), udpPort);
        m_bWindowOpen = true;
        // The server lives in the GUI thread, so waiting connections are noticed when events are
        // processed, before and after the sleep.
        QCoreApplication::processEvents();
        QThread::msleep(200);
        QCoreApplication::processEvents();
        broadNewConnection();
        found = !PhoneLink::MobileIPList().isEmpty();
    }
    m_bWindowOpen = false;
    Log(QStringLiteral("E-BroadcastGetIp"), true);
    const QStringList list = PhoneLink::MobileIPList();
    if (list.isEmpty())
        return false;
    // The phone accepted first wins and the others stay in the list. When none answered, the
    // previous address is still set.
    PhoneLink::SetMobileIP(list.first());
    return true;
}

void QWifiCtrl::SendBroadcastTo(const QString &address)
{
    OpenBroadcastServer();
    PhoneLink::SetMobileIP(address);
    const QHostAddress to(address);
    if (to.isNull())
        return;
    m_udp->writeDatagram(QByteArray(Discovery::kDatagram), to, PeerAddress::port(Peer::DiscoveryUdpPort));
}

void QWifiCtrl::processPengingDatagram()
{
    // Only traced: the instrument's own address never comes from a peer.
    while (m_udp && m_udp->hasPendingDatagrams()) {
        QByteArray bytes(int(qMax<qint64>(0, m_udp->pendingDatagramSize())), '\0');
        QHostAddress from;
        m_udp->readDatagram(bytes.data(), bytes.size(), &from);
        qCInfo(lcWifi) << "Recv broadcast:" << bytes.size() << "host:" << from.toString()
                       << (Discovery::IsDiscoveryDatagram(bytes) ? "discovery" : "other");
    }
}

// ---- the list file ----

void QWifiCtrl::LoadPsdIni()
{
    const QString path = WifiIni::Path();
    qCInfo(lcWifi) << "AppDir:" << AppPaths::programDir();
    qCInfo(lcWifi) << "LoadPsdIni:" << path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.read(1 << 20);
    f.close();
    const QByteArray secret = WifiIni::DeviceSecret();
    // A version text that cannot be read counts as wrong too, and the file is deleted; one that
    // breaks off later is kept and its readable part used.
    if (WifiIni::Parse(bytes, secret, &m_list, &m_current) == WifiIni::Read::WrongVersion)
        QFile::remove(path);
}

bool QWifiCtrl::SavePsdIni()
{
    const QByteArray secret = WifiIni::DeviceSecret();
    // Without a secret SealKey returns nothing, so writing now would replace the stored keys by
    // empty fields.
    if (secret.isEmpty()) {
        qCWarning(lcWifi) << "no device secret: the Wi-Fi list is not written";
        return false;
    }
    return WifiIni::Save(WifiIni::Path(), WifiIni::Serialise(m_list, m_current, secret));
}

QString QWifiCtrl::StoredKey(const QString &name) const
{
    for (const WifiInfo &w : m_list)
        if (w.name == name)
            return w.key;
    return QString();
}

// The row is not used: a network is found by its exact name, and a known one gets the new key in
// place.
bool QWifiCtrl::SetWifi(int, const QString &name, const QString &key)
{
    qCInfo(lcWifi) << name;
    bool found = false;
    for (WifiInfo &w : m_list) {
        if (w.name == name) {
            w.key = key;
            found = true;
            break;
        }
    }
    if (!found) {
        WifiInfo w;
        w.name = name;
        w.key = key;
        m_list.append(w);
    }
    // A fresh record keeps the previous network's further texts and time from carrying over.
    m_current = WifiInfo();
    m_current.name = name;
    m_current.key = key;
    if (!SavePsdIni())
        emit UpdateStateInfo(false, tr("保存失败"));
    return LinkWifi();
}

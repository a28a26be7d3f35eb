/*
 * Moves an upload to the phone by repeated exchanges: a thread has the shared upload item build a
 * frame, writes it to its own socket, waits for the matching reply and hands that back to the
 * item. The senders do this with the item's packets, the master with heartbeats, and the master
 * also turns the item's state into signals. Address changes may come from any thread; they are
 * stored under a lock and raise a flag that the link's owner acts on in its next step. Sockets are
 * made, used and destroyed on the owning thread, so a run ends by dropping its link.
 */
#include "upload/UploadThreads.h"

#include "core/PeerAddress.h"
#include "core/TsanAnnotations.h"
#include "upload/UploadLog.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTime>

namespace {
constexpr int kSlice = 50;   // ms: the longest a wait goes without looking at the stop request

// The phone's address until one is found or set: the peer setting, else the instrument's defaults.
QString defaultPhone(const char *fallback)
{
    const QString host = PeerAddress::value(Peer::PhoneHost);
    return host.isEmpty() ? QString::fromLatin1(fallback) : host;
}

void sleepUnless(int ms, const std::function<bool()> &stop)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !stop())
        QThread::msleep(quint64(qMin<qint64>(kSlice, ms - t.elapsed())));
}
} // namespace

// ---- link ----

CUploadLink::CUploadLink(const QString &address) : m_address(address), m_port(PeerAddress::phonePort()) {}

// Defined here because the header just forward-declares QTcpSocket, and unique_ptr needs the
// complete type to delete it.
CUploadLink::~CUploadLink() = default;

// An unchanged address and port leave the flag alone, so repeating a call does not break a working
// link. The new value is stored before the lock is released, so an owner that reacts to the flag
// reads it.
void CUploadLink::SetServer(const QString &address, int port)
{
    QMutexLocker lock(&m_lock);
    if (!address.isEmpty() && address != m_address) {
        m_address = address;
        relink = true;
    }
    if (port > 0 && port <= 65535 && port != m_port) {
        m_port = port;
        relink = true;
    }
}

QString CUploadLink::Address() const
{
    QMutexLocker lock(&m_lock);
    return m_address;
}

int CUploadLink::Port() const
{
    QMutexLocker lock(&m_lock);
    return m_port;
}

// Reads m_socket without the lock, which guards just the address and port; hence the owner's
// thread alone may call it.
bool CUploadLink::Connected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void CUploadLink::ReLink(const std::function<bool()> &stop, const QString &logName)
{
    if (!m_socket)
        m_socket = std::make_unique<QTcpSocket>();
    // Two separate locked reads may straddle a SetServer call, but that call raises relink again,
    // so the owner's next step connects to the final pair.
    const QString address = Address();
    const int port = Port();
    const auto state = m_socket->state();
    const bool busy = state == QAbstractSocket::ConnectingState || state == QAbstractSocket::HostLookupState
                      || state == QAbstractSocket::ConnectedState;
    // A phone chosen while linked to another is linked at once, not when the old link fails.
    if (busy && address == m_linkedAddress && port == m_linkedPort)
        return;
    // The socket object already exists at this point, so HasSocket turns true even with no address
    // to connect to.
    if (address.isEmpty())
        return;
    qCInfo(lcUpload).noquote() << logName << address;
    // The old connection is cut without waiting for unsent data. Its leftover bytes must go too,
    // or half a frame from it would be joined to the first bytes of the new one.
    m_socket->abort();
    m_pending.clear();
    m_reply.clear();
    // Noted before connecting, so that a later call can tell a link already on its way to this
    // phone from one to another.
    m_linkedAddress = address;
    m_linkedPort = port;
    m_socket->connectToHost(address, quint16(port), QIODevice::ReadWrite);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000 && !stop()) {
        if (m_socket->waitForConnected(kSlice))
            return;
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            return;
    }
}

// Needs a socket. Bytes count even if their frame is dropped later, because CheckLink takes any
// traffic as a sign of life.
QByteArray CUploadLink::ReadSocket()
{
    const QByteArray bytes = m_socket->readAll();
    received += int(bytes.size());
    return bytes;
}

// Whole frames are taken from the front until one answers. With an old reply, the answer and half
// a frame pending, the first is dropped, the second kept in m_reply, and the half stays for the
// next read.
bool CUploadLink::TakeAnswer(const ReplyFilter &answers)
{
    m_pending += ReadSocket();
    QByteArray reply;
    while (UploadFrame::TakeFrame(m_pending, &reply)) {
        if (answers(reply)) {
            m_reply = reply;
            return true;
        }
        UP_TRACE() << "dropped a reply that answers another packet, type" << quint8(reply.at(14));
    }
    return false;
}

// True means that an exchange took place, not that a reply came: a timeout returns true as well,
// and the caller learns the outcome from ReadAll. False comes from a frame without length or a
// link that is down or not writable.
bool CUploadLink::Send(const char *frame, int length, int writeMs, int readMs, const std::function<bool()> &stop,
                       const ReplyFilter &answers)
{
    if (length < 1 || !Connected() || !m_socket->isWritable())
        return false;
    // Otherwise ReadAll could hand out the previous packet's reply if this exchange times out.
    m_reply.clear();
    // What came since the last exchange ended: the late answer to this very packet (it goes again
    // because that answer was late) answers it, and it need not go once more; anything else is
    // left from an exchange that is over. A thread without an event loop sees what the system
    // holds only when it looks.
    m_socket->waitForReadyRead(0);
    if (TakeAnswer(answers))
        return true;
    m_socket->write(frame, length);
    QElapsedTimer t;
    t.start();
    while (m_socket->bytesToWrite() > 0 && t.elapsed() < writeMs && !stop())
        m_socket->waitForBytesWritten(kSlice);
    // The reply gets its own time limit, however long the write took.
    t.restart();
    // The answer is looked for before the exit tests, so bytes that came in the last slice, or
    // just before the phone closed the link, still count.
    while (!TakeAnswer(answers)) {
        if (t.elapsed() >= readMs || stop() || m_socket->state() != QAbstractSocket::ConnectedState)
            break;
        m_socket->waitForReadyRead(kSlice);
    }
    return true;
}

QByteArray CUploadLink::ReadAll(bool *readable)
{
    *readable = m_socket && m_socket->isReadable();
    if (!m_socket) {
        UP_TRACE() << "readyReadSlot E:tcpSocket is NULL";
        return QByteArray();
    }
    if (!m_socket->isReadable()) {
        UP_TRACE() << "readyReadSlot E:isUnReadable";
        return QByteArray();
    }
    QByteArray bytes;
    if (!m_reply.isEmpty()) {
        // The swap empties m_reply, so one reply is handed out once.
        bytes.swap(m_reply);
        return bytes;
    }
    // Whole frames only: the start of one still coming stays for the rest of it.
    m_pending += ReadSocket();
    // Several frames may have come; they are joined into one array in the order of arrival.
    QByteArray frame;
    while (UploadFrame::TakeFrame(m_pending, &frame))
        bytes += frame;
    return bytes;
}

// Without a socket HasSocket is false, so the next step of a restarted thread goes through ReLink
// first.
void CUploadLink::Drop()
{
    m_socket.reset();
    m_pending.clear();
    m_reply.clear();
    m_linkedAddress.clear();
    m_linkedPort = 0;
}

// ---- sender ----

CUploadThreadSub::CUploadThreadSub(CUploadItem *item, QObject *parent)
    : CLoopThread(30, 10000, parent)
    , m_item(item)
    , m_link(defaultPhone("192.168.43.104"))
{
    // Without an item the slot stays -1, and Step, ResetPacket and Packet then do nothing or
    // return a default.
    if (m_item)
        m_slot = m_item->AddSender(QString());
}

// The thread has to end before the members go, since its run uses the link and the frame buffer.
CUploadThreadSub::~CUploadThreadSub() { StopAndWait(3000); }

void CUploadThreadSub::SetName(const QString &name)
{
    {
        // The inner block frees the name lock before the item is called, so the two locks are not
        // held together.
        QMutexLocker lock(&m_nameLock);
        m_name = name;
    }
    setObjectName(name);
    // The owner name of the packet lives with the item (under its lock), like the packet.
    if (m_item && m_slot >= 0)
        m_item->SetSenderName(m_slot, name);
}

QString CUploadThreadSub::Name() const
{
    QMutexLocker lock(&m_nameLock);
    return m_name;
}

void CUploadThreadSub::SetServer(const QString &address, int port) { m_link.SetServer(address, port); }

void CUploadThreadSub::ResetPacket()
{
    if (m_item && m_slot >= 0)
        m_item->ResetSenderPacket(m_slot);
}

UploadPacketInfo CUploadThreadSub::Packet() const
{
    return m_item && m_slot >= 0 ? m_item->SenderPacket(m_slot) : UploadPacketInfo();
}

void CUploadThreadSub::Log(const QString &text, bool withTime) const
{
    QString line = QStringLiteral("  <") + Name() + QStringLiteral("> ") + text;
    if (withTime)
        line.prepend(QStringLiteral("[") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))
                     + QStringLiteral("] "));
    qCInfo(lcUpload).noquote() << line;
}

// Cleanup runs here, after the loop, because the socket was made on this thread and has to be
// destroyed on it. Resetting the slot first means that the item no longer counts on a sender whose
// link is gone.
void CUploadThreadSub::run()
{
    Log(QStringLiteral(" Start"), true);
    CLoopThread::run();
    ResetPacket();
    m_link.Drop();
    Log(QStringLiteral(" exit"), true);
    TsanRelease(this);   // this work too is ordered before whoever waits for the end
}

void CUploadThreadSub::Step()
{
    if (!m_item || m_slot < 0)
        return;
    const auto stop = [this] { return StopRequested(); };
    // The flag is cleared before linking, so an address set while ReLink waits raises it again and
    // is picked up next time. It starts out true, which makes the first step create the socket.
    if (m_link.relink.exchange(false))
        m_link.ReLink(stop, QStringLiteral("  <") + Name() + QStringLiteral(">  ReLink IP:"));
    GetNextPacket();
    // Runs even after a failed send; ReadAll copes with a missing socket and returns nothing.
    ReadReply();
    // Without this pause a sender holding a heartbeat would repeat it as fast as the phone
    // answers.
    if (m_item->SenderPacket(m_slot).type == UploadType::Heart)
        sleepUnless(500, stop);
}

bool CUploadThreadSub::GetNextPacket()
{
    const auto stop = [this] { return StopRequested(); };
    if (!m_link.HasSocket()) {
        m_link.ReLink(stop, QStringLiteral("  <") + Name() + QStringLiteral(">  ReLink IP:"));
        return false;
    }
    // m_sent records what this frame carries. The reply is judged against that copy, since another
    // thread may reset the slot while this one waits.
    const int len = m_item->BuildSenderFrame(m_slot, m_frame, &m_sent);
    const UploadPacketInfo sent = m_sent;
    return m_link.Send(m_frame, len, 200, 2000, stop,
                       [this, sent](const QByteArray &reply) { return m_item->ReplyAnswers(sent, reply); });
}

bool CUploadThreadSub::ReadReply()
{
    bool readable = false;
    const QByteArray bytes = m_link.ReadAll(&readable);
    if (bytes.isEmpty())
        return false;
    return m_item->CheckSenderReply(m_slot, m_sent, bytes.constData(), int(bytes.size()));
}

// A lost connection leaves the socket object in place, so GetNextPacket just fails to send; this
// check is what links again when no new address is set. ReLink leaves a quiet link alone if it is
// still connecting or connected to the same phone.
void CUploadThreadSub::CheckLink()
{
    if (m_link.received == 0 && m_link.HasSocket())
        m_link.ReLink([this] { return StopRequested(); }, QStringLiteral("  <") + Name() + QStringLiteral(">  ReLink IP:"));
    m_link.received = 0;
}

// ---- master ----

CUploadThreadCtrl::CUploadThreadCtrl(QObject *parent)
    : CLoopThread(50, 10000, parent)
    , m_link(defaultPhone("192.168.1.100"))
{
    setObjectName(QStringLiteral("CUploadThreadCtrl"));
    for (int n = 1; n <= 6; ++n) {
        // The senders have no parent; m_subs owns them, and each keeps a pointer to m_uploadItem.
        auto *sub = new CUploadThreadSub(&m_uploadItem);
        sub->SetName(QStringLiteral("SubT-%1").arg(n));
        m_subs.append(sub);
    }
}

CUploadThreadCtrl::~CUploadThreadCtrl()
{
    StopAndWait(3000);
    // Each sender's destructor waits for its thread. Doing it in this body puts it before the
    // destruction of m_uploadItem, which the senders use to the end.
    qDeleteAll(m_subs);
    m_subs.clear();
}

void CUploadThreadCtrl::Start()
{
    CLoopThread::Start();
    StartSubs();
}

// The senders are paused, not ended, and Start sets them going again.
void CUploadThreadCtrl::Stop()
{
    PauseSubs();
    CLoopThread::Stop();
}

void CUploadThreadCtrl::PauseSubs()
{
    for (CUploadThreadSub *s : m_subs)
        s->Pause();
    // Clearing this lets the next upload report its progress afresh, even at the percentage where
    // this one stood.
    m_iLastProgress = 0;
}

void CUploadThreadCtrl::ResetSubs()
{
    for (CUploadThreadSub *s : m_subs)
        s->ResetPacket();
}

void CUploadThreadCtrl::StartSubs()
{
    for (CUploadThreadSub *s : m_subs)
        s->Start();
}

void CUploadThreadCtrl::SetServer(const QString &address, int port)
{
    m_link.SetServer(address, port);
    for (CUploadThreadSub *s : m_subs)
        s->SetServer(address, port);
}

QString CUploadThreadCtrl::AddressFor(const QString &found) const
{
    if (!found.isEmpty())
        return found;
    // The first sender is asked because the senders' default address may differ from the master's.
    return m_subs.isEmpty() ? m_link.Address() : m_subs.first()->ServerAddress();
}

void CUploadThreadCtrl::SetLinkCheckInterval(int ms)
{
    SetCheckInterval(ms);
    for (CUploadThreadSub *s : m_subs)
        s->SetCheckInterval(ms);
}

QString CUploadThreadCtrl::StateText() const
{
    QMutexLocker lock(&m_textLock);
    return m_strState;
}

void CUploadThreadCtrl::run()
{
    // Each start forgets the last run's stall state; -1 stands for nothing seen yet.
    m_iSeenAccepted = -1;
    m_stallSince = -1;
    m_bStallReported = false;
    m_stallClock.start();
    CLoopThread::run();
    m_link.Drop();
    // A stopped master knows nothing of the phone: the next start reports the link afresh.
    m_link.received = 0;
    SetConnected(false);
    TsanRelease(this);   // this work too is ordered before whoever waits for the end
}

void CUploadThreadCtrl::Step()
{
    // The stop is requested before eFinished, so a slot that runs at once already finds IsRunning
    // false. Stop merely asks here, as this is the master's own thread, and the return lets the
    // loop end.
    if (m_uploadItem.m_bFinished) {
        qCInfo(lcUpload) << "finished";
        PauseSubs();
        Stop();
        emit eFinished();
        return;
    }
    SendHeart(UploadType::Heart);
    UpdateStateText();
    ReadReply();
    WatchStall();
    sleepUnless(500, [this] { return StopRequested(); });
    // Progress is cut to a whole number, so going from 42.1 to 42.8 emits nothing.
    const int progress = int(m_uploadItem.GetProgress());
    // An end accepted meanwhile is reported by the next step, as the end.
    if (progress != m_iLastProgress.load() && progress < 100) {
        m_iLastProgress = progress;
        emit eProgressValueChanged(progress);
    }
}

bool CUploadThreadCtrl::SendHeart(int type)
{
    const auto stop = [this] { return StopRequested(); };
    const QString logName = QStringLiteral(" [Sub]ReLink IP:");
    // The first pass just links. The relink flag is still set afterwards, so the next pass calls
    // ReLink again, which returns at once if the link is up and otherwise retries.
    if (!m_link.HasSocket()) {
        m_link.ReLink(stop, logName);
        return false;
    }
    if (m_link.relink.exchange(false))
        m_link.ReLink(stop, logName);
    const int len = m_uploadItem.BuildHeartFrame(m_frame, type);
    UploadPacketInfo heart;
    heart.type = type;
    return m_link.Send(m_frame, len, 100, 2000, stop,
                       [this, heart](const QByteArray &reply) { return m_uploadItem.ReplyAnswers(heart, reply); });
}

bool CUploadThreadCtrl::ReadReply()
{
    bool readable = false;
    const QByteArray bytes = m_link.ReadAll(&readable);
    if (bytes.isEmpty())
        return false;
    // SetConnected emits on each call, so the test keeps every heartbeat reply from raising a
    // signal.
    if (!m_bConnected)
        SetConnected(true);
    UploadPacketInfo heart;
    heart.replyOnly = true;
    return m_uploadItem.CheckFrame(heart, bytes.constData(), int(bytes.size()));
}

void CUploadThreadCtrl::readyReadSlot()
{
    // Nothing connects it; it reads the master's link like its own step does, on the same thread.
    if (QThread::currentThread() != this)
        return;
    bool readable = false;
    const QByteArray bytes = m_link.ReadAll(&readable);
    if (bytes.isEmpty())
        return;
    if (!m_bConnected)
        SetConnected(true);
    if (m_uploadItem.CheckCurrentReply(bytes.constData(), int(bytes.size())))
        emit eProgressValueChanged(int(m_uploadItem.GetProgress()));
}

// Bytes received since the last check decide the state shown on screen; with none, the master
// counts as disconnected even if its socket is still open.
void CUploadThreadCtrl::CheckLink()
{
    if (m_link.received > 0) {
        SetConnected(true);
    } else {
        SetConnected(false);
        if (m_link.HasSocket())
            m_link.ReLink([this] { return StopRequested(); }, QStringLiteral(" [Sub]ReLink IP:"));
    }
    m_link.received = 0;
}

void CUploadThreadCtrl::WatchStall()
{
    QElapsedTimer &clock = m_stallClock;
    const int accepted = m_uploadItem.AcceptedCount();
    // Any change in the count, or an upload that awaits nothing, restarts the measure. With a
    // limit of 20000 and the last packet seen at 5000, eStalled comes at the first step from 25000
    // on, and not again until the measure restarts.
    if (!m_uploadItem.AwaitingPhone() || accepted != m_iSeenAccepted) {
        m_iSeenAccepted = accepted;
        m_stallSince = clock.elapsed();
        m_bStallReported = false;
        return;
    }
    if (m_stallSince < 0)
        m_stallSince = clock.elapsed();
    if (!m_bStallReported && clock.elapsed() - m_stallSince >= m_iStallMs.load()) {
        m_bStallReported = true;
        qCInfo(lcUpload) << "no packet taken for" << m_iStallMs.load() << "ms";
        emit eStalled();
    }
}

void CUploadThreadCtrl::SetConnected(bool on)
{
    // exchange returns the old value, so the text is rebuilt just on a change, while the signal
    // below goes out on each call.
    if (m_bConnected.exchange(on) != on)
        UpdateStateText();
    emit ConnectStateChanged();
}

void CUploadThreadCtrl::UpdateStateText()
{
    const QString item = m_uploadItem.GetStateText();
    // With nothing to say from the item the text stays empty, so a lost link is not mentioned
    // between uploads.
    QString text;
    if (!item.isEmpty())
        text = m_bConnected ? tr("正在发送:") + item : tr("连接断开,正在连接...");
    SetStateText(text);
}

void CUploadThreadCtrl::SetStateText(const QString &text)
{
    {
        // The lock ends before the signal: a directly connected slot that calls StateText would
        // otherwise wait for a mutex its own thread holds.
        QMutexLocker lock(&m_textLock);
        if (text == m_strState)
            return;
        m_strState = text;
    }
    emit StateChanged();
}

/*
 * Runs the packet sequence of one upload: wraps JSON text in frames, checks the replies and
 * decides which packet a sender carries next. A sender's packet goes out through BuildSenderFrame;
 * its reply passes CheckSenderReply and Judge and reaches NextState, which moves the shared block
 * m_current and copies it into the sender's slot. subStates records the packet type held under a
 * sender's name, and stages such as Data and PicPiece end only once the other senders are back on
 * heartbeats. NextState, its helpers and the functions ending in Locked expect m_mutex to be held
 * already; the mutex is not recursive, so they must not call the public methods that lock it.
 */
#include "upload/UploadItem.h"

#include "acquisition/AppModel.h"
#include "core/SampleDataList.h"
#include "upload/UploadLog.h"

#include <QFile>
#include <QMutexLocker>
#include <QThread>

#include <cJSON.h>

#include <cmath>
#include <cstring>

// ---- packet ----

void UploadPacketInfo::MakeHeart()
{
    // The name is left alone, so a sender's slot keeps its owner when ResetLocked turns its packet
    // into a heartbeat.
    type = UploadType::Heart;
    replyOnly = false;
    channel = 0;
    depthIndex = 0;
    depth = 0.0f;
    piece = 1;
}

bool UploadPacketInfo::SamePacket(const UploadPacketInfo &o) const
{
    // Depth is left out on purpose: EchoMatches rewrites it from the step list, so a packet handed
    // out at -25 may come back with its real depth and still be the same packet.
    return type == o.type && replyOnly == o.replyOnly && channel == o.channel && depthIndex == o.depthIndex
           && piece == o.piece;
}

// ---- frame ----

quint8 UploadFrame::CheckSum8(const char *data, int count)
{
    // The sum wraps at 256: bytes 200 and 100 give 300, kept as 44.
    quint8 sum = 0;
    for (int i = 0; i < count; ++i)
        sum = quint8(sum + quint8(data[i]));
    return sum;
}

// Writes four bytes, lowest first, into an array the caller has already sized: 8113 (0x1FB1)
// becomes B1 1F 00 00.
static void putLe32(QByteArray &out, int offset, qint32 v)
{
    const quint32 u = quint32(v);
    for (int i = 0; i < 4; ++i)
        out[offset + i] = char((u >> (8 * i)) & 0xFF);
}

QByteArray UploadFrame::Build(int type, const QByteArray &json)
{
    const int n = int(json.size());
    if (n == 0 || n > kMaxJson)
        return QByteArray();
    // 17 is 15 bytes of head plus the two closing bytes. For the 2-byte text "{}" the frame has 19
    // bytes: text at 15 and 16, 0x16 at 17, the sum at 18.
    QByteArray f(n + 17, '\0');
    std::memcpy(f.data(), "VOK", 3);
    putLe32(f, 3, n + 17);
    putLe32(f, 7, n + 17);
    std::memcpy(f.data() + 11, "008", 3);
    f[14] = char(quint8(type));
    std::memcpy(f.data() + 15, json.constData(), size_t(n));
    f[15 + n] = char(0x16);
    // Must come last, because the sum covers every byte before it, the lengths and the 0x16
    // included.
    f[16 + n] = char(CheckSum8(f.constData(), 16 + n));
    return f;
}

bool UploadFrame::Check(const char *data, int count, int type, QByteArray *json)
{
    // The count test comes first, so the reads at bytes 3 to 6 and 14 below stay inside the data.
    if (!data || count <= 17 || std::memcmp(data, "VOK", 3) != 0)
        return false;
    // Put together unsigned, so a top byte of 0x80 or more does not shift into a sign bit; such a
    // length turns negative in the cast below and fails the lower limit.
    quint32 u = 0;
    for (int i = 0; i < 4; ++i)
        u |= quint32(quint8(data[3 + i])) << (8 * i);
    const qint32 len = qint32(u);
    if (len < 17 || len > count)
        return false;
    if (quint8(data[len - 2]) != 0x16 || quint8(data[14]) != quint8(type))
        return false;
    if (json)
        *json = QByteArray(data + 15, len - 17);
    return true;
}

// One call yields at most one frame, so a caller that has read several at once calls again until
// it gets false. After false, new bytes are to be appended to the same buffer.
bool UploadFrame::TakeFrame(QByteArray &buffer, QByteArray *frame)
{
    for (;;) {
        const qsizetype head = buffer.indexOf("VOK");
        if (head < 0) {
            // Keep what may be the start of a head split across reads.
            const qsizetype keep = buffer.endsWith("VO") ? 2 : buffer.endsWith('V') ? 1 : 0;
            buffer.remove(0, buffer.size() - keep);
            return false;
        }
        buffer.remove(0, head);
        // Seven bytes are the "VOK" plus the 4-byte length; with fewer the length cannot be read
        // yet.
        if (buffer.size() < 7)
            return false;
        quint32 u = 0;
        for (int i = 0; i < 4; ++i)
            u |= quint32(quint8(buffer[3 + i])) << (8 * i);
        // The upper limit matters as much as the lower: a damaged length in the millions would
        // otherwise keep the buffer waiting for bytes that do not come.
        if (u < 17 || u > quint32(kBufferSize)) {
            buffer.remove(0, 1);   // not a head after all: look for the next one
            continue;
        }
        if (buffer.size() < qsizetype(u))
            return false;
        if (frame)
            *frame = buffer.left(qsizetype(u));
        buffer.remove(0, qsizetype(u));
        return true;
    }
}

// ---- item ----

CUploadItem::CUploadItem(QObject *parent) : QObject(parent)
{
    // Judge emits this from whichever thread handles the reply. Queued delivery runs the slot in
    // this object's thread, the one that may write gCtrlInfo.
    connect(this, &CUploadItem::positionReported, this, &CUploadItem::onPositionReported,
            Qt::QueuedConnection);
}

CUploadItem::~CUploadItem() = default;

void CUploadItem::CopyCtrlInfo(const CCtrlInfo &info)
{
    QMutexLocker lock(&m_mutex);
    m_ctrlInfo = info;
}

void CUploadItem::SetCtrlInfo(const CCtrlInfo &info)
{
    // Read before the lock is taken, so the application model is not touched while m_mutex is
    // held.
    const int winchSpeed = CAppModel::Instance()->m_ctrlParam.nWindSpeed1;
    QMutexLocker lock(&m_mutex);
    ResetLocked();
    m_ctrlInfo = info;
    m_iWinchSpeed = winchSpeed;
    // Must follow ResetLocked, which sets the block to Heart. Nothing is sent from here: the next
    // accepted heartbeat reply makes NextState hand the parameter packet out.
    m_current.type = UploadType::Para;
}

void CUploadItem::Reset()
{
    QMutexLocker lock(&m_mutex);
    ResetLocked();
}

// The caller holds m_mutex. Sender slots and the keys of subStates survive, only their contents go
// back to Heart; the record copy and the count of accepted replies stay as they are.
void CUploadItem::ResetLocked()
{
    m_fProgress = 0.0f;
    m_bFinished = false;
    m_current.MakeHeart();
    m_iTotalDepth = kOpenTotal;
    m_PicList.clear();
    for (UploadPacketInfo &p : m_senders)
        p.MakeHeart();
    for (auto it = subStates.begin(); it != subStates.end(); ++it)
        it.value() = UploadType::Heart;
    ResetPicLocked();
}

// Clears only the picture being sent; the queue m_PicList is untouched, so LoadNextPic can call
// this between two pictures.
void CUploadItem::ResetPicLocked()
{
    m_strPicName.clear();
    m_iPicSize = 0;
    m_current.piece = 1;
    m_iPieceSize = UploadFrame::kPieceSize;
    m_picData.clear();
}

void CUploadItem::AddPic(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    if (!m_PicList.contains(path))
        m_PicList.append(path);
}

CCtrlInfo CUploadItem::CtrlInfo() const
{
    QMutexLocker lock(&m_mutex);
    return m_ctrlInfo;
}

QStringList CUploadItem::PicList() const
{
    QMutexLocker lock(&m_mutex);
    return m_PicList;
}

UploadPacketInfo CUploadItem::CurrentPacket() const
{
    QMutexLocker lock(&m_mutex);
    return m_current;
}

void CUploadItem::SetCurrentPacket(const UploadPacketInfo &p)
{
    QMutexLocker lock(&m_mutex);
    m_current = p;
    m_current.name.clear();
}

int CUploadItem::SubState(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    // -1 is no packet type, so an unknown name can be told from a sender on heartbeats.
    return subStates.value(name, -1);
}

// The returned slot is the index in m_senders. Slots are not removed, so it stays valid for the
// life of the item.
int CUploadItem::AddSender(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    UploadPacketInfo p;
    p.name = name;
    m_senders.push_back(p);
    if (!name.isEmpty())
        subStates[name] = UploadType::Heart;
    return int(m_senders.size()) - 1;
}

void CUploadItem::SetSenderName(int slot, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    UploadPacketInfo &p = m_senders.at(size_t(slot));
    // The old name's state has to go: left behind on a type other than Heart, it would make
    // AllOthersIdle wait for a sender that no longer exists.
    if (!p.name.isEmpty())
        subStates.remove(p.name);
    p.name = name;
    if (!name.isEmpty())
        subStates[name] = UploadType::Heart;
}

UploadPacketInfo CUploadItem::SenderPacket(int slot) const
{
    QMutexLocker lock(&m_mutex);
    return m_senders.at(size_t(slot));
}

void CUploadItem::ResetSenderPacket(int slot)
{
    QMutexLocker lock(&m_mutex);
    m_senders.at(size_t(slot)).MakeHeart();
}

// 101 stands for finished. Types without a case here, such as Result and PicInfo, return the last
// value worked out, so the display does not fall back between stages.
float CUploadItem::GetProgress()
{
    QMutexLocker lock(&m_mutex);
    if (m_bFinished)
        return 101.0f;
    switch (m_current.type) {
    case UploadType::Para:
        m_fProgress = 0.0f;
        break;
    case UploadType::Data: {
        // Step 5 of 20 gives 22.5. While the total is still kOpenTotal the quotient stays close to
        // 0.
        const int total = m_iTotalDepth;
        // The block runs past the last step while the others finish theirs: 90 at most.
        m_fProgress = total == 0 ? 90.0f : 90.0f * float(qMin(m_current.depthIndex, total)) / float(total);
        break;
    }
    case UploadType::End:
        m_fProgress = 99.0f;
        break;
    case UploadType::PicPiece: {
        // For a picture of 16384 bytes, piece 2 gives 4 * 1 * 4096 / 16384 = 1. The picture being
        // sent has already left the queue, so an empty queue means it is the last one: 96 then, 91
        // with more waiting.
        const float part = m_iPicSize <= 0 ? 1.0f
                                           : 4.0f * float(m_current.piece - 1) * float(m_iPieceSize) / float(m_iPicSize);
        m_fProgress = part + (m_PicList.isEmpty() ? 95.0f : 90.0f);
        break;
    }
    default:
        break;
    }
    return m_fProgress;
}

QString CUploadItem::GetStateText()
{
    QMutexLocker lock(&m_mutex);
    switch (m_current.type) {
    case UploadType::Para:
        return tr("参数信息");
    case UploadType::Data:
        // A block just started has depth 0 and an open step has -25; both show the waiting text.
        if (m_current.depth > 0.0f)
            return tr("通道:") + QString::number(m_current.channel + 1) + tr(" 深度:")
                   + QString::number(double(m_current.depth), 'g', 6);
        return tr("等待数据采集...");
    case UploadType::Result:
        return tr("分析结果");
    case UploadType::PicInfo:
        return tr("图片信息");
    case UploadType::PicPiece:
        return tr("图片-序号:") + QString::number(m_current.piece);
    case UploadType::PicEnd:
        return tr("图片结束信息");
    case UploadType::End:
        return tr("结束信息");
    default:
        return QString();
    }
}

int CUploadItem::OversizedWave(const CCtrlInfo &info)
{
    QMutexLocker lock(&m_mutex);
    // BuildJsonLocked takes no record, so the given one is swapped in for the trial and the own
    // one put back before the mutex is released; other threads that lock do not see the swap.
    const CCtrlInfo own = m_ctrlInfo;
    m_ctrlInfo = info;
    int oversized = 0;
    for (int c = 0; c < 4 && oversized == 0; ++c) {
        if (!info.ctrlProInfo[c].bUse)
            continue;
        UploadPacketInfo first;
        first.type = UploadType::Data;
        first.channel = c;
        if (BuildJsonLocked(first).size() > UploadFrame::kMaxJson) {
            SampleListsLocker lists;
            // At least 1, because 0 is the answer for "each fits".
            oversized = gSampleData[c] ? qMax(1, gSampleData[c]->GetSampleLen()) : 1;
        }
    }
    m_ctrlInfo = own;
    return oversized;
}

bool CUploadItem::AwaitingPhone() const
{
    QMutexLocker lock(&m_mutex);
    return !m_bFinished && m_current.type != UploadType::Heart && m_iTotalDepth.load() != kOpenTotal;
}

// ---- frames ----

int CUploadItem::BuildFrame(const UploadPacketInfo &packet, char *out)
{
    QMutexLocker lock(&m_mutex);
    return BuildFrameLocked(packet, out);
}

// Returns 0 and writes nothing when the text is empty or too long; only the second is logged. The
// longest frame is 8096 + 17 = 8113 bytes, which fits the 10240 asked of the caller.
int CUploadItem::BuildFrameLocked(const UploadPacketInfo &packet, char *out)
{
    const QByteArray json = BuildJsonLocked(packet);
    if (json.size() > UploadFrame::kMaxJson)
        qCWarning(lcUpload) << "packet of type" << packet.type << "too long:" << json.size();
    const QByteArray frame = UploadFrame::Build(packet.type, json);
    if (frame.isEmpty() || !out)
        return 0;
    std::memcpy(out, frame.constData(), size_t(frame.size()));
    return int(frame.size());
}

int CUploadItem::BuildHeartFrame(char *out, int type)
{
    UploadPacketInfo p;
    p.type = type;
    return BuildFrame(p, out);
}

QString CUploadItem::BuildJson(const UploadPacketInfo &packet)
{
    QMutexLocker lock(&m_mutex);
    return QString::fromUtf8(BuildJsonLocked(packet));
}

int CUploadItem::BuildSenderFrame(int slot, char *out, UploadPacketInfo *sent)
{
    QMutexLocker lock(&m_mutex);
    // Copied and framed under one lock, so *sent is exactly the packet in the frame. The caller
    // hands it back to CheckSenderReply, which notices if the slot has changed since.
    const UploadPacketInfo p = m_senders.at(size_t(slot));
    if (sent)
        *sent = p;
    return BuildFrameLocked(p, out);
}

// ---- replies ----

bool CUploadItem::CheckFrame(UploadPacketInfo &packet, const char *data, int count)
{
    QByteArray json;
    if (!UploadFrame::Check(data, count, packet.type, &json))
        return false;
    // Slot -1 means no registered sender: Judge then advances the caller's packet directly.
    return Judge(packet, json, -1);
}

bool CUploadItem::CheckCurrentReply(const char *data, int count)
{
    // The packet is a copy and is dropped afterwards, but an accepted reply still moves m_current
    // through NextState.
    UploadPacketInfo p = CurrentPacket();
    return CheckFrame(p, data, count);
}

bool CUploadItem::ParseJson(UploadPacketInfo &packet, const QString &json)
{
    return Judge(packet, json.toUtf8(), -1);
}

bool CUploadItem::ParseReplyText(const QString &json)
{
    // A fresh packet is a heartbeat, so the text is judged without an echo to compare; a position
    // in it is taken and NextState runs.
    UploadPacketInfo p;
    return ParseJson(p, json);
}

bool CUploadItem::CheckSenderReply(int slot, const UploadPacketInfo &sent, const char *data, int count)
{
    UploadPacketInfo p = sent;
    QByteArray json;
    if (!UploadFrame::Check(data, count, p.type, &json))
        return false;
    return Judge(p, json, slot);
}

// When the key is missing or no number, *out keeps what the caller put there; EchoMatches relies
// on this for its default depth.
static bool readNumber(const cJSON *root, const char *key, double *out)
{
    const cJSON *item = cJSON_GetObjectItemCaseSensitive(root, key);
    if (!cJSON_IsNumber(item))
        return false;
    *out = item->valuedouble;
    return true;
}

static int readInt(const cJSON *root, const char *key, int missing)
{
    double v = 0.0;
    // Checked before the cast, since converting a double outside the int range is undefined. A
    // fraction is cut off: 3.9 gives 3.
    if (!readNumber(root, key, &v) || !std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0)
        return missing;
    return int(v);
}

// Cuts to whole centimetres after a small nudge upwards. As a float 0.29 lies just below 0.29 and
// would be cut to 28; with 0.0001 added it gives 29.
static int centimetres(float depth) { return int((0.0001 + double(depth)) * 100.0); }

bool CUploadItem::EchoMatches(UploadPacketInfo &packet, const cJSON *root, bool log) const
{
    switch (packet.type) {
    case UploadType::PicPiece: {
        const int got = readInt(root, "数据序号", -1);
        if (got != packet.piece) {
            if (log) {
                qCInfo(lcUpload) << "    ParseJson false Send:" << packet.piece;
                qCInfo(lcUpload) << "    ParseJson false Recv:" << got;
            }
            return false;
        }
        return true;
    }
    case UploadType::Data: {
        const int gotChannel = readInt(root, "通道号", -1);
        double gotDepth = -1.0;
        readNumber(root, "深度", &gotDepth);
        // The packet may have been handed out while its step was open, so the depth is read again
        // from the list. If the step cannot be read, the packet's own depth is compared.
        float sentDepth = packet.depth;
        if (StepDepth(packet.channel, packet.depthIndex, &sentDepth))
            packet.depth = sentDepth;
        // Below 1e7 m the centimetre value stays under 1e9 and so fits an int.
        const bool depthOk = std::isfinite(gotDepth) && std::fabs(gotDepth) < 1e7
                             && centimetres(float(gotDepth)) == centimetres(sentDepth);
        if (gotChannel != packet.channel || !depthOk) {
            if (log) {
                qCInfo(lcUpload).noquote() << "    ParseJson false Send:" << packet.channel << "-" << sentDepth;
                qCInfo(lcUpload).noquote() << "    ParseJson false Recv:" << gotChannel << "-" << gotDepth;
            }
            return false;
        }
        return true;
    }
    default:
        return true;
    }
}

bool CUploadItem::ReplyAnswers(const UploadPacketInfo &sent, const QByteArray &frame) const
{
    QByteArray json;
    if (!UploadFrame::Check(frame.constData(), int(frame.size()), sent.type, &json))
        return false;
    if (sent.type != UploadType::Data && sent.type != UploadType::PicPiece)
        return true;
    cJSON *root = cJSON_ParseWithLengthOpts(json.constData(), size_t(json.size()), nullptr, false);
    if (!root)
        return true;   // its own type: judged (and refused) as the answer
    // Works on a copy and without logging, so asking changes neither the packet nor the sequence.
    UploadPacketInfo p = sent;
    const bool echoes = EchoMatches(p, root, false);
    cJSON_Delete(root);
    return echoes;
}

// Refusals come before changes: text that does not parse, lacks a known token or echoes another
// packet returns before the position or the sequence is touched. The caller must not hold m_mutex,
// which is taken here twice.
bool CUploadItem::Judge(UploadPacketInfo &packet, const QByteArray &json, int slot)
{
    const char *end = nullptr;
    cJSON *root = cJSON_ParseWithLengthOpts(json.constData(), size_t(json.size()), &end, false);
    if (!root) {
        const qsizetype at = end ? qsizetype(end - json.constData()) : 0;
        qCInfo(lcUpload).noquote() << QStringLiteral("ParseNew Error before: [%1]")
                                          .arg(QString::fromUtf8(json.mid(at, 64)));
        return false;
    }
    // Frees the parsed tree on every return below.
    struct Release {
        cJSON *r;
        ~Release() { cJSON_Delete(r); }
    } release{root};

    if (json.indexOf("VOKsok") <= 0 && json.indexOf("VOKe09") <= 0)
        return false;

    if (!EchoMatches(packet, root, true))
        return false;
    if (packet.type == UploadType::Heart) {
        // Only a real position is taken; the live record is written by its own thread.
        double lon = 0.0, lat = 0.0;
        // Longitude and latitude are judged separately; if only one is usable, the other keeps its
        // value in the record copy and is reported along with it.
        const bool hasLon = readNumber(root, "经度", &lon) && std::isfinite(lon) && std::fabs(lon) <= 180.0;
        const bool hasLat = readNumber(root, "纬度", &lat) && std::isfinite(lat) && std::fabs(lat) <= 90.0;
        if (hasLon || hasLat) {
            double l1 = 0.0, l2 = 0.0;
            {
                // The inner scope releases the mutex before the signal and before the tryLock
                // below, which could not succeed while this thread still held it.
                QMutexLocker lock(&m_mutex);
                if (hasLon)
                    m_ctrlInfo.m_fLongitude = float(lon);
                if (hasLat)
                    m_ctrlInfo.m_fLatitude = float(lat);
                l1 = double(m_ctrlInfo.m_fLongitude);
                l2 = double(m_ctrlInfo.m_fLatitude);
            }
            emit positionReported(l1, l2);
        }
    }

    if (packet.replyOnly)
        return true;

    // On a timeout the sequence has not moved, though a heartbeat's position may already have been
    // stored.
    if (!m_mutex.tryLock(200)) {
        qCInfo(lcUpload).noquote() << QStringLiteral("\"%1\" tryLock timeout").arg(packet.name);
        return false;
    }
    bool accepted = true;
    if (slot >= 0) {
        // The sender's packet may have been reset (a new upload) while the reply was under way.
        UploadPacketInfo &live = m_senders.at(size_t(slot));
        if (!live.SamePacket(packet)) {
            accepted = false;
        } else {
            live.depth = packet.depth;
            // Runs before subStates is updated, so NextState still sees this sender under the type
            // just answered. With the two lines swapped, the tests on allIdle would judge the
            // wrong state.
            NextState(live);
            subStates[live.name] = live.type;
            packet = live;
            ++m_iAccepted;
        }
    } else {
        NextState(packet);
        if (!packet.name.isEmpty())
            subStates[packet.name] = packet.type;
    }
    m_mutex.unlock();
    return accepted;
}

void CUploadItem::onPositionReported(double longitude, double latitude)
{
    // Smaller moves are ignored: 0.001 degree is roughly 110 m of latitude, so a change of 0.0005
    // neither updates the live record nor raises the signal.
    if (std::fabs(double(gCtrlInfo.m_fLongitude) - longitude) > 0.001
        || std::fabs(double(gCtrlInfo.m_fLatitude) - latitude) > 0.001) {
        gCtrlInfo.m_fLongitude = float(longitude);
        gCtrlInfo.m_fLatitude = float(latitude);
        emit GPSInfoChanged();
    }
}

bool CUploadItem::StepDepth(int channel, int index, float *depth) const
{
    SampleListsLocker lock(100);
    // The node belongs to the list, so its depth is copied while the lock is held. Without the
    // lock or the step, *depth stays unchanged.
    const SampleNode *node = lock.isLocked() ? UploadJson::StepToSend(channel, index) : nullptr;
    if (!node)
        return false;
    *depth = node->Depth;
    return true;
}

// ---- sequence ----

bool CUploadItem::AllOthersIdle(const QString &name) const
{
    // Takes no lock itself; the caller must hold m_mutex, as NextState does.
    for (auto it = subStates.cbegin(); it != subStates.cend(); ++it) {
        if (!name.isEmpty() && it.key() == name)
            continue;
        if (it.value() != UploadType::Heart)
            return false;
    }
    return true;
}

// Copies everything but the name, so the packet keeps its owner.
void CUploadItem::HandOut(UploadPacketInfo &packet) const
{
    packet.replyOnly = m_current.replyOnly;
    packet.channel = m_current.channel;
    packet.depthIndex = m_current.depthIndex;
    packet.depth = m_current.depth;
    packet.piece = m_current.piece;
    packet.type = m_current.type;
}

bool CUploadItem::ChannelUsed(int channel, int depthIndex) const
{
    if (channel < 0 || channel > 3 || !m_ctrlInfo.ctrlProInfo[channel].bUse)
        return false;
    // While the test is still running, a used section counts even if its list does not hold the
    // step yet; the packet then waits for the step.
    if (m_iTotalDepth.load() == kOpenTotal)
        return true;
    // With the count fixed, a section that holds fewer steps is done with them.
    SampleListsLocker lock(100);
    // If the lists are busy the step counts as present, so a short wait does not drop it from the
    // upload. With 20 steps in the list, index 19 is present and 20 is not.
    if (!lock.isLocked())
        return true;
    const CSampleDataList *list = gSampleData[channel];
    return list && depthIndex < list->SampleTotal;
}

// Pass -1 to start from the first section. With sections 0 and 2 in use, after 0 comes 2, and
// after 2 comes -1.
int CUploadItem::NextChannel(int after, int depthIndex) const
{
    for (int c = after + 1; c <= 3; ++c)
        if (ChannelUsed(c, depthIndex))
            return c;
    return -1;
}

// Called for each accepted reply that may move the sequence: m_current is the packet handed out
// last, and the answering packet is overwritten with the next one or turned into a heartbeat.
void CUploadItem::NextState(UploadPacketInfo &packet)
{
    if (m_bFinished) {
        m_current.MakeHeart();
        HandOut(packet);
        return;
    }
    auto startBlock = [this](int type) {
        m_current.MakeHeart();
        m_current.type = type;
    };
    // Gives the sender a heartbeat but leaves the block's type, so the stage stays open until the
    // others have their replies.
    auto idle = [this, &packet] {
        HandOut(packet);
        packet.type = UploadType::Heart;
    };
    // allIdle also counts the sender that just answered, under the type it held; othersIdle leaves
    // it out.
    const bool allIdle = AllOthersIdle(QString());
    const bool othersIdle = AllOthersIdle(packet.name);
    // Has a side effect: each call takes a picture off the queue, so it is called once per change
    // of stage.
    auto afterPictures = [this] { return LoadNextPic() ? UploadType::PicInfo : UploadType::End; };

    switch (m_current.type) {
    case UploadType::Para:
        // Nobody holds the parameter packet, so the sender that answered gets it. Heartbeat
        // replies arriving while it is out change nothing; only its own reply opens the data
        // block.
        if (allIdle) {
            HandOut(packet);
        } else if (packet.type == UploadType::Para) {
            startBlock(UploadType::Data);
            const int first = NextChannel(-1, 0);
            if (first >= 0) {
                m_current.channel = first;
            } else {
                // No section to send: straight on to the result.
                m_current.type = UploadType::Result;
            }
            HandOut(packet);
        }
        return;
    case UploadType::Data: {
        // Goes through the sections of one step, then to the next step: with 0 and 2 in use the
        // order is step 0 section 0, step 0 section 2, step 1 section 0.
        int c = NextChannel(m_current.channel, m_current.depthIndex);
        if (c >= 0) {
            m_current.channel = c;
        } else {
            m_current.depth = -25.0f;
            ++m_current.depthIndex;
            const int total = m_iTotalDepth.load();
            // Skips step indexes that no section holds. The test against kOpenTotal keeps this
            // from counting towards 999999999 when no section is in use.
            while ((c = NextChannel(-1, m_current.depthIndex)) < 0 && m_current.depthIndex < total
                   && total != kOpenTotal)
                ++m_current.depthIndex;
            m_current.channel = c >= 0 ? c : 0;
        }
        // With a total of 20, index 19 is the last one handed out. After it, senders fall idle one
        // by one and the last to be answered carries the result.
        if (c >= 0 && m_iTotalDepth.load() > m_current.depthIndex) {
            HandOut(packet);
        } else if (othersIdle) {
            m_current.type = UploadType::Result;
            HandOut(packet);
        } else {
            idle();
        }
        return;
    }
    case UploadType::Result:
        if (allIdle) {
            HandOut(packet);
        } else if (packet.type == UploadType::Result) {
            m_current.type = afterPictures();
            HandOut(packet);
        }
        return;
    case UploadType::PicInfo:
        if (packet.type == UploadType::PicInfo) {
            startBlock(UploadType::PicPiece);
            HandOut(packet);
        } else {
            packet.type = UploadType::Heart;
        }
        return;
    case UploadType::PicPiece:
        // Multiplied in 64 bits so a large picture cannot overflow. For 10000 bytes, pieces 1 and
        // 2 end at 4096 and 8192 and another follows; piece 3 reaches 12288 and is the last.
        if (qint64(m_current.piece) * m_iPieceSize < m_iPicSize) {
            ++m_current.piece;
            HandOut(packet);
        } else if (othersIdle) {
            m_current.type = UploadType::PicEnd;
            HandOut(packet);
        } else {
            idle();
        }
        return;
    case UploadType::PicEnd:
        // The reply to the end packet itself finds its sender still listed as PicEnd, so that
        // sender drops to a heartbeat. A later heartbeat reply, with all idle, moves on to the
        // next picture or the end.
        if (!allIdle) {
            packet.type = UploadType::Heart;
            return;
        }
        m_current.type = afterPictures();
        HandOut(packet);
        return;
    case UploadType::End:
        if (!othersIdle) {
            packet.type = UploadType::Heart;
        } else if (packet.type != UploadType::End) {
            HandOut(packet);
        } else {
            // ResetLocked clears m_bFinished, so the flag has to be set after it. The block is
            // Heart by then, and that is what the sender gets.
            ResetLocked();
            m_bFinished = true;
            HandOut(packet);
        }
        return;
    default:
        HandOut(packet);
        return;
    }
}

// Each path tried leaves the queue, whether it loads or not, so the loop ends with a picture or an
// empty queue. The whole file is held in m_picData.
bool CUploadItem::LoadNextPic()
{
    ResetPicLocked();
    for (;;) {
        qCInfo(lcUpload) << "m_PicList:" << m_PicList.size();
        if (m_PicList.isEmpty())
            return false;
        m_picData.clear();
        QFile f(m_PicList.first());
        if (!f.open(QIODevice::ReadOnly)) {
            qCInfo(lcUpload).noquote() << "LoadNextPic:" << QStringLiteral("failed \"%1\"").arg(m_PicList.first());
            m_PicList.removeFirst();
            continue;
        }
        m_picData = f.readAll();
        m_iPicSize = int(m_picData.size());
        qCInfo(lcUpload) << "pic len:" << m_iPicSize;
        const QString path = m_PicList.takeFirst();
        if (m_iPicSize >= 1) {
            // Without a '/' lastIndexOf gives -1, and mid(0) keeps the whole path as the name.
            m_strPicName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
            return true;
        }
        // An empty picture is skipped, so that it holds up none of those behind it.
    }
}

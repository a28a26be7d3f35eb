#pragma once
// The upload of one test to the paired phone: a private copy of the test's record, the pictures
// still to send and the packet sequence that hands each of the six senders its next packet.
//
// Frame, both directions (little-endian): "VOK", length L twice (32-bit), "008", type byte, the
// UTF-8 JSON text, 0x16, 8-bit sum of everything before it. L = JSON bytes + 17.
//
// Locking: one mutex guards the sequence block, the senders' packets and states, the record copy,
// the pictures and the totals. Building a frame holds it (then the sample lists' lock, never the
// other way round), so a frame never mixes two tests. A reply takes it for at most 200 ms; a reply
// that misses it is dropped and its packet goes out again.
#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

#include "core/CtrlInfo.h"

// Packet types (the frame's type byte).
namespace UploadType {
enum : int { Heart = 10, Para = 11, Data = 12, End = 14, Result = 15, PicInfo = 107, PicPiece = 108, PicEnd = 110 };
}

// One packet: who holds it and what it carries.
struct UploadPacketInfo {
    QString name;          // owner ("SubT-1".."SubT-6"); empty for the master and the sequence block
    int type = UploadType::Heart;
    bool replyOnly = false;   // an accepted reply only updates the position, never the sequence
    int channel = 0;          // section of a data packet: 0 X, 1 X', 2 Y, 3 Y'
    int depthIndex = 0;       // step index in the section's list
    float depth = 0.0f;       // m; -25 while the step is still open
    int piece = 1;            // picture piece, from 1

    void MakeHeart();
    // Same packet of the sequence (the owner name aside).
    bool SamePacket(const UploadPacketInfo &o) const;
};

namespace UploadFrame {
constexpr int kBufferSize = 10240;
constexpr int kMaxJson = 8096;
constexpr int kPieceSize = 4096;
// Frames a JSON text; empty when the text is empty or too long for one frame.
QByteArray Build(int type, const QByteArray &json);
// The frame checks of a reply: more than 17 bytes, "VOK", 17 <= L <= count, 0x16 at L - 2 and
// the expected type at 14. The JSON text of the first frame goes to *json.
bool Check(const char *data, int count, int type, QByteArray *json);
quint8 CheckSum8(const char *data, int count);
// Takes the first whole frame off the front of bytes read from a link: bytes before a "VOK" and a
// head whose length cannot be a frame go; an unfinished frame stays for the bytes still to come.
bool TakeFrame(QByteArray &buffer, QByteArray *frame);
} // namespace UploadFrame

struct SampleNode;
struct cJSON;

namespace UploadJson {
// The step that may be sent: acquired (below gUploadDepthCount) and in the section's list. The
// caller holds the sample lists' lock.
const SampleNode *StepToSend(int channel, int index);
// Amplitude in dB of a step (the sample after the first arrival against the gain); 0 without a
// wave, and for a first arrival whose next sample lies outside the wave.
double Amplitude(const quint16 *wave, int waveLen, int arrivalIndex, float gain);
// "X" 0, "X'" 1, "Y" 2, "Y'" 3, "Z" 4, empty 5, anything else 0.
int ChannelNumber(const QString &name);
// Standard Base64 with padding, no line breaks.
QByteArray Base64(const QByteArray &bytes);
// The steps of the test to upload: the longest list among the sections the record uses (X to Y');
// a section left out of the test may hold nothing. Takes the sample lists' lock.
int StepsInUse(const CCtrlInfo &record);
} // namespace UploadJson

class CUploadItem : public QObject
{
    Q_OBJECT
public:
    explicit CUploadItem(QObject *parent = nullptr);
    ~CUploadItem() override;

    // ---- callers in the GUI thread ----
    // Reset, copy the record (and the winch speed the parameter packet names), start at the
    // parameter packet.
    void SetCtrlInfo(const CCtrlInfo &info);
    // Only the record copy, the packet sequence left as it is (the settings dialog's link check).
    void CopyCtrlInfo(const CCtrlInfo &info);
    // Back to nothing to upload. Every sender goes back to heartbeats and the queued pictures go, so
    // nothing of an abandoned upload reaches the next one.
    void Reset();
    // Queues a picture unless it is queued already.
    void AddPic(const QString &path);

    // Read and written directly by the callers after queuing the pictures.
    std::atomic<bool> m_bFinished{false};
    std::atomic<int> m_iTotalDepth{kOpenTotal};
    static constexpr int kOpenTotal = 999999999;

    float GetProgress();
    QString GetStateText();
    // The samples per wave of a section in use whose data packet would not fit in one frame, or 0
    // when each fits. The record is the one about to be uploaded (the item's own stays as it is);
    // gUploadDepthCount must cover the first step.
    int OversizedWave(const CCtrlInfo &info);
    // Replies accepted so far (any thread); a count that stands still while packets are out tells
    // the master the phone has stopped taking them.
    int AcceptedCount() const { return m_iAccepted.load(); }
    // An upload with its step count fixed is under way: everything it needs to send is there.
    bool AwaitingPhone() const;
    // A copy of the record being uploaded.
    CCtrlInfo CtrlInfo() const;
    QStringList PicList() const;
    // The sequence block (a copy).
    UploadPacketInfo CurrentPacket() const;
    void SetCurrentPacket(const UploadPacketInfo &p);   // tests: place the sequence anywhere
    int SubState(const QString &name) const;

    // ---- framing and replies ----
    // Frame length written into out (at least UploadFrame::kBufferSize bytes); 0 = nothing to send.
    int BuildFrame(const UploadPacketInfo &packet, char *out);
    int BuildHeartFrame(char *out, int type);
    QString BuildJson(const UploadPacketInfo &packet);
    // Checks a reply frame for the packet and judges it; on acceptance the packet is advanced.
    bool CheckFrame(UploadPacketInfo &packet, const char *data, int count);
    bool CheckCurrentReply(const char *data, int count);
    bool ParseJson(UploadPacketInfo &packet, const QString &json);
    bool ParseReplyText(const QString &json);
    static quint8 CheckSum8(const char *data, int count) { return UploadFrame::CheckSum8(data, count); }

    // ---- the six senders ----
    // Registers a sender: its packet lives here so that a new upload can reset it under the lock.
    int AddSender(const QString &name);
    void SetSenderName(int slot, const QString &name);
    UploadPacketInfo SenderPacket(int slot) const;
    void ResetSenderPacket(int slot);
    // Frames the sender's packet under the lock; *sent gets the packet framed.
    int BuildSenderFrame(int slot, char *out, UploadPacketInfo *sent);
    // A reply to *sent: advances the sender's packet only while it still is *sent.
    bool CheckSenderReply(int slot, const UploadPacketInfo &sent, const char *data, int count);
    // Whether a whole reply frame answers the packet sent: its type, and for a data packet the
    // section and depth, for a picture piece the piece number, that the phone echoes. A reply left
    // over from an earlier exchange on the link answers another packet.
    bool ReplyAnswers(const UploadPacketInfo &sent, const QByteArray &frame) const;

    // Whether the others are idle (every sender on heartbeats but `name`; all when it is empty).
    bool AllOthersIdle(const QString &name) const;

signals:
    // The phone reported a position that differs from the live record's (already copied there).
    void GPSInfoChanged();
    // From a sender thread to this object's thread.
    void positionReported(double longitude, double latitude);

private slots:
    void onPositionReported(double longitude, double latitude);

private:
    bool Judge(UploadPacketInfo &packet, const QByteArray &json, int slot);
    // The echo of the packet in a parsed reply; a data packet's depth is taken from its step.
    bool EchoMatches(UploadPacketInfo &packet, const cJSON *root, bool log) const;
    void ResetLocked();
    void ResetPicLocked();
    bool LoadNextPic();
    void NextState(UploadPacketInfo &packet);
    void HandOut(UploadPacketInfo &packet) const;
    bool ChannelUsed(int channel, int depthIndex) const;
    int NextChannel(int after, int depthIndex) const;
    int BuildFrameLocked(const UploadPacketInfo &packet, char *out);
    QByteArray BuildJsonLocked(const UploadPacketInfo &packet);
    // Depth of the step in the lists, when the step exists and may be sent.
    bool StepDepth(int channel, int index, float *depth) const;

    CCtrlInfo m_ctrlInfo;
    int m_iWinchSpeed = 0;
    float m_fProgress = 0.0f;
    mutable QMutex m_mutex;
    UploadPacketInfo m_current;
    QMap<QString, int> subStates;
    std::vector<UploadPacketInfo> m_senders;
    QStringList m_PicList;
    QString m_strPicName;
    int m_iPicSize = 0;
    int m_iPieceSize = UploadFrame::kPieceSize;
    QByteArray m_picData;
    std::atomic<int> m_iAccepted{0};
};

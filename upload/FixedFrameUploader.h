#pragma once
// The fixed-frame uploader: sends a test (the open-file upload) or the upload cache's files (the
// cache upload) to the upload platform through the field data terminal, one packet and one reply at
// a time, through the terminal link's owner of the TCP transport (TerminalLink.h), which also serves
// the terminal link's commands one exchange after another. The main window builds one and connects
// its signals. Only StartUpload starts its thread.
//
// The thread works on its own copy of the live record, taken when the upload starts; what it changes
// in it (the terminal address of a re-link, the hole name the platform asked for) goes back to the
// GUI thread through queued signals. The test under way (its last name, depth and step) is read
// from the live record under the acquisition lock.
//
// Its life is one state word (FixedUploadState.h), changed only through Next by the loop and by the
// callers' Pause, Continue and Finish. Waits inside the loop are taken in short naps that end early
// once the upload is told to finish, so the registered stop is bounded.
#include "core/CtrlInfo.h"
#include "upload/FixedUploadState.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class CSampleDataList;

// What the uploader needs of the layers above it, set by the application at start-up.
struct FixedUploadHooks {
    // Address and port the uploader links to again after a lost answer (the paired phone's);
    // unset: the terminal address already in the record is linked again.
    std::function<QString()> relinkHost;
    std::function<int()> relinkPort;
    // The main window reports a test under way (the cache loop then paces itself by the run state).
    std::function<bool()> testUnderWay;
    // The acquisition's pending leak-point decision has been taken (or none is pending).
    std::function<bool()> leakDecided;
};
void SetFixedUploadHooks(const FixedUploadHooks &hooks);

class UploadThread : public QThread
{
    Q_OBJECT
public:
    explicit UploadThread(QObject *parent = nullptr);
    // Asks a running loop to finish and waits for it (bounded); the registry stops it at quit too.
    ~UploadThread() override;

    bool StartUpload();
    void Pause();
    void Continue();
    bool IsRunning() const { return FixedUpload::IsRunning(m_state.load()); }
    bool IsPaused() const { return FixedUpload::IsPaused(m_state.load()); }
    bool IsFinished() const { return FixedUpload::IsFinished(m_state.load()); }
    // Whether the open-file loop sends the closing packets itself at the last depth step (a setting
    // of the upload, not a state of its loop).
    void SetFinishAtEnd(bool atEnd) { m_bFinishAtEnd = atEnd; }
    int NextNode() const { return m_nNextNode.load(); }

    void SendMsg(const QString &str, int iSendTo = 1, int iSource = 1, bool bEnableCancel = false);
    void SendMsgNumber(double number, const QString &str, int iSendTo = 1, int iSource = 1,
                       bool bEnableCancel = false);

    // ---- senders: true when every packet was acknowledged ----
    bool SendMyHead(CCtrlInfo &info, CSampleDataList *const lists[5]);
    bool SendDataTable(CCtrlInfo &info, CSampleDataList *const lists[5], int node);
    bool SendWaveData(CCtrlInfo &info, CSampleDataList *const lists[5], int node);
    bool SendCriterionDefect(CCtrlInfo &info, CSampleDataList *const lists[5]);
    bool SendSegImage(CCtrlInfo &info, CSampleDataList *const lists[5]);
    bool SendEndData(CCtrlInfo &info, CSampleDataList *const lists[5]);
    bool SendAllWaveData(CCtrlInfo &info, CSampleDataList *const lists[5]);
    bool SendAllDataTable(CCtrlInfo &info, CSampleDataList *const lists[5]);
    bool SendProgressInfo(const QString &text);
    // The terminal's text frame (command 0x53) carrying the text.
    static QByteArray PackProgressText(const QString &text);

    // Shown by the file manager's progress while the main window hands a file over.
    int m_iProgress = 0;
    // The wait after each look into the cache folder, ms.
    int m_iCacheListWaitMs = 4000;

public slots:
    void Finish(bool bSendEndPack = false);

signals:
    void SendMsgToDlgMain(QString str, int iSendTo = 1, int iSource = 1, bool bEnableCancel = false);
    void SetProgressState(int type);
    void SetDoubleProgressInitSub(int value, QString str = QString());
    void SetDoubleProgressValueMain(int value, QString strMain = QString(), QString str = QString());
    void SetDoubleProgressValueSub(int value, QString strSub = QString(), QString str = QString());
    // The thread's copy of the record changed: the terminal address it linked to again, the hole
    // name the platform asked for. Stored into the live record in this object's own thread.
    void TermAddressChanged(QString ip, int port);
    void HoleRenamed(QString name);

protected:
    void run() override;

private:
    struct Texts {
        QString success, resend, termination;
    };
    // Prepares the transport of the send type; false (after the message) when there is none.
    bool PrepareTransport(bool traceSerialFailure);
    // One send of the packet: 1 an answer in reply, 0 no answer, -1 no transport for the send type.
    int Transfer(const QByteArray &packet, QByteArray &reply);
    // Links the transport again to the re-link address.
    void Relink();
    // The exchange with resend; with progressKind the progress-information rules.
    bool Exchange(const QByteArray &packet, const Texts &texts, bool finishOnTermination,
                  bool progressKind = false);
    // Sleeps up to ms in naps; false when the upload was told to finish meanwhile.
    bool Nap(int ms);
    void OpenFilePass();
    // One pass of the cache upload: the next cache file opened when none is under way, then its
    // current packet sent and the reply taken.
    void CachePass();
    struct CachePacket {
        QByteArray bytes;
        int index = 0, count = 0;
        bool current = false;        // the file of the test still being tested
        bool stillCaching = false;   // that test still adds packets
        float holeDepth = 0.0f;      // that test's hole depth and step, for its progress
        int step = 1;
        QString pile, path;
    };
    // Lists the cache folder and reads its last file when no file is under way (then naps).
    void OpenNextCacheFile();
    // The packet the file's index names; false when there is none.
    bool TakeCurrentPacket(CachePacket &packet) const;
    // Sends it and shows the progress: 1 an answer in reply, 0 none.
    int SendCachePacket(const CachePacket &packet, QByteArray &reply);
    // Moves the file on by the answer: deleted when done, else its index written; a resend otherwise.
    void TakeCacheReply(const CachePacket &packet, int got, const QByteArray &reply);
    void CachePacing();

    // The record the thread sends from (taken by StartUpload before the thread starts).
    CCtrlInfo m_info;
    // Moves the state by the event (a compare-and-swap loop over Next); returns the state before.
    FixedUpload::State Apply(FixedUpload::Event event);
    bool Finishing() const { return IsFinished(); }

    std::atomic<int> m_nNextNode{0};
    std::atomic<FixedUpload::State> m_state{FixedUpload::State::Idle};
    std::atomic<bool> m_bFinishAtEnd{true};
};

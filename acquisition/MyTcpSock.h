#pragma once
// TCP client of the probe's acquisition unit: one request out, one answer back, one cycle at a time,
// a fixed answer window of 500 ms. The sockets live in one owner thread of their own (a socket
// belongs to the thread that made it); callers in any other thread hand their request over and wait
// for the answer there. A second program-file connection sends firmware to the unit.
#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QTcpSocket;
class QThread;

// Bytes received on the command connection since the acquisition thread's watchdog last reset it.
extern std::atomic<int> gRecvByteCount;

class CMyTcpSock : public QObject
{
    Q_OBJECT
public:
    static constexpr int kAnswerWindowMs = 500;
    static constexpr int kMaxUnsizedAnswer = 200;   // copied at most when no length is expected
    static constexpr int kConnectWaitMs = 3000;
    static constexpr int kFileVerdictMs = 60000;

    // What GetData does when another cycle is in progress.
    enum class WhenBusy {
        Refuse,  // result 0 at once, nothing sent
        Queue,   // wait for the running cycle to end, then run (stop and pause must never be lost)
    };

    CMyTcpSock();
    ~CMyTcpSock() override;

    void SetHost(const QString &host, int port);
    // The next ConnectToHost makes a fresh connection.
    void ClearAnswered();
    // Connects (in the owner thread), waiting up to 3000 ms. Does nothing while an answer has been
    // taken through the current socket since the last SetHost/ClearAnswered.
    void ConnectToHost();
    // QAbstractSocket::SocketState of the command socket (0 unconnected, 3 connected); 0 without one.
    int ConnectionState() const;

    // One request/answer cycle. On entry answerLen is the expected answer length, or 0 when any
    // answer will do; answer must hold max(answerLen, 200) bytes. Returns 1 when an answer was
    // copied (answerLen then holds its length), 0 when busy (answerLen unchanged) or when nothing
    // arrived within 500 ms (answerLen = 0), -1 when not connected (answerLen unchanged).
    int GetData(const char *frame, int frameLen, char *answer, int &answerLen,
                WhenBusy whenBusy = WhenBusy::Refuse);
    // Tells from the bytes received so far how long the answer is: its length once they show it,
    // else 0 (wait for more). Asked again with windowOver set when the answer window has ended.
    using AnswerLength = std::function<int(const char *bytes, int have, bool windowOver)>;
    // The same cycle for an answer whose length only its bytes tell: on entry answerLen is the room
    // of answer; an answer is copied once length gives one within that room (answerLen then
    // holds it).
    int GetData(const char *frame, int frameLen, char *answer, int &answerLen, const AnswerLength &length);

    // Sends one program file over the program port. 1 accepted, 0 refused or failed, -1 no verdict
    // within the verdict window (60 s).
    int SendFile(const QString &path);
    // Tests shorten the verdict window.
    void SetFileVerdictWindow(int ms) { m_fileVerdictMs = ms; }
    // Tests lengthen the answer window, so that what must come before its end is told apart from
    // its end by far more than a busy machine's delays.
    void SetAnswerWindow(int ms) { m_answerWindowMs = ms; }

    bool IsBusy() const { return m_bBusy; }

    // The answer of a cycle from the bytes received since its request: with an expected length,
    // exactly that many once they are there; without (expected <= 0), what is there, at most
    // kMaxUnsizedAnswer bytes, answerLen then set. True when copied into answer.
    static bool TakeAnswer(const QByteArray &received, int expected, char *answer, int &answerLen);

    // The unit's answers on the program port: five bytes each, "VOK" then the letter in byte 3 and
    // the outcome in byte 4.
    static constexpr int kProgramAnswerLen = 5;
    enum class ProgramPortAnswer {
        None,      // no whole answer yet, or one without a known letter: wait for more
        SendFile,  // "VOKS1": the unit takes the file
        Refused,   // "VOKS" with anything else
        Accepted,  // "VOKE1": the file was accepted
        Failed,    // "VOKE" with anything else
    };
    // Takes the first answer out of the bytes received so far on the program port. TCP splits and
    // joins the unit's writes as it likes: pending holds what came over all reads, a partial answer
    // stays in it for the next read, and an answer without a known letter is dropped whole. Call it
    // again after each answer: a read may hold more than one.
    static ProgramPortAnswer ReadProgramPortAnswer(QByteArray &pending);

    // Closes the sockets and stops the owner thread (bounded). The object stays usable only for
    // destruction afterwards.
    void Shutdown();

public slots:
    void SockData();
    void TCPReadFile();
    // The owner thread's side of runInOwner.
    void RunOwnerJobs();

private:
    int runCycle(const char *frame, int frameLen, char *answer, int &answerLen, WhenBusy whenBusy,
                 const AnswerLength *length);
    bool beginCycle(WhenBusy whenBusy);
    void endCycle();
    // Runs fn in the owner thread and waits for it; false when the owner thread is gone.
    bool runInOwner(const std::function<void()> &fn);
    struct OwnerJob;
    // Queues fn for the owner thread and wakes it; the job says when it has run.
    std::shared_ptr<OwnerJob> postToOwner(const std::function<void()> &fn);
    bool inOwnerThread() const;
    void connectInOwner();
    int sendInOwner(const QByteArray &frame);
    void startFileInOwner(const QString &path);
    void closeInOwner();

    QTcpSocket *tcpSocket = nullptr;       // owner thread only
    QTcpSocket *m_pFileSocket = nullptr;   // owner thread only
    QByteArray m_fileAnswer;               // owner thread only: program-port bytes not yet taken
    std::atomic<int> m_iFileResult{0};
    QString m_strFilePath;
    QMutex m_mutexRequest;                 // guards m_bBusy transitions
    // Standard waits on the toolkit's mutexes: they unlock and relock through the mutex's own
    // (annotated) calls, so the thread sanitizer follows them.
    std::condition_variable_any m_idle;
    mutable QMutex m_hostLock;
    QString m_strHost;
    int m_nPort = 0;
    std::atomic<bool> m_bAnswered{false};
    std::atomic<bool> m_bBusy{false};
    QMutex m_mutexRecv;                    // guards myDataGram
    std::condition_variable_any m_recvArrived;
    QByteArray myDataGram;
    QMutex m_fileLock;
    std::condition_variable_any m_fileVerdict;
    std::atomic<int> m_socketState{0};
    std::atomic<bool> m_hasSocket{false};
    int m_fileVerdictMs = kFileVerdictMs;
    std::atomic<int> m_answerWindowMs{kAnswerWindowMs};
    std::unique_ptr<QThread> m_thread;
    struct OwnerJob {
        std::function<void()> fn;
        std::mutex lock;
        std::condition_variable cond;
        bool done = false;
    };
    QMutex m_jobsLock;
    std::deque<std::shared_ptr<OwnerJob>> m_jobs;
};

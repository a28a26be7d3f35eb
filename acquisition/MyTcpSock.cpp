#include "acquisition/MyTcpSock.h"

#include "acquisition/AcqLog.h"
#include "acquisition/SocketSend.h"
#include "core/PeerAddress.h"
#include "core/TsanAnnotations.h"
#include "core/Workers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QMetaObject>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <climits>
#include <cstring>

std::atomic<int> gRecvByteCount{0};

namespace {
// Bound for handing a piece of work to the owner thread (it never blocks longer than a connect).
constexpr int kOwnerHandOverMs = 10000;
// A send whose outcome the owner thread has not recorded yet.
constexpr int kSendPending = INT_MIN;
} // namespace

CMyTcpSock::CMyTcpSock()
    : QObject(nullptr), m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("UnitLink"));
    moveToThread(m_thread.get());
    m_thread->start();
    // Quit closes the link in its own thread, then ends the thread.
    Workers::Register(m_thread.get(), [this] {
        postToOwner([this] {
            closeInOwner();
            QThread::currentThread()->quit();
        });
    });
}

CMyTcpSock::~CMyTcpSock()
{
    Shutdown();
    Workers::Unregister(m_thread.get());
}

void CMyTcpSock::Shutdown()
{
    if (!m_thread || !m_thread->isRunning()) {
        // Ended already (the common shutdown): the toolkit's wait ordered its last work.
        TsanAcquire(this);
        return;
    }
    runInOwner([this] { closeInOwner(); });
    m_thread->quit();
    if (!m_thread->wait(kConnectWaitMs + 2000)) {
        qCWarning(lcAcq) << "unit link thread did not end in time";
        m_thread->terminate();
        m_thread->wait(1000);
    }
    // The toolkit's wait orders the owner thread's last work before this point.
    TsanAcquire(this);
    // Wake anybody still waiting: the answers will not come any more.
    m_recvArrived.notify_all();
    m_fileVerdict.notify_all();
}

void CMyTcpSock::closeInOwner()
{
    if (tcpSocket) {
        qCDebug(lcAcq) << "~CMyTcpSock:disconnectFromHost";
        tcpSocket->disconnect(this);
        tcpSocket->disconnectFromHost();
        tcpSocket->abort();
        tcpSocket->close();
        delete tcpSocket;
        tcpSocket = nullptr;
    }
    delete m_pFileSocket;
    m_pFileSocket = nullptr;
    m_hasSocket = false;
    m_socketState = 0;
}

bool CMyTcpSock::inOwnerThread() const { return QThread::currentThread() == m_thread.get(); }

bool CMyTcpSock::runInOwner(const std::function<void()> &fn)
{
    if (inOwnerThread()) {
        fn();
        return true;
    }
    if (!m_thread || !m_thread->isRunning())
        return false;
    // Blocking hand-over with a bound: a flag instead of BlockingQueuedConnection, so a dying owner
    // thread can never hang the caller. The job travels through our own locked queue and comes back
    // through a standard wait; the toolkit only wakes the owner (a call by name carries no data), so
    // the thread sanitizer sees every hand-over.
    const std::shared_ptr<OwnerJob> job = postToOwner(fn);
    std::unique_lock<std::mutex> l(job->lock);
    return job->cond.wait_for(l, std::chrono::milliseconds(kOwnerHandOverMs), [&job] { return job->done; });
}

std::shared_ptr<CMyTcpSock::OwnerJob> CMyTcpSock::postToOwner(const std::function<void()> &fn)
{
    auto job = std::make_shared<OwnerJob>();
    job->fn = fn;
    {
        QMutexLocker l(&m_jobsLock);
        m_jobs.push_back(job);
    }
    QMetaObject::invokeMethod(this, "RunOwnerJobs", Qt::QueuedConnection);
    return job;
}

void CMyTcpSock::RunOwnerJobs()
{
    for (;;) {
        std::shared_ptr<OwnerJob> job;
        {
            QMutexLocker l(&m_jobsLock);
            if (!m_jobs.empty()) {
                job = m_jobs.front();
                m_jobs.pop_front();
            }
        }
        if (!job) {
            // Whoever waits for this thread's end sees everything it did (see Shutdown).
            TsanRelease(this);
            return;
        }
        job->fn();
        std::lock_guard<std::mutex> l(job->lock);
        job->done = true;
        job->cond.notify_all();
    }
}

void CMyTcpSock::SetHost(const QString &host, int port)
{
    QMutexLocker l(&m_hostLock);
    m_strHost = host;
    m_nPort = port;
    m_bAnswered = false;
}

void CMyTcpSock::ClearAnswered() { m_bAnswered = false; }

void CMyTcpSock::ConnectToHost()
{
    runInOwner([this] { connectInOwner(); });
}

void CMyTcpSock::connectInOwner()
{
    if (m_bAnswered && tcpSocket)
        return;
    if (tcpSocket) {
        tcpSocket->disconnect(this);
        tcpSocket->abort();
        tcpSocket->close();
        delete tcpSocket;
        tcpSocket = nullptr;
    }
    tcpSocket = new QTcpSocket();
    m_hasSocket = true;
    m_socketState = int(tcpSocket->state());
    connect(tcpSocket, &QTcpSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState s) { m_socketState = int(s); });
    QString host;
    int port;
    {
        QMutexLocker l(&m_hostLock);
        host = m_strHost;
        port = m_nPort;
    }
    connect(tcpSocket, &QTcpSocket::readyRead, this, &CMyTcpSock::SockData);
    tcpSocket->connectToHost(QHostAddress(host), quint16(port), QIODevice::ReadWrite);
    tcpSocket->waitForConnected(kConnectWaitMs);
    m_socketState = int(tcpSocket->state());
}

int CMyTcpSock::ConnectionState() const { return m_hasSocket ? m_socketState.load() : 0; }

bool CMyTcpSock::beginCycle(WhenBusy whenBusy)
{
    QMutexLocker l(&m_mutexRequest);
    if (m_bBusy) {
        if (whenBusy == WhenBusy::Refuse)
            return false;
        // A queued stop or pause waits at most for one whole cycle of another caller: the first
        // connect plus the answer window, with some slack.
        QDeadlineTimer deadline(kConnectWaitMs + m_answerWindowMs + 500);
        while (m_bBusy) {
            if (m_idle.wait_for(m_mutexRequest, std::chrono::milliseconds(qMax<qint64>(0, deadline.remainingTime())))
                == std::cv_status::timeout)
                break;
        }
        if (m_bBusy)
            return false;
    }
    m_bBusy = true;
    return true;
}

void CMyTcpSock::endCycle()
{
    QMutexLocker l(&m_mutexRequest);
    m_bBusy = false;
    m_idle.notify_all();
}

int CMyTcpSock::sendInOwner(const QByteArray &frame)
{
    if (!tcpSocket || tcpSocket->state() != QAbstractSocket::ConnectedState)
        return -1;
    {
        // Late bytes of an earlier answer must never be taken for this one.
        QMutexLocker l(&m_mutexRecv);
        myDataGram.resize(0);   // keeps its room for the next answer
    }
    if (!tcpSocket->isWritable())
        return 0;
    if (SocketSend::SendNow(tcpSocket, frame.constData(), frame.size()) != frame.size())
        return 0;
    return 1;
}

int CMyTcpSock::GetData(const char *frame, int frameLen, char *answer, int &answerLen,
                        WhenBusy whenBusy)
{
    return runCycle(frame, frameLen, answer, answerLen, whenBusy, nullptr);
}

int CMyTcpSock::GetData(const char *frame, int frameLen, char *answer, int &answerLen, const AnswerLength &length)
{
    return runCycle(frame, frameLen, answer, answerLen, WhenBusy::Refuse, &length);
}

int CMyTcpSock::runCycle(const char *frame, int frameLen, char *answer, int &answerLen, WhenBusy whenBusy,
                         const AnswerLength *length)
{
    if (!m_hasSocket)
        ConnectToHost();
    if (!beginCycle(whenBusy))
        return 0;

    const QByteArray request(frame, qMax(frameLen, 0));
    const int expected = answerLen;
    const int windowMs = m_answerWindowMs;
    bool taken = false;
    // Under m_mutexRecv.
    auto take = [&](bool windowOver) {
        if (!length)
            return !windowOver && TakeAnswer(myDataGram, expected, answer, answerLen);
        const int have = int(qMin<qsizetype>(myDataGram.size(), INT_MAX));
        const int n = (*length)(myDataGram.constData(), have, windowOver);
        if (n <= 0 || n > expected || n > have)
            return false;
        std::memcpy(answer, myDataGram.constData(), size_t(n));
        answerLen = n;
        return true;
    };
    if (inOwnerThread()) {
        // Called from the owner thread itself: send, then let the socket deliver while we wait.
        const int sent = sendInOwner(request);
        if (sent <= 0) {
            endCycle();
            return sent;
        }
        QElapsedTimer window;
        window.start();
        for (;;) {
            const qint64 left = windowMs - window.elapsed();
            {
                QMutexLocker l(&m_mutexRecv);
                taken = take(false) || (left <= 0 && take(true));
            }
            if (taken || left <= 0)
                break;
            if (tcpSocket && tcpSocket->state() == QAbstractSocket::ConnectedState)
                tcpSocket->waitForReadyRead(int(qMin<qint64>(left, 20)));
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    } else {
        if (!m_thread || !m_thread->isRunning()) {
            endCycle();
            return -1;
        }
        // The owner sends and records the outcome and the moment under the answer's lock; a
        // frame that went out wakes nobody (its answer will), a refused one wakes the caller. One
        // wake-up per cycle instead of one for the send and one for the answer.
        struct Send {
            int result = kSendPending;
            QElapsedTimer since;
        };
        const auto send = std::make_shared<Send>();   // the hand-over may time out before it runs
        postToOwner([this, request, send] {
            const int rc = sendInOwner(request);
            QMutexLocker l(&m_mutexRecv);
            send->result = rc;
            send->since.start();
            if (rc <= 0)
                m_recvArrived.notify_all();
        });
        QElapsedTimer handOver;
        handOver.start();
        int rc = 1;
        {
            QMutexLocker l(&m_mutexRecv);
            for (;;) {
                qint64 left;
                if (send->result == kSendPending) {
                    // Not sent yet: the owner may be in a connect; bounded as any hand-over. The
                    // window counts from the send, which is later than now.
                    left = kOwnerHandOverMs - handOver.elapsed();
                    if (left <= 0 || !m_thread->isRunning()) {
                        rc = -1;
                        break;
                    }
                    left = qBound(qint64(1), qint64(windowMs), left);
                } else if (send->result <= 0) {
                    rc = send->result;
                    break;
                } else {
                    // Bytes are taken only after the send: it cleared what came before.
                    left = windowMs - send->since.elapsed();
                    taken = take(false) || (left <= 0 && take(true));
                    if (taken || left <= 0)
                        break;
                }
                m_recvArrived.wait_for(m_mutexRecv, std::chrono::milliseconds(left));
            }
        }
        if (rc <= 0) {
            endCycle();
            return rc;
        }
    }

    if (taken) {
        m_bAnswered = true;
        endCycle();
        return 1;
    }
    answerLen = 0;
    endCycle();
    return 0;
}

bool CMyTcpSock::TakeAnswer(const QByteArray &received, int expected, char *answer, int &answerLen)
{
    const int have = int(qMin<qsizetype>(received.size(), INT_MAX));
    if (expected > 0) {
        if (have < expected)
            return false;
        std::memcpy(answer, received.constData(), size_t(expected));
        return true;
    }
    if (have <= 0)
        return false;
    answerLen = qMin(have, kMaxUnsizedAnswer);
    std::memcpy(answer, received.constData(), size_t(answerLen));
    return true;
}

void CMyTcpSock::SockData()
{
    if (!tcpSocket) {
        qCDebug(lcAcq) << "tcpSocket is null";
        return;
    }
    // Straight from the socket's buffer onto what this cycle has received (no copy per read).
    qint64 got = 0;
    {
        QMutexLocker l(&m_mutexRecv);
        const qsizetype had = myDataGram.size();
        const qint64 ready = tcpSocket->bytesAvailable();
        if (ready > 0) {
            myDataGram.resize(had + qsizetype(ready));
            got = qMax<qint64>(0, tcpSocket->read(myDataGram.data() + had, ready));
            myDataGram.resize(had + qsizetype(got));
        }
    }
    // The waiter is woken after the lock is let go, so that it does not wake only to wait for it.
    if (got > 0) {
        m_recvArrived.notify_all();
        gRecvByteCount += int(got);
    }
}

// ---- program-file transfer ----

void CMyTcpSock::startFileInOwner(const QString &path)
{
    m_strFilePath = path;
    m_fileAnswer.clear();
    delete m_pFileSocket;
    m_pFileSocket = new QTcpSocket();
    connect(m_pFileSocket, &QTcpSocket::readyRead, this, &CMyTcpSock::TCPReadFile);
    QTcpSocket *sock = m_pFileSocket;
    connect(m_pFileSocket, &QTcpSocket::connected, this, [sock] { sock->write("VOKS", 4); });
    m_pFileSocket->connectToHost(QHostAddress(PeerAddress::unitHost()), PeerAddress::unitProgramPort(),
                                 QIODevice::ReadWrite);
}

int CMyTcpSock::SendFile(const QString &path)
{
    {
        QMutexLocker l(&m_fileLock);
        m_iFileResult = -1;
    }
    if (!runInOwner([this, path] { startFileInOwner(path); }))
        return -1;
    QMutexLocker l(&m_fileLock);
    QDeadlineTimer deadline(m_fileVerdictMs);
    while (m_iFileResult < 0) {
        if (m_fileVerdict.wait_for(m_fileLock, std::chrono::milliseconds(qMax<qint64>(0, deadline.remainingTime())))
            == std::cv_status::timeout)
            break;
    }
    return m_iFileResult < 0 ? -1 : m_iFileResult.load();
}

void CMyTcpSock::TCPReadFile()
{
    if (!m_pFileSocket)
        return;
    m_fileAnswer += m_pFileSocket->readAll();
    for (;;) {
        int verdict = -1;
        switch (ReadProgramPortAnswer(m_fileAnswer)) {
        case ProgramPortAnswer::None:
            return;
        case ProgramPortAnswer::SendFile: {
            QFile f(m_strFilePath);
            if (f.open(QIODevice::ReadOnly)) {
                m_pFileSocket->write(f.readAll());
                QTcpSocket *sock = m_pFileSocket;
                QTimer::singleShot(1, sock, [sock] { sock->write("VOKE", 4); });
            }
            continue;
        }
        case ProgramPortAnswer::Accepted:
            verdict = 1;
            break;
        case ProgramPortAnswer::Refused:
        case ProgramPortAnswer::Failed:
            verdict = 0;
            break;
        }
        QMutexLocker l(&m_fileLock);
        m_iFileResult = verdict;
        m_fileVerdict.notify_all();
        return;
    }
}

CMyTcpSock::ProgramPortAnswer CMyTcpSock::ReadProgramPortAnswer(QByteArray &pending)
{
    while (pending.size() >= kProgramAnswerLen) {
        const char letter = pending.at(3);
        const bool one = pending.at(4) == '1';
        pending.remove(0, kProgramAnswerLen);
        if (letter == 'S')
            return one ? ProgramPortAnswer::SendFile : ProgramPortAnswer::Refused;
        if (letter == 'E')
            return one ? ProgramPortAnswer::Accepted : ProgramPortAnswer::Failed;
    }
    return ProgramPortAnswer::None;
}

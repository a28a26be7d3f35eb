#include "upload/TerminalLink.h"

#include "core/TsanAnnotations.h"
#include "core/Workers.h"
#include "upload/MySock.h"
#include "upload/UploadLog.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace {

// The one transport; null until a request needs it. Only the link's thread reads or writes it.
CMySock *gMySock = nullptr;

std::atomic<int> gForeignCalls{0};

// The longest wait for the thread at its destruction: one connect under way, with some slack.
constexpr int kEndWaitMs = 5000 + 2000;

class LinkThread final : public QThread
{
public:
    LinkThread()
    {
        setObjectName(QStringLiteral("TerminalLink"));
        // Registered once, here: the registry is then made first and outlives this object.
        Workers::Register(this, [this] { RequestStop(); });
    }
    ~LinkThread() override
    {
        RequestStop();
        if (wait(kEndWaitMs)) {
            // The toolkit's wait orders the thread's last work (the queue it emptied) before here.
            TsanAcquire(this);
        } else {
            qCWarning(lcUpload) << "terminal link thread did not end in time";
            terminate();
            wait(1000);
        }
        Workers::Unregister(this);
    }

    // Runs fn in this thread and waits for it; false when it did not run (the link is stopping).
    bool Run(std::function<void()> fn)
    {
        auto job = std::make_shared<Job>();
        job->fn = std::move(fn);
        {
            std::lock_guard<std::mutex> l(m_lock);
            if (m_stopping) {
                if (isRunning())
                    return false;
                m_stopping = false;   // ended: a new request starts it again
            }
            if (!isRunning()) {
                // A run that ended before: its last work is ordered before the new one.
                TsanAcquire(this);
                m_abort = false;
                start();
            }
            m_jobs.push_back(job);
        }
        m_wake.notify_one();
        std::unique_lock<std::mutex> l(job->lock);
        job->cond.wait(l, [&job] { return job->done; });
        return job->ran;
    }

    // Asks the thread to end; does not block.
    void RequestStop()
    {
        {
            std::lock_guard<std::mutex> l(m_lock);
            m_stopping = true;
        }
        m_abort = true;
        m_wake.notify_all();
    }

    const std::atomic<bool> *AbortFlag() const { return &m_abort; }

protected:
    void run() override
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> l(m_lock);
                m_wake.wait(l, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping)
                    break;
                job = m_jobs.front();
                m_jobs.pop_front();
            }
            job->fn();
            Complete(*job, true);
        }
        delete gMySock;
        gMySock = nullptr;
        std::deque<std::shared_ptr<Job>> left;
        {
            std::lock_guard<std::mutex> l(m_lock);
            left.swap(m_jobs);
        }
        for (const auto &job : left)
            Complete(*job, false);
        // Whoever finds this thread ended sees everything it did.
        TsanRelease(this);
    }

private:
    struct Job {
        std::function<void()> fn;
        std::mutex lock;
        std::condition_variable cond;
        bool done = false;
        bool ran = false;
    };
    static void Complete(Job &job, bool ran)
    {
        std::lock_guard<std::mutex> l(job.lock);
        job.ran = ran;
        job.done = true;
        job.cond.notify_all();
    }

    std::mutex m_lock;   // guards m_jobs and m_stopping
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_jobs;
    bool m_stopping = false;
    std::atomic<bool> m_abort{false};
};

LinkThread &Owner()
{
    static LinkThread thread;
    return thread;
}

// The transport, for a socket call; every such call must come from the link's thread.
CMySock *Sock()
{
    if (QThread::currentThread() != &Owner()) {
        ++gForeignCalls;
        qCCritical(lcUpload) << "terminal transport used outside its thread";
        Q_ASSERT_X(false, "TerminalLink", "terminal transport used outside its thread");
    }
    return gMySock;
}

void Connect(const QString &host, int port)
{
    CMySock *sock = Sock();
    sock->SetHost(host, port);
    sock->ResetLink();
    sock->Connect();
}

} // namespace

namespace TerminalLink {

bool Link(const QString &host, int port)
{
    bool linked = false;
    Owner().Run([&] {
        if (!Sock()) {
            gMySock = new CMySock;
            gMySock->SetAbortFlag(Owner().AbortFlag());
        }
        Connect(host, port);
        linked = Sock()->State() == CMySock::kStateConnected;
        if (!linked) {
            delete gMySock;
            gMySock = nullptr;
        }
    });
    return linked;
}

void Relink(const QString &host, int port)
{
    Owner().Run([&] {
        if (Sock())
            Connect(host, port);
    });
}

int Exchange(const QByteArray &frame, QByteArray &reply, int capacity, int timeoutMs)
{
    reply.clear();
    int result = 0;
    const bool ran = Owner().Run([&] {
        CMySock *sock = Sock();
        if (!sock) {
            result = kNoTransport;
            return;
        }
        QByteArray buf(std::max(capacity, 0), '\0');
        int len = 0;
        result = sock->SendAndRecv(frame.constData(), int(frame.size()), buf.data(), int(buf.size()), len,
                                   timeoutMs);
        if (result == 1)
            reply = buf.left(std::min(len, int(buf.size())));
    });
    return ran ? result : 0;
}

bool HasTransport()
{
    bool has = false;
    Owner().Run([&] { has = Sock() != nullptr; });
    return has;
}

int State()
{
    int state = 0;
    Owner().Run([&] {
        if (CMySock *sock = Sock())
            state = sock->State();
    });
    return state;
}

void Drop()
{
    Owner().Run([] {
        delete Sock();
        gMySock = nullptr;
    });
}

int ForeignSocketCalls() { return gForeignCalls.load(); }

} // namespace TerminalLink

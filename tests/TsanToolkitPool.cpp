// Thread-checker builds only (tools/tsan-engine.sh). The toolkit's global thread pool does the
// toolkit's own threaded image work (its painter and scaler split tall pictures into bands of rows).
// The pool hands its tasks over under the toolkit's own locks, which the checker cannot see, so its
// bookkeeping shows up as races whose every frame is the toolkit's. In these builds none of our code
// runs on that pool (our workers are threads of their own; the script checks that no object of the
// build hands the pool work), so its threads go unchecked: when the application object is made,
// every thread the pool may have is started at once, told to go unchecked, and kept until the
// application object goes (a thread must end checked).
#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <atomic>

extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace {
int gThreads = 0;

// Runs step once on every thread of the pool: each task holds its thread until all have started,
// so every one lands on a thread of its own.
void onEveryPoolThread(void (*step)())
{
    static std::atomic<int> arrived{0};
    arrived = 0;
    QThreadPool *pool = QThreadPool::globalInstance();
    for (int i = 0; i < gThreads; ++i)
        pool->start([step] {
            step();
            arrived.fetch_add(1);
            while (arrived.load() < gThreads)
                QThread::yieldCurrentThread();
        });
    while (arrived.load() < gThreads)
        QThread::yieldCurrentThread();
}

// Before the application object waits for the pool's threads to end.
void checkToolkitPoolAgain() { onEveryPoolThread(__tsan_ignore_thread_end); }

void leaveToolkitPoolUnchecked()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    gThreads = pool->maxThreadCount();
    onEveryPoolThread(__tsan_ignore_thread_begin);
    qAddPostRoutine(checkToolkitPoolAgain);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(leaveToolkitPoolUnchecked)

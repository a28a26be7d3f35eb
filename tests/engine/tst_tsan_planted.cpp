// Races planted on purpose, for the thread checker's own check (tools/tsan-engine.sh): a plain int
// is touched by our code on two threads with nothing ordering the two: in a pointer-to-member slot
// run on a second thread by a direct connection against the test function's own body, in a slot
// queued to the main thread's event loop, in an event handler the loop delivers a posted event to
// (so the toolkit's dispatch of posted events lies below it on the stack), and as the argument of a
// signal passed by const reference to a directly connected slot that takes it by value (the copy is
// made in the toolkit's slot glue, on the emitting thread) while the test function writes it. Under
// ThreadSanitizer the script demands a report naming our function on each side it plants; a
// suppression that hides our slots, handlers, signal arguments or test functions would make it
// fail. The worker of the queued and posted cases touches the int only after the main thread's
// slot or handler has run once (it learns so through a relaxed atomic, which orders nothing), so
// the two always race. Without the sanitizer the tests only check that both sides ran.
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>

class PlantedSlotRace : public QObject
{
    Q_OBJECT
public:
    int hits = 0;   // deliberately unguarded
    int taken = 0;
    std::atomic<bool> bumped{false};
public slots:
    void Bump()
    {
        ++hits;
        bumped.store(true, std::memory_order_relaxed);
    }
    void Take(int value) { taken = value; }
signals:
    void Poke();
    void Hand(const int &value);
};

class PlantedEventRace : public QObject
{
public:
    static constexpr QEvent::Type kPoke = QEvent::Type(QEvent::User + 17);
    int hits = 0;   // deliberately unguarded
    std::atomic<bool> bumped{false};

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != kPoke)
            return QObject::event(e);
        ++hits;
        bumped.store(true, std::memory_order_relaxed);
        return true;
    }
};

class PokingThread : public QThread
{
public:
    explicit PokingThread(PlantedSlotRace *target) : m_target(target) {}
    std::atomic<bool> go{false};

protected:
    void run() override
    {
        while (!go.load())
            QThread::yieldCurrentThread();
        for (int i = 0; i < 1000; ++i)
            emit m_target->Poke();
    }

private:
    PlantedSlotRace *m_target;
};

class TestTsanPlanted : public QObject
{
    Q_OBJECT
    // A worker thread hands the main thread's loop a thousand pokes, and bumps hits once the loop
    // has run the first of them (seen through a relaxed atomic, which orders nothing).
    static void pokeFromWorker(int &hits, const std::atomic<bool> &bumped, const std::function<void()> &poke)
    {
        std::atomic<bool> done{false};
        QThread *worker = QThread::create([&] {
            for (int i = 0; i < 1000; ++i)
                poke();
            while (!bumped.load(std::memory_order_relaxed))
                QThread::yieldCurrentThread();
            ++hits;
            done = true;
        });
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 30000);
        QVERIFY(worker->wait(30000));
        delete worker;
    }

private slots:
    void queuedSlotAndWorkerTouchOneInt()
    {
        PlantedSlotRace target;
        pokeFromWorker(target.hits, target.bumped,
                       [&] { QMetaObject::invokeMethod(&target, &PlantedSlotRace::Bump, Qt::QueuedConnection); });
        QCoreApplication::processEvents();
        QVERIFY(target.hits > 0);
    }

    void postedEventAndWorkerTouchOneInt()
    {
        PlantedEventRace target;
        pokeFromWorker(target.hits, target.bumped,
                       [&] { QCoreApplication::postEvent(&target, new QEvent(PlantedEventRace::kPoke)); });
        QCoreApplication::sendPostedEvents(&target, PlantedEventRace::kPoke);
        QVERIFY(target.hits > 0);
    }

    void slotAndMainTouchOneInt()
    {
        PlantedSlotRace target;
        connect(&target, &PlantedSlotRace::Poke, &target, &PlantedSlotRace::Bump, Qt::DirectConnection);
        PokingThread thread(&target);
        thread.start();
        thread.go = true;
        for (int i = 0; i < 1000; ++i)
            ++target.hits;
        QVERIFY(thread.wait(30000));
        QVERIFY(target.hits > 1000);
    }

    void signalArgumentAndMainTouchOneInt()
    {
        PlantedSlotRace target;
        connect(&target, &PlantedSlotRace::Hand, &target, &PlantedSlotRace::Take, Qt::DirectConnection);
        int shared = 0;   // deliberately unguarded
        std::atomic<bool> go{false};
        QThread *worker = QThread::create([&] {
            while (!go.load())
                QThread::yieldCurrentThread();
            for (int i = 0; i < 1000; ++i)
                emit target.Hand(shared);
        });
        worker->start();
        go = true;
        for (int i = 0; i < 1000; ++i)
            ++shared;
        QVERIFY(worker->wait(30000));
        delete worker;
        QCOMPARE(shared, 1000);
    }
};

QTEST_GUILESS_MAIN(TestTsanPlanted)
#include "tst_tsan_planted.moc"

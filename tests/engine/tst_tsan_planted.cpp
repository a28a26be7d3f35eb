// Races planted on purpose, for the thread checker's own check (tools/tsan-engine.sh): a plain int
// is incremented by our code on two threads with nothing ordering the two: in a pointer-to-member
// slot run on a second thread by a direct connection against the test function's own body, in a
// slot queued to the main thread's event loop, and in an event handler the loop delivers a posted
// event to (so the toolkit's dispatch of posted events lies below it on the stack). Under
// ThreadSanitizer the script demands a report naming our function on each side it plants; a
// suppression that hides our slots, handlers or test functions would make it fail. Without the
// sanitizer the tests only check that both sides ran.
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>

class PlantedSlotRace : public QObject
{
    Q_OBJECT
public:
    int hits = 0;   // deliberately unguarded
public slots:
    void Bump() { ++hits; }
signals:
    void Poke();
};

class PlantedEventRace : public QObject
{
public:
    static constexpr QEvent::Type kPoke = QEvent::Type(QEvent::User + 17);
    int hits = 0;   // deliberately unguarded

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != kPoke)
            return QObject::event(e);
        ++hits;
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
    // A worker thread hands the main thread's loop a thousand pokes and bumps hits beside each.
    static void pokeFromWorker(int &hits, const std::function<void()> &poke)
    {
        std::atomic<bool> done{false};
        QThread *worker = QThread::create([&] {
            for (int i = 0; i < 1000; ++i) {
                poke();
                ++hits;
            }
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
        pokeFromWorker(target.hits,
                       [&] { QMetaObject::invokeMethod(&target, &PlantedSlotRace::Bump, Qt::QueuedConnection); });
        QCoreApplication::processEvents();
        QVERIFY(target.hits > 0);
    }

    void postedEventAndWorkerTouchOneInt()
    {
        PlantedEventRace target;
        pokeFromWorker(target.hits,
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
};

QTEST_GUILESS_MAIN(TestTsanPlanted)
#include "tst_tsan_planted.moc"

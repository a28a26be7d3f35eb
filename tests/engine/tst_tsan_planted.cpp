// Races planted on purpose, for the thread checker's own check (tools/tsan-engine.sh): a plain int
// is incremented in a pointer-to-member slot and on another thread, with nothing ordering the two;
// once with the slot run on a second thread by a direct connection, once with the slot queued to the
// main thread's event loop (so the loop's dispatch lies below it on the stack). Under ThreadSanitizer
// the script demands a report naming the slot for each; a suppression that hides our slots would
// make it fail. Without the sanitizer the tests only check that both sides ran.
#include <QThread>
#include <QtTest>

#include <atomic>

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
private slots:
    void queuedSlotAndWorkerTouchOneInt()
    {
        PlantedSlotRace target;
        std::atomic<bool> done{false};
        QThread *worker = QThread::create([&] {
            for (int i = 0; i < 1000; ++i) {
                QMetaObject::invokeMethod(&target, &PlantedSlotRace::Bump, Qt::QueuedConnection);
                ++target.hits;
            }
            done = true;
        });
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 30000);
        QVERIFY(worker->wait(30000));
        delete worker;
        QCoreApplication::processEvents();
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

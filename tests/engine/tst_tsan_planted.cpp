// A race planted on purpose, for the thread checker's own check (tools/tsan-engine.sh): a plain int
// is incremented in a pointer-to-member slot, run on a second thread by a direct connection, and in
// the main thread, with nothing ordering the two. Under ThreadSanitizer the script demands a report
// naming the slot; a suppression that hides our slots would make the script fail. Without the
// sanitizer the test only checks that both sides ran.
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

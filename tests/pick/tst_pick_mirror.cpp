// The falling-edge pick is the mirror of the rising one: a wave picked with polarity -1 gives the
// same samples as its mirror image about mid-scale (4096 - sample) picked with polarity +1, on
// rising and falling echoes, on waves where no candidate half-wave is chosen and the search around
// the candidate supplies one, on a first half-wave that runs past the end of the wave, and on the
// stored field echoes.

#include "algorithms/pick/AutoPick.h"
#include "pick/FieldEchoes.h"
#include "pick/ToneBurst.h"

#include <QFile>
#include <QtTest>

#include <vector>

namespace {

struct Picked
{
    int index;
    int arrival;   // sample of the arrival time, as the acquisition stores it
    int peak;
};

// As the acquisition calls the pick: entry filters off, start index 0.
Picked pick(std::vector<unsigned short> wave, float interval, int polarity)
{
    int peakTime = -1, arrivalTime = -1;
    const int index = CAutoPick::PickFirstArrival(wave.data(), int(wave.size()), interval, 0.0f, 30000.0f, polarity,
                                                  peakTime, arrivalTime, false, 60000.0f, false, 100000.0f, 0);
    return {index, int(float(arrivalTime) / interval), int(float(peakTime) / interval)};
}

std::vector<unsigned short> mirrored(const std::vector<unsigned short> &wave)
{
    std::vector<unsigned short> m(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        m[i] = static_cast<unsigned short>(4096 - wave[i]);
    return m;
}

std::vector<float> working(const std::vector<unsigned short> &wave)
{
    std::vector<float> x(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        x[i] = float(wave[i]) - 2048.0f;
    return x;
}

// How the -1 pick of a row is expected to reach its result.
enum Path { Chosen, Fallback, Late, Any };

} // namespace

Q_DECLARE_METATYPE(Path)

class TestPickMirror : public QObject
{
    Q_OBJECT

private slots:
    void mirrorImage_data();
    void mirrorImage();
};

void TestPickMirror::mirrorImage_data()
{
    QTest::addColumn<std::vector<unsigned short>>("wave");
    QTest::addColumn<float>("interval");
    QTest::addColumn<Path>("path");

    struct Row
    {
        const char *name;
        float frequency;
        double onset;
        float amplitude;
        float cycles;
        float snrDb;
        uint32_t seed;
        bool gaussian;
        bool falling;   // the echo starts with a falling half-wave
        float interval;
        Path path;
    };
    const Row rows[] = {
        // Short echoes of the stored kind; with -1 the later half-waves decide between candidates.
        {"rising short echo", 45000, 474.6, 506, 3, 22, 2, true, false, 2.0f, Chosen},
        {"falling short echo", 45000, 511.0, 559, 3, 23, 3, true, true, 2.0f, Chosen},
        {"falling short echo at 27 dB", 45000, 659.3, 771, 3, 27, 7, true, true, 2.0f, Chosen},
        {"rising short echo at 28 dB", 45000, 696.6, 824, 3, 28, 8, true, false, 2.0f, Chosen},
        {"falling short echo at 20 dB", 45000, 807.6, 983, 3, 20, 11, true, true, 2.0f, Chosen},
        // Bursts on which the half-wave after the first has the wrong sign and the first is judged
        // by its size alone.
        {"rising short echo, 58 kHz", 57817.0f, 314.388, 973.2f, 4.094f, 21, 1652057283u, true, false, 2.0f, Chosen},
        {"falling burst, 55 kHz", 54795.3f, 495.703, 561.1f, 4.194f, 30, 3396303398u, false, true, 2.0f, Chosen},
        {"falling burst, 37 kHz", 37206.5f, 741.468, 714.8f, 5.352f, 22, 1917728192u, false, true, 2.0f, Chosen},
        {"falling burst, 40 kHz", 39656.5f, 827.729, 1779.3f, 5.626f, 26, 3408357193u, false, true, 2.0f, Chosen},
        {"falling long burst, 1 us", 38000, 900.3, 1100, 4, 25, 21, false, true, 1.0f, Chosen},
        {"rising long burst, 4 us", 52000, 610.0, 900, 5, 30, 22, false, false, 4.0f, Chosen},
        // No candidate half-wave qualifies: the search around the candidate supplies it.
        {"falling slow echo, searched", 12000, 511.0, 559, 3, 23, 3, false, true, 2.0f, Fallback},
        {"falling slow echo, searched later", 11000, 585.6, 665, 3, 25, 5, false, true, 2.0f, Fallback},
        {"rising slow echo, searched", 13000, 548.3, 612, 3, 24, 4, false, false, 2.0f, Fallback},
        // The echo starts a few samples before the end, so its first half-wave never ends.
        {"falling echo at the end", 10000, 2023.0, 1200, 2, 28, 3, false, true, 2.0f, Late},
        {"falling echo at the end, later", 10000, 2029.0, 1200, 2, 28, 9, false, true, 2.0f, Late},
    };
    for (const Row &r : rows) {
        toneburst::Burst b;
        b.frequency = r.frequency;
        b.onset = r.onset;
        b.amplitude = r.amplitude;
        b.cycles = r.cycles;
        b.snrDb = r.snrDb;
        b.seed = r.seed;
        b.gaussianEnvelope = r.gaussian;
        b.interval = r.interval;
        std::vector<unsigned short> w = toneburst::make(b);
        if (r.falling)
            w = mirrored(w);
        QTest::newRow(r.name) << w << r.interval << r.path;
    }

    QFile index(QStringLiteral(FIELD_ECHOES_DIR "/index.csv"));
    QVERIFY2(index.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(index.fileName()));
    index.readLine();   // header
    while (!index.atEnd()) {
        const QList<QByteArray> f = index.readLine().trimmed().split(',');
        if (f.size() < 5)
            continue;
        const QString file = QString::fromLatin1(f[0]);
        const std::vector<unsigned short> w = fieldechoes::read(QStringLiteral(FIELD_ECHOES_DIR "/") + file);
        QVERIFY2(w.size() == 2048, qPrintable(file));
        QTest::newRow(qPrintable(QStringLiteral("field ") + file)) << w << f[1].toFloat() << Any;
        QTest::newRow(qPrintable(QStringLiteral("field ") + file + QStringLiteral(" mirrored")))
            << mirrored(w) << f[1].toFloat() << Any;
    }
}

void TestPickMirror::mirrorImage()
{
    QFETCH(std::vector<unsigned short>, wave);
    QFETCH(float, interval);
    QFETCH(Path, path);

    const Picked falling = pick(wave, interval, -1);
    const Picked rising = pick(mirrored(wave), interval, 1);
    QCOMPARE(falling.index, rising.index);
    QCOMPARE(falling.arrival, rising.arrival);
    QCOMPARE(falling.peak, rising.peak);

    if (path == Any)
        return;
    // The row takes the way it is named for.
    const std::vector<float> x = working(wave);
    CAutoPick::CoreResult core;
    CAutoPick::PickCore(x.data(), int(x.size()), interval, 0.0f, 0.0f, float(x.size() - 1) * interval,
                        CAutoPick::kPickFrequency, -1, core);
    bool refined = false;
    int chosen = CAutoPick::kNone;
    CAutoPick::RefinePick(x.data(), core.refineFirst, core.candidate, core.refineLast, core.period,
                          core.candidateRatio, core.dynamicRange, core.baselineSlope, core.baselineOffset,
                          core.noiseLevel, core.thresholdFactor, -1, refined, nullptr, &chosen);
    QCOMPARE(core.refinedIndex, falling.index);
    switch (path) {
    case Chosen:
        QVERIFY(chosen != CAutoPick::kNone);
        break;
    case Fallback:
        QCOMPARE(chosen, CAutoPick::kNone);
        break;
    case Late:
        // An arrival on the refined onset itself, and no end of the half-wave before the last sample.
        QCOMPARE(core.arrivalPosition, float(core.refinedIndex));
        QVERIFY2(int(x.size()) - core.refinedIndex < int(0.5e6f / 10000.0f / interval),
                 qPrintable(QString::number(core.refinedIndex)));
        break;
    case Any:
        break;
    }
}

QTEST_APPLESS_MAIN(TestPickMirror)
#include "tst_pick_mirror.moc"

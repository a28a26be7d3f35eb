// Pick on stored field echoes (see field-echoes/README.md): waves the acquisition had already band
// filtered, picked the way the acquisition picks them. Each must land within a few samples of the
// echo's onset; most of these were once picked in the filter's settling samples or on the noise.

#include "algorithms/pick/AutoPick.h"
#include "pick/FieldEchoes.h"

#include <QFile>
#include <QtTest>

#include <vector>

namespace {

QString fixtureDir() { return QStringLiteral(FIELD_ECHOES_DIR); }

std::vector<unsigned short> readWave(const QString &name)
{
    return fieldechoes::read(fixtureDir() + QLatin1Char('/') + name);
}

} // namespace

class TestPickField : public QObject
{
    Q_OBJECT

private slots:
    void fieldEchoes_data();
    void fieldEchoes();
};

void TestPickField::fieldEchoes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<float>("interval");
    QTest::addColumn<float>("delay");
    QTest::addColumn<int>("onset");
    QFile index(fixtureDir() + QStringLiteral("/index.csv"));
    QVERIFY2(index.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(index.fileName()));
    index.readLine();   // header
    int rows = 0;
    while (!index.atEnd()) {
        const QList<QByteArray> f = index.readLine().trimmed().split(',');
        if (f.size() < 5)
            continue;
        const QString file = QString::fromLatin1(f[0]);
        QTest::newRow(qPrintable(file)) << file << f[1].toFloat() << f[2].toFloat() << f[4].toInt();
        ++rows;
    }
    QVERIFY(rows > 0);
}

void TestPickField::fieldEchoes()
{
    QFETCH(QString, file);
    QFETCH(float, interval);
    QFETCH(float, delay);
    QFETCH(int, onset);
    std::vector<unsigned short> wave = readWave(file);
    QCOMPARE(int(wave.size()), 2048);
    // The frequency comes from the echo's half-waves (a 45 kHz echo the band filter lifts a
    // little), not from the hundreds of noise half-waves at the filter's 60-100 kHz.
    std::vector<float> x(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        x[i] = float(wave[i]) - 2048.0f;
    CAutoPick::CoreResult core;
    CAutoPick::PickCore(x.data(), int(x.size()), interval, delay, delay, delay + 2047.0f * interval,
                        CAutoPick::kPickFrequency, 1, core);
    QVERIFY2(core.dominantFrequency >= 45000.0f && core.dominantFrequency <= 52000.0f,
             qPrintable(QString::number(core.dominantFrequency)));
    // As the acquisition step calls it on a stored wave.
    int peakTime = 0, arrivalTime = 0;
    CAutoPick::PickFirstArrival(wave.data(), int(wave.size()), interval, delay, 30000.0f, 1, peakTime,
                                arrivalTime, false, 60000.0f, false, 100000.0f, 0);
    const int arrival = int(float(arrivalTime) / interval);
    const int error = arrival - onset;
    qInfo("%s: onset %d, arrival %d (%+d)", qPrintable(file), onset, arrival, error);
    // The onset fit may sit a little early on the rising envelope, or a half-wave late where the
    // first one is buried in the noise; nothing may leave the echo.
    QVERIFY2(error >= -6 && error <= 12, qPrintable(QString::number(error)));
}

QTEST_APPLESS_MAIN(TestPickField)
#include "tst_pick_field.moc"

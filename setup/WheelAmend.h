#pragma once
// What the wheel-diameter corrections need of the acquisition screen, and their arithmetic.
//   Host: the main window's sample-button action and its acquisition thread's resume, pause and
//         start, installed by the main window (the set-up dialogs cannot reach the engine).
//   Feed: the counted depth of the correction run, reported by the main window from the
//         acquisition thread's height reports while the run state is the correction run.
#include <QObject>
#include <QString>

#include <functional>

namespace WheelAmend {

struct Host
{
    std::function<void()> sample;       // the sample button's action
    std::function<void()> resume;       // clears the acquisition thread's pause flag
    std::function<void()> pauseSample;  // pause command, pause flag
    std::function<void()> startQuery;   // starts the acquisition thread unless it runs
};
void SetHost(const Host &host);
const Host &GetHost();

class Feed : public QObject
{
    Q_OBJECT
public:
    static Feed *Instance();
    void ReportHeight(int heightMm) { emit CountedHeight(heightMm); }
signals:
    void CountedHeight(int heightMm);
};

// The counted depth as the dialogs show it, from centimetres: depth mode 1 the depth, 0 the
// elevation below the hole top, any other mode nothing.
QString ShownDepth(int depthMode, float topElevationM, float depthCm);

// Pulley diameter (mm) that makes the counted depth equal the cable's: (P + C) x cable / counted - C.
double CorrectedPulley(double pulleyMm, double cableMm, double cableDepthM, double countedDepthM);

// Before a test. An empty message: accepted, with the ratio (counted - cable) / counted, so that the
// pulley dialog's (P + C) x (1 - ratio) - C is the corrected pulley diameter.
struct BeforeTest
{
    QString message;
    float ratio = 0.0f;
};
BeforeTest CheckBeforeTest(const QString &cableText, bool counted, float countedDepthM, float pulleyMm, float cableMm);

// During a test. An empty message: accepted; change false: nothing to correct (no message either).
struct InRunning
{
    QString message;
    bool change = false;
    float w1 = 0.0f;   // the record's new pulley diameter
    int w2 = 0;        // the one the acquisition unit gets, whole millimetres
};
InRunning CheckInRunning(const QString &cableText, bool counted, float countedDepthM, float pileLengthM, float wheelD,
                         float cableD);

} // namespace WheelAmend

#pragma once
// Device model: the winch and probe state of the instrument, its persistent settings
// (VOK_ZEPW_CONFIG.INI), the speed rules of the winch, top and bottom decisions, the probe's tilt
// and the winch log. One instance for the program (CAppModel::Instance, gAppModel).
#include "acquisition/WinchCtrl.h"

#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <functional>

class QDomDocument;
class QDomElement;

// A value that more than one thread reads and writes, always whole. Copies like a plain value.
template <typename T>
class SharedValue
{
public:
    SharedValue(T v = T()) : m_v(v) {}
    SharedValue(const SharedValue &o) : m_v(o.m_v.load()) {}
    SharedValue &operator=(const SharedValue &o) { m_v.store(o.m_v.load()); return *this; }
    SharedValue &operator=(T v) { m_v.store(v); return *this; }
    operator T() const { return m_v.load(); }
    T load() const { return m_v.load(); }

private:
    std::atomic<T> m_v;
};

// Settings and live state of the winch (the keys marked "file" live in VOK_ZEPW_CONFIG.INI).
struct ControlParam {
    qint32 nVer = 240117;                 // file
    bool bDebug = false;                  // file
    bool bDoubleWind = true;              // file
    bool bFileOpened = false;
    SharedValue<float> fWinchDepth{0.0f};   // m
    SharedValue<float> fSampleHeight{0.0f}; // m, relative to the start depth
    float fStartDepth = 0.0f;             // m
    quint8 nWinchCmd = 1;
    SharedValue<qint32> nWindDir{0};      // 0 stop, 1 lowering, 2 lifting
    qint32 nWindSel = 0;                  // 0 both drums, 1 winch 1 only, 2 winch 2 only
    bool bEmergencyUp = false;
    quint8 nWinchState = 0;
    qint32 nEncoder1 = 0;
    qint32 nEncoder2 = 0;
    bool bEnabledTouchTop1 = true;
    bool bEnabledTouchTop2 = true;
    SharedValue<qint32> nIsArrialToBotTrigValue{5000};  // file; rest threshold x 100000
    double fAccTrigStopValue = 0.003;     // file
    qint32 nIsArrialToBotTiltValue = 60;  // file; degrees
    bool bStopAtZeroDepth = true;
    qint32 nWindSpeed1 = 1000;            // file
    qint32 nWindSpeed2 = 1000;            // file
    quint16 nGetV1 = 0;
    quint16 nGetV2 = 0;
    qint32 nAdjustEncoderSpeed = 50;      // file
    qint32 NeedAdjustEncoderMax = 360;    // file
    qint32 NeedAdjustEncoderMin = 50;     // file
    bool bAdjustingEncoder = false;
    bool bEmergencyStop = false;
    bool bMotorStall = false;
    QString strWinchVersion;
    QString strProbeVersion;              // guarded by CAppModel (written by the acquisition side)
    qint16 nPID[4] = {30071, 700, 700, 1100};  // torque I, torque P, velocity I, velocity P
    bool bAutoRunWind = false;
    float fAutoRunStartDepth = 0.2f;      // file; m
    float fAutoRunEndDepth = 1.0f;        // file; m

    // Fills the record from the first "ControlParam" under root.
    void ReadXml(const QDomElement &root);
    // Appends "ControlParam" with the 13 keys to root.
    void WriteXml(QDomDocument &doc, QDomElement &root) const;
};

// The integer text of the first descendant element with that tag; result unchanged when there is
// none or its text is empty; 0 for text that is not a decimal integer.
void GetXmlElementText(const QDomElement &parent, const QString &tag, qint32 *result);
void AddXmlIntElement(QDomDocument &doc, QDomElement &parent, const QString &tag, qint32 value);

// The shared sample height from the winch (cm), read by the acquisition thread.
extern std::atomic<qint32> gWinchHeight;

class CAppModel : public QObject
{
    Q_OBJECT
public:
    static CAppModel *Instance();

    // ---- device configuration file ----
    static QString ConfigFilePath();
    bool LoadINIFile();
    bool SaveINIFile();
    // The text SaveINIFile writes for a record (pure).
    static QByteArray ConfigFileText(const ControlParam &param);

    // ---- winch ----
    void UpdateWinchCmd();
    bool UpdateWinchState();
    void LimitWinchSpeed();
    bool IsProbeAtTop();
    bool IsProbeAtBottom();
    // Asks the controller to zero its counters (command byte 26 until a state frame answers).
    void RequestCounterClear();
    // Cable depth (m) of an encoder count with the record's pulley and cable diameters.
    static float EncoderDepth(qint32 count, float wheelD, float cableD);

    // ---- probe (acquisition thread) ----
    void UpdateProbeState(qint16 accX, qint16 accY, qint16 accZ, qint16 angleX, qint16 angleY,
                          qint16 rotate);
    static float TiltOf(qint16 angleX, qint16 angleY);
    void SetProbeVersion(const QString &version);
    QString ProbeVersion() const;

    // ---- winch log ----
    void OpenWinchLog();
    // The save prompt ends the log with the test.
    void CloseWinchLog();
    static QString WinchLogPath(const QString &dataFile);
    static QString WinchLogHeader();

    // Tests replace the clock (milliseconds, monotonic).
    void SetClock(std::function<qint64()> clock);

    ControlParam m_ctrlParam;
    CWinchCtrl m_winchCtrl;
    std::atomic<qint16> m_nAccX{0}, m_nAccY{0}, m_nAccZ{0};
    std::atomic<qint16> m_nAngleX{0}, m_nAngleY{0};
    std::atomic<qint16> m_nRotate{0};
    std::atomic<qint32> m_nTilt{0};
    // The form of the unit's sample answers, as its last answer showed (set: the four-wave form).
    std::atomic<bool> m_bSampleHead25{false};
    bool m_bFileSignalSource = false;
    bool m_bWinchSimulator = false;
    // Raised by the file manager only while it draws and uploads a saved test's pictures; the
    // section view's picture rules and the wave view's choice of wave follow it.
    std::atomic<bool> m_bPictureFlag{false};
    QTimer m_simTimer;
    qint32 m_nSimCounter = 0;

    qint32 BotTrigCount() const;

signals:
    void eProbeTiltChanged(float tilt);
    // The unit reported a version other than the one kept (emitted from the acquisition thread).
    void ProbeVersionChanged();

public slots:
    void onWinchTimerOut();

private:
    CAppModel();
    void Init();
    // The speed rules of both drums written into a command frame being built.
    void limitSpeeds(QByteArray &cmd, const QByteArray &state);
    qint64 now() const;
    void writeLogLine(float accX, float accY, float accZ, float tilt, qint32 trigCount);

    mutable QMutex m_botLock;    // m_nBotTrigCount with m_tmBotTrig
    qint32 m_nBotTrigCount = 0;
    qint64 m_tmBotTrig = 0;
    mutable QMutex m_logLock;    // m_logFile and m_logStream
    QFile m_logFile;
    QTextStream m_logStream;
    mutable QMutex m_versionLock;
    std::function<qint64()> m_clock;
};

extern CAppModel *gAppModel;

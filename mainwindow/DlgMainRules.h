#pragma once
// The rules of the test flow that need no window: lifting modes and their timer, the point-move
// pace, re-sample heights, missed-point prompts and read-outs, the pile-name check, the run size and
// the winch panel's numbers. The main window applies them; tests call them directly.
#include "core/CtrlInfo.h"

#include <QRect>
#include <QString>
#include <QStringList>

namespace MainRules {

// ---- lifting modes ----
enum class LiftMode { Auto, Wireless, Manual, Manual4, Manual6, Simulated, Unknown };

// The mode of a lift-mode text, compared with the current translation of each mode text in the
// main window's context.
LiftMode LiftModeOf(const QString &text);
// The translated text of a mode (empty for Unknown).
QString LiftModeText(LiftMode mode);
// The winch panel and link run in these modes.
bool IsWinchMode(LiftMode mode);
// The operator or a timer moves the point in these modes.
bool IsPointMovedMode(LiftMode mode);

// What applying a mode does to the window.
struct LiftApply {
    bool changes = false;      // false: an unknown mode leaves everything as it was
    bool timedLift = false;    // the control record's move-button switch
    bool showMove = false;     // BtnMove shown
    int timerPeriodMs = 0;     // > 0: a lifting timer with this period; 0: no timer
};
LiftApply LiftModeRule(LiftMode mode, int stepMm, bool fast);

// One lifting-timer tick in an unpaused test: advances the counter (it stops at 16) and tells
// whether the point moves on this tick.
bool LiftTickMoves(int &counter);

// Re-sample from the move button: the proposed height (cm) and the gCurHeight (cm) for a confirmed v.
int MoveResampleProposal(int sampleDown, float pileLengthM, int stepMm, int curHeightCm);
int MoveResampleHeight(int sampleDown, float pileLengthM, int v, bool fileView);

// ---- missed points ----
// A depth-stepped test is recording (paused or not, a missed point pending or not): the families
// of the automatic and the fixed rules.
bool IsRecordingFamily(quint32 runState);
// What the operator does about a missed point in the machine-driven modes: bring the probe back
// to the missed height against the sampling direction, then go on.
QString LeakAdvice(int sampleDown);
// Whole centimetres of one move step (the re-sample dialog's step unit).
inline int StepCm(int stepMm) { return stepMm / 10; }

struct LeakPrompt {
    QString message;   // the operator's notice (may be empty)
    bool dialog = false;
    int bound = 0;     // cm
    int proposal = 0;  // cm
};
// h and l in cm. The bound and proposal follow the start depth T; the proposal lies two whole
// steps back so that the re-sample dialog's own step rule accepts it.
LeakPrompt LeakRule(int sampleDown, float startDepthM, int stepMm, int h, int l);
// gCurHeight (cm) for a confirmed re-sample height v.
int LeakResampleHeight(int sampleDown, float startDepthM, int v);
// The two texts of LeakInfoWidget (current, missed).
QStringList LeakInfoTexts(int sampleDown, float startDepthM, int h, int l);
// A height x (cm) as CDlgLeak shows it.
QString DlgLeakValue(int sampleDown, int depthRef, float startDepthM, float firstLengthM, int firstOffsetMm,
                     int x);

// ---- new test ----
// dataRoot/projectFolder/name + suffix, joined and cleaned; empty when the pile name or the project
// folder fails the name rule (core/FileNames.h) or the resolved result leaves the data root.
QString PileFilePath(const QString &dataRoot, const QString &projectFolder, const QString &name,
                     const QString &suffix);

// The pile number of a data-file path: the text after the last '/' without its ".LMO" or ".LMD".
QString PileNumberOfPath(const QString &path);

// Settings limits that size a run.
constexpr float kMaxStartDepthM = 200.0f;
constexpr int kMinStepMm = 10;
constexpr int kMaxStepMm = 500;
// Depth steps from the start depth up to depth 0: trunc((0.0001 + T) x 1000 / step + 1); -1 when the
// depth or the step is outside the settings' limits.
int RunStepCount(float startDepthM, int stepMm);

// ---- winch panel ----
// Speed limits: a double winch at most 1500, a single one at least 1000.
int LimitWinchSpeed(int speed, bool doubleWinch);
QStringList WinchSpeedChoices(bool doubleWinch);
// Top-switch indicator of one switch: 0 single winch, 3 not enabled, 1 closed, 2 open.
int TopSwitchIndicator(bool doubleWinch, bool enabled, bool closed);
// Cable length (m) of the smaller encoder count (pulley and cable diameters in mm).
double UnbalanceCableLength(int e1, int e2, double wheelMm, double cableMm);
// Lowering a double winch with the probe near the top and the drums apart asks to level first.
bool NeedsLevelling(int e1, int e2, double wheelMm, double cableMm);
// "线缆长度:12.35m"; a length that rounds to zero reads 0.00, never -0.00.
QString CableLengthText(float depthM, bool marked);
QString WinchDebugText(qint16 y, qint16 z, int e1, int e2, int v1, int v2);

// ---- the hole's medium ----
// The sound speeds (km/s) the wet/dry button sets with the medium.
constexpr float kWetSpeed = CCtrlInfo::kWetMudSpeed;
constexpr float kDrySpeed = CCtrlInfo::kDryMudSpeed;
// A saved file keeps no medium, only the sound speed its steps were taken with: the medium is the
// one whose speed lies nearer.
bool IsWetSpeed(float kmPerS);

// ---- the window's place ----
// The main window below the system's title bar (its height, plus 10 px) down to the bottom of the
// available area, the whole width; the analysis window takes the same area inside it.
QRect WindowRect(const QRect &available, int titleBarHeight);

} // namespace MainRules

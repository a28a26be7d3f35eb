#pragma once
// The hole-geometry calculation as the analysis window runs it, without widgets: a changed mud
// velocity brought into the panes, the chosen wall-line correction applied once, the geometry
// computed for the chosen pair and published into the display record; the texts the calculation
// dialog shows; the velocity steps of its buttons.
#include <QString>
#include <QStringList>

class CAnaParam;
class CHoleDataFile;

namespace AnaCalc {

enum class Outcome {
    NotLoaded,    // no file: nothing happened
    NoMethod,     // a method value outside 0..3: only a repaint
    NoFigures,    // the corrected lines gave no figures (no complete channel pair): not analysed
    Analysed,
};

// Re-analysis of the loaded file with gAnaParam's method, smoothing window, pair and velocity (the
// geometry reads and writes that record). Rebuilds the screen pictures only when the velocity changed.
Outcome ReAnalyse(CHoleDataFile &file);

// The eight result lines of the dialog, design depth first.
QStringList ResultTexts(const CAnaParam &param);
// The channel pair the file's figures were computed from, and the sections the chosen pair lacked:
// "计算通道 = y-y'（缺少 X X'）"; "计算通道 = 未计算（缺少 Y'）" when the choice gave no figures; empty
// when the figures were not computed here (none yet, or stored with the file) and nothing was missing.
QString PairText(const CHoleDataFile &file);
// "泥浆速度：" + the velocity + " km/s" (or " (km/s)" with brackets).
QString VelocityText(float velocity, bool brackets);
// One step of 0.01 km/s down (direction < 0) or up, kept within 0.1 .. 6.0.
float StepVelocity(float velocity, int direction);

// True when the wall lines (or their count) differ from those the last calculation used.
bool WallChangedSinceCalculation(const CHoleDataFile &file);
// The calculation again over the current wall lines with the pair the last one used, when they
// changed since; true when the figures are valid afterwards.
bool RefreshIfWallChanged(CHoleDataFile &file);

} // namespace AnaCalc

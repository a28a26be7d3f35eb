#pragma once
// The run-state word decides the main window's captions and enables; these tables are the rules,
// kept apart from the window so they can be checked row by row.
#include <QString>
#include <optional>

namespace RunStatePresentation {

// Captions of the four buttons that follow the run state (source texts, before translation);
// an empty optional leaves that caption as it is.
struct Captions {
    std::optional<const char *> newText, sample, move, fix;
};
Captions CaptionsFor(quint32 word);

// The twelve enables, in the order of SetBtnEnable's parameters.
struct Enables {
    bool set, sample, save, modal, adjust, fixAuto, pre, next, open, analysis, file, move;
    bool operator==(const Enables &o) const;
};
// No row: every button stays as it is.
std::optional<Enables> EnablesFor(quint32 word);

// Progress bar: the value on the 0..10 bar and its chunk sheet.
struct Progress {
    int barValue;
    QString sheet;
};
Progress ProgressFor(int value);

// The 13-step gain table.
constexpr int kGainTable[13] = {1, 2, 4, 8, 20, 40, 80, 200, 400, 800, 2000, 4000, 8000};
// One gain step. Returns false when the gain sits at the end of the table in that direction (nothing
// changes and nothing is saved); a gain not in the table stays as it is but still counts as a step.
bool StepGainValue(int &gain, bool up);

} // namespace RunStatePresentation

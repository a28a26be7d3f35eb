#pragma once
// Where the analysis window puts its panes: the margins of the display record for a screen size and
// the wave-view and profile rectangles of X, X', Y and Y' for the display mode and channel choice.
// Plain functions, so that a layout can be checked without a window.
#include "analysis/ChannelPane.h"

#include <QFontMetrics>
#include <QSize>
#include <QStringList>

#include <vector>

class CAnaParam;

namespace AnaLayout {

// Screen size, margins, fonts and the starting column widths of the display record.
void SetScreen(CAnaParam &a, int width, int height);

struct Slot {
    int show = 0, showWave = 0, showProfile = 0, profileImage = 0, scaleLeft = 0, scaleRight = 0, direction = 0;
    PaneRect wave, prof;
};
struct Layout {
    int columnWidth = 0, gap = 0, waveHalfHeight = 0, profileHeight = 0;
    Slot slot[4];  // by channel: X, X', Y, Y'
};

// The layout for the record's screen, display mode, channel choice and profile form.
Layout Compute(const CAnaParam &a);
// Stores the column width, gap and heights in the record and each slot in the pane of its channel;
// a pane of any other channel is not shown.
void Apply(const Layout &layout, CAnaParam &a, std::vector<CChannelPane> &panes);

// The lines of a label in an upright tab of the given room, in the font of fm: the whole text on one
// line when it fits the width, else one character a line when the stack fits the height; empty
// when neither fits (the label is then written turned, along the tab). A word is never split.
QStringList UprightLines(const QString &text, const QFontMetrics &fm, const QSize &room);

} // namespace AnaLayout

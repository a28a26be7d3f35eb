/*
 * Divides the analysis window into up to four columns, each with a wave view above a profile, in
 * whole pixels. SetScreen fills the record with margins and starting sizes, Compute turns that
 * record into a Layout without changing it, and Apply writes the Layout back to the record and the
 * panes. SetScreen has to run before Compute, which reads the margins. Compute does not read the
 * sizes Apply stores, so the two can be repeated after each change of mode or channel choice.
 */
#include "analysis/AnaLayout.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"

#include <QFont>

void AnaLayout::SetScreen(CAnaParam &a, int width, int height)
{
    const bool small = width == 800;
    a.nPixWidthScreen = width;
    a.nPixHeightScreen = height;
    a.nPixTop = small ? 25 : 30;
    a.nPixBottom = small ? 64 : 100;
    a.nPixHeightGap = small ? 50 : 46;
    a.nPixLeft = 25;
    a.nPixRight = 25;
    a.nPixWidthMid = small ? 5 : 6;
    // The small screen's 87 px of 600 in the same proportion on a lower area.
    a.nPixHeightWave = small ? 87 * height / 600 : (height - 130) / 6;
    a.m_fontLarge = QFont(QStringLiteral("yaheikr"), small ? 20 : 18, QFont::Normal);
    a.m_fontMedium = QFont(QStringLiteral("yaheikr"), 16, QFont::Normal);
    // The division drops a remainder, which the gap takes up two lines below. For a width of 1024:
    // (1024 - 25 - 6 - 1 - 25) / 4 = 241, and the gap grows from 6 to 9.
    a.nPixWidthWave = (width - a.nPixLeft - a.nPixWidthMid - 1 - a.nPixRight) / 4;
    a.nPixWidthProf = a.nPixWidthWave;
    a.nPixWidthMid = width - 4 * a.nPixWidthWave - 1 - a.nPixRight - a.nPixLeft;
    a.nPixHeightProf = height - 2 * a.nPixHeightWave - 1 - a.nPixBottom - a.nPixHeightGap - a.nPixTop;
    qCDebug(lcAnalysis).noquote() << "nPixWidthScreen = " << width << "nPixHeightScreen = " << height
                                  << "nPixWidthMid = " << a.nPixWidthMid << "nPixWidthWave = " << a.nPixWidthWave
                                  << "nPixHeightProf = " << a.nPixHeightProf;
}

AnaLayout::Layout AnaLayout::Compute(const CAnaParam &a)
{
    // Column order by channel choice, the column after which the gap lies, and the shown count.
    static const int kOrder[5][4] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {2, 3, 0, 1}, {0, 2, 3, 1}, {1, 2, 3, 0}};
    // With two columns the gap falls after the last shown one, so the pair stays adjacent; with
    // three it separates the single channel from the complete pair.
    static const int kBarAfter[5] = {1, 1, 1, 0, 0};
    static const int kShown[5] = {4, 2, 2, 3, 3};
    // A choice outside 0..4 is treated as 0, all four channels, which also keeps the table indexes
    // in range.
    const int sel = a.m_nChannelSel >= 0 && a.m_nChannelSel <= 4 ? a.m_nChannelSel : 0;
    const int W = a.nPixWidthScreen, H = a.nPixHeightScreen, L = a.nPixLeft, R = a.nPixRight, T = a.nPixTop,
              B = a.nPixBottom, G = a.nPixHeightGap;
    const int n = kShown[sel];
    Layout out;
    int &w = out.columnWidth, &g = out.gap, &h = out.waveHalfHeight, &p = out.profileHeight;
    if (n == 4) {
        // The 7 reserves the border pixel and a gap of at least 6; the remainder widens the gap to
        // 9 at most.
        w = (W - L - R - 7) / 4;
        g = W - L - R - 4 * w - 1;
    } else if (n == 3) {
        w = (W - L - R - 7) / 3;
        g = W - L - R - 3 * w - 1;
    } else {
        w = (W - L - R - 1) / 2;
        g = W - L - R - 1 - 2 * w;
    }
    switch (a.m_nShowMode) {
    case 1:
        h = (H - T - B - 1 - G) / 2;
        // The profile is hidden in this mode, yet its rectangle still gets a small positive
        // height.
        p = 10;
        break;
    case 2:
        h = 0;
        p = H - T - B - 1 - G;
        break;
    default:
        // At 1024 x 768 with margins 30, 100 and 46, h is 638 / 6 = 106 and p is 591 - 212 = 379.
        h = W == 800 ? 87 : (H - B - T) / 6;
        p = H - T - B - 1 - G - 2 * h;
        break;
    }
    int x = L + 1;
    for (int col = 0; col < 4; ++col) {
        const int c = kOrder[sel][col];
        Slot &s = out.slot[c];
        // Hidden columns still get rectangles, placed beyond the shown ones; only their flags keep
        // them off the screen.
        const bool shown = col < n;
        s.show = shown;
        s.showWave = shown && a.m_nShowMode != 2;
        s.showProfile = shown && a.m_nShowMode != 1;
        s.profileImage = a.m_nProfForm == 0;
        s.scaleLeft = col == 0;
        s.scaleRight = col == n - 1;
        s.direction = c & 1;
        const bool waves = a.m_nShowMode != 2;
        // Order is top, left, right, bottom, width, height, with inclusive edges. For w = 241 and
        // x = 26, right is 265 and the width 240, leaving pixel 266 free before the next column at
        // 267.
        s.wave = {T + 1, x, x + w - 2, waves ? T + 2 * h - 1 : T + 5, w - 1, waves ? 2 * h - 1 : 5};
        s.prof = {T + 1 + 2 * h, x, x + w - 2, T + 2 * h + p - 1, w - 1, p - 1};
        x += w + (col == kBarAfter[sel] ? g : 0);
    }
    return out;
}

void AnaLayout::Apply(const Layout &layout, CAnaParam &a, std::vector<CChannelPane> &panes)
{
    a.nPixWidthWave = a.nPixWidthProf = layout.columnWidth;
    a.nPixWidthMid = layout.gap;
    a.nPixHeightWave = layout.waveHalfHeight;
    a.nPixHeightProf = layout.profileHeight;
    for (CChannelPane &p : panes) {
        // Checked before the lookup because slot has only four entries; the pane's rectangles and
        // other fields keep their old values.
        if (p.m_cChannel < 0 || p.m_cChannel > 3) {
            p.m_bShow = p.m_bShowWave = p.m_bShowProfile = 0;
            continue;
        }
        const Slot &s = layout.slot[p.m_cChannel];
        p.m_bShow = s.show;
        p.m_bShowWave = s.showWave;
        p.m_bShowProfile = s.showProfile;
        p.m_bProfileImage = s.profileImage;
        p.m_bScaleLeft = s.scaleLeft;
        p.m_bScaleRight = s.scaleRight;
        p.m_nDirection = s.direction;
        p.m_rcWave = s.wave;
        p.m_rcProf = s.prof;
    }
}

QStringList AnaLayout::UprightLines(const QString &text, const QFontMetrics &fm, const QSize &room)
{
    // An empty text has no width, so it comes back as one empty line rather than as an empty list.
    if (fm.horizontalAdvance(text) <= room.width())
        return {text};
    QStringList stack;
    int widest = 0;
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character.
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        stack << text.mid(i, n);
        widest = qMax(widest, fm.horizontalAdvance(stack.last()));
        // Skips the second half of a surrogate pair; the loop's own increment does the rest.
        i += n - 1;
    }
    // The widest character decides the width and the line spacing the height: four characters at a
    // spacing of 20 need 80 pixels.
    if (widest <= room.width() && int(stack.size()) * fm.lineSpacing() <= room.height())
        return stack;
    return {};
}

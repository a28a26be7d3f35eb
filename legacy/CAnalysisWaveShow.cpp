/*
 * Draws the waves of the shown sections side by side and turns a left press into a new first
 * arrival. InitLayout derives the plot rectangle, lane width and amplitude scale from the widget
 * size and the shown flags, so it has to run again after either changes. paintEvent picks a node
 * per lane, builds its read-outs and hands both to DrawWave, then adds the time scales.
 * mousePressEvent writes arrival and span into the node and asks the dialog to refresh. Both
 * handlers hold SampleListsLocker while they use nodes.
 */
#include "legacy/CAnalysisWaveShow.h"

#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "legacy/CDlgAnalysis.h"
#include "legacy/LegacyGeometry.h"
#include "legacy/LegacyRecord.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

using namespace Legacy;

namespace {
QString tr(const char *text) { return QCoreApplication::translate("CAnalysisWaveShow", text); }

// The node a section shows: the current one, or the last when there is none.
SampleNode *shownNode(CSampleDataList *list)
{
    // An empty list would make the fallback index SampleTotal - 1 equal to -1, so missing and
    // empty lists leave here with null.
    if (!list || list->SampleTotal < 1)
        return nullptr;
    SampleNode *n = list->GetCurNode();
    return n ? n : list->GetNode(list->SampleTotal - 1);
}
} // namespace

CAnalysisWaveShow::CAnalysisWaveShow(QWidget *parent) : QWidget(parent)
{
    m_iPoints = gCtrlInfo.m_iWaveLen;
    // With autoFillBackground on, Qt fills the widget with the palette's Window brush before
    // paintEvent runs.
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white));
    setPalette(pal);
    setAutoFillBackground(true);
    setMouseTracking(true);
}

CAnalysisWaveShow::~CAnalysisWaveShow() = default;

int CAnalysisWaveShow::PointsOf(const SampleNode *node)
{
    // The smallest limit wins: a record of 4096 samples and a node holding 4096 give 2048, a node
    // holding 1024 gives 1024. Painting and pressing both use this count, so a pressed index
    // refers to the same samples that were drawn.
    return std::min({gCtrlInfo.m_iWaveLen, SampleNodeCapacity(node, gCtrlInfo.m_iWaveLen), int(kLaneBuffer)});
}

void CAnalysisWaveShow::InitLayout()
{
    const int W = width(), H = height(), m = m_iMargin;
    int lanes = 0;
    for (int s = 0; s < 4; ++s)
        lanes += Shown(s) ? 1 : 0;
    // At least one lane, because the lane width below divides by this number even when no section
    // is shown.
    m_iLanes = m_iStep = std::max(lanes, 1);
    m_rcScaleStrip = QRect(QPoint(m, 0), QPoint(W - 1, m - 1));
    m_iTraceLeft = m;
    m_iTraceRight = W - 1;
    m_iTraceBottom = H - 3;
    m_iTraceTop = m + 2;
    m_rcPlot = QRect(QPoint(m, m + 2), QPoint(W - 1, H - 3));
    // Integer division: a width of 1025 with margin 25 and two lanes gives 500 pixels each,
    // starting at x = 25 and x = 525.
    m_iLaneWidth = (W - m) / m_iLanes;
    for (int k = 0; k < 6; ++k)
        m_iLaneX[k] = m + k * m_iLaneWidth;
    m_iLaneLines = 6;
    // Pixels per ADC step, so that m_iAdcMin lies on the bottom of the trace area and m_iAdcMax on
    // its top.
    m_fAmpScale = float(m_iTraceBottom - m_iTraceTop) / float(m_iAdcMax - m_iAdcMin);
}

// -1 lies left of the plot, so paintEvent then takes its branch for no press and shows the stored
// values.
void CAnalysisWaveShow::ResetPressPoint() { m_iPressX = m_iPressY = -1; }

// The empty override keeps mouse moves here; the QWidget version would ignore them and pass them
// on to the parent.
void CAnalysisWaveShow::mouseMoveEvent(QMouseEvent *) {}

void CAnalysisWaveShow::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    const int W = width(), H = height(), m = m_iMargin;
    const CCtrlInfo &c = gCtrlInfo;
    QPainter p(this);
    m_pen.setColor(ViewColour(5));
    p.setPen(m_pen);
    p.setBrush(QBrush(ViewColour(1)));
    p.drawRect(QRect(QPoint(0, 0), QPoint(W - 1, H - 1)));
    p.fillRect(QRect(QPoint(0, 0), QPoint(W - 1, m - 1)), ViewColour(7));
    p.fillRect(QRect(QPoint(0, 0), QPoint(m - 1, H - 1)), ViewColour(7));
    p.setBrush(QBrush(ViewColour(1)));
    p.setPen(m_pen);
    // Draws five separators, m_iLaneX[0] to m_iLaneX[4], whatever the number of lanes; those
    // beyond the right edge are clipped.
    for (int i = 0; i <= m_iLaneLines - 2; ++i)
        p.drawLine(m_iLaneX[i], m_iTraceTop - 1, m_iLaneX[i], m_iTraceBottom + 2);
    p.drawLine(m, m, W, m);
    p.drawLine(m, m, m, H);
    p.drawLine(W, m - 1, W, H + 1);
    const int yc = m + (H - m) / 2;
    p.drawLine(m, yc, W, yc);

    // Only x is tested, since a lane is chosen by x alone. The state lasts until ResetPressPoint
    // or a press at another x.
    const bool press = m_bDataLoaded && m_iPressX >= m_rcPlot.left() && m_iPressX <= m_rcPlot.right();
    // Held to the end of the paint, because DrawWave reads the samples straight from the node's
    // buffer.
    SampleListsLocker lock;
    int k = 0;
    for (int s = 0; s < kSections; ++s) {
        if (!Shown(s))
            continue;
        // Counted before the tests for missing data, so a section without a wave leaves its lane
        // blank and the later ones keep their places. mousePressEvent counts lanes the same way.
        const int lane = k++;
        CSampleDataList *list = gSampleData[s];
        const SampleNode *node = nullptr;
        if (press) {
            if (!list)
                continue;
            // Lanes already drawn stay, but the time scales below are not reached.
            if (list->SampleTotal < 1)
                return;   // a shown section without nodes ends the picture
            // The same choice as in mousePressEvent, so the lane shows the node that the press has
            // just changed.
            node = shownNode(list);
        } else if (list) {
            // Without a press, a current node that has no samples or a gain below 1 is replaced by
            // the last node; with no current node the lane stays blank.
            node = list->GetCurNode();
            if (node && (!node->SamData || node->Gain < 1.0f) && list->SampleTotal > 0)
                node = list->GetNode(list->SampleTotal - 1);
        }
        if (!node || !node->SamData)
            continue;
        const int n = PointsOf(node);
        // DrawTimeScale reads m_iPoints after this loop, so the count of the lane drawn last sets
        // its ticks.
        m_iPoints = n;
        // Painting shows the node; only a press changes its arrival and span.
        const int a = std::clamp(int(node->ArrivalIndex), 0, std::max(n - 1, 0));
        const float t = CCtrlInfo::IndexToTime(a, 0, c.m_fInterval, node->ZeroTime);
        QString text1, text2;
        const double velocity = std::max(0.0f, node->Velocity);
        // The span worked out from time and velocity is shown only after a press; otherwise the
        // read-out takes the stored node->Distance. In both, 0.01 is added before rounding to
        // whole millimetres, so 249.495 reads 250 and not 249.
        const double d = CCtrlInfo::TimeToDistance(float(velocity), t);
        if (!c.m_bMetering) {
            text1 = tr("声时(us):%1\n深度(m):%2").arg(double(t), 0, 'f', 1).arg(double(node->Depth), 0, 'f', 2);
            if (press)
                text2 = tr("\n跨距(mm):%1\n增益:%2").arg(d + 0.01, 0, 'f', 0).arg(double(node->Gain), 0, 'f', 0);
            else
                text2 = tr("跨距(mm):%1\n增益:%2").arg(node->Distance + 0.01, 0, 'f', 0).arg(double(node->Gain), 0, 'f', 0);
        } else {
            // Both extremes start at zero, so Vmax cannot fall below 0 nor Vmin rise above it,
            // even if all samples lie on one side.
            double vmax = 0.0, vmin = 0.0;
            if (!press) {
                for (int i = 0; i < n; ++i) {
                    float mv = 0.0f;
                    c.AdcToMv(node->Gain, node->SamData[i], mv);
                    vmax = std::max(vmax, double(mv));
                    vmin = std::min(vmin, double(mv));
                }
            }
            text1 = tr("声时(us):%1\n波幅(mv):%2\n声速(km/s):%3\nVmax(mv):%4\nVmin(mv):%5\n")
                        .arg(double(t), 0, 'f', 1)
                        .arg(1.0, 0, 'f', 2)
                        .arg(press ? velocity : double(node->Velocity), 0, 'f', 3)
                        .arg(vmax, 0, 'f', 2)
                        .arg(vmin, 0, 'f', 2);
            if (press)
                text2 = tr("Vpp(mv):%1\nVamax:%2,Vamin:%3\n波幅(dB):%4\n跨距(mm):%5\n增益:%6")
                            .arg(0.0, 0, 'f', 2)
                            .arg(0.0, 0, 'f', 2)
                            .arg(0.0, 0, 'f', 2)
                            .arg(1.0, 0, 'f', 2)
                            .arg(d + 0.01, 0, 'f', 0)
                            .arg(double(node->Gain), 0, 'f', 0);
            else
                text2 = tr("Vpp(mv):%1\nVamax:0.00,Vamin:0.00\n波幅(dB):%3\n跨距(mm):%4\n增益:%5")
                            .arg(vmax - vmin, 0, 'f', 2)
                            .arg(1.0, 0, 'f', 2)
                            .arg(node->Distance + 0.01, 0, 'f', 0)
                            .arg(double(node->Gain), 0, 'f', 0);
        }
        DrawWave(p, node->SamData, n, a, s, lane, text1, text2, c.ctrlProInfo[s].name);
    }
    // A default QRect has right() = -1 and left() = 0, so no scales are drawn before InitLayout
    // has set the strip.
    if (m_rcScaleStrip.right() >= m_rcScaleStrip.left()) {
        p.setFont(c.m_font[7]);
        DrawTimeScales(p);
    }
}

void CAnalysisWaveShow::DrawWave(QPainter &p, const quint16 *wave, int n, int arrival, int section, int lane,
                                 const QString &text1, const QString &text2, const QString &name)
{
    if (!wave || n < 1)
        return;
    // A mirrored section is drawn from its last sample to its first; the arrival index has to be
    // turned round with it further down.
    const bool mirrored = Mirrored(section);
    std::vector<int> v(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        v[size_t(j)] = mirrored ? wave[n - 1 - j] : wave[j];
    // Stretches the wave three times about mid-scale: 2047 stays 2047, 2147 becomes 2347, and 1000
    // would be -1094 and is cut to 0.
    if (gCtrlInfo.m_bWaveOption)
        for (int &x : v)
            x = std::clamp(3 * x - 4094, 0, 4095);
    // Zoom also works about 2047 and multiplies with the step above: 2147, already stretched to
    // 2347, becomes 2647 at zoom 2. Only the copy in v changes, never the node's samples.
    if (m_iZoom >= 2)
        for (int &x : v)
            x = std::clamp((x - 2047) * m_iZoom + 2047, 0, 4095);
    std::vector<QPoint> pts(static_cast<size_t>(n));
    // The lane width is spread over n samples: 500 pixels for 1000 samples puts sample 10 five
    // pixels into the lane. Larger values lie higher, as y is subtracted from the bottom.
    for (int j = 0; j < n; ++j)
        pts[size_t(j)] = QPoint(Trunc(double(m_iLaneWidth) / n * j + m_rcPlot.left() + m_iLaneWidth * lane),
                                Trunc(m_rcPlot.bottom() - double(m_fAmpScale) * (v[size_t(j)] - m_iAdcMin)));
    const int mark = mirrored ? n - arrival : arrival;
    m_pen.setColor(ViewColour(6));
    p.setPen(m_pen);
    p.drawPolyline(pts.data(), n);
    m_pen.setColor(ViewColour(4));
    p.setPen(m_pen);
    m_pen.setColor(ViewColour(3));
    p.setPen(m_pen);
    // Keeps the index inside pts: a mirrored arrival of 0 gives mark == n, and no line is drawn.
    if (mark >= 0 && mark < n)
        DrawArrivalMark(p, pts[size_t(mark)].x());
    m_pen.setColor(ViewColour(5));
    p.setPen(m_pen);
    DrawReadouts(p, lane, text1, text2, name);
}

// Borrows m_pen for the red line and puts both m_pen and the painter's pen back, since DrawWave
// goes on using them.
void CAnalysisWaveShow::DrawArrivalMark(QPainter &p, int x)
{
    const QPen saved = p.pen();
    m_pen = saved;
    m_pen.setColor(QColor(255, 0, 0));
    p.setPen(m_pen);
    p.drawLine(x, m_rcPlot.top(), x, m_rcPlot.bottom());
    m_pen = saved;
    p.setPen(m_pen);
}

void CAnalysisWaveShow::DrawReadouts(QPainter &p, int lane, const QString &text1, const QString &text2,
                                     const QString &name)
{
    const QFont saved = p.font();
    if (gCtrlInfo.m_iBigScreen == 0 && gCtrlInfo.m_bMetering)
        p.setFont(QFont(QStringLiteral("yaheikr"), 11, QFont::Normal, false));
    else
        p.setFont(gCtrlInfo.m_font[4]);
    const int x = m_iTraceLeft + 3 + m_iLaneWidth * lane, top = m_iTraceTop;
    // The first text hangs from the top of the upper half and the second stands on the bottom of
    // the lower half, so they grow towards each other.
    const int h = (m_iTraceBottom - top) / 2;
    p.drawText(QRect(x, top + 1, m_iLaneWidth, h), Qt::AlignLeft | Qt::AlignTop, text1);
    p.drawText(QRect(x, top - 1 + h, m_iLaneWidth, h), Qt::AlignLeft | Qt::AlignBottom, text2);
    p.drawText(QRect(x + m_iLaneWidth - 27, m_iTraceBottom - 15, 100, QFontMetrics(p.font()).height()),
               Qt::AlignLeft, name);
    p.setFont(saved);
}

void CAnalysisWaveShow::DrawTimeScales(QPainter &p)
{
    p.fillRect(QRect(QPoint(0, 0), QPoint(width() - 1, m_iMargin - 1)), ViewColour(7));
    int N = 0;
    for (int s = 0; s < kSections; ++s)
        N += Shown(s) ? 1 : 0;
    N = std::max(N, 1);
    // Matches m_iLaneWidth only if InitLayout has run since the shown flags last changed;
    // otherwise scales and waves would be out of line.
    const int w = (m_iTraceRight + 1 - m_iTraceLeft) / N;
    int j = 0;
    for (int s = 0; s < kSections; ++s) {
        if (!Shown(s))
            continue;
        DrawTimeScale(p, s, m_iTraceLeft + j * w, 24, w, gCtrlInfo.ctrlProInfo[s].delay, gCtrlInfo.m_fInterval, N);
        ++j;
    }
}

void CAnalysisWaveShow::DrawTimeScale(QPainter &p, int section, int x0, int y, int length, float start, float step,
                                      int lanes)
{
    m_pen.setColor(ViewColour(5));
    p.setPen(m_pen);
    const bool mirrored = Mirrored(section);
    const QFontMetrics fm(p.font());
    const int space = fm.horizontalAdvance(QLatin1Char(' '));
    for (const Tick &t : TimeScaleTicks(x0, length, m_iPoints, lanes, mirrored, start, step)) {
        p.drawLine(t.pos, y, t.pos, y - 5);
        const QString text = tr("%1").arg(t.label);
        const int tw = fm.horizontalAdvance(text);
        // Labels are centred on their tick: a 20 pixel text at 100 starts at 90. A labelX of 0
        // puts the text one space beside the tick instead, on the left for a mirrored lane.
        int left = t.pos - tw / 2;
        if (t.labelX == 0)
            left = mirrored ? t.pos - space - tw : t.pos + space;
        p.drawText(QRect(left, y - 20, tw, 15), Qt::AlignLeft | Qt::AlignTop, text);
    }
}

void CAnalysisWaveShow::mousePressEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    // Stored before the button and plot tests, so even a press that changes no node replaces the
    // last position.
    m_iPressX = pt.x();
    m_iPressY = pt.y();
    if (e->button() != Qt::LeftButton || !m_rcPlot.contains(pt))
        return;
    const CCtrlInfo &c = gCtrlInfo;
    {
        // The block ends the lock before the dialog refreshes its views.
        SampleListsLocker lock;
        int k = 0;
        for (int s = 0; s < kSections; ++s) {
            if (!Shown(s))
                continue;
            const int lane = k++;
            const int L = m_rcPlot.left() + lane * m_iLaneWidth, R = L + m_iLaneWidth;
            // Both borders are excluded: with lanes 25 to 525 and 525 to 1025, a press at x = 525
            // changes neither section.
            if (!(L < pt.x() && pt.x() < R))
                continue;
            CSampleDataList *list = gSampleData[s];
            SampleNode *node = shownNode(list);
            if (!node || !node->SamData)
                continue;
            const int n = PointsOf(node);
            const int a = WavePressIndex(pt.x(), L, R, n, m_iLaneWidth, Mirrored(s));
            node->ArrivalIndex = a;
            // The span depends on the arrival, so both are written together under the lock.
            node->Distance = PressSpan(list->GetInterval(), a, node->ZeroTime, node->Velocity, c.m_iTxRxSpacing,
                                       c.m_iSensorD);
        }
    }
    // In any other window the node is still changed, but no repaint is asked for here. The section
    // view is left out of the refresh.
    if (auto *d = qobject_cast<CDlgAnalysis *>(window()))
        d->RefreshViews(true, false, true);
}

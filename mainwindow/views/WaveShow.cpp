/*
 * Paints the current wave of each shown section in its own lane and turns mouse positions into
 * cursor, window and calibration marks. A paint refreshes the layout when the size has changed,
 * takes the sample lists' lock, picks one node per section and hands it to the normal or the
 * cursor lane routine. Both of these work out the read-outs and end in DrawChannelWave, which
 * draws the curve and mark and then the texts. The mouse handlers mostly store widget pixels, and
 * a later cursor paint converts them to sample indices, so the marks follow the current lane
 * geometry. Node pointers are used only while the lock is held.
 */
#include "mainwindow/views/WaveShow.h"

#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "core/SampleDataList.h"
#include "core/LaidText.h"
#include "core/PolylinePoints.h"
#include "mainwindow/views/ViewHost.h"
#include "mainwindow/views/ViewSources.h"

#include <QMouseEvent>
#include <QRegion>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace ViewGeometry;

namespace {
// Must not exceed the length of m_lanePoints' rows and of m_drawPoints, since the drawing loops
// clamp to this value alone.
constexpr int kMaxPoints = 2048;

bool englishSpanText()
{
    return gLanguage == 1 || AppPaths::hasMarkerFolder(QStringLiteral("English.language"));
}

// Millivolts of one sample of a node, or 0 when the index lies outside its wave.
float sampleMv(const SampleNode *node, int index, int len)
{
    if (!node || !node->SamData || index < 0 || index >= len)
        return 0.f;
    float mv = 0.f;
    gCtrlInfo.AdcToMv(node->Gain, node->SamData[index], mv);
    return mv;
}

// The node a shown section's lane draws: its list's current node, else its last; the lists' lock
// is held.
SampleNode *laneNode(int s)
{
    CSampleDataList *list = gSampleData[s];
    if (!gCtrlInfo.ctrlProInfo[s].bShow || !list)
        return nullptr;
    SampleNode *node = list->GetCurNode();
    if (!node && list->SampleTotal > 0)
        node = list->GetNode(list->SampleTotal - 1);
    return node;
}

int nodeWaveLen(const SampleNode *node)
{
    // This length bounds the reads of SamData here, so it has to be taken from the node at hand
    // rather than remembered from an earlier one.
    const int listLen = gCtrlInfo.m_iWaveLen;
    return SampleNodeCapacity(node, listLen);
}

// The height of a read-out line as the painter lays it out, which may exceed the font's own
// metrics: the Chinese glyphs of the read-outs can come from a taller fallback font. The first
// line and each further one (with the leading between them) fit in it.
int laneLineHeight(const QFont &font)
{
    const QFontMetrics fm(font);
    const QString line = QStringLiteral("跨距(mm):0.0 Gain(dB)°");
    const QRect room(0, 0, 4000, 4000);
    // One line and two lines are measured apart to get the step between lines. With a font height
    // of 21, one line at 22 and two at 46, the second line adds 24, and 24 is returned.
    const int one = fm.boundingRect(room, Qt::AlignLeft | Qt::AlignTop, line).height();
    const int two = fm.boundingRect(room, Qt::AlignLeft | Qt::AlignTop, line + QLatin1Char('\n') + line).height();
    return std::max({fm.height(), one, two - one});
}
} // namespace

CWaveShow::CWaveShow(QWidget *parent) : QWidget(parent)
{
    QPalette pal = palette();
    pal.setBrush(backgroundRole(), Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setMouseTracking(true);
    // -1 stands for "not placed", because 0 is a valid pixel and a valid sample index. The drawing
    // and click code tests for >= 0 before using any of these positions.
    std::fill(std::begin(m_winStartX), std::end(m_winStartX), -1);
    std::fill(std::begin(m_winEndX), std::end(m_winEndX), -1);
    std::fill(std::begin(m_winStartIndex), std::end(m_winStartIndex), -1);
    std::fill(std::begin(m_winEndIndex), std::end(m_winEndIndex), -1);
    std::fill(std::begin(m_calMarkX), std::end(m_calMarkX), -1);
    std::fill(std::begin(m_calTime), std::end(m_calTime), 0);
    m_pointCount = gCtrlInfo.m_iWaveLen;
    m_laneFont = QFont(QStringLiteral("微软雅黑"));
    m_laneFont.setPixelSize(16);
    // Measured after the family and pixel size are set. The pane's minimum height and the text
    // boxes both rest on this value, so a change of font needs a new measurement.
    m_laneLineHeight = laneLineHeight(m_laneFont);
}

int CWaveShow::MinimumPaneHeight() const { return waveMinimumHeight(m_laneLineHeight); }

int CWaveShow::InfoBoxWidth(int wanted) const
{
    // Works from a fresh layout instead of m_layout, so the answer fits the present size and shown
    // sections even before InitLayout has run.
    return infoBoxWidth(waveLayout(width(), height(), ViewSources::shownMask()), wanted);
}

// Copies the layout into the fields that painting and mouse handling read. paintEvent calls this
// only when the plot width or frame bottom no longer fits the widget, while the shown-section mask
// is read just at the moment of the call.
void CWaveShow::InitLayout()
{
    m_layout = waveLayout(width(), height(), ViewSources::shownMask());
    m_splitLane = m_layout.splitLane;
    m_frameLeft = m_layout.frameLeft;
    m_frameTop = m_layout.frameTop;
    m_frameBottom = m_layout.frameBottom;
    m_plotRect = m_layout.plotRect;
    m_laneWidth = m_layout.laneWidth;
    for (int i = 0; i < 6; ++i)
        m_laneEdges[i] = m_layout.laneEdges[size_t(i)];
    m_edgeCount = 6;
    m_yScale = m_layout.yScale;
}

void CWaveShow::ResetCursor()
{
    // -1 lies left of the plot, so the next paint takes the normal lane routine even in cursor
    // mode.
    m_cursorX = -1;
    m_cursorY = -1;
}

void CWaveShow::UpdateWaves()
{
    QRegion dirty(rect());
    // A deleted child leaves a null QPointer and is passed over. The parent is checked because
    // geometry() is in the parent's coordinates and can be cut from this view's region only for a
    // direct child.
    for (const QPointer<QWidget> &w : std::as_const(m_opaqueChildren))
        if (w && w->parentWidget() == this && w->isVisible())
            dirty -= w->geometry();
    update(dirty);
}

void CWaveShow::AddOpaqueChild(QWidget *child)
{
    // The child stays owned by its parent, as only a guarded pointer is kept. Registering it twice
    // has no effect.
    if (child && !m_opaqueChildren.contains(child))
        m_opaqueChildren.append(child);
}

int CWaveShow::laneLeft(int k) const { return m_layout.laneLeft(k); }

int CWaveShow::pointCountFor(const SampleNode *node) const
{
    // Never more than the node holds nor than the point arrays take.
    const int n = displayPointCount(gCtrlInfo.m_iWavePoints, gCtrlInfo.m_iWaveLen);
    return std::clamp(std::min(n, nodeWaveLen(node)), 0, kMaxPoints);
}

void CWaveShow::paintEvent(QPaintEvent *event)
{
    const int W = width(), H = height(), M = m_margin;
    if (W <= 9 && H <= 9)
        return;
    if (m_layout.plotRect.width() != W - 2 * M || m_layout.frameBottom != H - 3)
        InitLayout();
    const QColor *clr = gCtrlInfo.m_clr;
    // The ground below is filled whole on every paint: when it is opaque, nothing under the view
    // need be painted first (the window's sheet, the view's own white).
    const bool opaque = clr[0].alpha() == 255;
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque) {
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
        // This paint began while the view was still marked opaque, so nothing was laid under it. A
        // translucent ground needs a second paint with the attribute off.
        if (!opaque)
            update();
    }
    QPainter p(this);
    // Needs the painter already begun, as it reads the painter's device and transform.
    // DrawChannelWave uses the result for each lane of this paint.
    m_lineBounds = LineBounds(p, event->rect());
    m_englishSpan = englishSpanText();
    p.fillRect(rect(), clr[0]);
    m_pen = QPen(clr[4]);
    p.setPen(m_pen);
    p.drawRect(QRect(QPoint(0, 0), QPoint(W - 1, H - 1)));
    for (int i = 0; i < 5; ++i)
        p.drawLine(m_laneEdges[i], 1, m_laneEdges[i], H - 1);
    // Six edges bound five intervals. A wide one is a lane and gets a middle line, while one
    // within a pixel of the margin width is the gap at the split and is filled.
    for (int i = 0; i < 5; ++i) {
        const int e = m_laneEdges[i], f = m_laneEdges[i + 1];
        if (f - e > M + 2)
            p.drawLine(e, H / 2, f, H / 2);
        else if (f - e >= M - 1 && f - e <= M + 1)
            p.fillRect(QRect(QPoint(e + 1, 0), QPoint(f, H - 1)), clr[6]);
    }
    p.drawLine(M, 0, M, H);
    p.drawLine(W - M, 0, W - M, H);

    // The acquisition thread holds the lists for a whole pass; a paint that cannot get them soon
    // shows the frame now and the waves a moment later.
    SampleListsLocker lock(50);
    if (!lock.isLocked()) {
        // With this view as the timer's context object, the call is dropped if the view is
        // destroyed within the 50 ms.
        QTimer::singleShot(50, this, qOverload<>(&QWidget::update));
        return;
    }
    // Cleared only once the lock is held, so a paint that gave up above leaves the last texts
    // readable through laneText. Lanes not drawn below then read as empty.
    for (auto &t : m_laneTexts) {
        t[0].clear();
        t[1].clear();
    }
    // Nodes are picked for all sections first, so that every available delay reaches the host
    // before it redraws the time axis, and the axis and lanes show the same nodes.
    SampleNode *nodes[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int s = 0; s < kSections; ++s) {
        SampleNode *node = laneNode(s);
        nodes[s] = node;
        if (node && gViewHost)
            gViewHost->SetTimeAxisDelay(s, node->ZeroTime);
    }
    if (gCtrlInfo.m_bAdvanceDelay && gViewHost)
        gViewHost->UpdateTimeAxis(false);

    const bool cursorDrawing = m_bCursorMode && m_plotRect.left() <= m_cursorX && m_cursorX <= m_plotRect.right();
    // s is the section and k the lane, which counts shown sections only. With sections 0 and 2
    // shown, section 2 is drawn in lane 1.
    int k = 0;
    for (int s = 0; s < kSections; ++s) {
        if (!gCtrlInfo.ctrlProInfo[s].bShow)
            continue;
        SampleNode *node = nodes[s];
        // The first shown section without a usable wave ends the loop, so the lanes to its right
        // stay without curve and read-outs in this paint.
        if (!node || node->Gain < 1.0f || !node->SamData)
            break;
        if (cursorDrawing)
            DrawCursorLane(p, s, k, node);
        else
            DrawNormalLane(p, s, k, node);
        ++k;
    }
    // No node is touched past this point, so the acquisition thread need not wait while the host
    // updates its label.
    lock.unlock();
    if (gViewHost)
        gViewHost->UpdateStatusLabel();
}

// Draws a lane with the mark at the node's stored arrival. The caller holds the lists' lock and
// has checked that the node has samples.
void CWaveShow::DrawNormalLane(QPainter &p, int s, int k, SampleNode *node)
{
    const int len = nodeWaveLen(node);
    m_pointCount = pointCountFor(node);
    // The amplitude fields were computed when the step was stored; the read-outs use the same
    // formula, on indices checked against the wave (a node read from a file may carry any value).
    float A = sampleMv(node, node->PeakIndex, len);
    const float t = CCtrlInfo::IndexToTime(node->ArrivalIndex, 0, gCtrlInfo.m_fInterval, node->ZeroTime);
    const float dB = amplitudeDb(A);
    // Keeps the shown amplitude from reading 0.00: 0.004 mV becomes 0.01 and -0.004 mV becomes
    // -0.01. The decibel value above is taken before this step.
    if (std::fabs(A) < 0.01f)
        A = A >= 0.f ? 0.01f : -0.01f;
    QString text1, text2;
    if (!gCtrlInfo.m_bMetering) {
        text1 = tr("声时(us):%1").arg(double(t), 0, 'f', 1);
        const QString fmt = m_englishSpan ? QStringLiteral("Span(mm):%1\nGain(%3):%2")
                                              : tr("跨距(mm):%1\n增益(%3):%2");
        // The arguments fill the place markers by number, not by position: distance is %1, gain %2
        // and the delay counter %3. A gain of 60 with counter 2 reads "Gain(2):60". Translations
        // must keep these numbers.
        text2 = fmt.arg(double(node->Distance) + 0.01, 0, 'f', 1)
                    .arg(double(node->Gain), 0, 'f', 0)
                    .arg(ViewSources::delayStep(s));
    } else {
        // Both extremes start at zero, so the range always takes in 0 mV. Readings running from 5
        // to 20 mV give a Vpp of 20.00, not 15.00.
        float vmax = 0.f, vmin = 0.f;
        for (int i = 0; i < m_pointCount; ++i) {
            const float mv = sampleMv(node, i, len);
            vmax = std::max(vmax, mv);
            vmin = std::min(vmin, mv);
        }
        text1 = MeteringText(node, t, A, node->Velocity);
        text2 = tr("Vpp(mv):%1 Vamax:0.00,Vamin:0.00\n波幅(dB):%3\n跨距(mm):%4\n增益:%5")
                    .arg(double(vmax - vmin), 0, 'f', 2)
                    .arg(double(dB), 0, 'f', 2)
                    .arg(double(node->Distance) + 0.01, 0, 'f', 1)
                    .arg(double(node->Gain), 0, 'f', 0);
    }
    // Only the drawn curve may be swapped for the filtered wave. The read-outs above and the mark
    // index still come from the node.
    const quint16 *wave = node->SamData;
    int waveLen = len;
    // The acquisition's latest filtered wave belongs to the live run only: a shown file draws its
    // own nodes' waves (after a fresh start that wave is nothing, after a run another test's).
    if (gCtrlInfo.m_bDigitalFilter && !ViewSources::pictureFlag() && !ViewSources::fileShown()) {
        if (const quint16 *cw = ViewSources::channelWave(s)) {
            wave = cw;
            waveLen = ViewSources::kChannelWaveLen;
        }
    }
    DrawChannelWave(p, wave, waveLen, std::min(m_pointCount, waveLen), node->ArrivalIndex, s, k, text1, text2,
                    gCtrlInfo.ctrlProInfo[s].name);
}

// Turns the mark's pixel into a sample index, moves it to a nearby peak and converts that to time,
// so 123.9 us returns 123. In a mirrored lane spanning 100 to 500, a mark at 450 is measured as 50
// pixels from the right edge, like one at 150 in a plain lane. The node must have samples, which
// the callers check.
int CWaveShow::CalMarkTime(const SampleNode *node, int s, int k) const
{
    const int n = pointCountFor(node);
    const int L = laneLeft(k), R = L + m_laneWidth;
    int i = cursorIndex(n, m_laneWidth, isMirrored(s) ? R - m_calMarkX[s] : m_calMarkX[s] - L);
    i = CCtrlInfo::FindPeakNear(i, node->SamData, nodeWaveLen(node));
    return int(CCtrlInfo::IndexToTime(i, 0, gCtrlInfo.m_fInterval, node->ZeroTime));
}

void CWaveShow::DrawCursorLane(QPainter &p, int s, int k, SampleNode *node)
{
    const int len = nodeWaveLen(node);
    m_pointCount = pointCountFor(node);
    const int n = m_pointCount;
    const int w = m_laneWidth;
    const float v = std::max(node->Velocity, 0.f);
    // Lanes the cursor is not in keep this value and so go on showing the stored arrival.
    int mark = node->ArrivalIndex;
    const int L = laneLeft(k), R = L + w;
    if (L < m_cursorX && m_cursorX < R) {
        const bool mirrored = isMirrored(s);
        mark = cursorIndex(n, w, mirrored ? R - m_cursorX : m_cursorX - L);
        // The pixel positions are the lasting record and the indices are derived from them again
        // here, as the point count or lane width may have changed. It happens only in the lane
        // under the cursor, so other lanes keep their last indices.
        if (m_winStartX[s] >= 0)
            m_winStartIndex[s] = cursorIndex(n, w, m_winStartX[s] - L);
        if (m_winEndX[s] >= 0)
            m_winEndIndex[s] = cursorIndex(n, w, m_winEndX[s] - L);
        // Worked out again from the current node, so the calibration time follows each new wave
        // while the mark stays where it is.
        if (m_calMarkX[s] >= 0)
            m_calTime[s] = CalMarkTime(node, s, k);
        p.save();
        p.setPen(Qt::black);
        p.drawLine(m_cursorX, 2, m_cursorX, m_frameBottom);
        p.restore();
    }
    float A = sampleMv(node, mark, len);
    // Done before the decibel conversion, so amplitudeDb gets a magnitude of at least 0.01 here.
    if (std::fabs(A) < 0.01f)
        A = A >= 0.f ? 0.01f : -0.01f;
    const float dB = amplitudeDb(A);
    const float t = CCtrlInfo::IndexToTime(mark, 0, gCtrlInfo.m_fInterval, node->ZeroTime);
    // The span follows the mark's time and the node's speed, whereas the normal lane prints the
    // distance stored in the node.
    const float d = CCtrlInfo::TimeToDistance(v, t);
    if (ViewSources::calibrationMode() && m_calMarkX[s] >= 0) {
        p.save();
        p.setPen(QPen(QColor(255, 0, 0), 2));
        p.drawLine(m_calMarkX[s], m_frameTop, m_calMarkX[s], m_frameBottom);
        p.restore();
    }
    QString text1, text2;
    if (!gCtrlInfo.m_bMetering) {
        text1 = tr("声时(us):%1").arg(double(t), 0, 'f', 1);
        // The leading line break makes this a block of three lines, and DrawLaneTexts sizes the
        // lower box by counting the breaks.
        const QString fmt = m_englishSpan ? QStringLiteral("\nSpan(mm):%1\nGain(%3):%2")
                                              : tr("\n跨距(mm):%1\n增益(%3):%2");
        text2 = fmt.arg(double(d) + 0.01, 0, 'f', 1).arg(double(node->Gain), 0, 'f', 0).arg(ViewSources::delayStep(s));
    } else {
        const int top = m_plotRect.top(), bottom = m_plotRect.bottom();
        // The window start is drawn in the upper half and the end in the lower half, matching
        // where mousePressEvent takes them. A plot from 2 to 201 is 200 high and splits at 102.
        const int mid = top + (bottom + 1 - top) / 2;
        p.save();
        p.setPen(QPen(QColor(255, 0, 0), 1));
        if (m_winStartX[s] >= 0)
            p.drawLine(m_winStartX[s], top, m_winStartX[s], mid);
        if (m_winEndX[s] >= 0)
            p.drawLine(m_winEndX[s], mid, m_winEndX[s], bottom + top);
        p.restore();
        float vmax = 0.f, vmin = 0.f, wmax = 0.f, wmin = 0.f;
        for (int i = 0; i < n; ++i) {
            const float mv = sampleMv(node, i, len);
            vmax = std::max(vmax, mv);
            vmin = std::min(vmin, mv);
            // The start sample seeds both window extremes, so they are not held at zero as the
            // whole-wave ones are. With a window from 100 to 200, sample 100 seeds and 101 to 200
            // widen the range. Without an end only the start sample counts, and without a start
            // both stay 0.
            if (i == m_winStartIndex[s]) {
                wmax = wmin = mv;
            } else if (m_winStartIndex[s] >= 0 && i > m_winStartIndex[s] && i <= m_winEndIndex[s]) {
                wmax = std::max(wmax, mv);
                wmin = std::min(wmin, mv);
            }
        }
        text1 = MeteringText(node, t, A, v);
        text2 = tr("Vpp(mv):%1 Vamax:%2,Vamin:%3\n波幅(dB):%4\n跨距(mm):%5\n增益:%6")
                    .arg(double(vmax - vmin), 0, 'f', 2)
                    .arg(double(wmax), 0, 'f', 2)
                    .arg(double(wmin), 0, 'f', 2)
                    .arg(double(dB), 0, 'f', 2)
                    .arg(double(d) + 0.01, 0, 'f', 1)
                    .arg(double(node->Gain), 0, 'f', 0);
    }
    // The node's own wave is drawn even when the digital filter is on, so the curve under the
    // cursor is the one its read-outs are taken from.
    DrawChannelWave(p, node->SamData, len, n, mark, s, k, text1, text2, gCtrlInfo.ctrlProInfo[s].name);
}

// The first read-out block of the metering mode: heading, depth, time, amplitude and speed.
QString CWaveShow::MeteringText(const SampleNode *node, float t, float mv, float velocity) const
{
    // Each piece is filled before the pieces are joined, which is why the numbering restarts at
    // %1. The last line break counts as a fourth line when the upper box is sized.
    return tr("") + tr("方位角(°):%1;").arg(double(node->Angle), 0, 'f', 2)
           + tr("深度(m):%1;").arg(double(node->Depth), 0, 'f', 2)
           + tr("声时(us):%1\n波幅(mv):%2\n声速(km/s):%3\n")
                 .arg(double(t), 0, 'f', 1)
                 .arg(double(mv), 0, 'f', 2)
                 .arg(double(velocity), 0, 'f', 3);
}

void CWaveShow::DrawChannelWave(QPainter &p, const quint16 *wave, int waveLen, int n, int mark, int s, int k,
                                const QString &text1, const QString &text2, const QString &name)
{
    // Without a wave the lane's texts and badge are skipped too.
    if (!wave)
        return;
    n = std::clamp(std::min(n, waveLen), 0, kMaxPoints);
    const bool mirrored = isMirrored(s);
    const bool enhance = gCtrlInfo.m_bWaveOption;
    QPoint *pts = m_lanePoints[s];
    const float perPoint = n > 0 ? float(m_laneWidth) / float(n) : 0.f;
    // Lanes from the split on are shifted right by the margin, and the text position in
    // DrawLaneTexts has to apply the same shift.
    const float base = float(m_plotRect.left() + k * m_laneWidth + (k >= m_splitLane ? m_margin : 0));
    for (int i = 0; i < n; ++i) {
        int v = mirrored ? wave[n - 1 - i] : wave[i];
        if (enhance)
            v = std::clamp(3 * v - 4094, 0, kAdcMax);
        // Screen y grows downwards, so larger samples are subtracted from the frame bottom, where
        // a sample equal to m_valueMin lies.
        pts[i] = QPoint(int(base + float(i) * perPoint), int(float(m_frameBottom) - m_yScale * float(v - m_valueMin)));
    }
    if (mirrored)
        mark = n - mark;
    const QColor *clr = gCtrlInfo.m_clr;
    p.save();
    // Thin aliased lines: a whole frame stays well under the acquisition's step time.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(clr[5], 0));
    if (n > 1) {
        if (m_lineBounds.isValid()) {
            // The same pixels from fewer points: the lane is a few hundred columns wide.
            const int m = straightRunPoints(pts, n, m_drawPoints, m_lineBounds);
            p.drawPolyline(m_drawPoints, m);
        } else {
            p.drawPolyline(pts, n);
        }
    }
    // An index outside the drawn points, as an unset arrival or a node from a file may carry,
    // leaves the lane without a mark.
    if (mark >= 0 && mark < n) {
        p.setPen(QPen(clr[2], 0));
        DrawMarkLine(p, pts[mark].x());
    }
    p.restore();
    // Set after the restore because DrawLaneTexts writes the read-outs in whatever pen the painter
    // then has.
    p.setPen(QPen(clr[4]));
    DrawLaneTexts(p, k, text1, text2, name);
}

// Where points may be left out of a polyline without changing its pixels: the part of the paint's
// region the device holds, in the view's coordinates. Invalid when the painter scales or moves by
// a fraction of a pixel (rounding could then join what the points kept apart).
QRect CWaveShow::LineBounds(const QPainter &p, const QRect &region) const
{
    const QTransform &t = p.deviceTransform();
    const QPaintDevice *dev = p.device();
    // An invalid rectangle makes DrawChannelWave draw every point, the slower way that needs no
    // assumption about pixel rounding.
    if (!dev || t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())
        || dev->devicePixelRatio() != 1.0)
        return QRect();
    QRect inside = region & rect();
    if (dev->devType() == QInternal::Widget) {
        const QWidget *top = window();
        // A widget is painted into its window's buffer, so the window's area limits it. For a view
        // at (200, 50) in the window, that area starts at (-200, -50) in view coordinates.
        inside &= QRect(mapFrom(top, QPoint(0, 0)), top->size());
    } else {
        // On a picture or other device the shift is undone instead: with dx = 30 the device's
        // first column is x = -30 here.
        inside &= QRect(0, 0, dev->width(), dev->height()).translated(-int(t.dx()), -int(t.dy()));
    }
    return inside;
}

void CWaveShow::DrawMarkLine(QPainter &p, int x)
{
    const int top = m_plotRect.top(), bottom = m_plotRect.bottom();
    const int h = bottom + 1 - top;
    // Leaves an eighth of the height free at both ends: a plot from 2 to 201 gets a line from 27
    // to 176.
    p.drawLine(x, top + h / 8, x, bottom - h / 8);
}

void CWaveShow::DrawLaneTexts(QPainter &p, int k, const QString &text1, const QString &text2, const QString &name)
{
    const QFont old = p.font();
    p.setFont(m_laneFont);
    const int x0 = m_frameLeft + k * m_laneWidth + 3 + (k >= m_splitLane ? m_margin : 0);
    const int w = m_laneWidth;
    if (k >= 0 && k < 5) {
        m_laneTexts[k][0] = text1;
        m_laneTexts[k][1] = text2;
    }
    // The line count is the number of line breaks plus one, so a text must carry explicit breaks
    // to be given more room.
    const LaneTextBoxes boxes = laneTextBoxes(m_layout, k, m_laneLineHeight, int(text1.count(QLatin1Char('\n'))) + 1,
                                              int(text2.count(QLatin1Char('\n'))) + 1);
    if (k >= 0 && k < 5) {
        m_laneBoxes[k][0] = boxes.above;
        m_laneBoxes[k][1] = boxes.below;
    }
    // The read-outs change far less often than the waves: laid out once per change.
    LaidText *laid = k >= 0 && k < 5 ? m_laidTexts[k] : nullptr;
    const auto drawText = [&p, laid](int which, const QRectF &box, int flags, const QString &text) {
        if (laid)
            laid[which].draw(p, box.toRect(), flags, text);
        else
            p.drawText(box, flags, text);
    };
    drawText(0, boxes.above, Qt::AlignLeft | Qt::AlignTop, text1);
    drawText(1, boxes.below, Qt::AlignLeft | Qt::AlignBottom, text2);
    const QColor badge(50, 124, 255, 220);
    // With the frame at 25 and a lane 300 wide, lane 0 has x0 = 28 and its badge runs from 283 to
    // 311, inside the lane's right edge at 325.
    const QRectF box(x0 + w - 45, m_frameTop + 10, 28, 28);
    // The section's badge stands while the waves pass: drawn again only over other pixels.
    KeptPixels *kept = k >= 0 && k < 5 ? &m_badgePixels[k] : nullptr;
    // The area is two pixels larger on each side to take in the outline. The name is passed along
    // because the kept picture contains it.
    if (!kept || !kept->putBack(p, box.toAlignedRect().adjusted(-2, -2, 2, 2), name.toUtf8())) {
        p.save();
        p.setPen(badge);
        p.setBrush(badge);
        p.drawRoundedRect(box, 4.0, 4.0);
        p.setPen(Qt::white);
        drawText(2, box, Qt::AlignCenter, name);
        p.restore();
        // Comes after the name is drawn, so that the kept pixels hold the finished badge. It
        // relies on the putBack call above for the area and name.
        if (kept)
            kept->keep(p);
    }
    p.setFont(old);
}

void CWaveShow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_cursorX = pos.x();
    m_cursorY = pos.y();
    // repaint() draws before the handler returns, so the cursor line keeps up with the mouse.
    // Outside the plot the position is stored but no paint is asked for.
    if (m_cursorX >= m_plotRect.left() && m_cursorX <= m_plotRect.right() && m_bCursorMode)
        repaint();
}

void CWaveShow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int x = pos.x(), y = pos.y();
    if (x < m_plotRect.left()) {
        update();
        return;
    }
    if (x > m_plotRect.right())
        return;
    if (!ViewSources::calibrationMode() && !gCtrlInfo.m_bMetering)
        return;
    if (!m_plotRect.contains(pos))
        return;
    // Walks sections and lanes in step as paintEvent does, so that a click reaches the section
    // drawn there. The bounds are strict, so a click exactly on a lane edge selects nothing.
    int k = 0;
    for (int s = 0; s < kSections; ++s) {
        if (!gCtrlInfo.ctrlProInfo[s].bShow)
            continue;
        const int L = laneLeft(k), R = L + m_laneWidth;
        if (L < x && x < R) {
            if (ViewSources::calibrationMode()) {
                // A tap on a touch screen brings no move first: the cursor goes to the tap, the
                // arrival's time is taken at once and the mark is drawn, so that every tap counts.
                m_calMarkX[s] = x;
                m_cursorX = x;
                m_cursorY = y;
                {
                    SampleListsLocker lock;
                    const SampleNode *node = laneNode(s);
                    // Without a wave the mark is still placed, and the time keeps its former value
                    // until a later cursor paint can work it out.
                    if (node && node->SamData)
                        m_calTime[s] = CalMarkTime(node, s, k);
                }
                update();
            }
            if (gCtrlInfo.m_bMetering) {
                const int top = m_plotRect.top();
                const int mid = top + (m_plotRect.bottom() + 1 - top) / 2;
                if (y > top && y <= mid) {
                    // A start may not pass a placed end: with the end at 300, a click at 350 in
                    // the upper half is ignored. The lower half guards the end against the start
                    // in the same way.
                    if (!(m_winEndX[s] >= 0 && m_winEndX[s] < x))
                        m_winStartX[s] = x;
                } else if (!(m_winStartX[s] >= 0 && m_winStartX[s] > x)) {
                    m_winEndX[s] = x;
                }
            }
            return;
        }
        ++k;
    }
}

/*
 * Draws recorded waveforms as lanes beside each other, into a back pixmap that is copied to a
 * front pixmap once a drawing is complete. A timer tick marks a rebuild and repaints. paintEvent
 * then locks the sample lists and runs DrawSegView, which picks the node window, the painter for
 * the show mode, and the scales. InitLayout has to run first, because the painters take their
 * geometry and buffer sizes from it. The painters share one lane buffer and the current row
 * position, so a wave must be used before the next is placed. Mouse presses, table clicks and
 * paging turn a position into a node index and pass it to the dialog.
 */
#include "legacy/CAnalysisSegShow.h"

#include "acquisition/AppModel.h"
#include "algorithms/Criteria.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "legacy/CDlgAnalysis.h"
#include "legacy/LegacyRecord.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Legacy;

namespace {

// The depth drawn at the plot's bottom edge. Node depths count down from it as the index grows, so
// node 0 is the deepest.
float topValue() { return gCtrlInfo.m_fPipeDepth; }
int waveLenOf(const SampleNode *node) { return SampleNodeCapacity(node, gCtrlInfo.m_iWaveLen); }
// The node of a list at an index, or null (the list and the index both checked).
SampleNode *nodeAt(CSampleDataList *list, int index)
{
    if (!list || index < 0 || index >= list->SampleTotal)
        return nullptr;
    return list->GetNode(index);
}
} // namespace

// Both buffers start at 2048 entries, the default of m_iLaneSamples, and InitLayout later resizes
// them together.
CAnalysisSegShow::CAnalysisSegShow(QWidget *parent) : QWidget(parent), m_pPoints(2048), m_lane(2048)
{
    m_pTimer = new QTimer(this);
    connect(m_pTimer, SIGNAL(timeout()), this, SLOT(on_Timer()));
    m_pTimer->start(600);
}

CAnalysisSegShow::~CAnalysisSegShow() = default;

// Null when the top-level window is not the dialog, for instance when the view stands alone, so
// callers test the result.
CDlgAnalysis *CAnalysisSegShow::Dialog() const { return qobject_cast<CDlgAnalysis *>(window()); }

// Returns a reference because InitLayout also writes the computed range through it. With a dialog
// present the value is therefore shared with whatever else reads the dialog's range.
float &CAnalysisSegShow::LaneRange()
{
    if (CDlgAnalysis *d = Dialog())
        return d->m_fLaneRange;
    return m_fOwnLaneRange;
}

bool CAnalysisSegShow::FileShown() const { return CAppModel::Instance()->m_ctrlParam.bFileOpened; }

// Reads the widget size, show mode and settings as they are at the call. The results stay fixed
// until the next call, so a change in one of those inputs has no effect on the layout before then.
void CAnalysisSegShow::InitLayout()
{
    const CCtrlInfo &c = gCtrlInfo;
    const SegLayout l = ComputeSegLayout(width(), height(), ShownCount(), m_iShowMode, c.m_fHoleDepth, c.m_iStep,
                                         c.ctrlProInfo[0].diameter, c.m_fMudSpeed, c.m_fInterval,
                                         c.m_iBigScreen != 0);
    m_iLanes = l.lanes;
    LaneRange() = l.laneRange;
    m_rcDepthStrip = l.depthStrip;
    m_rcPlot = l.plot;
    m_rcRulerStrip = l.rulerStrip;
    m_iLaneWidth = l.laneWidth;
    m_fAmpScale = l.ampScale;
    m_fRowHeight = l.rowHeight;
    m_iPageNodes = l.pageNodes;
    // These are the paged modes, whose window must fit the new page size. The image modes are left
    // out because DrawImage sets the window to the whole list itself.
    if (m_iShowMode == 0 || m_iShowMode == 1 || m_iShowMode == 4) {
        const Window w = FitWindowToPage({m_iWinFirst, m_iWinLast}, m_iPageNodes, m_iLastNode);
        m_iWinFirst = w.first;
        m_iWinLast = w.last;
    }
    m_fNodeStep = l.nodeStep;
    m_iLaneSamples = l.laneSamples;
    // The two buffers must keep the same length, since DrawLaneWave indexes the points by the
    // lane's size. The lower bound of 0 stops a negative count from becoming a huge unsigned size.
    m_pPoints.assign(size_t(std::max(m_iLaneSamples, 0)), QPoint());
    m_lane.assign(size_t(std::max(m_iLaneSamples, 0)), 2048);
}

// Does not draw new content itself: m_bRebuildPending is not set here, so the repaint normally
// shows the old front picture and the next timer tick does the rebuild. With bRebuild the
// drawn-row counter goes back to 0, which makes DrawSegView clear the canvas.
void CAnalysisSegShow::Redraw(bool bRebuild)
{
    if (bRebuild) {
        m_iLastDrawnNode = 0;
        m_bNewCanvas = true;
    }
    m_bPlainPaint = true;
    repaint();
}

void CAnalysisSegShow::on_Timer()
{
    // A rebuild leaves m_bPlainPaint false, so later ticks do nothing until another plain paint or
    // a Redraw sets it again. This keeps an unchanged view from being rebuilt every 600 ms.
    if (m_bPlainPaint) {
        m_bRebuildPending = true;
        Redraw(false);
    }
}

void CAnalysisSegShow::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    m_bPlainPaint = true;
    if (m_bRebuildPending) {
        // Both flags must be down before drawing starts. DrawImage tests them after each sample
        // and gives up as soon as one is set.
        m_bPlainPaint = false;
        m_bRebuildPending = false;
        if (!m_pBack || m_bNewCanvas || m_pBack->size() != size()) {
            m_pBack = std::make_unique<QPixmap>(size());
            m_bNewCanvas = true;
        }
        // The inner scope ends the painter and releases the list lock before the pixmap is copied.
        bool done;
        {
            QPainter p(m_pBack.get());
            SampleListsLocker lock;
            done = DrawSegView(p);
        }
        // A drawing that was cut short is not copied, so the last complete picture stays on
        // screen.
        if (done)
            m_pFront = std::make_unique<QPixmap>(m_pBack->copy());
    }
    if (m_pFront) {
        QPainter p(this);
        p.drawPixmap(0, 0, *m_pFront);
    }
}

// Holds back the newest row during automatic recording while the nodes from the window's start
// fill less than a page. The first shown section alone decides: with its node at m_iWinLast and a
// depth of 1.25 the row is held back, while at depth 0 it is painted.
bool CAnalysisSegShow::LiveStop(int node, int sections) const
{
    if (FileShown() || !gCtrlInfo.m_bAutoRecord || m_iLastNode - m_iWinFirst >= m_iPageNodes)
        return false;
    for (int s = 0; s < sections; ++s) {
        if (!Shown(s))
            continue;
        const SampleNode *n = nodeAt(gSampleData[s], node);
        return n && node == m_iWinLast && n->Depth >= 0.0001f;
    }
    return false;
}

// Derives the window from the first shown section that has a current node and at least one sample.
// If no section qualifies, the last index keeps its former value and only the window start is
// recomputed from it.
void CAnalysisSegShow::SetUpWindow()
{
    const CCtrlInfo &c = gCtrlInfo;
    m_fNodeStep = float(c.m_iStep) / 1000.0f;
    for (int s = 0; s < kSections; ++s) {
        CSampleDataList *list = gSampleData[s];
        if (!Shown(s) || !list || !list->GetCurNode() || list->SampleTotal < 1)
            continue;
        m_fTopValue = topValue();
        m_fFirstDepth = list->GetCurNode()->Depth;
        const SampleNode *last = list->GetNode(list->SampleTotal - 1);
        // While the last node is still at least half a step deep, the window ends at the current
        // node's depth. With a top value of 20, a depth of 18 and a step of 0.25 this gives
        // 2.00001 / 0.25, so index 8. The small addend keeps a quotient just below a whole number
        // from losing a node. Otherwise the window ends at the last node of the list.
        if (last && double(last->Depth) >= 0.5 * m_fNodeStep)
            m_iWinLast = Trunc((0.00001 + m_fTopValue - m_fFirstDepth) / m_fNodeStep);
        else
            m_iWinLast = list->SampleTotal - 1;
        m_iLastNode = list->SampleTotal - 1;
        break;
    }
    // The window holds one page ending at m_iWinLast: with last index 49 and 20 nodes a page it
    // starts at 30. A list shorter than a page starts at 0.
    m_iWinFirst = m_iWinLast < m_iPageNodes ? 0 : m_iWinLast + 1 - m_iPageNodes;
    m_iCurNode = -1;
}

bool CAnalysisSegShow::DrawSegView(QPainter &p)
{
    const int W = width(), H = height();
    const CCtrlInfo &c = gCtrlInfo;
    m_bPaintable = PaintableSettings(c) && m_iLaneSamples > 0;
    // The canvas is cleared only while no image row beyond the first is recorded as drawn.
    // Clearing it later would erase image rows that DrawImage skips on its following passes.
    if (m_iLastDrawnNode < 1)
        p.fillRect(QRect(QPoint(0, 0), QPoint(W - 1, H - 1)), Qt::black);
    p.setPen(QPen(ViewColour(5), 1, Qt::SolidLine));
    if (m_iLastDrawnNode < 1) {
        p.setBrush(ViewColour(2));
        p.drawRect(QRect(QPoint(0, 0), QPoint(W - 1, H - 1)));
    }
    p.setBrush(ViewColour(7));
    p.drawRect(QRect(m_rcDepthStrip.topLeft(), QPoint(m_rcDepthStrip.right(), H)));
    p.setBrush(ViewColour(2));
    if (!m_bPaintable) {
        // Settings that cannot be drawn (a zero step, length or speed): the frame alone.
        p.drawLine(0, 0, W, 0);
        return true;
    }

    const bool file = FileShown();
    // A live view recomputes its window at each drawing so that it follows the recording, unless
    // the user has just paged. An opened file does so only while it has no window yet, so its page
    // stays put.
    if ((!file && !m_bPaged) || (file && m_iWinLast < 1))
        SetUpWindow();
    // Paging holds for one drawing; the next live drawing follows the recording again.
    m_bPaged = false;

    bool result = true;
    p.setPen(ViewColour(6));
    if (m_iShowMode == 0)
        DrawMiniWaves(p);
    else if (m_iShowMode == 1)
        DrawDotLines(p);
    else if (m_iShowMode == 2 || m_iShowMode == 3)
        result = DrawImage(p);

    p.setPen(ViewColour(5));
    DrawFifthCurve(p);
    // A lane width of 0 would make this loop endless. Stopping 5 pixels short leaves out the line
    // at the plot's right edge: with left 25, right 625 and width 100 the last line is at 525.
    if (m_iLaneWidth > 0) {
        for (int x = m_rcPlot.left(); x < m_rcPlot.right() - 5; x += m_iLaneWidth)
            p.drawLine(x, m_rcPlot.top(), x, m_rcPlot.bottom());
    }

    if (file) {
        // The wave and dot-line painters leave m_iDrawNode one past the last row painted, so
        // without a selection that last row becomes current.
        if (m_iCurNode < 0)
            m_iCurNode = m_iDrawNode - 1;
        if (m_iShowMode == 4) {
            // Table rows run opposite to node indices. With 20 rows and a window from 30, node 49
            // is row 0 and node 30 is row 19; on_tableWidget_cellClicked does the reverse.
            if (m_pTable && m_pTable->rowCount() > 0 && m_pTable->columnCount() > 0)
                m_pTable->setCurrentCell(m_pTable->rowCount() + m_iWinFirst - 1 - m_iCurNode, 0);
        } else {
            p.setPen(QColor(255, 0, 0));
            DrawCurNode(p, m_iCurNode);
        }
    }

    p.setPen(ViewColour(5));
    if (c.m_iStep == 150)
        p.setFont(QFont(QStringLiteral("yaheikr"), 10, QFont::Normal));
    else
        p.setFont(c.m_font[7]);
    if (m_iShowMode == 2 || m_iShowMode == 3)
        DrawImageDepthScale(p);
    else if (m_iShowMode == 0 || m_iShowMode == 1)
        DrawDepthScale(p);
    DrawDistanceScales(p);
    p.drawLine(0, 0, W, 0);
    return result;
}

// Overwrites the shared lane buffer. On false the buffer still holds the previous wave, so a
// caller that drew anyway would show another node's data.
bool CAnalysisSegShow::FillLane(int section, const SampleNode *node, bool mirrored)
{
    Q_UNUSED(section);
    if (!node || !node->SamData || m_lane.empty())
        return false;
    PlaceWave(m_lane.data(), int(m_lane.size()), node->SamData, waveLenOf(node),
              ZeroOffset(node->ZeroTime, gCtrlInfo.m_fInterval), mirrored);
    return true;
}

// Spreads the buffer over the lane's width, with larger samples higher up. For 2048 samples, width
// 100, left edge 25 and lane 1, sample 1024 lands at x = 50 + 25 + 100 = 175. A sample equal to
// m_iAdcMin lies 12 pixels below m_iRowY, which the caller must have set.
void CAnalysisSegShow::DrawLaneWave(QPainter &p, int lane)
{
    const int ns = int(m_lane.size());
    if (ns == 0)
        return;
    for (int i = 0; i < ns; ++i) {
        m_pPoints[size_t(i)] = QPoint(Trunc(double(m_iLaneWidth) / ns * i + m_rcPlot.left() + m_iLaneWidth * lane),
                                      Trunc(m_iRowY + 12 - double(m_fAmpScale) * (m_lane[size_t(i)] - m_iAdcMin)));
    }
    p.drawPolyline(m_pPoints.data(), ns);
}

// The loop counter is a member because DrawSegView reads where it stopped. The fifth section is
// left to DrawFifthCurve.
void CAnalysisSegShow::DrawMiniWaves(QPainter &p)
{
    m_iDrawNode = m_iWinFirst;
    for (; m_iDrawNode <= m_iWinLast; ++m_iDrawNode) {
        if (LiveStop(m_iDrawNode, 4))
            break;
        m_iRowY = RowY(m_rcPlot.bottom(), m_fRowHeight, m_iDrawNode, m_iWinFirst);
        int lane = 0;
        for (int s = 0; s < 4; ++s) {
            if (!Shown(s))
                continue;
            // Lanes count shown sections, so hidden ones leave no gap: with sections 0 and 2
            // shown, they take lanes 0 and 1. A shown section without a node here still keeps its
            // lane.
            const int j = lane++;
            if (FillLane(s, nodeAt(gSampleData[s], m_iDrawNode), Mirrored(s)))
                DrawLaneWave(p, j);
        }
    }
}

// Takes start and end pixels in pairs and measures them from the lane's left edge, or from its
// right edge when mirrored. With margin 25, width 100 and lane 1, the run 10 to 30 becomes 135 to
// 155, or 215 to 195 mirrored. The row is the m_iRowY set beforehand.
void CAnalysisSegShow::DrawRuns(QPainter &p, const QVector<int> &runs, int lane, int section)
{
    for (int k = 0; k + 1 < runs.size(); k += 2) {
        const int a = runs[k], b = runs[k + 1];
        if (Mirrored(section)) {
            const int right = m_iMargin + (lane + 1) * m_iLaneWidth;
            p.drawLine(right - a, m_iRowY, right - b, m_iRowY);
        } else {
            const int left = m_iMargin + lane * m_iLaneWidth;
            p.drawLine(left + a, m_iRowY, left + b, m_iRowY);
        }
    }
}

void CAnalysisSegShow::DrawDotLines(QPainter &p)
{
    const bool file = FileShown();
    m_iDrawNode = m_iWinFirst;
    for (; m_iDrawNode <= m_iWinLast; ++m_iDrawNode) {
        if (LiveStop(m_iDrawNode, kSections))
            break;
        // Height mode 1 of a live view counts rows down from the top of the widget: the fourth row
        // at height 15 is at 45 + 7.5, so 52. Files and mode 0 use the same RowY placement as the
        // waves.
        const int mode = gCtrlInfo.m_iHeightMode;
        if (mode == 0 || file)
            m_iRowY = RowY(m_rcPlot.bottom(), m_fRowHeight, m_iDrawNode, m_iWinFirst);
        else if (mode == 1)
            m_iRowY = Trunc(double(m_fRowHeight) * (m_iDrawNode - m_iWinFirst) + 0.5 * m_fRowHeight);
        int lane = 0;
        for (int s = 0; s < 4; ++s) {
            if (!Shown(s))
                continue;
            const int j = lane++;
            DrawNodeRuns(p, s, nodeAt(gSampleData[s], m_iDrawNode), j);
        }
    }
}

void CAnalysisSegShow::DrawNodeRuns(QPainter &p, int section, const SampleNode *node, int lane)
{
    // The wave is placed unmirrored even for a mirrored section, because DrawRuns turns the
    // finished runs round. Mirroring here as well would cancel that.
    if (!FillLane(section, node, false))
        return;
    m_fRunLevel = 2047.0f + node->JudgeAmp;
    // The search starts at the node's arrival. ArrivalIndex counts within the wave, so the offset
    // at which FillLane placed the wave is added to get a buffer position.
    m_vRuns = FindLevelRuns(m_lane.data(), int(m_lane.size()), m_fRunLevel,
                            ZeroOffset(node->ZeroTime, gCtrlInfo.m_fInterval) + node->ArrivalIndex, true, m_iLaneWidth,
                            m_iLanes);
    DrawRuns(p, m_vRuns, lane, section);
}

// Paints the whole list as coloured bands, one per node, and returns false when interrupted. Rows
// already on the canvas are kept between passes, which relies on DrawSegView not clearing it.
bool CAnalysisSegShow::DrawImage(QPainter &p)
{
    const CCtrlInfo &c = gCtrlInfo;
    int n = 0;
    for (int s = 0; s < kSections; ++s) {
        if (Shown(s) && gSampleData[s]) {
            n = gSampleData[s]->SampleTotal;
            break;
        }
    }
    if (n < 1)
        return true;
    m_iWinFirst = 0;
    m_iWinLast = n - 1;
    const int ns = int(m_lane.size());
    // Pixels per sample. DrawSegView has already turned away an m_iLaneSamples of 0 or less, so
    // the division has a usable divisor.
    const double fx = double(m_iLaneWidth) / ns;
    // Half a band's height. The inner division is in whole numbers: (650 - 50) / 40 gives 15, so a
    // band reaches 7.5 pixels above and below its row.
    const double hy = double((height() - 2 * m_iMargin) / std::max(m_iPageNodes, 1)) * 0.5;
    // The lists' own iterators walk the rows, so they are rewound here and advanced once per later
    // row. Moving one elsewhere during the loop would shift its lane against the others.
    for (int s = 0; s < kSections; ++s)
        if (Shown(s) && gSampleData[s])
            gSampleData[s]->IterFirst();
    // With 201 nodes or more, the first pass on a new canvas leaves the image out, so the frame
    // and scales appear first. The rows follow at a later rebuild.
    if (m_bNewCanvas && n >= 201) {
        m_bNewCanvas = false;
        return true;
    }
    const bool grey = m_iShowMode == 3;
    const bool mud = c.m_fWaveOption > 0.0f;
    const double T = topValue();
    const double step = c.m_iStep / 1000.0;
    bool firstRow = true;
    double lastDepth = 0.0;
    for (int node = 0; m_iWinLast > 0 && node <= m_iWinLast; ++node) {
        // All rows are already on the canvas, so nothing is painted again.
        if (!m_bNewCanvas && m_iLastDrawnNode >= n - 1)
            continue;
        if (!FileShown())
            continue;
        double D;
        if (firstRow) {
            // Fallback when no shown section has a node here: two steps past the top value puts
            // the row below the plot's bottom.
            D = 2.0 * step + T;
            for (int s = 0; s < kSections; ++s) {
                if (const SampleNode *h = Shown(s) ? nodeAt(gSampleData[s], node) : nullptr) {
                    D = h->Depth;
                    break;
                }
            }
        } else {
            // Later rows are placed one step above the depth last read, not at their node's own
            // depth, so the lanes of a row share one height.
            D = lastDepth - step;
        }
        // Maps depth 0 to the top and the top value to the bottom, then moves up half a row. With
        // the plot from 25 to 625, a top value of 20, depth 15 and row height 10 this gives 625 -
        // 150 - 5 = 470.
        m_iRowY = Trunc(-0.5 * m_fRowHeight + m_rcPlot.bottom()
                        - Trunc((m_rcPlot.bottom() - m_rcPlot.top()) / T * (T - D)));
        int lane = 0;
        for (int s = 0; s < 4; ++s) {
            CSampleDataList *list = gSampleData[s];
            if (!Shown(s) || !list)
                continue;
            const int k = lane++;
            if (!firstRow)
                list->IterNext();
            const SampleNode *rowNode = list->GetIterNode();
            if (!rowNode)
                continue;
            lastDepth = rowNode->Depth;
            if (!FillLane(s, rowNode, Mirrored(s)))
                continue;
            const int left = m_iMargin + k * m_iLaneWidth;
            const int y1 = Trunc(m_iRowY - hy), y2 = Trunc(m_iRowY + hy);
            // Neighbouring samples of one colour are merged into a single rectangle, which saves a
            // fill per sample. Rectangles reach half a sample past both ends, so adjoining runs
            // overlap and leave no gap.
            QColor run = ImageColour(ImageLevelOf(m_lane[0], mud), grey);
            int r = 0;
            for (int i = 0; i < ns; ++i) {
                const QColor here = ImageColour(ImageLevelOf(m_lane[size_t(i)], mud), grey);
                if (here != run) {
                    p.fillRect(QRect(QPoint(Trunc((r - 0.5) * fx) + left, y1), QPoint(Trunc((i + 0.5) * fx) + left, y2)),
                               run);
                    run = here;
                    r = i;
                }
                // Runs are otherwise closed by a colour change, so the last one has to be closed
                // here.
                if (i == ns - 1) {
                    p.fillRect(QRect(QPoint(Trunc((r - 0.5) * fx) + left, y1), QPoint(Trunc((i + 0.5) * fx) + left, y2)),
                               run);
                    p.fillRect(QRect(QPoint(Trunc((i - 0.5) * fx) + left, y1), QPoint(Trunc((i + 0.5) * fx) + left, y2)),
                               here);
                }
                // A new paint or rebuild request makes this drawing outdated. The back canvas
                // stays partly painted and paintEvent keeps the old front picture.
                if (m_bPlainPaint || m_bRebuildPending)
                    return false;
            }
        }
        firstRow = false;
        m_iLastDrawnNode = node;
    }
    m_bNewCanvas = false;
    // When reached from paintEvent, this call runs with the list lock held and the painter still
    // open on the back pixmap.
    if (CDlgAnalysis *d = Dialog())
        d->RefreshViews(false, false, true);
    return true;
}

// Repeats the node's waves or runs in the pen the caller has set, so it has to follow the ordinary
// painting to appear on top. In the image modes it does no more than set m_iRowY. An index outside
// a list draws nothing.
void CAnalysisSegShow::DrawCurNode(QPainter &p, int node)
{
    m_iRowY = RowY(m_rcPlot.bottom(), m_fRowHeight, node, m_iWinFirst);
    if (m_iShowMode == 2 || m_iShowMode == 3)
        return;
    int lane = 0;
    for (int s = 0; s < 4; ++s) {
        if (!Shown(s))
            continue;
        const int j = lane++;
        const SampleNode *n = nodeAt(gSampleData[s], node);
        if (m_iShowMode == 1)
            DrawNodeRuns(p, s, n, j);
        else if (FillLane(s, n, Mirrored(s))) {
            DrawLaneWave(p, j);
        }
    }
}

void CAnalysisSegShow::DrawDepthScale(QPainter &p)
{
    const int W = width(), H = height();
    p.drawLine(W - 1, 0, W - 1, H);
    const float T = topValue();
    // The scale starts from the depth of the window's first node, taken from the first shown
    // section that has one, and otherwise from the top value.
    float d0 = T;
    for (int s = 0; s < kSections; ++s) {
        if (const SampleNode *n = Shown(s) ? nodeAt(gSampleData[s], m_iWinFirst) : nullptr) {
            d0 = n->Depth;
            break;
        }
    }
    const int fh = QFontMetrics(p.font()).height();
    const QVector<Tick> ticks = PagedDepthTicks(m_rcPlot, m_fRowHeight, gCtrlInfo.m_iStep, d0, T, m_iWinFirst,
                                                m_iWinLast < m_iPageNodes, fh);
    for (const Tick &t : ticks) {
        if (t.length > 0)
            p.drawLine(m_iMargin - t.length, t.pos, m_iMargin - 1, t.pos);
        if (t.labelled)
            p.drawText(t.labelX, t.labelPos, QCoreApplication::translate("CAnalysisSegShow", "%1").arg(t.label));
    }
}

void CAnalysisSegShow::DrawImageDepthScale(QPainter &p)
{
    const QVector<Tick> ticks = ImageDepthTicks(m_rcDepthStrip, topValue(), gCtrlInfo.m_iStep);
    for (const Tick &t : ticks) {
        p.drawLine(m_rcDepthStrip.right() - t.length, t.pos, m_rcDepthStrip.right(), t.pos);
        if (t.labelled)
            p.drawText(QRect(t.labelX, t.labelPos, m_iMargin, m_iMargin), Qt::AlignLeft | Qt::AlignTop, t.label);
    }
}

void CAnalysisSegShow::DrawDistanceScales(QPainter &p)
{
    p.fillRect(m_rcRulerStrip, ViewColour(8));
    const int n = ShownCount();
    // Without shown sections the width division below would be by zero.
    if (n == 0)
        return;
    const int w = (width() - m_iMargin) / n;
    int k = 0;
    for (int s = 0; s < kSections; ++s) {
        if (!Shown(s))
            continue;
        // The fifth lane is a velocity curve, so its ruler ends at the same full-scale value that
        // DrawFifthCurve divides by.
        const float end = s == 4 ? gCtrlInfo.m_fSegScaleZ : LaneRange();
        DrawLaneRuler(p, s, m_rcRulerStrip.left() + k * w, m_rcRulerStrip.top(), w, 0.0f, end);
        ++k;
    }
}

void CAnalysisSegShow::DrawLaneRuler(QPainter &p, int section, int x0, int y0, int d, float s, float e)
{
    const QPen saved = p.pen();
    const QFontMetrics fm(p.font());
    const bool mirrored = Mirrored(section);
    const QVector<Tick> ticks = RulerTicks(x0, d, s, e, mirrored);
    for (int t = 0; t < ticks.size(); ++t) {
        const Tick &k = ticks[t];
        p.setPen(ViewColour(9));
        p.drawLine(k.pos, y0, k.pos, y0 + k.length);
        p.setPen(ViewColour(10));
        const QString text = QCoreApplication::translate("CAnalysisSegShow", "%1").arg(k.label);
        const int tw = fm.horizontalAdvance(text);
        int left = k.pos - tw / 2;
        // The first label is moved one space's width inside the lane, to the left when mirrored,
        // instead of being centred across the lane's edge.
        if (t == 0)
            left = mirrored ? k.pos - tw - fm.horizontalAdvance(QLatin1Char(' ')) : k.pos + fm.horizontalAdvance(QLatin1Char(' '));
        p.drawText(QRect(left, y0 + 5, tw, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
    }
    p.setPen(ViewColour(10));
    const QString name = gCtrlInfo.ctrlProInfo[section].name;
    const int nw = fm.horizontalAdvance(name);
    p.drawText(QRect(x0 + d / 2 - nw / 2, (m_rcRulerStrip.bottom() + y0 + 20 - fm.height()) / 2, nw, fm.height()),
               Qt::AlignLeft | Qt::AlignTop, name);
    p.setPen(saved);
}

// Draws node velocity as a line in the lane after the shown ones among the first four. With width
// 100, left edge 25, two lanes before it and velocity 3 of a full scale of 6, x is 50 + 200 + 25 =
// 275. Height follows the node's index over the whole list, not its depth or the window.
void CAnalysisSegShow::DrawFifthCurve(QPainter &p)
{
    CSampleDataList *list = gSampleData[4];
    if (!Shown(4) || m_iWinLast - m_iWinFirst <= 0 || !list)
        return;
    const int N = list->SampleTotal;
    int L = 0;
    for (int s = 0; s < 4; ++s)
        L += Shown(s) ? 1 : 0;
    const double full = gCtrlInfo.m_fSegScaleZ;
    QPoint prev;
    int i = 0;
    for (const SampleNode *n = list->GetHeadNode(); n && i < N; n = n->Next, ++i) {
        const QPoint pt(Trunc(m_iLaneWidth * double(n->Velocity) / full + L * m_iLaneWidth + m_rcPlot.left()),
                        Trunc(-0.5 * m_fRowHeight + m_rcPlot.bottom()
                              - Trunc(double(m_rcPlot.bottom() - m_rcPlot.top()) / N * i)) - 5);
        if (i > 0)
            p.drawLine(prev, pt);
        prev = pt;
    }
}

void CAnalysisSegShow::DrawCriterionLines(QPainter &p)
{
    int k = 0;
    for (int s = 0; s < kSections; ++s) {
        if (!Shown(s))
            continue;
        // The rectangle starts one pixel right of the separator: with left 25 and width 100, lane
        // 1 covers 126 to 225.
        const QRect lane(QPoint(m_rcPlot.left() + 1 + k * m_iLaneWidth, m_rcPlot.top()),
                         QPoint(m_rcPlot.left() + (k + 1) * m_iLaneWidth, m_rcPlot.bottom()));
        DrawLaneCriterion(p, lane, s, m_iCurNode);
        ++k;
    }
}

// Draws velocity in red from the lane's left and amplitude in blue from its right, with a vertical
// line at each critical value. Under one standard it first recalculates those values for the
// sections in use; otherwise it draws the stored ones.
void CAnalysisSegShow::DrawLaneCriterion(QPainter &p, const QRect &laneRect, int section, int curNode)
{
    CSampleDataList *list = gSampleData[section];
    if (!FileShown() || !list || list->SampleTotal < 1)
        return;
    const CCtrlInfo &c = gCtrlInfo;
    // Every list this touches gets its count and its analysed range back, whatever happens here.
    struct Saved {
        CSampleDataList *list;
        int total, first, last;
    };
    // From here on the function must run through to the restoring loop at its end; a return in
    // between would leave the lists with changed ranges. The critical values and grades are not
    // saved, so newly computed ones remain.
    std::vector<Saved> saved;
    for (int s = 0; s < kSections; ++s) {
        CSampleDataList *l = gSampleData[s];
        if (l && (Shown(s) || c.ctrlProInfo[s].bUse))
            saved.push_back({l, l->SampleTotal, l->FirstIndex, l->LastIndex});
    }
    double T = c.m_fHoleDepth;
    if (ShownCount() > 0)
        T = topValue();

    if (c.m_strStandard == QCoreApplication::translate("QObject", "广东建筑")) {
        // The recalculation is all or nothing. One used section without a current node or its wave
        // cancels it, and the loops below rely on this when they read the current node unchecked.
        bool ready = true;
        for (int s = 0; s < kSections && ready; ++s) {
            if (!c.ctrlProInfo[s].bUse)
                continue;
            const CSampleDataList *l = gSampleData[s];
            ready = l && l->GetCurNode() && l->GetCurNode()->SamData;
        }
        if (ready) {
            CAlgorithm_DBJ15_60_2008 algorithm;
            float depth[kSections] = {};
            for (int s = 0; s < kSections; ++s) {
                CSampleDataList *l = gSampleData[s];
                if (!c.ctrlProInfo[s].bUse)
                    continue;
                // The depth is noted before the arrays are built, so that SeekByDepth can put the
                // current node back afterwards.
                depth[s] = l->GetCurNode()->Depth;
                // Each list over its own nodes.
                l->FirstIndex = 0;
                l->LastIndex = l->SampleTotal - 1;
                l->SectionIndex = s;
                l->UpdateSampleTotal();
                l->BuildTimeArray();
                l->BuildVelocityArray();
                l->BuildAmpArray();
            }
            // A second loop, so the arrays of all used sections exist before the first critical
            // value is computed. Grades come last because they need both critical values.
            for (int s = 0; s < kSections; ++s) {
                CSampleDataList *l = gSampleData[s];
                if (!c.ctrlProInfo[s].bUse)
                    continue;
                int na = 0, nv = 0;
                float *amp = l->GetAmpArray(na);
                float *vel = l->GetVelocityArray(nv);
                l->AmpCritical = amp ? algorithm.CalcAmpCritical(amp, na, s, 0) : 0.0f;
                l->SpeedCritical = vel ? algorithm.CalcSpeedCritical(vel, nv, s, 0) : 0.0f;
                l->BuildGradeArray(l->SpeedCritical, l->AmpCritical);
            }
            for (int s = 0; s < kSections; ++s)
                if (c.ctrlProInfo[s].bUse)
                    gSampleData[s]->SeekByDepth(depth[s]);
        }
    }

    const int x1 = laneRect.left(), y1 = laneRect.top(), x2 = laneRect.right(), y2 = laneRect.bottom();
    // The lane spans 6 units of velocity and 150 of amplitude. At 300 pixels wide, velocity 4 lies
    // 200 pixels from the left edge and amplitude 100 lies 200 pixels from the right.
    const double vx = (x2 + 1 - x1) / 6.0;
    const double vy = T > 0 ? (y2 + 1 - y1) / T : 0.0;
    const double va = (x2 + 1 - x1) / 150.0;
    QVector<QPoint> velocity, amplitude;
    const int n = list->SampleTotal;
    for (int j = n - 1; j >= 0; --j) {
        const SampleNode *node = list->GetNode(j);
        if (!node)
            continue;
        const int y = Trunc(vy * node->Depth) + y1;
        // Values beyond the scale are held at the lane's edge, so a curve does not run into its
        // neighbour.
        velocity << QPoint(std::clamp(Trunc(node->Velocity * vx) + x1, x1, x2), y);
        amplitude << QPoint(std::clamp(x2 + 1 - Trunc(va * list->GetAmplitudeDb(node)), x1, x2), y);
    }
    p.setPen(QColor(255, 0, 0));
    p.drawPolyline(velocity.constData(), int(velocity.size()));
    const int xv = Trunc(list->SpeedCritical * vx) + x1;
    p.drawLine(xv, y1, xv, y2);
    p.setPen(QColor(0, 0, 255));
    p.drawPolyline(amplitude.constData(), int(amplitude.size()));
    const int xa = x2 + 1 - Trunc(va * list->AmpCritical);
    p.drawLine(xa, y1, xa, y2);
    if (curNode >= 0) {
        if (const SampleNode *node = nodeAt(list, curNode)) {
            p.setPen(QColor(0, 0, 0));
            const int y = Trunc(vy * node->Depth);
            p.drawLine(x1, y, x2, y);
        }
    }
    for (const Saved &s : saved) {
        s.list->SampleTotal = s.total;
        s.list->FirstIndex = s.first;
        s.list->LastIndex = s.last;
    }
}

void CAnalysisSegShow::on_tableWidget_cellClicked(int row, int column)
{
    Q_UNUSED(column);
    if (!m_pTable)
        return;
    // The lowest table row is the first node of the window: with 20 rows and a window from 30, row
    // 0 is node 49. The limit covers a table with more rows than the window has nodes.
    const int node = std::min(m_pTable->rowCount() - 1 - row + m_iWinFirst, m_iWinLast);
    m_iCurNode = node;
    if (CDlgAnalysis *d = Dialog())
        d->SetCurNode(node);
}

void CAnalysisSegShow::mousePressEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    if (!m_bDataLoaded || !FileShown() || e->button() != Qt::LeftButton || !m_rcPlot.contains(pt))
        return;
    CCtrlInfo &c = gCtrlInfo;
    // Settings such as a zero step cannot be turned into a node or a depth, so the press is
    // ignored.
    if (!PaintableSettings(c))
        return;
    CDlgAnalysis *dlg = Dialog();
    if (m_iShowMode == 0 || m_iShowMode == 1 || m_iShowMode == 4) {
        const int node = NodeAtRow(m_rcPlot.bottom(), pt.y(), m_fRowHeight, m_iWinFirst);
        m_iCurNode = node;
        if (node < 0 || node > m_iWinLast)
            return;
        {
            // The lock covers the list access and is released before the dialog is called. The
            // press also copies the node's zero time into the delay of each shown section.
            SampleListsLocker lock;
            for (int s = 0; s < kSections; ++s) {
                if (const SampleNode *n = Shown(s) ? nodeAt(gSampleData[s], node) : nullptr)
                    c.ctrlProInfo[s].delay = n->ZeroTime;
            }
        }
        if (dlg)
            dlg->SetCurNode(node);
        return;
    }
    // The image modes show the whole hole on one page.
    int first = 0;
    for (int s = 0; s < kSections; ++s) {
        if (Shown(s)) {
            first = s;
            break;
        }
    }
    int candidate = 0;
    {
        SampleListsLocker lock;
        CSampleDataList *list = gSampleData[first];
        if (!list || list->SampleTotal < 1)
            return;
        const float d = ImagePressDepth(m_rcPlot, pt.y(), topValue(), c.m_iStep / 1000.0f);
        const SampleNode *last = list->GetNode(list->SampleTotal - 1);
        // Depth falls as the index grows, so a smaller depth than the last node's lies above the
        // recorded part, and a press there is ignored.
        if (!last || d < last->Depth || !last->SamData)
            return;
        QVector<float> depths;
        // The walk stops at the list's end or at SampleTotal, whichever comes first, so the
        // nearest index lies within the counted nodes.
        for (const SampleNode *n = list->GetHeadNode(); n && depths.size() < list->SampleTotal; n = n->Next)
            depths << n->Depth;
        candidate = NearestNode(depths, d);
    }
    m_iCurNode = Trunc((m_rcPlot.bottom() - pt.y()) / double(m_fRowHeight));
    if (dlg)
        dlg->SetCurNode(candidate);
}

// The next page lies toward node 0, that is, deeper. When PageTowardFirst returns false the view
// stays as it is.
void CAnalysisSegShow::MoveNextPage()
{
    Window w{m_iWinFirst, m_iWinLast};
    if (PageTowardFirst(w, m_iPageNodes))
        ShowPage(w);
}

void CAnalysisSegShow::MovePrePage()
{
    Window w{m_iWinFirst, m_iWinLast};
    if (PageTowardLast(w, m_iPageNodes, m_iLastNode))
        ShowPage(w);
}

void CAnalysisSegShow::ShowPage(const Window &w)
{
    m_iWinFirst = w.first;
    m_iWinLast = w.last;
    // Must be set before the next drawing, or a live view would replace this window in
    // SetUpWindow. The middle node becomes current: for 30 to 49 that is 39.
    m_bPaged = true;
    m_iCurNode = (m_iWinFirst + m_iWinLast) / 2;
    if (CDlgAnalysis *d = Dialog())
        d->SetCurNode(m_iCurNode);
}

/*
 * Draws the section view: one lane per shown section, with a row per depth step as a small wave, a
 * dot line or an amplitude image, plus scales and a speed curve in a fifth lane. Rebuilds go to an
 * off-screen picture under the sample lists' lock, started by a timer or by a paint that finds one
 * pending, and the screen gets the last finished picture. InitLayout supplies the geometry,
 * DecidePage lets the page follow the run, and the row drawing walks from m_CurFirstIndex to
 * m_CurLastIndex. m_preSegImgPixNodeIndexMax records how far the image is painted, so a pass can
 * add just the new rows.
 */
#include "mainwindow/views/SegShow.h"
#include "mainwindow/views/ViewsLog.h"

#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "core/SampleDataList.h"
#include "core/VectorState.h"
#include "mainwindow/views/ViewHost.h"
#include "mainwindow/views/ViewSources.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace ViewGeometry;
using ViewSources::shownMask;

namespace {
bool shown(int s) { return gCtrlInfo.ctrlProInfo[s].bShow; }

// Depth of the start of the run (the test's start depth).
float startDepth() { return gCtrlInfo.m_fPipeDepth; }
// The record's depth mode: 1 a run sampled while lowering (from depth zero down, rows paged
// downwards), 0 one sampled while lifting from the start depth. It is the sampling direction, not
// the read-outs' height display mode, which is a setting of its own. A file shown in the window
// has its steps from the deepest up (the reader keeps them so, whichever way they were taken),
// while the record keeps the operator's direction: such a file is drawn as a lift. The upload's
// pictures keep their own rules.
int depthMode()
{
    const bool fileInWindow = ViewSources::fileShown() && !ViewSources::pictureFlag();
    return gCtrlInfo.m_iSampleDown != 0 && !fileInWindow ? 1 : 0;
}
float stepMetres() { return float(gCtrlInfo.m_iStep) / 1000.0f; }

int nodeWaveLen(const SampleNode *node) { return SampleNodeCapacity(node, gCtrlInfo.m_iWaveLen); }

// The 32-bit image a painter draws on without a transform, or null: the image rows are written
// straight into it (a row has up to a few thousand cells).
QImage *DirectImage(QPainter &p)
{
    QPaintDevice *dev = p.device();
    // Direct writes go past the painter's transform, so pixel and painter coordinates must be the
    // same. Both accepted formats store one QRgb per pixel, which the pointer arithmetic in
    // FillSpan and DrawImage relies on.
    if (!dev || dev->devType() != QInternal::Image || !p.transform().isIdentity())
        return nullptr;
    auto *img = static_cast<QImage *>(dev);
    if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    return img;
}

// Fills x0..x1, y0..y1 (edges included) in one colour.
void FillSpan(QPainter &p, QImage *img, int x0, int x1, int y0, int y1, QRgb colour)
{
    if (x1 < x0)
        std::swap(x0, x1);
    if (!img) {
        p.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)).normalized(), QColor::fromRgb(colour));
        return;
    }
    // The painter clips by itself, but direct writes have to be cut to the image here or they
    // would run outside its memory. A span wholly outside ends up with its edges crossed and is
    // dropped.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, img->width() - 1);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, img->height() - 1);
    if (x1 < x0 || y1 < y0)
        return;
    // The colour is made opaque, because the premultiplied format would otherwise take a missing
    // alpha as transparent.
    const QRgb v = colour | 0xFF000000u;
    const qsizetype stride = img->bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb *line = reinterpret_cast<QRgb *>(img->bits()) + qsizetype(y0) * stride;
    for (int y = y0; y <= y1; ++y, line += stride)
        std::fill(line + x0, line + x1 + 1, v);
}

QFont scaleFont()
{
    QFont f(QStringLiteral("思源黑体 CN Regular"));
    f.setPixelSize(12);
    return f;
}
} // namespace

CSegShow::CSegShow(QWidget *parent) : QWidget(parent)
{
    m_selNode = -1;
    m_rowHeight = 15.0f;
    m_stepMetres = 1.0f;
    const auto &t = colourTable();
    m_colorTable = QVector<QRgb>(t.begin(), t.end());
    // The row buffers get their full size once and are later written through raw pointers without
    // growing, so a row's sample count must not exceed kRowBufferMax.
    m_scratch.resize(kRowBufferMax);
    m_midLine.resize(kRowBufferMax);
    m_segPoints.resize(kRowBufferMax);
    m_levelIndex.resize(kRowBufferMax);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CSegShow::on_Timer);
    m_pTimer->start(200);
}

CSegShow::~CSegShow() = default;

void CSegShow::setRefreshInterval(int ms) { m_pTimer->start(ms); }

bool CSegShow::Picture() const { return ViewSources::pictureFlag(); }

// Takes the geometry from the widget's size, the shown sections and the display settings, and fits
// the current page to the new number of rows. It paints nothing: image rows already in the picture
// stay at their old places until a rebuild, which Refresh(true) asks for.
void CSegShow::InitLayout()
{
    gCtrlInfo.SetSegScale(gCtrlInfo.ctrlProInfo[0].diameter);
    const SegLayout l = segLayout(width(), height(), shownMask(), gCtrlInfo.m_iDisplayMode,
                                  gCtrlInfo.m_fHoleDepth, float(gCtrlInfo.m_iStep), gCtrlInfo.m_iBigScreen != 0);
    m_layoutValid = l.valid;
    m_segSplit = l.split;
    m_segLaneWidth = l.laneWidth;
    m_segPlotRect = l.plotRect;
    m_leftBand = l.leftBand;
    m_rightBand = l.rightBand;
    m_bottomBand = l.bottomBand;
    m_rowsPerPage = l.rowsPerPage;
    m_rowHeight = l.rowHeight;
    m_traceScale = l.traceScale;
    const Page p = clampPage({m_CurFirstIndex, m_CurLastIndex, m_lastIndex}, m_rowsPerPage);
    m_CurFirstIndex = p.first;
    m_CurLastIndex = p.last;
    m_depthStart = m_depthNow = gCtrlInfo.m_fHoleDepth;
    m_stepMetres = stepMetres();
}

// A full refresh drops the image rows painted so far, so the next rebuild starts from an empty
// picture. The repaint at once still shows the last finished picture unless a rebuild was already
// pending; the new one comes with the timer.
void CSegShow::Refresh(bool full)
{
    if (full) {
        m_preSegImgPixNodeIndexMax = 0;
        m_bRebuildPix = true;
    }
    RepaintNow();
}

void CSegShow::RepaintNow()
{
    m_isUpdataSegView = true;
    repaint();
}

void CSegShow::paintEvent(QPaintEvent *)
{
    if (width() <= 9 && height() <= 9)
        return;
    DrawSegView();
}

void CSegShow::DrawSegView()
{
    // Two flags drive the rebuilds: m_isUpdataSegView asks for one, and m_updataSegView, raised by
    // the timer, lets this method do it. A paint without a rebuild leaves the request standing, so
    // the next tick builds once more; if that picture equals the last, nothing is painted and the
    // timer goes quiet until the next request.
    m_isUpdataSegView = true;
    if (m_updataSegView) {
        m_updataSegView = false;
        m_isUpdataSegView = false;
        const QSize size(std::max(width(), 1), std::max(height(), 1));
        // The picture is kept from one rebuild to the next so that DrawImage can add rows to it. A
        // new size makes the painted rows useless, hence the row marker goes back to 0 along with
        // the fresh image.
        if (m_pDrawPix.isNull() || m_bRebuildPix || m_pDrawPix.size() != size) {
            m_pDrawPix = QImage(size, QImage::Format_RGB32);
            m_pDrawPix.fill(Qt::black);
            m_preSegImgPixNodeIndexMax = 0;
        }
        bool complete = false;
        {
            SampleListsLocker lock(50);
            if (lock.isLocked()) {
                QPainter p(&m_pDrawPix);
                complete = DrawView(p, gCtrlInfo.m_iDisplayMode, true);
                ++m_rebuilds;
            } else {
                // The acquisition holds the lists: try again at the next tick.
                m_updataSegView = true;
            }
        }
        // Only a complete pass reaches the screen; after an interrupted one the former picture
        // stays. The deep copy keeps rows drawn into m_pDrawPix later out of the picture being
        // shown.
        if (complete)
            m_pShownPix = m_pDrawPix.copy();
    }
    // A widget may be painted only inside its paint event. The timer calls this method outside
    // one, and then only the rebuild is done.
    if (testAttribute(Qt::WA_WState_InPaintEvent) && !m_pShownPix.isNull()) {
        QPainter p(this);
        p.drawImage(0, 0, m_pShownPix);
    }
}

// Writes the drawing picture as it stands, without rebuilding it first. The result is false when
// nothing has been drawn yet or the file cannot be written.
bool CSegShow::SavePicture(const QString &path)
{
    if (m_pDrawPix.isNull())
        return false;
    return m_pDrawPix.save(path, "PNG");
}

void CSegShow::on_Timer()
{
    if (!m_isUpdataSegView)
        return;
    m_updataSegView = true;
    // A view not on the screen rebuilds at its next paint.
    if (!isVisible() || !updatesEnabled())
        return;
    // Rebuilt here and shown where it changed: a new row repaints its band, not the whole view
    // and every panel floating over it; a picture like the last repaints nothing.
    const QImage before = m_pShownPix;
    // The rebuild replaces m_pShownPix by a new image, so `before` still holds the old pixels for
    // the comparison below.
    DrawSegView();
    if (m_updataSegView) {
        // The lists were busy: the next tick tries again.
        m_isUpdataSegView = true;
        return;
    }
    m_lastChange = changedArea(before, m_pShownPix);
    if (!m_lastChange.isEmpty())
        update(m_lastChange);
}

// The page rule works on a copy, and a false result leaves the view as it was. On success the row
// in the middle becomes the selected one: a page from 20 to 39 selects 29.
void CSegShow::MovePage(bool (*move)(ViewGeometry::Page &, int))
{
    Page p{m_CurFirstIndex, m_CurLastIndex, m_lastIndex};
    if (!move(p, m_rowsPerPage))
        return;
    m_CurFirstIndex = p.first;
    m_CurLastIndex = p.last;
    // Without this flag the next drawing would let DecidePage pull the page back to the run.
    // DrawView clears it, so it holds for one drawing.
    m_bPageMoved = true;
    m_selNode = (m_CurFirstIndex + m_CurLastIndex) / 2;
    if (gViewHost)
        gViewHost->ShowNodeInfo(m_selNode, 1, 1);
}

void CSegShow::ShowLowerPage() { MovePage(&showLowerPage); }

void CSegShow::ShowHigherPage() { MovePage(&showHigherPage); }

// The lowest-numbered shown section that has a list stands for all the others, even if its list is
// empty, so callers check SampleTotal themselves.
CSampleDataList *CSegShow::FirstShownList() const
{
    for (int s = 0; s < kSections; ++s)
        if (shown(s) && gSampleData[s])
            return gSampleData[s];
    return nullptr;
}

// The first shown section with a current node and at least one step decides the page for all
// lanes, and the loop ends there. With no such section the page and the selection stay as they
// are.
void CSegShow::DecidePage()
{
    m_stepMetres = stepMetres();
    for (int s = 0; s < kSections; ++s) {
        CSampleDataList *list = gSampleData[s];
        if (!shown(s) || !list || !list->GetCurNode() || list->SampleTotal < 1)
            continue;
        m_depthStart = startDepth();
        m_depthNow = list->GetCurNode()->Depth;
        SampleNode *lastNode = list->GetNode(list->SampleTotal - 1);
        Page p{m_CurFirstIndex, m_CurLastIndex, m_lastIndex};
        if (followPage(p, m_rowsPerPage, depthMode(), Picture(), m_depthStart, m_depthNow,
                       lastNode ? lastNode->Depth : 0.f, m_stepMetres, list->SampleTotal)) {
            m_CurFirstIndex = p.first;
            m_CurLastIndex = p.last;
            m_lastIndex = p.lastIndex;
        }
        // Clearing the selection lets DrawView choose a row again when a picture is drawn.
        m_selNode = -1;
        break;
    }
    m_bPageMoved = false;
}

bool CSegShow::DrawView(QPainter &p, int mode, bool withRows)
{
    const int W = m_pDrawPix.isNull() ? width() : m_pDrawPix.width();
    const int H = m_pDrawPix.isNull() ? height() : m_pDrawPix.height();
    const QColor *clr = gCtrlInfo.m_clr;
    p.setRenderHint(QPainter::Antialiasing, false);
    // A marker above 0 means the picture already holds image rows that must survive, so the
    // background is painted only below 1. Scales and side bands are drawn again on every pass.
    if (m_preSegImgPixNodeIndexMax < 1) {
        p.fillRect(QRect(0, 0, W, H), Qt::black);
        p.setPen(QPen(clr[4], 1, Qt::SolidLine));
        p.setBrush(clr[1]);
        p.drawRect(QRect(QPoint(0, 0), QPoint(W - 1, H - 1)));
    }
    p.setPen(QPen(clr[4], 1));
    p.setBrush(clr[6]);
    p.drawRect(QRect(m_leftBand.left(), 0, m_leftBand.width() - 1, H - 1));
    p.drawRect(QRect(m_rightBand.left(), 0, m_rightBand.width() - 1, H - 1));
    p.setBrush(clr[1]);

    // The page has to be settled before anything that depends on it is drawn: the depth scale, the
    // selected row and the rows themselves.
    if (!m_bPageMoved && !m_bPageFixed)
        DecidePage();
    m_bPageMoved = false;
    DrawFifthCurve(p);
    DrawLaneLines(p);
    if (Picture()) {
        // m_CurNodeIndex still holds the last row an earlier drawing walked, since the rows of
        // this pass come further down. A result below 0 is ignored by DrawSelectedRow.
        if (m_selNode < 0)
            m_selNode = m_CurNodeIndex - 1;
        DrawSelectedRow(p, m_selNode);
    }
    p.setFont(scaleFont());
    p.setPen(QPen(clr[4], 1));
    if (mode == ColourImage || mode == GreyImage)
        DrawImageDepthScale(p);
    else if (mode == MiniWave || mode == DotLine)
        DrawRowDepthScale(p);
    DrawDistanceScales(p);
    p.setPen(QPen(clr[4], 1));
    p.drawLine(0, 0, W, 0);

    // Stays true when the layout is not valid, so the frame and scales are still shown without
    // rows.
    bool result = true;
    if (withRows && m_layoutValid) {
        p.setPen(QPen(clr[5], 0));
        if (mode == MiniWave)
            DrawMiniWaves(p, false);
        else if (mode == DotLine)
            DrawMiniWaves(p, true);
        else if (mode == ColourImage)
            result = DrawImage(p, false);
        else if (mode == GreyImage)
            result = DrawImage(p, true);
    }
    // Drawn a second time because the image rows and the clearing of the empty part paint over the
    // lines and the curve.
    p.setPen(QPen(clr[4], 1));
    DrawFifthCurve(p);
    DrawLaneLines(p);
    return result;
}

void CSegShow::DrawLaneLines(QPainter &p)
{
    const QColor *clr = gCtrlInfo.m_clr;
    const int top = m_segPlotRect.top(), bottom = m_segPlotRect.bottom();
    int x = m_segPlotRect.left();
    // At least 1, since a lane width of 0 would keep x in place and the loop would not end.
    const int step = std::max(m_segLaneWidth, 1);
    for (int i = 0; x < m_segPlotRect.right() - 5; ++i) {
        p.drawLine(x, top, x, bottom);
        // After the line numbered m_segSplit comes the middle band, one margin wide, instead of a
        // lane. With a left edge of 40, lanes of 100, a split of 2 and a margin of 30, the lines
        // stand at 40, 140, 240, 270 and 370.
        if (i == m_segSplit) {
            p.fillRect(QRect(QPoint(x + 1, top), QPoint(x + m_segMargin, bottom)), clr[6]);
            x += m_segMargin;
        } else {
            x += step;
        }
    }
}

// Returns how many samples the lane's distance spans at this node's speed, and sets z to the
// node's zero time counted in samples: 12.5 at an interval of 0.5 gives 25.
int CSegShow::RowSamples(const SampleNode *node, int &z) const
{
    const float interval = gCtrlInfo.m_fInterval;
    const int n = laneSampleCount(node->Velocity, gCtrlInfo.m_fSegScale, interval);
    // Converting a float outside the int range is undefined, so the quotient is limited to a
    // million either way, and a zero time that is not finite counts as 0.
    z = interval > 0.f && std::isfinite(node->ZeroTime) ? int(std::clamp(node->ZeroTime / interval, -1e6f, 1e6f)) : 0;
    return n;
}

// Gives the middle of row r. With rows of 15 and a plot bottom of 600, the third row of the page
// lies at 37 counted from the top and at 562 counted from the bottom.
int CSegShow::RowY(int r, bool bottomUp) const
{
    const float h = m_rowHeight;
    if (!bottomUp)
        return int(h * float(r - m_CurFirstIndex) + 0.5f * h);
    return int(-0.5f * h + float(m_segPlotRect.bottom()) - h * float(r - m_CurFirstIndex));
}

// Draws one node in lane k, either as a wave line or as the stretches where the wave passes the
// node's threshold. The caller holds the sample lists, because the node's samples are read in
// place.
void CSegShow::DrawRowOf(QPainter &p, SampleNode *node, int s, int k, int y, bool dotLines)
{
    if (!node || !node->SamData)
        return;
    if (depthMode() == 1 && node->Depth < gCtrlInfo.m_fLiquidLevel)
        return;
    int z = 0;
    const int n = RowSamples(node, z);
    if (n <= 0)
        return;   // no usable speed: nothing to place the wave by
    int32_t *buf = m_scratch.data();
    // Lane positions the wave does not reach keep this level and so draw as a flat line.
    std::fill(buf, buf + n, 2048);
    const int len = nodeWaveLen(node);
    const bool mirrored = isMirrored(s);
    const int L = laneLeft(k), w = m_segLaneWidth;
    if (!dotLines) {
        placeWave(buf, n, node->SamData, len, z, mirrored);
        // Spreads n samples over the lane's width: with 400 samples in 200 pixels, sample 100
        // lands 50 pixels from the left edge. Larger values are drawn higher, as y grows
        // downwards.
        const float perPoint = float(w) / float(n);
        QPoint *pts = m_segPoints.data();
        for (int i = 0; i < n; ++i)
            pts[i] = QPoint(int(float(L) + float(i) * perPoint), int(float(y) + 12.f - m_traceScale * float(buf[i])));
        if (n > 1)
            p.drawPolyline(pts, n);
        return;
    }
    // Placed unmirrored even for a mirrored section, because the search for segments runs forward
    // from the arrival. The mirroring is done on the line ends: in a lane of 200 pixels with 400
    // samples, the segment 100 to 140 is drawn from 50 to 70, or mirrored from 150 to 130.
    placeWave(buf, n, node->SamData, len, z, false);
    const float threshold = 2047.0f + node->JudgeAmp;
    // The arrival index comes from the node (a file may carry any value).
    const int start = int(std::clamp<long long>((long long)z + node->ArrivalIndex, 0, n));
    const QVector<int> b = findSegments(buf, n, threshold, start);
    for (int i = 0; i + 1 < b.size(); i += 2) {
        const int a = int(float(w) / float(n) * float(b[i]));
        const int c = int(float(w) / float(n) * float(b[i + 1]));
        if (mirrored)
            p.drawLine(L + w - a, y, L + w - c, y);
        else
            p.drawLine(L + a, y, L + c, y);
    }
}

void CSegShow::DrawMiniWaves(QPainter &p, bool dotLines)
{
    const bool live = !Picture();
    // Rows run from the top only for a live wave view of a lowering run. Dot lines, lifts and
    // pictures run from the bottom, which is also how DrawSelectedRow places its row.
    const bool bottomUp = dotLines || depthMode() != 1 || !live;
    // The step being measured is left out while the page fills, when missed points are checked.
    const bool holdLastRow = live && gCtrlInfo.m_bAutoRecord && m_rowsPerPage > m_lastIndex - m_CurFirstIndex;
    int k = 0;
    for (int s = 0; s < 4; ++s) {
        if (!shown(s))
            continue;
        CSampleDataList *list = gSampleData[s];
        // The lane is counted before the list is checked, so a shown section without data keeps
        // its place and the next ones do not move over.
        const int lane = k++;
        if (!list || list->SampleTotal < 1 || m_CurFirstIndex < 0)
            continue;
        SampleNode *node = list->GetNode(m_CurFirstIndex);
        // The list is searched once for the page's first node and then followed by links, which
        // spares a search per row.
        for (int r = m_CurFirstIndex; r <= m_CurLastIndex && r < list->SampleTotal && node; ++r, node = node->Next) {
            m_CurNodeIndex = r;
            // A last row at depth zero is drawn even while the page fills, since there the depth
            // test fails.
            if (holdLastRow && r == m_CurLastIndex && node->Depth >= 0.0001f)
                break;
            m_rowY = RowY(r, bottomUp);
            DrawRowOf(p, node, s, lane, m_rowY, dotLines);
        }
    }
}

// Paints the page as bands coloured by amplitude. After a complete pass only rows beyond the
// marker are painted, yet the page is walked from its first row each time, because a row's place
// depends on the depth of the one before. Returns false only when it stopped early and the picture
// should not be shown yet.
bool CSegShow::DrawImage(QPainter &p, bool grey)
{
    // The frame was just filled: its state would slow every envelope below.
    ClearWideVectorState();
    CSampleDataList *first = FirstShownList();
    if (!first || first->SampleTotal < 1)
        return true;
    const int top = m_segPlotRect.top(), B = m_segPlotRect.bottom();
    const float G = float(B - top);
    const float D = startDepth();
    const float s = stepMetres();
    if (!(D > 0.f) || !(s > 0.f))
        return true;   // nothing can be placed by depth
    // P is the height of one depth step and R half the height of a band. On a plot 600 pixels
    // high, with a depth of 30 m, steps of 0.1 m and 100 rows per page, P is 2 and R the larger of
    // 3 and 1. R is at least half of P, so neighbouring bands leave no gap.
    const float P = (G / D) * s;
    const float R = std::max(0.5f * float(m_segPlotRect.height() - 1) / float(std::max(m_rowsPerPage, 1)), 0.5f * P);
    const bool live = !Picture();
    const QColor *clr = gCtrlInfo.m_clr;
    // While a live run has fewer than 20 steps, the plot is cleared and all its rows are painted
    // anew on each pass; from then on rows are added to what is there.
    if (live && first->SampleTotal < 20) {
        p.fillRect(QRect(QPoint(m_segPlotRect.left(), top + 1), QPoint(m_segPlotRect.right(), B + top)), clr[1]);
        m_bRebuildPix = true;
        m_preSegImgPixNodeIndexMax = 0;
    }
    // Read after the block above, which may have asked for a full rebuild. The flag itself is
    // cleared only at the end of a complete pass.
    const bool incremental = !m_bRebuildPix;
    float prevDepth = 0.f;
    bool havePrev = false;
    float Y = 0.f;
    const bool mud = gCtrlInfo.m_fWaveOption > 0.f;
    const int waveLen = gCtrlInfo.m_iWaveLen;
    // Holds the current node of each lane, so the lists advance side by side. A list that ends
    // before row r gives null, and its lane stays blank in that row.
    std::vector<SampleNode *> cursor(4, nullptr);
    QImage *img = DirectImage(p);
    for (int r = m_CurFirstIndex; r <= m_CurLastIndex && r < first->SampleTotal && m_CurLastIndex != 0; ++r) {
        m_CurNodeIndex = r;
        // Advance every list's walk to row r.
        for (int sec = 0; sec < 4; ++sec) {
            CSampleDataList *list = gSampleData[sec];
            if (!shown(sec) || !list || r >= list->SampleTotal) {
                cursor[size_t(sec)] = nullptr;
                continue;
            }
            cursor[size_t(sec)] = r == m_CurFirstIndex || !cursor[size_t(sec)] ? list->GetNode(r) : cursor[size_t(sec)]->Next;
        }
        // With the marker at 57 and 60 steps, an incremental pass paints rows 58 and 59. If steps
        // were dropped and only 50 remain, the marker lies beyond the list and just the last row,
        // 49, is painted.
        const bool paint = !incremental || m_preSegImgPixNodeIndexMax == 0 || r > m_preSegImgPixNodeIndexMax
                           || (first->SampleTotal < m_preSegImgPixNodeIndexMax && r == first->SampleTotal - 1);
        // Row r sits one step above the node of the previous row; the first row at its own node.
        const SampleNode *rowNode = nullptr;
        for (int sec = 0; sec < 4 && !rowNode; ++sec)
            rowNode = cursor[size_t(sec)];
        float d;
        if (havePrev)
            d = prevDepth - s;
        else
            d = rowNode ? rowNode->Depth : D + 2 * s;
        prevDepth = rowNode ? rowNode->Depth : d;
        havePrev = true;
        // Lifts and pictures are placed by depth: with a plot 600 pixels high ending at 620, a
        // start depth of 30 m and rows of 15, a depth of 20 m lies 200 pixels up, at 412. A live
        // lowering run is placed by its position in the page instead.
        if (depthMode() == 0 || !live)
            Y = float(int(-0.5f * m_rowHeight + float(B) - float(int((G / D) * (D - d)))));
        else
            Y = float(int(0.5f * m_rowHeight + float(top) + float(int(G / float(m_rowsPerPage) * float(r - m_CurFirstIndex)))));
        // Rows already in the picture are skipped only here, since the next row needs prevDepth
        // and the clearing after the loop needs Y of the last row.
        if (!paint)
            continue;
        int k = 0;
        for (int sec = 0; sec < 4; ++sec) {
            if (!shown(sec))
                continue;
            const int lane = k++;
            SampleNode *node = cursor[size_t(sec)];
            if (!node || !node->SamData)
                continue;
            if (depthMode() == 1 && node->Depth < gCtrlInfo.m_fLiquidLevel)
                continue;
            int z = 0;
            const int n = RowSamples(node, z);
            if (n <= 0)
                continue;
            int32_t *buf = m_scratch.data();
            std::fill(buf, buf + n, 2047);
            const int len = std::min(std::min(nodeWaveLen(node), waveLen), kRowBufferMax);
            int32_t *env = m_midLine.data();
            // Only the samples that land in the row.
            const PlacedSamples placed = placedSamples(n, len, z, isMirrored(sec));
            if (placed.last >= placed.first)
                waveEnvelope(env, node->SamData, len, int(placed.first), int(placed.last));
            placeWave(buf, n, env, len, z, isMirrored(sec));
            // The largest distance from the blank level 2047 sets the colour scale for this node
            // alone, so equal colours in two rows or lanes need not mean equal amplitudes.
            int amax = 0;
            for (int i = 0; i < n; ++i)
                amax = std::max(amax, std::abs(buf[i] - 2047));
            const int L = laneLeft(lane), w = m_segLaneWidth;
            const int y0 = int(Y - R), y1 = int(Y + R);
            auto colourOf = [&](int idx) -> QRgb {
                // In grey, index 0 is white and 255 black; in colour the index picks directly from
                // the table, so it must lie within it.
                return grey ? qRgb(255 - idx, 255 - idx, 255 - idx) : m_colorTable[idx];
            };
            // Every cell of the row lies within Amax of the blank level (envelope levels stay
            // below 4095, so Amax below 2048).
            if (amax >= int(m_levelIndex.size()))
                continue;
            const ColourScale scale(amax, mud);
            if (img && w > 0 && lane < int(m_laneCells.size())) {
                // Each pixel shows one sample whatever the colours (see lanePixels), so a row costs
                // one colour per pixel instead of one cell per run of samples.
                LaneCells &cells = m_laneCells[size_t(lane)];
                // The mapping from pixels to samples depends on these four values alone and is
                // kept per lane. A node with another speed can change n, and then it is worked out
                // again.
                if (cells.n != n || cells.left != L || cells.w != w || cells.width != img->width())
                    cells = LaneCells{n, L, w, img->width(), lanePixels(n, L, w, img->width())};
                const int ya = std::max(y0, 0), yb = std::min(y1, img->height() - 1);
                const LanePixels &px = cells.px;
                if (px.to < px.from || yb < ya)
                    continue;
                const qsizetype stride = img->bytesPerLine() / qsizetype(sizeof(QRgb));
                QRgb *first = reinterpret_cast<QRgb *>(img->bits()) + qsizetype(ya) * stride;
                const int *sample = px.sample.constData();
                // Colours the band's top line only; the loop below copies it down, so the
                // amplitudes are looked up once however high the band is.
                for (int x = px.from; x <= px.to; ++x)
                    first[x] = colourOf(scale.index(buf[sample[x - px.from]])) | 0xFF000000u;
                QRgb *to = first + stride;
                for (int y = ya + 1; y <= yb; ++y, to += stride)
                    std::copy(first + px.from, first + px.to + 1, to + px.from);
                continue;
            }
            // Equal colours along the row are one cell (a row has up to a few thousand of them).
            auto fillCell = [&](int start, int i, int idx) {
                // A cell reaches half a sample beyond both ends. With 100 samples in 200 pixels, a
                // run from 10 that changes colour at 12 covers 19 to 25, and the next begins at
                // 23. Painting from left to right lets the later cell cover the overlap.
                const int xa = L + int((float(start) - 0.5f) * float(w) / float(n));
                const int xb = L + int((float(i) + 0.5f) * float(w) / float(n));
                FillSpan(p, img, xa, xb, y0, y1, colourOf(idx));
            };
            // One index per distance from the blank level, 0 to amax, so that the run search costs
            // a look-up per sample. The size check above keeps amax inside the table.
            scale.fillTable(m_levelIndex.data(), amax);
            const uint8_t *indexOf = m_levelIndex.data();
            auto cellIndex = [&](int i) { return int(indexOf[std::abs(buf[i] - 2047)]); };
            int runStart = 0;
            int runIdx = cellIndex(0);
            for (int i = 1; i < n; ++i) {
                const int idx = cellIndex(i);
                if (idx != runIdx) {
                    fillCell(runStart, i, runIdx);
                    runStart = i;
                    runIdx = idx;
                }
                // The last sample closes the open run and then gets its own cell, as its colour
                // may differ from the run before it. A row of one sample does not enter this loop
                // and is filled below.
                if (i == n - 1) {
                    fillCell(runStart, i, runIdx);
                    fillCell(i, i, runIdx);
                }
            }
            if (n == 1)
                fillCell(0, 0, runIdx);
        }
        // Set once all lanes of the row are done, so an interrupted pass is taken up again at the
        // row after this one.
        m_preSegImgPixNodeIndexMax = r;
        // A new request may stop an incremental pass between two rows, but not after the last one,
        // where the picture is as good as finished. A full rebuild is not stopped, so it does not
        // have to start over.
        if (incremental && (m_updataSegView || m_isUpdataSegView) && r < m_CurLastIndex && r < first->SampleTotal - 1) {
            VIEWS_TRACE() << QStringLiteral("CSegShow::DrawImage() interrupted %1 %2 %3 %4 %5 %6-------------")
                                          .arg(m_isUpdataSegView).arg(m_updataSegView).arg(m_CurFirstIndex)
                                          .arg(m_CurLastIndex).arg(m_CurNodeIndex).arg(m_preSegImgPixNodeIndexMax);
            return false;
        }
    }
    if (live) {
        // Only what lies beyond the last row (an empty range clears nothing).
        const int y0 = depthMode() == 0 ? top + 1 : int(Y + R + 1.0f);
        // A lift grows upwards, so the part above its last band is cleared; a lowering run grows
        // downwards, so the part below is. Either way the fill begins one pixel beyond the band.
        const int y1 = depthMode() == 0 ? int(Y - R - 1.0f) : B;
        if (y1 >= y0)
            p.fillRect(QRect(QPoint(m_segPlotRect.left(), y0), QPoint(m_segPlotRect.right(), y1)), clr[1]);
    }
    m_bRebuildPix = false;
    return true;
}

void CSegShow::DrawRowDepthScale(QPainter &p)
{
    const float h = m_rowHeight;
    const float s = m_stepMetres;
    if (!(h > 0.f) || !(s > 0.f))
        return;
    const int top = m_segPlotRect.top();
    const int G1 = m_segPlotRect.bottom() + 1 - top;
    const int rows = int(float(G1) / h);
    const QFontMetrics fm = p.fontMetrics();
    const int decimals = rowDepthDecimals(float(gCtrlInfo.m_iStep));
    const bool live = depthMode() == 1 && !Picture();
    const float D = startDepth();
    // Steps in one metre. The small addition keeps a quotient such as 9.9999 from being cut down
    // to 9.
    const int perMetre = int(1.0f / s + 0.0005f);
    // While the page fills, the rows count down from the depth of its first node.
    const SampleNode *firstNode = nullptr;
    if (m_rowsPerPage > m_lastIndex - m_CurFirstIndex) {
        CSampleDataList *list = FirstShownList();
        if (list && m_CurFirstIndex >= 0 && m_CurFirstIndex < list->SampleTotal)
            firstNode = list->GetNode(m_CurFirstIndex);
    }
    auto depthOf = [&](int j) {
        if (live)
            return float(m_CurFirstIndex + j) * s;
        if (firstNode)
            return firstNode->Depth - float(j) * s;
        return D - float(m_CurFirstIndex + j) * s;
    };
    bool anyLabel = false;
    // The rows are gathered before drawing, because the form of the labels depends on whether any
    // row of the page falls on a whole metre.
    struct Row { int tick, base; float depth; bool label; };
    QVector<Row> out;
    for (int j = 0; j < rows; ++j) {
        const float depth = depthOf(j);
        if (live && depth > D + 0.00005f)
            break;
        Row r;
        if (live) {
            r.tick = int(0.5f * h + float(j) * h + 2.0f);
            r.base = int(float(j) * h + float(fm.height()));
        } else {
            r.tick = int(float(G1) - float(j) * h - 2.0f - 0.5f * h);
            r.base = int(float(G1) - float(j) * h - 2.0f - h + float(fm.height()));
        }
        r.depth = depth;
        // Counts the depth in steps, nudged away from zero against rounding. With steps of 0.1 m,
        // 3.0 m is 30 steps and gets a label, while 3.1 m is 31 and gets a short tick.
        const int steps = int(depth / s + (depth >= 0 ? 0.0005f : -0.0005f));
        r.label = s >= 1.0f || (perMetre > 0 && steps % perMetre == 0);
        anyLabel = anyLabel || r.label;
        out.append(r);
    }
    // When the start depth is at most 1 m and no row meets a whole metre, the scale would have no
    // figures at all, so each row is labelled with two decimals.
    const bool allTwoDecimals = !anyLabel && D <= 1.0f;
    const int rightL = m_rightBand.left();
    for (const Row &r : out) {
        if (r.label || allTwoDecimals) {
            p.drawLine(m_segMargin - 8, r.tick, m_segMargin - 1, r.tick);
            p.drawLine(rightL + 1, r.tick, rightL + 8, r.tick);
            if (allTwoDecimals) {
                const QString t = depthLabel(double(r.depth), 2);
                p.drawText(3, r.base, t);
                p.drawText(rightL + 5, r.base, t);
            } else if (decimals == 1) {
                const QString t = depthLabel(double(r.depth), 1);
                p.drawText(0, r.base, t);
                p.drawText(rightL + 1, r.base, t);
            } else {
                const QString t = depthLabel(double(r.depth), 0);
                p.drawText(3, r.base, t);
                p.drawText(rightL + 8, r.base, t);
            }
        } else {
            p.drawLine(m_segMargin - 4, r.tick, m_segMargin - 1, r.tick);
            p.drawLine(rightL + 1, r.tick, rightL + 4, r.tick);
        }
    }
}

void CSegShow::DrawImageDepthScale(QPainter &p)
{
    // No page index goes into the ticks, only the start depth and the step: image rows of a lift
    // are placed by depth over the full plot height, and the scale has to match them.
    const bool mode1Live = depthMode() == 1 && !Picture();
    const QVector<DepthTick> ticks =
        imageDepthTicks(startDepth(), stepMetres(), m_leftBand.top(), m_leftBand.bottom(), mode1Live);
    const int M = m_segMargin;
    for (const DepthTick &t : ticks) {
        const int len = t.major ? 10 : 4;
        p.drawLine(m_leftBand.right() - len + 1, t.y, m_leftBand.right(), t.y);
        p.drawLine(m_rightBand.left() + 1, t.y, m_rightBand.left() + len, t.y);
        if (t.major) {
            p.drawText(QRect(3, t.labelTop, M, M), Qt::AlignLeft | Qt::AlignTop, t.label);
            p.drawText(QRect(m_rightBand.left() + 10, t.labelTop, M, M), Qt::AlignLeft | Qt::AlignTop, t.label);
        }
    }
}

void CSegShow::DrawDistanceScales(QPainter &p)
{
    p.fillRect(m_bottomBand, gCtrlInfo.m_clr[7]);
    int k = 0;
    for (int s = 0; s < kSections; ++s) {
        if (!shown(s))
            continue;
        // The fifth section shows a speed rather than a distance and so has its own maximum, the
        // one DrawFifthCurve scales by.
        const float max = s == 4 ? gCtrlInfo.m_fSegScaleZ : gCtrlInfo.m_fSegScale;
        DrawDistanceScale(p, s, laneLeft(k), m_segLaneWidth, max);
        ++k;
    }
}

// Puts ticks along the lane's foot, starting at the right edge for a mirrored section. With a step
// of 50, a spacing of 40 and a lane of 200, the marks read 0 to 250, or -0 at the right to -250 at
// the left.
void CSegShow::DrawDistanceScale(QPainter &p, int s, int left, int w, float max)
{
    const DistanceTicks ticks = distanceTicks(max, w);
    const int step = ticks.step, spacing = ticks.spacing;
    // With a spacing of 0 or less the loop below would not come to its end.
    if (spacing <= 0)
        return;
    const bool mirrored = isMirrored(s);
    const int top = m_bottomBand.top();
    const QFontMetrics fm = p.fontMetrics();
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    const QColor *clr = gCtrlInfo.m_clr;
    for (int j = 0, d = 0; d <= w; ++j, d += spacing) {
        const int x = mirrored ? left + w - d : left + d;
        p.setPen(clr[8]);
        p.drawLine(x, top, x, top + 5);
        const QString label = mirrored ? (j == 0 ? QStringLiteral("-0") : QString::number(-j * step))
                                       : QString::number(j * step);
        const int tw = fm.horizontalAdvance(label);
        int lx;
        // The first label is moved inwards by a blank so that it does not sit across the lane's
        // edge; the others are centred on their ticks.
        if (j == 0)
            lx = mirrored ? x - blank - tw : x + blank;
        else
            lx = x - tw / 2;
        p.setPen(clr[9]);
        p.drawText(QRect(lx, top + 5, tw + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, label);
    }
}

void CSegShow::DrawFifthCurve(QPainter &p)
{
    CSampleDataList *list = gSampleData[4];
    if (!shown(4) || !list || m_CurLastIndex - m_CurFirstIndex < 1)
        return;
    // The curve's lane comes after the shown ones among the first four sections, so their number
    // is its lane index.
    int k4 = 0;
    for (int s = 0; s < 4; ++s)
        k4 += shown(s) ? 1 : 0;
    const int L = laneLeft(k4), w = m_segLaneWidth;
    const int top = m_segPlotRect.top(), bottom = m_segPlotRect.bottom();
    const QColor *clr = gCtrlInfo.m_clr;
    p.fillRect(QRect(QPoint(L, 1), QPoint(L + w - 1, bottom)), clr[1]);
    const float step = float(gCtrlInfo.m_iStep);
    if (!(step > 0.f))
        return;
    // A start depth of 30 m in steps of 100 mm gives 301 rows, both ends included. The 0.0001
    // keeps float rounding from losing one, and the range check comes before the conversion to
    // int.
    const double nd = std::trunc((0.0001 + double(startDepth())) * 1000.0 / double(step) + 1.0);
    if (!(nd >= 1.0) || nd > 1e6)
        return;
    // N rows span the whole hole: a node's point lies on its own row however many nodes exist.
    const int N = int(nd);
    const float max = gCtrlInfo.m_fSegScaleZ;
    if (!(max > 0.f))
        return;
    const float h = m_rowHeight;
    QPen old = p.pen();
    p.setPen(clr[4]);
    SampleNode *node = list->GetHeadNode();
    if (m_CurNodeIndex != m_CurFirstIndex && node)
        node = node->Next;
    QPoint prev;
    for (int i = 0; i < N && node; ++i, node = node->Next) {
        // The speed is kept between 0 and the scale's maximum so that the curve stays in its lane:
        // 3000 of 6000 lies in the middle.
        const float v = std::clamp(node->Velocity, 0.f, max);
        const QPoint pt(int(float(L) + v * float(w) / max),
                        int(-0.5f * h + float(bottom) - float(int(float(bottom - top) / float(N) * float(i)))));
        if (i > 0)
            p.drawLine(prev, pt);
        prev = pt;
    }
    p.setPen(old);
}

// Draws the chosen row in red over its lanes in the two row modes; image modes have no such row.
// The painter's state is saved and restored, so the red pen does not carry over to the scales.
void CSegShow::DrawSelectedRow(QPainter &p, int nodeIndex)
{
    const int mode = gCtrlInfo.m_iDisplayMode;
    if (nodeIndex < 0 || (mode != MiniWave && mode != DotLine))
        return;
    p.save();
    p.setPen(QColor(255, 0, 0));
    const int y = RowY(nodeIndex, true);
    int k = 0;
    for (int s = 0; s < 4; ++s) {
        if (!shown(s))
            continue;
        const int lane = k++;
        CSampleDataList *list = gSampleData[s];
        if (!list || nodeIndex >= list->SampleTotal)
            continue;
        DrawRowOf(p, list->GetNode(nodeIndex), s, lane, y, mode == DotLine);
    }
    p.restore();
}

void CSegShow::mousePressEvent(QMouseEvent *event)
{
    if (!m_bPickEnabled || !Picture() || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (!m_segPlotRect.contains(pos))
        return;
    const int y = pos.y();
    const int bottom = m_segPlotRect.bottom(), top = m_segPlotRect.top();
    // The lists must not change while nodes are read below. On both ways out the lock is released
    // before the host is told, so the host does not run with the lists held.
    SampleListsLocker lock(200);
    if (!lock.isLocked())
        return;
    const int mode = gCtrlInfo.m_iDisplayMode;
    if (mode != ColourImage && mode != GreyImage) {
        if (!(m_rowHeight > 0.f))
            return;
        // Reverses RowY counted from the bottom: with rows of 15, a plot bottom at 620 and a page
        // from 20, a click at 565 is 55 pixels up and picks row 23.
        const int sel = int(float(bottom - y) / m_rowHeight + float(m_CurFirstIndex));
        if (sel < 0 || sel > m_CurLastIndex)
            return;
        m_selNode = sel;
        for (int s = 0; s < kSections; ++s) {
            CSampleDataList *list = gSampleData[s];
            if (!shown(s) || !list || sel >= list->SampleTotal)
                continue;
            // The picked node's zero time becomes the section's delay. That setting is shared, so
            // it is written under the acquisition lock, and the node is read while the lists are
            // still held.
            if (SampleNode *n = list->GetNode(sel))
                WithAcquisitionLock([s, n] { gCtrlInfo.ctrlProInfo[s].delay = n->ZeroTime; });
        }
        lock.unlock();
        if (gViewHost)
            gViewHost->ShowNodeInfo(m_selNode, 1, 1);
        return;
    }
    const double D = startDepth();
    const double s = stepMetres();
    if (!(D > 0.0) || !(s > 0.0))
        return;
    // Turns the click into metres above the plot's bottom, then into a depth on the step grid.
    // With 30 m over 601 pixels and steps of 0.1 m, a click 200 pixels up is 9.98 m; 9.9 and 10.0
    // both lie within a step, the later one wins, and the depth is 20 m.
    const double ph = double(bottom - y) * D / double(bottom + 1 - top);
    double picked = 0.0;
    const int jmax = int(D / s + 0.5);
    for (int j = 0; j <= jmax; ++j)
        if (std::fabs(ph - j * s) <= s)
            picked = D - j * s;
    CSampleDataList *list = FirstShownList();
    if (!list || list->SampleTotal < 1)
        return;
    SampleNode *last = list->GetNode(list->SampleTotal - 1);
    // The last node must not lie deeper than the picked depth, so a click above the recorded part
    // does nothing: with the last step at 22 m, a click for 20 m is ignored.
    if (!last || !last->SamData || !(double(last->Depth) <= picked))
        return;
    int best = -1;
    double bestDist = 100.0;
    SampleNode *n = list->GetNode(0);
    for (int i = 0; i < list->SampleTotal && n; ++i, n = n->Next) {
        const double dist = std::fabs(double(n->Depth) - picked);
        // Takes the node nearest in depth; of two equally near, the later one wins. Nodes more
        // than 100 m away do not count.
        if (dist <= bestDist) {
            bestDist = dist;
            best = i;
        }
    }
    if (best < 0)
        return;
    m_selNode = int(float(bottom - y) / std::max(m_rowHeight, 1e-6f));
    lock.unlock();
    if (gViewHost)
        gViewHost->ShowNodeInfo(best, 1, 1);
}

void CSegShow::on_tableWidget_cellClicked(int row, int)
{
    // Table rows run from the top while node indices grow upwards. With a page from 20 and 15
    // rows, table row 3 is node 31; on a page filled only to 25 the result is held at 25.
    const int idx = std::min(m_CurFirstIndex + m_rowsPerPage - 1 - row, m_CurLastIndex);
    m_selNode = idx;
    if (gViewHost)
        gViewHost->ShowNodeInfo(idx, 1, 1);
}

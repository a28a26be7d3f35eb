#pragma once
// The section panel: the run as a stack of rows, one per depth step, one lane per shown section,
// depth scales on both sides and a distance scale under every lane. The picture is rebuilt at most
// once per timer tick into an image; every other paint copies the last complete picture.
#include "mainwindow/views/ViewGeometry.h"

#include <QImage>
#include <QPen>
#include <QRect>
#include <QVector>
#include <QWidget>
#include <array>
#include <vector>

class QTimer;
class CSampleDataList;
struct SampleNode;

class CSegShow : public QWidget
{
    Q_OBJECT
public:
    explicit CSegShow(QWidget *parent = nullptr);
    ~CSegShow() override;

    void InitLayout();
    void Refresh(bool full);
    void RepaintNow();
    // New rows have come (or the last one was stored again): the next tick rebuilds the picture.
    void NoteNewRows() { m_isUpdataSegView = true; }
    void DrawSegView();
    bool SavePicture(const QString &path);
    void ShowLowerPage();
    void ShowHigherPage();
    // The picture as last completed (empty before the first rebuild).
    QImage shownPicture() const { return m_pShownPix; }
    // Sets the redraw period (200 ms normally, 600 ms once the file manager has been used).
    void setRefreshInterval(int ms);

    int m_selNode = -1;
    float m_depthStart = 0.f, m_depthNow = 0.f;
    float m_traceScale = 25.f / 4095.f;
    int m_valueMin = 0, m_valueMax = ViewGeometry::kAdcMax;
    int m_segLaneWidth = 0, m_segSplit = 2;
    bool m_bPickEnabled = false;
    QRect m_segPlotRect, m_leftBand, m_rightBand, m_bottomBand;
    int m_segMargin = ViewGeometry::kMargin;
    int m_rowY = 0;
    float m_stepMetres = 1.0f;
    int m_rowsPerPage = 1;
    float m_rowHeight = 15.0f;
    int m_CurFirstIndex = 0, m_CurLastIndex = 0;
    int m_lastIndex = 0;
    int m_CurNodeIndex = 0;
    bool m_bPageMoved = false;
    bool m_isUpdataSegView = true;
    bool m_updataSegView = true;
    int m_preSegImgPixNodeIndexMax = 0;
    bool m_bRebuildPix = true;
    QImage m_pDrawPix, m_pShownPix;
    QTimer *m_pTimer = nullptr;
    QVector<QRgb> m_colorTable;
    // Set by an off-screen user that has chosen the page itself.
    bool m_bPageFixed = false;

    // Rebuilds counted (tests see the throttle).
    int rebuildCount() const { return m_rebuilds; }
    // What the last rebuild of the timer changed in the picture, and so repainted (empty: nothing).
    QRect lastChange() const { return m_lastChange; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_tableWidget_cellClicked(int row, int column);
    void on_Timer();

private:
    bool DrawView(QPainter &p, int mode, bool withRows);
    void DecidePage();
    void MovePage(bool (*move)(ViewGeometry::Page &, int));
    void DrawLaneLines(QPainter &p);
    void DrawMiniWaves(QPainter &p, bool dotLines);
    bool DrawImage(QPainter &p, bool grey);
    void DrawRowDepthScale(QPainter &p);
    void DrawImageDepthScale(QPainter &p);
    void DrawDistanceScales(QPainter &p);
    void DrawDistanceScale(QPainter &p, int section, int left, int w, float max);
    void DrawFifthCurve(QPainter &p);
    void DrawSelectedRow(QPainter &p, int node);
    void DrawRowOf(QPainter &p, SampleNode *node, int section, int k, int y, bool dotLines);
    int RowSamples(const SampleNode *node, int &z) const;
    int RowY(int r, bool bottomUp) const;
    CSampleDataList *FirstShownList() const;
    bool Picture() const;
    int laneLeft(int k) const { return ViewGeometry::laneLeft(m_segMargin, k, m_segLaneWidth, m_segSplit); }

    bool m_layoutValid = true;
    QRect m_lastChange;
    int m_rebuilds = 0;
    QVector<int32_t> m_scratch;
    QVector<int32_t> m_midLine;
    // Which sample each pixel of a lane shows, kept while the lane and its sample count stay.
    struct LaneCells {
        int n = -1, left = 0, w = 0, width = 0;
        ViewGeometry::LanePixels px;
    };
    std::array<LaneCells, 4> m_laneCells;
    QVector<QPoint> m_segPoints;
    std::vector<uint8_t> m_levelIndex;   // colour index by level above the blank level, per row
};

#pragma once
// The section view of the older analysis dialog: the shown sections as lanes side by side, one row
// per depth node, a depth scale on the left and a distance ruler under each lane; four view modes
// (miniature waves, dot-line, colour and grey image) and a table mode without a profile. It paints
// through a cached picture that a 600 ms timer rebuilds. Its arithmetic is in LegacyGeometry.
#include "legacy/LegacyGeometry.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
class QTableWidget;
class QTimer;
class CSampleDataList;
class CDlgAnalysis;

class CAnalysisSegShow : public QWidget
{
    Q_OBJECT
public:
    explicit CAnalysisSegShow(QWidget *parent = nullptr);
    ~CAnalysisSegShow() override;

    void InitLayout();
    void Redraw(bool bRebuild);
    void MoveNextPage();
    void MovePrePage();

    // ---- state the dialog shares ----
    int m_iCurNode = -1;
    bool m_bDataLoaded = false;
    int m_iWinFirst = 0, m_iWinLast = 0;
    int m_iLastNode = 0;
    int m_iDrawNode = 0;
    int m_iShowMode = 0;
    // A table widget for the table mode, when one is set (the view never makes one).
    QTableWidget *m_pTable = nullptr;

    // ---- cache ----
    bool m_bPaged = false;
    bool m_bPlainPaint = true;
    bool m_bRebuildPending = true;
    bool m_bNewCanvas = true;
    int m_iLastDrawnNode = 0;
    QTimer *m_pTimer = nullptr;

    // ---- layout ----
    int m_iMargin = Legacy::kMargin;
    int m_iLanes = 6;
    int m_iLaneWidth = 0;
    QRect m_rcPlot, m_rcDepthStrip, m_rcRulerStrip;
    float m_fRowHeight = 15.0f;
    int m_iPageNodes = 0;
    float m_fNodeStep = 1.0f;
    int m_iLaneSamples = 2048;
    float m_fAmpScale = 0.0f;
    int m_iAdcMin = Legacy::kAdcMin, m_iAdcMax = Legacy::kAdcMax;
    int m_iRowY = 0;
    float m_fTopValue = 0.0f, m_fFirstDepth = 0.0f;
    float m_fRunLevel = 0.0f;
    QVector<int> m_vRuns;

    // The distance one lane spans (mm): the dialog's, or the view's own without the dialog.
    float &LaneRange();

    // The paint sequence on a canvas; false when the image painter was cut short.
    bool DrawSegView(QPainter &p);
    // The criterion lines of every shown lane (not part of the paint sequence).
    void DrawCriterionLines(QPainter &p);

public slots:
    void on_tableWidget_cellClicked(int row, int column);
    void on_Timer();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    CDlgAnalysis *Dialog() const;
    // Wave of a node placed in a lane buffer of m_iLaneSamples; false without a wave.
    bool FillLane(int section, const struct SampleNode *node, bool mirrored);
    void DrawLaneWave(QPainter &p, int lane);
    void DrawMiniWaves(QPainter &p);
    void DrawDotLines(QPainter &p);
    void DrawRuns(QPainter &p, const QVector<int> &runs, int lane, int section);
    // The dot-line runs of one node in a lane (left to right, from the node's arrival).
    void DrawNodeRuns(QPainter &p, int section, const struct SampleNode *node, int lane);
    bool DrawImage(QPainter &p);
    void DrawCurNode(QPainter &p, int node);
    void DrawDepthScale(QPainter &p);
    void DrawImageDepthScale(QPainter &p);
    void DrawDistanceScales(QPainter &p);
    void DrawLaneRuler(QPainter &p, int section, int x0, int y0, int d, float s, float e);
    void DrawFifthCurve(QPainter &p);
    void DrawLaneCriterion(QPainter &p, const QRect &lane, int section, int curNode);
    void SetUpWindow();
    // A paged window: its middle node becomes current.
    void ShowPage(const Legacy::Window &w);
    // The live-view rule of the paged painters: true when the row of `node` is not painted and
    // painting stops there.
    bool LiveStop(int node, int sections) const;
    bool FileShown() const;

    std::unique_ptr<QPixmap> m_pFront, m_pBack;
    std::vector<QPoint> m_pPoints;
    std::vector<quint16> m_lane;
    float m_fOwnLaneRange = 2250.0f;
    bool m_bPaintable = true;
};

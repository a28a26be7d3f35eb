#pragma once
// The wave panel: the current wave of every shown section in a lane of its own, with the
// first-arrival mark and the read-outs; in cursor mode a cursor, measuring windows and the
// calibration marks.
#include "core/LaidText.h"
#include "mainwindow/views/ViewGeometry.h"

#include <QFont>
#include <QPen>
#include <QPoint>
#include <QPointer>
#include <QList>
#include <QRect>
#include <QPainter>
#include <QWidget>

struct SampleNode;

class CWaveShow : public QWidget
{
    Q_OBJECT
public:
    // Height the pane needs for its lanes' read-outs in the lane font.
    int MinimumPaneHeight() const;
    // Width a box at the pane's right edge may take and leave every lane but the last in sight.
    int InfoBoxWidth(int wanted) const;
    explicit CWaveShow(QWidget *parent = nullptr);

    void InitLayout();
    void ResetCursor();
    // A new wave: the lanes are painted again, but not under a child whose look covers it in an
    // opaque colour (the file-information strip), which then need not be painted again either.
    void UpdateWaves();
    void AddOpaqueChild(QWidget *child);

    int m_cursorX = -1, m_cursorY = -1;
    int m_margin = ViewGeometry::kMargin;
    QPoint m_lanePoints[5][2048];
    float m_yScale = 0.f;
    bool m_bCursorMode = false;
    int m_laneEdges[6] = {0, 0, 0, 0, 0, 0};
    int m_edgeCount = 6;
    int m_laneWidth = 0;
    int m_splitLane = 2;
    QRect m_plotRect;
    int m_frameLeft = 25, m_frameBottom = 0, m_frameTop = 2;
    int m_valueMin = 0, m_valueMax = ViewGeometry::kAdcMax;
    QPen m_pen;
    int m_pointCount = 0;
    int m_winStartX[5], m_winEndX[5];
    int m_winStartIndex[5], m_winEndIndex[5];
    int m_calMarkX[5];
    int m_calTime[5];

    // The two read-outs of lane k as drawn at the last paint (empty when the lane was not drawn).
    QString laneText(int k, int which) const
    {
        return k >= 0 && k < 5 && (which == 0 || which == 1) ? m_laneTexts[k][which] : QString();
    }
    // The box each was drawn in (above: aligned to its top, below: to its bottom), and their font.
    QRect laneTextBox(int k, int which) const
    {
        return k >= 0 && k < 5 && (which == 0 || which == 1) ? m_laneBoxes[k][which] : QRect();
    }
    QFont laneFont() const { return m_laneFont; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString MeteringText(const SampleNode *node, float t, float mv, float velocity) const;
    void DrawNormalLane(QPainter &p, int s, int k, SampleNode *node);
    void DrawCursorLane(QPainter &p, int s, int k, SampleNode *node);
    // The sound time (us, truncated) at section s's calibration mark in lane k: the peak near it.
    int CalMarkTime(const SampleNode *node, int s, int k) const;
    void DrawChannelWave(QPainter &p, const quint16 *wave, int waveLen, int n, int mark, int s, int k,
                         const QString &text1, const QString &text2, const QString &name);
    void DrawMarkLine(QPainter &p, int x);
    void DrawLaneTexts(QPainter &p, int k, const QString &text1, const QString &text2, const QString &name);
    int laneLeft(int k) const;
    QRect LineBounds(const QPainter &p, const QRect &region) const;
    int pointCountFor(const SampleNode *node) const;
    ViewGeometry::WaveLayout m_layout;
    QString m_laneTexts[5][2];
    QRect m_laneBoxes[5][2];
    QRect m_lineBounds;      // of the paint under way: where a lane's polyline may drop points
    bool m_englishSpan = false;   // of the paint under way (the marker folder is looked up once)
    QPoint m_drawPoints[2048];
    QList<QPointer<QWidget>> m_opaqueChildren;
    LaidText m_laidTexts[5][3];   // per lane: the time, the span and gain, the section's name
    KeptPixels m_badgePixels[5];  // per lane: the section's badge with its name
    QFont m_laneFont;   // the read-outs' font, made once rather than on every frame
    int m_laneLineHeight = 0;   // a read-out line as laid out in it (see laneLineHeight)
};

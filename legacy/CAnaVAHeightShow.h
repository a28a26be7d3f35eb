#pragma once
// The height view of the older analysis dialog: the span of every node of each shown section among X,
// X', Y and Y' against depth, one lane per section (X and Y mirrored), a depth scale, a red line at
// the current node's depth and a distance ruler per section. A press makes the node nearest the
// pressed step depth current in the whole dialog.
#include <QRect>
#include <QWidget>

class QPainter;

class CAnaVAHeightShow : public QWidget
{
    Q_OBJECT
public:
    explicit CAnaVAHeightShow(QWidget *parent = nullptr);
    ~CAnaVAHeightShow() override;

    int m_iMargin = 25;
    QRect m_rcPlot, m_rcRulerStrip;
    int m_iGradeColWidth = 85;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    float LaneRange() const;
    void DrawSpanCurve(QPainter &p, int section, int lane, int lanes);
    void DrawDepthCursor(QPainter &p);
    void DrawDepthScale(QPainter &p);
    void DrawDistanceScales(QPainter &p);
};

#pragma once
// The height view of the older analysis dialog: the span of every node of each shown section among X,
// X', Y and Y' against depth, one lane per section (X and Y mirrored), a depth scale, a red line at
// the current node's depth and a distance ruler per section. A press makes the node nearest the
// pressed step depth current in the whole dialog. The painters of the cross-hole form (velocity and
// amplitude axes, grade strip and column, criterion overlay) are there for a screen that wants them;
// the view's own paint calls none of them.
#include <QColor>
#include <QPen>
#include <QRect>
#include <QWidget>

#include <vector>

class QPainter;
struct SampleNode;

class CAnaVAHeightShow : public QWidget
{
    Q_OBJECT
public:
    explicit CAnaVAHeightShow(QWidget *parent = nullptr);
    ~CAnaVAHeightShow() override;

    int m_iMargin = 25;
    QRect m_rcPlot, m_rcRulerStrip;
    int m_iVelMax = 6, m_iVelMin = 0;
    int m_iAmpMax = 150, m_iAmpMin = 0;
    std::vector<float> m_pVelocity; // cross-hole velocity per node, grown as lists grow
    int m_iGradeColWidth = 85;
    int m_iGradeColGap = 0, m_iGradeColMargin = 25;
    QRect m_rcStrip, m_rcRangeBottom, m_rcRangeTop, m_rcHandles;
    QColor m_clrFill{255, 255, 255}, m_clrGrey{128, 128, 128}, m_clrYellow{255, 255, 0}, m_clrBrown{128, 64, 64},
        m_clrRed{255, 0, 0}, m_clrBlack{0, 0, 0};
    QPen m_penBlack{QColor(0, 0, 0), 1, Qt::SolidLine};

    // First-arrival time of a node (us) and its cross-hole velocity over the section's span.
    static float NodeArrivalTime(const SampleNode &node);
    static float CalcCrossVelocity(const SampleNode &node, int section);
    static float Clamp(float v, int maximum, int minimum);
    void BuildVelocityArray(int section);

    void DrawVelocityAxis(QPainter &p);
    void DrawAmpAxis(QPainter &p);
    void DrawGradeStrip(QPainter &p, const QRect &r, const int *grades, int section, int current);
    void DrawGradeColumn(QPainter &p, const QRect &r, const float *grades, int section);
    void DrawLaneCriterion(int section, QPainter &p);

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

#pragma once
// The 25-pixel time ruler above the wave view: one ruler per shown section over its wave lane.
#include <QPen>
#include <QRect>
#include <QWidget>

class CTimeAxis : public QWidget
{
    Q_OBJECT
public:
    explicit CTimeAxis(QWidget *parent = nullptr);

    void InitLayout();

    int m_margin = 25;
    int m_pointCount = 0;
    QPen m_pen;
    int m_plotLeft = 0;
    int m_plotRight = 0;
    QRect m_refRect;
    float m_delays[5] = {0, 0, 0, 0, 0};

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void DrawRulers(QPainter &painter);
    void DrawLaneRuler(QPainter &painter, int section, int left, int y, int laneWidth, float delay,
                       float interval, int shownLanes);
};

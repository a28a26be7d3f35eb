#pragma once
// The wave view of the older analysis dialog: the wave of the current node of every shown section in
// a lane of its own (X and Y mirrored, so that each pair faces the other), the first-arrival mark, the
// read-outs and a time scale per lane. A press in a lane moves that section's first arrival to the
// pressed sample and recomputes the node's span; painting only reads the nodes.
#include <QPen>
#include <QRect>
#include <QWidget>

class QPainter;
struct SampleNode;

class CAnalysisWaveShow : public QWidget
{
    Q_OBJECT
public:
    // The most samples a lane draws.
    static constexpr int kLaneBuffer = 2048;

    explicit CAnalysisWaveShow(QWidget *parent = nullptr);
    ~CAnalysisWaveShow() override;

    void InitLayout();
    void ResetPressPoint();

    int m_iPressX = -1, m_iPressY = -1;
    int m_iMargin = 25;
    float m_fAmpScale = 1.0f;
    bool m_bDataLoaded = false;
    int m_iLaneX[6] = {};
    int m_iLaneLines = 3;
    int m_iLaneWidth = 0;
    int m_iLanes = 5;
    int m_iStep = 5;
    QRect m_rcPlot;
    int m_iTraceLeft = 0, m_iTraceRight = 0, m_iTraceBottom = 0, m_iTraceTop = 0;
    int m_iAdcMin = 0, m_iAdcMax = 4095;
    QRect m_rcScaleStrip;
    QPen m_pen;
    int m_iPoints = 0;
    int m_iZoom = 1;

    // Samples drawn of a node: the record's samples per wave, at most what the node holds and the
    // lane buffer.
    static int PointsOf(const SampleNode *node);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void DrawWave(QPainter &p, const quint16 *wave, int count, int arrival, int section, int lane,
                  const QString &text1, const QString &text2, const QString &name);
    void DrawArrivalMark(QPainter &p, int x);
    void DrawReadouts(QPainter &p, int lane, const QString &text1, const QString &text2, const QString &name);
    void DrawTimeScales(QPainter &p);
    void DrawTimeScale(QPainter &p, int section, int x0, int y, int length, float start, float step, int lanes);
};

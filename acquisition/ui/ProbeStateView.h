#pragma once
// The probe hanging in the hole, tilted by the angle the device model reports, with one indicator
// per top limit switch. The geometry is worked out by ProbeStateView::Layout, which needs no window.
#include <QColor>
#include <QRect>
#include <QWidget>

struct ProbeStateLayout {
    struct Bar {
        bool shown = false;
        QRect rect;       // inclusive bounds as drawn
        QColor colour;
    };
    struct Arc {
        QRect box;
        int startDeg = 0;
        int spanDeg = 0;
    };
    Bar bar1, bar2;
    float rotationDeg = 0.0f;  // the tilt, clamped to -90..90
    // In the rotated coordinates whose origin is the widget's centre.
    QRect body;
    QRect cap;
    QList<Arc> arcs;
    QPoint textPos;            // baseline start of the tilt read-out (debug mode)
    QString text;
};

class ProbeStateView : public QWidget
{
    Q_OBJECT
public:
    explicit ProbeStateView(QWidget *parent = nullptr);

    // Indicator states of the top switches: 0 none, 1 closed, 2 open, 3 not in use.
    void SetAngles(int topState1, int topState2);
    // The same operation under the name the main window's side knows it by.
    void SetTopSwitchStates(int first, int second) { SetAngles(first, second); }
    float Tilt() const { return m_fTilt; }
    int TopState1() const { return m_nTopState1; }
    int TopState2() const { return m_nTopState2; }

    static ProbeStateLayout Layout(int width, int height, float tilt, int topState1, int topState2);

public slots:
    void UpdateTilt(float fTilt);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void DrawProbe(class QPainter &painter, const ProbeStateLayout &layout);

    float m_fTilt = 0.0f;
    int m_nTopState1 = 2;
    int m_nTopState2 = 2;
};

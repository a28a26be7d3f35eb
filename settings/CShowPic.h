#pragma once
// The pipe-position picture of the test-parameters dialog: the hole seen from above, a north arrow
// with N at the left, and one mark per pipe round the circle (X, Y', X', Y clockwise), turned by
// the offset angle. The geometry is TestPara::PipePictureGeometry.
#include <QColor>
#include <QWidget>

class CShowPic : public QWidget
{
    Q_OBJECT
public:
    explicit CShowPic(QWidget *parent = nullptr);

    // Stores both and repaints before returning.
    void SetValues(int pipeNum, int offsetAngle);
    // Stores both and schedules a repaint.
    void SetColors(const QColor &back, const QColor &circle);

    int m_iPipeNum = 4;
    int m_iOffsetAngle = 0;
    QColor m_clrBack = QColor(236, 238, 242);
    QColor m_clrCircle = QColor(255, 255, 255);
    QColor m_clrLine = QColor(50, 124, 255);

protected:
    void paintEvent(QPaintEvent *event) override;
};

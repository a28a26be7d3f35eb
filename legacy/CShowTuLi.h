#pragma once
// The colour key of the older analysis views: four classes for the I value (left column) and the K
// value (right column), each column headed top-down by its letter and "值图例".
#include <QColor>
#include <QRect>
#include <QWidget>

class CShowTuLi : public QWidget
{
    Q_OBJECT
public:
    explicit CShowTuLi(QWidget *parent = nullptr);
    ~CShowTuLi() override;

    // Where the key of a W x H widget puts its parts.
    struct Layout {
        int divider = 0;        // x of the vertical line
        int column[2] = {0, 0}; // x of the I and K columns
        int heading[4] = {};    // baselines of the four heading characters
        int label[4] = {};      // baselines of the class numbers 1 to 4
        QRect box[2][4];        // the class boxes, [column][class - 1], both corners inside
    };
    static Layout LayoutFor(int W, int H);
    static QColor ClassColour(int column, int cls);

protected:
    void paintEvent(QPaintEvent *e) override;
};

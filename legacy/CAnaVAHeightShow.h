#pragma once
// The height view of the older analysis dialog: the span of every shown section against depth. This is
// the part the dialog holds; the painting comes with the wave and height views.
#include <QWidget>

class CAnaVAHeightShow : public QWidget
{
    Q_OBJECT
public:
    explicit CAnaVAHeightShow(QWidget *parent = nullptr) : QWidget(parent) {}
};

#pragma once
// The wave view of the older analysis dialog: the waves of the current node of every shown section.
// This is the part the dialog drives (zoom, loaded flag, layout and press point); the painting comes
// with the wave and height views.
#include <QWidget>

class CAnalysisWaveShow : public QWidget
{
    Q_OBJECT
public:
    explicit CAnalysisWaveShow(QWidget *parent = nullptr) : QWidget(parent) {}

    void InitLayout() {}
    void ResetPressPoint() { m_bPressed = false; }

    int m_iZoom = 1;
    bool m_bDataLoaded = false;
    bool m_bPressed = false;
};

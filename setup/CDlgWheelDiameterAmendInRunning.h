#pragma once
// The wheel-diameter correction while a test runs, in the short form the acquisition screen needs:
// a modeless panel that shows the depth counted so far. The main window makes it once and toggles it.
#include <QDialog>

class QLabel;

class CDlgWheelDiameterAmendInRunning : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgWheelDiameterAmendInRunning(QWidget *parent = nullptr);
    // Shows a counted depth (cm).
    void SetDepth(int depthCm);
    int Depth() const { return m_iDepth; }

private:
    QLabel *m_pDepth = nullptr;
    int m_iDepth = 0;
};

#pragma once
// Wheel-diameter correction while an automatic lift runs: the depth counted so far (from the device
// model, read while the panel is shown) against the depth the cable's marks show. OK keeps the
// corrected pulley diameter in the record and sends the acquisition unit a second estimate with the
// following parameter frames; a result that is not a positive diameter is refused. The main window
// makes it once and shows and hides it.
#include "setup/CDlgWheelDiameterAmend.h"

#include <QDialog>

class QTimer;

class CDlgWheelDiameterAmendInRunning : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgWheelDiameterAmendInRunning(QWidget *parent = nullptr);
    ~CDlgWheelDiameterAmendInRunning() override;

    void SetCtrlSize();
    void SetDepth(float depthCm) { ui.SetDepth(depthCm); }
    // The counted depth (m) the correction uses; the dialog reads it from the device model while
    // shown, tests may set it.
    void SetCountedDepth(float depthM);
    float CountedDepth() const { return m_fCountedDepth; }
    bool HasCountedDepth() const { return m_bCounted; }

    WheelAmendForm ui;

public slots:
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void on_btnCancel_clicked();
    void on_btnOK_clicked();
    void on_btnBegin_clicked();
    void ReadDeviceDepth();

private:
    QTimer *m_pDepthTimer = nullptr;
    float m_fCountedDepth = 0.0f;
    bool m_bCounted = false;
};

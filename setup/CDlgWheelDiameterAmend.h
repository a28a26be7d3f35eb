#pragma once
// Wheel-diameter correction before a test: Begin starts a correction lift (run state 0xF5000000) in
// which the acquisition thread reports the counted depth; at the end the operator types the depth
// the cable's marks show, and OK hands the pulley-parameter dialog the ratio that corrects the pulley
// diameter. OK and every other exit pause the thread and return to ready, so a test can start.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The form both corrections share (object names of the layout description).
struct WheelAmendForm
{
    QLabel *lbShow = nullptr;
    QLineEdit *editHeigh = nullptr;
    QPushButton *btnBegin = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    void Build(QDialog *dialog, int valuePointSize);
    void SetCtrlSize();
    // The cable-depth keypad for a focus-in on editHeigh; true when it handled the event.
    bool FilterCableDepth(QDialog *dialog, QObject *watched, QEvent *event);
    // The counted depth shown, by the record's depth mode.
    void SetDepth(float depthCm);
};

class CDlgWheelDiameterAmend : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgWheelDiameterAmend(QWidget *parent = nullptr);
    ~CDlgWheelDiameterAmend() override;

    void SetCtrlSize() { ui.SetCtrlSize(); }
    void SetDepth(float depthCm) { ui.SetDepth(depthCm); }
    // Cancel, Escape: pause, back to ready, reject.
    void reject() override;

    float m_fAmendRatio = 0.0f;
    // The depths of the accepted correction (m), and the diameters the check uses (mm; the record's).
    float m_fCountedDepth = 0.0f;
    float m_fCableDepth = 0.0f;
    bool m_bCounted = false;
    float m_fPulleyD = 0.0f;
    float m_fCableD = 0.0f;
    WheelAmendForm ui;

public slots:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A height report of the correction run (mm).
    void OnCountedHeight(int heightMm);

private slots:
    void on_btnCancel_clicked();
    void on_btnOK_clicked();
    void on_btnBegin_clicked();

private:
    void PauseAndReady();
    bool m_bLeft = false;
};

// Runs the correction for the pulley-parameter dialog: true when the operator confirmed it, with the
// cable depth and the counted depth (m).
bool RunWheelDiameterAmend(QWidget *parent, double &cableDepthM, double &countedDepthM);

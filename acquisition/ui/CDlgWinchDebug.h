#pragma once
// Service dialog of the winch: shows the winch and bottom-detection settings of the device model
// and lets the operator change the bottom triggers, the debug mode and the two top switches.
#include <QDialog>

#include <memory>

struct ControlParam;
class CAppModel;

namespace Ui {
class CDlgWinchDebug;
}

class CDlgWinchDebug : public QDialog
{
    Q_OBJECT
public:
    CDlgWinchDebug(const qint16 pid[4], ControlParam *param, QWidget *parent = nullptr);
    // The same with the four PID values as two 32-bit pairs, each the two 16-bit values in order,
    // the first in the low half (the record's four values read as two 32-bit words).
    CDlgWinchDebug(qint32 firstPair, qint32 secondPair, ControlParam *param, QWidget *parent = nullptr);
    ~CDlgWinchDebug() override;

    void ShowPara();
    void GetPara();
    const qint16 *PID() const { return m_nPID; }
    // The dialog's PID values as pairs again (index 0 or 1), to copy back after OK.
    qint32 PIDPair(int index) const;
    static qint32 MakePIDPair(qint16 low, qint16 high);

    // The dialog changes the PID gains of a machine that lifts the probe: it is offered only while
    // the device configuration's debug flag is set.
    static bool MayOpen(const ControlParam &param);
    // The key-T path of the main window: runs the dialog modally on the model's record (only when
    // MayOpen); on OK copies the PID values, refreshes the command frame and saves the configuration.
    // True when the dialog was accepted.
    static bool RunForModel(CAppModel *model, QWidget *parent);

private slots:
    void on_BtnOK_clicked();
    void on_Btncancel_clicked();

private:
    qint16 m_nPID[4] = {30071, 700, 700, 1100};
    ControlParam *m_pParam;
    std::unique_ptr<Ui::CDlgWinchDebug> ui;
};

#pragma once
// Mud sound-speed calibration: the speed of the mud from a hole of known diameter and the round-trip
// echo times the operator marked on X, X', Y and Y'. OK stores a changed speed (parameter file and
// gCtrlInfoBak) and accepts; with a result out of range shown it says so, stores nothing and
// accepts. Retry and the title bar's close button reject (the main window stays in calibration
// mode).
#include <QDialog>

class CCtrlInfo;

class QLineEdit;
class QPushButton;
class QRadioButton;

class CDlgCalibrate : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgCalibrate(QWidget *parent = nullptr);
    ~CDlgCalibrate() override;

    // The speed (km/s) for a diameter (mm), the four times (us) and a channel choice (0 both pairs,
    // 1 X-X', 2 Y-Y').
    static float SpeedOf(int diameterMm, const int times[4], int channel);
    // A speed as the result field shows it (6 significant digits).
    static QString SpeedText(float v);
    // The accepted range (0.3, 10] km/s, for the value as shown.
    static bool SpeedInRange(float v);

    // The record's mud speed, hole diameter and channel choice into the dialog.
    void LoadFromRecord(const CCtrlInfo &record);
    // The dialog's speed and channel into the record; true when the speed changed (only then is
    // there anything to save).
    bool StoreToRecord(CCtrlInfo &record) const;

    void ShowValues();
    void SetChannelRadio();
    void ReadFields();
    void Calibrate();

    int m_iDiameter = 0;
    int m_iTime[4] = {0, 0, 0, 0};
    float m_fSpeed = 0.0f;
    bool m_bOutOfRange = false;   // the result field shows a result out of range, not m_fSpeed

    QLineEdit *lineEdit_Diameter = nullptr;
    QLineEdit *lineEdit_T[4] = {};
    QLineEdit *lineEdit_V = nullptr;
    QRadioButton *radioButton[3] = {};
    QPushButton *BtnCalibrate = nullptr;   // hidden, as the form has it
    QPushButton *BtnCancle = nullptr;      // hidden, as the form has it
    QPushButton *BtnRetry = nullptr;
    QPushButton *BtnOK = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private slots:
    void on_DlgTitleBarCloseBtn_clicked();
    void on_BtnRetry_clicked();
    void on_BtnCancle_clicked();
    void on_BtnOK_clicked();
    void on_BtnCalibrate_clicked();
    void OnChannel(int channel);
};

#pragma once
// The re-sample height dialog (cm): shows the current height, takes the height to sample again
// from on the numeric keypad, and accepts it only inside the range of the depth mode and a whole
// number of move steps away from the current height.
//     CDlgReSample dlg(bound, proposal, nullptr);
//     if (DialogRunner::exec(&dlg) == 1) use(dlg.m_iReHeight);
#include <QDialog>
#include <QString>

class CCtrlInfo;

class QLabel;
class QLineEdit;
class QPushButton;

class CDlgReSample : public QDialog
{
    Q_OBJECT
public:
    CDlgReSample(int curHeight, int reHeight, QWidget *parent = nullptr);
    ~CDlgReSample() override;

    // The verdict of OK for a height R against the current height H (both cm).
    struct Verdict {
        enum Kind { Accept, Range, Step } kind = Accept;
        QString message;
    };
    // depthMode: 1 sampling while lowering, 0 while lifting, other: no check. pileLengthM and
    // stepMm are the control record's hole depth and move step.
    static Verdict Check(int depthMode, float pileLengthM, int stepMm, int curHeight, int reHeight);

    // The limits OK checks against, from the record: depth mode, hole depth and move step. The
    // constructor loads them from the live record. The dialog edits no setting: its result is
    // m_iReHeight, which the caller applies.
    void LoadFromRecord(const CCtrlInfo &record);
    // OK's verdict for the entered height against the loaded limits.
    Verdict CheckEntry() const;

    QString m_strCurHeight;
    int m_iReHeight = 0;
    int m_iCurHeight = 0;
    int m_iDepthMode = 0;
    float m_fPileLength = 0.0f;
    int m_iStepMm = 0;

    QLineEdit *edReH = nullptr;
    QLabel *lbCurH = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private slots:
    void on_BtnCancel_clicked();
    void on_BtnOK_clicked();
};

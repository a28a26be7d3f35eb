#pragma once
// Quick settings: three span presets for all section rows (short, medium, long), six hidden
// "same as one pair" buttons, and the automatic-zero and delay-estimate switches shown disabled.
// The choice comes back as m_iQuickSetCode; the test-parameters dialog applies it to its rows.
#include <QDialog>

class CCtrlInfo;
class QCheckBox;
class QPushButton;

class CDlgQuickSet : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgQuickSet(QWidget *parent = nullptr);
    ~CDlgQuickSet() override;

    int m_iQuickSetCode = 0;   // 1..6 pair buttons, 7..9 presets, 0 none

    // The two switches from and into a record; the switches take effect at once, through the
    // store into the live record (the constructor loads the live record).
    void LoadFromRecord(const CCtrlInfo &record);
    void StoreToRecord(CCtrlInfo &record) const;

    QPushButton *btnPro12, *btnPro23, *btnPro13, *btnPro24, *btnPro14, *btnPro34;
    QPushButton *btnSet1, *btnSet2, *btnSet3, *btnCancel;
    QCheckBox *CBAutoZero, *CBAdvanceDelay;

private slots:
    void on_CBAdvanceDelay_clicked();
    void on_CBAutoZero_clicked();
    void on_btnCancel_clicked() { accept(); }
    void on_btnSet3_clicked() { preset(9); }
    void on_btnSet2_clicked() { preset(8); }
    void on_btnSet1_clicked() { preset(7); }
    void on_btnPro34_clicked() { choose(6); }
    void on_btnPro24_clicked() { choose(5); }
    void on_btnPro23_clicked() { choose(4); }
    void on_btnPro14_clicked() { choose(3); }
    void on_btnPro13_clicked() { choose(2); }
    void on_btnPro12_clicked() { choose(1); }

private:
    void SetCtrlSize();
    void StoreToLiveRecord();
    void choose(int code);
    void preset(int code);
};

#pragma once
// The calculation dialog of the analysis window: the wall-line correction, hole or groove
// (channel pair) and the mud velocity; 应用 and 确定 run the window's re-analysis, and the dialog
// shows the design values and the results from the display record. Built in code; its parent must
// be the analysis window.
#include <QDialog>

class QLabel;
class QRadioButton;
class QPushButton;

class CDlgAnaCal : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgAnaCal(QWidget *parent);
    ~CDlgAnaCal() override;

    void SetFileInfo(const QString &project, const QString &fileName, const QString &holeId);
    void ShowResult();

    int m_nKBXMethod = 3;
    int m_nChannelPair = 0;
    float m_fMudVel = 1.5f;

private slots:
    void on_bntOk_2_clicked();
    void on_pB_VelSmall_clicked();
    void on_pB_VelBig_clicked();
    void on_rB_YY1_clicked();
    void on_rB_XX1_clicked();
    void on_rB_XX1YY1_clicked();
    void on_rB_KBX_Analy_pressed();
    void on_rB_KBX_Small_pressed();
    void on_rB_KBX_Big_pressed();
    void on_rB_KBX_Smooth_pressed();
    void on_bntOk_clicked();
    void on_bntCancel_clicked();

private:
    // Choices into the display record, the window's re-analysis, the results shown.
    void Apply();

    QLabel *lb_ProName = nullptr, *lb_FileName = nullptr, *lb_HoleID = nullptr;
    QLabel *m_results[8] = {};
    QLabel *lb_CalPair = nullptr;   // the pair the figures were computed from
    QLabel *labelMudVel = nullptr;
    QRadioButton *m_method[4] = {};   // by method value: smooth, out, in, unchanged
    QRadioButton *m_pair[3] = {};     // by pair value
};

#pragma once
// The display-mode dialog of the analysis window: view (waves, profiles or both), profile form,
// channels, colour map and the five overlay switches. It edits a working copy of the nine settings
// (its DisplayChoice part, read from gAnaParam when built); the Mode button writes it back on OK.
// Built in code over the screen rectangle.
#include "analysis/AnaMode.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

class CDlgSetMode : public QDialog, public DisplayChoice
{
    Q_OBJECT
public:
    explicit CDlgSetMode(QWidget *parent = nullptr);
    ~CDlgSetMode() override;

private slots:
    void on_radioButton_ShowWaveProf_pressed();
    void on_radioButton_ShowWaveOnly_pressed();
    void on_radioButton_ShowProfOnly_pressed();
    void on_radioButton_ProfImage_pressed();
    void on_radioButton_ProfWave_pressed();
    void on_radioButton_ShowXX1YY1_pressed();
    void on_radioButton_ShowXX1_pressed();
    void on_radioButton_ShowYY1_pressed();
    void on_radioButton_ShowXYY1_pressed();
    void on_radioButton_ShowX1YY1_pressed();
    void on_rB_Color_0Rainbow_pressed();
    void on_rB_Color_1GreenGround_pressed();
    void on_rB_Color_2BlueSea_pressed();
    void on_rB_Color_3BlueSheet_pressed();
    void on_rB_Color_4Copper_pressed();
    void on_rB_Color_5Hot_pressed();
    void on_rB_Color_6Gray_pressed();
    void on_rB_Color_7BlackWhite_pressed();
    void on_cB_MainGridLine_clicked();
    void on_cB_CrossLine_clicked();
    void on_cB_KBX_Line_clicked();
    void on_cB_Defect_Line_clicked();
    void on_cB_ImageShowFlag_clicked();
    void on_bntOk_clicked();
    void on_bntCancel_clicked();

private:
    QRadioButton *m_show[3] = {};
    QRadioButton *m_form[2] = {};
    QRadioButton *m_sel[5] = {};
    QRadioButton *m_map[8] = {};   // by map number
    QCheckBox *m_flags[5] = {};
};

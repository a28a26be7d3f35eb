#pragma once
// The display-mode dialog, in the short form the acquisition screen needs: which views are shown,
// which sections are shown, and how the wave train is drawn. The caller fills the public members,
// calls InitDlg and runs it; on OK (result 1) the wave-train mode and the two display switches are in
// gCtrlInfo (the parameter file is not written) and the members hold the choices.
#include <QDialog>
#include <QString>

class QCheckBox;
class QRadioButton;
class QPushButton;

class CDlgModal : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgModal(QWidget *parent = nullptr);
    ~CDlgModal() override;

    void InitDlg();

    bool m_bWave = true;
    bool m_bWaveList = true;
    bool m_bFileOpened = false;
    bool m_bSectionShow[5] = {false, false, false, false, false};
    bool m_bSectionSelected[5] = {false, false, false, false, false};
    QString m_strSectionName[5];

    QCheckBox *CBtnWave = nullptr;
    QCheckBox *CBtnWaveList = nullptr;
    QCheckBox *CBSection[5] = {};
    QCheckBox *CBtnWaveViewMagnify = nullptr;
    QCheckBox *CBSlurryCompensation = nullptr;
    QRadioButton *rBtnMode[5] = {};   // wave-train modes 0..4
    QPushButton *BtnOK = nullptr;
    QPushButton *Btncancel = nullptr;

private slots:
    void on_BtnOK_clicked();
    void on_Btncancel_clicked();
};

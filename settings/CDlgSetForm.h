#pragma once
// The form of the test-parameters dialog: the widget tree with the object names the dialog, its
// event filter, its slots and the style sheets address. It fills no list and shows no value; the
// dialog does that.
#include <QString>

class CShowPic;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class Ui_CDlgSet
{
public:
    // Builds the tree on the dialog, sets the texts, closes the dialog from BtnCancle and connects
    // the dialog's slots by name.
    void setupUi(QDialog *dlg);
    void retranslateUi(QDialog *dlg);
    // The 800 x 600 form: tighter rows, so that every field keeps a finger's height on the small
    // screen.
    void setSmallForm(QDialog *dlg);

    // top row
    QGroupBox *groupBox, *gbPile, *gbPic;
    QWidget *widget_seperater_1, *widget_seperater_2, *widget_seperater_3;
    QLabel *label, *label_12, *label_2, *label_9, *label_3;
    QLineEdit *editGCMC, *editGCLJ, *editJCDW, *editSGDW, *editJCRY;
    QLabel *label_4, *label_7, *label_13, *label_8, *label_10;
    QLineEdit *editPileName, *editPileLen, *editPileBG, *editPileD, *editAngle;
    CShowPic *showPic;
    // sections
    QGroupBox *gbPro;
    QLabel *label1, *label2, *label4, *label5, *label5_2;
    QCheckBox *chShow[5];
    QLabel *lbShow[5];
    QComboBox *comboGain[5];
    QLineEdit *editDelay[5];
    QLineEdit *ESys[5];
    // parameters
    QGroupBox *gbPara, *gbPara_2;
    QLabel *label_11, *label_6, *label_21, *label_5, *label_20, *label_14;
    QComboBox *CBSampleMode, *CBMove, *cBAlgo, *CBPipeNum, *cBStandard;
    QLineEdit *editWaterV;
    QCheckBox *bDoubleWind, *CBZeroDepthSample, *CBAmendCompass, *isBiaoDing;
    QCheckBox *CBBandFilter, *CBFilt, *cUploadInSample;
    // button bar
    QWidget *btns_widget;
    QPushButton *btnUploadSet, *BtnApparatusPara, *BtnWheelPara, *BtnUpdateSampleBox, *BtnSaveAndBack;
    // parked, never seen
    QWidget *widget_need_del;
    QPushButton *btnTimeSet, *btnQuickSet, *BtnSysAdjust, *BtnWinchPara, *BtnColor, *btnDisplaySet;
    QPushButton *btnBiaoDing, *BtnCancle, *Language_Btn;
    QPushButton *btnPingBaoAdd, *btnPingBaoMinus, *btnAdd, *btnMinus;
    QCheckBox *CBPrintReport, *CBFiltT;
    QGroupBox *gbPic_2, *gbPic_3;
    QLabel *lbPic, *lbVar, *lbPingBao, *lbLiangDu;
    QLabel *label6, *label7, *label3;
    QComboBox *comboHPass1, *comboLPass1;
    QLineEdit *editSpan[5];
};
